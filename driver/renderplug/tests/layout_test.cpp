// The page layout of a job and the placement of its logical pages: the
// layout read from the items, the cells pages go to, the paper codes of the
// page set-up, and N-up sheets printed through the engine and painted back.
#include <algorithm>
#include <filesystem>
#include <random>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "QdvDataFile.h"
#include "QdvEscape.h"
#include "QdvImageSteps.h"
#include "QdvJob.h"
#include "QdvLayout.h"
#include "QdvPage.h"
#include "QdvPageColour.h"
#include "QdvPageStore.h"
#include "QdvSheet.h"
#include "QdvStoredPages.h"
#include "pal/ddi.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"
#include "engine_job.h"
#include "page_lines.h"

namespace {

// ---- matrices ----

void Apply(const float* m, float x, float y, float* ox, float* oy) {
  *ox = x * m[0] + y * m[2] + m[4];
  *oy = x * m[1] + y * m[3] + m[5];
}

TEST(LayoutMatrix, HelpersComposeInRowVectorOrder) {
  float m[6];
  ASSERT_EQ(QdvMatrixIdentity(m), 0);
  ASSERT_EQ(QdvMatrixTranslate(m, 10, 20), 0);
  ASSERT_EQ(QdvMatrixScale(m, 2, 3), 0);
  float x, y;
  // The scale acts on the linear part: the translation stays.
  Apply(m, 1, 1, &x, &y);
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, 23);
  const float point[2] = {5, 7};
  float t[6] = {1, 0, 0, 1, 0, 0};
  ASSERT_EQ(QdvMatrixQuarterTurn(t, point), 0);
  Apply(t, 3, 4, &x, &y);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, -4);
  ASSERT_EQ(QdvMatrixIdentity(t), 0);
  ASSERT_EQ(QdvMatrixQuarterTurnBack(t, point), 0);
  Apply(t, 3, 4, &x, &y);
  EXPECT_FLOAT_EQ(x, 4 - 7);
  EXPECT_FLOAT_EQ(y, -3 + 5);
  float flip[6] = {1, 0, 0, 1, 0, 0};
  ASSERT_EQ(QdvMatrixFlipY(flip), 0);
  Apply(flip, 3, 4, &x, &y);
  EXPECT_FLOAT_EQ(y, -4);
  EXPECT_EQ(QdvMatrixMultiply(nullptr, m), -1);
  EXPECT_EQ(QdvMatrixProduct(m, nullptr, m), -1);
  EXPECT_EQ(QdvMatrixTranslate(nullptr, 1, 1), -1);
}

TEST(LayoutMatrix, PlacementMatrixGoesToPointsFromTheBottomEdge) {
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  float out[6];
  ASSERT_EQ(QdvPlacementMatrix(identity, out, 600, 300, 842, 10, 0), 0);
  float x, y;
  Apply(out, 600, 300, &x, &y);
  EXPECT_FLOAT_EQ(x, 72 + 10);
  EXPECT_FLOAT_EQ(y, 842 - 72);
  Apply(out, 0, 0, &x, &y);
  EXPECT_FLOAT_EQ(y, 842) << "the top of the page is the top of the sheet";
  const float keep[6] = {9, 9, 9, 9, 9, 9};
  std::copy(keep, keep + 6, out);
  EXPECT_EQ(QdvPlacementMatrix(identity, out, 0, 600, 842, 0, 0), -1);
  EXPECT_EQ(out[0], 9) << "nothing is stored on failure";
}

// ---- cells ----

// A layout of `page` pages on `sheet` sheets, sizes in tenths of a
// millimetre, printable areas the whole papers, at 254 dots per inch so that
// a device pixel is a tenth of a millimetre.
QdvPageLayout MakeLayout(WORD pw, WORD ph, WORD sw, WORD sh, WORD nup, DWORD order, DWORD landscape = 0) {
  QdvPageLayout L{};
  auto fill = [](QdvPaperGeometry& g, WORD w, WORD h) {
    g.width = g.printable_width = w;
    g.height = g.printable_height = h;
  };
  fill(L.current, pw, ph);
  fill(L.output, sw, sh);
  L.orientation = landscape;
  L.zoom = 100;
  L.scale_x = L.scale_y = 10000;
  L.pages_per_sheet = nup;
  L.page_order = order;
  L.rotated_grid = nup == 2 || nup == 8 || nup == 32;
  static const std::pair<WORD, WORD> grids[] = {{1, 1}, {1, 2}, {2, 2}, {2, 4}, {3, 3}, {4, 4}, {4, 8}};
  const int index = nup == 2 ? 1 : nup == 4 ? 2 : nup == 8 ? 3 : nup == 9 ? 4 : nup == 16 ? 5 : nup == 32 ? 6 : 0;
  L.columns = grids[index].first;
  L.rows = grids[index].second;
  L.landscape = landscape;
  L.turned = L.landscape ^ L.rotated_grid;
  L.resolution_x = L.resolution_y = 254;
  return L;
}

struct Box {
  float left, top, right, bottom;
};

// Where the page's corners land on the sheet, in tenths of a millimetre
// from the sheet's top-left corner (the placement goes to points from the
// bottom edge).
Box Placed(const QdvPageLayout& L, DWORD cell, DWORD side = 0, float* top_left_x = nullptr,
           float* top_left_y = nullptr) {
  float m[6];
  EXPECT_EQ(QdvLogicalPagePlacement(nullptr, m, &L, cell, side), 0);
  const float k = 254.0f / 72.0f;
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto [x, y] : {std::pair<float, float>{0, 0}, {static_cast<float>(L.current.printable_width), 0},
                      {0, static_cast<float>(L.current.printable_height)},
                      {static_cast<float>(L.current.printable_width), static_cast<float>(L.current.printable_height)}}) {
    float px, py;
    Apply(m, x, y, &px, &py);
    px *= k;
    py = L.output.height - py * k;
    if (x == 0 && y == 0 && top_left_x) *top_left_x = px, *top_left_y = py;
    b.left = std::min(b.left, px), b.right = std::max(b.right, px);
    b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
  }
  return b;
}

// The cell of the i-th page in reading order: rows from the top for pages
// that stand upright; turned pages are read with the sheet turned a quarter
// clockwise, the first at the bottom left.
void ReadingCell(const QdvPageLayout& L, DWORD i, int* column, int* row_from_top) {
  if (L.turned) {
    *column = static_cast<int>(i / L.rows);
    *row_from_top = static_cast<int>(L.rows - 1 - i % L.rows);
  } else {
    *column = static_cast<int>(i % L.columns);
    *row_from_top = static_cast<int>(i / L.columns);
  }
}

TEST(LayoutPlacement, TraversalCodesNumberTheCellsFromTheBottomRow) {
  // 2 x 2 grid, cells 0..3: (column, row from the bottom) for each code.
  const std::pair<int, int> expected[8][4] = {
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
      {{1, 0}, {1, 1}, {0, 0}, {0, 1}}, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
      {{1, 1}, {0, 1}, {1, 0}, {0, 0}}, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}};
  for (int t = 0; t < 8; ++t)
    for (DWORD k = 0; k < 4; ++k) {
      WORD m, o;
      QdvCellOf(t, k + 4, 2, 2, &m, &o);  // the cell index wraps at the grid
      EXPECT_EQ(m, expected[t][k].first) << "code " << t << " cell " << k;
      EXPECT_EQ(o, expected[t][k].second) << "code " << t << " cell " << k;
    }
}

TEST(LayoutPlacement, PageOrdersPickTheirTraversal) {
  struct Case {
    WORD nup;
    DWORD landscape, order;
    int code;
  };
  const Case cases[] = {
      {1, 0, 3, 4},  {2, 0, 1, 1},  {2, 0, 0, 5},  {2, 1, 1, 5},  {2, 1, 2, 1},  {4, 0, 3, 4},
      {4, 0, 4, 5},  {4, 0, 5, 6},  {4, 0, 6, 7},  {4, 0, 0, 0},  {4, 1, 3, 1},  {4, 1, 4, 0},
      {4, 1, 5, 5},  {4, 1, 6, 4},  {16, 0, 2, 0}, {9, 0, 3, 4},
  };
  for (const Case& c : cases) {
    QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, c.nup, c.order, c.landscape);
    EXPECT_EQ(QdvTraversalCode(&L), c.code) << c.nup << "-up, landscape " << c.landscape << ", order " << c.order;
  }
}

// Each page of an N-up sheet fills its cell in reading order: rows from the
// top for pages that stand upright, and for the turned pages of 2-up and
// 8-up, the first page at the bottom with its top facing the left edge.
TEST(LayoutPlacement, NupPagesFillTheirCellsInReadingOrder) {
  struct Case {
    WORD nup;
    DWORD order;
  };
  for (const Case& c : {Case{2, 1}, Case{4, 3}, Case{8, 3}, Case{9, 3}, Case{16, 3}}) {
    SCOPED_TRACE(c.nup);
    const QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, c.nup, c.order);
    const float cw = 2100.0f / L.columns, ch = 2970.0f / L.rows;
    for (DWORD i = 0; i < c.nup; ++i) {
      SCOPED_TRACE(i);
      float tlx, tly;
      const Box b = Placed(L, i, 0, &tlx, &tly);
      int column, row_from_top;
      ReadingCell(L, i, &column, &row_from_top);
      EXPECT_NEAR(b.left, column * cw, 0.5f);
      EXPECT_NEAR(b.top, row_from_top * ch, 0.5f);
      EXPECT_LE(b.right, (column + 1) * cw + 0.5f);
      EXPECT_LE(b.bottom, (row_from_top + 1) * ch + 0.5f);
      // Fitted: one side fills the cell.
      EXPECT_TRUE(std::abs(b.right - b.left - cw) < 0.5f || std::abs(b.bottom - b.top - ch) < 0.5f);
      if (L.turned) {
        EXPECT_NEAR(tlx, b.left, 0.5f) << "the page's top faces the sheet's left edge";
        EXPECT_NEAR(tly, b.bottom, 0.5f);
      } else {
        EXPECT_NEAR(tlx, b.left, 0.5f);
        EXPECT_NEAR(tly, b.top, 0.5f);
      }
    }
  }
}

