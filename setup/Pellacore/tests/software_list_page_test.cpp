// The software list page with its OK button: its texts over an empty list,
// the quit confirmation on Esc, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_script.h"
#include "pages/install/SoftwareExDlg.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Page = CSoftwareExDlg;
using SoftwareListTest = ScriptedPageTest;

TEST_F(SoftwareListTest, TextsStandOverAnEmptyList) {
  struct Case {
    int id;
    const char16_t* text;
  } const cases[] = {
      {Page::kTitleId, u"Install Printer Driver and Software"},
      {Page::kDocumentId, u"Software and Documentation"},
      {Page::kDescriptionId, u"Software to manage and edit the Address Book information."},
      {Page::kOkId, u"&OK"},
  };
  std::vector<std::u16string> texts;
  LRESULT items = -1;
  BOOL spareVisible = TRUE;
  RunPage(22, {pal::ui::Call([&](HWND window) {
                 for (const Case& c : cases) texts.push_back(ItemTextOf(window, c.id));
                 items = SendMessageW(GetDlgItem(window, Page::kListId), LVM_GETITEMCOUNT, 0, 0);
                 spareVisible = IsWindowVisible(GetDlgItem(window, Page::kSpareTextId));
               }),
               EndPage()});
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].text) << cases[i].id;
  EXPECT_EQ(items, 0);
  EXPECT_FALSE(spareVisible);
}

// Esc asks first and Exit in the box ends the wizard (the inert buttons are
// tested with the install option page's).
TEST_F(SoftwareListTest, EscAsksBeforeTheWizardEnds) {
  EXPECT_EQ(RunPage(22, {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDCANCEL)}), 0);
  EXPECT_EQ(pal::ui::Shown().size(), 2u);  // the box, then the page
}

TEST_F(SoftwareListTest, MatchesItsGoldenPicture) {
  RunPage(22, {pal::ui::Call([](HWND window) { EXPECT_TRUE(MatchesPageGolden(window, "software_list.png")); }),
               EndPage()});
}

}  // namespace
}  // namespace pellacore::test
