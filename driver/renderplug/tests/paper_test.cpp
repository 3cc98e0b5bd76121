// The papers and drawing surface an engine context settles on the sample's
// device data, as GDI receives them.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "Bridge.h"
#include "OemPDEV.h"
#include "QdvDeviceData.h"
#include "fake_items.h"
#include "pal/ddi.h"
#include "pal/printdriver.h"
#include "sample_engine.h"
#include "sample_pdev.h"
#include "sandbox.h"

namespace {

// Checks what an enabled engine context reports to GDI: surface and paper sizes, margins, device
// limits and keywords read from the device's description. Settings reach the engine as numbered
// items in a map that the fixture fills before the enable call, which then fills GDIINFO and
// DEVINFO within the sizes it is given. The shared helper frees its context at once, so tests that
// look inside a context enable one themselves and must delete its palette before freeing it.
class PaperGeometry : public engine_test::SamplePdevTest {
 protected:
  // Enables a context on the given settings and returns its GDIINFO.
  bool Enable(const std::map<WORD, DWORD>& settings, GDIINFO* gdi, DEVINFO* dev = nullptr) {
    items_.values = settings;
    // Stands in when the caller has no interest in the DEVINFO, so the engine still has a full
    // structure to fill.
    DEVINFO own{};
    QdvContext* context = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof(GDIINFO), gdi, sizeof(DEVINFO),
                                           dev ? dev : &own, devobj_.hEngine, u"Lumeno", devobj_.hPrinter, &pdev_);
    if (!context) return false;
    // The palette handle is read from the context, so it has to be deleted before the context is
    // freed.
    EngDeletePalette(context->palette);
    QdvFreeContext(context);
    return true;
  }
};

TEST_F(PaperGeometry, SurfaceFollowsPaperOrientationMarginsAndResolution) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> settings;
    LONG horz, vert, phys_x, phys_y, offset_x, offset_y;
    ULONG horz_mm;
  };
  // At 600 dots per inch A4's 210 by 297 mm become 4961 by 7016 dots. The width in millimetres
  // follows the printable part: 4762 / 600 * 25.4 is 201.6, reported as 202. Custom sizes are in
  // tenths of a millimetre, so 3101 is 310.1 mm or 7325 dots.
  const Case cases[] = {
      {"A4, the model's default paper", {}, 4762, 6817, 4961, 7016, 99, 99, 202},
      {"landscape", {{7, 2}}, 6817, 4762, 7016, 4961, 99, 99, 289},
      {"margin mode 1: the whole paper", {{383, 1}}, 4961, 7016, 4961, 7016, 0, 0, 210},
      {"1200 dpi", {{20, 1200}}, 9524, 13635, 9921, 14031, 198, 198, 202},
      // Larger than the printable range plus the margins: the printable
      // range is centred on the paper.
      {"custom size, centred", {{6, 0x4}, {10, 3101}, {9, 4400}}, 6817, 10002, 7325, 10394, 253, 196, 289},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GDIINFO gdi{};
    ASSERT_TRUE(Enable(c.settings, &gdi));
    EXPECT_EQ(static_cast<LONG>(gdi.ulHorzRes), c.horz);
    EXPECT_EQ(static_cast<LONG>(gdi.ulVertRes), c.vert);
    EXPECT_EQ(gdi.szlPhysSize.cx, c.phys_x);
    EXPECT_EQ(gdi.szlPhysSize.cy, c.phys_y);
    EXPECT_EQ(gdi.ptlPhysOffset.x, c.offset_x);
    EXPECT_EQ(gdi.ptlPhysOffset.y, c.offset_y);
    EXPECT_EQ(gdi.ulHorzSize, c.horz_mm);
  }
}

