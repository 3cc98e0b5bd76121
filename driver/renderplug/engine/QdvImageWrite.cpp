// Images of the common blit: the source area turned into rows of a device
// colour format, reduced where the printer needs fewer pixels, held back or
// taken through the colour step, turned for turned pages, compressed and
// sent as `Cq`.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "QdvBlit.h"
#include "QdvColor.h"
#include "QdvDeferredImages.h"
#include "QdvImage.h"
#include "QdvImageSteps.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvPageColour.h"
#include "QdvRowCompressor.h"
#include "QdvStoredPages.h"
#include "QdvWriter.h"

namespace {

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

int ImageMethod(QdvContext* context) {
  if (QdvJob(context)->item1343) return kQdvMethodNone;
  const DWORD item = QdvGetItemValue(context, 330, 2, 2) & 0xFFFF;
  return item == 1 ? kQdvMethodRows : item == 2 ? kQdvMethodJpeg : kQdvMethodNone;
}

// How direct-colour pixels become 0xRRGGBB, decided once per image.
enum class Translation { Identity, Swap, DropFourth, Each };

Translation TranslationOf(XLATEOBJ* xlate, int bits) {
  if (bits != 24 && bits != 32) return Translation::Each;
  if (!xlate || (xlate->flXlate & XO_TRIVIAL)) return bits == 24 ? Translation::Identity : Translation::DropFourth;
  const ULONG r = XLATEOBJ_iXlate(xlate, 0xFF), g = XLATEOBJ_iXlate(xlate, 0xFF00),
              b = XLATEOBJ_iXlate(xlate, 0xFF0000), top = XLATEOBJ_iXlate(xlate, 0xFF000000);
  if (r == 0xFF && g == 0xFF00 && b == 0xFF0000) {
    if (top == 0) return bits == 24 ? Translation::Each : Translation::DropFourth;
    if (top == 0xFF000000 && bits == 24) return Translation::Identity;
    return Translation::Each;
  }
  if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF && top == 0) return Translation::Swap;
  return Translation::Each;
}

// One source row of direct colour as R, G, B bytes.
void DirectRow(SURFOBJ* src, XLATEOBJ* xlate, Translation t, int bits, LONG left, LONG y, LONG width, BYTE* out) {
  const BYTE* row = static_cast<const BYTE*>(src->pvScan0) + static_cast<ptrdiff_t>(y) * src->lDelta;
  const int step = bits / 8;
  const BYTE* p = row + static_cast<ptrdiff_t>(left) * step;
  switch (t) {
    case Translation::Identity:
    case Translation::DropFourth: {
      // Stored blue, green, red (and a fourth byte that is dropped). Four
      // bytes read from a pixel and reversed hold red, green, blue in their
      // low three; the fourth byte stored falls where the next pixel goes.
      LONG x = 0;
      for (; x + 1 < width; ++x, p += step, out += 3) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = __builtin_bswap32(v) >> 8;
        std::memcpy(out, &v, 4);
      }
      // The last pixel's four bytes may be past the row and past the output.
      out[0] = p[2], out[1] = p[1], out[2] = p[0];
      return;
    }
    case Translation::Swap:
      for (LONG x = 0; x < width; ++x, p += step, out += 3) out[0] = p[0], out[1] = p[1], out[2] = p[2];
      return;
    case Translation::Each:
      for (LONG x = 0; x < width; ++x, out += 3) {
        ULONG c = QdvSourcePixel(src, bits, left + x, y);
        if (xlate) c = XLATEOBJ_iXlate(xlate, c);
        out[0] = static_cast<BYTE>(c >> 16), out[1] = static_cast<BYTE>(c >> 8), out[2] = static_cast<BYTE>(c);
      }
      return;
  }
}

}  // namespace

