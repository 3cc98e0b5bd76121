/*
 * Reads the watermark settings into one fixed-size record and writes that record back, using word
 * tables, font constants and time-stamp formatting defined here. GetData first resolves whether a
 * predefined definition applies, then fills data_ field by field from the definition or the
 * settings, and copies it out after the last field has passed. A word outside its table ends the
 * read with false. StoreToSettings goes the other way from the same data_, which Data() also
 * exposes for editing in between. The word tables are indexed by the record's numeric values, so
 * their order is part of the record's meaning.
 */
#include "WatermarkInfo.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "pal/system.h"
#include "pal/time.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr const char* kDefaultList = "WaterMarkDefaultList";

constexpr const char* kTypeWords[] = {"Text", "Bitmap", "TimeStamp"};
constexpr const char* kTimeFormatWords[] = {"DateAndTime",
                                            "Date",
                                            "Time",
                                            "WeekdayDateAndTime",
                                            "WeekdayAndDate",
                                            "WeekdayDateTimeAndTimeZone",
                                            "DateTimeAndTimeZone",
                                            "TimeAndTimeZone"};
// Runs parallel to kTimeFormatWords: index 3 is WeekdayDateAndTime there and "%a %x %X" here.
// FormatTimeStamp expands only %a, %x, %X and %Z, so a pattern with another conversion needs a
// case there too.
constexpr const wchar_t* kTimeFormatPatterns[] = {L"%x %X",    L"%x",           L"%X",          L"%a %x %X",
                                                  L"%a %x",    L"%a %x %X %Z",  L"%x %X %Z",    L"%X %Z"};
// Row by row over a three by three grid, so the index is column plus three times row: Center is 1
// + 3 * 1 = 4.
constexpr const char* kPositionWords[] = {"LeftTop",    "Top",    "RightTop",   "Left",       "Center",
                                          "Right",      "LeftBottom", "Bottom", "RightBottom"};
constexpr const char* kBorderWords[] = {"Off", "Circle", "Square"};

template <size_t N>
int IndexOf(const char* const (&words)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (word == words[i]) return static_cast<int>(i);
  return -1;
}

template <size_t N>
const char* WordAt(const char* const (&words)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? words[index] : nullptr;
}