// A paper the settings name by its spooler form takes the form's size with
// the device's margins (the custom paper's: 3 mm at the top, 6 mm at the
// bottom); the printable area's vertical origin is the top margin.
TEST_F(PaperGeometry, FormPaperStartsBelowTheTopMargin) {
  // Item 19 carries the form's name, while item 6 below holds the value that selects a paper by
  // form.
  items_.texts = {{19, u"A4"}};
  GDIINFO gdi{};
  ASSERT_TRUE(Enable({{6, 0x10000}}, &gdi));
  EXPECT_EQ(gdi.ulHorzRes, 4762u);
  // At 600 dots per inch 3 mm is 71 dots and 6 mm is 142, so 7016 - 71 - 142 leaves 6803.
  EXPECT_EQ(gdi.ulVertRes, 6803u);
  EXPECT_EQ(gdi.ptlPhysOffset.x, 99);
  EXPECT_EQ(gdi.ptlPhysOffset.y, 71);
  EXPECT_EQ(gdi.szlPhysSize.cx, 4961);
  EXPECT_EQ(gdi.szlPhysSize.cy, 7016);
}

TEST_F(PaperGeometry, GdiInfoReportsTheDevice) {
  struct Case {
    ULONG dpi;
    ULONG aspect_xy, den_style_step, ht_pattern;
  };
  // The style step is the resolution divided by 25. The aspect value at 1200 is twice the 848 of
  // 600 dots per inch, not 1200 times the root of two cut to 1697, so recomputing it directly
  // would miss by one.
  const Case cases[] = {{600, 848, 24, 7}, {1200, 1696, 48, 11}, {300, 424, 12, 5}, {150, 212, 6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    GDIINFO gdi{};
    DEVINFO dev{};
    ASSERT_TRUE(Enable({{20, c.dpi}}, &gdi, &dev));
    EXPECT_EQ(gdi.ulVersion, 0x400u);
    EXPECT_EQ(gdi.ulTechnology, 2u);
    EXPECT_EQ(gdi.ulAspectXY, c.aspect_xy);
    EXPECT_EQ(gdi.denStyleStep, static_cast<LONG>(c.den_style_step));
    EXPECT_EQ(gdi.ulHTPatternSize, c.ht_pattern);
    EXPECT_EQ(gdi.ulLogPixelsX, c.dpi);
    EXPECT_EQ(gdi.cBitsPixel, 24u);
    EXPECT_EQ(gdi.ulNumColors, 0xFFFFFFu);
    EXPECT_EQ(gdi.ulHTOutputFormat, 2u);
    EXPECT_EQ(gdi.flTextCaps, 0x19F7u);
    EXPECT_EQ(gdi.ciDevice.Red.x, 6380);
    EXPECT_EQ(gdi.ciDevice.MagentaInYellowDye, 10000);
    EXPECT_EQ(dev.flGraphicsCaps, 0x211Fu);
    EXPECT_EQ(dev.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_EQ(dev.cFonts, 3u);  // the sample's regular faces; its bold face is not offered
  }
  GDIINFO gdi{};
  // These two items together turn the device into a one-bit one with two colours.
  ASSERT_TRUE(Enable({{15, 1}, {1333, 1}}, &gdi));
  EXPECT_EQ(gdi.cBitsPixel, 1u);
  EXPECT_EQ(gdi.ulNumColors, 2u);
}

TEST_F(PaperGeometry, CallerSizesBoundWhatIsCopied) {
  items_.values.clear();
  GDIINFO gdi{};
  gdi.ulVertRes = 77;
  DEVINFO dev{};
  dev.cFonts = 9;
  // Each size passed ends just before the field named by offsetof, so the copy must stop there:
  // the horizontal resolution arrives, while the 77 and the 9 set beforehand survive.
  QdvContext* context = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, offsetof(GDIINFO, ulVertRes), &gdi,
                                         offsetof(DEVINFO, cFonts), &dev, devobj_.hEngine, u"Lumeno",
                                         devobj_.hPrinter, &pdev_);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(gdi.ulHorzRes, 4762u);
  EXPECT_EQ(gdi.ulVertRes, 77u);
  EXPECT_EQ(dev.cFonts, 9u);
  EngDeletePalette(context->palette);
  QdvFreeContext(context);
}

TEST_F(PaperGeometry, NoContextWithoutDeviceData) {
  DEVOBJ other{};
  other.hPrinter = core_test::InstallDriver(u"No Data Driver", core_test::SampleFiles(), u"NoData");
  Kvpf::COemPDEVUni pdev;
  // The second PDEV is bound to the printer without data, so neither the handle nor the PDEV can
  // lead back to the sample's data.
  pdev.Bind(&other, nullptr);
  GDIINFO gdi{};
  DEVINFO dev{};
  EXPECT_EQ(QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                             u"NoData", other.hPrinter, &pdev),
            nullptr);
  LONG w = 0, h = 0, paper[2] = {};
  EXPECT_FALSE(QdvGetSurfaceSize(devobj_.hEngine, other.hPrinter, &pdev, &w, &h, paper));
  // This printer was opened by the test itself and is not the fixture's, so it is closed here.
  ClosePrinter(other.hPrinter);
}

