// numbers_fuzz.cpp - value_of and number_text on any input, held to a model of the number
// forms read through the host's strtold and to the host's printf digits. Assumes the host's
// 80-bit long double.
#include "services/numbers.h"
#include "services/pool.h"
#include "tests/fuzz/fuzz_platform.h"
#include "tests/reference/host_reals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// The model of value_of: what the number at the start of a text is, as the host reads it.

struct Expected {
    long double value;
    bool exact; // else within one unit in the last place
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int radix_digit(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (is_digit(c)) {
        return c - '0';
    }
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : 99;
}

Expected radix_model(const std::string& text, size_t at) {
    ++at; // "&"
    int radix = 8;
    if (at < text.size()) {
        switch (std::toupper(static_cast<unsigned char>(text[at]))) {
        case 'B':
            radix = 2, ++at;
            break;
        case 'H':
            radix = 16, ++at;
            break;
        case 'O':
        case 'Q':
            radix = 8, ++at;
            break;
        }
    }
    unsigned __int128 value = 0;
    size_t digits = 0;
    bool first_zero = false;
    while (at < text.size() && radix_digit(text[at]) < radix) {
        first_zero = digits == 0 ? radix_digit(text[at]) == 0 : first_zero;
        value = value * radix + radix_digit(text[at]);
        value = value > UINT64_MAX ? static_cast<unsigned __int128>(UINT64_MAX) + 1 : value;
        ++digits, ++at;
    }
    if (digits == 0 || value > UINT64_MAX) {
        return {0, true};
    }
    const auto v = static_cast<uint64_t>(value);
    const char next = at < text.size() ? text[at] : '\0';
    const char after = at + 1 < text.size() ? text[at + 1] : '\0';
    const int ampersands = next == '&' ? (after == '&' ? 2 : 1) : 0;
    const long double unsigned_value = static_cast<long double>(v);
    const long double wrapped_64 = unsigned_value - 18446744073709551616.0L;
    if (next == '?') {
        return {v < (uint64_t{1} << 63) ? unsigned_value : 0, true};
    }
    if (v >= (uint64_t{1} << 63)) {
        return {wrapped_64, true};
    }
    if (!first_zero && v >= 0x8000 && v <= 0xFFFF && ampersands == 0) {
        return {unsigned_value - 65536, true};
    }
    if (!first_zero && v >= 0x80000000 && v <= 0xFFFFFFFF && ampersands != 2) {
        return {unsigned_value - 4294967296.0L, true};
    }
    return {unsigned_value, true};
}

Expected decimal_model(const std::string& text, size_t at) {
    const bool negative = at < text.size() && text[at] == '-';
    at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
    std::string significant;
    long place = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '.' && !point) {
            point = true;
        } else if (is_digit(text[at])) {
            if (significant.empty() && text[at] == '0') {
                place -= point ? 1 : 0;
                continue;
            }
            significant += text[at];
            place += point ? 0 : 1;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (at < text.size() && std::string("EeDd").find(text[at]) != std::string::npos) {
        ++at;
        const bool negative_exponent = at < text.size() && text[at] == '-';
        at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), 9999L);
        }
        exponent = negative_exponent ? -exponent : exponent;
    }
    if (significant.empty() || place + exponent <= -4933) {
        return {0, true};
    }
    const std::string kept = significant.substr(0, 18);
    const long sum = place + exponent;
    long double magnitude = std::ldexp(1.0L, 127);
    if (sum < 4933) {
        const std::string form = "0." + kept + "E" + std::to_string(sum);
        magnitude = std::strtold(form.c_str(), nullptr);
    }
    const bool whole = sum >= static_cast<long>(kept.size()) && sum <= 18;
    return {negative ? -magnitude : magnitude, whole || sum >= 4933};
}

Expected value_model(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) {
        ++at;
    }
    if (at == text.size()) {
        return {0, true};
    }
    return text[at] == '&' ? radix_model(text, at) : decimal_model(text, at);
}

std::string string_of(const Text& text) {
    return std::string(reinterpret_cast<const char*>(bytes_of(text)), length(text));
}

// A pattern the coprocessor takes as a number of its own kind: the integer bit set exactly
// when the exponent is not zero.
bool canonical(Real value) {
    const bool integer_bit = (value.significand & REAL_INTEGER_BIT) != 0;
    return ((value.sign_exponent & REAL_EXPONENT) != 0) == integer_bit;
}

void check_number_text(Real value) {
    std::string written;
    const auto failure = fuzz::failure_of([&] { written = string_of(number_text(value)); });
    const bool finite = (value.sign_exponent & 0x7FFF) != 0x7FFF; // else infinite or no number
    if (!finite) {
        if (failure != 6) {
            fuzz::disagree("number_text of " + bits_of(value) + " did not fail with 6");
        }
        return;
    }
    if (failure) {
        fuzz::disagree("number_text of " + bits_of(value) + " raised " + fuzz::last_report());
    }
    if (canonical(value) && written != expected_number_text(host_of(value))) {
        fuzz::disagree("number_text of " + bits_of(value) + " is '" + written + "', printf's '" +
                       expected_number_text(host_of(value)) + "'");
    }
}

// value_of over a pool of exactly the text's size, whose only block the text is: a read past
// either end of it meets AddressSanitizer.
Real value_alone(const std::string& bytes) {
    if (bytes.empty()) {
        return value_of(Text{});
    }
    const auto memory = std::make_unique<uint8_t[]>(bytes.size());
    pool::start(memory.get(), static_cast<uint16_t>(bytes.size()));
    Real value;
    const auto failure = fuzz::failure_of([&] {
        const Text text = text_from(reinterpret_cast<const uint8_t*>(bytes.data()),
                                    static_cast<uint16_t>(bytes.size()));
        value = value_of(text);
    });
    if (failure) {
        fuzz::disagree("value_of raised " + fuzz::last_report());
    }
    return value;
}

void check_value_of(const std::string& bytes) {
    const Real value = value_alone(bytes);
    fuzz::start();
    const Expected expected = value_model(bytes);
    const Real reference = real_of(expected.value);
    const bool agrees =
        expected.exact ? host_of(value) == expected.value : units_apart(value, reference) <= 1;
    if (!agrees) {
        fuzz::disagree("value_of gives " + bits_of(value) + ", the model " + bits_of(reference));
    }
    check_number_text(value);
}

} // namespace

// Input: a first byte whose low bit chooses a text for value_of (0) or the ten bytes of a real
// for number_text (1), then those bytes. value_of must never fail, never read outside its
// text, and agree with the model: exact integers and radix values, other decimals within one
// unit in the last place of strtold; number_text must give printf's digits in the system's
// forms for every finite real, and fail with 6 for every other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) {
        return 0;
    }
    fuzz::start();
    if ((data[0] & 1) == 0) {
        check_value_of(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } else if (size >= 11) {
        Real value;
        std::memcpy(&value.significand, data + 1, 8);
        std::memcpy(&value.sign_exponent, data + 9, 2);
        check_number_text(value);
    }
    return 0;
}
