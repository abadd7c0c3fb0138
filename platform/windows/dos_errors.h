// dos_errors.h - the one translation of Windows error codes (GetLastError) into the answers
// that DOS would have given for the same situation. KERNEL32 only; freestanding.
#pragma once

#include "platform/platform.h"
#include "platform/windows/kernel32.h"

namespace windows {

// The DOS answer for `error` met by an open, a search, a seek or a read.
platform::DosStatus status_for_error(DWORD error);

// The DOS answer for the error of the call that just failed.
platform::DosStatus last_error_status();

} // namespace windows
