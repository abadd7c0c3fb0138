// numbers.cpp - value_of and number_text: the decimal and "&" radix forms a number is read
// in, and the integer, fixed and exponent forms it is written in. The arithmetic is that of
// extended_real.cpp; value_of makes no text, so the bytes it reads stay where they are.
#include "services/numbers.h"

#include "platform/letter_case.h"
#include "services/failure.h"

namespace {

struct Reader {
    const uint8_t* bytes;
    uint16_t length;
    uint16_t at;
};

bool has_more(const Reader& reader) {
    return reader.at < reader.length;
}

uint8_t next_byte(const Reader& reader) {
    return reader.bytes[reader.at];
}

// Takes the next byte when it is `byte`.
bool take(Reader& reader, uint8_t byte) {
    if (has_more(reader) && next_byte(reader) == byte) {
        ++reader.at;
        return true;
    }
    return false;
}

bool is_decimal_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Blank, tab and line feed come before a number; a carriage return does not.
void skip_blanks(Reader& reader) {
    while (has_more(reader) &&
           (next_byte(reader) == ' ' || next_byte(reader) == '\t' || next_byte(reader) == '\n')) {
        ++reader.at;
    }
}

// Significant digits of a decimal kept: 18 always fit in 64 bits.
constexpr int32_t KEPT_DIGITS = 18;
constexpr int32_t EXPONENT_CAP = 9999;
// A decimal whose point place plus exponent reaches this is saturated, and one whose sum
// reaches its negative is 0; in between, the value lies within the range of the real.
constexpr int32_t SATURATION_PLACE = 4933;
constexpr Real SATURATED_VALUE = {REAL_INTEGER_BIT, REAL_EXPONENT_BIAS + 127}; // 2^127

// The first 18 significant digits of a decimal as an integer, how many of them there are,
// and the place of the point: digits before it, or minus the zeros between it and the first
// significant digit.
struct Mantissa {
    uint64_t digits = 0;
    int32_t count = 0;
    int32_t point = 0;
};

void add_digit(Mantissa& mantissa, uint8_t digit, bool after_point) {
    if (mantissa.count == 0 && digit == 0) {
        mantissa.point -= after_point ? 1 : 0;
        return;
    }
    if (mantissa.count < KEPT_DIGITS) {
        mantissa.digits = mantissa.digits * 10 + digit;
        ++mantissa.count;
    }
    mantissa.point += after_point ? 0 : 1;
}

// Digits with at most one point among them; a second point ends the run.
Mantissa mantissa_of(Reader& reader) {
    Mantissa mantissa;
    bool after_point = false;
    while (has_more(reader)) {
        const uint8_t byte = next_byte(reader);
        if (byte == '.' && !after_point) {
            after_point = true;
        } else if (is_decimal_digit(byte)) {
            add_digit(mantissa, static_cast<uint8_t>(byte - '0'), after_point);
        } else {
            break;
        }
        ++reader.at;
    }
    return mantissa;
}

bool is_exponent_letter(uint8_t byte) {
    return byte == 'E' || byte == 'e' || byte == 'D' || byte == 'd';
}

// One optional "-" or "+"; true for "-".
bool take_sign(Reader& reader) {
    if (take(reader, '-')) {
        return true;
    }
    take(reader, '+');
    return false;
}

// A signed exponent after E, e, D or d; 0 when there is no letter or no digit after it.
int32_t exponent_of(Reader& reader) {
    if (!has_more(reader) || !is_exponent_letter(next_byte(reader))) {
        return 0;
    }
    ++reader.at;
    const bool negative = take_sign(reader);
    int32_t exponent = 0;
    while (has_more(reader) && is_decimal_digit(next_byte(reader))) {
        exponent = exponent * 10 + (next_byte(reader) - '0');
        exponent = exponent < EXPONENT_CAP ? exponent : EXPONENT_CAP;
        ++reader.at;
    }
    return negative ? -exponent : exponent;
}

Real decimal_value(Reader& reader) {
    const bool negative = take_sign(reader);
    const Mantissa mantissa = mantissa_of(reader);
    const int32_t exponent = exponent_of(reader);
    const int32_t place = mantissa.point + exponent;
    if (mantissa.count == 0 || place <= -SATURATION_PLACE) {
        return Real{};
    }
    const Real magnitude = place >= SATURATION_PLACE
                               ? SATURATED_VALUE
                               : real_from_decimal(mantissa.digits, place - mantissa.count);
    return negative ? real_negated(magnitude) : magnitude;
}

struct RadixLetter {
    uint8_t letter;
    uint8_t bits_per_digit;
};
constexpr RadixLetter RADIX_LETTERS[] = {{'B', 1}, {'H', 4}, {'O', 3}, {'Q', 3}};
constexpr uint8_t OCTAL_BITS = 3; // without a letter the digits are octal
constexpr uint8_t NOT_A_DIGIT = 16;

uint8_t radix_bits(Reader& reader) {
    if (has_more(reader)) {
        for (const RadixLetter& radix : RADIX_LETTERS) {
            if (letter_case::upper_case_of(next_byte(reader)) == radix.letter) {
                ++reader.at;
                return radix.bits_per_digit;
            }
        }
    }
    return OCTAL_BITS;
}

uint8_t digit_value(uint8_t byte) {
    if (is_decimal_digit(byte)) {
        return static_cast<uint8_t>(byte - '0');
    }
    const uint8_t upper = letter_case::upper_case_of(byte);
    return upper >= 'A' && upper <= 'F' ? static_cast<uint8_t>(upper - 'A' + 10) : NOT_A_DIGIT;
}

// What follows the digits and decides how their value is signed; "%" decides nothing.
enum class RadixSuffix { none, one_ampersand, two_ampersands, question_mark };

RadixSuffix suffix_of(Reader& reader) {
    if (take(reader, '?')) {
        return RadixSuffix::question_mark;
    }
    if (!take(reader, '&')) {
        return RadixSuffix::none;
    }
    return take(reader, '&') ? RadixSuffix::two_ampersands : RadixSuffix::one_ampersand;
}

// The digits' unsigned value read as the 16-, 32- or 64-bit integer that the form names: a
// value with the top bit of its width set is that width's negative, v - 2^16, v - 2^32 or
// v - 2^64, as the conversions to the narrower signed types give it.
int64_t signed_radix_value(uint64_t value, bool leading_zero, RadixSuffix suffix) {
    const auto as_64_bits = static_cast<int64_t>(value);
    if (suffix == RadixSuffix::question_mark) {
        return as_64_bits < 0 ? 0 : as_64_bits;
    }
    if (leading_zero || as_64_bits < 0) {
        return as_64_bits;
    }
    if (value >> 15 == 1 && suffix == RadixSuffix::none) {
        return static_cast<int16_t>(value);
    }
    if (value >> 31 == 1 && suffix != RadixSuffix::two_ampersands) {
        return static_cast<int32_t>(value);
    }
    return as_64_bits;
}

Real radix_value(Reader& reader) {
    ++reader.at; // the "&"
    const uint8_t bits = radix_bits(reader);
    uint64_t value = 0;
    bool any_digit = false;
    bool leading_zero = false;
    bool too_large = false;
    while (has_more(reader)) {
        const uint8_t digit = digit_value(next_byte(reader));
        if (digit >= (1u << bits)) {
            break;
        }
        leading_zero = any_digit ? leading_zero : digit == 0;
        any_digit = true;
        // A place at a time: in 16-bit code a 64-bit shift by a variable count is long.
        for (uint8_t i = 0; i < bits; ++i) {
            too_large = too_large || static_cast<int64_t>(value) < 0;
            value <<= 1;
        }
        value |= digit;
        ++reader.at;
    }
    if (!any_digit || too_large) {
        return Real{};
    }
    return real_from_integer(signed_radix_value(value, leading_zero, suffix_of(reader)));
}

// The 7 significant digits of a value, trailing zeros dropped: 0.d1...d(count) x 10^point.
struct SignificantDigits {
    uint8_t digit[NUMBER_TEXT_DIGITS];
    int32_t count;
    int32_t point;
};

// The decimal digits of the 18-digit integer, highest first, made by doubling: each bit from
// the top doubles the digits and adds itself, with carries between digits, so no 64-bit
// division is needed.
void decimal_digits(uint64_t value, uint8_t (&digit)[DECIMAL_DIGITS]) {
    for (uint8_t& d : digit) {
        d = 0;
    }
    for (int bit = 0; bit < 64; ++bit) {
        uint8_t carry = static_cast<int64_t>(value) < 0 ? 1 : 0;
        value <<= 1;
        for (int i = DECIMAL_DIGITS - 1; i >= 0; --i) {
            const uint8_t doubled = static_cast<uint8_t>(digit[i] * 2 + carry);
            carry = doubled >= 10 ? 1 : 0;
            digit[i] = static_cast<uint8_t>(doubled - carry * 10);
        }
    }
}

// The 18-digit decimal rounded again: its 8th digit, 5 or more, rounds the 7 up.
SignificantDigits significant_digits(Decimal decimal) {
    uint8_t all[DECIMAL_DIGITS];
    decimal_digits(decimal.digits, all);
    SignificantDigits digits{{}, NUMBER_TEXT_DIGITS, decimal.point};
    for (int32_t i = 0; i < NUMBER_TEXT_DIGITS; ++i) {
        digits.digit[i] = all[i];
    }
    if (all[NUMBER_TEXT_DIGITS] >= 5) {
        int32_t i = NUMBER_TEXT_DIGITS - 1;
        for (; i >= 0 && digits.digit[i] == 9; --i) {
            digits.digit[i] = 0;
        }
        if (i < 0) { // the carry reached the front: 9999999 became 10000000
            digits.digit[0] = 1;
            ++digits.point;
        } else {
            ++digits.digit[i];
        }
    }
    while (digits.digit[digits.count - 1] == 0) {
        --digits.count;
    }
    return digits;
}

// The longest written number: sign, seven digits, point, "E", exponent sign, four digits.
constexpr uint16_t NUMBER_TEXT_ROOM = 15;

struct Written {
    uint8_t bytes[NUMBER_TEXT_ROOM];
    uint16_t length = 0;
};

void put(Written& written, uint8_t byte) {
    written.bytes[written.length++] = byte;
}

// The digits with the point after `point` of them: zeros fill the places between the point and
// the digits on either side, and there is no zero in front of a leading point.
void put_digits(Written& written, const SignificantDigits& digits, int32_t point) {
    const int32_t end = digits.count > point ? digits.count : point;
    for (int32_t i = point < 0 ? point : 0; i < end; ++i) {
        if (i == point) {
            put(written, '.');
        }
        put(written,
            static_cast<uint8_t>('0' + (i >= 0 && i < digits.count ? digits.digit[i] : 0)));
    }
}

void put_unsigned(Written& written, uint32_t value) {
    uint8_t reversed[10];
    int32_t count = 0;
    do {
        reversed[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) {
        put(written, reversed[--count]);
    }
}

// Integer or fixed form while the point lies within 7 places of the digits, else the
// exponent form, whose digits have the point after the first.
void put_number(Written& written, const SignificantDigits& digits) {
    const int32_t point = digits.point;
    if (point <= NUMBER_TEXT_DIGITS && digits.count - point <= NUMBER_TEXT_DIGITS) {
        put_digits(written, digits, point);
        return;
    }
    put_digits(written, digits, 1);
    const int32_t exponent = point - 1;
    put(written, 'E');
    put(written, exponent >= 0 ? '+' : '-');
    put_unsigned(written, static_cast<uint32_t>(exponent >= 0 ? exponent : -exponent));
}

} // namespace

Real value_of(const Text& text) {
    Reader reader{bytes_of(text), length(text), 0};
    skip_blanks(reader);
    if (!has_more(reader)) {
        return Real{};
    }
    return next_byte(reader) == '&' ? radix_value(reader) : decimal_value(reader);
}

Text number_text(Real value) {
    if (!real_is_finite(value)) {
        raise_failure(failure::OVERFLOW);
    }
    if (real_is_zero(value)) {
        return text_literal(" 0");
    }
    Written written;
    put(written, real_is_negative(value) ? '-' : ' ');
    put_number(written, significant_digits(nearest_decimal(value)));
    return text_from(written.bytes, written.length);
}
