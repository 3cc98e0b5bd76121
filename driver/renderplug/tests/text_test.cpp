// Text output through the text hook: downloaded glyph bitmaps (inline and
// through the printer's download memory) decoded and painted against the
// layer's own text drawing, device-font strings as the printer's commands,
// and the glyph record's layout.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "FontHooks.h"
#include "QdvColor.h"
#include "QdvCompressModule.h"
#include "QdvDeferredImages.h"
#include "QdvDeviceFont.h"
#include "QdvEscape.h"
#include "QdvGlyphMeasures.h"
#include "QdvJob.h"
#include "QdvText.h"
#include "QdvWriter.h"
#include "drawing_fixture.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"

namespace {

constexpr LONG kWindow = 400;

class TextTest : public engine_test::DrawingTest {
 protected:
  // The engine's drawing of the same calls on a white memory surface.
  qdvdecode::Raster Reference(std::vector<STROBJ*> strings, FONTOBJ* font, RECTL* extra, RECTL* opaque,
                              ULONG colour, ULONG background) {
    SURFOBJ* s = Bitmap(kWindow, kWindow, BMF_24BPP);
    RECTL all{0, 0, kWindow, kWindow};
    EngEraseSurface(s, &all, 0xFFFFFF);
    auto fore = pal::ddi::CreateSolidBrush(colour);
    auto back = pal::ddi::CreateSolidBrush(background);
    POINTL origin{0, 0};
    for (STROBJ* string : strings)
      EXPECT_TRUE(EngTextOut(s, string, font, nullptr, extra, opaque, fore->obj(), back->obj(), &origin,
                             R2_COPYPEN | (R2_COPYPEN << 8)));
    qdvdecode::Raster r;
    r.width = r.height = kWindow;
    for (LONG y = 0; y < kWindow; ++y)
      for (LONG x = 0; x < kWindow; ++x) {
        const ULONG c = pal::ddi::GetPixelRgb(s, x, y);
        r.rgb.push_back(static_cast<uint8_t>(c >> 16));
        r.rgb.push_back(static_cast<uint8_t>(c >> 8));
        r.rgb.push_back(static_cast<uint8_t>(c));
      }
    return r;
  }
  BOOL TextOut(STROBJ* string, FONTOBJ* font, RECTL* extra, RECTL* opaque, ULONG colour, ULONG background) {
    auto fore = pal::ddi::CreateSolidBrush(colour);
    auto back = pal::ddi::CreateSolidBrush(background);
    POINTL origin{0, 0};
    return Kvpf::DrvTextOut(&device_, string, font, nullptr, extra, opaque, fore->obj(), back->obj(), &origin,
                            R2_COPYPEN | (R2_COPYPEN << 8));
  }
  qdvdecode::Raster Painted(const qdvdecode::Job& job) {
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    EXPECT_TRUE(qdvdecode::DrawPages(bytes_, job, kWindow, kWindow, &pages, &error)) << error;
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? qdvdecode::Raster{} : pages[0];
  }
  static size_t Differing(const qdvdecode::Raster& a, const qdvdecode::Raster& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
      n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n + (a.rgb.size() != b.rgb.size() ? 1 : 0);
  }
  static size_t Count(const std::string& codes, const std::string& code) {
    size_t n = 0;
    for (size_t at = codes.find(code); at != std::string::npos; at = codes.find(code, at + 1))
      n += (at == 0 || codes[at - 1] == ' ') && (at + 2 == codes.size() || codes[at + 2] == ' ');
    return n;
  }
  // One string of DejaVu Sans at `em` pixels in black, printed and decoded.
  struct Printed {
    std::unique_ptr<pal::ddi::Font> font;
    std::unique_ptr<pal::ddi::Text> text;
    qdvdecode::Job job;
  };
  Printed PrintBlack(LONG em, std::u16string_view string, POINTL at) {
    Printed p;
    p.font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), em, 600);
    if (!p.font) {
      ADD_FAILURE() << "no font file";
      return p;
    }
    p.text = pal::ddi::CreateText(*p.font, string, at);
    EXPECT_TRUE(TextOut(p.text->obj(), p.font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
    p.job = Finish();
    EXPECT_TRUE(p.job.ok()) << (p.job.problems.empty() ? "" : p.job.problems.front());
    return p;
  }
  // The plug-in's device font `face` (DrvQueryFont) at `em` pixels, its
  // baseline turned `turn` tenths of a degree.
  std::unique_ptr<pal::ddi::Font> SampleDeviceFont(ULONG face, LONG em, LONG turn = 0) {
    ULONG_PTR id = 0;
    IFIMETRICS* ifi = Kvpf::DrvQueryFont(device_.dhpdev, 0, face, &id);
    return ifi ? pal::ddi::CreateDeviceFont(ifi, face, em, 600, turn) : nullptr;
  }
  // Download memory of `size` bytes for the glyphs of this job.
  void GiveDownloadMemory(DWORD size) {
    auto* w = static_cast<QdvWriterState*>(context_->job.writer_state);
    ASSERT_NE(w, nullptr);
    if (w->pool) QdvPoolFree(w->pool);
    ASSERT_EQ(QdvPoolCreate(size, &w->pool), kQdvPoolOk);
    w->pool_size = size;
    w->pool_active = true;
  }
  // Glyphs up to 255 pixels an em go as bitmaps (item 346), for the tests
  // of the bitmap records; a new document takes the setting.
  void BitmapGlyphsOnly() {
    items_.values[346] = 255;
    StartJob(u"Drawing", true);
  }
  // A printer without memory for downloaded glyphs: each glyph goes inline.
  void TakeDownloadMemory() {
    auto* w = static_cast<QdvWriterState*>(context_->job.writer_state);
    ASSERT_NE(w, nullptr);
    QdvPoolFree(w->pool);
    w->pool = nullptr;
    w->pool_size = 0;
    w->pool_active = false;
  }
};

// DejaVu Sans from the system at 40 pixels an em.
std::unique_ptr<pal::ddi::Font> TrueTypeFont() {
  return pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 40, 600);
}

