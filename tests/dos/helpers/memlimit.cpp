// memlimit.cpp - MEMLIMIT bytes program [tail]: leaves at most `bytes` of memory free and
// starts the program in it, so that its memory check meets a machine with that little room.
// Exit code: the program's, or 255 when DOS would not start it.
#include "tests/dos/helpers/helper.h"

namespace {

// The largest block DOS could give now, in paragraphs.
uint16_t largest_free_block() {
    machine::Registers registers = {};
    registers.ax = 0x4800;
    registers.bx = 0xFFFF;
    dos_interrupt(registers);
    return registers.bx;
}

bool take(uint16_t paragraphs) {
    machine::Registers registers = {};
    registers.ax = 0x4800;
    registers.bx = paragraphs;
    dos_interrupt(registers);
    return !machine::carry(registers);
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t bytes;
    if (words.count < 2 || !helper::number_of(words.word[0], bytes)) {
        helper::complain("usage: MEMLIMIT bytes program [tail]\r\n");
        return 255;
    }
    const uint16_t wanted = uint16_t(bytes / 16);
    const uint16_t largest = largest_free_block();
    // The block taken has a control block of one paragraph in front of the free one left.
    if (largest > wanted + 1 && !take(uint16_t(largest - wanted - 1))) {
        helper::complain("MEMLIMIT: cannot take memory\r\n");
        return 255;
    }
    const char* tail = words.count > 2 ? words.rest[2] : "";
    const int exit_code = helper::run_program(words.word[1], tail);
    return exit_code < 0 ? 255 : exit_code;
}
