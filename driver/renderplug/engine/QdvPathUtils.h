// Small decisions the page and path steps share: matrix composition, and
// the shape tests that let a path go as a rectangle or an ellipse.
#pragma once

#include "pal/ddi.h"

// (m11, m12, m21, m22, dx, dy): (x, y) -> (m11 x + m21 y + dx, m12 x + m22 y + dy).
// `out` = `first` followed by `second`.
void QdvComposeMatrix(float* out, const float* first, const float* second);

// A closed record without curves whose four points go round a rectangle.
bool QdvIsRectangleRecord(const PATHDATA& record);

inline constexpr int kQdvPathEllipse = 1;
inline constexpr int kQdvPathRectangle = 2;
inline constexpr int kQdvPathGeneral = 3;
// Paint kind 1 stroke, 2 fill, 3 both.
int QdvClassifyPath(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* xform, int paint_kind);

// 1 when a single-rectangle clip that does not hold `bounds` must be sent
// for a drawing of no path or of one rectangle; else 0.
int QdvNeedsRectClip(PATHOBJ* path, CLIPOBJ* clip, const RECTL& bounds);
