# cross-i386.cmake - builds agecheck and its unit and platform tests for i386 Linux (32-bit,
# little-endian) with Debian's g++-i686-linux-gnu, tested under qemu-i386-static.
# Usage: cmake -S . -B build-i386 --toolchain cmake/cross-i386.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLE i686-linux-gnu)
set(CROSS_EMULATOR qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
