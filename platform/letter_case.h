// letter_case.h - the letters the system writes in capitals: a to z and seven accented letters,
// by their code page 437 bytes and by their Unicode characters. Header-only constant data for
// the services and every platform alike; it includes nothing of either. Freestanding.
#pragma once

#include <cstdint>

namespace letter_case {

struct AccentedLetter {
    uint8_t small;              // code page 437
    uint8_t capital;            // code page 437
    uint32_t small_character;   // Unicode
    uint32_t capital_character; // Unicode
};

// The small ae ligature (91h) is left out on purpose: its capital (92h) was never part of the
// system's upper case, and names and numbers have relied on that ever since.
constexpr AccentedLetter ACCENTED_LETTERS[] = {
    {0x81, 0x9A, 0xFC, 0xDC}, // u with diaeresis
    {0x82, 0x90, 0xE9, 0xC9}, // e with acute
    {0x84, 0x8E, 0xE4, 0xC4}, // a with diaeresis
    {0x86, 0x8F, 0xE5, 0xC5}, // a with ring
    {0x87, 0x80, 0xE7, 0xC7}, // c with cedilla
    {0x94, 0x99, 0xF6, 0xD6}, // o with diaeresis
    {0xA4, 0xA5, 0xF1, 0xD1}, // n with tilde
};

constexpr bool is_small_ascii(uint32_t character) {
    return character >= 'a' && character <= 'z';
}

// The capital of a code page 437 byte; every other byte stays as it is.
constexpr uint8_t upper_case_of(uint8_t byte) {
    if (is_small_ascii(byte)) {
        return static_cast<uint8_t>(byte - 'a' + 'A');
    }
    for (const AccentedLetter& letter : ACCENTED_LETTERS) {
        if (letter.small == byte) {
            return letter.capital;
        }
    }
    return byte;
}

// The capital of a Unicode character by the same letters; every other character stays.
constexpr uint32_t upper_case_of_character(uint32_t character) {
    if (is_small_ascii(character)) {
        return character - 'a' + 'A';
    }
    for (const AccentedLetter& letter : ACCENTED_LETTERS) {
        if (letter.small_character == character) {
            return letter.capital_character;
        }
    }
    return character;
}

} // namespace letter_case
