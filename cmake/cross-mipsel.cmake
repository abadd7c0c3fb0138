# cross-mipsel.cmake - builds agecheck and its unit and platform tests for mipsel Linux (32-bit
# MIPS, little-endian) with Debian's g++-mipsel-linux-gnu, tested under qemu-mipsel-static.
# Usage: cmake -S . -B build-mipsel --toolchain cmake/cross-mipsel.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CROSS_TRIPLE mipsel-linux-gnu)
set(CROSS_EMULATOR qemu-mipsel-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
