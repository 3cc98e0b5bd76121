#include "skin/UXDialog.h"

#include "skin/UXButton.h"
#include "skin/UXButtonHelper.h"
#include "skin/UXEditBox.h"

namespace UXStyle {

namespace {

constexpr DWORD kCaptionButtonStyle = WS_CHILD | WS_VISIBLE | BS_BITMAP;
constexpr COLORREF kOverlayColor = 0x333333;
constexpr DWORD kExWindowEdge = 0x00000100;  // WS_EX_WINDOWEDGE

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace

IMPLEMENT_DYNAMIC(CUXDialog, CDialog)

BEGIN_MESSAGE_MAP(CUXDialog, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_ACTIVATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_SETFOCUS()
  ON_WM_SIZE()
  // Commands carry the low 16 bits of the caption buttons' ids.
  ON_BN_CLICKED(CUXDialog::kCloseButtonId & 0xFFFF, OnCloseButton)
  ON_BN_CLICKED(CUXDialog::kMinimizeButtonId & 0xFFFF, OnMinimizeButton)
  ON_BN_CLICKED(CUXDialog::kMaximizeButtonId & 0xFFFF, OnMaximizeButton)
END_MESSAGE_MAP()

CUXDialog::CUXDialog() = default;

CUXDialog::CUXDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CUXDialog::~CUXDialog() {
  for (CWnd* button : {static_cast<CWnd*>(m_pCloseButton), m_pMaxButton, static_cast<CWnd*>(m_pMinButton)}) {
    if (!button) continue;
    if (button->m_hWnd) button->DestroyWindow();
    delete button;
  }
}

void CUXDialog::PreSubclassWindow() {
  m_altSeen = FALSE;
  CDialog::PreSubclassWindow();
}

BOOL CUXDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyle(WS_DLGFRAME | WS_BORDER, WS_MINIMIZEBOX);
  ModifyStyleEx(kExWindowEdge | WS_EX_CLIENTEDGE, 0);

  // The size of a page; the window keeps its top-left corner.
  CRect frame;
  GetWindowRect(&frame);
  CPoint corner = frame.TopLeft();
  if ((GetStyle() & WS_CHILD) && GetParent()) GetParent()->ScreenToClient(&corner);
  SetWindowPos(nullptr, corner.x, corner.y, 1024, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(&m_windowRect);

  const bool maximizeBox = (GetStyle() & WS_MAXIMIZEBOX) != 0;
  if (m_closeButton) {
    m_pCloseButton = new CUXButton;
    m_pCloseButton->Create(u"", kCaptionButtonStyle, CRect(1002, 0, 1024, 20), this, kCloseButtonId);
    m_pCloseButton->SetCaptionButtonType(4);
    m_pCloseButton->ShowWindow(SW_SHOW);
  }
  if (maximizeBox) {
    auto* maximize = new CUXButtonHelper;
    m_pMaxButton = maximize;
    maximize->Create(u"", kCaptionButtonStyle, CRect(980, 0, 1002, 20), this, kMaximizeButtonId);
    maximize->ShowWindow(SW_SHOW);
  }
  m_pMinButton = new CUXButton;
  const CRect minimize = maximizeBox ? CRect(958, 0, 980, 20) : CRect(980, 0, 1002, 20);
  m_pMinButton->Create(u"", kCaptionButtonStyle, minimize, this, kMinimizeButtonId);
  m_pMinButton->SetCaptionButtonType(5);
  m_pMinButton->ShowWindow(SW_SHOW);

  CRect client;
  GetClientRect(&client);
  m_overlay.Create(u"", WS_VISIBLE, client, this, kOverlayId);
  m_overlay.SetColor(kOverlayColor);
  m_overlay.ShowWindow(SW_HIDE);
  return TRUE;
}

void CUXDialog::ShowOverlay(BOOL show) {
  m_overlayShown = show;
  // Made after the template's controls and the caption buttons, the
  // overlay is drawn over them.
  if (m_overlay.m_hWnd) m_overlay.ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
  if (m_hWnd) PostMessage(kOverlayShownMessage, static_cast<WPARAM>(show), 0);
}

CWnd* CUXDialog::GetCloseButton() const { return m_hWnd ? GetDlgItem(static_cast<int>(kCloseButtonId)) : nullptr; }

CWnd* CUXDialog::GetMinimizeButton() const {
  return m_hWnd ? GetDlgItem(static_cast<int>(kMinimizeButtonId)) : nullptr;
}

BOOL CUXDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN) {
    ++m_keystrokes;
    m_altSeen = TRUE;
    // Direct children only: their mnemonic underlines show from now on.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      CWnd* object = CWnd::FromHandlePermanent(child);
      if (!object) continue;
      object->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      if (object->IsKindOf(RUNTIME_CLASS(CStatic))) object->Invalidate(TRUE);
    }
  }
  // Letters: only key messages are filtered, whatever else has such a wParam.
  if (IsKeyMessage(pMsg->message) && pMsg->wParam >= 0x41 && pMsg->wParam <= 0x5A) {
    CWnd* focus = CWnd::FromHandlePermanent(::GetFocus());
    if (!focus) return TRUE;
    if ((m_keystrokes != 0 && m_altSeen) || dynamic_cast<CUXEditBox*>(focus)) {
      if (m_keystrokes == 1 || m_keystrokes == 3) pMsg->lParam = kAltLetterLParam;
      m_keystrokes = 2;
    } else {
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CUXDialog::OnEraseBkgnd(CDC* dc) {
  const BOOL result = static_cast<BOOL>(Default());
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_bkColor);
  if (!m_noBottomLine) {
    CPen white(PS_SOLID, 11, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&white);
    dc->MoveTo(client.left - 15, client.bottom);
    dc->LineTo(client.right + 15, client.bottom);
    dc->SelectObject(old);
  }
  return result;
}

void CUXDialog::OnActivate(UINT state, CWnd*, BOOL) {
  if (state == kWaActive || state == kWaInactive) {
    m_active = state;
    Invalidate(TRUE);
  }
  Default();
}

void CUXDialog::OnLButtonDown(UINT, CPoint point) {
  if (m_dragAnywhere == 1) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  m_active = TRUE;
  Default();
}

void CUXDialog::OnKillFocus(CWnd*) {
  Default();
  m_active = FALSE;
}

void CUXDialog::OnSetFocus(CWnd*) {}

void CUXDialog::OnSize(UINT, int, int) { Default(); }

void CUXDialog::OnCloseButton() { OnCancel(); }

void CUXDialog::OnMinimizeButton() { ShowWindow(SW_MINIMIZE); }

void CUXDialog::OnMaximizeButton() {
  m_maximized = !m_maximized;
  ShowWindow(m_maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

}  // namespace UXStyle
