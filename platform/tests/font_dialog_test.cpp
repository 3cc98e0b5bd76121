// The screen's font families (EnumFontFamiliesW), MulDiv, and the font
// dialog as the package opens it, answered through the scripted driver.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/commdlg.h"
#include "pal/gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// Checks the rounding of MulDiv, the listing of font families and the font dialog. Families come
// from the screen.fonts setting, which the fixture fills and the last-resort face test leaves
// unset. For the dialog, user actions are queued first, ChooseFontW then plays them, and the test
// reads the outcome from the caller's records and from the list of windows shown. MulDiv also
// turns points into pixels for the dialog's input.
TEST(MulDivTest, RoundsHalfAwayFromZero) {
  struct Case {
    // 10 * 120 / 72 is 16.67 and gives 17, while -5 * 1 / 2 is -2.5 and gives -3. The last two
    // rows have no valid answer, a zero denominator and a result too large for 32 bits, and both
    // give -1.
    int number, numerator, denominator, expected;
  } cases[] = {{12, 96, 72, 16},  {10, 120, 72, 17},  {-16, 72, 96, -12}, {5, 1, 2, 3},    {-5, 1, 2, -3},
               {5, 1, -2, -3},    {7, 0, 3, 0},       {1, 1, 0, -1},      {0x7FFFFFFF, 2, 1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
}

class FontTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // Spacing after the commas is uneven, yet the expected names carry no leading space.
    sandbox_.Set("screen.fonts", "Arial, Courier New,Times New Roman");
    ui::Reset();
    ui::SetIdleTime(100);
  }
  void TearDown() override { ui::Reset(); }
};

// Carries the results out of the enumeration callback. A stop_after of -1 never equals a count of
// names, so the listing runs to its end.
struct Seen {
  std::vector<std::u16string> names;
  std::vector<DWORD> types;
  int stop_after = -1;
};

int Collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  // LOGFONTW is the first member of ENUMLOGFONTW, so the pointer also reaches the full name, which
  // includes the style, as in "Courier New Bold".
  const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(lf);
  seen->names.push_back(std::u16string(elf->elfFullName));
  seen->types.push_back(type);
  // Returning 0 ends the enumeration. With stop_after at 2, the second name is still recorded
  // before the stop.
  return static_cast<int>(seen->names.size()) == seen->stop_after ? 0 : 1;
}

TEST_F(FontTest, FamiliesAndTheirStylesAreTrueType) {
  HDC screen = GetDC(nullptr);
  struct Case {
    // Null lists each family once; a name lists the styles of that family, whatever its letter
    // case.
    const char16_t* family;
    int stop_after;
    // This is the callback's last return value, or 1 when an unknown family means the callback
    // never ran.
    int result;
    std::vector<std::u16string> names;
  } cases[] = {
      {nullptr, -1, 1, {u"Arial", u"Courier New", u"Times New Roman"}},
      {u"courier new", -1, 1, {u"Courier New", u"Courier New Bold", u"Courier New Italic", u"Courier New Bold Italic"}},
      {nullptr, 2, 0, {u"Arial", u"Courier New"}},
      {u"Nowhere Sans", -1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family ? pal::ToUtf8(c.family) : "all");
    Seen seen;
    seen.stop_after = c.stop_after;
    EXPECT_EQ(EnumFontFamiliesW(screen, c.family, Collect, reinterpret_cast<LPARAM>(&seen)), c.result);
    EXPECT_EQ(seen.names, c.names);
    for (DWORD type : seen.types) EXPECT_EQ(type, TRUETYPE_FONTTYPE);
  }
  ReleaseDC(nullptr, screen);
}

TEST(FontFamilyTest, WithoutASettingTheLayersOwnFaceIsTheOnlyFamily) {
  // A bare sandbox is used because FontTest would set screen.fonts.
  pal::test::Sandbox sandbox;
  auto families = pal::ScreenFontFamilies();
  ASSERT_EQ(families.size(), 1u);
  EXPECT_EQ(families[0], u"DejaVu Sans");
}

