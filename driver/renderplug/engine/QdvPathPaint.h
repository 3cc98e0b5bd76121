// Path painting: strokes, fills and stroke-and-fills of the graphics
// engine's paths, sent as the cheapest command that describes them (an
// ellipse, a rectangle, or the general path with a paint command).
#pragma once

#include "Qdv.h"

inline constexpr int kQdvPaintStroke = 1;
inline constexpr int kQdvPaintFill = 2;
inline constexpr int kQdvPaintBoth = 3;

// 1 done, 0 not done (the graphics engine then draws the path itself
// through simpler calls), -1 failure.
int QdvPaintPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke_brush,
                 LINEATTRS* line, BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG fill_options, int kind);

// The line attributes of a stroke: join, cap, miter limit and width of a
// geometric pen, or the width of a cosmetic one, and the dash.
int QdvSetLineAttributes(QdvContext* context, const LINEATTRS* line);
