// The tabs on the layer's common property sheet, as the core shows a
// plug-in's pages: each tab adds its page, says which display the user is
// on, keeps its page when it does not validate, reports its result when it
// applies, and lets the sheet be cancelled. The scripted driver plays the
// user.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Button.h"
#include "DspTab.h"
#include "IconCtrl.h"
#include "tabs/BasicTabControls.h"
#include "controls_fixture.h"
#include "sheet_run.h"
#include "golden.h"
#include "pal/actctx.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "pal/screen_gdi.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

// A tab whose validation the test decides; it counts what reaches it.
class TestTab : public CDspTab {
 public:
  using CDspTab::CDspTab;
  bool ValidateOnApply(CMsgInfo& msg) override {
    ++validations;
    return valid && CDspTab::ValidateOnApply(msg);
  }
  bool NotifyDisplayEnd(CMsgInfo& msg) override {
    ++ends;
    return CDspTab::NotifyDisplayEnd(msg);
  }
  bool valid = true;
  int validations = 0;
  int ends = 0;
};

using SheetRun = display_test::SheetRun<TestTab>;

class Tabs : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  LONG Show(std::vector<std::string> names, std::vector<ui::Step> steps, const std::string& extra = "") {
    if (!model_) model_ = std::make_unique<Model>(extra);
    run_ = std::make_unique<SheetRun>();
    run_->data = &model_->Data();
    run_->names = std::move(names);
    ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &SheetRun::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static ui::Step SelectTab(int index) { return ui::Select(IDD_PROPSHEET_TABS, index); }
  ui::Step Expect(std::function<void(HWND)> check) { return ui::Call(std::move(check)); }

  std::unique_ptr<Model> model_;
  std::unique_ptr<SheetRun> run_;
};

TEST_F(Tabs, EachTabAddsItsPageAndSaysWhichDisplayTheUserIsOn) {
  std::vector<std::string> seen;
  int version = 0;
  const LONG result = Show({"TAB_T013_Basic", "TAB_T003_PaperOutput"},
                           {Expect([&](HWND sheet) {
                              seen.push_back(model_->Value("CurrentDisplay"));
                              version = ui::CommonControlsVersion(CurrentPage(sheet));
                            }),
                            SelectTab(1), Expect([&](HWND) { seen.push_back(model_->Value("CurrentDisplay")); }),
                            ui::Click(IDOK)});
  EXPECT_EQ(result, CPSUI_OK);
  EXPECT_EQ(seen, (std::vector<std::string>{"TAB_T013_Basic", "TAB_T003_PaperOutput"}));
  EXPECT_EQ(version, 6);
  EXPECT_EQ(run_->results, (std::vector<LRESULT>{CPSUI_OK, CPSUI_OK})) << "each page applies with OK";
  EXPECT_EQ(run_->tabs[0]->ends, 1) << "the first tab was left";
}

TEST_F(Tabs, APageThatDoesNotValidateIsNotLeftNorApplied) {
  HWND stayed = nullptr, basic = nullptr;
  const LONG result = Show({"TAB_T013_Basic", "TAB_T003_PaperOutput"},
                           {Expect([&](HWND sheet) {
                              run_->tabs[0]->valid = false;
                              basic = CurrentPage(sheet);
                            }),
                            SelectTab(1), Expect([&](HWND sheet) { stayed = CurrentPage(sheet); }), ui::Click(IDOK),
                            ui::Click(IDCANCEL)});
  EXPECT_EQ(result, CPSUI_CANCEL);
  EXPECT_EQ(stayed, basic);
  EXPECT_EQ(model_->Value("CurrentDisplay"), "TAB_T013_Basic");
  EXPECT_TRUE(run_->results.empty()) << "OK did not apply the invalid page";
  EXPECT_GE(run_->tabs[0]->validations, 2);
  EXPECT_EQ(run_->tabs[0]->ends, 1) << "cancel ends the display";
}

