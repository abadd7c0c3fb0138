# cross-linux.cmake - the part that every cross build for another Linux host shares, included
# by cmake/cross-ARCH.cmake once that has named CROSS_TRIPLE (Debian's cross compiler and its
# C library in /usr/CROSS_TRIPLE) and CROSS_EMULATOR (qemu-user, which runs the tests).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc) # GoogleTest's project names C as well
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No binfmt_misc is assumed: every foreign program is started through the emulator, which
# finds the foreign dynamic loader below -L. The loader would still read the build host's
# /etc/ld.so.cache, which can name the build host's own libraries of the same kind (its 32-bit
# x86 C library in /lib32): the library path sends it to the cross C library first.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR} -L /usr/${CROSS_TRIPLE}
    -E LD_LIBRARY_PATH=/usr/${CROSS_TRIPLE}/lib)
