// limits.h - every size and bound of the system's run-time, in one place.
// Each value says why it is what it is; change one only for the reason it gives.
#pragma once

#include <cstdint>

namespace limits {

// The longest text. Lengths are 16-bit and DOS programs of this kind never held more; a line
// of a file longer than this is failure 15, not a shorter line.
constexpr uint16_t TEXT_MAX_LENGTH = 32750;

// Bytes of the one pool that holds every text and open-file record. It must hold one line of
// TEXT_MAX_LENGTH beside the file's record and the few short texts of a run, and it must fit
// in the one 64 KiB segment of the DOS program beside code and stack.
constexpr uint16_t POOL_SIZE = 40960;

// Texts and records alive at one time. The run holds fewer than twenty; reaching the bound
// is failure 14, so it also stops a fault that would leak texts.
constexpr uint8_t LIVE_TEXT_LIMIT = 32;

} // namespace limits
