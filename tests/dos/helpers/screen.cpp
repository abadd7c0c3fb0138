// screen.cpp - SCREEN FILL start end: covers the active text page with a pattern, puts the
// cursor at row 10, column 20 and gives it the shape start..end, so that a case can see what
// the program cleared and restored. SCREEN DUMP file: writes what a person would see.
//
// Dump layout (little-endian): "SCRN"; video mode, active page, rows, columns; cursor row
// and column (from 0) and shape start and end lines, as INT 10h function 03h reports them;
// page start (BIOS data 004Eh) and video segment; the 256 interrupt vectors; then the cells
// of the page, character then attribute, row after row.
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint16_t VECTORS_SIZE = 1024;
constexpr uint16_t HEADER_SIZE = 16;
constexpr uint16_t MAX_CELLS = 132 * 60;

uint8_t dump[HEADER_SIZE + VECTORS_SIZE + MAX_CELLS * 2];

struct Page {
    uint8_t mode, number, rows, columns;
    uint16_t start, segment;
};

machine::Registers video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    machine::Registers registers = machine::registers_for(ax, bx, cx, dx);
    video_interrupt(registers);
    return registers;
}

// What the BIOS itself says of the page, independent of how the program works it out.
Page active_page() {
    const machine::Registers state = video(0x0F00);
    Page page;
    page.mode = machine::low(state.ax) & 0x7F;
    page.number = machine::high(state.bx);
    const uint8_t rows_less_one = machine::peek8(machine::BIOS_DATA_SEGMENT, 0x84);
    page.rows = uint8_t((rows_less_one == 0 ? 24 : rows_less_one) + 1);
    page.columns = machine::low(machine::peek16(machine::BIOS_DATA_SEGMENT, 0x4A));
    page.start = machine::peek16(machine::BIOS_DATA_SEGMENT, 0x4E);
    page.segment = page.mode == 7 ? machine::MONOCHROME_TEXT_SEGMENT : machine::COLOUR_TEXT_SEGMENT;
    return page;
}

int fill(uint32_t start, uint32_t end) {
    const Page page = active_page();
    uint16_t offset = page.start;
    for (uint8_t row = 0; row < page.rows; ++row) {
        for (uint8_t column = 0; column < page.columns; ++column, offset += 2) {
            const uint8_t character = uint8_t('A' + (row + column) % 26);
            machine::poke16(page.segment, offset, machine::word_of(0x1E, character));
        }
    }
    video(0x0200, uint16_t(page.number << 8), 0, 0x0913);
    video(0x0100, 0, machine::word_of(uint8_t(start), uint8_t(end)));
    return 0;
}

int write_dump(const char* name) {
    const Page page = active_page();
    const machine::Registers cursor = video(0x0300, uint16_t(page.number << 8));
    const uint8_t header[HEADER_SIZE] = {'S',
                                         'C',
                                         'R',
                                         'N',
                                         page.mode,
                                         page.number,
                                         page.rows,
                                         page.columns,
                                         machine::high(cursor.dx),
                                         machine::low(cursor.dx),
                                         machine::high(cursor.cx),
                                         machine::low(cursor.cx),
                                         machine::low(page.start),
                                         machine::high(page.start),
                                         machine::low(page.segment),
                                         machine::high(page.segment)};
    uint16_t at = 0;
    for (; at < HEADER_SIZE; ++at) {
        dump[at] = header[at];
    }
    for (uint16_t i = 0; i < VECTORS_SIZE; ++i) {
        dump[at++] = machine::peek8(machine::VECTOR_SEGMENT, i);
    }
    const uint16_t cells = uint16_t(page.rows * page.columns);
    if (cells > MAX_CELLS) {
        helper::complain("SCREEN: page too large\r\n");
        return 1;
    }
    for (uint16_t i = 0; i < cells * 2; ++i) {
        dump[at++] = machine::peek8(page.segment, uint16_t(page.start + i));
    }
    return helper::write_file(name, dump, at) ? 0 : 1;
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t start, end;
    if (words.count == 3 && words.word[0][0] == 'F' && helper::number_of(words.word[1], start) &&
        helper::number_of(words.word[2], end)) {
        return fill(start, end);
    }
    if (words.count == 2 && words.word[0][0] == 'D') {
        return write_dump(words.word[1]);
    }
    helper::complain("usage: SCREEN FILL start end | SCREEN DUMP file\r\n");
    return 1;
}
