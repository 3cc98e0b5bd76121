#include "ComboBox.h"

#include "CtrlSupport.h"
#include "DspTab.h"
#include "OwnWindow.h"
#include "features/FeatureHelpers.h"
#include "pal/actctx.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"

namespace Kvpf {

namespace {

constexpr UINT kLayoutStateIcon = 28709;
constexpr UINT kGroupIcon = 14;  // RT_GROUP_ICON

bool SettingIsOn(IDataMgr& data, const char* feature) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == "On";
}

// Tested once per process: the open list shows at least ten items.
bool HasMinVisible() {
  static const bool has = IsWindowsVersionOrGreater(5, 1);
  return has;
}

double DpiScale(HDC dc, int axis) { return static_cast<double>(GetDeviceCaps(dc, axis)) / 96.0; }

}  // namespace

CComboBox::CComboBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
    : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}

CComboBox::~CComboBox() {
  for (HICON icon : {warningIcon_, informationIcon_, layoutIcon_})
    if (icon) DestroyIcon(icon);
}

bool CComboBox::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CCtrlBase::Initialize(nullptr)) return false;
  SetToolTip(toolTip);
  return true;
}

bool CComboBox::IsCtrlWindow(HWND window) {
  if (!window) return false;
  if (CCtrlBase::IsCtrlWindow(window)) return true;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetCtrlWindow() && GetComboBoxInfo(GetCtrlWindow(), &info) && info.hwndList == window;
}

LRESULT CComboBox::OnInitDialog(LPARAM arg) {
  SetupOwnerDraw();
  return UpdateState(arg);
}

LRESULT CComboBox::OnCommand(CMsgInfo& msg) {
  switch (HIWORD(msg.wParam)) {
    case CBN_DROPDOWN:
      return ApplyDroppedWidth();
    case CBN_CLOSEUP:
      return UpdateState(0);
    case CBN_SELENDOK:
      return OnSelChange(msg);
    default:
      return 0;
  }
}

bool CComboBox::IsUseToolTip() {
  return SettingIsOn(GetDataMgr(), "pfsst_UseComboBoxExtension") || SettingIsOn(GetDataMgr(), "pfsst_UseToolTip");
}

void CComboBox::ApplyState(int bits, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND window = GetCtrlWindow();
  if (info && (bits & (kChangeFeature | kChangeOptionStates))) {
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    int widest = 0;
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionState(i) == kDspHidden) continue;
      std::u16string text;
      FormatText(text, info->GetOptionDisplayName(i));
      SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      widest = std::max(widest, MeasureText(text));
    }
    ComputeDroppedWidth(widest);
  }
  if (info) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(info->GetListIndex(info->GetSelectedIndex())), 0);
  CCtrlBase::ApplyState(bits, valueChanged);
  UpdateToolTip();
}

LRESULT CComboBox::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  const int option = info->GetOptionIndex(listIndex);
  const int before = info->GetSelectedIndex();
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  if (info->SelectOption(creator.get(), listIndex) || option == before) OpenOptionDialog(option);
  PostUpdateControls(msg);
  UpdateToolTip();
  return 1;
}

// ---------------------------------------------------------------- drawing

int CComboBox::OptionOfItem(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  return info ? info->GetOptionIndex(static_cast<int>(drawItem.itemID)) : 0;
}

LRESULT CComboBox::OnDrawItem(DRAWITEMSTRUCT* drawItem) {
  if (!drawItem || !(drawItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) ||
      static_cast<int>(drawItem->itemID) < 0)
    return 0;
  CDspInfo* info = GetDspInfo();
  if (info && info->GetOptionState(OptionOfItem(*drawItem)) == kDspDimmed) drawItem->itemState |= ODS_DISABLED;
  COLORREF text = 0;
  COLORREF background = 0;
  SetItemTextColor(*drawItem, text);
  FillItemBackground(*drawItem, background);
  DrawItemContent(*drawItem);
  DrawItemText(*drawItem);
  SetTextColor(drawItem->hDC, text);
  SetBkColor(drawItem->hDC, background);
  return 1;
}

void CComboBox::SetItemTextColor(DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  SetOwnerDrawTextColor(drawItem, previous);
}

void CComboBox::FillItemBackground(DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  FillOwnerDrawBackground(drawItem, previous);
}

void CComboBox::DrawItemContent(DRAWITEMSTRUCT& drawItem) { DrawStateIcon(drawItem); }

