// The watermark drawn with GDI calls on a job's device context: placement of
// the turned box, tiles, offsets from the settings, and what lands on a
// memory canvas standing in for the job's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "WatermarkOnDC.h"
#include "minigdi_fixture.h"
#include "sample_manager.h"

namespace {

using namespace minigdi_test;
using Kvpf::DcDrawContext;
using Kvpf::DcExtent;
using Kvpf::DcPoint;

// Answers the settings and DEVMODE options a test plants; the rest fail.
class DcManager : public ValueManager {
 public:
  // A setting that was not planted fails and leaves the caller's variable alone. Text that is not
  // a number reads as 0 with S_OK, as std::atol does.
  HRESULT GetIntValue(const std::string& feature, LONG* out) override {
    auto it = values.find(feature);
    if (it == values.end()) return E_FAIL;
    *out = std::atol(it->second.c_str());
    return S_OK;
  }
  HRESULT GetValueW(const std::string& feature, std::u16string& out) override {
    auto it = values.find(feature);
    if (it == values.end()) return E_FAIL;
    out = pal::ToUtf16(it->second);
    return S_OK;
  }
  // The DEVMODE is ignored and the answer is a pointer into the options map, good until that entry
  // is changed or erased. An option planted as "" succeeds with an empty text, which is a
  // different case from a failure.
  HRESULT GetOptionOfDevmode(const DEVMODEW*, DWORD, PCSTR feature, PCSTR* option) override {
    auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    *option = it->second.c_str();
    return S_OK;
  }
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                   const std::string& attribute, std::vector<std::string>& out) override {
    // Only the imageable area of the paper chosen in options is known, so code asking about
    // another paper gets a failure instead of plausible numbers.
    if (feature != "PaperSize" || attribute != "ImageableArea" || option != options["PaperSize"] || area.empty())
      return E_FAIL;
    out = area;
    return S_OK;
  }
  std::map<std::string, std::string> options;
  std::vector<std::string> area;
};

// A page record with rectangle A (placed) and rectangle B (tiled).
std::vector<BYTE> PageRecord(RECT placed, RECT tiled) {
  // Two RECTs of 16 bytes each at offsets 12 and 28 end at 44, the size of the record. The first
  // 12 bytes stay zero.
  std::vector<BYTE> r(44, 0);
  std::memcpy(r.data() + 12, &placed, sizeof placed);
  std::memcpy(r.data() + 28, &tiled, sizeof tiled);
  return r;
}

// Without a manager or a DEVMODE there are no settings to take an offset from, so the placement
// tests see the bare geometry.
constexpr DcDrawContext kNoOffsets{nullptr, nullptr, Kvpf::kDcDrawHeaderFooter};

struct Bounds {
  float left, top, right, bottom;
};

// Where the four corners of the box land.
Bounds TurnedBox(const Kvpf::BoxPlacement& p, const DcExtent& box) {
  // The bounds start inside out, so the first corner replaces all four of them.
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  for (DcPoint corner : {DcPoint{0, 0}, DcPoint{box.width, 0}, DcPoint{0, box.height}, DcPoint{box.width, box.height}}) {
    DcPoint at{};
    // The 0 before the result asks for the first tile, which for a placed box is the only one; a
    // return of 0 means the point was found.
    EXPECT_EQ(Kvpf::GetPlacementPoint(kNoOffsets, p, corner, 0, at), 0);
    b = {std::min(b.left, at.x), std::min(b.top, at.y), std::max(b.right, at.x), std::max(b.bottom, at.y)};
  }
  return b;
}

TEST(WatermarkOnDcPlacement, TurnedBoxesLieInsideThePageAtTheirCorner) {
  const DcExtent page{1000, 600}, box{200, 50};
  Kvpf::WatermarkData data{};
  for (int angle : {0, 30, 90, 135, 180, 225, 270, 315, 360}) {
    SCOPED_TRACE(angle);
    Kvpf::BoxPlacement p{};
    // In a position code the high byte is the column and the low byte the row, each from 1 to 3:
    // 0x101 is left and top, 0x202 the middle, 0x303 right and bottom. A placed box counts as one
    // tile.
    ASSERT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, page, box, angle, Kvpf::kDcBorderNone, 0x101, p, data), 1u);
    Bounds b = TurnedBox(p, box);
    EXPECT_NEAR(b.left, 0, 0.1);
    EXPECT_NEAR(b.top, 0, 0.1);
    ASSERT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, page, box, angle, Kvpf::kDcBorderNone, 0x303, p, data), 1u);
    b = TurnedBox(p, box);
    EXPECT_NEAR(b.right, 1000, 0.1);
    EXPECT_NEAR(b.bottom, 600, 0.1);
    ASSERT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, page, box, angle, Kvpf::kDcBorderNone, 0x202, p, data), 1u);
    b = TurnedBox(p, box);
    EXPECT_NEAR((b.left + b.right) / 2, 500, 0.1);
    EXPECT_NEAR((b.top + b.bottom) / 2, 300, 0.1);
  }
}

