// extended_real.cpp - extended reals from integers and decimals and back to decimals, in
// integer code alone: no floating point and no integer wider than 64 bits, so that the 16-bit
// DOS build compiles it to the same arithmetic; wider products are built from 32-bit halves.
#include "services/extended_real.h"

#include <bit>

namespace {

// A working value of 128 bits: (high x 2^64 + low) x 2^exponent, with the top bit of high
// set. Bits that a step cannot keep leave a one in the lowest place, so that a value that is
// not exact never looks like an exact tie when it is rounded.
struct Wide {
    uint64_t high;
    uint64_t low;
    int32_t exponent;
};

// Ten to a power is five to it, applied in steps no larger than 5^13, the largest power of
// five in 32 bits, and two to it, which is exact in the exponent.
constexpr uint32_t FIVE_POWERS[] = {1,       5,        25,        125,       625,
                                    3125,    15625,    78125,     390625,    1953125,
                                    9765625, 48828125, 244140625, 1220703125};
constexpr int32_t LARGEST_FIVE_STEP = 13;

constexpr uint64_t TEN_TO_THE_17 = 100000000000000000;
constexpr uint64_t TEN_TO_THE_18 = 1000000000000000000;

uint32_t upper_half(uint64_t value) {
    return static_cast<uint32_t>(value >> 32);
}
uint32_t lower_half(uint64_t value) {
    return static_cast<uint32_t>(value);
}
uint64_t joined(uint32_t upper, uint32_t lower) {
    return (uint64_t{upper} << 32) | lower;
}

// value x 2^exponent, for a value that is not zero.
Wide wide_from(uint64_t value, int32_t exponent) {
    const int shift = std::countl_zero(value);
    return {value << shift, 0, exponent - shift - 64};
}

// `w`, whose 128 bits may have 32 more above them in `over`, back to 128 bits with the top
// bit set; `inexact` tells that the step that made it has already lost bits.
Wide normalized(uint32_t over, Wide w, bool inexact) {
    if (over != 0) {
        const int shift = 32 - std::countl_zero(over);
        inexact = inexact || (w.low << (64 - shift)) != 0;
        w.low = (w.low >> shift) | (w.high << (64 - shift));
        w.high = (w.high >> shift) | (uint64_t{over} << (64 - shift));
        w.exponent += shift;
    }
    if (inexact) {
        w.low |= 1;
    }
    return w;
}

Wide times(Wide w, uint32_t factor) {
    uint32_t words[] = {lower_half(w.low), upper_half(w.low), lower_half(w.high),
                        upper_half(w.high)}; // lowest first
    uint64_t carry = 0;
    for (uint32_t& word : words) {
        const uint64_t product = uint64_t{word} * factor + carry;
        word = lower_half(product);
        carry = product >> 32;
    }
    const Wide product = {joined(words[3], words[2]), joined(words[1], words[0]), w.exponent};
    return normalized(lower_half(carry), product, false);
}

// w / divisor, worked on w x 2^32 so that the quotient keeps at least 128 bits.
Wide divided(Wide w, uint32_t divisor) {
    uint32_t words[] = {upper_half(w.high), lower_half(w.high), upper_half(w.low),
                        lower_half(w.low), 0}; // highest first
    uint64_t remainder = 0;
    for (uint32_t& word : words) {
        const uint64_t part = (remainder << 32) | word;
        const uint64_t quotient = part / divisor;
        remainder = part - quotient * divisor;
        word = lower_half(quotient);
    }
    const Wide quotient = {joined(words[1], words[2]), joined(words[3], words[4]), w.exponent - 32};
    return normalized(words[0], quotient, remainder != 0);
}

// w x 10^power: the one place where powers of ten are formed.
// Each step is exact or off by less than one unit in the 128th bit, a relative error below
// 2^-127; a power within 4950 takes at most 381 steps, so the result is within 2^-118 of the
// exact value, 2^-54 of a unit in the 64th bit. Rounding it to 64 bits is therefore within
// one unit of the exact value, and correct unless that lies within 2^-54 units of a tie.
// An exact step stays exact, so integers that fit in 64 bits come out exactly and exact
// ties are decided to even, as the coprocessor does.
Wide scaled_by_ten(Wide w, int32_t power) {
    w.exponent += power;
    int32_t fives = power < 0 ? -power : power;
    while (fives > 0) {
        const int32_t step = fives < LARGEST_FIVE_STEP ? fives : LARGEST_FIVE_STEP;
        w = power > 0 ? times(w, FIVE_POWERS[step]) : divided(w, FIVE_POWERS[step]);
        fives -= step;
    }
    return w;
}

// The 128 bits of `w` shifted right by 64 + drop (drop below 64), and whether rounding to
// nearest, ties to even, adds one to them.
struct Rounding {
    uint64_t kept;
    bool up;
};

Rounding rounding_of(const Wide& w, int32_t drop) {
    if (drop == 0) {
        const bool past_half_or_odd = (w.low << 1) != 0 || (w.high & 1) != 0;
        return {w.high, (w.low >> 63) != 0 && past_half_or_odd};
    }
    const uint64_t kept = w.high >> drop;
    const uint64_t half = uint64_t{1} << (drop - 1);
    const bool rest = (w.high & (half - 1)) != 0 || w.low != 0;
    return {kept, (w.high & half) != 0 && (rest || (kept & 1) != 0)};
}

// The real nearest to `w`; below the normal range it keeps fewer bits, as a denormal. The
// values of decimal texts never come near the 64 bits below the normal range that it can drop.
Real real_nearest(const Wide& w) {
    int32_t biased = w.exponent + 127 + REAL_EXPONENT_BIAS;
    const int32_t drop = biased < 1 ? 1 - biased : 0;
    const Rounding rounding = rounding_of(w, drop);
    uint64_t significand = rounding.kept + (rounding.up ? 1 : 0);
    if (significand == 0) { // the carry left the top bit
        significand = REAL_INTEGER_BIT;
        ++biased;
    }
    if (drop > 0) { // a denormal, unless rounding reached the smallest normal
        biased = (significand & REAL_INTEGER_BIT) != 0 ? 1 : 0;
    }
    return {significand, static_cast<uint16_t>(biased)};
}

Wide wide_of(Real value) {
    const int32_t biased = value.sign_exponent & REAL_EXPONENT;
    // A denormal has the scale of the smallest normal, without its integer bit.
    const int32_t scale = (biased == 0 ? 1 : biased) - REAL_EXPONENT_BIAS - 63;
    return wide_from(value.significand, scale);
}

// The decimal point of a value whose top bit has place `binary_place`, as
// floor(binary_place x log10 2) + 1 with log10 2 as 78913 / 2^18: at most one place off.
int32_t decimal_point_estimate(int32_t binary_place) {
    return ((binary_place * 78913) >> 18) + 1;
}

// -1, 0 or 1 as the magnitude of finite `a` is below, equal to or above that of `b`: for
// finite values, exponent and then significand order the magnitudes.
int magnitude_order(Real a, Real b) {
    const uint16_t a_exponent = a.sign_exponent & REAL_EXPONENT;
    const uint16_t b_exponent = b.sign_exponent & REAL_EXPONENT;
    if (a_exponent != b_exponent) {
        return a_exponent < b_exponent ? -1 : 1;
    }
    if (a.significand != b.significand) {
        return a.significand < b.significand ? -1 : 1;
    }
    return 0;
}

} // namespace

