// Device fonts of the sample model and the font hooks' answers, font
// enumeration through the layer's screen fonts, and the matching of
// TrueType fonts to device fonts.
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontHooks.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvDataFile.h"
#include "QdvDeviceFont.h"
#include "QdvFontMatch.h"
#include "fake_items.h"
#include "pal/codepage.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

std::u16string Face(const IFIMETRICS* ifi, PTRDIFF offset) {
  return std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

// A metrics block made by hand: the header fields the engine reads, the
// face and group texts, the extended metrics, and optional tables.
struct BlockBuilder {
  std::vector<BYTE> b = std::vector<BYTE>(87, 0);
  void U8(size_t at, unsigned v) { b[at] = static_cast<BYTE>(v); }
  void U16(size_t at, unsigned v) {
    U8(at, v);
    U8(at + 1, v >> 8);
  }
  void U32(size_t at, unsigned v) {
    U16(at, v);
    U16(at + 2, v >> 16);
  }
  unsigned Here() const { return static_cast<unsigned>(b.size() - 6); }
  void Put16(unsigned v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
  }
  void Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  BlockBuilder(const std::string& face, unsigned charset, unsigned pitch, unsigned first, unsigned last,
               unsigned maximum) {
    U16(10, 600);
    U16(12, 600);
    U16(14, 800);
    U16(23, 400);
    U8(25, charset);
    U8(30, pitch);
    U16(33, maximum);
    U8(35, first);
    U8(36, last);
    U32(45, Here());
    Text(face);
    Text(face);
    U32(59, Here());
    b.resize(b.size() + 52, 0);
    U32(79, Here());
    Text("10");
  }
  void Widths(const std::vector<int>& widths) {
    U32(63, Here());
    for (int w : widths) Put16(static_cast<unsigned>(w));
  }
  // A width map with one single code and nothing else.
  void SingleCode(unsigned code, int width) {
    const size_t map = b.size();
    U32(83, Here());
    b.resize(b.size() + 12, 0);
    U16(map + 10, Here());
    Put16(1);
    Put16(code);
    Put16(static_cast<unsigned>(width));
  }
};

class FontTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.Set("screen.fonts", "DejaVu Sans");
    ASSERT_EQ(QdvLoadDeviceData(pal::ToWindowsPath(LUMENO4200_DEVICE_DATA).c_str(), &main_, &companion_), kQdvOk);
    QdvCreateLocks();
  }
  void TearDown() override {
    for (QdvContext* c : contexts_) {
      QdvFreeDeviceFonts(c);
      if (c->font_sub_table) GlobalFree(c->font_sub_table);
      HeapDestroy(c->heap);
      delete c;
    }
    QdvFreeDataFile(&main_);
    QdvFreeDataFile(&companion_);
    QdvDeleteLocks();
  }

  // A context over the sample device data; its fonts built when asked.
  QdvContext* NewContext(bool build = true) {
    auto* c = new QdvContext;
    std::memset(c, 0, sizeof *c);
    c->start_tag = c->end_tag = kQdvTag;
    c->items = &items_;
    c->heap = HeapCreate(0, 8192, 0);
    c->main_file = &main_;
    c->companion_file = &companion_;
    contexts_.push_back(c);
    if (build) {
      EXPECT_EQ(QdvBuildDeviceFonts(c), 1);
    }
    return c;
  }
  // A PDEV handle of the core whose plug-in PDEV holds `context`.
  DHPDEV Pdev(QdvContext* context) {
    pdev_.SetContext(context);
    devobj_.pdevOEM = &pdev_;
    return reinterpret_cast<DHPDEV>(&devobj_);
  }

  QdvDataFile main_, companion_;
  engine_test::FakeItems items_;
  std::vector<QdvContext*> contexts_;
  DEVOBJ devobj_{};
  Kvpf::COemPDEVUni pdev_;
};

