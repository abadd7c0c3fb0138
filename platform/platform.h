// platform.h - the one seam between agecheck and the operating system.
// Every fact the services need from the machine crosses here; the build links exactly one
// implementation (platform/posix, platform/dos or platform/windows). Freestanding:
// fixed-width types only.
//
// Error rule: an operation that can fail returns a DosStatus. The implementation translates
// its own system's error right where the call fails, into the DOS error code that DOS would
// have given for the same situation; callers compare nothing but DosStatus values, and the
// services turn them into failure numbers in one place (invoke_dos).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Status of one DOS-like call.
enum class Outcome : uint8_t {
    success,
    dos_error,      // code is an extended DOS error code (as function 59h gives it)
    dos2_error,     // code is what a DOS 2 function returned itself (no function 59h there)
    critical_error, // code is the low four bits of a critical-error code (interrupt 24h)
    named_no_file,  // no DOS code: see NAMED_NO_FILE
};

struct DosStatus {
    Outcome outcome;
    uint8_t code;
};

constexpr DosStatus SUCCESS = {Outcome::success, 0};

// A search's answer for a name that something answers to, but no one normal file: twins that
// fold alike with it while no entry is spelled so (in its last part or a directory on its way),
// or the entry spelled or folding like it is one the search may not give (a directory, a hidden
// file, a pipe, a link to nothing). The name names no file, and no other reading of it may be
// tried, for that could reach another person's. DOS never gives it.
constexpr DosStatus NAMED_NO_FILE = {Outcome::named_no_file, 0};

inline bool succeeded(DosStatus status) {
    return status.outcome == Outcome::success;
}

using Handle = uint16_t;

// ---------------------------------------------------------------------------------------------
// Process.

// Why the process may not run, found by start_process.
enum class Refusal : uint8_t { none, dos_version, memory, processor };

// Installs the break, Ctrl+C and critical-error handling and makes the machine checks that
// can refuse the run. Called once, first.
Refusal start_process();

// Writes bytes to standard output (the refusal messages); nothing is added.
void write_standard_output(const uint8_t* bytes, uint16_t count);

// Writes bytes followed by a line end where errors go when there is no screen.
void write_error_line(const uint8_t* bytes, uint16_t count);

// Ends the process with `exit_code` after undoing what start_process and console_open changed
// (handlers, cursor, video mode, terminal attributes). Never returns.
[[noreturn]] void exit_process(uint8_t exit_code);

// Ends a refused process: the handlers go, and the exit code is NO_DECISION_RESULT
// (exit_codes.h) where the system knows exit codes at all. Never returns.
[[noreturn]] void exit_refused();

// The command tail as DOS counts it: the characters typed after the program's name, starting
// with the blank that separated them, without the closing carriage return. Where a name may
// begin with blanks (POSIX, Windows), that one blank is all that separates: every byte after it
// is the name as given. Copies at most `capacity` bytes into `tail` and returns the full
// length, which may exceed `capacity`.
size_t command_tail(uint8_t* tail, size_t capacity);

// True once for every Ctrl+Break (or interrupt signal) caught since the last call.
bool take_break();

// Throws away keys typed but not yet read.
void discard_pending_input();

// ---------------------------------------------------------------------------------------------
// Calendar.

struct CalendarDate {
    uint16_t year; // as the system keeps it; DOS keeps 1980 to 2099
    uint8_t month; // 1 to 12
    uint8_t day;   // 1 to 31
};

CalendarDate calendar_date();

// ---------------------------------------------------------------------------------------------
// Console: a text screen of cells, each a code page 437 character and an attribute; rows and
// columns count from 1, and a screen has at least one of each.

struct ScreenSize {
    uint16_t rows;
    uint16_t columns;
};

// Reads the screen state and hides the cursor. False when the process has no screen, and
// then no other console operation may be called.
bool console_open(ScreenSize& size);

// Stores `count` cells from row, column on, each `characters[i]` with `attribute`. The cells
// lie on that one row.
void console_write(uint16_t row, uint16_t column, const uint8_t* characters, uint16_t count,
                   uint8_t attribute);

// Fills every cell of the screen with a blank in `attribute`. A console that erases itself is
// told to, so that the cost does not grow with whatever size it reports.
void console_clear(uint8_t attribute);

// Moves every row up by one and fills the last row with blanks in `attribute`.
void console_scroll_up(uint8_t attribute);

// Puts the cursor, where later output of the system continues, at row, column.
void console_move_cursor(uint16_t row, uint16_t column);

// Shows the cursor again in the shape it had when console_open read it.
void console_show_cursor();

// ---------------------------------------------------------------------------------------------
// Files. Names are zero-terminated bytes spelled as they were typed, with "\" or "/" between
// directories, at most NAME_AREA_SIZE bytes with the zero. Each platform finds them by its own
// system's rules, and its search and its open apply the same rules, so that both mean one file:
// DOS is handed every name in capitals of code page 437, as the system always gave it names,
// and no name with a part that DOS would cut to eight characters and three of extension;
// POSIX takes an entry spelled exactly as typed, else the one entry whose name folds alike.

// 255 characters of a name, "*.*" that a search may add, and the zero.
constexpr uint16_t NAME_AREA_SIZE = 255 + 3 + 1;

// A directory entry found by a search; the name is zero-terminated, without drive or path.
struct FoundEntry {
    uint8_t name[256];
};

// Finds the first entry matching `pattern` ("*" and "?" act as wildcards) whose attributes
// fit `attribute` (0: normal files only). Any failure, no match included, is a status: a name
// that answers to something but no normal file gives NAMED_NO_FILE, and a directory that cannot be
// listed for want of handles or memory gives that want (DOS codes 4 and 8), never no match, for
// what it holds is unknown.
DosStatus find_first(const uint8_t* pattern, uint16_t attribute, FoundEntry& entry);

// Finds the next match of the search that find_first began.
DosStatus find_next(FoundEntry& entry);

// Opens an existing file for reading, never creating it and never waiting for a device.
DosStatus open_for_input(const uint8_t* name, Handle& handle);

// The device information word of an open handle: bit 7 set for a character device, and for
// one, bit 6 set while input is ready.
DosStatus device_information(Handle handle, uint16_t& information);

// Sets the device information word of a character device (raw mode).
DosStatus set_device_information(Handle handle, uint16_t information);

// Moves the position of a handle to `offset` from the start; `position` is where it now is.
DosStatus seek(Handle handle, uint32_t offset, uint32_t& position);

// Reads up to `count` bytes at the position into `buffer`; `got` is how many came (0 at the
// end). Of a file that is not a character device, the platform may instead give bytes it
// already holds from the position on, more than `count` perhaps: then `bytes` points at them
// and they stay unchanged until the next read or close of `handle`, so that nothing is copied
// that the caller is about to copy again. Otherwise `bytes` is `buffer`.
DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got);

// Closes a handle; the answer is of no use to anyone.
void close(Handle handle);

// Waits for one key and gives its character, without echo.
uint8_t console_input();

// ---------------------------------------------------------------------------------------------
// Faults of the processor that a platform catches for the run.

enum class ArithmeticFault : uint8_t { division, overflow };

} // namespace platform

// ---------------------------------------------------------------------------------------------
// What the program gives the platform: the only calls that go up through this seam.

// The program that the platform starts once its own start-up is done. Never returns.
[[noreturn]] void agecheck_main();

// The program's answer to an arithmetic fault that the platform caught during the run: the
// run ends through the failure report. The run's own steps never fault. Never returns.
[[noreturn]] void agecheck_arithmetic_fault(platform::ArithmeticFault fault);
