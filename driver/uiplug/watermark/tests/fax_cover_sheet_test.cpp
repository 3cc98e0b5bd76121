// The cover sheet of a direct fax on the sample printer: the page frame in
// each page-description language, what the page carries, and the page
// Ghostscript renders from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FaxCoverSheetJob.h"
#include "ghostscript.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "sample_manager.h"

namespace {

using Kvpf::CoverSheetDescription;

class FaxCoverSheet : public watermark_test::SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    printer_ = watermark_test::InstallTestRenderPrinter(u"Orbel Lumeno 4200 (cover)", u"LumenoCover");
    ASSERT_NE(printer_, nullptr);
    MakeManager(printer_, watermark_test::CoreKind::PostScript, 600);
    mgr_->planted = {{"PDLKind", "PS"}};
    data_.SetDeviceModelMgr(mgr_.get());
    Kvpf::CDeviceDescription_PlugIn* description = mgr_->GetDescription();
    ASSERT_NE(description, nullptr);
    layout_.Initialize(description, mgr_.get());
    resources_ = std::make_unique<Kvpf::CResourceHandler>(description->GetDescriptionFolder());
    data_.SetLayoutHandler(&layout_);
    data_.SetResourceHandler(resources_.get());
  }
  void TearDown() override {
    data_.SetLayoutHandler(nullptr);
    data_.SetResourceHandler(nullptr);
    mgr_.reset();
    if (printer_) ClosePrinter(printer_);
  }
  std::string Generate(const CoverSheetDescription& cover, const std::string& pdl = "PS") {
    mgr_->planted["PDLKind"] = pdl;
    Kvpf::CFaxCoverSheetJobGenerator<Kvpf::CDeviceModelMgr> generator(new Kvpf::GDIInfo);
    std::unique_ptr<Kvpf::SpoolBuffer> page = generator.Generate(&data_, printer_, cover, &devmode_);
    return page ? page->str() : "<null>";
  }
  // Rows of the rendered page that carry ink, first and last.
  static std::pair<int, int> InkedRows(const gs_test::Raster& page, int* leftmost) {
    int first = -1, last = -1;
    *leftmost = 1 << 30;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        if (page.Pixel(x, y) != 0xFFFFFF) {
          if (first < 0) first = y;
          last = y;
          *leftmost = std::min(*leftmost, x);
        }
    return {first, last};
  }

  HANDLE printer_ = nullptr;
  Kvpf::CDataMgr data_;
  Kvpf::CLayoutHandler layout_;
  std::unique_ptr<Kvpf::CResourceHandler> resources_;
};

std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(FaxCoverSheet, AnEmptyCoverSheetIsOnlyTheFrame) {
  // No sender lines, no recipients, no message: the frame alone. 600 dots
  // per inch make the last scale 72/600, written with two decimals.
  const std::string ps_a4 =
      "%%DFax Cover Sheet\r\nsave\r\n<</PageSize [595 842]>>setpagedevice\r\n0 842 translate\r\n"
      "1.00 -1.00 scale\r\n0.12 0.12 scale\r\nshowpage\r\nrestore\r\n";
  const std::string ps_letter =
      "%%DFax Cover Sheet\r\nsave\r\n<</PageSize [612 792]>>setpagedevice\r\n0 792 translate\r\n"
      "1.00 -1.00 scale\r\n0.12 0.12 scale\r\nshowpage\r\nrestore\r\n";
  const struct {
    BYTE paper;
    const char* pdl;
    std::string frame;
  } cases[] = {
      {0, "PS", ps_a4},
      {1, "PS", ps_letter},
      {0, "PCL", Bytes({0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x02, 0xF8, 0x25, 0xC0, 0x01, 0xF8, 0x26, 0x43, 0x61, 0x60, 0x44})},
      {1, "PCL", Bytes({0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x00, 0xF8, 0x25, 0xC0, 0x01, 0xF8, 0x26, 0x43, 0x61, 0x60, 0x44})},
      // A paper without a media code: only the orientation ahead of the page.
      {7, "PCL", Bytes({0xC0, 0x00, 0xF8, 0x28, 0x60, 0x44})},
  };
  for (const auto& c : cases) {
    CoverSheetDescription cover;
    cover.paper = c.paper;
    cover.senderBlock = 1;  // set, but without a line to show
    cover.recipientMode = 1;
    EXPECT_EQ(Generate(cover, c.pdl), c.frame) << c.pdl << " paper " << int{c.paper};
  }
}

