/*
 * Checks the Windows time calls against literal landmarks, the C library's calendar and the host's
 * zone database. The clock and timezone settings fix what the current-time calls return, while
 * tick counts run apart from that clock and can be frozen by a test. FILETIMEs are joined into one
 * number for arithmetic, and SYSTEMTIMEs are compared as text so that a mismatch is readable. The
 * zone database tests change TZ for the whole process and put it back afterwards.
 */
#include "pal/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "pal/errors.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

class TimeTest : public pal::test::SandboxTest {};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG Quad(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
// The first cast keeps the low 32 bits and drops the rest, which makes this the exact inverse of
// Quad.
FILETIME FromQuad(ULONGLONG q) {
  return {static_cast<DWORD>(q), static_cast<DWORD>(q >> 32)};
}

// SYSTEMTIME has no comparison of its own, so all eight fields go into one string, and a single
// EXPECT_EQ covers them, the day of the week included.
std::string Text(const SYSTEMTIME& t) {
  char s[64];
  std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u.%03u dow %u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond, t.wMilliseconds, t.wDayOfWeek);
  return s;
}

// That is 11644473600 seconds from 1601 to 1970, at ten million units of 100 ns a second.
constexpr ULONGLONG kUnixEpoch = 116444736000000000ull;  // 1970-01-01 in FILETIME units

TEST(FileTimes, ConvertBothWaysAtTheLandmarks) {
  // The row 10'000 units before 1970 is one millisecond earlier and has to borrow through every
  // field, giving 1969-12-31 23:59:59.999.
  struct Case {
    ULONGLONG filetime;
    SYSTEMTIME time;  // year, month, day of week, day, h, m, s, ms
  } cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},  // the epoch, a Monday
      {kUnixEpoch, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {kUnixEpoch - 10'000, {1969, 12, 3, 31, 23, 59, 59, 999}},
      {125911584000000000ull, {2000, 1, 6, 1, 0, 0, 0, 0}},
      {125962560000000000ull, {2000, 2, 2, 29, 0, 0, 0, 0}},  // 2000 is a leap year
      {133536384000000000ull, {2024, 2, 4, 29, 0, 0, 0, 0}},
      {133536924000000000ull, {2024, 2, 4, 29, 15, 0, 0, 0}},
      {94405824000000000ull, {1900, 3, 4, 1, 0, 0, 0, 0}},        // 1900 is not
      {0x7FFFFFFFFFFFFFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}},  // the last FILETIME
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.time));
    FILETIME ft = FromQuad(c.filetime);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(Text(st), Text(c.time));
    FILETIME back{};
    // The last FILETIME falls in the year 30828, which SystemTimeToFileTime refuses, so that row
    // is checked in one direction only.
    if (c.time.wYear <= 30827) {
      ASSERT_TRUE(SystemTimeToFileTime(&c.time, &back));
      EXPECT_EQ(Quad(back), c.filetime / 10'000 * 10'000);  // milliseconds are the finest unit
    }
  }
}

