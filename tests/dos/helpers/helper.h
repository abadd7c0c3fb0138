// helper.h - what the DOS test helpers share: their words from the command tail, decimal
// numbers, files, interrupt vectors and the start of another program. Helpers are .COM
// programs for DOS 3 or later on a 386, built with the platform's machine.h and interrupt stubs.
#pragma once

#include "platform/dos/machine.h"

#include <cstdint>

namespace helper {

constexpr int MAX_WORDS = 8;

// The command tail cut at blanks; `rest[i]` is the tail from the blank before word i on.
struct Words {
    int count;
    char word[MAX_WORDS][80];
    const char* rest[MAX_WORDS];
};

void split_tail(Words& words);

// The decimal or (with a 0x prefix) hexadecimal value of `text`; false when it is not one.
bool number_of(const char* text, uint32_t& value);

// Creates or truncates `name`, writes `count` bytes and closes it; false when DOS refused.
bool write_file(const char* name, const void* bytes, uint16_t count);

// Starts `program` with the given tail (at most 126 characters) and waits for it. Gives its
// exit code, or -1 when DOS did not start it.
int run_program(const char* program, const char* tail);

// Writes a message to standard error.
void complain(const char* message);

// An interrupt vector as a far address (segment in the high word), read and written straight
// in the table; the write is made with interrupts off.
uint32_t vector(uint8_t number);
void set_vector(uint8_t number, uint32_t far_address);

// The far address of one of the helper's own handlers.
uint32_t own_address(void (*handler)());

} // namespace helper

extern "C" int helper_main();
