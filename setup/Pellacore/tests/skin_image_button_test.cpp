// The picture buttons: which bitmaps each pointer event loads, the click on
// release inside and on Enter, the fallback to the normal picture, the text
// lines over a tile, and a page of them pinned by a golden PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"
#include "golden.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXButtonImage.h"
#include "skin/UXDialog.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXButtonImage;

// Sends pointer and key messages to picture buttons on a page that records commands, and checks
// what they lead to: the bitmap ids loaded, the commands received and the pixels drawn. The
// fixture owns the page and one round button; the tile tests add controls of their own to the same
// page. The loaded ids change while a message is handled, so they are compared straight after it
// without painting. The last test saves the whole page as one picture and compares it with a
// stored PNG.
constexpr UINT kBack = 1011, kTile = 1034;

// A skin dialog that keeps the commands it is sent.
class CommandDialog : public UXStyle::CUXDialog {
 public:
  struct Command {
    WORD id, code;
    LPARAM lParam;
  };
  std::vector<Command> commands;

 protected:
  // Returning TRUE without calling the base class ends the command here, so a click is only
  // recorded and cannot set off the dialog's own handling.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
    return TRUE;
  }
};

class SkinImageButtonTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // The rectangle makes the client area 47 by 47, so the coordinates 0 to 46 are inside it; the
    // tests' points rely on this.
    ASSERT_TRUE(back_.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(55, 147, 102, 194), &*page_, kBack));
  }
  void Send(UINT message, int x, int y) { back_.SendMessage(message, 0, MAKELPARAM(x, y)); }
  std::vector<UINT> Loaded() const { return {back_.LoadedIds(), back_.LoadedIds() + 4}; }

  // Declared before the button so that the parent window exists first and, members being destroyed
  // in reverse, outlives its child.
  ModelessSkinDialog<CommandDialog> page_;
  CUXButtonImage back_;
};

TEST_F(SkinImageButtonTest, EachPointerEventLoadsItsBitmaps) {
  ASSERT_TRUE(back_.SetBitmapIds(2030, 0, 2032, 2031, 2033));
  struct Case {
    const char* event;
    UINT message;
    int x, y;
    // The rows run on one button, so their order matters. Moving on puts 2031 in the normal and
    // focus places and 2030 in the selected one, which was 0; pressing puts 2032 in normal and
    // 2031 in selected; releasing returns only selected to 2030; leaving returns normal to 2030.
    std::vector<UINT> want;  // normal, selected, focus and disabled places
    BOOL pressed;
  } const cases[] = {
      {"ids set: as given", 0, 0, 0, {2030, 0, 2032, 2033}, FALSE},
      {"pointer moves over it", WM_MOUSEMOVE, 20, 20, {2031, 2030, 2031, 2033}, FALSE},
      {"pointer moves off it", WM_MOUSEMOVE, 80, 20, {2030, 2030, 2032, 2033}, FALSE},
      {"pointer back over it", WM_MOUSEMOVE, 10, 10, {2031, 2030, 2031, 2033}, FALSE},
      {"button goes down", WM_LBUTTONDOWN, 10, 10, {2032, 2031, 2032, 2033}, TRUE},
      {"moves while pressed change nothing", WM_MOUSEMOVE, 90, 90, {2032, 2031, 2032, 2033}, TRUE},
      {"button comes up", WM_LBUTTONUP, 10, 10, {2032, 2030, 2032, 2033}, FALSE},
      {"pointer leaves", WM_MOUSELEAVE, 0, 0, {2030, 2030, 2032, 2033}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    if (c.message) Send(c.message, c.x, c.y);
    EXPECT_EQ(Loaded(), c.want);
    EXPECT_EQ(back_.IsPressed(), c.pressed);
  }
  EXPECT_FALSE(back_.IsTrackingLeave());
}

TEST_F(SkinImageButtonTest, OnlyAReleaseInsideClicksAndEnterNamesTheButton) {
  back_.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  struct Case {
    int up_x, up_y;
    // 46,46 is the last pixel inside and still clicks; 200 lies past the right edge and -5 above
    // the top.
    size_t clicks;
  } const cases[] = {{20, 20, 1}, {200, 20, 0}, {20, -5, 0}, {46, 46, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.up_x << "," << c.up_y);
    page_->commands.clear();
    Send(WM_LBUTTONDOWN, 20, 20);
    Send(WM_LBUTTONUP, c.up_x, c.up_y);
    ASSERT_EQ(page_->commands.size(), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(page_->commands[0].id, kBack);
      EXPECT_EQ(page_->commands[0].code, BN_CLICKED);
      EXPECT_EQ(page_->commands[0].lParam, 0);
    }
    // The capture lets the button see a release outside itself; it must be given up even when no
    // click results, or the pointer would stay tied to the button.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }
  page_->commands.clear();
  MSG enter{};
  enter.hwnd = back_.m_hWnd;
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  EXPECT_TRUE(back_.PreTranslateMessage(&enter));
  ASSERT_EQ(page_->commands.size(), 1u);
  EXPECT_EQ(page_->commands[0].code, BN_CLICKED);
  EXPECT_EQ(page_->commands[0].lParam, reinterpret_cast<LPARAM>(back_.m_hWnd));
  MSG other = enter;
  other.wParam = VK_SPACE;
  EXPECT_FALSE(back_.PreTranslateMessage(&other));
}

TEST_F(SkinImageButtonTest, WithOnlyANormalIdEveryStateShowsThatPicture) {
  ASSERT_TRUE(back_.SetBitmapIds(2030, 0, 0, 0, 0));
  // The reference picture, drawn with state 0; the other states must match it at the sampled
  // points.
  pal::test::Canvas normal(47, 47);
  DRAWITEMSTRUCT item{ODT_BUTTON, kBack, 0, ODA_DRAWENTIRE, 0, back_.m_hWnd, normal.dc, {0, 0, 47, 47}, 0};
  back_.DrawItem(&item);
  for (UINT state : {UINT{ODS_SELECTED}, UINT{ODS_FOCUS}, UINT{ODS_DISABLED}, UINT{ODS_SELECTED | ODS_FOCUS}}) {
    SCOPED_TRACE(state);
    pal::test::Canvas canvas(47, 47);
    item.hDC = canvas.dc;
    item.itemState = state;
    back_.DrawItem(&item);
    for (POINT p : {POINT{23, 2}, POINT{23, 23}, POINT{15, 23}, POINT{0, 0}})
      EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), GetPixel(normal.dc, p.x, p.y)) << p.x << "," << p.y;
  }
  // Without this, blank canvases would agree with one another and the loop above would prove
  // nothing.
  EXPECT_NE(GetPixel(normal.dc, 23, 2), GetPixel(normal.dc, 23, 10));  // the ring was drawn
  CUXButtonImage missing;
  EXPECT_FALSE(missing.SetBitmapIds(4999, 2030, 0, 0, 0));
}

