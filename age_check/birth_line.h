// birth_line.h - the one place the run touches a file: the birth date on line 32.
#pragma once

#include "services/files.h"
#include "services/text.h"

// Looks `file_name` up and, when a file answers to it, reads its cleaned 32nd line into
// `birth_line`: true. False when no file answers; `found` then says whether the name may be
// read another way (Found::none) or names no file however it is read (Found::no_file).
bool read_birth_line(const Text& file_name, Text& birth_line, Found& found);