TEST(FileTimes, AgreeWithTheCLibraryCalendar) {
  // gmtime_r is the peer: it counts the proleptic Gregorian calendar too.
  std::mt19937_64 random(1601);
  // The bounds are seconds from 1970. The fixed seed above makes a failing date come up again on
  // the next run.
  std::uniform_int_distribution<long long> seconds(-11644473600LL, 253402300799LL);  // 1601 .. 9999
  for (int i = 0; i < 2000; ++i) {
    time_t t = static_cast<time_t>(seconds(random));
    tm expected{};
    ASSERT_NE(gmtime_r(&t, &expected), nullptr);
    // Moving the origin to 1601 comes before the scaling, so the value is never negative when it
    // is cast to unsigned.
    FILETIME ft = FromQuad(static_cast<ULONGLONG>((t + 11644473600LL) * 10'000'000LL));
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    SCOPED_TRACE(Text(st));
    // tm counts years from 1900 and months from 0; its weekdays start with Sunday as 0, as
    // SYSTEMTIME's do.
    EXPECT_EQ(st.wYear, expected.tm_year + 1900);
    EXPECT_EQ(st.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(st.wDay, expected.tm_mday);
    EXPECT_EQ(st.wDayOfWeek, expected.tm_wday);
    EXPECT_EQ(st.wHour, expected.tm_hour);
    EXPECT_EQ(st.wMinute, expected.tm_min);
    EXPECT_EQ(st.wSecond, expected.tm_sec);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    // Whole seconds have nothing below a millisecond to lose, so the round trip must be exact.
    EXPECT_EQ(Quad(back), Quad(ft));
  }
}

TEST(FileTimes, RefuseInvalidTimes) {
  // Apart from the day of the week, left at 0, each row puts one field out of range or names a day
  // its month lacks. Second 60 is among them, so leap seconds are not accepted.
  struct Case {
    const char* what;
    SYSTEMTIME time;
  } cases[] = {
      {"before 1601", {1600, 12, 0, 31, 0, 0, 0, 0}},
      {"month 13", {2024, 13, 0, 1, 0, 0, 0, 0}},
      {"month 0", {2024, 0, 0, 1, 0, 0, 0, 0}},
      {"day 0", {2024, 1, 0, 0, 0, 0, 0, 0}},
      {"29 February 2023", {2023, 2, 0, 29, 0, 0, 0, 0}},
      {"29 February 1900", {1900, 2, 0, 29, 0, 0, 0, 0}},
      {"31 April", {2024, 4, 0, 31, 0, 0, 0, 0}},
      {"hour 24", {2024, 1, 0, 1, 24, 0, 0, 0}},
      {"minute 60", {2024, 1, 0, 1, 0, 60, 0, 0}},
      {"second 60", {2024, 1, 0, 1, 0, 0, 60, 0}},
      {"millisecond 1000", {2024, 1, 0, 1, 0, 0, 0, 1000}},
      {"year 30828", {30828, 1, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILETIME ft{1, 1};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&c.time, &ft));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // A FILETIME with its top bit set is out of range.
  FILETIME too_late = FromQuad(0x8000000000000000ull);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&too_late, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(FileTimeToSystemTime(nullptr, &st));
  EXPECT_FALSE(SystemTimeToFileTime(&st, nullptr));
}

TEST_F(TimeTest, FixedClockAndZoneComeFromTheSettings) {
  sandbox_.Set("clock", "2024-02-29T13:45:30.250Z");
  // The bias is what must be added to local time to get UTC, so its sign is opposite to the
  // offset: +09:00 gives -540 and -05:30 gives 330. Text after the offset becomes the zone's name;
  // without it the name is made from the offset, as "+11" gives "UTC+11:00".
  struct Case {
    const char* zone;
    SYSTEMTIME local;
    LONG bias;
    const char16_t* name;
  } cases[] = {
      {"UTC", {2024, 2, 4, 29, 13, 45, 30, 250}, 0, u"UTC+00:00"},
      {"+09:00 Tokyo Standard Time", {2024, 2, 4, 29, 22, 45, 30, 250}, -540, u"Tokyo Standard Time"},
      {"UTC-05:30", {2024, 2, 4, 29, 8, 15, 30, 250}, 330, u"UTC-05:30"},
      {"+11", {2024, 3, 5, 1, 0, 45, 30, 250}, -660, u"UTC+11:00"},  // into the next day and month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    sandbox_.Set("timezone", c.zone);
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(Text(utc), Text({2024, 2, 4, 29, 13, 45, 30, 250}));
    EXPECT_EQ(Text(local), Text(c.local));

    FILETIME now{}, shifted{}, back{};
    GetSystemTimeAsFileTime(&now);
    // Midnight of that day is 133536384000000000, and 13:45:30.250 adds 49530.25 seconds, or
    // 495302500000 units.
    EXPECT_EQ(Quad(now), 133536879302500000ull);
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &shifted));
    // A minute is 600,000,000 units, so a bias of -540 shifts by 324,000,000,000. West of UTC the
    // unsigned difference wraps, and the signed cast makes it negative again.
    EXPECT_EQ(static_cast<LONGLONG>(Quad(shifted) - Quad(now)), -static_cast<LONGLONG>(c.bias) * 600'000'000);
    ASSERT_TRUE(LocalFileTimeToFileTime(&shifted, &back));
    EXPECT_EQ(Quad(back), Quad(now));

    TIME_ZONE_INFORMATION zone{};
    // A fixed offset has no daylight saving, which is reported as unknown and not as standard
    // time.
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, c.bias);
    EXPECT_EQ(pal::WideView(zone.StandardName), c.name);
    EXPECT_EQ(zone.DaylightBias, 0);
  }
}

