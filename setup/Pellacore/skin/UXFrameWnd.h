// The thin grey frame a skinned list sits in, and the attaching and
// detaching of skinned scroll bars: a list control gets a frame window with
// the scroll window inside; any other control gets the scroll window alone.
#pragma once

#include "pal/mfc/afxwin.h"
#include "skin/UXSkinScrollWnd.h"

namespace UXStyle {

class CUXFrameWnd : public CWnd {
 public:
  static constexpr COLORREF kBorderColor = 0x8B8B8B;

  CUXFrameWnd() = default;
  ~CUXFrameWnd() override;

  // Wraps the control (a list in a frame of its own first) and attaches
  // the skinned bars drawn from `sheet`. `margins` (left, top, right,
  // bottom added to the list's client rectangle) default to 1, 1, 2, 2.
  // Returns 1.
  BOOL WrapControl(CWnd* control, HBITMAP sheet, const RECT* margins);

  CUXSkinScrollWnd& ScrollWnd() { return m_scroll; }
  BOOL HasBorder() const { return m_border; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CUXSkinScrollWnd m_scroll;
  BOOL m_border = TRUE;
};

// A new frame (destroyed by DetachSkinScrollFrame) around the control with
// skinned bars from `sheet`.
CUXFrameWnd* AttachSkinScrollFrame(CWnd* control, HBITMAP sheet, const RECT* margins = nullptr);
// Puts the control back where its scroll window (or frame) stood and
// destroys them. Returns 1.
BOOL DetachSkinScrollFrame(HWND control);

}  // namespace UXStyle
