// The picture buttons: bitmaps swapped per pointer event, the click sent on
// release inside, and text lines over the picture.
#include "skin/UXButtonImage.h"

#include "skin/SkinHelpers.h"

namespace UXStyle {

BEGIN_MESSAGE_MAP(CUXButtonImage, CBitmapButton)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CUXButtonImage::~CUXButtonImage() = default;

void CUXButtonImage::PreSubclassWindow() {
  // The face is the picture: the button draws itself.
  ModifyStyle(0xF, BS_OWNERDRAW, 0);
  CBitmapButton::PreSubclassWindow();
}

BOOL CUXButtonImage::Load(UINT normal, UINT selected, UINT focus, UINT disabled) {
  const BOOL loaded = LoadBitmaps(normal, selected, focus, disabled);
  m_loaded[0] = normal;
  m_loaded[1] = selected;
  m_loaded[2] = focus;
  m_loaded[3] = disabled;
  ++m_loads;
  if (m_hWnd) Invalidate(TRUE);
  return loaded;
}

BOOL CUXButtonImage::SetBitmapIds(UINT normal, UINT selected, UINT focus, UINT hover, UINT disabled) {
  m_normalId = normal;
  m_selectedId = selected ? selected : normal;
  m_focusId = focus ? focus : normal;
  m_hoverId = hover ? hover : normal;
  m_disabledId = disabled ? disabled : normal;
  return Load(normal, selected, focus, disabled);
}

void CUXButtonImage::ShowAtRest() {
  Load(m_normalId, m_selectedId, m_focusId, m_disabledId);
}
void CUXButtonImage::ShowHover() {
  Load(m_hoverId, m_selectedId, m_hoverId, m_disabledId);
}
void CUXButtonImage::ShowPressed() {
  Load(m_focusId, m_hoverId, m_focusId, m_disabledId);
}
void CUXButtonImage::ShowReleased() {
  Load(m_focusId, m_selectedId, m_focusId, m_disabledId);
}

void CUXButtonImage::OnMouseMove(UINT, CPoint point) {
  if (m_pressed) return;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point))
    ShowHover();
  else
    ShowAtRest();
  if (!m_tracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    if (TrackMouseEvent(&track)) m_tracking = TRUE;
  }
}

void CUXButtonImage::OnMouseLeave() {
  ShowAtRest();
  m_tracking = FALSE;
}

void CUXButtonImage::OnLButtonDown(UINT, CPoint) {
  ShowPressed();
  m_pressed = TRUE;
  Default();
}

void CUXButtonImage::OnLButtonUp(UINT, CPoint point) {
  ShowReleased();
  ReleaseCapture();
  m_pressed = FALSE;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) {
    // The click is the button's own: the system's would come a second time.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), 0);
    return;
  }
  Default();
}

BOOL CUXButtonImage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
  }
  return CBitmapButton::PreTranslateMessage(pMsg);
}

}  // namespace UXStyle

BEGIN_MESSAGE_MAP(CImageButtonEx, UXStyle::CUXButtonImage)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CImageButtonEx::AddTextLine(const std::u16string& text, int anchor, int offset, int left, int formatA, int formatB,
                                 int pointSize, int lineHeight, BOOL bold) {
  ImageButtonTextLine line;
  line.text = text;
  if (anchor != -1) line.anchor = static_cast<UINT>(anchor);
  if (offset != -1) line.offset = offset;
  if (left != -1) line.left = left;
  if (formatA != -1) line.formatA = static_cast<UINT>(formatA);
  if (formatB != -1) line.formatB = static_cast<UINT>(formatB);
  line.pointSize = pointSize;
  line.lineHeight = lineHeight;
  line.bold = bold;
  m_lines.push_back(std::move(line));
}

namespace {

LOGFONTW SkinFont(int points, BOOL bold) {
  LOGFONTW font{};
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  font.lfHeight = MulDiv(points, 96, 72);
  font.lfWeight = bold ? 700 : 400;  // FW_BOLD, FW_NORMAL
  font.lfCharSet = ANSI_CHARSET;
  std::copy(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), font.lfFaceName);
  return font;
}

}  // namespace

