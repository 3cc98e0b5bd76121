#include "SummaryTexts.h"

#include "CtrlSupport.h"
#include "DspInfo.h"
#include "util/CoreUtil.h"

namespace Kvpf {

LRESULT CEditBox_SummaryText::UpdateState(LPARAM /*arg*/) {
  if (GetDisplayState() & kChangeFeature) OnFeatureRebound();
  std::u16string text;
  BuildText(text);
  SetWindowTextW(GetCtrlWindow(), text.c_str());
  SetText(text);
  RefreshWindows();
  return 1;
}

std::u16string CEditBox_SummaryText::LabelForm(const std::u16string& text) { return RemoveAccelerators(ValueForm(text)); }

std::u16string CEditBox_SummaryText::ValueForm(const std::u16string& text) {
  std::u16string out;
  FormatText(out, text);
  return out;
}

std::string CEditBox_SummaryText::Read(const std::string& feature, bool* readable) {
  std::string value;
  const bool ok = GetDataMgr().GetValue(feature, value) == S_OK;
  if (!ok) value.clear();
  if (readable) *readable = ok;
  return value;
}

std::u16string CEditBox_SummaryText::FeatureName(const std::string& feature) {
  std::u16string name;
  if (!GetDataMgr().GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

bool CEditBox_SummaryText::CurrentOptionName(const std::string& feature, std::u16string& out, std::string* value) {
  out.clear();
  bool readable = false;
  const std::string option = Read(feature, &readable);
  if (value) *value = option;
  std::u16string name;
  if (!readable || !GetDataMgr().GetOptionDisplayName(feature, option, name)) return false;
  out = ValueForm(name);
  return true;
}

void CEditBox_SummaryText::MenuIfButtonEnabled(const char* button, const char* menu, std::string& out) {
  out.clear();
  const int id = GetLayoutItemId(GetDataMgr(), button, "Resource");
  if (id == 0) {
    out = menu;
    return;
  }
  HWND window = GetDlgItem(GetDialog(), id);
  if (window && IsWindowEnabled(window)) out = menu;
}

}  // namespace Kvpf
