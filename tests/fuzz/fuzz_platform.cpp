// fuzz_platform.cpp - the platform operations of the fuzz targets. Only what the core asks
// for is there: the clock, the error line, and the one file "F" as a disk file read in blocks
// or as a device that has input while bytes are left.
#include "tests/fuzz/fuzz_platform.h"

#include "services/process_frame.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

constexpr platform::Handle FILE_HANDLE = 5;
constexpr platform::DosStatus FILE_NOT_FOUND = {platform::Outcome::dos_error, 2};
constexpr platform::DosStatus NO_MORE_FILES = {platform::Outcome::dos_error, 18};

// The one file's state, shared by all handles: start sets the first three, while seek and read
// move the position.
std::string file_bytes;
bool file_is_device;
size_t position;
platform::CalendarDate today{2024, 6, 1};
std::string report;

} // namespace

// The file is in place before process_start runs, so whatever that asks of the platform meets the
// new input. The date and the last report carry over from the input before, so a target that
// depends on the day calls set_date each time.
void start(const std::string& bytes, bool device) {
    file_bytes = bytes;
    file_is_device = device;
    position = 0;
    process_start();
}

void set_date(platform::CalendarDate date) {
    today = date;
}

const std::string& last_report() {
    return report;
}

} // namespace fuzz

namespace platform {

Refusal start_process() {
    return Refusal::none;
}

void write_standard_output(const uint8_t*, uint16_t) {}

// Each line replaces the one before. failure_of takes the failure number from it after catching
// ProcessEnded, so the report has to be written before the process ends.
void write_error_line(const uint8_t* bytes, uint16_t count) {
    fuzz::report.assign(reinterpret_cast<const char*>(bytes), count);
}

// The throw unwinds out of the core to failure_of, so one fuzzing process can go on to the next
// input.
void exit_process(uint8_t exit_code) {
    throw fuzz::ProcessEnded{exit_code};
}

void exit_refused() {
    throw fuzz::ProcessEnded{254};
}

size_t command_tail(uint8_t*, size_t) {
    return 0;
}

bool take_break() {
    return false;
}

void discard_pending_input() {}

CalendarDate calendar_date() {
    return fuzz::today;
}

bool console_open(ScreenSize&) {
    return false;
}

void console_write(uint16_t, uint16_t, const uint8_t*, uint16_t, uint8_t) {}
void console_clear(uint8_t) {}
void console_scroll_up(uint8_t) {}
void console_move_cursor(uint16_t, uint16_t) {}
void console_show_cursor() {}

DosStatus find_first(const uint8_t*, uint16_t, FoundEntry&) {
    return fuzz::NO_MORE_FILES;
}

DosStatus find_next(FoundEntry&) {
    return fuzz::NO_MORE_FILES;
}

DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    if (std::strcmp(reinterpret_cast<const char*>(name), "F") != 0) {
        return fuzz::FILE_NOT_FOUND;
    }
    handle = fuzz::FILE_HANDLE;
    return SUCCESS;
}

// Bit 80h marks a device and bit 40h input still to come: a device holding 3 bytes answers C0h at
// position 2 and 80h at position 3. A disk file answers 0 wherever it stands.
DosStatus device_information(Handle, uint16_t& information) {
    const bool ready = fuzz::position < fuzz::file_bytes.size();
    information = fuzz::file_is_device ? (0x80 | (ready ? 0x40 : 0)) : 0;
    return SUCCESS;
}

DosStatus set_device_information(Handle, uint16_t) {
    return SUCCESS;
}

DosStatus seek(Handle, uint32_t offset, uint32_t& now) {
    fuzz::position = offset;
    now = offset;
    return SUCCESS;
}

DosStatus read(Handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes, uint16_t& got) {
    // The min keeps the unsigned subtraction from wrapping when a seek went past the end.
    const size_t left = fuzz::file_bytes.size() - std::min(fuzz::position, fuzz::file_bytes.size());
    // With 10 bytes, position 8 and a count of 512, this gives 2. The next read gives 0 and still
    // succeeds, which is how the end of the file shows.
    got = static_cast<uint16_t>(std::min<size_t>(count, left));
    std::memcpy(buffer, fuzz::file_bytes.data() + fuzz::position, got);
    bytes = buffer;
    fuzz::position += got;
    return SUCCESS;
}

void close(Handle) {}

uint8_t console_input() {
    return 26;
}

} // namespace platform
