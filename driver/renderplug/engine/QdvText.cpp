// Text output through device fonts and downloaded glyphs.
#include "QdvText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Bridge.h"
#include "QdvBlit.h"
#include "QdvClipBrush.h"
#include "QdvColor.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvCompressModule.h"
#include "QdvDeviceFont.h"
#include "QdvFontMatch.h"
#include "QdvGlyphMeasures.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvWriter.h"
#include "pal/codepage.h"
#include "pal/memory.h"

namespace {

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

WORD Item16(QdvContext* context, WORD item, WORD fallback) {
  const ULONGLONG v = QdvGetItemValue(context, item, 2, 2);
  return v == kQdvNoValue ? fallback : static_cast<WORD>(v & 0xFFFF);
}

bool ConversionMode(QdvContext* context) {
  const ULONGLONG v = QdvGetItemValue(context, 1343, 1, 4);
  return v != kQdvNoValue && v != 0;
}

// ---- glyph cache ----

// The block of a downloaded glyph, moved to the most recently used end.
bool FindCachedGlyph(QdvDownloadPool* pool, WORD glyph, WORD font, DWORD kind, ULONGLONG* address) {
  // A triple owns one block at most, found by the pool's index.
  QdvPoolBlock* b = QdvPoolLookup(pool, glyph, font, kind);
  if (!b) return false;
  if (b != pool->most_recent) {
    if (b->previous)
      b->previous->next = b->next;
    else
      pool->least_recent = b->next;
    b->next->previous = b->previous;
    b->previous = pool->most_recent;
    b->next = nullptr;
    pool->most_recent->next = b;
    pool->most_recent = b;
  }
  *address = b->address;
  return true;
}

// ---- the string ----

struct Glyph {
  HGLYPH handle;
  WCHAR ch;
  POINTL at;
};

struct TextCall {
  QdvContext* context;
  QdvWriterState* writer;
  FONTOBJ* font;
  XFORMOBJ* xform;
  STROBJ* string;
  QdvDeviceFont* device;      // own or substitute
  bool own_device = false;    // the font object is a device font
  bool truetype = false;
  WORD font_id = 0;
  ULONG colour = 0;  // the foreground brush's colour
  MIX mix = 0;
};

// The code of a character in the device font's code page, or -1.
LONG DeviceCode(const TextCall& t, const Glyph& g) {
  if (t.own_device) return static_cast<LONG>(g.handle & 0xFFFF);
  const UINT code_page = QdvFontIfi(t.device)->jWinCharSet == 2 || QdvFontIfi(t.device)->jWinCharSet == 255
                             ? 42
                             : CP_ACP;
  CHAR bytes[4] = {};
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &g.ch, 1, bytes, sizeof bytes, nullptr,
                                    &used_default);
  if (n <= 0 || used_default) return -1;
  return n == 1 ? static_cast<BYTE>(bytes[0]) : (static_cast<BYTE>(bytes[0]) << 8 | static_cast<BYTE>(bytes[1]));
}

// The id the printer selects the font with: its number, bit 3 for italic,
// the weight nibble raised by 3 for bold.
WORD DeviceFontId(const TextCall& t) {
  DWORD id = t.device->number;
  const IFIMETRICS* ifi = QdvFontIfi(t.device);
  const bool italic = (t.font->flFontType & FO_SIM_ITALIC) || (ifi->fsSelection & 0x01);
  const bool bold = (t.font->flFontType & FO_SIM_BOLD) || (ifi->fsSelection & 0x20);
  if (italic) id |= 0x08;
  if (bold) id = (id & 0xF0) < 0xD0 ? id + 0x30 : (id | 0xF0);
  return static_cast<WORD>(id);
}

