// HtmlHelpW: help windows of the layer, one per help file and window type.
#include <mutex>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "window_table.h"

namespace {

// Keeps one window for each pair of help file and window type, and gives the same window back when
// the pair is asked for again. HtmlHelpW splits the address, looks the pair up in g_windows and
// creates a window only when no live one is found. g_lock guards that list; it is held for lookups
// and changes, but not while windows are created or destroyed.
struct HelpWindow {
  std::u16string file;  // as given, compared without case
  std::u16string type;
  HWND window;
};

std::mutex g_lock;
std::vector<HelpWindow> g_windows;

LRESULT HelpProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// "file.chm::/topic.htm>type": the file, the address without the type, and
// the type ("main" when none).
void Split(std::u16string_view address, std::u16string* file, std::u16string* shown, std::u16string* type) {
  // For "a.chm::/t.htm>side" the type is "side", the shown address "a.chm::/t.htm" and the file
  // "a.chm". Without a ">" or "::" the npos makes substr take the whole string.
  size_t angle = address.rfind(u'>');
  *type = angle == std::u16string_view::npos ? u"main" : std::u16string(address.substr(angle + 1));
  *shown = std::u16string(address.substr(0, angle));
  size_t topic = shown->find(u"::");
  *file = shown->substr(0, topic);
}

HWND Find(std::u16string_view file, std::u16string_view type) {
  for (auto it = g_windows.begin(); it != g_windows.end();) {
    // A window closed since the last call leaves its entry behind, and the search drops it on the
    // way. The list may change here, so the caller must hold g_lock.
    if (!IsWindow(it->window)) {
      it = g_windows.erase(it);
      continue;
    }
    if (SameNoCase(it->file, file) && SameNoCase(it->type, type)) return it->window;
    ++it;
  }
  return nullptr;
}

}  // namespace

HWND HtmlHelpW(HWND, LPCWSTR address, UINT command, DWORD_PTR data) {
  try {
    if (command == HH_CLOSE_ALL) {
      std::vector<HelpWindow> open;
      {
        std::lock_guard hold(g_lock);
        // The swap empties the list under the lock; DestroyWindow sends messages, so it works on
        // the local copy once the lock is free.
        open.swap(g_windows);
      }
      for (auto& w : open)
        if (IsWindow(w.window)) DestroyWindow(w.window);
      return nullptr;
    }
    if (!address) return nullptr;
    std::u16string file, shown, type;
    Split(address, &file, &shown, &type);
    if (command == HH_GET_WIN_HANDLE) {
      if (!data) return nullptr;
      std::lock_guard hold(g_lock);
      return Find(file, pal::WideView(reinterpret_cast<LPCWSTR>(data)));
    }
    if (command != HH_DISPLAY_TOPIC) return nullptr;
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    HWND window = nullptr;
    {
      std::lock_guard hold(g_lock);
      window = Find(file, type);
    }
    if (window) {
      // A reused window only takes the new address as its title.
      SetWindowTextW(window, shown.c_str());
      return window;
    }
    pal::user::RegisterLayerClasses({{u"HH Parent", HelpProc}});
    window = CreateWindowExW(0, u"HH Parent", shown.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    std::lock_guard hold(g_lock);
    g_windows.push_back({file, type, window});
    return window;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}
