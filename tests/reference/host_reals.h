// host_reals.h - the system's extended reals beside the host's own 80-bit long double, the
// independent reference that the number tests and the fuzz target hold them to. x86 hosts.
#pragma once

#include "services/extended_real.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

static_assert(std::numeric_limits<long double>::digits == 64, "the host's long double is 80-bit");

// The host keeps the significand in bytes 0 to 7 and sign and exponent in bytes 8 and 9.
inline long double host_of(Real value) {
    long double host = 0;
    std::memcpy(&host, &value.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&host) + 8, &value.sign_exponent, 2);
    return host;
}

inline Real real_of(long double host) {
    Real value;
    std::memcpy(&value.significand, &host, 8);
    std::memcpy(&value.sign_exponent, reinterpret_cast<const char*>(&host) + 8, 2);
    return value;
}

inline std::string bits_of(Real value) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%04x:%016llx", value.sign_exponent,
                  static_cast<unsigned long long>(value.significand));
    return shown;
}

// Units in the last place between two reals of one sign: denormals and normals counted on
// one scale, so that the smallest normal follows the largest denormal.
inline unsigned __int128 place_of(Real value) {
    const unsigned __int128 exponent = value.sign_exponent & REAL_EXPONENT;
    const uint64_t fraction =
        exponent == 0 ? value.significand : value.significand ^ REAL_INTEGER_BIT;
    return (exponent << 63) + fraction;
}

inline unsigned __int128 units_apart(Real a, Real b) {
    if (real_is_negative(a) != real_is_negative(b)) {
        return real_is_zero(a) && real_is_zero(b) ? 0 : ~static_cast<unsigned __int128>(0);
    }
    return place_of(a) > place_of(b) ? place_of(a) - place_of(b) : place_of(b) - place_of(a);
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
