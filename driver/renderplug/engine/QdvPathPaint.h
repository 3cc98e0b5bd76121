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
// The path's clip: 1 set or kept, -2 nothing of the path is visible, 0 failed.
int QdvPaintPathClip(QdvContext* context, CLIPOBJ* clip, const RECTL& bounds);
// The pen (kinds 1 and 3) and the brush with its fill rule (kinds 2 and 3);
// 0 or -1.
int QdvSetPenAndBrush(QdvContext* context, int kind, const LINEATTRS* line, BRUSHOBJ* stroke_brush,
                      BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG fill_options);
