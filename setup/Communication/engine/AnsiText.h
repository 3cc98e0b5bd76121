// Wide texts in the system's ANSI code page, for the calls that take bytes
// (name resolution, the printer's PJL packets).
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

// The whole text converted with CP_ACP; TRUE and an empty result for an
// empty text, FALSE when there is no result or the conversion fails.
BOOL WideToAnsiString(std::u16string_view wide, std::string* ansi);
