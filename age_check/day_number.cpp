// day_number.cpp - reads a date text digit by digit and counts its days. Nothing tests that a
// digit is a decimal digit: any character counts as its code minus 48, modulo 256, and the
// fields are then tested for range. Every year divisible by four is a leap year, 1900 too.
#include "age_check/day_number.h"

namespace {

constexpr uint16_t DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr uint16_t FIRST_YEAR = 1900;
constexpr uint16_t LAST_YEAR = 2065;
constexpr int32_t LOWEST_COUNT = -32767; // -32768 is taken by INVALID_DAY_NUMBER
constexpr int32_t HIGHEST_COUNT = 32767;

struct Cursor {
    const uint8_t* bytes;
    uint16_t left;
};

bool take(Cursor& cursor, uint8_t& character) {
    if (cursor.left == 0) {
        return false;
    }
    character = *cursor.bytes++;
    --cursor.left;
    return true;
}

// One digit, after at most one "/" or "-" and then at most one "." passed over.
bool next_digit(Cursor& cursor, uint8_t& digit) {
    uint8_t character = 0;
    if (!take(cursor, character)) {
        return false;
    }
    if ((character == '/' || character == '-') && !take(cursor, character)) {
        return false;
    }
    if (character == '.' && !take(cursor, character)) {
        return false;
    }
    digit = static_cast<uint8_t>(character - '0');
    return true;
}

// Two digits as one field, modulo 256.
bool next_pair(Cursor& cursor, uint8_t& field) {
    uint8_t tens = 0;
    uint8_t units = 0;
    if (!next_digit(cursor, tens) || !next_digit(cursor, units)) {
        return false;
    }
    field = static_cast<uint8_t>(10 * tens + units);
    return true;
}

struct Date {
    uint8_t month;
    uint8_t day;
    uint16_t years_after_1900;
};

bool read_date(const Text& text, Date& date) {
    Cursor cursor{bytes_of(text), length(text)};
    uint8_t short_year = 0;
    if (!next_pair(cursor, date.month) || !next_pair(cursor, date.day) ||
        !next_pair(cursor, short_year)) {
        return false;
    }
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        return false;
    }
    if (cursor.left == 0) {
        date.years_after_1900 = short_year; // not range-tested: the 1900s by construction
        return true;
    }
    uint8_t low_digits = 0;
    if (!next_pair(cursor, low_digits)) {
        return false;
    }
    const uint16_t year = static_cast<uint16_t>(100 * short_year + low_digits);
    date.years_after_1900 = static_cast<uint16_t>(year - FIRST_YEAR);
    return year >= FIRST_YEAR && year <= LAST_YEAR;
}

// Every year divisible by four, 1900 among them.
bool leap_year(uint16_t years_after_1900) {
    return years_after_1900 % 4 == 0;
}

uint8_t days_in_month(const Date& date) {
    if (date.month == 12) {
        return 31;
    }
    const uint16_t days = DAYS_BEFORE_MONTH[date.month] - DAYS_BEFORE_MONTH[date.month - 1];
    const bool leap_day = date.month == 2 && leap_year(date.years_after_1900);
    return static_cast<uint8_t>(days + (leap_day ? 1 : 0));
}

// The calendar date that a date counts as: a day past the end of its month is counted on into
// the next one (30 February 2008 is 1 March 2008). It never reaches the next year, since
// December has 31 days, and never passes the next month's end, since no month has fewer
// than 28.
Date calendar_date_of(Date date) {
    const uint8_t days = days_in_month(date);
    if (date.day > days) {
        date.day = static_cast<uint8_t>(date.day - days);
        ++date.month;
    }
    return date;
}

// Leap days between 1 January 1980 and 1 January of the year, with sign; the divisions
// truncate toward zero, which is what makes the years before 1980 come out right.
int32_t leap_days_before(int32_t years_after_1900) {
    return years_after_1900 >= 80 ? (years_after_1900 - 77) / 4 : (years_after_1900 - 80) / 4;
}

// The count is not allowed to wrap: a year field made of other characters could otherwise
// carry it round into a plausible date of the 1900s.
DayNumber count_days(const Date& date) {
    const int32_t y = date.years_after_1900;
    const int32_t leap_day_this_year = (leap_year(date.years_after_1900) && date.month > 2) ? 1 : 0;
    const int32_t count = (y - 80) * 365 + leap_days_before(y) + DAYS_BEFORE_MONTH[date.month - 1] +
                          date.day + leap_day_this_year;
    if (count < LOWEST_COUNT || count > HIGHEST_COUNT) {
        return INVALID_DAY_NUMBER;
    }
    return static_cast<DayNumber>(count);
}

} // namespace

DayNumber day_number(const Text& text) {
    Date date;
    return read_date(text, date) ? count_days(date) : INVALID_DAY_NUMBER;
}

DayNumber day_number_years_later(const Text& text, uint8_t years) {
    Date read;
    if (!read_date(text, read)) {
        return INVALID_DAY_NUMBER;
    }
    Date date = calendar_date_of(read);
    date.years_after_1900 = static_cast<uint16_t>(date.years_after_1900 + years);
    if (date.years_after_1900 > LAST_YEAR - FIRST_YEAR) {
        return INVALID_DAY_NUMBER;
    }
    return count_days(date);
}
