// helper.cpp - the shared part of the DOS test helpers: tail words, numbers, file output and
// starting another program through function 4Bh. DOS 3 or later, 386, real mode.
#include "tests/dos/helpers/helper.h"

namespace {

// DOS reads this block by byte position, so field order, widths and the packing must stay as they
// are.
struct ExecParameters {
    uint16_t environment; // 0: a copy of ours
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment;
    uint16_t fcb2_offset, fcb2_segment;
} __attribute__((packed));

// Exactly full at the longest tail: one count byte, 126 characters and the carriage return.
uint8_t child_tail[128];
uint8_t empty_fcb[16];
ExecParameters parameters;

machine::Registers call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    machine::Registers registers = machine::registers_for(ax, bx, cx, dx);
    dos_interrupt(registers);
    return registers;
}

uint16_t text_length(const char* text) {
    uint16_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

extern "C" uint16_t exec_program(const char* name, ExecParameters* parameters);

namespace helper {

// Works on a static copy of the tail, so the `rest` pointers outlive the call but a second call
// overwrites what they point to.
void split_tail(Words& words) {
    const uint16_t psp = machine::own_segment();
    const uint8_t length = machine::peek8(psp, 0x80);
    static char tail[128];
    // Stopping at 127 leaves the last byte of the zeroed array as the terminator that `rest`
    // relies on.
    for (uint8_t i = 0; i < length && i < 127; ++i) {
        tail[i] = char(machine::peek8(psp, uint16_t(0x81 + i)));
    }
    words.count = 0;
    for (int at = 0; at < length && words.count < MAX_WORDS;) {
        if (tail[at] == ' ') {
            ++at;
            continue;
        }
        words.rest[words.count] = tail + at - 1;
        int size = 0;
        while (at < length && tail[at] != ' ' && size < 79) {
            words.word[words.count][size++] = tail[at++];
        }
        words.word[words.count][size] = '\0';
        ++words.count;
    }
}

// "0x1F" gives 1, then 1 * 16 + 15 = 31. `value` is overwritten even when the result is false, and
// a number past 32 bits wraps.
bool number_of(const char* text, uint32_t& value) {
    uint32_t base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    value = 0;
    // Tested after the prefix is skipped, so a bare "0x" is refused like an empty text.
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        uint32_t digit;
        if (*text >= '0' && *text <= '9') {
            digit = uint32_t(*text - '0');
        } else if (*text >= 'a' && *text <= 'f') {
            digit = uint32_t(*text - 'a' + 10);
        } else if (*text >= 'A' && *text <= 'F') {
            digit = uint32_t(*text - 'A' + 10);
        } else {
            return false;
        }
        // Letters were accepted above for either base; this turns down "1A" without a prefix,
        // where the digit is 10.
        if (digit >= base) {
            return false;
        }
        value = value * base + digit;
    }
    return true;
}

bool write_file(const char* name, const void* bytes, uint16_t count) {
    machine::Registers created = call(0x3C00, 0, 0, machine::offset_of(name));
    if (machine::carry(created)) {
        return false;
    }
    machine::Registers written = call(0x4000, created.ax, count, machine::offset_of(bytes));
    // Closed before the result is judged, so a failed write leaves no handle open.
    call(0x3E00, created.ax);
    // A full disk shows as a short count with carry clear, so both are checked.
    return !machine::carry(written) && written.ax == count;
}

int run_program(const char* program, const char* tail) {
    const uint16_t length = text_length(tail);
    if (length > 126) {
        return -1;
    }
    child_tail[0] = uint8_t(length);
    for (uint16_t i = 0; i < length; ++i) {
        child_tail[1 + i] = uint8_t(tail[i]);
    }
    // The carriage return ends the tail but is not included in the count byte.
    child_tail[1 + length] = '\r';
    const uint16_t own = machine::own_segment();
    parameters = {0,   machine::offset_of(child_tail), own, machine::offset_of(empty_fcb),
                  own, machine::offset_of(empty_fcb),  own};
    if (exec_program(program, &parameters) & 0x8000) {
        return -1;
    }
    // Function 4Dh gives the exit code in the low byte and the manner of ending in the high byte,
    // which is dropped here.
    return machine::low(call(0x4D00).ax);
}

void complain(const char* message) {
    call(0x4000, 2, text_length(message), machine::offset_of(message));
}

// Each entry takes four bytes, offset word first: vector 21h lies at 84h, its segment at 86h.
uint32_t vector(uint8_t number) {
    const uint16_t at = uint16_t(number * 4);
    return (uint32_t(machine::peek16(machine::VECTOR_SEGMENT, uint16_t(at + 2))) << 16) |
           machine::peek16(machine::VECTOR_SEGMENT, at);
}

void set_vector(uint8_t number, uint32_t far_address) {
    const uint16_t at = uint16_t(number * 4);
    // An interrupt between the two writes would jump through a new offset with the old segment.
    asm volatile("cli");
    machine::poke16(machine::VECTOR_SEGMENT, at, uint16_t(far_address));
    machine::poke16(machine::VECTOR_SEGMENT, uint16_t(at + 2), uint16_t(far_address >> 16));
    asm volatile("sti");
}

uint32_t own_address(void (*handler)()) {
    return (uint32_t(machine::own_segment()) << 16) |
           machine::offset_of(reinterpret_cast<void*>(handler));
}

} // namespace helper