TEST_F(FaxCoverSheet, WithoutPrinterJobSettingsOrAKnownLanguageNothingIsMade) {
  CoverSheetDescription cover;
  cover.message = u"Hello";
  Kvpf::CFaxCoverSheetJobGenerator<Kvpf::CDeviceModelMgr> generator;
  EXPECT_EQ(generator.Generate(&data_, nullptr, cover, &devmode_)->size(), 0u);
  EXPECT_EQ(generator.Generate(&data_, printer_, cover, nullptr)->size(), 0u);
  EXPECT_EQ(generator.Generate(nullptr, printer_, cover, &devmode_)->size(), 0u);
  EXPECT_EQ(Generate(cover, "PCL5"), "");
}

TEST_F(FaxCoverSheet, RecipientsOfAListAreDrawnJoinedByOneSpace) {
  CoverSheetDescription list;
  list.recipientMode = 1;
  list.recipients = {u"Ann Lee", u"Bob Ray"};
  CoverSheetDescription text;
  text.recipientMode = 2;
  text.recipientText = u"Ann Lee Bob Ray";
  const std::string drawn = Generate(list, "PCL");
  EXPECT_GT(drawn.size(), 100u);
  EXPECT_EQ(drawn, Generate(text, "PCL"));
  text.recipientText = u"Ann LeeBob Ray";
  EXPECT_NE(drawn, Generate(text, "PCL"));
}

TEST_F(FaxCoverSheet, AnEmptyLabelledSenderLineIsLeftOutWithItsLabel) {
  CoverSheetDescription only_a;
  only_a.senderBlock = 1;
  only_a.sender1 = u"Ann Lee";
  CoverSheetDescription only_b = only_a;
  only_a.senderA = u"";
  only_b.senderB = u"";
  EXPECT_EQ(Generate(only_a), Generate(only_b));
  CoverSheetDescription with_a = only_a;
  with_a.senderA = u"555";
  EXPECT_GT(Generate(with_a).size(), Generate(only_a).size());
  // Without any line of its own the block is not drawn at all, title included.
  CoverSheetDescription none;
  none.senderBlock = 1;
  none.senderB = u"";
  CoverSheetDescription off = with_a;
  off.senderBlock = 0;
  EXPECT_EQ(Generate(none), Generate(CoverSheetDescription{}));
  EXPECT_EQ(Generate(off), Generate(CoverSheetDescription{}));
}

TEST_F(FaxCoverSheet, GhostscriptShowsTheBlocksInsideTheLayoutBox) {
  // Sender, recipients and a message wrapped over many lines, all inside
  // the page's text area.
  std::u16string long_message;
  for (int i = 0; i < 60; ++i) long_message += u"The quick brown fox jumps over the lazy dog. ";
  const struct {
    BYTE paper;
    int width, height, lowest;
  } cases[] = {{0, 595, 842, static_cast<int>(11.2 * 72)}, {1, 612, 792, static_cast<int>(10.5 * 72)}};
  for (const auto& c : cases) {
    CoverSheetDescription cover;
    cover.paper = c.paper;
    cover.senderBlock = 1;
    cover.sender1 = u"Ann Lee";
    cover.senderA = u"555 0100";
    cover.recipientMode = 1;
    cover.recipients = {u"Bob Ray", u"Cy Dunn"};
    cover.message = long_message;
    const gs_test::Raster page = gs_test::RenderDocument(Generate(cover), root());
    ASSERT_EQ(page.width, c.width);
    ASSERT_EQ(page.height, c.height);
    int left = 0;
    const auto [first, last] = InkedRows(page, &left);
    // The box begins an inch and a half from the top, half an inch from the left.
    EXPECT_NEAR(first, 108, 6) << int{c.paper};
    EXPECT_NEAR(left, 36, 4) << int{c.paper};
    EXPECT_LE(last, c.lowest) << int{c.paper};
    EXPECT_GT(last, first + 500) << "the long message wraps over many lines";
    // Black text only.
    size_t black = 0;
    for (size_t i = 0; i + 2 < page.rgb.size(); i += 3)
      if (page.rgb[i] == 0 && page.rgb[i + 1] == 0 && page.rgb[i + 2] == 0) ++black;
    EXPECT_GT(black, 2000u);
  }
}

}  // namespace
