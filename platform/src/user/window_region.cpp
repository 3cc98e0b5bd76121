// A window's region as the pointer's hit test sees it.
#include "window_table.h"

namespace pal::user {

// A window without a region takes every point of its rectangle.
bool WindowRegionContains(HWND, POINT) { return true; }

}  // namespace pal::user
