// Languages and locale data: the LANGIDs of the user and the system from the
// layer's settings, the locale fields the package reads, from a table of the
// locales Windows ships with the values Windows gives them, and numbers, dates
// and times formatted as a locale writes them. The C library's locale is never
// touched.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/time.h"

namespace {

// Answers locale queries and formats numbers, dates and times from constant tables overlaid with
// the user's settings. An exported call turns its LCID or name into a Locale through ResolveLcid
// or ResolveName, and both end in ResolveLanguage. One worker shared by the W and the Ex form then
// checks buffer, flags and input, builds the whole text as a string and lets Answer measure or
// copy it. LocaleField is the one place where settings override a locale's values, and formatting
// reads its separators and pictures through it. Nothing is kept between calls, and helpers may
// throw because the exported functions catch.
constexpr LANGID kDefaultLanguage = 0x0409;

// One row per language, found by LANGID or by name. The strings are literals, so a copied pointer
// never dangles.
struct LocaleData {
  LANGID language;
  const char16_t* name;     // LOCALE_SNAME: the locale's tag ("" for the invariant locale)
  int country;              // LOCALE_ICOUNTRY: the international dialling code
  int measure;              // LOCALE_IMEASURE: 0 metric, 1 U.S.
  const char16_t* decimal;  // LOCALE_SDECIMAL
  int date_order;           // LOCALE_IDATE: 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
};

// A language without a row here cannot be resolved at all, even if kFormats has one, because
// ResolveLanguage searches this table first. The last number of a row also indexes kShortDates
// there and must stay within 0 to 2.
constexpr LocaleData kLocales[] = {
    {0x007F, u"", 1, 0, u".", 0},        {0x0401, u"ar-SA", 966, 0, u".", 1}, {0x0402, u"bg-BG", 359, 0, u",", 1},
    {0x0404, u"zh-TW", 886, 0, u".", 2}, {0x0405, u"cs-CZ", 420, 0, u",", 1}, {0x0406, u"da-DK", 45, 0, u",", 1},
    {0x0407, u"de-DE", 49, 0, u",", 1},  {0x0408, u"el-GR", 30, 0, u",", 1},  {0x0409, u"en-US", 1, 1, u".", 0},
    {0x040B, u"fi-FI", 358, 0, u",", 1}, {0x040C, u"fr-FR", 33, 0, u",", 1},  {0x040D, u"he-IL", 972, 0, u".", 1},
    {0x040E, u"hu-HU", 36, 0, u",", 2},  {0x0410, u"it-IT", 39, 0, u",", 1},  {0x0411, u"ja-JP", 81, 0, u".", 2},
    {0x0412, u"ko-KR", 82, 0, u".", 2},  {0x0413, u"nl-NL", 31, 0, u",", 1},  {0x0414, u"nb-NO", 47, 0, u",", 1},
    {0x0415, u"pl-PL", 48, 0, u",", 1},  {0x0416, u"pt-BR", 55, 0, u",", 1},  {0x0418, u"ro-RO", 40, 0, u",", 1},
    {0x0419, u"ru-RU", 7, 0, u",", 1},   {0x041B, u"sk-SK", 421, 0, u",", 1}, {0x041D, u"sv-SE", 46, 0, u",", 2},
    {0x041E, u"th-TH", 66, 0, u".", 1},  {0x041F, u"tr-TR", 90, 0, u",", 1},  {0x0421, u"id-ID", 62, 0, u",", 1},
    {0x0422, u"uk-UA", 380, 0, u",", 1}, {0x042A, u"vi-VN", 84, 0, u",", 1},  {0x0804, u"zh-CN", 86, 0, u".", 2},
    {0x0807, u"de-CH", 41, 0, u".", 1},  {0x0809, u"en-GB", 44, 0, u".", 1},  {0x080A, u"es-MX", 52, 0, u".", 1},
    {0x080C, u"fr-BE", 32, 0, u",", 1},  {0x0813, u"nl-BE", 32, 0, u",", 1},  {0x0816, u"pt-PT", 351, 0, u",", 1},
    {0x0C04, u"zh-HK", 852, 0, u".", 1}, {0x0C07, u"de-AT", 43, 0, u",", 1},  {0x0C09, u"en-AU", 61, 0, u".", 1},
    {0x0C0A, u"es-ES", 34, 0, u",", 1},  {0x0C0C, u"fr-CA", 2, 0, u",", 2},   {0x1009, u"en-CA", 2, 0, u".", 2},
    {0x100C, u"fr-CH", 41, 0, u".", 1},  {0x1409, u"en-NZ", 64, 0, u".", 1},  {0x200A, u"es-VE", 58, 0, u",", 1},
    {0x240A, u"es-CO", 57, 0, u",", 1},  {0x280A, u"es-PE", 51, 0, u".", 1},  {0x2C0A, u"es-AR", 54, 0, u",", 1},
    {0x340A, u"es-CL", 56, 0, u",", 1},  {0x4009, u"en-IN", 91, 0, u".", 1},
};

// Reads a LANGID written in decimal or, after 0x, in hexadecimal: "1031" and "0x0407" give the
// same id. Whatever does not parse counts as not set, so the caller's fallback applies. The id is
// not looked up in kLocales; a language without a row is returned as it is, and resolving it fails
// later.
std::optional<LANGID> LanguageSetting(std::string_view name) {
  auto value = pal::Setting(name);
  if (!value || value->empty()) return std::nullopt;
  std::string_view v = *value;
  int base = 10;
  // A bare "0x" is too short for the prefix, stays decimal and is refused at its x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
    base = 16;
  }
  unsigned long id = 0;
  for (char c : v) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    // The 99 given to foreign characters fails for either base, and a letter such as a, worth 10,
    // fails in a decimal number.
    if (digit >= base) return std::nullopt;
    id = id * base + digit;
    // Checked after each digit, so id never passes 0xFFFF by more than one step and cannot
    // overflow, however long the setting is.
    if (id > 0xFFFF) return std::nullopt;
  }
  // Zero names no particular language, so it counts as not set.
  if (id == 0) return std::nullopt;
  return static_cast<LANGID>(id);
}

