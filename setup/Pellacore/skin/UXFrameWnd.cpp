#include "skin/UXFrameWnd.h"

#include "skin/UXListCtrl.h"

namespace UXStyle {

namespace {
constexpr DWORD kToolTopmost = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}  // namespace

BEGIN_MESSAGE_MAP(CUXFrameWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CUXFrameWnd::~CUXFrameWnd() {
  m_scroll.ReleaseTarget();
  if (m_scroll.m_hWnd) m_scroll.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

BOOL CUXFrameWnd::WrapControl(CWnd* control, HBITMAP sheet, const RECT* margins) {
  if (auto* list = dynamic_cast<CUXListCtrl*>(CWnd::FromHandlePermanent(control->m_hWnd))) {
    m_border = list->HasOwnFrame();
    CWnd* parent = control->GetParent();
    CRect rect;
    control->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    const UINT id = static_cast<UINT>(control->GetDlgCtrlID());
    DWORD style = WS_CHILD | (control->GetStyle() & WS_VISIBLE);
    DWORD exStyle = (control->GetExStyle() & WS_EX_TOOLWINDOW) ? kToolTopmost : 0;
    if (control->GetExStyle() & WS_EX_CLIENTEDGE) {
      exStyle |= WS_EX_CLIENTEDGE;
      control->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    }
    exStyle |= WS_EX_CONTROLPARENT;
    CreateEx(exStyle, AfxRegisterWndClass(0), u"CUXFrameWnd", style, rect, parent, id);
    SetWindowPos(control, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetParent(control->m_hWnd, m_hWnd);
    CRect inside;
    control->GetClientRect(&inside);
    const RECT add = margins ? *margins : RECT{1, 1, 2, 2};
    inside.left += add.left;
    inside.top += add.top;
    inside.right += add.right;
    inside.bottom += add.bottom;
    control->MoveWindow(&inside, TRUE);
  }
  m_scroll.SetOwnerFrame(this);
  m_scroll.SkinWindow(control, sheet);
  return 1;
}

void CUXFrameWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_border) return;
  CRect client;
  GetClientRect(&client);
  CBrush brush(kBorderColor);
  dc.FrameRect(&client, &brush);
}

CUXFrameWnd* AttachSkinScrollFrame(CWnd* control, HBITMAP sheet, const RECT* margins) {
  if (!control || !control->m_hWnd) return nullptr;
  auto* frame = new CUXFrameWnd;
  frame->WrapControl(control, sheet, margins);
  return frame;
}

BOOL DetachSkinScrollFrame(HWND control) {
  auto* scroll = reinterpret_cast<CUXSkinScrollWnd*>(GetWindowLongPtrW(control, GWLP_USERDATA));
  if (!scroll || !scroll->m_hWnd) return 1;
  auto* owner = dynamic_cast<CUXFrameWnd*>(scroll->GetOwnerFrame());
  HWND scrollParent = ::GetParent(scroll->m_hWnd);
  auto* frame = dynamic_cast<CUXFrameWnd*>(CWnd::FromHandlePermanent(scrollParent));
  const bool list = dynamic_cast<CUXListCtrl*>(CWnd::FromHandlePermanent(control)) != nullptr;
  if (list && !frame) return 1;
  // The container the control goes back out of: the frame of a list, else
  // the scroll window itself; a pop-up host gives back a pop-up.
  HWND container = frame ? frame->m_hWnd : scroll->m_hWnd;
  const bool popup = !(GetWindowLongW(container, GWL_STYLE) & WS_CHILD);
  HWND parent = popup ? nullptr : ::GetParent(container);
  RECT rect{};
  ::GetWindowRect(container, &rect);
  if (parent) {
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.right));
  }
  scroll->ReleaseTarget();
  ::SetParent(control, parent);
  if (popup) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    SetWindowLongW(control, GWL_STYLE, static_cast<LONG>((static_cast<DWORD>(style) & ~WS_CHILD) | WS_POPUP));
  }
  ::MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  scroll->DestroyWindow();
  if (frame && frame->m_hWnd) frame->DestroyWindow();
  // The frame object goes with its scroll window, framed or not.
  if (owner) delete owner;
  else if (frame) delete frame;
  return 1;
}

}  // namespace UXStyle
