// process.cpp - the process on Windows: the command line's file name, by Windows's rules of
// quotes, as a DOS command tail in UTF-8, Ctrl+C and Ctrl+Break caught, the processor's faults
// answered, standard output and error, the local date and the end. KERNEL32 only; freestanding.
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/wide_names.h"
#include "platform/windows/windows_platform.h"

namespace {

constexpr uint8_t LINE_END[] = {13, 10};

constexpr uint8_t BLANK = ' ';

// The longest command line Windows passes is 32,767 UTF-16 units; the name in it is never
// longer. UTF-8 takes at most three bytes for a unit (a pair's two units take four); the tail
// has room for its blank and the zero.
constexpr size_t MOST_COMMAND_LINE_UNITS = 32767;
constexpr size_t MOST_TAIL_BYTES = 1 + 3 * MOST_COMMAND_LINE_UNITS + 1;

volatile LONG break_flag;

wchar_t tail_name[MOST_COMMAND_LINE_UNITS];
uint8_t tail_bytes[MOST_TAIL_BYTES];
size_t tail_length;
bool tail_converted; // on the first ask

// Ctrl+C and Ctrl+Break play their DOS parts: noted, and the run goes on. A closing console
// or the end of the session are left to Windows.
BOOL WINAPI note_break(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    InterlockedExchange(&break_flag, 1);
    return TRUE;
}

// A divide instruction's fault is DOS's divide error, whether its divisor was 0 or its quotient
// did not fit; x86-64 has no other arithmetic fault. Any other fault ends the run with no
// decision: Windows would end the process with the fault's code, a negative ERRORLEVEL that
// "IF ERRORLEVEL 1" takes for 0.
LONG WINAPI answer_fault(EXCEPTION_POINTERS* fault) {
    const DWORD code = fault->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW) {
        agecheck_arithmetic_fault(platform::ArithmeticFault::division);
    }
    platform::exit_process(NO_DECISION_RESULT);
}

void write_handle(DWORD which, const uint8_t* bytes, uint16_t count) {
    DWORD written = 0;
    WriteFile(GetStdHandle(which), bytes, count, &written, nullptr); // nobody is left to tell
}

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
// so a quote that stays names no file. `name` has room for the whole rest; gives its length.
size_t name_in(const wchar_t* rest, wchar_t* name) {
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

// The tail as DOS counts it: the blank that separated the name, then the name in UTF-8, every
// character typed itself, whatever code pages the machine has; nothing when no name follows.
void convert_tail() {
    const wchar_t* rest = after_program_name(GetCommandLineW());
    size_t rest_length = 0;
    while (rest[rest_length] != 0) {
        ++rest_length;
    }
    // A longer line than Windows passes gives no name rather than a part of one.
    const size_t count = rest_length < MOST_COMMAND_LINE_UNITS ? name_in(rest, tail_name) : 0;
    size_t name_length = 0;
    const bool named = count > 0 && windows::utf8_of(tail_name, count, tail_bytes + 1,
                                                     sizeof tail_bytes - 1, name_length);
    tail_bytes[0] = BLANK;
    tail_length = named ? 1 + name_length : 0;
    tail_converted = true;
}

} // namespace

namespace platform {

Refusal start_process() {
    SetConsoleCtrlHandler(note_break, TRUE);
    SetUnhandledExceptionFilter(answer_fault);
    return Refusal::none;
}

void write_standard_output(const uint8_t* bytes, uint16_t count) {
    write_handle(STD_OUTPUT_HANDLE, bytes, count);
}

void write_error_line(const uint8_t* bytes, uint16_t count) {
    write_handle(STD_ERROR_HANDLE, bytes, count);
    write_handle(STD_ERROR_HANDLE, LINE_END, sizeof LINE_END);
}

void exit_process(uint8_t exit_code) {
    windows::console_close();
    ExitProcess(exit_code);
}

void exit_refused() {
    ExitProcess(NO_DECISION_RESULT);
}

size_t command_tail(uint8_t* tail, size_t capacity) {
    if (!tail_converted) {
        convert_tail();
    }
    for (size_t i = 0; i < tail_length && i < capacity; ++i) {
        tail[i] = tail_bytes[i];
    }
    return tail_length;
}

bool take_break() {
    return InterlockedExchange(&break_flag, 0) != 0;
}

void discard_pending_input() {
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); // fails harmlessly without one
}

CalendarDate calendar_date() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, static_cast<uint8_t>(now.wMonth), static_cast<uint8_t>(now.wDay)};
}

} // namespace platform
