// name_match.h - DOS's wildcard rules for a search pattern, applied to POSIX names: the name
// and the pattern each split at their last "." into a base and an extension. POSIX only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// True when `name` (zero-terminated) matches `pattern` (`pattern_length` bytes) as DOS
// matches a search: "?" takes one character or the end of its part, "*" the rest of its
// part, letters are compared after upper-casing.
bool dos_name_matches(const uint8_t* pattern, size_t pattern_length, const char* name);

// True when `a` and `b` are the same name once both are upper-cased.
bool same_name_folded(const uint8_t* a, size_t a_length, const char* b);

} // namespace posix
