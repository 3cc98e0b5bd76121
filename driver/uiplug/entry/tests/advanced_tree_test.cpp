// The Advanced tab's node of every setting no other tab shows, as a user
// meets it on the document sheet the core opens: each row names a setting
// the user may change, never the model's internal ones.
#include <algorithm>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "util/CoreUtil.h"

namespace {

using entry_test::EntryTest;

constexpr int kAdvancedTab = 10;  // the Advanced tab's place on the document sheet

std::u16string ItemText(HWND tree, HTREEITEM item) {
  char16_t buffer[512] = {};
  TVITEMW record{};
  record.mask = TVIF_TEXT;
  record.hItem = item;
  record.pszText = reinterpret_cast<LPWSTR>(buffer);
  record.cchTextMax = static_cast<int>(std::size(buffer));
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
  return buffer;
}

HTREEITEM Next(HWND tree, HTREEITEM item, WPARAM how) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// The tree item named `name`, searched depth first from `item` on.
HTREEITEM Find(HWND tree, HTREEITEM item, const std::u16string& name) {
  for (; item; item = Next(tree, item, TVGN_NEXT)) {
    if (ItemText(tree, item) == name) return item;
    if (HTREEITEM found = Find(tree, Next(tree, item, TVGN_CHILD), name)) return found;
  }
  return nullptr;
}

// The node's rows, as the user sees them once the node is opened on the
// Advanced tab of the document sheet.
std::vector<std::u16string> AllPropertiesRows(pal::printcore::UiHost& host,
                                               const std::u16string& name = u"All Properties") {
  std::vector<std::u16string> rows;
  bool found = false;
  pal::ui::Reset();
  pal::ui::Queue({pal::ui::Select(IDD_PROPSHEET_TABS, kAdvancedTab), pal::ui::Call([&](HWND sheet) {
                    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                    ASSERT_NE(page, nullptr);
                    HWND tree = GetDlgItem(page, IDC_CPSUI_TREEVIEW);
                    ASSERT_NE(tree, nullptr);
                    HTREEITEM node = Find(tree, Next(tree, nullptr, TVGN_ROOT), name);
                    ASSERT_NE(node, nullptr);
                    found = true;
                    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
                    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
                    for (HTREEITEM row = Next(tree, node, TVGN_CHILD); row; row = Next(tree, row, TVGN_NEXT))
                      rows.push_back(ItemText(tree, row));
                  }),
                  pal::ui::Click(IDCANCEL)});
  host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT);
  pal::ui::Reset();
  EXPECT_TRUE(found) << "the Advanced tab has no node of every other setting";
  return rows;
}

bool Lists(const std::vector<std::u16string>& rows, const std::u16string& setting) {
  for (const auto& row : rows)
    if (row == setting || row.starts_with(setting + u": ")) return true;
  return false;
}

// Rows that name no setting or no choice: the model gave them no name.
std::vector<std::u16string> Nameless(const std::vector<std::u16string>& rows) {
  std::vector<std::u16string> nameless;
  for (const auto& row : rows)
    if (row.find(u"unknown") != std::u16string::npos) nameless.push_back(row);
  return nameless;
}

// A row the node must not offer, and why.
struct Absent {
  const char16_t* row;
  const char* why;
};

void ExpectAbsent(const std::vector<std::u16string>& rows, std::initializer_list<Absent> absent) {
  for (const Absent& row : absent) EXPECT_FALSE(Lists(rows, row.row)) << pal::ToUtf8(row.row) << ": " << row.why;
}

// The node offers what no tab shows, named; not the settings of the
// dialogs the tabs' controls open (they stand below their tabs), not the
// nameless settings the driver keeps for itself, which would read
// "unknown", and not the printer's own settings, which the device sheet
// keeps.
TEST_F(EntryTest, TheAdvancedTabsAllPropertiesNodeOffersNeitherTheTabsDialogsNorTheDriversOwnSettings) {
  ASSERT_NE(Install(), nullptr);
  const std::vector<std::u16string> rows = AllPropertiesRows(Host());
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(Lists(rows, u"Banner Sheet")) << "shown by no tab";
  ExpectAbsent(rows, {{u"Fuser Temperature", "in the finishing details"},
                      {u"Watermark Angle", "in the watermark editor"},
                      {u"Pages Between Offsets", "in the offset page count"},
                      {u"Shift Amount", "in the tab margin shift"},
                      {u"Front Cover Printing", "in the covers of the special pages"},
                      {u"User ID Entry", "in the secure print of the job type"},
                      {u"Mixed Sizes", "in the paper summary's mixed sizes"},
                      {u"Hard Disk", "in the device sheet's installed options"},
                      {u"Installed Memory", "in the device sheet's installed options"},
                      {u"ROM Version", "in the device sheet's printer information"},
                      {u"Network Address", "in the device sheet's printer information"}});
  for (const auto& row : Nameless(rows)) ADD_FAILURE() << "a row without a name: " << pal::ToUtf8(row);
}

