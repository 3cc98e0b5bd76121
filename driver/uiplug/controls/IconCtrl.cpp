#include "IconCtrl.h"

#include <cstdlib>
#include <exception>

#include "OwnWindow.h"
#include "ToolTip.h"
#include "constraints/CstMessage.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

HMODULE LayoutIconModule(IDataMgr& data, int id) {
  std::u16string libraries;
  if (id <= 0 || !data.GetDefaultResourceDll("Layout", libraries)) return nullptr;
  return data.FindResourceModule(libraries, static_cast<UINT>(id), 14 /* RT_GROUP_ICON */, 0);
}

}  // namespace

CIconCtrl::~CIconCtrl() { RestoreOwnWindow(GetCtrlWindow(), previousProc_); }

bool CIconCtrl::Initialize(CToolTip* toolTip) {
  SetToolTip(toolTip);
  return CCtrlBase::Initialize(toolTip);
}

LRESULT CIconCtrl::OnInitDialog(LPARAM arg) {
  SubclassWindow();
  return UpdateState(arg);
}

LRESULT CIconCtrl::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  const bool valueChanged = GetDspInfo() && GetDspInfo()->LoadValue();
  OnValueLoaded();
  UpdateToolTipText();
  ApplyState(bits, valueChanged);
  if (ShouldRedraw()) return Redraw();
  return 0;
}

void CIconCtrl::UpdateToolTipText() {
  if (!toolTip_) return;
  tipText_ = RemoveAccelerators(GetDisplayText());
  if (CDspInfo* info = GetDspInfo()) tipText_ += info->GetOptionDisplayName(info->GetSelectedIndex());
  toolTip_->Update();
}

LRESULT CIconCtrl::OnGetToolTipText(CMsgInfo& msg) {
  if (auto* info = reinterpret_cast<NMTTDISPINFOW*>(msg.lParam)) info->lpszText = const_cast<LPWSTR>(tipText_.c_str());
  return 0;
}

void CIconCtrl::SubclassWindow() {
  HWND window = GetCtrlWindow();
  if (previousProc_ || !window) return;
  previousProc_ = SubclassOwnWindow(window, this, &OwnWindowProc<CIconCtrl>);
}

LRESULT CIconCtrl::WindowProc(CMsgInfo& msg) {
  if (msg.message == WM_PAINT) return OnPaint(msg);
  return CallPrevWindowProc(msg);
}

LRESULT CIconCtrl::CallPrevWindowProc(CMsgInfo& msg) {
  if (!previousProc_) return E_FAIL;
  return CallWindowProcW(previousProc_, GetCtrlWindow(), msg.message, msg.wParam, msg.lParam);
}

LRESULT CIconCtrl::OnPaint(CMsgInfo& /*msg*/) {
  HWND window = GetCtrlWindow();
  HMODULE library = LayoutIconModule(GetDataMgr(), iconId_ ? iconId_ : backIconId_);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return 1;
  if (backIconId_) {
    const SIZE size = GetBackSize();
    DrawIcon(LayoutIconModule(GetDataMgr(), backIconId_), dc, backIconId_, GetBackPos(), size);
  }
  if (iconId_) DrawIcon(library, dc, iconId_, GetIconPos(), GetIconSize());
  EndPaint(window, &paint);
  return 1;
}

// Truncated, not rounded: a pressed icon's offset of 9 lands on 13 at
// 144 dpi, one pixel from the 12 of its resting offset of 8 (rounding would
// make the step two pixels).
POINT CIconCtrl::ScaleToDpi(HDC dc, POINT value) {
  return POINT{value.x * GetDeviceCaps(dc, LOGPIXELSX) / 96, value.y * GetDeviceCaps(dc, LOGPIXELSY) / 96};
}