TEST_F(TimeTest, TicksKeepRunningUnderAFixedClock) {
  sandbox_.Set("clock", "2030-01-01 00:00:00");
  SYSTEMTIME before{}, after{};
  GetSystemTime(&before);
  ULONGLONG ticks = GetTickCount64();
  DWORD ticks32 = GetTickCount();
  LARGE_INTEGER frequency{}, counter{}, counter_after{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&counter));
  Sleep(60);
  GetSystemTime(&after);
  EXPECT_EQ(Text(before), Text(after));
  EXPECT_EQ(before.wYear, 2030);
  EXPECT_GE(GetTickCount64() - ticks, 60u);
  // Unsigned subtraction in 32 bits stays right even if GetTickCount wraps to 0 between the two
  // readings.
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - ticks32), 60u);
  ASSERT_TRUE(QueryPerformanceCounter(&counter_after));
  // 60 ms in counter units, multiplied before dividing to keep precision: a frequency of
  // 10,000,000 gives 600,000.
  EXPECT_GE(counter_after.QuadPart - counter.QuadPart, frequency.QuadPart * 60 / 1000);
}

TEST_F(TimeTest, FrozenTicksMoveOnlyWhenTheTestAdvancesThemOrSleeps) {
  pal::testing::FreezeTickCount(true);
  const ULONGLONG frozen = GetTickCount64();
  // steady_clock is not frozen, so it can show below that sleeping for 60000 ms took no real
  // minute.
  const auto real = std::chrono::steady_clock::now();
  pal::testing::AdvanceTickCount(5000);
  EXPECT_EQ(GetTickCount64(), frozen + 5000);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(frozen + 5000));
  // A sleep spends the test's time at once.
  Sleep(60000);
  EXPECT_EQ(GetTickCount64(), frozen + 65000);
  EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(5));
  // The 65000 ms gained while frozen must be kept. Returning to the machine's own count would set
  // the ticks back.
  pal::testing::FreezeTickCount(false);
  // Running again from where they stood, never back.
  const ULONGLONG resumed = GetTickCount64();
  EXPECT_GE(resumed, frozen + 65000);
  // The upper bound leaves a second for delay between the two calls.
  EXPECT_LT(resumed, frozen + 65000 + 1000);
  Sleep(30);
  EXPECT_GE(GetTickCount64(), resumed + 30);
}

TEST_F(TimeTest, UnreadableSettingsFallBackToTheMachine) {
  // In turn: no date at all, a day that does not exist, a missing time of day, and an offset where
  // only UTC is read.
  for (const char* clock : {"yesterday", "2024-02-30T00:00:00Z", "2024-01-01", "2024-01-01T10:00:00+02:00"}) {
    SCOPED_TRACE(clock);
    sandbox_.Set("clock", clock);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULONGLONG machine = kUnixEpoch + static_cast<ULONGLONG>(std::time(nullptr)) * 10'000'000ull;
    // The values are unsigned, so the smaller is taken from the larger; the other way round the
    // difference would wrap to a huge number.
    EXPECT_LT(Quad(now) > machine ? Quad(now) - machine : machine - Quad(now), 600'000'000ull);  // a minute
  }
}

