// age_rule.cpp - forms the birth date and today's date as month, day and four-digit year and
// decides. Only a line of a date's shape is read. A person is 18 from the eighteenth
// anniversary on, that of the calendar date the line counts as: '02/29/06' is 1 March 2006 and
// reaches 18 on 1 March 2024; a real 29 February reaches it on 1 March in a common year.
#include "age_check/age_rule.h"

#include "age_check/day_number.h"
#include "age_check/failure_locations.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/failure.h"
#include "services/numbers.h"
#include "services/substrings.h"

namespace {

// Two-digit years above the pivot are of the 1900s, the rest of the 2000s. Until 2025 the
// pivot is CENTURY_PIVOT, which stored files rely on ('26' meaning 1926); from then on it
// follows the clock, so that a two-digit year never names a year still to come. After
// LAST_CLOCK_PIVOT_YEAR no date can be counted, and the pivot falls back.
constexpr int16_t CENTURY_PIVOT = 25;
constexpr uint16_t CENTURY_START = 2000;
constexpr uint16_t LAST_CLOCK_PIVOT_YEAR = 2065;

// A birth line is "mm?dd?yy" or "mm?dd?yyyy": digits everywhere but at the two separators,
// which may be any character that is not a digit.
constexpr uint16_t TWO_DIGIT_YEAR_LENGTH = 8;
constexpr uint16_t FOUR_DIGIT_YEAR_LENGTH = 10;
constexpr uint16_t FIRST_SEPARATOR = 3;
constexpr uint16_t SECOND_SEPARATOR = 6;
constexpr int16_t CENTURY_POSITION = 7; // of a four-digit year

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

bool is_decimal_digit(uint8_t character) {
    return character >= '0' && character <= '9';
}

// day_number passes over some separators and reads any character as a digit, so a line of
// another shape would have its fields shifted or made up and could still read as a date.
bool has_date_shape(const Text& birth_line) {
    const uint16_t count = length(birth_line);
    if (count != TWO_DIGIT_YEAR_LENGTH && count != FOUR_DIGIT_YEAR_LENGTH) {
        return false;
    }
    const uint8_t* characters = bytes_of(birth_line);
    for (uint16_t position = 1; position <= count; ++position) {
        const bool separator = position == FIRST_SEPARATOR || position == SECOND_SEPARATOR;
        if (is_decimal_digit(characters[position - 1]) == separator) {
            return false;
        }
    }
    return true;
}

int16_t century_pivot(uint16_t clock_year) {
    if (clock_year <= CENTURY_START + CENTURY_PIVOT || clock_year > LAST_CLOCK_PIVOT_YEAR) {
        return CENTURY_PIVOT;
    }
    return static_cast<int16_t>(clock_year - CENTURY_START);
}

// A four-digit year gives its own century; a two-digit one takes it from the pivot.
Text century_digits(const Text& birth_line, const Text& year_digits, int16_t pivot) {
    if (length(birth_line) == FOUR_DIGIT_YEAR_LENGTH) {
        return mid_of(birth_line, CENTURY_POSITION, 2);
    }
    const bool last_century = real_greater(value_of(year_digits), real_from_integer(pivot));
    return last_century ? text_literal("19") : text_literal("20");
}

Text birth_date_text(const Text& birth_line, int16_t pivot) {
    const Text year_digits = right_of(birth_line, 2);
    const Text century = century_digits(birth_line, year_digits, pivot);
    return concat(concat(concat(left_of(birth_line, 2), mid_of(birth_line, 4, 2)), century),
                  year_digits);
}

Text today_date_text(const platform::CalendarDate& today) {
    const Text text = today_text(today);
    return concat(concat(left_of(text, 2), mid_of(text, 4, 2)), right_of(text, 4));
}

} // namespace

Text today_text(const platform::CalendarDate& today) {
    uint8_t text[10] = {'0', '0', '-', '0', '0', '-', '0', '0', '0', '0'};
    if (today.year < FIRST_CLOCK_YEAR || today.year > LAST_CLOCK_YEAR) {
        return text_from(text, sizeof text); // month 0: no date can be read from it
    }
    const bool this_century = today.year >= 2000;
    put_two_digits(today.month, text);
    put_two_digits(today.day, text + 3);
    put_two_digits(this_century ? 20 : 19, text + 6);
    put_two_digits(static_cast<uint8_t>(today.year - (this_century ? 2000 : 1900)), text + 8);
    return text_from(text, sizeof text);
}

int16_t age_result(const Text& birth_line) {
    if (!has_date_shape(birth_line)) {
        return NO_DECISION_RESULT;
    }
    // One reading of the clock for both the pivot and today's date, so that they agree on
    // the year even at midnight on New Year's Eve.
    const platform::CalendarDate clock = platform::calendar_date();
    set_failure_location(FAILURE_LOCATIONS.form_birth_date);
    const Text birth = birth_date_text(birth_line, century_pivot(clock.year));
    set_failure_location(FAILURE_LOCATIONS.form_today_date);
    const Text today = today_date_text(clock);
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
