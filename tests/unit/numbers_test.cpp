// numbers_test.cpp - reading numbers from texts and writing reals as texts: the forms and
// edges of value_of and number_text, and the extended arithmetic checked against the host's
// own 80-bit long double (strtold, printf) as an independent reference; on a host without that
// format the tests that need it skip and say so.
#include "services/numbers.h"
#include "tests/fake/fake_platform.h"
#include "tests/reference/host_reals.h"
#include "tests/unit/texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

// The suites that hold the system's reals to the host's own.
class HostReference : public testing::Test {
  protected:
    // GTEST_SKIP returns from SetUp and marks the test as skipped, so its body does not run. Each
    // alias below gives this same fixture another suite name, and a test that needs the host's
    // format must therefore use TEST_F with one of them.
    void SetUp() override {
        if (!HOST_HAS_EXTENDED_REALS) {
            GTEST_SKIP() << "no reference on this host: its long double is not the 80-bit "
                            "format of the system's reals";
        }
    }
};
using ValueOf = HostReference;
using NumberText = HostReference;
using NearestDecimal = HostReference;
using RealFromInteger = HostReference;
using RealGreater = HostReference;

// Exact, since ldexp only sets the exponent. It is the value value_of gives, with the sign of the
// text, when a number is too large.
const long double TWO_TO_THE_127 = std::ldexp(1.0L, 127);

// Expected fractions need the L suffix: 1.2 without it would be rounded to a double first and
// differ from the 80-bit value.
struct ValueCase {
    std::string input;
    long double expected;
};

// The longest readable start of the text counts and the rest is ignored: "5A" is 5, "1.2.3" is
// 1.2, and "1E" without exponent digits is 1. Leading blanks, tabs and line feeds are skipped but
// a carriage return is not, so "\r5" is 0. A blank after the sign also ends the reading, and a
// sign before & gives 0. D serves as well as E for the exponent.
TEST_F(ValueOf, ReadsTheDecimalFormsOfTheYearTexts) {
    const ValueCase cases[] = {
        {"85", 85},
        {"08", 8},
        {"8", 8},
        {"25", 25},
        {"26", 26},
        {" 5", 5},
        {"5 ", 5},
        {"-3", -3},
        {".5", 0.5L},
        {"5.", 5},
        {"E5", 0},
        {"/5", 0},
        {"  ", 0},
        {"", 0},
        {"\t5", 5},
        {"\n5", 5},
        {"\r5", 0},
        {" \t\n 5", 5},
        {"5A", 5},
        {"+7", 7},
        {"1E2", 100},
        {"2D1", 20},
        {"1.2.3", 1.2L},
        {"- 5", 0},
        {"+", 0},
        {".", 0},
        {"-", 0},
        {"1E", 1},
        {"1E+", 1},
        {"1e-2", 0.01L},
        {"1d+2", 100},
        {"5e3x", 5000},
        {"2 E1", 2},
        {"-.5", -0.5L},
        {"000.000", 0},
        {"-0", 0},
        {"0.000120", 0.00012L},
        {"1 2", 1},
        {"+-1", 0},
        {"1E+00002", 100},
        {"0E5000", 0},
        {"-1E-00002", -0.01L},
        {"12.5E-1", 1.25L},
        {"&7", 7},
        {"-&7", 0},
    };
    for (const ValueCase& c : cases) {
        // Comparing as long double treats 0 and -0 as equal, so the "-0" case leaves the sign of
        // the zero open; the bits appear only in the message.
        const Real value = value_of(text(c.input));
        EXPECT_EQ(host_of(value), c.expected) << '\'' << c.input << "' gives " << bits_of(value);
    }
}

