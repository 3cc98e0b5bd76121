// The texts of the number boxes: whole numbers and decimal lengths as they
// are typed, refused, stored and shown again in millimetres, inches and
// points, with the user's decimal separator.
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EditBox.h"
#include "controls_fixture.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The check edits the text it is given: zeros in front are dropped, so "007" becomes "7". This
// happens even when the text is refused, as "-0" left as "-" shows, though a lone "0" stays. A
// sign of plus or a space in front is refused, and so is a number too long for an int.
TEST(WholeNumberText, RefusesWhatIsNoNumberInRangeAndTidiesTheRest) {
  struct Case {
    const char16_t* typed;
    bool refused;
    const char16_t* after;  // the text as the check leaves it
  };
  const Case cases[] = {
      {u"", true, u""},         {u"-", true, u"-"},      {u"-0", true, u"-"},    {u"12a", true, u"12a"},
      {u"1000", true, u"1000"}, {u"0", true, u"0"},      {u"+5", true, u"+5"},   {u" 5", true, u" 5"},
      {u"007", false, u"7"},    {u"999", false, u"999"}, {u"1", false, u"1"},
      {u"99999999999", true, u"99999999999"},
  };
  for (const Case& c : cases) {
    // A copy, because the check changes its argument; the table's own text is kept for the failure
    // message.
    std::u16string text = c.typed;
    EXPECT_EQ(IsInvalidIntegerText(text, [](int n) { return n; }, 1, 999), c.refused) << WideToUtf8(c.typed);
    EXPECT_EQ(text, c.after) << WideToUtf8(c.typed);
  }
  // The range holds the stored value: typed x multiplier.
  std::u16string ten = u"10";
  // 10 alone would be within 1 to 999, but the function turns it into 1000, and it is that result
  // which is held against the range.
  EXPECT_TRUE(IsInvalidIntegerText(ten, [](int n) { return n * 100; }, 1, 999));
}

// The value is the typed number times the scale: "12.3" at scale 10 gives 123, and "1.5" at scale
// 100 gives 150, with the missing place filled by a zero. A digit is required before the
// separator, and the separator may be longer than one character. "-0.5" gives -5, so the sign must
// survive a whole part of 0.
TEST(DecimalText, ParsesOneSeparatorAndNoMorePlacesThanShown) {
  struct Case {
    const char16_t* text;
    int scale, places;
    const char16_t* separator;
    bool parsed;
    int value;
  };
  const Case cases[] = {
      {u"12.3", 10, 1, u".", true, 123},    {u"12.34", 10, 1, u".", false, 0}, {u"1.2.3", 10, 1, u".", false, 0},
      {u".5", 10, 1, u".", false, 0},       {u"-0.5", 10, 1, u".", true, -5},  {u"12", 10, 1, u".", true, 120},
      {u"1.00", 100, 2, u".", true, 100},   {u"1.5", 100, 2, u".", true, 150}, {u"12,3", 10, 1, u",", true, 123},
      {u"72", 1, 0, u".", true, 72},        {u"1,,5", 100, 2, u",,", true, 150},
  };
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseDecimalText(c.text, value, c.scale, c.places, c.separator, false), c.parsed) << WideToUtf8(c.text);
    // The value is compared only after a successful parse; what a refused text leaves in it is not
    // promised here.
    if (c.parsed) {
      EXPECT_EQ(value, c.value) << WideToUtf8(c.text);
    }
  }
  int value = 0;
  EXPECT_TRUE(ParseDecimalText(u"12.34", value, 10, 1, u".", true)) << "more places allowed";
  EXPECT_EQ(value, 123) << "cut to the places the scale holds";
  // A whole number far beyond the range is held at the int range, never
  // wrapped into it.
  EXPECT_TRUE(ParseDecimalText(u"99999999999", value, 10, 1, u".", false));
  EXPECT_EQ(value, INT_MAX);
}

TEST(DecimalText, FormatsThePlacesAskedWithTheSeparator) {
  struct Case {
    int value, scale, places;
    const char16_t* separator;
    // Drops the decimals only when all of them are zero: 100 at scale 100 becomes "1", but 120
    // stays "1.20".
    bool drop_zero;
    const char16_t* expected;
  };
  // Places beyond those asked for are cut, not rounded: -125 at scale 10 is -12.5 and shows as
  // "-12". The sign is kept for -0.5, whose whole part is 0. INT_MIN is included because its
  // positive counterpart does not fit an int, so the formatting cannot simply negate the value.
  const Case cases[] = {
      {-5, 10, 1, u".", false, u"-0.5"}, {120, 100, 2, u".", true, u"1.20"}, {100, 100, 2, u".", true, u"1"},
      {100, 100, 2, u".", false, u"1.00"}, {123, 10, 1, u",", false, u"12,3"}, {72, 1, 0, u".", false, u"72"},
      {-125, 10, 0, u".", false, u"-12"},  {5, 1000, 3, u".", false, u"0.005"}, {INT_MIN, 10, 1, u".", false, u"-214748364.8"},
  };
  for (const Case& c : cases) {
    std::u16string out;
    FormatDecimalText(out, c.value, c.scale, c.places, c.separator, c.drop_zero);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

// The limits are in scaled units, -300 to 300 for -30.0 to 30.0, and both ends are allowed:
// "-30.0" gives -300 and passes, "30.1" gives 301 and does not.
TEST(DecimalText, RefusedTextsOfTheDecimalBoxes) {
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    bool refused;
  };
  const Case cases[] = {
      {u"12.3", u".", false}, {u"12.34", u".", true}, {u"1.2.3", u".", true}, {u".5", u".", true},
      {u"12,3", u".", true},  {u"12,3", u",", false}, {u"-", u".", true},    {u"", u".", true},
      {u"30.1", u".", true},  {u"-30.0", u".", false}, {u"1e3", u".", true},
  };
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(IsInvalidDecimalText(c.text, 10, 1, c.separator, -300, 300, value), c.refused) << WideToUtf8(c.text);
  }
}

