// The log files of the installer and its engine.
#pragma once

#include <string>

#include "pal/types.h"

// Opens the log at `path` for appending, at its end, creating it when
// missing; INVALID_HANDLE_VALUE when it cannot be had. A log created here is
// the user's alone (read and write for the owner only): it shows requests
// with the names and addresses the user typed.
HANDLE OpenAppendLog(const std::u16string& path, DWORD share);

// A line of a log is one line of its file: a line break or another control
// character that a logged outside text carries (a device id, a printer's
// answer, a request) becomes a visible escape ("\\r", "\\n", "\\x1B"; a tab
// stays), so that no text can end its line and start one that looks like
// the program's own.
void EscapeLogControls(std::u16string& text);