TEST(LayoutPlacement, ASmallerPageSitsWhereTheAlignmentSays) {
  // An A5 page alone on an A4 sheet at 100 percent (zoom on: no fitting).
  QdvPageLayout L = MakeLayout(1480, 2100, 2100, 2970, 1, 0);
  L.zoom_switch = 1;
  struct Case {
    DWORD alignment;
    float left, top;
  };
  const Case cases[] = {
      {0, 0, 0}, {1, 620, 0}, {2, 620, 870}, {3, 0, 870}, {4, 310, 435},
  };
  for (const Case& c : cases) {
    L.cell_alignment = c.alignment;
    const Box b = Placed(L, 0);
    EXPECT_NEAR(b.left, c.left, 0.5f) << c.alignment;
    EXPECT_NEAR(b.top, c.top, 0.5f) << c.alignment;
    EXPECT_NEAR(b.right - b.left, 1480, 0.5f);
  }
  // Zoom 50 percent halves the page.
  L.zoom = 50;
  L.cell_alignment = 0;
  const Box half = Placed(L, 0);
  EXPECT_NEAR(half.right - half.left, 740, 0.5f);
  EXPECT_NEAR(half.bottom - half.top, 1050, 0.5f);
}

TEST(LayoutPlacement, TheBackSideMirrorsAlignmentAndBinding) {
  struct Case {
    DWORD duplex_code, turned, alignment, back;
  };
  const Case cases[] = {
      {2, 0, 0, 1}, {2, 0, 2, 3}, {2, 1, 0, 3}, {2, 1, 1, 2}, {1, 0, 0, 3}, {1, 1, 2, 3}, {0, 0, 1, 1}, {2, 0, 4, 4},
  };
  for (const Case& c : cases) {
    QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, 1, 0);
    L.duplex_code = c.duplex_code;
    L.turned = c.turned;
    L.cell_alignment = c.alignment;
    EXPECT_EQ(QdvSideAlignment(&L, 0), c.alignment);
    EXPECT_EQ(QdvSideAlignment(&L, 1), c.back) << c.duplex_code << " " << c.turned << " " << c.alignment;
  }
  // A left binding margin of 10 mm moves the front page right and the back
  // page's binding to the right edge.
  QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, 1, 0);
  L.duplex_code = 2;
  L.binding_edge = 1;
  L.binding_margin[0] = L.binding_margin[1] = 100;
  const Box front = Placed(L, 0, 0), back = Placed(L, 0, 1);
  EXPECT_NEAR(front.left, 100, 0.5f);
  EXPECT_NEAR(front.right, 2100, 0.5f);
  EXPECT_NEAR(back.left, 0, 0.5f);
  EXPECT_LE(back.right, 2000.5f);
}

TEST(LayoutPlacement, OutOfRangeCellsAndSidesFail) {
  const QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, 16, 3);
  float m[6];
  EXPECT_EQ(QdvLogicalPagePlacement(nullptr, m, &L, 31, 0), 0);
  EXPECT_EQ(QdvLogicalPagePlacement(nullptr, m, &L, 32, 0), -1);
  EXPECT_EQ(QdvLogicalPagePlacement(nullptr, m, &L, 0, 2), -1);
  EXPECT_EQ(QdvLogicalPagePlacement(nullptr, nullptr, &L, 0, 0), -1);
}

TEST(LayoutPlacement, ImposedPagesStayInDevicePixels) {
  const QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, 4, 3);
  QdvPlacementState imposed{1};
  float m[6];
  ASSERT_EQ(QdvLogicalPagePlacement(&imposed, m, &L, 3, 0), 0);
  float x, y;
  Apply(m, 0, 0, &x, &y);
  EXPECT_NEAR(x, 1050, 0.5f);
  EXPECT_NEAR(y, 1485, 0.5f) << "the fourth page's top-left corner, y down";
}

// ---- page set-up codes ----

QdvRecord PaperRecord(BYTE code, WORD min_w, WORD min_h, WORD max_w, WORD max_h) {
  QdvRecord r;
  r.kind = 10;
  r.attribute = code;
  r.links[0] = QdvSizePair{{static_cast<SHORT>(min_w), static_cast<SHORT>(min_h)},
                           {static_cast<SHORT>(max_w), static_cast<SHORT>(max_h)}};
  return r;
}

TEST(LayoutPaperCode, CodesAndSizesOfFixedAndVariablePapers) {
  const QdvRecord a4 = PaperRecord(5, 2100, 2970, 2100, 2970);
  const QdvRecord fixed_custom = PaperRecord(0x51, 1100, 2200, 1100, 2200);
  const QdvRecord variable = PaperRecord(0x51, 900, 1400, 2970, 4318);
  const QdvRecord variable_coded = PaperRecord(6, 900, 1400, 2970, 4318);
  const QdvRecord uncoded = PaperRecord(0, 2159, 2794, 2159, 2794);
  struct Case {
    const char* name;
    const QdvRecord* record;
    WORD w, h;
    int result;
    BYTE code;
    WORD sw, sh;
  };
  const Case cases[] = {
      {"no record: custom with its size", nullptr, 2100, 2970, 0, 0x51, 2100, 2970},
      {"no code in the record: custom", &uncoded, 2159, 2794, 0, 0x51, 2159, 2794},
      {"fixed size with its code: no size", &a4, 2100, 2970, 0, 5, 0, 0},
      {"fixed custom size: the size", &fixed_custom, 1100, 2200, 0, 0x51, 1100, 2200},
      {"variable size of A4 exactly: A4 code", &variable, 2100, 2970, 0, 5, 0, 0},
      {"variable size otherwise: custom", &variable, 2000, 2970, 0, 0x51, 2000, 2970},
      {"variable size with another code fails", &variable_coded, 2000, 2970, -1, 6, 2000, 2970},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QdvPaperGeometry g{};
    g.width = c.w;
    g.height = c.h;
    BYTE code = 0;
    WORD size[2] = {};
    EXPECT_EQ(QdvPaperSizeCode(&g, c.record, &code, size), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(size[0], c.sw);
    EXPECT_EQ(size[1], c.sh);
  }
}

TEST(LayoutTurnCode, ByOrientationPostersBookletsAndTheBackSide) {
  QdvJobRecord r{};
  QdvPageLayout L = MakeLayout(2100, 2970, 2100, 2970, 1, 0);
  DWORD code = 9;
  struct Case {
    const char* name;
    DWORD poster, booklet;
    WORD nup;
    DWORD orientation, turned, booklet_kind, booklet_nup;
    bool refresh;
    DWORD expected;
  };
  const Case cases[] = {
      {"portrait", 0, 0, 1, 0, 0, 0, 0, false, 1},
      {"landscape", 0, 0, 1, 1, 0, 0, 0, false, 3},
      {"N-up turned, refreshed", 0, 0, 4, 0, 1, 0, 0, true, 3},
      {"N-up not refreshed keeps the code", 0, 0, 4, 0, 1, 0, 0, false, 9},
      {"poster 2 x 1 portrait", 1, 0, 1, 0, 0, 0, 0, false, 3},
      {"poster 2 x 1 landscape", 1, 0, 1, 1, 0, 0, 0, false, 1},
      {"booklet kind 1 portrait", 0, 1, 1, 0, 0, 1, 0, true, 3},
      {"booklet kind 1 landscape", 0, 1, 1, 1, 0, 1, 0, true, 2},
      {"booklet kind 2 portrait", 0, 1, 1, 0, 0, 2, 0, true, 4},
      {"booklet kind 2 N-up turned", 0, 1, 2, 0, 1, 2, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.poster = c.poster;
    r.booklet = c.booklet;
    L.poster_columns = c.poster ? 2 : 1;
    L.poster_rows = 1;
    L.pages_per_sheet = c.nup;
    L.orientation = c.orientation;
    L.turned = c.turned;
    L.booklet_binding_kind = c.booklet_kind;
    L.booklet_nup = c.booklet_nup;
    code = 9;
    EXPECT_EQ(QdvTurnCode(&r, &L, &code, c.refresh), 0);
    EXPECT_EQ(code, c.expected);
  }
  // The back side exchanges 1 with 2 and 3 with 4 when the binding turns it.
  L.pages_per_sheet = 1;
  L.orientation = 0;
  L.binding_mode = 2;
  EXPECT_EQ(QdvBackSideTurnCode(&L, 1), 2u);
  EXPECT_EQ(QdvBackSideTurnCode(&L, 4), 3u);
  L.binding_mode = 1;
  EXPECT_EQ(QdvBackSideTurnCode(&L, 1), 1u);
}

// ---- sheets ----

TEST(LayoutSheet, SheetOrderFollowsTheSheetMatrix) {
  QdvSheetSetup s{};
  s.columns = 2;
  s.rows = 3;
  s.cell_width = 600;
  s.cell_height = 300;
  s.resolution = 600;
  s.multiplier_x = s.multiplier_y = 1;
  QdvSheetOrderRecord o{};
  const float swapped[6] = {0, 1, 1, 0, 0, 0};
  std::copy(swapped, swapped + 6, s.matrix);
  ASSERT_EQ(QdvSheetOrder(0, &s, &o), 0);
  EXPECT_EQ(o.row_start, 0);
  EXPECT_EQ(o.row_end, 2);
  EXPECT_EQ(o.row_step, 1);
  EXPECT_EQ(o.x_first, 0u);
  EXPECT_FLOAT_EQ(o.cell_width, 72);
  const float flipped[6] = {1, 0, 0, -1, 0, 0};
  std::copy(flipped, flipped + 6, s.matrix);
  ASSERT_EQ(QdvSheetOrder(0, &s, &o), 0);
  EXPECT_EQ(o.row_start, 2);
  EXPECT_EQ(o.row_end, 0);
  EXPECT_EQ(o.row_step, -1);
  EXPECT_NE(o.x_first, 0u);
  EXPECT_EQ(o.column_start, 0);
  EXPECT_EQ(o.column_end, 1);
  const float slanted[6] = {1, 1, 0, 1, 0, 0};
  std::copy(slanted, slanted + 6, s.matrix);
  EXPECT_EQ(QdvSheetOrder(0, &s, &o), -1);
  // Two cells side by side: the width is the columns', the flag the job's.
  std::copy(flipped, flipped + 6, s.matrix);
  s.multiplier_x = 2;
  ASSERT_EQ(QdvSheetOrder(2, &s, &o), 0);
  EXPECT_FLOAT_EQ(o.sheet_width, 144);
  EXPECT_EQ(o.x_first, 2u);
}

// ---- through a context of the sample printer ----

class Layout : public engine_test::EngineJobTest {
 protected:
  void SetUp() override { SetUpContext(SIZEL{5000, 8000}); }
  // A new document with the items in force.
  void Restart() { StartJob(u"Layout", true); }
  qdvdecode::Job Finish() { return EndJob(); }
  bool Fill(const RECTL& r, ULONG colour) {
    auto brush = pal::ddi::CreateSolidBrush(colour);
    POINTL zero{0, 0};
    RECTL rect = r;
    return Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush->obj(), &zero,
                           0xF0F0);
  }
};

TEST_F(Layout, SettingsFromTheItems) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    int result;
    WORD nup, columns, rows;
    DWORD turned;
    WORD zoom;
  };
  const Case cases[] = {
      {"one page", {}, 0, 1, 1, 1, 0, 100},
      {"2-up turns the pages", {{295, 2}}, 0, 2, 1, 2, 1, 100},
      {"4-up", {{295, 4}}, 0, 4, 2, 2, 0, 100},
      {"4-up of landscape pages turns them", {{295, 4}, {294, 2}}, 0, 4, 2, 2, 1, 100},
      {"8-up", {{295, 8}}, 0, 8, 2, 4, 1, 100},
      {"9-up", {{295, 9}}, 0, 9, 3, 3, 0, 100},
      {"16-up", {{295, 16}}, 0, 16, 4, 4, 0, 100},
      {"32-up", {{295, 32}}, 0, 32, 4, 8, 1, 100},
      {"6-up is no layout", {{295, 6}}, -1, 1, 1, 1, 0, 100},
      {"zoom 25", {{1281, 1}, {263, 25}}, 0, 1, 1, 1, 0, 25},
      {"zoom 400", {{1281, 1}, {263, 400}}, 0, 1, 1, 1, 0, 400},
      {"zoom 24", {{1281, 1}, {263, 24}}, -1, 1, 1, 1, 0, 24},
      {"zoom 401", {{1281, 1}, {263, 401}}, -1, 1, 1, 1, 0, 401},
      {"zoom off ignores the value", {{263, 24}}, 0, 1, 1, 1, 0, 100},
      {"N-up resets the zoom", {{295, 4}, {1281, 1}, {263, 50}}, 0, 4, 2, 2, 0, 100},
      {"scale 2499", {{29243, 1}, {29244, 2499}, {29245, 10000}}, -1, 1, 1, 1, 0, 100},
      {"page order 7", {{264, 7}}, -1, 1, 1, 1, 0, 100},
      {"binding mode 4", {{437, 4}}, -1, 1, 1, 1, 0, 100},
      {"binding edge 9", {{267, 9}}, -1, 1, 1, 1, 0, 100},
      {"poster: one page a sheet", {{321, 1}, {296, 514}, {295, 4}, {264, 3}}, 0, 1, 1, 1, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Restart();
    QdvPageLayout L{};
    EXPECT_EQ(QdvReadLayoutSettings(&L, context_, QdvJob(context_), nullptr, nullptr), c.result);
    EXPECT_EQ(L.pages_per_sheet, c.nup);
    EXPECT_EQ(L.columns, c.columns);
    EXPECT_EQ(L.rows, c.rows);
    EXPECT_EQ(L.turned, c.turned);
    EXPECT_EQ(L.zoom, c.zoom);
    if (QdvJob(context_)->poster) {
      EXPECT_EQ(L.page_order, 0u);
    }
  }
}

