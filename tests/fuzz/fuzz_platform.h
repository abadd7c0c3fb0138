// fuzz_platform.h - the machine behind the platform seam for the fuzz targets: one file held
// in memory (a disk file or a device), a clock set by the input, no screen, and an end of the
// process that throws. Each target starts the frame anew for every input it is given.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace fuzz {

struct ProcessEnded {
    uint8_t exit_code;
};

// Starts the frame, pool and files as a process does; the file "F" holds `bytes`.
void start(const std::string& bytes = {}, bool device = false);

void set_date(platform::CalendarDate date);

// Runs `work` and gives the failure number it raised, or nothing when it returned.
template <class Work> std::optional<int> failure_of(Work work);

// The report line of the last failure, "Error N at pgm-ctr: L".
const std::string& last_report();

// Ends the target with a message when the system and its model part ways: libFuzzer keeps
// the input that did it.
[[noreturn]] inline void disagree(const std::string& what) {
    std::fprintf(stderr, "disagreement: %s\n", what.c_str());
    std::abort();
}

template <class Work> std::optional<int> failure_of(Work work) {
    try {
        work();
    } catch (const ProcessEnded&) {
        return std::atoi(last_report().c_str() + 5); // "Error N..." with a sign position
    }
    return std::nullopt;
}

} // namespace fuzz