// The values wingdi.h gives these names.
const std::unordered_map<std::string_view, LONG>& FontConstantTable() {
  // Built once, on the first call. The views used as keys point at string literals, which live as
  // long as the program; a key made from a temporary string would dangle.
  static const std::unordered_map<std::string_view, LONG> table = {
      {"FW_DONTCARE", 0},           {"FW_THIN", 100},
      {"FW_EXTRALIGHT", 200},       {"FW_ULTRALIGHT", 200},
      {"FW_LIGHT", 300},            {"FW_NORMAL", 400},
      {"FW_REGULAR", 400},          {"FW_MEDIUM", 500},
      {"FW_SEMIBOLD", 600},         {"FW_DEMIBOLD", 600},
      {"FW_BOLD", 700},             {"FW_EXTRABOLD", 800},
      {"FW_ULTRABOLD", 800},        {"FW_HEAVY", 900},
      {"FW_BLACK", 900},            {"ANSI_CHARSET", 0},
      {"BALTIC_CHARSET", 186},      {"CHINESEBIG5_CHARSET", 136},
      {"DEFAULT_CHARSET", 1},       {"EASTEUROPE_CHARSET", 238},
      {"GB2312_CHARSET", 134},      {"GREEK_CHARSET", 161},
      {"HANGUL_CHARSET", 129},      {"MAC_CHARSET", 77},
      {"OEM_CHARSET", 255},         {"RUSSIAN_CHARSET", 204},
      {"SHIFTJIS_CHARSET", 128},    {"SYMBOL_CHARSET", 2},
      {"TURKISH_CHARSET", 162},     {"VIETNAMESE_CHARSET", 163},
      {"JOHAB_CHARSET", 130},       {"ARABIC_CHARSET", 178},
      {"HEBREW_CHARSET", 177},      {"THAI_CHARSET", 222},
      {"OUT_CHARACTER_PRECIS", 2},  {"OUT_DEFAULT_PRECIS", 0},
      {"OUT_DEVICE_PRECIS", 5},     {"OUT_OUTLINE_PRECIS", 8},
      {"OUT_PS_ONLY_PRECIS", 10},   {"OUT_RASTER_PRECIS", 6},
      {"OUT_STRING_PRECIS", 1},     {"OUT_STROKE_PRECIS", 3},
      {"OUT_TT_ONLY_PRECIS", 7},    {"OUT_TT_PRECIS", 4},
      {"CLIP_CHARACTER_PRECIS", 1}, {"CLIP_DEFAULT_PRECIS", 0},
      {"CLIP_DFA_DISABLE", 64},     {"CLIP_EMBEDDED", 128},
      {"CLIP_LH_ANGLES", 16},       {"CLIP_MASK", 15},
      {"CLIP_DFA_OVERRIDE", 64},    {"CLIP_STROKE_PRECIS", 2},
      {"CLIP_TT_ALWAYS", 32},       {"ANTIALIASED_QUALITY", 4},
      {"CLEARTYPE_QUALITY", 5},     {"DEFAULT_QUALITY", 0},
      {"DRAFT_QUALITY", 1},         {"NONANTIALIASED_QUALITY", 3},
      {"PROOF_QUALITY", 2},         {"DEFAULT_PITCH", 0},
      {"FIXED_PITCH", 1},           {"VARIABLE_PITCH", 2},
      {"FF_DECORATIVE", 80},        {"FF_DONTCARE", 0},
      {"FF_MODERN", 48},            {"FF_ROMAN", 16},
      {"FF_SCRIPT", 64},            {"FF_SWISS", 32},
  };
  return table;
}

// Zero-fills the field, then copies at most size - 1 units of the text.
template <size_t N>
void CopyText(WCHAR (&field)[N], std::u16string_view text) {
  // Clearing the whole field supplies the terminator and wipes the tail of a longer earlier text,
  // which would otherwise travel along when the record is copied by value.
  std::memset(field, 0, sizeof field);
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, field);
}

// A field's text up to its terminator, or the whole field without one.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

}  // namespace

namespace watermark_words {
int TypeOf(const std::string& word) { return IndexOf(kTypeWords, word); }
int TimeFormatOf(const std::string& word) { return IndexOf(kTimeFormatWords, word); }
int PositionOf(const std::string& word) { return IndexOf(kPositionWords, word); }
int BorderOf(const std::string& word) { return IndexOf(kBorderWords, word); }
int RepeatOf(const std::string& word) {
  if (word == "Off" || word == "False") return 0;
  if (word == "On" || word == "True") return 1;
  return -1;
}
const char* TypeWord(int type) { return WordAt(kTypeWords, type); }
const char* TimeFormatWord(int format) { return WordAt(kTimeFormatWords, format); }
const char* PositionWord(int position) { return WordAt(kPositionWords, position); }
const char* BorderWord(int border) { return WordAt(kBorderWords, border); }
const wchar_t* TimeFormatPattern(int format) {
  return format >= 0 && format < static_cast<int>(std::size(kTimeFormatPatterns)) ? kTimeFormatPatterns[format]
                                                                                     : nullptr;
}
}  // namespace watermark_words

namespace time_stamp {

namespace {

// A text of the layer's locale formats for the user's locale; empty when it
// cannot be made.
template <typename Call>
std::u16string Formatted(Call call) {
  // Room for 130 units, twice the record's text field; a part that does not fit makes the call
  // return 0 and so yields an empty text.
  WCHAR buffer[kWatermarkTextSize * 2] = {};
  const int n = call(buffer, static_cast<int>(std::size(buffer)));
  // The count from the date and time calls includes the terminator: "Mon" comes back as 4 and
  // gives a text of 3.
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : std::u16string();
}

}  // namespace

std::u16string Date(const SYSTEMTIME& t) {
  return Formatted([&](LPWSTR out, int size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, out, size);
  });
}