void CComboBox::DrawStateIcon(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const int state = info->GetOptionState(OptionOfItem(drawItem));
  int cx = GetSystemMetrics(SM_CXSMICON);
  int cy = GetSystemMetrics(SM_CYSMICON);
  FitIconSize(cx, cy);
  HICON icon = nullptr;
  if (state == 2 || state == 3) {
    if (!informationIcon_) informationIcon_ = LoadSystemIcon(IDI_INFORMATION, cx, cy);
    icon = informationIcon_;
  } else if (state == 5) {
    if (!warningIcon_) warningIcon_ = LoadSystemIcon(IDI_WARNING, cx, cy);
    icon = warningIcon_;
  } else if (state == 4) {
    if (!layoutIcon_) {
      if (HMODULE module = LayoutIconModule(kLayoutStateIcon))
        layoutIcon_ = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module),
                                                    MAKEINTRESOURCEW(kLayoutStateIcon), IMAGE_ICON, cx, cy, LR_SHARED));
    }
    icon = layoutIcon_;
  }
  if (!icon) return;
  DRAWITEMSTRUCT copy = drawItem;
  AdjustStateIconRect(copy);
  DrawIconEx(copy.hDC, copy.rcItem.left + 1, copy.rcItem.top, icon, cx, cy, 0, nullptr, DI_NORMAL);
}

void CComboBox::DrawItemText(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  SetBkMode(drawItem.hDC, TRANSPARENT);
  std::u16string text;
  FormatText(text, info->GetOptionDisplayName(OptionOfItem(drawItem)));
  AdjustTextRect(drawItem);
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &drawItem.rcItem, DT_SINGLELINE | DT_VCENTER);
}

void CComboBox::AdjustIconPosition(DRAWITEMSTRUCT& drawItem) { drawItem.rcItem.left += 1; }

void CComboBox::AdjustTextRect(DRAWITEMSTRUCT& drawItem) { drawItem.rcItem.left = GetIconColumnWidth(); }

int CComboBox::GetIconColumnWidth() { return GetSystemMetrics(SM_CXSMICON) + 4; }

int CComboBox::MeasureItemHeight(HDC dc) {
  if (!dc) return 0;
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return 0;
  return MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96);
}

bool CComboBox::IsOwnerDrawn() {
  return GetCtrlWindow() && (static_cast<DWORD>(GetWindowLongW(GetCtrlWindow(), GWL_STYLE)) & CBS_OWNERDRAWFIXED);
}

void CComboBox::SetupOwnerDraw() {
  HWND window = GetCtrlWindow();
  if (!window) return;
  if (IsOwnerDrawn()) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = nullptr;
    if (dc)
      if (auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))) previous = SelectObject(dc, font);
    const int height = GetItemHeight(dc);
    if (previous) SelectObject(dc, previous);
    if (dc) ReleaseDC(window, dc);
    SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageW(window, CB_SETITEMHEIGHT, 0, height);
  }
  if (HasMinVisible()) SendMessageW(window, CB_SETMINVISIBLE, 10, 0);
}

// ---------------------------------------------------------------- tool tip and width

void CComboBox::SetToolTip(CToolTip* toolTip) {
  if (!toolTip) return;
  toolTip->AddCallbackTool(GetCtrlWindow());
  toolTip_ = toolTip;
}

void CComboBox::UpdateToolTip() {
  if (!toolTip_) return;
  std::u16string text;
  if (textTruncated_ && SettingIsOn(GetDataMgr(), "pfsst_UseComboBoxExtension")) {
    GetCurrentValueText(text);
  } else if (!textTruncated_ && SettingIsOn(GetDataMgr(), "pfsst_UseToolTip")) {
    std::u16string formatted;
    FormatText(formatted, GetDisplayText());
    text = RemoveAccelerators(formatted);
  }
  toolTip_->UpdateToolText(GetCtrlWindow(), text);
}

void CComboBox::GetCurrentValueText(std::u16string& out) {
  out.clear();
  std::string value;
  if (GetDataMgr().GetValue(GetFeature(), value) != S_OK) return;
  if (!GetDataMgr().GetOptionDisplayName(GetFeature(), value, out)) out.clear();
}

HICON CComboBox::LoadSystemIcon(LPCWSTR name, int cx, int cy) {
  if (!IsVistaOrLater())
    return static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, cx, cy, LR_SHARED));
  CPluginActCtxScope context;
  HICON icon = nullptr;
  if (FAILED(LoadIconWithScaleDown(nullptr, name, cx, cy, &icon))) icon = nullptr;
  return icon;
}

