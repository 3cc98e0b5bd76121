#include "pages/search/LinkLines.h"

#include <algorithm>

#include "skin/UXHyperLink.h"

void SetTextWithLinkSegment(UXStyle::CUXStaticText& line, const std::u16string& sentence, const std::u16string& link) {
  if (!line.m_hWnd) return;
  if (sentence == link || link.empty()) {
    line.SetText(sentence, FALSE);
    return;
  }
  const size_t at = sentence.find(link);
  std::u16string marked = sentence;
  if (at != std::u16string::npos && at >= 1) {
    marked.replace(at, link.size(), u";" + link + u";");
    line.SetText(marked, FALSE);
    line.SplitIntoLinkSegmentsAt({1, 2, 1}, {u"", u"", u""}, 1);
  } else if (at == 0) {
    marked.replace(0, link.size(), link + u";");
    line.SetText(marked, FALSE);
    line.SplitIntoLinkSegmentsAt({2, 1}, {u"", u""}, 0);
  } else {
    line.SetText(sentence + u" ;" + link, FALSE);
    line.SplitIntoLinkSegmentsAt({1, 2}, {u"", u""}, 1);
  }
  // The segments in the line's own size and weight.
  constexpr LONG kBoldWeight = 700;
  const BOOL bold = line.GetLogFont().lfWeight >= kBoldWeight;
  for (UXStyle::CUXStaticText* segment = line.GetNextSegment(); segment; segment = segment->GetNextSegment()) {
    segment->SetFontSize(line.GetFontSize(), FALSE);
    segment->SetBold(bold, FALSE);
  }
  line.FitChainToText();
}

bool HitsLinkWords(UXStyle::CUXStaticText& line, const std::u16string& linkText, POINT screen) {
  if (!line.m_hWnd || !line.IsWindowEnabled()) return false;
  for (UXStyle::CUXStaticText* segment = line.GetNextSegment(); segment; segment = segment->GetNextSegment()) {
    if (!dynamic_cast<UXStyle::CUXHyperLink*>(segment) || !segment->m_hWnd) continue;
    CRect area;
    segment->GetWindowRect(&area);
    area.right = std::min<LONG>(area.right, area.left + segment->MeasureTextWidth(linkText));
    return area.PtInRect(screen) != FALSE;
  }
  CRect area;
  line.GetWindowRect(&area);
  return area.PtInRect(screen) != FALSE;
}

bool FocusWithin(CWnd& control) {
  const HWND focus = ::GetFocus();
  return control.m_hWnd && focus && (focus == control.m_hWnd || ::IsChild(control.m_hWnd, focus));
}

void MoveTabFocus(CWnd& page, CListCtrl& list, bool back, const std::function<int(int current)>& fixed) {
  HWND from = ::GetFocus();
  // Bounded: a page whose every stop is an empty list moves nowhere.
  for (int step = 0; step < 16; ++step) {
    const int own = fixed ? fixed(from ? ::GetDlgCtrlID(from) : 0) : 0;
    CWnd* next = nullptr;
    if (own != 0) {
      next = page.GetDlgItem(own);
    } else {
      const HWND found = ::GetNextDlgTabItem(page.m_hWnd, from, back ? TRUE : FALSE);
      next = found ? CWnd::FromHandle(found) : nullptr;
    }
    if (!next) return;
    if (::GetDlgCtrlID(next->m_hWnd) == ::GetDlgCtrlID(list.m_hWnd) || next->m_hWnd == list.m_hWnd) {
      if (list.GetItemCount() == 0) {
        from = next->m_hWnd;
        continue;
      }
      list.SetFocus();
      return;
    }
    next->SetFocus();
    return;
  }
}