// An update on a tab that is not the sheet's page enables Apply but leaves
// the current display as it is.
TEST_F(Tabs, AnUpdateElsewhereEnablesApplyButKeepsTheCurrentDisplay) {
  bool apply_before = true, apply_after = false;
  std::string current;
  Show({"TAB_T013_Basic", "TAB_T003_PaperOutput"},
       {SelectTab(1), SelectTab(0), Expect([&](HWND sheet) {
          apply_before = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
          SendMessageW(run_->tabs[1]->GetWindow(), WM_UPDATECONTROLS, 0, 0);
          apply_after = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
          current = model_->Value("CurrentDisplay");
          SendMessageW(run_->tabs[0]->GetWindow(), WM_UPDATECONTROLS, 0, 0);
        }),
        ui::Click(IDCANCEL)});
  EXPECT_FALSE(apply_before);
  EXPECT_TRUE(apply_after);
  EXPECT_EQ(current, "TAB_T013_Basic");
}

// The fax tab opens the sheet only when "StartFaxSheetPage" is exactly
// "True".
TEST_F(Tabs, TheFaxTabIsTheStartPageOnlyForTrue) {
  const char fax[] = "\n*Tab: TAB_T012_Fax\n{\n    *Resource: RESDLL.StringRes.2300\n}\n";
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"False", false}, {"true", false}};
  model_ = std::make_unique<Model>(fax);
  for (const auto& [value, starts] : cases) {
    model_->Data().answers["StartFaxSheetPage"] = value;
    HWND first = nullptr;
    Show({"TAB_T013_Basic", "TAB_T012_Fax"}, {Expect([&](HWND sheet) { first = CurrentPage(sheet); }), ui::Click(IDCANCEL)});
    EXPECT_EQ(first == run_->tabs[1]->GetWindow(), starts) << value;
  }
}

TEST_F(Tabs, WithoutTheCoresCallbackNoPageIsAdded) {
  model_ = std::make_unique<Model>();
  CSystemUIInfo info(nullptr, nullptr, nullptr, kUiDocument);
  TestTab tab(info, model_->Data(), "TAB_T013_Basic", true);
  EXPECT_EQ(tab.Create(), nullptr);
  EXPECT_EQ(tab.GetPageHandle(), nullptr);
}

// Each tab makes its named controls as their own classes and releases
// every control when its page goes, the display object itself living on;
// the shared bold font of the titles goes with the last control and the
// next opening makes it again.
TEST_F(Tabs, ATabsNamedControlsAreTheirOwnClassesAndGoWithItsPage) {
  const std::map<std::string, const std::type_info*> named = {
      {"CMB_T013_PaperSize", &typeid(CComboBox_PaperSizeQDV)},
      {"CMB_T013_Booklet", &typeid(CComboBox_Booklet)},
      {"CLI_T013_COLORMODE", &typeid(CClickIconCtrl)},
      {"BTN_T013_InvokeEWS", &typeid(CButton_PrinterStatus)},
      {"BTN_T013_Defaults", &typeid(CButton_DefaultPaperOutput)},
      {"CMB_T003_JobType", &typeid(CComboBox_JobType)},
      {"BTN_T003_JobTypeSetup", &typeid(CButton_DOT)},
      {"BTN_PaperOutputDefaults", &typeid(CButton_DefaultPaperOutput)},
  };
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    std::set<std::string> seen;
    HFONT bold = nullptr;
    Show({"TAB_T013_Basic", "TAB_T003_PaperOutput"}, {SelectTab(1), Expect([&](HWND) {
                                                        bold = CCtrlBase::GetSharedBoldFont();
                                                        for (const auto& tab : run_->tabs)
                                                          for (const auto& control : tab->Controls()) {
                                                            auto it = named.find(control->GetName());
                                                            if (it == named.end()) continue;
                                                            seen.insert(it->first);
                                                            EXPECT_EQ(typeid(*control), *it->second) << it->first;
                                                          }
                                                      }),
                                                      ui::Click(IDCANCEL)});
    EXPECT_EQ(seen.size(), named.size());
    EXPECT_NE(bold, nullptr);
    ASSERT_EQ(run_->tabs.size(), 2u);
    for (const auto& tab : run_->tabs) EXPECT_TRUE(tab->Controls().empty());
    EXPECT_EQ(CCtrlBase::GetLiveControlCount(), 0);
    EXPECT_EQ(CCtrlBase::GetSharedBoldFont(), nullptr);
  }
}

