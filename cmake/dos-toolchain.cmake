# dos-toolchain.cmake - builds agecheck as a real-mode DOS program (.COM, 80386 and later)
# with the host's own GNU compiler and linker; the top-level CMakeLists.txt then hands the
# build to cmake/dos.cmake. Usage: cmake --preset dos, or --toolchain cmake/dos-toolchain.cmake
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
# A DOS program cannot be linked by the compiler's own test run; compiling is test enough.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
