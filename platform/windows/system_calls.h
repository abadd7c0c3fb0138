// system_calls.h - every KERNEL32 call of the Windows platform that can fail a file operation,
// made through one table, so that a test program can fail any of them with a chosen error.
// The defaults are the system's own. KERNEL32 only; freestanding.
#pragma once

#include "platform/windows/kernel32.h"

namespace windows {

struct SystemCalls {
    HANDLE(WINAPI* CreateFileW)
    (LPCWSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD creation,
     DWORD flags, HANDLE template_file);
    DWORD(WINAPI* GetFileType)(HANDLE file);
    BOOL(WINAPI* GetFileInformationByHandle)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
    DWORD(WINAPI* SetFilePointer)(HANDLE file, LONG low, PLONG high, DWORD method);
    BOOL(WINAPI* ReadFile)
    (HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped);
    BOOL(WINAPI* PeekNamedPipe)
    (HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD got, LPDWORD available, LPDWORD left);
    HANDLE(WINAPI* FindFirstFileW)(LPCWSTR pattern, LPWIN32_FIND_DATAW found);
    BOOL(WINAPI* FindNextFileW)(HANDLE search, LPWIN32_FIND_DATAW found);
};

extern SystemCalls system_calls;

} // namespace windows
