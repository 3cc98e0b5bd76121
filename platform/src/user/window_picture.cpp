// Painting windows into their pictures: the invalid marks, BeginPaint and
// EndPaint, the default erase and control colours, the plain look of the
// layer's controls, owner drawing, and the picture of a window as a PNG.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "../gdi/screen_gdi_internal.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Guards both sets below. It is not recursive, so it is held only for the look-up or change itself
// and is released before a message is sent: a handler may call InvalidateRect, which takes it
// again through Mark.
std::mutex g_lock;
std::set<HWND> g_invalid;     // windows to paint
// A window in here is also in g_invalid: Mark adds to both under one lock, and BeginPaint and
// ForgetPaintMarks remove from both. Keep the two in step when adding another place that changes
// them.
std::set<HWND> g_erase;       // windows whose background is to be erased first

// The window the picture pass is painting on this thread, and whether it was
// made invalid again while it painted (it grew, say), so that it paints once more.
thread_local HWND painting = nullptr;
// Mark sets it when the window it is given is the one in painting; PaintTree reads it after
// WM_PAINT returns. Both variables are per thread, so an invalidation from another thread leaves
// its mark in g_invalid but asks for no second pass here.
thread_local bool painting_again = false;

// An erase request is only added here. A later call with erase false does not take back an earlier
// one, so the background is still erased at the next BeginPaint.
void Mark(HWND window, bool erase) {
  if (window == painting) painting_again = true;
  std::lock_guard hold(g_lock);
  g_invalid.insert(window);
  if (erase) g_erase.insert(window);
}

