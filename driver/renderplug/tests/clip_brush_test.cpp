// The graphics state set up ahead of a drawing: clips sent only when they
// change (the clip path compared by its records and points), the path
// walker's commands, brushes of every kind with their background, the
// constant-alpha pattern, and the realised-brush record the brushes come
// from.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvBlit.h"
#include "QdvBrushBlend.h"
#include "QdvClipBrush.h"
#include "QdvColor.h"
#include "QdvWriter.h"
#include "drawing_fixture.h"

namespace {

// The two low bytes of the code are mapped on their own: the high byte is the operation where the
// brush has no dot, the low byte the one where it has. So 0xAAF0 gives 0x0B from 0xAA and 0x0D
// from 0xF0, while a code with equal bytes gives equal mixes. In 0x12CC both bytes depend on the
// source, which a mix cannot express, hence 0x0D twice.
TEST(ClipBrush, RasterCodesMapToMixPairs) {
  struct Case {
    DWORD rop;
    WORD mix;
  };
  const Case cases[] = {
      {0xF0F0, 0x0D0D},  // pattern copy
      {0x5555, 0x0606},  // invert the destination
      {0xAAF0, 0x0B0D},  // the pattern where the brush is, the destination kept elsewhere
      {0x0000, 0x0101}, {0xFFFF, 0x1010}, {0x5A5A, 0x0707},
      {0x12CC, 0x0D0D},  // bytes that use the source are copied as the pen
  };
  for (const Case& c : cases) EXPECT_EQ(QdvRopToMix(c.rop), c.mix) << std::hex << c.rop;
}

TEST(ClipBrush, ConstantAlphaPicksItsDotPattern) {
  struct Case {
    BYTE alpha;
    WORD resolution;
    BYTE row;
  };
  // The alphas sit on the edges of the ranges: 31 still has no dots and 32 is the first with some,
  // 223 is the last with gaps and 224 the first without. The rows grow from two dots in eight
  // (0x11) to four (0x55) and six (0x77). Resolution 0 goes with the empty and the full row, where
  // the size of a dot makes no difference.
  const Case cases[] = {{0, 0, 0x00},     {31, 0, 0x00},     {32, 600, 0x11},  {95, 600, 0x11}, {128, 300, 0x55},
                        {160, 600, 0x77}, {223, 600, 0x77}, {224, 0, 0xFF}, {255, 0, 0xFF}};
  for (const Case& c : cases) {
    const QdvAlphaPatternEntry e = QdvAlphaPattern(c.alpha);
    // The braces turn the byte into an int so that a failure prints a number and not a character.
    EXPECT_EQ(e.resolution, c.resolution) << int{c.alpha};
    EXPECT_EQ(e.row, c.row) << int{c.alpha};
  }
}

using SetUpTest = engine_test::DrawingTest;
using Clip = SetUpTest;

// One clip cache is driven through six calls and the stream is read once at the end, so a call
// that should send nothing shows up as extra codes. The two clips differ in a single bottom edge,
// 90 against 91, which a comparison of bounds or record counts alone could miss.
TEST_F(Clip, PathClipsAreComparedByTheirPoints) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  auto a = pal::ddi::CreateClip({{0, 0, 50, 50}, {60, 60, 90, 90}});
  auto b = pal::ddi::CreateClip({{0, 0, 50, 50}, {60, 60, 90, 91}});
  // The same path as points the caller holds: the block of records and
  // points the cache keeps.
  PATHOBJ* path = CLIPOBJ_ppoGetPath(a->obj());
  // The points of a record belong to the path, and EngDeletePath releases them, so they are copied
  // figure by figure.
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<PATHDATA> records;
  PATHOBJ_vEnumStart(path);
  // The call that returns false still delivers the last record, so the record is stored before the
  // result is tested.
  for (bool more = true; more;) {
    PATHDATA d{};
    more = PATHOBJ_bEnum(path, &d);
    records.push_back(d);
    figures.emplace_back(d.pptfx, d.pptfx + d.count);
  }
  // Until here the stored records still point into the path. They are turned to the copies before
  // the path is deleted, otherwise the comparison with these points would read released memory.
  for (size_t i = 0; i < records.size(); ++i) records[i].pptfx = figures[i].data();
  EngDeletePath(path);
  QdvPathPoints points{records.data(), 0, static_cast<DWORD>(records.size())};
  RECTL inside{10, 10, 20, 20};
  auto big = pal::ddi::CreateClip({{0, 0, 100, 100}});
  EXPECT_EQ(QdvSetClip(context_, a->obj(), nullptr), 0);           // unknown clip removed, the path sent
  EXPECT_EQ(QdvSetClip(context_, a->obj(), nullptr), 0);           // the same path: nothing
  EXPECT_EQ(QdvSetClip(context_, a->obj(), nullptr, &points), 0);  // the same points: nothing
  EXPECT_EQ(QdvSetClip(context_, b->obj(), nullptr), 0);           // one point moved: removed and sent
  EXPECT_EQ(QdvSetClip(context_, big->obj(), &inside), 0);         // a rectangle holding the drawing: removed only
  EXPECT_EQ(QdvSetClip(context_, b->obj(), nullptr), 0);           // the path again after the rectangle
  auto commands = Commands();
  // The thirty codes are three runs of ten. The third AR comes from the rectangle call, and the
  // last call adds only the nine codes after it because no clip is left to remove.
  EXPECT_EQ(Codes(commands),
            "AR BA BB B0 BC BB B0 BC AK AC AR BA BB B0 BC BB B0 BC AK AC AR BA BB B0 BC BB B0 BC AK AC");
  // The moved point is in the second path.
  EXPECT_EQ(commands[12], "BB 0 0");
  // The lines are relative steps: 30 right, 31 down, 30 back, with the close supplying the fourth
  // side. The 31 is 91 - 60; the first clip would give 30 here.
  EXPECT_TRUE(Has(commands, "B0 3 30 0 0 31 -30 0"));
}

