// system_calls.h - every call that the POSIX platform makes to the system, the clock and the
// end of the process included, made through one table, so that tests can fail any of them,
// change the world between two of them, or end a run without ending the test. POSIX only.
#pragma once

#include <cstddef>
#include <dirent.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

namespace posix {

// The entries are the C library's own functions until a test replaces one, and every one
// answers as the C library does: a call that fails says so by its answer (-1, or a null
// pointer) and leaves the reason in errno.
struct SystemCalls {
    int (*openat)(int directory, const char* path, int flags); // never creates, so no mode
    int (*close)(int descriptor);
    int (*fstat)(int descriptor, struct stat* status);
    int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
    int (*euidaccess)(const char* path, int mode);
    ssize_t (*pread)(int descriptor, void* buffer, size_t count, off_t offset);
    ssize_t (*read)(int descriptor, void* buffer, size_t count);
    ssize_t (*write)(int descriptor, const void* bytes, size_t count);
    DIR* (*fdopendir)(int directory); // takes the descriptor over when it succeeds
    struct dirent* (*readdir)(DIR* directory);
    int (*closedir)(DIR* directory);
    int (*get_window_size)(int terminal, struct winsize* size); // the TIOCGWINSZ request
    int (*fcntl)(int descriptor, int command, int argument);    // F_GETFL and F_SETFL only
    int (*tcflush)(int descriptor, int queue);
    int (*tcgetattr)(int descriptor, struct termios* modes);
    int (*tcsetattr)(int descriptor, int when, const struct termios* modes);
    int (*sigaction)(int signal_number, const struct sigaction* action, struct sigaction* previous);
    time_t (*time)(time_t* now);
    struct tm* (*localtime_r)(const time_t* now, struct tm* local);
    void (*exit)(int status); // never returns
};

extern SystemCalls system_calls;

} // namespace posix
