// The system clock, tick counts, FILETIME/SYSTEMTIME conversions and the time
// zone, over clock_gettime and the C library's zone data, or over the fixed
// clock and zone of the layer's settings.
#include "pal/time.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "time_internal.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 10'000'000;        // FILETIME counts 100 ns
constexpr LONGLONG kUnixEpochSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
constexpr LONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFF;
constexpr int kMaxYear = 30827;  // the last year a FILETIME reaches

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end: January 1970 becomes month
  // 10 of 1969. That gives era 4, year 369 of the era and day 306 of the year, so 4 * 146097 +
  // 135080 - 719468 = 0.
  y -= m <= 2;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

void CivilFromDays(LONGLONG z, LONGLONG* y, unsigned* m, unsigned* d) {
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year: day 135080 of
  // the era is (135080 - 92 + 3 - 0) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<LONGLONG>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(LONGLONG y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; FromSystemTime() tests the month before it calls
// this.
unsigned DaysInMonth(LONGLONG y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

ULONGLONG ToQuad(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromQuad(ULONGLONG q) {
  return {static_cast<DWORD>(q & 0xFFFFFFFF), static_cast<DWORD>(q >> 32)};
}

// 100 ns units since 1601 of a valid SYSTEMTIME; nullopt when a field is out of
// range (the day of the week is not looked at).
std::optional<LONGLONG> FromSystemTime(const SYSTEMTIME& st) {
  if (st.wYear < 1601 || st.wYear > kMaxYear || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return std::nullopt;
  LONGLONG days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(1601, 1, 1);
  LONGLONG seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  return seconds * kTicksPerSecond + static_cast<LONGLONG>(st.wMilliseconds) * 10'000;
}

SYSTEMTIME ToSystemTime(LONGLONG q) {
  // Splits with plain / and %, which round towards zero, so q has to be zero or more. What is left
  // below a millisecond is dropped, so converting back gives q rounded down to 10,000 ticks.
  LONGLONG seconds = q / kTicksPerSecond;
  LONGLONG days = seconds / 86400;
  LONGLONG rest = seconds % 86400;
  LONGLONG y;
  unsigned m, d;
  CivilFromDays(days + DaysFromCivil(1601, 1, 1), &y, &m, &d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / 3600);
  st.wMinute = static_cast<WORD>(rest / 60 % 60);
  st.wSecond = static_cast<WORD>(rest % 60);
  st.wMilliseconds = static_cast<WORD>(q % kTicksPerSecond / 10'000);
  return st;
}

// Reads `count` decimal digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t count, int* value) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  *value = v;
  return true;
}

// "YYYY-MM-DD[T| ]HH:MM[:SS[.fff]][Z]".
std::optional<LONGLONG> ParseClock(std::string_view s) {
  size_t p = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!Digits(s, p, 4, &year) || p >= s.size() || s[p++] != '-' || !Digits(s, p, 2, &month) || p >= s.size() ||
      s[p++] != '-' || !Digits(s, p, 2, &day) || p >= s.size() || (s[p] != 'T' && s[p] != ' '))
    return std::nullopt;
  ++p;
  if (!Digits(s, p, 2, &hour) || p >= s.size() || s[p++] != ':' || !Digits(s, p, 2, &minute)) return std::nullopt;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!Digits(s, p, 2, &second)) return std::nullopt;
    if (p < s.size() && s[p] == '.') {
      ++p;
      size_t start = p;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
      // Keeps at most three digits, though all were skipped over, and pads short ones on the
      // right: ".5" becomes 500 ms and ".1239" becomes 123 ms.
      std::string frac(s.substr(start, std::min<size_t>(p - start, 3)));
      if (frac.empty()) return std::nullopt;
      frac.resize(3, '0');
      millis = std::stoi(frac);
    }
  }
  if (p < s.size() && s[p] == 'Z') ++p;
  if (p != s.size()) return std::nullopt;
  SYSTEMTIME st{static_cast<WORD>(year),   static_cast<WORD>(month), 0,
                static_cast<WORD>(day),    static_cast<WORD>(hour),  static_cast<WORD>(minute),
                static_cast<WORD>(second), static_cast<WORD>(millis)};
  // Only the form has been checked so far; FromSystemTime() rejects values such as month 13 or 30
  // February.
  return FromSystemTime(st);
}

LONGLONG Now() {
  if (auto fixed = pal::Setting("clock")) {
    // A fixed clock that does not parse is passed over and the real time is used. One that parses
    // gives the same instant on every call while the setting stands.
    if (auto t = ParseClock(*fixed)) return *t;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (static_cast<LONGLONG>(ts.tv_sec) + kUnixEpochSeconds) * kTicksPerSecond + ts.tv_nsec / 100;
}

struct FixedZone {
  // Positive east of Greenwich, the opposite sign of the Windows Bias: UTC+05:30 is 330 here and
  // -330 there.
  int offset_minutes;  // local = UTC + offset
  std::u16string name;
};

// "[UTC|GMT]+HH[:MM] [name]"; a bare "UTC" or "GMT" is offset zero.
std::optional<FixedZone> ParseZone(std::string_view s) {
  size_t p = 0;
  if (s.substr(0, 3) == "UTC" || s.substr(0, 3) == "GMT") p = 3;
  int sign = 1, hours = 0, minutes = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    sign = s[p++] == '-' ? -1 : 1;
    size_t start = p;
    while (p < s.size() && p - start < 2 && s[p] >= '0' && s[p] <= '9') hours = hours * 10 + (s[p++] - '0');
    if (p == start) return std::nullopt;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!Digits(s, p, 2, &minutes)) return std::nullopt;
    }
  } else if (p == 0) {
    return std::nullopt;
  }
  if (hours > 14 || minutes > 59) return std::nullopt;
  if (p < s.size() && s[p] != ' ' && s[p] != '\t') return std::nullopt;
  // The sign is applied to the total, not to the hours alone, so "-03:30" gives -210 and "-00:30"
  // still gives -30.
  FixedZone zone{sign * (hours * 60 + minutes), {}};
  std::string_view name = s.substr(p);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  if (!name.empty()) {
    zone.name = pal::ToUtf16(name);
  } else {
    char text[16];
    // Formats the absolute value, as / and % on -210 would give -3 and -30 and put a second minus
    // sign into the text; it becomes "UTC-03:30".
    int total = zone.offset_minutes < 0 ? -zone.offset_minutes : zone.offset_minutes;
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", zone.offset_minutes < 0 ? '-' : '+', total / 60, total % 60);
    zone.name = pal::ToUtf16(text);
  }
  return zone;
}

