/*
 * Runs an owner-drawn radio button and the check box derived from it, with the checked state held
 * in m_checked rather than in the Windows control. Input handlers set the press and hover flags;
 * DrawItem takes focus and disabled from the draw request, draws the label and lets ChooseSlot
 * pick the picture. SetStateBitmap fills the slots with a picture and its mask, which FreeImages
 * gives up. FitToText derives the window size from font, caption offset and text, so it has to
 * follow a change of these.
 */
#include "skin/UXRadioButton.h"

#include <algorithm>
#include <vector>

#include "pal/resources.h"
#include "skin/SkinHelpers.h"
#include "skin/UXDialog.h"

namespace UXStyle {

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// BS_OWNERDRAW, BS_ICON and BS_NOTIFY.
constexpr DWORD kOwnerStyles = 0x404B;

// The ring of a circle by the midpoint algorithm, eight points a step.
void Ring(HDC dc, int cx, int cy, int radius, COLORREF color) {
  // While y climbs to the diagonal, the sign of d tells whether x must step inwards. Radius 3
  // starts with d = -2 and plots (3,0), (3,1) and (2,2), mirrored into the eight octants.
  int x = radius, y = 0, d = 1 - radius;
  while (y <= x) {
    for (const POINT p : {POINT{x, y}, POINT{y, x}, POINT{-y, x}, POINT{-x, y}, POINT{-x, -y}, POINT{-y, -x},
                          POINT{y, -x}, POINT{x, -y}})
      SetPixelV(dc, cx + p.x, cy + p.y, color);
    ++y;
    if (d < 0) {
      d += 2 * y + 1;
    } else {
      --x;
      d += 2 * (y - x) + 1;
    }
  }
}

// Makes a grey copy, or one darkened by a quarter. The caller owns the result, which is null when
// no bitmap could be made; the source must not be selected into another device context meanwhile.
HBITMAP CopyWith(HBITMAP source, int width, int height, COLORREF transparent, bool grey) {
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (copy) {
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF c = GetPixel(from, x, y);
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        COLORREF out = c;
        // The grey copy spares the transparent colour so that the same key still finds it, while
        // RGB(200, 100, 0) becomes 118 in each channel. The dark copy changes the background too,
        // white to 191, and SetStateBitmap scales its key alike.
        if (grey && c != transparent) {
          const BYTE v = static_cast<BYTE>(0.299 * r + 0.587 * g + 0.114 * b);
          out = RGB(v, v, v);
        } else if (!grey) {
          out = RGB(static_cast<BYTE>(r - 0.25 * r), static_cast<BYTE>(g - 0.25 * g), static_cast<BYTE>(b - 0.25 * b));
        }
        SetPixelV(to, x, y, out);
      }
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  DeleteDC(from);
  DeleteDC(to);
  return copy;
}

}  // namespace

// An escaped pair stays whole because DrawText shows it as one ampersand. "A&&B&C" passes over the
// pair at 1, finds the mark at 4 and gives "A&&BC", unless showMnemonic or the keyboard cues keep
// the mark.
std::u16string RadioCaptionToDraw(const std::u16string& caption, bool showMnemonic) {
  size_t amp = caption.find(u'&');
  if (amp != std::u16string::npos && amp + 1 < caption.size() && caption[amp + 1] == u'&')
    amp = caption.find(u'&', amp + 2);
  std::u16string shown = caption;
  if (amp != std::u16string::npos && !showMnemonic && !IsKeyboardCuesOn()) shown.erase(amp, 1);
  return shown;
}

