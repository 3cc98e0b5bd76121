// Edits and list boxes as a sheet uses them: undo, the password character
// set and cleared, read-only, the formatting rectangle and margins, and tab
// stops in painted rows.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control_host.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

// The buffer holds 63 characters and the closing NUL, so a longer window text would come back cut.
// Keep texts in these tests shorter than that.
std::u16string TextOf(HWND window) {
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// The pixels of a window's picture, row by row.
std::vector<COLORREF> Pixels(HWND window) {
  // Painting first makes the picture show the state left by the messages sent just before.
  pal::ui::PaintWindow(window);
  RECT r{};
  GetClientRect(window, &r);
  std::vector<COLORREF> out;
  // The client rectangle starts at 0,0, so right and bottom are its width and height. The vector
  // keeps no width, so two pictures compare meaningfully only for windows of equal size.
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) out.push_back(pal::ui::PictureColor(window, x, y));
  return out;
}

class EditListBoxTest : public pal::test::SandboxTest {
 protected:
  // gtest builds a new fixture for each test, so control ids can start again at 1 and no text or
  // undo state carries over.
  pal::test::ControlHost host_{300, 200};
};

TEST_F(EditListBoxTest, EditMessagesAnswerAsWindowsDoes) {
  HWND edit = host_.Add(u"Edit", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 22, 1, u"Letter");
  // Sends one WM_CHAR per character straight to the edit, so neither focus nor a message loop is
  // involved.
  auto type = [&](const char16_t* text) {
    for (const char16_t* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 0);
  };
  // One step of a session: act sends the messages and returns the answer to check, while text and
  // can_undo describe the edit afterwards.
  struct Case {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::u16string text;
    bool can_undo;
  };
  // The cases form one sequence, each starting from the state the one before left. With "Letter"
  // selected, typing "!" gives "!", the first undo gives "Letter" and the second gives "!" again.
  // Reordering or removing a case changes what the later ones see.
  const Case cases[] = {
      {"typing can be undone", [&] { type(u"!"); return SendMessageW(edit, EM_CANUNDO, 0, 0); }, TRUE, u"!",
       true},
      {"undo brings the text back", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, TRUE, u"Letter", true},
      {"undo again redoes", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, TRUE, u"!", true},
      {"emptying the buffer leaves nothing to undo", [&] { return SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0); },
       0, u"!", false},
      {"undo without a buffer fails", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, FALSE, u"!", false},
      {"read-only refuses typing", [&] {
         // The answer is kept in r because the typing and the style check must follow the switch
         // to read-only.
         LRESULT r = SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
         type(u"x");
         EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
         return r;
       },
       TRUE, u"!", false},
      {"writable again takes typing", [&] {
         LRESULT r = SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
         // Selecting everything lets "A4" replace the "!" still in the edit instead of joining it.
         SendMessageW(edit, EM_SETSEL, 0, -1);
         type(u"A4");
         return r;
       },
       TRUE, u"A4", true},
  };
  // The first "!" must replace the whole of "Letter"; without the selection, part of the old text
  // would stay.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.act(), c.result);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), c.can_undo);
  }
}