// May throw while the setting is read; exported callers turn that into kDefaultLanguage.
LANGID UserLanguage() {
  return LanguageSetting("language").value_or(kDefaultLanguage);
}

// The number, date and time formats of a locale. The layer carries them whole
// for the locales its users meet most (English, German, Japanese); any other
// locale of the table above borrows the invariant locale's names and times and
// keeps its own decimal separator and date order.
constexpr const char16_t* kEnglishDays[7] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                             u"Friday", u"Saturday", u"Sunday"};
// Day tables run from Monday because the result of Weekday indexes them directly. Month tables are
// indexed by the month less one.
constexpr const char16_t* kEnglishAbbrevDays[7] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr const char16_t* kEnglishMonths[12] = {u"January",   u"February", u"March",    u"April",
                                                u"May",       u"June",     u"July",     u"August",
                                                u"September", u"October",  u"November", u"December"};
constexpr const char16_t* kEnglishAbbrevMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr const char16_t* kGermanDays[7] = {u"Montag",  u"Dienstag", u"Mittwoch", u"Donnerstag",
                                            u"Freitag", u"Samstag",  u"Sonntag"};
constexpr const char16_t* kGermanAbbrevDays[7] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
constexpr const char16_t* kGermanMonths[12] = {u"Januar",    u"Februar", u"M\u00e4rz", u"April",
                                               u"Mai",       u"Juni",    u"Juli",      u"August",
                                               u"September", u"Oktober", u"November",  u"Dezember"};
constexpr const char16_t* kGermanAbbrevMonths[12] = {u"Jan", u"Feb", u"M\u00e4r", u"Apr", u"Mai", u"Jun",
                                                     u"Jul", u"Aug", u"Sep",      u"Okt", u"Nov", u"Dez"};
constexpr const char16_t* kJapaneseDays[7] = {u"\u6708\u66dc\u65e5", u"\u706b\u66dc\u65e5", u"\u6c34\u66dc\u65e5",
                                              u"\u6728\u66dc\u65e5", u"\u91d1\u66dc\u65e5", u"\u571f\u66dc\u65e5",
                                              u"\u65e5\u66dc\u65e5"};
constexpr const char16_t* kJapaneseAbbrevDays[7] = {u"\u6708", u"\u706b", u"\u6c34", u"\u6728",
                                                    u"\u91d1", u"\u571f", u"\u65e5"};
constexpr const char16_t* kJapaneseMonths[12] = {u"1\u6708", u"2\u6708",  u"3\u6708",  u"4\u6708",
                                                 u"5\u6708", u"6\u6708",  u"7\u6708",  u"8\u6708",
                                                 u"9\u6708", u"10\u6708", u"11\u6708", u"12\u6708"};
// Bare numbers, so the picture MMM writes February as 2, while MMMM takes the full name from the
// table above.
constexpr const char16_t* kJapaneseAbbrevMonths[12] = {u"1", u"2", u"3", u"4",  u"5",  u"6",
                                                       u"7", u"8", u"9", u"10", u"11", u"12"};

// The texts and tables are held by pointer, so a copy is cheap and ResolveLanguage can change
// fields of its copy without touching the constant rows.
struct Formats {
  LANGID language;
  const char16_t* thousand;     // LOCALE_STHOUSAND
  const char16_t* grouping;     // LOCALE_SGROUPING ("3;0": threes throughout)
  int digits;                   // LOCALE_IDIGITS
  int leading_zero;             // LOCALE_ILZERO
  int negative;                 // LOCALE_INEGNUMBER
  const char16_t* short_date;   // LOCALE_SSHORTDATE
  const char16_t* long_date;    // LOCALE_SLONGDATE
  const char16_t* year_month;   // LOCALE_SYEARMONTH
  const char16_t* time;         // LOCALE_STIMEFORMAT
  const char16_t* short_time;   // LOCALE_SSHORTTIME
  const char16_t* am;           // LOCALE_S1159
  const char16_t* pm;           // LOCALE_S2359
  int first_day;                // LOCALE_IFIRSTDAYOFWEEK: 0 Monday ... 6 Sunday
  const char16_t* list;         // LOCALE_SLIST
  const char16_t* const* days;  // Monday first, as LOCALE_SDAYNAME1 is
  const char16_t* const* abbrev_days;
  const char16_t* const* months;
  const char16_t* const* abbrev_months;
};

// The starting point for each locale without a row in kFormats; ResolveLanguage replaces its
// language, thousands separator and short date.
constexpr Formats kInvariantFormats = {0x007F,
                                       u",",
                                       u"3;0",
                                       2,
                                       1,
                                       1,
                                       u"MM/dd/yyyy",
                                       u"dddd, dd MMMM yyyy",
                                       u"yyyy MMMM",
                                       u"HH:mm:ss",
                                       u"HH:mm",
                                       u"AM",
                                       u"PM",
                                       6,
                                       u",",
                                       kEnglishDays,
                                       kEnglishAbbrevDays,
                                       kEnglishMonths,
                                       kEnglishAbbrevMonths};

