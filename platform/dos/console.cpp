// console.cpp - the text screen of the DOS platform: the screen state read at the start, cells
// stored straight into the video memory of the active page, the BIOS cursor kept in step,
// and the cursor shape and video mode given back at the end. INT 21h, BIOS and hardware only.
#include "platform/dos/dos_platform.h"
#include "platform/dos/machine.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t ROWS_LESS_ONE = 0x84;    // in the BIOS data area; 0 on BIOSes that keep none
constexpr uint16_t PAGE_LENGTH = 0x4C;      // bytes per page, kept by EGA and later BIOSes
constexpr uint16_t CURSOR_POSITIONS = 0x50; // column then row, one word per page
constexpr uint16_t CGA_MODE_SELECT = 0x65;  // the last value written to port 3D8h
constexpr uint16_t CGA_MODE_PORT = 0x3D8;
constexpr uint16_t CGA_STATUS_PORT = 0x3DA;
constexpr uint8_t HORIZONTAL_RETRACE = 0x01;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr uint8_t VIDEO_ENABLE = 0x08;
constexpr uint16_t CURSOR_OFF = 0x2000; // bit 5 of the start line
constexpr uint8_t MONOCHROME_MODE = 7;
constexpr uint8_t BLANK = ' ';

struct Screen {
    bool open;
    uint8_t mode;
    uint8_t page;
    uint8_t rows;
    uint8_t columns;
    uint16_t segment;
    uint16_t page_start;
    uint16_t cursor_shape; // start line in the high byte, end line in the low byte
    bool snow_wait;
};

Screen screen;

machine::Registers video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
    machine::Registers registers = machine::registers_for(ax, bx, cx);
    video_interrupt(registers);
    return registers;
}

bool is_text_mode(uint8_t mode) {
    return mode <= 3 || mode == MONOCHROME_MODE;
}

// DESQview gives each program a buffer of its own in place of the video memory.
uint16_t video_segment(uint8_t mode) {
    const uint16_t segment =
        mode == MONOCHROME_MODE ? machine::MONOCHROME_TEXT_SEGMENT : machine::COLOUR_TEXT_SEGMENT;
    machine::Registers presence = {};
    presence.ax = 0x2B01;
    presence.cx = 0x4445; // "DE"
    presence.dx = 0x5351; // "SQ"
    dos_interrupt(presence);
    if (machine::low(presence.ax) == 0xFF) {
        return segment;
    }
    machine::Registers buffer = {};
    buffer.ax = 0xFE00;
    buffer.es = segment;
    video_interrupt(buffer);
    return buffer.es;
}

uint16_t page_size(uint8_t rows, uint8_t columns) {
    if (rows > 30) {
        return machine::peek16(machine::BIOS_DATA_SEGMENT, PAGE_LENGTH);
    }
    return columns == 40 ? 0x0800 : 0x1000;
}

// The BIOS reports some shapes in a form that would not show the cursor as it was: the CGA
// default in the monochrome mode, and a start line 0 with end line 67h.
uint16_t corrected_shape(uint16_t reported, uint8_t mode) {
    const uint16_t off_bit = reported & CURSOR_OFF;
    const uint16_t lines = reported & ~CURSOR_OFF;
    if (mode == MONOCHROME_MODE && lines == 0x0607) {
        return off_bit | 0x0B0C;
    }
    if (lines == 0x0067) {
        return off_bit | 0x0607;
    }
    return reported;
}

bool snow_wait_needed(uint8_t mode) {
    if (mode != 2 && mode != 3) {
        return false;
    }
    const dos::Choice option = dos::machine_facts.snow_check;
    if (option != dos::Choice::not_given) {
        return option == dos::Choice::yes;
    }
    return dos::machine_facts.plain_cga;
}

void wait_for(uint8_t status_bit) {
    while (machine::in8(CGA_STATUS_PORT) & status_bit) {
    }
    while (!(machine::in8(CGA_STATUS_PORT) & status_bit)) {
    }
}

uint16_t cell_offset(uint8_t row, uint8_t column) {
    return uint16_t(screen.page_start + ((row - 1) * screen.columns + (column - 1)) * 2);
}

