/*
 * Paints a static control's text from its own copy, m_text, which also answers the window text
 * messages, and can break a semicolon-separated text into a chain of segments, some of them
 * hyperlinks. Each segment is a child window of the one before it and is owned through m_next, so
 * positions are relative to the previous segment. The font setters edit m_logFont and rebuild
 * m_font, which measuring and painting share. Splitting needs an existing window, and fitting the
 * chain comes after it.
 */
#include "skin/UXStaticText.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "skin/SkinHelpers.h"
#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXHyperLink.h"

namespace UXStyle {

namespace {

constexpr int kSegmentGap = 6;

// The nearest CUXDialog above the window decides; windows without a permanent CWnd give null and
// are passed over.
BOOL OwningDialogSawAlt(HWND window) {
  for (HWND up = GetParent(window); up; up = GetParent(up))
    if (auto* dialog = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(up))) return dialog->IsAltSeen();
  return FALSE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CUXStaticText, CStatic)

BEGIN_MESSAGE_MAP(CUXStaticText, CStatic)
  ON_WM_PAINT()
  ON_WM_ENABLE()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

CUXStaticText::CUXStaticText() {
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  std::copy(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), m_logFont.lfFaceName);
  m_logFont.lfCharSet = ANSI_CHARSET;
  m_logFont.lfWeight = 400;
  // MulDiv rounds, so 14 points give 19. A positive height asks for the cell height, not the
  // character height.
  m_logFont.lfHeight = MulDiv(m_fontPoints, 96, 72);
}

CUXStaticText::~CUXStaticText() {
  // Destroying the next window takes the windows of later segments with it, so destructors further
  // down the chain find m_hWnd null and only free their objects.
  if (m_next) {
    if (m_next->m_hWnd) m_next->DestroyWindow();
    delete m_next;
    m_next = nullptr;
  }
}

