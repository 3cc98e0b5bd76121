// Matrix composition and the shape tests of paths.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "QdvPathUtils.h"

namespace {

TEST(PathUtils, ComposedMatrixAppliesTheFirstThenTheSecond) {
  const float translate[6] = {1, 0, 0, 1, 10, 20};
  const float scale_turn[6] = {0, 2, -2, 0, 1, 1};  // a quarter turn scaled by 2, then moved by (1, 1)
  float m[6];
  QdvComposeMatrix(m, translate, scale_turn);
  // (3, 4) -> (13, 24) -> (-48 + 1, 26 + 1)
  const float x = 3, y = 4;
  // Only this x check tells the order apart: turning first would take (3, 4) through (-7, 7) to
  // (3, 27), which has the same y.
  EXPECT_FLOAT_EQ(m[0] * x + m[2] * y + m[4], -47);
  EXPECT_FLOAT_EQ(m[1] * x + m[3] * y + m[5], 27);
  // The output may be one of the inputs.
  float in_place[6] = {1, 0, 0, 1, 10, 20};
  // The output overwrites the first input here, so the function has to read both matrices before
  // it stores a result that later terms still need.
  QdvComposeMatrix(in_place, in_place, scale_turn);
  EXPECT_EQ(std::vector<float>(in_place, in_place + 6), std::vector<float>(m, m + 6));
}

using Figure = std::vector<POINTFIX>;

// Owns the engine path from construction to scope exit. Don't copy it, as both copies would delete
// the same path.
struct Path {
  explicit Path(const std::vector<Figure>& figures, bool closed = true) : path(EngCreatePath()) {
    // Each figure is copied because the engine call takes a non-const point pointer. It needs at
    // least one point, since f[0] is read unchecked.
    for (Figure f : figures) {
      PATHOBJ_bMoveTo(path, f[0]);
      PATHOBJ_bPolyLineTo(path, f.data() + 1, static_cast<ULONG>(f.size() - 1));
      // Closing supplies the last edge: kRect's four points give three lines, and the side from
      // (0, 5) back to (0, 0) exists only once the figure is closed.
      if (closed) PATHOBJ_bCloseFigure(path);
    }
  }
  ~Path() { EngDeletePath(path); }
  PATHOBJ* path;
};

// Path coordinates are 28.4 fixed point, so a whole unit is 16 and P(10, 5) stores (160, 80).
POINTFIX P(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }
const Figure kRect = {P(0, 0), P(10, 0), P(10, 5), P(0, 5)};
const Figure kTriangle = {P(0, 0), P(10, 0), P(5, 5)};
const Figure kSlanted = {P(0, 0), P(10, 1), P(10, 5), P(0, 5)};

TEST(PathUtils, ShapesOfPaths) {
  FLOAT_LONG dash[2] = {};
  LINEATTRS cosmetic{};
  LINEATTRS styled{};
  styled.cstyle = 2;
  styled.pstyle = dash;
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  auto scaled = pal::ddi::CreateXform(XFORML{2, 0, 0, 2, 0, 0});
  struct Case {
    const char* name;
    std::vector<Figure> figures;
    bool closed, ellipse;
    // The line and xform pointers are borrowed, so the objects above must outlive the table.
    const LINEATTRS* line;
    XFORMOBJ* xform;
    // The rows pass 2 for fills, 1 for cosmetic and styled strokes, and 3 for the geometric ones.
    int paint;
    int expected;
  };
  const Case cases[] = {
      {"filled rectangle", {kRect}, true, false, nullptr, nullptr, 2, kQdvPathRectangle},
      {"rectangle with a second figure", {kRect, kTriangle}, true, false, nullptr, nullptr, 2, kQdvPathGeneral},
      {"open rectangle", {kRect}, false, false, nullptr, nullptr, 2, kQdvPathGeneral},
      {"slanted quadrilateral", {kSlanted}, true, false, nullptr, nullptr, 2, kQdvPathGeneral},
      {"filled ellipse", {kRect}, true, true, nullptr, nullptr, 2, kQdvPathEllipse},
      {"cosmetic ellipse stroke", {kRect}, true, true, &cosmetic, nullptr, 1, kQdvPathEllipse},
      {"styled ellipse stroke", {kTriangle}, true, true, &styled, nullptr, 1, kQdvPathGeneral},
      {"styled rectangle stroke", {kRect}, true, false, &styled, nullptr, 1, kQdvPathGeneral},
      {"geometric stroke, identity", {kRect}, true, false, &geometric, identity->obj(), 3, kQdvPathRectangle},
      {"geometric stroke, scaled", {kRect}, true, false, &geometric, scaled->obj(), 3, kQdvPathGeneral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Path p(c.figures, c.closed);
    // The engine path is built from straight lines, so the flag is set by hand. The filled ellipse
    // row therefore shows that the flag outranks kRect's rectangular points.
    if (c.ellipse) p.path->fl |= PO_ELLIPSE;
    EXPECT_EQ(QdvClassifyPath(p.path, c.line, c.xform, c.paint), c.expected);
  }
}

TEST(PathUtils, RectangleClipIsNeededOnlyWhenItCuts) {
  auto clip = pal::ddi::CreateClip({RECTL{0, 0, 100, 100}});
  auto two = pal::ddi::CreateClip({RECTL{0, 0, 10, 10}, RECTL{20, 20, 30, 30}});
  Path rect({kRect});
  Path shapes({kRect, kTriangle});
  // The second rectangle passes the clip's right and bottom edges at 100 by 50 units.
  const RECTL inside{10, 10, 50, 50}, across{50, 50, 150, 150};
  EXPECT_EQ(QdvNeedsRectClip(nullptr, clip->obj(), inside), 0);
  EXPECT_EQ(QdvNeedsRectClip(nullptr, clip->obj(), across), 1);
  EXPECT_EQ(QdvNeedsRectClip(rect.path, clip->obj(), across), 1);
  // From here on the bounds still cross, yet the answer is 0: the path has two figures, then the
  // clip has two rectangles, then there is no clip.
  EXPECT_EQ(QdvNeedsRectClip(shapes.path, clip->obj(), across), 0);
  EXPECT_EQ(QdvNeedsRectClip(nullptr, two->obj(), across), 0);
  EXPECT_EQ(QdvNeedsRectClip(nullptr, nullptr, across), 0);
}

}  // namespace
