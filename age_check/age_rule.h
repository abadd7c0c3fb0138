// age_rule.h - the decision: whether 18 years have passed from the birth date on line 32 to
// today's date of the system clock.
#pragma once

#include "services/text.h"

#include <cstdint>

// Today's date as "mm-dd-yyyy".
Text today_text();

// 0 when 18 years have passed since the date in `birth_line`, 1 when not, 254 when the
// birth date cannot be read.
int16_t age_result(const Text& birth_line);
