#include "skin/FrameShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "pal/gdi.h"
#include "pal/modules.h"
#include "skin/SkinHelpers.h"

namespace {

using UpdateLayeredWindowFn = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

constexpr WCHAR kClassName[] = u"HALYARD_SHADOW_BORDER";
const HINSTANCE kNoInstance = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(-1));

// Process-wide, used by the user-interface thread only.
UpdateLayeredWindowFn update_layered = nullptr;
HINSTANCE shadow_instance = kNoInstance;
std::map<HWND, CFrameShadow*>& Owners() {
  static std::map<HWND, CFrameShadow*> owners;
  return owners;
}

struct Span {
  int start;
  int end;
  bool empty() const { return start >= end; }
};

}  // namespace

CFrameShadow::CFrameShadow() = default;

CFrameShadow::~CFrameShadow() {
  if (!m_hOwner || FromOwner(m_hOwner) != this) return;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hOwner, GWLP_WNDPROC)) == &CFrameShadow::OwnerSubclassProc)
    SetWindowLongPtrW(m_hOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_prevProc));
  Owners().erase(m_hOwner);
  if (IsWindow(m_hShadow)) DestroyWindow(m_hShadow);
}

CFrameShadow* CFrameShadow::FromOwner(HWND owner) {
  auto it = Owners().find(owner);
  return it == Owners().end() ? nullptr : it->second;
}

BOOL CFrameShadow::RegisterWindowClass(HINSTANCE instance) {
  if (update_layered) return FALSE;
  HMODULE user32 = LoadLibraryW(u"USER32.DLL");
  if (!user32) return FALSE;
  update_layered = reinterpret_cast<UpdateLayeredWindowFn>(GetProcAddress(user32, "UpdateLayeredWindow"));
  if (!update_layered) return FALSE;
  shadow_instance = instance;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  return TRUE;
}

void CFrameShadow::Create(HWND owner) {
  if (!update_layered || shadow_instance == kNoInstance || !IsWindow(owner) || Owners().count(owner)) return;
  try {
    Owners()[owner] = this;
  } catch (...) {
    return;
  }
  m_hOwner = owner;
  m_hShadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kClassName, nullptr, WS_POPUPWINDOW, CW_USEDEFAULT, 0,
                              0, 0, owner, nullptr, shadow_instance, nullptr);
  m_state = kCreated;
  SyncVisibility(owner);
  m_prevProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner, GWLP_WNDPROC));
  SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFrameShadow::OwnerSubclassProc));
}