// Leading zeros do not use up any of the eighteen digits. A dropped digit before the point still
// counts as a place: in 1234567890123456789 the final 9 becomes a 0, while the .9 after eighteen
// nines simply disappears.
TEST_F(ValueOf, KeepsEighteenSignificantDigitsAndDropsTheRestUnrounded) {
    const ValueCase cases[] = {
        {"1234567890123456789", 1234567890123456780.0L},
        {"12345678901234567891", 12345678901234567800.0L},
        {"999999999999999999.9", 999999999999999999.0L},
        {"000000000000000000000000123", 123},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(host_of(value_of(text(c.input))), c.expected) << c.input;
    }
    const std::string zeros(20, '0');
    // Both texts of a pair must give the same bits, which needs no reference value. In the last
    // pair 31 nines are cut to 18; the 13 dropped ones raise the exponent from -5 to 8.
    const std::pair<std::string, std::string> same[] = {
        {".1234567890123456789", ".123456789012345678"},
        {"0." + zeros + std::string(21, '9'), "0." + zeros + std::string(18, '9')},
        {"-9" + std::string(30, '9') + "E-5", "-9" + std::string(17, '9') + "E8"},
    };
    for (const auto& [longer, kept] : same) {
        EXPECT_EQ(bits_of(value_of(text(longer))), bits_of(value_of(text(kept)))) << longer;
    }
}

// The limit is tested on the decimal place, not on the value: the digits before the point plus the
// exponent may run from -4932 to 4932. So 1E4932 has place 1 + 4932 = 4933 and saturates although
// a real could hold it, while 9.99E4931 has place 4932 and is read normally. At the low end
// 10E-4934 has place 2 - 4934 = -4932 and survives, but 1E-4934 has -4933 and becomes 0.
TEST_F(ValueOf, SaturatesAtTwoToThe127AndVanishesBelowTheRange) {
    const long double smallest = strtold("1E-4933", nullptr); // a denormal
    const ValueCase cases[] = {
        {"1E5000", TWO_TO_THE_127},
        {"-1E5000", -TWO_TO_THE_127},
        {"1E70000", TWO_TO_THE_127}, // the exponent stops at 9999
        {"1E-5000", 0},
        {"1E-70000", 0},
        {"1E4932", TWO_TO_THE_127}, // point place plus exponent 4933
        {".1E4933", TWO_TO_THE_127},
        {"9.99E4931", strtold("9.99E4931", nullptr)},
        {"1E-4933", smallest},
        {"1E-4934", 0},
        {"10E-4934", smallest},
        {"1" + std::string(5000, '0'), TWO_TO_THE_127},
        {"." + std::string(5000, '0') + "1", 0},
        {std::string(6000, '0') + "5", 5},
        {"1" + std::string(32749, '0'), TWO_TO_THE_127},
    };
    for (const ValueCase& c : cases) {
        // The message shows only the first 20 characters because some inputs are thousands of
        // characters long.
        EXPECT_EQ(host_of(value_of(text(c.input))), c.expected) << c.input.substr(0, 20);
    }
}

