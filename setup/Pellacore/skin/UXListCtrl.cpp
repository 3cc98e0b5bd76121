#include "skin/UXListCtrl.h"

#include <algorithm>

#include "lang/Localization.h"
#include "lang/TextKeys.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "skin/SkinHelpers.h"

namespace UXStyle {

namespace {

constexpr COLORREF kSeparatorGrey = 0xC0C0C0;
constexpr COLORREF kBlack = 0x000000;
constexpr UINT kItemStateBit40 = 0x40;

UINT StateImage(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

// The value of the leading decimal digits, capped far beyond any row count.
long long LeadingNumber(const std::u16string& text, size_t from = 0, size_t count = std::u16string::npos) {
  long long value = 0;
  const size_t end = std::min(text.size(), count == std::u16string::npos ? text.size() : from + count);
  for (size_t i = from; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - u'0'), 1LL << 50);
  return value;
}

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CUXListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, OnCustomDrawEx)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CUXListCtrl::CUXListCtrl() {
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  std::copy(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), m_logFont.lfFaceName);
  m_logFont.lfCharSet = ANSI_CHARSET;
  m_font.CreateFontIndirect(&m_logFont);
}

CUXListCtrl::~CUXListCtrl() = default;

void CUXListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  if (GetStyle() & LVS_EDITLABELS) ModifyStyle(LVS_EDITLABELS, WS_BORDER);
  if (CWnd* header = GetHeaderCtrl())
    header->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
}

BOOL CUXListCtrl::SetColumnHeadings(const std::u16string& headings) {
  size_t at = 0;
  for (;;) {
    const size_t comma = headings.find(u',', at);
    if (comma == std::u16string::npos) break;
    const std::u16string name = headings.substr(at, comma - at);
    size_t end = headings.find(u';', comma + 1);
    if (end == std::u16string::npos) end = headings.size();
    const int width = static_cast<int>(LeadingNumber(headings, comma + 1, end - comma - 1));
    if (InsertColumn(m_columnCount, name.c_str(), LVCFMT_LEFT, width) == -1) return 0;
    ++m_columnCount;
    if (end >= headings.size()) break;
    at = end + 1;
  }
  return 1;
}

int CUXListCtrl::AddItem(const std::u16string& text, const std::u16string& picture,
                         const std::vector<std::pair<std::u16string, std::u16string>>& columns) {
  const int row = InsertItem(GetItemCount(), text.c_str(), static_cast<int>(LeadingSigned(picture)));
  if (row < 0) return row;
  auto record = std::make_unique<RowRecord>();
  record->entries.push_back(text);
  for (int k = 1; k < m_columnCount; ++k) {
    const size_t index = static_cast<size_t>(k - 1);
    const std::u16string cell = index < columns.size() ? columns[index].first : std::u16string();
    record->entries.push_back(index < columns.size() ? columns[index].second : std::u16string(u"-1"));
    SetItemText(row, k, cell.c_str());
  }
  SetItemData(row, reinterpret_cast<DWORD_PTR>(record.get()));
  m_records.push_back(std::move(record));
  return row;
}

long long CUXListCtrl::LeadingSigned(const std::u16string& text) {
  if (!text.empty() && text[0] == u'-') return -LeadingNumber(text, 1);
  return LeadingNumber(text);
}

const std::vector<std::u16string>* CUXListCtrl::GetItemRecordValue(int row) const {
  const auto* record = reinterpret_cast<const RowRecord*>(GetItemData(row));
  return record ? &record->entries : nullptr;
}

BOOL CUXListCtrl::InitCheckStateImages() {
  m_checkImages.DeleteImageList();
  if (!m_checkImages.Create(20, 20, ILC_COLOR24 | ILC_MASK, 4, 0)) return FALSE;
  for (UINT id : kCheckBitmaps) {
    CBitmap bitmap;
    if (bitmap.Attach(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)))
      m_checkImages.Add(&bitmap, kMaskColor);
  }
  SetImageList(&m_checkImages, LVSIL_STATE);
  return TRUE;
}