TEST_F(SkinImageButtonTest, TextLinesSplitAtTheMarkFromTheirEdge) {
  auto line = [](const std::u16string& text, UINT anchor, int offset, int left, int height) {
    ImageButtonTextLine l;
    l.text = text;
    l.anchor = anchor;
    l.offset = offset;
    l.left = left;
    l.lineHeight = height;
    return l;
  };
  using Placed = std::vector<std::pair<std::u16string, RECT>>;
  struct Case {
    const char* name;
    ImageButtonTextLine line;
    // The area is 380 by 300. From the top, lines start at the offset and step down by the line
    // height: 80, 102, 124. From the bottom, the last part comes first and ends at 300 less the
    // offset: with offset 20 and height 20 it takes 260 to 280, and the part before it 240 to 260.
    // Anchor 3 sets both bits and is taken as bottom.
    Placed want;
  } const cases[] = {
      {"one line from the top", line(u"Quick Setup", 1, 20, 0, 40), {{u"Quick Setup", {0, 20, 380, 60}}}},
      {"one line from the bottom", line(u"Go", 2, 50, 10, 22), {{u"Go", {10, 228, 380, 250}}}},
      {"a block from the bottom: the last part lowest",
       line(u"PCL driver{\\n}Scan driver", 2, 20, 50, 20),
       {{u"Scan driver", {50, 260, 380, 280}}, {u"PCL driver", {50, 240, 380, 260}}}},
      {"a block from the top: the first part highest",
       line(u"one{\\n}two{\\n}three", 1, 80, 0, 22),
       {{u"one", {0, 80, 380, 102}}, {u"two", {0, 102, 380, 124}}, {u"three", {0, 124, 380, 146}}}},
      {"empty parts take no line",
       line(u"a{\\n}{\\n}b{\\n}", 1, 0, 0, 10),
       {{u"a", {0, 0, 380, 10}}, {u"b", {0, 10, 380, 20}}}},
      {"the bottom wins when both are set", line(u"x", 3, 0, 0, 10), {{u"x", {0, 290, 380, 300}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placed got = CImageButtonEx::PlaceTextLine(c.line, 380, 300);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.want[i].first);
      EXPECT_EQ(CRect(got[i].second), CRect(c.want[i].second));
    }
  }
  CImageButtonEx tile;
  // -1 means not given: the anchor, offset and first format are kept as 0 instead of wrapping to a
  // huge unsigned value.
  tile.AddTextLine(u"x", -1, -1, -1, -1, -1, 16, 22, TRUE);
  const ImageButtonTextLine& kept = tile.TextLines().back();
  EXPECT_EQ(kept.anchor, 0u);
  EXPECT_EQ(kept.offset, 0);
  EXPECT_EQ(kept.formatA, 0u);
  EXPECT_EQ(kept.pointSize, 16);
  EXPECT_TRUE(kept.bold);
}

TEST_F(SkinImageButtonTest, ATileReloadsItsPicturesOncePerEntryAndLaysOutItsAreas) {
  CImageButtonEx tile;
  ASSERT_TRUE(tile.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(120, 200, 500, 500), &*page_, kTile));
  tile.SetBitmapIds(337, 339, 1767, 338, 0);
  const int loads = tile.LoadCount();
  for (int x : {10, 40, 90, 200}) tile.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 30));
  EXPECT_EQ(tile.LoadCount(), loads + 1);
  EXPECT_EQ(tile.LoadedIds()[0], 338u);
  tile.SendMessage(WM_MOUSELEAVE, 0, 0);
  tile.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
  tile.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 50));
  // Leaving loads the normal pictures again and coming back loads the hover ones, two more on top
  // of the first entry; the second move, at 60,50, adds none.
  EXPECT_EQ(tile.LoadCount(), loads + 3);
  struct Case {
    // Bits 1 and 2 choose the title and the text, and 7 adds the picture. The tile is kept between
    // rows, so the empty rectangles expect CalcLayout to clear what the row before left: the title
    // set under 1 must be gone under 2.
    UINT flags;
    CRect title, text, picture;
  } const cases[] = {
      {1, {0, 35, 380, 75}, {}, {}},
      {2, {}, {20, 264, 360, 286}, {}},
      {7, {0, 35, 380, 75}, {20, 264, 360, 286}, {20, 264, 380, 286}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    tile.SetLayoutFlags(c.flags);
    tile.CalcLayout();
    EXPECT_EQ(CRect(tile.TitleRect()), c.title);
    EXPECT_EQ(CRect(tile.TextRect()), c.text);
    EXPECT_EQ(CRect(tile.PictureRect()), c.picture);
  }
  tile.CreateDefaultFont();
  LOGFONTW font{};
  ASSERT_TRUE(tile.DefaultFont().GetLogFont(&font));
  EXPECT_EQ(font.lfHeight, 21);
  EXPECT_EQ(font.lfWeight, 400);
}