TEST_F(TimeTest, LocalConversionsRefuseResultsOutOfRange) {
  sandbox_.Set("timezone", "-08:00");
  // One microsecond after the start of 1601, so eight hours earlier lies before the first
  // FILETIME.
  FILETIME early = FromQuad(10), out{};
  EXPECT_FALSE(FileTimeToLocalFileTime(&early, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  sandbox_.Set("timezone", "+08:00");
  // 15 units below the largest valid FILETIME, which eight hours more would pass.
  FILETIME late = FromQuad(0x7FFFFFFFFFFFFFF0ull);
  EXPECT_FALSE(FileTimeToLocalFileTime(&late, &out));
  EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &out));
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

// The process's zone from the system's zone database (the tzdata package),
// named by TZ, is the peer for the daylight saving rules.
class HostZoneTest : public TimeTest {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    // An unset TZ is removed again and not set to an empty string, which would be a different
    // state.
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // tzset makes the C library read TZ again after the change.
  void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(HostZoneTest, DaylightRulesFollowTheZoneDatabase) {
  // In a yearly rule the year is 0 and the day field is the week of the month, 5 meaning the last:
  // {0, 3, 0, 5, 2} is the last Sunday in March at 2:00. The bias is the standard one in both
  // seasons, with daylight_bias added in summer. Berlin in July has -60 and -60, two hours ahead
  // of UTC, so 12:00Z is 14:00. Sydney's summer spans the new year, so it starts in October and
  // ends in April.
  struct Case {
    const char* tz;
    const char* clock;
    DWORD id;
    LONG bias, daylight_bias;
    SYSTEMTIME daylight_date, standard_date;  // yearly rules: month, weekday, week, time
    SYSTEMTIME local;
  } cases[] = {
      {"Europe/Berlin",
       "2024-07-01T12:00:00Z",
       TIME_ZONE_ID_DAYLIGHT,
       -60,
       -60,
       {0, 3, 0, 5, 2, 0, 0, 0},
       {0, 10, 0, 5, 3, 0, 0, 0},
       {2024, 7, 1, 1, 14, 0, 0, 0}},
      {"Europe/Berlin",
       "2024-01-15T12:00:00Z",
       TIME_ZONE_ID_STANDARD,
       -60,
       -60,
       {0, 3, 0, 5, 2, 0, 0, 0},
       {0, 10, 0, 5, 3, 0, 0, 0},
       {2024, 1, 1, 15, 13, 0, 0, 0}},
      {"America/New_York",
       "2024-12-24T05:30:00Z",
       TIME_ZONE_ID_STANDARD,
       300,
       -60,
       {0, 3, 0, 2, 2, 0, 0, 0},
       {0, 11, 0, 1, 2, 0, 0, 0},
       {2024, 12, 2, 24, 0, 30, 0, 0}},
      {"Australia/Sydney",
       "2024-01-10T00:00:00Z",
       TIME_ZONE_ID_DAYLIGHT,
       -600,
       -60,
       {0, 10, 0, 1, 2, 0, 0, 0},
       {0, 4, 0, 1, 3, 0, 0, 0},
       {2024, 1, 3, 10, 11, 0, 0, 0}},
      {"Asia/Tokyo", "2024-06-01T00:00:00Z", TIME_ZONE_ID_UNKNOWN, -540, 0, {}, {}, {2024, 6, 6, 1, 9, 0, 0, 0}},
      {"UTC", "2024-06-01T00:00:00Z", TIME_ZONE_ID_UNKNOWN, 0, 0, {}, {}, {2024, 6, 6, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " at " + c.clock);
    UseZone(c.tz);
    // Only the clock is set; with no timezone setting the zone comes from TZ.
    sandbox_.Set("clock", c.clock);
    TIME_ZONE_INFORMATION zone{};
    EXPECT_EQ(GetTimeZoneInformation(&zone), c.id);
    EXPECT_EQ(zone.Bias, c.bias);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(zone.DaylightBias, c.daylight_bias);
    // Zones without daylight saving, Tokyo and UTC here, expect both dates to be all zero.
    EXPECT_EQ(Text(zone.DaylightDate), Text(c.daylight_date));
    EXPECT_EQ(Text(zone.StandardDate), Text(c.standard_date));
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(Text(local), Text(c.local));
  }
}

}  // namespace
