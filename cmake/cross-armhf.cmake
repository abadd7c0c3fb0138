# cross-armhf.cmake - builds agecheck and its unit and platform tests for armhf Linux (32-bit ARM,
# hard float) with Debian's g++-arm-linux-gnueabihf, tested under qemu-arm-static.
# Usage: cmake -S . -B build-armhf --toolchain cmake/cross-armhf.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(CROSS_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
