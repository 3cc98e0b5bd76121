// The skin's device-context tools: the scoped selectors put back what they
// replaced, once, and only when there was something to put back; the
// flicker-free context reaches a window only when it ends and draws on a
// printer directly without deleting its context.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "pal/gdi.h"
#include "pal/mfc/afxwin.h"
#include "pal/user.h"
#include "printhost/test_printer.h"
#include "sandbox.h"
#include "skin/UXDC.h"
#include "skin/UXSelect.h"
#include "support.h"

namespace {

using UXStyle::CUXSelect;

// A memory context over a 32-bit bitmap of its own.
struct MemoryDc {
  MemoryDc() {
    dc.Attach(CreateCompatibleDC(nullptr));
    bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    old = SelectObject(dc.GetSafeHdc(), bitmap);
  }
  ~MemoryDc() {
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(bitmap);
  }
  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

class SkinSelectorTest : public pal::test::SandboxTest {};

TEST_F(SkinSelectorTest, EachKindRestoresItsPreviousValueOnceAndOnlyWhenOneWasRecorded) {
  LOGFONTW lf{};
  lf.lfHeight = -20;
  CFont given;
  given.CreateFontIndirect(&lf);
  HFONT other = CreateFontIndirectW(&lf);
  const auto handle = [](HGDIOBJ object) { return reinterpret_cast<uintptr_t>(object); };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CUXSelect>(CDC*)> make;
    std::function<uintptr_t(HDC)> read;
    std::function<void(HDC, uintptr_t)> write;
    uintptr_t before, set, between;
  };
  const Case cases[] = {
      {"background mode", [](CDC* dc) { return std::make_unique<UXStyle::CUXSelBkMode>(dc, TRANSPARENT); },
       [](HDC dc) { return static_cast<uintptr_t>(GetBkMode(dc)); },
       [](HDC dc, uintptr_t v) { SetBkMode(dc, static_cast<int>(v)); }, OPAQUE, TRANSPARENT, OPAQUE},
      {"text colour", [](CDC* dc) { return std::make_unique<UXStyle::CUXSelTextColor>(dc, RGB(1, 2, 3)); },
       [](HDC dc) { return static_cast<uintptr_t>(GetTextColor(dc)); },
       [](HDC dc, uintptr_t v) { SetTextColor(dc, static_cast<COLORREF>(v)); }, RGB(200, 0, 0), RGB(1, 2, 3),
       RGB(0, 0, 200)},
      {"text alignment",
       [](CDC* dc) { return std::make_unique<UXStyle::CUXSelTextAlign>(dc, TA_BOTTOM | TA_CENTER); },
       [](HDC dc) { return static_cast<uintptr_t>(GetTextAlign(dc)); },
       [](HDC dc, uintptr_t v) { SetTextAlign(dc, static_cast<UINT>(v)); }, TA_TOP | TA_LEFT,
       TA_BOTTOM | TA_CENTER, TA_RIGHT},
      {"font", [&](CDC* dc) { return std::make_unique<UXStyle::CUXSelFont>(dc, &given); },
       [&](HDC dc) { return handle(GetCurrentObject(dc, OBJ_FONT)); },
       [](HDC dc, uintptr_t v) { SelectObject(dc, reinterpret_cast<HGDIOBJ>(v)); },
       handle(GetStockObject(SYSTEM_FONT)), handle(given.GetSafeHandle()), handle(other)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDc memory;
    HDC hdc = memory.dc.GetSafeHdc();
    c.write(hdc, c.before);
    {
      auto selector = c.make(&memory.dc);
      EXPECT_EQ(c.read(hdc), c.set);
      c.write(hdc, c.between);
    }
    // Put back when the selector ends, over what came between.
    EXPECT_EQ(c.read(hdc), c.before);

    // A context that refused the change records nothing: no value is put
    // back, even when the selector ends on a context that would take one.
    CDC refused;
    {
      auto selector = c.make(&refused);
      refused.m_hDC = hdc;
      c.write(hdc, c.between);
    }
    EXPECT_EQ(c.read(hdc), c.between);
    refused.m_hDC = nullptr;
    c.write(hdc, c.before);
  }
  DeleteObject(other);
}

class SkinDcTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::test::SandboxTest::SetUp();
    window_ = std::make_unique<pellacore::test::HostWindow>(80, 60);
    ASSERT_NE(window_->hwnd(), nullptr);
    source_.Attach(GetDC(window_->hwnd()));
  }
  void TearDown() override {
    ReleaseDC(window_->hwnd(), source_.Detach());
    window_.reset();
    pal::test::SandboxTest::TearDown();
  }
  std::unique_ptr<pellacore::test::HostWindow> window_;
  CDC source_;
};

TEST_F(SkinDcTest, BufferedDrawingReachesTheWindowOnlyAtTheEnd) {
  const COLORREF red = RGB(220, 0, 0), green = RGB(0, 160, 0);
  struct Case {
    const char* name;
    bool with_rect;
    RECT rect;
    bool copy_first;
    POINT drawn;       // where the test draws red
    POINT kept;        // a point of the buffer the test leaves alone
    COLORREF kept_at_end;
  };
  const Case cases[] = {
      {"the whole clip box, not copied", false, {}, false, {15, 15}, {70, 50}, RGB(0, 0, 0)},
      {"a rectangle, copied first", true, {20, 20, 60, 50}, true, {25, 25}, {55, 45}, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT all{0, 0, 80, 60};
    source_.FillSolidRect(&all, green);
    {
      CUXDC dc(&source_, c.with_rect ? &c.rect : nullptr, c.copy_first);
      EXPECT_NE(dc.GetSafeHdc(), source_.GetSafeHdc());
      RECT spot{c.drawn.x - 3, c.drawn.y - 3, c.drawn.x + 3, c.drawn.y + 3};
      dc.FillSolidRect(&spot, red);
      // Drawn in the source's coordinates, in the buffer only.
      EXPECT_EQ(dc.GetPixel(c.drawn.x, c.drawn.y), red);
      EXPECT_EQ(source_.GetPixel(c.drawn.x, c.drawn.y), green);
    }
    EXPECT_EQ(source_.GetPixel(c.drawn.x, c.drawn.y), red);
    EXPECT_EQ(source_.GetPixel(c.kept.x, c.kept.y), c.kept_at_end);
    // Outside the rectangle the window is untouched.
    if (c.with_rect) {
      EXPECT_EQ(source_.GetPixel(5, 5), green);
    }
  }
}

class SkinPrinterDcTest : public pal::test::SandboxTest {};

TEST_F(SkinPrinterDcTest, APrinterIsDrawnOnDirectlyAndKeepsItsContext) {
  ASSERT_NO_FATAL_FAILURE(pal::test::AddTestPrinter(u"Desk"));
  HDC printer = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  CDC source;
  source.Attach(printer);
  source.m_bPrinting = TRUE;
  const int width = GetDeviceCaps(printer, HORZRES);
  ASSERT_GT(width, 0);
  {
    CUXDC dc(&source);
    EXPECT_EQ(dc.GetSafeHdc(), printer);
    EXPECT_TRUE(dc.IsPrinting());
  }
  // The context is still the printer's.
  EXPECT_EQ(GetDeviceCaps(printer, HORZRES), width);
  EXPECT_EQ(source.Detach(), printer);
  EXPECT_TRUE(DeleteDC(printer));
}

}  // namespace
