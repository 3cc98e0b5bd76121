// Font hooks over the engine's device-font table.
#include "FontHooks.h"

#include "Qdv.h"
#include "QdvDeviceFont.h"
#include "QdvGlyphMeasures.h"
#include "QdvText.h"

namespace Kvpf {
namespace {

// The caller names T, because a nullptr or a lambda's own return type would not settle it.
// Whatever the body throws ends here: the hook returns its failure value, and the last error reads
// as out of memory even when the cause was another one.
template <typename T, typename F>
T Guarded(T failure, F body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

// The font of a face index the engine was told of, or null with the error set.
QdvDeviceFont* FontOf(DHPDEV pdev, ULONG face) {
  // A hook that gets null from here can return its failure value at once, since the error is
  // already in place.
  QdvDeviceFont* font = QdvDeviceFontOf(QdvContextOfPdev(pdev), face);
  if (!font) SetLastError(ERROR_INVALID_PARAMETER);
  return font;
}

}  // namespace

IFIMETRICS* DrvQueryFont(DHPDEV pdev, ULONG_PTR, ULONG face, ULONG_PTR* id) {
  return Guarded<IFIMETRICS*>(nullptr, [&]() -> IFIMETRICS* {
    QdvTraceIn("DrvQueryFont");
    QdvTracePrint("Font Face = %ld", static_cast<long>(face));
    // Cleared before the lookup, so the caller finds 0 there even when the face is unknown.
    if (id) *id = 0;
    QdvDeviceFont* font = FontOf(pdev, face);
    IFIMETRICS* ifi = font ? QdvFontIfi(font) : nullptr;
    QdvTraceOut("DrvQueryFont RetValue = 0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(ifi)));
    QdvTraceElapsed("DrvQueryFont");
    return ifi;
  });
}

PVOID DrvQueryFontTree(DHPDEV pdev, ULONG_PTR, ULONG face, ULONG mode, ULONG_PTR* id) {
  return Guarded<PVOID>(nullptr, [&]() -> PVOID {
    QdvTraceIn("DrvQueryFontTree");
    QdvTracePrint("Font Face = %ld", static_cast<long>(face));
    if (id) *id = 0;
    PVOID result = nullptr;
    // The lookup comes before the mode is judged, so an unknown face fails with its own error and
    // no mode is traced.
    QdvDeviceFont* font = FontOf(pdev, face);
    if (font && mode == QFT_KERNPAIRS) {
      QdvTracePrint("Mode = QFT_KERNPAIRS");
      result = QdvFontKerningPairs(font);
    } else if (font && mode == QFT_GLYPHSET) {
      QdvTracePrint("Mode = QFT_GLYPHSET");
      // The glyph set is asked for by context and face while the lock is held; the kerning pairs
      // above are read without it.
      QdvEnterGlyphSetLock();
      result = QdvDrvQueryFontTree(QdvContextOfPdev(pdev), face);
      QdvLeaveGlyphSetLock();
    } else if (font) {
      QdvTracePrint("Invalid iMode: %d", static_cast<int>(mode));
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    QdvTraceOut("DrvQueryFontTree RetValue = 0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(result)));
    QdvTraceElapsed("DrvQueryFontTree");
    return result;
  });
}

LONG DrvQueryFontData(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                      ULONG size) {
  // The failure value is -1 here, not 0, because 0 can be a valid answer to this query.
  return Guarded<LONG>(-1, [&]() -> LONG {
    QdvTraceIn("DrvQueryFontData");
    LONG result = QdvDrvQueryFontData(pdev, font, mode, glyph, data, buffer, size);
    QdvTraceOut("DrvQueryFontData RetValue = %ld", static_cast<long>(result));
    QdvTraceElapsed("DrvQueryFontData");
    return result;
  });
}

BOOL DrvQueryAdvanceWidths(DHPDEV pdev, FONTOBJ* pfo, ULONG mode, HGLYPH* glyphs, PVOID widths, ULONG count) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    QdvTraceIn("DrvQueryAdvanceWidths");
    QdvContext* context = QdvContextOfPdev(pdev);
    BOOL result = FALSE;
    // The pointers and the mode are checked before the count, so a null buffer fails even when no
    // widths are asked for.
    if (!pfo || !glyphs || !widths || !context || (mode != QAW_GETWIDTHS && mode != QAW_GETEASYWIDTHS)) {
      SetLastError(ERROR_INVALID_PARAMETER);
    } else if (count == 0) {
      result = TRUE;
    } else if (!context->device_fonts) {
      // No table: FALSE without an error of the caller's.
    } else if (QdvDeviceFont* font = FontOf(pdev, pfo->iFace)) {
      if (XFORMOBJ* xform = FONTOBJ_pxoGetXform(pfo)) {
        // A vector of 4096 units goes through the font's transform into 28.4 fixed point. Its
        // length, not its x part, gives the scale, so rotated text keeps its widths.
        POINTL unit{4096, 0};
        POINTFIX scaled{0, 0};
        XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &unit, &scaled);
        const LONG length = static_cast<LONG>(QdvIntHypot(scaled.x, scaled.y));
        const SHORT average = QdvFontIfi(font)->fwdAveCharWidth;
        auto* out = static_cast<USHORT*>(widths);
        for (ULONG i = 0; i < count; ++i) {
          // Only the low 16 bits of the handle are looked up. Without a width map, or when the
          // lookup gives -1, the font's average width stands in.
          LONG v = font->width_map_present ? QdvCharToGlyph(&font->map, static_cast<WORD>(glyphs[i] & 0xFFFF)) : -1;
          if (v == -1) v = average;
          // The shift takes out the 4096, leaving 28.4 pixels; adding 8 and masking rounds to a
          // whole pixel. At half scale length is 32768, so a width of 601 gives 4808 (300.5
          // pixels) and is stored as 4816, which is 301.
          out[i] = static_cast<USHORT>((((v * length) >> 12) + 8) & 0xFFF0);
        }
        result = TRUE;
      }
    }
    QdvTraceOut("DrvQueryAdvanceWidths RetValue = %d", result);
    QdvTraceElapsed("DrvQueryAdvanceWidths");
    return result;
  });
}

// The answer is glyph bitmaps whatever the font, so neither argument is read.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) {
  QdvTraceIn("DrvGetGlyphMode");
  QdvTraceOut("DrvGetGlyphMode RetValue = %ld", static_cast<long>(FO_GLYPHBITS));
  QdvTraceElapsed("DrvGetGlyphMode");
  return FO_GLYPHBITS;
}

BOOL DrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    QdvTraceIn("DrvTextOut");
    BOOL result = QdvDrvTextOut(surface, string, font, clip, extra, opaque, fore, back, origin, mix);
    QdvTraceOut("DrvTextOut RetValue = %d", result);
    QdvTraceElapsed("DrvTextOut");
    return result;
  });
}

}  // namespace Kvpf
