// bytes.h - the one copy of bytes in the core: texts, lines and the pool's moves all use it.
// Freestanding, for the core has no C library on DOS or Windows.
#pragma once

#include <cstdint>

// Copies `count` bytes from `from` to `to`, first byte first. The two may overlap only with
// `to` at or below `from`, as when the pool moves a block down over a gap.
void copy_bytes(uint8_t* to, const uint8_t* from, uint16_t count);