TEST_F(EditListBoxTest, PasswordCharacterIsPaintedAndCanBeCleared) {
  HWND secret = host_.Add(u"Edit", ES_PASSWORD, 10, 10, 120, 22, 1, u"abc");
  // Three "#" stand for the three letters of "abc", and the size is the same, so the masked edit
  // can be compared with this one pixel by pixel.
  HWND shown = host_.Add(u"Edit", 0, 10, 40, 120, 22, 2, u"###");
  HWND plain = host_.Add(u"Edit", 0, 10, 70, 120, 22, 3, u"abc");
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
  SendMessageW(secret, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'#');
  // The mask given is what shows, never the text.
  EXPECT_EQ(Pixels(secret), Pixels(shown));
  // Guards the comparison above: if nothing were painted, all the pictures would be equal.
  EXPECT_NE(Pixels(secret), Pixels(plain));
  EXPECT_EQ(TextOf(secret), u"abc");
  // Zero shows the text and drops the style; a character masks it again.
  SendMessageW(secret, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_FALSE(GetWindowLongW(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Pixels(secret), Pixels(plain));
  SendMessageW(secret, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_TRUE(GetWindowLongW(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Pixels(secret), Pixels(shown));
}

TEST_F(EditListBoxTest, FormattingRectangleFollowsMarginsAndRect) {
  HWND edit = host_.Add(u"Edit", 0, 10, 10, 120, 22, 1, u"Letter");
  // Returns a vector because RECT has no equality operator for EXPECT_EQ to use.
  auto rect = [&] {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  // Only the horizontal edges are fixed by this test; top and bottom are compared with whatever
  // the edit started with.
  const std::vector<LONG> start = rect();
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 20));
  EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELONG(10, 20));
  // The left margin is the low word and the right margin the high word: left is 10 and right is
  // 120 - 20 = 100.
  EXPECT_EQ(rect(), (std::vector<LONG>{10, start[1], 100, start[3]}));
  // Only the left flag is given, so the zero in the high word is ignored and the right edge stays
  // at 100.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(4, 0));
  EXPECT_EQ(rect(), (std::vector<LONG>{4, start[1], 100, start[3]}));
  RECT own{30, 2, 90, 20};
  SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&own));
  EXPECT_EQ(rect(), (std::vector<LONG>{30, 2, 90, 20}));
  // The text is painted inside it: nothing left of it.
  pal::ui::PaintWindow(edit);
  const COLORREF back = pal::ui::PictureColor(edit, 1, 11);
  // ASSERT stops at the first wrong pixel, where EXPECT could report up to 30 * 22 = 660 of them.
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 22; ++y) ASSERT_EQ(pal::ui::PictureColor(edit, x, y), back) << x << "," << y;
  SendMessageW(edit, EM_SETRECT, 0, 0);  // back to the margins
  EXPECT_EQ(rect(), (std::vector<LONG>{4, start[1], 100, start[3]}));
}

TEST_F(EditListBoxTest, TabStopsPlaceTheColumnsOfPaintedRows) {
  HWND tabbed = host_.Add(u"ListBox", LBS_USETABSTOPS, 10, 10, 200, 60, 1);
  HWND plain = host_.Add(u"ListBox", 0, 10, 80, 200, 60, 2);
  SendMessageW(tabbed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A\tB"));
  // Refused: decreasing stops, and a list box without the style.
  int bad[] = {40, 20};
  EXPECT_FALSE(SendMessageW(tabbed, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(bad)));
  int stop = 100;
  EXPECT_FALSE(SendMessageW(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  ASSERT_TRUE(SendMessageW(tabbed, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));

  HDC dc = GetDC(tabbed);
  // The metrics describe the font selected into the DC, so the font has to be selected before they
  // are read.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(tabbed, dc);
  // A stop is counted in quarters of the average character width. With a width of 7, 100 * 7 / 4 =
  // 175, so "B" starts at 178; dividing first would round 7 / 4 down to 1.
  const int at = 3 + stop * tm.tmAveCharWidth / 4;  // the frame, the row's margin, then the stop
  pal::ui::PaintWindow(tabbed);
  const int height = static_cast<int>(SendMessageW(tabbed, LB_GETITEMHEIGHT, 0, 0));
  // Looks for a pixel that is not the window colour in the first row, over columns from up to but
  // not including to.
  auto inked = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 2; y < height; ++y)
        if (pal::ui::PictureColor(tabbed, x, y) != GetSysColor(COLOR_WINDOW)) return true;
    return false;
  };
  EXPECT_TRUE(inked(3, 12));        // "A"
  // Column at - 1 is left to the next check, so "B" may begin one pixel early without failing
  // here.
  EXPECT_FALSE(inked(14, at - 1));  // the gap up to the stop
  EXPECT_TRUE(inked(at - 1, at + 10));  // "B" at the stop
  // Counts whole rows only: a height of 13 would give 60 / 13 = 4.
  EXPECT_EQ(GetListBoxInfo(tabbed), static_cast<DWORD>(60 / height));
  EXPECT_EQ(GetListBoxInfo(host_.window()), 0u);
}

}  // namespace