// The main menu's tiles beside the round Back button: the quick set-up tile
// with its three text lines, the driver and software tiles with one each,
// the driver tile under the pointer.
TEST_F(SkinImageButtonTest, APageOfImageButtonsMatchesItsGoldenPng) {
  page_->SetWindowPos(nullptr, 0, 0, 1024, 600, SWP_NOZORDER);
  back_.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  CImageButtonEx quick, driver, software;
  ASSERT_TRUE(quick.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(40, 120, 490, 540), &*page_, kTile));
  ASSERT_TRUE(driver.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(520, 240, 740, 500), &*page_, 1019));
  ASSERT_TRUE(software.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(760, 240, 980, 500), &*page_, 1014));
  quick.SetBitmapIds(337, 339, 1767, 338, 0);
  quick.AddTextLine(u"Quick Setup", 1, 20, -1, DT_CENTER, -1, 26, 40, FALSE);
  quick.AddTextLine(u"Printer and Wi-Fi setup", 1, 80, -1, DT_CENTER, -1, 16, 22, FALSE);
  // The tile is 420 high, so the block ends at 400: Scan driver takes 380 to 400, PCL driver 360
  // to 380 and Installs: 340 to 360, clear of the upper lines, which end at 102.
  quick.AddTextLine(u"Installs:{\\n}PCL driver{\\n}Scan driver", 2, 20, 50, -1, -1, 14, 20, FALSE);
  driver.SetBitmapIds(333, 335, 1766, 334, 0);
  driver.AddTextLine(u"Install Drivers", 2, 50, -1, DT_CENTER, -1, 16, 22, FALSE);
  software.SetBitmapIds(314, 316, 1765, 315, 0);
  software.AddTextLine(u"Install Software", 2, 50, -1, DT_CENTER, -1, 16, 22, FALSE);
  // Comes after SetBitmapIds so that the hover id 334 is known when the pointer arrives.
  driver.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  const std::u16string out = u"C:\\image_buttons.png";
  ASSERT_TRUE(pal::ui::SavePicture(page_.hwnd(), out));
  EXPECT_TRUE(
      pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / "image_buttons.png"));
}

}  // namespace
}  // namespace pellacore::test
