// age_rule.h - the decision: whether 18 years have passed from the birth date on line 32 to
// today's date of the system clock.
#pragma once

#include "platform/platform.h"
#include "services/text.h"

#include <cstdint>

// The clock's date `today` as "mm-dd-yyyy"; "00-00-0000" for a year DOS's clock cannot hold.
Text today_text(const platform::CalendarDate& today);

// 0 when 18 years have passed since the date in `birth_line`, 1 when not, 254 when the
// birth date cannot be read: a line that is not "mm?dd?yy" or "mm?dd?yyyy" (digits, and any
// other character as the separators) or one whose month, day or year is out of range.
int16_t age_result(const Text& birth_line);