// Palette sources keep their indexes (kind 11 with the translated palette,
// 4-bit indexes widened to bytes when the job compresses); every other
// source becomes RGB rows (kind 4), reduced when asked.
bool QdvConvertRows(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, const QdvReduction* reduction,
                 QdvPreparedImage* image) {
  const int bits = QdvFormatBits(src->iBitmapFormat);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  const bool indexed = bits <= 8;
  if (indexed || bits == 16) {
    if (!xlate) return false;
  } else if (!xlate && bits != 24 && bits != 32) {
    return false;
  }
  if (indexed) {
    const int out_bits = bits == 4 && image->method != kQdvMethodNone ? 8 : bits;
    const size_t row_bytes = (static_cast<size_t>(out_bits) * width + 7) / 8;
    image->data.assign(row_bytes * height, 0);
    for (LONG row = 0; row < height; ++row) {
      BYTE* p = image->data.data() + row * row_bytes;
      for (LONG col = 0; col < width; ++col) {
        const ULONG c = QdvSourcePixel(src, bits, area.left + col, area.top + row);
        const LONG bit = col * out_bits;
        p[bit / 8] |= static_cast<BYTE>(c << (8 - out_bits - bit % 8));
      }
    }
    ULONG entries = 1u << bits;
    if (xlate->cEntries && xlate->cEntries < entries) entries = xlate->cEntries;
    image->palette.resize(3 * entries);
    for (ULONG i = 0; i < entries; ++i) {
      const ULONG c = XLATEOBJ_iXlate(xlate, i);
      image->palette[3 * i] = static_cast<BYTE>(c >> 16);
      image->palette[3 * i + 1] = static_cast<BYTE>(c >> 8);
      image->palette[3 * i + 2] = static_cast<BYTE>(c);
    }
    image->bits = static_cast<BYTE>(out_bits);
    image->header.colour_kind = 11;
    image->header.width = static_cast<WORD>(width);
    image->header.height = static_cast<WORD>(height);
    return true;
  }
  const Translation t = TranslationOf(xlate, bits);
  const bool reduce = reduction && reduction->enabled;
  const DWORD out_width = reduce ? reduction->width : static_cast<DWORD>(width);
  const DWORD out_height = reduce ? reduction->height : static_cast<DWORD>(height);
  QdvReduceState state{};
  if (reduce && QdvReduceInit(&state, width, height, out_width, out_height) != 0) return false;
  const size_t out_row = 3 * static_cast<size_t>(out_width);
  // Every output row is written whole, so the image is appended a row at a
  // time instead of being cleared first (a page-sized photo is 100 MB).
  image->data.clear();
  image->data.reserve(out_row * out_height);
  std::vector<BYTE> scratch(3 * static_cast<size_t>(width));
  std::vector<BYTE> reduced(reduce ? out_row : 0);
  DWORD produced = 0;
  for (LONG row = 0; row < height; ++row) {
    DirectRow(src, xlate, t, bits, area.left, area.top + row, width, scratch.data());
    if (!reduce) {
      image->data.insert(image->data.end(), scratch.begin(), scratch.end());
    } else if (produced < out_height && QdvReduceRow(&state, scratch.data(), reduced.data()) == 1) {
      image->data.insert(image->data.end(), reduced.begin(), reduced.end());
      ++produced;
    }
  }
  QdvReduceFree(&state);
  if (reduce && produced != out_height) return false;
  image->bits = 24;
  image->header.colour_kind = kQdvRgb;
  image->header.width = static_cast<WORD>(out_width);
  image->header.height = static_cast<WORD>(out_height);
  return true;
}

namespace {

bool BlackOrWhitePalette(const std::vector<BYTE>& palette) {
  for (size_t i = 0; i + 2 < palette.size(); i += 3) {
    const bool black = palette[i] == 0 && palette[i + 1] == 0 && palette[i + 2] == 0;
    const bool white = palette[i] == 0xFF && palette[i + 1] == 0xFF && palette[i + 2] == 0xFF;
    if (!black && !white) return false;
  }
  return true;
}

void SwapRedBlue(BYTE* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) std::swap(pixels[3 * i], pixels[3 * i + 2]);
}

bool HasImageSteps(const QdvColorPipeline& p) {
  return (p.flags & (kQdvColorMonitor | kQdvColorIcc2 | kQdvColorClass3 | kQdvColorShared)) != 0;
}

// The image header for `length` bytes of data in the given kind and
// encoding.
int SendHead(QdvWriterState* w, QdvPreparedImage& image, BYTE colour_kind, BYTE encoding, DWORD length) {
  QdvImageHeader& h = image.header;
  h.colour_kind = colour_kind;
  h.encoding = encoding;
  h.bits = h.colour_kind == 11 || h.colour_kind == 10 ? image.bits : 8;
  h.palette = image.palette.data();
  h.palette_entries = static_cast<WORD>(h.colour_kind == 11 ? image.palette.size() / 3
                                        : h.colour_kind == 10 ? image.palette.size()
                                                              : 0);
  h.data = true;
  h.mask = !image.mask.empty();
  h.data_bytes = length;
  return QdvSendImageHeader(w, h);
}

