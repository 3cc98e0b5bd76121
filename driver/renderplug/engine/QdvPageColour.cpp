/*
 * Sorts direct or palette pixel data into coloured, exactly gray or near gray, and marks the page
 * when a drawing turns out coloured. Both detection calls choose the strict or tolerant gray rule
 * from the job's switch and hand the data to one shared scan, which stops at the first coloured
 * pixel. They meet in the page's colour words in the context: once a coloured image has set the
 * kind, later image tests on that page are refused.
 */
#include "QdvPageColour.h"

#include <algorithm>

#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvStoredPages.h"

namespace {

constexpr int kExact = 1;
constexpr int kTolerant = 2;

bool Gray(int mode, const BYTE* p) {
  return mode == kExact ? p[0] == p[1] && p[1] == p[2] : QdvNearGray(p[0], p[1], p[2]) != 0;
}

bool PageOpen(QdvContext* c) {
  const DWORD bits = kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted;
  return (QdvJobStateWord(c) & bits) == bits;
}

// The test itself: a detection result, or -1 for a type it does not know.
int Test(int mode, const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD palette_count,
         DWORD colour_type, DWORD bits) {
  // The mode alone picks the gray answer, so even perfectly gray data reports kQdvGrayNear under
  // the tolerant rule.
  const int gray = mode == kExact ? kQdvGrayExact : kQdvGrayNear;
  if (colour_type == kQdvDirectColour && bits == 24) {
    // Pixels are read as one run of three-byte groups, so rows must carry no padding. An empty
    // image counts as gray.
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i)
      if (!Gray(mode, data + 3 * i)) return kQdvColoured;
    return gray;
  }
  if (colour_type == kQdvIndexedColour && (bits == 1 || bits == 4 || bits == 8) && palette && palette_count) {
    // A coloured palette entry proves nothing until a pixel uses it, so the pixels are scanned
    // only when this shortcut fails.
    bool all = true;
    for (DWORD i = 0; i < palette_count && all; ++i) all = Gray(mode, palette + 3 * i);
    // An all-gray palette makes every pixel gray.
    if (all) return gray;
    // Rows start on whole bytes: 9 pixels at 1 bit take 2 bytes, with no wider alignment.
    const size_t row_bytes = (static_cast<size_t>(width) * bits + 7) / 8;
    const unsigned top = bits == 8 ? 0xFF : bits == 4 ? 0xF0 : 0x80;
    for (DWORD y = 0; y < height; ++y) {
      const BYTE* row = data + row_bytes * y;
      for (DWORD x = 0; x < width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte 1, mask
        // 0x0F, shift 0, so the low half.
        const unsigned index = (row[bit / 8] & (top >> (bit % 8))) >> (8 - bits - bit % 8);
        // An index past the palette has no colour of its own.
        if (index < palette_count && !Gray(mode, palette + 3 * index)) return kQdvColoured;
      }
    }
    return gray;
  }
  return -1;
}

}  // namespace

int QdvNearGray(BYTE red, BYTE green, BYTE blue) {
  if (red == green && green == blue) return 1;
  const float average = (static_cast<float>(red) + green + blue) / 3.0f;
  static constexpr float kTolerance[4] = {5, 5, 5, 2};
  // Each step covers 64 levels of the average. 100, 104, 108 averages 104 and passes with 5; 200,
  // 204, 208 averages 204 and fails with 2.
  const float t = kTolerance[(static_cast<int>(average) >> 6) & 3];
  const BYTE low = std::min({red, green, blue}), high = std::max({red, green, blue});
  return low >= average - t && high <= average + t ? 1 : 0;
}

bool QdvGrayTest24(const BYTE* pixels, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    if (pixels[3 * i] != pixels[3 * i + 1] || pixels[3 * i + 1] != pixels[3 * i + 2]) return false;
  return true;
}

int QdvDetectImageColour(DWORD* result, DWORD colour_adjust, QdvContext* context, const BYTE* data, DWORD width,
                         DWORD height, const BYTE* palette, DWORD palette_count, DWORD colour_type, DWORD bits) {
  if (!result) return -1;
  *result = kQdvNotTested;
  if (!context || !data || !PageOpen(context) || QdvPageColourKind(context) != 0) return -1;
  const int mode = QdvJob(context)->item1289_switch ? kTolerant : kExact;
  const int tested = Test(mode, data, width, height, palette, palette_count, colour_type, bits);
  // An unknown format is not an error here: the caller gets 0 and the result stays kQdvNotTested.
  if (tested < 0) return 0;
  *result = static_cast<DWORD>(tested);
  if (tested == kQdvColoured && QdvPageColourKind(context) == 0) QdvPageColourKind(context) = 2;
  // The colour adjustment of a recorded page looks at how many colours it
  // holds.
  if (colour_adjust == 1 && width && height && QdvRecordingPage(context) &&
      QdvCountBitmapColours(QdvPageColours(context), data, static_cast<LONG>(width), static_cast<LONG>(height),
                            static_cast<int>(bits), palette) != 0)
    return -1;
  return 0;
}

int QdvDetectColourKind(QdvContext* context, const BYTE* data, DWORD width, DWORD height, const BYTE* palette,
                        DWORD palette_count, DWORD colour_type, DWORD bits) {
  if (!context || !context->job.colour_test || !data) return -1;
  if (QdvPageColourState(context) == 2) return kQdvColoured;
  // The job's switch is consulted only while a page is open; otherwise the exact rule applies.
  const int mode = PageOpen(context) && QdvJob(context)->item1289_switch ? kTolerant : kExact;
  const int tested = Test(mode, data, width, height, palette, palette_count, colour_type, bits);
  if (tested < 0) return -1;
  *static_cast<DWORD*>(context->job.colour_test) = static_cast<DWORD>(tested);
  // Outside an open page the answer is still stored and returned, but no page is marked.
  if (tested == kQdvColoured && PageOpen(context)) {
    QdvPageColourState(context) = 2;
    QdvPageColourKind(context) = 2;
  }
  return tested;
}
