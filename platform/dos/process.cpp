// process.cpp - the process side of the DOS platform: handlers on the interrupt vectors,
// standard output, the command tail, Ctrl+Break, the keyboard buffer, the date and the
// end of the process. The refusal checks already ran in start.S, on an 8086-safe path.
// INT 21h, BIOS and hardware only; freestanding; runs in real mode.
#include "platform/dos/dos_platform.h"
#include "platform/dos/machine.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"

extern "C" {
void division_fault_handler();
void overflow_fault_handler();
void keyboard_hook();
void ctrl_c_handler();
void critical_error_handler();
extern uint32_t previous_keyboard_handler;
}

namespace {

struct Hook {
    uint8_t vector;
    void (*handler)();
};

// Keyboard first: it is the one hook that chains, so its previous vector must be known
// before any other is set.
constexpr Hook HOOKS[] = {
    {0x09, keyboard_hook},          {0x23, ctrl_c_handler},         {0x24, critical_error_handler},
    {0x00, division_fault_handler}, {0x04, overflow_fault_handler},
};
constexpr uint8_t HOOK_COUNT = sizeof HOOKS / sizeof HOOKS[0];

uint32_t saved_vectors[HOOK_COUNT];
bool hooks_installed;

constexpr uint16_t COMMAND_TAIL_LENGTH = 0x80; // in the PSP; the characters follow it
constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint16_t STANDARD_ERROR = 2;
constexpr uint8_t LINE_END[] = {13, 10};
constexpr uint16_t ZERO_FLAG = 0x0040;

uint32_t vector_of(uint8_t vector) {
    machine::Registers registers = {};
    registers.ax = machine::word_of(0x35, vector);
    dos_interrupt(registers);
    return (uint32_t(registers.es) << 16) | registers.bx;
}

// Straight into the table with interrupts off: function 25h takes the vector in DS:DX, and
// DS stays the program's own segment in every call the platform makes.
void set_vector(uint8_t vector, uint32_t far_address) {
    asm volatile("cli");
    machine::poke16(machine::VECTOR_SEGMENT, uint16_t(vector * 4), uint16_t(far_address));
    machine::poke16(machine::VECTOR_SEGMENT, uint16_t(vector * 4 + 2), uint16_t(far_address >> 16));
    asm volatile("sti");
}

void install_hooks() {
    const uint32_t own = uint32_t(machine::own_segment()) << 16;
    for (uint8_t i = 0; i < HOOK_COUNT; ++i) {
        saved_vectors[i] = vector_of(HOOKS[i].vector);
        if (HOOKS[i].vector == 0x09) {
            previous_keyboard_handler = saved_vectors[i];
        }
        set_vector(HOOKS[i].vector,
                   own | machine::offset_of(reinterpret_cast<void*>(HOOKS[i].handler)));
    }
    hooks_installed = true;
}

void remove_hooks() {
    if (!hooks_installed) {
        return;
    }
    for (uint8_t i = HOOK_COUNT; i-- > 0;) {
        set_vector(HOOKS[i].vector, saved_vectors[i]);
    }
    hooks_installed = false;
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
    remove_hooks();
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
    install_hooks();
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
