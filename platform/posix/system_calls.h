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

struct SystemCalls {
    int (*open)(const char* path, int flags, ...);
    int (*close)(int descriptor);
    int (*fstat)(int descriptor, struct stat* status);
    int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
    int (*may_list)(const char* directory); // 0, or -1 with errno when it may not be read
    ssize_t (*pread)(int descriptor, void* buffer, size_t count, off_t offset);
    ssize_t (*read)(int descriptor, void* buffer, size_t count);
    ssize_t (*write)(int descriptor, const void* bytes, size_t count);
    int (*poll)(struct pollfd* descriptors, nfds_t count, int timeout);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* directory);
    int (*dirfd)(DIR* directory);
    int (*closedir)(DIR* directory);
    int (*ioctl)(int descriptor, unsigned long request, ...);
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
