// Measures the text and image steps take of transformed vectors.
#pragma once

#include "pal/ddi.h"
#include "pal/types.h"

// The integer length of (a, b): the smallest r with r * r >= a * a + b * b.
DWORD QdvIntHypot(LONG a, LONG b);

struct QdvContext;

// The matrix a downloaded outline glyph is placed with: the 2 x 2 part of
// the font's transform scaled by its units per em, y turned upwards.
int QdvGlyphMatrix(float matrix[6], FONTOBJ* font, XFORMOBJ* transform);
// Bytes a glyph's bitmap takes in the printer's download memory.
int QdvGlyphBitmapBytes(FONTOBJ* font, HGLYPH glyph, DWORD* size);
// Bytes a glyph's outline takes, with its flag and point counts; `short_form`
// when the font's glyphs go in their short form. 0 above 0xFFFFFF bytes.
int QdvGlyphOutlineBytes(QdvContext* context, FONTOBJ* font, HGLYPH glyph, bool short_form, DWORD* size,
                         DWORD* flag_count, DWORD* point_count);
// Outline flags: 1 move, 2 line, 4 three Bezier points follow, 5 close, 6 end.
inline constexpr BYTE kQdvOutlineMove = 1;
inline constexpr BYTE kQdvOutlineLine = 2;
inline constexpr BYTE kQdvOutlineBezier = 4;
inline constexpr BYTE kQdvOutlineClose = 5;
inline constexpr BYTE kQdvOutlineEnd = 6;
// The glyph's outline as flags and 28.4 points; the outputs are filled
// when given, the counts always. `old_system`: bounds go first for fonts of
// font type 0x2000. 0 for a Bezier record not of whole groups of three.
int QdvGlyphOutline(FONTOBJ* font, DWORD* flag_count, BYTE* flags, DWORD* point_count, POINTFIX* points,
                    HGLYPH glyph, bool old_system = false);
// The font's height in points at the device's vertical resolution.
int QdvFontHeightPoints(QdvContext* context, FONTOBJ* font, DWORD* height, XFORMOBJ* transform);
