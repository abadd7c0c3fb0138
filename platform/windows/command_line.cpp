// command_line.cpp - the file name in a Windows command line: the program's name skipped as
// Windows skips it, the rest taken by the rules of quotes that Windows programs apply to an
// argument. KERNEL32 only; freestanding.
#include "platform/windows/command_line.h"

namespace {

bool is_blank_or_tab(wchar_t character) {
    return character == L' ' || character == L'\t';
}

// What follows the program's name, by the rule Windows itself applies to the first word: a
// name that opens with a quote runs to the next quote, any other to the first blank or tab.
const wchar_t* after_program_name(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != 0 && *line != L'"') {
            ++line;
        }
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != 0 && !is_blank_or_tab(*line)) {
        ++line;
    }
    return line;
}

// The file name in what follows the program's name, by the rules Windows programs apply to
// one argument, so that the quotes which cmd, PowerShell and CreateProcess callers put around a
// name with blanks group it and are gone: a quote groups and is dropped; backslashes before a
// quote are halved, and an odd one left over makes the quote a character of the name; inside
// quotes, two quotes are one quote character; any other backslash is itself. The whole rest is
// the one name, as DOS took the whole tail: a blank or tab outside quotes stays in it as
// typed, save those that separate it from the program's name. No Windows name holds a quote,
// so a quote that stays names no file.
size_t name_after(const wchar_t* rest, wchar_t* name) {
    while (is_blank_or_tab(*rest)) {
        ++rest;
    }
    size_t length = 0;
    bool quoted = false;
    while (*rest != 0) {
        size_t backslashes = 0;
        while (rest[backslashes] == L'\\') {
            ++backslashes;
        }
        const bool before_quote = rest[backslashes] == L'"';
        for (size_t i = before_quote ? backslashes / 2 : backslashes; i > 0; --i) {
            name[length++] = L'\\';
        }
        rest += backslashes;
        if (!before_quote) {
            if (*rest != 0) {
                name[length++] = *rest++;
            }
        } else if (backslashes % 2 == 1) {
            name[length++] = *rest++;
        } else if (quoted && rest[1] == L'"') {
            name[length++] = *rest;
            rest += 2;
        } else {
            quoted = !quoted;
            ++rest;
        }
    }
    return length;
}

} // namespace

namespace windows {

size_t file_name_in(const wchar_t* line, wchar_t* name) {
    return name_after(after_program_name(line), name);
}

} // namespace windows