TEST_F(FontTest, TableEnumeratesTheFirstFontOfEachGroupUnlessInstalledAsTrueType) {
  struct Case {
    const char* screen_fonts;
    DWORD enumerated;
    std::vector<std::u16string> entries;  // faces of the entries in table order
  };
  const Case cases[] = {
      // The bold face shares the group of the regular one: it is an entry but not offered.
      {"DejaVu Sans", 3, {u"Lumeno Sans", u"Lumeno Mono", u"Lumeno Gothic", u"Lumeno Sans"}},
      // A resident font that also exists as TrueType is left to the TrueType font.
      {"DejaVu Sans, Lumeno Mono", 2, {u"Lumeno Sans", u"Lumeno Gothic", u"Lumeno Sans", u"Lumeno Mono"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.screen_fonts);
    sandbox_.Set("screen.fonts", k.screen_fonts);
    QdvContext* c = NewContext();
    QdvFontTable* table = c->device_fonts;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->enumerated, k.enumerated);
    ASSERT_EQ(table->total, 4u);
    std::vector<std::u16string> faces;
    for (DWORD i = 0; i < table->total; ++i)
      faces.push_back(Face(QdvFontIfi(table->fonts[i]), QdvFontIfi(table->fonts[i])->dpwszFaceName));
    EXPECT_EQ(faces, k.entries);
    // Name records stay in record order whatever is enumerated.
    EXPECT_EQ(std::u16string(table->names[1].face), u"Lumeno Sans");
    EXPECT_EQ(table->names[1].weight, 700);
    EXPECT_EQ(table->names[2].pitch_family, 0x30);
    EXPECT_EQ(table->names[3].charset, 128);
    EXPECT_EQ((std::vector<WORD>(table->ordinals, table->ordinals + 5)), (std::vector<WORD>{1, 2, 3, 4, 0}));
  }
}

TEST_F(FontTest, DeviceWithoutFontRecordsHasNoTable) {
  // The sample's data with the index of kind 11 (the tenth entry of the
  // kind directory that follows the field area) emptied.
  std::vector<BYTE> image = main_.image;
  auto u32 = [&](size_t at) {
    return static_cast<size_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
  };
  const size_t directory = 224 + 4 + u32(224) + 6;
  const size_t index = u32(directory + 7 * 9 + 3);
  image[index + 4] = image[index + 5] = 0;
  QdvDataFile main, companion;
  ASSERT_EQ(QdvLoadDeviceDataImages(image, companion_.image, &main, &companion), kQdvOk);
  QdvContext* c = NewContext(false);
  c->main_file = &main;
  c->companion_file = &companion;
  EXPECT_EQ(QdvBuildDeviceFonts(c), 0);
  EXPECT_EQ(c->device_fonts, nullptr);
  EXPECT_EQ(QdvDeviceFontOf(c, 1), nullptr);
  DEVINFO info{};
  ASSERT_TRUE(QdvFillDevInfo(c, sizeof info, &info));
  EngDeletePalette(c->palette);
  EXPECT_EQ(info.cFonts, 0u);
  EXPECT_EQ(info.lfDefaultFont.lfFaceName[0], 0);
  QdvFreeDataFile(&main);
  QdvFreeDataFile(&companion);
}