std::u16string Time(const SYSTEMTIME& t) {
  return Formatted([&](LPWSTR out, int size) { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, out, size); });
}

std::u16string DayName(const SYSTEMTIME& t) {
  return Formatted([&](LPWSTR out, int size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, u"ddd", out, size);
  });
}

std::u16string ZoneName() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD id = GetTimeZoneInformation(&zone);
  if (id == TIME_ZONE_ID_INVALID) return {};
  // The return value tells which name is in force now; a zone without daylight saving reports
  // another id and takes the standard name.
  const WCHAR* name = id == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName;
  return std::u16string(name, std::char_traits<char16_t>::length(name));
}

}  // namespace time_stamp

const char* BuiltInWatermarkKeyword(LONG id) {
  for (const BuiltInWatermark& known : BuiltInWatermarkIds)
    if (known.id == id) return known.option;
  return nullptr;
}

LONG ParseFontConstant(const std::string& text) {
  const auto& table = FontConstantTable();
  auto it = table.find(text);
  if (it != table.end()) return it->second;
  // A name missing from the table ends up here, and atoi gives 0 for text without a leading
  // number. "FW_BOLD" and "700" both give 700.
  return std::atoi(text.c_str());
}

LONG ParseFontFlags(const std::string& text) {
  LONG flags = 0;
  size_t start = 0;
  // Letting start equal the size covers an empty text and a trailing bar: the part is empty and
  // skipped, and start moves past the end. "FIXED_PITCH|FF_MODERN" gives 1 | 48 = 49.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    if (bar > start) flags |= ParseFontConstant(text.substr(start, bar - start));
    start = bar + 1;
  }
  return flags;
}

// The manager is held as a plain pointer and not released here, so it must outlive this object.
// data_ starts zeroed, so a record that was not filled yet has defined contents.
CWatermarkInfo::CWatermarkInfo(IDeviceModelMgr* manager) : manager_(manager), data_() {
  definition_keys_ = {{"*Name:", "wmName"},
              {"*ID:", "wmID"},
              {"*Type:", "wmType"},
              {"*Text:", "wmText"},
              {"*Bitmap:", "wmBitmap"},
              {"*TimeFormat:", "wmTimeFormat"},
              {"*Color:", "wmColor"},
              {"*Angle:", "wmAngle"},
              {"*Density:", "wmDensity"},
              {"*Scale:", "wmScale"},
              {"*Position:", "wmPosition"},
              {"*Horizontal:", "wmHorizontal"},
              {"*Vertical:", "wmVertical"},
              {"*IsRepeatOnWholePage:", "wmRepeatOnWholePage"},
              {"*Border:", "wmBorder"}};
}

CWatermarkInfo::~CWatermarkInfo() = default;

std::string CWatermarkInfo::DefaultOf(const std::string& key) {
  auto it = definition_keys_.find(key);
  if (it == definition_keys_.end()) return {};
  std::vector<std::string> values;
  if (manager_->GetFeatureAttributeValues(it->second, "DefaultOption", values) != S_OK || values.empty()) return {};
  return values.front();
}

std::string CWatermarkInfo::ReadDefinitionValue(const std::string& option, const std::string& key) {
  std::vector<std::string> values;
  // The default is used only when the read fails. An option that has the key but no values gives
  // an empty text instead.
  if (manager_->GetOptionAttributeValues(kDefaultList, option, key, values) == S_OK)
    return values.empty() ? std::string() : values.front();
  return DefaultOf(key);
}

std::u16string CWatermarkInfo::ReadDefinitionText(const std::string& option, const std::string& key) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (manager_->GetOptionAttribute(kDefaultList, option.c_str(), key.c_str(), &type, &data, &size, 0) == S_OK) {
    // A successful answer without data counts as an empty text, not as a missing key, so the
    // default is not used.
    if (!data) return {};
    if (type != kADT_UNICODE) return Utf8ToWide(std::string(reinterpret_cast<const char*>(data), strnlen(
                                                    reinterpret_cast<const char*>(data), size)));
    // Bounded by the answer's size: a text without its terminator ends there.
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  }
  return Utf8ToWide(DefaultOf(key));
}

