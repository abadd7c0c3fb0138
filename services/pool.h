// pool.h - the one pool from which every text and open-file record takes its memory.
// A block is known by its slot; its bytes move when the pool compacts itself, so a pointer
// from block_bytes holds only until the next allocate or resize.
#pragma once

#include <cstdint>

namespace pool {

using Slot = uint8_t;
constexpr Slot NO_BLOCK = 0;

// New and moved blocks start at multiples of it from the start of the pool's memory, which
// must itself be aligned to it: the widest member of an open-file record, a pointer, or a
// 32-bit position where pointers are narrower.
constexpr uint16_t BLOCK_ALIGNMENT = alignof(void*) > alignof(uint32_t) ? alignof(void*)
                                                                        : alignof(uint32_t);

// Takes `size` bytes of `memory` as the pool; every block from before is forgotten.
void start(uint8_t* memory, uint16_t size);

// A new block of `size` (at least 1) bytes, contents undefined. Failure 14 when every slot
// is taken, failure 7 when there is no room even after compaction.
Slot allocate(uint16_t size);

// Gives the block back; NO_BLOCK is ignored.
void release(Slot slot);

// Changes the size of a block, keeping its first bytes; `slot` may change. Shrinking never
// fails; growing fails like allocate.
void resize(Slot& slot, uint16_t size);

// Takes the first `count` bytes, fewer than its size, off a block; the rest stays where it
// is, so nothing is copied.
void drop_front(Slot slot, uint16_t count);

uint8_t* block_bytes(Slot slot);
uint16_t block_size(Slot slot);

// Blocks alive now: what a finished run must have given back.
uint8_t live_blocks();

#ifdef POOL_SHORTAGE_CONTROLS
// Controls built only into the core that the unit tests link, so that every point of a run
// that asks for memory can be made to meet a shortage. From the n-th request for memory on,
// counted from this call (an allocate, or a resize that grows), every request fails with 7 as
// a full pool would; 0 never.
void fail_allocations_from(uint16_t n);

// From the n-th allocate on, counted from this call, every one fails with 14 as if every slot
// were taken; 0 never. Neither control is changed by start.
void fail_slots_from(uint16_t n);
#endif

} // namespace pool
