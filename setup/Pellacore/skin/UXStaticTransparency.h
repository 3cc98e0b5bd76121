// The translucent veil: a static control that darkens whatever lies below
// it to half its brightness. The skinned dialog lays one over its page
// while a nested box is shown.
#pragma once

#include "pal/mfc/afxwin.h"

namespace UXStyle {

class CUXStaticTransparency : public CStatic {
 public:
  // Kept; the veil is black whatever it is.
  void SetColor(COLORREF color) { m_color = color; }

 protected:
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  COLORREF m_color = 0;
};

}  // namespace UXStyle
