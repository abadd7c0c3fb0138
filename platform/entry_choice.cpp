// entry_choice.cpp - the choice of the entry a typed last part names: the exact spelling,
// else the one entry that folds alike. Freestanding, no calls.
#include "platform/entry_choice.h"

namespace {

bool is_typed_spelling(const entry_choice::Choice& choice, const char* entry) {
    size_t i = 0;
    while (i < choice.typed_length && static_cast<uint8_t>(entry[i]) == choice.typed[i]) {
        ++i;
    }
    return i == choice.typed_length && entry[i] == '\0';
}

} // namespace

namespace entry_choice {

Verdict consider(Choice& choice, const char* entry) {
    if (is_typed_spelling(choice, entry)) {
        choice.exact = true;
        return Verdict::exact;
    }
    if (choice.alike < 2 &&
        name_match::same_name_folded(choice.bytes, choice.typed, choice.typed_length, entry)) {
        return ++choice.alike == 1 ? Verdict::first_alike : Verdict::passed_over;
    }
    return Verdict::passed_over;
}

Chosen chosen(const Choice& choice) {
    if (choice.exact) {
        return Chosen::exact;
    }
    return choice.alike == 1 ? Chosen::alike : Chosen::none;
}

bool has_twins(const Choice& choice) {
    return !choice.exact && choice.alike > 1;
}

} // namespace entry_choice
