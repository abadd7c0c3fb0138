// pool.cpp - the pool: a fixed table of slots over one region of memory, filled from the
// bottom up and compacted when the top is reached. Blocks keep their order when compacted,
// so the block that was allocated last stays on top and can grow in place. New and moved
// blocks start at multiples of BLOCK_ALIGNMENT, so that an open-file record can live in one.
#include "services/pool.h"

#include "services/bytes.h"
#include "services/failure.h"
#include "services/limits.h"

namespace {

using pool::BLOCK_ALIGNMENT;

struct Block {
    uint16_t offset;
    uint16_t size;
};

uint8_t* memory;
uint16_t capacity;
uint16_t top;                              // first byte above every block
Block blocks[limits::LIVE_TEXT_LIMIT + 1]; // slot 0 is NO_BLOCK

// The slots in use, slot s as bit s - 1, so that a free one is found without a search.
using SlotSet = uint32_t;
static_assert(limits::LIVE_TEXT_LIMIT == sizeof(SlotSet) * 8, "one bit for each slot");
SlotSet used_slots;

SlotSet bit_of(pool::Slot slot) {
    return SlotSet{1} << (slot - 1);
}

bool in_use(pool::Slot slot) {
    return (used_slots & bit_of(slot)) != 0;
}

#ifdef POOL_SHORTAGE_CONTROLS
// Requests left before a shortage that a test set, counting the one that fails; 0 when none
// is set. Once reached, a count stays at 1, so every later request fails too.
uint16_t requests_until_no_memory;
uint16_t allocations_until_no_slot;

bool shortage_reached(uint16_t& requests_left) {
    if (requests_left == 0) {
        return false;
    }
    if (requests_left > 1) {
        --requests_left;
        return false;
    }
    return true;
}

bool memory_short() {
    return shortage_reached(requests_until_no_memory);
}

bool slots_short() {
    return shortage_reached(allocations_until_no_slot);
}
#else
// The shipped program meets only the shortages of a full pool.
constexpr bool memory_short() {
    return false;
}

constexpr bool slots_short() {
    return false;
}
#endif

pool::Slot free_slot() {
    if (slots_short() || used_slots == ~SlotSet{0}) {
        raise_failure(failure::TOO_MANY_TEXTS);
    }
    return static_cast<pool::Slot>(__builtin_ctz(~used_slots) + 1);
}

// The used block with the lowest offset at or above `floor`, or NO_BLOCK.
pool::Slot lowest_block_from(uint16_t floor) {
    pool::Slot found = pool::NO_BLOCK;
    for (pool::Slot slot = 1; slot <= limits::LIVE_TEXT_LIMIT; ++slot) {
        const Block& block = blocks[slot];
        if (in_use(slot) && block.offset >= floor &&
            (found == pool::NO_BLOCK || block.offset < blocks[found].offset)) {
            found = slot;
        }
    }
    return found;
}

uint16_t aligned(uint16_t offset) {
    return static_cast<uint16_t>((offset + BLOCK_ALIGNMENT - 1) & ~(BLOCK_ALIGNMENT - 1));
}

// Moves every block down over the gaps, in offset order, so the free room is all on top.
void compact() {
    uint16_t next = 0;
    for (pool::Slot slot = lowest_block_from(0); slot != pool::NO_BLOCK;
         slot = lowest_block_from(next)) {
        Block& block = blocks[slot];
        next = aligned(next);
        copy_bytes(memory + next, memory + block.offset, block.size);
        block.offset = next;
        next = static_cast<uint16_t>(next + block.size);
    }
    top = next;
}

// Whether `size` bytes fit above the top, from the top itself (growing the block there) or
// from the next aligned offset (a new block).
bool room_for(uint16_t size, bool new_block) {
    const uint32_t start = new_block ? aligned(top) : top;
    return start + size <= capacity;
}

// Makes room for `size` bytes above the top, compacting the pool when they do not fit as it
// is; failure 7 when they do not fit even then.
void make_room_for(uint16_t size, bool new_block) {
    if (memory_short()) {
        raise_failure(failure::NO_MEMORY);
    }
    if (!room_for(size, new_block)) {
        compact();
    }
    if (!room_for(size, new_block)) {
        raise_failure(failure::NO_MEMORY);
    }
}

bool on_top(const Block& block) {
    return block.offset + block.size == top;
}

} // namespace

namespace pool {

void start(uint8_t* region, uint16_t size) {
    memory = region;
    capacity = size;
    top = 0;
    used_slots = 0;
}

Slot allocate(uint16_t size) {
    const Slot slot = free_slot();
    make_room_for(size, true);
    blocks[slot] = Block{aligned(top), size};
    used_slots |= bit_of(slot);
    top = static_cast<uint16_t>(aligned(top) + size);
    return slot;
}

void release(Slot slot) {
    if (slot == NO_BLOCK) {
        return;
    }
    Block& block = blocks[slot];
    if (on_top(block)) {
        top = block.offset;
    }
    used_slots &= ~bit_of(slot);
}

void resize(Slot& slot, uint16_t size) {
    Block& block = blocks[slot];
    if (size <= block.size) {
        if (on_top(block)) {
            top = static_cast<uint16_t>(block.offset + size);
        }
        block.size = size;
        return;
    }
    const uint16_t growth = static_cast<uint16_t>(size - block.size);
    if (on_top(block)) {
        make_room_for(growth, false); // compaction keeps a block on top where it was
        block.size = size;
        top = static_cast<uint16_t>(block.offset + size);
        return;
    }
    const Slot moved = allocate(size);
    copy_bytes(block_bytes(moved), block_bytes(slot), block_size(slot));
    release(slot);
    slot = moved;
}

void drop_front(Slot slot, uint16_t count) {
    Block& block = blocks[slot];
    block.offset = static_cast<uint16_t>(block.offset + count);
    block.size = static_cast<uint16_t>(block.size - count);
}

uint8_t* block_bytes(Slot slot) {
    return memory + blocks[slot].offset;
}

uint16_t block_size(Slot slot) {
    return blocks[slot].size;
}

uint8_t live_blocks() {
    return static_cast<uint8_t>(__builtin_popcount(used_slots));
}

#ifdef POOL_SHORTAGE_CONTROLS
void fail_allocations_from(uint16_t n) {
    requests_until_no_memory = n;
}

void fail_slots_from(uint16_t n) {
    allocations_until_no_slot = n;
}
#endif

} // namespace pool