void CUXStaticText::Redraw() {
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CUXStaticText::SetText(const std::u16string& text, BOOL redraw) {
  m_text = m_splitText = text;
  // Keeps PreSubclassWindow from replacing a text set before the window exists with the window's
  // caption.
  m_textSet = true;
  if (redraw && m_hWnd) {
    SetWindowText(text.c_str());
    Redraw();
  }
}

void CUXStaticText::SetColor(COLORREF& field, COLORREF color, BOOL redraw) {
  field = color;
  if (redraw) Redraw();
}
void CUXStaticText::SetBkColor(COLORREF color, BOOL redraw) { SetColor(m_bkColor, color, redraw); }
void CUXStaticText::SetTextColor(COLORREF color, BOOL redraw) { SetColor(m_textColor, color, redraw); }
void CUXStaticText::SetReservedColor(COLORREF color, BOOL redraw) { SetColor(m_reservedColor, color, redraw); }
void CUXStaticText::SetSpareColor(COLORREF color, BOOL redraw) { SetColor(m_spareColor, color, redraw); }

void CUXStaticText::RebuildFont(BOOL redraw) {
  // The old font has to go first, since a CFont holds one handle. If creation fails, painting and
  // measuring use the device context's own font.
  m_font.DeleteObject();
  const BOOL made = m_font.CreateFontIndirect(&m_logFont);
  if (made && m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
  if (redraw && made) Redraw();
}

void CUXStaticText::SetBold(BOOL bold, BOOL redraw) {
  m_logFont.lfWeight = bold ? 700 : 400;
  RebuildFont(redraw);
}
void CUXStaticText::SetUnderline(BOOL underline, BOOL redraw) {
  m_logFont.lfUnderline = underline ? 1 : 0;
  RebuildFont(redraw);
}
void CUXStaticText::SetFontSize(int points, BOOL redraw) {
  m_fontPoints = points;
  m_logFont.lfHeight = MulDiv(points, 96, 72);
  RebuildFont(redraw);
}
void CUXStaticText::SetFontFace(const std::u16string& face, BOOL redraw) {
  // The copy writes no terminator, so the array is cleared first: a 40-character name is cut to 31
  // plus the null.
  std::fill(std::begin(m_logFont.lfFaceName), std::end(m_logFont.lfFaceName), u'\0');
  face.copy(m_logFont.lfFaceName, LF_FACESIZE - 1);
  m_logFont.lfCharSet = ANSI_CHARSET;
  RebuildFont(redraw);
}

void CUXStaticText::SetTextAlign(UINT flags, BOOL repaint) {
  // A missing horizontal flag keeps the present one, but a missing vertical flag means top:
  // kBottom on centred text keeps it centred, while kCenter on bottom text moves it to the top.
  UINT horizontal = m_align & (kLeft | kCenter | kRight);
  DWORD remove = 0, add = 0;
  if (flags & kLeft) {
    horizontal = kLeft;
    remove = SS_CENTER | SS_RIGHT;
  } else if (flags & kCenter) {
    horizontal = kCenter;
    remove = SS_RIGHT;
    add = SS_CENTER;
  } else if (flags & kRight) {
    horizontal = kRight;
    remove = SS_CENTER;
    add = SS_RIGHT;
  }
  const UINT vertical = (flags & kBottom) ? kBottom : (flags & kVCenter) ? kVCenter : kTop;
  m_align = horizontal | vertical;
  if (m_hWnd) {
    ModifyStyle(remove, add);
    if (repaint) Invalidate();
  }
}

BOOL CUXStaticText::IsDisabled() const { return m_hWnd && (GetStyle() & WS_DISABLED) != 0; }

void CUXStaticText::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // The size goes back to 14 points here, so SetFontSize lasts only when called after attaching;
  // weight, underline and face chosen earlier are kept.
  m_fontPoints = 14;
  m_logFont.lfHeight = MulDiv(14, 96, 72);
  RebuildFont(FALSE);
  const DWORD style = GetStyle();
  const UINT vertical = m_align & (kTop | kVCenter | kBottom);
  if ((style & 0x3) == SS_CENTER) m_align = kCenter | vertical;
  if ((style & 0x3) == SS_RIGHT) m_align = kRight | vertical;
  if (!m_shown) ShowWindow(SW_HIDE);
  if (!m_textSet) {
    CString text;
    GetWindowText(text);
    m_text = m_splitText = std::u16string(text.GetString());
  }
}

int CUXStaticText::MeasureTextWidth(const std::u16string& text) {
  if (!m_hWnd) return 0;
  CClientDC dc(this);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  if (old) dc.SelectObject(old);
  return size.cx;
}

// With bottom 40 and two lines of 15, kBottom gives 10 and kVCenter gives 20 - 15 - 1 = 4. Text
// taller than the area would start above it, so the result stops at 0 and the first line stays in
// view.
int CUXStaticText::ComputeTextTop(int top, int bottom, int lines, int lineHeight) const {
  int result = top;
  if (m_align & kBottom)
    result = bottom - lines * lineHeight;
  else if (m_align & kVCenter)
    result = bottom / 2 - lines * lineHeight / 2 - 1;
  return std::max(result, 0);
}

void CUXStaticText::OnPaint() {
  CPaintDC dc(this);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  const CSize extent = dc.GetTextExtent(m_text.c_str(), static_cast<int>(m_text.size()));
  const int lines = static_cast<int>(std::count(m_text.begin(), m_text.end(), u'\n')) + 1;
  CRect r;
  GetClientRect(&r);
  // The area shrinks to the text's extent, so the background is filled only behind it. Vertical
  // alignment then has no effect: two lines of 15 make the bottom 30, and each choice yields 0.
  if (!m_fillClient) {
    r.right = r.left + extent.cx;
    r.bottom = r.top + lines * extent.cy;
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(IsDisabled() ? kDisabledText : m_textColor);
  dc.FillSolidRect(&r, m_bkColor);
  const int top = ComputeTextTop(r.top, r.bottom, lines, extent.cy);
  DrawText(&dc, m_text, r.left, top, r.right, r.bottom, m_align);
  if (old) dc.SelectObject(old);
}

void CUXStaticText::DrawText(CDC* dc, const std::u16string& text, int left, int top, int right, int bottom,
                             UINT align) {
  const std::u16string shown = CUXButton::CaptionToDraw(text, OwningDialogSawAlt(m_hWnd));
  // Vertical placement is already in `top`; Windows heeds DT_BOTTOM only together with
  // DT_SINGLELINE.
  UINT format = DT_WORDBREAK;
  if (align & kCenter) format |= DT_CENTER;
  if (align & kRight) format |= DT_RIGHT;
  if (align & kBottom) format |= DT_BOTTOM;
  RECT rect{left, top, right, bottom};
  dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &rect, format);
}

void CUXStaticText::OnEnable(BOOL) {
  Default();
  // The text colour depends on WS_DISABLED, so the change needs a repaint.
  Invalidate();
}

void CUXStaticText::OnLButtonUp(UINT, CPoint) {
  Default();
  POINT cursor{};
  GetCursorPos(&cursor);
  if (CWnd* parent = GetParent()) parent->PostMessage(kClickedMessage, 2, MAKELPARAM(cursor.x, cursor.y));
}

void CUXStaticText::OnSetFocus(CWnd*) {
  Default();
  // Focus is passed to the later segments as a hover, and OnKillFocus sends the matching leave;
  // change both together.
  for (CUXStaticText* segment = m_next; segment; segment = segment->m_next)
    if (segment->m_hWnd) segment->SendMessage(WM_MOUSEHOVER, 0, 0);
}

void CUXStaticText::OnKillFocus(CWnd*) {
  Default();
  for (CUXStaticText* segment = m_next; segment; segment = segment->m_next)
    if (segment->m_hWnd) segment->SendMessage(WM_MOUSELEAVE, 0, 0);
}

void CUXStaticText::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_SPACE)
    for (CUXStaticText* segment = m_next; segment; segment = segment->m_next)
      if (segment->m_hWnd) segment->SendMessage(WM_LBUTTONDOWN, 32, 0);
  Default();
}

