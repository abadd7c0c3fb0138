// failure_locations.h - the fixed location of every step of the run that calls a service.
// A failure report names the step by this number; scripts and users compare them, so a value
// never changes once given, and no two steps share one.
#pragma once

#include <cstdint>

struct FailureLocations {
    uint32_t start_run;
    uint32_t clear_screen;
    uint32_t take_command_tail;
    uint32_t build_line_end_set;
    uint32_t clean_command_tail;
    uint32_t find_birth_file;
    uint32_t open_birth_file;
    uint32_t read_dropped_line;
    uint32_t read_birth_line;
    uint32_t close_birth_file;
    uint32_t clean_birth_line;
    uint32_t form_birth_date;
    uint32_t form_today_date;
};

constexpr FailureLocations FAILURE_LOCATIONS = {
    .start_run = 505,
    .clear_screen = 510,
    .take_command_tail = 518,
    .build_line_end_set = 527,
    .clean_command_tail = 536,
    // 545 named the upper-casing of the name, which the platforms now do by their own
    // system's rules; it is given to no other step.
    .find_birth_file = 556,
    .open_birth_file = 572,
    .read_dropped_line = 591,
    .read_birth_line = 619,
    .close_birth_file = 628,
    .clean_birth_line = 637,
    .form_birth_date = 662,
    .form_today_date = 689,
};
