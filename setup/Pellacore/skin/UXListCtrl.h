// The installer's report-view lists: rows drawn by the list itself, a
// check picture per row that a click or the space bar toggles, separator
// rows ("---" and "===") that keyboard navigation skips, a grey frame, and
// sorting by a clicked heading when a page turns it on. CMyListCtrl takes
// its headings from the language texts; CMyImageListCtrl draws the access
// points' three columns (text, text, centred picture).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/mfc/afxcmn.h"

namespace UXStyle {

class CUXListCtrl : public CListCtrl {
 public:
  // The check pictures' bitmaps, by image-list index.
  static constexpr UINT kCheckBitmaps[5] = {2048, 2047, 2046, 2095, 2096};
  static constexpr COLORREF kFrameColor = 0x8B8B8B;
  static constexpr COLORREF kMaskColor = 0xFF00FF;

  // A row's item data: the first column's text and the picture-index text
  // of each further column.
  struct RowRecord {
    std::vector<std::u16string> entries;
    int second = 0;
    int third = -1;
  };

  CUXListCtrl();
  ~CUXListCtrl() override;

  // "name,width;name,width;...": a left-aligned column per pair. 0 as soon
  // as an insertion fails, else 1.
  BOOL SetColumnHeadings(const std::u16string& headings);
  // The row at the end: its first text and picture, then a text and a
  // picture for each further column (pictures as decimal texts, "-1" for
  // none). The row's index.
  int AddItem(const std::u16string& text, const std::u16string& picture,
              const std::vector<std::pair<std::u16string, std::u16string>>& columns = {});
  // The first field of the row's record; null for a row without one.
  const std::vector<std::u16string>* GetItemRecordValue(int row) const;
  BOOL InitCheckStateImages();
  void SetFontSize(int points, BOOL apply);
  BOOL IsSeparatorRow(int row) const;
  void RedrawSelection();

  // Sort order of two records by the sort column: digits as numbers,
  // dd/mm/yyyy dates by year, month and day, else lstrcmpW; reversed when
  // descending. `list` is the CUXListCtrl.
  static int CompareRows(LPARAM record1, LPARAM record2, LPARAM list);

  BOOL HasOwnFrame() const { return m_ownFrame; }
  void SetOwnFrame(BOOL own) { m_ownFrame = own; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  void SetHighlightMode(int mode) { m_highlightMode = mode; }
  int GetHighlightMode() const { return m_highlightMode; }
  void EnableSorting(bool on) { m_sortingEnabled = on; }
  int GetSortColumn() const { return m_sortColumn; }
  BOOL IsSortAscending() const { return m_sortAscending; }
  int GetColumnCount() const { return m_columnCount; }
  int GetPressedRow() const { return m_pressedRow; }
  CFont& Font() { return m_font; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  void PreSubclassWindow() override;
  // The check state toggled: 1 becomes 2, 2 becomes 1, others stay.
  void ToggleCheck(int row);
  int Inset(CDC* dc) const;
  // A picture index written as decimal text ("-1" for none).
  static long long LeadingSigned(const std::u16string& text);
  static int CompareRecords(LPARAM record1, LPARAM record2, LPARAM list);

  // TRUE keeps the notification from the parent.
  afx_msg BOOL OnCustomDrawEx(NMHDR* header, LRESULT* result);
  afx_msg void OnClick(NMHDR* header, LRESULT* result);
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void ThumbScroll(UINT message, WPARAM wParam);
  void RedrawAfterFocus(CWnd* other);

  BOOL m_ownFrame = TRUE;
  int m_pressedRow = -1;
  COLORREF m_textColor = 0;
  CImageList m_checkImages;
  int m_highlightMode = 1;
  LOGFONTW m_logFont{};
  CFont m_font;
  int m_columnCount = 0;
  int m_sortColumn = -1;
  BOOL m_sortAscending = TRUE;
  bool m_sortingEnabled = false;
  std::vector<std::unique_ptr<RowRecord>> m_records;
};

}  // namespace UXStyle

class CMyListCtrl : public UXStyle::CUXListCtrl {
 public:
  // Called by the page after it selected the clicked row.
  virtual void OnCellClick(int row, int column);
  // The heading of the string id's text key in the list's language,
  // inserted at `column`; the new column's index.
  int InsertLocalizedColumn(UINT stringId, int column, int width, int format = LVCFMT_LEFT);
  void SetLanguage(LANGID language) { m_language = language; }
  LANGID GetLanguage() const { return m_language; }

 protected:
  HWND m_header = nullptr;
  LANGID m_language = 0;
};

class CMyImageListCtrl : public CMyListCtrl {
 public:
  // Keeps the header and adds sub-item pictures and grid lines.
  void InitExtendedStyles();
  void DrawItem(DRAWITEMSTRUCT* item) override;

 private:
  int m_row = -1;
  int m_inset = 0;
};
