// extended_real.h - the real numbers that texts are read into and written from: the 80-bit
// extended format of the coprocessor, worked by integer code alone, so that a 386 without a
// coprocessor and every other build give the same bits. Assumes only 32- and 64-bit integers.
#pragma once

#include <cstdint>

// Sign, 15-bit biased exponent and 64-bit significand whose integer bit is explicit, as the
// coprocessor keeps them; any bit pattern may be held, infinities and not-a-number included.
struct Real {
    uint64_t significand = 0;
    uint16_t sign_exponent = 0; // sign in the top bit, biased exponent below it
};

constexpr uint16_t REAL_SIGN = 0x8000;
constexpr uint16_t REAL_EXPONENT = 0x7FFF; // all ones: infinity or not a number
constexpr int32_t REAL_EXPONENT_BIAS = 16383;
constexpr uint64_t REAL_INTEGER_BIT = uint64_t{1} << 63;

// A nearest decimal of 18 significant digits: the magnitude is about 0.d1d2...d18 times ten
// to the power `point`, with the digits as an integer from 10^17 up to 10^18.
struct Decimal {
    uint64_t digits;
    int32_t point;
};
constexpr int32_t DECIMAL_DIGITS = 18;

inline bool real_is_negative(Real value) {
    return (value.sign_exponent & REAL_SIGN) != 0;
}
inline bool real_is_finite(Real value) {
    return (value.sign_exponent & REAL_EXPONENT) != REAL_EXPONENT;
}
inline bool real_is_zero(Real value) {
    return value.significand == 0;
}
inline Real real_negated(Real value) {
    return {value.significand, static_cast<uint16_t>(value.sign_exponent ^ REAL_SIGN)};
}

// The integer exactly; every 64-bit integer fits the significand.
Real real_from_integer(int64_t value);

// True when finite `a` is greater than finite `b`; a zero of either sign equals zero.
bool real_greater(Real a, Real b);

// The real nearest to digits x 10^power, ties to even, for digits above 0 and a value that
// lies between 10^-4933 and 10^4932, as a decimal text can give.
Real real_from_decimal(uint64_t digits, int32_t power);

// The nearest 18-digit decimal of the magnitude of a finite real that is not zero.
Decimal nearest_decimal(Real value);