using PathWriter = SetUpTest;

// Coordinates arrive in 28.4 fixed point, so 160 is 10 and 400 is 25. The first point of a figure
// becomes the move, the rest of a line record goes out as relative steps, and a curve is written
// with absolute points after its count.
TEST_F(PathWriter, FiguresBecomeMovesLinesCurvesAndCloses) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  POINTFIX open[3] = {{160, 160}, {320, 160}, {320, 320}};
  POINTFIX curve[3] = {{400, 320}, {480, 400}, {480, 480}};
  // The second record has no PD_BEGINSUBPATH, so it carries on the figure of the first from its
  // last point, (20, 20). That is why one BB serves both records and the BC comes after the curve.
  std::vector<PATHDATA> records = {{PD_BEGINSUBPATH, 3, open}, {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, curve}};
  ASSERT_EQ(QdvWritePath(Writer(), nullptr, records.data(), 2), 1);
  // An open figure ends without a close.
  std::vector<PATHDATA> unclosed = {{PD_BEGINSUBPATH | PD_ENDSUBPATH, 3, open}};
  ASSERT_EQ(QdvWritePath(Writer(), nullptr, unclosed.data(), 1), 1);
  auto commands = Commands();
  EXPECT_EQ(Codes(commands), "BA BB B0 BU BC BA BB B0");
  EXPECT_EQ(commands[1], "BB 10 10");
  EXPECT_EQ(commands[3], "BU 1 25 20 30 25 30 30");
}

TEST_F(PathWriter, LongFiguresGoInRunsTheCommandsCanCount) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  std::vector<POINTFIX> line(70001);
  // Neighbouring points differ in x by one whole unit (16 in fixed point), so no step of the line
  // has zero length.
  for (size_t i = 0; i < line.size(); ++i) line[i] = {static_cast<FIX>(16 * (i % 2)), static_cast<FIX>(16 * (i % 3))};
  PATHDATA record{PD_BEGINSUBPATH | PD_ENDSUBPATH, static_cast<ULONG>(line.size()), line.data()};
  ASSERT_EQ(QdvWritePath(Writer(), nullptr, &record, 1), 1);
  auto job = Finish();
  // The message is evaluated only when the check fails, so problems[0] is not read for a job
  // without problems.
  ASSERT_TRUE(job.ok()) << job.problems[0];
  std::vector<std::string> counts;
  for (const auto& c : job.commands)
    if (c.code == "B0" || c.code == "BP") counts.push_back(c.operands.substr(0, c.operands.find(' ')));
  // Of the 70001 points the first is the move, which leaves 70000 steps. A 16-bit count holds
  // 65535, and the second run takes the remaining 4465.
  EXPECT_EQ(counts, (std::vector<std::string>{"65535", "4465"}));
}