TEST(WatermarkOnDcPlacement, ANinetyDegreeCentredBoxStandsUpright) {
  // Turned by 90 degrees the 40 by 10 box becomes 10 wide and 40 high. Around the page's centre
  // (100, 50) that gives 95 to 105 across and 30 to 70 down.
  Kvpf::BoxPlacement p{};
  Kvpf::WatermarkData data{};
  ASSERT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, {200, 100}, {40, 10}, 90, 0, 0x202, p, data), 1u);
  const Bounds b = TurnedBox(p, {40, 10});
  EXPECT_NEAR(b.left, 95, 0.01);
  EXPECT_NEAR(b.right, 105, 0.01);
  EXPECT_NEAR(b.top, 30, 0.01);
  EXPECT_NEAR(b.bottom, 70, 0.01);
  // The text's start runs upwards: its first corner is at the bottom.
  DcPoint origin{};
  Kvpf::GetPlacementPoint(kNoOffsets, p, {0, 0}, 0, origin);
  EXPECT_NEAR(origin.y, 70, 0.01);
}

TEST(WatermarkOnDcPlacement, ACircleTurnsAboutItsCentre) {
  Kvpf::BoxPlacement p{};
  Kvpf::WatermarkData data{};
  // A square of 80 turned by 45 degrees would need about 113 pixels and have its centre near 57. A
  // circle keeps its size at every angle, so the centre stays at 40.
  ASSERT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, {500, 500}, {80, 80}, 45, Kvpf::kDcBorderCircle, 0x101, p, data), 1u);
  DcPoint centre{};
  Kvpf::GetPlacementPoint(kNoOffsets, p, {40, 40}, 0, centre);
  EXPECT_NEAR(centre.x, 40, 0.01);
  EXPECT_NEAR(centre.y, 40, 0.01);
  Kvpf::BorderShape shape{};
  // The border is drawn along its middle line, so a width of 4 moves the bounds in by 2 on each
  // side: 2 to 78 in a box of 80.
  ASSERT_TRUE(Kvpf::GetBorderShape(kNoOffsets, p, Kvpf::kDcBorderCircle, {80, 80}, 4, 0, shape));
  EXPECT_EQ(shape.bounds.left, 2);
  EXPECT_EQ(shape.bounds.top, 2);
  EXPECT_EQ(shape.bounds.right, 78);
  EXPECT_EQ(shape.bounds.bottom, 78);
  // With no border there is no shape, and the false tells the caller to draw none.
  EXPECT_FALSE(Kvpf::GetBorderShape(kNoOffsets, p, Kvpf::kDcBorderNone, {80, 80}, 4, 0, shape));
}

TEST(WatermarkOnDcPlacement, TilesRunRowByRowAndCoverPartialEdges) {
  struct Case {
    DcExtent page, box;
    DWORD tiles;
    WORD columns, rows;
  } cases[] = {
      {{100, 50}, {30, 20}, 12, 4, 3},
      {{90, 40}, {30, 20}, 6, 3, 2},  // exact fits add no partial tile
      {{20000, 20000}, {1, 1}, 0x7FFFFFF, 20000, 20000},
      {{100, 50}, {0, 20}, 0, 0, 3},  // an empty text tiles nothing
  };
  Kvpf::WatermarkData data{};
  // Columns and rows are rounded up: 100 / 30 gives 4 and 50 / 20 gives 3, hence 12 tiles. For the
  // one-pixel box 20000 * 20000 would be 400,000,000 tiles, and the count is held at 0x7FFFFFF
  // while columns and rows keep their values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    Kvpf::BoxPlacement p{};
    // Position 0 stands for no fixed place and selects tiling.
    EXPECT_EQ(Kvpf::PlaceRotatedBox(kNoOffsets, c.page, c.box, 0, 0, 0, p, data), c.tiles);
    EXPECT_EQ(p.columns, c.columns);
    EXPECT_EQ(p.rows, c.rows);
  }
  Kvpf::BoxPlacement p{};
  Kvpf::PlaceRotatedBox(kNoOffsets, {100, 50}, {30, 20}, 0, 0, 0, p, data);
  DcPoint at{};
  // Tile 5 of four columns lies in column 1 of row 1, so its corner is (30, 20), and the point (2,
  // 3) within the box lands on (32, 23).
  ASSERT_EQ(Kvpf::GetPlacementPoint(kNoOffsets, p, {2, 3}, 5, at), 0);
  EXPECT_FLOAT_EQ(at.x, 32);
  EXPECT_FLOAT_EQ(at.y, 23);
  // The twelve tiles are numbered 0 to 11; the first number past them is answered with -1.
  EXPECT_EQ(Kvpf::GetPlacementPoint(kNoOffsets, p, {0, 0}, 12, at), -1);
}