std::optional<FixedZone> SettingZone() {
  if (auto value = pal::Setting("timezone")) return ParseZone(*value);
  return std::nullopt;
}

time_t ToUnix(LONGLONG filetime) {
  return static_cast<time_t>(filetime / kTicksPerSecond - kUnixEpochSeconds);
}

// The offset from UTC in minutes in force at `filetime` in the process's zone.
int HostOffset(LONGLONG filetime, bool* daylight = nullptr, std::string* abbreviation = nullptr) {
  time_t t = ToUnix(filetime);
  tm local{};
  // On failure the offset is 0 and the two outputs keep what the caller put in them, so callers
  // set them beforehand.
  if (!localtime_r(&t, &local)) return 0;
  if (daylight) *daylight = local.tm_isdst > 0;
  if (abbreviation && local.tm_zone) *abbreviation = local.tm_zone;
  return static_cast<int>(local.tm_gmtoff / 60);
}

// The offset in force now, which Windows applies to every conversion.
int CurrentOffset() {
  if (auto zone = SettingZone()) return zone->offset_minutes;
  // A July time converted in January gets January's offset, even where July has daylight time.
  return HostOffset(Now());
}

bool Shift(const FILETIME* in, LPFILETIME out, LONGLONG minutes) {
  if (!in || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  LONGLONG q = static_cast<LONGLONG>(ToQuad(*in));
  LONGLONG delta = minutes * 60 * kTicksPerSecond;
  // The first test refuses values with the top bit set. The second compares before adding, so the
  // sum in the third cannot overflow; the third catches a shift back past 1601, such as one hour
  // off FILETIME 0.
  if (q < 0 || (delta > 0 && q > kMaxFileTime - delta) || q + delta < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *out = FromQuad(static_cast<ULONGLONG>(q + delta));
  return true;
}

void CopyName(WCHAR (&to)[32], std::u16string_view name) {
  size_t n = std::min<size_t>(name.size(), 31);
  std::copy_n(name.begin(), n, to);
  to[n] = 0;
}

// The instant (100 ns since 1601) at which the zone first shows `daylight`
// after `from`, searched up to `to`; both ends given in whole seconds.
LONGLONG FindChange(LONGLONG from, LONGLONG to, bool daylight) {
  // Halves the span while `from` lies before the change and `to` at or after it. With two seconds
  // or more left, mid is a whole second strictly between them, so each turn shrinks the span; a
  // day of 86400 seconds takes about 17 turns.
  while (to - from > kTicksPerSecond) {
    LONGLONG mid = from + (to - from) / 2 / kTicksPerSecond * kTicksPerSecond;
    bool d = false;
    HostOffset(mid, &d);
    (d == daylight ? to : from) = mid;
  }
  return to;
}

// A change of zone written as Windows writes a yearly rule: month, day of the
// week, its week in the month (5 = the last), local time of the change.
SYSTEMTIME YearlyRule(LONGLONG local) {
  SYSTEMTIME st = ToSystemTime(local);
  // The year is left 0, which marks a date that recurs yearly rather than a single one.
  SYSTEMTIME rule{};
  rule.wMonth = st.wMonth;
  rule.wDayOfWeek = st.wDayOfWeek;
  // A day with no same weekday after it in the month is the last: 31 March gives 38 > 31, so 5. 10
  // March gives 17, which is within 31, so (10 - 1) / 7 + 1 = 2, the second.
  rule.wDay =
      static_cast<WORD>(st.wDay + 7 > static_cast<int>(DaysInMonth(st.wYear, st.wMonth)) ? 5 : (st.wDay - 1) / 7 + 1);
  rule.wHour = st.wHour;
  rule.wMinute = st.wMinute;
  rule.wSecond = st.wSecond;
  return rule;
}

DWORD HostZone(LPTIME_ZONE_INFORMATION zone) {
  LONGLONG now = Now();
  bool daylight_now = false;
  std::string now_name;
  int now_offset = HostOffset(now, &daylight_now, &now_name);
  // The year is taken from local time, as around New Year it can differ from the UTC year.
  SYSTEMTIME today = ToSystemTime(now + static_cast<LONGLONG>(now_offset) * 60 * kTicksPerSecond);

  // Walk the year day by day to find its standard and daylight offsets and the
  // two changes between them.
  constexpr LONGLONG kDay = 86400 * kTicksPerSecond;
  LONGLONG start = *FromSystemTime({today.wYear, 1, 0, 1, 0, 0, 0, 0});
  std::optional<int> standard_offset, daylight_offset;
  std::string standard_name, daylight_name;
  std::optional<LONGLONG> to_daylight, to_standard;
  bool previous = false;
  // Samples midnight UTC from 1 January into the next year, so a change on 31 December is seen
  // even in a leap year.
  for (int day = 0; day <= 366; ++day) {
    LONGLONG t = start + day * kDay;
    bool d = false;
    std::string name;
    int offset = HostOffset(t, &d, &name);
    if (d && !daylight_offset) daylight_offset = offset, daylight_name = name;
    if (!d && !standard_offset) standard_offset = offset, standard_name = name;
    // The sample a day earlier was of the other kind and this one is d, which is what FindChange()
    // needs of its two ends. A second change of the same kind in the year replaces the first.
    if (day > 0 && d != previous) (d ? to_daylight : to_standard) = FindChange(t - kDay, t, d);
    previous = d;
  }
  std::memset(zone, 0, sizeof *zone);
  int standard = standard_offset.value_or(now_offset);
  zone->Bias = -standard;
  CopyName(zone->StandardName, pal::ToUtf16(standard_name.empty() ? now_name : standard_name));
  // Without a change in both directions there is no rule to give: the dates stay zero from memset,
  // both names are the same and the result says that no daylight time applies.
  if (!daylight_offset || !to_daylight || !to_standard) {
    CopyName(zone->DaylightName, zone->StandardName);
    return TIME_ZONE_ID_UNKNOWN;
  }
  // Relative to Bias: with offsets of 60 standard and 120 daylight, Bias is -60 and DaylightBias
  // is -(120 - 60) = -60, together -120.
  zone->DaylightBias = -(*daylight_offset - standard);
  CopyName(zone->DaylightName, pal::ToUtf16(daylight_name));
  // Windows gives each change in the local time in force before it.
  zone->DaylightDate = YearlyRule(*to_daylight + static_cast<LONGLONG>(standard) * 60 * kTicksPerSecond);
  // A change at 01:00 UTC with a daylight offset of 120 is written as 03:00, the time clocks show
  // just before they go back.
  zone->StandardDate = YearlyRule(*to_standard + static_cast<LONGLONG>(*daylight_offset) * 60 * kTicksPerSecond);
  return daylight_now ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

}  // namespace

// There is no return value to report an error with, so an exception from Now() leaves a zeroed
// time.
PAL_EXPORT void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (!time) return;
  try {
    *time = FromQuad(static_cast<ULONGLONG>(Now()));
  } catch (...) {
    *time = {};
  }
}

PAL_EXPORT void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  try {
    *time = ToSystemTime(Now());
  } catch (...) {
    *time = {};
  }
}