int SendDeviceRun(TextCall& t, const std::vector<Glyph>& run, bool horizontal) {
  if (t.font_id == 0) return -1;
  std::vector<WORD> codes;
  const bool shift_jis = QdvFontIfi(t.device)->jWinCharSet == 128;
  for (const Glyph& g : run) {
    LONG code = DeviceCode(t, g);
    if (!shift_jis && code > 0xEFFF) code &= 0x0FFF;
    if (shift_jis && code == 0xA5) code = 0x5C;
    if (shift_jis && code == 0xA0) code = 0x20;
    codes.push_back(static_cast<WORD>(code));
  }
  float matrix[6];
  if (QdvSelectFont(t.writer, t.font_id) != 0 || !QdvGlyphMatrix(matrix, t.font, t.xform) ||
      QdvSetTextMatrix(t.writer, matrix) != 0)
    return -1;
  // Two or more characters on one horizontal baseline go as one string.
  bool one_line = run.size() >= 2;
  for (size_t i = 1; one_line && !horizontal && i < run.size(); ++i) one_line = run[i].at.y == run[0].at.y;
  if (one_line) {
    std::vector<float> gaps;
    for (size_t i = 1; i < run.size(); ++i) gaps.push_back(static_cast<float>(run[i].at.x - run[i - 1].at.x));
    const bool equal = std::all_of(gaps.begin(), gaps.end(), [&](float g) { return g == gaps[0]; });
    return QdvTextRun(t.writer, static_cast<float>(run[0].at.x), static_cast<float>(run[0].at.y), equal ? 0 : 1,
                      static_cast<WORD>(codes.size()), gaps.data(), codes.data());
  }
  for (size_t i = 0; i < run.size(); ++i)
    if (QdvTextRun(t.writer, static_cast<float>(run[i].at.x), static_cast<float>(run[i].at.y), 0, 1, nullptr,
                   &codes[i]) != 0)
      return -1;
  return 0;
}

int SendDownloadRun(TextCall& t, const std::vector<Glyph>& run) {
  QdvOutput* out = t.writer->output;
  const WORD font_tag = static_cast<WORD>(t.font->iUniq);
  const bool outlines = QdvUseOutlineGlyphs(t.context, t.font) == 1;
  const DWORD outline_kind =
      QdvGetItemInt(t.context, 1307, 1) != 0 && t.colour == 0 ? kQdvGlyphOutlineGray : kQdvGlyphOutline;
  const bool raster_font = (t.font->flFontType & FO_TYPE_RASTER) != 0;
  for (const Glyph& g : run) {
    HGLYPH handle = g.handle;
    auto bitmap_of = [&](std::vector<BYTE>* record) {
      GLYPHDATA* data = nullptr;
      return FONTOBJ_cGetGlyphs(t.font, FO_GLYPHBITS, 1, &handle, reinterpret_cast<PVOID*>(&data)) == 1 && data &&
             data->gdf.pgb && QdvWriteBitmapGlyph(t.context, data->gdf.pgb, record) == 0;
    };
    // The glyph's record and kind: its outline where outlines are chosen,
    // its bitmap where they are not or the outline cannot be had.
    auto record_of = [&](std::vector<BYTE>* record, DWORD* kind, bool bitmap_fallback) {
      if (outlines && QdvWriteOutlineGlyph(t.context, t.font, handle, t.colour, t.mix, record) == 0) {
        *kind = outline_kind;
        return true;
      }
      if (outlines && !bitmap_fallback) return false;
      *kind = kQdvGlyphBitmap;
      return bitmap_of(record);
    };
    const float x = static_cast<float>(g.at.x), y = static_cast<float>(g.at.y);
    if (t.writer->pool_active) {
      ULONGLONG address = 0;
      const WORD glyph_tag = static_cast<WORD>(handle);
      // A glyph whose outline could not be had was cached as a bitmap.
      if (!FindCachedGlyph(t.writer->pool, glyph_tag, font_tag, outlines ? outline_kind : kQdvGlyphBitmap,
                           &address) &&
          !(outlines && FindCachedGlyph(t.writer->pool, glyph_tag, font_tag, kQdvGlyphBitmap, &address))) {
        std::vector<BYTE> record;
        DWORD kind = 0;
        if (!record_of(&record, &kind, true)) return -1;
        const DWORD size = static_cast<DWORD>(record.size());
        const LONGLONG at = QdvReserveGlyphSpace(t.writer, glyph_tag, font_tag, kind, size, false);
        bool cached = at >= 0;
        if (cached) {
          const int defined = t.writer->short_glyph_addresses
                                  ? QdvCmdU16(out, QdvCode('D', 'L'), static_cast<DWORD>(at / 64))
                                  : QdvCmdU32(out, QdvCode('D', 'H'), static_cast<DWORD>(at));
          if (defined != 0 || QdvWriteBytes(out, size, record.data()) < 0) return -1;
          cached = QdvReserveGlyphSpace(t.writer, glyph_tag, font_tag, kind, size, true) == at;
        }
        if (!cached) {
          // No room even after reusing old glyphs: the glyph goes inline,
          // and the printer's memory starts afresh.
          QdvPoolReset(t.writer);
          if (QdvTextPosition(t.writer, x, y) != 0 || QdvWriteBytes(out, size, record.data()) < 0) return -1;
          continue;
        }
        address = static_cast<ULONGLONG>(at);
      }
      if (QdvPlaceGlyph(t.writer, x, y, static_cast<DWORD>(address)) != 0) return -1;
      continue;
    }
    // Inline, an outline that cannot be had falls back to the bitmap only
    // for a raster font.
    std::vector<BYTE> record;
    DWORD kind = 0;
    if (!record_of(&record, &kind, raster_font)) return -1;
    if (QdvTextPosition(t.writer, x, y) != 0 ||
        QdvWriteBytes(out, static_cast<DWORD>(record.size()), record.data()) < 0)
      return -1;
  }
  return 0;
}