TEST(WatermarkOnDcSettings, PositionAndBorderComeFromTheDefinitionOrTheSettings) {
  DcManager manager;
  const Kvpf::DcPageContext page{&manager, nullptr, nullptr};
  Kvpf::WatermarkData defined{};
  defined.fromDefinition = 1;
  // A stored position counts through the nine places row by row. 5 is row 1, column 2, and with
  // one added to each the code becomes 0x302. Values outside 0 to 8 give 0, the tiled watermark.
  const std::pair<INT, WORD> positions[] = {{0, 0x101}, {4, 0x202}, {5, 0x302}, {8, 0x303}, {9, 0}, {-1, 0}};
  for (auto [stored, code] : positions) {
    defined.position = stored;
    EXPECT_EQ(Kvpf::GetPositionCode(page, defined), code) << stored;
  }
  // The stored numbers and the drawing's own kinds are not the same: 1 is stored for the circle,
  // which is kind 2, and 2 for the square, which is kind 1.
  const std::pair<INT, WORD> borders[] = {{0, 0}, {1, 2}, {2, 1}};
  for (auto [stored, kind] : borders) {
    defined.border = stored;
    EXPECT_EQ(Kvpf::GetBorderKind(page, defined), kind) << stored;
  }
  defined.border = 7;  // not a stored kind: the setting decides
  manager.values["wmBorder"] = "Circle";
  EXPECT_EQ(Kvpf::GetBorderKind(page, defined), Kvpf::kDcBorderCircle);

  // fromDefinition is 0 here, so the position and border in the record must be ignored in favour
  // of the settings; they are filled in to show that they are.
  Kvpf::WatermarkData own{};
  own.position = 8;
  own.border = 1;
  EXPECT_EQ(Kvpf::GetPositionCode(page, own), 0);  // no setting
  // A position name that is not known falls back to 0, whereas among the borders below the unknown
  // "Frame" is taken for a square.
  const std::pair<const char*, WORD> names[] = {{"LeftTop", 0x101}, {"Bottom", 0x203}, {"Right", 0x302}, {"Middle", 0}};
  for (auto [name, code] : names) {
    manager.values["wmPosition"] = name;
    EXPECT_EQ(Kvpf::GetPositionCode(page, own), code) << name;
  }
  const std::pair<const char*, WORD> kinds[] = {{"Off", 0}, {"Circle", 2}, {"Square", 1}, {"Frame", 1}};
  for (auto [name, kind] : kinds) {
    manager.values["wmBorder"] = name;
    EXPECT_EQ(Kvpf::GetBorderKind(page, own), kind) << name;
  }
  manager.values.erase("wmBorder");
  EXPECT_EQ(Kvpf::GetBorderKind(page, own), Kvpf::kDcBorderNone);
}

TEST(WatermarkOnDcSettings, FontIsScaledFromPointsAndTurnedByTheAngle) {
  DcManager manager;
  const Kvpf::DcPageContext page{&manager, nullptr, nullptr};
  Kvpf::WatermarkData data{};
  data.font.lfHeight = 36;
  data.font.lfWidth = 12;
  data.angle = 30;
  LOGFONTW out{};
  // The record's angle of 30 does not stand in for the setting, since the record is not from a
  // definition. The output stays zeroed on failure.
  EXPECT_FALSE(Kvpf::MakeWatermarkFont(page, 600, data.font, out, data));  // no wmAngle
  EXPECT_EQ(out.lfHeight, 0);
  manager.values["wmAngle"] = "45";
  ASSERT_TRUE(Kvpf::MakeWatermarkFont(page, 600, data.font, out, data));
  // Points become pixels at 600 dots per inch: 36 * 600 / 72 = 300 and 12 * 600 / 72 = 100. The
  // negative height asks GDI for the height of the characters without the internal leading.
  // Escapement and orientation are in tenths of a degree, so 45 becomes 450.
  EXPECT_EQ(out.lfHeight, -300);
  EXPECT_EQ(out.lfWidth, -100);
  EXPECT_EQ(out.lfEscapement, 450);
  EXPECT_EQ(out.lfOrientation, 450);
  data.fromDefinition = 1;
  // Now the record's own angle of 30 counts and gives 300, although "wmAngle" still says 45. Half
  // the resolution halves the height to 150.
  ASSERT_TRUE(Kvpf::MakeWatermarkFont(page, 300, data.font, out, data));
  EXPECT_EQ(out.lfHeight, -150);
  EXPECT_EQ(out.lfEscapement, 300);
}

