# windows.cmake - the Windows build: AGECHECK.EXE from the same core sources as the Linux build
# with platform/windows in place of platform/posix, and the test programs of tests/windows.
# Assumes the mingw-w64 cross compiler; no C or C++ run-time: KERNEL32 and libgcc only.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel)
endif()
find_program(WINDOWS_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)

# -fdata-sections stays off: with it, zero-filled data goes into .data and so into the file.
set(WINDOWS_CXX_OPTIONS
    -Os -std=c++20 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -ffunction-sections ${WARNING_OPTIONS})
set(CMAKE_CXX_FLAGS_MINSIZEREL "")
set(CMAKE_CXX_FLAGS_RELEASE "")
set(CMAKE_CXX_FLAGS_DEBUG "")
add_compile_options(${WINDOWS_CXX_OPTIONS})
include_directories(${CMAKE_CURRENT_SOURCE_DIR})
# Only KERNEL32, and from libgcc what the compiler itself calls (the stack probe of large
# frames); the C run-time and its start-up stay out.
set(CMAKE_CXX_STANDARD_LIBRARIES "-lkernel32 -lgcc")
add_link_options(-nostdlib -s -Wl,--subsystem,console -Wl,--gc-sections -Wl,--no-insert-timestamp)

# The compiler turns byte loops into calls of memset and memcpy, which here would call
# themselves.
add_library(windows_runtime OBJECT platform/windows/memory_functions.cpp)
target_compile_options(windows_runtime PRIVATE -fno-builtin -fno-tree-loop-distribute-patterns)

# windows_program(NAME ENTRY source...): NAME.EXE in the build folder, started at ENTRY and
# checked to import nothing but KERNEL32.
function(windows_program name entry)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:windows_runtime>)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} SUFFIX .EXE)
  target_link_options(${name} PRIVATE -Wl,-e,${entry})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DOBJDUMP=${WINDOWS_OBJDUMP}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/check_image.cmake
    VERBATIM)
endfunction()

file(GLOB WINDOWS_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/windows/*.cpp)
list(REMOVE_ITEM WINDOWS_PLATFORM_SOURCES
     ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/memory_functions.cpp)
# Windows's own pattern matching is not DOS's, and its own folding of case is not the system's:
# the search and the choice of an entry use the name rules that the POSIX platform shares.
list(APPEND WINDOWS_PLATFORM_SOURCES ${NAME_RULE_SOURCES})
windows_program(AGECHECK agecheck_start ${AGECHECK_CORE_SOURCES} ${WINDOWS_PLATFORM_SOURCES})

# The test programs of tests/windows/run_windows_tests: SCREEN fills the console, runs
# AGECHECK.EXE in it and reads the console back; FAULT is AGECHECK.EXE with one call of its
# table failing; NAMES tries the platform's command lines, and its search and open over a
# pretend folder tree.
windows_program(SCREEN helper_start tests/windows/helpers/screen.cpp)
windows_program(FAULT fault_start tests/windows/helpers/fault.cpp ${AGECHECK_CORE_SOURCES}
                ${WINDOWS_PLATFORM_SOURCES})
windows_program(NAMES names_start tests/windows/helpers/names.cpp ${NAME_RULE_SOURCES}
                platform/windows/command_line.cpp platform/windows/dos_errors.cpp platform/windows/files.cpp
                platform/windows/system_calls.cpp platform/windows/wide_names.cpp)
