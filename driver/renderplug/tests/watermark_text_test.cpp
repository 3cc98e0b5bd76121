// A text watermark drawn on the job's own printer DC reaches the page: the
// added-content drawing draws through the layer's printer DC, the rendering
// plug-in (the real module, loaded by the DC's print core) turns the text
// into its printer stream, and the tests' own decoder paints the page back.
// The printed ink is compared with the layer's screen drawing of the same
// call.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleDriver.h"
#include "WatermarkOnDC.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

constexpr LONG kWindow = 1600;  // the part of the page compared, in device pixels

// Which pixels of a window carry ink.
struct InkMask {
  std::vector<bool> inked = std::vector<bool>(static_cast<size_t>(kWindow) * kWindow);
  long count = 0;
  RECT box{kWindow, kWindow, -1, -1};
  void Mark(long x, long y) {
    inked[static_cast<size_t>(y) * kWindow + x] = true;
    ++count;
    box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
               std::max<LONG>(box.bottom, y)};
  }
};

InkMask InkOf(const qdvdecode::Raster& page) {
  InkMask mask;
  for (long y = 0; y < kWindow; ++y)
    for (long x = 0; x < kWindow; ++x)
      if (page.At(x, y) != 0xFFFFFF) mask.Mark(x, y);
  return mask;
}

InkMask InkOf(HDC dc) {
  InkMask mask;
  for (long y = 0; y < kWindow; ++y)
    for (long x = 0; x < kWindow; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) mask.Mark(x, y);
  return mask;
}

class WatermarkOnPrinterDc : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    core_test::PutCopy(core_test::kStaging + u"renderplug.dll", RENDERPLUG_MODULE);
    sample_ = std::make_unique<engine_test::SampleEngine>("0", u"renderplug.dll", u"renderplug.dll");
    ASSERT_NE(sample_->printer(), nullptr);
    // The plug-in's process-wide objects live until the process ends, as in
    // the spooler: the module the DC loads stays loaded.
    static HMODULE plugin = LoadLibraryW((core_test::kDriverFolder + u"renderplug.dll").c_str());
    ASSERT_NE(plugin, nullptr);
    record_.resize(44);
    const RECT area{0, 0, kWindow, kWindow};
    std::memcpy(record_.data() + Kvpf::kPageRecordPlacedArea, &area, sizeof area);
    std::memcpy(record_.data() + Kvpf::kPageRecordTiledArea, &area, sizeof area);
  }
  void TearDown() override { sample_.reset(); }

  // The drawing on one page of a job through the printer DC; the job's bytes.
  template <typename Draw>
  std::string Print(Draw draw) {
    HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &devmode_);
    EXPECT_NE(dc, nullptr) << GetLastError();
    if (!dc) return {};
    DOCINFOW info{sizeof info, u"Watermarked", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0) << GetLastError();
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    std::ifstream in(pal::spooler::SpoolFileOf(static_cast<DWORD>(job)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<engine_test::SampleEngine> sample_;
  DEVMODEW devmode_ = engine_test::SampleDevmode();
  std::vector<BYTE> record_;
};

TEST_F(WatermarkOnPrinterDc, TurnedTextShowsWhereTheScreenDrawingPutsIt) {
  LOGFONTW font{};
  font.lfHeight = -150;  // a 18-point text at 600 dots per inch
  font.lfWeight = 700;
  font.lfEscapement = font.lfOrientation = 450;
  const Kvpf::DcDrawContext draw{nullptr, &devmode_, Kvpf::kDcDrawWatermark};
  Kvpf::WatermarkData data{};
  struct Case {
    const char* name;
    WORD border;
  } cases[] = {{"text", Kvpf::kDcBorderNone}, {"framed", Kvpf::kDcBorderSquare}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Print([&](HDC dc) {
      EXPECT_TRUE(Kvpf::DrawRotatedText(draw, dc, record_.data(), 0x202, font, u"DRAFT", RGB(0, 0, 0), c.border,
                                        true, data));
    });
    const auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWindow, kWindow, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    const InkMask printed = InkOf(pages[0]);

    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWindow, kWindow, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(screen, bitmap);
    PatBlt(screen, 0, 0, kWindow, kWindow, WHITENESS);
    ASSERT_TRUE(Kvpf::DrawRotatedText(draw, screen, record_.data(), 0x202, font, u"DRAFT", RGB(0, 0, 0), c.border,
                                      true, data));
    const InkMask drawn = InkOf(screen);
    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);

    ASSERT_GT(drawn.count, 1000);
    // The same turned text in the same place: the extents agree within a
    // few pixels and nearly every inked pixel is inked in both.
    EXPECT_NEAR(printed.box.left, drawn.box.left, 3);
    EXPECT_NEAR(printed.box.top, drawn.box.top, 3);
    EXPECT_NEAR(printed.box.right, drawn.box.right, 3);
    EXPECT_NEAR(printed.box.bottom, drawn.box.bottom, 3);
    long both = 0;
    for (size_t i = 0; i < drawn.inked.size(); ++i) both += drawn.inked[i] && printed.inked[i];
    const long either = drawn.count + printed.count - both;
    EXPECT_GT(static_cast<double>(both) / either, 0.9) << both << " of " << either;
    // Turned by 45 degrees: the ink's box is about as tall as it is wide.
    const double width = drawn.box.right - drawn.box.left, height = drawn.box.bottom - drawn.box.top;
    EXPECT_NEAR(height / width, 1.0, 0.35);
  }
}

}  // namespace