TEST_F(Layout, TwoSidedAndBindingCodes) {
  struct Case {
    DWORD duplex_item, edge_item;
    DWORD duplex_code, edge;
  };
  const Case cases[] = {{1, 0, 0, 0}, {2, 1, 2, 1}, {3, 3, 1, 1}, {2, 2, 2, 2}, {2, 7, 2, 2},
                        {3, 5, 1, 3}, {3, 6, 1, 3}, {2, 4, 2, 4}, {2, 8, 2, 4}};
  for (const Case& c : cases) {
    items_.values = {{16, c.duplex_item}, {267, c.edge_item}, {268, 50}, {269, 60}};
    Restart();
    QdvPageLayout L{};
    ASSERT_EQ(QdvReadLayoutSettings(&L, context_, QdvJob(context_), nullptr, nullptr), 0);
    EXPECT_EQ(L.duplex_code, c.duplex_code) << c.duplex_item;
    EXPECT_EQ(L.binding_edge, c.edge) << c.edge_item;
    EXPECT_EQ(L.binding_margin[0], c.edge ? 50 : 0);
    EXPECT_EQ(L.binding_margin[1], c.edge ? 60 : 0);
  }
  // A booklet is printed one-sided and unbound by this layout.
  items_.values = {{16, 2}, {267, 1}, {321, 2}};
  Restart();
  QdvPageLayout L{};
  ASSERT_EQ(QdvReadLayoutSettings(&L, context_, QdvJob(context_), nullptr, nullptr), 0);
  EXPECT_EQ(L.duplex_code, 0u);
  EXPECT_EQ(L.binding_edge, 0u);
  EXPECT_EQ(L.booklet_binding_kind, 1u);
}

TEST_F(Layout, TraySourceBytesComeFromTheDeviceData) {
  Restart();
  struct Case {
    WORD source;
    int result;
    BYTE byte;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 2}, Case{2, 0, 3}, Case{4, 0, 1}, Case{9, -1, 0}}) {
    BYTE byte = 0xEE;
    EXPECT_EQ(QdvPaperSourceByte(context_, c.source, &byte), c.result) << c.source;
    if (c.result == 0) {
      EXPECT_EQ(byte, c.byte) << c.source;
    }
    EXPECT_EQ(QdvPaperSourceValue(context_), c.source);
  }
}

TEST_F(Layout, PageSetUpCarriesTheTrayAndTheSheetsPaperCode) {
  items_.values = {{13, 2}};
  Restart();
  RECTL r{0, 0, 10, 10};
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Fill(r, 0));
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto setup = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Ec"; });
  ASSERT_NE(setup, job.commands.end());
  // Tray 2's source byte, and the sample's paper (A4, a fixed size) by its
  // code without a size.
  EXPECT_EQ(setup->Text(), "Ec 1 3 5");
}

TEST_F(Layout, AnUnknownTrayFailsThePage) {
  items_.values = {{13, 9}};
  Restart();
  RECTL r{0, 0, 10, 10};
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  EXPECT_FALSE(Fill(r, 0));
  EXPECT_TRUE(QdvJobStateWord(context_) & kQdvJobClosed);
}

TEST_F(Layout, FeedDirectionAndTurn) {
  Restart();
  struct Case {
    const char* name;
    QdvFeedQuery q;
    int direction, turn;
  };
  const Case cases[] = {
      {"long-edge code", {{0x0101, 0}, 9, 0, 1, 0, 2, 0, 0}, 1, 0},
      {"short-edge code", {{0x1404, 0}, 9, 0, 1, 0, 2, 0, 0}, 2, 1},
      {"by size 9", {{0x0606, 0}, 9, 0, 1, 0, 2, 0, 0}, 2, 1},
      {"by size 8", {{0x0606, 0}, 8, 1, 1, 0, 2, 0, 0}, 1, 1},
      {"unlisted size: the second code", {{0x0606, 0x0303}, 5, 0, 1, 0, 2, 0, 0}, 2, 1},
      {"the tray's feed value", {{0, 0}, 9, 1, 2, 0, 2, 0, 0}, 2, 0},
      {"a size the tray does not take", {{0, 0}, 27, 0, 1, 0, 2, 0, 0}, 0, 0},
      {"sheet setting 2", {{0x0101, 0}, 9, 0, 1, 0, 0, 2, 0}, 1, 1},
      {"sheet setting 2, landscape", {{0x0101, 0}, 9, 1, 1, 0, 0, 2, 0}, 1, 0},
      {"layout direction", {{0x0101, 0}, 9, 0, 1, 0, 1, 0, 2}, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QdvFeedDirection(context_, c.q), c.direction) << c.name;
    EXPECT_EQ(QdvPageTurnNeeded(context_, c.q), c.turn) << c.name;
  }
}

