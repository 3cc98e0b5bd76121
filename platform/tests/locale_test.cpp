// Numbers, dates and times written as the user's locale writes them, checked
// against the formats Windows documents for English (1033), German (1031) and
// Japanese (1041), and against the user's own regional settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pal/errors.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/time.h"
#include "sandbox.h"

namespace {

// Tests that need one set of settings for their whole run use the inherited sandbox_. Those that
// change settings from row to row make a Sandbox of their own inside the loop.
class LocaleFormatTest : public pal::test::SandboxTest {};

// Results are compared as UTF-8 because the expected texts in the tables are narrow literals, with
// non-ASCII characters spelled as byte escapes.
std::string Utf8(const std::u16string& s) {
  return pal::ToUtf8(s);
}

// Each locale is asked by LCID (user default and its own) and by name, so that
// every call of a family is held to the same answer.
struct Asked {
  const char* language;  // the "language" setting
  // Must name the same locale as the language string: Agreed holds the user default, which follows
  // that setting, against this LCID and reports a difference if they part.
  LCID lcid;
  const char16_t* name;
};
constexpr Asked kEnglish{"0x0409", 0x0409, u"en-US"};
constexpr Asked kGerman{"0x0407", 0x0407, u"de-DE"};
constexpr Asked kJapanese{"0x0411", 0x0411, u"ja-JP"};

// Makes the usual two calls of the Windows API: the first, with no buffer, returns the room
// needed, and the second fills a buffer of just that size. The count includes the terminating NUL,
// so "1,234.00" takes 9, not 8.
template <typename Call>
std::u16string Collect(Call call) {
  int n = call(nullptr, 0);
  // A failure becomes text such as "(failed 87)", which shows the error code in the test output
  // and cannot match a formatted value. Returning here also keeps pop_back away from an empty
  // string.
  if (n <= 0) return u"(failed " + pal::ToUtf16(std::to_string(GetLastError())) + u")";
  // Filled with question marks so that any place the second call leaves unwritten shows up in the
  // compared text.
  std::u16string text(static_cast<size_t>(n), u'?');
  // The second call must report the same count as the size query. EXPECT rather than ASSERT, since
  // ASSERT returns without a value and would not compile in a function that returns a string.
  EXPECT_EQ(call(text.data(), n), n);
  // Drops the NUL counted in n. Left in place, it would be one more character of the string and
  // the comparison with the expected literal would fail.
  text.pop_back();
  return text;
}

// The answer of all four calls of a family, or a note of the ones that differ.
template <typename ByLcid, typename ByName>
std::string Agreed(const Asked& a, ByLcid by_lcid, ByName by_name) {
  // The user's answer is the one the other three are held to, so the caller must have put
  // a.language into the sandbox before asking.
  std::u16string user = Collect([&](LPWSTR out, int size) { return by_lcid(LOCALE_USER_DEFAULT, out, size); });
  std::u16string own = Collect([&](LPWSTR out, int size) { return by_lcid(a.lcid, out, size); });
  std::u16string named = Collect([&](LPWSTR out, int size) { return by_name(a.name, out, size); });
  std::u16string user_named =
      Collect([&](LPWSTR out, int size) { return by_name(LOCALE_NAME_USER_DEFAULT, out, size); });
  // The note lists the answers in a fixed order: user default by LCID, own LCID, own name, user
  // default by name. Four calls that fail with the same error do agree, and their "(failed N)"
  // text is returned as the answer.
  if (own != user || named != user || user_named != user)
    return "differ: " + Utf8(user) + " / " + Utf8(own) + " / " + Utf8(named) + " / " + Utf8(user_named);
  return Utf8(user);
}

// Without a format, digits and separators come from the locale and the user's settings; with one,
// they come from the structure, and flags must then stay 0 or the call is refused.
std::string Number(const Asked& a, const char16_t* value, DWORD flags = 0, const NUMBERFMTW* format = nullptr) {
  return Agreed(
      a, [&](LCID l, LPWSTR out, int size) { return GetNumberFormatW(l, flags, value, format, out, size); },
      [&](LPCWSTR n, LPWSTR out, int size) { return GetNumberFormatEx(n, flags, value, format, out, size); });
}

// The last argument of GetDateFormatEx is a calendar name. It stays null here, since the call
// refuses any other value with ERROR_INVALID_PARAMETER, as the last test checks.
std::string Date(const Asked& a, const SYSTEMTIME& t, DWORD flags, const char16_t* picture = nullptr) {
  return Agreed(
      a, [&](LCID l, LPWSTR out, int size) { return GetDateFormatW(l, flags, &t, picture, out, size); },
      [&](LPCWSTR n, LPWSTR out, int size) { return GetDateFormatEx(n, flags, &t, picture, out, size, nullptr); });
}

std::string Time(const Asked& a, const SYSTEMTIME& t, DWORD flags, const char16_t* picture = nullptr) {
  return Agreed(
      a, [&](LCID l, LPWSTR out, int size) { return GetTimeFormatW(l, flags, &t, picture, out, size); },
      [&](LPCWSTR n, LPWSTR out, int size) { return GetTimeFormatEx(n, flags, &t, picture, out, size); });
}

// For fields read as text. A field asked for with LOCALE_RETURN_NUMBER puts a DWORD in the buffer
// instead, so that form is tested by a direct call.
std::string Info(const Asked& a, LCTYPE type) {
  return Agreed(
      a, [&](LCID l, LPWSTR out, int size) { return GetLocaleInfoW(l, type, out, size); },
      [&](LPCWSTR n, LPWSTR out, int size) { return GetLocaleInfoEx(n, type, out, size); });
}

// Thursday 5 March 2026, in the afternoon and in the morning.
constexpr SYSTEMTIME kAfternoon{2026, 3, 4, 5, 14, 7, 9, 0};
// SYSTEMTIME runs year, month, day of week, day, hour, minute, second, millisecond, so the 4 is
// Thursday, counted from Sunday as 0, and the 5 is the day of the month. The single-digit hour
// tells "h" from "hh": 9:05:03 in Japanese, 09:05:03 in German.
constexpr SYSTEMTIME kMorning{2026, 3, 4, 5, 9, 5, 3, 0};

// The comma-decimal setting: an English user who writes 1.234,5.
void CommaDecimal(pal::test::Sandbox& box) {
  // Both separators are changed together. With the decimal alone, an English user would have a
  // comma in both roles, and 1234.5 would read 1,234,50.
  box.Set("locale.decimal", ",");
  box.Set("locale.thousand", ".");
}

// The rows cover rounding to two digits and its edges. 0.005 rounds up to 0.01; 999.995 carries
// into a new group and gives 1,000.00; -0.001 rounds to zero and loses its sign; .5 gains a
// leading zero, and 000123 loses its own.
TEST_F(LocaleFormatTest, NumbersAreWrittenAsEachLocaleWritesThem) {
  struct Case {
    Asked locale;
    bool comma_decimal;
    // The input is written the same way for all locales: a point for the decimals, a leading minus
    // and no grouping. Only the output follows the locale, so 1234567.891 becomes 1.234.567,89 in
    // German.
    const char16_t* value;
    const char* expected;
  } cases[] = {
      {kEnglish, false, u"1234567.891", "1,234,567.89"},
      {kEnglish, false, u"-1234.5", "-1,234.50"},
      {kEnglish, false, u"0.005", "0.01"},
      {kEnglish, false, u"999.995", "1,000.00"},
      {kEnglish, false, u".5", "0.50"},
      {kEnglish, false, u"-0.001", "0.00"},
      {kEnglish, false, u"000123", "123.00"},
      {kGerman, false, u"1234567.891", "1.234.567,89"},
      {kGerman, false, u"-1234.5", "-1.234,50"},
      {kGerman, false, u"12", "12,00"},
      {kJapanese, false, u"1234567.891", "1,234,567.89"},
      {kJapanese, false, u"-0.5", "-0.50"},
      {kEnglish, true, u"1234567.891", "1.234.567,89"},
      {kEnglish, true, u"-0.25", "-0,25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.value) + " in " + c.locale.language + (c.comma_decimal ? " (comma decimal)" : ""));
    pal::test::Sandbox box;
    box.Set("language", c.locale.language);
    if (c.comma_decimal) CommaDecimal(box);
    EXPECT_EQ(Number(c.locale, c.value), c.expected);
  }
}

TEST_F(LocaleFormatTest, NumbersFollowAGivenFormat) {
  // Arrays rather than literals, because NUMBERFMTW holds pointers to writable text. The table
  // keeps these pointers, so the arrays must outlive the loop below.
  WCHAR point[] = u".", comma[] = u",", apostrophe[] = u"'", none[] = u"";
  struct Case {
    // The fields are decimal digits, leading zero, grouping, decimal separator, thousands
    // separator and negative order. Grouping 3 repeats threes; 32 takes one three and then twos,
    // so 1234567890 becomes 1,23,45,67,890; 30 takes one three and stops, giving 1234567,890; 0
    // does not group.
    NUMBERFMTW format;
    // Rounding follows the digits of the format: 1234.5 with none becomes 1235, and 1234.56 with
    // one becomes 1234.6. With no leading zero, 0.5 starts at its separator and gives ",500".
    const char16_t* value;
    const char* expected;
  } cases[] = {
      {{2, 1, 3, point, comma, 1}, u"1234567890.5", "1,234,567,890.50"},
      {{2, 1, 32, point, comma, 1}, u"1234567890.5", "1,23,45,67,890.50"},
      {{2, 1, 30, point, comma, 1}, u"1234567890.5", "1234567,890.50"},
      {{2, 1, 0, point, comma, 1}, u"1234567890.5", "1234567890.50"},
      {{0, 1, 3, point, apostrophe, 1}, u"1234.5", "1'235"},
      {{3, 0, 3, comma, none, 1}, u"0.5", ",500"},
      {{1, 1, 3, point, comma, 0}, u"-1234.56", "(1,234.6)"},
      {{1, 1, 3, point, comma, 2}, u"-1.2", "- 1.2"},
      {{1, 1, 3, point, comma, 3}, u"-1.2", "1.2-"},
      {{1, 1, 3, point, comma, 4}, u"-1.2", "1.2 -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.value) + " grouping " + std::to_string(c.format.Grouping) + " order " +
                 std::to_string(c.format.NegativeOrder));
    // A given format holds whatever the locale and the user's settings say.
    for (const Asked& a : {kEnglish, kGerman, kJapanese}) {
      pal::test::Sandbox box;
      box.Set("language", a.language);
      // The settings are made to clash with the formats on purpose: if they leaked in for the
      // English user, 1,234,567,890.50 would come out with its points and commas exchanged.
      CommaDecimal(box);
      EXPECT_EQ(Number(a, c.value, 0, &c.format), c.expected);
    }
  }
}

TEST_F(LocaleFormatTest, TheUsersSettingsHoldForTheUsersLocaleAlone) {
  sandbox_.Set("language", "0x0409");
  CommaDecimal(sandbox_);
  // A group of three, then groups of two repeated by the closing 0, so 1234567.5 becomes
  // 12.34.567,50 once the comma-decimal separators are applied.
  sandbox_.Set("locale.grouping", "3;2;0");
  sandbox_.Set("locale.shortdate", "yyyy-MM-dd");
  sandbox_.Set("locale.longdate", "d MMMM yyyy");
  sandbox_.Set("locale.timeformat", "HH.mm.ss");
  sandbox_.Set("locale.shorttime", "HH.mm");
  // Days count from 0 for Monday, so this differs from the English default of 6, Sunday.
  sandbox_.Set("locale.firstdayofweek", "0");
  struct Case {
    const char* what;
    LCID lcid;
    // Either 0 or LOCALE_NOUSEROVERRIDE, joined to the flags of each call in the loop. With it the
    // user's locale answers with its built-in formats, though the settings are still in place.
    DWORD no_override;
    const char* number;
    const char* short_date;
    const char* long_date;
    const char* time;
    const char* short_time_picture;
    const char* first_day;
  } cases[] = {
      {"the user's locale", LOCALE_USER_DEFAULT, 0, "12.34.567,50", "2026-03-05", "5 March 2026", "14.07.09", "HH.mm",
       "0"},
      {"the user's locale by its own LCID", 0x0409, 0, "12.34.567,50", "2026-03-05", "5 March 2026", "14.07.09",
       "HH.mm", "0"},
      {"the user's settings refused", LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, "1,234,567.50", "3/5/2026",
       "Thursday, March 5, 2026", "2:07:09 PM", "h:mm tt", "6"},
      {"another locale", 0x0407, 0, "1.234.567,50", "05.03.2026", "Donnerstag, 5. M\xc3\xa4rz 2026", "14:07:09",
       "HH:mm", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Goes straight to Collect and not through Agreed, because here the answers are meant to
    // depend on the LCID and flag of the row.
    auto call = [](auto fn) { return Utf8(Collect(fn)); };
    EXPECT_EQ(
        call([&](LPWSTR o, int n) { return GetNumberFormatW(c.lcid, c.no_override, u"1234567.5", nullptr, o, n); }),
        c.number);
    EXPECT_EQ(call([&](LPWSTR o, int n) {
                return GetDateFormatW(c.lcid, c.no_override | DATE_SHORTDATE, &kAfternoon, nullptr, o, n);
              }),
              c.short_date);
    EXPECT_EQ(call([&](LPWSTR o, int n) {
                return GetDateFormatW(c.lcid, c.no_override | DATE_LONGDATE, &kAfternoon, nullptr, o, n);
              }),
              c.long_date);
    EXPECT_EQ(call([&](LPWSTR o, int n) { return GetTimeFormatW(c.lcid, c.no_override, &kAfternoon, nullptr, o, n); }),
              c.time);
    // Reads the picture itself, not a formatted time, so the expected value is "HH.mm" and not
    // "14.07".
    EXPECT_EQ(call([&](LPWSTR o, int n) { return GetLocaleInfoW(c.lcid, c.no_override | LOCALE_SSHORTTIME, o, n); }),
              c.short_time_picture);
    EXPECT_EQ(
        call([&](LPWSTR o, int n) { return GetLocaleInfoW(c.lcid, c.no_override | LOCALE_IFIRSTDAYOFWEEK, o, n); }),
        c.first_day);
  }
}

// A setting that cannot be used gives way to the English default: a digit or four points as
// decimal separator, a grouping of "3;" or "33;0", or a first day of 7, past the range 0 to 6. The
// quoted space is the row that is accepted: its quotes are stripped and the space is kept.
TEST_F(LocaleFormatTest, UnsoundUserSettingsArePassedOver) {
  struct Case {
    const char* setting;
    const char* value;
    LCTYPE field;
    const char* expected;
  } cases[] = {
      {"locale.decimal", "1", LOCALE_SDECIMAL, "."},
      {"locale.decimal", "", LOCALE_SDECIMAL, "."},
      {"locale.decimal", "....", LOCALE_SDECIMAL, "."},
      {"locale.thousand", "\" \"", LOCALE_STHOUSAND, " "},
      {"locale.grouping", "3;", LOCALE_SGROUPING, "3;0"},
      {"locale.grouping", "33;0", LOCALE_SGROUPING, "3;0"},
      {"locale.firstdayofweek", "7", LOCALE_IFIRSTDAYOFWEEK, "6"},
      {"locale.shortdate", "", LOCALE_SSHORTDATE, "M/d/yyyy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " = " + c.value);
    pal::test::Sandbox box;
    box.Set(c.setting, c.value);
    // The loop sets no language, yet Info compares the user default with LCID 0x0409, so this test
    // relies on a new sandbox starting out in English.
    EXPECT_EQ(Info(kEnglish, c.field), c.expected);
  }
}

TEST_F(LocaleFormatTest, LocaleFieldsOfEachLocale) {
  struct Case {
    // Day and month names have consecutive constants, so an offset picks one out. Days start at
    // Monday, making + 6 Sunday, unlike wDayOfWeek, where Sunday is 0. Months start at January,
    // making + 2 March and + 9 October.
    LCTYPE field;
    const char* english;
    const char* german;
    const char* japanese;
  } cases[] = {
      {LOCALE_SNAME, "en-US", "de-DE", "ja-JP"},
      {LOCALE_SDECIMAL, ".", ",", "."},
      {LOCALE_STHOUSAND, ",", ".", ","},
      {LOCALE_SGROUPING, "3;0", "3;0", "3;0"},
      {LOCALE_IDIGITS, "2", "2", "2"},
      {LOCALE_ILZERO, "1", "1", "1"},
      {LOCALE_INEGNUMBER, "1", "1", "1"},
      {LOCALE_SSHORTDATE, "M/d/yyyy", "dd.MM.yyyy", "yyyy/MM/dd"},
      {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy", "dddd, d. MMMM yyyy",
       "yyyy'\xe5\xb9\xb4'M'\xe6\x9c\x88'd'\xe6\x97\xa5'"},
      {LOCALE_STIMEFORMAT, "h:mm:ss tt", "HH:mm:ss", "H:mm:ss"},
      {LOCALE_SSHORTTIME, "h:mm tt", "HH:mm", "H:mm"},
      {LOCALE_S1159, "AM", "", "\xe5\x8d\x88\xe5\x89\x8d"},
      {LOCALE_S2359, "PM", "", "\xe5\x8d\x88\xe5\xbe\x8c"},
      {LOCALE_IFIRSTDAYOFWEEK, "6", "0", "6"},
      {LOCALE_SDAYNAME1, "Monday", "Montag", "\xe6\x9c\x88\xe6\x9b\x9c\xe6\x97\xa5"},
      {LOCALE_SDAYNAME1 + 6, "Sunday", "Sonntag", "\xe6\x97\xa5\xe6\x9b\x9c\xe6\x97\xa5"},
      {LOCALE_SABBREVDAYNAME1 + 2, "Wed", "Mi", "\xe6\xb0\xb4"},
      {LOCALE_SMONTHNAME1 + 2, "March", "M\xc3\xa4rz", "3\xe6\x9c\x88"},
      {LOCALE_SABBREVMONTHNAME1 + 9, "Oct", "Okt", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The first pair is spelled out to fix the element type; the two in plain braces are converted
    // to it.
    for (auto [asked, expected] : {std::pair{kEnglish, c.english}, {kGerman, c.german}, {kJapanese, c.japanese}}) {
      pal::test::Sandbox box;
      box.Set("language", asked.language);
      EXPECT_EQ(Info(asked, c.field), expected) << asked.language;
    }
  }
  // Numeric fields also come back as numbers.
  DWORD day = 99;
  // The buffer size is counted in WCHARs even for a number: a DWORD fills two of them, hence the 2
  // passed in and the 2 returned. The variable starts at 99 so that the 0 checked next must have
  // been written by the call.
  EXPECT_EQ(GetLocaleInfoEx(u"de-DE", LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&day), 2),
            2);
  EXPECT_EQ(day, 0u);
}

// With flags 0 and no picture the short date is used. Inside quotes a doubled quote stands for
// one, so 'Week''s day' gives Week's day, and an unclosed quote runs to the end of the picture.
TEST_F(LocaleFormatTest, DatesAreWrittenAsEachLocaleWritesThem) {
  struct Case {
    Asked locale;
    DWORD flags;
    // Null asks for the locale's own format. A picture goes with flags 0, because one given
    // together with DATE_SHORTDATE is refused with ERROR_INVALID_FLAGS.
    const char16_t* picture;
    const char* expected;
  } cases[] = {
      {kEnglish, 0, nullptr, "3/5/2026"},
      {kEnglish, DATE_SHORTDATE, nullptr, "3/5/2026"},
      {kEnglish, DATE_LONGDATE, nullptr, "Thursday, March 5, 2026"},
      {kEnglish, DATE_YEARMONTH, nullptr, "March 2026"},
      {kEnglish, 0, u"ddd, dd MMM yy", "Thu, 05 Mar 26"},
      {kEnglish, 0, u"'Week''s day' d", "Week's day 5"},
      {kEnglish, 0, u"y/M/d 'unclosed", "26/3/5 unclosed"},
      {kGerman, DATE_SHORTDATE, nullptr, "05.03.2026"},
      {kGerman, DATE_LONGDATE, nullptr, "Donnerstag, 5. M\xc3\xa4rz 2026"},
      {kGerman, 0, u"ddd, dd MMM yy", "Do, 05 M\xc3\xa4r 26"},
      {kJapanese, DATE_SHORTDATE, nullptr, "2026/03/05"},
      {kJapanese, DATE_LONGDATE, nullptr, "2026\xe5\xb9\xb4\x33\xe6\x9c\x88\x35\xe6\x97\xa5"},
      {kJapanese, 0, u"M/d (ddd)", "3/5 (\xe6\x9c\xa8)"},
  };
  for (const Case& c : cases) {
    // The null check is needed because Utf8 takes a std::u16string, which must not be built from a
    // null pointer.
    SCOPED_TRACE(std::string(c.locale.language) + " " + std::to_string(c.flags) + " " +
                 (c.picture ? Utf8(c.picture) : ""));
    // Each row runs with and without the comma-decimal setting and expects the same text, since
    // number separators must not reach into dates.
    for (bool comma_decimal : {false, true}) {
      pal::test::Sandbox box;
      box.Set("language", c.locale.language);
      if (comma_decimal) CommaDecimal(box);
      EXPECT_EQ(Date(c.locale, kAfternoon, c.flags, c.picture), c.expected);
    }
  }
}

TEST_F(LocaleFormatTest, TimesAreWrittenAsEachLocaleWritesThem) {
  struct Case {
    Asked locale;
    const SYSTEMTIME* time;
    // Flags edit the locale's format. Leaving out seconds also removes the colon before them.
    // Forcing 24 hours keeps the marker, giving 14:07:09 PM, so TIME_NOTIMEMARKER must be added to
    // drop it.
    DWORD flags;
    // TIME_NOTIMEMARKER works on a given picture too and takes the neighbouring space with it: "tt
    // h:mm" yields "2:07" with nothing in front.
    const char16_t* picture;
    const char* expected;
  } cases[] = {
      {kEnglish, &kAfternoon, 0, nullptr, "2:07:09 PM"},
      {kEnglish, &kMorning, 0, nullptr, "9:05:03 AM"},
      {kEnglish, &kAfternoon, TIME_NOSECONDS, nullptr, "2:07 PM"},
      {kEnglish, &kAfternoon, TIME_NOMINUTESORSECONDS, nullptr, "2 PM"},
      {kEnglish, &kAfternoon, TIME_NOTIMEMARKER, nullptr, "2:07:09"},
      {kEnglish, &kAfternoon, TIME_FORCE24HOURFORMAT, nullptr, "14:07:09 PM"},
      {kEnglish, &kAfternoon, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, "14:07:09"},
      {kEnglish, &kMorning, 0, u"hh:mm t", "09:05 A"},
      {kEnglish, &kAfternoon, TIME_NOTIMEMARKER, u"tt h:mm", "2:07"},
      {kEnglish, &kAfternoon, 0, u"H 'h' m 'min'", "14 h 7 min"},
      {kGerman, &kAfternoon, 0, nullptr, "14:07:09"},
      {kGerman, &kMorning, 0, nullptr, "09:05:03"},
      {kGerman, &kAfternoon, TIME_NOSECONDS, nullptr, "14:07"},
      {kJapanese, &kAfternoon, 0, nullptr, "14:07:09"},
      {kJapanese, &kMorning, 0, nullptr, "9:05:03"},
      {kJapanese, &kAfternoon, 0, u"tt h:mm", "\xe5\x8d\x88\xe5\xbe\x8c 2:07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale.language) + " " + std::to_string(c.flags) + " " +
                 (c.picture ? Utf8(c.picture) : ""));
    for (bool comma_decimal : {false, true}) {
      pal::test::Sandbox box;
      box.Set("language", c.locale.language);
      if (comma_decimal) CommaDecimal(box);
      EXPECT_EQ(Time(c.locale, *c.time, c.flags, c.picture), c.expected);
    }
  }
}

TEST_F(LocaleFormatTest, TheDayNameComesFromTheDateAndTheClockStandsInForNoTime) {
  sandbox_.Set("language", "0x0409");
  // Fixes the time that a null SYSTEMTIME stands for. With the zone at +00:00 the local time
  // equals this one, so 13:45:30 is expected as 1:45:30 PM.
  sandbox_.Set("clock", "2024-02-29T13:45:30.250Z");
  sandbox_.Set("timezone", "+00:00");
  SYSTEMTIME wrong_day = kAfternoon;
  // Claims Monday for 5 March 2026. The answer must still be Thursday, worked out from year, month
  // and day.
  wrong_day.wDayOfWeek = 1;
  EXPECT_EQ(
      Utf8(Collect([&](LPWSTR o, int n) { return GetDateFormatW(LOCALE_USER_DEFAULT, 0, &wrong_day, u"dddd", o, n); })),
      "Thursday");
  EXPECT_EQ(Utf8(Collect([](LPWSTR o, int n) {
              return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, o, n);
            })),
            "Thursday, February 29, 2024");
  // A null locale name is LOCALE_NAME_USER_DEFAULT, so this is the English user's time format.
  EXPECT_EQ(Utf8(Collect([](LPWSTR o, int n) { return GetTimeFormatEx(nullptr, 0, nullptr, nullptr, o, n); })),
            "1:45:30 PM");
  // The invariant locale has a fixed form of its own.
  EXPECT_EQ(Utf8(Collect([](LPWSTR o, int n) {
              // Month and day are padded to two digits here, where the English user of this test
              // would get 3/5/2026.
              return GetDateFormatEx(LOCALE_NAME_INVARIANT, 0, &kAfternoon, nullptr, o, n, nullptr);
            })),
            "03/05/2026");
}

TEST_F(LocaleFormatTest, UnsoundCallsAreRefusedWithWindowsErrors) {
  sandbox_.Set("language", "0x0409");
  WCHAR out[64];
  WCHAR point[] = u".", comma[] = u",";
  // The sound format of the set. The three after it each change one field: ten digits, a null
  // decimal separator, and negative order 5 where 4 is the last valid one.
  NUMBERFMTW format{2, 1, 3, point, comma, 1};
  NUMBERFMTW too_many_digits{10, 1, 3, point, comma, 1};
  NUMBERFMTW no_separator{2, 1, 3, nullptr, comma, 1};
  NUMBERFMTW bad_order{2, 1, 3, point, comma, 5};
  // Copies of a valid time with the date or the hour spoiled, so that the refusal can come from
  // nothing else. 2025 is no leap year, so it has no 29 February.
  SYSTEMTIME not_leap = kAfternoon;
  not_leap.wYear = 2025;
  not_leap.wMonth = 2;
  not_leap.wDay = 29;
  SYSTEMTIME month13 = kAfternoon;
  month13.wMonth = 13;
  SYSTEMTIME hour24 = kAfternoon;
  hour24.wHour = 24;
  struct Case {
    const char* what;
    // std::function lets lambdas of different types share one table. They capture the locals above
    // by reference and run only in the loop below, so those locals must stay alive until then.
    std::function<int()> call;
    // 0 for a refused call, otherwise the count with its NUL. "1234" is written "1,234.00", 8
    // characters, so 9 is both the answer to the size query and the least room that works; 8
    // fails.
    int result;
    DWORD error;
  } cases[] = {
      {"letters in a number", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"12a", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"an empty number", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"a sign alone", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"-", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"a space before", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u" 1", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"two points", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1.2.3", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"no number", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"flags with a format",
       [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"1", &format, out, 64); }, 0,
       ERROR_INVALID_FLAGS},
      {"ten digits", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1", &too_many_digits, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"no decimal separator", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1", &no_separator, out, 64); },
       0, ERROR_INVALID_PARAMETER},
      {"negative order 5", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"-1", &bad_order, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"an unknown locale name", [&] { return GetNumberFormatEx(u"xx-XX", 0, u"1", nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"an unknown LCID", [&] { return GetDateFormatW(0x0001, 0, &kAfternoon, nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"size query", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", nullptr, nullptr, 0); }, 9, 0},
      {"exact room", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", nullptr, out, 9); }, 9, 0},
      {"no room for the NUL", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", nullptr, out, 8); }, 0,
       ERROR_INSUFFICIENT_BUFFER},
      {"negative size", [&] { return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1", nullptr, out, -1); }, 0,
       ERROR_INVALID_PARAMETER},
      {"29 February 2025", [&] { return GetDateFormatW(LOCALE_USER_DEFAULT, 0, &not_leap, nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"month 13", [&] { return GetDateFormatEx(nullptr, 0, &month13, nullptr, out, 64, nullptr); }, 0,
       ERROR_INVALID_PARAMETER},
      {"a picture with a kind",
       [&] { return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &kAfternoon, u"d", out, 64); }, 0,
       ERROR_INVALID_FLAGS},
      {"two kinds",
       [&] {
         // Short and long date exclude each other, so asking for both is an error in the flags and
         // not a matter of which one wins.
         return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, &kAfternoon, nullptr, out, 64);
       },
       0, ERROR_INVALID_FLAGS},
      {"a calendar", [&] { return GetDateFormatEx(nullptr, 0, &kAfternoon, nullptr, out, 64, u"gregorian"); }, 0,
       ERROR_INVALID_PARAMETER},
      {"date too long",
       [&] { return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kAfternoon, nullptr, out, 5); }, 0,
       ERROR_INSUFFICIENT_BUFFER},
      {"hour 24", [&] { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &hour24, nullptr, out, 64); }, 0,
       ERROR_INVALID_PARAMETER},
      {"a time flag unknown", [&] { return GetTimeFormatEx(nullptr, 0x100, &kAfternoon, nullptr, out, 64); }, 0,
       ERROR_INVALID_FLAGS},
      {"time too long", [&] { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &kAfternoon, nullptr, out, 3); }, 0,
       ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before each call, because the last error outlives it. Without the reset, the size
    // query would still see ERROR_INVALID_PARAMETER from the row before and fail its check for 0.
    SetLastError(0);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
