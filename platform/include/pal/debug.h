// Debugger output.
//
// OutputDebugString has no debugger to talk to here; each call appends one
// line to <root>/debug.log (UTF-8), where tests read it back. A trailing line
// break of the text ends the line; line breaks inside it are written as \r and
// \n so that one call stays one line.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

PAL_EXPORT void OutputDebugStringW(LPCWSTR text);
PAL_EXPORT void OutputDebugStringA(LPCSTR text);

namespace pal::testing {
// The lines written so far under the current root, one per call, oldest first.
PAL_API std::vector<std::u16string> ReadDebugTrace();
PAL_API void ClearDebugTrace();
}  // namespace pal::testing
