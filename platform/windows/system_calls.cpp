// system_calls.cpp - the table of KERNEL32 calls, holding the system's own functions until a
// test program replaces one. KERNEL32 only; freestanding.
#include "platform/windows/system_calls.h"

namespace windows {

SystemCalls system_calls = {
    ::CreateFileW,    ::GetFileType,   ::GetFileInformationByHandle,
    ::SetFilePointer, ::ReadFile,      ::PeekNamedPipe,
    ::FindFirstFileW, ::FindNextFileW,
};

} // namespace windows
