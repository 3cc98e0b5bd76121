// Event log: event sources and the reporting of events.
//
// There is no event-log service here. An event source is a handle that
// remembers its source name; each reported event becomes one UTF-8 line of
// <root>/eventlog.log (source, type, category, event id, then the insertion
// strings, tab-separated), where tests read it back. An event log opened for
// reading exists as a handle only: the layer keeps no records to read.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

constexpr WORD EVENTLOG_SUCCESS = 0x0000;
constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;
constexpr WORD EVENTLOG_AUDIT_SUCCESS = 0x0008;
constexpr WORD EVENTLOG_AUDIT_FAILURE = 0x0010;

PAL_EXPORT HANDLE RegisterEventSourceA(LPCSTR server_name, LPCSTR source_name);
PAL_EXPORT BOOL DeregisterEventSource(HANDLE event_log);
PAL_EXPORT BOOL ReportEventA(HANDLE event_log, WORD type, WORD category, DWORD event_id, void* user_sid,
                             WORD string_count, DWORD data_size, LPCSTR* strings, LPVOID raw_data);
PAL_EXPORT HANDLE OpenEventLogA(LPCSTR server_name, LPCSTR source_name);
PAL_EXPORT BOOL CloseEventLog(HANDLE event_log);

namespace pal::testing {
// The events reported so far under the current root, one line each, oldest
// first.
PAL_API std::vector<std::string> ReadEventLog();
}  // namespace pal::testing