TEST(WatermarkOnDcSettings, DensityMovesTheColourTowardsWhite) {
  struct Case {
    DWORD color;
    int density;
    COLORREF expected;
  } cases[] = {
      {RGB(255, 0, 0), 100, RGB(255, 0, 0)},
      {RGB(255, 0, 0), 0, RGB(255, 255, 255)},
      {RGB(255, 0, 0), 50, RGB(255, 127, 127)},
      {RGB(10, 100, 200), 30, RGB(181, 208, 238)},
  };
  // Each channel is mixed with 255 and the fraction dropped. For 10 at a density of 30 that is 10
  // * 0.3 + 255 * 0.7 = 181.5, so 181; for 0 at 50 it is 127.5, so 127.
  for (const Case& c : cases) EXPECT_EQ(Kvpf::LightenByDensity(c.color, c.density), c.expected) << c.density;
}

// The members are public because the functions in the array of breaks reach them through an
// OffsetTest reference, which protected access would not allow from a derived test.
class OffsetTest : public ::testing::Test {
 public:
  // Also called by a test between its cases, so it sets every planted map and list anew instead of
  // adding to them.
  void SetUp() override {
    manager_.options = {{"PaperSize", "A4"}, {"Orientation", "Portrait"}};
    // bottom, top, right, left in micrometres
    manager_.area = {"292000", "5000", "205000", "5000"};
    manager_.values = {{"wmHorizontal", "195"}, {"wmVertical", "-282"}};
  }
  DcManager manager_;
  DEVMODEW devmode_ = PrintDevmode(600);
  Kvpf::WatermarkData data_{};
};

TEST_F(OffsetTest, TenthsOfAMillimetreBecomePixelsOfThePage) {
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  DcPoint out{};
  ASSERT_TRUE(Kvpf::GetOffsetPixels(draw, {4680, 6768}, out, data_));
  // X = (205000 - 2 * 5000) / 100 = 1950, Y = (292000 - 10000) / 100 = 2820
  EXPECT_FLOAT_EQ(out.x, 195.0f * 4680 / 1950);
  EXPECT_FLOAT_EQ(out.y, -282.0f * 6768 / 2820);
  // On a landscape page the two lengths change places, so the horizontal offset is measured
  // against 2820.
  manager_.options["Orientation"] = "Landscape";
  ASSERT_TRUE(Kvpf::GetOffsetPixels(draw, {4680, 6768}, out, data_));
  EXPECT_FLOAT_EQ(out.x, 195.0f * 4680 / 2820);
  data_.fromDefinition = 1;
  data_.horizontal = 10;
  data_.vertical = 20;
  // The page is as many pixels as the turned area has tenths of a millimetre, 2820 by 1950, so the
  // definition's offsets come out unchanged. The planted 195 and -282 are no longer used.
  ASSERT_TRUE(Kvpf::GetOffsetPixels(draw, {2820, 1950}, out, data_));
  EXPECT_FLOAT_EQ(out.x, 10);
  EXPECT_FLOAT_EQ(out.y, 20);
}

TEST_F(OffsetTest, UnreadableSettingsGiveNoOffset) {
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  const std::function<void(OffsetTest&)> breaks[] = {
      [](OffsetTest& t) { t.manager_.options.erase("PaperSize"); },
      [](OffsetTest& t) { t.manager_.options["PaperSize"] = ""; },
      [](OffsetTest& t) { t.manager_.area.clear(); },
      [](OffsetTest& t) { t.manager_.options.erase("Orientation"); },
      [](OffsetTest& t) { t.manager_.values.erase("wmVertical"); },
      [](OffsetTest& t) { t.manager_.area = {"0", "0", "0", "0"}; },  // nothing to scale by
  };
  for (size_t i = 0; i < std::size(breaks); ++i) {
    // Each case breaks one thing, so the settings are restored first; otherwise the damage of the
    // earlier cases would hide what this one does.
    SetUp();
    breaks[i](*this);
    // Starts at (1, 1) so that the zeros below prove the function wrote them itself on failure.
    DcPoint out{1, 1};
    EXPECT_FALSE(Kvpf::GetOffsetPixels(draw, {4680, 6768}, out, data_)) << i;
    EXPECT_EQ(out.x, 0) << i;
    EXPECT_EQ(out.y, 0) << i;
  }
}

