// kernel32.h - the declarations of KERNEL32 that the Windows platform and its test programs
// use, and nothing of the C run-time. KERNEL32 only; freestanding.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
