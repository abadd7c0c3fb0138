// decision_fuzz.cpp - the whole decision, age_result, from any line-32 bytes on any day the
// clock can show, held to the calendar rule: 0 exactly when the birth date can be read and
// today, a day of 1980 to 2065, is on or after the same month and day 18 years later.
#include "age_check/age_rule.h"
#include "tests/fuzz/date_model.h"
#include "tests/fuzz/fuzz_platform.h"

#include <cctype>
#include <string>

namespace {

constexpr size_t HEADER = 5;

// Input: a flags byte (bit 0: take the year as given, else 1950 + it modulo 160), the year in
// two bytes, month and day bytes, then the line.
platform::CalendarDate clock_date(const uint8_t* header) {
    const uint16_t raw_year = static_cast<uint16_t>(header[1] | header[2] << 8);
    const uint16_t year =
        (header[0] & 1) != 0 ? raw_year : static_cast<uint16_t>(1950 + raw_year % 160);
    return {year, static_cast<uint8_t>(1 + header[3] % 12),
            static_cast<uint8_t>(1 + header[4] % 31)};
}

// The two last characters name a year of the 1900s only when they are two digits above 25.
std::string century_of(const std::string& year_digits) {
    const bool two_digits = year_digits.size() == 2 &&
                            std::isdigit(static_cast<unsigned char>(year_digits[0])) &&
                            std::isdigit(static_cast<unsigned char>(year_digits[1]));
    return two_digits && std::stoi(year_digits) > 25 ? "19" : "20";
}

int expected_result(const std::string& line, platform::CalendarDate today) {
    const std::string year_digits = line.substr(line.size() < 2 ? 0 : line.size() - 2);
    const std::string birth_text = line.substr(0, 2) + (line.size() > 3 ? line.substr(3, 2) : "") +
                                   century_of(year_digits) + year_digits;
    const auto birth = model::read_date(birth_text);
    if (!birth || model::day_count(*birth) == model::INVALID) {
        return 254;
    }
    if (today.year < 1980 || today.year > model::LAST_YEAR || birth->year + 18 > model::LAST_YEAR) {
        return 1;
    }
    const model::Date anniversary{birth->month, birth->day, birth->year + 18};
    const model::Date now{today.month, today.day, today.year};
    return model::calendar_day(now) >= model::calendar_day(anniversary) ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER || size - HEADER > 32750) {
        return 0;
    }
    const platform::CalendarDate today = clock_date(data);
    const std::string line(reinterpret_cast<const char*>(data + HEADER), size - HEADER);
    fuzz::start();
    fuzz::set_date(today);
    int got = -1;
    const auto failure = fuzz::failure_of([&] {
        got = age_result(text_from(reinterpret_cast<const uint8_t*>(line.data()),
                                   static_cast<uint16_t>(line.size())));
    });
    if (failure) {
        fuzz::disagree("the decision raised " + fuzz::last_report());
    }
    const int expected = expected_result(line, today);
    if (got != expected) {
        fuzz::disagree("age_result " + std::to_string(got) + ", the calendar rule " +
                       std::to_string(expected) + " on " + std::to_string(today.year) + "-" +
                       std::to_string(today.month) + "-" + std::to_string(today.day));
    }
    return 0;
}
