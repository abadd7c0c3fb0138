// fault.cpp - FAULT.EXE, a test program of the Windows suite: AGECHECK.EXE itself, with one
// call of the platform's table failing. AGECHECK_FAULT names it as "CALL N ERROR": the N-th
// call of CALL (counted from 1) fails with the Windows error code ERROR, or, for ERROR "divide",
// "quotient" or "access", makes the processor fault there (a division by 0, a quotient too
// large, a read of address 0); for ERROR "cursor", fails as a general failure only when the
// console's cursor shows at that moment; for ERROR "directory", the N-th
// GetFileInformationByHandle tells of a folder, as if one had taken the file's place; every
// other call is the system's own. KERNEL32 only; freestanding.
#include "platform/windows/kernel32.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/windows_platform.h"

namespace {

using windows::system_calls;

char setting[64];
unsigned failing_call;
DWORD error_code;
unsigned calls;

enum class ProcessorFault { none, divide, quotient, access };
ProcessorFault processor_fault;
bool directory_answer;

// In assembly, so that the compiler can neither drop nor foresee the faulting instruction.
void make_processor_fault() {
    switch (processor_fault) {
    case ProcessorFault::divide:
        asm volatile("xorl %%ecx, %%ecx\n\tdivl %%ecx" ::: "eax", "ecx", "edx");
        break;
    case ProcessorFault::quotient:
        asm volatile("movl $0x80000000, %%eax\n\tcltd\n\tmovl $-1, %%ecx\n\tidivl %%ecx" ::
                         : "eax", "ecx", "edx");
        break;
    case ProcessorFault::access:
        asm volatile("xorl %%ecx, %%ecx\n\tmovl (%%rcx), %%eax" ::: "eax", "ecx");
        break;
    case ProcessorFault::none:
        break;
    }
}

bool checks_cursor;

// Whether the console that the run writes on shows its cursor; no console shows none.
bool cursor_shows() {
    const HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return false;
    }
    CONSOLE_CURSOR_INFO cursor;
    const bool shows = GetConsoleCursorInfo(console, &cursor) && cursor.bVisible;
    CloseHandle(console);
    return shows;
}

// True when this call is the one to fail; the error is then set for GetLastError.
bool fails() {
    if (++calls != failing_call || (checks_cursor && !cursor_shows())) {
        return false;
    }
    make_processor_fault();
    SetLastError(error_code);
    return true;
}

windows::SystemCalls real;

HANDLE WINAPI failing_CreateFileW(LPCWSTR name, DWORD access, DWORD sharing,
                                  LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                                  HANDLE template_file) {
    return fails()
               ? INVALID_HANDLE_VALUE
               : real.CreateFileW(name, access, sharing, security, creation, flags, template_file);
}

DWORD WINAPI failing_GetFileType(HANDLE file) {
    return fails() ? FILE_TYPE_UNKNOWN : real.GetFileType(file);
}

DWORD WINAPI failing_SetFilePointer(HANDLE file, LONG low, PLONG high, DWORD method) {
    return fails() ? INVALID_SET_FILE_POINTER : real.SetFilePointer(file, low, high, method);
}

BOOL WINAPI failing_ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got,
                             LPOVERLAPPED overlapped) {
    return fails() ? FALSE : real.ReadFile(file, buffer, count, got, overlapped);
}

// For ERROR "directory", the call chosen answers as the system's own, but of a folder.
BOOL WINAPI failing_GetFileInformationByHandle(HANDLE file,
                                               LPBY_HANDLE_FILE_INFORMATION information) {
    if (!fails()) {
        return real.GetFileInformationByHandle(file, information);
    }
    if (!directory_answer) {
        return FALSE;
    }
    const BOOL answered = real.GetFileInformationByHandle(file, information);
    information->dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    return answered;
}

HANDLE WINAPI failing_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    return fails() ? INVALID_HANDLE_VALUE : real.FindFirstFileW(pattern, found);
}

BOOL WINAPI failing_FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found) {
    return fails() ? FALSE : real.FindNextFileW(search, found);
}

struct Replacement {
    const char* call;
    void (*install)();
};

constexpr Replacement REPLACEMENTS[] = {
    {"CreateFileW", [] { system_calls.CreateFileW = failing_CreateFileW; }},
    {"GetFileType", [] { system_calls.GetFileType = failing_GetFileType; }},
    {"GetFileInformationByHandle",
     [] { system_calls.GetFileInformationByHandle = failing_GetFileInformationByHandle; }},
    {"SetFilePointer", [] { system_calls.SetFilePointer = failing_SetFilePointer; }},
    {"ReadFile", [] { system_calls.ReadFile = failing_ReadFile; }},
    {"FindFirstFileW", [] { system_calls.FindFirstFileW = failing_FindFirstFileW; }},
    {"FindNextFileW", [] { system_calls.FindNextFileW = failing_FindNextFileW; }},
};

// The word at `at`, ended by a blank or the end; `at` moves past it and its blank.
const char* next_word(char*& at) {
    const char* word = at;
    while (*at != 0 && *at != ' ') {
        ++at;
    }
    if (*at == ' ') {
        *at++ = 0;
    }
    return word;
}

unsigned number_of(const char* digits) {
    unsigned value = 0;
    while (*digits >= '0' && *digits <= '9') {
        value = value * 10 + static_cast<unsigned>(*digits++ - '0');
    }
    return value;
}

bool same(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

} // namespace

extern "C" [[noreturn]] void fault_start() {
    const DWORD length = GetEnvironmentVariableA("AGECHECK_FAULT", setting, sizeof setting);
    if (length == 0 || length >= sizeof setting) {
        ExitProcess(0xFFFFFFFF);
    }
    char* at = setting;
    const char* call = next_word(at);
    failing_call = number_of(next_word(at));
    const char* error = next_word(at);
    checks_cursor = same(error, "cursor");
    error_code = checks_cursor ? ERROR_GEN_FAILURE : number_of(error);
    processor_fault = same(error, "divide")     ? ProcessorFault::divide
                      : same(error, "quotient") ? ProcessorFault::quotient
                      : same(error, "access")   ? ProcessorFault::access
                                                : ProcessorFault::none;
    directory_answer = same(error, "directory");
    real = system_calls;
    bool known = false;
    for (const Replacement& replacement : REPLACEMENTS) {
        if (same(replacement.call, call)) {
            replacement.install();
            known = true;
        }
    }
    if (!known) {
        ExitProcess(0xFFFFFFFF);
    }
    agecheck_start();
}
