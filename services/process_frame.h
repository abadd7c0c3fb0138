// process_frame.h - the frame of the process around the run: its start with the refusal
// checks, the screen work of a run, the normal end and the one-line failure report.
#pragma once

#include "services/failure.h"

#include <cstdint>

// The cell from which the end of the process takes its exit code (its low byte).
extern uint16_t exit_code_cell;

// Everything between process entry and the first step of the run. Returns when the run may
// begin; a refused start ends the process with its message.
void process_start();

// First step of a run: a Ctrl+Break caught before it ends the run with exit code 254.
void start_run();

// Blanks every cell of the screen and puts the cursor at row 1, column 1.
void clear_screen();

// Ends the process with the low byte of exit_code_cell.
[[noreturn]] void end_run();

// Writes "Error N at pgm-ctr: L" for the step in progress on the next row and ends with 254.
[[noreturn]] void report_failure(FailureNumber number);

// The decimal form of `value` behind a sign position ("-" or a blank), into `digits`
// (room for 12 bytes); returns its length.
uint8_t integer_text(int32_t value, uint8_t* digits);