TEST_F(TextTest, DownloadedGlyphsPrintLikeTheEnginesOwnText) {
  BitmapGlyphsOnly();
  TakeDownloadMemory();
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  auto text = pal::ddi::CreateText(*font, u"Quick brown fox, 42!", POINTL{20, 100});
  RECTL underline[2] = {{20, 104, 300, 106}, {0, 0, 0, 0}};
  RECTL opaque{10, 60, 330, 112};
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), underline, &opaque, 0x1060C0, 0xFFE0A0));
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string codes = Drawing(job);
  // Inline glyphs: one position and record for each of the 20 characters.
  EXPECT_EQ(Count(codes, "DE"), 20u) << codes;
  EXPECT_EQ(Count(codes, "DL"), 0u);
  const qdvdecode::Raster reference = Reference({text->obj()}, font->obj(), underline, &opaque, 0x1060C0, 0xFFE0A0);
  EXPECT_EQ(Differing(Painted(job), reference), 0u);
}

// A watermark whose job draws it as a pattern: the stamp's text gets the
// 8 x 8 pattern in its colour, the page's own text its solid colour.
TEST_F(TextTest, AWatermarkDrawnAsAPatternGivesItsTextTheStampsPattern) {
  items_.values = {{1288, 1}, {1287, 1}};
  items_.texts = {{297, u"DRAFT"}, {299, u"Watermark"}};
  Restart();
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  auto page_text = pal::ddi::CreateText(*font, u"Page", POINTL{20, 100});
  ASSERT_TRUE(TextOut(page_text->obj(), font->obj(), nullptr, nullptr, 0x0000FF, 0xFFFFFF));
  // The plug-in's drawing layer switches to stamp mode for the watermark.
  DWORD on = 1, off = 0;
  ASSERT_EQ(QdvEscape(context_, kQdvEscGetSetStampMode, 4, &on, 0, nullptr), 1u);
  auto stamp_text = pal::ddi::CreateText(*font, u"DRAFT", POINTL{20, 200});
  ASSERT_TRUE(TextOut(stamp_text->obj(), font->obj(), nullptr, nullptr, 0x0000FF, 0xFFFFFF));
  ASSERT_EQ(QdvEscape(context_, kQdvEscGetSetStampMode, 4, &off, 0, nullptr), 1u);
  const auto commands = Commands();
  auto starts = [](const std::string& c, const char* code) { return c.rfind(code, 0) == 0; };
  const auto pattern = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return starts(c, "AO"); });
  ASSERT_NE(pattern, commands.end()) << "the stamp's text has no pattern";
  EXPECT_EQ(pattern->substr(0, 9), "AO 0 0 2 ") << *pattern;
  EXPECT_NE(pattern->find("<bbbbeeeebbbbeeee>"), std::string::npos) << *pattern;
  // The page's text came first in its solid colour; nothing solid follows
  // for the stamp.
  const auto solid = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return starts(c, "AM 2"); });
  ASSERT_NE(solid, commands.end());
  EXPECT_LT(solid, pattern);
  EXPECT_EQ(std::find_if(pattern, commands.end(), [&](const auto& c) { return starts(c, "AM 2"); }), commands.end());
}

TEST_F(TextTest, CompressedGlyphsDecodeToTheSameText) {
  BitmapGlyphsOnly();
  TakeDownloadMemory();  // the records go inline, where they are read below
  // The glyph slot holds the bitmap module (bound by the job, or here).
  if (!context_->job.glyph_compression) {
    QdvCompressModule* module = LoadCompressionModule(pal::ToWindowsPath(BITPACK_MODULE).c_str());
    ASSERT_NE(module, nullptr);
    context_->job.glyph_compression = module;
  }
  const Printed printed = PrintBlack(90, u"MWQ@", POINTL{20, 200});
  const qdvdecode::Job& job = printed.job;
  // Large glyphs code smaller as T.6: the record's header says so.
  size_t compressed = 0;
  for (const auto& c : job.commands) {
    if (c.code != "DE") continue;
    std::istringstream in(c.operands);
    double x, y, form, zero, count;
    unsigned long header = 0;
    in >> x >> y >> form >> zero >> count >> header;
    compressed += (header & 0x2000000) != 0;
  }
  EXPECT_EQ(compressed, 4u);
  EXPECT_EQ(Differing(Painted(job), Reference({printed.text->obj()}, printed.font->obj(), nullptr, nullptr, 0,
                                              0xFFFFFF)),
            0u);
}