using Ink = minigdi_test::CanvasInk;
// Covers the whole canvas. The tests tell an empty page by a right edge below 0.
Ink InkOf(HDC dc, int width, int height) { return minigdi_test::InkIn(dc, {0, 0, width, height}); }

class DrawOnDcTest : public pal::test::SandboxTest {
 protected:
  LOGFONTW Font(LONG height) {
    LOGFONTW f{};
    // A negative height gives the size of the characters, not of the line with its leading.
    f.lfHeight = -height;
    f.lfWeight = 400;
    return f;
  }
  // Both rectangles of the record match this canvas, so placed and tiled drawings work on the same
  // area. No settings are planted, so the position alone decides where the ink lands.
  Canvas canvas_{400, 300};
  std::vector<BYTE> record_ = PageRecord({0, 0, 400, 300}, {0, 0, 400, 300});
  DcManager manager_;
  DEVMODEW devmode_ = PrintDevmode(254);
  Kvpf::WatermarkData data_{};
};

TEST_F(DrawOnDcTest, PlacedTextLandsWhereItsPositionSays) {
  struct Case {
    WORD position;
    bool right_edge, bottom_edge;
  } cases[] = {{0x202, false, false}, {0x302, true, false}, {0x303, true, true}};
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // A fresh canvas for every case, since the ink of an earlier one would widen the bounds.
    Canvas canvas(400, 300);
    ASSERT_TRUE(Kvpf::DrawRotatedText(draw, canvas.dc, record_.data(), c.position, Font(40), u"MARK",
                                      RGB(0, 0, 255), Kvpf::kDcBorderNone, true, data_));
    const Ink ink = InkOf(canvas.dc, 400, 300);
    ASSERT_GE(ink.right, 0);
    EXPECT_EQ(ink.colours, std::vector<COLORREF>{RGB(0, 0, 255)});
    if (c.right_edge) {
      // The text's box touches the edge, but the glyphs may end a few pixels before it. The
      // margins here and the 12 pixels around the centre leave room for that.
      EXPECT_GT(ink.right, 385);
    } else {
      EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 12);
    }
    if (c.bottom_edge) {
      EXPECT_GT(ink.bottom, 280);
    } else {
      EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 150, 12);
    }
  }
}

TEST_F(DrawOnDcTest, TiledTextIsDrawnAtTheFirstTileForTheRendererToMove) {
  // On a context without a renderer the offsets go nowhere: every tile is
  // drawn at the first tile's place, and the routine still succeeds.
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  ASSERT_TRUE(Kvpf::DrawRotatedText(draw, canvas_.dc, record_.data(), 0, Font(30), u"AB", RGB(0, 0, 0),
                                    Kvpf::kDcBorderNone, false, data_));
  const Ink ink = InkOf(canvas_.dc, 400, 300);
  ASSERT_GE(ink.right, 0);
  EXPECT_LT(ink.right, 60);
  EXPECT_LT(ink.bottom, 40);
}

