// run_sequence.h - the whole run of agecheck, one straight pass from its start to the exit
// code, and the cleaning of the command tail into the second reading of the name.
#pragma once

#include "services/text.h"

// What a typed name is cleaned of: the blanks before it, then the line ends at both ends.
struct NameCleaning {
    Text blank;
    Text line_ends;
};

NameCleaning name_cleaning();

// The name as given cleaned, in place: a tail as long as the longest text is cleaned in a pool
// that holds only one. The name keeps the spelling it was typed in; each platform looks it up
// by its own system's rules of case.
Text cleaned_name(Text name, const NameCleaning& cleaning);

// The run: from start_run to the end of the process. Never returns.
[[noreturn]] void run_sequence();
