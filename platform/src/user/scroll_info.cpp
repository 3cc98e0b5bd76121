// Scroll bars as SCROLLINFO describes them: the range, the page and the
// position of a scroll bar control or of a window's own bars, and the calls
// that set, read, show and enable them.
#include <algorithm>
#include <map>
#include <mutex>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "window_table.h"

namespace pal::user {
namespace {

struct WindowBars {
  ScrollData bars[2];  // SB_HORZ, SB_VERT
};

std::mutex g_lock;
std::map<HWND, WindowBars> g_bars;

}  // namespace

int ApplyScrollInfo(ScrollData* data, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    data->min = info.nMin;
    data->max = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) {
    const long long span = static_cast<long long>(data->max) - data->min + 1;
    data->page = static_cast<UINT>(std::min<long long>(info.nPage, span));
  }
  if (info.fMask & SIF_POS) data->pos = info.nPos;
  // The position stays where a whole page still fits.
  const long long last = static_cast<long long>(data->max) - std::max<long long>(static_cast<long long>(data->page) - 1, 0);
  data->pos = static_cast<int>(std::clamp<long long>(data->pos, data->min, std::max<long long>(data->min, last)));
  return data->pos;
}

bool ReadScrollInfo(const ScrollData& data, SCROLLINFO* info) {
  if (!info || info->cbSize != sizeof(SCROLLINFO) || !(info->fMask & SIF_ALL)) return false;
  if (info->fMask & SIF_RANGE) {
    info->nMin = data.min;
    info->nMax = data.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = data.page;
  if (info->fMask & SIF_POS) info->nPos = data.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = data.track;
  return true;
}

int ScrolledTop(WORD code, WORD thumb, int top, int page, int count) {
  return ScrolledBy(code, thumb, top, 1, page, count);
}

int ScrolledBy(WORD code, WORD thumb, int top, int line, int page, int count) {
  switch (code) {
    case SB_LINEUP:
      return top - line;
    case SB_LINEDOWN:
      return top + line;
    case SB_PAGEUP:
      return top - page;
    case SB_PAGEDOWN:
      return top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return thumb;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return count;
    default:
      return top;
  }
}

int WheelLines(int* carry, short delta) {
  UINT per_notch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &per_notch, 0);
  *carry += delta;
  const int notches = *carry / WHEEL_DELTA;
  *carry -= notches * WHEEL_DELTA;
  return notches * static_cast<int>(per_notch);
}

void ForgetScrollBars(HWND window) {
  std::lock_guard hold(g_lock);
  g_bars.erase(window);
}

namespace {

// A bar the pointer works: a window's own (SB_HORZ, SB_VERT) or a scroll
// bar control (SB_CTL), which tells its parent.
struct BarRef {
  HWND window = nullptr;
  int bar = SB_VERT;
};

bool Vertical(const BarRef& b) {
  if (b.bar != SB_CTL) return b.bar == SB_VERT;
  return (GetWindowLongW(b.window, GWL_STYLE) & SBS_VERT) != 0;
}

ScrollData BarData(const BarRef& b) {
  if (b.bar == SB_CTL) {
    ScrollData data;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    if (SendMessageW(b.window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info))) {
      data = ScrollData{info.nMin, info.nMax, info.nPage, info.nPos, info.nTrackPos};
      data.disabled = ControlScrollArrows(b.window);
    }
    return data;
  }
  std::lock_guard hold(g_lock);
  auto found = g_bars.find(b.window);
  return found == g_bars.end() ? ScrollData{} : found->second.bars[b.bar];
}

// The bar on the screen: a window's own in its non-client area, a control
// its whole window.
bool BarRect(const BarRef& b, RECT* r) {
  if (b.bar != SB_CTL) return OwnScrollBarRect(b.window, b.bar, r);
  return GetWindowRect(b.window, r) != FALSE;
}

// Where the parts of a bar lie along it, from its top or left edge.
struct BarLayout {
  LONG length = 0, arrow = 0, thumb_at = 0, thumb = 0;
};

// Whether the range fits the page: the bar has nothing to scroll.
bool NothingToScroll(const ScrollData& data) {
  const long long span = static_cast<long long>(data.max) - data.min + 1;
  return data.max <= data.min || (data.page && span <= static_cast<long long>(data.page));
}

