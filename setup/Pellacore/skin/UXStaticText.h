// The skin's label: draws its text itself in the skin face on a colour of
// its own, aligned both ways, grey when disabled, its mnemonic underline
// hidden until the dialog has seen Alt; its text can be split at ";" into a
// chain of further labels and hyperlinks.
#pragma once

#include <string>
#include <vector>

#include "pal/mfc/afxwin.h"

namespace UXStyle {

class CUXStaticText : public CStatic {
  DECLARE_DYNAMIC(CUXStaticText)

 public:
  // Alignment flags: horizontal, then vertical.
  static constexpr UINT kLeft = 1, kCenter = 2, kRight = 4, kTop = 8, kVCenter = 0x10, kBottom = 0x20;
  static constexpr COLORREF kDisabledText = 0xA6A6A6;
  // Posted to the parent on a left-button release, wParam 2.
  static constexpr UINT kClickedMessage = 0x052D;
  static constexpr UINT kLinkKeyMessage = 1234;

  CUXStaticText();
  ~CUXStaticText() override;

  void SetText(const std::u16string& text, BOOL redraw);
  std::u16string GetText() const { return m_text; }
  void SetBkColor(COLORREF color, BOOL redraw);
  COLORREF GetBkColor() const { return m_bkColor; }
  void SetTextColor(COLORREF color, BOOL redraw);
  COLORREF GetTextColor() const { return m_textColor; }
  void SetReservedColor(COLORREF color, BOOL redraw);
  void SetSpareColor(COLORREF color, BOOL redraw);
  void SetBold(BOOL bold, BOOL redraw);
  void SetUnderline(BOOL underline, BOOL redraw);
  BOOL IsUnderlined() const { return m_logFont.lfUnderline != 0; }
  void SetFontSize(int points, BOOL redraw);
  int GetFontSize() const { return m_fontPoints; }
  void SetFontFace(const std::u16string& face, BOOL redraw);
  const LOGFONTW& GetLogFont() const { return m_logFont; }
  void RebuildFont(BOOL redraw);
  void SetTextAlign(UINT flags, BOOL repaint);
  UINT GetTextAlign() const { return m_align; }
  void SetShown(BOOL shown) { m_shown = shown; }
  void SetFillClient(BOOL fill) { m_fillClient = fill; }
  BOOL IsDisabled() const;
  CUXStaticText* GetNextSegment() const { return m_next; }

  BOOL SplitIntoLinkSegments(const std::vector<int>& kinds, const std::vector<std::u16string>& second);
  BOOL SplitIntoLinkSegmentsAt(const std::vector<int>& kinds, const std::vector<std::u16string>& second, int index);
  BOOL FitChainToText();
  static void TrackMouse(HWND window, BOOL hover, BOOL leave);

  // Where WM_PAINT puts the text's top for a text of `lines` lines of
  // `lineHeight` in R (its top and bottom).
  int ComputeTextTop(int top, int bottom, int lines, int lineHeight) const;
  // The text's width in the label's font.
  int MeasureTextWidth(const std::u16string& text);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void PreSubclassWindow() override;
  virtual void DrawText(CDC* dc, const std::u16string& text, int left, int top, int right, int bottom, UINT align);
  void Redraw();
  void SetColor(COLORREF& field, COLORREF color, BOOL redraw);
  BOOL Split(const std::vector<int>& kinds, const std::vector<std::u16string>& second, bool all, int index);
  afx_msg void OnPaint();
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  COLORREF m_bkColor = 0xFFFFFF;
  COLORREF m_reservedColor = 0xFFFFFF;
  COLORREF m_spareColor = 0;
  COLORREF m_textColor = 0x000000;
  BOOL m_shown = TRUE;
  BOOL m_fillClient = TRUE;
  LOGFONTW m_logFont{};
  CFont m_font;
  UINT m_align = kLeft | kTop;
  std::u16string m_text;
  std::u16string m_splitText;
  bool m_textSet = false;
  int m_fontPoints = 14;
  CUXStaticText* m_next = nullptr;
};

}  // namespace UXStyle
