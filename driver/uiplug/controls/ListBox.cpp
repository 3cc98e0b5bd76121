#include "ListBox.h"

#include "OwnWindow.h"
#include "constraints/CstMessage.h"
#include "pal/gdi.h"
#include "pal/resources.h"

namespace Kvpf {

namespace {

constexpr int kStateMarked = 4;
constexpr int kStateNotAllowed = 5;

}  // namespace

CListBox::~CListBox() {
  for (HICON icon : {warningIcon_, spareIcon_, markedIcon_})
    if (icon) DestroyIcon(icon);
}

LRESULT CListBox::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) == LBN_SELCHANGE) return OnSelChange(msg);
  return 0;
}

void CListBox::ApplyState(int bits, bool valueChanged) {
  if (bits & kChangeFeature) OnFeatureRebound();
  CDspInfo* info = GetDspInfo();
  HWND list = GetCtrlWindow();
  if ((bits & (kChangeFeature | kChangeOptionStates)) && info && list) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionState(i) == kDspHidden) continue;
      std::u16string text;
      FormatText(text, info->GetOptionDisplayName(i));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (GetWindowLongW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED) {
      if (HDC dc = GetDC(list)) {
        SetItemHeight(dc);
        ReleaseDC(list, dc);
      }
    }
  }
  if (bits != 0 || valueChanged) OnStateChanged();
}

void CListBox::OnStateChanged() {
  if (CDspInfo* info = GetDspInfo())
    SendMessageW(GetCtrlWindow(), LB_SETCURSEL, static_cast<WPARAM>(info->GetListIndex(info->GetSelectedIndex())), 0);
  RefreshWindows();
}

LRESULT CListBox::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int line = static_cast<int>(SendMessageW(GetCtrlWindow(), LB_GETCURSEL, 0, 0));
  auto creator = MakeMessageCreator();
  info->SelectOption(creator.get(), line);
  PostUpdateControls(msg);
  return 1;
}

int CListBox::OptionOfLine(int line) {
  CDspInfo* info = GetDspInfo();
  return info ? info->GetOptionIndex(line) : 0;
}

LRESULT CListBox::OnDrawItem(DRAWITEMSTRUCT* drawItem) {
  if (!drawItem || static_cast<int>(drawItem->itemID) < 0) return 0;
  if (drawItem->itemAction != ODA_DRAWENTIRE && drawItem->itemAction != ODA_SELECT) return 0;
  COLORREF text = 0, back = 0;
  SetItemTextColor(*drawItem, text);
  FillItemBackground(*drawItem, back);
  DrawItemIcon(*drawItem);
  DrawItemText(*drawItem);
  SetTextColor(drawItem->hDC, text);
  SetBkColor(drawItem->hDC, back);
  return 1;
}

void CListBox::SetItemTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  SetOwnerDrawTextColor(drawItem, previous);
}

void CListBox::FillItemBackground(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  FillOwnerDrawBackground(drawItem, previous);
}

void CListBox::DrawItemIcon(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const int state = info->GetOptionState(OptionOfLine(static_cast<int>(drawItem.itemID)));
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  HICON icon = nullptr;
  if (state == kStateNotAllowed) {
    if (!warningIcon_)
      warningIcon_ = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, cx, cy, LR_SHARED));
    icon = warningIcon_;
  } else if (state == kStateMarked) {
    if (!markedIcon_) {
      std::u16string libraries;
      HMODULE module = nullptr;
      if (GetDataMgr().GetDefaultResourceDll("Layout", libraries))
        module = GetDataMgr().FindResourceModule(libraries, kMarkedOptionIcon, 14 /* RT_GROUP_ICON */, 0);
      if (module)
        markedIcon_ = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module),
                                                    MAKEINTRESOURCEW(kMarkedOptionIcon), IMAGE_ICON, cx, cy,
                                                    LR_SHARED));
    }
    icon = markedIcon_;
  }
  if (icon) DrawIconEx(drawItem.hDC, drawItem.rcItem.left + 1, drawItem.rcItem.top, icon, cx, cy, 0, nullptr, DI_NORMAL);
}

void CListBox::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  SetBkMode(drawItem.hDC, TRANSPARENT);
  RECT rect = drawItem.rcItem;
  rect.left = GetSystemMetrics(SM_CXSMICON) + 1;
  std::u16string text;
  FormatText(text, info->GetOptionDisplayName(OptionOfLine(static_cast<int>(drawItem.itemID))));
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER);
}

void CListBox::SetItemHeight(HDC dc) {
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return;
  const int height = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetCtrlWindow(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
  SendMessageW(GetCtrlWindow(), LB_SETITEMHEIGHT, 0, height);
}

}  // namespace Kvpf
