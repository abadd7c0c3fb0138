// name_match_fuzz.cpp - the POSIX name matcher against a brute-force model of DOS's wildcard
// rules: each part blank-padded to the longer of the two and compared position by position,
// as DOS compares its fixed fields, "*" filling the rest of its part with "?".
#include "platform/posix/name_match.h"
#include "tests/fuzz/fuzz_platform.h"

#include <string>

namespace {

constexpr int PADDING = 256; // stands past the end of a part; no byte equals it
constexpr int ANY = 257;

// The system's upper case: a to z, and seven accented letters of code page 437.
int upper(unsigned char byte) {
    constexpr unsigned char SMALL[] = {0x81, 0x82, 0x84, 0x86, 0x87, 0x94, 0xA4};
    constexpr unsigned char CAPITAL[] = {0x9A, 0x90, 0x8E, 0x8F, 0x80, 0x99, 0xA5};
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 'A';
    }
    for (size_t i = 0; i < sizeof SMALL; ++i) {
        if (SMALL[i] == byte) {
            return CAPITAL[i];
        }
    }
    return byte;
}

struct Parts {
    std::string base, extension;
};

Parts split(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool field_matches(const std::string& pattern, const std::string& name) {
    const size_t star = pattern.find('*');
    const std::string fixed = pattern.substr(0, star);
    const size_t width = std::max(fixed.size(), name.size());
    for (size_t i = 0; i < width; ++i) {
        const int wanted = i < fixed.size()            ? (fixed[i] == '?' ? ANY : upper(fixed[i]))
                           : star != std::string::npos ? ANY
                                                       : PADDING;
        const int there = i < name.size() ? upper(name[i]) : PADDING;
        if (wanted != ANY && wanted != there) {
            return false;
        }
    }
    return true;
}

bool model_matches(const std::string& pattern, const std::string& name) {
    const Parts wanted = split(pattern);
    const Parts candidate = split(name);
    return field_matches(wanted.base, candidate.base) &&
           field_matches(wanted.extension, candidate.extension);
}

bool model_same_folded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Input: the length of the pattern, the pattern, then the name (up to its first zero byte).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t pattern_length = std::min<size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), pattern_length);
    const std::string rest(reinterpret_cast<const char*>(data + 1 + pattern_length),
                           size - 1 - pattern_length);
    const std::string name = rest.substr(0, rest.find('\0'));
    const auto* pattern_bytes = reinterpret_cast<const uint8_t*>(pattern.data());
    if (posix::dos_name_matches(pattern_bytes, pattern.size(), name.c_str()) !=
        model_matches(pattern, name)) {
        fuzz::disagree("the match of '" + pattern + "' and '" + name + "'");
    }
    if (posix::same_name_folded(pattern_bytes, pattern.size(), name.c_str()) !=
        model_same_folded(pattern, name)) {
        fuzz::disagree("the folded comparison of '" + pattern + "' and '" + name + "'");
    }
    return 0;
}
