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

// The birth line of the file that the name as given names, else, when no entry is spelled or
// folds like it, of the file its cleaned reading names: the spelling given comes first, as it
// does for case. A name as given that answers to something but no one normal file (twins, a
// directory, a pipe) names no file, whatever the cleaned reading would reach. The name is cleaned
// only once the name as given is done with, so that the pool never holds both.
bool read_named_birth_line(Text name, const NameCleaning& cleaning, Text& birth_line) {
    Found found = Found::none;
    if (length(name) > 0 && read_birth_line(name, birth_line, found)) {
        return true;
    }
    if (found != Found::none) {
        return false;
    }
    const uint16_t given_length = length(name);
    set_failure_location(FAILURE_LOCATIONS.clean_command_tail);
    name = cleaned_name(static_cast<Text&&>(name), cleaning);
    // The cleaning only takes bytes from the ends: as long as before, it is the same name.
    return length(name) > 0 && length(name) != given_length &&
           read_birth_line(name, birth_line, found);
}

} // namespace

NameCleaning name_cleaning() {
    constexpr int16_t BLANK = 32;
    return NameCleaning{char_text(BLANK), line_end_set()};
}

Text cleaned_name(Text name, const NameCleaning& cleaning) {
    return trim_right_any(
        trim_left_any(trim_left_any(static_cast<Text&&>(name), cleaning.blank), cleaning.line_ends),
        cleaning.line_ends);
}

void run_sequence() {
    set_failure_location(FAILURE_LOCATIONS.start_run);
    start_run();
    set_failure_location(FAILURE_LOCATIONS.clear_screen);
    clear_screen();
    set_failure_location(FAILURE_LOCATIONS.take_command_tail);
    Text file_name = command_tail();
    set_failure_location(FAILURE_LOCATIONS.build_line_end_set);
    const NameCleaning cleaning = name_cleaning();
    Text birth_line;
    if (!read_named_birth_line(static_cast<Text&&>(file_name), cleaning, birth_line)) {
        end_with(NO_DECISION_RESULT);
    }
    end_with(age_result(birth_line));
}

[[noreturn]] void agecheck_main() {
    process_start();
    run_sequence();
}