TEST_F(FontTest, SampleMetricsBecomeTheEnginesFontMetrics) {
  QdvContext* c = NewContext();
  const IFIMETRICS* sans = QdvFontIfi(QdvDeviceFontOf(c, 1));
  const IFIMETRICS* mono = QdvFontIfi(QdvDeviceFontOf(c, 2));
  EXPECT_EQ(Face(sans, sans->dpwszFamilyName), u"Lumeno Sans");
  EXPECT_EQ(Face(sans, sans->dpwszStyleName), u"");
  EXPECT_EQ(sans->cjThis, 392u);
  EXPECT_EQ(sans->jWinPitchAndFamily, 0x22);
  EXPECT_EQ(mono->jWinPitchAndFamily, 0x31);
  EXPECT_EQ(sans->flInfo, 0x82010u);
  EXPECT_EQ(mono->flInfo, 0x483010u);
  EXPECT_EQ(sans->fwdUnitsPerEm, 1000);
  EXPECT_EQ(sans->fwdWinAscender, 905);
  EXPECT_EQ(sans->fwdWinDescender, 212 - 905 + 1000);
  EXPECT_EQ(sans->fwdTypoDescender, -307);
  EXPECT_EQ(sans->fwdTypoLineGap, 245 - 212);
  EXPECT_EQ(mono->fwdTypoLineGap, 0);  // external leading below the internal one
  // No average in the block: the rounded mean of the widths 32 to 126.
  long sum = 0;
  for (int ch = 32; ch <= 126; ++ch) sum += QdvDeviceFontOf(c, 1)->widths[ch];
  EXPECT_EQ(sans->fwdAveCharWidth, (sum + 47) / 95);
  EXPECT_EQ(sans->fwdMaxCharInc, 1015);
  EXPECT_EQ(mono->fwdAveCharWidth, 600);
  EXPECT_EQ(sans->fwdUnderscoreSize, 73);
  EXPECT_EQ(sans->fwdUnderscorePosition, -36);
  EXPECT_EQ(sans->fwdStrikeoutPosition, 375);
  EXPECT_EQ(sans->chDefaultChar, u'?');  // stored relative to the first character
  EXPECT_EQ(sans->wcBreakChar, u' ');
  EXPECT_EQ(sans->wcLastChar, 0x2122);  // the trade mark sign is the highest of code page 1252
  EXPECT_EQ(sans->ptlCaret.x, 0);
  EXPECT_EQ(sans->ptlAspect.x, 600);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sans->achVendId), 4), "Unkn");
  EXPECT_EQ(sans->rclFontBox.top, 905);
  EXPECT_EQ(sans->rclFontBox.right, 1015);
  EXPECT_EQ(sans->rclFontBox.bottom, -307);
  EXPECT_EQ(sans->panose.bFamilyType, 0);
  EXPECT_EQ(sans->panose.bSerifStyle, 11);
  EXPECT_EQ(sans->panose.bWeight, 5);
  EXPECT_EQ(mono->panose.bProportion, 9);
  // Simulations: bold, italic, bold italic from the font's own values.
  const auto* sim = reinterpret_cast<const FONTSIM*>(reinterpret_cast<const BYTE*>(sans) + sans->dpFontSim);
  const auto* bold = reinterpret_cast<const FONTDIFF*>(reinterpret_cast<const BYTE*>(sim) + sim->dpBold);
  const auto* italic = reinterpret_cast<const FONTDIFF*>(reinterpret_cast<const BYTE*>(sim) + sim->dpItalic);
  const auto* both = reinterpret_cast<const FONTDIFF*>(reinterpret_cast<const BYTE*>(sim) + sim->dpBoldItalic);
  EXPECT_EQ(bold->usWinWeight, 700);
  EXPECT_EQ(bold->fsSelection, 0x20);
  EXPECT_EQ(bold->fwdMaxCharInc, 1016);
  EXPECT_EQ(italic->fsSelection, 0x01);
  EXPECT_EQ(italic->ptlCaret.y, 3);
  EXPECT_EQ(both->fsSelection, 0x21);
  EXPECT_EQ(both->bWeight, 6);
  // Kerning pairs as wide characters, closed by an empty pair.
  QdvDeviceFont* font = QdvDeviceFontOf(c, 1);
  ASSERT_EQ(font->kern_count, 3u);
  EXPECT_EQ(sans->cKerningPairs, 3u);
  const FD_KERNINGPAIR* pairs = QdvFontKerningPairs(font);
  EXPECT_EQ(pairs[0].wcFirst, u'A');
  EXPECT_EQ(pairs[0].wcSecond, u'V');
  EXPECT_EQ(pairs[0].fwdKern, -70);
  EXPECT_EQ(pairs[3].wcFirst, 0);
  EXPECT_EQ(pairs[3].fwdKern, 0);
  EXPECT_EQ(font->size, 1094 + 6 * 3 + font->block_length);
  EXPECT_EQ(font->number, 0x1A0u);
  EXPECT_EQ(QdvDeviceFontOf(c, 2)->kern_offset, 0u);
}

TEST_F(FontTest, WidthLookupReadsTableThenSingleCodesUniformRangesAndArrays) {
  QdvContext* c = NewContext();
  const QdvWidthMap* sans = &QdvDeviceFontOf(c, 1)->map;
  const QdvWidthMap* mono = &QdvDeviceFontOf(c, 2)->map;
  struct Case {
    const QdvWidthMap* map;
    WORD code;
    SHORT width;
  };
  const Case cases[] = {
      {sans, u'A', 670},  {sans, u' ', 280},  {sans, 0x80, 560},  {sans, 0x97, 1000}, {sans, 0xC5, 670},
      {sans, 0xFF, 560},  {sans, 0xA9, 740},  {sans, 0xAF, 550},  {sans, 0x7F, -1},   {sans, 0x2000, -1},
      {mono, u'A', -1},  // no width table: the range has no widths of its own
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(QdvCharToGlyph(k.map, k.code), k.width);
  }
  // Without a width table every width is the maximum width.
  for (int ch : {32, 65, 255}) EXPECT_EQ(QdvDeviceFontOf(c, 2)->widths[ch], 600);
}