TEST_F(PathWriter, CurvesMustBeWhole) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  std::vector<POINTFIX> points(8, POINTFIX{16, 16});
  // The first of the eight points starts the figure, which leaves seven for curves. A Bezier
  // segment takes three, so one point is left over and the whole record is refused.
  PATHDATA record{PD_BEGINSUBPATH | PD_BEZIERS, 8, points.data()};
  SetLastError(0);
  EXPECT_EQ(QdvWritePath(Writer(), nullptr, &record, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

class Brushes : public SetUpTest {
 protected:
  // A brush of `pattern` realised through the engine, as the graphics
  // engine would on the first use.
  std::unique_ptr<pal::ddi::Brush> Realized(SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch) {
    // The pattern goes in twice, once for the brush object and once for the realisation that
    // attaches the driver's record to it. A hatch below 6 names a built-in style, while 6 means
    // that the pattern itself counts. The result is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    auto brush = pal::ddi::CreatePatternBrush(pattern, nullptr, nullptr, hatch);
    EXPECT_TRUE(QdvDrvRealizeBrush(brush->obj(), &device_, pattern, nullptr, xlate, hatch));
    return brush;
  }
};

TEST_F(Brushes, EachKindOfBrushSendsItsCommands) {
  SURFOBJ* mono = Bitmap(8, 2, BMF_1BPP);
  static_cast<BYTE*>(mono->pvScan0)[0] = 0xF0;
  static_cast<BYTE*>(mono->pvScan0)[mono->lDelta] = 0x3C;
  SURFOBJ* indexed = Bitmap(2, 2, BMF_8BPP);
  BYTE* p = static_cast<BYTE*>(indexed->pvScan0);
  // Rows are reached through lDelta since a row of two bytes is padded. The indexes form a
  // checkerboard, 0 1 over 1 0, so a swap of rows or columns would show in the colours.
  p[0] = 0, p[1] = 1, p[indexed->lDelta] = 1, p[indexed->lDelta + 1] = 0;
  SURFOBJ* photo = Bitmap(2, 1, BMF_24BPP);
  std::memcpy(photo->pvScan0, "\x30\x20\x10\x60\x50\x40", 6);  // blue first
  // Entry 0 becomes the background (AQ) and entry 1 the colour of the set dots. The values read as
  // red, green, blue from the top byte down, so 0xFFFF00 is 255,255,0.
  auto two = pal::ddi::CreateTableXlate({0x0000FF, 0xFFFF00});
  auto trivial = pal::ddi::CreateXlate(nullptr, nullptr);
  auto hatch = Realized(mono, two->obj(), 2);
  auto pattern = Realized(mono, two->obj(), 6);
  auto palette = Realized(indexed, two->obj(), 6);
  auto rgb = Realized(photo, trivial->obj(), 6);
  auto solid = pal::ddi::CreateSolidBrush(0x2050C0);
  // The cases borrow the brush objects from the owners above, which have to live until the loop is
  // over.
  struct Case {
    const char* name;
    BRUSHOBJ* brush;
    DWORD rop;
    POINTL origin;
    std::vector<std::string> commands;
  };
  // In AQ the second operand follows the background half of the raster code: 1 paints it for
  // 0xF0F0, 2 keeps the destination for 0xAAF0. An origin of 40000 does not fit a signed 16-bit
  // number, so the hatch goes out as An, where full colour is 1 and not 255. The palette pattern
  // is expanded to three bytes a pixel, 2 * 2 * 3 = 12, and the RGB pattern is turned from blue
  // first to red first.
  const Case cases[] = {
      {"solid", solid->obj(), 0xF0F0, {0, 0}, {"AL 1 13", "AM 2 rgb:32,80,192"}},
      {"hatch", hatch->obj(), 0xF0F0, {5, 7}, {"AL 1 13", "AQ 2 1 rgb:0,0,255", "AN 5 7 2 rgb:255,255,0 4"}},
      {"hatch far away", hatch->obj(), 0xF0F0, {40000, 7}, {"AL 1 13", "AQ 2 1 rgb:0,0,255", "An 40000 7 2 rgb:1,1,0 4"}},
      {"one-bit pattern over a kept background", pattern->obj(), 0xAAF0, {0, 0},
       {"AL 1 13", "AQ 2 2 rgb:0,0,255", "AO 0 0 2 rgb:255,255,0 1 8 2 <f03c>"}},
      {"palette pattern", palette->obj(), 0xF0F0, {1, 2}, {"AL 1 13", "AP 1 2 2 4 8 2 2 1 12 <0000ffffff00ffff000000ff>"}},
      {"RGB pattern", rgb->obj(), 0xF0F0, {0, 0}, {"AL 1 13", "AP 0 0 2 4 8 2 1 1 6 <102030405060>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    ASSERT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, &c.origin, c.brush, &c.rop), 1);
    EXPECT_EQ(Commands(), c.commands);
  }
}

// A colour pattern brush is sent whole however many pixels it has: its
// command counts the bytes in 32 bits.
TEST_F(Brushes, AColourPatternOfManyPixelsGoesOutWhole) {
  SURFOBJ* photo = Bitmap(256, 256, BMF_24BPP);
  BYTE* bits = static_cast<BYTE*>(photo->pvScan0);
  for (LONG y = 0; y < 256; ++y)
    for (LONG x = 0; x < 256; ++x) std::memcpy(bits + y * photo->lDelta + 3 * x, "\x30\x20\x10", 3);
  auto trivial = pal::ddi::CreateXlate(nullptr, nullptr);
  auto brush = Realized(photo, trivial->obj(), 6);
  const DWORD rop = 0xF0F0;
  const POINTL origin{0, 0};
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  ASSERT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, &origin, brush->obj(), &rop), 1);
  const auto commands = Commands();
  ASSERT_EQ(commands.size(), 2u);
  // 256 * 256 * 3 is 196608 bytes, three times what a 16-bit count could hold. Searching backwards
  // from position 0 is a test for the prefix, and the failure message is cut because the operand
  // runs to hundreds of thousands of digits.
  EXPECT_EQ(commands[1].rfind("AP 0 0 2 4 8 256 256 1 196608 <102030102030", 0), 0u) << commands[1].substr(0, 60);
}

// With no brush a pattern copy has no colour to paint, and a missing raster code counts no better,
// so both return 0 and write nothing. Inverting the destination needs no colour: 0x5555 maps to
// the mix 0x0606 and goes out as the single value 6.
TEST_F(Brushes, WithoutABrushOnlyTheInversionIsDrawn) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  const DWORD invert = 0x5555, copy = 0xF0F0;
  EXPECT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, nullptr, nullptr, &copy), 0);
  EXPECT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, nullptr, nullptr, &invert), 1);
  EXPECT_EQ(Commands(), std::vector<std::string>{"AL 1 6"});
}