// The name is cut to 63 characters and a terminator. When the call fails the array stays zeroed
// and the result is an empty string, which matches no class in PaintControl.
std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The buffer has one character more than the length for the terminator that GetWindowTextW writes;
// the second resize takes it off again, so that size() counts the text alone.
std::u16string TextOf(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Compares class names without regard to case, folding only A to Z: u"BUTTON" equals u"Button",
// while letters outside ASCII must match exactly.
bool Same(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The brush the parent gives a control for its background (WM_CTLCOLOR*),
// with the colours it set on the context.
HBRUSH ControlColor(HWND control, HDC dc, UINT message) {
  // A combo's drop list asks through its combo.
  HWND combo = ComboOfList(control);
  // The combo stands in for the parent, so the colours of a drop list are decided where those of
  // its combo are.
  HWND parent = combo ? combo : GetParent(control);
  LRESULT brush = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control))
                         : 0;
  // The brush stays the property of whoever answered. The painters here fill with it and do not
  // delete it.
  if (brush) return reinterpret_cast<HBRUSH>(brush);
  // With no parent, or a parent that answers zero, the control's own default procedure chooses.
  // Either way the text colour set on the context is now the answerer's, so a painter that wants
  // another, such as grey for a disabled control, must set it after this call.
  return reinterpret_cast<HBRUSH>(DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
}

// Hands the drawing to the control's parent with WM_DRAWITEM; without a parent nothing is drawn.
// The painters ask for the whole item each time, hence the fixed ODA_DRAWENTIRE.
void DrawItem(HWND control, HDC dc, UINT type, UINT item, UINT state, RECT rect, ULONG_PTR data) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = type;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  dis.itemID = item;
  dis.itemAction = ODA_DRAWENTIRE;
  // The disabled and focus bits are worked out here from the control passed in, so callers give
  // only what they alone know, such as ODS_SELECTED. For a drop list the control passed is the
  // combo, and so its focus and enabled state are the ones reported.
  dis.itemState = state | (IsWindowEnabled(control) ? 0 : ODS_DISABLED) | (GetFocus() == control ? ODS_FOCUS : 0);
  dis.hwndItem = control;
  dis.hDC = dc;
  dis.rcItem = rect;
  dis.itemData = data;
  if (HWND parent = GetParent(control))
    SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void Frame(HDC dc, RECT r, int color) { FrameRect(dc, &r, GetSysColorBrush(color)); }

void Fill(HDC dc, RECT r, HBRUSH brush) { FillRect(dc, &r, brush); }

// Whether the control being painted hides its access keys' underlines (the
// keyboard cues are off and the user has not pressed Alt in its window).
thread_local bool hide_prefix = false;

// The length is passed on, so the view need not end in a zero. The rectangle is a copy:
// DT_CALCRECT would lose its result here, which is why code that measures calls DrawTextW itself.
void Text(HDC dc, std::u16string_view text, RECT r, UINT format) {
  if (hide_prefix) format |= DT_HIDEPREFIX;
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
}

void Image(HDC dc, HANDLE image, int x, int y) {
  if (!image) return;
  HDC memory = CreateCompatibleDC(dc);
  // A null result means that the handle could not be selected as a bitmap; then nothing is copied
  // and only the memory context is released. The image belongs to the caller and is put out of the
  // context again before that context is deleted.
  HGDIOBJ old = SelectObject(memory, image);
  if (old) {
    BITMAP bm{};
    GetObjectW(image, sizeof bm, &bm);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  DeleteDC(memory);
}

void Arrow(HDC dc, int cx, int cy, int color) {
  // A small downward triangle.
  for (int row = 0; row < 4; ++row) {
    // Each row loses a pixel at both ends. With cx = 10 and cy = 10 the first row covers x 7 to 13
    // at y 8, seven pixels, and the last covers x 10 alone at y 11.
    RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
    FillRect(dc, &line, GetSysColorBrush(color));
  }
}

// The same triangle pointing up.
void UpArrow(HDC dc, int cx, int cy, int color) {
  for (int row = 0; row < 4; ++row) {
    // The rows grow instead of shrinking: one pixel at cy - 2, then three, five and seven at cy +
    // 1.
    RECT line{cx - row, cy - 2 + row, cx + 1 + row, cy - 1 + row};
    FillRect(dc, &line, GetSysColorBrush(color));
  }
}

// An arrow pointing left or right, its tip at (cx, cy) give or take.
void SideArrow(HDC dc, int cx, int cy, bool right, int color) {
  for (int col = 0; col < 4; ++col) {
    // Column 0 is the tip, one pixel tall, and each further column steps back from it and gains a
    // pixel above and below. Pointing right the columns run from cx + 1 down to cx - 2, pointing
    // left from cx - 2 up to cx + 1.
    const int x = right ? cx + 1 - col : cx - 2 + col;
    RECT line{x, cy - col, x + 1, cy + 1 + col};
    FillRect(dc, &line, GetSysColorBrush(color));
  }
}

// An up-down control: two buttons, the upper one's arrow up, the lower
// one's down; side by side for a horizontal one, left and right. The arrows
// of a tab row grey the one that has nowhere to go.
void PaintUpDown(HWND window, HDC dc, RECT r, DWORD style) {
  Fill(dc, r, GetSysColorBrush(COLOR_BTNFACE));
  Frame(dc, r, COLOR_BTNSHADOW);
  if (style & UDS_HORZ) {
    const int middle = (r.left + r.right) / 2;
    // The left button's frame includes the middle column, which serves as the line between the two
    // buttons. For a control from 0 to 32 the middle is 16 and the line falls on x 16.
    Frame(dc, RECT{r.left, r.top, middle + 1, r.bottom}, COLOR_BTNSHADOW);
    int low = 0, high = 0;
    SendMessageW(window, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    const int pos = static_cast<int>(SendMessageW(window, UDM_GETPOS32, 0, 0));
    // Only inside a tab control does the position grey an arrow; elsewhere both follow the enabled
    // state alone.
    const bool row = Same(ClassOf(GetParent(window)), u"SysTabControl32");
    const bool enabled = IsWindowEnabled(window);
    const int cy = (r.top + r.bottom) / 2;
    // The smaller and larger bound are compared, not low and high as given, because an up-down's
    // range may run backwards. In a tab row with range 0 to 3, position 0 greys the left arrow and
    // position 3 the right one.
    SideArrow(dc, (r.left + middle) / 2, cy, false,
              enabled && !(row && pos <= std::min(low, high)) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    SideArrow(dc, (middle + r.right) / 2, cy, true,
              enabled && !(row && pos >= std::max(low, high)) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    return;
  }
  const int middle = (r.top + r.bottom) / 2;
  RECT upper{r.left, r.top, r.right, middle + 1};
  Frame(dc, upper, COLOR_BTNSHADOW);
  const int color = IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  const int cx = (r.left + r.right) / 2;
  UpArrow(dc, cx, (r.top + middle) / 2, color);
  Arrow(dc, cx, (middle + r.bottom) / 2 + 1, color);
}

void PaintButton(HWND button, HDC dc, RECT r, DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  // Owner drawing leaves before any colour is asked for or background filled, so the parent's
  // WM_DRAWITEM handler paints the whole button.
  if (type == BS_OWNERDRAW) {
    UINT state = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) ? ODS_SELECTED : 0;
    DrawItem(button, dc, ODT_BUTTON, 0, state, r, 0);
    return;
  }
  const bool enabled = IsWindowEnabled(button);
  const std::u16string text = TextOf(button);
  HBRUSH back = ControlColor(button, dc, WM_CTLCOLORBTN);
  // This has to follow ControlColor, whose answer may have set a text colour; grey must win for a
  // disabled button.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const UINT check = static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0));
  switch (type) {
    case BS_GROUPBOX: {
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      // The frame starts half a text line down so that it runs through the middle of the label: at
      // a text height of 16 it begins 8 pixels below the top. The inside is not filled, so what is
      // already there stays.
      Frame(dc, RECT{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom}, COLOR_BTNSHADOW);
      if (!text.empty()) {
        RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
        RECT measure = label;
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &measure,
                  DT_SINGLELINE | DT_CALCRECT | (hide_prefix ? DT_HIDEPREFIX : 0));
        // The label's own background breaks the frame with a margin of two pixels on each side.
        // With r.left 0 and a text 40 wide, the measured right is 48, so 6 to 50 is filled and the
        // text starts at 8. The minimum keeps a long label 8 pixels short of the right edge.
        label.right = std::min(label.right, measure.right + 2);
        label.left -= 2;
        Fill(dc, label, back);
        label.left += 2;
        Text(dc, text, label, DT_SINGLELINE | DT_LEFT);
      }
      return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      Fill(dc, r, back);
      const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
      // Centres the 13-pixel box on the height: a control 17 high puts it 2 pixels down. The label
      // starts at 17, which leaves 4 pixels after the box.
      int top = r.top + (r.bottom - r.top - 13) / 2;
      RECT box{r.left, top, r.left + 13, top + 13};
      HBRUSH white = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
      // A disabled box's mark is grey, as its label.
      const int mark = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
      if (radio) {
        HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        HGDIOBJ brush = SelectObject(dc, white);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED) {
          SelectObject(dc, GetSysColorBrush(mark));
          SelectObject(dc, GetStockObject(NULL_PEN));
          Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, brush);
        DeleteObject(SelectObject(dc, pen));
      } else {
        Fill(dc, box, white);
        Frame(dc, box, COLOR_BTNSHADOW);
        if (check == BST_CHECKED) {
          // A tick of two strokes.
          HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 2, GetSysColor(mark)));
          MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
          LineTo(dc, box.left + 5, box.top + 9);
          LineTo(dc, box.left + 10, box.top + 3);
          DeleteObject(SelectObject(dc, pen));
        } else if (check == BST_INDETERMINATE) {
          Fill(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, GetSysColorBrush(COLOR_BTNSHADOW));
        }
      }
      Text(dc, text, RECT{r.left + 17, r.top, r.right, r.bottom}, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      return;
    }
    default: {
      // A push button's face is the system's, whatever brush the parent returned. The text colour
      // set along with that brush still applies to the label.
      Fill(dc, r, GetSysColorBrush(COLOR_BTNFACE));
      const bool pushed = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
      const bool default_button = type == BS_DEFPUSHBUTTON;
      Frame(dc, r, default_button ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
      // A second line inside the first: a default button gets a highlight frame two pixels thick,
      // and another button shows the inner line only while it is pushed.
      if (default_button || pushed) Frame(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_HIGHLIGHT);
      // A bitmap button shows its image and no text, even when no image has been set. The centring
      // takes r as a client rectangle starting at zero: a picture 32 wide in a button 100 wide
      // goes to x 34.
      if (style & BS_BITMAP) {
        HANDLE image = reinterpret_cast<HANDLE>(SendMessageW(button, BM_GETIMAGE, 0, 0));
        BITMAP bm{};
        if (image && GetObjectW(image, sizeof bm, &bm))
          Image(dc, image, (r.right - bm.bmWidth) / 2, (r.bottom - bm.bmHeight) / 2);
        return;
      }
      Text(dc, text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      return;
    }
  }
}

void PaintStatic(HWND label, HDC dc, RECT r, DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  if (type == SS_OWNERDRAW) {
    DrawItem(label, dc, ODT_STATIC, 0, 0, r, 0);
    return;
  }
  // Asked for before the type is looked at, so the parent gets the message even for the
  // rectangles, frames and etched lines, which then use system colours.
  HBRUSH back = ControlColor(label, dc, WM_CTLCOLORSTATIC);
  switch (type) {
    case SS_ICON: {
      Fill(dc, r, back);
      HICON icon = reinterpret_cast<HICON>(SendMessageW(label, STM_GETICON, 0, 0));
      // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
      if (icon) DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
      return;
    }
    case SS_BITMAP: {
      Fill(dc, r, back);
      HANDLE image = reinterpret_cast<HANDLE>(SendMessageW(label, STM_GETIMAGE, IMAGE_BITMAP, 0));
      BITMAP bm{};
      // The height is taken without its sign before centring. An image that is missing, or whose
      // size cannot be read, falls to the other branch, where Image draws nothing for a null
      // handle.
      if ((style & SS_CENTERIMAGE) && image && GetObjectW(image, sizeof bm, &bm))
        Image(dc, image, (r.right - bm.bmWidth) / 2, (r.bottom - std::abs(bm.bmHeight)) / 2);
      else
        Image(dc, image, 0, 0);
      return;
    }
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      Fill(dc, r, GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME
                                   : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                         : COLOR_WINDOW));
      return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
      Frame(dc, r, type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_WHITEFRAME ? COLOR_WINDOW : COLOR_BTNSHADOW);
      return;
    case SS_ETCHEDHORZ:
      Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    case SS_ETCHEDVERT:
      Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    // What is left is text. A type with no case of its own is drawn left-aligned and wrapped,
    // unless the tests below say otherwise.
    default:
      break;
  }
  Fill(dc, r, back);
  if (!IsWindowEnabled(label)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  // SS_SIMPLE and SS_LEFTNOWORDWRAP do not wrap; the other text types break at words to stay
  // within the width.
  if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  Text(dc, TextOf(label), r, format);
}

void PaintEdit(HWND edit, HDC dc, RECT r, DWORD style) {
  // A read-only or disabled edit asks for its colours as a static does, so by default it gets the
  // button face instead of the window colour.
  const bool plain = (style & ES_READONLY) || !IsWindowEnabled(edit);
  HBRUSH back = ControlColor(edit, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Its border lies outside its client area (PaintChildBorder).
  Fill(dc, r, back);
  if (!IsWindowEnabled(edit)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::u16string text = TextOf(edit);
  // Each character is replaced by the password character before anything is drawn or measured:
  // three characters with an asterisk set become three asterisks.
  if (style & ES_PASSWORD) text.assign(text.size(), static_cast<char16_t>(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0)));
  // The edit's own formatting rectangle places the text, not the client area, which was only used
  // for the background.
  RECT inner{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inner));
  UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
  Text(dc, text, inner, DT_NOPREFIX | align | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
  // A multiline edit's bar tells its lines and the page its height shows:
  // disabled, without a thumb, while the text fits.
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT laid = inner;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &laid, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int line = std::max<int>(1, tm.tmHeight);
    const int lines = std::max(1, static_cast<int>((laid.bottom - laid.top + line - 1) / line));
    const int page = std::max(1, static_cast<int>((inner.bottom - inner.top) / line));
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, lines - 1, static_cast<UINT>(page), 0, 0};
    // Set without a redraw: during a picture pass PaintTree paints the bars after WM_PAINT has
    // returned and so shows this range. The position is not among the flags and keeps its value.
    SetScrollInfo(edit, SB_VERT, &info, FALSE);
  }
}

std::u16string ItemText(HWND control, UINT length_message, UINT text_message, int index) {
  LRESULT n = SendMessageW(control, length_message, static_cast<WPARAM>(index), 0);
  // A negative length is the control's error answer, for an index out of range say. It has to be
  // caught before it is turned into a size.
  if (n < 0) return {};
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  SendMessageW(control, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// A row whose tabs move the text on to the list's tab stops (dialog units
// of the font's average width), each piece drawn where its stop lies.
void TabbedRow(HWND list, HDC dc, std::u16string_view text, RECT r) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int unit = std::max<int>(1, tm.tmAveCharWidth);
  const std::vector<int> stops = ListBoxTabStops(list);
  auto next_stop = [&](int x) {
    const int at = x - r.left;
    // The first stop strictly beyond the text wins, so text that ends exactly on a stop moves on
    // to the following one. A stop is in quarters of the average width: stop 40 with a width of 8
    // lies 80 pixels in.
    for (int stop : stops)
      if (stop * unit / 4 > at) return r.left + stop * unit / 4;
    // A single stop repeats across the row, and without any the spacing is 32 units. At a width of
    // 6 that is 48 pixels, so text ending 50 pixels in continues at (50 / 48 + 1) * 48 = 96.
    const int every = (stops.size() == 1 ? stops[0] : 32) * unit / 4;
    if (stops.size() > 1) return x + 1;  // past the last stop: a space's worth
    return r.left + (at / every + 1) * every;
  };
  int x = r.left;
  size_t start = 0;
  // The test includes the end of the text, so a row that ends in a tab, or is empty, gives one
  // last empty piece, for which find returns npos and the loop leaves.
  while (start <= text.size()) {
    size_t tab = text.find(u'\t', start);
    std::u16string_view piece = text.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start);
    RECT place{x, r.top, r.right, r.bottom};
    Text(dc, piece, place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SIZE size{};
    GetTextExtentPoint32W(dc, piece.data(), static_cast<int>(piece.size()), &size);
    if (tab == std::u16string_view::npos) break;
    x = next_stop(x + size.cx);
    start = tab + 1;
  }
}

void PaintListBox(HWND list, HDC dc, RECT r, DWORD style) {
  HBRUSH back = ControlColor(list, dc, WM_CTLCOLORLISTBOX);
  Fill(dc, r, back);
  const bool owner_drawn = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  // The rows move left by what the list has scrolled sideways, and are as
  // wide as its horizontal extent when that is wider.
  const int left = ListBoxScrolledLeft(list);
  // For a client 100 wide, an extent of 150 and 30 pixels scrolled, a row runs from -30 to 120:
  // its full 150 pixels, shifted left. A highlight or an owner's drawing thus covers the whole
  // row, not just the visible part.
  const LONG right = std::max<LONG>(r.right, r.left + ListBoxExtent(list)) - left;
  int y = r.top;
  // Starts at the first visible row and stops at the bottom edge, so the work follows the visible
  // rows and not the length of the list. A row cut by the edge is still drawn.
  for (int i = std::max(0, static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0))); i < count && y < r.bottom;
       ++i) {
    int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    // Keeps y advancing even when the list gives an error or zero for the height.
    if (height <= 0) height = 16;
    RECT item{r.left - left, y, right, y + height};
    // Only a positive answer counts: the error value is negative and would pass a plain test for
    // nonzero.
    const bool selected = SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    if (owner_drawn) {
      // A combo's drop list draws its items as the combo's.
      HWND combo = ComboOfList(list);
      const bool dropped = combo != nullptr;
      // With the combo passed as the control, DrawItem takes its id, focus and enabled state and
      // sends the message to the combo's parent. The item data still comes from the list that
      // holds the rows.
      DrawItem(dropped ? combo : list, dc, dropped ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(i),
               selected ? ODS_SELECTED : 0, item,
               static_cast<ULONG_PTR>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    } else {
      if (selected) {
        Fill(dc, item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        // The text colour stays on the context from row to row, so each unselected row sets it
        // again; otherwise the rows after a selected one would keep the highlight's colour.
        SetTextColor(dc, GetSysColor(IsWindowEnabled(list) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      }
      SetBkMode(dc, TRANSPARENT);
      RECT text{item.left + 2, item.top, item.right, item.bottom};
      if (style & LBS_USETABSTOPS)
        TabbedRow(list, dc, ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, i), text);
      else
        Text(dc, ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, i), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    y += height;
  }
}

// The list-box styles of a combo's drop list: its combo's owner drawing.
DWORD ComboListStyle(HWND list) {
  // The result holds the owner-draw bits and nothing else, so a drop list that is not owner-drawn
  // takes the plain text path in PaintListBox, without tab stops.
  const DWORD combo = static_cast<DWORD>(GetWindowLongW(ComboOfList(list), GWL_STYLE));
  return ((combo & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) | ((combo & CBS_OWNERDRAWVARIABLE) ? LBS_OWNERDRAWVARIABLE : 0);
}

void PaintComboBox(HWND combo, HDC dc, RECT r, DWORD style) {
  HBRUSH back = ControlColor(combo, dc, WM_CTLCOLOREDIT);
  // The closed box: the selection field and the arrow button.
  const LONG field_height = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  // Only the closed box is painted, even if the window is taller, as it may be when its size
  // includes room for the list.
  RECT box{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + ComboClosedHeight(std::max<LONG>(field_height, 1)))};
  Fill(dc, box, back);
  Frame(dc, box, COLOR_BTNSHADOW);
  RECT button{box.right - 17, box.top + 1, box.right - 1, box.bottom - 1};
  Fill(dc, button, GetSysColorBrush(COLOR_BTNFACE));
  Arrow(dc, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
        IsWindowEnabled(combo) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  RECT field{box.left + kComboFieldInset, box.top + kComboFieldInset, button.left - 1, box.bottom - kComboFieldInset};
  const int selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    ULONG_PTR data = selection >= 0
                         ? static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0))
                         : 0;
    // What the owner draws stays within a line around the selection field,
    // inside the box's edge: a picture taller than the field leaves the frame
    // whole.
    const RECT inside{field.left - 1, field.top - 1, field.right + 1, field.bottom + 1};
    HRGN closed = CreateRectRgnIndirect(&inside);
    SelectClipRgn(dc, closed);
    // With nothing selected the item is -1, which the owner sees as the largest UINT, and the data
    // is 0. The owner is still called, so that it can draw the empty field.
    DrawItem(combo, dc, ODT_COMBOBOX, static_cast<UINT>(selection), ODS_COMBOBOXEDIT, field, data);
    // SelectClipRgn works with a copy, so the region is still this function's to delete. The clip
    // is taken off so that later drawing on this context is not cut to the field.
    SelectClipRgn(dc, nullptr);
    DeleteObject(closed);
    return;
  }
  // The two low style bits hold the combo's kind. A drop-down list shows its selected item, or
  // nothing without a selection; the other kinds show the window's own text, which need not be any
  // item.
  std::u16string text = (style & 0x3) == CBS_DROPDOWNLIST
                            ? (selection >= 0 ? ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, selection) : u"")
                            : TextOf(combo);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(combo)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  Text(dc, text, RECT{field.left + 1, field.top, field.right, field.bottom}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// A date and time picker: its fields on the window colour in a frame, with
// the drop-down button of its calendar at the right, or an up-down for a
// picker of DTS_UPDOWN (a time picker's); grey when disabled.
void PaintDateTimePicker(HWND picker, HDC dc, RECT r, DWORD style) {
  const bool enabled = IsWindowEnabled(picker);
  Fill(dc, r, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  Frame(dc, r, COLOR_BTNSHADOW);
  const int ink = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  RECT button{r.right - 17, r.top + 1, r.right - 1, r.bottom - 1};
  if (style & DTS_UPDOWN) {
    // Passing style 0 picks the vertical arrangement and keeps PaintUpDown from sending up-down
    // messages to the picker, which is not an up-down control.
    PaintUpDown(picker, dc, RECT{button.left, r.top, r.right, r.bottom}, 0);
  } else {
    Fill(dc, button, GetSysColorBrush(COLOR_BTNFACE));
    Arrow(dc, (button.left + button.right) / 2, (button.top + button.bottom) / 2, ink);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(ink));
  Text(dc, TextOf(picker), RECT{r.left + 3, r.top, button.left - 1, r.bottom}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintProgress(HWND bar, HDC dc, RECT r, DWORD style) {
  // The colours the control was given, else the system's.
  auto brush_of = [](COLORREF color, int fallback, HBRUSH* made) {
    // The system's brush is shared and must not be deleted. Only a brush created here is stored
    // through made, and those are the ones deleted at the end.
    if (color == CLR_DEFAULT) return GetSysColorBrush(fallback);
    *made = CreateSolidBrush(color);
    return *made;
  };
  HBRUSH made_back = nullptr, made_bar = nullptr;
  Fill(dc, r, brush_of(static_cast<COLORREF>(SendMessageW(bar, PBM_GETBKCOLOR, 0, 0)), COLOR_3DLIGHT, &made_back));
  Frame(dc, r, COLOR_BTNSHADOW);
  const int pos = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
  PBRANGE range{};
  SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  // An empty or reversed range draws no bar; the test also keeps the division below from dividing
  // by zero and gives clamp its bounds in order.
  if (range.iHigh > range.iLow) {
    const bool vertical = (style & PBS_VERTICAL) != 0;
    const long long extent = vertical ? r.bottom - r.top - 2 : r.right - r.left - 2;
    // The product is taken in 64 bits, as extent is a long long. In a bar 102 wide the frame
    // leaves 100, so position 50 in a range of 0 to 200 fills 25 pixels, x 1 up to 26. A vertical
    // bar grows from the bottom.
    const LONG filled = static_cast<LONG>(extent * (std::clamp(pos, range.iLow, range.iHigh) - range.iLow) /
                                          (static_cast<long long>(range.iHigh) - range.iLow));
    const RECT part = vertical ? RECT{r.left + 1, r.bottom - 1 - filled, r.right - 1, r.bottom - 1}
                               : RECT{r.left + 1, r.top + 1, r.left + 1 + filled, r.bottom - 1};
    Fill(dc, part, brush_of(static_cast<COLORREF>(SendMessageW(bar, PBM_GETBARCOLOR, 0, 0)), COLOR_HIGHLIGHT, &made_bar));
  }
  if (made_back) DeleteObject(made_back);
  if (made_bar) DeleteObject(made_bar);
}

// A trackbar: a sunken channel along the bar, 8 pixels in from each end,
// and a raised thumb 10 pixels across over the channel at the position's
// share of the range.
void PaintTrackbar(HWND bar, HDC dc, RECT r, DWORD style) {
  Fill(dc, r, GetSysColorBrush(COLOR_BTNFACE));
  const bool vertical = (style & TBS_VERT) != 0;
  const LONG inset = 8;
  const LONG mid = vertical ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
  const RECT channel = vertical ? RECT{mid - 2, r.top + inset, mid + 2, r.bottom - inset}
                                : RECT{r.left + inset, mid - 2, r.right - inset, mid + 2};
  // Three fills, each smaller, make the sunken edge: the first shows on at the right and bottom as
  // highlight, the second at the left and top as shadow, the third is the floor.
  Fill(dc, channel, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  Fill(dc, RECT{channel.left, channel.top, channel.right - 1, channel.bottom - 1}, GetSysColorBrush(COLOR_BTNSHADOW));
  Fill(dc, RECT{channel.left + 1, channel.top + 1, channel.right - 1, channel.bottom - 1},
       GetSysColorBrush(COLOR_3DLIGHT));
  const LONG low = static_cast<LONG>(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0));
  const LONG high = static_cast<LONG>(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0));
  const LONG pos = static_cast<LONG>(SendMessageW(bar, TBM_GETPOS, 0, 0));
  const long long extent = vertical ? channel.bottom - channel.top : channel.right - channel.left;
  // In a bar 116 wide the channel runs from 8 to 108. Position 3 in a range of 0 to 10 is 30
  // along, the centre is 38 and the thumb covers 33 to 43. An empty range puts the thumb at the
  // start, which also avoids dividing by zero.
  const LONG along = high > low ? static_cast<LONG>(extent * (std::clamp(pos, low, high) - low) /
                                                    (static_cast<long long>(high) - low))
                                : 0;
  const LONG centre = (vertical ? channel.top : channel.left) + along;
  RECT thumb = vertical ? RECT{r.left + 2, centre - 5, r.right - 2, centre + 5}
                        : RECT{centre - 5, r.top + 2, centre + 5, r.bottom - 2};
  // The thumb's edges come from overlapping fills, so their order matters: dark shadow remains at
  // the right and bottom, highlight at the left and top, and a line of shadow just inside the dark
  // one.
  Fill(dc, thumb, GetSysColorBrush(COLOR_3DDKSHADOW));
  Fill(dc, RECT{thumb.left, thumb.top, thumb.right - 1, thumb.bottom - 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  Fill(dc, RECT{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1}, GetSysColorBrush(COLOR_BTNSHADOW));
  Fill(dc, RECT{thumb.left + 1, thumb.top + 1, thumb.right - 2, thumb.bottom - 2}, GetSysColorBrush(COLOR_BTNFACE));
}

// Tabs: a raised panel below a row of tabs, each framed on three sides
// with its label; the selected one stands two pixels taller and wider and
// opens into the panel.
void PaintTabs(HWND tabs, HDC dc, RECT r) {
  Fill(dc, r, GetSysColorBrush(COLOR_BTNFACE));
  RECT area = r;
  // With FALSE the message turns the control's rectangle into the area inside the panel; the
  // panel's top edge is derived from that, so it follows the height of the tab row.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  const LONG top = area.top - 4;  // the panel's top edge, below the tab row
  // Draws the lit left and top edges and the two-tone right one. With open_bottom the bottom lines
  // are left out and the left line runs to the end, so the box joins what lies below.
  auto raised = [&](RECT box, bool open_bottom) {
    Fill(dc, RECT{box.left, box.top, box.right - 1, box.top + 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    Fill(dc, RECT{box.left, box.top, box.left + 1, box.bottom - (open_bottom ? 0 : 1)},
         GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    Fill(dc, RECT{box.right - 2, box.top + 1, box.right - 1, box.bottom}, GetSysColorBrush(COLOR_BTNSHADOW));
    Fill(dc, RECT{box.right - 1, box.top + 1, box.right, box.bottom}, GetSysColorBrush(COLOR_3DDKSHADOW));
    if (!open_bottom) {
      Fill(dc, RECT{box.left + 1, box.bottom - 2, box.right - 1, box.bottom - 1}, GetSysColorBrush(COLOR_BTNSHADOW));
      Fill(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
  };
  raised(RECT{r.left, top, r.right, r.bottom}, false);
  const int n = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  const int current = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // The selected tab last, so that it covers its neighbours' edges.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const bool selected = i == current;
      if (selected != (pass == 1)) continue;
      RECT box{};
      if (!SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&box))) continue;
      // The tab reaches one pixel into the panel and covers its top highlight. The selected tab
      // leaves that gap, which makes it open into the panel; for the others the line is drawn
      // again below.
      box.bottom = top + 1;
      // A selected tab given as 50 to 100 with top 2 becomes 48 to 102 with top 0.
      if (selected) box = RECT{box.left - 2, box.top - 2, box.right + 2, top + 1};
      Fill(dc, box, GetSysColorBrush(COLOR_BTNFACE));
      raised(box, true);
      if (!selected) Fill(dc, RECT{box.left, top, box.right, top + 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      WCHAR text[256] = {};
      TCITEMW item{TCIF_TEXT, 0, 0, text, 256, 0, 0};
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      Text(dc, text, RECT{box.left, box.top + (selected ? 1 : 0), box.right, top}, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
  }
}

// The plain look of the layer's own control classes; false for a window of
// any other class.
bool PaintControl(HWND window, HDC dc) {
  const std::u16string cls = ClassOf(window);
  // Set before any painter runs, because Text and the group box's measuring read it. It keeps its
  // value until the next control is painted on this thread.
  hide_prefix = !ShowsKeyboardCues(window);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  RECT r{};
  GetClientRect(window, &r);
  // The font goes onto the context before the painters run, as several of them measure text with
  // it. A control that has been given none uses the stock GUI font.
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))
    SelectObject(dc, font);
  else
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  if (Same(cls, u"Button")) {
    PaintButton(window, dc, r, style);
  } else if (Same(cls, u"Static")) {
    PaintStatic(window, dc, r, style);
  } else if (Same(cls, u"Edit")) {
    PaintEdit(window, dc, r, style);
  } else if (Same(cls, u"ListBox")) {
    PaintListBox(window, dc, r, style);
  } else if (Same(cls, u"ComboLBox")) {
    // ComboListStyle replaces the list's own style, since the owner-draw choice was made on the
    // combo.
    PaintListBox(window, dc, r, ComboListStyle(window));
  } else if (Same(cls, u"ComboBox")) {
    PaintComboBox(window, dc, r, style);
  } else if (Same(cls, u"ScrollBar")) {
    PaintScrollBarControl(window, dc, r);
  } else if (Same(cls, u"tooltips_class32")) {
    // A tip: its text on the info colours, in a thin frame.
    Fill(dc, r, GetSysColorBrush(COLOR_INFOBK));
    Frame(dc, r, COLOR_WINDOWFRAME);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    Text(dc, TextOf(window), RECT{r.left + 4, r.top, r.right - 4, r.bottom}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  } else if (Same(cls, u"msctls_progress32")) {
    PaintProgress(window, dc, r, style);
  } else if (Same(cls, u"SysTabControl32")) {
    PaintTabs(window, dc, r);
  } else if (Same(cls, u"msctls_updown32")) {
    PaintUpDown(window, dc, r, style);
  } else if (Same(cls, u"msctls_trackbar32")) {
    PaintTrackbar(window, dc, r, style);
  } else if (Same(cls, u"SysDateTimePick32")) {
    PaintDateTimePicker(window, dc, r, style);
  } else {
    return false;
  }
  return true;
}

// A view's border kept outside its client area: one line for WS_BORDER,
// a sunken edge (shadow over dark shadow, light under highlight) for
// WS_EX_CLIENTEDGE.
void PaintChildBorder(HWND window, HDC dc, POINT origin) {
  const LONG edge = ChildBorder(window);
  if (edge <= 0) return;
  RECT r{};
  GetWindowRect(window, &r);
  // Moves the window's screen rectangle into the parent's client coordinates: a window at 110, 220
  // under a parent whose client area starts at 100, 200 is framed at 10, 20.
  r = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
    Frame(dc, r, COLOR_BTNSHADOW);
    return;
  }
  auto sides = [&](RECT box, LONG width, int top_left, int bottom_right) {
    // The later fills decide the corners: the bottom line takes the lower left one, while the
    // right line starts below the top line and leaves it the upper right one.
    Fill(dc, RECT{box.left, box.top, box.right, box.top + width}, GetSysColorBrush(top_left));
    Fill(dc, RECT{box.left, box.top, box.left + width, box.bottom}, GetSysColorBrush(top_left));
    Fill(dc, RECT{box.left, box.bottom - width, box.right, box.bottom}, GetSysColorBrush(bottom_right));
    Fill(dc, RECT{box.right - width, box.top + width, box.right, box.bottom}, GetSysColorBrush(bottom_right));
  };
  // An edge of 2 gives one pixel for each ring; with an odd width the inner ring gets the extra
  // pixel.
  const LONG outer = edge / 2, inner = edge - outer;
  sides(r, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  sides(RECT{r.left + outer, r.top + outer, r.right - outer, r.bottom - outer}, inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// A hidden child is not painted; the window asked for is, shown or not, so
// that a dialog can be looked at before it shows.
void PaintTree(HWND window, bool root) {
  if (!root && !(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE)) return;
  // Marks the window with erase before WM_PAINT goes out, so that BeginPaint sends WM_ERASEBKGND
  // and nothing of the previous picture shows through. It comes before painting is set, so it does
  // not count as an invalidation during the paint.
  Mark(window, true);
  // A child's own border and bars lie in its parent's client area. As on
  // Windows, the border is painted before the client, so that what the
  // window draws over its frame during WM_PAINT stays; the bars follow the
  // paint, which may have set their ranges.
  const auto parent_dc = [](HWND child, const std::shared_ptr<Window>& w, auto paint) {
    // A window without WS_CHILD or without a parent has no parent's client area to draw in, so its
    // border and bars are not drawn here.
    if (!(w->style & WS_CHILD) || !w->parent) return;
    if (HDC dc = GetDC(w->parent)) {
      POINT origin{0, 0};
      ClientToScreen(w->parent, &origin);
      paint(child, dc, origin);
      ReleaseDC(w->parent, dc);
    }
  };
  auto w = Find(window, false);
  if (!w) return;
  if (ChildBorder(window) > 0) parent_dc(window, w, PaintChildBorder);
  {
    const HWND outer = painting;
    painting = window;
    painting_again = false;
    SendMessageW(window, WM_PAINT, 0, 0);
    // The window is painted once more at most, even if it invalidates itself each time; otherwise
    // such a window would never finish. IsWindow is asked because the handler may have destroyed
    // it.
    if (painting_again && IsWindow(window)) {
      painting_again = false;
      // Marked again because the first BeginPaint has taken the marks off; without this the second
      // paint would not erase. As painting still holds this window, the call also sets
      // painting_again, which is cleared below.
      Mark(window, true);
      SendMessageW(window, WM_PAINT, 0, 0);
    }
    painting = outer;
    painting_again = false;
  }
  // Looked up again because the WM_PAINT handler may have destroyed the window, or changed its
  // styles and children.
  w = Find(window, false);
  if (!w) return;
  if (w->style & (WS_VSCROLL | WS_HSCROLL)) parent_dc(window, w, PaintOwnScrollBars);
  // A copy, since painting a child can run code that adds or removes children while the loop goes
  // on. A child gone by its turn is dropped by the style test or by Find.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) PaintTree(child, false);
}

}  // namespace

LRESULT DefaultPaint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return 0;
  // For a window of another class this draws nothing, but BeginPaint has still erased the
  // background and taken off the marks, so the window no longer counts as invalid.
  PaintControl(window, dc);
  EndPaint(window, &ps);
  return 0;
}

LRESULT DefaultErase(HWND window, HDC dc) {
  auto w = Find(window, false);
  if (!w) return 0;
  HBRUSH brush = nullptr;
  if (w->is_dialog) {
    // A dialog asks itself for its background, so its own procedure can give it a colour. An
    // answer of zero falls back to the button face.
    brush = reinterpret_cast<HBRUSH>(SendMessageW(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(window)));
    if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  } else {
    brush = w->window_class ? w->window_class->background : nullptr;
  }
  // Zero tells BeginPaint that nothing was erased, and it then sets fErase to TRUE for the
  // painting code to see.
  if (!brush) return 0;
  RECT r{};
  GetClientRect(window, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT DefaultControlColor(UINT message, HDC dc) {
  // Edits and list boxes get the window colour, the other control messages the button face. The
  // brush is the system's and must not be deleted by the receiver.
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

void Touch(Window& w, UINT message) {
  switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
    case WM_NCHITTEST:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // These messages ask for something or belong to painting itself. If they counted as a touch,
      // merely looking at a window or painting it would make NeedsPaint true again.
      return;
    default:
      // Any other message is taken as a possible change, even one that only reads, such as
      // BM_GETCHECK. This can cost a needless paint. Relaxed order is enough for a flag that is
      // not used to publish other data.
      w.touched.store(true, std::memory_order_relaxed);
  }
}

namespace {
void Untouch(HWND window) {
  auto w = Find(window, false);
  if (!w) return;
  w->touched.store(false, std::memory_order_relaxed);
  const std::vector<HWND> children = w->children;
  // Goes through hidden children too, although PaintTree did not paint them.
  for (HWND child : children) Untouch(child);
}
}  // namespace

bool NeedsPaint(HWND window) {
  {
    // The inner block releases the lock before the children are looked at, because each of them
    // comes back here and takes it again.
    std::lock_guard hold(g_lock);
    if (g_invalid.count(window)) return true;
  }
  auto w = Find(window, false);
  if (!w) return false;
  if (w->touched.load(std::memory_order_relaxed)) return true;
  const std::vector<HWND> children = w->children;
  return std::any_of(children.begin(), children.end(), [](HWND child) {
    // A hidden child does not count, matching PaintTree, which skips it. Its marks and touched
    // flag are still seen once it is visible.
    return (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) && NeedsPaint(child);
  });
}

void ForgetPaintMarks(HWND window) {
  // Drops the marks without painting, so that they do not stay in the sets under a handle that is
  // no longer of interest.
  std::lock_guard hold(g_lock);
  g_invalid.erase(window);
  g_erase.erase(window);
}

}  // namespace pal::user

using namespace pal::user;

HDC BeginPaint(HWND window, PAINTSTRUCT* ps) {
  if (!ps) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *ps = PAINTSTRUCT{};
  HDC dc = pal::gdi::WindowDc(window);
  if (!dc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool erase = false;
  {
    std::lock_guard hold(g_lock);
    // The marks are taken off before anything is painted, so an invalidation that arrives during
    // the erase or the paint makes a new mark and is not lost.
    erase = g_erase.erase(window) != 0;
    g_invalid.erase(window);
  }
  ps->hdc = dc;
  // The marks hold no rectangles, so the area to paint is the whole client area each time.
  GetClientRect(window, &ps->rcPaint);
  // Sent after the lock is released, since the handler may invalidate the window. fErase becomes
  // TRUE only if an erase was due and the handler returned zero.
  if (erase) ps->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Gives back the context that BeginPaint stored in the structure; the marks were already cleared
  // there.
  ReleaseDC(window, ps->hdc);
  return TRUE;
}

PAL_EXPORT BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
  // A null window succeeds without marking anything. Otherwise the rectangle is ignored and the
  // whole window is marked; no paint message is sent from here.
  if (!window) return TRUE;
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Mark(window, erase != FALSE);
  return TRUE;
}

PAL_EXPORT BOOL UpdateWindow(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool marked = false;
  {
    std::lock_guard hold(g_lock);
    marked = g_invalid.count(window) != 0;
  }
  // WM_PAINT is sent directly, so the window has painted when this returns. The mark goes only
  // when the handler calls BeginPaint; a handler that does not leaves the window invalid.
  if (marked) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT*, HANDLE, UINT flags) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The list grows while the loop reads it, by index because an insert may move the storage. Each
  // window's children are added at the end, so the order is the window, its children, then theirs,
  // and parents are updated before what lies on them.
  std::vector<HWND> windows{window};
  if (flags & RDW_ALLCHILDREN)
    for (size_t i = 0; i < windows.size(); ++i)
      if (auto w = Find(windows[i], false)) windows.insert(windows.end(), w->children.begin(), w->children.end());
  if (flags & RDW_INVALIDATE)
    for (HWND w : windows) Mark(w, (flags & RDW_ERASE) != 0);
  // A paint message without anything invalid: the window paints, its
  // background stays.
  else if (flags & RDW_INTERNALPAINT)
    for (HWND w : windows) Mark(w, false);
  // UpdateWindow sends only to windows that are still marked, and fails without effect for one
  // that an earlier handler has destroyed.
  if (flags & RDW_UPDATENOW)
    for (HWND w : windows) UpdateWindow(w);
  return TRUE;
}

BOOL pal::ui::PaintWindow(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  pal::gdi::ForgetGonePictures();
  // The window is painted even when it is hidden, but its hidden children are not. Untouch must
  // come after this, because the painters send messages that Touch counts as changes.
  PaintTree(window, true);
  // What it took before and while painting is on its picture now.
  Untouch(window);
  return TRUE;
}

BOOL pal::ui::SavePicture(HWND window, const std::u16string& path) {
  // Paints the window first, so that the file shows its present state.
  if (!PaintWindow(window)) return FALSE;
  HWND top = GetAncestor(window, GA_ROOT);
  SURFOBJ* picture = pal::gdi::Picture(top ? top : window);
  if (!picture) return FALSE;
  RECT r{};
  GetClientRect(window, &r);
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  // Made compatible with the window's context, because a new memory context holds a monochrome
  // bitmap and would give a copy without colour. The minimum of 1 keeps an empty client area from
  // asking for a bitmap of no size.
  HBITMAP copy = CreateCompatibleBitmap(source, std::max<LONG>(1, r.right), std::max<LONG>(1, r.bottom));
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
  // The copy is put out of the memory context before that context is deleted, and is then free to
  // be read for the file and deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(window, source);
  // The window's area as a surface of its own.
  BOOL saved = pal::gdi::SaveBitmapPng(copy, path);
  DeleteObject(copy);
  return saved;
}

// Reads the picture as it stands, in client coordinates, without painting first; call PaintWindow
// before it for current colours. CLR_INVALID stands for a window that does not exist, and GetPixel
// gives the same for a point outside the area.
COLORREF pal::ui::PictureColor(HWND window, int x, int y) {
  if (!IsWindow(window)) return CLR_INVALID;
  HDC dc = GetDC(window);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}