TEST_F(DrawOnDcTest, ASquareBorderFramesTheTextInItsColour) {
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  LOGFONTW font = Font(40);
  font.lfWeight = 700;
  ASSERT_TRUE(Kvpf::DrawRotatedText(draw, canvas_.dc, record_.data(), 0x202, font, u"MARK", RGB(0, 128, 0),
                                    Kvpf::kDcBorderSquare, true, data_));
  const Ink framed = InkOf(canvas_.dc, 400, 300);
  // The same text without a border is the yardstick: its ink must lie inside the framed ink on all
  // four sides, whatever the font measures.
  Canvas plain(400, 300);
  ASSERT_TRUE(Kvpf::DrawRotatedText(draw, plain.dc, record_.data(), 0x202, font, u"MARK", RGB(0, 128, 0),
                                    Kvpf::kDcBorderNone, true, data_));
  const Ink text = InkOf(plain.dc, 400, 300);
  EXPECT_LT(framed.left, text.left);
  EXPECT_GT(framed.right, text.right);
  EXPECT_LT(framed.top, text.top);
  EXPECT_GT(framed.bottom, text.bottom);
  EXPECT_EQ(framed.colours, std::vector<COLORREF>{RGB(0, 128, 0)});
  // The state the drawing changed is given back.
  EXPECT_EQ(GetTextColor(canvas_.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(canvas_.dc), OPAQUE);
}

TEST_F(DrawOnDcTest, BitmapsArePlacedScaledAndLightened) {
  // 1000 pixels per metre at 254 dpi: each source pixel becomes 10 device
  // pixels at 100 %.
  const std::u16string path =
      PutFile(u"C:\\wm.bmp", Bmp(2, 2, 24, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}, {}, 1000));
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  struct Case {
    WORD position;
    int scale, density;
    int left, top, size;
    COLORREF colour;
  } cases[] = {
      {0x202, 100, 100, 190, 140, 20, RGB(255, 0, 0)},
      {0x303, 200, 100, 360, 260, 40, RGB(255, 0, 0)},
      {0x101, 100, 50, 0, 0, 20, RGB(255, 127, 127)},
      {0x202, 100, 0, 0, 0, 0, 0},  // white on white
  };
  // The two source pixels become 20 at 100 % and 40 at 200 %. Centred, the 20 pixels start at (400
  // - 20) / 2 = 190 and (300 - 20) / 2 = 140; at the bottom right the 40 pixels start at 360 and
  // 260.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Canvas canvas(400, 300);
    ASSERT_TRUE(Kvpf::DrawBitmapTiles(draw, canvas.dc, record_.data(), 254, c.position, path, false, c.scale, true,
                                      false, c.density, data_));
    const Ink ink = InkOf(canvas.dc, 400, 300);
    // A density of 0 lightens the bitmap to white, which leaves no ink to measure, so the
    // remaining checks do not apply.
    if (!c.size) {
      EXPECT_LT(ink.right, 0);
      continue;
    }
    EXPECT_EQ(ink.left, c.left);
    EXPECT_EQ(ink.top, c.top);
    // Both edges are inclusive, hence the added 1.
    EXPECT_EQ(ink.right - ink.left + 1, c.size);
    EXPECT_EQ(ink.bottom - ink.top + 1, c.size);
    EXPECT_EQ(ink.colours, std::vector<COLORREF>{c.colour});
  }
}

TEST_F(DrawOnDcTest, BitmapsThatCannotBeDrawnLeaveThePageAlone) {
  const std::u16string path = PutFile(u"C:\\small.bmp", Bmp(2, 2, 24, {0, 0, 0, 0}));
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  // Scaled to less than a pixel, or no file: nothing drawn, no failure.
  EXPECT_TRUE(Kvpf::DrawBitmapTiles(draw, canvas_.dc, record_.data(), 254, 0x202, path, false, 1, true, false, 100,
                                    data_));
  EXPECT_TRUE(Kvpf::DrawBitmapTiles(draw, canvas_.dc, record_.data(), 254, 0x202, u"C:\\none.bmp", false, 100, true,
                                    false, 100, data_));
  EXPECT_LT(InkOf(canvas_.dc, 400, 300).right, 0);
  // Tiles need the renderer to take their offsets; without it the drawing
  // stops with a failure.
  EXPECT_FALSE(Kvpf::DrawBitmapTiles(draw, canvas_.dc, record_.data(), 254, 0, path, false, 100, false, false, 100,
                                     data_));
  EXPECT_LT(InkOf(canvas_.dc, 400, 300).right, 0);
  // Without a device context the call fails, unlike the unreadable file above, which counts as
  // nothing to draw.
  EXPECT_FALSE(Kvpf::DrawBitmapTiles(draw, nullptr, record_.data(), 254, 0x202, path, false, 100, true, false, 100,
                                     data_));
}

