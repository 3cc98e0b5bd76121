// The skin's single-line edit box: a flat frame whose colour follows focus
// and hover, its own font, and an optional clear button at its right end
// that shows while the box has text and the focus.
#pragma once

#include <string>

#include "pal/mfc/afxwin.h"
#include "skin/UXButton.h"

namespace UXStyle {

class CUXEditBox : public CEdit {
  DECLARE_DYNAMIC(CUXEditBox)

 public:
  static constexpr UINT kClearButtonId = 1024;

  CUXEditBox();
  ~CUXEditBox() override;

  void EnableClearButton();
  void SetFontName(const std::u16string& face, BYTE flag);
  void SetBkColor(COLORREF background, COLORREF text) {
    m_configuredBk = background;
    m_configuredText = text;
  }
  CUXButton& ClearButton() { return m_clearButton; }
  BOOL IsFocused() const { return m_focus; }
  BOOL IsHovered() const { return m_hover; }
  // The frame's colour as last painted.
  COLORREF GetFrameColor() const { return m_frameColor; }
  COLORREF GetBackground() const { return m_bkInUse; }
  void PaintFrame();

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;
  void BuildFont();
  void RebuildBrush();
  void ShowClearButtonForText();
  void CreateClearButton(const RECT& rect);

  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg void OnSetFocusReflect();
  afx_msg void OnKillFocusReflect();
  afx_msg BOOL OnChangeReflect();
  afx_msg void OnClear();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  int m_fontPoints = 14;
  COLORREF m_textColor = 0x000000;
  COLORREF m_bkInUse = 0xFFFFFF;
  COLORREF m_configuredBk = 0xFFFFFF;
  COLORREF m_configuredText = 0x000000;
  BOOL m_italic = FALSE;
  BOOL m_bold = FALSE;
  BOOL m_underline = FALSE;
  BOOL m_focus = FALSE;
  BOOL m_hover = FALSE;
  CUXButton m_clearButton;
  std::u16string m_faceName;
  CBrush m_brush;
  BOOL m_clearButtonEnabled = FALSE;
  LOGFONTW m_logFont{};
  CFont m_font;
  COLORREF m_frameColor = 0x8B8B8B;
};

}  // namespace UXStyle