// The node offers settings only: the buttons, titles and working fields of
// the model's dialogs, which no tab opens, the texts the sheets are built
// with and what a pop-up asks for at print time are no settings, though the
// model names them. Each setting that has choices shows the one in force by
// the name the sheet gives it.
TEST_F(EntryTest, TheAdvancedTabsAllPropertiesNodeOffersSettingsOnlyEachWithTheChoiceInForce) {
  ASSERT_NE(Install(), nullptr);
  const std::vector<std::u16string> rows = AllPropertiesRows(Host());
  ASSERT_FALSE(rows.empty());
  ExpectAbsent(rows, {{u"&Next >", "the paper navigation's button"},
                      {u"< &Back", "the paper navigation's button"},
                      {u"Delete", "the custom forms' and saved settings' button"},
                      {u"Save", "the saved settings' button"},
                      {u"mm", "the unit text of the number fields"},
                      {u"Form &Name", "the custom forms' working field"},
                      {u"Paper Colour", "a paper colour the job's paper never has"},
                      {u"Passcode", "what the pop-up asks for at print time"},
                      {u"Selected Form", "the paper size's record of its form"},
                      {u"Selected Form Kind", "the paper size's record of its form"}});
  EXPECT_TRUE(Lists(rows, u"Banner Sheet")) << "a setting no tab shows";
  EXPECT_TRUE(std::find(rows.begin(), rows.end(), u"Output Paper Size: Same as Paper Size") != rows.end())
      << "the output paper's choice in force, by its name";
  for (const auto& row : rows)
    if (row.ends_with(u": ")) ADD_FAILURE() << "a choice without a name: " << pal::ToUtf8(row);
}

// The tab's About entries, its own button below the tree and the tree's
// item, open the about box over the sheet: the model and the driver's
// version, not another dialog of the model.
TEST_F(EntryTest, TheAdvancedTabsAboutEntriesOpenTheAboutBox) {
  ASSERT_NE(Install(), nullptr);
  pal::printcore::UiHost& host = Host();
  struct Road {
    const char* name;
    std::vector<pal::ui::Step> open;
  };
  const Road roads[] = {
      {"the button below the tree", {pal::ui::ClickText(u"About")}},
      {"the tree's item", {pal::ui::SelectText(IDC_CPSUI_TREEVIEW, u"About"), pal::ui::Click(IDC_CPSUI_PUSH)}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    pal::ui::Reset();
    std::vector<pal::ui::Step> steps{pal::ui::Select(IDD_PROPSHEET_TABS, kAdvancedTab)};
    steps.insert(steps.end(), road.open.begin(), road.open.end());
    steps.push_back(pal::ui::Click(IDOK));      // the about box
    steps.push_back(pal::ui::Click(IDCANCEL));  // the sheet
    pal::ui::Queue(steps);
    host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT);
    const std::vector<pal::ui::WindowShown> shown = pal::ui::Shown();
    pal::ui::Reset();
    ASSERT_GE(shown.size(), 2u) << "no dialog opened over the sheet";
    const pal::ui::WindowShown& box = shown.front();
    EXPECT_EQ(box.caption, u"About");
    EXPECT_FALSE(box.closed_by_driver);
    const pal::ui::ControlShown* model = box.Control(9101);
    ASSERT_NE(model, nullptr) << "not the about box: " << pal::ToUtf8(box.caption);
    EXPECT_NE(model->text.find(u"Orbel Lumeno 4200"), std::u16string::npos) << pal::ToUtf8(model->text);
  }
}

// A Japanese user's node names each setting and its choice in the model's
// Japanese strings; none reads "unknown".
class JapaneseEntryTest : public EntryTest {
 protected:
  void SetUp() override {
    sandbox_.Set("uilanguage", "0x0411");
    EntryTest::SetUp();
  }
};

TEST_F(JapaneseEntryTest, TheAdvancedTabsAllPropertiesNodeNamesEverySettingAndChoiceInJapanese) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  ASSERT_NE(Install(), nullptr);
  const std::vector<std::u16string> rows = AllPropertiesRows(Host(), u"すべてのプロパティ");
  ASSERT_FALSE(rows.empty());
  for (const char16_t* row : {u"印刷の向き: 縦", u"出力用紙サイズ: 原稿と同じ", u"バナー シート: なし"})
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), row) != rows.end()) << pal::ToUtf8(row);
  EXPECT_FALSE(Lists(rows, u"ハードディスク")) << "a printer's setting, on the device sheet";
  for (const auto& row : Nameless(rows)) ADD_FAILURE() << "a row without a name: " << pal::ToUtf8(row);
}

}  // namespace
