// fake_platform.cpp - the pretend machine: every platform operation answers from Machine.
// Names of files are matched exactly as the services pass them; a search takes "*" only as
// "every file" and otherwise the exact name, which is all the core's tests need of it.
#include "tests/fake/fake_platform.h"

#include "services/pool.h"
#include "services/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace fake {
namespace {

// Every platform operation below reads or changes this one object. It is assigned over in reset
// and never replaced, so a reference taken from machine() stays good from one test to the next.
Machine current;

// What the fake keeps for each open handle. The file is looked up again by name at each use, so a
// change to its bytes shows in the next read.
struct OpenHandle {
    std::string name;
    uint32_t position = 0;
    std::string block; // a disk file's last block, given in place of the caller's buffer
};
std::map<platform::Handle, OpenHandle> handles;
std::vector<std::string> search_results;
size_t search_next;

// Counts the call even when nothing is to fail, so on_call runs from 1 over all calls of that kind
// since reset. With on_call 2 the first call passes, the second gets the fault's status and the
// third passes again.
std::optional<platform::DosStatus> fault_for(Call call) {
    const int number = ++current.calls[call];
    for (const Fault& fault : current.faults) {
        if (fault.call == call && fault.on_call == number) {
            return fault.status;
        }
    }
    return std::nullopt;
}

bool matches(const std::string& pattern, const std::string& name) {
    return pattern == name || pattern == "*.*" || pattern == "*";
}

} // namespace

Machine& machine() {
    return current;
}

void reset() {
    current = Machine{};
    // Handles and search results live outside Machine, so assigning a new one does not clear them.
    handles.clear();
    search_results.clear();
    // Start the frame without a screen, so that a failure raised by a unit under test is
    // reported as a line of error output; run_program starts it again as configured.
    current.has_screen = false;
    process_start();
    current.has_screen = true;
}

namespace {
// Every test starts on a new machine.
struct ResetBeforeEachTest : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reset(); }
};
// Runs during static initialisation, so the listener is in place before any test starts.
// GoogleTest owns the listener once it is appended and deletes it.
const bool reset_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();
} // namespace

std::string row_text(int row) {
    std::string text;
    for (const Cell& cell : current.screen.at(row - 1)) {
        text += static_cast<char>(cell.character);
    }
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty
    // string. "AB  " gives 1 + 1, so two characters are kept.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The exit code arrives as the exception that exit_process throws, which unwinds the whole program
// back to here.
uint8_t run_program() {
    try {
        agecheck_main();
    } catch (const ProcessEnded& ended) {
        return ended.exit_code;
    }
}

std::optional<int> failure_of(const std::function<void()>& work) {
    // The number is parsed from the start of the output, so text from earlier work must be gone
    // first.
    current.error_output.clear();
    try {
        work();
    } catch (const ProcessEnded&) {
        // "Error N..." with the number behind a sign position
        return std::stoi(current.error_output.substr(std::strlen("Error")));
    }
    return std::nullopt;
}

} // namespace fake

