#include "skin/UXComboBox.h"

#include <algorithm>

#include "pal/resources.h"
#include "skin/SkinHelpers.h"
#include "skin/UXFrameWnd.h"

namespace UXStyle {

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kShownItems = 5;
}  // namespace

BEGIN_MESSAGE_MAP(CUXComboBox, CComboBox)
  ON_WM_PAINT()
  ON_WM_SYSCOLORCHANGE()
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
  ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

CUXComboBox::CUXComboBox() = default;

CUXComboBox::~CUXComboBox() {
  // Detaching deletes the frame object too.
  if (m_list && IsWindow(m_list)) DetachSkinScrollFrame(m_list);
  if (m_sheet) DeleteObject(m_sheet);
}

void CUXComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(&info)) {
    m_list = info.hwndList;
    m_edit = info.hwndItem;
  }
  m_sheet = static_cast<HBITMAP>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollSheet), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (m_list) m_frame = AttachSkinScrollFrame(CWnd::FromHandle(m_list), m_sheet);
  m_logFont = SkinPointFont(14);
  if (m_font.CreateFontIndirect(&m_logFont)) {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
  }
  SetItemSizes(200, 20);
  const DWORD kind = GetStyle() & 3;
  m_hasEdit = kind == CBS_DROPDOWN;
}

void CUXComboBox::SetItemSizes(int width, int height) {
  m_minDropWidth = std::max(m_minDropWidth, width);
  m_itemHeight = std::max(m_itemHeight, height);
  if (!m_hWnd) return;
  SetItemHeight(-1, static_cast<UINT>(m_itemHeight));
  for (int i = 0, n = GetCount(); i < n; ++i) SetItemHeight(i, static_cast<UINT>(m_itemHeight));
}

void CUXComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
  item->itemWidth = static_cast<UINT>(m_minDropWidth);
  item->itemHeight = static_cast<UINT>(m_itemHeight);
}

BOOL CUXComboBox::RefreshChildWindows() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(&info)) {
    m_list = info.hwndList;
    m_edit = info.hwndItem;
  }
  SetItemSizes(200, 20);
  SetExtendedUI(TRUE);
  return 1;
}

HWND CUXComboBox::GetListHost() const {
  if (!m_list) return nullptr;
  HWND parent = ::GetParent(m_list);
  return parent ? ::GetParent(parent) : nullptr;
}

void CUXComboBox::HideList() {
  if (HWND host = GetListHost()) ::ShowWindow(host, SW_HIDE);
  Invalidate();
}

void CUXComboBox::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  const int w = r.Width(), h = r.Height();
  const bool enabled = IsWindowEnabled() != FALSE;
  {
    CRect f = r;
    f.bottom -= 1;
    CPen pen(PS_SOLID, 2, enabled ? kFrameColor : kDisabledColor);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(f.left - 1, f.top - 1);
    dc.LineTo(f.right, f.top);
    dc.LineTo(f.right, f.bottom);
    dc.LineTo(f.left, f.bottom);
    dc.LineTo(f.left, f.top);
    dc.SelectObject(old);
  }
  {
    const CRect box(w - 18, 2, w - 2, h - 3);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const COLORREF color = enabled ? kBlack : kDisabledColor;
    CPen thick(PS_SOLID, 2, color), thin(PS_SOLID, 1, color);
    CPen* old = dc.SelectObject(&thick);
    dc.MoveTo(cx - 7, cy - 1);
    dc.LineTo(cx - 2, cy + 4);
    dc.LineTo(cx + 3, cy - 1);
    dc.SelectObject(&thin);
    dc.MoveTo(cx - 2, cy + 4);
    dc.LineTo(cx - 2, cy + 6);
    dc.SelectObject(old);
  }
  const CRect text(3, 3, (w - 18) - 3, (h - 1) - 3);
  if (m_hasEdit && m_edit) ::MoveWindow(m_edit, text.left, text.top, text.Width(), text.Height(), TRUE);
  DrawSelectionField(&dc, text);
}

