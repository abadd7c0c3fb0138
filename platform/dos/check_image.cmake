# check_image.cmake - run after each DOS program is linked: fails the build when the code holds
# an x87 instruction (a 386 may have no coprocessor) and prints the size of the .COM file.
# Called with -DIMAGE=<linked ELF image> -DPROGRAM=<.COM file> -DOBJDUMP=<objdump>.
execute_process(COMMAND ${OBJDUMP} -d -M i8086 ${IMAGE} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL ":\t[0-9a-f ]+\t(f[a-z0-9]+|wait)[ \n][^\n]*" x87 "${listing}")
if(x87)
  list(JOIN x87 "\n" shown)
  message(FATAL_ERROR "${IMAGE} holds x87 instructions:\n${shown}")
endif()
file(SIZE ${PROGRAM} size)
get_filename_component(name ${PROGRAM} NAME)
message(STATUS "${name}: ${size} bytes")