// Searched by language only after kLocales has a match, so a new row here needs one there too.
constexpr Formats kFormats[] = {
    kInvariantFormats,
    {0x0409, u",", u"3;0", 2, 1, 1, u"M/d/yyyy", u"dddd, MMMM d, yyyy", u"MMMM yyyy", u"h:mm:ss tt", u"h:mm tt", u"AM",
     u"PM", 6, u",", kEnglishDays, kEnglishAbbrevDays, kEnglishMonths, kEnglishAbbrevMonths},
    {0x0809, u",", u"3;0", 2, 1, 1, u"dd/MM/yyyy", u"dd MMMM yyyy", u"MMMM yyyy", u"HH:mm:ss", u"HH:mm", u"am", u"pm",
     0, u",", kEnglishDays, kEnglishAbbrevDays, kEnglishMonths, kEnglishAbbrevMonths},
    {0x0407, u".", u"3;0", 2, 1, 1, u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"MMMM yyyy", u"HH:mm:ss", u"HH:mm", u"", u"",
     0, u";", kGermanDays, kGermanAbbrevDays, kGermanMonths, kGermanAbbrevMonths},
    {0x0411, u",", u"3;0", 2, 1, 1, u"yyyy/MM/dd", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"yyyy'\u5e74'M'\u6708'",
     u"H:mm:ss", u"H:mm", u"\u5348\u524d", u"\u5348\u5f8c", 6, u",", kJapaneseDays, kJapaneseAbbrevDays,
     kJapaneseMonths, kJapaneseAbbrevMonths},
};

// A locale as a call sees it: its data, its formats, and the user's own
// settings when it is the user's locale and the caller did not refuse them.
struct Locale {
  // Points into kLocales and is never null.
  const LocaleData* data;
  Formats formats;
  // When false, LocaleField looks at no setting.
  bool user;
};

// Finds the data row, then the formats, and decides whether settings apply. An unknown language
// gives an empty result, which the workers report as ERROR_INVALID_PARAMETER.
std::optional<Locale> ResolveLanguage(LANGID id, bool no_override) {
  auto it =
      std::find_if(std::begin(kLocales), std::end(kLocales), [id](const LocaleData& l) { return l.language == id; });
  if (it == std::end(kLocales)) return std::nullopt;
  // Settings follow the language and not the way it was asked for: naming the user's own locale
  // outright, or reaching it as the system default, still applies them unless the caller refused.
  Locale l{it, kInvariantFormats, !no_override && id == GetUserDefaultLangID()};
  auto f = std::find_if(std::begin(kFormats), std::end(kFormats), [id](const Formats& f) { return f.language == id; });
  if (f != std::end(kFormats)) {
    l.formats = *f;
  } else {
    l.formats.language = id;
    // Keeps the two separators apart. French has a decimal comma, so the invariant comma for
    // thousands would make 1,234,50 out of 1234.5; with the point it becomes 1.234,50.
    l.formats.thousand = std::u16string_view(it->decimal) == u"," ? u"." : u",";
    static constexpr const char16_t* kShortDates[] = {u"MM/dd/yyyy", u"dd/MM/yyyy", u"yyyy/MM/dd"};
    // The data row's date order picks the picture: French has 1 and gets dd/MM/yyyy.
    l.formats.short_date = kShortDates[it->date_order];
  }
  return l;
}

// Maps the special LCIDs to a language first. For other values only the language part counts and
// the sort order is dropped, so 0x00010407 resolves as 0x0407.
std::optional<Locale> ResolveLcid(LCID locale, bool no_override) {
  LANGID id;
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL)
    id = GetUserDefaultLangID();
  else if (locale == LOCALE_SYSTEM_DEFAULT)
    id = GetSystemDefaultLangID();
  else
    id = LANGIDFROMLCID(locale);
  return ResolveLanguage(id, no_override);
}

// A null name means the user's locale. Other names are compared with the tags without regard to
// ASCII case, and with hyphen and underscore as equals, so EN_us finds en-US. The system default's
// special name is tested first, as it is not a tag of the table.
std::optional<Locale> ResolveName(LPCWSTR name, bool no_override) {
  if (!name) return ResolveLanguage(GetUserDefaultLangID(), no_override);
  std::u16string_view n(name);
  if (n == LOCALE_NAME_SYSTEM_DEFAULT) return ResolveLanguage(GetSystemDefaultLangID(), no_override);
  for (const LocaleData& l : kLocales) {
    std::u16string_view tag(l.name);
    // The sizes must match before std::equal runs, since it reads as many characters from n as the
    // tag has.
    if (tag.size() == n.size() && std::equal(tag.begin(), tag.end(), n.begin(), [](char16_t a, char16_t b) {
          auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
          return lower(a) == lower(b) || ((a == u'-' || a == u'_') && (b == u'-' || b == u'_'));
        }))
      return ResolveLanguage(l.language, no_override);
  }
  return std::nullopt;
}

// The user's own setting of a field, when it is set and sound; a setting that
// is not is passed over, so that the locale's own value holds.
std::optional<std::u16string> UserSetting(std::string_view name, size_t max_chars, bool allow_empty,
                                          bool (*sound)(std::u16string_view)) {
  auto value = pal::Setting(name);
  if (!value) return std::nullopt;
  std::string_view v = *value;
  // Quotes keep spaces at either end ("locale.thousand = \" \"").
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  // The limit below counts UTF-16 units, so the text is converted before it is measured, and the
  // quotes are already gone by then.
  std::u16string text = pal::ToUtf16(v);
  // An empty text is a value only where the caller allows it, as for the thousands separator,
  // where it means that groups are joined without a mark.
  if ((!allow_empty && text.empty()) || text.size() > max_chars) return std::nullopt;
  // A null check accepts whatever passed the length test; the date and time pictures use that.
  if (sound && !sound(text)) return std::nullopt;
  return text;
}

