// Text output: strings of glyphs sent as character codes in the printer's
// own fonts where they can show them, and as downloaded glyphs (bitmaps or
// outlines) otherwise, with the opaque background and the underline and strike-out
// rectangles that come with a text call, and the emphasis of red text.
#pragma once

#include <vector>

#include "Qdv.h"

struct QdvWriterState;

BOOL QdvDrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                   BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix);

// The ternary operations (background in the high byte) that apply a mix's
// binary codes to the pattern, for the brushes of fills that come with
// text and paths.
DWORD QdvPatternRop(MIX mix);

// Whether a colour counts as red for the red-text emphasis: hue within 8
// steps of red on a 256-step circle, saturation 220 or more, lightness 118
// to 148 (both out of 255).
bool QdvIsRedColour(BYTE red, BYTE green, BYTE blue);

// The em height of the font on the page in points, rounded.
int QdvTextPointSize(QdvContext* context, FONTOBJ* font, LONG* points);
// 1 outline glyphs, 0 bitmap glyphs.
int QdvUseOutlineGlyphs(QdvContext* context, FONTOBJ* font);

// The bitmap glyph record of a glyph's bits: header, origin, size, rows
// (compressed through the glyph slot's module when that is not larger),
// padding to a multiple of 4 bytes.
int QdvWriteBitmapGlyph(QdvContext* context, const GLYPHBITS* bits, std::vector<BYTE>* record);

// The outline glyph record of a glyph's path: header (length, float points,
// text-gray mark, simulated bold of old systems), point and segment-type
// counts, the points (16-bit for small glyphs, else floats; the conversion
// mode's two em-scale points first), the types two to a byte, padding.
// `colour` is the string's foreground colour as the brush gives it.
int QdvWriteOutlineGlyph(QdvContext* context, FONTOBJ* font, HGLYPH glyph, ULONG colour, MIX mix,
                         std::vector<BYTE>* record);

// Glyph kinds of the download memory's tags.
inline constexpr DWORD kQdvGlyphBitmap = 33;
inline constexpr DWORD kQdvGlyphOutline = 17;
inline constexpr DWORD kQdvGlyphOutlineGray = 18;  // item 1307 set, black text
