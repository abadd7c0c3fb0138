// setdate.cpp - SETDATE YYYY MM DD: sets the DOS date (function 2Bh) for the case that follows.
// Exit code 0 when DOS took the date, 1 otherwise.
#include "tests/dos/helpers/helper.h"

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t year, month, day;
    if (words.count != 3 || !helper::number_of(words.word[0], year) ||
        !helper::number_of(words.word[1], month) || !helper::number_of(words.word[2], day)) {
        helper::complain("usage: SETDATE YYYY MM DD\r\n");
        return 1;
    }
    machine::Registers registers = {};
    registers.ax = 0x2B00;
    registers.cx = uint16_t(year);
    registers.dx = machine::word_of(uint8_t(month), uint8_t(day));
    dos_interrupt(registers);
    return machine::low(registers.ax) == 0 ? 0 : 1;
}
