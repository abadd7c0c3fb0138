# check_image.cmake - run after each Windows program is linked: it must import from KERNEL32
# alone and need no start-up code to run constructors, since nothing would run them.
# Usage: cmake -DPROGRAM=FILE.EXE -DOBJDUMP=x86_64-w64-mingw32-objdump -P check_image.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]*" imports "${headers}")
if(NOT imports STREQUAL "DLL Name: KERNEL32.dll")
  message(FATAL_ERROR "${PROGRAM} imports ${imports}, not KERNEL32.dll alone")
endif()
execute_process(COMMAND ${OBJDUMP} -h ${PROGRAM} OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.ctors|\\.init_array")
  message(FATAL_ERROR "${PROGRAM} has constructors to run, and no start-up to run them")
endif()
file(SIZE ${PROGRAM} size)
get_filename_component(name ${PROGRAM} NAME)
message(STATUS "${name}: ${size} bytes")
