// The skin's radio button and check box: owner-drawn, a 22 x 22 state
// picture (normal, hover, focus, disabled, pressed, each checked or not)
// and the caption in the skin font, sized to the caption, with a checked
// state of their own that the page reads and writes. The check box toggles
// on a click where the radio button selects itself within its group.
#pragma once

#include <string>

#include "pal/mfc/afxwin.h"

namespace UXStyle {

class CUXRadioButton : public CButton {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kColors = 6;
  static constexpr COLORREF kTransparent = 0xFFFFFF;
  static constexpr UINT kRadioBitmaps[kSlots] = {2001, 2003, 2005, 2007, 2009, 2011, 2013, 2015, 2093, 2094};
  static constexpr UINT kCheckBitmaps[kSlots] = {2047, 2044, 2028, 2029, 2042, 2043, 2045, 2048, 2095, 2096};
  // The second-bitmap markers of SetStateBitmap.
  static constexpr INT_PTR kGreyCopy = -2;
  static constexpr INT_PTR kDarkCopy = -3;

  CUXRadioButton();
  ~CUXRadioButton() override;

  BOOL GetChecked() const { return m_checked; }
  void SetChecked(BOOL checked) { m_checked = checked ? 1 : 0; }
  // 1 and nothing changed for an index above 5.
  int SetColor(BYTE index, COLORREF color, BOOL repaint);
  COLORREF GetColor(int index) const { return m_colors[index]; }
  int ResetColors(BOOL repaint);
  void SetFontSize(int points, BOOL apply);
  virtual void SetImageMode(BOOL on);
  BOOL GetImageMode() const { return m_imageMode; }
  void LoadStateBitmap(int slot, UINT id, COLORREF transparent);
  // 0, or 1 (and every slot freed) when the size or the mask cannot be
  // had. `second` is a bitmap for slot 1, or kGreyCopy or kDarkCopy.
  int SetStateBitmap(int slot, HBITMAP bitmap, COLORREF transparent, INT_PTR second = 0,
                     COLORREF secondTransparent = kTransparent);
  static HBITMAP CreateMaskBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent);
  void FreeImages(BOOL del);
  void FitToText();
  void SelectInGroup();
  HBITMAP GetSlotBitmap(int slot) const { return m_images[slot].bitmap; }
  // The slot DrawStateImage draws in the present state.
  int ChooseSlot(BOOL checked, BOOL disabled) const;
  void SetTrackHoverAlways(BOOL on) { m_trackHoverAlways = on; }
  BOOL IsHovered() const { return m_hover; }
  BOOL IsPressed() const { return m_pressed; }
  int GetCaptionOffset() const { return m_captionOffset; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  void PreSubclassWindow() override;
  virtual void DrawLabel(CDC* dc, const std::u16string& caption, const RECT& item, RECT* text, BOOL checked,
                         BOOL disabled);
  virtual void DrawStateImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT* text, BOOL checked, BOOL disabled);
  virtual void DrawFrameHook(CDC*, const RECT&) {}
  virtual void DrawBackgroundHook(CDC*, const RECT&) {}
  // The click of a check box toggles it; a radio button selects itself.
  virtual void OnClicked();
  void BuildCaptionFont();

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnClickedReflect();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg UINT OnGetDlgCode();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  struct Slot {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP mask = nullptr;
    COLORREF transparent = kTransparent;
  };

  int m_captionOffset = 30;
  int m_pictureSize = 22;
  BOOL m_pressed = FALSE;
  BOOL m_disabled = FALSE;
  BOOL m_hover = FALSE;
  BOOL m_focus = FALSE;
  BOOL m_radioDlgCode = TRUE;
  BOOL m_trackHoverAlways = FALSE;
  int m_checked = 0;
  BOOL m_checkedWhenPressed = FALSE;
  BOOL m_selectOnMouse = TRUE;
  BOOL m_imageMode = FALSE;
  Slot m_images[kSlots];
  COLORREF m_colors[kColors];
  bool m_showMnemonic = false;
  LOGFONTW m_logFont{};
  CFont m_font;
};

class CUXCheckBox : public CUXRadioButton {
 public:
  CUXCheckBox();
  ~CUXCheckBox() override = default;
  void SetImageMode(BOOL on) override;

 protected:
  void PreSubclassWindow() override;
  void OnClicked() override;
};

// The caption as drawn: the mnemonic's "&" dropped unless shown; an escaped
// "&&" marks none.
std::u16string RadioCaptionToDraw(const std::u16string& caption, bool showMnemonic);

}  // namespace UXStyle
