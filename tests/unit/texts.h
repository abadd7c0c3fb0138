// texts.h - texts of the system made from and read back into std::string, for tests.
#pragma once

#include "services/text.h"

#include <string>

inline Text text(const std::string& bytes) {
    return text_from(reinterpret_cast<const uint8_t*>(bytes.data()),
                     static_cast<uint16_t>(bytes.size()));
}

inline std::string string_of(const Text& value) {
    return std::string(reinterpret_cast<const char*>(bytes_of(value)), length(value));
}
