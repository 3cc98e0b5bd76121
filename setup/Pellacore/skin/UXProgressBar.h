// The installation's progress bar: a flat bar (a gradient through its
// colour stops, one solid blue in this program) on a light grey ground in a
// white frame, painted through a memory context so that frequent position
// updates do not flicker; optionally the percentage or the position as text.
#pragma once

#include "pal/mfc/afxcmn.h"
#include "pal/mfc/afxcoll.h"

namespace UXStyle {

// Style bits of the control's own window style the painting reads.
constexpr DWORD kProgressReverse = 0x2000;      // fills from the other end
constexpr DWORD kProgressPercentText = 0x100;   // shows the percentage
constexpr DWORD kProgressPositionText = 0x200;  // shows the position
constexpr DWORD kProgressTextOnBar = 0x1000;    // centres the text on the filled part

// A stretch along the bar, from its start.
struct ProgressSpan {
  int start;
  int end;
};

struct ProgressDrawInfo {
  CDC* pDC;
  DWORD dwStyle;
  RECT rcBar;
  int nPos;
  int nLower;
  int nUpper;
};

class CUXProgressBar : public CProgressCtrl {
 public:
  CUXProgressBar();
  ~CUXProgressBar() override;

  virtual void DrawBar(const ProgressDrawInfo& info, ProgressSpan span, ProgressSpan clip);
  virtual void DrawGradientSegment(const ProgressDrawInfo& info, ProgressSpan segment, ProgressSpan clip,
                                   COLORREF from, COLORREF to);
  virtual void DrawProgressText(const ProgressDrawInfo& info, ProgressSpan whole, ProgressSpan filled);
  virtual void DrawClippedText(const ProgressDrawInfo& info, ProgressSpan span, const CString& text, POINT origin);

  // The rectangle of the control a span covers.
  RECT MapBarRect(const ProgressDrawInfo& info, ProgressSpan span) const;

 protected:
  void PreSubclassWindow() override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetBarColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CDWordArray m_colorStops;
  COLORREF m_crBackground;
  COLORREF m_crTextOverBar;
  COLORREF m_crTextOverEmpty;
};

}  // namespace UXStyle
