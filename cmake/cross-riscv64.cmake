# cross-riscv64.cmake - builds agecheck and its unit and platform tests for riscv64 Linux (64-bit
# RISC-V, little-endian) with Debian's g++-riscv64-linux-gnu, tested under qemu-riscv64-static.
# Usage: cmake -S . -B build-riscv64 --toolchain cmake/cross-riscv64.cmake (tests/cross/run_cross)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CROSS_TRIPLE riscv64-linux-gnu)
set(CROSS_EMULATOR qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