// Rows converted and coded this many at a time: the converted band stays in
// the cache and a page-sized photo never exists as one converted image.
constexpr LONG kBandRows = 16;

enum class Banded { Sent, Failed, NotBanded };

// Direct-colour images sent plain or coded with encoding 8 need none of the
// whole image at once when nothing else looks at all of it: no hold-back,
// turn, mask or reduction, no colour step beyond the gray test, and a colour
// test and gray test that the first band settles by holding a coloured
// pixel. Each band is converted and its rows coded straight into the result;
// the bytes are those of the whole-image route. When coding does not make
// the data smaller, or the job codes no images, the rows go plain, converted
// band by band.
Banded SendInBands(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, QdvPreparedImage& image) {
  const int bits = QdvFormatBits(src->iBitmapFormat);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  const auto* pipeline = static_cast<const QdvColorPipeline*>(context->job.colour_pipeline);
  QdvWriterState* w = Writer(context);
  // Any coloured pixel makes the image coloured, so a coloured first band
  // answers the colour test for the whole image, unless the page's colours
  // are being counted.
  const bool detect = QdvPageColourKind(context) == 0 && context->job.colour_test;
  if ((image.method != kQdvMethodRows && image.method != kQdvMethodNone) || bits <= 8 || (!xlate && bits != 24 && bits != 32) || !w ||
      QdvDeferralActive(context) || QdvPageTurnValue(context) != 0 || (pipeline && HasImageSteps(*pipeline)) ||
      (detect && QdvJob(context)->colour_adjust_switch == 1 && QdvRecordingPage(context)))
    return Banded::NotBanded;
  const size_t row_bytes = 3 * static_cast<size_t>(width);
  const size_t total = row_bytes * height;
  if (total < kQdvCompressFrom || total > 0xFFFFFFFFu) return Banded::NotBanded;
  const Translation t = TranslationOf(xlate, bits);
  std::vector<BYTE> band(row_bytes * static_cast<size_t>(std::min(height, kBandRows)));
  auto convert = [&](LONG first, LONG count) {
    for (LONG i = 0; i < count; ++i)
      DirectRow(src, xlate, t, bits, area.left, area.top + first + i, width, band.data() + i * row_bytes);
  };
  const LONG first_count = std::min(height, kBandRows);
  convert(0, first_count);
  if (detect) {
    auto* result = static_cast<DWORD*>(context->job.colour_test);
    QdvDetectImageColour(result, QdvJob(context)->colour_adjust_switch, context, band.data(),
                         static_cast<DWORD>(width), static_cast<DWORD>(first_count), nullptr, 0, kQdvRgb, 24);
    if (*result != kQdvColoured) return Banded::NotBanded;
  }
  if (pipeline && QdvGrayTest24(band.data(), static_cast<DWORD>(first_count * width))) return Banded::NotBanded;
  image.bits = 24;
  image.header.width = static_cast<WORD>(width);
  image.header.height = static_cast<WORD>(height);

  // The coded result must come out smaller than the plain rows; memory that
  // is never written is never touched, so the room is not cleared.
  const DWORD limit = static_cast<DWORD>(total);
  std::unique_ptr<BYTE[]> coded(image.method == kQdvMethodRows ? new (std::nothrow) BYTE[limit] : nullptr);
  QdvRowCompressor* rows = coded ? QdvRowCompressorCreate(static_cast<DWORD>(width), static_cast<DWORD>(height), 24)
                                 : nullptr;
  DWORD used = 0;
  for (LONG y = 0; rows && y < height; y += kBandRows) {
    const LONG count = std::min(height - y, kBandRows);
    if (y) convert(y, count);
    for (LONG i = 0; i < count; ++i) {
      const int n = QdvRowCompressorRow(rows, band.data() + i * row_bytes, coded.get() + used, limit - used);
      if (n < 0) {
        QdvRowCompressorFinish(rows, nullptr, 0);
        rows = nullptr;
        break;
      }
      used += static_cast<DWORD>(n);
    }
  }
  if (rows) {
    const int n = QdvRowCompressorFinish(rows, coded.get() + used, limit - used);
    if (n >= 0 && used + static_cast<DWORD>(n) < limit) {
      used += static_cast<DWORD>(n);
      if (SendHead(w, image, kQdvRgb, kQdvEncodingRows, used) != 0) return Banded::Failed;
      return QdvWriteBytes(w->output, used, coded.get()) < 0 ? Banded::Failed : Banded::Sent;
    }
  }
  coded.reset();
  if (SendHead(w, image, kQdvRgb, kQdvEncodingPlain, limit) != 0) return Banded::Failed;
  for (LONG y = 0; y < height; y += kBandRows) {
    const LONG count = std::min(height - y, kBandRows);
    convert(y, count);
    if (QdvWriteBytes(w->output, static_cast<DWORD>(count * row_bytes), band.data()) < 0) return Banded::Failed;
  }
  return Banded::Sent;
}

}  // namespace

