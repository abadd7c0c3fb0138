// system_calls.cpp - the table of system calls, holding the C library's own functions until a
// test replaces one. Three of them take more arguments than the platform ever gives, so they
// are reached through a function of the table's shape. POSIX only.
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int open_existing(int directory, const char* path, int flags) {
    return ::openat(directory, path, flags);
}

int get_window_size(int terminal, struct winsize* size) {
    return ::ioctl(terminal, TIOCGWINSZ, size);
}

int control(int descriptor, int command, int argument) {
    return ::fcntl(descriptor, command, argument);
}

} // namespace

namespace posix {

SystemCalls system_calls = {
    open_existing, ::close,     ::fstat,     ::fstatat,  ::euidaccess,    ::pread, ::read,
    ::write,       ::fdopendir, ::readdir,   ::closedir, get_window_size, control, ::tcflush,
    ::tcgetattr,   ::tcsetattr, ::sigaction, ::time,     ::localtime_r,   ::_exit,
};

} // namespace posix