// A digit inside a separator would read as part of the number. An empty text passes, so
// UserSetting must rule that out where it matters.
bool NoDigits(std::u16string_view s) {
  return std::none_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// "3;0", "3;2;0", "3": single digits apart by semicolons.
bool SoundGrouping(std::u16string_view s) {
  // GroupsFromText reads each second character as a digit without checking it, and relies on the
  // pattern enforced here.
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool digit_place = i % 2 == 0;
    if (digit_place ? !(s[i] >= u'0' && s[i] <= u'9') : s[i] != u';') return false;
  }
  // An odd length means that the text ends in a digit: "3;0" has three characters and passes, "3;"
  // has two and fails.
  return s.size() % 2 == 1;
}

// One digit from 0 to 6, which lets LocaleField turn the character into a number by subtracting
// u'0'.
bool SoundDay(std::u16string_view s) {
  return s.size() == 1 && s[0] >= u'0' && s[0] <= u'6';
}

// A locale field: its text, and its number where it has one.
struct Field {
  std::u16string text;
  // Empty for fields that are only text, which is how LocaleInfo knows to refuse
  // LOCALE_RETURN_NUMBER for them.
  std::optional<int> number;
};

Field Text(std::u16string text) {
  return Field{std::move(text), std::nullopt};
}
// Carries the decimal text as well, so the same field serves callers that want a string: the
// German country code is both 49 and "49".
Field Number(int n) {
  return Field{pal::ToUtf16(std::to_string(n)), n};
}

// Gives one field of a resolved locale, or nothing for a field the layer does not know. The type
// must come without its flag bits; LocaleInfo masks them off. Only the fields that go through the
// user lambda can be overridden by a setting.
std::optional<Field> LocaleField(const Locale& l, DWORD field) {
  const Formats& f = l.formats;
  auto user = [&](std::string_view name, size_t max, bool allow_empty, bool (*sound)(std::u16string_view),
                  const char16_t* fallback) {
    // A missing or unsound setting falls through to the locale's own text, so a bad setting never
    // makes the call fail.
    if (l.user)
      if (auto v = UserSetting(name, max, allow_empty, sound)) return Text(*v);
    return Text(fallback);
  };
  // The constants for day and month names are consecutive, so the distance from the first is the
  // table index: LOCALE_SDAYNAME1 + 6 reads entry 6, Sunday.
  if (field >= LOCALE_SDAYNAME1 && field < LOCALE_SDAYNAME1 + 7) return Text(f.days[field - LOCALE_SDAYNAME1]);
  if (field >= LOCALE_SABBREVDAYNAME1 && field < LOCALE_SABBREVDAYNAME1 + 7)
    return Text(f.abbrev_days[field - LOCALE_SABBREVDAYNAME1]);
  if (field >= LOCALE_SMONTHNAME1 && field < LOCALE_SMONTHNAME1 + 12) return Text(f.months[field - LOCALE_SMONTHNAME1]);
  if (field >= LOCALE_SABBREVMONTHNAME1 && field < LOCALE_SABBREVMONTHNAME1 + 12)
    return Text(f.abbrev_months[field - LOCALE_SABBREVMONTHNAME1]);
  switch (field) {
    case LOCALE_SNAME:
      return Text(l.data->name);
    case LOCALE_ICOUNTRY:
      return Number(l.data->country);
    case LOCALE_IMEASURE:
      return Number(l.data->measure);
    case LOCALE_IDATE:
      return Number(l.data->date_order);
    case LOCALE_SDECIMAL:
      return user("locale.decimal", 3, false, NoDigits, l.data->decimal);
    case LOCALE_STHOUSAND:
      return user("locale.thousand", 3, true, NoDigits, f.thousand);
    case LOCALE_SGROUPING:
      return user("locale.grouping", 9, false, SoundGrouping, f.grouping);
    case LOCALE_IDIGITS:
      return Number(f.digits);
    case LOCALE_ILZERO:
      return Number(f.leading_zero);
    case LOCALE_INEGNUMBER:
      return Number(f.negative);
    case LOCALE_SLIST:
      return Text(f.list);
    case LOCALE_SSHORTDATE:
      return user("locale.shortdate", 80, false, nullptr, f.short_date);
    case LOCALE_SLONGDATE:
      return user("locale.longdate", 80, false, nullptr, f.long_date);
    case LOCALE_SYEARMONTH:
      return Text(f.year_month);
    case LOCALE_STIMEFORMAT:
      return user("locale.timeformat", 80, false, nullptr, f.time);
    case LOCALE_SSHORTTIME:
      return user("locale.shorttime", 80, false, nullptr, f.short_time);
    case LOCALE_S1159:
      return Text(f.am);
    case LOCALE_S2359:
      return Text(f.pm);
    case LOCALE_IFIRSTDAYOFWEEK: {
      // The empty fallback stands for "no setting": empty settings are refused here, so an empty
      // text can only come from the fallback, and the locale's own first day is used.
      Field day = user("locale.firstdayofweek", 1, false, SoundDay, u"");
      return Number(day.text.empty() ? f.first_day : day.text[0] - u'0');
    }
    default:
      return std::nullopt;
  }
}