int QdvImageColourStep(QdvContext* context, QdvPreparedImage& image) {
  image.colour_done = true;
  const auto* pipeline = static_cast<const QdvColorPipeline*>(context->job.colour_pipeline);
  if (!pipeline) return 1;
  // Gray pictures go as one byte a pixel (or entry): a third of the data.
  const BYTE kind = image.header.colour_kind;
  const bool gray = kind == 11   ? QdvGrayTest24(image.palette.data(), static_cast<DWORD>(image.palette.size() / 3))
                    : kind == kQdvRgb ? QdvGrayTest24(image.data.data(), static_cast<DWORD>(image.data.size() / 3))
                                      : false;
  if (!gray && !HasImageSteps(*pipeline)) return 1;
  if (kind == 11) {
    const DWORD entries = static_cast<DWORD>(image.palette.size() / 3);
    std::vector<BYTE> pixels = image.palette;
    int result;
    if (image.black_white_palette) {
      // Black and white under a raster operation stay exactly so.
      for (DWORD i = 0; gray && i < entries; ++i) pixels[i] = static_cast<BYTE>(pixels[3 * i] ^ 0xFF);
      result = gray ? 2 : 1;
    } else {
      // The colour steps take their pixels blue first.
      SwapRedBlue(pixels.data(), entries);
      result = QdvConvertImagePixels(pipeline, pixels.data(), entries, gray);
      if (result == 1) SwapRedBlue(pixels.data(), entries);
    }
    if (result == 2) {
      pixels.resize(entries);
      image.header.colour_kind = 10;
    } else if (result != 1) {
      return 0;
    }
    image.palette.swap(pixels);
    return 1;
  }
  if (kind != kQdvRgb) return 1;
  const DWORD width = image.header.width, height = image.header.height;
  const size_t row = 3 * static_cast<size_t>(width);
  for (DWORD y = 0; y < height; ++y) {
    BYTE* p = image.data.data() + row * y;
    SwapRedBlue(p, width);
    const int result = QdvConvertImagePixels(pipeline, p, width, gray);
    if (result == 2) {
      // One gray byte a pixel, packed behind the rows already done.
      std::memmove(image.data.data() + static_cast<size_t>(width) * y, p, width);
    } else if (result == 1) {
      SwapRedBlue(p, width);
    } else {
      return 0;
    }
  }
  if (gray) {
    image.data.resize(static_cast<size_t>(width) * height);
    image.header.colour_kind = 3;
    image.bits = 8;
  }
  return 1;
}