TEST_F(FontTest, HandMadeBlocksCoverTheWidthAndCharsetRules) {
  QdvContext* c = NewContext(false);
  {
    // A code inside the single-byte range comes from the width table even when the map lists it.
    BlockBuilder b("Probe", 0, 0x21, 65, 67, 900);
    b.Widths({500, -5, 700});
    b.SingleCode(66, 333);
    QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), static_cast<DWORD>(b.b.size()));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(QdvCharToGlyph(&font->map, 66), -5);
    EXPECT_EQ(font->widths[66], 0);   // negative widths count as 0
    EXPECT_EQ(font->widths[200], 500);  // others take the default character's width
    EXPECT_EQ(QdvFontIfi(font)->fwdAveCharWidth, 400);
    HeapFree(c->heap, 0, font);
  }
  {
    // One single code: the search finds it.
    BlockBuilder b("Probe", 0, 0x21, 65, 67, 900);
    b.SingleCode(0x3042, 1000);
    QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), static_cast<DWORD>(b.b.size()));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(QdvCharToGlyph(&font->map, 0x3042), 1000);
    EXPECT_EQ(QdvCharToGlyph(&font->map, 0x3043), -1);
    HeapFree(c->heap, 0, font);
  }
  {
    // A double-byte fixed font without a width table: half the maximum width.
    BlockBuilder b("Probe", 0x80, 0x30, 32, 255, 1000);
    QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), static_cast<DWORD>(b.b.size()));
    ASSERT_NE(font, nullptr);
    const IFIMETRICS* ifi = QdvFontIfi(font);
    EXPECT_EQ(font->widths[65], 500);
    EXPECT_EQ(ifi->flInfo, 0x10482010u);
    EXPECT_EQ(ifi->chDefaultChar, 0xA5);
    EXPECT_EQ(ifi->wcDefaultChar, 0xFF65);
    EXPECT_EQ(ifi->wcLastChar, 0xFFE5);
    HeapFree(c->heap, 0, font);
  }
  {
    // No average and no range to take a mean of: the average stays 0 and
    // nothing divides by it.
    BlockBuilder b("Probe", 0, 0x21, 90, 80, 0);
    QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), static_cast<DWORD>(b.b.size()));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(QdvFontIfi(font)->fwdAveCharWidth, 0);
    EXPECT_EQ(QdvFontIfi(font)->usWinWeight, 400);
    HeapFree(c->heap, 0, font);
  }
  // A block cut short reads zeros past its end instead of running over:
  // the width table's offset lies beyond it, so there is no table.
  BlockBuilder b("Probe", 0, 0x21, 32, 126, 900);
  b.Widths(std::vector<int>(95, 500));
  QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), 40);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(QdvCharToGlyph(&font->map, 65), -1);
  EXPECT_EQ(font->widths[65], 900);
  HeapFree(c->heap, 0, font);
}

