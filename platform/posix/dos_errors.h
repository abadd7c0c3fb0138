// dos_errors.h - the one translation of POSIX error numbers into the DOS answers that DOS
// would have given for the same situation. POSIX calls only.
#pragma once

#include "platform/platform.h"

namespace posix {

// The DOS answer for `error` (an errno value) met by an open, a search or a read.
platform::DosStatus status_for_errno(int error);

} // namespace posix
