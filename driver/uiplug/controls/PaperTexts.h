// The texts the tray controls show of the paper in a tray: paper-size,
// paper-type and paper-colour names with their bracketed notes handled,
// custom sizes in the user's unit, feed directions, and the list of
// paper-size names two visible sizes share once their notes are stripped.
// Also whether the printer can be asked for its trays at all.
#pragma once

#include <string>

#include "model/DataMgr.h"

namespace Kvpf {

// The driver strings of the tray texts.
inline constexpr UINT kLongEdgeFeedText = 35089;
inline constexpr UINT kShortEdgeFeedText = 35090;
inline constexpr UINT kSizeNoteBrackets = 35091;
inline constexpr UINT kTypeNoteBrackets = 35092;

// Removes the last bracketed part of the text (the two characters of
// string `bracketId` open and close it) with one blank before it; mode 1
// only when the part holds a paper weight ("gsm", "g/m2", "g/m²").
void StripBracketText(IDataMgr& data, std::u16string& text, UINT bracketId, int mode);
// The same, as the tray choice calls it.
inline void RemoveBracketedText(std::u16string& text, UINT bracketId, IDataMgr& data, int mode) {
  StripBracketText(data, text, bracketId, mode);
}

// "|A4|": each stripped paper-size name that two or more visible sizes
// share, between two "|", in the order of the names.
void MakePaperSizeDisplayList(std::u16string& out, IDataMgr& data);

// True when the printer can be asked for its trays: not in a protected
// browser process, and the feature set's bidirectional setting is "On".
bool IsBidiAvailable(IDataMgr& data);

// "*Size:width,length" (thousandths of a millimetre) read; false when a
// delimiter is missing or the comma comes first.
bool ParseCustomSize(const std::string& value, long& width, long& length);
// "210x297mm", or "8.5x11.0\"" when the model's default unit is inches;
// false when the unit cannot be read.
bool FormatCustomSizeText(IDataMgr& data, long width, long length, std::u16string& out);

// The option attribute "DisplayNameBase" of a paper size: its name in the
// model's own words, whichever form names the sheet shows; false when it
// cannot be read or is empty.
bool GetPaperSizeBaseName(IDataMgr& data, const std::string& option, std::u16string& out);
// The paper-size name of a size value: its base name (the unstripped one
// when the stripped name is in `ambiguous`), or a custom size's text.
bool GetPaperSizeDisplayName(IDataMgr& data, const std::string& value, const std::u16string& ambiguous,
                             std::u16string& out);
// The display texts of a tray feature ("PaperSize_Tray" + n and so on);
// false when there is none.
bool GetTrayPaperSizeText(const std::string& keyword, std::u16string& out, IDataMgr& data,
                          const std::u16string& ambiguous);
bool GetFeedDirectionName(const std::string& keyword, std::u16string& out, IDataMgr& data);
bool GetPaperTypeDisplayName(const std::string& keyword, std::u16string& out, IDataMgr& data);
bool GetPaperColorDisplayName(const std::string& keyword, std::u16string& out, IDataMgr& data);
// The name of a type or colour option itself (a custom one's user-given
// name first); false without one or when it is "unknown".
bool GetPaperTypeName(IDataMgr& data, const std::string& type, std::u16string& out);
bool GetPaperColorName(IDataMgr& data, const std::string& colour, std::u16string& out);

}  // namespace Kvpf
