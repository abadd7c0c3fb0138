// process.cpp - the process side of the DOS platform: handlers on the interrupt vectors,
// standard output, the command tail, Ctrl+Break, the keyboard buffer, the date and the end of
// the process. The handlers were installed and the refusal checks made in start.S, on an
// 8086-safe path.
// INT 21h, BIOS and hardware only; freestanding; runs in real mode.
#include "platform/dos/dos_platform.h"
#include "platform/dos/machine.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t COMMAND_TAIL_LENGTH = 0x80; // in the PSP; the characters follow it
constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint16_t STANDARD_ERROR = 2;
constexpr uint8_t LINE_END[] = {13, 10};
constexpr uint16_t ZERO_FLAG = 0x0040;

// remove_handlers of handlers.S is 8086 code with a near return, shared with the refusals
// of start.S.
void take_down_handlers() {
    asm volatile("callw remove_handlers" : : : "ax", "bx", "si", "memory");
}

void write_handle(uint16_t handle, const uint8_t* bytes, uint16_t count) {
    machine::Registers registers = {};
    registers.ax = 0x4000;
    registers.bx = handle;
    registers.cx = count;
    registers.dx = machine::offset_of(bytes);
    dos_interrupt(registers);
}

[[noreturn]] void terminate(uint8_t exit_code) {
    take_down_handlers();
    machine::Registers registers = {};
    registers.ax = machine::word_of(0x4C, exit_code);
    dos_interrupt(registers);
    __builtin_unreachable();
}

// BIOS keyboard functions: the enhanced set adds 10h to the number of each plain one.
uint16_t keyboard_call(uint8_t plain_function, uint16_t& flags) {
    machine::Registers registers = {};
    const uint8_t offset = dos::machine_facts.enhanced_keyboard ? 0x10 : 0x00;
    registers.ax = machine::word_of(uint8_t(plain_function + offset), 0);
    keyboard_interrupt(registers);
    flags = registers.flags;
    return registers.ax;
}

} // namespace

// Called by the fault handlers of handlers.S with 0 for a division fault, 1 for overflow.
extern "C" [[noreturn]] void arithmetic_fault(uint32_t which) {
    agecheck_arithmetic_fault(which == 0 ? platform::ArithmeticFault::division
                                         : platform::ArithmeticFault::overflow);
}

namespace platform {

Refusal start_process() {
    dos::find_machine_facts();
    return Refusal::none;
}

void write_standard_output(const uint8_t* bytes, uint16_t count) {
    write_handle(STANDARD_OUTPUT, bytes, count);
}

void write_error_line(const uint8_t* bytes, uint16_t count) {
    write_handle(STANDARD_ERROR, bytes, count);
    write_handle(STANDARD_ERROR, LINE_END, sizeof LINE_END);
}

void exit_process(uint8_t exit_code) {
    dos::console_close();
    terminate(exit_code);
}

// start.S refuses a DOS 1 before any compiled code runs, so every refusal here has 4Ch.
void exit_refused() {
    terminate(NO_DECISION_RESULT);
}

size_t command_tail(uint8_t* tail, size_t capacity) {
    const uint16_t psp = machine::own_segment();
    const uint8_t length = machine::peek8(psp, COMMAND_TAIL_LENGTH);
    for (size_t i = 0; i < length && i < capacity; ++i) {
        tail[i] = machine::peek8(psp, uint16_t(COMMAND_TAIL_LENGTH + 1 + i));
    }
    return length;
}

bool take_break() {
    uint8_t caught = 0;
    asm volatile("xchgb %0, break_flag" : "+q"(caught) : : "memory");
    return caught != 0;
}

void discard_pending_input() {
    uint16_t flags;
    for (;;) {
        keyboard_call(0x01, flags); // is a key waiting?
        if (flags & ZERO_FLAG) {
            return;
        }
        keyboard_call(0x00, flags); // take it
    }
}

CalendarDate calendar_date() {
    machine::Registers registers = {};
    registers.ax = 0x2A00;
    dos_interrupt(registers);
    return {registers.cx, machine::high(registers.dx), machine::low(registers.dx)};
}

} // namespace platform
