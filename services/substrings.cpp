// substrings.cpp - left, middle and right parts of a text, each a new text of the part alone.
#include "services/substrings.h"

#include "services/failure.h"

namespace {

uint16_t at_most(int16_t n, uint16_t available) {
    return static_cast<uint16_t>(n) < available ? static_cast<uint16_t>(n) : available;
}

Text part_of(const Text& text, uint16_t first, uint16_t count) {
    if (count == 0) {
        return Text{};
    }
    return text_from(bytes_of(text) + first, count);
}

void refuse_negative(int16_t n) {
    if (n < 0) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
}

} // namespace

Text left_of(const Text& text, int16_t n) {
    refuse_negative(n);
    return part_of(text, 0, at_most(n, length(text)));
}

Text mid_of(const Text& text, int16_t start, int16_t n) {
    refuse_negative(n);
    if (start < 1) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
    const uint16_t first = static_cast<uint16_t>(start - 1);
    const uint16_t available =
        first < length(text) ? static_cast<uint16_t>(length(text) - first) : 0;
    return part_of(text, first, at_most(n, available));
}

Text right_of(const Text& text, int16_t n) {
    refuse_negative(n);
    const uint16_t count = at_most(n, length(text));
    return part_of(text, static_cast<uint16_t>(length(text) - count), count);
}
