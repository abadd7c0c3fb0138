// host_reals.h - the system's extended reals beside the host's own long double, the
// independent reference that the number tests and the fuzz target hold them to. It applies
// where that long double is the same 80-bit format (x86 hosts); HOST_HAS_EXTENDED_REALS says so.
#pragma once

#include "services/extended_real.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// Whether the host's long double is the 80-bit format of Real, laid out as x86 keeps it: the
// significand in bytes 0 to 7, sign and exponent in bytes 8 and 9. Other hosts have a 64-bit
// or 128-bit long double, or another byte order, and no reference here.
constexpr bool HOST_HAS_EXTENDED_REALS = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384 &&
                                         sizeof(long double) >= 10 &&
                                         __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Where the host has no such format, host_of gives a NaN, which equals nothing, so that a test
// that forgot to skip fails instead of passing; real_of gives zero.
inline long double host_of(Real value) {
    long double host = std::numeric_limits<long double>::quiet_NaN();
    if constexpr (HOST_HAS_EXTENDED_REALS) {
        std::memcpy(&host, &value.significand, 8);
        std::memcpy(reinterpret_cast<char*>(&host) + 8, &value.sign_exponent, 2);
    }
    return host;
}

inline Real real_of(long double host) {
    Real value{};
    if constexpr (HOST_HAS_EXTENDED_REALS) {
        std::memcpy(&value.significand, &host, 8);
        std::memcpy(&value.sign_exponent, reinterpret_cast<const char*>(&host) + 8, 2);
    }
    return value;
}

inline std::string bits_of(Real value) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%04x:%016llx", value.sign_exponent,
                  static_cast<unsigned long long>(value.significand));
    return shown;
}

// Units in the last place between two reals of one sign, denormals and normals counted on
// one scale (the exponent, then the fraction below the integer bit), so that the smallest
// normal follows the largest denormal. Exact below 2^63; any greater distance, and two reals
// of opposite signs that are not both zero, give UINT64_MAX.
inline uint64_t units_apart(Real a, Real b) {
    if (real_is_negative(a) != real_is_negative(b)) {
        return real_is_zero(a) && real_is_zero(b) ? 0 : UINT64_MAX;
    }
    const auto exponent = [](Real value) { return value.sign_exponent & REAL_EXPONENT; };
    const auto fraction = [&](Real value) {
        return exponent(value) == 0 ? value.significand : value.significand ^ REAL_INTEGER_BIT;
    };
    const bool a_above =
        exponent(a) != exponent(b) ? exponent(a) > exponent(b) : fraction(a) > fraction(b);
    const Real high = a_above ? a : b;
    const Real low = a_above ? b : a;
    // Each fraction is below 2^63, so the distance fits whenever the exponents differ by one.
    switch (exponent(high) - exponent(low)) {
    case 0:
        return fraction(high) - fraction(low);
    case 1:
        return (uint64_t{1} << 63) + fraction(high) - fraction(low);
    default:
        return UINT64_MAX;
    }
}

// What number_text must write for `value`: printf's 18 correctly rounded digits, then the 8th
// digit rounds the 7, and the integer, fixed or exponent form.
inline std::string expected_number_text(long double value) {
    if (value == 0) {
        return " 0";
    }
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.17Le", std::fabs(value));
    const std::string digits18 = std::string(1, printed[0]) + std::string(printed + 2, 17);
    int point = std::atoi(printed + 20) + 1;
    std::string digits = digits18.substr(0, 7);
    if (digits18[7] >= '5') {
        int i = 6;
        while (i >= 0 && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i < 0) {
            digits = "1000000";
            ++point;
        } else {
            ++digits[i];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());
    std::string written = std::signbit(value) ? "-" : " ";
    if (point >= count && point <= 7) {
        written += digits + std::string(point - count, '0');
    } else if (point < count && count - point <= 7) {
        written += point > 0 ? digits.substr(0, point) + "." + digits.substr(point)
                             : "." + std::string(-point, '0') + digits;
    } else {
        written += digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "E" +
                   (point >= 1 ? "+" : "-") + std::to_string(std::abs(point - 1));
    }
    return written;
}
