// names.cpp - NAMES.EXE, a test program of the Windows suite: what the platform makes of names
// where a whole run cannot show it: the file name of command lines whose backslashes name the
// same file either way, and the search and open of names with a surrogate that has no partner,
// which wine's disks cannot hold, over a pretend folder tree put in the platform's table of
// calls. Writes a line per case, "ok" or "FAIL", then "done", and ends with 1 when a case
// failed. KERNEL32 only; freestanding.
#include "platform/platform.h"
#include "platform/windows/command_line.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_names.h"

#include <cstdint>

namespace {

using windows::system_calls;

// The pretend tree, each entry by its path from the current folder.
struct Entry {
    const wchar_t* path;
    DWORD attributes;
};
constexpr Entry TREE[] = {
    {L"b\xD800.txt", FILE_ATTRIBUTE_NORMAL},
    {L"d\xFFFD.txt", FILE_ATTRIBUTE_NORMAL},
    {L"f\xD800", FILE_ATTRIBUTE_DIRECTORY},
    {L"f\xD800\\x.txt", FILE_ATTRIBUTE_NORMAL},
};
constexpr size_t TREE_SIZE = sizeof TREE / sizeof TREE[0];

// A name typed (UTF-8 as the command tail gives it, a lone surrogate as its three bytes) and
// the path the open hands to Windows, or nullptr when no file is found.
struct NameCase {
    const char* what;
    const char* typed;
    const wchar_t* opened;
};
constexpr NameCase CASES[] = {
    {"a lone surrogate typed exactly", "b\xED\xA0\x80.txt", L"b\xD800.txt"},
    {"a lone surrogate, the letters in capitals", "B\xED\xA0\x80.TXT", nullptr},
    {"a lone surrogate is no replacement character", "b\xEF\xBF\xBD.txt", nullptr},
    {"a lone surrogate is no other lone surrogate", "b\xED\xAF\xBF.txt", nullptr},
    {"a replacement character, the letters in capitals", "D\xEF\xBF\xBD.TXT", L"d\xFFFD.txt"},
    {"a folder with a lone surrogate typed exactly", "f\xED\xA0\x80\\x.txt", L"f\xD800\\x.txt"},
    {"a folder with a lone surrogate, a capital", "F\xED\xA0\x80\\x.txt", nullptr},
};

// A command line and the file name it gives.
struct LineCase {
    const char* what;
    const wchar_t* line;
    const wchar_t* name;
};
constexpr LineCase LINE_CASES[] = {
    {"backslashes before no quote are themselves", LR"(A.EXE \\S\X)", LR"(\\S\X)"},
    {"two backslashes before a quote are one", LR"(A.EXE \\"S")", LR"(\S)"},
    {"three backslashes before a quote are one and a quote", LR"(A.EXE \\\"S)", LR"(\"S)"},
    {"backslashes before the closing quote", LR"(A.EXE "S\\")", LR"(S\)"},
    {"the blanks after the program's name separate", L"A.EXE \t  S T  ", L"S T  "},
    {"a quoted blank before the name is the name's", LR"(A.EXE " S")", L" S"},
    {"a quoted program's name ends at its quote", LR"("A B.EXE"S)", L"S"},
    {"no name", L"A.EXE   ", L""},
};

// ---------------------------------------------------------------------------------------------
// The pretend calls. Windows's own lookup folds a to z, so it may answer with another spelling,
// as it does; a listing gives "." and then the folder's entries.

windows::SystemCalls real;
wchar_t listed_folder[MAX_PATH];
size_t listed_folder_length;
size_t next_listed; // the index in TREE of the next entry a listing may give
wchar_t opened[MAX_PATH];
wchar_t program[MAX_PATH];

wchar_t folded(wchar_t unit) {
    return unit >= L'a' && unit <= L'z' ? static_cast<wchar_t>(unit - L'a' + L'A') : unit;
}

size_t length_of(const wchar_t* text) {
    size_t count = 0;
    while (text[count] != 0) {
        ++count;
    }
    return count;
}

bool same(const wchar_t* a, size_t a_length, const wchar_t* b, size_t b_length, bool fold) {
    if (a_length != b_length) {
        return false;
    }
    for (size_t i = 0; i < a_length; ++i) {
        if (fold ? folded(a[i]) != folded(b[i]) : a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

size_t last_part_of(const wchar_t* path, size_t length) {
    size_t start = length;
    while (start > 0 && path[start - 1] != L'\\') {
        --start;
    }
    return start;
}

void give(const wchar_t* name, size_t count, DWORD attributes, WIN32_FIND_DATAW& found) {
    found = WIN32_FIND_DATAW{};
    found.dwFileAttributes = attributes;
    for (size_t i = 0; i < count; ++i) {
        found.cFileName[i] = name[i];
    }
}

// The entry of TREE at `index` when it lies in the folder listed.
bool in_listed_folder(size_t index) {
    const size_t length = length_of(TREE[index].path);
    const size_t part = last_part_of(TREE[index].path, length);
    return same(TREE[index].path, part, listed_folder, listed_folder_length, false);
}

BOOL WINAPI pretend_FindNextFileW(HANDLE, LPWIN32_FIND_DATAW found) {
    while (next_listed < TREE_SIZE && !in_listed_folder(next_listed)) {
        ++next_listed;
    }
    if (next_listed == TREE_SIZE) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const wchar_t* path = TREE[next_listed].path;
    const size_t length = length_of(path);
    const size_t part = last_part_of(path, length);
    give(path + part, length - part, TREE[next_listed].attributes, *found);
    ++next_listed;
    return TRUE;
}

// The handle is a real one of a search, so that the platform's FindClose closes a search.
HANDLE WINAPI pretend_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    const size_t length = length_of(pattern);
    const size_t part = last_part_of(pattern, length);
    WIN32_FIND_DATAW ignored;
    const HANDLE search = real.FindFirstFileW(L"*", &ignored);
    if (length - part == 1 && pattern[part] == L'*') {
        listed_folder_length = part;
        for (size_t i = 0; i < part; ++i) {
            listed_folder[i] = pattern[i];
        }
        next_listed = 0;
        give(L".", 1, FILE_ATTRIBUTE_DIRECTORY, *found);
        return search;
    }
    for (const Entry& entry : TREE) {
        if (same(entry.path, length_of(entry.path), pattern, length, true)) {
            const size_t entry_part = last_part_of(entry.path, length_of(entry.path));
            give(entry.path + entry_part, length_of(entry.path) - entry_part, entry.attributes,
                 *found);
            return search;
        }
    }
    FindClose(search);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

// Notes the path and opens this very program, a file on a disk, in its place.
HANDLE WINAPI pretend_CreateFileW(LPCWSTR name, DWORD access, DWORD sharing,
                                  LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                                  HANDLE template_file) {
    size_t i = 0;
    for (; name[i] != 0 && i + 1 < MAX_PATH; ++i) {
        opened[i] = name[i];
    }
    opened[i] = 0;
    return real.CreateFileW(program, access, sharing, security, creation, flags, template_file);
}

// ---------------------------------------------------------------------------------------------
// The cases.

void write(const char* text) {
    DWORD written = 0;
    size_t count = 0;
    while (text[count] != 0) {
        ++count;
    }
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(count), &written, nullptr);
}

// The path an open of `typed` hands to Windows after a search of it, or nullptr.
const wchar_t* path_opened(const char* typed) {
    platform::FoundEntry entry;
    if (!platform::succeeded(
            platform::find_first(reinterpret_cast<const uint8_t*>(typed), 0, entry))) {
        return nullptr;
    }
    opened[0] = 0;
    platform::Handle handle = 0;
    if (!platform::succeeded(
            platform::open_for_input(reinterpret_cast<const uint8_t*>(typed), handle))) {
        return nullptr;
    }
    platform::close(handle);
    return opened;
}

bool case_holds(const NameCase& name_case) {
    const wchar_t* got = path_opened(name_case.typed);
    if (got == nullptr || name_case.opened == nullptr) {
        return got == name_case.opened;
    }
    return same(got, length_of(got), name_case.opened, length_of(name_case.opened), false);
}

// The command tail keeps a lone surrogate as its three bytes, as the cases type it.
bool tail_keeps_lone_surrogate() {
    uint8_t bytes[16];
    size_t length = 0;
    constexpr uint8_t WANTED[] = {'b', 0xED, 0xA0, 0x80};
    return windows::utf8_of(L"b\xD800", 2, bytes, sizeof bytes, length) && length == 4 &&
           __builtin_memcmp(bytes, WANTED, length) == 0;
}

bool line_case_holds(const LineCase& line_case) {
    wchar_t name[64];
    const size_t length = windows::file_name_in(line_case.line, name);
    return same(name, length, line_case.name, length_of(line_case.name), false);
}

bool report(const char* what, bool held) {
    write(held ? "ok " : "FAIL ");
    write(what);
    write("\r\n");
    return held;
}

} // namespace

extern "C" [[noreturn]] void names_start() {
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    real = system_calls;
    system_calls.FindFirstFileW = pretend_FindFirstFileW;
    system_calls.FindNextFileW = pretend_FindNextFileW;
    system_calls.CreateFileW = pretend_CreateFileW;
    bool all_held = report("a lone surrogate of the command line is its three bytes",
                           tail_keeps_lone_surrogate());
    for (const LineCase& line_case : LINE_CASES) {
        all_held = report(line_case.what, line_case_holds(line_case)) && all_held;
    }
    for (const NameCase& name_case : CASES) {
        all_held = report(name_case.what, case_holds(name_case)) && all_held;
    }
    write("done\r\n");
    ExitProcess(all_held ? 0 : 1);
}
