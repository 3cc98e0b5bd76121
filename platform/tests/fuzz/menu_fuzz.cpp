// Fuzz entry for menu templates: any bytes through the template reader. A
// template that reads past its end must be refused; an accepted one gives a
// menu that can be walked and destroyed.
#include <cstdint>

#include "pal/menu_resources.h"

namespace {

void Walk(HMENU menu, int depth) {
  if (depth > 20) __builtin_trap();
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i)
    if (HMENU sub = GetSubMenu(menu, i)) Walk(sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HMENU menu = pal::LoadMenuFromBytes(data, size);
  if (!menu) return 0;
  Walk(menu, 0);
  if (!DestroyMenu(menu) || IsMenu(menu)) __builtin_trap();
  return 0;
}