BarLayout LayOut(const RECT& r, bool vertical, const ScrollData& data) {
  BarLayout l;
  l.length = vertical ? r.bottom - r.top : r.right - r.left;
  l.arrow = std::min<LONG>(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), l.length / 2);
  const LONG track = l.length - 2 * l.arrow;
  const long long span = static_cast<long long>(data.max) - data.min + 1;
  l.thumb = data.page && span > 0 ? std::max<LONG>(8, static_cast<LONG>(track * static_cast<long long>(data.page) / span))
                                  : l.arrow;
  // A track too short for the thumb, or a bar with nothing to scroll, shows
  // none.
  if (l.thumb > track || NothingToScroll(data) || data.disabled == ESB_DISABLE_BOTH) l.thumb = 0;
  const long long last = static_cast<long long>(data.max) - std::max<long long>(static_cast<long long>(data.page) - 1, 0);
  l.thumb_at = l.arrow + (last > data.min ? static_cast<LONG>((track - l.thumb) * (static_cast<long long>(data.pos) - data.min) /
                                                               (last - data.min))
                                          : 0);
  return l;
}

constexpr int kThumb = -1;

// SB_LINEUP, SB_PAGEUP, SB_PAGEDOWN, SB_LINEDOWN or kThumb at an offset.
int PartAt(const BarLayout& l, LONG offset) {
  if (offset < l.arrow) return SB_LINEUP;
  if (offset >= l.length - l.arrow) return SB_LINEDOWN;
  if (l.thumb && offset >= l.thumb_at && offset < l.thumb_at + l.thumb) return kThumb;
  return offset < l.thumb_at ? SB_PAGEUP : SB_PAGEDOWN;
}

// Whether a disabled arrow (or both, for the track) refuses the part.
bool PartDisabled(const ScrollData& data, int part) {
  if (data.disabled == ESB_DISABLE_BOTH) return true;
  if (part == SB_LINEUP) return (data.disabled & ESB_DISABLE_LTUP) != 0;
  if (part == SB_LINEDOWN) return (data.disabled & ESB_DISABLE_RTDN) != 0;
  return false;
}

void Tell(const BarRef& b, WORD code, int pos) {
  const UINT message = Vertical(b) ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM wparam = MAKEWPARAM(code, static_cast<WORD>(pos));
  if (b.bar == SB_CTL) {
    if (HWND parent = GetParent(b.window)) SendMessageW(parent, message, wparam, reinterpret_cast<LPARAM>(b.window));
    return;
  }
  SendMessageW(b.window, message, wparam, 0);
}

// The bar the pointer holds down.
struct Pressed {
  BarRef ref;
  int part = 0;  // the part pressed: an arrow, the track or kThumb
  LONG grab = 0;  // from the thumb's start to the pointer
  int pos = 0;
};
Pressed g_pressed;

// A held arrow or track repeats its step: the first time after a pause,
// then at a steady rate, while the pointer stays over the part pressed (the
// track stops once the thumb reaches the pointer).
constexpr UINT_PTR kRepeatTimer = 0xFFF3;
UINT FirstRepeat() { return GetDoubleClickTime() * 4 / 5; }
UINT RepeatRate() { return std::max(1u, GetDoubleClickTime() / 10); }

LONG Along(bool vertical, POINT p, const RECT& r) { return vertical ? p.y - r.top : p.x - r.left; }

void RepeatStep(HWND window, UINT_PTR) {
  Pressed pressed;
  {
    std::lock_guard hold(g_lock);
    pressed = g_pressed;
  }
  if (pressed.ref.window != window || pressed.part == kThumb) {
    KillSystemTimer(window, kRepeatTimer);
    return;
  }
  SetSystemTimer(window, kRepeatTimer, RepeatRate(), RepeatStep);
  RECT r{};
  POINT at{};
  if (!BarRect(pressed.ref, &r) || !GetCursorPos(&at)) return;
  if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom) return;
  const ScrollData data = BarData(pressed.ref);
  const bool vertical = Vertical(pressed.ref);
  if (PartAt(LayOut(r, vertical, data), Along(vertical, at, r)) != pressed.part) return;
  Tell(pressed.ref, static_cast<WORD>(pressed.part), 0);
}