void CUXComboBox::DrawSelectionField(CDC* dc, const CRect& rect) {
  WCHAR buffer[1025] = {};
  GetWindowText(buffer, 1025);
  CFont* old = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
  CRect field = rect;
  if (IsWindowEnabled()) {
    if (GetFocus() == this) {
      dc->FillSolidRect(&field, kSelectionColor);
      dc->SetBkColor(kSelectionColor);
      dc->SetTextColor(kWhite);
      dc->DrawFocusRect(&field);
      field.DeflateRect(1, 1);
    } else {
      dc->FillSolidRect(&field, GetSysColor(COLOR_WINDOW));
      dc->SetTextColor(kBlack);
    }
  } else {
    dc->FillSolidRect(&field, GetSysColor(COLOR_BTNFACE));
    dc->SetTextColor(kDisabledColor);
  }
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(buffer, -1, &field, DT_SINGLELINE | DT_VCENTER);
  dc->SetBkMode(mode);
  if (old) dc->SelectObject(old);
}

void CUXComboBox::DrawItemText(CDC* dc, const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) return;
  CString text;
  GetLBText(static_cast<int>(item->itemID), text);
  if (text.GetLength() == 0) return;
  CRect r(item->rcItem);
  r.left += 2;
  dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
}

void CUXComboBox::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CFont* oldFont = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
  if (IsWindowEnabled()) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
      const COLORREF back = selected ? kSelectionColor : GetSysColor(COLOR_WINDOW);
      CBrush brush(back);
      CPen pen(PS_SOLID, 1, back);
      CBrush* oldBrush = dc->SelectObject(&brush);
      CPen* oldPen = dc->SelectObject(&pen);
      const CRect r(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom - 1);
      dc->Rectangle(&r);
      dc->SelectObject(oldBrush);
      dc->SelectObject(oldPen);
      dc->SetBkColor(back);
      dc->SetTextColor(selected ? kWhite : kBlack);
      DrawItemText(dc, item);
    }
  } else {
    CBrush brush(kDisabledColor);
    CPen pen(PS_SOLID, 1, kDisabledColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawItemText(dc, item);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  if (oldFont) dc->SelectObject(oldFont);
}

void CUXComboBox::OnSysColorChange() {
  CRect client, dropped;
  GetClientRect(&client);
  GetDroppedControlRect(&dropped);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&dropped);
  MoveWindow(dropped.left, dropped.top, dropped.Width(), m_listHeight + client.Height(), TRUE);
}

void CUXComboBox::OnDropDown() {
  if (!m_list || GetFocus() != this) return;
  HWND host = GetListHost();
  if (!host) return;
  CRect window;
  GetWindowRect(&window);
  const int itemHeight = GetItemHeight(0);
  const int n = GetCount();
  m_listHeight = n > kShownItems ? itemHeight * kShownItems + kShownItems : n * (itemHeight + 1);
  int width = 0;
  {
    CClientDC dc(this);
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    for (int i = 0; i < n; ++i) {
      CString text;
      GetLBText(i, text);
      width = std::max<int>(width, dc.GetTextExtent(text).cx);
    }
    width += dc.GetTextExtent(u"0", 1).cx;
    if (old) dc.SelectObject(old);
  }
  if (n > kShownItems) width += GetSystemMetrics(SM_CXVSCROLL);
  width = std::max(width, m_minDropWidth);
  ::SetWindowPos(host, HWND_TOPMOST, window.left, window.bottom, width, m_listHeight, SWP_NOACTIVATE);
  ::ShowWindow(host, SW_SHOW);
}

void CUXComboBox::OnCloseUp() {
  if (m_list && GetFocus() == this) HideList();
}

void CUXComboBox::OnKillFocusReflect() { HideList(); }

BOOL CUXComboBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN && GetKeyState(VK_MENU) < 0) {
    if (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP) {
      pMsg->message = WM_LBUTTONDOWN;
      pMsg->wParam = MK_LBUTTON;
      pMsg->lParam = 0;
    } else if (pMsg->wParam == VK_F4) {
      HideList();
    }
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

}  // namespace UXStyle