TEST_F(PaperGeometry, SurfaceSizeMatchesTheEnabledSurface) {
  items_.values = {{7, 2}};
  LONG w = 0, h = 0, paper[2] = {};
  // Gives the landscape numbers of the geometry table without enabling a context, so the two ways
  // of asking must agree.
  ASSERT_TRUE(QdvGetSurfaceSize(devobj_.hEngine, devobj_.hPrinter, &pdev_, &w, &h, paper));
  EXPECT_EQ(w, 6817);
  EXPECT_EQ(h, 4762);
  EXPECT_EQ(paper[0], 7016);
  EXPECT_EQ(paper[1], 4961);
}

// What the description tells the engine of the device, read through the
// bridge on the PDEV's manager.
TEST_F(PaperGeometry, DeviceKeywordsReachTheEngine) {
  char value[32] = {};
  ASSERT_TRUE(OemGetDeviceKeyword(&pdev_, "*RMColorDevice:", sizeof value, value));
  EXPECT_STREQ(value, "COLOR");
  // "COLOR" needs six bytes with its terminator. Five are too few, and the call then empties the
  // buffer instead of leaving a cut value.
  EXPECT_FALSE(OemGetDeviceKeyword(&pdev_, "*RMColorDevice:", 5, value));
  EXPECT_STREQ(value, "");
  EXPECT_FALSE(OemGetDeviceKeyword(&pdev_, "*RMNoSuchKeyword:", sizeof value, value));
  EXPECT_FALSE(OemGetDeviceKeyword(nullptr, "*RMColorDevice:", sizeof value, value));
  char paper[8] = {};
  // Works without a PDEV; the result 9 is the Windows paper number DMPAPER_A4, and the buffer
  // takes the name.
  EXPECT_EQ(OemGetDefaultPaperSize(nullptr, paper, sizeof paper), 9);
  EXPECT_STREQ(paper, "A4");

  GDIINFO gdi{};
  DEVINFO dev{};
  QdvContext* context = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev,
                                         devobj_.hEngine, u"Lumeno", devobj_.hPrinter, &pdev_);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->color_device, 2);
  // Starting from 7 shows that the 0 found afterwards was written by the call; the font stream
  // below is checked the same way.
  BYTE mode = 7;
  EXPECT_EQ(QdvReadDeviceMode(context, &mode), kQdvOk);
  EXPECT_EQ(mode, 0);
  DWORD stream = 7;
  EXPECT_EQ(QdvReadFontStream(context, &stream), kQdvOk);
  EXPECT_EQ(stream, 0u);
  std::u16string module;
  EXPECT_EQ(QdvReadModuleKeyword(context, 5, &module), kQdvOk);
  EXPECT_EQ(module, u"bitpack.dll");
  EXPECT_EQ(QdvReadModuleKeyword(context, 1, &module), kQdvOk);
  EXPECT_EQ(module, u"LumenoNie.dll");
  EXPECT_EQ(QdvReadModuleKeyword(context, 4, &module), kQdvOk);
  EXPECT_EQ(module, u"LumenoNie.nif");
  // Index 2 has no module here and gives kQdvBad, unlike 1, 4 and 5.
  EXPECT_EQ(QdvReadModuleKeyword(context, 2, &module), kQdvBad);
  EngDeletePalette(context->palette);
  QdvFreeContext(context);
}

}  // namespace
