// Scroll bars as SCROLLINFO describes them: the range, the page and the
// position of a scroll bar control or of a window's own bars, and the calls
// that set, read, show and enable them.
#include <algorithm>
#include <map>
#include <mutex>

#include "pal/errors.h"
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
  switch (code) {
    case SB_LINEUP:
      return top - 1;
    case SB_LINEDOWN:
      return top + 1;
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

void ForgetScrollBars(HWND window) {
  std::lock_guard hold(g_lock);
  g_bars.erase(window);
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
  {
    std::lock_guard hold(g_lock);
    pos = ApplyScrollInfo(&g_bars[window].bars[bar], *info);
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
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(show ? style | bits : style & ~bits));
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