int QdvSendPreparedImage(QdvContext* context, QdvPreparedImage& image) {
  QdvWriterState* w = Writer(context);
  if (!w) return 0;
  if (!image.colour_done && QdvImageColourStep(context, image) != 1) return 0;
  QdvImageHeader& h = image.header;
  const BYTE* data = image.data.data();
  DWORD length = static_cast<DWORD>(image.data.size());
  std::vector<BYTE> turned;
  // Turned pages take their images turned, so that the printer lays them
  // along its own rows; masks are not turned, and images with one stay
  // upright.
  if (image.rotate && image.mask.empty() && h.width > 64 && h.height > 64) {
    BYTE* out = nullptr;
    const DWORD stride = (static_cast<DWORD>(image.bits) * h.width + 7) / 8;
    if (QdvRotateImage(h.width, h.height, stride, image.bits, data, &out,
                       static_cast<QdvRotationBuffer*>(context->job.image_rotation)) == 0) {
      turned.assign(out, out + length);
      image.data.swap(turned);
      std::swap(h.width, h.height);
      h.x = image.left;
      h.y = image.bottom;
      // 0 - v rather than -v: a zero stays +0 in the command.
      const float m[6] = {0.0f - h.matrix[1], h.matrix[0], 0.0f - h.matrix[3], h.matrix[2], 0, 0};
      std::copy(m, m + 6, h.matrix);
    }
  }
  QdvCompressRequest request{};
  request.data = true;
  request.bits = image.bits;
  request.width = h.width;
  request.height = h.height;
  request.encoding = kQdvEncodingPlain;
  request.method = image.method;
  request.colour_kind = h.colour_kind;
  if (h.colour_kind == 10) {
    request.palette = image.palette.data();
    request.palette_entries = static_cast<WORD>(image.palette.size());
  }
  request.stream = static_cast<QdvTempStream*>(context->job.image_stream);
  request.rop_kind = image.rop_kind;
  request.rop_code = image.rop_code;
  request.raster = static_cast<QdvCompressModule*>(context->job.raster_compression);
  if (QdvCompressImage(&request, &image.data) == kQdvCompressFatal) return 0;
  length = static_cast<DWORD>(image.data.size());
  if (SendHead(w, image, request.colour_kind, request.encoding, length) != 0) return 0;
  if (h.mask && QdvWriteBytes(w->output, static_cast<DWORD>(image.mask.size()), image.mask.data()) < 0) return 0;
  return QdvWriteBytes(w->output, length, image.data.data()) < 0 ? 0 : 1;
}

int QdvWriteImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                  float scale_x, float scale_y, BYTE rop_kind, DWORD rop_code, SURFOBJ* mask,
                  const POINTL* mask_point, CLIPOBJ* clip, const QdvReduction* reduction) {
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  if (QdvFormatBits(src->iBitmapFormat) == 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
      !src->pvScan0)
    return 0;
  QdvPreparedImage image{};
  image.method = ImageMethod(context);
  image.rop_kind = rop_kind;
  image.rop_code = rop_code;
  const float matrix[6] = {scale_x, 0, 0, scale_y, 0, 0};
  std::copy(matrix, matrix + 6, image.header.matrix);
  image.header.x = x;
  image.header.y = y;
  try {
    if (mask) {
      // The mask's area starts at the mask point and has the source's size.
      const POINTL origin = mask_point ? *mask_point : POINTL{0, 0};
      const RECTL mask_area{origin.x, origin.y, origin.x + width, origin.y + height};
      if (!QdvExtractMask(mask, mask_area, &image.mask)) return 0;
    }
    if (!mask && !(reduction && reduction->enabled)) {
      const Banded banded = SendInBands(context, src, xlate, area, image);
      if (banded != Banded::NotBanded) return banded == Banded::Sent ? 1 : 0;
    }
    bool converted = QdvConvertRows(src, xlate, area, reduction, &image);
    if (!converted && QdvDeferralActive(context)) {
      // The held bands may be what took the memory.
      if (QdvFlushStoredImages(context, 0) != 0) return 0;
      converted = QdvConvertRows(src, xlate, area, reduction, &image);
    }
    if (!converted) return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // In the automatic colour mode the first coloured image makes the page a
  // colour page.
  if (QdvPageColourKind(context) == 0 && context->job.colour_test) {
    QdvDetectImageColour(static_cast<DWORD*>(context->job.colour_test), QdvJob(context)->colour_adjust_switch, context,
                         image.data.data(), image.header.width, image.header.height, image.palette.data(),
                         static_cast<DWORD>(image.palette.size() / 3), image.header.colour_kind, image.bits);
  }
  if (image.header.colour_kind == 11)
    image.black_white_palette = !(rop_kind == 2 && rop_code == 204) && BlackOrWhitePalette(image.palette);
  if (image.mask.size() && (image.header.width != width || image.header.height != height)) return 0;
  image.rotate = QdvPageTurnValue(context) != 0;
  image.left = x;
  image.bottom = y + static_cast<float>(height) * scale_y;
  if (reduction && reduction->enabled) {
    // The reduced pixels cover the same destination.
    image.header.matrix[0] = scale_x * static_cast<float>(width) / static_cast<float>(image.header.width);
    image.header.matrix[3] = scale_y * static_cast<float>(height) / static_cast<float>(image.header.height);
  }
  if (QdvDeferralActive(context)) {
    if (QdvDeferImage(context, clip, image)) return 1;
    // No memory to hold it: what is held goes now, and this image after it.
    if (QdvFlushStoredImages(context, 0) != 0) return 0;
  }
  return QdvSendPreparedImage(context, image);
}
