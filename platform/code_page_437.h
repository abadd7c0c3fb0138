// code_page_437.h - the capitals of code page 437 as this system maps them, shared by the text
// services and by the platforms that compare names. A leaf: constant data and one constexpr
// function over fixed-width types; it includes nothing of the system.
#pragma once

#include <cstdint>

// The capitals that the system knows besides A to Z. The small ae ligature (91h) is left
// alone on purpose: its capital (92h) was never part of this mapping.
struct CaseMapping {
    uint8_t small;
    uint8_t capital;
};
inline constexpr CaseMapping ACCENTED_CAPITALS[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
    {0x87, 0x80}, {0x94, 0x99}, {0xA4, 0xA5},
};

// The capital of one byte: a to z and the accented letters above; every other byte as it is.
constexpr uint8_t upper_case_of(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<uint8_t>(byte - 'a' + 'A');
    }
    for (const CaseMapping& mapping : ACCENTED_CAPITALS) {
        if (mapping.small == byte) {
            return mapping.capital;
        }
    }
    return byte;
}
