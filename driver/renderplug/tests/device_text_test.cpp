// Text in the printer's resident fonts printed through the print-core host:
// the strings painted back with the outline faces the sample's device data
// names as their lookalikes, against the layer's own text drawing of the
// same faces at the advances of the sample's metrics; the Japanese font
// whose glyph set maps characters to Shift-JIS codes the same way.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FontHooks.h"
#include "pal/ddi.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "qdvdecode/device_fonts.h"
#include "qdvdecode/page_raster.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

constexpr long kWidth = 1400, kHeight = 700;

class HostDeviceText : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sample_ = std::make_unique<engine_test::SampleEngine>();
    std::string why;
    ASSERT_TRUE(qdvdecode::ReadDeviceFonts((pal::test::SamplePath("Lumeno4200") / "engine" / "Lumeno4200.dds").string(),
                                           &fonts_, &why))
        << why;
  }
  // The spool job of one page script.
  std::string Print(const std::string& page) {
    auto host = pal::printcore::CreatePrintHost(engine_test::SampleHostSettings());
    EXPECT_TRUE(host->Print("document \"fonts\"\npage\n" + page + "endpage\nenddocument\n")) << host->message();
    std::ifstream in(pal::spooler::SpoolFileOf(host->job_id()), std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }
  std::unique_ptr<engine_test::SampleEngine> sample_;
  qdvdecode::DeviceFonts fonts_;
};

// The advance of a character `width` 1/1000 em wide at `em` pixels, as a
// driver reports advances: scaled by the em's 4096-unit vector in 28.4
// device units (cut to 1/16 pixel), rounded to whole pixels.
LONG Advance(int width, LONG em) {
  const long unit = static_cast<long>(4096.0 * em / 1000 * 16);
  return static_cast<LONG>(((width * unit >> 12) + 8) >> 4);
}

// The layer's text drawing on a white page of the test's window: each
// string in its outline face at its em height in pixels, from its origin
// at the advances given (1/1000 em), along a baseline turned `turn` tenths
// of a degree counter-clockwise, each glyph on the pixel nearest its
// turned distance from the origin.
struct Reference {
  std::string face;
  LONG em;
  std::u16string text;
  std::vector<int> widths;
  POINTL at;
  LONG turn = 0;
};
qdvdecode::Raster DrawReference(const std::vector<Reference>& strings) {
  HBITMAP bitmap = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  RECTL all{0, 0, kWidth, kHeight};
  EngEraseSurface(surface, &all, 0xFFFFFF);
  for (const Reference& r : strings) {
    auto outline = pal::ddi::CreateFont(r.face, r.em, 600, 0, 0, r.turn);
    EXPECT_NE(outline, nullptr) << r.face;
    if (!outline) continue;
    const double radians = r.turn * std::numbers::pi / 1800;
    std::vector<GLYPHPOS> glyphs;
    LONG along = 0;
    for (size_t i = 0; i < r.text.size(); ++i) {
      glyphs.push_back(GLYPHPOS{outline->GlyphOf(r.text[i]), nullptr,
                                POINTL{r.at.x + static_cast<LONG>(std::lround(along * std::cos(radians))),
                                       r.at.y - static_cast<LONG>(std::lround(along * std::sin(radians)))}});
      along += Advance(r.widths.at(i), r.em);
    }
    auto string = pal::ddi::CreateGlyphText(glyphs, r.text, RECTL{0, 0, kWidth, kHeight}, 0);
    auto black = pal::ddi::CreateSolidBrush(0);
    POINTL origin{0, 0};
    EXPECT_TRUE(EngTextOut(surface, string->obj(), outline->obj(), nullptr, nullptr, nullptr, black->obj(), nullptr,
                           &origin, R2_COPYPEN | (R2_COPYPEN << 8)));
  }
  qdvdecode::Raster page;
  page.width = kWidth;
  page.height = kHeight;
  for (long y = 0; y < kHeight; ++y)
    for (long x = 0; x < kWidth; ++x) {
      const ULONG c = pal::ddi::GetPixelRgb(surface, x, y);
      page.rgb.insert(page.rgb.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c)});
    }
  EngUnlockSurface(surface);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  return page;
}

