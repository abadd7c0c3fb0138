// wide_names.cpp - UTF-16 to UTF-8 and back, lone surrogates kept as their three bytes, for the
// command tail and every name. KERNEL32 only; freestanding.
#include "platform/windows/wide_names.h"

#include "platform/name_match.h"

namespace {

// Both directions go one character at a time through a 32-bit value: utf8_of joins surrogate pairs
// with next_character and spreads the result with encode, while utf16_of decodes a character and
// splits it again when it needs a pair. The caller owns the output buffer, and its capacity
// includes the closing zero, which the returned length leaves out. On failure the output has no
// closing zero and the length covers only what was written before the stop.
constexpr uint32_t FIRST_HIGH_SURROGATE = 0xD800;
constexpr uint32_t FIRST_LOW_SURROGATE = 0xDC00;
constexpr uint32_t AFTER_SURROGATES = 0xE000;
constexpr uint32_t FIRST_PAIRED = 0x10000;

bool is_high_surrogate(uint32_t unit) {
    return unit >= FIRST_HIGH_SURROGATE && unit < FIRST_LOW_SURROGATE;
}

bool is_low_surrogate(uint32_t unit) {
    return unit >= FIRST_LOW_SURROGATE && unit < AFTER_SURROGATES;
}

// The character at `units[at]`, a pair taken whole; `at` moves past it.
uint32_t next_character(const wchar_t* units, size_t count, size_t& at) {
    const uint32_t unit = static_cast<uint16_t>(units[at++]);
    // The bound is tested before the second unit is read. A high surrogate without a low one after
    // it is returned alone, and the unit that follows stays for the next call.
    if (is_high_surrogate(unit) && at < count &&
        is_low_surrogate(static_cast<uint16_t>(units[at]))) {
        const uint32_t low = static_cast<uint16_t>(units[at++]);
        // For example, D83D DE00 gives 10000 + F400 + 200 = 1F600, all in hex.
        return FIRST_PAIRED + ((unit - FIRST_HIGH_SURROGATE) << 10) + (low - FIRST_LOW_SURROGATE);
    }
    return unit;
}

// The bytes of a character's UTF-8 in `bytes` (room for four); gives how many.
size_t encode(uint32_t character, uint8_t* bytes) {
    if (character < 0x80) {
        bytes[0] = static_cast<uint8_t>(character);
        return 1;
    }
    const size_t length = character < 0x800 ? 2 : character < FIRST_PAIRED ? 3 : 4;
    constexpr uint8_t LEAD_BITS[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // The last byte is filled first, since each step takes the lowest six bits: E9 hex gives A9,
    // then the remaining 3 makes the lead byte C3.
    for (size_t i = length - 1; i > 0; --i) {
        bytes[i] = static_cast<uint8_t>(0x80 | (character & 0x3F));
        character >>= 6;
    }
    bytes[0] = static_cast<uint8_t>(LEAD_BITS[length] | character);
    return length;
}

} // namespace

namespace windows {

bool utf8_of(const wchar_t* units, size_t count, uint8_t* bytes, size_t capacity, size_t& length) {
    length = 0;
    for (size_t at = 0; at < count;) {
        uint8_t encoded[4];
        const size_t size = encode(next_character(units, count, at), encoded);
        // Equality fails too, which keeps one byte for the zero. Length thus stays below capacity
        // after each character, so the subtraction cannot wrap.
        if (capacity - length <= size) {
            return false;
        }
        for (size_t i = 0; i < size; ++i) {
            bytes[length++] = encoded[i];
        }
    }
    // Reached as true only when both count and capacity are 0.
    if (length >= capacity) {
        return false;
    }
    bytes[length] = 0;
    return true;
}

bool utf16_of(const uint8_t* bytes, size_t count, wchar_t* units, size_t capacity, size_t& length) {
    length = 0;
    for (size_t at = 0; at < count;) {
        uint32_t character = 0;
        size_t read = 0;
        if (!name_match::utf8_character_at(bytes + at, count - at, true, character, read)) {
            return false;
        }
        at += read;
        const size_t size = character < FIRST_PAIRED ? 1 : 2;
        // A pair is refused whole, never cut in half: it needs three free units, the zero
        // included.
        if (capacity - length <= size) {
            return false;
        }
        if (size == 1) {
            units[length++] = static_cast<wchar_t>(character);
        } else {
            // With the offset gone, 20 bits remain, ten for each unit: 1F600 leaves F600, which
            // gives D83D and DE00.
            character -= FIRST_PAIRED;
            units[length++] = static_cast<wchar_t>(FIRST_HIGH_SURROGATE + (character >> 10));
            units[length++] = static_cast<wchar_t>(FIRST_LOW_SURROGATE + (character & 0x3FF));
        }
    }
    if (length >= capacity) {
        return false;
    }
    units[length] = 0;
    return true;
}

} // namespace windows
