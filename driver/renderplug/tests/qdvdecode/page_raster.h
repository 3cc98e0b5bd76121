// Draws the pages of a decoded job into RGB rasters, as the printer would
// paint them: clips (rectangles and paths, each narrowing the clip in
// force), solid colours, hatches and patterns (one-bit with their
// background, or pixels) tiled from their origin, rectangles, paths (even-
// odd or winding, Béziers flattened) and ellipses, each filled, stroked or
// both as the paint mode says (strokes plain, as wide as the line width
// through the page matrix), one-bit masks, and images of every encoding the
// engine sends (plain, its own row compression, JPEG through libjpeg, the
// bitmap module's row delta through its own reader) in RGB, gray or palette
// colours, with their own masks and under the constant-alpha dot pattern,
// downloaded glyphs, and strings in the printer's own fonts. The window of
// each page that is drawn is given, so that a test need not hold whole
// pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qdvdecode/device_fonts.h"
#include "qdvdecode/qdv_decoder.h"

namespace qdvdecode {

struct Raster {
  long width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
  uint32_t At(long x, long y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// With a resolution, the painter places each page as the printer does: the
// page matrix (`Aa`) takes drawing coordinates to points with y up from the
// bottom of a sheet `sheet_height_points` high, and the raster is the
// sheet from its top-left corner at the resolution. Without one, drawing
// coordinates are raster pixels and the page matrix is not applied.
struct Placement {
  double resolution = 0;
  double sheet_height_points = 0;
};

// `bytes` are the bytes `job` was decoded from. One raster of the window
// (0, 0) to (width, height) per page (`Ec` to `ED`); false with the reason
// for a command the painter does not know how to draw. Text in the
// printer's own fonts is drawn with the outline faces that `fonts` names
// for them (none given: such text cannot be drawn).
bool DrawPages(const std::string& bytes, const Job& job, long width, long height, std::vector<Raster>* pages,
               std::string* error, const Placement& placement = {}, const DeviceFonts* fonts = nullptr);

}  // namespace qdvdecode
