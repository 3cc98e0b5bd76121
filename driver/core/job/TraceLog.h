// The trace writer: level-tagged lines appended to a log file in the user's
// temporary folder while tracing is switched on (it is off unless a
// threshold and a file stem are set).
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

enum TraceLevel : int { kTraceNone = 0, kTraceInfo, kTraceNotice, kTraceWarn, kTraceError, kTraceAssert };

// Lines of `level` and above go to "<temp>\<stem>.log"; threshold 0 is off.
void SetTraceSettings(int threshold, const std::u16string& stem);

// 0 written or skipped, 1 when the prefix leaves no room for the message,
// -1 without a format.
int TraceLog(int level, const char* source_file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace Kvpf