void CUXListCtrl::SetFontSize(int points, BOOL apply) {
  if (apply) {
    m_logFont.lfHeight = MulDiv(points, 96, 72);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    if (m_hWnd) {
      SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  if (!m_hWnd) return;
  if (CWnd* header = GetHeaderCtrl())
    header->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
}

BOOL CUXListCtrl::IsSeparatorRow(int row) const {
  const CString text = GetItemText(row, 0);
  return text == u"---" || text == u"===";
}

void CUXListCtrl::RedrawSelection() {
  auto invalidateRow = [&](int row) {
    CRect bounds, label;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || !GetItemRect(row, &label, LVIR_LABEL)) return;
    InvalidateRect(CRect(label.left, bounds.top, bounds.right, bounds.bottom), FALSE);
  };
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0) invalidateRow(focused);
  if (!(GetStyle() & LVS_SHOWSELALWAYS))
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) invalidateRow(row);
  UpdateWindow();
}

void CUXListCtrl::ToggleCheck(int row) {
  const UINT state = StateImage(GetItemState(row, LVIS_STATEIMAGEMASK));
  const UINT next = state == 1 ? 2 : state == 2 ? 1 : state;
  SetItemState(row, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

int CUXListCtrl::Inset(CDC* dc) const { return 2 * dc->GetTextExtent(u" ", 1).cx; }

BOOL CUXListCtrl::OnCustomDrawEx(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  const DWORD stage = draw->nmcd.dwDrawStage;
  if (stage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
    return FALSE;  // the parent sees it too
  }
  if (stage == CDDS_ITEMPREPAINT || stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
    draw->clrText = kBlack;
    *result = CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
    return TRUE;
  }
  *result = 0;
  return TRUE;
}

void CUXListCtrl::OnClick(NMHDR* header, LRESULT* result) {
  const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
  LVHITTESTINFO hit{};
  hit.pt = click->ptAction;
  const int row = HitTest(&hit);
  CRect bounds;
  if (row >= 0 && GetItemRect(row, &bounds, LVIR_BOUNDS) && bounds.PtInRect(click->ptAction)) ToggleCheck(row);
  m_pressedRow = -1;
  *result = 0;
}

void CUXListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (!m_sortingEnabled) return;
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  if (column == m_sortColumn) {
    m_sortAscending = !m_sortAscending;
  } else {
    m_sortColumn = column;
    m_sortAscending = TRUE;
  }
  SortItems(&CUXListCtrl::CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

void CUXListCtrl::OnLButtonDown(UINT, CPoint point) {
  const int top = GetTopIndex();
  const int end = std::min(top + GetCountPerPage(), GetItemCount());
  for (int row = std::max(0, top); row < end; ++row) {
    CRect bounds;
    if (GetItemRect(row, &bounds, LVIR_BOUNDS) && bounds.PtInRect(point)) {
      m_pressedRow = row;
      InvalidateRect(&bounds, FALSE);
      break;
    }
  }
  Default();
}

void CUXListCtrl::OnMouseMove(UINT, CPoint) {
  if (m_pressedRow >= 0) {
    CRect bounds;
    if (GetItemRect(m_pressedRow, &bounds, LVIR_BOUNDS)) InvalidateRect(&bounds, FALSE);
    m_pressedRow = -1;
  }
  Default();
}

void CUXListCtrl::OnLButtonUp(UINT, CPoint) {
  m_pressedRow = -1;
  Default();
}

void CUXListCtrl::RedrawAfterFocus(CWnd* other) {
  if (other && IsChild(other)) return;
  if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT) RedrawSelection();
}

void CUXListCtrl::OnSetFocus(CWnd* old) {
  Default();
  RedrawAfterFocus(old);
}

void CUXListCtrl::OnKillFocus(CWnd* next) {
  Default();
  RedrawAfterFocus(next);
}

void CUXListCtrl::OnKeyDown(UINT key, UINT, UINT) {
  // The characters "-" and "=" would jump to a separator.
  if (key == 0x2D || key == 0x3D) return;
  Default();
}

void CUXListCtrl::OnKeyUp(UINT key, UINT, UINT) {
  Default();
  const int row = GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || !IsSeparatorRow(row)) return;
  const int count = GetItemCount();
  auto searchUp = [&]() {
    for (int r = row - 1; r >= 0; --r)
      if (!IsSeparatorRow(r)) return r;
    return -1;
  };
  auto searchDown = [&]() {
    for (int r = row + 1; r < count; ++r)
      if (!IsSeparatorRow(r)) return r;
    return -1;
  };
  int found = -1;
  if (key == VK_PRIOR || key == VK_HOME || key == VK_UP) {
    found = searchUp();
    if (found < 0) found = searchDown();
  } else if (key == VK_NEXT || key == VK_END || key == VK_DOWN) {
    found = searchDown();
    if (found < 0) found = searchUp();
  } else {
    return;
  }
  if (found < 0) return;
  SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(found, FALSE);
}

void CUXListCtrl::OnPaint() {
  Default();
  if (m_highlightMode == 2 && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT && GetItemCount() > 0) {
    CRect bounds, client;
    GetClientRect(&client);
    if (GetItemRect(0, &bounds, LVIR_BOUNDS) && bounds.right < client.right) {
      CRect strip(bounds.right - 1, client.top, client.right, client.bottom);
      CClientDC dc(this);
      CRect clip;
      dc.GetClipBox(&clip);
      strip.left = std::min(strip.left, clip.left);
      InvalidateRect(&strip, FALSE);
    }
  }
  if (m_ownFrame) {
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CBrush brush(kFrameColor);
    dc.FrameRect(CRect(0, 0, window.Width(), window.Height()), &brush);
  }
}

BOOL CUXListCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && pMsg->hwnd == m_hWnd) {
    int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0) row = GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) ToggleCheck(row);
    return TRUE;
  }
  return CListCtrl::PreTranslateMessage(pMsg);
}

