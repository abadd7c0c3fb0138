// run_sequence.cpp - the run of agecheck in the order it takes its steps. Every step that
// calls a service first names itself, so that a failure report says where the run stopped.
#include "age_check/run_sequence.h"

#include "age_check/age_rule.h"
#include "age_check/birth_line.h"
#include "age_check/failure_locations.h"
#include "age_check/line_ends.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/process_frame.h"

namespace {

// The one place the run's result leaves the run: the last step.
[[noreturn]] void end_with(int16_t result_code) {
    exit_code_cell = static_cast<uint16_t>(result_code);
    end_run();
}

} // namespace

Text file_name_from_tail(Text tail) {
    set_failure_location(FAILURE_LOCATIONS.build_line_end_set);
    const Text line_ends = line_end_set();
    set_failure_location(FAILURE_LOCATIONS.clean_command_tail);
    return trim_right_any(trim_left_any(static_cast<Text&&>(tail), line_ends), line_ends);
}

void run_sequence() {
    set_failure_location(FAILURE_LOCATIONS.start_run);
    start_run();
    set_failure_location(FAILURE_LOCATIONS.clear_screen);
    clear_screen();
    set_failure_location(FAILURE_LOCATIONS.take_command_tail);
    const Text file_name = file_name_from_tail(command_tail());
    if (text_equal(file_name, Text{})) {
        end_with(NO_DECISION_RESULT);
    }
    Text birth_line;
    if (!read_birth_line(file_name, birth_line)) {
        end_with(NO_DECISION_RESULT);
    }
    end_with(age_result(birth_line));
}

[[noreturn]] void agecheck_main() {
    process_start();
    run_sequence();
}