TEST_F(TextTest, DownloadMemoryKeepsEachGlyphOnce) {
  BitmapGlyphsOnly();
  GiveDownloadMemory(64 * 1024);
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  auto first = pal::ddi::CreateText(*font, u"abcabc", POINTL{20, 100});
  auto second = pal::ddi::CreateText(*font, u"cab", POINTL{20, 200});
  ASSERT_TRUE(TextOut(first->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  ASSERT_TRUE(TextOut(second->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string codes = Drawing(job);
  // Three glyphs defined once; every use is a show by address.
  EXPECT_EQ(Count(codes, "DL"), 3u) << codes;
  EXPECT_EQ(Count(codes, "DM"), 9u) << codes;
  EXPECT_EQ(Count(codes, "DE"), 0u);
  // The second string shows glyphs only.
  EXPECT_EQ(codes.substr(codes.rfind("DL")).find("DL", 1), std::string::npos);
  EXPECT_EQ(Differing(Painted(job), Reference({first->obj(), second->obj()}, font->obj(), nullptr, nullptr, 0,
                                              0xFFFFFF)),
            0u);
}

// The glyphs' ink where either picture has it, and the pixels where the two
// pictures differ.
struct InkDifference {
  size_t ink = 0, differing = 0;
};
InkDifference CompareInk(const qdvdecode::Raster& a, const qdvdecode::Raster& b) {
  InkDifference d;
  for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
    const bool ink_a = a.rgb[i] + a.rgb[i + 1] + a.rgb[i + 2] < 3 * 128;
    const bool ink_b = b.rgb[i] + b.rgb[i + 1] + b.rgb[i + 2] < 3 * 128;
    d.ink += ink_a || ink_b;
    d.differing += ink_a != ink_b;
  }
  return d;
}

// The header and counts of the outline records of a job's inline glyphs.
struct OutlineHead {
  DWORD header;
  WORD points, types;
};
std::vector<OutlineHead> InlineOutlines(const std::string& bytes, const qdvdecode::Job& job) {
  std::vector<OutlineHead> heads;
  auto be = [&](size_t at, int n) {
    DWORD v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<BYTE>(bytes.at(at + i));
    return v;
  };
  for (const auto& c : job.commands) {
    if (c.code != "DE") continue;
    // The integer form's operands are 9 bytes, the float form's 15.
    const size_t at = c.offset + 2 + (static_cast<BYTE>(bytes.at(c.offset + 6)) == 1 ? 9 : 15);
    heads.push_back({be(at, 4), static_cast<WORD>(be(at + 4, 2)), static_cast<WORD>(be(at + 6, 2))});
  }
  return heads;
}

TEST_F(TextTest, OutlineGlyphsPrintLikeTheEnginesOwnText) {
  // 40 pixels an em is above the default bitmap limit: outlines.
  TakeDownloadMemory();
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  auto text = pal::ddi::CreateText(*font, u"Quick brown fox, 42!", POINTL{20, 100});
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, 0x1060C0, 0xFFFFFF));
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const auto heads = InlineOutlines(bytes_, job);
  ASSERT_EQ(heads.size(), 20u);
  for (const OutlineHead& h : heads) {
    EXPECT_EQ(h.header & 0x400000, 0u) << "not a bitmap";
    EXPECT_EQ(h.header & 0x200000, 0u) << "40 pixels an em is a small glyph: 16-bit points";
  }
  EXPECT_EQ(heads[5].points, 0) << "the blank has no outline";
  EXPECT_EQ(heads[5].types, 1) << "only the end of the outline";
  // Filled from the outline, the glyphs cover what the engine's own bitmaps
  // cover, but for pixels along their edges (one in eight of the ink at 40
  // pixels an em; a glyph out of place by a pixel differs in most).
  const auto painted = Painted(job);
  const auto reference = Reference({text->obj()}, font->obj(), nullptr, nullptr, 0x1060C0, 0xFFFFFF);
  const auto d = CompareInk(painted, reference);
  EXPECT_GT(d.ink, 3000u);
  EXPECT_LT(d.differing * 100, d.ink * 20) << d.differing << " of " << d.ink;
}

TEST_F(TextTest, OutlineRecordsTakeTheirFormFromSizeAndMode) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  struct Case {
    const char* name;
    LONG em;
    bool conversion;
    DWORD point_bytes;  // per point
    DWORD extra_points, extra_types;
  };
  const Case cases[] = {
      {"a small glyph", 40, false, 4, 0, 0},
      {"a large glyph", 60, false, 8, 0, 0},
      {"conversion mode", 40, true, 8, 2, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    items_.values = {{1343, k.conversion ? 1u : 0u}};
    auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), k.em, 600);
    ASSERT_NE(font, nullptr);
    const HGLYPH o = font->GlyphOf(U'o');
    DWORD flags_n = 0, points_n = 0;
    ASSERT_EQ(QdvGlyphOutline(font->obj(), &flags_n, nullptr, &points_n, nullptr, o, false), 1);
    std::vector<BYTE> record;
    ASSERT_EQ(QdvWriteOutlineGlyph(context_, font->obj(), o, 0, R2_COPYPEN, &record), 0);
    auto be = [&](size_t at, int n) {
      DWORD v = 0;
      for (int i = 0; i < n; ++i) v = v << 8 | record.at(at + i);
      return v;
    };
    const DWORD points = points_n + k.extra_points, types = flags_n + k.extra_types;
    const DWORD length = (points * k.point_bytes + (types + 1) / 2 + 11) & ~3u;
    EXPECT_EQ(record.size(), length);
    EXPECT_EQ(be(0, 4), length + (k.point_bytes == 8 ? 0x200000u : 0u));
    EXPECT_EQ(be(4, 2), points);
    EXPECT_EQ(be(6, 2), types);
    const size_t types_at = 8 + points * k.point_bytes;
    if (k.conversion) {
      // Two points of the em scale (40 pixels at 600 dpi as 72ths of an
      // inch), then their four types, move-close twice.
      float scale;
      const DWORD bits = be(8, 4);
      std::memcpy(&scale, &bits, 4);
      EXPECT_FLOAT_EQ(scale, 40.0f * 72 / 600);
      for (int i = 1; i < 4; ++i) EXPECT_EQ(be(8 + 4 * i, 4), bits);
      EXPECT_EQ(be(types_at, 2), 0x1515u);
    }
    // The first segment type is a move, the types end with the end mark,
    // and the padding is 0x22.
    EXPECT_EQ(record.at(types_at + (k.conversion ? 2 : 0)) >> 4, 1);
    const size_t last = types_at + (types - 1) / 2;
    EXPECT_EQ(types % 2 ? record.at(last) >> 4 : record.at(last) & 15, 6);
    for (size_t i = last + 1; i < record.size(); ++i) EXPECT_EQ(record[i], 0x22) << i;
  }
}

