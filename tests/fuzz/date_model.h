// date_model.h - a straightforward model of how a date text is read and counted, for the
// fuzz targets to hold the system to: the reading rules written out plainly over a string,
// and the count of days taken from the C++ calendar, not from a table of months.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace model {

struct Date {
    int month; // 1 to 12
    int day;   // 1 to 31, counted on into the next month past the month's end
    int year;
};

constexpr int FIRST_YEAR = 1900;
constexpr int LAST_YEAR = 2065;
constexpr int HIGHEST_COUNT = 32767; // a count beyond either bound cannot be held
constexpr int INVALID = -32768;

// Digits one after the other: a "/" or "-" and then a "." before one are passed over, and any
// character is a digit of its code minus 48, modulo 256.
class DigitReader {
  public:
    explicit DigitReader(const std::string& text) : text_(text) {}

    std::optional<int> digit() {
        auto character = take();
        if (character && (*character == '/' || *character == '-')) {
            character = take();
        }
        if (character && *character == '.') {
            character = take();
        }
        if (!character) {
            return std::nullopt;
        }
        return (*character - 48 + 256) % 256;
    }

    std::optional<int> pair() {
        const auto tens = digit();
        const auto units = tens ? digit() : std::nullopt;
        if (!units) {
            return std::nullopt;
        }
        return (10 * *tens + *units) % 256;
    }

    bool at_end() const { return at_ == text_.size(); }

  private:
    std::optional<int> take() {
        if (at_end()) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(text_[at_++]);
    }

    const std::string& text_;
    size_t at_ = 0;
};

// Month, day and year of a date text; nothing when the text cannot be read as one. Two year
// digits when the text ends after them (the 1900s, not range-tested), else four.
inline std::optional<Date> read_date(const std::string& text) {
    DigitReader reader(text);
    const auto month = reader.pair();
    const auto day = month ? reader.pair() : std::nullopt;
    const auto short_year = day ? reader.pair() : std::nullopt;
    if (!short_year || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    if (reader.at_end()) {
        return Date{*month, *day, FIRST_YEAR + *short_year};
    }
    const auto low_digits = reader.pair();
    if (!low_digits) {
        return std::nullopt;
    }
    const int year = 100 * *short_year + *low_digits;
    if (year < FIRST_YEAR || year > LAST_YEAR) {
        return std::nullopt;
    }
    return Date{*month, *day, year};
}

inline std::chrono::sys_days calendar_day(const Date& date) {
    using namespace std::chrono;
    return sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} / 1} +
           days{date.day - 1};
}

// The day number: 1 January 1980 is day 1. Every year divisible by four is a leap year, 1900
// too, so the first two months of 1900 lie one day further back than the calendar has them.
inline int day_count(const Date& date) {
    using namespace std::chrono;
    const int count =
        static_cast<int>((calendar_day(date) - sys_days{year{1980} / January / 1}).count()) + 1;
    const int extra_leap_day = date.year == 1900 && date.month <= 2 ? 1 : 0;
    const int counted = count - extra_leap_day;
    return counted < -HIGHEST_COUNT || counted > HIGHEST_COUNT ? INVALID : counted;
}

inline int day_number(const std::string& text) {
    const auto date = read_date(text);
    return date ? day_count(*date) : INVALID;
}

// Days of the month in the system's calendar, where every year divisible by four is a leap
// year, 1900 too; the other months as the C++ calendar has them in a common year.
inline int days_in_month(int month, int year) {
    using namespace std::chrono;
    if (month == 2) {
        return year % 4 == 0 ? 29 : 28;
    }
    const year_month_day_last last{
        std::chrono::year{2001}, month_day_last{std::chrono::month(static_cast<unsigned>(month))}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// The calendar date that a date counts as: a day past its month's end runs on into the next.
inline Date calendar_date_of(Date date) {
    const int days = days_in_month(date.month, date.year);
    if (date.day > days) {
        date.day -= days;
        date.month += 1;
    }
    return date;
}

// The day number of the anniversary `years` later of the calendar date the text counts as.
inline int day_number_years_later(const std::string& text, int years) {
    const auto date = read_date(text);
    if (!date || date->year + years > LAST_YEAR) {
        return INVALID;
    }
    Date anniversary = calendar_date_of(*date);
    anniversary.year += years;
    return day_count(anniversary);
}

} // namespace model
