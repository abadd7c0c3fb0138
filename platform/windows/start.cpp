// start.cpp - process entry of AGECHECK.EXE. Names are taken and given in the OEM code page,
// as DOS took them, so that the run's code page 437 rules apply to them.
// KERNEL32 only; freestanding.
#include "platform/platform.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/windows_platform.h"

extern "C" void agecheck_start() {
    SetFileApisToOEM();
    agecheck_main();
}