// Pixels that differ, and pixels inked in `want`.
std::pair<size_t, size_t> Compare(const qdvdecode::Raster& got, const qdvdecode::Raster& want) {
  size_t differing = 0, inked = 0;
  for (long y = 0; y < kHeight; ++y)
    for (long x = 0; x < kWidth; ++x) {
      differing += got.At(x, y) != want.At(x, y);
      inked += want.At(x, y) != 0xFFFFFF;
    }
  return {differing, inked};
}

TEST_F(HostDeviceText, ResidentFontTextPaintsLikeItsLookalikeAtTheMetricsAdvances) {
  // Lumeno Sans at three sizes, kerned pairs and characters of the width
  // map's ranges (Ä, é) among them.
  struct Line {
    LONG em;
    POINTL at;
    std::string text;
  };
  const std::vector<Line> lines = {{40, {60, 120}, "Lumeno 4200, AVATAR"},
                                   {75, {60, 300}, "Printer fonts: \xC3\x84gypten, caf\xC3\xA9"},
                                   {150, {60, 560}, "Wide Type"}};
  std::string script;
  for (const Line& l : lines)
    script += "font device 1 " + std::to_string(l.em) + "\ntext " + std::to_string(l.at.x) + " " +
              std::to_string(l.at.y) + " \"" + l.text + "\"\n";
  const std::string bytes = Print(script);
  const qdvdecode::Job job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const std::string listing = job.Listing();
  EXPECT_NE(listing.find("DA 417\n"), std::string::npos) << listing;
  for (const char* size : {"Db 40 0 0 -40 0 0\n", "Db 75 0 0 -75 0 0\n", "Db 150 0 0 -150 0 0\n"})
    EXPECT_NE(listing.find(size), std::string::npos) << size << listing;

  std::vector<qdvdecode::Raster> pages;
  std::string why;
  EXPECT_FALSE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &why)) << "no lookalikes given";
  EXPECT_NE(why.find("printer font 417"), std::string::npos) << why;
  pages.clear();
  ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &why, {}, &fonts_)) << why;
  ASSERT_EQ(pages.size(), 1u);

  const qdvdecode::DeviceFont* sans = fonts_.Selected(417);
  ASSERT_NE(sans, nullptr);
  ASSERT_FALSE(sans->lookalike.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
  std::vector<Reference> strings;
  for (const Line& l : lines) {
    Reference r{sans->lookalike, l.em, pal::ToUtf16(l.text), {}, l.at};
    for (char16_t ch : r.text) r.widths.push_back(sans->Width(ch));  // code page 1252 codes of these letters
    strings.push_back(r);
  }
  // The same FreeType face, sizes and positions: every pixel agrees.
  const auto [differing, inked] = Compare(pages[0], DrawReference(strings));
  EXPECT_GT(inked, 10000u);
  EXPECT_EQ(differing, 0u);
}