TEST_F(TextTest, BlackTextOfItem1307GetsItsOwnKindAndTheGrayMark) {
  // Item 1307 is read while item 271 is 8. Ten points (83 pixels an em)
  // lie between the model's limits of 7 and 16 points.
  items_.values = {{271, 8}, {1307, 1}};
  StartJob(u"Drawing", true);
  GiveDownloadMemory(256 * 1024);
  auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 83, 600);
  ASSERT_NE(font, nullptr);
  auto black = pal::ddi::CreateText(*font, u"@", POINTL{20, 200});
  ASSERT_TRUE(TextOut(black->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  auto blue = pal::ddi::CreateText(*font, u"@", POINTL{20, 400});
  ASSERT_TRUE(TextOut(blue->obj(), font->obj(), nullptr, nullptr, 0x0000FF, 0xFFFFFF));
  QdvDownloadPool* pool = Writer()->pool;
  std::vector<DWORD> kinds;
  for (QdvPoolBlock* b = pool->least_recent; b; b = b->next)
    if (b->kind_tag != 0) kinds.push_back(b->kind_tag);  // 0: free space
  EXPECT_EQ(kinds, (std::vector<DWORD>{kQdvGlyphOutlineGray, kQdvGlyphOutline}));
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  std::vector<DWORD> marks;
  for (const auto& c : job.commands) {
    if (c.code != "DL") continue;
    DWORD header = 0;
    for (int i = 0; i < 4; ++i) header = header << 8 | static_cast<BYTE>(bytes_.at(c.offset + 4 + i));
    marks.push_back(header & 0x1000000);
  }
  EXPECT_EQ(marks, (std::vector<DWORD>{0x1000000, 0})) << "only the black glyph is marked";
}

TEST_F(TextTest, FullDownloadMemoryStartsAfreshAndSendsTheGlyphInline) {
  // Room for one glyph record of this size only: the second glyph cannot
  // get a block, so the memory is reset and that glyph goes inline.
  GiveDownloadMemory(64);
  const std::string codes = Drawing(PrintBlack(12, u"il", POINTL{20, 50}).job);
  EXPECT_EQ(Count(codes, "DL") + Count(codes, "DE"), 2u) << codes;
  EXPECT_GE(Count(codes, "DE"), 1u) << codes;
}

TEST_F(TextTest, DeviceFontStringsGoAsCharacterCodes) {
  auto font = SampleDeviceFont(1, 50);
  ASSERT_NE(font, nullptr);
  // Positions from the font's own advance widths: "Hi!" then a second
  // string with uneven gaps, then a glyph the font lacks (0x7F), skipped.
  HGLYPH handles[] = {u'H', u'i', u'!'};
  USHORT widths[3] = {};
  ASSERT_TRUE(Kvpf::DrvQueryAdvanceWidths(device_.dhpdev, font->obj(), QAW_GETWIDTHS, handles, widths, 3));
  std::vector<GLYPHPOS> even, uneven;
  LONG x = 40;
  for (int i = 0; i < 3; ++i) {
    even.push_back(GLYPHPOS{handles[i], nullptr, POINTL{x, 100}});
    uneven.push_back(GLYPHPOS{handles[i], nullptr, POINTL{x, 200}});
    x += widths[0] / 16;  // the same gap for all
  }
  uneven[2].ptl.x += 7;
  uneven.push_back(GLYPHPOS{0x7F, nullptr, POINTL{x + 50, 200}});
  auto first = pal::ddi::CreateGlyphText(even, u"HHH", RECTL{40, 50, 200, 110});
  auto second = pal::ddi::CreateGlyphText(uneven, u"Hi!\x7F", RECTL{40, 150, 300, 210});
  ASSERT_TRUE(TextOut(first->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  ASSERT_TRUE(TextOut(second->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string listing = job.Listing();
  const std::string gap = std::to_string(widths[0] / 16);
  // Font 0x1A0 with bit 0 set, selected once; 50 pixels an em with y down.
  EXPECT_EQ(Count(Drawing(job), "DA"), 1u);
  EXPECT_NE(listing.find("DA 417\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Db 50 0 0 -50 0 0\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DC 40 100 1 " + gap + " 6 72 105 33\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DD 40 200 2 2 " + gap + " " + std::to_string(widths[0] / 16 + 7) + " 6 72 105 33\n"),
            std::string::npos)
      << listing;
  EXPECT_EQ(Count(Drawing(job), "DE"), 0u);
}

TEST_F(TextTest, TrueTypeFontWithASubstituteMixesDeviceCodesAndGlyphs) {
  // "Arial" stands for the sample's Lumeno Sans: letters the device font
  // has go as codes, a character it lacks (the Greek alpha) is downloaded.
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  IFIMETRICS* ifi = FONTOBJ_pifi(font->obj());
  auto* face = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFaceName);
  const std::u16string original(face);
  ASSERT_GE(original.size(), 5u);
  std::u16string arial = u"Arial";
  arial.resize(original.size(), u'\0');
  std::copy(arial.begin(), arial.end(), face);
  auto text = pal::ddi::CreateText(*font, u"Ab\u03B1c", POINTL{20, 100});
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  std::copy(original.begin(), original.end(), face);
  const qdvdecode::Job job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string codes = Drawing(job);
  EXPECT_NE(job.Listing().find("DA 417\n"), std::string::npos) << job.Listing();
  EXPECT_EQ(Count(codes, "DL"), 1u) << codes;
  EXPECT_EQ(Count(codes, "DM"), 1u) << codes;
  EXPECT_EQ(Count(codes, "DC") + Count(codes, "DD") + Count(codes, "Dc") + Count(codes, "Dd"), 2u) << codes;
}

TEST_F(TextTest, TextColourPassesTheJobsColourStepsForText) {
  // Gray detection for text: a gray string is printed in one byte of ink.
  QdvColorPipeline pipeline{};
  pipeline.colour_mode = 2;
  pipeline.gray_detect = 1;
  context_->job.colour_pipeline = &pipeline;
  auto font = TrueTypeFont();
  auto gray = pal::ddi::CreateText(*font, u"g", POINTL{20, 100});
  auto blue = pal::ddi::CreateText(*font, u"b", POINTL{20, 200});
  EXPECT_TRUE(TextOut(gray->obj(), font->obj(), nullptr, nullptr, 0x808080, 0xFFFFFF));
  EXPECT_TRUE(TextOut(blue->obj(), font->obj(), nullptr, nullptr, 0x2050C0, 0xFFFFFF));
  context_->job.colour_pipeline = nullptr;
  const std::string listing = Finish().Listing();
  EXPECT_NE(listing.find("AM 2 gray:127\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("AM 2 rgb:32,80,192\n"), std::string::npos) << listing;
}

// Text written over an image held for the enhancement sends the image first.
TEST_F(TextTest, HeldImagesGoOutBeforeTheText) {
  auto* flags = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DWORD)));
  *flags = kQdvAnalyseImages;
  context_->job.image_processing = flags;
  SURFOBJ* photo = Bitmap(60, 60, BMF_24BPP);
  std::memset(photo->pvScan0, 0x90, static_cast<size_t>(photo->lDelta) * 60);
  RECTL dst{10, 60, 70, 120};
  POINTL zero{0, 0};
  ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, photo, nullptr, nullptr, nullptr, &dst, &zero, nullptr, nullptr, nullptr, 0xCCCC));
  ASSERT_EQ(QdvDeferredImages(context_)->count, 1u);
  *flags = 0;
  auto font = TrueTypeFont();
  ASSERT_NE(font, nullptr);
  auto text = pal::ddi::CreateText(*font, u"x", POINTL{20, 100});
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, 0, 0xFFFFFF));
  EXPECT_EQ(QdvDeferredImages(context_)->count, 0u);
  const qdvdecode::Job job = Finish();
  HeapFree(GetProcessHeap(), 0, context_->job.image_processing);
  context_->job.image_processing = nullptr;
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string codes = job.Codes();
  ASSERT_NE(codes.find("Cq"), std::string::npos) << codes;
  ASSERT_NE(codes.find("DL"), std::string::npos) << codes;
  EXPECT_LT(codes.find("Cq"), codes.find("DL")) << codes;
}

