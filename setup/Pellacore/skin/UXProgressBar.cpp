#include "skin/UXProgressBar.h"

#include <algorithm>
#include <cstdlib>

#include "skin/UXDC.h"
#include "skin/UXSelect.h"

namespace UXStyle {

namespace {
constexpr COLORREF kGround = 0xCFCFCF;
constexpr COLORREF kBlue = 0xF78C4B;
constexpr COLORREF kFrame = 0xFFFFFF;

int Length(ProgressSpan span) { return span.end - span.start; }
}  // namespace

BEGIN_MESSAGE_MAP(CUXProgressBar, CProgressCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_MESSAGE(PBM_SETBARCOLOR, OnSetBarColor)
  ON_MESSAGE(CCM_SETBKCOLOR, OnSetBkColor)
END_MESSAGE_MAP()

CUXProgressBar::CUXProgressBar()
    : m_crBackground(GetSysColor(COLOR_BTNFACE)),
      m_crTextOverBar(GetSysColor(COLOR_CAPTIONTEXT)),
      m_crTextOverEmpty(GetSysColor(COLOR_BTNTEXT)) {
  BOOL gradient = FALSE;
  SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  m_colorStops.Add(GetSysColor(COLOR_ACTIVECAPTION));
  m_colorStops.Add(GetSysColor(gradient ? COLOR_GRADIENTACTIVECAPTION : COLOR_ACTIVECAPTION));
}

CUXProgressBar::~CUXProgressBar() = default;

void CUXProgressBar::PreSubclassWindow() {
  CProgressCtrl::PreSubclassWindow();
  // Every progress bar of the program is the same solid blue on grey.
  m_crBackground = kGround;
  m_colorStops.SetAt(0, kBlue);
  m_colorStops.SetAt(1, kBlue);
  SendMessage(PBM_SETSTEP, 1, 0);
}

BOOL CUXProgressBar::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CUXProgressBar::OnSetBarColor(WPARAM wParam, LPARAM lParam) {
  m_colorStops.SetAt(0, static_cast<COLORREF>(lParam));
  m_colorStops.SetAt(1, static_cast<COLORREF>(wParam ? wParam : lParam));
  Invalidate();
  return static_cast<LRESULT>(CLR_DEFAULT);
}

LRESULT CUXProgressBar::OnSetBkColor(WPARAM, LPARAM lParam) {
  m_crBackground = static_cast<COLORREF>(lParam);
  Invalidate();
  return static_cast<LRESULT>(CLR_DEFAULT);
}

RECT CUXProgressBar::MapBarRect(const ProgressDrawInfo& info, ProgressSpan span) const {
  RECT r = info.rcBar;
  const bool reverse = (info.dwStyle & kProgressReverse) != 0;
  if (!(info.dwStyle & PBS_VERTICAL)) {
    if (reverse) {
      r.left = info.rcBar.right - span.end;
      r.right = info.rcBar.right - span.start;
    } else {
      r.left = info.rcBar.left + span.start;
      r.right = info.rcBar.left + span.end;
    }
  } else if (reverse) {
    r.top = info.rcBar.top + span.start;
    r.bottom = info.rcBar.top + span.end;
  } else {
    r.top = info.rcBar.bottom - span.end;
    r.bottom = info.rcBar.bottom - span.start;
  }
  return r;
}

void CUXProgressBar::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  const int pos = GetPos();
  int lower = 0, upper = 0;
  GetRange(lower, upper);

  CUXDC dc(&paint);
  dc.FillSolidRect(&client, m_crBackground);
  if (pos < lower || pos > upper) return;

  const DWORD style = GetStyle();
  const int extent = (style & PBS_VERTICAL) ? client.bottom - client.top : client.right - client.left;
  const int filled =
      upper == lower ? 0 : static_cast<int>(static_cast<double>(pos - lower) * extent / (static_cast<double>(upper) - lower));
  const ProgressDrawInfo info{&dc, style, client, pos, lower, upper};
  DrawBar(info, {0, filled}, {0, filled});
  DrawProgressText(info, {0, extent}, {0, filled});

  CPen pen(PS_SOLID, 2, kFrame);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(client.left, client.top);
  dc.LineTo(client.right, client.top);
  dc.LineTo(client.right, client.bottom);
  dc.LineTo(client.left, client.bottom);
  dc.LineTo(client.left, client.top);
  dc.SelectObject(old);
}

void CUXProgressBar::DrawBar(const ProgressDrawInfo& info, ProgressSpan span, ProgressSpan clip) {
  const INT_PTR stops = m_colorStops.GetSize();
  if (stops < 2) return;
  const float length = static_cast<float>(Length(span)) / static_cast<float>(stops - 1);
  for (INT_PTR i = 0; i + 1 < stops; ++i) {
    ProgressSpan segment{span.start + static_cast<int>(static_cast<float>(i) * length),
                         i + 2 == stops ? span.end : span.start + static_cast<int>(static_cast<float>(i + 1) * length)};
    if (segment.end < clip.start) continue;
    const ProgressSpan cut{std::max(segment.start, clip.start), std::min(segment.end, clip.end)};
    DrawGradientSegment(info, segment, cut, m_colorStops[i], m_colorStops[i + 1]);
    if (cut.end == clip.end) break;
  }
}

void CUXProgressBar::DrawGradientSegment(const ProgressDrawInfo& info, ProgressSpan segment, ProgressSpan clip,
                                         COLORREF from, COLORREF to) {
  CDC* dc = info.pDC;
  const int dr = GetRValue(to) - GetRValue(from);
  const int dg = GetGValue(to) - GetGValue(from);
  const int db = GetBValue(to) - GetBValue(from);
  int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  steps = std::max(1, std::min(steps, Length(segment)));
  const bool palette = (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
  // A device of few colours shows a gradient as bands: one fill instead.
  if (!palette && steps >= 2 && dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) < 8) steps = 1;

  const float step_r = static_cast<float>(dr) / static_cast<float>(steps);
  const float step_g = static_cast<float>(dg) / static_cast<float>(steps);
  const float step_b = static_cast<float>(db) / static_cast<float>(steps);
  const float step_length = static_cast<float>(Length(segment)) / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    const float at = static_cast<float>(i);
    const COLORREF color = RGB(static_cast<BYTE>(GetRValue(from) + static_cast<int>(at * step_r)),
                               static_cast<BYTE>(GetGValue(from) + static_cast<int>(at * step_g)),
                               static_cast<BYTE>(GetBValue(from) + static_cast<int>(at * step_b)));
    const ProgressSpan step{segment.start + static_cast<int>(at * step_length),
                            i + 1 == steps ? segment.end : segment.start + static_cast<int>((at + 1) * step_length)};
    if (step.end < clip.start) continue;
    const ProgressSpan cut{std::max(step.start, clip.start), std::min(step.end, clip.end)};
    const RECT rect = MapBarRect(info, cut);
    if (palette) {
      CBrush brush(color);
      dc->FillRect(&rect, &brush);
    } else {
      dc->FillSolidRect(&rect, color);
    }
    if (cut.end >= clip.end) break;
  }
}

