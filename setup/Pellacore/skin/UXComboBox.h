// The skin's flat drop-down list: a grey two-pixel frame, a chevron, a blue
// selection field while focused, items drawn by the combo, and a drop list
// shown in a host with skinned scroll bars that the combo sizes and places.
#pragma once

#include "pal/mfc/afxwin.h"

namespace UXStyle {

class CUXFrameWnd;

class CUXComboBox : public CComboBox {
 public:
  static constexpr UINT kScrollSheet = 2089;
  static constexpr COLORREF kFrameColor = 0x8B8B8B;
  static constexpr COLORREF kDisabledColor = 0xA6A6A6;
  static constexpr COLORREF kSelectionColor = 0xD77819;

  CUXComboBox();
  ~CUXComboBox() override;

  // Raises the drop width and item height to at least these and sets the
  // height of the field and of every item.
  void SetItemSizes(int width, int height);
  virtual BOOL RefreshChildWindows();
  void SetUserFlag(int value) { m_userFlag = value; }
  int GetUserFlag() const { return m_userFlag; }
  int GetListHeight() const { return m_listHeight; }
  int GetMinDropWidth() const { return m_minDropWidth; }
  HWND GetListWindow() const { return m_list; }
  // The window that shows the drop list: the list's scroll window's parent.
  HWND GetListHost() const;
  void HideList();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;

 protected:
  void PreSubclassWindow() override;
  void DrawSelectionField(CDC* dc, const CRect& rect);
  void DrawItemText(CDC* dc, const DRAWITEMSTRUCT* item);

  afx_msg void OnPaint();
  afx_msg void OnSysColorChange();
  afx_msg void OnDropDown();
  afx_msg void OnCloseUp();
  afx_msg void OnKillFocusReflect();
  DECLARE_MESSAGE_MAP()

 private:
  int m_minDropWidth = 0;
  int m_itemHeight = 0;
  COLORREF m_disabledColor = kDisabledColor;
  BOOL m_hasEdit = FALSE;
  HWND m_list = nullptr;
  HWND m_edit = nullptr;
  HBITMAP m_sheet = nullptr;
  LOGFONTW m_logFont{};
  CFont m_font;
  int m_userFlag = 0;
  int m_listHeight = 0;
  CUXFrameWnd* m_frame = nullptr;
};

}  // namespace UXStyle
