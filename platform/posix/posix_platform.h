// posix_platform.h - what the POSIX platform's files share among themselves and with their
// tests. POSIX calls only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// Keeps the program's arguments for command_tail; main calls it first.
void remember_arguments(int count, char** arguments);

// Sends what the console has buffered to the terminal.
void flush_console();

// Gives the terminal back as it was found: cursor shown, attributes reset. Safe to call from
// a signal handler.
void release_console();

} // namespace posix
