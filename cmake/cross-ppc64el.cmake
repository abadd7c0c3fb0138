# cross-ppc64el.cmake - builds agecheck and its unit and platform tests for ppc64el Linux (64-bit
# POWER, little-endian) with Debian's g++-powerpc64le-linux-gnu, tested under qemu-ppc64le-static.
# Usage: cmake -S . -B build-ppc64el --toolchain cmake/cross-ppc64el.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_TRIPLE powerpc64le-linux-gnu)
set(CROSS_EMULATOR qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
