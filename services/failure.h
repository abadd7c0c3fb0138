// failure.h - the numbered failures of the run-time and how a service raises one.
// A raised failure never returns: the run ends through the failure report with exit code 254.
#pragma once

#include <cstdint>

using FailureNumber = uint8_t;

namespace failure {
constexpr FailureNumber ARGUMENT_OUT_OF_RANGE = 5; // negative count, start below 1, code > 255
constexpr FailureNumber OVERFLOW = 6;              // a real no text can hold; an overflow fault
constexpr FailureNumber NO_MEMORY = 7;             // the pool has no room left
constexpr FailureNumber DIVISION_BY_ZERO = 11;     // a division fault of the processor
constexpr FailureNumber TOO_MANY_TEXTS = 14;       // every slot of the pool is taken
constexpr FailureNumber TEXT_TOO_LONG = 15;        // a result beyond the longest text
constexpr FailureNumber FILE_NOT_OPEN = 52;
constexpr FailureNumber NO_SUCH_FILE = 53;
constexpr FailureNumber WRONG_FILE_MODE = 54;
constexpr FailureNumber FILE_NUMBER_IN_USE = 55;
constexpr FailureNumber PAST_END_OF_DATA = 62;
constexpr FailureNumber UNUSABLE_NAME = 64;
constexpr FailureNumber SERIAL_PORT_REFUSED = 244;
} // namespace failure

// Ends the run with the failure report for `number` at the step in progress.
[[noreturn]] void raise_failure(FailureNumber number);

// Names the step of the run in progress; a report shows it as its location.
void set_failure_location(uint32_t location);
