# cross-s390x.cmake - builds agecheck and its unit and platform tests for s390x Linux (64-bit,
# big-endian) with Debian's g++-s390x-linux-gnu, tested under qemu-s390x-static.
# Usage: cmake -S . -B build-s390x --toolchain cmake/cross-s390x.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(CROSS_EMULATOR qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
