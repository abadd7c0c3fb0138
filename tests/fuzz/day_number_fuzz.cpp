// day_number_fuzz.cpp - day_number and day_number_years_later on any bytes, held to the model
// of the reading rules and to the calendar's count of days. The first byte is the number of
// years for day_number_years_later, the rest the date text.
#include "age_check/day_number.h"
#include "tests/fuzz/date_model.h"
#include "tests/fuzz/fuzz_platform.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 + 64) {
        return 0; // a date text is read from its first 8 digits at most
    }
    const uint8_t years = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::start();
    const Text date = text_from(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<uint16_t>(bytes.size()));
    const int got = day_number(date);
    const int expected = model::day_number(bytes);
    if (got != expected) {
        fuzz::disagree("day_number " + std::to_string(got) + ", the model " +
                       std::to_string(expected));
    }
    const int got_later = day_number_years_later(date, years);
    const int expected_later = model::day_number_years_later(bytes, years);
    if (got_later != expected_later) {
        fuzz::disagree("day_number_years_later " + std::to_string(got_later) + ", the model " +
                       std::to_string(expected_later));
    }
    return 0;
}
