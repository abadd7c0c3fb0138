// posix_platform.h - what the POSIX platform's files share among themselves and with their
// tests. POSIX calls only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix {

// Bytes of a regular file read at once and given to the services in place, so that a line of
// up to this many bytes lies in one block. A read counts its bytes in 16 bits.
constexpr uint32_t READ_AHEAD = 32768;
static_assert(READ_AHEAD <= 0xFFFF, "a block given in place is counted in 16 bits");

// Files open at once. A run opens one at a time; beyond this many an open answers as DOS does
// when it has no handle left.
constexpr uint16_t MOST_OPEN_FILES = 8;

// Frees every open-file record and forgets the last search; start_process calls it, so that a
// process starts with none whatever ran before in it.
void start_files();

// Keeps the program's arguments for command_tail; main calls it first.
void remember_arguments(int count, char** arguments);

// Sends what the console has buffered to the terminal.
void flush_console();

// Gives the terminal back as it was found: what is buffered sent, then the cursor shown, the
// attributes reset and the modes put back. Waits while the terminal holds its output.
void release_console();

// Gives the terminal back without waiting: the modes at once, the cursor and the attributes as
// far as the terminal takes them at once; what is buffered is dropped. Safe in a signal
// handler, at any moment of the run.
void abandon_console();

} // namespace posix
