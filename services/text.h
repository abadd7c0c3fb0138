// text.h - Text, the byte string of the system, and the operations that take, clean, join and
// compare texts. Texts are values held in the pool; positions count from 1; bytes are code
// page 437 characters compared as unsigned values. Any byte may occur, NUL included.
// An operation that gives a changed form of its first argument takes it by value: a caller's
// text is copied as before, but a text handed over (a temporary, or std::move) is changed in
// place, so that a line as long as the longest text can be cleaned in a pool that holds one.
#pragma once

#include "services/pool.h"

#include <cstddef>
#include <cstdint>

struct Text {
    pool::Slot block = pool::NO_BLOCK; // NO_BLOCK is the empty text

    Text() = default;
    Text(const Text& other);
    Text(Text&& other) noexcept : block(other.block) { other.block = pool::NO_BLOCK; }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text() { pool::release(block); }
};

uint16_t length(const Text& text);

// The bytes of a text; valid until the next operation that makes a text.
const uint8_t* bytes_of(const Text& text);

// The `count` bytes of `text` from position `first` (counted from 0) as a new text. Every copy
// out of a text goes through here: it reads the bytes only after the new text has its block.
Text piece_of(const Text& text, uint16_t first, uint16_t count);

// A text holding a copy of `count` bytes (at most TEXT_MAX_LENGTH). The bytes must not lie in
// the pool, since making the text may move every block; copy out of a text with piece_of.
Text text_from(const uint8_t* bytes, uint16_t count);

// A text holding a literal of the system, without its terminating zero.
template <size_t N> Text text_literal(const char (&literal)[N]) {
    return text_from(reinterpret_cast<const uint8_t*>(literal), N - 1);
}

// Makes `text` `count` bytes longer in place, for the caller to fill through writable_bytes
// before anything else allocates; failure 15 past TEXT_MAX_LENGTH.
void grow(Text& text, uint16_t count);

// Shortens `text` in place to its first `count` bytes; never fails.
void keep_front(Text& text, uint16_t count);

// The bytes of a text for filling; valid until the next operation that makes a text.
uint8_t* writable_bytes(Text& text);

// The characters typed after the program's name, without the blank that separated them: the
// name as given, any further blanks before it included.
Text command_tail();

// `text` without the bytes at its start (or end) that occur anywhere in `set`.
Text trim_left_any(Text text, const Text& set);
Text trim_right_any(Text text, const Text& set);

// A one-byte text holding `code`; failure 5 when code is outside 0 to 255.
Text char_text(int16_t code);

// `a` followed by `b`; failure 15 when that is longer than TEXT_MAX_LENGTH.
Text concat(Text a, Text b);

// True when `a` and `b` hold the same bytes.
bool text_equal(const Text& a, const Text& b);