TEST_F(FontTest, FaceNamesFollowTheUserInterfaceLanguage) {
  // "ｺﾞｼｯｸ" in code page 932 (half-width katakana).
  const std::string gothic = "\xBA\xDE\xBC\xAF\xB8";
  struct Case {
    const char* language;
    std::string key;
    std::u16string face;
  };
  const Case cases[] = {
      {"1041", gothic, u"ｺﾞｼｯｸ"},
      {"1033", gothic, u"Gothic"},
      {"2052", "Courier", u"Courier"},
      // The table gives no name: the font keeps the name it is listed by.
      {"1031", "Courier Bold", u"Courier Bold"},
      // Not listed at all: the block's own face name.
      {"1033", "Probe Face", u"Probe Face"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    sandbox_.Set("uilanguage", k.language);
    QdvContext* c = NewContext();
    BlockBuilder b(k.key, 0x80, 0x31, 32, 255, 1000);
    QdvDeviceFont* font = QdvMakeDeviceFont(c, b.b.data(), static_cast<DWORD>(b.b.size()));
    ASSERT_NE(font, nullptr);
    const IFIMETRICS* ifi = QdvFontIfi(font);
    EXPECT_EQ(Face(ifi, ifi->dpwszFaceName), k.face);
    EXPECT_EQ(Face(ifi, ifi->dpwszFamilyName), k.face);
    HeapFree(c->heap, 0, font);
  }
}

TEST_F(FontTest, FontHooksCheckTheFaceAndMode) {
  QdvContext* c = NewContext();
  DHPDEV pdev = Pdev(c);
  ULONG_PTR id = 7;
  EXPECT_EQ(Kvpf::DrvQueryFont(pdev, 0, 1, &id), QdvFontIfi(QdvDeviceFontOf(c, 1)));
  EXPECT_EQ(id, 0u);
  for (ULONG face : {0u, 4u}) {
    SetLastError(0);
    EXPECT_EQ(Kvpf::DrvQueryFont(pdev, 0, face, &id), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(Kvpf::DrvQueryFontTree(pdev, 0, 1, QFT_KERNPAIRS, &id), QdvFontKerningPairs(QdvDeviceFontOf(c, 1)));
  EXPECT_EQ(Kvpf::DrvQueryFontTree(pdev, 0, 2, QFT_KERNPAIRS, &id), nullptr);
  SetLastError(0);
  EXPECT_EQ(Kvpf::DrvQueryFontTree(pdev, 0, 1, QFT_LIGATURES, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The glyph set: the code page's 256 codes, one handle each, shared by the fonts.
  auto* set = static_cast<FD_GLYPHSET*>(Kvpf::DrvQueryFontTree(pdev, 0, 1, QFT_GLYPHSET, &id));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Kvpf::DrvQueryFontTree(pdev, 0, 2, QFT_GLYPHSET, &id), set);
  HGLYPH euro = 0;
  for (ULONG r = 0; r < set->cRuns; ++r)
    if (set->awcrun[r].wcLow <= 0x20AC && 0x20AC < set->awcrun[r].wcLow + set->awcrun[r].cGlyphs)
      euro = set->awcrun[r].phg[0x20AC - set->awcrun[r].wcLow];
  EXPECT_EQ(euro, 0x80u);
  // The Japanese font's set lives in the model's resource library, which
  // this context has not loaded: no set.
  EXPECT_EQ(Kvpf::DrvQueryFontTree(pdev, 0, 3, QFT_GLYPHSET, &id), nullptr);
  EXPECT_EQ(Kvpf::DrvGetGlyphMode(pdev, nullptr), FO_GLYPHBITS);
}

TEST_F(FontTest, FontDataAndAdvanceWidthsFollowTheFontTransform) {
  items_.values[21] = 600;
  QdvContext* c = NewContext();
  DHPDEV pdev = Pdev(c);
  // 125 pixels an em: the engine's unit vector (4096, 0) is 512 pixels, 8192 in 28.4.
  auto font = pal::ddi::CreateDeviceFont(QdvFontIfi(QdvDeviceFontOf(c, 1)), 1, 125, 600);
  ASSERT_NE(font, nullptr);
  FONTOBJ* pfo = font->obj();

  GLYPHDATA data{};
  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, pfo, QFD_GLYPHANDBITMAP, u'A', &data, nullptr, 0), 0);
  EXPECT_EQ(data.hg, static_cast<HGLYPH>(u'A'));
  EXPECT_EQ(data.fxD, (670 * 2 + 8) & ~15);  // (8192 x 670) >> 12, rounded to a pixel
  EXPECT_EQ(data.fxAB, data.fxD);
  EXPECT_EQ(data.fxA, 0);
  EXPECT_EQ(data.ptqD.x.QuadPart >> 32, data.fxD);
  EXPECT_EQ(data.ptqD.y.QuadPart, 0);
  EXPECT_EQ(data.fxInkTop, (905 * 2 + 8) & ~15);
  EXPECT_EQ(data.fxInkBottom, -((307 * 2 + 8) & ~15));

  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, pfo, QFD_GLYPHANDOUTLINE, 0, &data, nullptr, 0), -1);
  FD_DEVICEMETRICS m{};
  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, pfo, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), 124);
  EXPECT_FLOAT_EQ(m.pteBase.x, 1.0f);
  EXPECT_FLOAT_EQ(std::abs(m.pteSide.y), 1.0f);
  // 125 pixels at 600 dpi are 15 points; a swiss face of 14 points or more
  // leads by 4 points. The internal leading is (905 + 307 - 1000) x 125 / 1000.
  EXPECT_EQ(m.lNonLinearIntLeading, 16 * 27);
  EXPECT_EQ(m.lNonLinearExtLeading, 16 * (33 - 27));
  EXPECT_EQ(m.fxMaxAscender, (905 * 2 + 8) & ~15);
  EXPECT_EQ(m.fxMaxDescender, (307 * 2 + 8) & ~15);
  EXPECT_EQ(m.lD, 0);

  // A face the engine did not offer, and no font object.
  FONTOBJ other = *pfo;
  other.iFace = 9;
  SetLastError(0);
  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, &other, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Kvpf::DrvQueryFontData(pdev, nullptr, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 0);

  // Advance widths: ((w x 8192) >> 12) + 8, cut to whole pixels; unknown codes take the average.
  HGLYPH glyphs[] = {u'A', 0x80, 0x7F};
  USHORT widths[3] = {};
  ASSERT_TRUE(Kvpf::DrvQueryAdvanceWidths(pdev, pfo, QAW_GETWIDTHS, glyphs, widths, 3));
  const int average = QdvFontIfi(QdvDeviceFontOf(c, 1))->fwdAveCharWidth;
  EXPECT_EQ(widths[0], (670 * 2 + 8) & 0xFFF0);
  EXPECT_EQ(widths[1], (560 * 2 + 8) & 0xFFF0);
  EXPECT_EQ(widths[2], (average * 2 + 8) & 0xFFF0);
  USHORT untouched = 0xBEEF;
  EXPECT_TRUE(Kvpf::DrvQueryAdvanceWidths(pdev, pfo, QAW_GETWIDTHS, glyphs, &untouched, 0));
  EXPECT_EQ(untouched, 0xBEEF);
  SetLastError(0);
  EXPECT_FALSE(Kvpf::DrvQueryAdvanceWidths(pdev, pfo, 2, glyphs, widths, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(Kvpf::DrvQueryAdvanceWidths(pdev, &other, QAW_GETWIDTHS, glyphs, widths, 1));
}

TEST_F(FontTest, DefaultFontAndFontCountGoToDevInfo) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> values;
    BOOL filled;
    LONG height;
    ULONG fonts;
  };
  const Case cases[] = {
      {"ten points at 600 dpi", {{385, 100}}, TRUE, -83, 3},
      {"nine points at 1200 dpi", {{20, 1200}, {385, 90}}, TRUE, -150, 3},
      {"device fonts switched off", {{385, 100}, {292, 1}}, TRUE, -83, 0},
      {"no font of that number", {{384, 0x999}}, FALSE, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    items_.values = k.values;
    QdvContext* c = NewContext();
    DEVINFO info{};
    ASSERT_EQ(QdvFillDevInfo(c, sizeof info, &info), k.filled);
    if (c->palette) EngDeletePalette(c->palette);
    if (!k.filled) continue;
    EXPECT_EQ(std::u16string(info.lfDefaultFont.lfFaceName), u"Lumeno Sans");
    EXPECT_EQ(info.lfDefaultFont.lfHeight, k.height);
    EXPECT_EQ(info.lfDefaultFont.lfWeight, 400);
    EXPECT_EQ(info.lfDefaultFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(std::u16string(info.lfAnsiVarFont.lfFaceName), u"Helvetica");
    EXPECT_EQ(info.lfAnsiFixFont.lfPitchAndFamily, 0x31);
    EXPECT_EQ(info.lfAnsiFixFont.lfHeight, k.height);
    EXPECT_EQ(info.cFonts, k.fonts);
  }
}

TEST_F(FontTest, DeviceFontIdCarriesStyleBits) {
  QdvContext* c = NewContext();
  struct Case {
    const char* name;
    USHORT selection;
    USHORT weight;
    FLONG sims;
    WORD id;
  };
  // Name position 1 is the record of id 3 (the bold face).
  const Case cases[] = {
      {"upright regular", 0, 400, 0, 0x03},
      {"italic by its metrics", 0x01, 400, 0, 0x0B},
      {"bold by its metrics", 0x20, 700, 0, 0x73},
      {"simulated italic", 0, 400, FO_SIM_ITALIC, 0x0B},
      {"simulated bold", 0x20, 700, FO_SIM_BOLD, 0x33},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    IFIMETRICS ifi = *QdvFontIfi(QdvDeviceFontOf(c, 1));
    ifi.fsSelection = k.selection;
    ifi.usWinWeight = k.weight;
    ifi.cjThis = sizeof ifi;
    ifi.dpwszFaceName = ifi.dpwszFamilyName = ifi.dpwszStyleName = ifi.dpwszUniqueName = 0;
    ifi.dpFontSim = 0;
    auto font = pal::ddi::CreateDeviceFont(&ifi, 1, 50, 600);
    ASSERT_NE(font, nullptr);
    font->obj()->flFontType |= k.sims;
    WORD id = 0;
    ASSERT_EQ(QdvGetDeviceFontId(c, font->obj(), 1, &id, FALSE), 1);
    EXPECT_EQ(id, k.id);
  }
  WORD id = 0;
  EXPECT_EQ(QdvGetDeviceFontId(c, nullptr, 2, &id, TRUE), 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(QdvGetDeviceFontId(c, nullptr, 3, &id, TRUE), 1);
  EXPECT_EQ(id, 4);  // the Japanese font's record
  EXPECT_EQ(QdvGetDeviceFontId(c, nullptr, 4, &id, TRUE), 0);
}

}  // namespace

namespace {

// A requested font: metrics with a face name, as the graphics engine
// hands a TrueType font's.
struct Request {
  std::vector<BYTE> buffer = std::vector<BYTE>(sizeof(IFIMETRICS) + 64);
  std::unique_ptr<pal::ddi::Font> font;
  Request(std::u16string_view face, BYTE charset, BYTE pitch_family, USHORT weight, bool italic,
          FLONG sims = 0) {
    auto* ifi = reinterpret_cast<IFIMETRICS*>(buffer.data());
    ifi->cjThis = static_cast<ULONG>(buffer.size());
    ifi->dpwszFaceName = ifi->dpwszFamilyName = sizeof(IFIMETRICS);
    std::copy(face.begin(), face.end(), reinterpret_cast<WCHAR*>(buffer.data() + sizeof(IFIMETRICS)));
    ifi->jWinCharSet = charset;
    ifi->jWinPitchAndFamily = pitch_family;
    ifi->usWinWeight = weight;
    ifi->fsSelection = italic ? 0x01 : 0;
    ifi->fwdUnitsPerEm = 2048;
    font = pal::ddi::CreateDeviceFont(ifi, 1, 50, 600);
    font->obj()->flFontType |= sims;
  }
  FONTOBJ* obj() { return font->obj(); }
};

QdvDeviceFontName Named(std::u16string_view face, BYTE pitch_family, BYTE charset = 0, WORD weight = 400,
                        BYTE italic = 0) {
  QdvDeviceFontName n{};
  std::copy(face.begin(), face.end(), n.face);
  n.pitch_family = pitch_family;
  n.charset = charset;
  n.weight = weight;
  n.italic = italic;
  return n;
}

std::vector<std::u16string> Names(const WCHAR* list) {
  std::vector<std::u16string> out;
  for (const WCHAR* p = list; p && *p; p += std::char_traits<char16_t>::length(p) + 1) out.emplace_back(p);
  return out;
}

}  // namespace

TEST_F(FontTest, EnumerationListsEachTrueTypeFullNameOnce) {
  // The regular style of "Arial Bold" has the full name of the bold style of "Arial".
  sandbox_.Set("screen.fonts", "Arial, Arial Bold");
  WCHAR* names = QdvEnumTrueTypeFullNames();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(Names(names), (std::vector<std::u16string>{u"Arial", u"Arial Bold", u"Arial Italic", u"Arial Bold Italic",
                                                        u"Arial Bold Bold", u"Arial Bold Bold Italic"}));
  GlobalFree(names);
}

TEST_F(FontTest, SubstitutionTableComesFromTheFontRecordsAliases) {
  QdvContext* c = NewContext();
  WCHAR* table = QdvBuildFontSubTable(c);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Names(table), (std::vector<std::u16string>{u"Arial", u"Lumeno Sans", u"Helvetica", u"Lumeno Sans",
                                                        u"Courier New", u"Lumeno Mono"}));
  EXPECT_EQ(std::u16string(QdvFindMultiSzPair(table, u"Courier New")), u"Lumeno Mono");
  EXPECT_EQ(QdvFindMultiSzPair(table, u"courier new"), nullptr);  // keys are case-sensitive
  EXPECT_EQ(QdvFindMultiSzPair(table, u"Lumeno Sans"), nullptr);  // values are no keys
  GlobalFree(table);
}

