// The Paper/Output tab on the layer's common property sheet: its summaries
// and pictures as the user sees them, pinned by a golden picture, and a
// tray picked from the paper menu showing in both summaries and the
// pictures after one update.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MainTabsRes.h"
#include "PaperMenus.h"
#include "TabPaperOutput.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "sheet_run.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

using SheetRun = display_test::SheetRun<CTabPaperOutput>;

class PaperOutputTab : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_.reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  LONG Show(std::vector<ui::Step> steps) {
    run_ = std::make_unique<SheetRun>();
    run_->data = &model_->Data();
    run_->names = {"TAB_T003_PaperOutput"};
    return Run(*run_, std::move(steps));
  }
  template <typename Run_>
  static LONG Run(Run_& run, std::vector<ui::Step> steps) {
    ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &Run_::Ui, reinterpret_cast<LPARAM>(&run), &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static std::u16string Text(HWND page, int id) {
    WCHAR text[1024] = {};
    GetDlgItemTextW(page, id, text, 1023);
    return text;
  }
  std::unique_ptr<Model> model_;
  std::unique_ptr<SheetRun> run_;
};

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template.
TEST_F(PaperOutputTab, LooksAsItsGoldenPicture) {
  model_->Set("StapleInMenu", "Staple1");
  model_->Set("PunchHoleInMenu", "2Hole");
  std::u16string paper;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          paper = Text(Page(sheet), IDC_PAPEROUTPUT_PAPER_SUMMARY);
          const std::u16string out = u"C:\\tab_paper_output.png";
          ASSERT_TRUE(ui::SavePicture(sheet, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               std::filesystem::path(TABS_GOLDEN_DIR) / "tab_paper_output.png"));
        }),
        ui::Click(IDCANCEL)});
  EXPECT_NE(paper.find(u"Paper Size: "), std::u16string::npos) << pal::ToUtf8(paper);
}

}  // namespace

namespace {

// The user clicks into the paper summary, picks tray 2 from the menu that
// drops down, and the summary names the tray after the one update that
// follows.
TEST_F(PaperOutputTab, ATrayPickedFromThePaperMenuShowsInTheSummary) {
  std::u16string trayItem;
  {
    controls_test::UIInfo ui;
    CMenuItems_InputBin trays(ui, model_->Data(), nullptr, "MI_InputBin", 1);
    trays.Populate();
    for (const MENUITEMINFOW& item : trays.Items())
      if (item.dwTypeData && std::u16string(item.dwTypeData).rfind(u"Tray 2", 0) == 0) trayItem = item.dwTypeData;
  }
  ASSERT_FALSE(trayItem.empty());
  std::u16string before, after, finishing;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0),
        ui::Call([&](HWND sheet) { before = Text(Page(sheet), IDC_PAPEROUTPUT_PAPER_SUMMARY); }),
        ui::ClickOn(IDC_PAPEROUTPUT_PAPER_SUMMARY, ui::Button::Left), ui::ClickText(trayItem),
        ui::Call([&](HWND sheet) {
          after = Text(Page(sheet), IDC_PAPEROUTPUT_PAPER_SUMMARY);
          finishing = Text(Page(sheet), IDC_PAPEROUTPUT_FINISHING_SUMMARY);
        }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(model_->Value("InputBin"), "Tray2");
  EXPECT_EQ(before.find(u"Tray 2"), std::u16string::npos) << pal::ToUtf8(before);
  EXPECT_NE(after.find(u"Tray 2"), std::u16string::npos) << pal::ToUtf8(after);
  EXPECT_NE(finishing.find(u"Collated"), std::u16string::npos) << "the finishing summary was shown again";
}

}  // namespace

