// name_match.h - the rules of names on POSIX systems: which names fold alike, and DOS's
// wildcard rules for a search pattern (platform/dos_wildcards.h) over names of either kind
// below. POSIX only.
//
// A name that is UTF-8 in the strict sense (no overlong form, no surrogate, nothing above
// U+10FFFF) is a sequence of Unicode characters; any other name, such as one copied from a DOS
// disk, is a sequence of code page 437 bytes. Whether a name is UTF-8 is judged for each name on
// its own. In both, a to z and the seven accented letters fold to their capitals and nothing
// else folds; a byte beyond ASCII of the one kind never folds alike with a character of the
// other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// True when the `length` bytes are UTF-8 in the strict sense.
bool is_utf8(const uint8_t* bytes, size_t length);

// True when `name` (zero-terminated) matches `pattern` (`pattern_length` bytes) as DOS
// matches a search: "?" takes one character or the end of its part, "*" the rest of its
// part, and the other characters are compared folded.
bool dos_name_matches(const uint8_t* pattern, size_t pattern_length, const char* name);

// True when `a` and `b` are the same name once both are folded.
bool same_name_folded(const uint8_t* a, size_t a_length, const char* b);

} // namespace posix