TEST_F(DrawOnDcTest, BitmapWatermarksNeedTheirSettings) {
  const std::u16string path = PutFile(u"C:\\wm.bmp", Bmp(2, 2, 24, {0xFF, 0xFF, 0xFF, 0xFF}, {}, 1000));
  const Kvpf::DcPageContext page{&manager_, &devmode_, canvas_.dc};
  const DcDrawContext draw{&manager_, &devmode_, Kvpf::kDcDrawWatermark};
  manager_.values = {{"wmBitmap", pal::ToUtf8(path)}, {"wmScale", "100"}, {"WatermarkOptions", "None"}};
  manager_.options = {{"ColorMode", "Mono"}};
  for (const char* missing : {"wmBitmap", "wmScale", "WatermarkOptions"}) {
    // One setting is taken away at a time and put back afterwards, so each failure belongs to the
    // setting named in the message.
    const auto saved = manager_.values;
    manager_.values.erase(missing);
    EXPECT_FALSE(Kvpf::DrawBitmapWatermarkOnDC(page, draw, record_.data(), 254, data_, 0x202, true)) << missing;
    manager_.values = saved;
  }
  // The option can be read but is empty, and that stops the drawing like a setting that cannot be
  // read.
  manager_.options["ColorMode"] = "";
  EXPECT_FALSE(Kvpf::DrawBitmapWatermarkOnDC(page, draw, record_.data(), 254, data_, 0x202, true));
  manager_.options["ColorMode"] = "Mono";
  // The record starts zeroed, and a density of 0 would draw white on white; 100 keeps the ink the
  // checks below look for.
  data_.density = 100;
  ASSERT_TRUE(Kvpf::DrawBitmapWatermarkOnDC(page, draw, record_.data(), 254, data_, 0x202, true));
  // Blue drawn for a monochrome job comes out grey.
  const Ink ink = InkOf(canvas_.dc, 400, 300);
  ASSERT_EQ(ink.colours.size(), 1u);
  const COLORREF c = ink.colours[0];
  EXPECT_EQ(GetRValue(c), GetGValue(c));
  EXPECT_EQ(GetGValue(c), GetBValue(c));
  // No bitmap chosen is not a failure: the setting could be read, and there is just nothing to
  // draw.
  manager_.values["wmBitmap"] = "";
  EXPECT_TRUE(Kvpf::DrawBitmapWatermarkOnDC(page, draw, record_.data(), 254, data_, 0x202, true));
}

}  // namespace