TEST_F(FontTest, FontDialogAsTheWatermarkFontButtonOpensIt) {
  struct Case {
    const char* name;
    const char* dpi;
    // A refused Click(IDOK) raises a message box, the following Answer closes it, and the later
    // steps act on the font dialog, which is still open.
    std::vector<ui::Step> steps;
    BOOL result;
    const char16_t* face;
    // Heights are negative pixel counts: 24 points at 96 dpi is 24 * 96 / 72 = 32, stored as -32.
    LONG height, weight;
    BYTE italic;
    // In tenths of a point, so 12 points is 120. Cancelling leaves this and the font type at zero.
    INT point_size;
    WORD type;
    std::vector<std::u16string> messages;
  };
  const Case cases[] = {
      {"kept as it starts", "96", {ui::Click(IDOK)}, TRUE, u"Arial", -16, 400, 0, 120,
       SCREEN_FONTTYPE | REGULAR_FONTTYPE, {}},
      {"another face, style and size after a size out of range",
       "96",
       {ui::SelectText(IDC_FONT_FACE, u"Courier New"), ui::SelectText(IDC_FONT_STYLE, u"Bold Italic"),
        ui::SetText(IDC_FONT_SIZE, u"100"), ui::Click(IDOK), ui::Answer(IDOK), ui::SetText(IDC_FONT_SIZE, u"24"),
        ui::Click(IDOK)},
       TRUE, u"Courier New", -32, 700, 1, 240, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE,
       {u"Size must be between 6 and 72 points."}},
      {"a face that is not there, then cancelled",
       "96",
       {ui::SetText(IDC_FONT_FACE, u"Nowhere Sans"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)},
       FALSE, u"Arial", -16, 400, 0, 0, 0,
       {u"There is no font with that name.\nChoose a font from the list of fonts."}},
      {"a finer screen", "120", {ui::Click(IDOK)}, TRUE, u"Arial", -20, 400, 0, 120,
       SCREEN_FONTTYPE | REGULAR_FONTTYPE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("screen.dpi.y", c.dpi);
    // Clears the windows recorded by the previous row; its messages would otherwise be collected
    // again below.
    ui::Reset();
    ui::SetIdleTime(100);
    const int dpi = std::stoi(c.dpi);
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(12, dpi, 72);  // 12 points stored, converted for the dialog
    lf.lfWeight = 400;
    std::u16string face = u"Arial";
    // Copies no terminator; the zeroed record supplies it.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = 0x42043;
    cf.rgbColors = RGB(10, 20, 30);
    cf.nSizeMin = 6;
    cf.nSizeMax = 72;
    // The steps must be queued beforehand, because ChooseFontW returns only once the dialog has
    // closed.
    ui::Queue(c.steps);
    EXPECT_EQ(ChooseFontW(&cf), c.result);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(lf.lfFaceName), c.face);
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(cf.iPointSize, c.point_size);
    EXPECT_EQ(cf.nFontType, c.type);
    EXPECT_EQ(cf.rgbColors, RGB(10, 20, 30));
    std::vector<std::u16string> messages;
    // The font dialog is in this list too, but with empty text, so only message boxes are
    // collected.
    for (const auto& shown : ui::Shown())
      if (!shown.text.empty()) messages.push_back(shown.text);
    EXPECT_EQ(messages, c.messages);
  }
  // The final row raises no message box, so the last window shown is the font dialog itself.
  auto last = ui::Shown().back();
  EXPECT_EQ(last.caption, u"Font");
  EXPECT_EQ(last.Control(IDC_FONT_FACE)->items,
            (std::vector<std::u16string>{u"Arial", u"Courier New", u"Times New Roman"}));
  // The standard sizes within the limits.
  EXPECT_EQ(last.Control(IDC_FONT_SIZE)->items.front(), u"8");
  EXPECT_EQ(last.Control(IDC_FONT_SIZE)->items.back(), u"72");
}

TEST_F(FontTest, BadRecordsAreRefusedWithTheirError) {
  CHOOSEFONTW cf{};
  cf.lStructSize = 60;
  EXPECT_FALSE(ChooseFontW(&cf));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  cf.lStructSize = sizeof cf;
  // The size is now right, but the record still has no lpLogFont, which gives a different error.
  EXPECT_FALSE(ChooseFontW(&cf));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  EXPECT_FALSE(ChooseFontW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
