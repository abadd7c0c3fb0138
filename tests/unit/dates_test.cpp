// dates_test.cpp - day numbers of date texts, the parts of texts the dates are cut from, and
// the decision, against the tables of cases and against the calendar of the C++ library.
#include "age_check/age_rule.h"
#include "age_check/day_number.h"
#include "services/substrings.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

TEST(DayNumber, ReadsTheTableOfDateTexts) {
    const std::pair<std::string, int> cases[] = {
        {"01011980", 1},       {"12311979", 0},       {"010180", 1},         {"01/01/80", 1},
        {"01-01-1980", 1},     {"01.02.1980", 2},     {"/01/01/80", 1},      {"02291980", 60},
        {"03011980", 61},      {"02291981", 426},     {"02311981", 428},     {"04311980", 122},
        {"01011900", -29219},  {"010100", -29219},    {"02291900", -29160},  {"03011900", -29159},
        {"123199", 7305},      {"01012000", 7306},    {"12312065", 31412},   {"123119791", 0},
        {"01/01/1980/", 1},    {"0:011980", 275},     {"0101:0", 7306},      {"13011980", -32768},
        {"00011980", -32768},  {"01001980", -32768},  {"01321980", -32768},  {"01011899", -32768},
        {"01012066", -32768},  {"0101198", -32768},   {"0101", -32768},      {"", -32768},
        {"1/5/85", -32768},    {"1-01-1980", -32768}, {"01/01/80/", -32768}, {"01/01/80 ", -32768},
        {"01//01/80", -32768}, {"01/.01/.80", 1},     {"01/", -32768},       {"01/01/8.", -32768},
    };
    for (const auto& [date, expected] : cases) {
        EXPECT_EQ(day_number(text(date)), expected) << date;
    }
}

TEST(DayNumber, NeverWrapsAYearOfOtherCharactersIntoAPlausibleDate) {
    // Two-digit year fields of 169 and more come only from characters that are no digits;
    // their count would pass 32767 and wrap.
    EXPECT_EQ(day_number(text("0101\xff\xff")), INVALID_DAY_NUMBER);
    EXPECT_EQ(day_number(text("01201\xff")), INVALID_DAY_NUMBER);
    EXPECT_EQ(day_number(text("0101?0")), 25569); // a year field of 150 is 2050, which fits
}

sys_days first_day{year{1980} / January / 1};

TEST(DayNumber, AgreesWithTheCalendarFrom1March1900To31December2065) {
    for (sys_days day = sys_days{year{1900} / March / 1};
         day <= sys_days{year{2065} / December / 31}; day += days{1}) {
        const year_month_day date{day};
        char digits[32];
        std::snprintf(digits, sizeof digits, "%02u%02u%04d", unsigned(date.month()),
                      unsigned(date.day()), int(date.year()));
        ASSERT_EQ(day_number(text(digits)), (day - first_day).count() + 1) << digits;
    }
}

TEST(Substrings, CutLeftMiddleAndRightParts) {
    EXPECT_EQ(string_of(left_of(text("abc"), 0)), "");
    EXPECT_EQ(string_of(left_of(text("abc"), 5)), "abc");
    EXPECT_EQ(string_of(mid_of(text("03/15/85"), 4, 2)), "15");
    EXPECT_EQ(string_of(mid_of(text("abc"), 3, 5)), "c");
    EXPECT_EQ(string_of(mid_of(text("abc"), 4, 1)), "");
    EXPECT_EQ(string_of(mid_of(text("abc"), 9, 1)), "");
    EXPECT_EQ(string_of(mid_of(text("abc"), 1, 0)), "");
    EXPECT_EQ(string_of(right_of(text("03-15-2024"), 4)), "2024");
    EXPECT_EQ(string_of(right_of(text("03/15/85"), 2)), "85");
    EXPECT_EQ(string_of(right_of(text("x"), 2)), "x");
    EXPECT_EQ(string_of(right_of(text("abc"), 0)), "");
    for (const auto& negative : {std::function<void()>([] { left_of(text("abc"), -1); }),
                                 std::function<void()>([] { right_of(text("abc"), -1); }),
                                 std::function<void()>([] { mid_of(text("abc"), 1, -1); }),
                                 std::function<void()>([] { mid_of(text("abc"), 0, 1); })}) {
        EXPECT_EQ(fake::failure_of(negative), 5);
    }
}

TEST(Substrings, CopyTheSourceAsItStandsAfterThePoolHasCompacted) {
    const std::pair<const char*, std::function<Text(const Text&)>> parts[] = {
        {"left_of", [](const Text& source) { return left_of(source, 1500); }},
        {"mid_of", [](const Text& source) { return mid_of(source, 251, 1500); }},
        {"right_of", [](const Text& source) { return right_of(source, 1500); }},
    };
    for (const auto& [name, part] : parts) {
        fake::reset();
        // The part does not fit above the third text, so making it moves the second text
        // down into the room of the first, and the third into the second's old place.
        Text first = text(std::string(10000, 'a'));
        const Text second = text(std::string(2000, 'b'));
        const Text third = text(std::string(28000, 'c'));
        first = Text{};
        EXPECT_EQ(string_of(part(second)), std::string(1500, 'b')) << name;
    }
}

