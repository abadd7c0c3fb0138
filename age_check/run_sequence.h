// run_sequence.h - the whole run of agecheck, one straight pass from its start to the exit
// code, and the cleaning of the command tail into the name it looks up.
#pragma once

#include "services/text.h"

// The command tail cleaned into the name of the file to look up, in place: a tail as long as
// the longest text is cleaned in a pool that holds only one. The name keeps the spelling it was
// typed in; each platform looks it up by its own system's rules of case.
Text file_name_from_tail(Text tail);

// The run: from start_run to the end of the process. Never returns.
[[noreturn]] void run_sequence();
