// posix_platform.h - what the POSIX platform's files share among themselves and with their
// tests. POSIX calls only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// Bytes of a regular file read at once beneath the blocks the services ask for: one system
// call serves this many bytes of blocks, which is what makes the longest lines cheap. A
// multiple of every record length the services use, so a block never straddles two reads.
constexpr uint32_t READ_AHEAD = 32768;

// Keeps the program's arguments for command_tail; main calls it first.
void remember_arguments(int count, char** arguments);

// Sends what the console has buffered to the terminal.
void flush_console();

// Gives the terminal back as it was found: cursor shown, attributes reset. Safe to call from
// a signal handler.
void release_console();

} // namespace posix
