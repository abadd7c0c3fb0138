// vidmode.cpp - VIDMODE mode [rows [page]]: sets a video mode, 50 rows (VGA 8x8 font) when
// asked, and the active display page, for the cases that run in other screen layouts.
#include "tests/dos/helpers/helper.h"

namespace {

void video(uint16_t ax, uint16_t bx = 0) {
    machine::Registers registers = machine::registers_for(ax, bx);
    video_interrupt(registers);
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t mode, rows = 25, page = 0;
    if (words.count < 1 || !helper::number_of(words.word[0], mode) ||
        (words.count > 1 && !helper::number_of(words.word[1], rows)) ||
        (words.count > 2 && !helper::number_of(words.word[2], page))) {
        helper::complain("usage: VIDMODE mode [rows [page]]\r\n");
        return 1;
    }
    video(uint16_t(mode & 0xFF));
    if (rows == 50) {
        video(0x1112, 0);
    }
    if (page != 0) {
        video(uint16_t(0x0500 | page));
    }
    return 0;
}