BEGIN_MESSAGE_MAP(CUXRadioButton, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
  ON_WM_SETFOCUS()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CUXRadioButton::CUXRadioButton() { ResetColors(FALSE); }

CUXRadioButton::~CUXRadioButton() { FreeImages(TRUE); }

// The painting here takes colour 1 for the caption and the lit ring, 2 for the background and the
// unlit ring, and 4 for the dot.
int CUXRadioButton::SetColor(BYTE index, COLORREF color, BOOL repaint) {
  if (index > 5) return 1;
  m_colors[index] = color;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

int CUXRadioButton::ResetColors(BOOL repaint) {
  for (int i = 0; i < kColors; ++i) m_colors[i] = i == 2 ? kWhite : kBlack;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

void CUXRadioButton::BuildCaptionFont() {
  m_logFont = SkinPointFont(14);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_logFont);
}

void CUXRadioButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // Owner-drawn whatever button kind the template gave (OR-ing the bits
  // into a BS_RADIOBUTTON would make a kind of no button at all).
  ModifyStyle(BS_TYPEMASK, kOwnerStyles);
  BuildCaptionFont();
  if (m_font.GetSafeHandle()) {
    FitToText();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
  ResetColors(FALSE);
  Invalidate();
}

void CUXRadioButton::SetFontSize(int points, BOOL apply) {
  if (!apply) return;
  // The font is made in a local object first, so a failure leaves m_font and m_logFont as they
  // were. The height assumes 96 dots per inch: 12 points give 16.
  LOGFONTW font = m_logFont;
  font.lfHeight = MulDiv(points, 96, 72);
  CFont made;
  if (!made.CreateFontIndirect(&font)) return;
  m_logFont = font;
  m_font.DeleteObject();
  m_font.Attach(made.Detach());
  if (!m_hWnd) return;
  FitToText();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUXRadioButton::SetImageMode(BOOL on) {
  m_imageMode = on;
  if (on)
    for (int slot = 0; slot < kSlots; ++slot) LoadStateBitmap(slot, kRadioBitmaps[slot], kTransparent);
  FitToText();
}

void CUXRadioButton::LoadStateBitmap(int slot, UINT id, COLORREF transparent) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  // A resource that fails to load arrives as null, which SetStateBitmap treats as a plain repaint;
  // the slot keeps its picture.
  SetStateBitmap(slot, bitmap, transparent);
}

// Returns a one-bit mask, owned by the caller, that is white where the picture has the transparent
// colour. The picture itself is changed in place: with a white key, a second run would find no
// background, since it is black by then.
HBITMAP CUXRadioButton::CreateMaskBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent) {
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (!mask) return nullptr;
  HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap), oldTarget = SelectObject(target, mask);
  SetBkColor(source, transparent);
  BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The transparent pixels of the picture turn black, so that it can be
  // OR-ed over the mask.
  SetBkColor(source, kBlack);
  // The mask's 0 bits take this text colour, so the AND leaves the picture's own pixels as they
  // are.
  SetTextColor(source, kWhite);
  BitBlt(source, 0, 0, width, height, target, 0, 0, SRCAND);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  return mask;
}

// On success the slot owns the picture and deletes it when it is replaced or freed with del set.
// The second picture goes to slot 1, which ChooseSlot gives for checked and hovered, whatever slot
// the first one takes.
int CUXRadioButton::SetStateBitmap(int slot, HBITMAP bitmap, COLORREF transparent, INT_PTR second,
                                   COLORREF secondTransparent) {
  if (slot < 0 || slot >= kSlots) return 1;
  if (!bitmap) {
    if (m_hWnd) Invalidate();
    return 0;
  }
  auto fill = [&](int index, HBITMAP picture, COLORREF key) -> bool {
    BITMAP info{};
    // The slot is not touched until both size and mask have been obtained.
    if (GetObjectW(picture, sizeof info, &info) == 0) return false;
    HBITMAP mask = CreateMaskBitmap(picture, info.bmWidth, info.bmHeight, key);
    if (!mask) return false;
    Slot& s = m_images[index];
    if (s.bitmap && s.bitmap != picture) DeleteObject(s.bitmap);
    if (s.mask) DeleteObject(s.mask);
    s = Slot{picture, info.bmWidth, info.bmHeight, mask, key};
    return true;
  };
  // The copies are made before the mask blackens the picture's background.
  HBITMAP secondBitmap = nullptr;
  COLORREF secondKey = secondTransparent;
  if (second == kGreyCopy || second == kDarkCopy) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) != 0)
      secondBitmap = CopyWith(bitmap, info.bmWidth, info.bmHeight, transparent, second == kGreyCopy);
    secondKey = second == kGreyCopy ? transparent
                                    : RGB(static_cast<BYTE>(GetRValue(transparent) * 0.75),
                                          static_cast<BYTE>(GetGValue(transparent) * 0.75),
                                          static_cast<BYTE>(GetBValue(transparent) * 0.75));
  } else if (second) {
    secondBitmap = reinterpret_cast<HBITMAP>(second);
  }
  if (!fill(slot, bitmap, transparent) || (secondBitmap && !fill(1, secondBitmap, secondKey))) {
    FreeImages(TRUE);
    return 1;
  }
  if (m_hWnd) Invalidate();
  return 0;
}

void CUXRadioButton::FreeImages(BOOL del) {
  for (Slot& s : m_images) {
    if (del) {
      if (s.bitmap) DeleteObject(s.bitmap);
      if (s.mask) DeleteObject(s.mask);
    }
    s = Slot{};
  }
}

