// Picture buttons: UXStyle::CUXButtonImage swaps between up to five bitmap
// resources as the pointer enters, leaves and presses it and reports its own
// click; CImageButtonEx draws lines of text in the skin face over the
// picture (the large tiles of the main menu and the connection choice).
#pragma once

#include <string>
#include <vector>

#include "pal/mfc/afxext.h"

namespace UXStyle {

class CUXButtonImage : public CBitmapButton {
 public:
  CUXButtonImage() = default;
  ~CUXButtonImage() override;

  // Keeps the ids (0 becomes the normal id) and loads normal, selected,
  // focus and disabled as given; FALSE when the normal bitmap is missing.
  BOOL SetBitmapIds(UINT normal, UINT selected, UINT focus, UINT hover, UINT disabled);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL IsPressed() const { return m_pressed; }
  BOOL IsTrackingLeave() const { return m_tracking; }
  // The ids last loaded into the normal, selected, focus and disabled
  // places, and how often the places have been loaded.
  const UINT* LoadedIds() const { return m_loaded; }
  int LoadCount() const { return m_loads; }

 protected:
  void PreSubclassWindow() override;
  // The bitmaps for the pointer at rest outside, over the button, pressed
  // and released.
  void ShowAtRest();
  void ShowHover();
  void ShowPressed();
  void ShowReleased();

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  BOOL m_pressed = FALSE;
  BOOL m_tracking = FALSE;
  UINT m_normalId = 0;
  UINT m_selectedId = 0;
  UINT m_hoverId = 0;
  UINT m_focusId = 0;
  UINT m_disabledId = 0;

 private:
  UINT m_loaded[4] = {};
  int m_loads = 0;
  BOOL Load(UINT normal, UINT selected, UINT focus, UINT disabled);
};

}  // namespace UXStyle

// One line, or block of lines, drawn over an image button's picture.
struct ImageButtonTextLine {
  std::u16string text;  // "{\n}" (the four characters) separates the lines of a block
  UINT anchor = 0;      // 1 from the top edge, 2 from the bottom edge
  int offset = 0;       // from that edge to the first (top) or last (bottom) line
  int left = 0;         // the text's left edge; it reaches the client's right edge
  UINT formatA = 0;     // DrawText flags, with formatB and DT_SINGLELINE
  UINT formatB = 0;
  int pointSize = 0;
  int lineHeight = 0;  // each line's height and the step between lines
  BOOL bold = FALSE;
};

class CImageButtonEx : public UXStyle::CUXButtonImage {
 public:
  static constexpr UINT kLayoutTitle = 1;
  static constexpr UINT kLayoutText = 2;
  static constexpr UINT kLayoutPicture = 4;
  static constexpr char16_t kLineBreak[] = u"{\\n}";

  CImageButtonEx() = default;
  ~CImageButtonEx() override = default;

  // -1 keeps the default 0 of anchor, offset, left and the two formats.
  void AddTextLine(const std::u16string& text, int anchor, int offset, int left, int formatA, int formatB,
                   int pointSize, int lineHeight, BOOL bold);
  const std::vector<ImageButtonTextLine>& TextLines() const { return m_lines; }
  void CreateDefaultFont();
  CFont& DefaultFont() { return m_defaultFont; }
  void SetLayoutFlags(UINT flags) { m_layoutFlags = flags; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  void CalcLayout();
  const RECT& TitleRect() const { return m_titleRect; }
  const RECT& TextRect() const { return m_textRect; }
  const RECT& PictureRect() const { return m_pictureRect; }

  void DrawItem(DRAWITEMSTRUCT* item) override;
  // The rectangles a line's parts are drawn in, in drawing order, for a
  // client of the size given (empty parts take none).
  static std::vector<std::pair<std::u16string, RECT>> PlaceTextLine(const ImageButtonTextLine& line, int width,
                                                                    int height);

 protected:
  void DrawTextLine(const ImageButtonTextLine& line, CDC* dc);

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<ImageButtonTextLine> m_lines;
  COLORREF m_textColor = 0;
  CFont m_lineFont;
  CFont m_defaultFont;
  UINT m_layoutFlags = kLayoutTitle;
  RECT m_titleRect{};
  RECT m_textRect{};
  RECT m_pictureRect{};
  int m_titleTop = 35;
  int m_textMargin = 20;
  int m_bottomMargin = 14;
  BOOL m_hoverSeen = FALSE;
};
