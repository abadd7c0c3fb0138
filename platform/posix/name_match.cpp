// name_match.cpp - names read as characters and folded, and DOS's per-part wildcard rules
// without its 8.3 truncation: a long name is matched whole. POSIX only.
#include "platform/posix/name_match.h"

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

// The start that a well-formed sequence at `bytes` has, or nullptr.
const SequenceStart* sequence_at(const uint8_t* bytes, size_t left) {
    for (const SequenceStart& start : SEQUENCE_STARTS) {
        if (bytes[0] < start.first_low || bytes[0] > start.first_high) {
            continue;
        }
        if (left < start.length) {
            return nullptr;
        }
        for (uint8_t i = 1; i < start.length; ++i) {
            const uint8_t low = i == 1 ? start.second_low : CONTINUATION_LOW;
            const uint8_t high = i == 1 ? start.second_high : CONTINUATION_HIGH;
            if (bytes[i] < low || bytes[i] > high) {
                return nullptr;
            }
        }
        return &start;
    }
    return nullptr;
}

// A folded character. Bytes of a name that is not UTF-8 are numbered past the end of Unicode
// from 80h on, so that such a byte and a Unicode character never compare equal by accident of
// numbering: code page 437's 84h is a with diaeresis, Unicode's U+0084 is a control.
using Folded = uint32_t;
constexpr Folded FIRST_BYTE_CHARACTER = 0x110000;

// Reads the characters of part of a name, whose kind was judged on the whole name.
struct Reader {
    const uint8_t* bytes;
    size_t at, end;
    bool utf8;
};

bool has_more(const Reader& reader) {
    return reader.at < reader.end;
}

uint8_t next_byte(const Reader& reader) {
    return reader.bytes[reader.at];
}

Folded take_character(Reader& reader) {
    const uint8_t first = next_byte(reader);
    if (!reader.utf8) {
        ++reader.at;
        const uint8_t capital = letter_case::upper_case_of(first);
        return capital < 0x80 ? capital : FIRST_BYTE_CHARACTER + capital;
    }
    const SequenceStart& start = *sequence_at(reader.bytes + reader.at, reader.end - reader.at);
    uint32_t character = first & start.value_bits;
    for (uint8_t i = 1; i < start.length; ++i) {
        character = (character << 6) | (reader.bytes[reader.at + i] & 0x3F);
    }
    reader.at += start.length;
    return letter_case::upper_case_of_character(character);
}

size_t length_of(const char* name) {
    size_t count = 0;
    while (name[count] != '\0') {
        ++count;
    }
    return count;
}

Reader whole_name(const uint8_t* bytes, size_t length) {
    return Reader{bytes, 0, length, posix::is_utf8(bytes, length)};
}

struct SplitName {
    Reader base;
    Reader extension;
};

// A "." byte is a dot in either kind of name: in UTF-8 no byte of a longer sequence is ASCII.
SplitName split_at_last_dot(const Reader& name) {
    for (size_t i = name.end; i > 0; --i) {
        if (name.bytes[i - 1] == '.') {
            return SplitName{{name.bytes, 0, i - 1, name.utf8},
                             {name.bytes, i, name.end, name.utf8}};
        }
    }
    return SplitName{name, {name.bytes, name.end, name.end, name.utf8}};
}

bool part_matches(Reader pattern, Reader name) {
    while (has_more(pattern)) {
        const uint8_t wanted = next_byte(pattern);
        if (wanted == '*') {
            return true; // whatever stands after it in this part is ignored, as DOS does
        }
        if (wanted == '?') {
            ++pattern.at;
            if (has_more(name)) {
                take_character(name); // one character, or the end of the part
            }
            continue;
        }
        if (!has_more(name) || take_character(pattern) != take_character(name)) {
            return false;
        }
    }
    return !has_more(name);
}

} // namespace

namespace posix {

bool is_utf8(const uint8_t* bytes, size_t length) {
    size_t at = 0;
    while (at < length) {
        const SequenceStart* start = sequence_at(bytes + at, length - at);
        if (start == nullptr) {
            return false;
        }
        at += start->length;
    }
    return true;
}

bool dos_name_matches(const uint8_t* pattern, size_t pattern_length, const char* name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    const SplitName wanted = split_at_last_dot(whole_name(pattern, pattern_length));
    const SplitName candidate = split_at_last_dot(whole_name(bytes, length_of(name)));
    return part_matches(wanted.base, candidate.base) &&
           part_matches(wanted.extension, candidate.extension);
}

bool same_name_folded(const uint8_t* a, size_t a_length, const char* b) {
    const auto* b_bytes = reinterpret_cast<const uint8_t*>(b);
    Reader first = whole_name(a, a_length);
    Reader second = whole_name(b_bytes, length_of(b));
    while (has_more(first) && has_more(second)) {
        if (take_character(first) != take_character(second)) {
            return false;
        }
    }
    return !has_more(first) && !has_more(second);
}

} // namespace posix