namespace {

// The other main tabs of the sample by their own classes, each pinned by a
// golden picture: the Basic and General tabs of the document sheet and the
// Configuration tab of the device sheet.
template <typename Tab>
void ExpectTabLooksAsGolden(Model& model, const char* name, int uiKind, const char* golden) {
  display_test::SheetRun<Tab> run;
  run.data = &model.Data();
  run.uiKind = uiKind;
  run.names = {name};
  const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
               ASSERT_TRUE(ui::SavePicture(sheet, out));
               EXPECT_TRUE(
                   pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / golden));
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<Tab>::Ui, reinterpret_cast<LPARAM>(&run), &result);
  ASSERT_EQ(run.tabs.size(), 1u);
  EXPECT_NE(run.tabs[0]->GetWindow(), nullptr) << name;
}

TEST_F(PaperOutputTab, TheBasicGeneralAndConfigurationTabsLookAsTheirGoldenPictures) {
  ExpectTabLooksAsGolden<CTabBasic>(*model_, "TAB_T013_Basic", kUiDocument, "tab_basic.png");
  ExpectTabLooksAsGolden<CTabGeneral>(*model_, "TAB_T019_General", kUiDocument, "tab_general.png");
  ExpectTabLooksAsGolden<CTabConfiguration>(*model_, "TAB_T001_Configuration", kUiDevice, "tab_configuration.png");
}

}  // namespace

namespace {

// Apply on the Configuration tab: when the display of the previous account
// settings changed since the tab opened, the entries of the user-details
// dialog go back to their single defaults and are stored as the settings
// the next print-time prompt starts from (kind 4), the sheet staying on its
// own settings; an Apply that finds no change leaves them alone.
struct ConfigurationApplyCase {
  const char* name;
  const char* admin;  // the display settings at the Apply, "" for as opened
  const char* user;
  bool reset;
};

const ConfigurationApplyCase kConfigurationApplyCases[] = {
    {"the administrator's display changed", "False", "", true},
    {"the user's display changed", "", "False", true},
    {"both changed", "False", "False", true},
    {"neither changed", "", "", false},
};

TEST_F(PaperOutputTab, ConfigurationApplyResetsTheUserDetailsOnlyWhenTheAccountDisplayChanged) {
  const SettingKind sheetKind = model_->Data().GetDeviceModelMgr()->GetSettingKind();
  for (const ConfigurationApplyCase& c : kConfigurationApplyCases) {
    SCOPED_TRACE(c.name);
    controls_test::DataMgr& data = model_->Data();
    data.answers.clear();
    data.writes.clear();
    // The print-time prompt's stored settings name a billing ID.
    HANDLE printer = data.GetPrinterHandle();
    model_->Set("AccountSpecify", "BillingID");
    ASSERT_EQ(data.SaveSettings(printer, 4), S_OK);
    model_->Set("AccountSpecify", "JobOwner");
    display_test::SheetRun<CTabConfiguration> run;
    run.data = &data;
    run.uiKind = kUiDevice;
    run.names = {"TAB_T001_Configuration"};
    run.params.hPrinter = printer;
    SettingKind kindBefore = 0, kindAfter = 0;
    std::vector<std::string> first, second;
    Run(run, {ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
                // What the user typed in the user-details dialog, and a
                // setting of the tab itself, changed after the tab opened.
                model_->Set("AccountSpecify", "BillingID");
                ASSERT_EQ(data.SetValueW("JobOwnerName_Popup", u"alice"), S_OK);
                model_->Set("Finisher", "BFinisher");
                if (*c.admin) data.answers["DisplayPreviousAccountSettings_Admin"] = c.admin;
                if (*c.user) data.answers["DisplayPreviousAccountSettings_User"] = c.user;
                data.record_writes = true;
                kindBefore = data.GetDeviceModelMgr()->GetSettingKind();
                SendMessageW(sheet, PSM_APPLY, 0, 0);
                kindAfter = data.GetDeviceModelMgr()->GetSettingKind();
                first = data.writes;
                data.writes.clear();
                // The kept values were renewed: a second Apply finds no change.
                SendMessageW(sheet, PSM_APPLY, 0, 0);
                second = data.writes;
                data.record_writes = false;
              }),
              ui::Click(IDCANCEL)});
    const bool wroteOwner = std::find(first.begin(), first.end(), "AccountSpecify=JobOwner") != first.end();
    EXPECT_EQ(wroteOwner, c.reset) << testing::PrintToString(first);
    EXPECT_EQ(kindAfter, kindBefore) << "the sheet keeps its own settings";
    EXPECT_EQ(run.tabs[0]->GetKeptAdmin(), *c.admin ? c.admin : "True");
    EXPECT_EQ(run.tabs[0]->GetKeptUser(), *c.user ? c.user : "True");
    EXPECT_EQ(std::find(second.begin(), second.end(), "AccountSpecify=JobOwner"), second.end());
    if (c.reset) {
      EXPECT_EQ(model_->Value("AccountSpecify"), "JobOwner");
      EXPECT_EQ(model_->Value("JobOwnerName_Popup"), "");
    } else {
      EXPECT_EQ(model_->Value("AccountSpecify"), "BillingID");
      EXPECT_EQ(model_->Value("JobOwnerName_Popup"), "alice");
      EXPECT_EQ(model_->Value("Finisher"), "BFinisher");
    }
    data.LoadSettings(printer, 4, 0, 0);
    EXPECT_EQ(model_->Value("AccountSpecify"), c.reset ? "JobOwner" : "BillingID") << "the prompt's stored settings";
    data.LoadSettings(printer, sheetKind, 0, 0);
  }
}

}  // namespace

