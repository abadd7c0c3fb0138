// name_match.h - the rules of names on the platforms whose names are characters (POSIX, and
// Windows through UTF-8): which names fold alike, and DOS's wildcard rules for a search
// pattern (platform/dos_wildcards.h) over them. A leaf of platform/: freestanding, no calls.
//
// A name that is UTF-8 in the strict sense (no overlong form, no surrogate, nothing above
// U+10FFFF) is a sequence of Unicode characters; any other is a sequence of bytes, read as the
// platform says (ByteNames). Whether a name is UTF-8 is judged for each name on its own. In
// Unicode names and code page 437 names, a to z and the seven accented letters fold to their
// capitals and nothing else folds; a byte beyond ASCII never folds alike with a character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace name_match {

// How a platform reads a name that is not strict UTF-8.
enum class ByteNames : uint8_t {
    code_page_437, // POSIX: a name copied from a DOS disk, folded by code page 437's capitals
    as_spelled,    // Windows: a name that was no valid UTF-16, which nothing folds
};

// True when the `length` bytes are UTF-8 in the strict sense.
bool is_utf8(const uint8_t* bytes, size_t length);

// The character whose UTF-8 starts at `bytes` (`left` bytes there), with `length` its bytes;
// false when no well-formed sequence starts there. With `surrogates`, the numbers of
// surrogates count as characters too, as the UTF-8 of a UTF-16 name with a lone one spells
// them; without, only strict UTF-8 does.
bool utf8_character_at(const uint8_t* bytes, size_t left, bool surrogates, uint32_t& character,
                       size_t& length);

// True when `name` (zero-terminated) matches `pattern` (`pattern_length` bytes) as DOS
// matches a search: "?" takes one character or the end of its part, "*" the rest of its
// part, and the other characters are compared folded.
bool dos_name_matches(ByteNames bytes, const uint8_t* pattern, size_t pattern_length,
                      const char* name);

// True when `a` and `b` are the same name once both are folded.
bool same_name_folded(ByteNames bytes, const uint8_t* a, size_t a_length, const char* b);

} // namespace name_match
