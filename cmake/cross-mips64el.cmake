# cross-mips64el.cmake - builds agecheck and its unit and platform tests for mips64el Linux (64-bit
# MIPS, little-endian) with Debian's g++-mips64el-linux-gnuabi64, tested under qemu-mips64el-static.
# Usage: cmake -S . -B build-mips64el --toolchain cmake/cross-mips64el.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(CROSS_TRIPLE mips64el-linux-gnuabi64)
set(CROSS_EMULATOR qemu-mips64el-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
