// listed_choice.h - a listing of entry names put through the one entry choice as the platforms
// put theirs, for the tests and the fuzz target that hold the choice to its rules. Tests only.
#pragma once

#include "platform/entry_choice.h"

#include <string>
#include <vector>

// The entry a platform takes for `typed` from a listing in this order, as both platforms list
// into the choice; "" when the name means none.
inline std::string chosen_entry(name_match::ByteNames bytes, const std::string& typed,
                                const std::vector<std::string>& listing) {
    entry_choice::Choice choice{reinterpret_cast<const uint8_t*>(typed.data()), typed.size(),
                                bytes};
    std::string kept;
    for (const std::string& entry : listing) {
        const entry_choice::Verdict verdict = entry_choice::consider(choice, entry.c_str());
        if (verdict == entry_choice::Verdict::exact) {
            return entry;
        }
        if (verdict == entry_choice::Verdict::first_alike) {
            kept = entry;
        }
    }
    return entry_choice::chosen(choice) == entry_choice::Chosen::alike ? kept : "";
}