void CFrameShadow::SyncVisibility(HWND owner) {
  m_state &= static_cast<uint8_t>(~kVisible);
  if ((m_state & kCreated) && !IsIconic(m_hShadow) && m_shown) m_state |= kVisible;
  if (m_state & kVisible) {
    ShowWindow(m_hShadow, SW_SHOWNA);
    SetWindowPos(m_hShadow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(m_hShadow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Redraw(owner);
  } else {
    ShowWindow(m_hShadow, SW_HIDE);
  }
}

void CFrameShadow::Redraw(HWND owner) {
  RECT r{};
  GetWindowRect(owner, &r);
  const int width = static_cast<int>(r.right - r.left) + 2 * m_size;
  const int height = static_cast<int>(r.bottom - r.top) + 2 * m_size;
  if (width <= 0 || height <= 0) return;
  const BITMAPINFO info = Dib32Info(width, height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    return;
  }
  std::memset(bits, 0, info.bmiHeader.biSizeImage);
  try {
    ComputeShadowImage(static_cast<uint32_t*>(bits), owner, r);
  } catch (...) {
    DeleteObject(dib);  // no memory for the spans: no shadow this time
    return;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, dib);
  POINT to{r.left + m_offsetX - m_size, r.top + m_offsetY - m_size};
  SIZE size{width, height};
  POINT from{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  MoveWindow(m_hShadow, to.x, to.y, width, height, FALSE);
  update_layered(m_hShadow, nullptr, &to, &size, memory, &from, 0, &blend, ULW_ALPHA);
  SelectObject(memory, previous);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

void CFrameShadow::ComputeShadowImage(uint32_t* image, HWND owner, const RECT& rect) const {
  const int w = static_cast<int>(rect.right - rect.left);
  const int h = static_cast<int>(rect.bottom - rect.top);
  const int size = m_size;
  const int W = w + 2 * size;
  const int H = h + 2 * size;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  auto pixel = [&](int x, int y) -> uint32_t& { return image[static_cast<size_t>(H - 1 - y) * W + x]; };

  // The owner's shape, row by row: the first and last inside columns.
  HRGN shape = CreateRectRgn(0, 0, w, h);
  GetWindowRgn(owner, shape);
  std::vector<Span> owner_rows(static_cast<size_t>(h), Span{w, 0});
  for (int i = 0; i < h; ++i) {
    int j = 0;
    while (j < w && !PtInRegion(shape, j, i)) ++j;
    if (j == w) continue;
    int k = w - 1;
    while (k > j && !PtInRegion(shape, k, i)) --k;
    owner_rows[static_cast<size_t>(i)] = Span{j, k + 1};
  }
  DeleteObject(shape);

  // Working spans in shadow rows: entry y + 1 is shadow row y.
  const int n = std::max(h, H);
  std::vector<Span> spans(static_cast<size_t>(n) + 2, Span{w, 0});
  for (int i = 0; i < h; ++i) {
    size_t entry = static_cast<size_t>(size + 1 + i);
    if (entry >= spans.size() - 1) break;
    const Span& o = owner_rows[static_cast<size_t>(i)];
    spans[entry] = Span{o.start + size, o.end + size};
  }
  for (int y = H - size + 1; y <= H && size > 0; ++y)
    if (y >= 1 && y <= n) spans[static_cast<size_t>(y)] = Span{w, 0};

  // Erosion, when the fading part is wider than the shadow.
  for (DWORD pass = 0; static_cast<int>(m_blurWidth) > size && pass < m_blurWidth - static_cast<DWORD>(size); ++pass) {
    std::vector<Span> next(spans.size(), Span{w, 0});
    for (int e = 1; e <= n; ++e) {
      const Span& a = spans[static_cast<size_t>(e - 1)];
      const Span& b = spans[static_cast<size_t>(e)];
      const Span& c = spans[static_cast<size_t>(e + 1)];
      next[static_cast<size_t>(e)] = Span{1 + std::max({a.start, b.start, c.start}), std::min({a.end, b.end, c.end}) - 1};
    }
    spans = std::move(next);
  }

  // The kernel.
  const int K = std::max(size, static_cast<int>(m_blurWidth));
  const double C = size > static_cast<int>(m_blurWidth) ? size - static_cast<int>(m_blurWidth) : 0;
  const int side = 2 * K + 1;
  const DWORD red = GetRValue(m_color), green = GetGValue(m_color), blue = GetBValue(m_color);
  auto value = [&](DWORD a) -> uint32_t {
    return (a << 24) | ((red * a / 255) << 16) | ((green * a / 255) << 8) | (blue * a / 255);
  };
  std::vector<uint32_t> kernel(static_cast<size_t>(side) * side);
  for (int dy = -K; dy <= K; ++dy) {
    for (int dx = -K; dx <= K; ++dx) {
      double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      DWORD a = 0;
      if (d < C)
        a = m_opacity;
      else if (d <= K)
        a = static_cast<DWORD>(std::trunc((1.0 - (d - C) / (m_blurWidth + 1.0)) * m_opacity));
      kernel[static_cast<size_t>(dy + K) * side + (dx + K)] = value(a);
    }
  }
  // Laid on (x, y), clipped to the image.
  auto lay = [&](int x, int y) {
    const int top = std::max(0, y - K), bottom = std::min(H - 1, y + K);
    const int left = std::max(0, x - K), right = std::min(W - 1, x + K);
    for (int py = top; py <= bottom; ++py) {
      const uint32_t* k = &kernel[static_cast<size_t>(py - y + K) * side + (left - x + K)];
      uint32_t* row = &pixel(0, py);
      for (int px = left; px <= right; ++px, ++k) row[px] = std::max(row[px], *k);
    }
  };

  // The blurred edge: the kernel on the points of a row that the rows
  // above and below do not cover.
  for (int y = K; y < H - K; ++y) {
    const Span& s = spans[static_cast<size_t>(y + 1)];
    if (s.empty()) continue;
    const Span& above = spans[static_cast<size_t>(y)];
    const Span& below = spans[static_cast<size_t>(y + 2)];
    int x = s.start;
    const int left_stop = std::min(std::max(above.start, below.start) + 1, s.end);
    for (; x < left_stop; ++x) lay(x, y);
    for (int r = std::max(x, std::min(above.end, below.end) - 1); r < s.end; ++r) lay(r, y);
  }

  // The interior: full shadow where no owner row lies, and transparency
  // over the owner's own pixels.
  const uint32_t full = value(m_opacity);
  const int y0 = std::min(K, std::max(size - m_offsetY, 0));
  const int y_end = std::max(H - K, std::min(h + size - m_offsetY, H));
  for (int y = y0; y < y_end && y < H; ++y) {
    const Span& s = spans[static_cast<size_t>(y + 1)];
    const int start = std::max(s.start, 0), end = std::min(s.end, W);
    const int r = y + m_offsetY - size;
    if (r < 0 || r >= h) {
      for (int x = start; x < end; ++x) pixel(x, y) = full;
      continue;
    }
    const Span& o = owner_rows[static_cast<size_t>(r)];
    const int os = o.start - m_offsetX + size, oe = o.end - m_offsetX + size;
    for (int x = start; x < std::min(os, end); ++x) pixel(x, y) = full;
    for (int x = std::max(os, 0); x < std::min(oe, W); ++x) pixel(x, y) = 0;
    for (int x = std::max(oe, start); x < end; ++x) pixel(x, y) = full;
  }
}

LRESULT CFrameShadow::OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CFrameShadow* shadow = FromOwner(window);
  if (!shadow) return 0;
  WNDPROC previous = shadow->m_prevProc;
  auto pass_on = [&]() { return CallWindowProcW(previous, window, message, wParam, lParam); };
  switch (message) {
    case WM_DESTROY:
      if (IsWindow(shadow->m_hShadow)) DestroyWindow(shadow->m_hShadow);
      shadow->m_hShadow = nullptr;
      shadow->m_state = 0;
      return pass_on();
    case WM_MOVE:
      if (shadow->m_state & kVisible) {
        RECT r{};
        GetWindowRect(window, &r);
        SetWindowPos(shadow->m_hShadow, nullptr, r.left + shadow->m_offsetX - shadow->m_size,
                     r.top + shadow->m_offsetY - shadow->m_size, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return pass_on();
    case WM_SIZE:
      if (shadow->m_state & kCreated) {
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
          ShowWindow(shadow->m_hShadow, SW_HIDE);
          shadow->m_state &= static_cast<uint8_t>(~kVisible);
        } else if (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) {
          const DWORD now = static_cast<DWORD>(lParam);
          if (!(shadow->m_state & kVisible)) {
            shadow->m_state |= kVisible;
            shadow->Redraw(window);
            ShowWindow(shadow->m_hShadow, SW_SHOWNA);
            shadow->m_redrawPending = TRUE;
          } else if (LOWORD(now) > LOWORD(shadow->m_lastSize) || HIWORD(now) > HIWORD(shadow->m_lastSize)) {
            shadow->m_redrawPending = TRUE;
          } else {
            shadow->Redraw(window);
          }
        }
        shadow->m_lastSize = static_cast<DWORD>(lParam);
      }
      return pass_on();
    case WM_PAINT:
      if (shadow->m_redrawPending) {
        shadow->Redraw(window);
        shadow->m_redrawPending = FALSE;
      }
      return pass_on();
    case WM_SHOWWINDOW: {
      LRESULT result = pass_on();
      // The owner's own handling may have ended it.
      shadow = FromOwner(window);
      if (!shadow || !(shadow->m_state & kCreated)) return result;
      if (!wParam) {
        ShowWindow(shadow->m_hShadow, SW_HIDE);
        shadow->m_state &= static_cast<uint8_t>(~kVisible);
      } else {
        shadow->m_redrawPending = TRUE;
        shadow->SyncVisibility(window);
      }
      return result;
    }
    case WM_NCDESTROY:
      Owners().erase(window);
      return pass_on();
    case WM_EXITSIZEMOVE:
      if (shadow->m_state & kVisible) shadow->Redraw(window);
      return pass_on();
    default:
      return pass_on();
  }
}
