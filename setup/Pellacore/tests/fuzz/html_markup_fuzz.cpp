// Fuzz entry for the tooltips' HTML renderer: the input (after a first byte
// that picks the width) as a tooltip text, measured and drawn as the
// tooltip does, then its links hit-tested, and as a style sheet.
#include <cstdint>
#include <string>

#include "pal/gdi.h"
#include "pal/strings.h"
#include "skin/HtmlDrawer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static HDC dc = [] {
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, CreateBitmap(320, 240, 1, 32, nullptr));
    return memory;
  }();
  const int width = data[0] % 4 == 0 ? 0 : data[0];
  const std::u16string text =
      pal::ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  CHtmlDrawer drawer;
  drawer.m_maxWidth = width;
  drawer.m_fitToMaxWidth = (data[0] & 1) != 0;
  drawer.m_tabWidth = data[0] & 0x30;
  SIZE measured{};
  drawer.Measure(dc, text.c_str(), &measured);
  if (measured.cx < 0 || measured.cy < 0) __builtin_trap();
  // Drawn narrower than measured, as a tooltip squeezed at the screen's edge.
  drawer.Draw(dc, RECT{0, 0, measured.cx / 2 + 1, measured.cy});
  for (const HtmlLinkArea& area : drawer.LinkAreas())
    if (drawer.LinkAt(POINT{area.left, area.top}) < 0) __builtin_trap();
  drawer.OnSetCursor(POINT{5, 5});
  drawer.SetStyleSheet(text.c_str());
  drawer.Measure(dc, u"<h1>a</h1><span class=x>b</span><a>c</a>", &measured);
  return 0;
}