void CUXListCtrl::ThumbScroll(UINT message, WPARAM wParam) {
  SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
  SCROLLINFO h{sizeof h, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_hWnd, SB_VERT, &v);
  ::GetScrollInfo(m_hWnd, SB_HORZ, &h);
  CRect client;
  GetClientRect(&client);
  const int position = static_cast<int>(HIWORD(wParam));
  const bool vertical = message == WM_VSCROLL;
  const SCROLLINFO& s = vertical ? v : h;
  const long long span = static_cast<long long>(s.nMax) + 1;
  // A bar without a range scrolls nothing.
  if (span <= 0) return;
  const int extent = vertical ? client.Height() : client.Width();
  const long long content = s.nPage == 0 ? extent : span * extent / static_cast<long long>(s.nPage);
  const int pixels = static_cast<int>((position - s.nPos) * content / span);
  Scroll(vertical ? CSize(0, pixels) : CSize(pixels, 0));
}

LRESULT CUXListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
      (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
    ThumbScroll(message, wParam);
    return 1;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CUXListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int saved = dc->SaveDC();
  CFont* oldFont = dc->SelectObject(&m_font);
  const int row = static_cast<int>(item->itemID);
  LVITEMW lv{};
  lv.mask = LVIF_IMAGE | LVIF_STATE;
  lv.iItem = row;
  lv.stateMask = 0xFFFF;
  GetItem(&lv);
  const bool focused = GetFocus() == this;
  const bool highlighted =
      (lv.state & LVIS_DROPHILITED) || ((lv.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));
  CRect bounds, label, icon, client;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  GetItemRect(row, &icon, LVIR_ICON);
  GetClientRect(&client);
  const CString first = GetItemText(row, 0);
  const int inset = Inset(dc);
  const bool separator = first == u"---" || first == u"===";

  CRect highlight = label;
  switch (m_highlightMode) {
    case 0:
      highlight.right = std::min(label.right, label.left + dc->GetTextExtent(first).cx + inset);
      break;
    case 1:
      highlight.right = bounds.right;
      break;
    case 2:
      highlight.right = client.right;
      break;
    default:
      break;
  }
  if (!highlighted || separator) {
    dc->FillSolidRect(&highlight, GetSysColor(COLOR_WINDOW));
    if (m_textColor != 0) dc->SetTextColor(m_textColor);
  } else {
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
    dc->FillSolidRect(&highlight, GetSysColor(COLOR_HIGHLIGHT));
  }
  const int firstWidth = GetColumnWidth(0);
  CRgn clip;
  clip.CreateRectRgn(bounds.left, bounds.top, bounds.left + firstWidth, bounds.bottom);
  dc->SelectClipRgn(&clip);

  if (separator) {
    CClientDC listDc(this);
    const int h = bounds.Height() / 2;
    CPen black(PS_SOLID, 1, kBlack), grey(PS_SOLID, 1, kSeparatorGrey);
    auto line = [&](CPen& pen, int y) {
      CPen* old = listDc.SelectObject(&pen);
      listDc.MoveTo(client.left, y);
      listDc.LineTo(client.right, y);
      listDc.SelectObject(old);
    };
    if (first == u"---") {
      line(black, bounds.top + h + 1);
      line(grey, bounds.top + h);
    } else {
      line(black, bounds.top + h + 2);
      line(black, bounds.top + h - 1);
      line(grey, bounds.top + h + 1);
      line(grey, bounds.top + h - 2);
    }
    dc->SelectObject(oldFont);
    dc->RestoreDC(saved);
    return;
  }

  const UINT state = StateImage(lv.state);
  if (state != 0 && m_checkImages.GetSafeHandle()) {
    int picture = static_cast<int>(state) - 1;
    if (lv.state & kItemStateBit40) picture = 2;
    if (row == m_pressedRow) picture = state == 2 ? 3 : 4;
    m_checkImages.Draw(dc, picture, bounds.TopLeft(), ILD_TRANSPARENT);
  }
  const HIMAGELIST small = GetImageList(LVSIL_SMALL);
  if (small)
    ImageList_Draw(small, lv.iImage, dc->GetSafeHdc(), icon.left, icon.top,
                   ILD_TRANSPARENT | (lv.state & LVIS_OVERLAYMASK) | (highlighted ? ILD_BLEND50 : 0));
  CRect text = label;
  text.left += inset / 2;
  text.right -= inset;
  dc->DrawText(first, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
  if (m_highlightMode == 0) {
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
  }

  dc->SelectClipRgn(nullptr);
  const auto* record = reinterpret_cast<const RowRecord*>(GetItemData(row));
  int cellLeft = bounds.left + firstWidth;
  for (int column = 1;; ++column) {
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_WIDTH;
    if (!GetColumn(column, &info)) break;
    CRect cell(cellLeft, bounds.top, cellLeft + info.cx, bounds.bottom);
    cellLeft = cell.right;
    if (m_highlightMode == 0) dc->FillSolidRect(&cell, GetSysColor(COLOR_WINDOW));
    const CString cellText = GetItemText(row, column);
    if (cellText.GetLength() == 0) continue;
    // A row with fewer entries than the list has columns shows no picture.
    int picture = -1;
    if (record && static_cast<size_t>(column) < record->entries.size())
      picture = static_cast<int>(LeadingSigned(record->entries[static_cast<size_t>(column)]));
    CRect place = cell;
    if (picture != -1 && small) {
      ImageList_Draw(small, picture, dc->GetSafeHdc(), cell.left, cell.top,
                     ILD_TRANSPARENT | (highlighted ? ILD_BLEND50 : 0));
      int cx = 0, cy = 0;
      ImageList_GetIconSize(small, &cx, &cy);
      place.left += cx;
    }
    place.DeflateRect(inset, 0);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
    dc->DrawText(cellText, &place, format);
  }
  if ((lv.state & LVIS_FOCUSED) && focused) dc->DrawFocusRect(&highlight);
  dc->SelectObject(oldFont);
  dc->RestoreDC(saved);
}

int CUXListCtrl::CompareRows(LPARAM record1, LPARAM record2, LPARAM list) {
  // A sort callback: nothing may leave it.
  try {
    return CompareRecords(record1, record2, list);
  } catch (...) {
    return 0;
  }
}

int CUXListCtrl::CompareRecords(LPARAM record1, LPARAM record2, LPARAM list) {
  const auto* self = reinterpret_cast<const CUXListCtrl*>(list);
  const auto* a = reinterpret_cast<const RowRecord*>(record1);
  const auto* b = reinterpret_cast<const RowRecord*>(record2);
  const int column = self ? self->m_sortColumn : 0;
  auto entry = [column](const RowRecord* r) {
    if (!r || column < 0 || static_cast<size_t>(column) >= r->entries.size()) return std::u16string();
    return r->entries[static_cast<size_t>(column)];
  };
  const std::u16string s = entry(a), r = entry(b);
  int order = 0;
  if (IsAllDigits(s)) {
    order = Sign(LeadingNumber(s) - LeadingNumber(r));
  } else if (IsSlashDateText(s)) {
    order = Sign(LeadingNumber(s, 6, 4) - LeadingNumber(r, 6, 4));
    if (order == 0) order = Sign(LeadingNumber(s, 3, 2) - LeadingNumber(r, 3, 2));
    if (order == 0) order = Sign(LeadingNumber(s, 0, 2) - LeadingNumber(r, 0, 2));
  } else {
    order = Sign(lstrcmpW(s.c_str(), r.c_str()));
  }
  return self && !self->m_sortAscending ? -order : order;
}

}  // namespace UXStyle

