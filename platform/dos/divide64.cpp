// divide64.cpp - the 64-bit division helpers that the compiler calls for uint64_t and int64_t
// '/' and '%'. The host's libgcc holds 32-bit protected-mode code, which cannot run here.
// Freestanding; the quotient digit steps use the 386's 64-by-32-bit DIVL.
#include <cstdint>

namespace {

struct Division {
    uint64_t quotient;
    uint64_t remainder;
};

// (high:low) / divisor, where high < divisor, so the quotient fits in 32 bits.
uint32_t divide_step(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder) {
    uint32_t quotient;
    asm("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
}

Division divide(uint64_t dividend, uint64_t divisor) {
    if ((divisor >> 32) == 0) {
        // Two hardware steps; a zero divisor faults like any other division by zero.
        uint32_t narrow = static_cast<uint32_t>(divisor);
        uint32_t high = static_cast<uint32_t>(dividend >> 32);
        uint32_t remainder;
        uint32_t quotient_high = divide_step(0, high, narrow, remainder);
        uint32_t quotient_low =
            divide_step(remainder, static_cast<uint32_t>(dividend), narrow, remainder);
        return {(static_cast<uint64_t>(quotient_high) << 32) | quotient_low, remainder};
    }
    // A divisor of 2^32 or more leaves a quotient of at most 32 bits: shift and subtract.
    Division result = {0, 0};
    for (int bit = 63; bit >= 0; --bit) {
        result.remainder = (result.remainder << 1) | ((dividend >> bit) & 1);
        if (result.remainder >= divisor) {
            result.remainder -= divisor;
            result.quotient |= uint64_t{1} << bit;
        }
    }
    return result;
}

uint64_t magnitude(int64_t value) {
    return value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
}

int64_t with_sign(uint64_t value, bool negative) {
    return static_cast<int64_t>(negative ? ~value + 1 : value);
}

} // namespace

extern "C" {

uint64_t __udivdi3(uint64_t dividend, uint64_t divisor) {
    return divide(dividend, divisor).quotient;
}

uint64_t __umoddi3(uint64_t dividend, uint64_t divisor) {
    return divide(dividend, divisor).remainder;
}

// Called where one expression needs both the quotient and the remainder.
uint64_t __udivmoddi4(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
    Division result = divide(dividend, divisor);
    *remainder = result.remainder;
    return result.quotient;
}

// C++ division truncates toward zero; the remainder takes the sign of the dividend.
int64_t __divdi3(int64_t dividend, int64_t divisor) {
    uint64_t quotient = divide(magnitude(dividend), magnitude(divisor)).quotient;
    return with_sign(quotient, (dividend < 0) != (divisor < 0));
}

int64_t __moddi3(int64_t dividend, int64_t divisor) {
    uint64_t remainder = divide(magnitude(dividend), magnitude(divisor)).remainder;
    return with_sign(remainder, dividend < 0);
}

int64_t __divmoddi4(int64_t dividend, int64_t divisor, int64_t* remainder) {
    Division result = divide(magnitude(dividend), magnitude(divisor));
    *remainder = with_sign(result.remainder, dividend < 0);
    return with_sign(result.quotient, (dividend < 0) != (divisor < 0));
}

} // extern "C"
