// system_calls.cpp - the table of system calls, holding the system's own functions until a
// test replaces one. POSIX only.
#include "platform/posix/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace posix {
namespace {

// The status of an open descriptor by the call that the search makes already, where the
// system has it: one C-library function fewer for the start-up to bind.
int status_of_descriptor(int descriptor, struct stat* status) {
#ifdef AT_EMPTY_PATH
    return ::fstatat(descriptor, "", status, AT_EMPTY_PATH);
#else
    return ::fstat(descriptor, status);
#endif
}

// Whether the process may read a directory, asked by opening it, since a run binds open and
// close already where a test of the permission alone would bind one more function. An open
// that fails for want of descriptors or memory says nothing of the permission, which is then
// tested alone, by the effective user as the open would be (euidaccess, not faccessat: the
// same test, from the C library's first version, so no later one is checked at start-up).
int may_list(const char* directory) {
    const int descriptor =
        ::open(directory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return 0;
    }
    if (errno == EMFILE || errno == ENFILE || errno == ENOMEM) {
        return ::euidaccess(directory, R_OK);
    }
    return -1;
}

} // namespace

SystemCalls system_calls = {
    ::open,      ::close,       status_of_descriptor,
    ::fstatat,   may_list,      ::pread,
    ::read,      ::write,       ::poll,
    ::opendir,   ::readdir,     ::dirfd,
    ::closedir,  ::ioctl,       ::tcflush,
    ::tcgetattr, ::tcsetattr,   ::sigaction,
    ::time,      ::localtime_r, ::_exit,
};

} // namespace posix
