// process.cpp - the process on POSIX systems: arguments as a DOS command tail, signals in the
// roles of Ctrl+Break and Ctrl+C, the calendar date and the end.
// POSIX calls only; no C++ run-time, so the tool starts like a plain C program.
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

constexpr uint8_t BLANK = ' ';

int argument_count;
char** arguments;
volatile sig_atomic_t break_flag;

// Interrupt and quit play Ctrl+Break and Ctrl+C: noted, and the run goes on.
void note_break(int) {
    break_flag = 1;
}

// Termination and hang-up end the run at once, even inside a write that the terminal holds,
// and undecided whatever the run had found: a caller branches on the three codes alone, and a
// run that was stopped decided nothing. The terminal gets its modes back without waiting on
// output. The handler calls _exit itself, not the table's exit: a test that ends its runs by
// throwing from there must never have that happen inside a handler.
void end_terminated(int) {
    posix::abandon_console();
    _exit(NO_DECISION_RESULT);
}

// Calls interrupted by a handler that lets the run go on are resumed by the system, so that
// output held by the terminal (Ctrl-S) is still written whole after a Ctrl-C.
void handle(int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // One that cannot be put in place leaves the signal as it was: the run goes on, and
    // answers as it would have.
    posix::system_calls.sigaction(signal_number, &action, nullptr);
}

void write_all(int descriptor, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = posix::system_calls.write(descriptor, bytes, count);
        if (written <= 0) {
            return; // nobody is left to tell
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

// Adds `count` bytes at `length`, keeping what fits in `capacity`; `length` counts them all.
void append_to_tail(uint8_t* tail, size_t capacity, size_t& length, const void* bytes,
                    size_t count) {
    if (length < capacity) {
        std::memcpy(tail + length, bytes, count < capacity - length ? count : capacity - length);
    }
    length += count;
}

} // namespace

namespace posix {

void remember_arguments(int count, char** given) {
    argument_count = count;
    arguments = given;
}

} // namespace posix

namespace platform {

Refusal start_process() {
    posix::start_files();
    handle(SIGINT, note_break);
    handle(SIGQUIT, note_break);
    handle(SIGTERM, end_terminated);
    handle(SIGHUP, end_terminated);
    return Refusal::none;
}

void write_standard_output(const uint8_t* bytes, uint16_t count) {
    write_all(STDOUT_FILENO, bytes, count);
}

void write_error_line(const uint8_t* bytes, uint16_t count) {
    write_all(STDERR_FILENO, bytes, count);
    const uint8_t line_end = '\n';
    write_all(STDERR_FILENO, &line_end, 1);
}

void exit_process(uint8_t exit_code) {
    posix::release_console();
    posix::system_calls.exit(exit_code);
    __builtin_unreachable();
}

void exit_refused() {
    posix::system_calls.exit(NO_DECISION_RESULT);
    __builtin_unreachable();
}

// DOS counts what was typed after the program's name, the separating blank included; the
// arguments of a POSIX process are joined back with one blank each, as a user typed them.
size_t command_tail(uint8_t* tail, size_t capacity) {
    size_t full_length = 0;
    for (int i = 1; i < argument_count; ++i) {
        append_to_tail(tail, capacity, full_length, &BLANK, 1);
        append_to_tail(tail, capacity, full_length, arguments[i], std::strlen(arguments[i]));
    }
    return full_length;
}

bool take_break() {
    const bool caught = break_flag != 0;
    break_flag = 0;
    return caught;
}

CalendarDate calendar_date() {
    const time_t now = posix::system_calls.time(nullptr);
    struct tm local = {};
    const bool read =
        now != static_cast<time_t>(-1) && posix::system_calls.localtime_r(&now, &local) != nullptr;
    // A clock that cannot be read, or a year that does not fit, gives year 0, which no date
    // rule accepts, rather than a plausible date.
    const long year = static_cast<long>(local.tm_year) + 1900;
    return CalendarDate{static_cast<uint16_t>(read && year >= 0 && year <= 0xFFFF ? year : 0),
                        static_cast<uint8_t>(local.tm_mon + 1),
                        static_cast<uint8_t>(local.tm_mday)};
}

} // namespace platform
