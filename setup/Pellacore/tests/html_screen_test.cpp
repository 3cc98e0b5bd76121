// The HTML renderer on the composed screen, as the user sees its texts:
// pinned by golden pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "golden.h"
#include "pal/paths.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/HtmlDrawer.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// A white window that draws one text with the renderer on each paint.
class HtmlPage {
 public:
  // The object goes to CreateWindowExW as the creation parameter, from where Proc stores it in the
  // window. The members are built before this body runs, so drawer_ is ready for the first paint.
  HtmlPage(const char16_t* text, RECT place) : text_(text) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"HtmlPage";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"HtmlPage", u"", WS_POPUP | WS_VISIBLE, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, this);
  }
  // The window goes first, while drawer_ still exists, so no late paint can reach a destroyed
  // member.
  ~HtmlPage() { DestroyWindow(window_); }
  CHtmlDrawer& drawer() { return drawer_; }

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the message that carries the creation parameter. Messages before it find no
    // stored pointer and fall through to DefWindowProcW, which is why the paint branch tests self.
    if (message == WM_NCCREATE)
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<HtmlPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && self) {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      // A margin of 10 pixels on each side: the test's window is 280 wide, so the text wraps at
      // 260.
      client = RECT{client.left + 10, client.top + 10, client.right - 10, client.bottom - 10};
      self->drawer_.m_maxWidth = client.right - client.left;
      self->drawer_.m_fitToMaxWidth = true;
      SIZE size{};
      // Measure has to come first. It takes the text and lays it out at m_maxWidth, while Draw
      // gets no text of its own and paints that layout.
      self->drawer_.Measure(dc, self->text_, &size);
      self->drawer_.Draw(dc, client);
      EndPaint(window, &paint);
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const char16_t* text_;
  HWND window_ = nullptr;
  CHtmlDrawer drawer_;
};

class HtmlScreenTest : public pal::test::SandboxTest {
 protected:
  // The screen size is set before a window exists, so the saved picture is 320 by 240 in each run.
  void SetUp() override {
    sandbox_.Set("screen.width", "320");
    sandbox_.Set("screen.height", "240");
  }
  ::testing::AssertionResult Matches(const char* golden) {
    const fs::path picture = root() / "screen.png";
    if (!pal::ui::SaveScreen(pal::ToWindowsPath(picture))) return ::testing::AssertionFailure() << "no screen";
    return pal::test::MatchesGolden(picture, fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
};

TEST_F(HtmlScreenTest, AJustifiedParagraphMatchesItsGoldenPng) {
  // The page must stay alive until Matches has saved the screen, since its destructor takes the
  // window away.
  HtmlPage page(u"<h2>Installing the driver</h2><br><justify>The printer driver is installed on this computer, "
                u"then the printer is added to the list of printers. A test page shows that it prints; "
                u"<b>nothing</b> is sent to the printer before you choose <i>Next</i>.<br>"
                u"This last line stays as it is.</justify><br><center><font color=#2AACE9>&bull; Centred &amp; "
                u"coloured &bull;</font></center>",
                RECT{20, 20, 300, 220});
  EXPECT_TRUE(Matches("justified_paragraph.png"));
}

}  // namespace
}  // namespace pellacore::test
