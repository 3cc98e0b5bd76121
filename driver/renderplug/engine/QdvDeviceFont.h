// The printer's resident fonts: the device data's font records (kind 11)
// turned into one heap block per font (metrics for the graphics engine,
// widths, kerning pairs, the width map), the font hooks' answers built on
// them, and the glyph sets the fonts are offered with.
#pragma once

#include "Qdv.h"
#include "pal/ddi.h"

// The width map of a font, read in place on the font's copy of its metrics
// block. Offsets count from `base` (byte 6 of the block).
struct QdvWidthMap {
  const BYTE* base;
  DWORD length;
  BYTE first, last;
  WORD width_table;  // 0: none
  bool has_map;
  WORD uniform_at, uniform_count;  // table A
  WORD array_at, array_count;      // table B
  WORD single_at, single_count;    // table C
};

// One font entry: this header, the IFIMETRICS with its names and
// simulations at `ifi_offset`, the kerning pairs at `kern_offset`, the
// copy of the metrics block at `block_offset`.
struct QdvDeviceFont {
  DWORD version;
  DWORD size;
  DWORD ifi_offset;
  DWORD kern_count;
  DWORD kern_offset;
  DWORD block_length;
  DWORD block_offset;
  DWORD number;
  SHORT ext[26];
  BOOL width_map_present;
  QdvWidthMap map;
  SHORT widths[256];
};
inline constexpr DWORD kQdvFontIfiOffset = 696;
inline constexpr DWORD kQdvFontKernOffset = 1088;

struct QdvDeviceFontName {
  WCHAR face[33];
  BYTE pitch_family;
  BYTE charset;
  WORD weight;
  BYTE italic;
};

struct QdvFontNameEntry;

struct QdvFontTable {
  DWORD enumerated;
  DWORD total;
  QdvDeviceFont** fonts;     // the enumerated fonts first, then the others
  QdvDeviceFontName* names;  // record order
  WORD* ordinals;            // record order, ended by 0
  const QdvFontNameEntry* name_table;
};

inline IFIMETRICS* QdvFontIfi(QdvDeviceFont* font) {
  return reinterpret_cast<IFIMETRICS*>(reinterpret_cast<BYTE*>(font) + font->ifi_offset);
}
inline FD_KERNINGPAIR* QdvFontKerningPairs(QdvDeviceFont* font) {
  return font->kern_offset ? reinterpret_cast<FD_KERNINGPAIR*>(reinterpret_cast<BYTE*>(font) + font->kern_offset)
                           : nullptr;
}

int QdvBuildDeviceFonts(QdvContext* context);
// Gives the table's blocks back to the context's heap.
void QdvFreeDeviceFonts(QdvContext* context);
int QdvReadFontData(QdvContext* context, BYTE** block, DWORD* length, WORD ordinal);
QdvDeviceFont* QdvMakeDeviceFont(QdvContext* context, const BYTE* block, DWORD length);
int QdvGetDefaultDeviceFont(QdvContext* context, DEVINFO* info);
FD_GLYPHSET* QdvDrvQueryFontTree(QdvContext* context, ULONG face);
FD_GLYPHSET* QdvGetDefaultGlyphSet();
void QdvFreeDefaultGlyphSet();
LONG QdvDrvQueryFontData(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                         ULONG size);
SHORT QdvCharToGlyph(const QdvWidthMap* map, WORD code);
int QdvGetDeviceFontId(QdvContext* context, FONTOBJ* font, ULONG name_index, WORD* id, BOOL only_id);

// The engine context of a driver PDEV handle (a DEVOBJ of the core), or null.
QdvContext* QdvContextOfPdev(DHPDEV pdev);
// The device font of a 1-based face index, or null outside the enumerated fonts.
QdvDeviceFont* QdvDeviceFontOf(QdvContext* context, ULONG face);

// The lock around the shared glyph sets.
void QdvEnterGlyphSetLock();
void QdvLeaveGlyphSetLock();
