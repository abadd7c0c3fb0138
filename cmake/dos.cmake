# dos.cmake - the DOS build: AGECHECK.COM from the same core sources as the Linux build with
# platform/dos in place of platform/posix, and the helper programs of the DOS tests.
# Assumes the host g++ and GNU ld; no C or C++ library, no libgcc.
enable_language(ASM)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel)
endif()
find_program(DOS_OBJCOPY objcopy REQUIRED)
find_program(DOS_OBJDUMP objdump REQUIRED)

# ---- Compile and link flags ----------------------------------------------------------------
# The size of AGECHECK.COM rests on these; the source lists below do not touch them.
# -m16 makes 16-bit code with 32-bit operand prefixes, which needs a 386 as the program does.
# -mno-80387 keeps every x87 instruction out: the number code is integer code, and a 386 may
# have no coprocessor. -mregparm=3 passes the first three arguments in EAX, EDX and ECX, also
# to memcpy and the like; the assembly of platform/dos and of the test helpers takes its
# arguments there. -flto leaves the code to be made at the link, where the
# whole program is seen at once. A function called once stays a call: inlined, the run's
# steps grow into one body whose values no longer fit the eight registers, and the spills
# cost more than the calls. _GLIBCXX_OS_DEFINES skips the host C++ library's query of the
# 32-bit C library headers, which a freestanding program has no use for and the host may not
# have.
set(DOS_CXX_OPTIONS
    -m16 -march=i386 -mno-80387 -mregparm=3 -Oz -flto -fno-inline-functions-called-once
    -std=c++20 -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-asynchronous-unwind-tables
    -fno-threadsafe-statics -fno-stack-protector -mpreferred-stack-boundary=2
    -ffunction-sections -fdata-sections -D_GLIBCXX_OS_DEFINES ${WARNING_OPTIONS})
set(CMAKE_CXX_FLAGS_MINSIZEREL "")
set(CMAKE_CXX_FLAGS_RELEASE "")
set(CMAKE_CXX_FLAGS_DEBUG "")
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_OPTIONS}>" "$<$<COMPILE_LANGUAGE:ASM>:-m16>")
include_directories(${CMAKE_CURRENT_SOURCE_DIR})

# The compiler links, so that its link-time optimiser sees every object and which symbols the
# assembly uses; GNU ld lays the program out with com.ld into an ELF image, so that the x87
# check and a reader see symbols. The .COM is that image's bytes from offset 100h on.
set(DOS_LINKER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/platform/dos/com.ld)
list(JOIN DOS_CXX_OPTIONS " " DOS_LINK_OPTIONS)
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> ${DOS_LINK_OPTIONS} -nostdlib -static -no-pie -T ${DOS_LINKER_SCRIPT} -Wl,--oformat,elf32-i386,--gc-sections,--no-warn-rwx-segments,--build-id=none <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
# ---- end of the flags -----------------------------------------------------------------------

# The run-time that the compiler's own calls and the platform's C++ reach. It holds no 64-bit
# division helpers: no program divides a 64-bit value, and one that did would fail to link
# (undefined __udivdi3 and the like) rather than run the host's 32-bit protected-mode libgcc.
set(DOS_RUNTIME_SOURCES platform/dos/memory_functions.S platform/dos/interrupt_calls.S)
add_library(dos_runtime OBJECT ${DOS_RUNTIME_SOURCES})

# dos_program(NAME source...): NAME.COM in the build folder, checked for x87 instructions.
function(dos_program name)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:dos_runtime>)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} SUFFIX .elf
                                           LINK_DEPENDS ${DOS_LINKER_SCRIPT})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${DOS_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${CMAKE_CURRENT_BINARY_DIR}/${name}.COM
    COMMAND ${CMAKE_COMMAND} -DIMAGE=$<TARGET_FILE:${name}> -DPROGRAM=${CMAKE_CURRENT_BINARY_DIR}/${name}.COM
            -DOBJDUMP=${DOS_OBJDUMP} -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/dos/check_image.cmake
    VERBATIM)
endfunction()

file(GLOB DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/dos/*.cpp platform/dos/*.S)
list(REMOVE_ITEM DOS_PLATFORM_SOURCES ${DOS_RUNTIME_SOURCES})
list(TRANSFORM DOS_RUNTIME_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
list(REMOVE_ITEM DOS_PLATFORM_SOURCES ${DOS_RUNTIME_SOURCES})
dos_program(AGECHECK ${AGECHECK_CORE_SOURCES} ${DOS_PLATFORM_SOURCES})

# The helper programs of the DOS tests (tests/dos/run_dos_tests starts them inside DOSBox).
set(HELPER_SOURCES tests/dos/helpers/helper_start.S tests/dos/helpers/helper.cpp)
foreach(helper SETDATE SCREEN MEMLIMIT VIDMODE TIMED)
  string(TOLOWER ${helper} source)
  dos_program(${helper} ${HELPER_SOURCES} tests/dos/helpers/${source}.cpp)
endforeach()
dos_program(INJECT ${HELPER_SOURCES} tests/dos/helpers/inject.cpp
            tests/dos/helpers/inject_hook.S)
dos_program(DVSHADOW ${HELPER_SOURCES} tests/dos/helpers/dvshadow.cpp
            tests/dos/helpers/dvshadow_hook.S)
dos_program(KEYS ${HELPER_SOURCES} tests/dos/helpers/keys.cpp tests/dos/helpers/keys_hooks.S)
