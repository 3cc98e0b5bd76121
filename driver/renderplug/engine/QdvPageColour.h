// Whether an image or a brush is coloured: in the automatic colour mode the
// first coloured drawing turns the page into a colour page.
#pragma once

#include "Qdv.h"

// Detection results.
inline constexpr DWORD kQdvColoured = 1;
inline constexpr DWORD kQdvGrayExact = 2;
inline constexpr DWORD kQdvGrayNear = 3;
inline constexpr DWORD kQdvNotTested = 4;

// Colour types the tests know.
inline constexpr DWORD kQdvDirectColour = 4;
inline constexpr DWORD kQdvIndexedColour = 11;

// 2 once the page is known to hold colour.
inline DWORD& QdvPageColourState(QdvContext* c) { return c->job_state[45]; }

// 1 when the three components are equal or lie within a small band of their
// average (5 levels, 2 in the brightest quarter).
int QdvNearGray(BYTE red, BYTE green, BYTE blue);
// True when each of `count` three-byte pixels has three equal bytes.
bool QdvGrayTest24(const BYTE* pixels, DWORD count);

// The test of an image drawn on a page whose colour is still undecided;
// `result` receives one of the detection results. 0, or -1 when no test
// could be made. Palettes are three bytes an entry.
int QdvDetectImageColour(DWORD* result, DWORD colour_adjust, QdvContext* context, const BYTE* data, DWORD width,
                         DWORD height, const BYTE* palette, DWORD palette_count, DWORD colour_type, DWORD bits);
// The same test for any drawing (brushes, images): the detection result, or
// -1 without data or an unknown colour type.
int QdvDetectColourKind(QdvContext* context, const BYTE* data, DWORD width, DWORD height, const BYTE* palette,
                        DWORD palette_count, DWORD colour_type, DWORD bits);
