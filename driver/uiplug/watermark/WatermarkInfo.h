// Kvpf::CWatermarkInfo binds the watermark settings ("wm..." features of the
// device model) to the one record the drawing code uses. A watermark that
// names one of the six built-in predefined identifiers takes its text and
// font from the model's definition; one that only bears the display name of a
// predefined watermark takes everything from that definition.
#pragma once

#include <map>
#include <string>

#include "WatermarkData.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

// The words each record field takes in a setting or definition; -1 when the
// word is none of them, nullptr when the value has no word.
namespace watermark_words {
int TypeOf(const std::string& word);
int TimeFormatOf(const std::string& word);
int PositionOf(const std::string& word);
int BorderOf(const std::string& word);
int RepeatOf(const std::string& word);  // 0 false, 1 true, -1 neither
const char* TypeWord(int type);
const char* TimeFormatWord(int format);
const char* PositionWord(int position);
const char* BorderWord(int border);
// The format text the time-stamp watermark hands to wcsftime.
const wchar_t* TimeFormatPattern(int format);
}  // namespace watermark_words

// The parts of a time stamp as the user's locale (the `language` setting)
// writes them: short date, long time, short day name; the zone's name.
namespace time_stamp {
std::u16string Date(const SYSTEMTIME& time);
std::u16string Time(const SYSTEMTIME& time);
std::u16string DayName(const SYSTEMTIME& time);
std::u16string ZoneName();
}  // namespace time_stamp

// The six predefined watermarks the driver knows by identifier, each with
// its option of "WaterMarkDefaultList".
struct BuiltInWatermark {
  LONG id;
  const char* option;
};
inline constexpr BuiltInWatermark BuiltInWatermarkIds[] = {{1, "Confidential"}, {2, "Circulation"},   {3, "Reference"},
                                                           {4, "Express"},      {5, "ForbiddenCopy"}, {6, "WithCare"}};

// The option keyword of a built-in predefined watermark, else nullptr.
const char* BuiltInWatermarkKeyword(LONG id);

// Definition key of a predefined watermark to the setting whose
// "DefaultOption" stands in for a key an option lacks (the font keys have
// no setting).
using DefinitionKeyMap = std::map<std::string, std::string>;

// A named font constant of the GDI header (exact, case-sensitive), else the
// text's leading decimal number.
LONG ParseFontConstant(const std::string& text);
// The OR of the constants of a "|"-separated list (no blanks trimmed).
LONG ParseFontFlags(const std::string& text);

class CWatermarkInfo {
 public:
  explicit CWatermarkInfo(IDeviceModelMgr* manager);
  virtual ~CWatermarkInfo();
  CWatermarkInfo(const CWatermarkInfo&) = delete;
  CWatermarkInfo& operator=(const CWatermarkInfo&) = delete;

  // Builds the record from the settings; the argument is left untouched
  // when any step fails.
  bool GetData(WatermarkData& out);
  // Writes the record (all but the name and identifier) into the settings;
  // true when at least one write was taken.
  bool StoreToSettings();

  WatermarkData& Data() { return data_; }

  // A definition value of an option of the predefined list, the setting's
  // default standing in for a missing one.
  std::string ReadDefinitionValue(const std::string& option, const std::string& key);
  std::u16string ReadDefinitionText(const std::string& option, const std::string& key);
  LOGFONTW ReadDefinitionLogFont(const std::string& option);

 private:
  std::string ResolvePredefinedName(bool& from_definition);
  bool FormatTimeStamp();
  bool ReadWide(const char* setting, std::u16string& out);
  std::string DefaultOf(const std::string& key);
  LONG DefinitionInt(const std::string& option, const char* key);

  IDeviceModelMgr* manager_;
  WatermarkData data_;
  DefinitionKeyMap definition_keys_;
};

}  // namespace Kvpf
