// extended_real.cpp - extended reals from integers and decimals and back to decimals, in
// integer code alone: no floating point, and every step a loop over 16-bit limbs whose
// products and quotients fit in 32 bits, so that the 16-bit DOS build needs no wider helper.
#include "services/extended_real.h"

namespace {

// A working value of 128 bits, limbs 0 to 7 (lowest first) times 2^exponent, with the top bit
// of limb 7 set between steps. Limbs 8 and 9 hold what a step makes above the 128 bits until
// it is shifted down. Bits that a step cannot keep leave a one in the lowest place, so that a
// value that is not exact never looks like an exact tie when it is rounded.
constexpr int KEPT_LIMBS = 8;
constexpr int LIMBS = 10;
constexpr uint16_t TOP_BIT = 0x8000;

struct Wide {
    uint16_t limb[LIMBS];
    int32_t exponent;
};

// Ten to a power is five to it, applied in steps of at most 13 fives (5^13 is the largest
// power of five in 32 bits), and two to it, which is exact in the exponent. Within a step the
// value is exact: it grows by less than 32 bits, and the quotients of dividing by five in
// turn are those of dividing by the step's power at once.
constexpr int32_t LARGEST_FIVE_STEP = 13;

constexpr uint64_t TEN_TO_THE_17 = 100000000000000000;
constexpr uint64_t TEN_TO_THE_18 = 1000000000000000000;

void multiply_by_five(Wide& w) {
    uint32_t carry = 0;
    for (uint16_t& limb : w.limb) {
        carry += uint32_t{limb} * 5;
        limb = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
}

// Gives whether the division left a remainder.
bool divide_by_five(Wide& w) {
    uint32_t remainder = 0;
    for (int i = LIMBS - 1; i >= 0; --i) {
        const uint32_t part = (remainder << 16) | w.limb[i];
        w.limb[i] = static_cast<uint16_t>(part / 5);
        remainder = part % 5;
    }
    return remainder != 0;
}

// One place right; a one shifted out stays as the lowest bit.
void halve(Wide& w) {
    const bool lost = (w.limb[0] & 1) != 0;
    for (int i = 0; i < LIMBS; ++i) {
        const uint16_t above = i + 1 < LIMBS ? w.limb[i + 1] : 0;
        w.limb[i] = static_cast<uint16_t>((w.limb[i] >> 1) | (above << 15));
    }
    w.limb[0] |= lost ? 1 : 0;
    ++w.exponent;
}

// `places` (1 to 15) places left at once.
void shift_up(Wide& w, int places) {
    for (int i = LIMBS - 1; i >= 0; --i) {
        const uint16_t below = i > 0 ? w.limb[i - 1] : 0;
        w.limb[i] = static_cast<uint16_t>((w.limb[i] << places) | (below >> (16 - places)));
    }
    w.exponent -= places;
}

// Sixteen places left at once, for a value whose top kept limb and those above it are empty.
void shift_up_by_limb(Wide& w) {
    for (int i = LIMBS - 1; i > 0; --i) {
        w.limb[i] = w.limb[i - 1];
    }
    w.limb[0] = 0;
    w.exponent -= 16;
}

// Back to 128 bits with the top bit set, after a step that may have grown the value.
void normalize(Wide& w) {
    while ((w.limb[KEPT_LIMBS] | w.limb[KEPT_LIMBS + 1]) != 0) {
        halve(w);
    }
    while (w.limb[KEPT_LIMBS - 1] == 0) {
        shift_up_by_limb(w); // a small integer would take many places one at a time
    }
    // The top kept limb is not empty now: its leading zeros are the places left to go.
    constexpr int WIDER_BITS = static_cast<int>(sizeof(unsigned)) * 8 - 16;
    const int places = __builtin_clz(w.limb[KEPT_LIMBS - 1]) - WIDER_BITS;
    if (places > 0) {
        shift_up(w, places);
    }
}

// value x 2^exponent, for a value that is not zero.
Wide wide_from(uint64_t value, int32_t exponent) {
    Wide w = {{}, exponent - 64};
    for (int i = KEPT_LIMBS / 2; i < KEPT_LIMBS; ++i) {
        w.limb[i] = static_cast<uint16_t>(value);
        value >>= 16;
    }
    normalize(w);
    return w;
}

// w x 5^fives, or w / 5^fives taken on w x 2^32 so that the quotient keeps its 128 bits.
void scale_by_fives(Wide& w, int32_t fives, bool up) {
    bool inexact = false;
    if (!up) {
        for (int i = LIMBS - 1; i >= 2; --i) {
            w.limb[i] = w.limb[i - 2];
        }
        w.limb[0] = w.limb[1] = 0;
        w.exponent -= 32;
    }
    for (int32_t i = 0; i < fives; ++i) {
        if (up) {
            multiply_by_five(w);
        } else {
            inexact = divide_by_five(w) || inexact;
        }
    }
    w.limb[0] |= inexact ? 1 : 0;
    normalize(w);
}

// w x 10^power: the one place where powers of ten are formed.
// Each step is exact or off by less than one unit in the 128th bit, a relative error below
// 2^-127; a power within 4950 takes at most 381 steps, so the result is within 2^-118 of the
// exact value, 2^-54 of a unit in the 64th bit. Rounding it to 64 bits is therefore within
// one unit of the exact value, and correct unless that lies within 2^-54 units of a tie.
// An exact step stays exact, so integers that fit in 64 bits come out exactly and exact
// ties are decided to even, as the coprocessor does.
void scale_by_ten(Wide& w, int32_t power) {
    w.exponent += power;
    int32_t fives = power < 0 ? -power : power;
    while (fives > 0) {
        const int32_t step = fives < LARGEST_FIVE_STEP ? fives : LARGEST_FIVE_STEP;
        scale_by_fives(w, step, power > 0);
        fives -= step;
    }
}

// The 128 bits of `w` shifted right by 64 + drop, and whether rounding to nearest, ties to
// even, adds one to them; `w` is left shifted by `drop`.
struct Rounding {
    uint64_t kept;
    bool up;
};

Rounding rounding_of(Wide& w, int32_t drop) {
    for (int32_t i = 0; i < drop; ++i) {
        halve(w);
    }
    uint64_t kept = 0;
    for (int i = KEPT_LIMBS - 1; i >= KEPT_LIMBS / 2; --i) {
        kept = (kept << 16) | w.limb[i];
    }
    const uint16_t below = w.limb[KEPT_LIMBS / 2 - 1];
    const bool rest = (below & ~TOP_BIT) != 0 || (w.limb[0] | w.limb[1] | w.limb[2]) != 0;
    return {kept, (below & TOP_BIT) != 0 && (rest || (kept & 1) != 0)};
}

// The real nearest to `w`; below the normal range it keeps fewer bits, as a denormal.
Real real_nearest(Wide& w) {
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

// Every 64-bit integer is exact in the 64-bit significand, so rounding keeps it as it is.
Real real_from_integer(int64_t value) {
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude == 0) {
        return Real{};
    }
    const Real real = real_from_decimal(magnitude, 0);
    return negative ? real_negated(real) : real;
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
    Wide w = wide_from(digits, 0);
    scale_by_ten(w, power);
    return real_nearest(w);
}

Decimal nearest_decimal(Real value) {
    const Wide w = wide_of(value);
    int32_t point = decimal_point_estimate(w.exponent + 127);
    for (;;) {
        // Scaled to between 10^16 and 10^19 while the point is at most one place off.
        Wide scaled = w;
        scale_by_ten(scaled, DECIMAL_DIGITS - point);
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