namespace {

// The tile offsets as the rendering plug-in of the layer's tests sees them:
// on the sample printer's own device context it writes every escape into
// the job.
class TileEscapes : public watermark_test::SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    printer_ = watermark_test::InstallTestRenderPrinter(u"Orbel Lumeno 4200 (tiles)", u"LumenoTiles");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // The handle is closed before the base class takes down the environment it was opened in.
    if (printer_) ClosePrinter(printer_);
    SampleManagerTest::TearDown();
  }
  // The 0x5004 offsets a drawing sends, in the order sent.
  template <typename Draw>
  std::vector<std::pair<INT, INT>> Offsets(Draw draw) {
    std::vector<std::pair<INT, INT>> out;
    // The device name must be the one the printer was installed under in SetUp.
    HDC dc = CreateDCW(u"WINSPOOL", u"LumenoTiles", nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    // The EXPECT above has already failed the test; returning here keeps the null handle out of
    // the GDI calls that follow.
    if (!dc) return out;
    DOCINFOW info{sizeof info, u"Tiles", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    StartPage(dc);
    draw(dc);
    EndPage(dc);
    // The spool file is read after EndPage has finished the page and before EndDoc closes the job.
    std::ifstream in(pal::spooler::SpoolFileOf(static_cast<DWORD>(job)), std::ios::binary);
    std::string line;
    const std::string mark = "Escape " + std::to_string(Kvpf::kEscapeTileOffset) + " ";
    texts_.clear();
    while (std::getline(in, line)) {
      if (line.rfind("TextOut ", 0) == 0) texts_.push_back(line);
      // The data of an offset is two 32-bit integers, 8 bytes or 16 hex digits. Lines of another
      // length are passed over.
      if (line.rfind(mark, 0) != 0 || line.size() != mark.size() + 16) continue;
      BYTE bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<BYTE>(std::stoi(line.substr(mark.size() + 2 * i, 2), nullptr, 16));
      INT xy[2];
      // The bytes are in the machine's own order, so on a little-endian one "1E00000000000000" is
      // the offset (30, 0).
      std::memcpy(xy, bytes, 8);
      out.emplace_back(xy[0], xy[1]);
    }
    EndDoc(dc);
    DeleteDC(dc);
    return out;
  }
  HANDLE printer_ = nullptr;
  std::vector<std::string> texts_;  // the renderer's text lines of the last drawing
  // What the text drawings share: no settings, a 20-pixel font, an empty record.
  DcManager manager_;
  LOGFONTW font_ = [] {
    LOGFONTW f{};
    f.lfHeight = -20;
    return f;
  }();
  Kvpf::WatermarkData data_{};
};

// Repeated over rectangle B, an upright text sends one offset per tile, row
// by row in steps of its measured size, and is drawn at the first tile's
// place each time for the renderer to move.
TEST_F(TileEscapes, TiledTextSendsEveryTilesOffsetAndDrawsAtTheFirstTile) {
  // Rectangle B is much smaller than A, so the number of offsets shows which of the two was
  // filled.
  const std::vector<BYTE> record = PageRecord({0, 0, 400, 300}, {0, 0, 100, 50});
  const DcDrawContext draw{&manager_, nullptr, Kvpf::kDcDrawWatermark};
  const auto offsets = Offsets([&](HDC dc) {
    EXPECT_TRUE(Kvpf::DrawRotatedText(draw, dc, record.data(), 0, font_, u"AB", 0, 0, false, data_));
  });
  // The tile size is measured here with the same font and text instead of being fixed in the test.
  // DT_CALCRECT draws nothing and only enlarges the rectangle to fit.
  HDC memory = CreateCompatibleDC(nullptr);
  HFONT made = CreateFontIndirectW(&font_);
  HGDIOBJ old = SelectObject(memory, made);
  RECT size{0, 0, 0, 0};
  DrawTextW(memory, u"AB", -1, &size, DT_CALCRECT | DT_NOCLIP);
  // The old font goes back in first, because a font must not be deleted while it is selected into
  // a device context.
  SelectObject(memory, old);
  DeleteObject(made);
  DeleteDC(memory);
  const int w = size.right, h = size.bottom;
  ASSERT_GT(w, 0);
  // Rounded up so that a partial tile at the right or bottom edge counts: a width of 30 would give
  // (100 + 29) / 30 = 4 columns.
  const int columns = (100 + w - 1) / w, rows = (50 + h - 1) / h;
  ASSERT_EQ(offsets.size(), static_cast<size_t>(columns * rows));
  for (size_t i = 0; i < offsets.size(); ++i) {
    SCOPED_TRACE(i);
    // The remainder is the column and the quotient the row, so the offsets run along a row before
    // they step down.
    EXPECT_EQ(offsets[i].first, static_cast<INT>(i % columns) * w);
    EXPECT_EQ(offsets[i].second, static_cast<INT>(i / columns) * h);
  }
  ASSERT_EQ(texts_.size(), offsets.size());
  for (const std::string& text : texts_) EXPECT_EQ(text, texts_[0]);
}

TEST_F(TileEscapes, ABitmapStopsAtTheFirstOffsetTheRendererRefuses) {
  const std::u16string path = minigdi_test::PutFile(u"C:\\tile.bmp", Bmp(2, 2, 24, {0, 0, 0, 0}, {}, 1000));
  const std::vector<BYTE> record = PageRecord({0, 0, 400, 300}, {0, 0, 100, 50});
  DcManager manager;
  const DcDrawContext draw{&manager, nullptr, Kvpf::kDcDrawWatermark};
  Kvpf::WatermarkData data{};
  // The test renderer answers 0 to the offset: the first tile is the last.
  const auto tiled = Offsets([&](HDC dc) {
    EXPECT_FALSE(Kvpf::DrawBitmapTiles(draw, dc, record.data(), 254, 0, path, false, 100, false, false, 100, data));
  });
  // One offset was sent and refused, and the bitmap gave up with a failure. Tiled text carries on
  // with the same renderer, as the test above shows by its full set of offsets.
  EXPECT_EQ(tiled, (std::vector<std::pair<INT, INT>>{{0, 0}}));
  const auto placed = Offsets([&](HDC dc) {
    EXPECT_TRUE(Kvpf::DrawBitmapTiles(draw, dc, record.data(), 254, 0x202, path, false, 100, true, false, 100, data));
  });
  // A placed bitmap works out its own position and sends no offset, so the renderer's refusal does
  // not touch it.
  EXPECT_TRUE(placed.empty());
}

TEST_F(TileEscapes, PlacedTextSendsNoOffsetUnlessItAsksForOne) {
  const std::vector<BYTE> record = PageRecord({0, 0, 400, 300}, {0, 0, 400, 300});
  const DcDrawContext draw{&manager_, nullptr, Kvpf::kDcDrawHeaderFooter};
  EXPECT_TRUE(Offsets([&](HDC dc) {
                EXPECT_TRUE(Kvpf::DrawRotatedText(draw, dc, record.data(), 0x101, font_, u"AB", 0, 0, true, data_));
              }).empty());
  // An item the renderer moves: one offset, sent before it.
  const auto one = Offsets([&](HDC dc) {
    // The position is still a fixed corner; only the flag before the record differs from the call
    // above, and it alone decides whether an offset is sent.
    EXPECT_TRUE(Kvpf::DrawRotatedText(draw, dc, record.data(), 0x303, font_, u"AB", 0, 0, false, data_));
  });
  EXPECT_EQ(one.size(), 1u);
}

}  // namespace
