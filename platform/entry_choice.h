// entry_choice.h - which entry of a directory a typed last part without wildcards names, one
// policy for every platform whose names are characters: each lists its entries into a Choice
// and takes what it decides. A leaf of platform/: freestanding, no calls.
//
// The entry spelled exactly as typed is meant; else the one entry that folds alike with the
// typed part (platform/name_match.h); when none folds alike, or two or more do, the part names
// no entry, for a twin picked by listing order could be another person's file.
#pragma once

#include "platform/name_match.h"

#include <cstddef>
#include <cstdint>

namespace entry_choice {

struct Choice {
    const uint8_t* typed;
    size_t typed_length;
    name_match::ByteNames bytes;
    bool exact = false;
    uint16_t alike = 0; // entries that fold alike, counted up to two
};

// What an entry is to the choice. The platform ends its listing at the exact one and keeps a
// copy of the first alike one, which the choice may take once the listing ends.
enum class Verdict : uint8_t { exact, first_alike, passed_over };

// Weighs one entry (zero-terminated) of the directory. Every entry is considered once.
Verdict consider(Choice& choice, const char* entry);

enum class Chosen : uint8_t {
    exact, // the entry spelled as typed
    alike, // the first alike entry, the only one
    none,  // no entry, or twins that leave it unclear which is meant
};

// What the entries considered so far decide.
Chosen chosen(const Choice& choice);

// True when the choice is none for twins, not for want of any entry: the name then names no
// file (NAMED_NO_FILE), and no other reading of it may be tried.
bool has_twins(const Choice& choice);

} // namespace entry_choice
