// kernel_calls.cpp - the system calls of a usual run made with the processor's own syscall
// instruction; the kernel's answers are given as they come. Linux on x86-64 only; elsewhere
// this file builds to nothing.
#include "platform/posix/kernel_calls.h"

#ifdef POSIX_KERNEL_CALLS

#include <cstdint>
#include <fcntl.h>

// The kernel enters a signal handler with the return address set to the restorer that the
// action names; the restorer asks the kernel to resume what the signal interrupted.
extern "C" void posix_resume_after_signal();
asm(R"(
    .pushsection .text
    .globl posix_resume_after_signal
    .hidden posix_resume_after_signal
    .type posix_resume_after_signal, @function
    .p2align 4
posix_resume_after_signal:
    movl $15, %eax
    syscall
    .size posix_resume_after_signal, . - posix_resume_after_signal
    .popsection
)");

namespace {

// The kernel's numbers of the calls, and its flag that says an action names its restorer.
enum Call : long {
    READ = 0,
    WRITE = 1,
    CLOSE = 3,
    SIGNAL_ACTION = 13,
    IOCTL = 16,
    PREAD = 17,
    EXIT_GROUP = 231,
    OPENAT = 257,
    FSTATAT = 262,
};
constexpr unsigned long NAMES_RESTORER = 0x04000000;

// A signal action as the kernel takes it.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

long call(Call number, long a = 0, long b = 0, long c = 0, long d = 0) {
    long result;
    register long fourth asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(fourth)
                 : "rcx", "r11", "memory");
    return result;
}

long address(const void* pointer) {
    return reinterpret_cast<long>(pointer);
}

} // namespace

namespace posix::kernel {

int open(const char* path, int flags) {
    return static_cast<int>(call(OPENAT, AT_FDCWD, address(path), flags));
}

int close(int descriptor) {
    return static_cast<int>(call(CLOSE, descriptor));
}

int fstatat(int directory, const char* path, struct stat* status, int flags) {
    return static_cast<int>(call(FSTATAT, directory, address(path), address(status), flags));
}

ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    return call(PREAD, descriptor, address(buffer), static_cast<long>(count), offset);
}

ssize_t read(int descriptor, void* buffer, size_t count) {
    return call(READ, descriptor, address(buffer), static_cast<long>(count));
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
    return call(WRITE, descriptor, address(bytes), static_cast<long>(count));
}

int ioctl(int descriptor, unsigned long request, void* argument) {
    return static_cast<int>(call(IOCTL, descriptor, static_cast<long>(request), address(argument)));
}

int sigaction(int signal_number, const struct sigaction* action, struct sigaction* previous) {
    KernelAction given = {};
    if (action != nullptr) {
        given.handler = action->sa_handler;
        given.flags = static_cast<unsigned long>(action->sa_flags) | NAMES_RESTORER;
        given.restorer = posix_resume_after_signal;
        __builtin_memcpy(&given.mask, &action->sa_mask, sizeof given.mask);
    }
    KernelAction was = {};
    const long result = call(SIGNAL_ACTION, signal_number, action != nullptr ? address(&given) : 0,
                             previous != nullptr ? address(&was) : 0, sizeof given.mask);
    if (result == 0 && previous != nullptr) {
        *previous = {};
        previous->sa_handler = was.handler;
        previous->sa_flags = static_cast<int>(was.flags);
        __builtin_memcpy(&previous->sa_mask, &was.mask, sizeof was.mask);
    }
    return static_cast<int>(result);
}

void end_process(int status) {
    for (;;) {
        call(EXIT_GROUP, status);
    }
}

} // namespace posix::kernel

#endif