// Resizes the window to the caption and keeps its corner in place. Two lines of 16 pixels, the
// wider one 100, give a radio button 22 / 2 + 30 + 100 = 141 by 2 * 16 + 2 = 34. DrawLabel starts
// the text at the same sum of offsets.
void CUXRadioButton::FitToText() {
  if (!m_hWnd) return;
  CString caption;
  GetWindowText(caption);
  std::vector<std::u16string> lines;
  const std::u16string text(caption.GetString());
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(u'\n', at);
    if (end == std::u16string::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  CClientDC dc(this);
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  int widest = 0, lineHeight = 0;
  for (const auto& line : lines) {
    const CSize size = dc.GetTextExtent(line.c_str(), static_cast<int>(line.size()));
    widest = std::max<int>(widest, size.cx);
    lineHeight = std::max<int>(lineHeight, size.cy);
  }
  if (lines.empty()) lineHeight = dc.GetTextExtent(u"X", 1).cy;
  if (old) dc.SelectObject(old);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(&placement);
  const RECT& at = placement.rcNormalPosition;
  const int width = m_pictureSize / 2 + m_captionOffset + widest;
  const int height = lineHeight * static_cast<int>(lines.size()) + 2;
  MoveWindow(at.left, at.top, width, height, TRUE);
}

// When the focus is elsewhere, SetFocus leads through OnSetFocus into a nested call of this
// method. There the focus is already on this button, no further message comes, and the nesting
// ends.
void CUXRadioButton::SelectInGroup() {
  SetFocus();
  CWnd* parent = GetParent();
  if (!parent) return;
  HWND dialog = parent->m_hWnd;
  auto radioLike = [](HWND h) { return (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; };
  // Back to the group's first control.
  HWND first = nullptr;
  // Goes back to a control with WS_GROUP, or to the last radio button before some other control;
  // with neither, first stays null and no state changes.
  for (HWND at = m_hWnd;;) {
    if (GetWindowLongW(at, GWL_STYLE) & WS_GROUP) {
      first = at;
      break;
    }
    HWND previous = GetNextDlgGroupItem(dialog, at, TRUE);
    if (!previous || previous == m_hWnd || !radioLike(previous)) {
      if (previous && previous != m_hWnd && !radioLike(previous)) first = at;
      break;
    }
    at = previous;
  }
  if (!first) return;
  for (HWND at = first;;) {
    // The walk ends at a control that is no radio button or on return to the first. Skinned
    // buttons hold their own state, so they get SetChecked instead of the message.
    if (!radioLike(at)) break;
    if (auto* skinned = dynamic_cast<CUXRadioButton*>(CWnd::FromHandlePermanent(at)))
      skinned->SetChecked(at == m_hWnd);
    else
      SendMessageW(at, BM_SETCHECK, at == m_hWnd ? BST_CHECKED : BST_UNCHECKED, 0);
    ::InvalidateRect(at, nullptr, TRUE);
    HWND next = GetNextDlgGroupItem(dialog, at, FALSE);
    if (!next || next == first) break;
    at = next;
  }
}

BOOL CUXRadioButton::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_hWnd) {
    if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
    // Keys are swallowed while the mouse button is down, so the space bar cannot click during a
    // press.
    if (pMsg->message == WM_KEYDOWN && m_pressed) return TRUE;
  }
  return CButton::PreTranslateMessage(pMsg);
}

LRESULT CUXRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSKEYDOWN) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // A double click reaching the window acts as a second press.
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  return CButton::WindowProc(message, wParam, lParam);
}

void CUXRadioButton::OnLButtonDown(UINT, CPoint) {
  m_pressed = TRUE;
  // Must be read before Default, where the button takes the focus and may already become selected;
  // the pressed picture shows the state from before the press.
  m_checkedWhenPressed = m_checked;
  Default();
  if (m_selectOnMouse) SelectInGroup();
}

void CUXRadioButton::OnLButtonUp(UINT, CPoint) {
  // Cleared before Default, which sends the click notification. A check box toggles inside that
  // call, hence the repaint at the end.
  m_pressed = FALSE;
  m_checkedWhenPressed = m_checked;
  Default();
  if (m_selectOnMouse) SelectInGroup();
  Invalidate();
}

void CUXRadioButton::OnClicked() { SelectInGroup(); }

void CUXRadioButton::OnClickedReflect() { OnClicked(); }

void CUXRadioButton::OnSetFocus(CWnd*) {
  if (!m_selectOnMouse) {
    m_focus = TRUE;
    Default();
    return;
  }
  Default();
  SelectInGroup();
}

void CUXRadioButton::OnMouseMove(UINT flags, CPoint point) {
  Default();
  if ((flags & MK_LBUTTON) && !m_hover) return;
  ClientToScreen(&point);
  // During a press the capture also brings in moves from outside, so the window under the pointer
  // is looked up.
  if (WindowFromPoint(point) == m_hWnd && (m_trackHoverAlways || GetActiveWindow())) {
    if (!m_hover) {
      m_hover = TRUE;
      Invalidate();
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
      TrackMouseEvent(&track);
    }
  } else if (m_hover) {
    m_hover = FALSE;
    Invalidate();
  }
}

void CUXRadioButton::OnMouseLeave() {
  if (m_hover) {
    m_hover = FALSE;
    Invalidate();
  }
}

