// line_ends.h - the line ends that the run clears from both ends of the command tail and of
// the birth-date line, in one place for every step that cleans a text. Uses the text
// services only.
#pragma once

#include "services/text.h"

// Line feed then carriage return.
inline Text line_end_set() {
    constexpr int16_t LINE_FEED = 10;
    constexpr int16_t CARRIAGE_RETURN = 13;
    return concat(char_text(LINE_FEED), char_text(CARRIAGE_RETURN));
}
