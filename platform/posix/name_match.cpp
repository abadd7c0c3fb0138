// name_match.cpp - DOS's per-part wildcard rules without its 8.3 truncation: a long name is
// matched whole. Upper case is the system's own mapping, so that names typed in any case
// find the files they name. POSIX only.
#include "platform/posix/name_match.h"

#include "platform/code_page_437.h"

namespace {

struct Part {
    const uint8_t* bytes;
    size_t length;
};

struct SplitName {
    Part base;
    Part extension;
};

SplitName split_at_last_dot(const uint8_t* bytes, size_t length) {
    for (size_t i = length; i > 0; --i) {
        if (bytes[i - 1] == '.') {
            return SplitName{{bytes, i - 1}, {bytes + i, length - i}};
        }
    }
    return SplitName{{bytes, length}, {bytes + length, 0}};
}

bool part_matches(Part pattern, Part name) {
    size_t at = 0;
    for (size_t i = 0; i < pattern.length; ++i) {
        const uint8_t wanted = pattern.bytes[i];
        if (wanted == '*') {
            return true; // whatever stands after it in this part is ignored, as DOS does
        }
        if (wanted == '?') {
            at += at < name.length ? 1 : 0; // one character, or the end of the part
            continue;
        }
        if (at >= name.length || upper_case_of(name.bytes[at]) != upper_case_of(wanted)) {
            return false;
        }
        ++at;
    }
    return at == name.length;
}

size_t length_of(const char* name) {
    size_t count = 0;
    while (name[count] != '\0') {
        ++count;
    }
    return count;
}

} // namespace

namespace posix {

bool dos_name_matches(const uint8_t* pattern, size_t pattern_length, const char* name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    const SplitName wanted = split_at_last_dot(pattern, pattern_length);
    const SplitName candidate = split_at_last_dot(bytes, length_of(name));
    return part_matches(wanted.base, candidate.base) &&
           part_matches(wanted.extension, candidate.extension);
}

bool same_name_folded(const uint8_t* a, size_t a_length, const char* b) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(b);
    size_t i = 0;
    for (; i < a_length && bytes[i] != 0; ++i) {
        if (upper_case_of(a[i]) != upper_case_of(bytes[i])) {
            return false;
        }
    }
    return i == a_length && bytes[i] == 0;
}

} // namespace posix