// Without a radix letter the digits are octal, so &17 is 15 and &8 has no valid digit and is 0.
// Reading stops at the first character that is not a digit of the radix. More than 64 significant
// bits give 0, but leading zeros are not counted towards that limit.
TEST_F(ValueOf, ReadsRadixFormsWithTheirSuffixesAndSignRules) {
    // The width written decides the sign. &HFFFF fills 16 bits and is -1, while &H0FFFF has one
    // digit more and is 65535. The suffix & widens to at least 32 bits, so &HFFFF& is 65535 but
    // &HFFFFFFFF& is still -1; && widens to 64. With ? the value is unsigned, and one that needs
    // the 64th bit gives 0.
    const ValueCase cases[] = {
        {"&7", 7},
        {"&8", 0},
        {"&17", 15},
        {"&H", 0},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&B101", 5},
        {"&b2", 0},
        {"&O17", 15},
        {"&q17", 15},
        {"&D7", 0},
        {"& H1", 0},
        {"&HFFFF", -1},
        {"&HFFFF%", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H0FFFF", 65535},
        {"&HFFFF&", 65535},
        {"&HFFFF?", 65535},
        {"&HFFFF???x", 65535},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&HFFFFFFFF&", -1},
        {"&HFFFFFFFF&&", 4294967295.0L},
        {"&H80000000", -2147483648.0L},
        {"&H080000000", 2147483648.0L},
        {"&HFFFFFFFFFFFFFFFF", -1},
        {"&H0FFFFFFFFFFFFFFFF&&", -1},
        {"&HFFFFFFFFFFFFFFFF?", 0},
        {"&H7FFFFFFFFFFFFFFF?", 9223372036854775807.0L},
        {"&H8000000000000000", -9223372036854775808.0L},
        {"&H10000000000000000", 0}, // 65 bits
        {"&H00000000000000000001", 1},
        {"&B" + std::string(64, '1'), -1},
        {"&B1" + std::string(64, '0'), 0},
        {"&1777777777777777777777", -1},
        {"&2000000000000000000000", 0},
        {" \t&H10", 16},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(host_of(value_of(text(c.input))), c.expected) << c.input;
    }
}

// Whole numbers of up to 18 digits, written plainly or with a point and an exponent that
// bring them back to whole numbers, are exact.
std::string digits_of(uint64_t value) {
    return std::to_string(value);
}

TEST_F(ValueOf, GivesWholeNumbersOfUpTo18DigitsExactly) {
    // The fixed seed repeats the same sequence on each run, so a failing form can be reproduced.
    std::mt19937_64 random(1925);
    for (int i = 0; i < 3000; ++i) {
        const int width = 1 + static_cast<int>(random() % 18);
        // Ends as 10 to the power of width, at most 10^18, which fits in 64 bits.
        uint64_t limit = 1;
        for (int d = 0; d < width; ++d) {
            limit *= 10;
        }
        const uint64_t whole = random() % limit;
        const std::string digits = digits_of(whole);
        const size_t point = random() % (digits.size() + 1);
        // For the digits 1234 and point 1 the fourth form is 1.234E3, and for point 0 it is
        // .1234E4. The last form appends three zeros and takes them back with D-3; with 18 digits
        // those zeros are the ones dropped, which loses nothing.
        const std::string forms[] = {
            digits,
            "-" + digits,
            "00" + digits + ".",
            digits.substr(0, point) + "." + digits.substr(point) + "E" +
                std::to_string(digits.size() - point),
            digits + "000D-3",
        };
        // Exact, because the 64-bit significand holds every whole number below 10^18.
        const long double expected = static_cast<long double>(whole);
        for (const std::string& form : forms) {
            const long double signed_expected = form[0] == '-' ? -expected : expected;
            ASSERT_EQ(host_of(value_of(text(form))), signed_expected) << form;
        }
    }
}

// M x 125 is odd and needs 65 bits for these M, so M x 1000 lies exactly halfway between two
// reals; strtold, like the coprocessor, takes the one with the even significand.
TEST_F(ValueOf, BreaksExactTiesToEven) {
    // The four odd values tie in both directions. 147573952589676413 x 125 is
    // 18446744073709551625, whose half ends in 812.5 and goes down to the even 812; the next M
    // goes up.
    for (uint64_t m = 147573952589676413; m < 147573952589676421; m += 2) {
        const std::string input = digits_of(m) + "E3";
        const Real value = value_of(text(input));
        EXPECT_EQ(bits_of(value), bits_of(real_of(strtold(input.c_str(), nullptr)))) << input;
    }
}

// A decimal of at most 18 significant digits whose point place plus exponent stays within
// the range, in forms that strtold reads the same way.
std::string random_decimal(std::mt19937_64& random, int lowest_place, int highest_place) {
    const int count = 1 + static_cast<int>(random() % 18);
    // The first digit is never 0, so count is the true number of significant digits.
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int i = 1; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    const int point = static_cast<int>(random() % (count + 1));
    const int span = highest_place - lowest_place + 1;
    const int place = lowest_place + static_cast<int>(random() % span);
    const std::string signs[] = {"", "+", "-"};
    // Subtracting point keeps the value independent of where the point stands: digits 1234 with
    // point 2 and place 5 give 12.34E3, and with point 0 they give .1234E5, both 12340.
    return signs[random() % 3] + std::string(random() % 3, '0') + digits.substr(0, point) + "." +
           digits.substr(point) + (random() % 2 ? "E" : "e") + std::to_string(place - point);
}

// One unit in the last place is tolerated here; exact results are demanded only of whole numbers
// and ties. ASSERT_LE needs a void function and leaves only this helper, so the caller's loop goes
// on after a failure.
void expect_within_one_unit_of_strtold(const std::string& input) {
    const Real value = value_of(text(input));
    const Real reference = real_of(strtold(input.c_str(), nullptr));
    ASSERT_LE(units_apart(value, reference), 1u)
        << input << " gives " << bits_of(value) << ", the host " << bits_of(reference);
}

TEST_F(ValueOf, IsWithinOneUnitOfTheHostAcrossTheWholeRange) {
    std::mt19937_64 random(2025);
    for (int i = 0; i < 3000; ++i) {
        expect_within_one_unit_of_strtold(random_decimal(random, -4931, 4932));
    }
    for (int i = 0; i < 1000; ++i) { // everyday sizes
        expect_within_one_unit_of_strtold(random_decimal(random, -20, 20));
    }
    for (int i = 0; i < 1000; ++i) { // denormals and the smallest normals
        expect_within_one_unit_of_strtold(random_decimal(random, -4932, -4900));
    }
}

struct TextCase {
    long double value;
    std::string expected;
};

// The form is chosen after rounding to seven digits: 9999999.5 becomes 10000000, which has eight
// places and is written 1E+7. Small values stay fixed while seven decimals suffice, so .0001234 is
// fixed but 0.00001234 needs eight and becomes 1.234E-5. Trailing zeros go, as in the smallest
// denormal, where 3.645200 is written 3.6452. Zero has no minus sign.
TEST_F(NumberText, WritesIntegerFixedAndExponentForms) {
    const TextCase cases[] = {
        {1925, " 1925"},
        {2025, " 2025"},
        {0, " 0"},
        {-0.0L, " 0"},
        {-3, "-3"},
        {1000, " 1000"},
        {100, " 100"},
        {1234567, " 1234567"},
        {1234567.8L, " 1234568"},
        {12345678, " 1.234568E+7"},
        {10000000, " 1E+7"},
        {9999999.5L, " 1E+7"}, // the carry reaches the front
        {9999999.4L, " 9999999"},
        {0.5L, " .5"},
        {-0.5L, "-.5"},
        {0.1L, " .1"},
        {123.456L, " 123.456"},
        {0.0001234L, " .0001234"},
        {0.00001234L, " 1.234E-5"},
        {1e-7L, " .0000001"},
        {1e-8L, " 1E-8"},
        {0.12345675L, " .1234568"},
        {1.5e300L, " 1.5E+300"},
        {-1e-300L, "-1E-300"},
        {TWO_TO_THE_127, " 1.701412E+38"},
        {std::numeric_limits<long double>::max(), " 1.189731E+4932"},
        {std::numeric_limits<long double>::denorm_min(), " 3.6452E-4951"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(string_of(number_text(real_of(c.value))), c.expected) << c.expected;
    }
}

// The 18-digit decimal comes first, ties to even, and only then its 8th digit rounds: a value
// just under a 7-digit tie can round up, which printf's single rounding never does.
TEST_F(NumberText, RoundsToEighteenDigitsBeforeSeven) {
    // The first value has 19 digits; cut to 18 it rounds up to 123456750000000000, whose eighth
    // digit 5 then lifts 1234567 to 1234568. The third stops at 123456749999999998, whose eighth
    // digit is 4, so it stays 1234567.
    const TextCase cases[] = {
        {1234567499999999999.0L, " 1.234568E+18"},
        {1234567499999999995.0L, " 1.234568E+18"}, // tie, up to the even 18th digit
        {1234567499999999985.0L, " 1.234567E+18"}, // tie, down to the even 18th digit
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(string_of(number_text(real_of(c.value))), c.expected) << c.expected;
    }
}

TEST_F(NumberText, RefusesInfinitiesAndNotANumberWith6) {
    const Real infinity = real_of(std::numeric_limits<long double>::infinity());
    const Real not_finite[] = {
        infinity,
        real_negated(infinity),
        real_of(std::numeric_limits<long double>::quiet_NaN()),
        real_of(std::numeric_limits<long double>::signaling_NaN()),
        Real{0, REAL_EXPONENT}, // pseudo-infinity without its integer bit
    };
    for (const Real value : not_finite) {
        EXPECT_EQ(fake::failure_of([&] { number_text(value); }), 6) << bits_of(value);
    }
}

// Any finite bit pattern: a biased exponent over the whole range, denormals included.
long double random_real(std::mt19937_64& random) {
    Real value;
    // The remainder stays below REAL_EXPONENT, the exponent of infinities and NaNs, which
    // number_text refuses.
    const auto exponent = static_cast<uint16_t>(random() % REAL_EXPONENT);
    // With exponent 0 the shift clears the integer bit and leaves a denormal. With any other
    // exponent that bit must be set, or the pattern is not a valid number for the host.
    value.significand = exponent == 0 ? random() >> 1 : random() | REAL_INTEGER_BIT;
    value.sign_exponent = static_cast<uint16_t>(exponent | (random() % 2 ? REAL_SIGN : 0));
    return host_of(value);
}

void expect_number_text_like_printf(long double value) {
    ASSERT_EQ(string_of(number_text(real_of(value))), expected_number_text(value))
        << bits_of(real_of(value));
}

TEST_F(NumberText, AgreesWithTheHostOnRandomValues) {
    std::mt19937_64 random(1985);
    for (int i = 0; i < 3000; ++i) {
        expect_number_text_like_printf(random_real(random));
    }
    for (int i = 0; i < 2000; ++i) { // near the 7-digit ties at everyday sizes
        // Seven digits followed by a 5, such as 12345675E-3, with exponents from -20 to 9.
        const std::string tie = std::to_string(1000000 + random() % 9000000) + "5E" +
                                std::to_string(static_cast<int>(random() % 30) - 20);
        const long double value = strtold(tie.c_str(), nullptr);
        expect_number_text_like_printf(value);
        // The neighbour below the tie tests the double rounding. At 12345675 it is only about
        // 1E-12 lower, while the 18th digit is worth 1E-10, so it rounds back onto the tie and
        // must give the same text.
        expect_number_text_like_printf(std::nextafter(value, 0.0L));
    }
    for (int i = 0; i < 1000; ++i) {
        // The random shift spreads the integers over all bit lengths, so short numbers come up as
        // often as long ones.
        expect_number_text_like_printf(static_cast<long double>(random() >> (random() % 64)));
    }
}

void expect_nearest_decimal_like_printf(long double value) {
    char printed[64];
    // Seventeen decimals after the leading digit make the 18 digits wanted. Without fabs a minus
    // sign would shift the fixed positions used below: the digit at 0, the point at 1, the
    // decimals from 2, the e at 19 and the exponent from 20.
    std::snprintf(printed, sizeof printed, "%.17Le", std::fabs(value));
    const std::string digits = std::string(1, printed[0]) + std::string(printed + 2, 17);
    const Decimal decimal = nearest_decimal(real_of(value));
    ASSERT_EQ(std::to_string(decimal.digits), digits) << printed;
    // The point counts places from in front of the first digit, one more than the printed
    // exponent: 1925 is printed as 1.925...e+03 and has point 4.
    ASSERT_EQ(decimal.point, std::atoi(printed + 20) + 1) << printed;
}

// The decimal point is first estimated from the binary exponent; every binary exponent and
// both sides of every power of ten show that the estimate is always put right.
TEST_F(NearestDecimal, AgreesWithTheHostAtEveryScale) {
    // From the smallest denormal to the largest power of two that is still finite.
    for (int power = -16445; power <= 16383; ++power) {
        expect_nearest_decimal_like_printf(std::ldexp(1.0L, power));
    }
    for (int power = -4950; power <= 4932; ++power) {
        const long double ten = strtold(("1E" + std::to_string(power)).c_str(), nullptr);
        expect_nearest_decimal_like_printf(ten);
        // For normal reals this neighbour is nearer to the power of ten than 18 digits can show,
        // so its nines must carry over into a 1 with zeros and move the point by one.
        expect_nearest_decimal_like_printf(std::nextafter(ten, 0.0L));
        // The second argument only gives the direction, so it does no harm that 2 * ten overflows
        // to infinity at the largest power.
        expect_nearest_decimal_like_printf(std::nextafter(ten, 2 * ten));
    }
}

TEST_F(NearestDecimal, BreaksExactTiesToEven) {
    // 52429 / 2^19 and 52431 / 2^19 end in a 5 in the 19th digit, as do the integers.
    const long double ties[] = {52429.0L / 524288, 52431.0L / 524288, 1000000000000000005.0L,
                                1000000000000000015.0L};
    for (const long double tie : ties) {
        expect_nearest_decimal_like_printf(tie);
    }
    // Written out so that these two do not rest on the host's printf. 52429 / 2^19 is
    // 0.1000003814697265625, and the final 5 leaves the even 2 before it; 52431 / 2^19 ends in
    // 1875, where the odd 7 goes up to 8.
    EXPECT_EQ(nearest_decimal(real_of(52429.0L / 524288)).digits, 100000381469726562u);
    EXPECT_EQ(nearest_decimal(real_of(52431.0L / 524288)).digits, 100004196166992188u);
}

// No rounding can occur, since even the largest magnitude, 2^63 for the minimum, fits the 64-bit
// significand.
TEST_F(RealFromInteger, IsExactForEverySixtyFourBitInteger) {
    const int64_t edges[] = {0,
                             1,
                             -1,
                             25,
                             -32768,
                             65535,
                             std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min()};
    for (const int64_t n : edges) {
        EXPECT_EQ(host_of(real_from_integer(n)), static_cast<long double>(n)) << n;
    }
    std::mt19937_64 random(1926);
    for (int i = 0; i < 1000; ++i) {
        // Only an unshifted number with its top bit set turns negative here, so negative values
        // come mainly from the edges above.
        const auto n = static_cast<int64_t>(random() >> (random() % 64));
        ASSERT_EQ(host_of(real_from_integer(n)), static_cast<long double>(n)) << n;
    }
}

TEST_F(RealGreater, OrdersLikeTheHost) {
    // Chosen for the places where comparing bits could mislead: 0 and -0 are equal despite their
    // signs, the smallest normal and the denormal next to it differ in exponent, 25 and its
    // neighbour differ only in the last bit, and among negative values the larger magnitude is the
    // smaller number.
    const long double values[] = {0,
                                  -0.0L,
                                  std::numeric_limits<long double>::denorm_min(),
                                  -std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::min(),
                                  std::nextafter(std::numeric_limits<long double>::min(), 0.0L),
                                  0.5L,
                                  -0.5L,
                                  25,
                                  std::nextafter(25.0L, 26.0L),
                                  26,
                                  -25,
                                  -26,
                                  TWO_TO_THE_127,
                                  std::numeric_limits<long double>::max(),
                                  -std::numeric_limits<long double>::max()};
    // Each value also meets itself, where the answer must be false.
    for (const long double a : values) {
        for (const long double b : values) {
            EXPECT_EQ(real_greater(real_of(a), real_of(b)), a > b) << a << " > " << b;
        }
    }
}

// A plain TEST, so it runs on every host: it uses no long double. The pivot itself is not greater
// than the pivot, and 08 is read as decimal 8.
TEST(Numbers, YearTextsAgainstThePivotAndYearsBackToText) {
    const Real pivot = real_from_integer(25);
    EXPECT_TRUE(real_greater(value_of(text("26")), pivot));
    EXPECT_FALSE(real_greater(value_of(text("25")), pivot));
    EXPECT_FALSE(real_greater(value_of(text("08")), pivot));
    for (int year = 1925; year <= 2025; ++year) {
        const std::string digits = std::to_string(year);
        EXPECT_EQ(string_of(number_text(value_of(text(digits)))), " " + digits);
    }
}

} // namespace