TEST_F(Brushes, SolidColoursPassTheJobsColourSteps) {
  // Gray detection for every class: a gray becomes one byte of ink.
  QdvColorPipeline pipeline{};
  pipeline.colour_mode = 2;
  pipeline.gray_detect = 3;
  context_->job.colour_pipeline = &pipeline;
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  auto gray = pal::ddi::CreateSolidBrush(0x808080);
  auto colour = pal::ddi::CreateSolidBrush(0x2050C0);
  ASSERT_EQ(QdvSelectBrush(context_, kQdvTargetPen, nullptr, gray->obj(), nullptr), 1);
  ASSERT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, nullptr, colour->obj(), nullptr), 1);
  // The pipeline is a local of this test, so the job has to let go of it before the fixture is
  // torn down. The gray result is 255 - 128 = 127, an ink value, while the coloured brush keeps
  // its three bytes.
  context_->job.colour_pipeline = nullptr;
  EXPECT_EQ(Commands(), (std::vector<std::string>{"AM 1 gray:127", "AM 2 rgb:32,80,192"}));
}

// A watermark keeps its colour: while a stamp is drawn the colour steps
// (gray detection among them) pass it by, and a pattern watermark gets the
// colour itself, never an inverted gray byte.
TEST_F(Brushes, StampColoursPassTheColourStepsBy) {
  // Item 1287 decides between a plain colour and a dot pattern. If the colour steps did run, the
  // gray 192 would arrive as the single ink byte 255 - 192 = 63. The pattern rows 0xBB and 0xEE
  // each set six dots of eight.
  const struct {
    const char* name;
    DWORD pattern_watermark;
    std::vector<std::string> commands;
  } cases[] = {
      {"solid watermark", 0, {"AM 2 rgb:192,192,192"}},
      {"pattern watermark", 1, {"AQ 3 2 rgb:192,192,192", "AO 0 0 3 rgb:192,192,192 1 8 8 <bbbbeeeebbbbeeee>"}},
  };
  auto light = pal::ddi::CreateSolidBrush(0xC0C0C0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(QdvOpenPage(context_), 0);
    QdvJobRecord* r = QdvJob(context_);
    r->item1288_on = 1, r->item1287_value = c.pattern_watermark;
    // The job's own colour record, asking for gray detection of every class.
    auto* pipeline = static_cast<QdvColorPipeline*>(context_->job.colour_pipeline);
    ASSERT_NE(pipeline, nullptr);
    pipeline->colour_mode = 2;
    pipeline->gray_detect = 3;
    ASSERT_EQ(QdvBeginDrawing(context_), 0);  // the page's own drawing
    // The mode is switched on after the page's own drawing has begun, and another drawing is begun
    // under it. The check that follows confirms that the brush is really selected as part of the
    // stamp.
    ASSERT_EQ(QdvSetStampMode(context_, 1, 0), 0);
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    ASSERT_EQ(QdvIsStampActive(context_), 1);
    ASSERT_EQ(QdvSelectBrush(context_, kQdvTargetBrush, nullptr, light->obj(), nullptr), 1);
    ASSERT_EQ(QdvSetStampMode(context_, 0, 0), 0);
    EXPECT_EQ(Commands(), c.commands);
  }
}

