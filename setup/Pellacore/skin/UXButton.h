// The skin's flat push button: owner-drawn, with a face, caption and border
// for each of its states (normal, pressed, disabled, hover, focus) from a
// colour table that a button type fills, up to two bitmaps drawn through
// a key colour, a click on Enter and mnemonic underlines hidden until the
// user presses Alt. Also the close and minimise caption buttons of the skin
// dialog and the clear button of the skin edit box.
#pragma once

#include <string>

#include "pal/mfc/afxwin.h"

namespace UXStyle {

class CUXButton : public CButton {
 public:
  // Colour-table entries: background, text and border of each state.
  enum : int {
    kNormal = 0,
    kPressed = 3,
    kDisabled = 9,
    kHover = 12,
    kFocus = 15,
    kColorCount = 18,
  };
  static constexpr int kImageSlots = 20;

  CUXButton();
  ~CUXButton() override;

  // Fills the colour table for a button type: 1 and 3 the blue primary
  // buttons, 2 grey with a blue focus border, 6 light grey; others grey.
  void SetButtonType(int type);
  int GetButtonType() const { return m_colorType; }
  // 4 close, 5 minimise: a white face with the caption bitmaps.
  void SetCaptionButtonType(int type);
  int GetCaptionButtonType() const { return m_captionType; }
  // 1 (and nothing changed) for an index above 17.
  int SetColor(BYTE index, COLORREF color, BOOL redraw);
  COLORREF GetColor(int index) const { return m_colors[index]; }
  void SetFont(int points, BOOL bold);
  // The bitmap into `slot` and a second one into slot 1, each made
  // transparent by its key colour; 1 (and every image dropped) when the
  // first bitmap or a mask cannot be made.
  int SetBitmaps(int slot, UINT id, COLORREF key, UINT secondId, COLORREF secondKey);
  HBITMAP GetImage(int slot) const { return m_images[slot].bitmap; }
  void ClearHover(BOOL redraw);
  void ClearPressed(BOOL redraw);
  void ComputeImageRect(BOOL hasCaption, const RECT& item, LONG* captionLeft, int width, int height,
                        RECT* out) const;

  BOOL IsHovered() const { return m_hover; }
  BOOL IsPressed() const { return m_pressed; }

  // What a paint in this state draws.
  struct Look {
    COLORREF face, text, border;
    int borderWidth;
    BOOL focusRect;
  };
  Look ComputeLook(BOOL pressed, BOOL hover, BOOL focused, BOOL disabled) const;
  // The caption as drawn: the mnemonic's "&" dropped unless the dialog
  // has seen Alt or the system shows keyboard cues.
  static std::u16string CaptionToDraw(const std::u16string& caption, BOOL altSeen);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  void PreSubclassWindow() override;
  virtual void DrawBackground(CDC* dc, const RECT& rect);
  virtual void DrawBorder(CDC* dc, const RECT& rect);
  virtual void DrawImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT* caption);
  virtual void DrawCaption(CDC* dc, const std::u16string& caption, RECT* rect);

  // For buttons drawn otherwise: the pressed flag, and a slot's picture
  // drawn at `place` as mask (SRCAND) then picture (SRCPAINT).
  void SetPressedFlag(BOOL pressed) { m_pressed = pressed; }
  SIZE GetImageSize(int slot) const { return SIZE{m_images[slot].width, m_images[slot].height}; }
  void DrawImageSlot(CDC* dc, int slot, const RECT& place) const;

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnCancelMode();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  struct Image {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP mask = nullptr;
    COLORREF key = 0;
  };
  void FreeImages();
  BOOL LoadImageSlot(int slot, UINT id, COLORREF key);

  int m_fontPoints = 14;
  BOOL m_altState = FALSE;
  int m_imageMargin = 3;
  int m_spareMargin = 3;
  BOOL m_hover = FALSE;
  BOOL m_pressed = FALSE;
  BOOL m_focus = FALSE;
  BOOL m_disabled = FALSE;
  int m_captionType = 0;
  int m_colorType = -1;
  UINT m_id = 0;
  CFont m_font;
  Image m_images[kImageSlots];
  COLORREF m_colors[kColorCount];
};

}  // namespace UXStyle