LONG CWatermarkInfo::DefinitionInt(const std::string& option, const char* key) {
  return std::atoi(ReadDefinitionValue(option, key).c_str());
}

// Font keys have no entry in definition_keys_, so a key the option lacks reads as empty: numbers,
// weight and flags become 0 and the three style switches are off.
LOGFONTW CWatermarkInfo::ReadDefinitionLogFont(const std::string& option) {
  LOGFONTW font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = DefinitionInt(option, "*FontHeight:");
  font.lfWidth = DefinitionInt(option, "*FontWidth:");
  font.lfEscapement = DefinitionInt(option, "*FontEscapement:");
  font.lfOrientation = DefinitionInt(option, "*FontOrientation:");
  font.lfWeight = ParseFontConstant(ReadDefinitionValue(option, "*FontWeight:"));
  font.lfItalic = ReadDefinitionValue(option, "*FontItalic:") == "True";
  font.lfUnderline = ReadDefinitionValue(option, "*FontUnderline:") == "True";
  font.lfStrikeOut = ReadDefinitionValue(option, "*FontStrikeOut:") == "True";
  // The table's values for the byte-wide fields fit without loss, the largest being OEM_CHARSET at
  // 255. Clip precision and pitch are parsed as flag lists, the others as a single constant.
  font.lfCharSet = static_cast<BYTE>(ParseFontConstant(ReadDefinitionValue(option, "*FontCharSet:")));
  font.lfOutPrecision = static_cast<BYTE>(ParseFontConstant(ReadDefinitionValue(option, "*FontOutPrecision:")));
  font.lfQuality = static_cast<BYTE>(ParseFontConstant(ReadDefinitionValue(option, "*FontQuality:")));
  font.lfClipPrecision = static_cast<BYTE>(ParseFontFlags(ReadDefinitionValue(option, "*FontClipPrecision:")));
  font.lfPitchAndFamily = static_cast<BYTE>(ParseFontFlags(ReadDefinitionValue(option, "*FontPitchAndFamily:")));
  CopyText(font.lfFaceName, ReadDefinitionText(option, "*FontFaceName:"));
  return font;
}

// Has three outcomes. A built-in identifier gives its keyword with from_definition false, so
// GetData looks up only text and font there; a matching display name gives the keyword with true,
// so the other fields are looked up there too; otherwise the keyword is empty and the settings are
// used.
std::string CWatermarkInfo::ResolvePredefinedName(bool& from_definition) {
  from_definition = false;
  LONG id = 0;
  // An unreadable identifier ends the search; the name is tried only for a readable one outside 1
  // to 6.
  if (manager_->GetIntValue("wmID", &id) != S_OK) return {};
  if (const char* keyword = BuiltInWatermarkKeyword(id)) return keyword;
  std::u16string name;
  if (manager_->GetValueW("wmName", name) != S_OK) return {};
  for (const BuiltInWatermark& known : BuiltInWatermarkIds) {
    const char* keyword = known.option;
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (manager_->GetOptionAttribute(kDefaultList, keyword, "*Name:", &type, &data, &size, 0) != S_OK || !data)
      continue;
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    // The match is exact and the first in table order wins, so of two definitions sharing a name
    // the one with the lower identifier is taken.
    if (text == name) {
      from_definition = true;
      return keyword;
    }
  }
  return {};
}