TEST_F(TextTest, TextCallChecksItsArguments) {
  auto font = TrueTypeFont();
  auto text = pal::ddi::CreateText(*font, u"x", POINTL{20, 100});
  auto fore = pal::ddi::CreateSolidBrush(0);
  POINTL origin{0, 0};
  SetLastError(0);
  EXPECT_FALSE(Kvpf::DrvTextOut(&device_, text->obj(), font->obj(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                &origin, R2_COPYPEN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(Kvpf::DrvTextOut(&device_, nullptr, font->obj(), nullptr, nullptr, nullptr, fore->obj(), nullptr,
                                &origin, R2_COPYPEN));
  // A device-font face the engine did not offer.
  auto device = pal::ddi::CreateDeviceFont(QdvFontIfi(QdvDeviceFontOf(context_, 1)), 5, 50, 600);
  EXPECT_FALSE(Kvpf::DrvTextOut(&device_, text->obj(), device->obj(), nullptr, nullptr, nullptr, fore->obj(),
                                nullptr, &origin, R2_COPYPEN));
}

TEST_F(TextTest, GlyphFormFollowsSizeScaleAndSettings) {
  ASSERT_EQ(QdvBeginDrawing(context_), 0);  // the page and its matrix
  // Ten points at 600 dpi: 83 pixels an em, measured through the page
  // matrix, which takes pixels to points.
  auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 83, 600);
  auto bold = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 83, 600, FO_SIM_BOLD);
  ASSERT_NE(font, nullptr);
  // The page's own matrix (72 units an inch) and the page printed at half
  // its size.
  const std::vector<float> page(Writer()->sent.matrix, Writer()->sent.matrix + 6);
  std::vector<float> reduced = page;
  for (int i = 0; i < 4; ++i) reduced[i] /= 2;
  LONG size = 0;
  ASSERT_EQ(QdvTextPointSize(context_, font->obj(), &size), 1);
  EXPECT_EQ(size, 10);
  ASSERT_EQ(QdvSetPageMatrix(context_, reduced.data()), 0);
  ASSERT_EQ(QdvTextPointSize(context_, font->obj(), &size), 1);
  EXPECT_EQ(size, 5);
  struct Case {
    const char* name;
    std::map<WORD, DWORD> values;
    const std::vector<float>* matrix;
    FONTOBJ* font;
    int outline;
  };
  const Case cases[] = {
      {"item 346 above the em height", {{346, 100}}, &page, font->obj(), 0},
      {"item 346 below the em height", {{346, 50}}, &page, font->obj(), 1},
      {"a reduced page", {{346, 100}}, &reduced, font->obj(), 1},
      {"simulated bold", {{346, 100}}, &page, bold->obj(), 1},
      {"bitmaps asked for", {{346, 50}, {1335, 1}}, &page, font->obj(), 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    items_.values = k.values;
    QdvResetItemDefaults(context_, true);  // the engine keeps these items cached
    ASSERT_EQ(QdvSetPageMatrix(context_, k.matrix->data()), 0);
    EXPECT_EQ(QdvUseOutlineGlyphs(context_, k.font), k.outline);
  }
}

TEST_F(TextTest, EmphasisPatternDoesNotStandInForTheNextTextColour) {
  // After the shading pattern the brush is the pattern: the next red
  // string sends its colour again rather than painting with the dots.
  auto font = SampleDeviceFont(1, 50);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  QdvJob(context_)->red_text_emphasis = 2;
  auto text = pal::ddi::CreateGlyphText({GLYPHPOS{u'H', nullptr, {40, 100}}, GLYPHPOS{u'i', nullptr, {70, 100}}}, u"Hi",
                                        RECTL{40, 50, 200, 110});
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, 0xFF0000, 0xFFFFFF));
  ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, 0xFF0000, 0xFFFFFF));
  const std::vector<std::string> commands = Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "AM 2 rgb:255,0,0"), 2) << ::testing::PrintToString(commands);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "FA 1 300"), 2);
}

