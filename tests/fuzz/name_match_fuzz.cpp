// name_match_fuzz.cpp - the name matcher and the entry choice against a brute-force model of
// their rules: a name is decoded into characters when it is strict UTF-8, else taken byte by
// byte, as code page 437 (POSIX) or as spelled (Windows), each part blank-padded to the longer
// of the two and compared position by position, as DOS compares its fixed fields, "*" filling
// the rest of its part with "?"; the entry chosen is the typed spelling, else the only one alike.
#include "platform/entry_choice.h"
#include "platform/name_match.h"
#include "tests/fuzz/fuzz_platform.h"
#include "tests/reference/listed_choice.h"

#include <string>
#include <vector>

namespace {

constexpr long PADDING = -1; // stands past the end of a part; no character equals it
constexpr long ANY = -2;
constexpr long BYTE_OF_A_NAME = 0x200000; // above every character, so that no byte equals one

// UTF-8 decoded by its arithmetic: a lead byte's high bits give the length, and a decoded value
// that a shorter form could hold, a surrogate or one above U+10FFFF is no character.
bool decode(const std::string& name, std::vector<long>& characters) {
    characters.clear();
    for (size_t at = 0; at < name.size();) {
        const unsigned lead = static_cast<unsigned char>(name[at]);
        const size_t length = lead < 0x80       ? 1
                              : lead >> 5 == 6  ? 2
                              : lead >> 4 == 14 ? 3
                              : lead >> 3 == 30 ? 4
                                                : 0;
        if (length == 0 || at + length > name.size()) {
            return false;
        }
        long value = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            const unsigned next = static_cast<unsigned char>(name[at + i]);
            if (next >> 6 != 2) {
                return false;
            }
            value = value << 6 | (next & 0x3F);
        }
        const long shortest_of[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < shortest_of[length] || (value >= 0xD800 && value <= 0xDFFF) ||
            value > 0x10FFFF) {
            return false;
        }
        characters.push_back(value);
        at += length;
    }
    return true;
}

// The system's upper case: a to z, and seven accented letters.
long upper(long character, bool is_byte) {
    constexpr long SMALL_BYTE[] = {0x81, 0x82, 0x84, 0x86, 0x87, 0x94, 0xA4};
    constexpr long CAPITAL_BYTE[] = {0x9A, 0x90, 0x8E, 0x8F, 0x80, 0x99, 0xA5};
    constexpr long SMALL[] = {0xFC, 0xE9, 0xE4, 0xE5, 0xE7, 0xF6, 0xF1};
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 'A';
    }
    for (size_t i = 0; i < 7; ++i) {
        if (is_byte && SMALL_BYTE[i] == character) {
            return CAPITAL_BYTE[i];
        }
        if (!is_byte && SMALL[i] == character) {
            return character - 0x20; // Latin-1's capitals stand 20h below their small letters
        }
    }
    return character;
}

using name_match::ByteNames;

// The folded characters of a name; "?" and "*" stay as they are.
std::vector<long> folded(ByteNames bytes, const std::string& name) {
    std::vector<long> characters;
    if (decode(name, characters)) {
        for (long& character : characters) {
            character = upper(character, false);
        }
        return characters;
    }
    characters.clear();
    for (const char byte : name) {
        const long capital = bytes == ByteNames::code_page_437
                                 ? upper(static_cast<unsigned char>(byte), true)
                                 : static_cast<unsigned char>(byte);
        characters.push_back(capital < 0x80 ? capital : BYTE_OF_A_NAME + capital);
    }
    return characters;
}

struct Parts {
    std::vector<long> base, extension;
};

Parts split(const std::vector<long>& name) {
    for (size_t i = name.size(); i > 0; --i) {
        if (name[i - 1] == '.') {
            return {{name.begin(), name.begin() + static_cast<long>(i) - 1},
                    {name.begin() + static_cast<long>(i), name.end()}};
        }
    }
    return {name, {}};
}

bool field_matches(const std::vector<long>& pattern, const std::vector<long>& name) {
    size_t star = 0;
    while (star < pattern.size() && pattern[star] != '*') {
        ++star;
    }
    const size_t width = std::max(star, name.size());
    for (size_t i = 0; i < width; ++i) {
        const long wanted = i < star                ? (pattern[i] == '?' ? ANY : pattern[i])
                            : star < pattern.size() ? ANY
                                                    : PADDING;
        const long there = i < name.size() ? name[i] : PADDING;
        if (wanted != ANY && wanted != there) {
            return false;
        }
    }
    return true;
}

bool model_matches(ByteNames bytes, const std::string& pattern, const std::string& name) {
    const Parts wanted = split(folded(bytes, pattern));
    const Parts candidate = split(folded(bytes, name));
    return field_matches(wanted.base, candidate.base) &&
           field_matches(wanted.extension, candidate.extension);
}

bool model_same_folded(ByteNames bytes, const std::string& a, const std::string& b) {
    return folded(bytes, a) == folded(bytes, b);
}

// The entry of `listing` that `typed` names, or "" for none.
std::string model_choice(ByteNames bytes, const std::string& typed,
                         const std::vector<std::string>& listing) {
    std::vector<std::string> alike;
    for (const std::string& entry : listing) {
        if (entry == typed) {
            return entry;
        }
        if (model_same_folded(bytes, typed, entry)) {
            alike.push_back(entry);
        }
    }
    return alike.size() == 1 ? alike[0] : "";
}

// The names of a listing: the rest of the input, split at its zero bytes, without empty ones.
std::vector<std::string> listing_of(const std::string& rest) {
    std::vector<std::string> listing;
    for (size_t at = 0; at <= rest.size();) {
        const size_t end = std::min(rest.find('\0', at), rest.size());
        if (end > at) {
            listing.push_back(rest.substr(at, end - at));
        }
        at = end + 1;
    }
    return listing;
}

} // namespace

// Input: the length of the pattern, the pattern, then the name (up to its first zero byte);
// the pattern is also the typed name, and the names between zero bytes the listing.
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
    std::vector<long> characters;
    if (name_match::is_utf8(pattern_bytes, pattern.size()) != decode(pattern, characters)) {
        fuzz::disagree("whether '" + pattern + "' is UTF-8");
    }
    const std::vector<std::string> listing = listing_of(rest);
    for (const ByteNames bytes : {ByteNames::code_page_437, ByteNames::as_spelled}) {
        const std::string kind = bytes == ByteNames::code_page_437 ? " (code page 437)" : "";
        if (name_match::dos_name_matches(bytes, pattern_bytes, pattern.size(), name.c_str()) !=
            model_matches(bytes, pattern, name)) {
            fuzz::disagree("the match of '" + pattern + "' and '" + name + "'" + kind);
        }
        if (name_match::same_name_folded(bytes, pattern_bytes, pattern.size(), name.c_str()) !=
            model_same_folded(bytes, pattern, name)) {
            fuzz::disagree("the folded comparison of '" + pattern + "' and '" + name + "'" + kind);
        }
        if (pattern.find('\0') == std::string::npos &&
            chosen_entry(bytes, pattern, listing) != model_choice(bytes, pattern, listing)) {
            fuzz::disagree("the entry that '" + pattern + "' names" + kind);
        }
    }
    return 0;
}
