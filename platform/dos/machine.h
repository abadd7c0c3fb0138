// machine.h - how the DOS platform's C++ reaches the PC: far memory through GS, I/O ports,
// and software interrupts through the stubs of interrupt_calls.S. INT 21h, BIOS and hardware only;
// freestanding; runs in real mode on a 386 as a .COM, so CS = DS = ES = SS = the PSP segment.
#pragma once

#include <cstdint>

namespace machine {

// Segments of the PC that the platform reads or writes.
constexpr uint16_t VECTOR_SEGMENT = 0x0000;
constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
constexpr uint16_t MONOCHROME_TEXT_SEGMENT = 0xB000;

// The segment of the program: its PSP, code, data and stack.
inline uint16_t own_segment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Offsets stay 16-bit: a 386 in real mode faults on an effective address above 0FFFFh, so
// the 32-bit form of the address register is always a zero-extended offset.
inline uint8_t peek8(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%gs\n\tmovb %%gs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t peek16(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%gs\n\tmovw %%gs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%gs\n\tmovw %w1, %%gs:(%k2)"
                 :
                 : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

inline void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%gs\n\tmovb %b1, %%gs:(%k2)"
                 :
                 : "r"(segment), "q"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

inline uint8_t in8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void out8(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// The registers an interrupt takes and gives. DS is always the program's own segment.
struct Registers {
    uint16_t ax, bx, cx, dx, si, di, es, flags;
};

// The registers of an interrupt call: the function in AX and its arguments, the rest zero.
inline Registers registers_for(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers registers = {};
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
    return registers;
}

constexpr uint16_t CARRY_FLAG = 0x0001;

inline bool carry(const Registers& registers) {
    return registers.flags & CARRY_FLAG;
}

inline uint8_t high(uint16_t word) {
    return word >> 8;
}
inline uint8_t low(uint16_t word) {
    return word & 0xFF;
}
inline uint16_t word_of(uint8_t high, uint8_t low) {
    return (high << 8) | low;
}

// The offset of an object of the program in its one segment.
inline uint16_t offset_of(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

} // namespace machine

// The interrupt stubs of interrupt_calls.S: load the registers, interrupt, store them back.
extern "C" void video_interrupt(machine::Registers& registers);    // INT 10h
extern "C" void keyboard_interrupt(machine::Registers& registers); // INT 16h
extern "C" void dos_interrupt(machine::Registers& registers);      // INT 21h
