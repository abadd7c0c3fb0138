// dos_errors.cpp - Windows error codes to DOS error codes, by meaning. The services turn the
// DOS codes into failure numbers; nothing here knows of failure numbers.
// KERNEL32 only; freestanding.
#include "platform/windows/dos_errors.h"

namespace {

using platform::DosStatus;
using platform::Outcome;

struct Translation {
    DWORD error;
    DosStatus status;
};

// Windows kept DOS's numbers for the errors DOS knew, 1 to 33, and reuses only 14; the rest
// are Windows's own. Device faults answer as the critical errors that DOS reported them as,
// with the critical-error code of the same meaning.
constexpr Translation DOS_ANSWER_FOR_ERROR[] = {
    {ERROR_OUTOFMEMORY, {Outcome::dos_error, 8}}, // 14 is "reserved" under DOS
    {ERROR_NOT_ENOUGH_QUOTA, {Outcome::dos_error, 8}},
    {ERROR_NO_SYSTEM_RESOURCES, {Outcome::dos_error, 8}},
    {ERROR_INVALID_NAME, {Outcome::dos_error, 3}}, // a name DOS could not have held
    {ERROR_BAD_PATHNAME, {Outcome::dos_error, 3}},
    {ERROR_FILENAME_EXCED_RANGE, {Outcome::dos_error, 3}},
    {ERROR_DIRECTORY, {Outcome::dos_error, 3}},
    {ERROR_BAD_NETPATH, {Outcome::dos_error, 3}}, // a share that is not there
    {ERROR_BAD_NET_NAME, {Outcome::dos_error, 3}},
    {ERROR_CANT_RESOLVE_FILENAME, {Outcome::dos_error, 3}}, // links that lead nowhere
    {ERROR_NETWORK_ACCESS_DENIED, {Outcome::dos_error, 5}},
    {ERROR_CANT_ACCESS_FILE, {Outcome::dos_error, 5}},
    {ERROR_DELETE_PENDING, {Outcome::dos_error, 5}}, // a file deleted while still open
    {ERROR_PRIVILEGE_NOT_HELD, {Outcome::dos_error, 5}},
    {ERROR_NOT_SUPPORTED, {Outcome::dos_error, 1}}, // invalid function
    {ERROR_NOT_READY, {Outcome::critical_error, 2}},
    {ERROR_NO_MEDIA_IN_DRIVE, {Outcome::critical_error, 2}},
    {ERROR_DEVICE_NOT_CONNECTED, {Outcome::critical_error, 2}},
    {ERROR_WRITE_PROTECT, {Outcome::critical_error, 0}},
    {ERROR_BAD_UNIT, {Outcome::critical_error, 1}},
    {ERROR_BAD_COMMAND, {Outcome::critical_error, 3}},
    {ERROR_CRC, {Outcome::critical_error, 4}},
    {ERROR_BAD_LENGTH, {Outcome::critical_error, 5}},
    {ERROR_SEEK, {Outcome::critical_error, 6}},
    {ERROR_NOT_DOS_DISK, {Outcome::critical_error, 7}},
    {ERROR_UNRECOGNIZED_MEDIA, {Outcome::critical_error, 7}},
    {ERROR_SECTOR_NOT_FOUND, {Outcome::critical_error, 8}},
    {ERROR_OUT_OF_PAPER, {Outcome::critical_error, 9}},
    {ERROR_WRITE_FAULT, {Outcome::critical_error, 10}},
    {ERROR_READ_FAULT, {Outcome::critical_error, 11}},
    {ERROR_IO_DEVICE, {Outcome::critical_error, 11}},
    {ERROR_GEN_FAILURE, {Outcome::critical_error, 12}},
};

constexpr DWORD LAST_DOS_ERROR = ERROR_LOCK_VIOLATION; // 33
constexpr DosStatus GENERAL_FAILURE = {Outcome::dos_error, 31};

} // namespace

namespace windows {

DosStatus status_for_error(DWORD error) {
    for (const Translation& translation : DOS_ANSWER_FOR_ERROR) {
        if (translation.error == error) {
            return translation.status;
        }
    }
    if (error >= 1 && error <= LAST_DOS_ERROR) {
        return {Outcome::dos_error, static_cast<uint8_t>(error)};
    }
    return GENERAL_FAILURE;
}

DosStatus last_error_status() {
    return status_for_error(GetLastError());
}

} // namespace windows
