/*
 * Brings static controls in line with the current settings: each UpdateState evaluates the display
 * state first, refreshes the windows last and returns 1. In between, plain texts rewrite their
 * title only when the state reports a change, while the unit name is written every time. The
 * option description joins the first path by reporting a new text as one more state bit.
 */
#include "StaticText.h"

#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// The driver's strings of the unit names.
constexpr UINT kMillimeterName = 13093;
constexpr UINT kInchesName = 13094;
constexpr UINT kPointName = 35235;

}  // namespace

LRESULT CStaticText::UpdateState(LPARAM /*arg*/) {
  if (GetDisplayState() != 0) UpdateTitle();
  RefreshWindows();
  return 1;
}

// A failed read of the feature keeps the last description, but an option without one blanks it.
// The added bit is what makes CStaticText::UpdateState rewrite the title.
int CStaticTextDescription::GetDisplayState() {
  int bits = CStaticText::GetDisplayState();
  std::string option;
  if (GetDataMgr().GetValue(GetFeature(), option) != S_OK) return bits;
  std::vector<std::string> values;
  std::u16string description;
  if (GetDataMgr().GetOptionAttributeValues(GetFeature(), option, "*Description:", values) == S_OK && !values.empty())
    description = Utf8ToWide(values.front());
  if (description != GetText()) {
    SetText(description);
    bits |= kChangeFeature;
  }
  return bits;
}

LRESULT CStaticText_Units::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  std::string unit;
  std::u16string text;
  if (GetDataMgr().GetValue("Units", unit) == S_OK) {
    const UINT id = unit == "Millimeter" ? kMillimeterName
                    : unit == "Inches"   ? kInchesName
                    : unit == "Point"    ? kPointName
                                         : 0;
    // An unknown unit gives id 0 and, like a name that fails to load, an empty text, so no earlier
    // unit stays on screen.
    if (id == 0 || !GetDataMgr().LoadDefaultString(id, text)) text.clear();
  }
  SetDlgItemTextW(GetDialog(), GetCtrlId(), text.c_str());
  RefreshWindows();
  return 1;
}

LRESULT CStaticControl::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  if (CDspInfo* info = GetDspInfo()) info->UpdateState();
  RefreshWindows();
  return 1;
}

}  // namespace Kvpf
