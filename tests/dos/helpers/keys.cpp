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
    previous_keyboard_vector = helper::vector(0x09);
    previous_dos_vector = helper::vector(0x21);
    helper::set_vector(0x09, helper::own_address(keys_keyboard_hook));
    helper::set_vector(0x21, helper::own_address(keys_dos_hook));
    const int exit_code = helper::run_program(words.word[3], words.count > 4 ? words.rest[4] : "");
    helper::set_vector(0x21, previous_dos_vector);
    helper::set_vector(0x09, previous_keyboard_vector);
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