// The unit goes back to the user's measurement system whenever a page
// becomes active or is left: inches for a U.S. user, millimetres for a
// Japanese one, whatever unit the sheet was opened with.
TEST_F(Tabs, TheUnitFollowsTheUsersMeasurementSystemFromTabToTab) {
  struct Case {
    const char* language;
    const char* opened;
    const char* shown;
  };
  const Case cases[] = {{"0x0409", "Millimeter", "Inches"}, {"0x0411", "Inches", "Millimeter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    model_.reset();
    sandbox_.Set("language", c.language);
    model_ = std::make_unique<Model>("", u"Lumeno " + pal::ToUtf16(c.language));
    ASSERT_EQ(model_->Data().SetValue("Units", c.opened), S_OK);
    std::vector<std::string> seen;
    auto look = [&](HWND) { seen.push_back(model_->Value("Units")); };
    Show({"TAB_T013_Basic", "TAB_T003_PaperOutput"},
         {SelectTab(0), Expect(look), SelectTab(1), Expect(look), SelectTab(0), Expect(look), ui::Click(IDCANCEL)});
    EXPECT_EQ(seen, (std::vector<std::string>{c.shown, c.shown, c.shown}));
  }
}

// The sheets as the user sees them, each with a tab's page shown, pinned
// by golden pictures;
// regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of a
// template.
TEST_F(Tabs, EveryTabOfTheSampleLooksAsItsGoldenPicture) {
  struct Case {
    std::vector<std::string> names;
    int index;
    const char* golden;
  };
  const Case cases[] = {
      {{"TAB_T013_Basic", "TAB_T003_PaperOutput"}, 0, "tab_basic.png"},
      {{"TAB_T013_Basic", "TAB_T003_PaperOutput"}, 1, "tab_finishing.png"},
      {{"TAB_T001_Configuration"}, 0, "tab_device.png"},
  };
  for (const auto& c : cases) {
    const std::u16string out = u"C:\\" + std::u16string(c.golden, c.golden + strlen(c.golden));
    Show(c.names, {SelectTab(c.index), Expect([&](HWND sheet) {
                     ASSERT_TRUE(ui::SavePicture(sheet, out));
                     EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                          std::filesystem::path(DISPLAY_GOLDEN_DIR) / c.golden));
                   }),
                   ui::Click(IDCANCEL)});
  }
}

}  // namespace

namespace {

// The module's manifest (resource 2 of type RT_MANIFEST) makes the
// context under which the plug-in's windows get version 6 of the common
// controls.
TEST(PluginContext, TheManifestAsksForVersion6OfTheCommonControls) {
  HMODULE module = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&Kvpf::GetPluginActCtx), &module));
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(2), RT_MANIFEST), nullptr);
  HANDLE context = Kvpf::GetPluginActCtx();
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Kvpf::GetPluginActCtx(), context) << "made once";
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 6);
  EXPECT_TRUE(DeactivateActCtx(0, cookie));
}

// A library the plug-in loads by name is loaded with the plug-in's context
// active, and the caller's context is back afterwards.
TEST(PluginContext, ALibraryLoadedByNameSeesThePluginsContextWhileItLoads) {
  using Probe = int (*)();
  const std::u16string probe = pal::ToWindowsPath(ACTCTX_PROBE);
  HMODULE module = Kvpf::LoadLibraryInPluginActCtx(probe.c_str());
  ASSERT_NE(module, nullptr);
  auto versionAtAttach = reinterpret_cast<Probe>(GetProcAddress(module, "CommonControlsAtAttach"));
  ASSERT_NE(versionAtAttach, nullptr);
  EXPECT_EQ(versionAtAttach(), 6);
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
  EXPECT_TRUE(FreeLibrary(module));
  // Loaded plainly, the same library sees no such context.
  module = LoadLibraryW(probe.c_str());
  ASSERT_NE(module, nullptr);
  versionAtAttach = reinterpret_cast<Probe>(GetProcAddress(module, "CommonControlsAtAttach"));
  EXPECT_EQ(versionAtAttach(), 5);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Kvpf::LoadLibraryInPluginActCtx(u"Z:\\no\\such.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
