// exit_codes.h - the exit code of every run that ends without the age rule's finding, shared
// by the run and by the platforms that end a process on their own (a refusal, a termination
// signal). A leaf: one constant of a fixed-width type.
#pragma once

#include <cstdint>

// Scripts branch on it as "no decision"; 0 and 1 belong to the age rule alone.
constexpr int16_t NO_DECISION_RESULT = 254;
