// dos_wildcards.h - DOS's wildcard rules for a search, for the platforms whose system does not
// match names as DOS did, each reading its names as its own kind of characters. A leaf beside
// letter_case.h: freestanding, no system calls, nothing of the services.
//
// The name and the pattern are each split at their last "." into a base and an extension; "?"
// takes one character or the end of its part, "*" the rest of its part, and every other
// character is compared folded. A long name is matched whole, never cut to 8.3.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos_wildcards {

// A folded character. Code page 437 bytes beyond ASCII are numbered past the end of Unicode,
// so that such a byte never compares equal to a Unicode character by accident of numbering:
// code page 437's 84h is a with diaeresis, Unicode's U+0084 is a control.
using Folded = uint32_t;
constexpr Folded FIRST_BYTE_CHARACTER = 0x110000;

// Reads the character that starts at `at` (before `end`) and gives it folded; `at` moves past
// it. A reader may take several bytes for one character, but never a "." byte as part of one.
using CharacterReader = Folded (*)(const uint8_t* bytes, size_t& at, size_t end);

// Code page 437 bytes, a character each, a to z and the seven accented letters folded to their
// capitals (letter_case.h); no other byte folds.
Folded code_page_character(const uint8_t* bytes, size_t& at, size_t end);

// A name, or a pattern, with the reader of its kind of characters.
struct Name {
    const uint8_t* bytes;
    size_t length;
    CharacterReader read;
};

// True when the `count` bytes hold a "*" or a "?", which makes them a pattern.
bool has_wildcard(const uint8_t* bytes, size_t count);

// True when `name` matches `pattern` as DOS matches a search.
bool name_matches(const Name& pattern, const Name& name);

// True when `a` and `b` are the same name once both are folded.
bool same_folded(const Name& a, const Name& b);

} // namespace dos_wildcards
