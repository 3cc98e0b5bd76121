// Environment queries: the version class, the host of the property sheets by
// the printing-defaults title, and the neutral answers where Windows has
// nothing to ask.
#include <string>

#include <gtest/gtest.h>

#include "SampleDriver.h"
#include "pal/registry.h"
#include "sandbox.h"
#include "util/Environment.h"

namespace {

using namespace Kvpf;

// Checks what the environment helpers report when the sandbox's version, registry and files are
// set up in different ways. The first tests are tables over the Windows version and over sheet
// titles; the next supplies a language setting and a resource file so that a localised title can
// be found. The last one checks the answers given when no browser frame is there.
class Environment : public pal::test::SandboxTest {};

TEST_F(Environment, VersionClassFollowsTheReportedVersion) {
  struct Case {
    const char* version;
    int version_class;
  } cases[] = {{"4.0.1381", 0}, {"5.0.2195", 1}, {"5.1.2600", 2}, {"5.2.3790", 3},
               {"5.3.1", 0},    {"6.3.9600", 4}, {"10.0.19045", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The version changes within one process, so the helpers must read it on every call; a value
    // kept from the first case would fail the second.
    sandbox_.Set("windows.version", c.version);
    EXPECT_EQ(GetOSVersionClass(), c.version_class);
    EXPECT_EQ(IsWindowsVersionOrGreater(6, 0), c.version_class >= 4);
  }
}

// Only kind 1 looks at the title. Kind 0 gives host 0, and the other kinds listed give kind + 1,
// so 9 gives 10. For a printer called "Printing Defaults" one occurrence is just its own name, so
// the title must appear twice to mean the defaults sheet.
TEST_F(Environment, PrintingDefaultsTitleNeedsASecondOccurrenceForAPrinterNamedAfterIt) {
  struct Case {
    const char* what;
    std::u16string owner, printer;
    int kind, host, match;
  } cases[] = {
      {"defaults sheet", u"Lumeno Printing Defaults", u"Lumeno", 1, 1, 2},
      {"Japanese defaults sheet", u"Lumeno \u6A19\u6E96\u306E\u8A2D\u5B9A", u"Lumeno", 1, 1, 2},
      {"application's sheet", u"Lumeno Document Properties", u"Lumeno", 1, 2, 1},
      {"printer named after the title", u"Printing Defaults Printing Preferences", u"Printing Defaults", 1, 2, 1},
      {"named after it, title twice", u"Printing Defaults Printing Defaults", u"Printing Defaults", 1, 1, 2},
      {"device sheet", u"", u"Lumeno", 0, 0, -1},
      {"other document sheet", u"", u"Lumeno", 2, 3, -1},
      {"no sheet parameters", u"", u"Lumeno", 3, 4, -1},
      {"kind 4", u"", u"Lumeno", 4, 5, -1},
      {"unknown kind", u"", u"Lumeno", 9, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Still -1 after the call for the kinds that compare no title.
    int match = -1;
    EXPECT_EQ(ClassifyUIHostByTitle(c.owner, c.printer, c.kind, &match), c.host);
    EXPECT_EQ(match, c.match);
  }
}

TEST_F(Environment, LocalisedTitleComesFromThePrintingInterfaceLanguageFile) {
  pal::RegKey desktop;
  ASSERT_EQ(pal::RegKey::Create(HKEY_CURRENT_USER, u"Control Panel\\Desktop", KEY_ALL_ACCESS, desktop), ERROR_SUCCESS);
  // The language id names the folder of the language file: 0411 leads to MUI\Fallback\0411.
  ASSERT_EQ(desktop.SetString(u"MultiUILanguageID", u"0411"), ERROR_SUCCESS);
  std::u16string title;
  EXPECT_FALSE(GetPrintingDefaultsTitle(title));  // no language file yet
  core_test::PutCopy(u"C:\\Windows\\MUI\\Fallback\\0411\\printui.dll.mui", PRINTUI_RESOURCE_LIBRARY);
  ASSERT_TRUE(GetPrintingDefaultsTitle(title));
  EXPECT_EQ(title, u"Printing Preferences");
  int match = 0;
  EXPECT_EQ(ClassifyUIHostByTitle(u"Lumeno Printing Preferences", u"Lumeno", 1, &match), 1);
  // 3 tells a match with the localised title from the 2 of the titles in the test above.
  EXPECT_EQ(match, 3);

  // With id 15382 the "%1" is cut out together with the blank beside it, at either end; the text
  // of 18026 is taken as it stands.
  struct Case {
    std::u16string text;
    UINT id;
    std::u16string title;
  } cases[] = {{u"%1 Printing Preferences", 15382, u"Printing Preferences"},
               {u"Printing Preferences %1", 15382, u"Printing Preferences"},
               {u"Printing Preferences", 18026, u"Printing Preferences"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(TitleFromPrintUiString(c.text, c.id), c.title);
  }
}

TEST_F(Environment, WithoutABrowserFrameTheProcessIsNotProtected) {
  EXPECT_FALSE(IsIEProtectedMode());
  // The level depends on the process, so only its range is checked.
  const int level = GetIntegrityLevelClass();
  EXPECT_TRUE(level >= 0 && level <= 3);
}

}  // namespace
