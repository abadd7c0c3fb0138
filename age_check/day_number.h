// day_number.h - dates of month, day and year as texts, counted in days from 1 January 1980
// (day 1). Two- and four-digit years, with or without separators.
#pragma once

#include "services/text.h"

#include <cstdint>

using DayNumber = int16_t;
constexpr DayNumber INVALID_DAY_NUMBER = -32768;

// The day number of the date in `text`, or INVALID_DAY_NUMBER when it cannot be read as one.
DayNumber day_number(const Text& text);

// The day number of the anniversary `years` later of the calendar date that `text` counts as:
// a day past its month's end is first counted on into the next month (29 February 2006 is
// 1 March 2006, whose anniversaries are on 1 March), and a 29 February that falls in a common
// year is 1 March. INVALID_DAY_NUMBER when `text` cannot be read or the anniversary lies
// beyond what a date text can hold.
DayNumber day_number_years_later(const Text& text, uint8_t years);
