// substrings.cpp - left, middle and right parts of a text, each a new text of the part alone.
// The part is copied by piece_of, which holds no pointer into the source while the new text
// is made, since making it may compact the pool.
#include "services/substrings.h"

#include "services/failure.h"

namespace {

uint16_t at_most(int16_t n, uint16_t available) {
    return static_cast<uint16_t>(n) < available ? static_cast<uint16_t>(n) : available;
}

void refuse_negative(int16_t n) {
    if (n < 0) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
}

} // namespace

Text left_of(const Text& text, int16_t n) {
    refuse_negative(n);
    return piece_of(text, 0, at_most(n, length(text)));
}

Text mid_of(const Text& text, int16_t start, int16_t n) {
    refuse_negative(n);
    if (start < 1) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
    const uint16_t first = static_cast<uint16_t>(start - 1);
    const uint16_t available =
        first < length(text) ? static_cast<uint16_t>(length(text) - first) : 0;
    return piece_of(text, first, at_most(n, available));
}

Text right_of(const Text& text, int16_t n) {
    refuse_negative(n);
    const uint16_t count = at_most(n, length(text));
    return piece_of(text, static_cast<uint16_t>(length(text) - count), count);
}
