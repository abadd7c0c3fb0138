// keys.cpp - KEYS start|read marker record program [tail]: starts the program with the hooks
// of keys_hooks.S in place beneath it, so that the host can press keys at a known moment:
// "start" while the program is held after installing its handlers and before its run starts,
// "read" once it reads. Afterwards `record` holds the scan codes that reached the keyboard
// handler beneath the program, then one byte: 1 when keys were left in the BIOS buffer, else
// 0. Those keys are then taken away. Exit code: the program's; 255 when it did not start.
#include "tests/dos/helpers/helper.h"

extern "C" {
void keys_keyboard_hook();
void keys_dos_hook();
extern uint32_t previous_keyboard_vector;
extern uint32_t previous_dos_vector;
extern uint8_t codes[];
extern uint16_t codes_seen;
extern uint8_t mark_mode;
extern char marker_name[80];
}

namespace {

constexpr uint16_t MAX_CODES = 128;
constexpr uint16_t ZERO_FLAG = 0x0040;

uint8_t record[MAX_CODES + 1];

uint32_t vector(uint8_t number) {
    const uint16_t at = uint16_t(number * 4);
    return (uint32_t(machine::peek16(machine::VECTOR_SEGMENT, uint16_t(at + 2))) << 16) |
           machine::peek16(machine::VECTOR_SEGMENT, at);
}

void set_vector(uint8_t number, uint32_t far_address) {
    const uint16_t at = uint16_t(number * 4);
    asm volatile("cli");
    machine::poke16(machine::VECTOR_SEGMENT, at, uint16_t(far_address));
    machine::poke16(machine::VECTOR_SEGMENT, uint16_t(at + 2), uint16_t(far_address >> 16));
    asm volatile("sti");
}

uint32_t own(void (*handler)()) {
    return (uint32_t(machine::own_segment()) << 16) |
           machine::offset_of(reinterpret_cast<void*>(handler));
}

bool key_waiting() {
    machine::Registers registers = machine::registers_for(0x0100);
    keyboard_interrupt(registers);
    return (registers.flags & ZERO_FLAG) == 0;
}

void take_key() {
    machine::Registers registers = machine::registers_for(0x0000);
    keyboard_interrupt(registers);
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    const char mode = char(words.word[0][0] & ~0x20);
    if (words.count < 4 || (mode != 'S' && mode != 'R')) {
        helper::complain("usage: KEYS start|read marker record program [tail]\r\n");
        return 255;
    }
    mark_mode = mode == 'S' ? 0 : 1;
    for (uint16_t i = 0; i < 79 && words.word[1][i] != '\0'; ++i) {
        marker_name[i] = words.word[1][i];
    }
    previous_keyboard_vector = vector(0x09);
    previous_dos_vector = vector(0x21);
    set_vector(0x09, own(keys_keyboard_hook));
    set_vector(0x21, own(keys_dos_hook));
    const int exit_code = helper::run_program(words.word[3], words.count > 4 ? words.rest[4] : "");
    set_vector(0x21, previous_dos_vector);
    set_vector(0x09, previous_keyboard_vector);
    uint16_t count = 0;
    for (; count < codes_seen; ++count) {
        record[count] = codes[count];
    }
    record[count++] = key_waiting() ? 1 : 0;
    while (key_waiting()) {
        take_key();
    }
    if (exit_code < 0 || !helper::write_file(words.word[2], record, count)) {
        return 255;
    }
    return exit_code;
}
