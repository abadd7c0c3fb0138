// wide_names.h - names between Windows's UTF-16 and the UTF-8 that the services hold, both
// ways without loss and without any code page: a surrogate without its partner becomes the three
// bytes that UTF-8 would give its number, which no strict UTF-8 name holds, so that such a name
// is matched only as spelled (platform/name_match.h). KERNEL32 only; freestanding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace windows {

// The UTF-8 of `count` UTF-16 units in `bytes`, zero-terminated; `length` is its length without
// the zero. False when it would not fit in `capacity` bytes with the zero.
bool utf8_of(const wchar_t* units, size_t count, uint8_t* bytes, size_t capacity, size_t& length);

// The UTF-16 of `count` bytes of UTF-8 (a lone surrogate's three bytes included) in `units`,
// zero-terminated; `length` is its length in units without the zero. False when the bytes are
// no such UTF-8 or it would not fit in `capacity` units with the zero.
bool utf16_of(const uint8_t* bytes, size_t count, wchar_t* units, size_t capacity, size_t& length);

} // namespace windows
