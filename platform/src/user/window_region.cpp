// A window's region as the pointer's hit test sees it: the region the
// screen GDI keeps for the window (SetWindowRgn).
#include "../gdi/screen_gdi_internal.h"
#include "window_table.h"

namespace pal::user {

// A window without a region takes every point of its rectangle.
bool WindowRegionContains(HWND window, POINT screen) { return pal::gdi::WindowRegionContains(window, screen); }

}  // namespace pal::user
