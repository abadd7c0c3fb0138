// inject.cpp - INJECT kind code read program [tail]: starts the program and makes its read
// number `read` (function 3Fh, from 1) meet what no drive of DOSBox gives. Kind "critical":
// the program's own INT 24h handler is called with critical-error code `code`, as DOS would
// (DOSBox never calls INT 24h itself). Kind "failure": the read fails with DOS error `code`,
// which function 59h then reports. Kinds "divide" and "overflow": the division or overflow
// fault fires there, inside the program. Kind "break": the program's INT 23h handler is called
// as DOS does when it finds Ctrl+C (DOSBox never does). Exit code: the program's; 200 when the
// called handler did not answer 0 (ignore; carry clear for INT 23h: go on) or was never called.
#include "tests/dos/helpers/helper.h"

extern "C" {
void dos_hook();
extern uint32_t previous_dos_handler;
extern uint16_t error_code;
extern uint16_t reads_before_error;
extern uint8_t handler_answer;
extern uint8_t injected_kind;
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

// The kinds by their first letter, in the order inject_hook.S numbers them.
constexpr char KIND_LETTERS[] = "CFDOB";
constexpr uint8_t CRITICAL = 0;
constexpr uint8_t BREAK = 4;

bool kind_of(const char* word, uint8_t& kind) {
    const char first = char(word[0] & ~0x20); // either case
    for (kind = 0; KIND_LETTERS[kind] != '\0'; ++kind) {
        if (KIND_LETTERS[kind] == first) {
            return true;
        }
    }
    return false;
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    uint32_t code, read;
    if (words.count < 4 || !kind_of(words.word[0], injected_kind) ||
        !helper::number_of(words.word[1], code) || !helper::number_of(words.word[2], read) ||
        read == 0) {
        helper::complain(
            "usage: INJECT critical|failure|divide|overflow|break code read program [tail]\r\n");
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
    const int exit_code = helper::run_program(words.word[3], words.count > 4 ? words.rest[4] : "");
    set_dos_vector(previous_dos_handler);
    if (exit_code < 0) {
        return 255;
    }
    const bool handler_called = injected_kind == CRITICAL || injected_kind == BREAK;
    return !handler_called || handler_answer == 0 ? exit_code : HANDLER_MISBEHAVED;
}