void FillPart(HDC dc, RECT r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void RaisedBox(HDC dc, RECT r) {
  FillPart(dc, r, COLOR_BTNFACE);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

// A solid triangle pointing up, down, left or right in the middle of a box.
void Arrow(HDC dc, RECT r, bool vertical, bool forward, bool enabled) {
  const LONG size = std::max<LONG>(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (LONG i = 0; i < size; ++i) {
    const LONG row = forward ? size - 1 - i : i;  // half the width of line i; the tip is 0
    const RECT line = vertical ? RECT{cx - row, cy - size / 2 + i, cx + row + 1, cy - size / 2 + i + 1}
                               : RECT{cx - size / 2 + i, cy - row, cx - size / 2 + i + 1, cy + row + 1};
    FillRect(dc, &line, brush);
  }
}

void PaintBar(HDC dc, RECT r, bool vertical, const ScrollData& data) {
  const BarLayout l = LayOut(r, vertical, data);
  FillPart(dc, r, COLOR_SCROLLBAR);
  auto span = [&](LONG from, LONG to) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  const RECT first = span(0, l.arrow), second = span(l.length - l.arrow, l.length);
  RaisedBox(dc, first);
  RaisedBox(dc, second);
  // A bar with nothing to scroll shows its arrows disabled.
  const bool idle = NothingToScroll(data);
  Arrow(dc, first, vertical, false, !idle && !(data.disabled & ESB_DISABLE_LTUP));
  Arrow(dc, second, vertical, true, !idle && !(data.disabled & ESB_DISABLE_RTDN));
  if (l.thumb) RaisedBox(dc, span(l.thumb_at, l.thumb_at + l.thumb));
}

void PressBar(const BarRef& ref, POINT screen) {
  RECT r{};
  if (!BarRect(ref, &r)) return;
  const ScrollData data = BarData(ref);
  const bool vertical = Vertical(ref);
  const BarLayout l = LayOut(r, vertical, data);
  const LONG offset = Along(vertical, screen, r);
  const int part = PartAt(l, offset);
  if (part != kThumb && PartDisabled(data, part)) return;
  {
    std::lock_guard hold(g_lock);
    g_pressed = Pressed{ref, part, offset - l.thumb_at, data.pos};
  }
  if (part == kThumb) return;
  Tell(ref, static_cast<WORD>(part), 0);
  if (IsWindow(ref.window)) SetSystemTimer(ref.window, kRepeatTimer, FirstRepeat(), RepeatStep);
}

}  // namespace

bool OwnScrollBarRect(HWND window, int bar, RECT* r) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) || IsClass(window, u"ComboBox")) return false;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  client = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  if (bar == SB_VERT) {
    const LONG width = GetSystemMetrics(SM_CXVSCROLL);
    const LONG x = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) ? client.left - width : client.right;
    *r = RECT{x, client.top, x + width, client.bottom};
  } else {
    *r = RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  }
  return true;
}

LRESULT ScrollBarHit(HWND window, POINT screen) {
  RECT r{};
  for (int bar : {SB_VERT, SB_HORZ})
    if (OwnScrollBarRect(window, bar, &r) && screen.x >= r.left && screen.x < r.right && screen.y >= r.top &&
        screen.y < r.bottom) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  return HTNOWHERE;
}

void PaintOwnScrollBars(HWND window, HDC dc, POINT screen_origin) {
  RECT both[2]{};
  bool shown[2]{};
  for (int bar : {SB_HORZ, SB_VERT}) {
    RECT r{};
    if (!OwnScrollBarRect(window, bar, &r)) continue;
    r = RECT{r.left - screen_origin.x, r.top - screen_origin.y, r.right - screen_origin.x, r.bottom - screen_origin.y};
    shown[bar] = true;
    both[bar] = r;
    PaintBar(dc, r, bar == SB_VERT, BarData(BarRef{window, bar}));
  }
  // The square where both bars meet.
  if (shown[SB_HORZ] && shown[SB_VERT])
    FillPart(dc, RECT{both[SB_VERT].left, both[SB_HORZ].top, both[SB_VERT].right, both[SB_HORZ].bottom}, COLOR_BTNFACE);
}

void PaintScrollBarControl(HWND bar, HDC dc, RECT r) { PaintBar(dc, r, Vertical(BarRef{bar, SB_CTL}), BarData(BarRef{bar, SB_CTL})); }

void PressOwnScrollBar(HWND window, LRESULT hit, POINT screen) {
  PressBar(BarRef{window, hit == HTVSCROLL ? SB_VERT : SB_HORZ}, screen);
}

void PressScrollBarControl(HWND bar, POINT screen) { PressBar(BarRef{bar, SB_CTL}, screen); }