// Splits a run between the device font and the download and sends each part.
int SendRun(TextCall& t, const std::vector<Glyph>& run, bool horizontal) {
  if (!t.device) return SendDownloadRun(t, run);
  std::vector<Glyph> part;
  bool part_device = false;
  auto flush = [&]() {
    int r = part.empty() ? 0 : part_device ? SendDeviceRun(t, part, horizontal) : SendDownloadRun(t, part);
    part.clear();
    return r;
  };
  for (const Glyph& g : run) {
    const LONG code = DeviceCode(t, g);
    bool device = code >= 0 && QdvCharToGlyph(&t.device->map, static_cast<WORD>(code)) >= 1;
    // A character the device font lacks is downloaded from a TrueType font;
    // a device font has no glyphs to download, and a character of another
    // font that has no code in the device's code page is left out.
    if (!device && (t.own_device || (code < 0 && !t.truetype))) continue;
    if (!part.empty() && device != part_device && flush() != 0) return -1;
    part_device = device;
    part.push_back(g);
  }
  return flush();
}

// The device font standing in for a TrueType font, by the substitution
// table and, when item 292 is 0, by family.
QdvDeviceFont* QdvFindSubstituteFont(QdvContext* context, FONTOBJ* font) {
  QdvFontTable* table = context->device_fonts;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!table || !ifi || Item16(context, 17, 3) != 3) return nullptr;
  const WORD mode = Item16(context, 292, 2);
  if (mode != 2 && mode != 0) return nullptr;
  const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  const auto* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  DWORD index = 0;
  int found = QdvMatchBySubstitution(context, font, face, table->total, table->names, &index);
  if (found != kQdvMatchFound && mode == 0)
    found = QdvMatchByFamily(context, font, family, table->total, table->names, &index);
  if (found != kQdvMatchFound) return nullptr;
  // The entry of the name record at that position.
  BYTE* block = nullptr;
  DWORD length = 0;
  if (!QdvReadFontData(context, &block, &length, table->ordinals[index])) return nullptr;
  QdvDeviceFont* chosen = nullptr;
  for (DWORD i = 0; i < table->total && !chosen; ++i)
    if (table->fonts[i]->block_length == length &&
        std::memcmp(reinterpret_cast<BYTE*>(table->fonts[i]) + table->fonts[i]->block_offset, block, length) == 0)
      chosen = table->fonts[i];
  GlobalFree(block);
  return chosen;
}

// Calls `each` with every run of the string's glyphs: the whole glyph
// array when the string carries one, else run by run; with a fixed
// character increment the positions after the first follow from it.
template <typename Each>
int ForEachRun(STROBJ* s, Each&& each) {
  STROBJ_vEnumStart(s);
  ULONG index = 0;
  for (bool more = true; more;) {
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    if (s->pgp) {
      count = s->cGlyphs;
      positions = s->pgp;
      more = false;
    } else {
      more = STROBJ_bEnum(s, &count, &positions) != FALSE;
    }
    if (!positions || count == 0) continue;
    std::vector<Glyph> run;
    for (ULONG i = 0; i < count; ++i) {
      Glyph g{positions[i].hg, s->pwszOrg ? s->pwszOrg[index + i] : WCHAR(0), positions[i].ptl};
      if (i > 0 && s->ulCharInc) g.at = {run[0].at.x + static_cast<LONG>(i * s->ulCharInc), run[0].at.y};
      run.push_back(g);
    }
    index += count;
    if (each(run) != 0) return -1;
  }
  return 0;
}