TEST_F(TextTest, ShiftJisGlyphSetIsTheModelsResource) {
  // Face 3, the Japanese font: its set maps Unicode runs to Shift-JIS codes.
  ULONG_PTR id = 0;
  auto* set = static_cast<FD_GLYPHSET*>(Kvpf::DrvQueryFontTree(device_.dhpdev, 0, 3, QFT_GLYPHSET, &id));
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set, Kvpf::DrvQueryFontTree(device_.dhpdev, 0, 1, QFT_GLYPHSET, &id)) << "not the code page's set";
  EXPECT_EQ(set->cRuns, 7u);
  EXPECT_EQ(set->cGlyphsSupported, 185u);
  EXPECT_EQ(set->flAccel, 4u);
  std::map<WCHAR, HGLYPH> handles;
  for (ULONG r = 0; r < set->cRuns; ++r)
    for (USHORT i = 0; i < set->awcrun[r].cGlyphs; ++i)
      handles[static_cast<WCHAR>(set->awcrun[r].wcLow + i)] = set->awcrun[r].phg[i];
  EXPECT_EQ(handles.size(), 185u);
  const std::map<WCHAR, HGLYPH> some{{u'A', 0x41}, {u'\u00A5', 0xA5}, {u'\u3000', 0x8140}, {u'\u3041', 0x829F},
                                     {u'\u3093', 0x82F1}, {u'\u5370', 0x88F3}, {u'\u5237', 0x8DFC}};
  for (const auto& [ch, code] : some) EXPECT_EQ(handles[ch], code) << static_cast<int>(ch);
  // Its widths: half-width codes half an em, double-byte codes a whole one.
  auto font = SampleDeviceFont(3, 60);
  ASSERT_NE(font, nullptr);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font->obj());
  EXPECT_EQ(ifi->jWinCharSet, 128);
  HGLYPH codes[] = {0x41, 0xB1, 0x829F, 0x88F3, 0x8141, 0x8200};
  USHORT widths[6] = {};
  ASSERT_TRUE(Kvpf::DrvQueryAdvanceWidths(device_.dhpdev, font->obj(), QAW_GETWIDTHS, codes, widths, 6));
  const USHORT average = static_cast<USHORT>(ifi->fwdAveCharWidth * 60 / 1000 * 16);
  EXPECT_EQ(std::vector<USHORT>(widths, widths + 6),
            (std::vector<USHORT>{30 * 16, 30 * 16, 60 * 16, 60 * 16, 60 * 16, average}))
      << "0x8200 lies in no range: the average";
}

