/*
 * Lays a half-strength black layer over the client area by alpha-blending a temporary black bitmap
 * onto it, while the reflected colour message answers with the hollow brush so that the ground is
 * not filled first.
 */
#include "skin/UXStaticTransparency.h"

#include <algorithm>

#include "skin/SkinHelpers.h"

namespace UXStyle {

BEGIN_MESSAGE_MAP(CUXStaticTransparency, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_PAINT()
END_MESSAGE_MAP()

HBRUSH CUXStaticTransparency::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

void CUXStaticTransparency::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width == 0 || height == 0 || !dc.GetSafeHdc()) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  const BITMAPINFO info = Dib32Info(width, height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    // Opaque black, blended at half: the ground shows at half its brightness.
    auto* pixels = static_cast<DWORD*>(bits);
    std::fill(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    HGDIOBJ old = memory.SelectObject(dib);
    // The pixels' alpha of 255 is scaled by 128/255, about one half, so a ground channel of 200
    // comes out near 100.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
    dc.AlphaBlend(0, 0, width, height, &memory, 0, 0, width, height, blend);
    // GDI can't free a bitmap that is still selected, so it leaves the memory context first.
    memory.SelectObject(old);
  }
  if (dib) DeleteObject(dib);
  memory.DeleteDC();
}

}  // namespace UXStyle
