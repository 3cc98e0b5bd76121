#include "skin/UXHyperLink.h"

#include "pal/resources.h"
#include "skin/SkinHelpers.h"

namespace UXStyle {

IMPLEMENT_DYNAMIC(CUXHyperLink, CUXStaticText)

BEGIN_MESSAGE_MAP(CUXHyperLink, CUXStaticText)
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

// The static text's handling, not the link's.
BEGIN_MESSAGE_MAP(CWhiteHyperLink, CUXStaticText)
  ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

// The cursors are shared ones of the program and the system.
CUXHyperLink::~CUXHyperLink() = default;

void CUXHyperLink::PreSubclassWindow() {
  CUXStaticText::PreSubclassWindow();
  SetFontSize(14, TRUE);
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  SetFontFace(skin.lfFaceName, TRUE);
  SetTextColor(kLinkColor, FALSE);
  LoadHandCursor();
  ModifyStyle(0, SS_NOTIFY);
  RebuildFont(TRUE);
}

void CUXHyperLink::LoadHandCursor() {
  if (m_cursor) return;
  m_cursor = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kCursorId));
  if (!m_cursor) m_cursor = LoadCursorW(nullptr, IDC_HAND);
}

HWND CUXHyperLink::NotificationReceiver(int* id) const {
  HWND receiver = ::GetParent(m_hWnd);
  while (receiver) {
    HWND up = ::GetParent(receiver);
    CWnd* object = up ? CWnd::FromHandlePermanent(up) : nullptr;
    if (!up || (object && object->IsKindOf(RUNTIME_CLASS(CDialog)))) break;
    receiver = up;
  }
  if (id) {
    *id = receiver ? ::GetDlgCtrlID(receiver) : 0;
    if (*id == 0) *id = ::GetDlgCtrlID(m_hWnd);
  }
  return receiver;
}

void CUXHyperLink::PostNotification(UINT message, LPARAM lParam) const {
  int id = 0;
  if (HWND receiver = NotificationReceiver(&id)) PostMessageW(receiver, message, static_cast<WPARAM>(id), lParam);
}

BOOL CUXHyperLink::FocusOnLinkOrParent() const {
  HWND focus = ::GetFocus();
  return focus && (focus == m_hWnd || focus == ::GetParent(m_hWnd));
}

BOOL CUXHyperLink::IsOverTarget(CPoint point) {
  if (m_target.empty()) return TRUE;
  CClientDC dc(this);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  const CSize size = dc.GetTextExtent(m_target.c_str(), static_cast<int>(m_target.size()));
  if (old) dc.SelectObject(old);
  return point.x >= 0 && point.y >= 0 && point.x < size.cx && point.y < size.cy;
}

BOOL CUXHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  if (!m_cursor) return FALSE;
  SetCursor(m_cursor);
  return TRUE;
}

void CUXHyperLink::OnMouseMove(UINT, CPoint point) {
  TrackMouse(m_hWnd, TRUE, TRUE);
  if (!m_target.empty() && !IsOverTarget(point) && !FocusOnLinkOrParent()) {
    SetTextColor(kLinkColor, TRUE);
    SetUnderline(FALSE, TRUE);
  }
  if (GetCurrentMessage()->message == WM_MOUSEMOVE) Default();
}

void CUXHyperLink::OnMouseHover(UINT, CPoint point) {
  if (IsOverTarget(point) || FocusOnLinkOrParent()) {
    SetTextColor(kLinkColor, TRUE);
    SetUnderline(TRUE, TRUE);
  }
  Invalidate();
}

void CUXHyperLink::OnMouseLeave() {
  if (FocusOnLinkOrParent()) return;
  SetTextColor(kLinkColor, TRUE);
  SetUnderline(FALSE, TRUE);
}

void CUXHyperLink::OnSetFocus(CWnd* oldWnd) {
  OnMouseHover(0, CPoint(0, 0));
  CUXStaticText::OnSetFocus(oldWnd);
}

void CUXHyperLink::OnKillFocus(CWnd* newWnd) {
  OnMouseMove(0, CPoint(0, 0));
  CUXStaticText::OnKillFocus(newWnd);
}

void CUXHyperLink::OnLButtonDown(UINT, CPoint) {
  Default();
  PostNotification(WM_NULL, 0);
}

void CUXHyperLink::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_SPACE) PostNotification(WM_NULL, 0);
  CUXStaticText::OnKeyUp(key, repeat, flags);
}

BOOL CUXHyperLink::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && GetAsyncKeyState(VK_SPACE) != 0) {
    PostNotification(kLinkKeyMessage, pMsg->lParam);
    return TRUE;
  }
  return CUXStaticText::PreTranslateMessage(pMsg);
}

void CWhiteHyperLink::OnMouseHover(UINT, CPoint) {
  SetTextColor(0xFFFFFF, TRUE);
  SetUnderline(TRUE, TRUE);
  Invalidate();
}

}  // namespace UXStyle