TEST_F(HostDeviceText, TurnedResidentFontPaintsLikeItsLookalikeTurnedTheSameWay) {
  // A turned font: the text matrix the printer gets turns the em, and the
  // lookalike drawn through it is the layer's own drawing of the face turned
  // by the same escapement (FreeType's transform), at the metrics advances
  // along the turned baseline. Quarter turns are exact. At 45 degrees the
  // printer's matrix holds floats where the reference has doubles: its
  // 16.16 entries (46340.95) lie far from a half, and no glyph of this text
  // stands near half a pixel, so both round alike (at 30 degrees an odd
  // distance times sin 30 is a half exactly, and the float's last bit
  // decides the pixel).
  struct Case {
    LONG turn;
    POINTL at;
    const char* matrix;   // empty: not exact in print
    const char* strings;  // one string command per character, or one run
  };
  const Case cases[] = {
      {900, {300, 620}, "Db 0 -60 -60 0 0 0\n", "DC"},
      {1800, {1300, 200}, "Db -60 0 0 60 0 0\n", "DD"},
      {2700, {700, 80}, "Db 0 60 60 0 0 0\n", "DC"},
      {450, {750, 560}, "", "DC"},
  };
  const std::string text = "Lumeno 4200 \xC3\x84gypten";
  const qdvdecode::DeviceFont* sans = fonts_.Selected(417);
  ASSERT_NE(sans, nullptr);
  ASSERT_FALSE(sans->lookalike.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.turn);
    const std::string bytes = Print("font device 1 60 " + std::to_string(k.turn) + "\ntext " + std::to_string(k.at.x) +
                                    " " + std::to_string(k.at.y) + " \"" + text + "\"\n");
    const qdvdecode::Job job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems.front();
    const std::string listing = job.Listing();
    if (*k.matrix) {
      EXPECT_NE(listing.find(k.matrix), std::string::npos) << listing;
    }
    size_t runs = 0;
    for (const auto& c : job.commands) {
      if (c.code != "DC" && c.code != "DD") continue;
      ++runs;
      EXPECT_EQ(c.code, k.strings) << listing;
    }
    EXPECT_EQ(runs, k.strings == std::string("DC") ? pal::ToUtf16(text).size() : 1u) << listing;

    std::vector<qdvdecode::Raster> pages;
    std::string why;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &why, {}, &fonts_)) << why;
    ASSERT_EQ(pages.size(), 1u);
    Reference r{sans->lookalike, 60, pal::ToUtf16(text), {}, k.at, k.turn};
    for (char16_t ch : r.text) r.widths.push_back(sans->Width(ch));
    const auto [differing, inked] = Compare(pages[0], DrawReference({r}));
    EXPECT_GT(inked, 3000u);
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(HostDeviceText, ShiftJisFontSendsDoubleByteCodesAtTheirWidths) {
  // The Japanese resident font is the third font offered; its glyph set is
  // the library's resource: Unicode runs to Shift-JIS codes.
  const std::u16string text = u"いんさつ\u3000印刷 \u00A5100";
  const std::string bytes = Print("font device 3 60\ntext 100 200 \"" + pal::ToUtf8(text) + "\"\n");
  const qdvdecode::Job job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems.front();
  const qdvdecode::Command* run = nullptr;
  for (const auto& c : job.commands)
    if (c.code == "DD" || c.code == "DC") run = &c;
  ASSERT_NE(run, nullptr) << job.Listing();
  EXPECT_NE(job.Listing().find("DA 961\n"), std::string::npos) << "font 3C0 with bit 0\n" << job.Listing();
  // Full-width characters advance a whole em (60), half-width ones half;
  // the yen sign goes as 0x5C, the code of the printer's half-width yen.
  EXPECT_EQ(run->Text(),
            "DD 100 200 2 11 60 60 60 60 60 60 60 30 30 30 30 24 "
            "33442 33521 33459 33474 33088 35059 36348 32 92 49 48 48")
      << job.Listing();

  // Decoded back as Shift-JIS: the same characters, the yen sign at the
  // code of the printer's half-width yen.
  const qdvdecode::DeviceFont* gothic = fonts_.Selected(961);
  ASSERT_NE(gothic, nullptr);
  EXPECT_EQ(gothic->charset, 128u);
  std::istringstream operands(run->operands);
  double skipped;
  size_t gaps = 0, bytes_of_codes = 0;
  operands >> skipped >> skipped >> skipped >> gaps;
  for (size_t i = 0; i < gaps; ++i) operands >> skipped;
  operands >> bytes_of_codes;
  EXPECT_EQ(bytes_of_codes, 2 * text.size());
  std::u32string decoded;
  std::vector<int> widths;
  for (unsigned code; operands >> code;) {
    widths.push_back(gothic->Width(code));
    decoded.push_back(gothic->Character(code));
  }
  EXPECT_EQ(decoded, U"いんさつ\u3000印刷 ¥100");

  // Painted with the font's lookalike, IPA Gothic: the layer's drawing of
  // the same characters at the font's widths.
  ASSERT_FALSE(gothic->lookalike.empty()) << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  std::vector<qdvdecode::Raster> pages;
  std::string why;
  ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &why, {}, &fonts_)) << why;
  ASSERT_EQ(pages.size(), 1u);
  const auto [differing, inked] = Compare(pages[0], DrawReference({{gothic->lookalike, 60, text, widths, {100, 200}}}));
  EXPECT_GT(inked, 2000u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace
