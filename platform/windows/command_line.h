// command_line.h - the file name that a Windows command line gives the program, by Windows's
// rules of quotes (command_line.cpp tells them). KERNEL32 only; freestanding.
#pragma once

#include <cstddef>

namespace windows {

// The file name in `line`, a whole command line with the program's name first, into `name`,
// which has room for as many units as the line holds; gives its length, 0 when no name follows.
size_t file_name_in(const wchar_t* line, wchar_t* name);

} // namespace windows