// Dereferences without a check, so the field must be one that LocaleField has a case for. Callers
// pass fixed constants that do.
std::u16string FieldText(const Locale& l, DWORD field) {
  return LocaleField(l, field)->text;
}

// Ends each text answer the Windows way. The count includes the closing null: "Mon" needs 4. Size
// 0 asks for that count and leaves data alone; a size of 3 fails and writes nothing. The buffer
// must have passed SoundBuffer.
int Answer(std::u16string_view text, LPWSTR data, int size) {
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = 0;
  return needed;
}

// A null buffer is accepted only with size 0, the form that asks for the needed length. Answer and
// LocaleInfo write without testing the pointer again.
bool SoundBuffer(LPWSTR data, int size) {
  if (size < 0 || (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Splits the type into field and flags and answers as text or as a binary number. The locale is
// tested first, so an unknown one gives ERROR_INVALID_PARAMETER even if the field is unknown too.
int LocaleInfo(const std::optional<Locale>& l, DWORD type, LPWSTR data, int size) {
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool number = type & LOCALE_RETURN_NUMBER;
  std::optional<Field> value = LocaleField(*l, type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER));
  // Both an unknown field and a text field asked for as a number, such as LOCALE_SDECIMAL, are
  // answered as bad flags.
  if (!value || (number && !value->number)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (!number) return Answer(value->text, data, size);
  // The number fills two WCHARs of the buffer.
  constexpr int kChars = sizeof(DWORD) / sizeof(WCHAR);
  if (size == 0) return kChars;
  if (size < kChars) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = static_cast<DWORD>(*value->number);
  // Copied as bytes because a WCHAR buffer need not be aligned for a DWORD. No null follows, and
  // the size returned counts none.
  std::memcpy(data, &n, sizeof n);
  return kChars;
}

// -- Numbers -----------------------------------------------------------------

struct NumberRules {
  UINT digits;
  bool leading_zero;
  // Empty means that the digits are not grouped at all.
  std::vector<int> groups;  // from the decimal separator leftwards
  bool repeat;              // the last group repeats
  std::u16string decimal;
  std::u16string thousand;
  // 0 to 4, the cases of the switch at the end of FormatNumber.
  UINT negative;
};

// The locale's "3;2;0": a closing 0 repeats the group before it.
void GroupsFromText(std::u16string_view text, NumberRules& r) {
  // Steps over the semicolons. "3;2;0" gives 3, 2, 0; the closing 0 is then taken off and repeat
  // set, leaving 3 and 2.
  for (size_t i = 0; i < text.size(); i += 2) r.groups.push_back(text[i] - u'0');
  r.repeat = r.groups.size() > 1 && r.groups.back() == 0;
  if (r.repeat) r.groups.pop_back();
  // A lone 0 means no grouping, which the rest of the code expresses as an empty list.
  if (r.groups.size() == 1 && r.groups[0] == 0) r.groups.clear();
}

// NUMBERFMTW's 32 is "3;2;0" and its 30 "3": the number's digits are the
// groups, and a closing 0 stops the last one from repeating.
void GroupsFromNumber(UINT grouping, NumberRules& r) {
  // Leaves the groups empty, so Grouped writes the digits in one run.
  if (grouping == 0) return;
  std::string digits = std::to_string(grouping);
  // Repeating is the normal case here: 3 alone means threes throughout, the reverse of the text
  // form, where "3" without a closing 0 groups only once.
  r.repeat = true;
  if (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    r.repeat = false;
  }
  for (char c : digits) r.groups.push_back(c - '0');
}

// Separators and grouping go through FieldText and so follow the user's settings; the digit count,
// leading zero and negative form come straight from the locale's formats.
NumberRules LocaleNumberRules(const Locale& l) {
  NumberRules r{static_cast<UINT>(l.formats.digits),
                l.formats.leading_zero != 0,
                {},
                false,
                FieldText(l, LOCALE_SDECIMAL),
                FieldText(l, LOCALE_STHOUSAND),
                static_cast<UINT>(l.formats.negative)};
  GroupsFromText(FieldText(l, LOCALE_SGROUPING), r);
  return r;
}

// Cuts groups off the right end, then joins them in reverse. 1234567 with groups 3 and 2 repeating
// is cut into 567, 34 and 12 and gives 12,34,567; with a single 3 that does not repeat it gives
// 1234,567. Empty digits give an empty text.
std::u16string Grouped(std::u16string_view digits, const NumberRules& r) {
  std::vector<std::u16string_view> parts;
  size_t end = digits.size();
  for (size_t g = 0; end > 0; ++g) {
    size_t size = g < r.groups.size() ? r.groups[g] : (r.repeat && !r.groups.empty() ? r.groups.back() : 0);
    // Size 0 means that no group is left to apply, and the first group may be longer than what
    // remains. Either way the rest becomes one part, which also makes sure the loop ends.
    if (size == 0 || size > end) size = end;
    parts.push_back(digits.substr(end - size, size));
    end -= size;
  }
  std::u16string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += r.thousand;
    out += *it;
  }
  return out;
}

// The value is "-", digits, "." and digits, as Windows takes it; anything else
// is refused.
std::optional<std::u16string> FormatNumber(std::u16string_view value, const NumberRules& r) {
  // The sign is taken off first and put back last, in the form the rules ask for, so rounding
  // works on the size of the value alone.
  bool negative = !value.empty() && value[0] == u'-';
  if (negative) value.remove_prefix(1);
  size_t point = value.find(u'.');
  std::u16string whole(value.substr(0, point));
  std::u16string fraction(point == std::u16string_view::npos ? u"" : value.substr(point + 1));
  auto all_digits = [](std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  };
  // Refuses an empty text, a lone point, a plus sign, blanks and separators. A second point lands
  // in the fraction and fails there. One empty side is fine: ".5" and "5." both pass.
  if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  // Round half away from zero at the digits asked for.
  bool carry = fraction.size() > r.digits && fraction[r.digits] >= u'5';
  // Cuts the fraction or fills it with zeros to the exact length. The carry had to be read before
  // this, since the deciding digit may be cut off here.
  fraction.resize(r.digits, u'0');
  std::u16string digits = whole + fraction;
  // Whole and fraction are one run of digits, so a carry crosses the point by itself. 999.995 at
  // two digits becomes 99999 with a carry, then 00000, and the 1 put in front makes 100000, that
  // is 1000 and 00.
  for (size_t i = digits.size(); carry && i > 0; --i) {
    carry = digits[i - 1] == u'9';
    digits[i - 1] = carry ? u'0' : static_cast<char16_t>(digits[i - 1] + 1);
  }
  if (carry) digits.insert(digits.begin(), u'1');
  // Split by counting from the right, as the carry may have added a digit on the left.
  whole = digits.substr(0, digits.size() - r.digits);
  fraction = digits.substr(digits.size() - r.digits);
  // When only zeros are found the search answers npos, and the minimum turns that into erasing
  // them all; the next line then decides whether one zero is written.
  whole.erase(0, std::min(whole.find_first_not_of(u'0'), whole.size()));
  if (whole.empty() && r.leading_zero) whole = u"0";
  // A value that rounds to zero loses its sign.
  if (digits.find_first_not_of(u'0') == std::u16string::npos) negative = false;
  std::u16string number = Grouped(whole, r);
  if (r.digits > 0) number += r.decimal + fraction;
  if (!negative) return number;
  switch (r.negative) {
    case 0:
      return u"(" + number + u")";
    case 1:
      return u"-" + number;
    case 2:
      return u"- " + number;
    case 3:
      return number + u"-";
    default:
      return number + u" -";
  }
}

// Checks everything before any text is built. The locale must resolve even when a format is given,
// although the format then supplies all the rules.
int NumberFormat(const std::optional<Locale>& l, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                 int size) {
  if (!SoundBuffer(out, size)) return 0;
  if (!l || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With a format of its own the caller may pass no flags, not even LOCALE_NOUSEROVERRIDE.
  if ((flags & ~LOCALE_NOUSEROVERRIDE) || (format && flags)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  NumberRules rules;
  if (format) {
    // The limit on NegativeOrder matters to FormatNumber, whose default case would otherwise write
    // larger values as 4.
    if (format->NumDigits > 9 || format->LeadingZero > 1 || format->NegativeOrder > 4 || !format->lpDecimalSep ||
        !format->lpThousandSep) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    rules = NumberRules{format->NumDigits,     format->LeadingZero != 0, {}, false, format->lpDecimalSep,
                        format->lpThousandSep, format->NegativeOrder};
    GroupsFromNumber(format->Grouping, rules);
  } else {
    rules = LocaleNumberRules(*l);
  }
  std::optional<std::u16string> text = FormatNumber(value, rules);
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Answer(*text, out, size);
}

// -- Dates and times -----------------------------------------------------------

// A picture ("dd.MM.yyyy", "h:mm tt") in pieces: runs of one picture letter,
// and literal text (quoted text 'like this', with '' for a quote).
struct Piece {
  // Also the key by which FormatDate and FormatTime choose what to write.
  char16_t letter;  // 0 for literal text
  // Length of the run, which selects the form: d, dd, ddd and dddd differ only in this. It is 0
  // and unused for literal text.
  size_t count;
  std::u16string text;
};

// The letters given decide what is a field, and case counts: m is a field in a time picture and
// plain text in a date picture. "dd.MM" gives d twice, a literal point, and M twice. Neighbouring
// literal characters share one piece, which FormatTime relies on to drop a whole separator at
// once.
std::vector<Piece> Pieces(std::u16string_view picture, std::u16string_view letters) {
  std::vector<Piece> pieces;
  auto literal = [&](char16_t c) {
    if (pieces.empty() || pieces.back().letter != 0) pieces.push_back(Piece{0, 0, {}});
    pieces.back().text += c;
  };
  for (size_t i = 0; i < picture.size();) {
    char16_t c = picture[i];
    if (c == u'\'') {
      // A quote that is never closed takes the rest of the picture as text; i then ends past the
      // size, which the outer condition allows for.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != u'\'') {
          literal(picture[i]);
        } else if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
          literal(u'\'');
          ++i;
        } else {
          break;
        }
      }
      ++i;
      // Empty quotes still leave an empty literal piece, and FormatTime treats it as a separator
      // like any other.
      if (pieces.empty() || pieces.back().letter != 0) pieces.push_back(Piece{0, 0, {}});
    } else if (letters.find(c) != std::u16string_view::npos) {
      size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      pieces.push_back(Piece{c, n, {}});
      i += n;
    } else {
      literal(c);
      ++i;
    }
  }
  return pieces;
}

// Pads but never cuts: 7 at width 2 gives 07, and 12 at width 1 stays 12. Callers pass values that
// are not negative, so no sign gets mixed into the zeros.
std::u16string Digits(int value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return pal::ToUtf16(s);
}

bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Must pass before FormatDate or Weekday runs, since both use the month as a table index. 29
// February 2024 passes and 29 February 2023 does not. The wDayOfWeek member is not looked at.
bool SoundDate(const SYSTEMTIME& t) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
  int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && LeapYear(t.wYear) ? 1 : 0);
  return t.wDay <= days;
}