int DrawString(TextCall& t) {
  const bool horizontal = (t.string->flAccel & SO_HORIZONTAL) != 0;
  return ForEachRun(t.string, [&](const std::vector<Glyph>& run) { return SendRun(t, run, horizontal); });
}

// Where the glyphs of a string stand, for the red-text test.
struct Layout {
  bool blank = true;       // only spaces (32 and the ideographic 0x3000)
  bool one_line = true;    // one y for all, one x for all, or one glyph; not slanted
  bool turned = false;     // one x for all, or a quarter-turned font
};

Layout LayoutOf(STROBJ* s, FONTOBJ* font) {
  Layout layout;
  std::vector<POINTL> at;
  ForEachRun(s, [&](const std::vector<Glyph>& run) {
    for (const Glyph& g : run) {
      if (g.ch != 32 && g.ch != 0x3000) layout.blank = false;
      at.push_back(g.at);
    }
    return 0;
  });
  if (at.empty()) return layout;
  const bool same_y = std::all_of(at.begin(), at.end(), [&](const POINTL& p) { return p.y == at[0].y; });
  const bool same_x = std::all_of(at.begin(), at.end(), [&](const POINTL& p) { return p.x == at[0].x; });
  layout.one_line = at.size() == 1 || same_y || same_x;
  layout.turned = at.size() > 1 && same_x && !same_y;
  // A font turned a quarter turns its text; any other slant of the
  // baseline leaves the text without emphasis.
  XFORML m{};
  if (XFORMOBJ* xform = FONTOBJ_pxoGetXform(font); xform && XFORMOBJ_iGetXform(xform, &m) != static_cast<ULONG>(DDI_ERROR)) {
    if (m.eM11 != 0 && m.eM12 != 0) layout.one_line = false;
    if (m.eM11 == 0 && m.eM12 != 0) layout.turned = true;
  }
  return layout;
}

// The red-text emphasis over the string's box: a dot pattern in the text
// colour (modes 1 and 2) or a bar along the baseline side (mode 3).
int Emphasise(QdvContext* context, QdvWriterState* w, DWORD mode, const RECTL& box, bool turned, BYTE space,
              DWORD value) {
  const RECTL r{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                std::max(box.top, box.bottom)};
  if (mode == 3) {
    const LONG h = turned ? r.right - r.left : r.bottom - r.top;
    const LONG thick = (h * 10 / 20 + 5) / 10;
    const RECTL bar = turned ? RECTL{r.right - thick / 2, r.top, r.right - thick / 2 + thick, r.bottom}
                             : RECTL{r.left, r.bottom - thick / 2, r.right, r.bottom - thick / 2 + thick};
    return QdvSetColor(w, kQdvTargetBrush, space, value) != 0 || QdvSetFillRule(w, 1) != 0 ||
                   QdvSetPaintMode(w, 2) != 0 || QdvFillRectInt(w, bar) != 0
               ? -1
               : 0;
  }
  // The rows are those of a brush whose clear bits take the text colour;
  // the printer paints a pattern's set bits, so they go complemented, over
  // a transparent background: the dots shade the box, the text stays.
  static constexpr BYTE kLight[8] = {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF};
  static constexpr BYTE kDark[8] = {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF};
  BYTE dots[8];
  for (int i = 0; i < 8; ++i) dots[i] = static_cast<BYTE>(~(mode == 1 ? kLight : kDark)[i]);
  const WORD before = w->sent.valid && w->sent.pattern_resolution ? static_cast<WORD>(w->sent.pattern_resolution)
                                                                  : QdvGetDeviceResolution(context);
  if (QdvSetPatternResolution(w, 300) != 0 || QdvSetSecondColor(w, kQdvTargetBrush, 2, space, value) != 0 ||
      QdvSetPatternBrush(w, 0, 0, kQdvTargetBrush, space, value, 8, 8, dots) != 0 || QdvSetFillRule(w, 1) != 0 ||
      QdvSetPaintMode(w, 2) != 0 || QdvFillRectInt(w, r) != 0)
    return -1;
  return QdvSetPatternResolution(w, before);
}

}  // namespace