PAL_EXPORT void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  try {
    *time = ToSystemTime(Now() + static_cast<LONGLONG>(CurrentOffset()) * 60 * kTicksPerSecond);
  } catch (...) {
    *time = {};
  }
}

namespace {

// The test's clock: an offset on the monotonic clock, and the instant the
// ticks stand at while frozen.
std::atomic<LONGLONG> tick_offset{0};
std::atomic<bool> ticks_frozen{false};
std::atomic<ULONGLONG> frozen_ticks{0};

ULONGLONG MonotonicTicks() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1'000'000;
}

}  // namespace

namespace pal::time {
bool TicksFrozen() { return ticks_frozen.load(); }
}  // namespace pal::time

namespace pal::testing {
void FreezeTickCount(bool frozen) {
  const ULONGLONG now = MonotonicTicks();
  if (frozen && !ticks_frozen) {
    frozen_ticks = now;
    ticks_frozen = true;
  } else if (!frozen && ticks_frozen) {
    // Carries the ticks on from where they stood: frozen at 5000 and thawed at 8000 adds -3000, so
    // counting goes on from 8000 - 3000 = 5000.
    tick_offset += static_cast<LONGLONG>(frozen_ticks.load()) - static_cast<LONGLONG>(now);
    ticks_frozen = false;
  }
}
// Works frozen or not, since GetTickCount64() adds the offset in both states. Now() and
// QueryPerformanceCounter() do not read it.
void AdvanceTickCount(ULONGLONG milliseconds) {
  tick_offset += static_cast<LONGLONG>(milliseconds);
}
}  // namespace pal::testing