TEST_F(Brushes, RealisedRecordsKeepThePatternAndItsColours) {
  SURFOBJ* photo = Bitmap(3, 2, BMF_24BPP);
  SURFOBJ* deep = Bitmap(2, 1, BMF_32BPP);
  std::memcpy(deep->pvScan0, "\x01\x02\x03\x80\x04\x05\x06\x80", 8);
  // Nine bytes fill the first row of three pixels. The realised row is 12 bytes, so the two rows
  // take 24 and the palette offset becomes 40 + 24; a hatch stores no rows and stays at 40.
  for (int i = 0; i < 9; ++i) static_cast<BYTE*>(photo->pvScan0)[i] = static_cast<BYTE>(i + 1);
  auto two = pal::ddi::CreateTableXlate({0x112233, 0x445566});
  auto trivial = pal::ddi::CreateXlate(nullptr, nullptr);
  {
    // A hatch keeps no pattern, only the colour table.
    auto brush = Realized(Bitmap(8, 8, BMF_1BPP), two->obj(), 3);
    // The record belongs to the brush, so the pointer is good only inside the block that holds the
    // brush.
    const auto* r = static_cast<const QdvRealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush->obj()));
    EXPECT_EQ(r->hatch, 3u);
    EXPECT_EQ(r->width, 0u);
    EXPECT_EQ(r->palette_offset, 40u);
    ASSERT_EQ(r->palette_entries, 2u);
    EXPECT_EQ(r->Palette()[1], 0x445566u);
  }
  {
    // Rows padded to four bytes.
    auto brush = Realized(photo, trivial->obj(), 6);
    const auto* r = static_cast<const QdvRealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush->obj()));
    EXPECT_EQ(r->format, 5u);
    EXPECT_EQ(r->width, 3u);
    EXPECT_EQ(r->palette_offset, 40u + 24u);
    EXPECT_EQ(r->flags & BMF_TOPDOWN, BMF_TOPDOWN);
    EXPECT_EQ(std::memcmp(r->Pattern(), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x00\x00\x00", 12), 0);
  }
  {
    // Four bytes a pixel become three.
    auto brush = Realized(deep, trivial->obj(), 6);
    const auto* r = static_cast<const QdvRealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush->obj()));
    EXPECT_EQ(r->format, 5u);
    // The fourth byte of each pixel, 0x80 here, is dropped. Two pixels then take six bytes, padded
    // with zeros to eight.
    EXPECT_EQ(std::memcmp(r->Pattern(), "\x01\x02\x03\x04\x05\x06\x00\x00", 8), 0);
  }
}