bool QdvIsRedColour(BYTE red, BYTE green, BYTE blue) {
  const int r = red, g = green, b = blue;
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high == low) return false;  // gray
  const int sum = high + low, delta = high - low;
  const int lightness = ((sum + 1) * 255) / 510;
  const int saturation = lightness < 128 ? (delta * 255 + sum / 2) / sum
                                         : (delta * 255 + (510 - sum) / 2) / (510 - sum);
  // Each sixth of the circle is 42 steps, half-steps rounded.
  const int dr = ((high - r) * 42 + delta / 2) / delta, dg = ((high - g) * 42 + delta / 2) / delta,
            db = ((high - b) * 42 + delta / 2) / delta;
  int hue = r == high ? db - dg : g == high ? 85 + dr - db : 170 + dg - dr;
  if (hue < 0) hue += 255;
  if (hue > 255) hue -= 255;
  return (hue <= 8 || hue >= 250) && saturation >= 220 && lightness >= 118 && lightness <= 148;
}

DWORD QdvPatternRop(MIX mix) {
  // Code 16 (white) is index 0.
  static constexpr BYTE kRops[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                     0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
  return kRops[mix & 15] | static_cast<DWORD>(kRops[(mix >> 8) & 15]) << 8;
}

int QdvTextPointSize(QdvContext* context, FONTOBJ* font, LONG* points) {
  const IFIMETRICS* ifi = font ? FONTOBJ_pifi(font) : nullptr;
  XFORMOBJ* xform = font ? FONTOBJ_pxoGetXform(font) : nullptr;
  QdvWriterState* w = context ? Writer(context) : nullptr;
  if (!ifi || !xform || !w || !points) return 0;
  POINTL em{0, ifi->fwdUnitsPerEm};
  POINTFIX v{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &em, &v);
  const float d = static_cast<float>(QdvIntHypot(v.x, v.y)) / 16.0f;
  const float* m = w->sent.matrix;
  const float across = std::fabs(m[0] * d + m[2] * d), down = std::fabs(m[1] * d + m[3] * d);
  *points = static_cast<LONG>(std::min(across, down) + 0.5f);
  return 1;
}

int QdvUseOutlineGlyphs(QdvContext* context, FONTOBJ* font) {
  const ULONGLONG bitmaps = QdvGetItemValue(context, 1335, 1, 4);
  if ((bitmaps != kQdvNoValue && bitmaps != 0) ||
      ((font->flFontType & FO_TYPE_RASTER) && !(font->flFontType & FO_TYPE_TRUETYPE)))
    return 0;
  // A page matrix that scales the page (device pixels to other than 72
  // units an inch, kept to 0.015 %) scales the glyphs, which bitmaps
  // cannot follow.
  if (QdvWriterState* w = Writer(context)) {
    const float sx = std::hypot(w->sent.matrix[0], w->sent.matrix[1]) * Item16(context, 20, 600);
    const float sy = std::hypot(w->sent.matrix[2], w->sent.matrix[3]) * Item16(context, 21, 600);
    if (sx < 71.9892f || sx > 72.0108f || sy < 71.9892f || sy > 72.0108f) return 1;
  }
  if (font->flFontType & FO_SIM_BOLD) return 1;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(font);
  if (!ifi || !xform) return 0;
  POINTL em{0, ifi->fwdUnitsPerEm};
  POINTFIX v{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &em, &v);
  const ULONGLONG limit = QdvGetItemValue(context, 346, 0, 0);
  return QdvIntHypot(v.x, v.y) / 16 > (limit == kQdvNoValue ? 11 : (limit & 0xFF)) ? 1 : 0;
}

int QdvWriteBitmapGlyph(QdvContext* context, const GLYPHBITS* bits, std::vector<BYTE>* record) {
  if (!bits || !record || bits->sizlBitmap.cx < 0 || bits->sizlBitmap.cy < 0 || bits->sizlBitmap.cx > 0xFFFF ||
      bits->sizlBitmap.cy > 0xFFFF || (bits->sizlBitmap.cx + 7) / 8 > 255)
    return -1;
  const DWORD row = static_cast<DWORD>((bits->sizlBitmap.cx + 7) / 8), rows = static_cast<DWORD>(bits->sizlBitmap.cy);
  const DWORD plain = row * rows;
  std::vector<BYTE> data(bits->aj, bits->aj + plain);
  bool compressed = false;
  // Compressed through the glyph slot (type 2) when that is not larger.
  auto* m = context ? static_cast<QdvCompressModule*>(context->job.glyph_compression) : nullptr;
  if (m && plain && !ConversionMode(context) &&
      m->init_bitmap(m->compressor, 2, static_cast<DWORD>(bits->sizlBitmap.cx), static_cast<LONG>(rows),
                     static_cast<LONG>(row)) == 0) {
    DWORD size = 0;
    if (m->compress_bitmap(m->compressor, data.data(), rows, &size) == 0 && size <= plain) {
      std::vector<BYTE> packed(size);
      if (size == 0 || m->get_bitmap(m->compressor, packed.data()) == 0) {
        data.swap(packed);
        compressed = true;
      }
    }
    m->finish_bitmap(m->compressor);
  }
  const DWORD n = static_cast<DWORD>(data.size());
  const DWORD length = (n + 21) & ~3u;
  record->clear();
  // Fields in the stream's byte order, most significant first.
  auto u32 = [&](DWORD v) {
    for (int i = 3; i >= 0; --i) record->push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  auto u16 = [&](DWORD v) {
    record->push_back(static_cast<BYTE>(v >> 8));
    record->push_back(static_cast<BYTE>(v));
  };
  u32(0x400000 + (compressed ? 0x2000000u : 0u) + length);
  u32(static_cast<DWORD>(bits->ptlOrigin.x));
  u32(static_cast<DWORD>(bits->ptlOrigin.y));
  u16(rows);
  u16(static_cast<DWORD>(bits->sizlBitmap.cx));
  record->push_back(static_cast<BYTE>(row));
  record->push_back(1);
  record->insert(record->end(), data.begin(), data.end());
  record->resize(length, 0x11);
  return 0;
}

namespace {

// A decimal model keyword of the text-gray mark, or its default.
LONG KeywordNumber(QdvContext* context, const char* name, LONG fallback) {
  char value[256] = {};
  if (!context->pdev || !OemGetDeviceKeyword(context->pdev, name, sizeof value, value) || !value[0])
    return fallback;
  LONG n = 0;
  for (const char* c = value; *c; ++c) {
    if (*c < '0' || *c > '9' || n > 100000) return fallback;
    n = n * 10 + (*c - '0');
  }
  return n;
}

}  // namespace

int QdvWriteOutlineGlyph(QdvContext* context, FONTOBJ* font, HGLYPH glyph, ULONG colour, MIX mix,
                         std::vector<BYTE>* record) {
  const IFIMETRICS* ifi = font ? FONTOBJ_pifi(font) : nullptr;
  XFORMOBJ* xform = font ? FONTOBJ_pxoGetXform(font) : nullptr;
  if (!context || !ifi || !xform || !record) return -1;
  const bool conversion = ConversionMode(context);
  const DWORD x_resolution = Item16(context, 20, 600), y_resolution = Item16(context, 21, 600);
  POINTL em_vector{0, ifi->fwdUnitsPerEm};
  POINTFIX em_fix{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &em_vector, &em_fix);
  const DWORD em_sixteenths = QdvIntHypot(em_fix.x, em_fix.y);
  const DWORD em = em_sixteenths / 16;
  // Small glyphs go as 16-bit points, whose range (a 64th of a pixel) they
  // keep within; the limits are tighter above 600 dots per inch.
  const DWORD em_limit = y_resolution > 600 ? 24000 / y_resolution : 40;
  const DWORD width_limit = x_resolution > 600 ? 333 : x_resolution * 5 / 9;
  const DWORD widest = ifi->fwdUnitsPerEm > 0
                           ? static_cast<DWORD>(static_cast<uint64_t>(std::max<FWORD>(ifi->fwdMaxCharInc, 0)) *
                                                em_sixteenths / 16 / static_cast<DWORD>(ifi->fwdUnitsPerEm))
                           : 0;
  bool short_form = !conversion && em <= em_limit && widest <= width_limit;
  const bool old_system = !QdvIsXpOrLater();
  DWORD n = 0, p = 0;
  if (!QdvGlyphOutline(font, &n, nullptr, &p, nullptr, glyph, old_system)) return -1;
  std::vector<BYTE> types(n);
  std::vector<POINTFIX> points(p);
  if (!QdvGlyphOutline(font, &n, types.data(), &p, points.data(), glyph, old_system)) return -1;
  const bool simulated_bold = (font->flFontType & FO_SIM_BOLD) != 0;
  // The em scale: the em height in pixels, as points of 72 to the inch in
  // conversion mode.
  const float em_scale = conversion ? static_cast<float>(em_sixteenths) / 16.0f * 72.0f / static_cast<float>(x_resolution)
                                    : static_cast<float>(em_sixteenths) / 16.0f;
  if (simulated_bold && old_system && p >= 2) {
    const LONG shift = static_cast<LONG>(std::lround(em_scale * 16.0f));
    points[1] = POINTFIX{points[0].x + shift, points[0].y + shift};
  }
  // A point outside the 16-bit range sends the glyph as floats.
  for (const POINTFIX& pt : points)
    if (short_form && (pt.x * 4 < -32768 || pt.x * 4 > 32767 || pt.y * 4 < -32768 || pt.y * 4 > 32767))
      short_form = false;
  const DWORD point_count = p + (conversion ? 2 : 0), type_count = n + (conversion ? 4 : 0);
  if (point_count > 0xFFFF || type_count > 0xFFFF) return -1;
  const DWORD point_bytes = point_count * (short_form ? 4 : 8);
  const DWORD length = (point_bytes + (type_count + 1) / 2 + 11) & ~3u;
  if (length > 0x1FFFFF) return -1;  // beyond the header's length field

  // The text-gray mark: plain black copy-pen text of a size and a detail the
  // model names.
  bool gray = false;
  if (QdvGetItemInt(context, 1307, 1) != 0 && (mix & 0xFF) == R2_COPYPEN && !(ifi->fsSelection & 0x20) &&
      !simulated_bold && (colour == 0 || colour == 0xFFFFFFFF) &&
      static_cast<LONG>(p) >= KeywordNumber(context, "*RMTextgraySegment:", 50)) {
    LONG size = 0;
    gray = QdvTextPointSize(context, font, &size) == 1 && size > KeywordNumber(context, "*RMTextgrayPointMin:", 7) &&
           size < KeywordNumber(context, "*RMTextgrayPointMax:", 16);
  }

  record->clear();
  record->reserve(length);
  auto u32 = [&](DWORD v) {
    for (int i = 3; i >= 0; --i) record->push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  auto u16 = [&](DWORD v) {
    record->push_back(static_cast<BYTE>(v >> 8));
    record->push_back(static_cast<BYTE>(v));
  };
  auto f32 = [&](float f) {
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    u32(bits);
  };
  u32(length + (short_form ? 0u : 0x200000u) + (gray ? 0x1000000u : 0u) +
      (simulated_bold && old_system ? 0x38000000u : 0u));
  u16(point_count);
  u16(type_count);
  if (conversion)
    for (int i = 0; i < 4; ++i) f32(em_scale);
  for (const POINTFIX& pt : points) {
    if (short_form) {
      u16(static_cast<WORD>(static_cast<SHORT>(pt.x * 4)));
      u16(static_cast<WORD>(static_cast<SHORT>(pt.y * 4)));
    } else {
      f32(static_cast<float>(pt.x) / 16.0f);
      f32(static_cast<float>(pt.y) / 16.0f);
    }
  }
  if (conversion) record->insert(record->end(), {0x15, 0x15});
  for (DWORD i = 0; i < n; i += 2)
    record->push_back(static_cast<BYTE>(types[i] << 4 | (i + 1 < n ? types[i + 1] : 0)));
  record->resize(length, 0x22);
  return 0;
}

BOOL QdvDrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                   BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) {
  QdvContext* context = QdvContextOf(surface);
  if (!surface || !string || !font || !fore || !context) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (context->state & kQdvContextError) return FALSE;
  if (context->state & kQdvDrawNothing) return TRUE;
  if (QdvBeginDrawing(context) != 0) return FALSE;
  // Held images lie under the text: they go first.
  if (QdvFlushStoredImages(context, 0) != 0) return FALSE;
  QdvWriterState* w = Writer(context);
  if (!w) return FALSE;

  if (!QdvKeepsClip(context)) {
    const int clipped = QdvSetClip(context, clip, QdvIsStampActive(context) ? nullptr : &string->rclBkGround);
    if (clipped == -2) return TRUE;  // nothing of the text is visible
    if (clipped != 0) return FALSE;
  }
  const DWORD rop = QdvPatternRop(mix);
  if (opaque) {
    const RECTL r{std::min(opaque->left, opaque->right), std::min(opaque->top, opaque->bottom),
                  std::max(opaque->left, opaque->right), std::max(opaque->top, opaque->bottom)};
    if (!back || !QdvSelectBrush(context, kQdvTargetBrush, origin, back, &rop) || QdvSetFillRule(w, 1) != 0 ||
        QdvSetPaintMode(w, 2) != 0 || QdvFillRectInt(w, r) != 0)
      return FALSE;
  }

  // Red text on one line is emphasised for readers who cannot tell red
  // from black; a black-and-white job prints it black.
  ULONG colour = BRUSHOBJ_ulGetBrushColor(fore) & 0xFFFFFF;
  const DWORD emphasis = QdvJob(context)->red_text_emphasis;
  bool red_text = false;
  Layout layout;
  if (emphasis >= 1 && emphasis <= 3) {
    layout = LayoutOf(string, font);
    red_text = !layout.blank && layout.one_line &&
               QdvIsRedColour(static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8),
                              static_cast<BYTE>(colour));
    if (red_text && QdvGetItemValue(context, 270, 0, 0) == 1) colour = 0;
  }

  // The string in the foreground colour, through the job's colour steps
  // for text (RGB while a stamp is drawn), with the binary mix.
  BYTE space = kQdvRgb;
  DWORD value = colour;
  const auto* pipeline = static_cast<const QdvColorPipeline*>(context->job.colour_pipeline);
  if (pipeline && !QdvIsStampActive(context)) {
    BYTE pixel[3] = {static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)};
    switch (QdvConvertPixels(pipeline, kQdvClassText, pixel, 1, false, false)) {
      case 1:
        value = (DWORD{pixel[2]} << 16) | (DWORD{pixel[1]} << 8) | pixel[0];
        break;
      case 2:
        space = kQdvGray;
        value = pixel[0] * 0x010101u;
        break;
      default:
        return FALSE;
    }
  }
  // A watermark the job draws as a pattern gets the stamp's 8 x 8 pattern
  // in the text colour.
  const bool stamp_pattern =
      QdvStampMode(context) && QdvIsStampActive(context) && QdvJob(context)->item1287_value != 0;
  if (QdvSetPaintMode(w, 2) != 0 || QdvSetRop(w, 1, mix & 0xFF ? (mix & 0xFF) : R2_COPYPEN) != 0 ||
      (stamp_pattern ? QdvFillHatch8x8(w, kQdvTargetBrush, value) : QdvSetColor(w, kQdvTargetBrush, space, value)) != 0)
    return FALSE;

  TextCall t{context, w, font, FONTOBJ_pxoGetXform(font), string, nullptr};
  t.colour = BRUSHOBJ_ulGetBrushColor(fore);
  t.mix = mix;
  t.own_device = (font->flFontType & FO_TYPE_DEVICE) != 0;
  t.truetype = (font->flFontType & FO_TYPE_TRUETYPE) != 0;
  if (t.own_device) {
    t.device = QdvDeviceFontOf(context, font->iFace);
    if (!t.device) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  } else if (!ConversionMode(context) && Item16(context, 292, 2) != 1) {
    t.device = QdvFindSubstituteFont(context, font);
  }
  if (t.device) t.font_id = DeviceFontId(t);
  if (DrawString(t) != 0) return FALSE;

  if (extra) {
    for (RECTL* r = extra; r->left || r->top || r->right || r->bottom; ++r) {
      if (!QdvSelectBrush(context, kQdvTargetBrush, origin, fore, &rop) || QdvSetFillRule(w, 1) != 0 ||
          QdvSetPaintMode(w, 2) != 0 || QdvFillRectInt(w, *r) != 0)
        return FALSE;
    }
  }
  if (red_text && Emphasise(context, w, emphasis, string->rclBkGround, layout.turned, space, value) != 0)
    return FALSE;
  return TRUE;
}