bool SoundTime(const SYSTEMTIME& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// Monday 0 ... Sunday 6, from the date itself (Windows does not trust
// wDayOfWeek either).
int Weekday(int y, int m, int d) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day falls at the end of the
  // counted year.
  if (m < 3) y -= 1;
  // For 29 February 2024, y is 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which
  // leaves 4 when divided by 7: Thursday, counted from Sunday. The next line turns that into 3,
  // counted from Monday.
  int sunday_first = (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
  return (sunday_first + 6) % 7;
}

// Expects a date that passed SoundDate and a picture already chosen by DateFormat. The German long
// date for 29 February 2024 comes out as Donnerstag, 29. Februar 2024.
std::u16string FormatDate(const Formats& f, const SYSTEMTIME& t, std::u16string_view picture) {
  std::u16string out;
  for (const Piece& p : Pieces(picture, u"dMyg")) {
    switch (p.letter) {
      case 0:
        out += p.text;
        break;
      case u'd':
        // One or two letters write the number, three the short name, four or more the full name;
        // months work the same way.
        if (p.count <= 2)
          out += Digits(t.wDay, p.count);
        else
          out += (p.count == 3 ? f.abbrev_days : f.days)[Weekday(t.wYear, t.wMonth, t.wDay)];
        break;
      case u'M':
        if (p.count <= 2)
          out += Digits(t.wMonth, p.count);
        else
          out += (p.count == 3 ? f.abbrev_months : f.months)[t.wMonth - 1];
        break;
      case u'y':
        // For 2005, y gives 5, yy gives 05, and three or more letters give 2005.
        out += p.count <= 2 ? Digits(t.wYear % 100, p.count) : Digits(t.wYear, 1);
        break;
      default:
        // The era of the Gregorian calendar is not written.
        break;
    }
  }
  return out;
}

// Works in two passes: the first drops the fields the flags leave out together with their
// separators, the second writes what was kept. "h:mm:ss tt" with TIME_NOSECONDS loses the seconds
// and the colon before them, and 14:05:09 becomes 2:05 PM.
std::u16string FormatTime(const Locale& l, const SYSTEMTIME& t, std::u16string_view picture, DWORD flags) {
  std::vector<Piece> pieces = Pieces(picture, u"hHmst");
  // Leaving out a field takes the separator before it (after it for the first).
  auto left_out = [&](char16_t letter) {
    return ((flags & TIME_NOMINUTESORSECONDS) && (letter == u'm' || letter == u's')) ||
           ((flags & TIME_NOSECONDS) && letter == u's') || ((flags & TIME_NOTIMEMARKER) && letter == u't');
  };
  std::vector<Piece> kept;
  bool drop_next_literal = false;
  for (Piece& p : pieces) {
    if (p.letter == 0) {
      if (!drop_next_literal) kept.push_back(std::move(p));
      drop_next_literal = false;
      continue;
    }
    if (left_out(p.letter)) {
      // A single literal kept so far is text before the first field and not a separator, so it
      // stays. In "tt h:mm" without its marker nothing was kept yet, and the blank after tt goes
      // instead, leaving h:mm.
      bool after_field = kept.size() >= 2 || (kept.size() == 1 && kept[0].letter != 0);
      if (!kept.empty() && kept.back().letter == 0 && after_field)
        kept.pop_back();
      else if (!after_field)
        drop_next_literal = true;
      continue;
    }
    // A field that stays ends the wait for a separator, so a later literal is not dropped by
    // mistake.
    drop_next_literal = false;
    kept.push_back(std::move(p));
  }
  std::u16string out;
  std::u16string am = FieldText(l, LOCALE_S1159), pm = FieldText(l, LOCALE_S2359);
  for (const Piece& p : kept) {
    // Three or more letters write the same as two.
    size_t width = std::min<size_t>(p.count, 2);
    switch (p.letter) {
      case 0:
        out += p.text;
        break;
      case u'h':
        // The flag changes only what h prints; the marker stays unless TIME_NOTIMEMARKER is given
        // as well.
        if (flags & TIME_FORCE24HOURFORMAT)
          out += Digits(t.wHour, width);
        else
          out += Digits(t.wHour % 12 == 0 ? 12 : t.wHour % 12, width);
        break;
      case u'H':
        out += Digits(t.wHour, width);
        break;
      case u'm':
        out += Digits(t.wMinute, width);
        break;
      case u's':
        out += Digits(t.wSecond, width);
        break;
      default: {
        const std::u16string& marker = t.wHour < 12 ? am : pm;
        // A single t takes the marker's first character. German markers are empty, and the cut
        // then gives an empty text.
        out += p.count == 1 ? marker.substr(0, 1) : marker;
        break;
      }
    }
  }
  return out;
}

int DateFormat(const std::optional<Locale>& l, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
               int size) {
  if (!SoundBuffer(out, size)) return 0;
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  constexpr DWORD kKinds = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
  const DWORD kind = flags & kKinds;
  // Refuses unknown flags, a kind together with a format that would replace it, and more than one
  // kind. Taking 1 from a single bit clears it in the AND and leaves 0, while two bits leave the
  // higher one. DATE_LTRREADING is accepted and changes nothing in the text.
  if ((flags & ~(kKinds | DATE_LTRREADING | LOCALE_NOUSEROVERRIDE)) || (format && kind) || (kind & (kind - 1))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME t;
  if (time)
    t = *time;
  else
    GetLocalTime(&t);
  // The local time is checked as well, so FormatDate sees only sound dates from either source.
  if (!SoundDate(t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string picture;
  // No kind at all means the short date.
  if (format)
    picture = format;
  else
    picture = FieldText(*l, kind == DATE_LONGDATE    ? LOCALE_SLONGDATE
                            : kind == DATE_YEARMONTH ? LOCALE_SYEARMONTH
                                                     : LOCALE_SSHORTDATE);
  return Answer(FormatDate(l->formats, t, picture), out, size);
}

int TimeFormat(const std::optional<Locale>& l, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
               int size) {
  if (!SoundBuffer(out, size)) return 0;
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  constexpr DWORD kTimeFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
  // The flags that leave out fields also work on the caller's own picture. LOCALE_NOUSEROVERRIDE
  // does not go with one here, while DateFormat accepts that pair.
  if ((flags & ~(kTimeFlags | LOCALE_NOUSEROVERRIDE)) || (format && (flags & LOCALE_NOUSEROVERRIDE))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME t;
  if (time)
    t = *time;
  else
    GetLocalTime(&t);
  if (!SoundTime(t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string picture = format ? std::u16string(format) : FieldText(*l, LOCALE_STIMEFORMAT);
  return Answer(FormatTime(*l, t, picture, flags), out, size);
}
// No exception leaves a call: running out of memory is answered as Windows
// answers it.
template <typename Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // namespace

// Also used by the resolving functions, both to find the user's locale and to decide whether the
// user's settings apply.
PAL_EXPORT LANGID GetUserDefaultLangID() {
  try {
    return UserLanguage();
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT LANGID GetSystemDefaultLangID() {
  try {
    // Without a setting of its own the system speaks the user's language.
    return LanguageSetting("systemlanguage").value_or(UserLanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT GEOID GetUserGeoID(GEOCLASS geo_class) {
  try {
    if (geo_class != GEOCLASS_NATION) return GEOID_NOT_AVAILABLE;
    auto value = pal::Setting("geoid");
    // Nine digits at most keep the number below one billion, so the sum in the loop fits 32 bits
    // without a check at each step.
    if (!value || value->empty() || value->size() > 9) return GEOID_NOT_AVAILABLE;
    GEOID id = 0;
    for (char c : *value) {
      if (c < '0' || c > '9') return GEOID_NOT_AVAILABLE;
      id = id * 10 + (c - '0');
    }
    return id == 0 ? GEOID_NOT_AVAILABLE : id;
  } catch (...) {
    return GEOID_NOT_AVAILABLE;
  }
}

PAL_EXPORT LANGID GetUserDefaultUILanguage() {
  try {
    return LanguageSetting("uilanguage").value_or(UserLanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT LANGID GetSystemDefaultUILanguage() {
  try {
    // Reads the same setting as GetSystemDefaultLangID but falls back to the user's interface
    // language, which in turn falls back to the user's language.
    return LanguageSetting("systemlanguage").value_or(GetUserDefaultUILanguage());
  } catch (...) {
    return kDefaultLanguage;
  }
}

PAL_EXPORT int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  return Guarded([&] {
    if (!SoundBuffer(data, size)) return 0;
    // Resolving stays inside the guarded body because it reads settings and may throw. The
    // override flag goes to the resolver here, and LocaleInfo strips it from the type later.
    return LocaleInfo(ResolveLcid(locale, type & LOCALE_NOUSEROVERRIDE), type, data, size);
  });
}

PAL_EXPORT int GetLocaleInfoEx(LPCWSTR name, LCTYPE type, LPWSTR data, int size) {
  return Guarded([&] {
    if (!SoundBuffer(data, size)) return 0;
    return LocaleInfo(ResolveName(name, type & LOCALE_NOUSEROVERRIDE), type, data, size);
  });
}

PAL_EXPORT int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                int size) {
  return Guarded([&] {
    return NumberFormat(ResolveLcid(locale, flags & LOCALE_NOUSEROVERRIDE), flags, value, format, out, size);
  });
}

PAL_EXPORT int GetNumberFormatEx(LPCWSTR name, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                 int size) {
  return Guarded(
      [&] { return NumberFormat(ResolveName(name, flags & LOCALE_NOUSEROVERRIDE), flags, value, format, out, size); });
}

PAL_EXPORT int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size) {
  return Guarded(
      [&] { return DateFormat(ResolveLcid(locale, flags & LOCALE_NOUSEROVERRIDE), flags, time, format, out, size); });
}

PAL_EXPORT int GetDateFormatEx(LPCWSTR name, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size,
                               LPCWSTR calendar) {
  return Guarded([&] {
    // No calendar can be chosen; a caller that names one is refused before the locale is resolved.
    if (calendar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return DateFormat(ResolveName(name, flags & LOCALE_NOUSEROVERRIDE), flags, time, format, out, size);
  });
}

PAL_EXPORT int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size) {
  return Guarded(
      [&] { return TimeFormat(ResolveLcid(locale, flags & LOCALE_NOUSEROVERRIDE), flags, time, format, out, size); });
}

PAL_EXPORT int GetTimeFormatEx(LPCWSTR name, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                               int size) {
  return Guarded(
      [&] { return TimeFormat(ResolveName(name, flags & LOCALE_NOUSEROVERRIDE), flags, time, format, out, size); });
}