// Empty text counts as not blank, so a caller that must refuse it needs a length check of its own.
TEST(WhiteSpaceOnly, EmptyIsNotBlank) {
  EXPECT_FALSE(IsWhiteSpaceOnly(u""));
  EXPECT_FALSE(IsWhiteSpaceOnly(u" a"));
  EXPECT_TRUE(IsWhiteSpaceOnly(u" \t"));
}

// A decimal box of the sample's left/right shift (tenths of a millimetre,
// -300 to 300) made as its dialog makes it, without the window.
class DecimalBox : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override {
    box_.reset();
    model_.reset();
  }
  // Builds a new box in place of the last one, so a reference from an earlier call must not be
  // used after the next. The box is initialized first and bound to its feature afterwards, with a
  // null window throughout.
  CEditBox_Decimal& Box(int decimals = 1, int scale = 10, bool unit_aware = true) {
    box_ = std::make_unique<CEditBox_Decimal>(ui_, model_->Data(), nullptr, "SPN_D024_LeftRightShift", decimals, scale,
                                              unit_aware);
    box_->Initialize(nullptr);
    box_->RebindFeature();
    return *box_;
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<CEditBox_Decimal> box_;
};

TEST_F(DecimalBox, EachUnitShowsAndStoresTheSameLength) {
  struct Case {
    const char* unit;
    int places, scale;
    int stored, shown;      // ToDisplay(stored) == shown
    int typed, kept;        // ToStored(typed) == kept
    const char16_t* range;  // FormatValue of the maximum
  };
  const Case cases[] = {
      {"Millimeter", 1, 10, 254, 254, 123, 123, u"30.0"},
      {"Inches", 2, 100, 254, 100, 100, 254, u"1.18"},
      {"Point", 0, 1, 254, 72, 72, 254, u"85"},
  };
  // One box serves all the units. The setting changes after the box was made, so places, scale and
  // conversions must follow the current unit and not one remembered from the start.
  CEditBox_Decimal& box = Box();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    model_->Set("Units", c.unit);
    EXPECT_EQ(box.GetDecimalPlaces(), c.places);
    EXPECT_EQ(box.GetScale(), c.scale);
    EXPECT_EQ(box.ToDisplay(c.stored), c.shown);
    EXPECT_EQ(box.ToStored(c.typed), c.kept);
    EXPECT_EQ(box.ToStored(-c.typed), -c.kept) << "the sign goes on at the end";
    int maximum = 0, minimum = 0;
    // The maximum comes first, and both limits are already in the shown unit, which is why they
    // can go to FormatValue without ToDisplay.
    box.GetRange(maximum, minimum);
    std::u16string high;
    box.FormatValue(maximum, high);
    EXPECT_EQ(high, c.range);
  }
}

TEST_F(DecimalBox, ABoxOfWholeMillimetresShowsWholePointsInPoints) {
  // Points show one place fewer than millimetres do. This box has no places to begin with, so the
  // count must stop at 0 and not reach -1.
  CEditBox_Decimal& box = Box(0, 10, true);
  model_->Set("Units", "Point");
  EXPECT_EQ(box.GetDecimalPlaces(), 0) << "never fewer than none";
  std::u16string text;
  box.FormatValue(box.ToDisplay(254), text);
  EXPECT_EQ(text, u"72");
  model_->Set("Units", "Millimeter");
  // Half a millimetre is added before the cut: 12.5 mm shows as 13.
  EXPECT_EQ(box.RoundValue(125, 300, -300, 10, 0), 130);
  EXPECT_EQ(box.RoundValue(-125, 300, -300, 10, 0), -130);
  // The value comes back unrounded, so a caller cannot count on a multiple of 10 near the limits.
  EXPECT_EQ(box.RoundValue(298, 300, -300, 10, 0), 298) << "not past the maximum";
}

TEST_F(DecimalBox, TheUsersCommaIsTheSeparator) {
  model_->Data().SetValueW("DecimalComma", u",");
  CEditBox_Decimal& box = Box();
  std::u16string text = u"12,3";
  // An accepted text also leaves its number in the box: the display value below is 123 with no
  // other call in between.
  EXPECT_FALSE(box.IsInvalidText(text));
  EXPECT_EQ(box.GetDisplayValue(), 123);
  std::u16string shown;
  box.FormatValue(123, shown);
  EXPECT_EQ(shown, u"12,3");
  // With the comma as the separator the point is not taken as a second choice, so this text is
  // refused.
  text = u"12.3";
  EXPECT_TRUE(box.IsInvalidText(text));
}

}  // namespace
