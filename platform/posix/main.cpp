// main.cpp - the process entry on POSIX systems: keep the arguments, start the program.
// POSIX calls only.
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
    posix::remember_arguments(argc, argv);
    agecheck_main();
}