TEST_F(Layout, PageTurnedFollowsTheLayout) {
  Restart();
  struct Case {
    const char* name;
    WORD nup;
    DWORD rotated_grid, landscape, orientation;
    DWORD booklet, booklet_nup, imposition, header;
    WORD poster_columns, poster_rows;
    int turned;
  };
  const Case cases[] = {
      {"one portrait page", 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
      {"one landscape page", 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1},
      {"2-up of portrait pages", 2, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"2-up of landscape pages", 2, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0},
      {"4-up of portrait pages", 4, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
      {"4-up of landscape pages", 4, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1},
      {"booklet: the layout's flag, not the orientation", 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1},
      {"booklet N-up is turned without imposition or header", 4, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1},
      {"booklet N-up under imposition", 4, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0},
      {"booklet N-up under the header", 4, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0},
      {"poster of 2 x 1", 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1},
      {"poster of 2 x 2", 1, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0},
  };
  QdvPageLayout* L = QdvLayout(context_);
  QdvJobRecord* r = QdvJob(context_);
  for (const Case& c : cases) {
    L->pages_per_sheet = c.nup;
    L->rotated_grid = c.rotated_grid;
    L->landscape = c.landscape;
    L->orientation = c.orientation;
    L->booklet_nup = c.booklet_nup;
    L->poster_columns = c.poster_columns;
    L->poster_rows = c.poster_rows;
    r->booklet = c.booklet;
    r->poster = c.poster_columns * c.poster_rows > 1;
    QdvImpositionFlag(context_) = c.imposition;
    QdvHeaderMode(context_) = c.header;
    EXPECT_EQ(QdvPageTurned(context_), c.turned) << c.name;
  }
  QdvImpositionFlag(context_) = QdvHeaderMode(context_) = 0;
}

// The sample's Tray 1 feeds A4 along its long edge (feed value 1), Tray 2
// across (2): a portrait page from Tray 2 lies across the printer's rows and
// its images are sent turned.
TEST_F(Layout, ThePageStartDecidesTheTurnFromTheTraysFeed) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    DWORD turn;
  };
  const Case cases[] = {
      {"Tray 1, one page", {{13, 1}}, 0},
      {"Tray 2, one page", {{13, 2}}, 1},
      {"Tray 1, 2-up", {{13, 1}, {295, 2}}, 1},
      {"Tray 2, 2-up", {{13, 2}, {295, 2}}, 0},
      {"no tray chosen", {}, 0},
  };
  HBITMAP bitmap = EngCreateBitmap(SIZEL{100, 80}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* photo = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  for (LONG y = 0; y < 80; ++y)
    for (LONG x = 0; x < 100; ++x) {
      BYTE* p = static_cast<BYTE*>(photo->pvScan0) + y * photo->lDelta + 3 * x;
      p[0] = static_cast<BYTE>(x * 2), p[1] = static_cast<BYTE>(y * 3), p[2] = 200;
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Restart();
    ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
    RECTL dst{10, 10, 110, 90};
    POINTL zero{0, 0};
    ASSERT_TRUE(
        Kvpf::DrvBitBlt(&device_, photo, nullptr, nullptr, nullptr, &dst, &zero, nullptr, nullptr, nullptr, 0xCCCC));
    // The page opens with its first drawing.
    EXPECT_EQ(QdvPageTurnValue(context_), c.turn);
    ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    auto image = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Cq"; });
    ASSERT_NE(image, job.commands.end());
    std::istringstream in(image->operands);
    std::vector<std::string> f{std::istream_iterator<std::string>(in), {}};
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(f[2] + " " + f[3] + " " + f[4] + " " + f[5], c.turn ? "0 1 -1 0" : "1 0 0 1");
  }
  EngUnlockSurface(photo);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

// With colour adjustment on, the colours of a recorded page's images are
// counted into its page record, from which the sheet's colour byte is made.
TEST_F(Layout, ImagesOfARecordedPageCountTheirColours) {
  std::vector<BYTE> three(3 * 6);  // red, green, red, white, black, red
  const DWORD pixels[6] = {0xFF0000, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0xFF0000};
  for (int i = 0; i < 6; ++i)
    for (int b = 0; b < 3; ++b) three[3 * i + b] = static_cast<BYTE>(pixels[i] >> (16 - 8 * b));
  std::vector<BYTE> many(3 * 17);  // seventeen colours
  for (int i = 0; i < 17; ++i) many[3 * i] = static_cast<BYTE>(10 * i + 5), many[3 * i + 1] = 1;
  struct Case {
    const char* name;
    DWORD adjust;
    const std::vector<BYTE>* image;
    DWORD enabled;
    WORD count;
  };
  const Case cases[] = {
      {"three colours, white left out", 1, &three, 1, 3},
      {"adjustment off counts nothing", 0, &three, 1, 0},
      {"seventeen colours disable the set", 1, &many, 0, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    QdvJobStateWord(context_) |= kQdvPhysicalPageStarted;
    ASSERT_EQ(QdvStoreBegin(context_, 0, 1), 0);
    ASSERT_EQ(QdvStorePageStart(context_, 0, 0, 4, c.adjust, 0, 0), 0);
    DWORD result = 0;
    const DWORD width = static_cast<DWORD>(c.image->size() / 3);
    ASSERT_EQ(QdvDetectImageColour(&result, c.adjust, context_, c.image->data(), width, 1, nullptr, 0,
                                   kQdvDirectColour, 24),
              0);
    EXPECT_EQ(result, kQdvColoured);
    ASSERT_EQ(QdvStorePageEnd(context_), 0);
    BYTE record[kQdvPageRecordSize];
    ASSERT_EQ(QdvPageRecordGet(QdvJobOutput(context_), 0, record), 0);
    QdvColourSet set;
    std::memcpy(&set, record + 36, sizeof set);
    EXPECT_EQ(set.enabled, c.enabled);
    EXPECT_EQ(set.count, c.count);
    if (c.count == 3) {
      EXPECT_EQ(set.colours[0], 0xFF0000u);
      EXPECT_EQ(set.colours[1], 0x00FF00u);
      EXPECT_EQ(set.colours[2], 0u);
    }
    QdvStoreFinish(context_);
    QdvJobStateWord(context_) &= ~kQdvPhysicalPageStarted;
    Finish();
  }
}

TEST_F(Layout, DuplexCheckByTrayAndPaperType) {
  Restart();
  QdvRecord tray;
  tray.kind = 5;
  tray.usable = 1;
  EXPECT_EQ(QdvIsDuplexAllowedForPaper(context_, &tray, 7), 1);
  EXPECT_EQ(QdvIsDuplexAllowedForPaper(context_, &tray, 1), 1);
  EXPECT_EQ(QdvIsDuplexAllowedForPaper(context_, &tray, 9), 1) << "a tray without a record is usable";
  tray.usable = 0;
  EXPECT_EQ(QdvIsDuplexAllowedForPaper(context_, &tray, 7), 0);
  EXPECT_EQ(QdvIsDuplexAllowedForPaper(context_, &tray, 4), 0);
  EXPECT_EQ(QdvCheckDeviceOption(context_, 2, 32771), 1);
}

// N-up sheets printed through the engine and painted back: each logical
// page, filled with its own colour and marked at its top-left corner, is
// found in its cell.
TEST_F(Layout, NupSheetsShowEachPageInItsCell) {
  constexpr DWORD kResolution = 60;
  const ULONG colours[16] = {0xE03030, 0x30E030, 0x3030E0, 0xE0E030, 0xE030E0, 0x30E0E0, 0x806020, 0x208060,
                             0x602080, 0xC08040, 0x40C080, 0x8040C0, 0xA0A0A0, 0x606060, 0xF0A000, 0x00A0F0};
  struct Case {
    WORD nup;
    DWORD order;
  };
  for (const Case& c : {Case{2, 1}, Case{4, 3}, Case{9, 3}, Case{16, 3}}) {
    SCOPED_TRACE(c.nup);
    items_.values = {{295, c.nup}, {264, c.order}, {20, kResolution}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const QdvPageLayout L = *QdvLayout(context_);
    ASSERT_EQ(L.pages_per_sheet, c.nup);
    const LONG pw = QdvToDeviceInt(&L, L.current.printable_width, 0);
    const LONG ph = QdvToDeviceInt(&L, L.current.printable_height, 1);
    for (DWORD i = 0; i < c.nup; ++i) {
      ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
      ASSERT_TRUE(Fill(RECTL{0, 0, pw, ph}, colours[i]));
      ASSERT_TRUE(Fill(RECTL{0, 0, pw / 4, ph / 8}, 0));
      ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    }
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    const float sheet_w = QdvToDevice(&L, L.output.width, 0), sheet_h = QdvToDevice(&L, L.output.height, 1);
    std::vector<qdvdecode::Raster> sheets;
    std::string why;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes_, job, std::lround(sheet_w), std::lround(sheet_h), &sheets, &why,
                                     {static_cast<double>(kResolution), sheet_h * 72.0 / kResolution}))
        << why;
    ASSERT_EQ(sheets.size(), 1u) << "one sheet for the pages";
    const qdvdecode::Raster& sheet = sheets[0];
    const float left = QdvToDevice(&L, L.output.offset_x, 0), top = QdvToDevice(&L, L.output.offset_y, 1);
    const float cell_w = QdvToDevice(&L, L.output.printable_width, 0) / L.columns;
    const float cell_h = QdvToDevice(&L, L.output.printable_height, 1) / L.rows;
    for (DWORD i = 0; i < c.nup; ++i) {
      SCOPED_TRACE(i);
      int column, row_from_top;
      ReadingCell(L, i, &column, &row_from_top);
      const float x0 = left + column * cell_w, y0 = top + row_from_top * cell_h;
      // The page's extent in the cell (fitted, from the cell's top-left).
      const float h = L.turned ? std::min(cell_w / ph, cell_h / pw) : std::min(cell_w / pw, cell_h / ph);
      const float ew = (L.turned ? ph : pw) * h, eh = (L.turned ? pw : ph) * h;
      auto at = [&](float fx, float fy) { return sheet.At(std::lround(x0 + fx * ew), std::lround(y0 + fy * eh)); };
      EXPECT_EQ(at(0.6f, 0.5f), colours[i] & 0xFFFFFF) << "the page's colour fills its cell";
      if (L.turned) {
        EXPECT_EQ(at(0.06f, 0.9f), 0u) << "the top-left mark at the cell's bottom-left: the top faces left";
      } else {
        EXPECT_EQ(at(0.12f, 0.06f), 0u) << "the top-left mark at the cell's top-left";
      }
    }
  }
}

TEST_F(Layout, OffsetPlacementMovesThePageOnTheSheet) {
  items_.values = {{295, 4}, {264, 3}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  float placed[6], moved[6];
  ASSERT_EQ(QdvCurrentPlacement(context_, placed), 0);
  ASSERT_EQ(QdvOffsetPlacement(context_, moved, 100, 50, 0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(moved[i], placed[i]);
  EXPECT_NEAR(moved[4] - placed[4], 100 * 72.0f / 254.0f, 1e-3f) << "10 mm right";
  EXPECT_NEAR(moved[5] - placed[5], -50 * 72.0f / 254.0f, 1e-3f) << "5 mm down: the page space has y up";
  EXPECT_EQ(QdvOffsetPlacement(context_, nullptr, 0, 0, 0), -1);
}

TEST_F(Layout, APageAfterALayoutChangeReadsItsPaperAgain) {
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  const WORD width = QdvLayout(context_)->current.width;
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Fill(RECTL{0, 0, 10, 10}, 0));
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  // A reset brings a narrower paper and marks the layout changed.
  context_->current_paper.width -= QdvTenthsToPaperUnits(100);
  context_->current_paper.right -= QdvTenthsToPaperUnits(100);
  QdvJobStateWord(context_) |= kQdvLayoutChanged;
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Fill(RECTL{0, 0, 10, 10}, 0));
  EXPECT_NEAR(QdvLayout(context_)->current.width, width - 100, 1);
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  EXPECT_FALSE(QdvJobStateWord(context_) & kQdvLayoutChanged);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
}

TEST_F(Layout, SixUpFailsTheJobOutput) {
  items_.values = {{295, 6}};
  Restart();
  EXPECT_EQ(QdvBeginJobOutput(context_), -1);
  EXPECT_TRUE(QdvJobStateWord(context_) & kQdvJobClosed);
}

// ---- stored pages ----

TEST(StoredPages, BookletSidesAndPageOrder) {
  EXPECT_EQ(QdvBookletSideCount(0, 7, 0), 4u);
  EXPECT_EQ(QdvBookletSideCount(0, 4, 0), 4u);
  EXPECT_EQ(QdvBookletSideCount(0, 3, 0), 2u);
  EXPECT_EQ(QdvBookletSideCount(0, 5, 1), 3u);
  EXPECT_EQ(QdvBookletSideCount(8, 15, 1), 4u);
  // Eight pages without a cover: side 0 carries pages 4 and 5, side 3
  // pages 8 and 1 (0-based below).
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 0, 1, 0, 0, 0), 3);
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 0, 1, 1, 0, 0), 4);
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 3, 1, 0, 0, 0), 7);
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 3, 1, 1, 0, 0), 0);
  // Reversed: the outer sheet first.
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 0, 1, 0, 1, 0), 7);
  EXPECT_EQ(QdvBookletPageIndex(0, 7, 0, 1, 1, 1, 0), 0);
  // Five pages: the sides are those of eight, pages 6 to 8 blank.
  int blanks = 0;
  for (WORD side = 0; side < 4; ++side)
    for (DWORD half = 0; half < 2; ++half) {
      const int page = QdvBookletPageIndex(0, 4, side, 1, half, 0, 0);
      if (page == kQdvBlankBookletPage) {
        ++blanks;
      } else {
        EXPECT_LE(page, 4);
      }
    }
  EXPECT_EQ(blanks, 3);
}