TEST_F(TextTest, ShiftJisGlyphSetIsBuiltOnceItsResourceCanBeRead) {
  // A process that asked for the Japanese font's set while the resource
  // library was not loaded gets the set once the library is back.
  QdvFreeDefaultGlyphSet();
  int uses = 0;
  for (; QdvGetResourceDll() && uses < 100; ++uses) QdvFreeResourceDll();
  ASSERT_EQ(QdvGetResourceDll(), nullptr);
  ULONG_PTR id = 0;
  EXPECT_EQ(Kvpf::DrvQueryFontTree(device_.dhpdev, 0, 3, QFT_GLYPHSET, &id), nullptr);
  for (int i = 0; i < uses; ++i) ASSERT_TRUE(QdvLoadResourceDll(&pdev_));
  auto* set = static_cast<FD_GLYPHSET*>(Kvpf::DrvQueryFontTree(device_.dhpdev, 0, 3, QFT_GLYPHSET, &id));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->cGlyphsSupported, 185u);
  EXPECT_EQ(Kvpf::DrvQueryFontTree(device_.dhpdev, 0, 3, QFT_GLYPHSET, &id), set) << "built once, then kept";
}

TEST(RedText, ColourTestTakesHueSaturationAndLightness) {
  struct Case {
    BYTE r, g, b;
    bool red;
    const char* why;
  };
  const Case cases[] = {
      {255, 0, 0, true, "pure red"},
      {255, 40, 0, true, "hue 7"},
      {255, 60, 0, false, "hue 10"},
      {255, 0, 20, true, "hue 252"},
      {255, 0, 40, false, "hue 248"},
      {255, 20, 20, true, "lightness 138"},
      {200, 0, 0, false, "lightness 100"},
      {255, 128, 128, false, "lightness 192"},
      {230, 30, 30, false, "saturation 204"},
      {128, 128, 128, false, "gray"},
      {0, 0, 0, false, "black"},
  };
  for (const auto& k : cases) EXPECT_EQ(QdvIsRedColour(k.r, k.g, k.b), k.red) << k.why;
}