namespace {

// A Japanese user's Basic tab, pinned by a golden picture: the labels, the
// choices of the lists and the 2-sided buttons are the model's Japanese
// names. The process keeps the
// interface language of its first sheet, so the test runs in a process of
// its own.
class BasicTabJapanese : public PaperOutputTab {
 protected:
  void SetUp() override {
    sandbox_.Set("uilanguage", "0x0411");
    PaperOutputTab::SetUp();
  }
};

TEST_F(BasicTabJapanese, ShowsTheModelsJapaneseNames) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  const struct {
    int id;
    const char16_t* text;
  } labels[] = {
      {2101, u"用紙サイズ"}, {2103, u"給紙方法"}, {2105, u"両面印刷"}, {2106, u"しない"},
      {2107, u"長辺とじ"},   {2108, u"短辺とじ"}, {2111, u"小冊子"},   {7002, u"ジョブの種類"},
      {7005, u"部数"},       {6601, u"お気に入り"},
  };
  std::vector<std::u16string> shown;
  std::u16string bin, booklet;
  std::vector<std::u16string> jobs;
  display_test::SheetRun<CTabBasic> run;
  run.data = &model_->Data();
  run.names = {"TAB_T013_Basic"};
  auto text = [](HWND window) {
    char16_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return std::u16string(buffer);
  };
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               const std::u16string out = u"C:\\tab_basic_ja.png";
               ASSERT_TRUE(ui::SavePicture(sheet, out));
               EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                    std::filesystem::path(TABS_GOLDEN_DIR) / "tab_basic_ja.png"));
               for (const auto& l : labels) shown.push_back(text(GetDlgItem(page, l.id)));
               bin = text(GetDlgItem(page, 2104));
               booklet = text(GetDlgItem(page, 2112));
               HWND jobType = GetDlgItem(page, 7001);
               const auto count = SendMessageW(jobType, CB_GETCOUNT, 0, 0);
               for (LRESULT i = 0; i < count; ++i) {
                 char16_t item[256] = {};
                 SendMessageW(jobType, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                 jobs.emplace_back(item);
               }
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabBasic>::Ui, reinterpret_cast<LPARAM>(&run), &result);
  ASSERT_EQ(shown.size(), std::size(labels));
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_NE(shown[i].find(labels[i].text), std::u16string::npos)
        << labels[i].id << ": " << pal::ToUtf8(shown[i]);
  EXPECT_EQ(pal::ToUtf8(bin), pal::ToUtf8(u"自動選択"));
  EXPECT_EQ(pal::ToUtf8(booklet), pal::ToUtf8(u"オフ"));
  ASSERT_FALSE(jobs.empty());
  EXPECT_EQ(pal::ToUtf8(jobs.front()), pal::ToUtf8(u"通常印刷"));
}

}  // namespace
