// name_match.cpp - names read as UTF-8 characters or else as bytes, each name by its own kind,
// for DOS's wildcard rules (platform/dos_wildcards.h). Freestanding, no calls.
#include "platform/name_match.h"

#include "platform/dos_wildcards.h"
#include "platform/letter_case.h"

namespace {

// The well-formed UTF-8 sequences by their first byte (RFC 3629): the ranges of the second
// byte rule out overlong forms, surrogates and characters above U+10FFFF; every later byte
// is 80h to BFh.
struct SequenceStart {
    uint8_t first_low, first_high;
    uint8_t length;
    uint8_t second_low, second_high;
    uint8_t value_bits; // the bits of the character that the first byte holds
};
constexpr SequenceStart SEQUENCE_STARTS[] = {
    {0x00, 0x7F, 1, 0x00, 0x00, 0x7F}, {0xC2, 0xDF, 2, 0x80, 0xBF, 0x1F},
    {0xE0, 0xE0, 3, 0xA0, 0xBF, 0x0F}, {0xE1, 0xEC, 3, 0x80, 0xBF, 0x0F},
    {0xED, 0xED, 3, 0x80, 0x9F, 0x0F}, {0xEE, 0xEF, 3, 0x80, 0xBF, 0x0F},
    {0xF0, 0xF0, 4, 0x90, 0xBF, 0x07}, {0xF1, 0xF3, 4, 0x80, 0xBF, 0x07},
    {0xF4, 0xF4, 4, 0x80, 0x8F, 0x07},
};
constexpr uint8_t CONTINUATION_LOW = 0x80;
constexpr uint8_t CONTINUATION_HIGH = 0xBF;

// The second bytes after EDh that spell the numbers of surrogates, which strict UTF-8 leaves out.
constexpr uint8_t SURROGATE_SECOND_HIGH = 0xBF;
constexpr uint8_t SURROGATE_FIRST = 0xED;

// The start that a well-formed sequence at `bytes` has, or nullptr; with `surrogates`, the
// numbers of surrogates are well-formed too.
const SequenceStart* sequence_at(const uint8_t* bytes, size_t left, bool surrogates) {
    for (const SequenceStart& start : SEQUENCE_STARTS) {
        if (bytes[0] < start.first_low || bytes[0] > start.first_high) {
            continue;
        }
        if (left < start.length) {
            return nullptr;
        }
        const uint8_t second_high =
            surrogates && bytes[0] == SURROGATE_FIRST ? SURROGATE_SECOND_HIGH : start.second_high;
        for (uint8_t i = 1; i < start.length; ++i) {
            const uint8_t low = i == 1 ? start.second_low : CONTINUATION_LOW;
            const uint8_t high = i == 1 ? second_high : CONTINUATION_HIGH;
            if (bytes[i] < low || bytes[i] > high) {
                return nullptr;
            }
        }
        return &start;
    }
    return nullptr;
}

// A UTF-8 character folded; the name was judged well-formed as a whole.
dos_wildcards::Folded utf8_character(const uint8_t* bytes, size_t& at, size_t end) {
    uint32_t character = 0;
    size_t length = 0;
    name_match::utf8_character_at(bytes + at, end - at, false, character, length);
    at += length;
    return letter_case::upper_case_of_character(character);
}

// A byte of a name that is no UTF-8 on a platform whose names are otherwise characters: it
// stands for itself, a to z included, and beyond ASCII it is numbered as code page 437 bytes
// are, apart from every character.
dos_wildcards::Folded spelled_byte(const uint8_t* bytes, size_t& at, size_t) {
    const uint8_t byte = bytes[at++];
    return byte < 0x80 ? byte : dos_wildcards::FIRST_BYTE_CHARACTER + byte;
}

size_t length_of(const char* name) {
    size_t count = 0;
    while (name[count] != '\0') {
        ++count;
    }
    return count;
}

dos_wildcards::CharacterReader byte_reader(name_match::ByteNames kind) {
    return kind == name_match::ByteNames::code_page_437 ? dos_wildcards::code_page_character
                                                        : spelled_byte;
}

// A name read by the kind its bytes are, judged on the whole name.
dos_wildcards::Name name_of(name_match::ByteNames kind, const uint8_t* bytes, size_t length) {
    return dos_wildcards::Name{
        bytes, length, name_match::is_utf8(bytes, length) ? utf8_character : byte_reader(kind)};
}

dos_wildcards::Name name_of(name_match::ByteNames kind, const char* name) {
    return name_of(kind, reinterpret_cast<const uint8_t*>(name), length_of(name));
}

} // namespace

namespace name_match {

bool is_utf8(const uint8_t* bytes, size_t length) {
    size_t at = 0;
    while (at < length) {
        const SequenceStart* start = sequence_at(bytes + at, length - at, false);
        if (start == nullptr) {
            return false;
        }
        at += start->length;
    }
    return true;
}

bool utf8_character_at(const uint8_t* bytes, size_t left, bool surrogates, uint32_t& character,
                       size_t& length) {
    const SequenceStart* start = sequence_at(bytes, left, surrogates);
    if (start == nullptr) {
        return false;
    }
    character = bytes[0] & start->value_bits;
    for (uint8_t i = 1; i < start->length; ++i) {
        character = (character << 6) | (bytes[i] & 0x3F);
    }
    length = start->length;
    return true;
}

bool dos_name_matches(ByteNames bytes, const uint8_t* pattern, size_t pattern_length,
                      const char* name) {
    return dos_wildcards::name_matches(name_of(bytes, pattern, pattern_length),
                                       name_of(bytes, name));
}

bool same_name_folded(ByteNames bytes, const uint8_t* a, size_t a_length, const char* b) {
    return dos_wildcards::same_folded(name_of(bytes, a, a_length), name_of(bytes, b));
}

} // namespace name_match