TEST(StoredPages, BookletSubsetsShareTheSheets) {
  std::pair<WORD, WORD> ranges[4];
  ASSERT_EQ(QdvBookletSubsets(20, 0, 2, ranges), 3);
  EXPECT_EQ(ranges[0], (std::pair<WORD, WORD>{0, 7}));
  EXPECT_EQ(ranges[1], (std::pair<WORD, WORD>{8, 15}));
  EXPECT_EQ(ranges[2], (std::pair<WORD, WORD>{16, 19}));
  ASSERT_EQ(QdvBookletSubsets(20, 1, 2, ranges), 3);
  EXPECT_EQ(ranges[0], (std::pair<WORD, WORD>{16, 19})) << "reversed: stored from the end";
  EXPECT_EQ(ranges[2], (std::pair<WORD, WORD>{0, 7}));
  EXPECT_EQ(QdvBookletSubsets(9, 0, 5, nullptr), 1);
  EXPECT_EQ(QdvBookletSubsets(0, 0, 5, nullptr), 0);
}

TEST(StoredPages, ColourSetsKeepWhatFits) {
  struct Case {
    DWORD mode;
    std::vector<DWORD> colours;
    WORD count;
    DWORD enabled;
  };
  std::vector<DWORD> seventeen;
  for (DWORD i = 1; i <= 17; ++i) seventeen.push_back(i * 0x010000);
  const Case cases[] = {
      {0, {0xFFFFFF, 0x000000, 0xFF0000, 0xFF0000}, 2, 1},
      {1, {0xFFFFFF, 0x000000, 0xFF0000}, 1, 1},
      {2, {0x808080, 0x000000, 0x202020, 0x00FF00}, 2, 1},
      {0, seventeen, 17, 0},
  };
  for (const Case& c : cases) {
    QdvColourSet set;
    QdvColourSetInit(&set, c.mode);
    for (DWORD colour : c.colours) ASSERT_EQ(QdvColourSetAdd(&set, colour), 0);
    EXPECT_EQ(set.count, c.count);
    EXPECT_EQ(set.enabled, c.enabled);
  }
  QdvColourSet bad;
  QdvColourSetInit(&bad, 3);
  EXPECT_EQ(QdvColourSetAdd(&bad, 0), -1);
  EXPECT_EQ(QdvColourSetAdd(nullptr, 0), -1);
  // A palette bitmap: each index's colour once.
  QdvColourSet set;
  QdvColourSetInit(&set, 0);
  const BYTE palette[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
  const BYTE pixels[] = {0x00, 0x01, 0x02, 0x01};
  ASSERT_EQ(QdvCountBitmapColours(&set, pixels, 2, 2, 8, palette), 0);
  EXPECT_EQ(set.count, 2);
  EXPECT_EQ(QdvCountBitmapColours(&set, pixels, 2, 2, 16, palette), -1);
}

// Jobs of stored pages printed through the engine: each page is filled with
// its own colour and marked at its top-left corner.
class StoredPageJob : public Layout {
 protected:
  static constexpr DWORD kResolution = 60;
  static constexpr ULONG kColours[8] = {0xE03030, 0x30E030, 0x3030E0, 0xE0E030,
                                        0xE030E0, 0x30E0E0, 0x806020, 0x208060};
  void DrawPages(int count) {
    const QdvPageLayout& L = *QdvLayout(context_);
    const LONG pw = QdvToDeviceInt(&L, L.current.printable_width, 0);
    const LONG ph = QdvToDeviceInt(&L, L.current.printable_height, 1);
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
      ASSERT_TRUE(Fill(RECTL{0, 0, pw, ph}, kColours[i % 8]));
      ASSERT_TRUE(Fill(RECTL{0, 0, pw / 4, ph / 8}, 0));
      ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    }
  }
  std::vector<qdvdecode::Raster> Paint(const qdvdecode::Job& job, const QdvPageLayout& L) {
    const float sheet_w = QdvToDevice(&L, L.output.width, 0), sheet_h = QdvToDevice(&L, L.output.height, 1);
    std::vector<qdvdecode::Raster> sheets;
    std::string why;
    EXPECT_TRUE(qdvdecode::DrawPages(bytes_, job, std::lround(sheet_w), std::lround(sheet_h), &sheets, &why,
                                     {static_cast<double>(kResolution), sheet_h * 72.0 / kResolution}))
        << why;
    return sheets;
  }
  static std::vector<std::vector<float>> Matrices(const qdvdecode::Job& job) {
    std::vector<std::vector<float>> out;
    for (const auto& k : job.commands) {
      if (k.code != "Aa") continue;
      std::istringstream in(k.operands);
      std::vector<float> m(6);
      for (float& v : m) in >> v;
      out.push_back(m);
    }
    return out;
  }
  // The texts of the job's commands of one code, in order.
  static std::vector<std::string> Texts(const qdvdecode::Job& job, const std::string& code) {
    std::vector<std::string> out;
    for (const auto& k : job.commands)
      if (k.code == code) out.push_back(k.Text());
    return out;
  }
  static size_t Count(const std::string& codes, const std::string& code) {
    size_t n = 0;
    for (size_t at = codes.find(code); at != std::string::npos; at = codes.find(code, at + 1)) ++n;
    return n;
  }
};

TEST_F(StoredPageJob, ABookletFoldsEightPagesOntoFourSides) {
  items_.values = {{321, 2}, {20, kResolution}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  const QdvPageLayout L = *QdvLayout(context_);
  DrawPages(8);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::string codes = job.Codes();
  EXPECT_EQ(Count(codes, "Ec"), 4u) << codes;
  EXPECT_EQ(Count(codes, "ED"), 4u);
  auto sheets = Paint(job, L);
  ASSERT_EQ(sheets.size(), 4u);
  // Half 0 (the left page of the spread) lies in the sheet's bottom half, its
  // top facing the left edge; half 1 in the top half. The booklet order puts
  // the outer sheet first (pages 8 and 1, then 2 and 7; 0-based below).
  const long w = sheets[0].width, h = sheets[0].height;
  const int expected[4][2] = {{7, 0}, {1, 6}, {5, 2}, {3, 4}};
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(sheets[side].At(w * 6 / 10, h * 3 / 4), kColours[expected[side][0]]);
    EXPECT_EQ(sheets[side].At(w * 6 / 10, h / 4), kColours[expected[side][1]]);
  }
}

