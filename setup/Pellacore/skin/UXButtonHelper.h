// The skin dialog's maximise caption button: a skin button with three
// fixed pictures (2020 at rest, 2022 under the pointer, 2024 pressed) on
// white, that sends its command on a release inside it.
#pragma once

#include "skin/UXButton.h"

namespace UXStyle {

class CUXButtonHelper : public CUXButton {
 public:
  static constexpr UINT kNormalBitmap = 2020;
  static constexpr UINT kHotBitmap = 2022;
  static constexpr UINT kPressedBitmap = 2024;

  CUXButtonHelper() = default;
  ~CUXButtonHelper() override = default;

 protected:
  void PreSubclassWindow() override;
  void DrawBackground(CDC* dc, const RECT& rect) override;
  void DrawImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT* caption) override;

  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

}  // namespace UXStyle
