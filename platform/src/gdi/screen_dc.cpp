// The screen's device context: only its resolution is known.
#include <charconv>
#include <mutex>
#include <set>
#include <string>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/root.h"

namespace {

struct ScreenDc {
  int marker = 0;
};

std::mutex g_lock;
// Contexts handed out and not yet released; a released or foreign handle
// answers nothing rather than reading freed memory.
std::set<ScreenDc*> g_screen_dcs;

int Resolution(const char* name) {
  const auto text = pal::Setting(name);
  if (!text) return 96;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value <= 0) return 96;
  return value;
}

}  // namespace

HDC GetDC(HWND window) {
  if (window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* dc = new ScreenDc;
  std::lock_guard<std::mutex> hold(g_lock);
  g_screen_dcs.insert(dc);
  return reinterpret_cast<HDC>(dc);
}

int ReleaseDC(HWND /*window*/, HDC hdc) {
  auto* dc = reinterpret_cast<ScreenDc*>(hdc);
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_screen_dcs.erase(dc) == 0) return 0;
  delete dc;
  return 1;
}

int GetDeviceCaps(HDC hdc, int index) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_screen_dcs.count(reinterpret_cast<ScreenDc*>(hdc))) return 0;
  }
  switch (index) {
    case LOGPIXELSX:
      return Resolution("screen.dpi.x");
    case LOGPIXELSY:
      return Resolution("screen.dpi.y");
    default:
      return 0;
  }
}
