// dos_wildcards.cpp - DOS's per-part wildcard rules over folded characters, without DOS's 8.3
// truncation. Freestanding, no system calls.
#include "platform/dos_wildcards.h"

#include "platform/letter_case.h"

namespace {

using dos_wildcards::Folded;
using dos_wildcards::Name;

// Part of a name, read a character at a time.
struct Reader {
    const uint8_t* bytes;
    size_t at, end;
    dos_wildcards::CharacterReader read;
};

bool has_more(const Reader& reader) {
    return reader.at < reader.end;
}

uint8_t next_byte(const Reader& reader) {
    return reader.bytes[reader.at];
}

Folded take_character(Reader& reader) {
    return reader.read(reader.bytes, reader.at, reader.end);
}

Reader whole(const Name& name) {
    return Reader{name.bytes, 0, name.length, name.read};
}

struct SplitName {
    Reader base;
    Reader extension;
};

// A "." byte is a dot in every kind of name the readers know: none of them takes one as part
// of a longer character.
SplitName split_at_last_dot(const Reader& name) {
    for (size_t i = name.end; i > 0; --i) {
        if (name.bytes[i - 1] == '.') {
            return SplitName{{name.bytes, 0, i - 1, name.read},
                             {name.bytes, i, name.end, name.read}};
        }
    }
    return SplitName{name, {name.bytes, name.end, name.end, name.read}};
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

namespace dos_wildcards {

Folded code_page_character(const uint8_t* bytes, size_t& at, size_t) {
    const uint8_t capital = letter_case::upper_case_of(bytes[at++]);
    return capital < 0x80 ? capital : FIRST_BYTE_CHARACTER + capital;
}

bool has_wildcard(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '*' || bytes[i] == '?') {
            return true;
        }
    }
    return false;
}

bool name_matches(const Name& pattern, const Name& name) {
    const SplitName wanted = split_at_last_dot(whole(pattern));
    const SplitName candidate = split_at_last_dot(whole(name));
    return part_matches(wanted.base, candidate.base) &&
           part_matches(wanted.extension, candidate.extension);
}

bool same_folded(const Name& a, const Name& b) {
    Reader first = whole(a);
    Reader second = whole(b);
    while (has_more(first) && has_more(second)) {
        if (take_character(first) != take_character(second)) {
            return false;
        }
    }
    return !has_more(first) && !has_more(second);
}

} // namespace dos_wildcards