TEST_F(TextTest, RedTextOnOneLineGetsTheJobsEmphasis) {
  struct Case {
    const char* name;
    DWORD mode;
    ULONG colour;
    std::u16string text;
    std::vector<POINTL> at;
    bool black_and_white;
    std::vector<std::string> after;  // the commands after the string's
    LONG turn = 0;                   // of the font's baseline
  };
  const std::vector<POINTL> line{{40, 100}, {70, 100}}, column{{40, 100}, {40, 160}}, apart{{40, 100}, {70, 160}},
      one{{40, 100}};
  // The box is 40,50 to 200,110: 60 high, 160 wide.
  const Case cases[] = {
      {"light shade: the dots of the clear bits, at 300 dpi", 1, 0xFF0000, u"Hi", line, false,
       {"FA 1 300", "AQ 2 2 rgb:255,0,0", "AO 0 0 2 rgb:255,0,0 1 8 8 <8800220088002200>", "AJ 1", "CG 40 50 200 110",
        "FA 1 600"}},
      {"dark shade", 2, 0xFF0000, u"Hi", line, false,
       {"FA 1 300", "AQ 2 2 rgb:255,0,0", "AO 0 0 2 rgb:255,0,0 1 8 8 <aa00aa00aa00aa00>", "AJ 1", "CG 40 50 200 110",
        "FA 1 600"}},
      {"underline: a bar of 3 centred on the bottom edge", 3, 0xFF2010, u"Hi", line, false, {"AJ 1", "CG 40 109 200 112"}},
      {"turned text: the bar on the right edge, 8 of 160", 3, 0xFF0000, u"Hi", column, false, {"AJ 1", "CG 196 50 204 110"}},
      {"a quarter-turned font turns even one glyph", 3, 0xFF0000, u"H", one, false, {"AJ 1", "CG 196 50 204 110"}, 900},
      {"a font turned upside down keeps the bottom bar", 3, 0xFF0000, u"Hi", line, false, {"AJ 1", "CG 40 109 200 112"},
       1800},
      {"a font whose baseline is slanted gets no emphasis", 3, 0xFF0000, u"Hi", line, false, {}, 300},
      {"a black-and-white job prints the text black", 1, 0xFF0000, u"Hi", line, true,
       {"FA 1 300", "AQ 2 2 rgb:0,0,0", "AO 0 0 2 rgb:0,0,0 1 8 8 <8800220088002200>", "AJ 1", "CG 40 50 200 110",
        "FA 1 600"}},
      {"dark red is not red", 3, 0xC80000, u"Hi", line, false, {}},
      {"blanks are never red text", 3, 0xFF0000, u"  ", line, false, {}},
      {"glyphs off one line", 3, 0xFF0000, u"Hi", apart, false, {}},
      {"no emphasis asked", 0, 0xFF0000, u"Hi", line, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto font = SampleDeviceFont(1, 50, k.turn);
    ASSERT_NE(font, nullptr);
    items_.values[270] = k.black_and_white ? 1 : 2;
    QdvResetItemDefaults(context_, true);
    // The job's settings are read when its output starts, with the page.
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    QdvJob(context_)->red_text_emphasis = k.mode;
    std::vector<GLYPHPOS> glyphs;
    for (size_t i = 0; i < k.at.size(); ++i) glyphs.push_back(GLYPHPOS{k.text[i], nullptr, k.at[i]});
    auto text = pal::ddi::CreateGlyphText(glyphs, k.text, RECTL{40, 50, 200, 110});
    ASSERT_TRUE(TextOut(text->obj(), font->obj(), nullptr, nullptr, k.colour, 0xFFFFFF));
    const std::vector<std::string> commands = Commands();
    auto last_text = std::find_if(commands.rbegin(), commands.rend(), [](const std::string& c) {
      return c.rfind("DC", 0) == 0 || c.rfind("DD", 0) == 0;
    });
    ASSERT_NE(last_text, commands.rend()) << ::testing::PrintToString(commands);
    EXPECT_EQ(std::vector<std::string>(commands.end() - (last_text - commands.rbegin()), commands.end()), k.after)
        << ::testing::PrintToString(commands);
    const std::string colour = k.black_and_white ? "AM 2 rgb:0,0,0" : "AM 2 rgb:" + std::to_string(k.colour >> 16) + "," +
                                                                         std::to_string((k.colour >> 8) & 0xFF) + "," +
                                                                         std::to_string(k.colour & 0xFF);
    EXPECT_TRUE(Has(commands, colour)) << ::testing::PrintToString(commands);
    Restart();
  }
}

TEST(BitmapGlyphRecord, LengthPaddingAndFieldsFollowTheDataSize) {
  struct Case {
    LONG width, height;
    size_t length;  // (n + 21) rounded down to 4
  };
  const Case cases[] = {{0, 0, 20}, {8, 3, 24}, {9, 2, 24}, {16, 5, 28}, {20, 7, 40}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.width * 100 + k.height);
    const size_t row = (k.width + 7) / 8, n = row * k.height;
    std::vector<BYTE> bits(offsetof(GLYPHBITS, aj) + std::max<size_t>(4, n), 0xA5);
    auto* glyph = reinterpret_cast<GLYPHBITS*>(bits.data());
    glyph->ptlOrigin = {-2, -30};
    glyph->sizlBitmap = {k.width, k.height};
    std::vector<BYTE> record;
    ASSERT_EQ(QdvWriteBitmapGlyph(nullptr, glyph, &record), 0);
    ASSERT_EQ(record.size(), k.length);
    EXPECT_EQ(record[0], 0x00);
    EXPECT_EQ(record[1], 0x40);  // 0x400000: a bitmap, not compressed
    EXPECT_EQ(record[3], k.length);
    EXPECT_EQ((std::vector<BYTE>(record.begin() + 4, record.begin() + 12)),
              (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xE2}));
    EXPECT_EQ(record[12] << 8 | record[13], k.height);
    EXPECT_EQ(record[14] << 8 | record[15], k.width);
    EXPECT_EQ(record[16], row);
    EXPECT_EQ(record[17], 1);
    for (size_t i = 18 + n; i < record.size(); ++i) EXPECT_EQ(record[i], 0x11);
  }
  std::vector<BYTE> record;
  GLYPHBITS wide{};
  wide.sizlBitmap = {2048 + 1, 1};
  EXPECT_NE(QdvWriteBitmapGlyph(nullptr, &wide, &record), 0);  // rows longer than 255 bytes
}

}  // namespace

namespace {

// The layer's print-core host drives the plug-in as the driver core does:
// a device font chosen by DrvQueryFont and its glyph set, widths from
// DrvQueryAdvanceWidths, and both kinds of text through DrvTextOut.
class HostText : public pal::test::SandboxTest {
 protected:
  void SetUp() override { sample_ = std::make_unique<engine_test::SampleEngine>(); }
  std::unique_ptr<engine_test::SampleEngine> sample_;
};

TEST_F(HostText, DeviceFontAndTrueTypeTextReachTheSpoolJob) {
  auto host = pal::printcore::CreatePrintHost(engine_test::SampleHostSettings());
  ASSERT_TRUE(host->Print("document \"text\"\npage\nfont device 1 50\ntext 100 200 \"Hello\"\n"
                          "font 40\ntext 100 300 \"Hello World\"\nendpage\nenddocument\n"))
      << host->message();
  const auto& calls = host->calls();
  for (const char* name : {"DrvQueryFont", "DrvQueryFontTree(QFT_GLYPHSET)", "DrvQueryAdvanceWidths", "DrvTextOut"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), name), calls.end()) << name;
  std::ifstream in(pal::spooler::SpoolFileOf(host->job_id()), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const qdvdecode::Job job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string listing = job.Listing();
  // "Hello" as codes of the sample's Lumeno Sans; "Hello World" as glyphs
  // downloaded once into the printer's memory (H e l o, space, W r d) and
  // each of its eleven shown by address.
  EXPECT_NE(listing.find("DA 417\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 10 72 101 108 108 111\n"), std::string::npos) << listing;
  std::map<std::string, size_t> codes;
  for (const auto& c : job.commands) ++codes[c.code];
  EXPECT_EQ(codes["DL"] + codes["DH"], 8u) << listing;
  EXPECT_EQ(codes["DM"] + codes["DI"], 11u) << listing;
  EXPECT_EQ(codes["DE"], 0u) << listing;
}

}  // namespace