TEST_F(Brushes, RealisingRefusesWhatItCannotKeep) {
  SURFOBJ* mono = Bitmap(8, 8, BMF_1BPP);
  auto two = pal::ddi::CreateTableXlate({0, 0xFFFFFF});
  auto brush = pal::ddi::CreatePatternBrush(mono, nullptr, nullptr, 6);
  SURFOBJ orphan{};
  // The copy shares the pixels of the good pattern and differs in its format alone, so the refusal
  // can come from nothing else. That refusal leaves the last error at 0, unlike the three for bad
  // arguments.
  SURFOBJ odd = *mono;
  odd.iBitmapFormat = 7;
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    DWORD error;
  };
  const Case cases[] = {
      {"no translation", [&] { return QdvDrvRealizeBrush(brush->obj(), &device_, mono, nullptr, nullptr, 6); },
       ERROR_INVALID_PARAMETER},
      {"no brush", [&] { return QdvDrvRealizeBrush(nullptr, &device_, mono, nullptr, two->obj(), 6); },
       ERROR_INVALID_PARAMETER},
      {"target without engine", [&] { return QdvDrvRealizeBrush(brush->obj(), &orphan, mono, nullptr, two->obj(), 6); },
       ERROR_INVALID_PARAMETER},
      {"unknown pattern format", [&] { return QdvDrvRealizeBrush(brush->obj(), &device_, &odd, nullptr, two->obj(), 6); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
}

using AlphaSetUp = SetUpTest;

TEST_F(AlphaSetUp, ConstantAlphaBecomesAnOperationAndADotPattern) {
  const std::string device = std::to_string(QdvGetDeviceResolution(context_));
  struct Case {
    BYTE alpha;
    ROP4 rop;
    std::vector<std::string> commands;
  };
  // The operation 0xCA takes the source where the pattern is 1 and the destination where it is 0.
  // At 255 it collapses to 0xCC, the plain source, and at 0 to 0xAA, the plain destination, so
  // neither needs a pattern. Alpha 128 sets 300 for its dots and afterwards puts the device's
  // resolution back; alpha 31 has resolution 0 and leaves it alone.
  const Case cases[] = {
      {128, 0xCACA,
       {"AL 2 202", "FA 1 300", "AQ 3 1 rgb:255,255,255", "AO 0 0 3 rgb:0,0,0 1 8 8 <5555555555555555>",
        "FA 1 " + device}},
      {31, 0xCACA, {"AL 2 202", "AQ 3 1 rgb:255,255,255", "AO 0 0 3 rgb:0,0,0 1 8 8 <0000000000000000>"}},
      {255, 0xCCCC, {"AL 2 204"}},
      {0, 0xAAAA, {"AL 2 170"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.alpha});
    Restart();
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    BLENDOBJ blend{{AC_SRC_OVER, 0, c.alpha, 0}};
    // The operation is both input and output, so it is set afresh for each case.
    ROP4 rop = 0xCACA;
    ASSERT_EQ(QdvSetAlphaBlend(&device_, &blend, &rop), 1);
    EXPECT_EQ(rop, c.rop);
    EXPECT_EQ(Commands(), c.commands);
  }
}

TEST_F(AlphaSetUp, OnlySourceOverBlendsOfAnEngineSurface) {
  ROP4 rop = 0xCACA;
  // Each of the three differs from an accepted blend in one field: the operation, the flags or the
  // alpha format.
  BLENDOBJ other_op{{1, 0, 128, 0}}, flags{{AC_SRC_OVER, 1, 128, 0}}, format{{AC_SRC_OVER, 0, 128, 2}};
  for (BLENDOBJ* b : {&other_op, &flags, &format}) EXPECT_EQ(QdvSetAlphaBlend(&device_, b, &rop), 0);
  SURFOBJ orphan{};
  BLENDOBJ fine{{AC_SRC_OVER, 0, 128, 0}};
  SetLastError(0);
  EXPECT_EQ(QdvSetAlphaBlend(&orphan, &fine, &rop), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
