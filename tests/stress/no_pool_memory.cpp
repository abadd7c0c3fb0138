// no_pool_memory.cpp - preloaded into agecheck to deny it its pool: a request for exactly the
// pool's size fails, as on a machine without that memory, and every other request goes on to
// the next malloc (the C library's, or a sanitizer's). Assumes glibc's dlsym.
#include "services/limits.h"

#include <cstddef>
#include <dlfcn.h>

namespace {

using Malloc = void* (*)(size_t);
Malloc next_malloc; // no guarded static: taking the lock could call malloc itself

} // namespace

extern "C" void* malloc(size_t size) {
    if (next_malloc == nullptr) {
        next_malloc = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
    }
    return size == limits::POOL_SIZE ? nullptr : next_malloc(size);
}
