// system_calls.cpp - the table of system calls, holding the system's own functions until a
// test replaces one. POSIX only.
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace posix {

SystemCalls system_calls = {
    ::open,    ::close,     ::fstat,     ::fstatat,   ::faccessat, ::pread,       ::read,
    ::write,   ::poll,      ::opendir,   ::readdir,   ::dirfd,     ::closedir,    ::ioctl,
    ::tcflush, ::tcgetattr, ::tcsetattr, ::sigaction, ::time,      ::localtime_r, ::_exit,
};

} // namespace posix