bool CWatermarkInfo::FormatTimeStamp() {
  std::string word;
  if (manager_->GetValue("wmTimeFormat", word) != S_OK) return false;
  const wchar_t* pattern = watermark_words::TimeFormatPattern(watermark_words::TimeFormatOf(word));
  if (!pattern) return false;
  SYSTEMTIME now{};
  // One clock reading serves the date, time and day name, so a stamp made around midnight cannot
  // join one day's date to the next day's time.
  GetLocalTime(&now);
  // The user's formats are asked for each stamp; the process's C locale is
  // never touched, so numbers written into jobs keep their point.
  std::u16string text;
  for (const wchar_t* p = pattern; *p; ++p) {
    // A percent sign at the very end is copied as text; without the p[1] test the switch below
    // would step onto the terminator and the loop would run past it.
    if (*p != L'%' || !p[1]) {
      text.push_back(static_cast<char16_t>(*p));
      continue;
    }
    switch (*++p) {
      case L'a':
        text += time_stamp::DayName(now);
        break;
      case L'x':
        text += time_stamp::Date(now);
        break;
      case L'X':
        text += time_stamp::Time(now);
        break;
      case L'Z':
        text += time_stamp::ZoneName();
        break;
      default:
        text.push_back(static_cast<char16_t>(*p));
        break;
    }
  }
  // A surrogate pair cut at the end of the field is dropped whole.
  if (text.size() >= kWatermarkTextSize) {
    text.resize(kWatermarkTextSize - 1);
    if (text.back() >= 0xD800 && text.back() < 0xDC00) text.pop_back();
  }
  CopyText(data_.text, text);
  return true;
}

// The manager's wide read refuses an empty value; an empty text setting is
// still a value (a text watermark has no bitmap path).
bool CWatermarkInfo::ReadWide(const char* setting, std::u16string& out) {
  if (manager_->GetValueW(setting, out) == S_OK) return true;
  std::string narrow;
  if (manager_->GetValue(setting, narrow) != S_OK || !narrow.empty()) return false;
  out.clear();
  return true;
}

// Fields go into data_ as they are read, so a failure halfway leaves data_ partly refilled while
// the argument keeps its old contents.
bool CWatermarkInfo::GetData(WatermarkData& out) {
  if (!manager_) return false;
  bool from_definition = false;
  const std::string keyword = ResolvePredefinedName(from_definition);
  data_.fromDefinition = from_definition;
  // With a definition these helpers report success even for a missing key: an empty word is then
  // refused by its table lookup, while an empty number passes as 0.
  auto word = [&](const char* key, const char* setting, std::string& value) {
    if (from_definition) {
      value = ReadDefinitionValue(keyword, key);
      return true;
    }
    return manager_->GetValue(setting, value) == S_OK;
  };
  auto integer = [&](const char* key, const char* setting, LONG& value) {
    if (from_definition) {
      value = DefinitionInt(keyword, key);
      return true;
    }
    return manager_->GetIntValue(setting, &value) == S_OK;
  };
  // The source is chosen by a separate argument because a built-in identifier takes its text from
  // the definition while from_definition stays false.
  auto text = [&](const char* key, const char* setting, bool from_keyword, std::u16string& value) {
    if (from_keyword) {
      value = ReadDefinitionText(keyword, key);
      return true;
    }
    return ReadWide(setting, value);
  };

  std::string value;
  if (!word("*Type:", "wmType", value)) return false;
  const int type = watermark_words::TypeOf(value);
  if (type < 0) return false;
  data_.type = type;

  std::u16string wide;
  // A time stamp does not use the text setting: FormatTimeStamp fills data_.text itself.
  if (type == kWatermarkTimeStamp) {
    if (!word("*TimeFormat:", "wmTimeFormat", value)) return false;
    const int format = watermark_words::TimeFormatOf(value);
    if (format < 0) return false;
    data_.timeFormat = format;
    if (!FormatTimeStamp()) return false;
  } else {
    if (!text("*Text:", "wmText", !keyword.empty(), wide)) return false;
    CopyText(data_.text, wide);
  }
  // Read for text and time-stamp watermarks too, so a failed read ends GetData whatever the type;
  // an empty path is accepted.
  if (!text("*Bitmap:", "wmBitmap", from_definition, wide)) return false;
  CopyText(data_.bitmapPath, wide);

  // A keyword is present for a built-in identifier and for a matched name alike, so both take the
  // font from the definition.
  if (!keyword.empty()) {
    data_.font = ReadDefinitionLogFont(keyword);
  } else {
    LOGFONTW font;
    std::memset(&font, 0, sizeof font);
    DWORD size = sizeof font;
    if (manager_->GetFeatureValue("wmLogfont", &font, &size) != S_OK) return false;
    // The stored bytes may fill the face name completely, and GDI reads it as a terminated string.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    data_.font = font;
  }

  LONG number = 0;
  if (!integer("*Color:", "wmColor", number)) return false;
  data_.color = static_cast<DWORD>(number);
  if (!integer("*Angle:", "wmAngle", number)) return false;
  // Angle, scale and density keep the low 16 bits, with no range check here: a setting of 70000
  // would arrive as 4464.
  data_.angle = static_cast<SHORT>(number);
  if (!integer("*Scale:", "wmScale", number)) return false;
  data_.scale = static_cast<SHORT>(number);
  if (!integer("*Density:", "wmDensity", number)) return false;
  data_.density = static_cast<SHORT>(number);

  if (!word("*Position:", "wmPosition", value)) return false;
  const int position = watermark_words::PositionOf(value);
  if (position < 0) return false;
  data_.position = position;

  if (!integer("*Horizontal:", "wmHorizontal", number)) return false;
  data_.horizontal = number;
  if (!integer("*Vertical:", "wmVertical", number)) return false;
  data_.vertical = number;

  if (!word("*Border:", "wmBorder", value)) return false;
  const int border = watermark_words::BorderOf(value);
  if (border < 0) return false;
  data_.border = border;

  if (!word("*IsRepeatOnWholePage:", "wmRepeatOnWholePage", value)) return false;
  const int repeat = watermark_words::RepeatOf(value);
  if (repeat < 0) return false;
  data_.repeatOnWholePage = static_cast<BYTE>(repeat);

  out = data_;
  return true;
}