void CImageButtonEx::CreateDefaultFont() {
  m_defaultFont.DeleteObject();
  const LOGFONTW font = SkinFont(16, FALSE);
  m_defaultFont.CreateFontIndirect(&font);
}

void CImageButtonEx::CalcLayout() {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  m_titleRect = m_layoutFlags & kLayoutTitle ? RECT{0, m_titleTop, w, m_titleTop + 40} : RECT{};
  if (m_layoutFlags & kLayoutText) {
    const int bottom = h - m_bottomMargin;
    m_textRect = RECT{m_textMargin, bottom - 22, w - m_textMargin, bottom};
  } else {
    m_textRect = RECT{};
  }
  m_pictureRect = m_layoutFlags & kLayoutPicture ? RECT{m_textMargin, m_textRect.top, w, m_textRect.bottom} : RECT{};
}

std::vector<std::pair<std::u16string, RECT>> CImageButtonEx::PlaceTextLine(const ImageButtonTextLine& line, int width,
                                                                           int height) {
  RECT rect{line.left, 0, width, 0};
  const bool fromBottom = (line.anchor & 2) != 0;
  if (fromBottom) {
    rect.bottom = height - line.offset;
    rect.top = rect.bottom - line.lineHeight;
  } else if (line.anchor & 1) {
    rect.top = line.offset;
    rect.bottom = line.offset + line.lineHeight;
  }
  std::vector<std::u16string> parts;
  const std::u16string_view separator(kLineBreak);
  size_t start = 0;
  for (;;) {
    const size_t at = line.text.find(separator, start);
    parts.push_back(line.text.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
    if (at == std::u16string::npos) break;
    start = at + separator.size();
  }
  std::vector<std::pair<std::u16string, RECT>> placed;
  if (parts.size() == 1) {
    placed.emplace_back(parts[0], rect);
    return placed;
  }
  const int step = fromBottom ? -line.lineHeight : line.lineHeight;
  auto place = [&](const std::u16string& part) {
    if (part.empty()) return;
    placed.emplace_back(part, rect);
    rect.top += step;
    rect.bottom += step;
  };
  if (fromBottom)
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) place(*it);
  else
    for (const auto& part : parts) place(part);
  return placed;
}

void CImageButtonEx::DrawTextLine(const ImageButtonTextLine& line, CDC* dc) {
  CRect client;
  GetClientRect(&client);
  m_lineFont.DeleteObject();
  const LOGFONTW font = SkinFont(line.pointSize, line.bold);
  m_lineFont.CreateFontIndirect(&font);
  CFont* old = dc->SelectObject(&m_lineFont);
  dc->SetTextColor(0x000000);
  const UINT format = line.formatA | line.formatB | DT_SINGLELINE;
  for (auto& [text, rect] : PlaceTextLine(line, client.Width(), client.Height()))
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rect, format);
  dc->SelectObject(old);
}

void CImageButtonEx::DrawItem(DRAWITEMSTRUCT* item) {
  CBitmapButton::DrawItem(item);
  CDC* dc = CDC::FromHandle(item->hDC);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_textColor);
  for (const ImageButtonTextLine& line : m_lines) DrawTextLine(line, dc);
}

void CImageButtonEx::OnMouseMove(UINT flags, CPoint point) {
  // The pictures change once per entry, not on every move.
  if (m_hoverSeen) return;
  CUXButtonImage::OnMouseMove(flags, point);
  m_hoverSeen = TRUE;
}

void CImageButtonEx::OnMouseLeave() {
  CUXButtonImage::OnMouseLeave();
  m_hoverSeen = FALSE;
}

void CImageButtonEx::OnLButtonDown(UINT flags, CPoint point) {
  CUXButtonImage::OnLButtonDown(flags, point);
}
void CImageButtonEx::OnLButtonUp(UINT flags, CPoint point) {
  CUXButtonImage::OnLButtonUp(flags, point);
}
