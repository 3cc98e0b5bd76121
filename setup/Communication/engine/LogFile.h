// The log files of the installer and its engine.
#pragma once

#include <string>

#include "pal/types.h"

// Opens the log at `path` for appending, at its end, creating it when
// missing; INVALID_HANDLE_VALUE when it cannot be had. A log created here is
// the user's alone (read and write for the owner only): it shows requests
// with the names and addresses the user typed.
HANDLE OpenAppendLog(const std::u16string& path, DWORD share);
