// process.cpp - the process on Windows: the command line as a DOS command tail in UTF-8, Ctrl+C and
// Ctrl+Break caught for the run, the processor's faults answered, standard output and error, the
// local date and the end. KERNEL32 only; freestanding.
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/wide_names.h"
#include "platform/windows/windows_platform.h"

namespace {

constexpr uint8_t LINE_END[] = {13, 10};

// The longest command line Windows passes is 32,767 UTF-16 units, and UTF-8 takes at most three
// bytes for a unit (a pair's two units take four), with room for the zero.
constexpr size_t MOST_TAIL_BYTES = 3 * 32767 + 1;

volatile LONG break_flag;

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

// The rest of the line verbatim, trailing blanks included, in UTF-8: every character typed
// stays itself, whatever code pages the machine has.
void convert_tail() {
    const wchar_t* rest = after_program_name(GetCommandLineW());
    size_t count = 0;
    while (rest[count] != 0) {
        ++count;
    }
    if (!windows::utf8_of(rest, count, tail_bytes, sizeof tail_bytes, tail_length)) {
        tail_length = 0; // longer than Windows passes: no name
    }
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
