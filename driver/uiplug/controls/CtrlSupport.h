// Small helpers several controls and tabs share: a length as the
// measurement controls hold it with its text in a unit, the line ends of
// multi-line texts, fixed-size formatting of wide texts and the name a user
// gave a custom option.
#pragma once

#include <optional>
#include <string>

#include "model/DataMgr.h"

namespace Kvpf {

// Units of a length: 0 raw (the micrometres unchanged), 1 millimetre,
// 2 inch, 3 point (1/72 inch).
inline constexpr int kUnitRaw = 0;
inline constexpr int kUnitMillimeter = 1;
inline constexpr int kUnitInch = 2;
inline constexpr int kUnitPoint = 3;

struct UnitValue {
  char separator = '.';  // decimal separator of the texts
  int micrometres = 0;   // the length in 1/1000 mm
  int inch100k = 0;      // the length in 1/100000 inch
  bool rounding = false; // round to the shown decimals instead of cutting
};

// The length in the fine scale of the unit (micrometres for units 0 and 1,
// 1/100000 inch or point for 2 and 3), with half a unit of the last shown
// decimal added when rounding is set; none for a unit outside 0 to 3.
std::optional<unsigned> GetScaled(const UnitValue& value, int decimals, int unit);
// The length as text in the unit with 0 to 5 decimals, at most 63
// characters; false (and an empty text) for another unit or count.
bool Format(const UnitValue& value, std::u16string& out, int decimals, int unit);

// Every line feed becomes carriage return and line feed.
std::u16string ConvertLfToCrLf(const std::u16string& text);

// printf-style formatting into a buffer of 256 wide characters: a longer
// text is cut to 255 and ended. The characters written, -1 when cut or on a
// bad format.
int FormatString256(WCHAR (&out)[256], const WCHAR* format, ...);

// The user-given name of a custom option (the setting "<option>_CustomName");
// false when it is unset or empty.
bool GetOptionCustomName(IDataMgr& dataMgr, const std::string& option, std::u16string& out);

}  // namespace Kvpf

namespace Kvpf {

// The module of the layout's resource libraries (the layout node "Layout")
// that holds the resource; null when none does.
HMODULE GetLayoutResourceModule(IDataMgr& dataMgr, UINT id, UINT type);
// The dialog item id a layout attribute ("Resource", "Title") gives the
// element; 0 when the layout gives none or does not hold the name.
int GetLayoutItemId(IDataMgr& dataMgr, const std::string& name, const char* attribute);

}  // namespace Kvpf
