// system_calls.cpp - the table of system calls, holding the system's own functions until a
// test replaces one. POSIX only.
#include "platform/posix/system_calls.h"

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

} // namespace

SystemCalls system_calls = {
    ::open,      ::close,       status_of_descriptor,
    ::fstatat,   ::faccessat,   ::pread,
    ::read,      ::write,       ::poll,
    ::opendir,   ::readdir,     ::dirfd,
    ::closedir,  ::ioctl,       ::tcflush,
    ::tcgetattr, ::tcsetattr,   ::sigaction,
    ::time,      ::localtime_r, ::_exit,
};

} // namespace posix