struct DecisionCase {
    std::string birth_line;
    platform::CalendarDate today;
    int result;
};

void expect_decisions(const std::vector<DecisionCase>& cases) {
    for (const DecisionCase& c : cases) {
        fake::machine().date = c.today;
        EXPECT_EQ(age_result(text(c.birth_line)), c.result)
            << c.birth_line << " on " << c.today.year << "-" << int(c.today.month) << "-"
            << int(c.today.day);
    }
}

TEST(AgeRule, DecidesTheTableOfBirthLinesAndDays) {
    expect_decisions({
        {"06/15/85", {2003, 6, 14}, 1},  {"06/15/85", {2003, 6, 15}, 0},
        {"06/15/86", {2004, 6, 14}, 1},  {"06/15/86", {2004, 6, 15}, 0},
        {"01/15/86", {2004, 1, 14}, 1},  {"01/15/86", {2004, 1, 15}, 0}, // 18 on the birthday
        {"01/15/86", {2004, 1, 16}, 0},  {"03/01/84", {2002, 2, 28}, 1},
        {"03/01/84", {2002, 3, 1}, 0}, // 18 on the birthday
        {"02/29/01", {2019, 2, 28}, 1},  {"02/29/01", {2019, 3, 1}, 0},
        {"02/29/88", {2006, 2, 28}, 1},  {"02/29/88", {2006, 3, 1}, 0},
        {"01/01/25", {2043, 1, 1}, 0},   {"01/01/25", {2042, 12, 31}, 1},
        {"12/31/99", {2017, 12, 31}, 0}, {"01/01/00", {2018, 1, 1}, 0},
        {"01-15-85", {2024, 6, 1}, 0},   {"06/15/85", {2066, 1, 1}, 1},
        {"06/15/85", {1979, 12, 31}, 1}, {"06/15/26", {2100, 1, 1}, 1}, // clocks DOS lacks
        {"06/15/26", {1970, 1, 1}, 1},   {"06/15/85", {2024, 13, 40}, 1},
        {"13/15/85", {2024, 6, 1}, 254}, {"00/15/85", {2024, 6, 1}, 254},
        {"06/32/85", {2024, 6, 1}, 254}, {"06/00/85", {2024, 6, 1}, 254},
    });
}

TEST(AgeRule, ReadsOnlyALineOfADatesShape) {
    // Each of these was once read as a birth in the 1900s or 2000s and let through as of age.
    const platform::CalendarDate today{2026, 12, 23};
    for (const std::string line : {"",
                                   "12",
                                   "123",
                                   "01/1",
                                   "1/01",
                                   "01-2",
                                   "01/01",
                                   "1/5/85",
                                   "1/01/2010",
                                   "1-12-2010",
                                   "1.20.2010",
                                   "01/15/201",
                                   "01/15/2010 01",
                                   "01/15/85 ",
                                   " 01/15/85",
                                   "01102008",
                                   "0110/2008",
                                   "01/15/:\xcd",
                                   "01/15/8\xcd",
                                   "\xcd"
                                   "1/15/85",
                                   "01/1\xcd/85",
                                   "01/15/19\xcd"
                                   "5",
                                   "0a/15/85",
                                   "J1/15/85", // as digits, 15 May 1985
                                   "01/J5/85", // and 9 January 1985
                                   "01/15/1985/",
                                   "01\xff"}) {
        expect_decisions({{line, today, 254}});
    }
    expect_decisions({
        {"1/10/26", {2026, 1, 15}, 254},
        {std::string("01/15/8\0", 8), today, 254},
        {std::string("01\0"
                     "15\0"
                     "85",
                     8),
         today, 0}, // any character but a digit separates
        {"06 15 85", today, 0},
        {"06\xcd"
         "15\xff"
         "85",
         today, 0},
        {"06.15.1985", today, 0},
    });
}

TEST(AgeRule, TakesTheCenturyOfATwoDigitYearFromTheClock) {
    expect_decisions({
        {"01/01/26", {1980, 1, 1}, 0},   // 1926
        {"01/01/26", {2025, 12, 31}, 0}, // 1926
        {"01/01/26", {2026, 1, 1}, 1},   // 2026, born today
        {"03/01/26", {2026, 12, 23}, 1},
        {"12/31/25", {2025, 12, 31}, 1},
        {"12/31/08", {2026, 12, 31}, 0},
        {"06/15/65", {2065, 6, 15}, 1}, // 2065
        {"06/15/66", {2065, 6, 15}, 0}, // 1966
        {"01/01/47", {2065, 1, 1}, 0},  // the last birth that can be found of age
        {"12/31/47", {2065, 12, 30}, 1},
        {"01/01/48", {2065, 12, 31}, 1}, // its anniversary lies past 2065
        {"01/01/47", {2066, 1, 1}, 1},   // no clock after 2065 decides
        {"06/15/66", {2066, 1, 1}, 1},
    });
}

