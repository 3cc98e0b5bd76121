// The command emitters: which form each value takes and what the sent-state
// cache keeps from going out twice, read back through the test decoder.
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "QdvWriter.h"
#include "qdv_capture.h"
#include "qdvdecode/qdv_decoder.h"

namespace {

using qdvtest::Capture;
using qdvtest::ToHex;

struct Writer {
  // The 0 passed as memory size means that these writers have no download pool. Tests that need
  // one create their own state.
  explicit Writer(DWORD command_set = 0x01020000, DWORD image_version = 0x01020000, bool no_colour_cache = false)
      : state(QdvCreateWriterState(capture.out, 0, command_set, image_version, no_colour_cache)) {}
  ~Writer() { QdvFreeWriterState(state); }
  // Checks that the bytes decode without problems before it returns one line per command. Codes
  // returns just the command codes, separated by blanks, and makes no such check.
  std::string Listing() {
    auto job = qdvdecode::DecodeCommands(capture.Bytes());
    EXPECT_TRUE(job.ok());
    return job.Listing();
  }
  std::string Codes() { return qdvdecode::DecodeCommands(capture.Bytes()).Codes(); }
  // Must stay declared before the state: members are initialised in this order, and the state is
  // created with the capture's output.
  Capture capture;
  QdvWriterState* state;
};

// POINTFIX counts sixteenths of a pixel, so Fix(100, 100) holds 1600, 1600. Points off the pixel
// grid are written out as raw values in the tests.
POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

TEST(Emitters, UnchangedStateIsSentOnce) {
  struct Case {
    const char* name;
    std::function<int(QdvWriterState*)> emit;
    const char* once;  // the codes after two calls
  };
  const float m[6] = {1, 0, 0, 1, 5, 5};
  const BYTE image[4] = {1, 2, 3, 4};
  const Case cases[] = {
      {"transform", [&](QdvWriterState* w) { return QdvSetTransform(w, m); }, "Aa"},
      {"line width", [](QdvWriterState* w) { return QdvSetLineWidth(w, 3); }, "AD"},
      {"line cap", [](QdvWriterState* w) { return QdvSetLineCap(w, 2); }, "AE"},
      {"line join", [](QdvWriterState* w) { return QdvSetLineJoin(w, 1); }, "AF"},
      {"miter limit", [](QdvWriterState* w) { return QdvSetMiterLimit(w, 10); }, "AG"},
      {"dash style", [](QdvWriterState* w) { return QdvSetDash(w, 2, 0, 0, nullptr); }, "AH"},
      {"fill rule", [](QdvWriterState* w) { return QdvSetFillRule(w, 1); }, "AJ"},
      {"paint mode", [](QdvWriterState* w) { return QdvSetPaintMode(w, 2); }, "AK"},
      {"raster operation", [](QdvWriterState* w) { return QdvSetRop(w, 1, 13); }, "AL"},
      {"colour", [](QdvWriterState* w) { return QdvSetColor(w, 2, kQdvRgb, 0x102030); }, "AM"},
      {"second colour", [](QdvWriterState* w) { return QdvSetSecondColor(w, 2, 2, kQdvRgb, 0x102030); }, "AQ"},
      {"image brush", [&](QdvWriterState* w) { return QdvSetImageBrush(w, 0, 0, 2, 4, 2, 2, 4, image); }, "AP"},
      {"pattern resolution", [](QdvWriterState* w) { return QdvSetPatternResolution(w, 300); }, "FA"},
      {"binding", [](QdvWriterState* w) { return QdvSetBinding(w, 2); }, "FH"},
      {"font", [](QdvWriterState* w) { return QdvSelectFont(w, 4); }, "DA"},
      {"text matrix", [&](QdvWriterState* w) { return QdvSetTextMatrix(w, m); }, "Db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    EXPECT_EQ(c.emit(w.state), 0);
    EXPECT_EQ(c.emit(w.state), 0);
    // Two calls, one command: the second finds its value in the sent state and succeeds without
    // writing.
    EXPECT_EQ(w.Codes(), c.once);
    // A reset forgets what was sent, and so does a disabled cache.
    QdvResetSentState(w.state);
    EXPECT_EQ(c.emit(w.state), 0);
    // With the flag cleared the cached value is still there and still equal, but it is no longer
    // consulted, so the command goes out a third time.
    w.state->sent.valid = false;
    EXPECT_EQ(c.emit(w.state), 0);
    EXPECT_EQ(w.Codes(), std::string(c.once) + " " + c.once + " " + c.once);
  }
}

TEST(Emitters, ColourIsSentAgainAfterARasterOperationOrABrush) {
  Writer w;
  // The value has red in its high byte: 0xFF0000 is listed as 255,0,0, the reverse of a GDI
  // COLORREF.
  QdvSetColor(w.state, 2, kQdvRgb, 0xFF0000);
  QdvSetColor(w.state, 2, kQdvRgb, 0xFF0000);
  QdvSetRop(w.state, 2, 204);
  QdvSetColor(w.state, 2, kQdvRgb, 0xFF0000);
  QdvSetColor(w.state, 2, kQdvGray, 0x808080);
  QdvWriteHatchBrush(w.state, 0, 0, 2, kQdvRgb, 0, 1);
  QdvSetColor(w.state, 2, kQdvGray, 0x808080);
  // Of the five colour calls four are written. Only the second is dropped; the third follows the
  // raster operation, the fourth changes the value and the fifth follows the brush. The gray value
  // 0x808080 goes out as the single number 128.
  EXPECT_EQ(w.Listing(), "AM 2 rgb:255,0,0\nAL 2 204\nAM 2 rgb:255,0,0\nAM 2 gray:128\nAN 0 0 2 rgb:0,0,0 3\n"
                         "AM 2 gray:128\n");
}

TEST(Emitters, SecondColourIsAlwaysSentWithoutTheColourCache) {
  // The last argument turns the colour cache off. With it on, the same two calls give a single AQ.
  Writer w(0x01020000, 0x01020000, true);
  QdvSetSecondColor(w.state, 2, 2, kQdvRgb, 1);
  QdvSetSecondColor(w.state, 2, 2, kQdvRgb, 1);
  EXPECT_EQ(w.Codes(), "AQ AQ");
}

TEST(Emitters, IntegerOrFloatFormByTheValues) {
  struct Case {
    const char* name;
    std::function<int(QdvWriterState*)> emit;
    const char* listing;
  };
  const RECTL wide{10, 10, 40000, 20};
  const RECTL small{10, 10, 400, 20};
  // An upper-case second letter marks the integer form, a lower-case one the float form. The right
  // edge 40000 exceeds the signed 16-bit limit of 32767, so the rectangle goes out as floats
  // though its values are whole. In fixed point 160 is 10 and 168 is 10.5, and that one fraction
  // changes the form of the whole rectangle.
  const Case cases[] = {
      {"rectangle past 16 bits", [&](QdvWriterState* w) { return QdvFillRectInt(w, wide); }, "Cg 10 10 40000 20"},
      {"rectangle", [&](QdvWriterState* w) { return QdvFillRectInt(w, small); }, "CG 10 10 400 20"},
      {"clip past 16 bits", [&](QdvWriterState* w) { return QdvSetClipRect(w, wide); }, "Ab 10 10 40000 20"},
      {"clip", [&](QdvWriterState* w) { return QdvSetClipRect(w, small); }, "AB 10 10 400 20"},
      {"fixed-point rectangle on whole pixels",
       [](QdvWriterState* w) { return QdvFillRect(w, RECTFX{160, 32, 320, 48}); }, "CG 10 2 20 3"},
      {"fixed-point rectangle with a fraction",
       [](QdvWriterState* w) { return QdvFillRect(w, RECTFX{168, 32, 320, 48}); }, "Cg 10.5 2 20 3"},
      {"whole line width", [](QdvWriterState* w) { return QdvSetLineWidth(w, 2); }, "AD 2"},
      {"fractional line width", [](QdvWriterState* w) { return QdvSetLineWidth(w, 2.5f); }, "Ad 2.5"},
      {"miter limit in a byte", [](QdvWriterState* w) { return QdvSetMiterLimit(w, -3); }, "AG -3"},
      {"miter limit past a byte", [](QdvWriterState* w) { return QdvSetMiterLimit(w, 200); }, "Ag 200"},
      {"whole dashes", [](QdvWriterState* w) { const float l[] = {5, 7}; return QdvSetDash(w, 6, 1, 2, l); },
       "AH 6 1 2 5 7"},
      {"fractional dashes", [](QdvWriterState* w) { const float l[] = {5.5f}; return QdvSetDash(w, 6, 0, 1, l); },
       "Ah 6 0 1 5.5"},
      {"whole text advances",
       [](QdvWriterState* w) { const float a[] = {10, 12}; const WORD t[] = {'a', 'b', 'c'};
                               // Three characters need two advances, as nothing follows the last
                               // one.
                               return QdvTextRun(w, 5, 6, 1, 3, a, t); }, "DD 5 6 2 2 10 12 6 97 98 99"},
      {"fractional text advance",
       [](QdvWriterState* w) { const float a[] = {10.5f, 12}; const WORD t[] = {'a', 'b', 'c'};
                               // A single fractional advance puts the whole run into the float
                               // form, the whole 12 included.
                               return QdvTextRun(w, 5, 6, 1, 3, a, t); }, "Dd 5 6 2 2 10.5 12 6 97 98 99"},
      {"text position", [](QdvWriterState* w) { return qdvtest::WithEmptyGlyph(w->output, QdvTextPosition(w, 3, 4)); },
       "DE 3 4 1 0 1 4194324 <00000000000000000000000000011111>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    EXPECT_EQ(c.emit(w.state), 0);
    auto job = qdvdecode::DecodeCommands(w.capture.Bytes());
    ASSERT_TRUE(job.ok());
    // Exactly one command: the two forms are alternatives and are never sent together for one
    // value.
    ASSERT_EQ(job.commands.size(), 1u);
    EXPECT_EQ(job.commands[0].Text(), c.listing);
  }
}

TEST(Emitters, LinesFromAKnownPointGoAsDeltas) {
  Writer w;
  ASSERT_EQ(QdvMoveTo(w.state, Fix(100, 100)), 0);
  POINTFIX to = Fix(101, 99);
  ASSERT_EQ(QdvLineTo(w.state, 1, &to), 0);
  std::string bytes = w.capture.Bytes();
  // The first six bytes are the move: a two-byte code and two 16-bit coordinates. Then comes B0
  // with a count of 1 and one byte per delta: +1 is 01 and -1 is 41, so the sign is a bit of its
  // own and not two's complement.
  EXPECT_EQ(ToHex(bytes.substr(6)), "42 30 00 01 01 41");
  // After a move off the pixel grid the point is unknown: absolute points.
  w.capture.Clear();
  // 1608 sixteenths are 100.5 pixels. The move takes the float form, and a delta cannot start from
  // there.
  ASSERT_EQ(QdvMoveTo(w.state, POINTFIX{1608, 1600}), 0);
  ASSERT_EQ(QdvLineTo(w.state, 1, &to), 0);
  // A delta past 16 bits, and a closed figure, also forget the point.
  POINTFIX far = Fix(32767, 0), back = Fix(-30000, 0);
  // From (101, 99) to (32767, 0) the step is 32666 across, which still fits 16 bits and goes as a
  // delta. The next step, to -30000, is -62767 and does not.
  ASSERT_EQ(QdvLineTo(w.state, 1, &far), 0);
  ASSERT_EQ(QdvLineTo(w.state, 1, &back), 0);
  ASSERT_EQ(QdvClosePath(w.state), 0);
  ASSERT_EQ(QdvLineTo(w.state, 1, &to), 0);
  POINTFIX half{8, 0};
  ASSERT_EQ(QdvLineTo(w.state, 1, &half), 0);
  // In order: float move, absolute line, delta, absolute line for the long step, close, absolute
  // line because the close dropped the point, and a float line for the half pixel.
  EXPECT_EQ(w.Codes(), "Bb BP B0 BP BC BP Bp");
}

TEST(Emitters, CurvesAreWholeOrFloat) {
  Writer w;
  const POINTFIX whole[3] = {Fix(1, 1), Fix(2, 2), Fix(3, 3)};
  // 33 sixteenths are 2.0625, so one coordinate of one point sends the whole curve as floats.
  const POINTFIX part[3] = {Fix(1, 1), POINTFIX{33, 32}, Fix(3, 3)};
  QdvCurveTo(w.state, 1, whole);
  QdvCurveTo(w.state, 1, part);
  EXPECT_EQ(w.Codes(), "BU Bu");
}

TEST(Emitters, GlyphAddresses) {
  {
    Writer w(0x01010801);  // short addresses, in 64-byte units
    // In 64-byte units 0x400000 is 0x10000, one more than 16 bits hold, so the call fails before
    // it writes a byte. 0x3FFFC0 is 0xFFFF, the highest address that fits.
    EXPECT_EQ(QdvPlaceGlyph(w.state, 1, 2, 0x400000), -1);
    EXPECT_EQ(w.capture.Bytes(), "");
    EXPECT_EQ(QdvPlaceGlyph(w.state, 1, 2, 0x3FFFC0), 0);
    EXPECT_EQ(QdvPlaceGlyph(w.state, 1.5f, 2, 64), 0);
    EXPECT_EQ(w.Codes(), "DM Dm");
  }
  // One command set version lower, addresses go out in full under other codes, and 0x400000 is
  // accepted.
  Writer w(0x01010800);
  EXPECT_EQ(QdvPlaceGlyph(w.state, 1, 2, 0x400000), 0);
  EXPECT_EQ(QdvPlaceGlyph(w.state, 1.5f, 2, 0x400000), 0);
  EXPECT_EQ(w.Codes(), "DI Di");
}

TEST(Emitters, IndexedImagePaletteGoesAheadAsAColourTableOnce) {
  const BYTE palette[6] = {0, 0, 0, 255, 255, 255};
  QdvImageHeader h{};
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  std::copy(identity, identity + 6, h.matrix);
  h.width = 8;
  h.height = 1;
  h.data = true;
  h.colour_kind = 11;
  h.palette_entries = 2;
  h.palette = palette;
  h.bits = 1;
  h.encoding = 1;
  h.data_bytes = 1;
  const BYTE data = 0x55;
  {
    Writer w(0x01020000, 0x01020000);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(QdvSendImageHeader(w.state, h), 0);
      // The header announces one data byte, so that byte has to follow before the next command, or
      // the decoder would take the next code for image data.
      ASSERT_EQ(QdvWriteBytes(w.capture.out, 1, &data), 1);
    }
    auto job = qdvdecode::DecodeCommands(w.capture.Bytes());
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(job.Codes(), "AV Cq Cq");
    // Both headers name the table sent, and carry no palette of their own.
    EXPECT_EQ(job.commands[1].operands, job.commands[2].operands);
    EXPECT_NE(job.commands[1].operands.find(" 1 2 15 1 1 1 1 <55>"), std::string::npos) << job.commands[1].operands;
  }
  // With an image version just below 0x01020000 no colour table command is written and the palette
  // stays with the image header.
  Writer old(0x01020000, 0x0101FFFF);
  QdvSendImageHeader(old.state, h);
  // The appended zero takes the place of the one data byte the header announces. Its value does
  // not matter for the codes.
  auto job = qdvdecode::DecodeCommands(old.capture.Bytes() + std::string(1, '\0'));
  ASSERT_TRUE(job.ok());
  EXPECT_EQ(job.Codes(), "Cq");
}

TEST(Emitters, JobStringsTakeNineCharactersInTheAnsiCodePage) {
  struct Case {
    const char* name;
    std::function<int(QdvWriterState*, const WCHAR*)> emit;
    const WCHAR* text;
    const char* listing;
  };
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  // Longer texts are cut to nine characters and a null text counts as empty, not as an error. Kind
  // 0 writes no size at all, while the custom size is divided by ten: 2970 and 2100 become 297 and
  // 210.
  const Case cases[] = {
      {"EE long", QdvSendString338, u"ABCDEFGHIJKL", "EE 9 'ABCDEFGHI'\n"},
      {"EE short", QdvSendString338, u"Q1", "EE 2 'Q1'\n"},
      {"EE none", QdvSendString338, nullptr, "EE 0 ''\n"},
      {"EH long", QdvSendString340, u"0123456789", "EH 1 9 '012345678'\n"},
      {"Eg identity, kind 0",
       [&](QdvWriterState* w, const WCHAR* t) { return QdvSendNamedItem(w, t, identity, 0, 0, 0, 0); }, u"STAMP",
       "Eg 5 'STAMP' 1 0 0 1 0 0 0\n"},
      {"Eg kind 2, custom size",
       [&](QdvWriterState* w, const WCHAR* t) { return QdvSendNamedItem(w, t, identity, 2, 0x51, 2970, 2100); },
       u"S", "Eg 1 'S' 1 0 0 1 0 0 2 81 297 210\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    ASSERT_EQ(c.emit(w.state, c.text), 0);
    EXPECT_EQ(w.Listing(), c.listing);
  }
}

TEST(Emitters, PageSizeRoundsACustomSizeToOneDecimal) {
  Writer w;
  // Only size code 0x51 (81) carries the measures: 210.05 is rounded to 210.1 and 297.04 to 297.
  // The next call passes the same measures with code 4, and they are left out.
  ASSERT_EQ(QdvPageSize(w.state, 4, 1, 0x51, 210.05f, 297.04f), 0);
  ASSERT_EQ(QdvPageSize(w.state, 3, 2, 0x04, 210.05f, 297.04f), 0);
  EXPECT_EQ(w.Listing(), "Ec 4 1 81 210.1 297\nEc 3 2 4\n");
}

TEST(Emitters, TypedValuesByTheirType) {
  struct Case {
    int type;
    const char* bytes;
  };
  // The type alone decides which argument is used and how wide it is. Integers go out high byte
  // first and are cut to their width without an error, so 0x123456 becomes 34 56 in two bytes and
  // 56 in one. Types 3 and 11 take the float 1.5 (3F C0 00 00), and type 8 takes the raw bytes.
  const Case cases[] = {
      {0, "12 34 56"},    {1, "12 34 56"}, {2, "56"},          {6, "56"},    {7, "56"},
      {12, "56"},         {3, "3f c0 00 00"}, {11, "3f c0 00 00"}, {4, "34 56"}, {5, "34 56"},
      {9, "34 56"},       {10, "34 56"},   {13, "34 56"},       {14, "00 12 34 56"}, {8, "ab cd"},
  };
  const BYTE raw[2] = {0xAB, 0xCD};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Writer w;
    ASSERT_EQ(QdvWriteTypedValue(w.state, c.type, 0x123456, 1.5f, 2, raw), 0);
    EXPECT_EQ(ToHex(w.capture.Bytes()), c.bytes);
  }
  Writer w;
  // An unknown type is refused before anything is written, so the output stays usable.
  EXPECT_EQ(QdvWriteTypedValue(w.state, 15, 1, 0, 0, nullptr), -1);
  EXPECT_EQ(w.capture.Bytes(), "");
}

TEST(Emitters, CropMarksGoOutWholeWithTheCacheOffAndLeaveItReset) {
  Writer w;
  // State the marks set too, already sent: with the cache off it goes again.
  QdvSetLineCap(w.state, 2);
  QdvSetPaintMode(w.state, 1);
  w.capture.Clear();
  // A4 at 600 dots per inch: 4960 x 7015 pixels, marks 236 long, lines 2 wide.
  ASSERT_EQ(QdvDrawCropMarks(w.state, QdvCropMarks{2100, 2970, 600, 600, false, 600}), 0);
  auto job = qdvdecode::DecodeCommands(w.capture.Bytes());
  ASSERT_TRUE(job.ok());
  std::string marks;
  // Each mark is a move, a line and a stroke. The first eight belong to the corners, two at each,
  // and the last four to the middles of the edges.
  for (int i = 0; i < 12; ++i) marks += " BB B0 BD";
  EXPECT_EQ(job.Codes(), "AR AD AF AE AH AK AL AM" + marks + " Aa");
  const std::vector<std::string> setup = {"AD 2", "AF 2", "AE 2", "AH 6 0 2 40 10", "AK 1", "AL 1 13",
                                          "AM 1 rgb:0,0,0"};
  // Command 0 is AR, so the setup starts at index 1 and the marks at index 8, three commands
  // apart. Index 26 is thus the seventh mark and index 32 the ninth.
  for (size_t i = 0; i < setup.size(); ++i) EXPECT_EQ(job.commands[1 + i].Text(), setup[i]);
  // The top left corner from the inset (2, 2); the bottom right one into the page.
  EXPECT_EQ(job.commands[8].Text(), "BB 2 2");
  EXPECT_EQ(job.commands[9].Text(), "B0 1 236 0");
  // The inset of 2 is taken from the far edges as well: 4960 - 2 is 4958 and 7015 - 2 is 7013. The
  // deltas are negative there so that the marks run inwards.
  EXPECT_EQ(job.commands[26].Text(), "BB 4958 7013");
  EXPECT_EQ(job.commands[27].Text(), "B0 1 -236 0");
  EXPECT_EQ(job.commands[29].Text(), "BB 4958 7013");
  EXPECT_EQ(job.commands[30].Text(), "B0 1 0 -236");
  // The middle of the top edge.
  EXPECT_EQ(job.commands[32].Text(), "BB 2362 2");
  EXPECT_EQ(job.commands[33].Text(), "B0 1 236 0");
  EXPECT_EQ(job.commands.back().Text(), "Aa 1 0 0 1 0 0");
  // The state was reset: the next cap goes out although the marks sent it.
  w.capture.Clear();
  QdvSetLineCap(w.state, 2);
  EXPECT_EQ(w.Codes(), "AE");
}

}  // namespace

namespace {

struct Pool {
  explicit Pool(DWORD size) { EXPECT_EQ(QdvPoolCreate(size, &pool), kQdvPoolOk); }
  ~Pool() { QdvPoolFree(pool); }
  // Returns -1 for a refusal because 0 is a valid address, that of the lowest block. Font and kind
  // are always 1, so within these tests the glyph number alone tells blocks apart.
  LONGLONG Take(DWORD size, WORD glyph = 1) {
    ULONGLONG a = 0;
    return QdvPoolAllocate(pool, glyph, 1, 1, size, &a) == kQdvPoolOk ? static_cast<LONGLONG>(a) : -1;
  }
  // Reports where a request of this size would go without taking the block, so a Take of the same
  // size straight afterwards gets the same address.
  LONGLONG Find(DWORD size) {
    ULONGLONG a = 0;
    return QdvPoolFind(pool, size, &a) == kQdvPoolOk ? static_cast<LONGLONG>(a) : -1;
  }
  QdvDownloadPool* pool = nullptr;
};

TEST(DownloadPool, SizesAndFirstAddresses) {
  Pool p(1000);
  // The size is rounded down to a multiple of 64: 15 times 64 is 960. Requests are rounded up
  // instead, and one that would fill the entire pool is refused.
  EXPECT_EQ(p.pool->size, 960u);
  EXPECT_EQ(p.Take(960), -1);
  EXPECT_EQ(p.Take(900), -1) << "rounded to 960";
  EXPECT_EQ(p.Find(1), 896);
  // A request for 1 byte takes 64, cut from the upper end: 960 - 64 is 896. Free memory therefore
  // shrinks downwards, as the addresses 192, 128 and 64 show in the next pool.
  EXPECT_EQ(p.Take(1), 896);

  Pool q(256);
  EXPECT_EQ(q.Take(64, 1), 192);
  EXPECT_EQ(q.Take(64, 2), 128);
  EXPECT_EQ(q.Find(64), 64);
  EXPECT_EQ(q.Take(64, 3), 64);
}

TEST(DownloadPool, FullMemoryReusesTheLeastRecentlyUsedGlyph) {
  Pool p(256);
  EXPECT_EQ(p.Take(64, 1), 192);
  EXPECT_EQ(p.Take(64, 2), 128);
  EXPECT_EQ(p.Take(64, 3), 64);
  EXPECT_EQ(p.Take(64, 4), 0);
  // Everything is in use: glyph 1's block, the least recently used, is taken
  // and carries the new glyph's tags.
  EXPECT_EQ(p.Find(64), 192);
  EXPECT_EQ(p.Take(64, 5), 192);
  // The reused block moves to the most recent end, which leaves glyph 2 as the next to be
  // replaced.
  EXPECT_EQ(p.pool->most_recent->glyph_tag, 5);
  EXPECT_EQ(p.pool->least_recent->glyph_tag, 2);
}

TEST(DownloadPool, AdjacentBlocksMergeForALargerRequest) {
  Pool p(512);
  for (WORD g = 1; g <= 7; ++g) EXPECT_EQ(p.Take(64, g), 512 - 64 * g);
  // Blocks of 64 only: a request of 128 merges the first block with the
  // block just above it; the answer was known beforehand.
  const LONGLONG found = p.Find(100);
  // The request is rounded to 128. The free block 0..64 joins 64..128, which held glyph 7, so a
  // merge can evict the newest glyph and not just the oldest.
  const LONGLONG taken = p.Take(100, 9);
  EXPECT_EQ(found, taken);
  EXPECT_EQ(taken, 0);
  // The rest of the memory is still a partition of [0, 512).
  DWORD total = 0;
  // The sizes along the list must add up to the pool's size. A merge that lost a block or counted
  // one twice would show here.
  for (QdvPoolBlock* b = p.pool->least_recent; b; b = b->next) total += b->size;
  EXPECT_EQ(total, 512u);
  // A merged block larger than the request gives its upper part back free.
  Pool q(1024);
  EXPECT_EQ(q.Take(512, 1), 512);
  EXPECT_EQ(q.Take(256, 2), 256);
  EXPECT_EQ(q.Take(256, 3), 0);
  // The least recently used block (512..1024) takes the one below it
  // (256..512): 256..896 is the glyph's, 896..1024 goes back free.
  EXPECT_EQ(q.Take(640, 4), 256);
  // The free remainder goes to the least recent end with glyph tag 0, so it is considered first
  // for the next request and no glyph number matches it.
  EXPECT_EQ(q.pool->least_recent->address, 896u);
  EXPECT_EQ(q.pool->least_recent->size, 128u);
  EXPECT_EQ(q.pool->least_recent->glyph_tag, 0);
}

// The pool's index answers as a walk of its blocks would, through reuse of
// the least recently used glyphs, splits and merges of blocks of several
// sizes: every glyph ever taken is found exactly while a block carries it,
// at that block.
TEST(DownloadPool, TheIndexFindsTheBlocksThatHoldTheirGlyphs) {
  Pool p(2048);
  // The fixed seed repeats the same sequence on each run. Sizes reach 700, rounded to 704, well
  // below the pool's 2048, so no request may be refused.
  std::mt19937 random(7);
  for (WORD g = 1; g <= 400; ++g) {
    const DWORD size = 1 + random() % 700;
    ASSERT_GE(p.Take(size, g), 0) << g;
    for (WORD h = 1; h <= g; ++h) {
      // Stays null when the glyph's block has been reused or merged away. The lookup must then
      // return null too, which catches index entries left behind by an eviction.
      QdvPoolBlock* held = nullptr;
      for (QdvPoolBlock* b = p.pool->least_recent; b; b = b->next)
        if (b->glyph_tag == h && b->font_tag == 1 && b->kind_tag == 1) held = b;
      ASSERT_EQ(QdvPoolLookup(p.pool, h, 1, 1), held) << "glyph " << h << " after " << g;
    }
  }
  // Glyph 400 was just taken with font 1, so only the font tag can make this lookup fail.
  EXPECT_EQ(QdvPoolLookup(p.pool, 400, 2, 1), nullptr) << "another font's glyph";
}

TEST(DownloadPool, WriterReservesResetsAndHasNoneWithoutMemory) {
  Capture capture;
  QdvWriterState* w = QdvCreateWriterState(capture.out, 256, 0x01020000, 0x01020000, false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(QdvReserveGlyphSpace(w, 1, 1, 1, 64, false), 192);
  // With the last argument true, a glyph that still has its block gets the same address back and
  // no new space is used: glyph 2 then lands at 128, right below.
  EXPECT_EQ(QdvReserveGlyphSpace(w, 1, 1, 1, 64, true), 192);
  EXPECT_EQ(QdvReserveGlyphSpace(w, 2, 1, 1, 64, false), 128);
  // A state reset with the pool forgets every glyph.
  ASSERT_EQ(QdvResetSentState(w), 0);
  // Glyph 2 had 128 before the reset. Getting 192, the first address of an empty pool, shows that
  // it was placed anew and not found.
  EXPECT_EQ(QdvReserveGlyphSpace(w, 2, 1, 1, 64, true), 192);
  QdvFreeWriterState(w);
  // No download memory, or item 1343: no pool at all.
  for (bool item1343 : {false, true}) {
    // Each round has just one of the two reasons: first a memory size of 0, then 256 with the flag
    // set. The writer is still created in both, and only the glyph reservations fail.
    QdvWriterState* none = QdvCreateWriterState(capture.out, item1343 ? 256 : 0, 0x01020000, 0x01020000, item1343);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->pool_active);
    EXPECT_EQ(QdvReserveGlyphSpace(none, 1, 1, 1, 64, true), -1);
    QdvFreeWriterState(none);
  }
}

}  // namespace