void CComboBox::FitIconSize(int& cx, int& cy) {
  HWND window = GetCtrlWindow();
  HDC dc = window ? GetDC(window) : nullptr;
  int height = MeasureItemHeight(dc);
  if (dc) ReleaseDC(window, dc);
  if (IsVistaOrLater()) height -= 1;
  if (height > 0) {
    cx = std::min(cx, height);
    cy = std::min(cy, height);
  }
}

LRESULT CComboBox::ApplyDroppedWidth() {
  SendMessageW(GetCtrlWindow(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(droppedWidth_), 0);
  return 1;
}

void CComboBox::ComputeDroppedWidth(int textWidth) {
  if (!SettingIsOn(GetDataMgr(), "pfsst_UseComboBoxExtension")) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetCtrlWindow() || !GetComboBoxInfo(GetCtrlWindow(), &info)) return;
  const int field = info.rcItem.right - info.rcItem.left;
  const int column = IsOwnerDrawn() ? GetIconColumnWidth() : 0;
  if (field < textWidth + column) {
    textTruncated_ = true;
    droppedWidth_ = textWidth + GetSystemMetrics(SM_CXVSCROLL) + column + 4;
  } else {
    textTruncated_ = false;
    droppedWidth_ = field;
  }
}

int CComboBox::MeasureText(const std::u16string& text) {
  HWND dialog = GetDialog();
  HDC dc = GetDC(dialog);
  if (!dc) return 0;
  HGDIOBJ previous = nullptr;
  if (auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0))) previous = SelectObject(dc, font);
  RECT rect{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  return rect.right - rect.left;
}

HMODULE CComboBox::LayoutIconModule(UINT id) { return GetLayoutResourceModule(GetDataMgr(), id, kGroupIcon); }

// ---------------------------------------------------------------- iconic list

void CIconicComboBox::ApplyState(int bits, bool valueChanged) {
  CComboBox::ApplyState(bits, valueChanged);
  RedrawWindow(GetCtrlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

void CIconicComboBox::DrawItemContent(DRAWITEMSTRUCT& drawItem) {
  DRAWITEMSTRUCT copy = drawItem;
  DrawStateIcon(copy);
  DrawPicture(drawItem);
}

void CIconicComboBox::DrawPicture(DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info || info->GetOptionCount() == 0) return;
  std::vector<std::string> values;
  if (GetDataMgr().GetOptionAttributeValues(GetFeature(), info->GetOptionKeyword(OptionOfItem(drawItem)), "*Icon:",
                                            values) != S_OK ||
      values.empty())
    return;
  // The model answers a picture reference of its resource library as the
  // library and the number; the number is the icon's id in the layout's
  // libraries.
  DWORD id = 0;
  const std::string& number = values.size() >= 2 ? values[1] : values.front();
  if (!ParseUInt(number.c_str(), &id) || id == 0 || id > 0xFFFF) return;
  HMODULE module = LayoutIconModule(id);
  if (!module) return;
  auto icon = static_cast<HICON>(
      LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, 0, 0, 0));
  if (!icon) return;
  AdjustIconPosition(drawItem);
  DrawIcon(drawItem.hDC, drawItem.rcItem.left, drawItem.rcItem.top, icon);
  DestroyIcon(icon);
}

void CIconicComboBox::AdjustStateIconRect(DRAWITEMSTRUCT& drawItem) {
  drawItem.rcItem.top += static_cast<int>(DpiScale(drawItem.hDC, LOGPIXELSY) * 6);
}

void CIconicComboBox::AdjustIconPosition(DRAWITEMSTRUCT& drawItem) {
  drawItem.rcItem.left += ScaleFrom96Dpi(drawItem.hDC, 16, LOGPIXELSX);
  drawItem.rcItem.top += static_cast<int>(DpiScale(drawItem.hDC, LOGPIXELSY));
}

void CIconicComboBox::AdjustTextRect(DRAWITEMSTRUCT& drawItem) {
  drawItem.rcItem.left = ScaleFrom96Dpi(drawItem.hDC, 20, LOGPIXELSX) + ScaleFrom96Dpi(drawItem.hDC, 27, LOGPIXELSX);
}

int CIconicComboBox::GetItemHeight(HDC dc) { return dc ? static_cast<int>(DpiScale(dc, LOGPIXELSY) * 26) : 0; }

void CComboBox_BypassFeedOrientation_Dummy::SetDisplayState(int /*state*/, HWND /*window*/) {
  if (HWND window = GetCtrlWindow()) {
    ShowWindow(window, SW_HIDE);
    EnableWindow(window, FALSE);
  }
}

}  // namespace Kvpf
