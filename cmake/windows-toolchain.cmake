# windows-toolchain.cmake - builds agecheck as a native x86-64 Windows console program
# (AGECHECK.EXE) with the mingw-w64 cross compiler; the top-level CMakeLists.txt then hands the
# build to cmake/windows.cmake. Usage: cmake --preset windows, or
# cmake -S . -B build-windows --toolchain cmake/windows-toolchain.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
# The programs bring their own entry and no C run-time, so the compiler's own test link of a
# plain program proves nothing about them; compiling is test enough.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