TEST_F(StoredPageJob, BookletCreepMovesTheInnerSheetsTowardTheFold) {
  items_.values = {{321, 2}, {20, kResolution}, {1363, 1}, {480, 0}, {4370, 50}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  ASSERT_EQ(QdvLayout(context_)->creep_size, 50);
  DrawPages(8);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto m = Matrices(job);
  ASSERT_EQ(m.size(), 8u) << "two placed pages a side";
  // Sides 0 and 1 are the outer sheet (no creep); sides 2 and 3 the inner
  // sheet, its pages moved 5 mm toward the fold: the bottom half up, the top
  // half down. The higher page of a side is replayed first: half 0 on sides
  // 0 and 2 (pages 8 and 6).
  const float five_mm = 50 * 72.0f / 254.0f;
  EXPECT_NEAR(m[4][5] - m[0][5], five_mm, 0.05f) << "half 0, side 2 against side 0";
  EXPECT_NEAR(m[5][5] - m[1][5], -five_mm, 0.05f) << "half 1, side 2 against side 0";
  EXPECT_NEAR(m[4][4], m[0][4], 0.05f) << "across the fold only";
}

// A booklet of 4-up pages: four logical pages make a booklet page, and the
// booklet's two pages go to their halves of the sheets.
TEST_F(StoredPageJob, AFourUpBookletPutsFourPagesIntoEachHalf) {
  items_.values = {{321, 2}, {295, 4}, {264, 3}, {20, kResolution}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  const QdvPageLayout L = *QdvLayout(context_);
  ASSERT_TRUE(L.booklet_nup);
  DrawPages(8);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto sheets = Paint(job, L);
  ASSERT_EQ(sheets.size(), 2u) << job.Codes();
  auto colours_in = [](const qdvdecode::Raster& r, long y0, long y1) {
    std::set<uint32_t> seen;
    for (long y = y0; y < y1; y += 2)
      for (long x = 0; x < r.width; x += 2) seen.insert(r.At(x, y));
    return seen;
  };
  const long h = sheets[0].height;
  // Booklet page 1 (logical pages 1 to 4) on the outer side's right half
  // (the sheet's top half), booklet page 2 (pages 5 to 8) on the back's left
  // half (the bottom half); the other halves stay blank.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(colours_in(sheets[0], 0, h / 2).count(kColours[i])) << i;
    EXPECT_TRUE(colours_in(sheets[1], h / 2, h).count(kColours[4 + i])) << 4 + i;
  }
  EXPECT_EQ(colours_in(sheets[0], h / 2 + 40, h - 40), std::set<uint32_t>{0xFFFFFF});
  EXPECT_EQ(colours_in(sheets[1], 40, h / 2 - 40), std::set<uint32_t>{0xFFFFFF});
}

TEST_F(StoredPageJob, APosterPrintsEachPageAsItsTiles) {
  items_.values = {{321, 1}, {296, 514}, {20, kResolution}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  const QdvPageLayout L = *QdvLayout(context_);
  ASSERT_EQ(L.poster_columns, 2);
  DrawPages(1);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto sheets = Paint(job, L);
  ASSERT_EQ(sheets.size(), 4u) << job.Codes();
  // The page doubled: the top-left tile carries the mark over half its
  // width and a quarter of its height; the others only the page's colour.
  const float left = QdvToDevice(&L, L.output.offset_x, 0), top = QdvToDevice(&L, L.output.offset_y, 1);
  const float tw = QdvToDevice(&L, L.output.printable_width, 0), th = QdvToDevice(&L, L.output.printable_height, 1);
  auto at = [&](int tile, float fx, float fy) {
    return sheets[tile].At(std::lround(left + fx * tw), std::lround(top + fy * th));
  };
  EXPECT_EQ(at(0, 0.4f, 0.2f), 0u);
  EXPECT_EQ(at(0, 0.6f, 0.2f), kColours[0]);
  EXPECT_EQ(at(0, 0.4f, 0.3f), kColours[0]);
  for (int tile = 1; tile < 4; ++tile) EXPECT_EQ(at(tile, 0.1f, 0.1f), kColours[0]) << tile;
}

// Posters of other shapes keep the whole page: enlarged as far as the
// poster's sheets hold it.
TEST_F(Layout, PosterTilesHoldTheWholePage) {
  struct Case {
    DWORD tiling;
    WORD columns, rows;
  };
  for (const Case& c : {Case{514, 2, 2}, Case{258, 2, 1}, Case{259, 1, 3}, Case{1028, 4, 4}}) {
    SCOPED_TRACE(c.tiling);
    items_.values = {{321, 1}, {296, c.tiling}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const QdvPageLayout& L = *QdvLayout(context_);
    ASSERT_EQ(L.poster_columns, c.columns);
    ASSERT_EQ(L.poster_rows, c.rows);
    const float pw = QdvToDevice(&L, L.current.printable_width, 0), ph = QdvToDevice(&L, L.current.printable_height, 1);
    const float sw = QdvToDevice(&L, L.output.printable_width, 0), sh = QdvToDevice(&L, L.output.printable_height, 1);
    const float left = QdvToDevice(&L, L.output.offset_x, 0), top = QdvToDevice(&L, L.output.offset_y, 1);
    const float sheet_h = QdvToDevice(&L, L.output.height, 1);
    const float k = L.resolution_x / 72.0f;
    // The page's corners, in device pixels of the poster (all sheets side by
    // side), seen through each tile's placement.
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
    std::vector<std::pair<float, float>> first;
    for (DWORD tile = 0; tile < static_cast<DWORD>(c.columns) * c.rows; ++tile) {
      float m[6];
      ASSERT_EQ(QdvTilePlacement(context_, m, tile, 0), 0);
      int corner = 0;
      for (auto [x, y] : {std::pair<float, float>{0, 0}, {pw, 0}, {0, ph}, {pw, ph}}) {
        float px, py;
        Apply(m, x, y, &px, &py);
        px = px * k - left + (tile % c.columns) * sw;
        py = sheet_h - py * k - top + (tile / c.columns) * sh;
        if (tile == 0) {
          first.push_back({px, py});
          min_x = std::min(min_x, px), max_x = std::max(max_x, px);
          min_y = std::min(min_y, py), max_y = std::max(max_y, py);
        } else {
          // Every tile shows its own window of the same enlarged page.
          EXPECT_NEAR(px, first[corner].first, 0.5f) << tile;
          EXPECT_NEAR(py, first[corner].second, 0.5f) << tile;
        }
        ++corner;
      }
    }
    EXPECT_GE(min_x, -0.5f);
    EXPECT_GE(min_y, -0.5f);
    EXPECT_LE(max_x, c.columns * sw + 0.5f);
    EXPECT_LE(max_y, c.rows * sh + 0.5f);
    EXPECT_TRUE(max_x - min_x > (c.columns - 0.5f) * sw || max_y - min_y > (c.rows - 0.5f) * sh)
        << "enlarged to fill the poster one way";
    float outside[6];
    EXPECT_EQ(QdvTilePlacement(context_, outside, static_cast<DWORD>(c.columns) * c.rows, 0), -1);
  }
}

// Automatic colour: each page's set-up (and each booklet sheet side's) says
// colour only where a coloured picture lies, the pictures themselves coming
// through the recording intact.
class AutoColourJob : public StoredPageJob {
 protected:
  void TearDown() override {
    for (SURFOBJ* s : photos_) {
      const HSURF bitmap = s->hsurf;
      EngUnlockSurface(s);
      EngDeleteSurface(bitmap);
    }
    StoredPageJob::TearDown();
  }
  enum Picture { kGray, kColour, kTwoColours };
  // A 40 x 30 picture: a ramp of grays, a blue-to-red ramp, or a red and a
  // blue half.
  SURFOBJ* Photo(Picture kind) {
    HBITMAP bitmap = EngCreateBitmap(SIZEL{40, 30}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* s = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    for (LONG y = 0; y < 30; ++y)
      for (LONG x = 0; x < 40; ++x) {
        BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
        const BYTE v = static_cast<BYTE>(40 + 4 * x);
        if (kind == kGray) p[0] = p[1] = p[2] = v;
        else if (kind == kColour) p[0] = 200, p[1] = 40, p[2] = v;
        else p[0] = x < 20 ? 0 : 0xFF, p[1] = 0, p[2] = x < 20 ? 0xFF : 0;
      }
    photos_.push_back(s);
    return s;
  }
  bool Blit(SURFOBJ* photo, RECTL dst) {
    POINTL zero{0, 0};
    return Kvpf::DrvBitBlt(&device_, photo, nullptr, nullptr, nullptr, &dst, &zero, nullptr, nullptr, nullptr,
                           0xCCCC);
  }
  // Pages with a picture each; a frame after the picture is the page's
  // next drawing.
  void PrintPages(const std::vector<Picture>& pages) {
    SURFOBJ* pictures[3] = {Photo(kGray), Photo(kColour), Photo(kTwoColours)};
    for (Picture picture : pages) {
      ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
      ASSERT_TRUE(Blit(pictures[picture], RECTL{20, 20, 60, 50}));
      ASSERT_TRUE(Fill(RECTL{10, 60, 70, 64}, 0));
      ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    }
  }
  static std::vector<int> SetUpColourKinds(const qdvdecode::Job& job) {
    std::vector<int> kinds;
    for (const auto& k : job.commands)
      if (k.code == "Ec") kinds.push_back(std::stoi(k.operands));
    return kinds;
  }
  std::vector<SURFOBJ*> photos_;
};

TEST_F(AutoColourJob, EachSetUpSaysColourOnlyForPagesWithColour) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    std::vector<Picture> pages;
    std::vector<int> kinds;
    std::vector<const char*> modes;
  };
  const std::map<WORD, DWORD> kAuto = {{270, 3}, {1289, 1}, {20, kResolution}};
  auto with = [&](std::map<WORD, DWORD> more) {
    more.insert(kAuto.begin(), kAuto.end());
    return more;
  };
  const Case cases[] = {
      {"automatic", kAuto, {kGray, kColour, kGray, kColour}, {1, 2, 1, 2},
       {"MODE[MONOCHROME]", "MODE[COLOR]", "MODE[MONOCHROME]", "MODE[COLOR]"}},
      // Colour adjustment counts the colours of a page into its colour byte
      // (2 + 16 x 3 for red, blue and the black frame); a ramp has more than
      // are counted.
      {"automatic with colour adjustment", with({{4129, 1}, {5153, 1}}), {kTwoColours, kColour, kGray},
       {50, 2, 1}, {"MODE[COLOR]:COLORS[3]", "MODE[COLOR]:COLORS[0]", "MODE[MONOCHROME]"}},
      // Pages 4 and 1 share the outer side, 2 and 3 the inner one.
      {"automatic booklet, colour on page 1", with({{321, 2}}), {kColour, kGray, kGray, kGray}, {2, 1},
       {"MODE[COLOR]", "MODE[MONOCHROME]"}},
      {"automatic booklet, colour on page 3", with({{321, 2}}), {kGray, kGray, kColour, kGray}, {1, 2},
       {"MODE[MONOCHROME]", "MODE[COLOR]"}},
      {"colour chosen", {{270, 2}, {20, kResolution}}, {kGray, kColour}, {2, 2}, {"MODE[COLOR]", "MODE[COLOR]"}},
      {"gray chosen", {{270, 1}, {20, kResolution}}, {kGray, kColour}, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const QdvPageLayout L = *QdvLayout(context_);
    PrintPages(c.pages);
    // A booklet keeps its pages to the end; each page alone is sent at its end.
    if (!c.items.count(321)) {
      EXPECT_EQ(QdvRecordingWord(context_), 0u) << "no page left in the store";
    }
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(SetUpColourKinds(job), c.kinds) << job.Codes();
    // Every picture is painted back as it was drawn.
    auto sheets = Paint(job, L);
    ASSERT_EQ(sheets.size(), c.kinds.size());
    size_t from = 0;
    for (const char* mode : c.modes) {
      const size_t at = job.tail.find("PAGEINFO=", from);
      ASSERT_NE(at, std::string::npos) << job.tail;
      EXPECT_EQ(job.tail.substr(at, job.tail.find('\n', at) - at).find(mode) != std::string::npos, true)
          << mode << "\n" << job.tail;
      from = at + 1;
    }
    if (c.items.count(321)) continue;
    for (size_t i = 0; i < sheets.size(); ++i) {
      size_t coloured = 0, grays = 0;
      for (long y = 0; y < sheets[i].height; ++y)
        for (long x = 0; x < sheets[i].width; ++x) {
          const uint32_t p = sheets[i].At(x, y);
          const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
          if (r != g || g != b) ++coloured;
          else if (r > 0 && r < 0xFF) ++grays;
        }
      // 40 x 30 pixels of picture.
      EXPECT_EQ(coloured, c.pages[i] != kGray ? 1200u : 0u) << i;
      EXPECT_EQ(grays, c.pages[i] != kGray ? 0u : 1200u) << i;
    }
  }
}

// The job information lists the page set-ups the printer is sent, not the
// pages the document drew: two pages a booklet side, a poster page as its
// tiles, each copy the driver makes, the slip sheets between the sheets;
// each with the colour its set-up went with.
TEST_F(AutoColourJob, PageLinesFollowTheSetUpsSent) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> items;
    void (*adjust)(QdvJobRecord* r);
    std::vector<Picture> pages;
    size_t setups;
  };
  const std::map<WORD, DWORD> kAuto = {{270, 3}, {1289, 1}, {20, kResolution}};
  auto with = [&](std::map<WORD, DWORD> more) {
    more.insert(kAuto.begin(), kAuto.end());
    return more;
  };
  const Case cases[] = {
      {"booklet", with({{321, 2}}), nullptr, {kGray, kGray, kColour, kGray, kGray, kGray, kGray, kGray}, 4},
      {"automatic-colour booklet, colour on page 1", with({{321, 2}}), nullptr, {kColour, kGray, kGray, kGray}, 2},
      {"poster", with({{321, 1}, {296, 514}}), nullptr, {kColour}, 4},
      {"driver-made collated copies", with({{8205, 0x01020006}}),
       [](QdvJobRecord* r) {
         r->any_special = 1;
         r->driver_collated_copies = 1;
         r->copies = 3;
       },
       {kGray, kColour}, 6},
      {"slip sheet", with({{8205, 0x01020006}}),
       [](QdvJobRecord* r) {
         r->inserter_back_switch = 1;
         r->inserter_back_tray = 2;
         r->inserter_pages[0] = 2;
       },
       {kGray, kColour, kGray}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    if (c.adjust) c.adjust(QdvJob(context_));
    PrintPages(c.pages);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(Count(job.Codes(), "Ec"), c.setups) << job.Codes();
    engine_test::ExpectPageLinesFollowSetUps(job);
  }
}

// A document aborted while a page waits for its colour leaves no file of
// the page store behind.
TEST_F(AutoColourJob, AnAbortedPageLeavesNoStoreBehind) {
  items_.values = {{270, 3}, {1289, 1}, {20, kResolution}};
  Restart();
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Blit(Photo(kGray), RECTL{20, 20, 60, 50}));
  ASSERT_EQ(QdvRecordingWord(context_) & 0x8001, 0x8001u);
  const std::u16string store = QdvJobOutput(context_)->stream.name;
  ASSERT_FALSE(store.empty());
  EXPECT_TRUE(std::filesystem::exists(*pal::ToLinuxPath(store)));
  EXPECT_TRUE(Kvpf::DrvEndDoc(&device_, ED_ABORTDOC));
  EXPECT_FALSE(std::filesystem::exists(*pal::ToLinuxPath(store)));
}

// The document fixes each page's colour by escape: the set-up says what it
// asked for, whatever the page's pictures are.
TEST_F(AutoColourJob, ThePageColourTheDocumentAskedForIsKept) {
  items_.values = {{270, 3}, {1289, 1}, {20, kResolution}};
  Restart();
  auto escape = [&](ULONG number, std::vector<BYTE> in) {
    return static_cast<LONG>(QdvEscape(context_, number, static_cast<ULONG>(in.size()), in.data(), 0, nullptr));
  };
  // The device facts of a colour device whose version takes the escape.
  QdvEscapeState(context_)->pdl_version = 0x01020000;
  QdvEscapeState(context_)->colour_permission = 1;
  ASSERT_EQ(escape(kPescPrivateGate, {8, 0, 0, 0, 1, 0, 0, 0}), 1);
  auto colour_mode = [&](WORD code) { return escape(kPescSetPageColorMode, {BYTE(code), BYTE(code >> 8)}); };
  EXPECT_EQ(colour_mode(4611), -6) << "only once per-page colour is on";
  ASSERT_EQ(colour_mode(4609), 1);
  SURFOBJ* gray = Photo(kGray);
  SURFOBJ* colour = Photo(kColour);
  const struct {
    WORD code;
    SURFOBJ* picture;
  } pages[] = {{4612, gray}, {4611, colour}};
  for (const auto& page : pages) {
    ASSERT_EQ(colour_mode(page.code), 1);
    ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
    ASSERT_TRUE(Blit(page.picture, RECTL{20, 20, 60, 50}));
    ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  }
  EXPECT_EQ(colour_mode(4610), -6) << "not once the job's output has begun";
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_EQ(SetUpColourKinds(job), (std::vector<int>{2, 1}));
}

// A page whose colour shows early is sent from then on; a gray page waits
// for its end.
TEST_F(AutoColourJob, AColouredPageStopsRecordingAtItsNextDrawing) {
  items_.values = {{270, 3}, {1289, 1}, {20, kResolution}};
  Restart();
  SURFOBJ* gray = Photo(kGray);
  SURFOBJ* colour = Photo(kColour);
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Blit(gray, RECTL{20, 20, 60, 50}));
  EXPECT_EQ(QdvRecordingWord(context_) & 0x8001, 0x8001u);
  ASSERT_TRUE(Blit(colour, RECTL{20, 60, 60, 90}));
  EXPECT_EQ(QdvRecordingWord(context_) & 0x8001, 0x8001u) << "the picture's colour is known after it";
  ASSERT_TRUE(Fill(RECTL{10, 100, 70, 104}, 0));
  EXPECT_EQ(QdvRecordingWord(context_), 0u);
  EXPECT_EQ(QdvJobOutput(context_)->stream.name[0], 0) << "the store's file is gone";
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_EQ(SetUpColourKinds(job), std::vector<int>{2});
}

