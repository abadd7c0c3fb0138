// system_calls.h - every call that the POSIX platform makes to the system, the clock and the
// end of the process included, made through one table, so that tests can fail any of them,
// change the world between two of them, or end a run without ending the test. The defaults
// are the system's own. POSIX only.
#pragma once

#include <cstddef>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

namespace posix {

// The calls down to `exit` answer as the kernel does: what the call gives, or the error number
// negated, and errno is never touched. They are the calls of a usual run, made straight to the
// kernel where that is built, so that a run binds no C-library function for them and a call
// that fails, as the open of a terminal that the process does not have, binds none for errno.
// The calls after `exit` are the C library's, and answer as it does.
struct SystemCalls {
    int (*open)(const char* path, int flags); // never creates a file, so takes no mode
    int (*close)(int descriptor);
    int (*fstat)(int descriptor, struct stat* status);
    int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
    int (*may_list)(const char* directory); // 0 when the directory may be read
    ssize_t (*pread)(int descriptor, void* buffer, size_t count, off_t offset);
    ssize_t (*read)(int descriptor, void* buffer, size_t count);
    ssize_t (*write)(int descriptor, const void* bytes, size_t count);
    int (*ioctl)(int descriptor, unsigned long request, void* argument);
    int (*sigaction)(int signal_number, const struct sigaction* action, struct sigaction* previous);
    void (*exit)(int status); // never returns

    int (*poll)(struct pollfd* descriptors, nfds_t count, int timeout);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* directory);
    int (*dirfd)(DIR* directory);
    int (*closedir)(DIR* directory);
    int (*tcflush)(int descriptor, int queue);
    int (*tcgetattr)(int descriptor, struct termios* modes);
    int (*tcsetattr)(int descriptor, int when, const struct termios* modes);
    time_t (*time)(time_t* now);
    struct tm* (*localtime_r)(const time_t* now, struct tm* local);
};

extern SystemCalls system_calls;

} // namespace posix
