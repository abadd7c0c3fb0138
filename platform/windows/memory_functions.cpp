// memory_functions.cpp - memcpy, memmove, memset and memcmp, which the compiler calls on its
// own; there is no C library, and KERNEL32 exports none of them. Built without the compiler's
// loop-to-call patterns, which would make each of these call itself.
#include <cstddef>
#include <cstdint>

extern "C" {

// memcpy is memmove: the one test of direction costs less than a second copy loop.
void* memmove(void* to, const void* from, size_t count) {
    auto* target = static_cast<uint8_t*>(to);
    const auto* source = static_cast<const uint8_t*>(from);
    if (target <= source) {
        for (size_t i = 0; i < count; ++i) {
            target[i] = source[i];
        }
    } else {
        for (size_t i = count; i > 0; --i) {
            target[i - 1] = source[i - 1];
        }
    }
    return to;
}

void* memcpy(void* to, const void* from, size_t count) {
    return memmove(to, from, count);
}

void* memset(void* to, int byte, size_t count) {
    auto* target = static_cast<uint8_t*>(to);
    for (size_t i = 0; i < count; ++i) {
        target[i] = static_cast<uint8_t>(byte);
    }
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const auto* left = static_cast<const uint8_t*>(a);
    const auto* right = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < count; ++i) {
        if (left[i] != right[i]) {
            return left[i] - right[i];
        }
    }
    return 0;
}
}