void CMyListCtrl::OnCellClick(int, int) {}

int CMyListCtrl::InsertLocalizedColumn(UINT stringId, int column, int width, int format) {
  static const TextKeyTable keys = BuildTextKeyTable();
  const auto found = keys.find(stringId);
  const std::u16string key = found != keys.end() ? found->second : std::u16string();
  const std::u16string heading = GetLocalizedString(m_language, key, stringId);
  return InsertColumn(column, heading.c_str(), format, width);
}

void CMyImageListCtrl::InitExtendedStyles() {
  m_header = ::GetDlgItem(m_hWnd, 0);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
}

void CMyImageListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int saved = dc->SaveDC();
  m_row = static_cast<int>(item->itemID);
  CRect bounds;
  if (m_row < 0 || !GetItemRect(m_row, &bounds, LVIR_BOUNDS)) {
    dc->RestoreDC(saved);
    return;
  }
  CFont* oldFont = dc->SelectObject(&Font());
  m_inset = Inset(dc);
  dc->FillSolidRect(&bounds, GetSysColor(COLOR_WINDOW));

  const UINT state = GetItemState(m_row, LVIS_SELECTED | LVIS_FOCUSED);
  const bool selected = (state & LVIS_SELECTED) != 0;
  const bool focused = (state & LVIS_FOCUSED) && GetFocus() == this;
  const int firstWidth = GetColumnWidth(0);
  CRect labelRect(bounds.left, bounds.top, bounds.left + firstWidth, bounds.bottom);
  labelRect.DeflateRect(m_inset, 0);
  const CString first = GetItemText(m_row, 0);
  if (!labelRect.IsRectEmpty()) {
    CRect highlight = labelRect;
    highlight.right = std::min(labelRect.right, labelRect.left + dc->GetTextExtent(first).cx + m_inset);
    highlight.left -= m_inset / 2;
    if (selected && focused) {
      dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
      dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
      dc->FillSolidRect(&highlight, GetSysColor(COLOR_HIGHLIGHT));
    } else if (selected) {
      dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
      dc->SetBkColor(GetSysColor(COLOR_3DLIGHT));
      dc->FillSolidRect(&highlight, GetSysColor(COLOR_3DLIGHT));
    } else {
      dc->FillSolidRect(&highlight, GetSysColor(COLOR_WINDOW));
      if (focused) dc->DrawFocusRect(&highlight);
    }
    dc->DrawText(first, &labelRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
  }

  RECT cell{};
  if (GetSubItemRect(m_row, 1, LVIR_LABEL, cell)) {
    CRect text(cell);
    text.DeflateRect(m_inset, 0);
    LVCOLUMNW info{};
    info.mask = LVCF_FMT;
    GetColumn(1, &info);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
    dc->DrawText(GetItemText(m_row, 1), &text, format);
  }
  const HIMAGELIST small = GetImageList(LVSIL_SMALL);
  if (small && GetSubItemRect(m_row, 2, LVIR_BOUNDS, cell)) {
    LVITEMW lv{};
    lv.mask = LVIF_IMAGE;
    lv.iItem = m_row;
    lv.iSubItem = 2;
    GetItem(&lv);
    IMAGEINFO info{};
    const int width = ImageList_GetImageInfo(small, lv.iImage, &info) ? info.rcImage.right - info.rcImage.left : 24;
    const int left = cell.left + (cell.right - cell.left - width) / 2;
    if (left > cell.left) ImageList_Draw(small, lv.iImage, dc->GetSafeHdc(), left, cell.top, ILD_TRANSPARENT);
  }
  dc->SelectObject(oldFont);
  dc->RestoreDC(saved);
}