TEST(AgeRule, TakesAFourDigitYearAsWritten) {
    expect_decisions({
        {"01/15/1985", {2024, 6, 1}, 0},
        {"01/15/1920", {2024, 6, 1}, 0},
        {"06/15/1926", {2026, 6, 15}, 0}, // 100 years old
        {"06/15/26", {2026, 6, 15}, 1},   // the same line with two digits: born today
        {"03/01/2026", {2026, 12, 23}, 1},
        {"12/22/2026", {2026, 12, 23}, 1},
        {"01/15/2008", {2026, 1, 14}, 1},
        {"01/15/2008", {2026, 1, 15}, 0},
        {"01/01/1900", {1980, 1, 1}, 0},
        {"12/31/2065", {2065, 12, 31}, 1},
        {"12/31/1899", {2024, 6, 1}, 254},
        {"01/01/2066", {2024, 6, 1}, 254},
        {"01/01/0085", {2024, 6, 1}, 254},
    });
}

TEST(AgeRule, CountsFromTheCalendarDateThatADayPastTheMonthsEndReaches) {
    expect_decisions({
        {"02/29/06", {2024, 2, 29}, 1}, // 1 March 2006
        {"02/29/06", {2024, 3, 1}, 0},
        {"02/30/06", {2024, 3, 1}, 1}, // 2 March 2006
        {"02/30/06", {2024, 3, 2}, 0},
        {"02/31/06", {2024, 3, 2}, 1}, // 3 March 2006
        {"02/31/06", {2024, 3, 3}, 0},
        {"02/30/08", {2026, 2, 28}, 1}, // 1 March 2008
        {"02/30/08", {2026, 3, 1}, 0},
        {"04/31/07", {2025, 4, 30}, 1}, // 1 May 2007
        {"04/31/07", {2025, 5, 1}, 0},
        {"02/29/2008", {2026, 2, 28}, 1}, // a real leap day, 1 March in a common year
        {"02/29/2008", {2026, 3, 1}, 0},
    });
}

TEST(TodayText, IsMonthDayAndFourDigitYear) {
    const std::pair<platform::CalendarDate, std::string> cases[] = {
        {{1999, 12, 31}, "12-31-1999"}, {{2000, 1, 1}, "01-01-2000"}, {{1980, 1, 1}, "01-01-1980"},
        {{2099, 12, 31}, "12-31-2099"}, {{1979, 6, 1}, "00-00-0000"}, {{2100, 6, 1}, "00-00-0000"},
    };
    for (const auto& [date, expected] : cases) {
        EXPECT_EQ(string_of(today_text(date)), expected);
    }
}

// Every birth date from `first` to `last` in the line format `format` (month, day, year), on
// the day before, the day of and the day after its eighteenth anniversary.
void expect_calendar_anniversaries(int first, int last, const char* format, int year_modulus) {
    for (sys_days birth = sys_days{year{first} / January / 1};
         birth <= sys_days{year{last} / December / 31}; birth += days{1}) {
        const year_month_day born{birth};
        // The same month and day 18 years later; 29 February runs on into 1 March.
        const sys_days anniversary =
            sys_days{(born.year() + years{18}) / born.month() / 1} + days{unsigned(born.day()) - 1};
        char line[32];
        std::snprintf(line, sizeof line, format, unsigned(born.month()), unsigned(born.day()),
                      int(born.year()) % year_modulus);
        for (const int offset : {-1, 0, 1}) {
            const year_month_day today{anniversary + days{offset}};
            fake::machine().date = {uint16_t(int(today.year())), uint8_t(unsigned(today.month())),
                                    uint8_t(unsigned(today.day()))};
            const bool clock_readable = today.year() >= year{1980} && today.year() <= year{2065};
            const int expected = clock_readable && offset >= 0 ? 0 : 1;
            ASSERT_EQ(age_result(text(line)), expected) << line << " offset " << offset;
        }
    }
}

TEST(AgeRule, AgreesWithTheCalendarsEighteenthAnniversaryForEveryBirthDate) {
    // Two digits name these years on their anniversaries; four digits name every year.
    expect_calendar_anniversaries(1926, 2025, "%02u/%02u/%02d", 100);
    expect_calendar_anniversaries(1900, 2047, "%02u-%02u-%04d", 10000);
}

} // namespace
