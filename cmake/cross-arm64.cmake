# cross-arm64.cmake - builds agecheck and its unit and platform tests for arm64 Linux (64-bit,
# little-endian) with Debian's g++-aarch64-linux-gnu, tested under qemu-aarch64-static.
# Usage: cmake -S . -B build-arm64 --toolchain cmake/cross-arm64.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
set(CROSS_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