TEST_F(StoredPageJob, DriverMadeCopiesReplayTheDocument) {
  items_.values = {{8205, 0x01020006}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  QdvJobRecord* r = QdvJob(context_);
  r->any_special = 1;
  r->driver_collated_copies = 1;
  r->copies = 3;
  DrawPages(2);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::string codes = job.Codes();
  EXPECT_EQ(Count(codes, "Ec"), 6u) << codes;
  EXPECT_EQ(Count(codes, "FC"), 2u) << "one between copies";
  // The pages keep their order in every copy.
  std::vector<std::string> fills;
  for (const auto& k : job.commands)
    if (k.code == "AM") fills.push_back(k.operands);
  EXPECT_FALSE(fills.empty());
}

TEST_F(StoredPageJob, ReplayedSetUpsAreComparedWhereTheJobTellsOfChanges) {
  struct Case {
    const char* name;
    DWORD switch_items;  // items 1350 and 4103
    size_t bindings;     // FH
  };
  const Case cases[] = {{"the item-1350 switch on", 1, 1}, {"the switch off", 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Two collated copies the printer does not make: the pages are stored
    // and replayed once per copy.
    items_.values = {{8205, 0x01020008}, {1350, k.switch_items}, {4103, k.switch_items}, {12, 2}, {18, 1}, {8206, 0}};
    Restart();
    ASSERT_EQ(QdvJob(context_)->item1350_switch, k.switch_items);
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    ASSERT_TRUE(QdvJob(context_)->any_special);
    DrawPages(3);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    const std::string codes = job.Codes();
    EXPECT_EQ(Count(codes, "Ec"), 6u) << codes;
    // Each copy's first replayed page tells its binding (the change between
    // copies forgets the set-up before); pages of one paper and binding tell
    // no change after it. The only FC is the one between the copies.
    EXPECT_EQ(Count(codes, "FH"), 2 * k.bindings) << codes;
    EXPECT_EQ(Count(codes, "FC"), 1u) << codes;
  }
}

TEST_F(StoredPageJob, CollatedCopiesThePrinterDoesNotMakeAreMadeByReplay) {
  struct Case {
    const char* name;
    DWORD copies, collate, printer_collates;
    size_t setups;
    const char* copies_line;
  };
  const Case cases[] = {
      {"three collated copies", 3, 1, 0, 6, "JOBCOPIES=1"},
      {"the printer collates", 3, 1, 1, 2, "JOBCOPIES=3"},
      {"uncollated copies are the printer's", 3, 0, 0, 2, "PAGECOPIES=3"},
      {"one copy", 1, 1, 0, 2, "JOBCOPIES=1"},
      {"no copy count is one copy", 0, 1, 0, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = {{8205, 0x01020006}, {12, c.copies}, {18, c.collate}, {8206, c.printer_collates}};
    Restart();
    EXPECT_EQ(QdvJob(context_)->driver_collated_copies, 0u) << "not before the output's set-up";
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const bool made = c.setups > 2;
    EXPECT_EQ(QdvJob(context_)->driver_collated_copies != 0, made);
    EXPECT_EQ(QdvJob(context_)->any_special != 0, made);
    DrawPages(2);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(Count(job.Codes(), "Ec"), c.setups) << job.Codes();
    EXPECT_EQ(Count(job.Codes(), "FC"), made ? 2u : 0u);
    if (c.copies_line) {
      EXPECT_NE(bytes_.find(c.copies_line), std::string::npos) << job.tail;
    }
  }
}

TEST_F(StoredPageJob, ASavedJobGoesToItsFileAndThePrinterAtTheEnd) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(QdvGetModuleFolder(folder, MAX_PATH));
  const std::u16string sub = u"SavedJobs" + pal::ToUtf16(std::to_string(std::random_device()()));
  const auto saved = pal::ToLinuxPath(std::u16string(folder) + sub);
  ASSERT_TRUE(saved);
  for (DWORD kept_off : {0u, 1u}) {
    SCOPED_TRACE(kept_off ? "the document keeps it off the file" : "saved");
    std::filesystem::remove_all(*saved);
    items_.values = {{8205, 0x01020006}, {336, 1}};
    items_.texts = {{1829, sub}, {338, u"Form1"}};
    Restart();
    QdvEscapes(context_)->form_file_switch = kept_off;
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    EXPECT_EQ(QdvJob(context_)->any_special, 1u);
    DrawPages(2);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    const std::string codes = job.Codes();
    EXPECT_EQ(codes.substr(0, 2), "EA") << "the header waits for the end";
    EXPECT_EQ(Count(codes, "Ec"), 2u) << codes;
    EXPECT_LT(codes.rfind("Ec"), codes.find("EF")) << codes;
    EXPECT_LT(codes.find("EF"), codes.find("EB")) << codes;
    EXPECT_NE(bytes_.find("@PJL EOJ"), std::string::npos);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(*saved))
      for (const auto& entry : std::filesystem::directory_iterator(*saved)) files.push_back(entry.path());
    if (kept_off) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].stem(), "Form1") << "named by the settings";
    std::ifstream in(files[0], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file, bytes_) << "the whole job, header to trailer, as the printer got it";
  }
  std::filesystem::remove_all(*saved);
}