void CIconCtrl::DrawIcon(HMODULE library, HDC dc, int id, POINT position, SIZE size) {
  if (!library || id <= 0) return;
  const POINT at = ScaleToDpi(dc, position);
  const POINT extent = ScaleToDpi(dc, POINT{size.cx, size.cy});
  auto icon = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(library),
                                            MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, 0, 0, LR_SHARED));
  if (!icon) return;
  DrawIconEx(dc, at.x, at.y, icon, extent.x, extent.y, 0, nullptr, DI_NORMAL);
}

void CIconCtrl::GetCtrlRectInDialog(RECT& out) { out = WindowRectInDialog(GetCtrlWindow(), GetDialog()); }

LRESULT CIconCtrl::Redraw() {
  RECT rect{};
  GetCtrlRectInDialog(rect);
  return RedrawInDialog(GetDialog(), rect);
}

// ---------------------------------------------------------------- click icon

LRESULT CClickIconCtrl::OnInitDialog(LPARAM arg) {
  const LRESULT result = CIconCtrl::OnInitDialog(arg);
  DisableDoubleClicks();
  SetBackIconId(kClickIconNormal);
  return result;
}

void CClickIconCtrl::DisableDoubleClicks() { DisableClassDoubleClicks(GetCtrlWindow()); }

LRESULT CClickIconCtrl::WindowProc(CMsgInfo& msg) {
  switch (msg.message) {
    case WM_SETCURSOR:
      OnSetCursor(msg);
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(msg);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(msg);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(msg);
      return CallPrevWindowProc(msg);
    case WM_MOUSELEAVE:
      OnMouseLeave(msg);
      return CallPrevWindowProc(msg);
    case WM_PAINT:
      return OnPaint(msg);
    default:
      return CallPrevWindowProc(msg);
  }
}

LRESULT CClickIconCtrl::OnSetCursor(CMsgInfo& /*msg*/) {
  SetHandOver(GetCtrlWindow());
  return 1;
}

LRESULT CClickIconCtrl::OnLButtonDown(CMsgInfo& /*msg*/) {
  clickState_ = kPressed;
  UpdateBackIcon();
  Redraw();
  return 0;
}

LRESULT CClickIconCtrl::OnLButtonUp(CMsgInfo& msg) {
  if (clickState_ != kPressed) return 0;
  clickState_ = kReleased;
  OnClicked(msg);
  PostUpdateControls(msg);
  return 0;
}

LRESULT CClickIconCtrl::OnMouseMove(CMsgInfo& /*msg*/) {
  TrackMouseLeave();
  if (clickState_ == kNormal || clickState_ == kReleased) {
    clickState_ = kHover;
    UpdateBackIcon();
    Redraw();
  }
  return 0;
}

LRESULT CClickIconCtrl::OnMouseLeave(CMsgInfo& /*msg*/) {
  clickState_ = kNormal;
  UpdateBackIcon();
  Redraw();
  return 0;
}

void CClickIconCtrl::TrackMouseLeave() {
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetCtrlWindow(), 0};
  _TrackMouseEvent(&track);
}

void CClickIconCtrl::UpdateBackIcon() {
  switch (clickState_) {
    case kNormal:
      SetBackIconId(kClickIconNormal);
      break;
    case kHover:
      SetBackIconId(kClickIconHover);
      break;
    case kPressed:
      SetBackIconId(kClickIconPressed);
      break;
    default:
      break;
  }
}

POINT CClickIconCtrl::GetIconPos() { return POINT{offsetX_ + PressedOffset(), offsetY_ + PressedOffset()}; }

LRESULT CClickIconCtrl::OnClicked(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  auto creator = MakeMessageCreator();
  info->SelectOption(creator.get(), info->GetListIndex(info->GetNextSelectableOption()));
  return 1;
}

int CClickIconCtrl::GetOptionIcon() {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  std::vector<std::string> values;
  if (GetDataMgr().GetOptionAttributeValues(GetFeature(), info->GetOptionKeyword(info->GetSelectedIndex()), "*Icon:",
                                            values) != S_OK ||
      values.size() != 2)
    return 0;
  return static_cast<int>(std::strtol(values[1].c_str(), nullptr, 10));
}

}  // namespace Kvpf