LRESULT CUXStaticText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A text set from outside must reach m_splitText too, or a later split would work on the old
    // one.
    case WM_SETTEXT:
      m_text = m_splitText = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      m_textSet = true;
      break;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // wParam counts the terminator: a buffer of 4 for "Hello" receives "Hel" and returns 3. The
      // zero test above keeps the subtraction from wrapping.
      const size_t count = std::min(static_cast<size_t>(wParam) - 1, m_text.size());
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      std::copy_n(m_text.begin(), count, buffer);
      buffer[count] = u'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(m_text.size());
    case WM_NULL:
    case kLinkKeyMessage:
      // A segment's parent is the segment before it, so these messages climb link by link to the
      // head's parent.
      if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
      break;
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void CUXStaticText::TrackMouse(HWND window, BOOL hover, BOOL leave) {
  if (!hover && !leave) return;
  // The hover time is 5 ms. Windows drops the request once the message is generated, so it must be
  // made anew each time.
  TRACKMOUSEEVENT track{sizeof track, (hover ? TME_HOVER : 0u) | (leave ? TME_LEAVE : 0u), window, 5};
  TrackMouseEvent(&track);
}

BOOL CUXStaticText::Split(const std::vector<int>& kinds, const std::vector<std::u16string>& second, bool all,
                          int index) {
  if (kinds.size() != second.size() || !m_hWnd) return FALSE;
  std::vector<std::u16string> parts;
  // The parts are taken before SetText below, which overwrites m_splitText as well as m_text.
  SplitString(m_splitText, u";", parts);
  if (parts.size() < 2) return FALSE;
  int left = 0;
  size_t first = 0;
  if (all) {
    SetText(u"", TRUE);
  } else {
    SetText(parts[0], TRUE);
    left = MeasureTextWidth(parts[0]) + kSegmentGap;
    first = 1;
  }
  CUXStaticText* previous = this;
  for (size_t position = first; position < parts.size(); ++position) {
    // For "a;b;c", keeping "a" in the head matches kinds[0] to "b"; splitting all matches kinds[0]
    // to "a". A part beyond the end of kinds becomes plain text.
    const size_t entry = all ? position : position - 1;
    const bool kindLink = entry < kinds.size() && kinds[entry] == 2;
    const bool link = kindLink && (!all || static_cast<int>(position) == index);
    std::unique_ptr<CUXStaticText> segment;
    DWORD style = WS_VISIBLE;
    if (link) {
      auto hyperlink = std::make_unique<CUXHyperLink>();
      hyperlink->SetLinkTarget(parts[position]);
      segment = std::move(hyperlink);
      style |= WS_TABSTOP;
    } else {
      segment = std::make_unique<CUXStaticText>();
    }
    CRect area;
    previous->GetClientRect(&area);
    // Coordinates are those of the previous segment's client area: after a part 40 pixels wide,
    // the next starts at 46.
    area.left = left;
    if (!segment->Create(parts[position].c_str(), style, area, previous, 0xFFFF)) return FALSE;
    segment->SetTextAlign(kLeft | kTop, FALSE);
    segment->SetText(parts[position], TRUE);
    segment->ShowWindow(SW_SHOW);
    left = segment->MeasureTextWidth(parts[position]) + kSegmentGap;
    // Ownership passes to the chain only here, so a failed Create frees the new segment and leaves
    // the earlier ones linked.
    previous->m_next = segment.release();
    previous = previous->m_next;
  }
  return FALSE;
}

BOOL CUXStaticText::SplitIntoLinkSegments(const std::vector<int>& kinds, const std::vector<std::u16string>& second) {
  Split(kinds, second, false, -1);
  return FALSE;
}

BOOL CUXStaticText::SplitIntoLinkSegmentsAt(const std::vector<int>& kinds, const std::vector<std::u16string>& second,
                                            int index) {
  Split(kinds, second, true, index);
  return FALSE;
}

BOOL CUXStaticText::FitChainToText() {
  if (!m_hWnd) return TRUE;
  int previousWidth = MeasureTextWidth(m_text);
  CRect frame;
  GetWindowRect(&frame);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&frame);
  frame.right += previousWidth + kSegmentGap;
  MoveWindow(&frame);
  bool firstSegment = true;
  for (CUXStaticText* segment = m_next; segment; segment = segment->m_next) {
    if (!segment->m_hWnd) break;
    const int width = segment->MeasureTextWidth(segment->m_text);
    CRect area;
    segment->GetClientRect(&area);
    // With an empty head the first segment stays at 0. Otherwise, after a width of 40, a segment
    // 100 wide whose text takes 30 runs from 46 to 176.
    if (!(m_text.empty() && firstSegment)) area.left += previousWidth + kSegmentGap;
    area.right += previousWidth + kSegmentGap + width;
    segment->MoveWindow(&area);
    previousWidth = width;
    firstSegment = false;
  }
  return TRUE;
}

}  // namespace UXStyle