PAL_EXPORT ULONGLONG GetTickCount64() {
  const ULONGLONG base = ticks_frozen ? frozen_ticks.load() : MonotonicTicks();
  return base + static_cast<ULONGLONG>(tick_offset.load());
}

PAL_EXPORT DWORD GetTickCount() {
  // Keeps the low 32 bits, so the count starts again at 0 after 2^32 ms, about 49.7 days.
  return static_cast<DWORD>(GetTickCount64());
}

PAL_EXPORT BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

PAL_EXPORT BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
  return TRUE;
}

PAL_EXPORT BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
  // The null tests come first because ToQuad() reads the value; the upper limit keeps the cast to
  // LONGLONG from turning negative.
  if (!file_time || !system_time || ToQuad(*file_time) > static_cast<ULONGLONG>(kMaxFileTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *system_time = ToSystemTime(static_cast<LONGLONG>(ToQuad(*file_time)));
  return TRUE;
}

PAL_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time) {
  std::optional<LONGLONG> q;
  if (system_time && file_time) q = FromSystemTime(*system_time);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *file_time = FromQuad(static_cast<ULONGLONG>(*q));
  return TRUE;
}

PAL_EXPORT BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time) {
  try {
    return Shift(file_time, local_file_time, CurrentOffset()) ? TRUE : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, LPFILETIME file_time) {
  try {
    // The negated offset undoes FileTimeToLocalFileTime() as long as the offset in force has not
    // changed in between.
    return Shift(local_file_time, file_time, -CurrentOffset()) ? TRUE : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION zone) {
  if (!zone) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  try {
    // A fixed zone has no daylight time: both names are alike, the dates stay zero, and UTC+02:00
    // gives Bias -120.
    if (auto fixed = SettingZone()) {
      std::memset(zone, 0, sizeof *zone);
      zone->Bias = -fixed->offset_minutes;
      CopyName(zone->StandardName, fixed->name);
      CopyName(zone->DaylightName, fixed->name);
      return TIME_ZONE_ID_UNKNOWN;
    }
    return HostZone(zone);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TIME_ZONE_ID_INVALID;
  }
}