TEST_F(FontTest, SubstitutionScoresNamedFontsByCharsetSlantAndWeight) {
  QdvContext* c = NewContext();
  const QdvDeviceFontName sample[] = {Named(u"Lumeno Sans", 0x21), Named(u"Lumeno Sans", 0x21, 0, 700),
                                      Named(u"Lumeno Mono", 0x30)};
  const QdvDeviceFontName slanted[] = {Named(u"Lumeno Sans", 0x21, 0, 400, 1), Named(u"Lumeno Sans", 0x21)};
  const QdvDeviceFontName weights[] = {Named(u"Lumeno Sans", 0x21, 0, 900), Named(u"Lumeno Sans", 0x21, 0, 400)};
  struct Case {
    const char* name;
    std::u16string face;
    BYTE charset;
    USHORT weight;
    bool italic;
    const QdvDeviceFontName* fonts;
    DWORD count;
    int result;
    DWORD index;
  };
  const Case cases[] = {
      {"regular", u"Arial", 0, 400, false, sample, 3, kQdvMatchFound, 0},
      {"bold prefers the bold face", u"Helvetica", 0, 700, false, sample, 3, kQdvMatchFound, 1},
      {"fixed", u"Courier New", 0, 400, false, sample, 3, kQdvMatchFound, 2},
      {"no entry", u"Times New Roman", 0, 400, false, sample, 3, kQdvMatchNone, 0},
      {"empty face", u"", 0, 400, false, sample, 3, kQdvMatchNone, 0},
      {"Japanese request, ANSI device font", u"Arial", 128, 400, false, sample, 3, kQdvMatchNone, 0},
      {"symbol and OEM count as ANSI", u"Arial", 255, 400, false, sample, 3, kQdvMatchFound, 0},
      {"upright request: 57 against 0", u"Arial", 0, 400, false, slanted, 2, kQdvMatchFound, 1},
      {"italic request: 57 against 45", u"Arial", 0, 400, true, slanted, 2, kQdvMatchFound, 0},
      {"700 against 400 and 900", u"Arial", 0, 700, false, weights, 2, kQdvMatchFound, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Request request(k.face, k.charset, 0x22, k.weight, k.italic);
    DWORD index = 99;
    EXPECT_EQ(QdvMatchBySubstitution(c, request.obj(), k.face.c_str(), k.count, k.fonts, &index), k.result);
    if (k.result == kQdvMatchFound) {
      EXPECT_EQ(index, k.index);
    }
  }
  // A simulated italic counts as italic.
  Request simulated(u"Arial", 0, 0x22, 400, false, FO_SIM_ITALIC);
  DWORD index = 99;
  EXPECT_EQ(QdvMatchBySubstitution(c, simulated.obj(), u"Arial", 2, slanted, &index), kQdvMatchFound);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(QdvMatchBySubstitution(c, nullptr, u"Arial", 2, slanted, &index), kQdvMatchFailed);
}

TEST_F(FontTest, FamilyMatchScoresNameGroupsPitchAndFamily) {
  QdvContext* c = NewContext();
  const QdvDeviceFontName groups[] = {Named(u"Courier", 0x30), Named(u"CS Triumvirate", 0x21)};
  const QdvDeviceFontName vertical[] = {Named(u"@平成明朝", 0x11, 128), Named(u"平成明朝", 0x11, 128)};
  const QdvDeviceFontName pitch[] = {Named(u"Proportional", 0x21), Named(u"Fixed", 0x30)};
  const QdvDeviceFontName lookalike[] = {Named(u"Deco", 0x51), Named(u"Serif", 0x11)};
  struct Case {
    const char* name;
    std::u16string face;
    BYTE charset, pitch_family;
    const QdvDeviceFontName* fonts;
    int index;
  };
  const Case cases[] = {
      {"same group by prefix", u"Helvetica", 0, 0x22, groups, 1},
      {"horizontal face", u"ＭＳ 明朝", 128, 0x12, vertical, 1},
      {"vertical face", u"@ＭＳ 明朝", 128, 0x12, vertical, 0},
      {"fixed pitch", u"Unknown Mono", 0, 0x31, pitch, 1},
      {"variable pitch", u"Unknown Sans", 0, 0x22, pitch, 0},
      {"swiss request of a roman look-alike", u"Century Gothic", 0, 0x22, lookalike, 1},
      {"other swiss requests", u"Unknown Sans", 0, 0x22, lookalike, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Request request(k.face, k.charset, k.pitch_family, 400, false);
    DWORD index = 99;
    EXPECT_EQ(QdvMatchByFamily(c, request.obj(), k.face.c_str(), 2, k.fonts, &index), kQdvMatchFound);
    EXPECT_EQ(index, static_cast<DWORD>(k.index));
  }
  // A context whose printer keeps no substitution table and whose font
  // records cannot make one still matches by family.
  QdvContext* bare = NewContext(false);
  bare->main_file = bare->companion_file = nullptr;
  Request helvetica(u"Helvetica", 0, 0x22, 400, false);
  DWORD by_family = 99;
  EXPECT_EQ(QdvMatchBySubstitution(bare, helvetica.obj(), u"Helvetica", 2, groups, &by_family), kQdvMatchFailed);
  EXPECT_EQ(QdvMatchByFamily(bare, helvetica.obj(), u"Helvetica", 2, groups, &by_family), kQdvMatchFound);
  EXPECT_EQ(by_family, 1u);
  // More fonts than the scores kept on the stack: the best is found among them.
  std::vector<QdvDeviceFontName> many(100, Named(u"Other", 0x51, 2));
  many[90] = Named(u"Fixed", 0x31);
  Request fixed(u"Unknown Mono", 0, 0x31, 400, false);
  DWORD index = 0;
  EXPECT_EQ(QdvMatchByFamily(c, fixed.obj(), u"Unknown Mono", 100, many.data(), &index), kQdvMatchFound);
  EXPECT_EQ(index, 90u);
}

TEST_F(FontTest, RealTrueTypeFontIsMatchedToTheSampleDeviceFonts) {
  // DejaVu Sans from the system, through the layer's FreeType fonts: no
  // substitution entry names it, so the family match picks the
  // proportional face of its weight.
  auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 50, 600);
  ASSERT_NE(font, nullptr);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font->obj());
  ASSERT_NE(ifi, nullptr);
  ASSERT_EQ(Face(ifi, ifi->dpwszFamilyName), u"DejaVu Sans");
  QdvContext* c = NewContext();
  const QdvFontTable* table = c->device_fonts;
  DWORD index = 99;
  EXPECT_EQ(QdvMatchBySubstitution(c, font->obj(), u"DejaVu Sans", table->total, table->names, &index),
            kQdvMatchNone);
  EXPECT_EQ(QdvMatchByFamily(c, font->obj(), u"DejaVu Sans", table->total, table->names, &index), kQdvMatchFound);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(std::u16string(table->names[index].face), u"Lumeno Sans");
  EXPECT_EQ(table->names[index].weight, 400);
}
