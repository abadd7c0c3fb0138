// bytes.cpp - the one copy of bytes in the core; a plain loop, for the copies of a run are
// short and the same code serves every host, whatever its byte order and word width.
#include "services/bytes.h"

void copy_bytes(uint8_t* to, const uint8_t* from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        to[i] = from[i];
    }
}
