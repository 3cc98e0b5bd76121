#include "IconCtrl.h"

#include <cstdlib>
#include <exception>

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

CIconCtrl::~CIconCtrl() {
  HWND window = GetCtrlWindow();
  if (previousProc_ && window && IsWindow(window)) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
}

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
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CIconCtrl::IconProc)));
}

LRESULT CIconCtrl::IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CIconCtrl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  CMsgInfo msg(message, wParam, lParam, self->GetDialog());
  try {
    return self->WindowProc(msg);
  } catch (const std::exception&) {
    return self->previousProc_ ? CallWindowProcW(self->previousProc_, window, message, wParam, lParam) : 0;
  }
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

void CIconCtrl::GetCtrlRectInDialog(RECT& out) {
  out = RECT{};
  HWND window = GetCtrlWindow();
  if (!window) return;
  GetWindowRect(window, &out);
  POINT corners[2] = {{out.left, out.top}, {out.right, out.bottom}};
  ScreenToClient(GetDialog(), &corners[0]);
  ScreenToClient(GetDialog(), &corners[1]);
  out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

LRESULT CIconCtrl::Redraw() {
  RECT rect{};
  GetCtrlRectInDialog(rect);
  return RedrawWindow(GetDialog(), &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// ---------------------------------------------------------------- click icon

LRESULT CClickIconCtrl::OnInitDialog(LPARAM arg) {
  const LRESULT result = CIconCtrl::OnInitDialog(arg);
  DisableDoubleClicks();
  SetBackIconId(kClickIconNormal);
  return result;
}

void CClickIconCtrl::DisableDoubleClicks() {
  HWND window = GetCtrlWindow();
  if (!window) return;
  const ULONG_PTR style = GetClassLongPtrW(window, GCL_STYLE);
  SetClassLongPtrW(window, GCL_STYLE, static_cast<LONG_PTR>(style & ~static_cast<ULONG_PTR>(CS_DBLCLKS)));
}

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
  HWND window = GetCtrlWindow();
  if (window && IsWindowEnabled(window) && IsWindowVisible(window)) SetCursor(LoadCursorW(nullptr, IDC_HAND));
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
