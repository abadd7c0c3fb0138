// numbers.h - reading the number at the start of a text and writing a real as text, both in
// extended precision (services/extended_real.h). Texts are those of services/text.h.
#pragma once

#include "services/extended_real.h"
#include "services/text.h"

// Significant digits that number_text writes.
constexpr int32_t NUMBER_TEXT_DIGITS = 7;

// The value of the decimal or "&" radix number at the start of `text`, after blanks, tabs and
// line feeds; 0 when there is none. Everything after the number is ignored. Never fails.
Real value_of(const Text& text);

// `value` in decimal with 7 significant digits behind a sign position ("-" or a blank), in
// integer, fixed or exponent form; a new text. Failure 6 when the value is not finite.
Text number_text(Real value);
