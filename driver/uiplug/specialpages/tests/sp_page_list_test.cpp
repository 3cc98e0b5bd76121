// The page lists of inserts and exception pages: the ranges a typed list
// reads as, the code of its check against the sample's limits and
// character ranges, and the message a refused list shows.
#include <gtest/gtest.h>

#include <optional>

#include "SPPageList.h"
#include "job/CheckStringCode.h"
#include "job/JobSettings.h"
#include "constraints/CstMessage.h"
#include "pal/user.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;

constexpr INT S = kSPOpenStart;
constexpr INT E = kSPOpenEnd;
using Ranges = std::vector<SPPageRange>;

struct Case {
  const char* text;
  Ranges ranges;   // the whole list's ranges
  INT parsed;      // the parser's result
  INT code;        // the check with the limits 1 to 9999
};

const Case kCases[] = {
    // Groups, items and ranges.
    {"1,3,5-7", {{1, 1}, {3, 3}, {5, 7}}, 0, kSPPagesValid},
    {"2 4", {{2, 2}, {4, 4}}, 0, kSPPagesValid},
    {"-3", {{S, 3}}, 0, kSPPagesValid},
    {"10-", {{10, E}}, 0, kSPPagesValid},
    {"5--7", {{5, E}, {S, 7}}, 0, kSPPagesTwoOpenEnds},
    {"1-3-5", {{1, 3}, {S, 5}}, 1, kSPPagesBadCharacter},
    {"3 - 5", {{3, 5}}, 0, kSPPagesValid},
    {"3 -5", {{3, 5}}, 0, kSPPagesValid},
    {" ,, , 7", {{7, 7}}, 0, kSPPagesValid},
    {"  ,7,, ", {{7, 7}}, 0, kSPPagesValid},
    // Refusals, in the order the check looks for them.
    {"5-3", {{5, 3}}, 0, kSPPagesReversed},
    {"0", {{0, 0}}, 0, kSPPagesOutOfRange},
    {"10000", {{10000, 10000}}, 0, kSPPagesOutOfRange},
    {"-", {{S, E}}, 0, kSPPagesNoDigit},
    {"-,4", {{S, E}, {4, 4}}, 0, kSPPagesTwoOpenEnds},
    {"-2 8-", {{S, 2}, {8, E}}, 0, kSPPagesTwoOpenEnds},
    {"-2, 8-", {{S, 2}, {8, E}}, 0, kSPPagesValid},
    {"4-, 9-", {{4, E}, {9, E}}, 0, kSPPagesValid},
    // A space after a hyphen goes too, whatever stands before the hyphen.
    {"3- 5", {{3, 5}}, 0, kSPPagesValid},
    {"4- 9-", {{4, 9}, {S, E}}, 1, kSPPagesBadCharacter},
    {"4 - 9-", {{4, 9}, {S, E}}, 1, kSPPagesBadCharacter},
    // Numbers beyond 32 bits are out of range, never wrapped into it.
    {"4294967297", {{INT_MAX - 1, INT_MAX - 1}}, 0, kSPPagesOutOfRange},
    {"99999999999999999999-2", {{INT_MAX - 1, 2}}, 0, kSPPagesOutOfRange},
    {"00000000000000000005", {{5, 5}}, 0, kSPPagesValid},
    // Characters outside the grammar are passed over by the parser: letters
    // that the sample's character ranges admit, and others they refuse.
    {"3a-5", {{3, 3}, {S, 5}}, 0, kSPPagesValid},
    {"x7", {{7, 7}}, 0, kSPPagesValid},
    {"abc", {}, 0, kSPPagesNoDigit},
    {"3.5", {{3, 3}, {5, 5}}, 0, kSPPagesBadCharacter},
    {"", {}, 0, kSPPagesValid},
};

class PageLists : public sp_test::SampleTest {};

TEST_F(PageLists, ReadAsTheirRangesAndCheckWithTheirCodes) {
  DeviceModelSettings settings(dm()->GetDeviceModelMgr());
  const CCheckStringCode characters(settings, "InsertPages");
  const SPPageLimits limits = ReadPageLimits(dm(), "InsertPages");
  ASSERT_EQ(limits.minimum, 1);
  ASSERT_EQ(limits.maximum, 9999);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Ranges ranges{{42, 42}};  // the parser appends
    EXPECT_EQ(ParsePageList(c.text, ranges), c.parsed);
    Ranges expected{{42, 42}};
    expected.insert(expected.end(), c.ranges.begin(), c.ranges.end());
    EXPECT_EQ(ranges, expected);
    std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
    EXPECT_EQ(CheckPages(wide, &characters, limits), c.code);
  }
}

TEST_F(PageLists, LimitsAndCharactersComeFromTheFeature) {
  struct Limit {
    const char16_t* text;
    SPPageLimits limits;
    INT code;
  } cases[] = {
      // "*MinValue:" missing: 0 is a page.
      {u"0", {0, 9999}, kSPPagesValid},
      // No "*MaxValue:": only 32 bits bound the pages.
      {u"2147483647", {0, std::nullopt}, kSPPagesValid},
      {u"2147483648", {0, std::nullopt}, kSPPagesOutOfRange},
  };
  for (const Limit& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(CheckPages(c.text, nullptr, c.limits), c.code);
  }
  // A feature without the attributes has a minimum of 0 and no maximum.
  const SPPageLimits none = ReadPageLimits(dm(), "InsertQuantity_NoSuchFeature");
  EXPECT_EQ(none.minimum, 0);
  EXPECT_FALSE(none.maximum);
  // Double-byte characters are refused whatever the ranges.
  DeviceModelSettings settings(dm()->GetDeviceModelMgr());
  const CCheckStringCode characters(settings, "InsertPages");
  EXPECT_EQ(CheckPages(u"1\uFF0C3", &characters, {1, 9999}), kSPPagesBadCharacter);
}

TEST_F(PageLists, ARefusedListShowsTheMessageOfItsCode) {
  std::u16string libraries;
  ASSERT_TRUE(dm()->GetDefaultResourceDll("String", libraries));
  struct Shown {
    INT code;
    const char16_t* caption;  // none: no message
    const char16_t* text;
  } cases[] = {
      {kSPPagesValid, nullptr, nullptr},
      {kSPPagesBadCharacter, u"Invalid Pages",
       u"Enter pages for Pages as numbers within the allowed range, such as 1,3,5-7."},
      {kSPPagesNoDigit, u"Invalid Pages",
       u"Enter pages for Pages as numbers within the allowed range, such as 1,3,5-7."},
      {kSPPagesOutOfRange, u"Invalid Pages",
       u"Enter pages for Pages as numbers within the allowed range, such as 1,3,5-7."},
      {kSPPagesReversed, u"Invalid Page Range", u"A range in Pages ends before it starts. Enter the lower page first."},
      {kSPPagesTwoOpenEnds, u"Invalid Page Range",
       u"Pages holds more than one open range between two commas. Separate open ranges with commas."},
      {6, nullptr, nullptr},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.code);
    pal::ui::Reset();
    if (c.caption) pal::ui::Queue(pal::ui::Answer(IDOK));
    EXPECT_EQ(ShowPagesError(dm(), libraries, nullptr, "ExceptionPages", c.code), c.caption ? IDOK : 0);
    const auto shown = pal::ui::Shown();
    if (!c.caption) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, c.caption);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].type, kStyleWarningOk);
  }
}

}  // namespace