bool DriveOwnScrollBar(POINT screen, bool release) {
  Pressed pressed;
  {
    std::lock_guard hold(g_lock);
    if (!g_pressed.ref.window) return false;
    pressed = g_pressed;
    if (release) g_pressed = Pressed{};
  }
  if (release && IsWindow(pressed.ref.window)) KillSystemTimer(pressed.ref.window, kRepeatTimer);
  RECT r{};
  if (!IsWindow(pressed.ref.window) || !BarRect(pressed.ref, &r)) {
    std::lock_guard hold(g_lock);
    g_pressed = Pressed{};
    return true;
  }
  if (pressed.part == kThumb) {
    const ScrollData data = BarData(pressed.ref);
    const bool vertical = Vertical(pressed.ref);
    const BarLayout l = LayOut(r, vertical, data);
    const LONG room = l.length - 2 * l.arrow - l.thumb;
    const long long last = static_cast<long long>(data.max) - std::max<long long>(static_cast<long long>(data.page) - 1, 0);
    const LONG at = std::clamp<LONG>(Along(vertical, screen, r) - pressed.grab - l.arrow, 0, std::max<LONG>(0, room));
    const int pos = room > 0 ? static_cast<int>(data.min + (last - data.min) * at / room) : data.min;
    if (!release) {
      {
        std::lock_guard hold(g_lock);
        if (pressed.ref.bar != SB_CTL) g_bars[pressed.ref.window].bars[pressed.ref.bar].track = pos;
        g_pressed.pos = pos;
      }
      if (pressed.ref.bar == SB_CTL) SetControlScrollTrack(pressed.ref.window, pos);
      Tell(pressed.ref, SB_THUMBTRACK, pos);
      return true;
    }
    Tell(pressed.ref, SB_THUMBPOSITION, pos);
  }
  if (release) Tell(pressed.ref, SB_ENDSCROLL, 0);
  return true;
}

}  // namespace pal::user

using namespace pal::user;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info || info->cbSize != sizeof(SCROLLINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if ((bar != SB_HORZ && bar != SB_VERT) || !IsWindow(window)) {
    SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  int pos = 0;
  bool needed = true;
  {
    std::lock_guard hold(g_lock);
    ScrollData& data = g_bars[window].bars[bar];
    pos = ApplyScrollInfo(&data, *info);
    const long long span = static_cast<long long>(data.max) - data.min + 1;
    needed = data.page ? span > static_cast<long long>(data.page) : data.max > data.min;
    if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && needed && data.auto_disabled) {
      data.disabled = ESB_ENABLE_BOTH;
      data.auto_disabled = false;
    } else if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && !needed && (info->fMask & SIF_DISABLENOSCROLL)) {
      data.disabled = ESB_DISABLE_BOTH;
      data.auto_disabled = true;
    }
  }
  // A bar with nothing to scroll goes, unless asked to stay disabled; one
  // that has something to scroll shows. The client area that changes size
  // may set the bars again: a bounded depth keeps a view that shows one bar
  // because of the other from going round.
  static thread_local int depth = 0;
  if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && depth < 4) {
    const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const bool shown = (GetWindowLongW(window, GWL_STYLE) & bit) != 0;
    const bool show = needed || ((info->fMask & SIF_DISABLENOSCROLL) && shown);
    ++depth;
    if (show != shown) ShowScrollBar(window, bar, show);
    --depth;
    if (!IsWindow(window)) return pos;
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  if (bar == SB_CTL) return SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
  if ((bar != SB_HORZ && bar != SB_VERT) || !IsWindow(window)) {
    SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard hold(g_lock);
  auto found = g_bars.find(window);
  // A window whose bars were never set has none to describe.
  if (found == g_bars.end() || !ReadScrollInfo(found->second.bars[bar], info)) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (bar == SB_CTL) {
    ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
  }
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  DWORD after = show ? style | bits : style & ~bits;
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(after));
  if (after != style) {
    // The bars take their room from the client area, which hears its new size.
    SendFrameCalc(window);
    RECT client{};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// TRUE when the arrows changed as asked, FALSE when they already were so.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (bar == SB_CTL) return SendMessageW(window, SBM_ENABLE_ARROWS, arrows, 0) != 0;
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool changed = false;
  std::lock_guard hold(g_lock);
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && static_cast<int>(bar) != b) continue;
    ScrollData& data = g_bars[window].bars[b];
    changed = changed || data.disabled != arrows;
    data.disabled = arrows;
  }
  return changed ? TRUE : FALSE;
}
