// dos_errors.cpp - errno to DOS error codes, by meaning. The services turn the DOS codes into
// failure numbers; nothing else here knows of failure numbers. POSIX calls only.
#include "platform/posix/dos_errors.h"

#include <cerrno>

namespace {

struct Translation {
    int error;
    platform::DosStatus status;
};

using platform::Outcome;

// An I/O error is what DOS calls a read fault: it reaches DOS as a critical error (code 11),
// not as an answer of the function.
constexpr Translation DOS_ANSWER_FOR_ERRNO[] = {
    {ENOENT, {Outcome::dos_error, 2}},       // file not found
    {ENOTDIR, {Outcome::dos_error, 3}},      // path not found: a file on the way
    {ENAMETOOLONG, {Outcome::dos_error, 3}}, // a path DOS could not have held
    {ELOOP, {Outcome::dos_error, 3}},        // links that lead nowhere
    {EMFILE, {Outcome::dos_error, 4}},       // too many open files
    {ENFILE, {Outcome::dos_error, 4}},
    {EACCES, {Outcome::dos_error, 5}}, // access denied
    {EPERM, {Outcome::dos_error, 5}},
    {EISDIR, {Outcome::dos_error, 5}}, // DOS refuses to open a directory so
    {ENOMEM, {Outcome::dos_error, 8}}, // insufficient memory
    {EBUSY, {Outcome::dos_error, 32}}, // sharing violation
    {ETXTBSY, {Outcome::dos_error, 32}},
    {EWOULDBLOCK, {Outcome::dos_error, 33}}, // lock violation: a lock held elsewhere
    {EIO, {Outcome::critical_error, 11}},    // read fault
};

constexpr platform::DosStatus GENERAL_FAILURE = {Outcome::dos_error, 31};

} // namespace

namespace posix {

platform::DosStatus status_for_errno(int error) {
    for (const Translation& translation : DOS_ANSWER_FOR_ERRNO) {
        if (translation.error == error) {
            return translation.status;
        }
    }
    return GENERAL_FAILURE;
}

} // namespace posix
