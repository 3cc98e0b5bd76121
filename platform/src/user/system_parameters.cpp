// The system's cursors and parameters.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "pal/root.h"
#include "pal/user.h"

namespace {

// One record per system cursor; the handle is the record's address.
struct Cursor {
  // Compared with the integer value a caller passes as the cursor's name.
  ULONG_PTR id;
};
// The records have static storage, so their addresses stay valid while the program runs, and
// asking twice for one id gives the same handle.
const Cursor kCursors[] = {{32512}, {32513}, {32514}, {32515}, {32646}, {32648}, {32649}, {32650}, {32651}};

// Kept per thread and null at first: a cursor set on one thread is not seen by GetCursor on
// another.
thread_local HCURSOR t_cursor = nullptr;

// The cast drops const only to fit the handle type. The record itself is const, so nothing may
// write through the handle.
HCURSOR HandleOf(const Cursor& c) { return reinterpret_cast<HCURSOR>(const_cast<Cursor*>(&c)); }

LOGFONTW SystemFont(int dpi, LONG weight) {
  LOGFONTW lf{};
  // Nine points in pixels, negative to ask for character height rather than cell height: 96 dpi
  // gives -12, 144 dpi gives -18.
  lf.lfHeight = -MulDiv(9, dpi, 72);
  lf.lfWeight = weight;
  lf.lfQuality = 5;  // CLEARTYPE_QUALITY
  const std::u16string_view face = u"Segoe UI";
  // The copy brings no terminator; the zeroed structure supplies it.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return lf;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return pal::LoadModuleCursor(instance, name);
  // Without a module the name is taken as a number and not read as a string, so a pointer to text
  // matches no record and ends in the error below.
  const auto id = reinterpret_cast<ULONG_PTR>(name);
  for (const Cursor& c : kCursors)
    if (c.id == id) return HandleOf(c);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(t_cursor, cursor); }
HCURSOR GetCursor() { return t_cursor; }

BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (action) {
    case SPI_GETGRADIENTCAPTIONS: {
      // A root setting; on unless "screen.gradient_captions" is "0".
      const auto setting = pal::Setting("screen.gradient_captions");
      const BOOL on = !(setting && *setting == "0");
      std::memcpy(data, &on, sizeof on);
      return TRUE;
    }
    case SPI_GETKEYBOARDCUES: {
      // Access keys underlined before Alt only when "keyboard.cues" is "1".
      const auto setting = pal::Setting("keyboard.cues");
      const BOOL on = setting && *setting == "1";
      std::memcpy(data, &on, sizeof on);
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES: {
      const auto setting = pal::Setting("mouse.wheel_lines");
      UINT lines = 3;
      // atoi gives 0 for text that is not a number, so "abc" means 0 lines and not the default 3,
      // which stands only when the setting is absent. "250" becomes 100.
      if (setting) lines = static_cast<UINT>(std::clamp(std::atoi(setting->c_str()), 0, 100));
      std::memcpy(data, &lines, sizeof lines);
      return TRUE;
    }
    case SPI_GETWORKAREA: {
      // The whole screen less 40 rows at the bottom: 1920 by 1080 gives a bottom of 1040.
      RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 40};
      std::memcpy(data, &area, sizeof area);
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(data);
      // The size is given twice; the record of older systems lacks the last
      // field.
      const UINT size = m->cbSize;
      constexpr UINT kOlder = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
      // The caller must fill in cbSize before the call and pass the same number in `param`; a
      // mismatch or an unknown size fails before anything is written.
      if (param != size || (size != sizeof(NONCLIENTMETRICSW) && size != kOlder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      HDC screen = GetDC(nullptr);
      const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      NONCLIENTMETRICSW out{};
      out.cbSize = size;
      out.iBorderWidth = 1;
      out.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      out.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      out.iCaptionWidth = out.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
      out.lfCaptionFont = SystemFont(dpi, 400);
      out.iSmCaptionWidth = out.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
      out.lfSmCaptionFont = SystemFont(dpi, 400);
      out.iMenuWidth = out.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
      out.lfMenuFont = SystemFont(dpi, 400);
      out.lfStatusFont = SystemFont(dpi, 400);
      out.lfMessageFont = SystemFont(dpi, 400);
      // Only the caller's size is copied, so a buffer of the older, shorter record is not written
      // past its end.
      std::memcpy(m, &out, size);
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
