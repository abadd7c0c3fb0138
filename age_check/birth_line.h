// birth_line.h - the one place the run touches a file: the birth date on line 32.
#pragma once

#include "services/text.h"

// The cleaned 32nd line of the file named `file_name`, or false when no file matches it.
bool read_birth_line(const Text& file_name, Text& birth_line);
