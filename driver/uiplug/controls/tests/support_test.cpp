// The controls' shared helpers: lengths in a unit and their texts, line
// ends, fixed-size formatting and the names of custom options; and the tool
// tip's records by the system it runs on.
#include <string>

#include <gtest/gtest.h>

#include "CtrlSupport.h"
#include "ToolTip.h"
#include "controls_fixture.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;

// The scale is a thousandth of a millimetre, or a hundred-thousandth of an inch or of a point. One
// inch is 25400 or 100000, and in points 100000 * 72 = 7200000.
TEST(UnitValues, ScaledLengthsAreInTheFineScaleOfTheUnit) {
  struct Case {
    const char* name;
    // In order: the decimal separator, the length in micrometres, the same length in
    // hundred-thousandths of an inch, and whether to round. Rounding adds half of the last decimal
    // shown and leaves the cutting to the text: one decimal of a millimetre adds 50, so 210000
    // becomes 210050, and two decimals of an inch add 500.
    UnitValue value;
    int decimals, unit;
    unsigned scaled;
  } cases[] = {
      {"210 mm to one decimal, rounded", {'.', 210000, 826772, true}, 1, kUnitMillimeter, 210050},
      {"cut instead of rounded", {'.', 210000, 826772, false}, 1, kUnitMillimeter, 210000},
      {"inches use the inch field", {'.', 25400, 100000, false}, 2, kUnitInch, 100000},
      {"inches rounded to two decimals", {'.', 25400, 100000, true}, 2, kUnitInch, 100500},
      {"points are 72 to the inch", {'.', 25400, 100000, false}, 1, kUnitPoint, 7200000},
      {"raw micrometres are never rounded up by decimals", {'.', 1234, 0, true}, 2, kUnitRaw, 1234},
      {"more decimals than the scale holds add nothing", {'.', 1234, 0, true}, 4, kUnitMillimeter, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is an optional, so an empty one fails this comparison too.
    EXPECT_EQ(GetScaled(c.value, c.decimals, c.unit), c.scaled);
  }
}

TEST(UnitValues, AnUnknownUnitIsAnErrorNotAnException) {
  const UnitValue value{'.', 1000, 1000, true};
  EXPECT_FALSE(GetScaled(value, 1, 4).has_value());
  EXPECT_FALSE(GetScaled(value, 1, -1).has_value());
  // The old text shows that a failed Format empties its output and does not leave the previous
  // text standing.
  std::u16string text = u"old";
  EXPECT_FALSE(Format(value, text, 1, 4));
  EXPECT_EQ(text, u"");
  // Six decimals are refused even for a known unit; five are still accepted, as the inch and
  // millimetre rows of the next test show.
  EXPECT_FALSE(Format(value, text, 6, kUnitMillimeter));
}

// Format writes the rounded value cut to its decimals. 12345 with two decimals becomes 12350 and
// reads 12.35, and with none becomes 12845 and reads 12. The fraction keeps its leading zeros, so
// 5005 gives 5.00, and digits finer than the scale are filled with zeros.
TEST(UnitValues, TextsShowTheWholeUnitsTheSeparatorAndTheDecimals) {
  struct Case {
    const char* name;
    UnitValue value;
    int decimals, unit;
    const char16_t* text;
  } cases[] = {
      {"210 mm", {'.', 210000, 0, true}, 1, kUnitMillimeter, u"210.0"},
      {"rounded up", {'.', 12345, 0, true}, 2, kUnitMillimeter, u"12.35"},
      {"cut", {'.', 12345, 0, false}, 2, kUnitMillimeter, u"12.34"},
      {"no decimals", {'.', 12345, 0, true}, 0, kUnitMillimeter, u"12"},
      {"a comma", {',', 5005, 0, false}, 3, kUnitMillimeter, u"5,005"},
      {"leading zeros of the fraction", {'.', 5005, 0, false}, 2, kUnitMillimeter, u"5.00"},
      {"past the micrometres, zeros", {'.', 210050, 0, false}, 5, kUnitMillimeter, u"210.05000"},
      {"inches", {'.', 0, 826772, true}, 2, kUnitInch, u"8.27"},
      {"five decimals of an inch", {'.', 0, 826772, false}, 5, kUnitInch, u"8.26772"},
      {"points", {'.', 0, 100000, false}, 1, kUnitPoint, u"72.0"},
      {"raw: the value, the separator, zeros", {'.', 210000, 0, true}, 2, kUnitRaw, u"210000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text;
    EXPECT_TRUE(Format(c.value, text, c.decimals, c.unit));
    EXPECT_EQ(text, c.text);
  }
}

TEST(TextHelpers, LineFeedsBecomeCarriageReturnAndLineFeed) {
  struct Case {
    const char16_t* text;
    const char16_t* converted;
  } cases[] = {
      {u"", u""},
      {u"one line", u"one line"},
      {u"a\nb", u"a\r\nb"},
      {u"\n\nend\n", u"\r\n\r\nend\r\n"},
      {u"kept\r\npair", u"kept\r\r\npair"},  // a pair gains a second carriage return
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    // Each line feed gains a carriage return whatever stands before it, so a text must be
    // converted just once.
    EXPECT_EQ(ConvertLfToCrLf(c.text), c.converted);
  }
}

TEST(TextHelpers, FormattingNeverWritesPastTheBuffer) {
  WCHAR out[256];
  EXPECT_EQ(FormatString256(out, u"%s: %d", u"Copies", 3), 9);
  EXPECT_EQ(std::u16string(out), u"Copies: 3");
  const std::u16string long_text(400, u'x');
  // The text is cut to what fits: the bracket, 254 letters and the closing null fill the 256
  // units. The result is then -1 and not a length, but the buffer still holds a terminated string.
  EXPECT_EQ(FormatString256(out, u"[%s]", long_text.c_str()), -1);
  EXPECT_EQ(std::u16string(out), u"[" + std::u16string(254, u'x'));
  EXPECT_EQ(std::u16string(out).size(), 255u);
}

class CustomNames : public pal::test::SandboxTest {};

TEST_F(CustomNames, ACustomOptionIsNamedByItsSetting) {
  controls_test::Model model;
  std::u16string name = u"kept";
  // An empty setting counts as no name, and on failure the caller's string stays as it was, so a
  // caller can put a default there first.
  EXPECT_FALSE(GetOptionCustomName(model.Data(), "Custom01", name));  // set to nothing
  EXPECT_EQ(name, u"kept");
  model.Set("Custom01_CustomName", "Letterhead");
  EXPECT_TRUE(GetOptionCustomName(model.Data(), "Custom01", name));
  EXPECT_EQ(name, u"Letterhead");
  EXPECT_FALSE(GetOptionCustomName(model.Data(), "Custom02", name));  // no such setting
}

class ToolTips : public pal::test::SandboxTest {};

// TOOLINFOW gained a last member with Windows XP, and the older common controls refuse a record of
// the larger size. The tip therefore picks its record size by the system version.
TEST_F(ToolTips, RecordsAreOfTheVersionTwoSizeOnWindows2000) {
  struct Case {
    const char* version;
    UINT size;
  } cases[] = {{"5.0.2195", TTTOOLINFOW_V2_SIZE}, {"5.1.2600", sizeof(TOOLINFOW)}, {"10.0.19045", sizeof(TOOLINFOW)}};
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"TipOwner";
  RegisterClassExW(&wc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The version is set before the tip is created, so the tip meets the system of this case.
    sandbox_.Set("windows.version", c.version);
    HWND owner = CreateWindowExW(0, u"TipOwner", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND tool = CreateWindowExW(0, u"TipOwner", u"", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    CToolTip tip;
    ASSERT_TRUE(tip.Create(owner, 250));
    EXPECT_EQ(tip.GetRecordSize(), c.size);
    EXPECT_EQ(SendMessageW(tip.GetWindow(), TTM_GETMAXTIPWIDTH, 0, 0), 250);
    // The layer takes the records of either size.
    EXPECT_TRUE(tip.AddCallbackTool(tool));
    EXPECT_TRUE(tip.AddTool(owner, u"fixed"));
    EXPECT_TRUE(tip.AddRectTool(7, RECT{0, 0, 5, 5}, u"corner"));
    // The three tools are the callback tool on the child, the fixed text on the owner and the
    // rectangle.
    EXPECT_EQ(SendMessageW(tip.GetWindow(), TTM_GETTOOLCOUNT, 0, 0), 3);
    tip.UpdateRectToolText(7, u"changed");
    WCHAR text[80] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    // A rectangle tool is found again by its owner window and its id together, so both must match
    // what AddRectTool registered.
    info.hwnd = owner;
    info.uId = 7;
    info.lpszText = text;
    SendMessageW(tip.GetWindow(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(text), u"changed");
    // The child window goes with its owner. The tip object outlives both until the end of the loop
    // body, so its destructor runs after the windows are gone.
    DestroyWindow(owner);
  }
  CToolTip none;
  EXPECT_FALSE(none.AddCallbackTool(nullptr));  // no window: nothing to add to
}

}  // namespace
