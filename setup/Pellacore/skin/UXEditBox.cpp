#include "skin/UXEditBox.h"

#include <algorithm>
#include <iterator>

#include "skin/SkinHelpers.h"

namespace UXStyle {

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kDisabledFrame = 0xA6A6A6;
constexpr COLORREF kFrame = 0x8B8B8B;
}  // namespace

IMPLEMENT_DYNAMIC(CUXEditBox, CEdit)

BEGIN_MESSAGE_MAP(CUXEditBox, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT(EN_SETFOCUS, OnSetFocusReflect)
  ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflect)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChangeReflect)
  ON_BN_CLICKED(CUXEditBox::kClearButtonId, OnClear)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CUXEditBox::CUXEditBox() {
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  m_faceName = skin.lfFaceName;
  m_brush.CreateSolidBrush(m_bkInUse);
}

CUXEditBox::~CUXEditBox() = default;

void CUXEditBox::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  m_fontPoints = 14;
  BuildFont();
}

void CUXEditBox::BuildFont() {
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
  std::fill(std::begin(m_logFont.lfFaceName), std::end(m_logFont.lfFaceName), u'\0');
  m_faceName.copy(m_logFont.lfFaceName, LF_FACESIZE - 1);
  m_logFont.lfCharSet = ANSI_CHARSET;
  m_logFont.lfHeight = MulDiv(m_fontPoints, 96, 72);
  m_logFont.lfWidth = 0;
  m_logFont.lfItalic = m_italic ? 1 : 0;
  m_logFont.lfUnderline = m_underline ? 1 : 0;
  m_logFont.lfWeight = m_bold ? 700 : 400;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_logFont);
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

void CUXEditBox::SetFontName(const std::u16string& face, BYTE) {
  m_faceName = face;
  BuildFont();
}

void CUXEditBox::EnableClearButton() {
  CRect client;
  GetClientRect(&client);
  client.right -= 24;
  SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0x190000);
  m_clearButtonEnabled = TRUE;
}

void CUXEditBox::RebuildBrush() {
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(m_bkInUse);
}

void CUXEditBox::CreateClearButton(const RECT& rect) {
  // The button shows a cross: without a caption it would be an empty box.
  m_clearButton.Create(u"\u00D7", WS_CHILD, rect, this, kClearButtonId);
  m_clearButton.SetColor(0, kWhite, FALSE);
  m_clearButton.SetColor(1, kBlack, FALSE);
  m_clearButton.SetColor(12, 0xEAEAEA, FALSE);
  m_clearButton.SetColor(13, kBlack, FALSE);
}

void CUXEditBox::ShowClearButtonForText() {
  if (!m_clearButton.m_hWnd) return;
  const bool show = GetWindowTextLength() > 0 && m_focus;
  m_clearButton.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUXEditBox::PaintFrame() {
  if (!m_hWnd) return;
  if (!IsWindowEnabled()) {
    m_bkInUse = kWhite;
    RebuildBrush();
    m_frameColor = kDisabledFrame;
  } else {
    m_bkInUse = m_configuredBk;
    RebuildBrush();
    if (m_focus || m_clearButton.IsPressed()) {
      m_frameColor = kBlack;
      m_textColor = kBlack;
    } else if (m_hover) {
      m_frameColor = kBlack;
    } else if (m_clearButton.IsHovered()) {
      m_frameColor = kBlack;
      m_textColor = kBlack;
    } else {
      m_frameColor = kFrame;
      m_textColor = kBlack;
      if (m_clearButtonEnabled && !m_clearButton.m_hWnd) {
        CRect grown;
        GetClientRect(&grown);
        grown.InflateRect(2, 2);
        CreateClearButton(CRect(grown.right - 25, grown.top, grown.right, grown.bottom));
      }
      ShowClearButtonForText();
    }
  }
  if (m_configuredBk != kWhite) m_textColor = m_configuredText;
  CClientDC dc(this);
  CRect frame;
  GetClientRect(&frame);
  for (int grow = 1; grow <= 2; ++grow) {
    CRect edge = frame;
    edge.InflateRect(grow, grow);
    dc.Draw3dRect(&edge, m_frameColor, m_frameColor);
  }
}

HBRUSH CUXEditBox::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_textColor);
  dc->SetBkColor(m_bkInUse);
  dc->SetBkMode(TRANSPARENT);
  PaintFrame();
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CUXEditBox::OnSetFocusReflect() {
  m_focus = TRUE;
  if (m_clearButton.m_hWnd && m_clearButton.IsWindowEnabled()) {
    if (GetWindowTextLength() > 0) m_clearButton.ShowWindow(SW_SHOW);
    m_clearButton.Invalidate();
  }
  PaintFrame();
}

void CUXEditBox::OnKillFocusReflect() {
  m_focus = FALSE;
  PaintFrame();
  HideCaret(m_hWnd);
  Invalidate();
}

BOOL CUXEditBox::OnChangeReflect() {
  if (m_clearButtonEnabled && IsWindowEnabled() && !m_clearButton.m_hWnd) {
    CRect client;
    GetClientRect(&client);
    CreateClearButton(CRect(client.right - 25, client.top, client.right, client.bottom));
  }
  ShowClearButtonForText();
  Invalidate();
  return FALSE;  // the parent sees EN_CHANGE too
}

void CUXEditBox::OnClear() {
  SetWindowText(u"");
  SetFocus();
  UpdateWindow();
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CUXEditBox::OnMouseMove(UINT, CPoint point) {
  Default();
  ClientToScreen(&point);
  if (WindowFromPoint(point) == m_hWnd && !m_hover) {
    m_hover = TRUE;
    Invalidate();
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
  }
}

void CUXEditBox::OnMouseHover(UINT, CPoint) {
  m_hover = TRUE;
  PaintFrame();
}

void CUXEditBox::OnMouseLeave() {
  m_hover = FALSE;
  PaintFrame();
}

void CUXEditBox::OnLButtonDown(UINT, CPoint) {
  Invalidate();
  Default();
  Invalidate();
}

void CUXEditBox::OnKeyDown(UINT, UINT, UINT) {
  Invalidate();
  Default();
  Invalidate();
}

BOOL CUXEditBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP) &&
      GetKeyState(VK_MENU) < 0 && ::GetFocus() == m_hWnd)
    return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

}  // namespace UXStyle
