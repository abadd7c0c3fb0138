// text.cpp - Text values and the operations that take, clean, join and compare them.
// A text that would be empty holds no block, so making one never fails; every other new
// text takes a block of the pool, which may fail with 7 or 14.
#include "services/text.h"

#include "platform/platform.h"
#include "services/bytes.h"
#include "services/failure.h"
#include "services/limits.h"

namespace {

constexpr uint8_t BLANK = 32;

// A new text of `count` bytes whose contents the caller fills before anything else allocates.
Text text_of_length(uint16_t count) {
    Text text;
    if (count > 0) {
        text.block = pool::allocate(count);
    }
    return text;
}

bool in_set(uint8_t byte, const Text& set) {
    const uint8_t* members = bytes_of(set);
    for (uint16_t i = 0; i < length(set); ++i) {
        if (members[i] == byte) {
            return true;
        }
    }
    return false;
}

// Removes the first `count` bytes of `text` in place.
void drop_front(Text& text, uint16_t count) {
    if (count == 0) {
        return;
    }
    if (count == length(text)) {
        text = Text{};
    } else {
        pool::drop_front(text.block, count);
    }
}

// Adds the bytes of `tail` to `text`; `tail`'s bytes are taken only after `text` has grown,
// since growing may move every block.
void append(Text& text, const Text& tail) {
    const uint16_t count = length(tail);
    if (count == 0) {
        return;
    }
    const uint16_t old_length = length(text);
    grow(text, count);
    copy_bytes(writable_bytes(text) + old_length, bytes_of(tail), count);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The value type.

Text::Text(const Text& other) : block(pool::NO_BLOCK) {
    *this = piece_of(other, 0, length(other));
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        Text copy = piece_of(other, 0, length(other));
        *this = static_cast<Text&&>(copy);
    }
    return *this;
}

Text& Text::operator=(Text&& other) noexcept {
    if (this != &other) {
        pool::release(block);
        block = other.block;
        other.block = pool::NO_BLOCK;
    }
    return *this;
}

uint16_t length(const Text& text) {
    return text.block == pool::NO_BLOCK ? 0 : pool::block_size(text.block);
}

const uint8_t* bytes_of(const Text& text) {
    return text.block == pool::NO_BLOCK ? nullptr : pool::block_bytes(text.block);
}

// The source's bytes are looked up only once the piece has its block: taking the block may
// compact the pool and move the source.
Text piece_of(const Text& text, uint16_t first, uint16_t count) {
    Text piece = text_of_length(count);
    if (count > 0) {
        copy_bytes(writable_bytes(piece), bytes_of(text) + first, count);
    }
    return piece;
}

uint8_t* writable_bytes(Text& text) {
    return pool::block_bytes(text.block);
}

void grow(Text& text, uint16_t count) {
    if (count > limits::TEXT_MAX_LENGTH - length(text)) {
        raise_failure(failure::TEXT_TOO_LONG);
    }
    const uint16_t new_length = static_cast<uint16_t>(length(text) + count);
    if (text.block == pool::NO_BLOCK) {
        text.block = pool::allocate(new_length);
    } else {
        pool::resize(text.block, new_length);
    }
}

void keep_front(Text& text, uint16_t count) {
    if (count == 0) {
        text = Text{};
    } else if (count < length(text)) {
        pool::resize(text.block, count);
    }
}

Text text_from(const uint8_t* bytes, uint16_t count) {
    Text text = text_of_length(count);
    if (count > 0) {
        copy_bytes(writable_bytes(text), bytes, count);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The operations.

Text command_tail() {
    const size_t full_length = platform::command_tail(nullptr, 0);
    if (full_length > limits::TEXT_MAX_LENGTH) {
        raise_failure(failure::TEXT_TOO_LONG);
    }
    Text tail = text_of_length(static_cast<uint16_t>(full_length));
    if (full_length == 0) {
        return tail;
    }
    platform::command_tail(writable_bytes(tail), full_length);
    drop_front(tail, bytes_of(tail)[0] == BLANK ? 1 : 0);
    return tail;
}

Text trim_left_any(Text text, const Text& set) {
    uint16_t first = 0;
    if (length(set) > 0) {
        while (first < length(text) && in_set(bytes_of(text)[first], set)) {
            ++first;
        }
    }
    drop_front(text, first);
    return text;
}

Text trim_right_any(Text text, const Text& set) {
    uint16_t kept = length(text);
    if (length(set) > 0) {
        while (kept > 0 && in_set(bytes_of(text)[kept - 1], set)) {
            --kept;
        }
    }
    keep_front(text, kept);
    return text;
}

Text char_text(int16_t code) {
    if (static_cast<uint16_t>(code) > 0xFF) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
    const uint8_t byte = static_cast<uint8_t>(code);
    return text_from(&byte, 1);
}

Text concat(Text a, Text b) {
    if (length(a) == 0) {
        return b;
    }
    append(a, b);
    return a;
}

bool text_equal(const Text& a, const Text& b) {
    return length(a) == length(b) &&
           (length(a) == 0 || __builtin_memcmp(bytes_of(a), bytes_of(b), length(a)) == 0);
}
