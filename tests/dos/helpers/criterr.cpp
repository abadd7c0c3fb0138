// criterr.cpp - CRITERR code read program [tail]: starts the program and, on its read number
// `read` (function 3Fh, from 1), calls the program's own INT 24h handler with critical-error
// code `code`, as DOS would for a failing disk. DOSBox never calls INT 24h itself.
// Exit code: the program's; 200 when the handler did not answer 0 (ignore) or was not called.
#include "tests/dos/helpers/helper.h"

extern "C" {
void dos_hook();
extern uint32_t previous_dos_handler;
extern uint16_t error_code;
extern uint16_t reads_before_error;
extern uint8_t handler_answer;
}

namespace {

constexpr uint16_t DOS_VECTOR = 0x21 * 4;
constexpr int HANDLER_MISBEHAVED = 200;

void set_dos_vector(uint32_t far_address) {
    asm volatile("cli");
    machine::poke16(machine::VECTOR_SEGMENT, DOS_VECTOR, uint16_t(far_address));
    machine::poke16(machine::VECTOR_SEGMENT, DOS_VECTOR + 2, uint16_t(far_address >> 16));
    asm volatile("sti");
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t code, read;
    if (words.count < 3 || !helper::number_of(words.word[0], code) ||
        !helper::number_of(words.word[1], read) || read == 0) {
        helper::complain("usage: CRITERR code read program [tail]\r\n");
        return 255;
    }
    error_code = uint16_t(code);
    reads_before_error = uint16_t(read);
    handler_answer = 0xFF;
    previous_dos_handler =
        (uint32_t(machine::peek16(machine::VECTOR_SEGMENT, DOS_VECTOR + 2)) << 16) |
        machine::peek16(machine::VECTOR_SEGMENT, DOS_VECTOR);
    set_dos_vector((uint32_t(machine::own_segment()) << 16) |
                   machine::offset_of(reinterpret_cast<void*>(dos_hook)));
    const int exit_code = helper::run_program(words.word[2], words.count > 3 ? words.rest[3] : "");
    set_dos_vector(previous_dos_handler);
    if (exit_code < 0) {
        return 255;
    }
    return handler_answer == 0 ? exit_code : HANDLER_MISBEHAVED;
}
