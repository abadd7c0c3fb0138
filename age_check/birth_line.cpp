// birth_line.cpp - looks the named file up, reads past 31 lines and takes line 32, cleared
// of line ends at both ends. A file that is too short or cannot be opened is a failure of
// the file services; only a name that matches no file is answered here.
#include "age_check/birth_line.h"

#include "age_check/failure_locations.h"
#include "age_check/line_ends.h"

namespace {

constexpr uint16_t LINES_SKIPPED = 31;
constexpr int16_t INPUT_RECORD_LENGTH = 128;

} // namespace

bool read_birth_line(const Text& file_name, Text& birth_line, Found& found) {
    set_failure_location(FAILURE_LOCATIONS.find_birth_file);
    Search search;
    find_file(file_name, NORMAL_FILES, search);
    found = search.found;
    if (found == Found::none || found == Found::no_file) {
        return false;
    }
    const FileNumber birth_file_number = free_file_number();
    set_failure_location(FAILURE_LOCATIONS.open_birth_file);
    if (found == Found::undecided) {
        // A directory that could not be listed is no proof that nothing there answers to the
        // name: the want is reported as the open of the name reports it.
        raise_failure(search.want);
    }
    // The name typed is opened, not the one found: a path reaches the open unchanged, and a
    // wildcard that the search accepted is refused there.
    open_input(birth_file_number, file_name, text_literal("I"), INPUT_RECORD_LENGTH);
    set_failure_location(FAILURE_LOCATIONS.read_dropped_line);
    skip_lines(birth_file_number, LINES_SKIPPED); // each dropped as it is read
    set_failure_location(FAILURE_LOCATIONS.read_birth_line);
    Text line_32 = read_line(birth_file_number);
    set_failure_location(FAILURE_LOCATIONS.close_birth_file);
    close_file(birth_file_number);
    set_failure_location(FAILURE_LOCATIONS.clean_birth_line);
    const Text line_ends = line_end_set();
    birth_line = trim_right_any(trim_left_any(static_cast<Text&&>(line_32), line_ends), line_ends);
    return true;
}