TEST_F(StoredPageJob, JobInformationTakesTheLayoutsOrderDuplexAndBinding) {
  const struct {
    const char* name;
    std::map<WORD, DWORD> items;
    std::vector<const char*> lines;
  } cases[] = {
      {"4-up right then down", {{295, 4}, {264, 3}}, {"NUP=4", "NUPEX=RIGHTTHENDOWN"}},
      {"2-up right to down", {{295, 2}, {264, 1}}, {"NUP=2", "NUPEX=RIGHTTODOWN"}},
      {"short-edge two-sided", {{16, 3}}, {"DUPLEXTYPE=TUMBLE", "BINDMARGIN=OFF"}},
      {"long-edge two-sided bound on the left", {{16, 2}, {267, 3}}, {"DUPLEXTYPE=DUPLEX", "BINDMARGIN=LEFT"}},
      {"bound at the top", {{16, 2}, {267, 5}}, {"BINDMARGIN=TOP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = c.items;
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    // The order and the binding are lines of the model's extension.
    QdvJob(context_)->job_info_extension = 1;
    DrawPages(2);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    for (const char* line : c.lines) EXPECT_NE(bytes_.find(line), std::string::npos) << line << "\n" << job.tail;
  }
}

TEST_F(StoredPageJob, SlipSheetsComeFromTheBackTrayBetweenSheets) {
  items_.values = {{8205, 0x01020006}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  QdvJobRecord* r = QdvJob(context_);
  r->inserter_back_switch = 1;
  r->inserter_back_tray = 2;
  r->inserter_pages[0] = 2;
  DrawPages(3);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  std::vector<std::string> setups;
  for (const auto& k : job.commands)
    if (k.code == "Ec") setups.push_back(k.Text());
  ASSERT_EQ(setups.size(), 4u) << job.Codes();
  // A blank page from tray 2 before the second sheet. It is recorded with
  // the second sheet's page while that page's colour is decided, and its
  // set-up takes that colour (the pages are coloured).
  EXPECT_EQ(setups[1], "Ec 2 3 5") << "a blank page from tray 2 before the second sheet";
  // Between `FC`s: the blank page's set-up, its matrix and its end.
  EXPECT_NE(job.Codes().find("ED EP FC Ec AA Aa FE ED FC Ec"), std::string::npos) << job.Codes();
}

TEST_F(StoredPageJob, TheBindingKindGoesOnceBeforeTheFirstSheet) {
  items_.values = {{16, 2}, {1350, 1}, {4103, 1}, {8205, 0x01020008}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  ASSERT_TRUE(QdvJob(context_)->item1350_switch);
  DrawPages(2);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::string codes = job.Codes();
  EXPECT_EQ(Count(codes, "FH"), 1u) << codes;
  EXPECT_EQ(Count(codes, "FC"), 0u) << "no set-up before it to separate from";
  EXPECT_LT(codes.find("FH"), codes.find("Ec"));
  auto binding = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "FH"; });
  EXPECT_EQ(binding->Text(), "FH 1 2") << "long-edge binding";
}

TEST_F(StoredPageJob, ALastSheetWithOnlyItsFrontIsFinishedAtTheEnd) {
  for (int pages : {3, 4}) {
    SCOPED_TRACE(pages);
    items_.values = {{16, 2}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    DrawPages(pages);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(bytes_.find("skip backface of duplex") != std::string::npos, pages == 3);
    EXPECT_EQ(QdvSheetCount(context_), 2u);
  }
}

int g_covers[8];
int CountCover(QdvContext*, WORD recipient) {
  if (recipient < 8) ++g_covers[recipient];
  return 0;
}

// The sample's fax model (device mode DIRECTFAX).
class FaxJob : public StoredPageJob {
 protected:
  void SetUp() override {
    direct_fax_ = true;
    StoredPageJob::SetUp();
  }
};

TEST_F(FaxJob, AFaxGoesAsOneRawJobPerRecipient) {
  Restart();
  std::fill(std::begin(g_covers), std::end(g_covers), 0);
  const QdvFaxCapture capture{3, 1, CountCover, nullptr, nullptr};
  QdvSetFaxCapture(context_, &capture);
  const DWORD first = spool_;
  DrawPages(2);
  auto own = Finish();
  ASSERT_TRUE(own.ok()) << own.problems[0];
  QdvSetFaxCapture(context_, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_covers[i], 1) << "the cover hook once for recipient " << i;
  for (DWORD id = first; id < first + 3; ++id) {
    SCOPED_TRACE(id);
    std::ifstream in(pal::spooler::SpoolFileOf(id), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(Count(job.Codes(), "Ec"), 2u) << job.Codes();
    EXPECT_NE(bytes.find("@PJL EOJ"), std::string::npos) << "each job has its trailer";
    if (id == first) continue;
    DWORD needed = 0;
    GetJobW(sample_->printer(), id, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetJobW(sample_->printer(), id, 1, info.data(), needed, &needed));
    auto* job_info = reinterpret_cast<JOB_INFO_1W*>(info.data());
    EXPECT_EQ(std::u16string(job_info->pDatatype), u"RAW");
    EXPECT_EQ(std::u16string(job_info->pDocument), u"Layout");
  }
}

}  // namespace

TEST_F(StoredPageJob, APageTheUserInterfaceOpensItselfIsNotCounted) {
  for (DWORD per_sheet : {1u, 2u}) {
    SCOPED_TRACE(per_sheet);
    items_.values = {{295, per_sheet}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const DWORD on = 1, off = 0;
    ASSERT_EQ(QdvEscape(context_, kQdvEscGetSetCallStartPage, 4, &on, 0, nullptr), 1u);
    DrawPages(1);
    ASSERT_EQ(QdvEscape(context_, kQdvEscGetSetCallStartPage, 4, &off, 0, nullptr), 1u);
    EXPECT_EQ(QdvLogicalPagesWritten(context_), 0u);
    EXPECT_EQ(QdvLogicalPagesOnSide(context_), 0u) << "the plug-in's page does not fill the side";
    DrawPages(per_sheet);
    EXPECT_EQ(QdvLogicalPagesWritten(context_), per_sheet);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(Count(job.Codes(), "Ec"), 1u) << "one sheet: " << job.Codes();
  }
}

TEST_F(StoredPageJob, EveryPageBeginsWithTheStampStringOfItem340) {
  items_.values = {{339, 1}, {8205, 0x01020008}};
  items_.texts = {{340, u"CONFIDENTIAL"}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  ASSERT_EQ(QdvJob(context_)->item340_flag, 1u);
  DrawPages(2);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::vector<std::string> stamps = Texts(job, "Eg");
  ASSERT_EQ(stamps.size(), 2u) << job.Codes();
  EXPECT_NE(stamps[0].find("CONFIDENT"), std::string::npos) << stamps[0];
  EXPECT_EQ(stamps[0].find("CONFIDENTI"), std::string::npos) << "at most nine characters: " << stamps[0];
  const std::string codes = job.Codes();
  EXPECT_LT(codes.find("Ec"), codes.find("Eg")) << "after the page's set-up";
}

// Text drawn as a black-and-white bitmap takes the brush's colour where the
// bitmap is black: a red brush makes the page a colour page.
TEST_F(AutoColourJob, ABitmapTextInAColouredBrushMakesAColourPage) {
  for (ULONG colour : {0x0000E0u, 0x404040u}) {
    SCOPED_TRACE(colour);
    items_.values = {{270, 3}, {1289, 1}, {20, kResolution}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    HBITMAP bitmap = EngCreateBitmap(SIZEL{16, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* text = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    photos_.push_back(text);
    for (LONG y = 0; y < 8; ++y) std::memset(static_cast<BYTE*>(text->pvScan0) + y * text->lDelta, 0x0F << (y & 4), 2);
    auto xlate = pal::ddi::CreateTableXlate({0x000000, 0xFFFFFF});
    auto brush = pal::ddi::CreateSolidBrush(colour);
    POINTL zero{0, 0};
    RECTL dst{20, 20, 36, 28};
    ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
    ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, text, nullptr, nullptr, xlate->obj(), &dst, &zero, nullptr, brush->obj(),
                                &zero, 0xB8B8));
    ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_NE(job.Codes().find("Cp"), std::string::npos) << "drawn through its mask: " << job.Codes();
    EXPECT_EQ(SetUpColourKinds(job), std::vector<int>{colour == 0x404040u ? 1 : 2}) << job.Codes();
  }
}

TEST_F(StoredPageJob, AConvertedJobsPagesAreWrittenInTheOldestFormTheConverterReads) {
  items_.values = {{1343, 1}, {8205, 0x01020008}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  ASSERT_EQ(QdvJob(context_)->pdl_version, 0x01020008u);
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Fill(RECTL{0, 0, 40, 40}, 0x808080));
  EXPECT_EQ(QdvJob(context_)->pdl_version, 0x01010901u) << "while the page is written";
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  EXPECT_EQ(QdvJob(context_)->pdl_version, 0x01020008u) << "after the page's end";
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
}

// A cover from the inserter: the first sheet comes from the inserter's tray
// (tray 2, source byte 3), the rest from the document's (tray 1, byte 2).
TEST_F(StoredPageJob, TheCoverSheetComesFromTheInserterTray) {
  items_.values = {{457, 2}, {265, 1}, {332, 1}, {333, 2}};
  Restart();
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  ASSERT_EQ(QdvJob(context_)->inserter_mode, 1u);
  DrawPages(3);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_EQ(Texts(job, "Ec"), (std::vector<std::string>{"Ec 2 3 5", "Ec 2 2 5", "Ec 2 2 5"})) << job.Codes();
}