// Neither wmID nor wmName is written, so a later GetData still resolves a predefined watermark
// from whatever those settings hold, and may take values from its definition in place of the ones
// stored here.
bool CWatermarkInfo::StoreToSettings() {
  if (!manager_) return false;
  bool stored = false;
  // The write happens while the argument is evaluated, so one refused setting does not keep the
  // following ones from being tried.
  auto took = [&](HRESULT hr) { stored = stored || hr == S_OK; };
  // A type, position or border without a word is left out, so the setting is not touched; a time
  // format without one is written as an empty word.
  if (const char* type = watermark_words::TypeWord(data_.type)) took(manager_->SetValue("wmType", type));
  took(manager_->SetValueW("wmText", FieldText(data_.text)));
  const char* format = watermark_words::TimeFormatWord(data_.timeFormat);
  took(manager_->SetValue("wmTimeFormat", format ? format : ""));
  took(manager_->SetValueW("wmBitmap", FieldText(data_.bitmapPath)));
  LOGFONTW font = data_.font;
  took(manager_->SetFeatureValue("wmLogfont", &font, sizeof font));
  took(manager_->SetIntValue("wmColor", static_cast<LONG>(data_.color)));
  took(manager_->SetIntValue("wmAngle", data_.angle));
  took(manager_->SetIntValue("wmScale", data_.scale));
  took(manager_->SetIntValue("wmDensity", data_.density));
  if (const char* position = watermark_words::PositionWord(data_.position))
    took(manager_->SetValue("wmPosition", position));
  took(manager_->SetIntValue("wmHorizontal", data_.horizontal));
  took(manager_->SetIntValue("wmVertical", data_.vertical));
  if (const char* border = watermark_words::BorderWord(data_.border)) took(manager_->SetValue("wmBorder", border));
  took(manager_->SetValue("wmRepeatOnWholePage", data_.repeatOnWholePage ? "On" : "Off"));
  return stored;
}

}  // namespace Kvpf
