// kernel_calls.h - the system calls of a usual run made straight to the Linux kernel on
// x86-64, answering as the kernel does: what the call gives, or the error number negated.
// A run then binds no C-library function for them, and binding is most of what a short run
// costs. Linux on x86-64 with 64-bit pointers only, where POSIX_KERNEL_CALLS is defined.
#pragma once

#if defined(__linux__) && defined(__x86_64__) && !defined(__ILP32__)
#define POSIX_KERNEL_CALLS 1

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace posix::kernel {

int open(const char* path, int flags);
int close(int descriptor);
int fstatat(int directory, const char* path, struct stat* status, int flags);
ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset);
ssize_t read(int descriptor, void* buffer, size_t count);
ssize_t write(int descriptor, const void* bytes, size_t count);
int ioctl(int descriptor, unsigned long request, void* argument);
// The kernel's action has no room for more than the first 64 signals of a mask.
int sigaction(int signal_number, const struct sigaction* action, struct sigaction* previous);
[[noreturn]] void end_process(int status);

} // namespace posix::kernel

#endif
