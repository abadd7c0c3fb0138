// start.cpp - process entry of AGECHECK.EXE: the platform's names are UTF-16 to Windows and
// UTF-8 to the services, so no code page is set for them. KERNEL32 only; freestanding.
#include "platform/platform.h"
#include "platform/windows/windows_platform.h"

extern "C" void agecheck_start() {
    agecheck_main();
}
