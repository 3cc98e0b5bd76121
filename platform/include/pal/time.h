// Time: the system clock, tick counts, the performance counter, FILETIME and
// SYSTEMTIME conversions and the time zone.
//
// The clock and the zone can be fixed through the layer's settings:
//   clock    = 2024-02-29T13:45:30.250Z   the system time, frozen at that UTC
//              instant (tick counts and the performance counter keep running)
//   timezone = +09:00 Tokyo Standard Time an offset from UTC (optionally
//              "UTC" first and a name after it), without daylight saving time
// Without them the clock is the machine's and the zone the process's local
// zone (TZ), daylight saving time included.
#pragma once

#include "pal/types.h"

struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using PTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

PAL_EXPORT void GetSystemTime(LPSYSTEMTIME time);
PAL_EXPORT void GetLocalTime(LPSYSTEMTIME time);
PAL_EXPORT void GetSystemTimeAsFileTime(LPFILETIME time);
PAL_EXPORT DWORD GetTickCount();
PAL_EXPORT ULONGLONG GetTickCount64();
PAL_EXPORT BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
PAL_EXPORT BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

PAL_EXPORT BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
PAL_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);
// Both shift by the zone's offset in force now, not at the time converted, as
// Windows does.
PAL_EXPORT BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time);
PAL_EXPORT BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, LPFILETIME file_time);

PAL_EXPORT DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION zone);

namespace pal::testing {
// The tick counts (GetTickCount, GetTickCount64) on the test's clock: while
// frozen they stand still but for AdvanceTickCount and the sleeps (Sleep of a
// finite time moves them on by that time and returns at once), so that a test
// runs out a budget kept in ticks and sleeps exactly and without waiting for
// it. Waits on objects keep the real clock. Unfrozen they go on from where
// they stood.
PAL_API void FreezeTickCount(bool frozen);
PAL_API void AdvanceTickCount(ULONGLONG milliseconds);
}  // namespace pal::testing