// A CGA shows snow where the processor and the display reach its memory at the same time;
// storing only in the horizontal retrace avoids that.
void store_cell(uint16_t offset, uint16_t cell) {
    if (screen.snow_wait) {
        asm volatile("cli");
        wait_for(HORIZONTAL_RETRACE);
        machine::poke16(screen.segment, offset, cell);
        asm volatile("sti");
    } else {
        machine::poke16(screen.segment, offset, cell);
    }
}

// Moving whole rows takes longer than a retrace, so the CGA is switched off instead.
void set_display(bool on) {
    if (!screen.snow_wait) {
        return;
    }
    const uint8_t mode_select = machine::peek8(machine::BIOS_DATA_SEGMENT, CGA_MODE_SELECT);
    if (!on) {
        wait_for(VERTICAL_RETRACE);
    }
    machine::out8(CGA_MODE_PORT, on ? mode_select : uint8_t(mode_select & ~VIDEO_ENABLE));
}

void restore_mode_and_shape() {
    if (machine::low(video_call(0x0F00).ax) != screen.mode) {
        video_call(screen.mode);
    }
    video_call(0x0100, 0, screen.cursor_shape);
}

} // namespace

namespace dos {

void console_close() {
    if (screen.open) {
        restore_mode_and_shape();
    }
}

} // namespace dos

namespace platform {

bool console_open(ScreenSize& size) {
    const machine::Registers state = video_call(0x0F00);
    screen.mode = machine::low(state.ax) & 0x7F;
    screen.page = machine::high(state.bx);
    if (!is_text_mode(screen.mode)) {
        return false;
    }
    const uint8_t rows_less_one = machine::peek8(machine::BIOS_DATA_SEGMENT, ROWS_LESS_ONE);
    screen.rows = uint8_t((rows_less_one == 0 ? 24 : rows_less_one) + 1);
    screen.columns = screen.mode <= 1 ? 40 : 80;
    screen.segment = video_segment(screen.mode);
    screen.page_start = uint16_t(screen.page * page_size(screen.rows, screen.columns));
    const machine::Registers cursor = video_call(0x0300, uint16_t(screen.page << 8));
    screen.cursor_shape = corrected_shape(cursor.cx, screen.mode);
    screen.snow_wait = snow_wait_needed(screen.mode);
    video_call(0x0100, 0, screen.cursor_shape | CURSOR_OFF);
    screen.open = true;
    size = {screen.rows, screen.columns};
    return true;
}

void console_write(uint16_t row, uint16_t column, const uint8_t* characters, uint16_t count,
                   uint8_t attribute) {
    uint16_t offset = cell_offset(row, column);
    for (uint16_t i = 0; i < count; ++i, offset += 2) {
        store_cell(offset, machine::word_of(attribute, characters[i]));
    }
}

// Cell by cell into video memory, each store waiting for the retrace where the adapter needs
// it; the cells are those of one page, which the adapter's memory bounds.
void console_clear(uint8_t attribute) {
    const uint16_t blank = machine::word_of(attribute, BLANK);
    for (uint16_t row = 1; row <= screen.rows; ++row) {
        uint16_t offset = cell_offset(uint8_t(row), 1);
        for (uint16_t column = 1; column <= screen.columns; ++column, offset += 2) {
            store_cell(offset, blank);
        }
    }
}

void console_scroll_up(uint8_t attribute) {
    const uint16_t row_bytes = uint16_t(screen.columns * 2);
    const uint16_t last_row = cell_offset(screen.rows, 1);
    set_display(false);
    for (uint16_t offset = screen.page_start; offset < last_row; offset += 2) {
        machine::poke16(screen.segment, offset,
                        machine::peek16(screen.segment, uint16_t(offset + row_bytes)));
    }
    for (uint16_t offset = last_row; offset < last_row + row_bytes; offset += 2) {
        machine::poke16(screen.segment, offset, machine::word_of(attribute, BLANK));
    }
    set_display(true);
}

void console_move_cursor(uint16_t row, uint16_t column) {
    const uint16_t position = uint16_t(CURSOR_POSITIONS + screen.page * 2);
    machine::poke16(machine::BIOS_DATA_SEGMENT, position,
                    machine::word_of(uint8_t(row - 1), uint8_t(column - 1)));
}

void console_show_cursor() {
    restore_mode_and_shape();
}

} // namespace platform
