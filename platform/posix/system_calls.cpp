// system_calls.cpp - the table of system calls, holding the system's own functions until a
// test replaces one: the calls of a usual run made straight to the kernel where that is
// built, the C library's functions for the rest. POSIX only.
#include "platform/posix/system_calls.h"

#include "platform/posix/kernel_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifdef POSIX_KERNEL_CALLS
namespace direct = posix::kernel;
#else
// The C library's functions, answering as the kernel does.
namespace direct {

long kernel_answer(long result) {
    return result == -1 ? -errno : result;
}

int open(const char* path, int flags) {
    return static_cast<int>(kernel_answer(::open(path, flags)));
}

int close(int descriptor) {
    return static_cast<int>(kernel_answer(::close(descriptor)));
}

int fstatat(int directory, const char* path, struct stat* status, int flags) {
    return static_cast<int>(kernel_answer(::fstatat(directory, path, status, flags)));
}

ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    return kernel_answer(::pread(descriptor, buffer, count, offset));
}

ssize_t read(int descriptor, void* buffer, size_t count) {
    return kernel_answer(::read(descriptor, buffer, count));
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
    return kernel_answer(::write(descriptor, bytes, count));
}

int ioctl(int descriptor, unsigned long request, void* argument) {
    return static_cast<int>(kernel_answer(::ioctl(descriptor, request, argument)));
}

int sigaction(int signal_number, const struct sigaction* action, struct sigaction* previous) {
    return static_cast<int>(kernel_answer(::sigaction(signal_number, action, previous)));
}

[[noreturn]] void end_process(int status) {
    ::_exit(status);
}

} // namespace direct
#endif

namespace posix {
namespace {

// The status of an open descriptor by the call that the search makes already, where the
// system has it: one call fewer for the start-up to bind.
int status_of_descriptor(int descriptor, struct stat* status) {
#ifdef AT_EMPTY_PATH
    return direct::fstatat(descriptor, "", status, AT_EMPTY_PATH);
#else
    return ::fstat(descriptor, status) == 0 ? 0 : -errno;
#endif
}

// Whether the process may read a directory, asked by opening it, since a run makes the open
// and the close already where a test of the permission alone would bind one more function.
// An open that fails for want of descriptors or memory says nothing of the permission, which
// is then tested alone, by the effective user as the open would be (euidaccess, not
// faccessat: the same test, from the C library's first version, so no later one is checked at
// start-up).
int may_list(const char* directory) {
    const int descriptor =
        direct::open(directory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
        direct::close(descriptor);
        return 0;
    }
    if (descriptor == -EMFILE || descriptor == -ENFILE || descriptor == -ENOMEM) {
        return ::euidaccess(directory, R_OK) == 0 ? 0 : -errno;
    }
    return descriptor;
}

} // namespace

SystemCalls system_calls = {
    direct::open,
    direct::close,
    status_of_descriptor,
    direct::fstatat,
    may_list,
    direct::pread,
    direct::read,
    direct::write,
    direct::ioctl,
    direct::sigaction,
    direct::end_process,

    ::poll,
    ::opendir,
    ::readdir,
    ::dirfd,
    ::closedir,
    ::tcflush,
    ::tcgetattr,
    ::tcsetattr,
    ::time,
    ::localtime_r,
};

} // namespace posix
