// windows_platform.h - what the files of the Windows platform share among themselves and with
// their test programs. KERNEL32 only; freestanding: no C or C++ run-time, the process starts
// at agecheck_start and ends through ExitProcess.
#pragma once

// The process entry that the linker names (-e): sets up the process and runs the program.
extern "C" [[noreturn]] void agecheck_start();

namespace windows {

// Gives back the cursor that console_open hid; nothing when the console was never opened.
void console_close();

} // namespace windows