namespace platform {

using fake::current;

Refusal start_process() {
    return current.refusal;
}

void write_standard_output(const uint8_t* bytes, uint16_t count) {
    current.standard_output.append(reinterpret_cast<const char*>(bytes), count);
}

void write_error_line(const uint8_t* bytes, uint16_t count) {
    current.error_output.append(reinterpret_cast<const char*>(bytes), count);
    current.error_output += '\n';
}

void exit_process(uint8_t exit_code) {
    current.exit_code = exit_code;
    // Callers rely on control not coming back; the throw ends the run while leaving the test
    // process alive. The code is stored first, so it can also be read from the machine.
    throw fake::ProcessEnded{exit_code};
}

void exit_refused() {
    exit_process(254);
}

size_t command_tail(uint8_t* tail, size_t capacity) {
    if (capacity > 0) { // the length alone is asked for with no room at all, and no pointer
        std::memcpy(tail, current.command_tail.data(),
                    std::min(capacity, current.command_tail.size()));
    }
    // The full length, even when less was copied: a tail of 200 bytes with room for 127 copies 127
    // and returns 200.
    return current.command_tail.size();
}

bool take_break() {
    // Reading the flag clears it, so one break is reported once.
    return std::exchange(current.break_caught, false);
}

void discard_pending_input() {
    current.input_discarded = true;
}

CalendarDate calendar_date() {
    return current.date;
}

bool console_open(ScreenSize& size) {
    if (!current.has_screen) {
        return false;
    }
    size = ScreenSize{current.rows, current.columns};
    current.screen.assign(current.rows, std::vector<fake::Cell>(current.columns));
    current.cursor_visible = false;
    return true;
}

void console_write(uint16_t row, uint16_t column, const uint8_t* characters, uint16_t count,
                   uint8_t attribute) {
    for (uint16_t i = 0; i < count; ++i) {
        // Rows and columns count from 1. A write past the edge throws out_of_range from at() and
        // does not wrap to the next row.
        current.screen.at(row - 1).at(column - 1 + i) = fake::Cell{characters[i], attribute};
    }
}

void console_clear(uint8_t attribute) {
    for (auto& row : current.screen) {
        std::fill(row.begin(), row.end(), fake::Cell{' ', attribute});
    }
}

void console_scroll_up(uint8_t attribute) {
    current.screen.erase(current.screen.begin());
    // The new bottom row keeps the number of rows unchanged after the top one is dropped.
    current.screen.emplace_back(current.columns, fake::Cell{' ', attribute});
}

void console_move_cursor(uint16_t row, uint16_t column) {
    current.cursor_row = row;
    current.cursor_column = column;
}

void console_show_cursor() {
    current.cursor_visible = true;
}

DosStatus find_first(const uint8_t* pattern, uint16_t, FoundEntry& entry) {
    // A fault returns before the previous search is touched.
    if (auto fault = fake::fault_for(fake::Call::find_first)) {
        return *fault;
    }
    current.last_search = reinterpret_cast<const char*>(pattern);
    fake::search_results.clear();
    fake::search_next = 0;
    for (const auto& [name, file] : current.files) {
        if (fake::matches(reinterpret_cast<const char*>(pattern), name)) {
            fake::search_results.push_back(name);
        }
    }
    // The names are fixed by now, so files added later do not join this search. With no match,
    // find_next at once gives the status of an exhausted search.
    return find_next(entry);
}

DosStatus find_next(FoundEntry& entry) {
    if (fake::search_next >= fake::search_results.size()) {
        return DosStatus{Outcome::dos_error, 18};
    }
    const std::string& name = fake::search_results[fake::search_next++];
    std::strncpy(reinterpret_cast<char*>(entry.name), name.c_str(), sizeof entry.name - 1);
    // strncpy writes no terminator when the name fills the field.
    entry.name[sizeof entry.name - 1] = 0;
    return SUCCESS;
}

DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    if (auto fault = fake::fault_for(fake::Call::open_for_input)) {
        return *fault;
    }
    const std::string key = reinterpret_cast<const char*>(name);
    if (current.files.count(key) == 0) {
        return DosStatus{Outcome::dos_error, 2};
    }
    handle = static_cast<Handle>(5 + fake::handles.size());
    // The size alone may point at a handle in use: with 5, 6 and 7 open and 5 closed, the start is
    // 5 + 2 = 7, so 8 is given.
    while (fake::handles.count(handle) != 0) {
        ++handle;
    }
    fake::handles[handle] = fake::OpenHandle{key, 0, {}};
    ++current.open_handles;
    return SUCCESS;
}

DosStatus device_information(Handle handle, uint16_t& information) {
    if (auto fault = fake::fault_for(fake::Call::device_information)) {
        return *fault;
    }
    const fake::File& file = current.files.at(fake::handles.at(handle).name);
    const fake::OpenHandle& open = fake::handles.at(handle);
    const bool ready = open.position < file.bytes.size();
    // A device gives 0xC0 while bytes remain and 0x80 at its end; a disk file gives 0.
    information = file.kind == fake::FileKind::device ? (0x80 | (ready ? 0x40 : 0)) : 0;
    return SUCCESS;
}

DosStatus set_device_information(Handle, uint16_t) {
    return SUCCESS;
}

DosStatus seek(Handle handle, uint32_t offset, uint32_t& position) {
    if (auto fault = fake::fault_for(fake::Call::seek)) {
        return *fault;
    }
    fake::handles.at(handle).position = offset;
    position = offset;
    return SUCCESS;
}

DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got) {
    if (auto fault = fake::fault_for(fake::Call::read)) {
        return *fault;
    }
    fake::OpenHandle& open = fake::handles.at(handle);
    const fake::File& file = current.files.at(open.name);
    // A seek may go past the end. At position 20 of a 10-byte file this gives 10, so the read
    // succeeds with no bytes.
    const size_t from = std::min<size_t>(open.position, file.bytes.size());
    const bool in_place =
        file.kind == fake::FileKind::disk && current.blocks != fake::Blocks::in_buffer;
    // With rest_in_place the caller's count is ignored and got may exceed it, up to what 16 bits
    // hold: 70000 bytes come as 65535, then 4465.
    const size_t most = in_place && current.blocks == fake::Blocks::rest_in_place ? 0xFFFF : count;
    got = static_cast<uint16_t>(std::min(most, file.bytes.size() - from));
    if (in_place) {
        // The copy belongs to the handle, so the pointer given out holds only until its next read
        // or its close.
        open.block = file.bytes.substr(from, got);
        bytes = reinterpret_cast<const uint8_t*>(open.block.data());
    } else {
        std::memcpy(buffer, file.bytes.data() + from, got);
        bytes = buffer;
    }
    open.position += got;
    return SUCCESS;
}

void close(Handle handle) {
    // Closing a handle that is not open changes nothing, so open_handles drops once for each open.
    if (fake::handles.erase(handle) != 0) {
        --current.open_handles;
    }
}

uint8_t console_input() {
    return 'K';
}

} // namespace platform