UINT CUXRadioButton::OnGetDlgCode() {
  const UINT code = static_cast<UINT>(Default());
  return code | (m_radioDlgCode ? DLGC_RADIOBUTTON : DLGC_BUTTON);
}

HBRUSH CUXRadioButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// Disabled outranks the other states, and hover outranks press and focus. An unchecked button
// gives 7 when idle, 5 with the focus and 6 under the mouse; a checked one gives 0, 4 and 1.
int CUXRadioButton::ChooseSlot(BOOL checked, BOOL disabled) const {
  int slot = 0;
  if (disabled)
    slot = checked ? 2 : 3;
  else if (m_pressed && m_imageMode)
    slot = m_checkedWhenPressed ? 8 : 9;
  else if (checked)
    slot = m_focus ? 4 : 0;
  else
    slot = m_focus ? 5 : 7;
  if (m_hover && !disabled) slot = checked ? 1 : 6;
  return slot;
}

void CUXRadioButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  auto* dialog = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
  m_showMnemonic = dialog && dialog->IsAltSeen();
  m_focus = (item->itemState & ODS_FOCUS) != 0;
  m_disabled = (item->itemState & ODS_DISABLED) != 0;
  const BOOL checked = m_checked;
  dc->SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_colors[2]);
  DrawFrameHook(dc, client);
  CString caption;
  GetWindowText(caption);
  const std::u16string text(caption.GetString());
  RECT textRect = item->rcItem;
  if (!text.empty()) DrawLabel(dc, text, item->rcItem, &textRect, checked, m_disabled);
  if (m_imageMode) {
    if (m_images[0].bitmap) DrawStateImage(dc, !text.empty(), item->rcItem, &textRect, checked, m_disabled);
    return;
  }
  Ring(dc->GetSafeHdc(), 7, 7, 7, (m_hover || checked) ? m_colors[1] : m_colors[2]);
  if (checked) {
    // The three rings leave the centre and its four diagonal neighbours bare; the thick-penned
    // ellipse goes over that area.
    for (int r : {3, 2, 1}) Ring(dc->GetSafeHdc(), 7, 7, r, m_colors[4]);
    CPen pen(PS_SOLID, 2, m_colors[4]);
    CPen* old = dc->SelectObject(&pen);
    dc->Ellipse(5, 5, 9, 9);
    dc->SelectObject(old);
  }
}

void CUXRadioButton::DrawLabel(CDC* dc, const std::u16string& caption, const RECT& item, RECT* text, BOOL, BOOL) {
  if (!m_font.GetSafeHandle()) return;
  CFont* old = dc->SelectObject(&m_font);
  const COLORREF oldColor = dc->SetTextColor(m_colors[1]);
  CRect r(item);
  r.left = m_pictureSize / 2 + m_captionOffset;
  if (text) *text = r;
  const std::u16string shown = RadioCaptionToDraw(caption, m_showMnemonic);
  dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &r, DT_WORDBREAK);
  dc->SetTextColor(oldColor);
  dc->SelectObject(old);
}

// The mask lays white around the picture and black beneath it; OR-ing the prepared picture fills
// the black and leaves the white. The surround is thus white whatever m_colors[2] holds. Without a
// caption the picture is centred across the item.
void CUXRadioButton::DrawStateImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT*, BOOL checked, BOOL disabled) {
  const Slot& slot = m_images[ChooseSlot(checked, disabled)];
  if (!slot.bitmap || !slot.mask) return;
  int left = item.left;
  if (!hasCaption) left = item.left + (item.right - item.left - slot.width) / 2;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  const COLORREF oldText = dc->SetTextColor(kBlack);
  const COLORREF oldBack = dc->SetBkColor(kWhite);
  HGDIOBJ old = memory.SelectObject(slot.mask);
  dc->BitBlt(left, item.top, slot.width, slot.height, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(slot.bitmap);
  dc->BitBlt(left, item.top, slot.width, slot.height, &memory, 0, 0, SRCPAINT);
  memory.SelectObject(old);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

// With this off, press and focus do not select; the click notification does the toggling.
CUXCheckBox::CUXCheckBox() { m_selectOnMouse = FALSE; }

void CUXCheckBox::PreSubclassWindow() {
  CUXRadioButton::PreSubclassWindow();
  ResetColors(TRUE);
  SetImageMode(TRUE);
}

// The smaller offset starts the caption at 22 / 2 + 15 = 26, and must be set before FitToText uses
// it.
void CUXCheckBox::SetImageMode(BOOL on) {
  m_captionOffset = 15;
  m_imageMode = on;
  if (on)
    for (int slot = 0; slot < kSlots; ++slot) LoadStateBitmap(slot, kCheckBitmaps[slot], kTransparent);
  FitToText();
}

void CUXCheckBox::OnClicked() {
  SetFocus();
  m_checked = !m_checked;
}

}  // namespace UXStyle
