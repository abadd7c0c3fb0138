// day_number.h - dates of month, day and year as texts, counted in days from 1 January 1980
// (day 1). Two- and four-digit years, with or without separators.
#pragma once

#include "services/text.h"

#include <cstdint>

using DayNumber = int16_t;
constexpr DayNumber INVALID_DAY_NUMBER = -32768;

// The day number of the date in `text`, or INVALID_DAY_NUMBER when it cannot be read as one.
DayNumber day_number(const Text& text);

// The day number of the same month and day `years` later, counted by the same rules (so a
// 29 February in a common year falls on 1 March); INVALID_DAY_NUMBER when `text` cannot be
// read or the later date lies beyond what a date text can hold.
DayNumber day_number_years_later(const Text& text, uint8_t years);
