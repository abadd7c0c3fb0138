// process.cpp - the process on Windows: the command line's file name, by Windows's rules of
// quotes, as a DOS command tail in UTF-8, Ctrl+C and Ctrl+Break caught, the processor's faults
// answered, standard output and error, the local date and the end. KERNEL32 only; freestanding.
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "platform/windows/command_line.h"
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

// The tail as DOS counts it: the blank that separated the name, then the name in UTF-8, every
// character typed itself, whatever code pages the machine has; nothing when no name follows.
void convert_tail() {
    const wchar_t* line = GetCommandLineW();
    size_t line_length = 0;
    while (line[line_length] != 0) {
        ++line_length;
    }
    // A longer line than Windows passes gives no name rather than a part of one.
    const size_t count =
        line_length < MOST_COMMAND_LINE_UNITS ? windows::file_name_in(line, tail_name) : 0;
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
