// age_rule.cpp - forms the birth date and today's date as month, day and four-digit year and
// decides. A person is 18 from the day of the eighteenth anniversary on: the birth's month
// and day 18 years later, counted by the same rules as every date here, so a birth on
// 29 February reaches it on 1 March in a common year.
#include "age_check/age_rule.h"

#include "age_check/day_number.h"
#include "age_check/failure_locations.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/failure.h"
#include "services/numbers.h"
#include "services/substrings.h"

namespace {

// Two-digit years above it are of the 1900s, the rest of the 2000s: stored files rely on
// '26' meaning 1926.
constexpr int16_t CENTURY_PIVOT = 25;
constexpr uint8_t AGE_OF_DECISION = 18;
constexpr int16_t REACHED = 0;
constexpr int16_t NOT_REACHED = 1;

// The years that DOS's clock can hold; another year never makes a date that can decide.
constexpr uint16_t FIRST_CLOCK_YEAR = 1980;
constexpr uint16_t LAST_CLOCK_YEAR = 2099;

void put_two_digits(uint8_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>('0' + value / 10);
    out[1] = static_cast<uint8_t>('0' + value % 10);
}

Text birth_date_text(const Text& birth_line) {
    const Text year_digits = right_of(birth_line, 2);
    const bool last_century = real_greater(value_of(year_digits), real_from_integer(CENTURY_PIVOT));
    const Text century_digits = last_century ? text_literal("19") : text_literal("20");
    return concat(concat(concat(left_of(birth_line, 2), mid_of(birth_line, 4, 2)), century_digits),
                  year_digits);
}

Text today_date_text() {
    const Text today = today_text();
    return concat(concat(left_of(today, 2), mid_of(today, 4, 2)), right_of(today, 4));
}

} // namespace

Text today_text() {
    const platform::CalendarDate date = platform::calendar_date();
    uint8_t text[10] = {'0', '0', '-', '0', '0', '-', '0', '0', '0', '0'};
    if (date.year < FIRST_CLOCK_YEAR || date.year > LAST_CLOCK_YEAR) {
        return text_from(text, sizeof text); // month 0: no date can be read from it
    }
    const bool this_century = date.year >= 2000;
    put_two_digits(date.month, text);
    put_two_digits(date.day, text + 3);
    put_two_digits(this_century ? 20 : 19, text + 6);
    put_two_digits(static_cast<uint8_t>(date.year - (this_century ? 2000 : 1900)), text + 8);
    return text_from(text, sizeof text);
}

int16_t age_result(const Text& birth_line) {
    set_failure_location(FAILURE_LOCATIONS.form_birth_date);
    const Text birth = birth_date_text(birth_line);
    set_failure_location(FAILURE_LOCATIONS.form_today_date);
    const Text today = today_date_text();
    const DayNumber birth_day = day_number(birth);
    const DayNumber today_day = day_number(today);
    if (birth_day == INVALID_DAY_NUMBER) {
        return NO_DECISION_RESULT;
    }
    const DayNumber anniversary = day_number_years_later(birth, AGE_OF_DECISION);
    if (today_day == INVALID_DAY_NUMBER || anniversary == INVALID_DAY_NUMBER) {
        return NOT_REACHED;
    }
    return today_day >= anniversary ? REACHED : NOT_REACHED;
}