void CUXProgressBar::DrawProgressText(const ProgressDrawInfo& info, ProgressSpan whole, ProgressSpan filled) {
  const DWORD text_bits = info.dwStyle & (kProgressPercentText | kProgressPositionText);
  if (!text_bits) return;
  CString format;
  GetWindowText(format);
  if (format.IsEmpty()) format = (text_bits & kProgressPercentText) ? u"%d%%" : u"%d";
  int value = 0;
  if (text_bits == kProgressPercentText) {
    // A range whose bounds are equal shows 0.
    value = info.nUpper == info.nLower
                ? 0
                : static_cast<int>((static_cast<long long>(info.nPos) - info.nLower) * 100 /
                                   (static_cast<long long>(info.nUpper) - info.nLower));
  } else if (text_bits == kProgressPositionText) {
    value = info.nPos;
  }

  CDC* dc = info.pDC;
  CFont* font = GetFont();
  const CUXSelFont sel_font(dc, font);
  const CUXSelTextColor sel_color(dc, m_crTextOverBar);
  const CUXSelBkMode sel_mode(dc, TRANSPARENT);
  const CUXSelTextAlign sel_align(dc, TA_BOTTOM | TA_CENTER);
  POINT kept{};
  ::GetViewportOrgEx(dc->GetSafeHdc(), &kept);
  CString text;
  text.Format(format, value);

  // The turn of the font and where it puts the centre of the text's box.
  LOGFONTW lf{};
  if (font) font->GetLogFont(&lf);
  const int angle = ((lf.lfEscapement / 10) % 360 + 360) % 360;
  const CSize size = dc->GetTextExtent(text);
  const bool turned = angle == 90 || angle == 270;
  const bool vertical = (info.dwStyle & PBS_VERTICAL) != 0;
  const int along = vertical == turned ? size.cx : size.cy;
  POINT offset{0, size.cy};
  if (angle == 90) offset = {size.cy, 0};
  if (angle == 180) offset = {0, -size.cy};
  if (angle == 270) offset = {-size.cy, 0};
  auto centre_on = [&](const RECT& target) {
    dc->SetViewportOrg(kept.x + (target.left + target.right + offset.x) / 2,
                       kept.y + (target.top + target.bottom + offset.y) / 2);
  };

  if (info.dwStyle & kProgressTextOnBar) {
    if (Length(filled) >= along) {
      centre_on(MapBarRect(info, filled));
      dc->TextOut(0, 0, text);
    }
  } else {
    centre_on(MapBarRect(info, whole));
    if (m_crTextOverBar == m_crTextOverEmpty) {
      dc->TextOut(0, 0, text);
    } else {
      DrawClippedText(info, filled, text, kept);
      dc->SetTextColor(m_crTextOverEmpty);
      DrawClippedText(info, {filled.end, whole.end}, text, kept);
      if (filled.start != whole.start) DrawClippedText(info, {whole.start, filled.start}, text, kept);
      dc->SelectClipRgn(nullptr);
    }
  }
  dc->SetViewportOrg(kept.x, kept.y);
}

void CUXProgressBar::DrawClippedText(const ProgressDrawInfo& info, ProgressSpan span, const CString& text,
                                     POINT origin) {
  CDC* dc = info.pDC;
  // The clip is in device units: the span's rectangle under the mapping
  // before the text moved the viewport.
  RECT rect = MapBarRect(info, span);
  POINT window{};
  ::GetWindowOrgEx(dc->GetSafeHdc(), &window);
  const int dx = origin.x - window.x, dy = origin.y - window.y;
  rect = RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  CRgn clip;
  clip.CreateRectRgnIndirect(&rect);
  dc->SelectClipRgn(&clip);
  dc->TextOut(0, 0, text);
}

}  // namespace UXStyle
