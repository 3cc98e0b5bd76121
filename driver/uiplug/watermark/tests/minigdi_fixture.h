// Test support of the drawing-layer tests: a memory canvas, a device model
// manager that answers the settings a test gives it, and small BMP files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MiniGdi.h"
#include "model/DeviceModelMgr.h"
#include "pal/gdi.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "SampleDriver.h"

namespace minigdi_test {

// Only the values a test plants; everything else fails.
class ValueManager : public Kvpf::CDeviceModelMgr {
 public:
  // An unplanted feature fails and leaves out untouched, which is how a test plays an unreadable
  // setting; a planted empty text still succeeds.
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    auto it = values.find(feature);
    if (it == values.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  std::map<std::string, std::string> values;
};

// Owns its handles. Don't copy a Canvas: both destructors would release the same context and
// bitmap.
struct Canvas {
  Canvas(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    // A new memory context holds only a 1 x 1 bitmap, so the real one must be selected before
    // drawing. The old one is kept for the destructor.
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// Ink bounds and colours of everything not white in an area of a canvas;
// right < 0 when there is none.
struct CanvasInk {
  // The start values lose to the first ink pixel in each comparison. Bounds are inclusive: a
  // single dot at 3,4 gives left = right = 3.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  std::vector<COLORREF> colours;
};
// The area's right and bottom are excluded. Keep it within the canvas: GetPixel returns
// CLR_INVALID outside, which would count as ink.
inline CanvasInk InkIn(HDC dc, RECT area) {
  CanvasInk ink;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(255, 255, 255)) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      if (std::find(ink.colours.begin(), ink.colours.end(), c) == ink.colours.end()) ink.colours.push_back(c);
    }
  return ink;
}

// A BMP file: pixels given top row first as 0xRRGGBB for 24 bits, or as
// palette indices for 8 bits.
inline std::vector<BYTE> Bmp(int width, int height, int bits, const std::vector<uint32_t>& pixels,
                             const std::vector<uint32_t>& colors = {}, int pels_per_meter = 0,
                             DWORD colors_used = 0) {
  // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes and give a stride of 12.
  const int stride = ((width * bits + 31) / 32) * 4;
  const DWORD palette_bytes = static_cast<DWORD>(colors.size() * 4);
  const DWORD offset = 14 + 40 + palette_bytes;
  std::vector<BYTE> out(offset + static_cast<size_t>(stride) * height);
  // Copies in host byte order, which matches the file format on little-endian machines.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, static_cast<uint16_t>(bits));
  put32(34, static_cast<uint32_t>(stride * height));
  put32(38, static_cast<uint32_t>(pels_per_meter));
  put32(42, static_cast<uint32_t>(pels_per_meter));
  // Written as given, not taken from colors, so a test can leave the count at 0.
  put32(46, colors_used);
  for (size_t i = 0; i < colors.size(); ++i) put32(54 + 4 * i, colors[i]);
  for (int row = 0; row < height; ++row) {
    // A positive height means rows are stored bottom up, so the top row goes last.
    BYTE* line = &out[offset + static_cast<size_t>(stride) * (height - 1 - row)];
    for (int col = 0; col < width; ++col) {
      const uint32_t p = pixels[static_cast<size_t>(row) * width + col];
      if (bits == 24) {
        line[3 * col] = static_cast<BYTE>(p);
        line[3 * col + 1] = static_cast<BYTE>(p >> 8);
        line[3 * col + 2] = static_cast<BYTE>(p >> 16);
      } else {
        line[col] = static_cast<BYTE>(p);
      }
    }
  }
  return out;
}

// Returns the path so that the call can be nested in a CBitmap constructor.
inline std::u16string PutFile(const std::u16string& windows_path, const std::vector<BYTE>& bytes) {
  core_test::PutText(windows_path, std::string(bytes.begin(), bytes.end()));
  return windows_path;
}

inline DEVMODEW PrintDevmode(SHORT dpi) {
  DEVMODEW dm{};
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmPrintQuality = dpi;
  return dm;
}

}  // namespace minigdi_test
