// The translucent veil: whatever lies below it shows at half its
// brightness, whatever colour it was given, and nothing beside it changes;
// pinned by pixels and by a golden PNG of a coloured dialog half veiled.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/gdi.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXStaticTransparency.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// A dialog-like window in colours of its own: a yellow ground with a red
// and a blue panel.
LRESULT GroundProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    RECT r{};
    GetClientRect(window, &r);
    const struct {
      RECT rect;
      COLORREF color;
    } parts[] = {{r, RGB(240, 220, 40)}, {{20, 20, 120, 100}, RGB(220, 0, 0)}, {{140, 20, 240, 100}, RGB(0, 60, 200)}};
    for (const auto& part : parts) {
      HBRUSH brush = CreateSolidBrush(part.color);
      FillRect(dc, &part.rect, brush);
      DeleteObject(brush);
    }
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class SkinVeilTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::test::SandboxTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = GroundProc;
    wc.lpszClassName = u"VeilGround";
    RegisterClassExW(&wc);
    host_ = std::make_unique<pellacore::test::HostWindow>(260, 140, u"VeilGround");
    ground_ = host_->hwnd();
    ASSERT_NE(ground_, nullptr);
  }
  void TearDown() override {
    host_.reset();
    pal::test::SandboxTest::TearDown();
  }
  std::unique_ptr<pellacore::test::HostWindow> host_;
  HWND ground_ = nullptr;
};

TEST_F(SkinVeilTest, DarkensWhatLiesBelowToHalfWhateverItsColour) {
  struct Point {
    int x, y;
    COLORREF below;
  };
  const Point under[] = {{60, 60, RGB(220, 0, 0)}, {10, 10, RGB(240, 220, 40)}, {128, 60, RGB(240, 220, 40)}};
  for (COLORREF given : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 200, 0)}) {
    SCOPED_TRACE(given);
    UXStyle::CUXStaticTransparency veil;
    veil.SetColor(given);
    // Over the left half only.
    ASSERT_TRUE(veil.Create(u"", WS_VISIBLE, RECT{0, 0, 130, 140}, CWnd::FromHandle(ground_), 1));
    pal::ui::PaintWindow(ground_);
    for (const Point& p : under) {
      const COLORREF seen = pal::ui::PictureColor(ground_, p.x, p.y);
      const BYTE parts[3][2] = {{GetRValue(seen), GetRValue(p.below)},
                                {GetGValue(seen), GetGValue(p.below)},
                                {GetBValue(seen), GetBValue(p.below)}};
      for (const auto& part : parts) EXPECT_NEAR(part[0], part[1] / 2, 1) << p.x << "," << p.y;
    }
    // Beside it, the dialog as it is.
    EXPECT_EQ(pal::ui::PictureColor(ground_, 190, 60), RGB(0, 60, 200));
    EXPECT_EQ(pal::ui::PictureColor(ground_, 250, 130), RGB(240, 220, 40));
    veil.DestroyWindow();
  }
}

TEST_F(SkinVeilTest, VeiledDialogMatchesItsGoldenPng) {
  UXStyle::CUXStaticTransparency veil;
  veil.SetColor(RGB(255, 0, 255));
  ASSERT_TRUE(veil.Create(u"", WS_VISIBLE, RECT{0, 0, 130, 140}, CWnd::FromHandle(ground_), 1));
  const std::u16string out = u"C:\\veil.png";
  ASSERT_TRUE(pal::ui::SavePicture(ground_, out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "veil.png"));
}

}  // namespace