Real real_from_integer(int64_t value) {
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude == 0) {
        return Real{};
    }
    const int shift = std::countl_zero(magnitude);
    const int32_t biased = REAL_EXPONENT_BIAS + 63 - shift;
    return {magnitude << shift, static_cast<uint16_t>((negative ? REAL_SIGN : 0) | biased)};
}

bool real_greater(Real a, Real b) {
    if (real_is_zero(a) && real_is_zero(b)) {
        return false;
    }
    if (real_is_negative(a) != real_is_negative(b)) {
        return !real_is_negative(a);
    }
    const int order = magnitude_order(a, b);
    return real_is_negative(a) ? order < 0 : order > 0;
}

Real real_from_decimal(uint64_t digits, int32_t power) {
    return real_nearest(scaled_by_ten(wide_from(digits, 0), power));
}

Decimal nearest_decimal(Real value) {
    const Wide w = wide_of(value);
    int32_t point = decimal_point_estimate(w.exponent + 127);
    for (;;) {
        // Scaled to between 10^16 and 10^19 while the point is at most one place off.
        const Wide scaled = scaled_by_ten(w, DECIMAL_DIGITS - point);
        const Rounding rounding = rounding_of(scaled, -scaled.exponent - 64);
        if (rounding.kept < TEN_TO_THE_17) {
            --point;
        } else if (rounding.kept >= TEN_TO_THE_18) {
            ++point;
        } else {
            const uint64_t digits = rounding.kept + (rounding.up ? 1 : 0);
            if (digits == TEN_TO_THE_18) {
                return {TEN_TO_THE_17, point + 1};
            }
            return {digits, point};
        }
    }
}
