// decision_fuzz.cpp - the whole decision, age_result, from any line-32 bytes on any day the
// clock can show, held to the calendar rule: 0 exactly when the birth date can be read and
// today, a day of 1980 to 2065, is on or after the anniversary 18 years later of the calendar
// date the line names.
#include "age_check/age_rule.h"
#include "tests/fuzz/date_model.h"
#include "tests/fuzz/fuzz_platform.h"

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

// A line is read only as "mm?dd?yy" or "mm?dd?yyyy": decimal digits but for the two
// separators, which are any other byte.
bool date_shaped(const std::string& line) {
    if (line.size() != 8 && line.size() != 10) {
        return false;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (digit == (i == 2 || i == 5)) {
            return false;
        }
    }
    return true;
}

// The birth year a line names: its four digits as written, or two digits of the 2000s when that
// is no later than the clock's year from 2026 to 2065 (else no later than 2025), of the 1900s
// otherwise.
int birth_year(const std::string& line, int clock_year) {
    if (line.size() == 10) {
        return std::stoi(line.substr(6, 4));
    }
    const int two_digits = std::stoi(line.substr(6, 2));
    const int latest = clock_year >= 2026 && clock_year <= model::LAST_YEAR ? clock_year : 2025;
    return 2000 + two_digits <= latest ? 2000 + two_digits : 1900 + two_digits;
}

int expected_result(const std::string& line, platform::CalendarDate today) {
    if (!date_shaped(line)) {
        return 254;
    }
    const int month = std::stoi(line.substr(0, 2));
    const int day = std::stoi(line.substr(3, 2));
    const int year = birth_year(line, today.year);
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < model::FIRST_YEAR ||
        year > model::LAST_YEAR) {
        return 254;
    }
    if (today.year < 1980 || today.year > model::LAST_YEAR || year + 18 > model::LAST_YEAR) {
        return 1;
    }
    model::Date anniversary = model::calendar_date_of({month, day, year});
    anniversary.year += 18;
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
