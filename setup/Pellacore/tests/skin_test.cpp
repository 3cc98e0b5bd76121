/*
 * Checks the skin's free helper functions and its font registry against a simulated Windows. Most
 * tests write a version, product or switch into a sandbox and then call the helper, which must
 * read the new value on that call. The interface language and the registry are shared by the whole
 * process, so the tests that change a language set it back to 0 at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "pal/user.h"

#include "ini/AppChecks.h"
#include "sandbox.h"
#include "skin/SkinHelpers.h"

namespace pellacore::test {
namespace {

TEST(SkinHelpersTest, WindowsVersionCode) {
  pal::test::Sandbox sandbox;
  struct Case {
    const char* version;
    const char* product;
    const char* suite;
    UINT code;
  } cases[] = {
      {"3.51", "workstation", "0", 11}, {"3.50", "workstation", "0", 0},  {"4.0", "server", "0", 12},
      {"5.0", "workstation", "0", 13},  {"5.0", "server", "0", 14},       {"5.1", "workstation", "0x200", 15},
      {"5.1", "workstation", "0", 16},  {"5.2", "server", "0", 17},       {"5.2", "workstation", "0x200", 15},
      {"5.2", "workstation", "0", 16},  {"5.3", "workstation", "0", 255}, {"6.0", "workstation", "0", 18},
      {"6.0", "server", "0", 19},       {"6.1", "workstation", "0", 20},  {"6.1", "server", "0", 21},
      {"6.2", "workstation", "0", 22},  {"6.2", "server", "0", 23},       {"6.3", "workstation", "0", 24},
      {"6.3", "domaincontroller", "0", 25}, {"6.4", "workstation", "0", 255}, {"10.0", "workstation", "0", 26},
      {"10.0", "server", "0", 27},      {"10.1", "workstation", "0", 255}, {"7.0", "workstation", "0", 0},
      {"2.0", "workstation", "0", 0},   {"11.0", "workstation", "0", 255},
  };
  for (const auto& c : cases) {
    // All three values are written for every row, so nothing carries over from the row before.
    sandbox.Set("windows.version", c.version);
    sandbox.Set("windows.producttype", c.product);
    sandbox.Set("windows.suitemask", c.suite);
    EXPECT_EQ(GetWindowsVersionCode(), c.code) << c.version << " " << c.product << " " << c.suite;
  }
}

TEST(SkinHelpersTest, Wow64AndWindows8) {
  pal::test::Sandbox sandbox;
  sandbox.Set("windows.wow64", "on");
  EXPECT_TRUE(IsWow64());
  sandbox.Set("windows.wow64", "off");
  EXPECT_FALSE(IsWow64());
  // 6.1 and 6.2 are the two sides of the boundary, given here with their build numbers.
  sandbox.Set("windows.version", "6.1.7601");
  EXPECT_FALSE(IsWindows8OrLater());
  sandbox.Set("windows.version", "6.2.9200");
  EXPECT_TRUE(IsWindows8OrLater());
}

TEST(SkinHelpersTest, TheSkinFontIsTheMessageFontInTheLanguagesFace) {
  pal::test::Sandbox sandbox;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // The expected height and weight come from the system's own metrics, so the test holds for
  // whatever message font is set.
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  struct Case {
    LANGID language;
    const char16_t* face;
  } const cases[] = {{1041, u"Meiryo"}, {1033, u"Segoe UI"}, {2052, u"Segoe UI"}, {0, u"Segoe UI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SkinUiLangId = c.language;
    LOGFONTW font;
    // A face name copied without its terminating zero would run on into these letters and fail the
    // comparison.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'x');
    EXPECT_EQ(GetSkinLogFont(&font), &font);
    EXPECT_EQ(std::u16string(font.lfFaceName), c.face);
    EXPECT_EQ(font.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_EQ(font.lfWeight, metrics.lfMessageFont.lfWeight);
  }
  SkinUiLangId = 0;
}

// The program carries no font resources: six empty entries, in order.
TEST(SkinHelpersTest, TheFontRegistryHoldsAnEntryForEachFontResource) {
  pal::test::Sandbox sandbox;
  SkinFontRegistry& registry = SkinFontRegistry::Instance();
  EXPECT_EQ(&registry, &SkinFontRegistry::Instance());
  // The registry is a single shared object that may already hold entries, so the growth is checked
  // and not the total.
  const size_t before = registry.Count();
  EXPECT_TRUE(registry.LoadFonts());
  EXPECT_EQ(registry.Count(), before + 6);
  EXPECT_EQ(registry.Fonts().size(), registry.Count());
  for (HANDLE font : registry.Fonts()) EXPECT_EQ(font, nullptr);
  EXPECT_EQ(SkinFontRegistry::LoadFontResource(2065), nullptr);
  registry.SetLangId(1041);
  EXPECT_EQ(registry.GetLangId(), 1041);
  registry.SetLangId(0);
}

}  // namespace
}  // namespace pellacore::test
