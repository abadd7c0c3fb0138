// substrings.h - the left, middle and right parts of a text. Positions count from 1; a count
// beyond what is there gives what is there. The argument is never copied whole, so a part of
// the longest line costs only the part.
#pragma once

#include "services/text.h"

#include <cstdint>

// The first n bytes; failure 5 when n < 0.
Text left_of(const Text& text, int16_t n);

// At most n bytes from position start on; failure 5 when n < 0 or start < 1.
Text mid_of(const Text& text, int16_t start, int16_t n);

// The last n bytes; failure 5 when n < 0.
Text right_of(const Text& text, int16_t n);
