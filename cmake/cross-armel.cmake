# cross-armel.cmake - builds agecheck and its unit and platform tests for armel Linux (32-bit ARM,
# soft float) with Debian's g++-arm-linux-gnueabi, tested under qemu-arm-static.
# Usage: cmake -S . -B build-armel --toolchain cmake/cross-armel.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_TRIPLE arm-linux-gnueabi)
set(CROSS_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
