// process_frame.cpp - start, screen, end and failure report of the process. Nothing here
// may fail: the report is built in fixed buffers, never in the pool.
#include "services/process_frame.h"

#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/files.h"
#include "services/limits.h"
#include "services/pool.h"

uint16_t exit_code_cell;

namespace {

constexpr uint8_t TEXT_ATTRIBUTE = 7; // light grey on black
constexpr uint8_t BLANK = 32;

constexpr char DOS_VERSION_REFUSAL[] = "No DOS 2.0+";
constexpr char MEMORY_REFUSAL[] = "Program too big";
constexpr char PROCESSOR_REFUSAL[] = "No 80386+";

constexpr char REPORT_START[] = "Error";
constexpr char REPORT_LOCATION[] = " at pgm-ctr:";

struct ScreenCursor {
    uint16_t row;
    uint16_t column;
};

// The pool's memory is the services' own, so no platform needs to know its size.
alignas(pool::BLOCK_ALIGNMENT) uint8_t pool_memory[limits::POOL_SIZE];

bool screen_present;
platform::ScreenSize screen_size;
ScreenCursor screen_cursor;
uint32_t failure_location;

uint16_t literal_length(const char* literal) {
    uint16_t count = 0;
    while (literal[count] != '\0') {
        ++count;
    }
    return count;
}

[[noreturn]] void refuse(const char* message) {
    platform::write_standard_output(reinterpret_cast<const uint8_t*>(message),
                                    literal_length(message));
    platform::exit_refused();
}

const char* refusal_message(platform::Refusal refusal) {
    switch (refusal) {
    case platform::Refusal::dos_version:
        return DOS_VERSION_REFUSAL;
    case platform::Refusal::memory:
        return MEMORY_REFUSAL;
    case platform::Refusal::processor:
        return PROCESSOR_REFUSAL;
    case platform::Refusal::none:
        break;
    }
    return nullptr;
}

void move_screen_cursor(uint16_t row, uint16_t column) {
    screen_cursor = ScreenCursor{row, column};
    platform::console_move_cursor(row, column);
}

// The report starts a row of its own, scrolling when the cursor is already on the last row.
void next_report_row() {
    if (screen_cursor.row >= screen_size.rows) {
        platform::console_scroll_up(TEXT_ATTRIBUTE);
        move_screen_cursor(screen_size.rows, 1);
    } else {
        move_screen_cursor(static_cast<uint16_t>(screen_cursor.row + 1), 1);
    }
}

// Stores cells from screen_cursor on; what would pass the last column is not shown. The
// cursor may then stand one past the last column, where nothing more is written.
void write_cells(const uint8_t* characters, uint8_t count) {
    const uint32_t room = uint32_t{screen_size.columns} + 1 - screen_cursor.column;
    const uint16_t shown = count < room ? count : static_cast<uint16_t>(room);
    platform::console_write(screen_cursor.row, screen_cursor.column, characters, shown,
                            TEXT_ATTRIBUTE);
    move_screen_cursor(screen_cursor.row, static_cast<uint16_t>(screen_cursor.column + shown));
}

uint8_t copy_literal(const char* literal, uint8_t* out) {
    uint8_t count = 0;
    while (literal[count] != '\0') {
        out[count] = static_cast<uint8_t>(literal[count]);
        ++count;
    }
    return count;
}

uint8_t report_text(FailureNumber number, uint32_t location, uint8_t* out) {
    uint8_t count = copy_literal(REPORT_START, out);
    count = static_cast<uint8_t>(count + integer_text(number, out + count));
    if (location != 0) {
        count = static_cast<uint8_t>(count + copy_literal(REPORT_LOCATION, out + count));
        // Locations are small step numbers; the cast keeps integer_text's signed form.
        count =
            static_cast<uint8_t>(count + integer_text(static_cast<int32_t>(location), out + count));
    }
    return count;
}

} // namespace

void set_failure_location(uint32_t location) {
    failure_location = location;
}

void process_start() {
    const platform::Refusal refusal = platform::start_process();
    if (refusal != platform::Refusal::none) {
        refuse(refusal_message(refusal));
    }
    pool::start(pool_memory, sizeof pool_memory);
    start_files();
    screen_present = platform::console_open(screen_size);
    screen_cursor = ScreenCursor{1, 1};
    exit_code_cell = NO_DECISION_RESULT;
}

void start_run() {
    if (platform::take_break()) {
        platform::discard_pending_input();
        end_run();
    }
    exit_code_cell = NO_DECISION_RESULT;
}

void clear_screen() {
    if (!screen_present) {
        return;
    }
    platform::console_clear(TEXT_ATTRIBUTE);
    move_screen_cursor(1, 1);
}

void end_run() {
    if (screen_present) {
        platform::console_show_cursor();
    }
    platform::exit_process(static_cast<uint8_t>(exit_code_cell & 0xFF));
}

void report_failure(FailureNumber number) {
    uint8_t report[48];
    const uint8_t count = report_text(number, failure_location, report);
    if (screen_present) {
        platform::console_show_cursor();
        next_report_row();
        write_cells(report, count);
    } else {
        platform::write_error_line(report, count);
    }
    end_run();
}

[[noreturn]] void raise_failure(FailureNumber number) {
    report_failure(number);
}

void agecheck_arithmetic_fault(platform::ArithmeticFault fault) {
    raise_failure(fault == platform::ArithmeticFault::division ? failure::DIVISION_BY_ZERO
                                                               : failure::OVERFLOW);
}

uint8_t integer_text(int32_t value, uint8_t* digits) {
    uint8_t reversed[10];
    uint8_t count = 0;
    // Work on the magnitude as unsigned: the negation of the lowest value does not fit.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
    do {
        reversed[count++] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    digits[0] = value < 0 ? '-' : BLANK;
    for (uint8_t i = 0; i < count; ++i) {
        digits[1 + i] = reversed[count - 1 - i];
    }
    return static_cast<uint8_t>(count + 1);
}
