// fake_platform.h - a pretend machine behind the platform seam, for unit tests of the core.
// It keeps a screen of cells, files in memory and a clock, can fail any call with a chosen
// status, and ends the process by throwing ProcessEnded, so a test sees a failure without a fork.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fake {

struct ProcessEnded {
    uint8_t exit_code;
};

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0;
};

enum class FileKind { disk, device };

struct File {
    std::string bytes;
    FileKind kind = FileKind::disk;
};

// How the machine gives a disk file's blocks: in the caller's buffer as DOS does, in memory of
// its own instead, or there with every byte left in the file, as a platform that reads ahead
// may.
enum class Blocks { in_buffer, in_place, rest_in_place };

// The calls that can be made to fail, by the name of the platform operation.
enum class Call { find_first, open_for_input, device_information, seek, read };

struct Fault {
    Call call;
    int on_call;                // 1 for the first call of that operation
    platform::DosStatus status; // what the call answers instead
};

struct Machine {
    std::string command_tail;
    platform::CalendarDate date{2024, 6, 1};
    platform::Refusal refusal = platform::Refusal::none;
    bool has_screen = true;
    uint16_t rows = 25;
    uint16_t columns = 80;
    std::vector<std::vector<Cell>> screen; // made by console_open
    int cursor_row = 1;
    int cursor_column = 1;
    bool cursor_visible = true;
    bool break_caught = false;
    bool input_discarded = false;
    std::string standard_output;
    std::string error_output;
    std::map<std::string, File> files; // by the name the services pass
    Blocks blocks = Blocks::in_buffer;
    std::string last_search; // the pattern of the last find_first
    std::vector<Fault> faults;
    std::map<Call, int> calls;
    int open_handles = 0;
    std::optional<uint8_t> exit_code;
};

// The machine of the test in progress; reset() gives a new one with an empty pool.
Machine& machine();
void reset();

// The text of a screen row, 1-based, trailing blanks removed.
std::string row_text(int row);

// Runs the whole program on the current machine and gives its exit code.
uint8_t run_program();

// Runs `work` on the frame that reset() started without a screen; gives the failure number it
// raised, or nothing when it returned.
std::optional<int> failure_of(const std::function<void()>& work);

} // namespace fake
