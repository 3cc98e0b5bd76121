// The tree-view tabs over the sample's Advanced tab and layouts of the
// test's own: the items the layout gives, their states under the
// constraint rules and without permission, what each user action writes,
// and the tab shown on the layer's common property sheet, where F1 and a
// right click on its tree reach the tab's help and context menu.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspAdvanced.h"
#include "DspCreator.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/shell.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
namespace ui = pal::ui;

// The sheet's UI information with a help file of the test's choice.
class HelpUIInfo : public CSystemUIInfo {
 public:
  using CSystemUIInfo::CSystemUIInfo;
  bool GetHelpFileName(std::u16string& name) override {
    name = help_file;
    return !name.empty();
  }
  std::u16string help_file;
};

// One showing of the layer's common property sheet with the tabs the
// display-object factory makes for `names`.
struct TreeRun {
  IDataMgr* data = nullptr;
  int uiKind = kUiDocument;
  std::vector<std::string> names;
  std::u16string help_file;
  OEMUIPSPARAM params{};
  std::unique_ptr<HelpUIInfo> info;
  std::vector<std::unique_ptr<CDspBase>> tabs;

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<TreeRun*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->params.cbSize = sizeof(run->params);
      run->info = std::make_unique<HelpUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet, run->uiKind);
      run->info->permission = true;
      run->info->help_file = run->help_file;
      CDspCreator creator;
      for (const auto& name : run->names) {
        run->tabs.emplace_back(creator.CreateTab(*run->info, *run->data, true, name));
        if (run->tabs.back()) run->tabs.back()->Create();
      }
    } else if (sheet->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(u"Lumeno");
    }
    sheet->Result = 1;
    return 1;
  }
};

// A tree tab of a layout of the test's own; it installs no page subclass.
class TestTree : public CDspTreeTab {
 public:
  using CDspTreeTab::CDspTreeTab;
  void InstallSheetSubclass(HWND) override {}
};

// A tree of the test's own: a header over a list with an extension check
// box, a number, a push button that opens a dialog, and a node whose
// feature the model lacks, with a child.
const char kOwnTree[] = R"(
*Feature: TreeList
{
    *Name: "Tree List"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: B
    *Option: A
    *Option: B
    *Option: C
}
*Feature: TreeSwitch
{
    *Name: "Tree Switch"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
    *Option: True
}
*Feature: TreeNumber
{
    *Name: "Tree Number"
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MinValue: 5
    *MaxValue: 95
    *DefaultOption: "10"
}
*Tab: TAB_T099_OwnTree
{
    *HelpTopic: "/settings/own_tree.htm"
    *Tree: TV_T099_OwnTree
    {
        *Node: ND_T099_Header
        {
            *rcNameID: STR.2972
            *Node: ND_T099_List
            {
                *Feature: TreeList
                *SubNode: SN_T099_Switch
                {
                    *Feature: TreeSwitch
                }
            }
            *Node: ND_T099_Number
            {
                *Feature: TreeNumber
            }
            *Node: ND_T099_Missing
            {
                *Feature: NotInTheModel
                *Node: ND_T099_UnderMissing
                {
                    *Feature: TreeNumber
                }
            }
        }
        *Node: ND_T099_Versions
        {
            *Feature: OpenVersions
        }
        *Node: ND_T099_Defaults
        {
            *Feature: Defaults
        }
        *Node: ND_T099_Help
        {
            *Feature: Help
        }
    }
}
)";

class TreeTabs : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    tree_.reset();
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  TestTree& Own(bool permission = true) {
    model_ = std::make_unique<Model>(kOwnTree);
    info_.permission = permission;
    tree_ = std::make_unique<TestTree>(info_, model_->Data(), "TAB_T099_OwnTree", permission);
    EXPECT_TRUE(tree_->Initialize());
    return *tree_;
  }
  OPTITEM* Item(const std::string& feature) {
    for (auto& item : tree_->GetItems())
      if (const auto* data = CDspTreeTab::DataOf(item); data && data->feature == feature) return &item;
    return nullptr;
  }
  LONG Call(WORD reason, OPTITEM* item) {
    CPSUICBPARAM param{};
    param.cbSize = sizeof param;
    param.Reason = reason;
    param.pCurItem = item;
    param.OldSel = item ? item->Sel : 0;
    param.UserData = reinterpret_cast<ULONG_PTR>(tree_.get());
    return CDspTreeTab::PageCallback(&param);
  }
  LONG Show(std::vector<std::string> names, std::vector<ui::Step> steps, const std::u16string& help = u"") {
    if (!model_) model_ = std::make_unique<Model>();
    run_ = std::make_unique<TreeRun>();
    run_->data = &model_->Data();
    run_->names = std::move(names);
    run_->help_file = help;
    ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &TreeRun::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

  controls_test::UIInfo info_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<TestTree> tree_;
  std::unique_ptr<TreeRun> run_;
};

// ---------------------------------------------------------------- items

TEST_F(TreeTabs, TheLayoutGivesHeadersListsNumbersAndButtonsInDepthFirstOrder) {
  TestTree& tree = Own();
  struct Row {
    std::u16string name;
    int level;
    int type;  // -1: no option type
    LONG sel;
  };
  std::vector<Row> rows;
  for (const auto& item : tree.GetItems())
    rows.push_back({item.pName, item.Level, item.pOptType ? item.pOptType->Type : -1, item.Sel});
  // The node of a feature the model lacks went, and the node under it.
  const std::vector<std::pair<std::u16string, int>> expected = {
      {u"Paper/Output", -1}, {u"Tree List", TVOT_COMBOBOX}, {u"Tree Number", TVOT_UDARROW},
      {u"About", TVOT_PUSHBUTTON}, {u"Defaults", TVOT_PUSHBUTTON}, {u"Help", -1}};
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(pal::ToUtf8(expected[i].first));
    EXPECT_EQ(rows[i].name, expected[i].first);
    EXPECT_EQ(rows[i].type, expected[i].second);
  }
  EXPECT_EQ(rows[0].sel, kTreeHeaderIcon) << "a header carries the sheet's icon";
  EXPECT_EQ(rows[1].level, rows[0].level + 1);
  EXPECT_EQ(rows[1].sel, 1) << "the current option B";
  EXPECT_EQ(rows[2].sel, 10);
  const OPTTYPE& range = *Item("TreeNumber")->pOptType;
  EXPECT_EQ(range.Count, 2);
  EXPECT_EQ(range.pOptParam[1].IconID, 5u);
  EXPECT_EQ(range.pOptParam[1].lParam, 95);
  const OPTITEM& list = *Item("TreeList");
  ASSERT_NE(list.pExtChkBox, nullptr) << "the sub-node without an action is a check box";
  EXPECT_EQ(list.Flags & OPTIF_EXT_IS_EXTPUSH, 0u);
  EXPECT_EQ(std::u16string(list.pExtChkBox->pTitle), u"Tree Switch");
}

// The extension check box is checked exactly for "On" and "True".
TEST_F(TreeTabs, TheExtensionCheckBoxFollowsItsFeature) {
  TestTree& tree = Own();
  const std::pair<const char*, bool> cases[] = {{"On", true}, {"Off", false}, {"True", true}, {"Off", false}};
  for (const auto& [value, checked] : cases) {
    SCOPED_TRACE(value);
    model_->Set("TreeSwitch", value);
    EXPECT_TRUE(tree.RefreshItems()) << "the state changed";
    EXPECT_EQ((Item("TreeList")->Flags & OPTIF_ECB_CHECKED) != 0, checked);
  }
  // Clearing it writes the last "Off"/"False" option; checking the last
  // "On"/"True".
  OPTITEM* list = Item("TreeList");
  list->Flags |= OPTIF_ECB_CHECKED;
  EXPECT_EQ(Call(CPSUICB_REASON_ECB_CHANGED, list), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(model_->Value("TreeSwitch"), "True");
  list->Flags &= ~OPTIF_ECB_CHECKED;
  Call(CPSUICB_REASON_ECB_CHANGED, list);
  EXPECT_EQ(model_->Value("TreeSwitch"), "Off");
}

TEST_F(TreeTabs, ConstraintLevelsDisableOrHideItemsAndMarkOptions) {
  TestTree& tree = Own();
  LevelHandler levels;
  tree.SetCstHandler(&levels);
  struct Case {
    ConstraintLevel level;
    DWORD flags;  // of OPTIF_DISABLED | OPTIF_HIDE
  };
  const Case cases[] = {{kCstDimout, OPTIF_DISABLED}, {kCstNormal, 0}, {kCstHide, OPTIF_HIDE}, {kCstNormal, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    levels.features["TreeNumber"] = c.level;
    tree.RefreshItems();
    EXPECT_EQ(Item("TreeNumber")->Flags & (OPTIF_DISABLED | OPTIF_HIDE), c.flags);
  }
  levels.options = {{"TreeList", "A", kCstNotAllow}, {"TreeList", "C", kCstHide}};
  tree.RefreshItems();
  const OPTPARAM* params = Item("TreeList")->pOptType->pOptParam;
  EXPECT_EQ(params[0].IconID, kTreeNotAllowIcon);
  EXPECT_EQ(params[1].IconID, kTreeOptionIcon);
  EXPECT_EQ(params[1].Flags & 0x0F, 0);
  EXPECT_EQ(params[2].Flags & OPTPF_HIDE, OPTPF_HIDE);
}

// An option shows what its level is now, whatever it showed before: a
// hidden or dimmed option that the rules now only change (warnings not
// shown) or warn about is selectable again, and one level replaces the
// other.
TEST_F(TreeTabs, AnOptionShowsOnlyItsCurrentLevel) {
  TestTree& tree = Own();
  LevelHandler levels;
  tree.SetCstHandler(&levels);
  struct Case {
    ConstraintLevel before, after;
    BYTE flags;  // of OPTPF_HIDE | OPTPF_DISABLED
  };
  const Case cases[] = {{kCstHide, kCstChange, 0},           {kCstDimout, kCstSelectionChange, 0},
                        {kCstDimout, kCstSelection, 0},      {kCstHide, kCstDimout, OPTPF_DISABLED},
                        {kCstDimout, kCstHide, OPTPF_HIDE},  {kCstHide, kCstNotAllow, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.after);
    levels.options = {{"TreeList", "C", c.before}};
    tree.RefreshItems();
    levels.options = {{"TreeList", "C", c.after}};
    EXPECT_TRUE(tree.RefreshItems()) << "the option's state changed";
    EXPECT_EQ(Item("TreeList")->pOptType->pOptParam[2].Flags & (OPTPF_HIDE | OPTPF_DISABLED), c.flags);
    levels.options.clear();
    tree.RefreshItems();
  }
}

// Without permission every item is disabled except Help and the buttons
// that open a dialog; items at level 8 or above keep the flags their level
// gives.
TEST_F(TreeTabs, WithoutPermissionOnlyHelpAndDialogButtonsStayEnabled) {
  TestTree& tree = Own(false);
  struct Case {
    const char* feature;
    bool disabled;
  };
  const Case cases[] = {{"TreeList", true}, {"TreeNumber", true}, {"OpenVersions", false}, {"Defaults", true}};
  for (const auto& c : cases) EXPECT_EQ((Item(c.feature)->Flags & OPTIF_DISABLED) != 0, c.disabled) << c.feature;
  EXPECT_NE(tree.GetItems().front().Flags & OPTIF_DISABLED, 0u) << "the header";
  EXPECT_EQ(tree.GetPushButtonFlags("Help", kCstNormal, TVOT_PUSHBUTTON), 0u);
  EXPECT_EQ(tree.GetPushButtonFlags("TreeList", kCstChecked, TVOT_COMBOBOX), 0u);
  EXPECT_EQ(tree.GetPushButtonFlags("TreeList", kCstShow, TVOT_COMBOBOX), static_cast<DWORD>(OPTIF_DISABLED));
}

// ---------------------------------------------------------------- actions

TEST_F(TreeTabs, ANumberIsWrittenAsDecimalTextAndAListAsItsOption) {
  Own();
  OPTITEM* number = Item("TreeNumber");
  number->Sel = 42;
  EXPECT_EQ(Call(CPSUICB_REASON_SEL_CHANGED, number), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(model_->Value("TreeNumber"), "42");
  OPTITEM* list = Item("TreeList");
  list->Sel = 2;
  Call(CPSUICB_REASON_SEL_CHANGED, list);
  EXPECT_EQ(model_->Value("TreeList"), "C");
}

TEST_F(TreeTabs, DefaultsPutsFeaturesAndExtensionFeaturesBack) {
  Own();
  model_->Set("TreeList", "A");
  model_->Set("TreeSwitch", "On");
  model_->Set("TreeNumber", "77");
  tree_->RefreshItems();
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, Item("Defaults")), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(model_->Value("TreeList"), "B");
  EXPECT_EQ(model_->Value("TreeSwitch"), "Off");
  EXPECT_EQ(model_->Value("TreeNumber"), "10");
  EXPECT_EQ(Item("TreeNumber")->Sel, 10);
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, Item("Defaults")), CPSUICB_ACTION_NONE) << "nothing left to change";
}

// The versions button opens its dialog; cancelled, it changes nothing and
// answers 0.
TEST_F(TreeTabs, ADialogButtonCancelledChangesNothing) {
  Own();
  model_->Set("TreeList", "C");
  tree_->RefreshItems();
  bool opened = false;
  ui::Queue({ui::Call([&](HWND dialog) { opened = IsWindow(dialog); }), ui::Click(IDCANCEL)});
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, Item("OpenVersions")), CPSUICB_ACTION_NONE);
  EXPECT_TRUE(opened);
  EXPECT_EQ(model_->Value("TreeList"), "C");
  EXPECT_EQ(Item("TreeList")->Sel, 2);
}

// ---------------------------------------------------------------- the sample's tab

const OPTITEM* Named(CDspTreeTab& tab, const std::u16string& name) {
  for (const auto& item : tab.GetItems())
    if (item.pName && name == item.pName) return &item;
  return nullptr;
}

TEST_F(TreeTabs, TheSamplesAdvancedTabListsEveryUnshownFeatureUnderItsDetailNode) {
  model_ = std::make_unique<Model>();
  CDspCreator creator;
  std::unique_ptr<CDspBase> made(creator.CreateTab(info_, model_->Data(), true, "TAB_T007_Advanced"));
  auto* tab = dynamic_cast<CDspAdvanced*>(made.get());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetTitle(), u"Advanced");
  EXPECT_EQ(tab->GetOptItemName(), u"Lumeno 4200 Advanced Document Settings");
  const OPTITEM* options = Named(*tab, u"Document Options");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Sel, kTreeDocumentHeaderIcon);
  const OPTITEM* detail = Named(*tab, u"All Properties");
  ASSERT_NE(detail, nullptr);
  std::vector<std::string> detailed;
  const auto& items = tab->GetItems();
  for (size_t i = static_cast<size_t>(detail - items.data()) + 1; i < items.size() && items[i].Level > detail->Level; ++i)
    detailed.push_back(CDspTreeTab::DataOf(items[i])->feature);
  auto listed = [&](const std::string& f) { return std::find(detailed.begin(), detailed.end(), f) != detailed.end(); };
  for (const char* setting : {"BannerSheet", "Orientation", "OutputPaperSize", "HFFont"})
    EXPECT_TRUE(listed(setting)) << setting << ": shown by no tab";
  EXPECT_FALSE(listed("Duplex")) << "the Basic tab shows it";
  EXPECT_FALSE(listed("Collate")) << "the Basic tab shows it";
  EXPECT_FALSE(listed("Staple")) << "the tree itself shows it";
  EXPECT_FALSE(listed("FuserMode")) << "the finishing details dialog below the Paper/Output tab shows it";
  EXPECT_FALSE(listed("OffsetPageInterval")) << "the offset dialog below the Advanced tab shows it";
  for (const char* printer : {"HardDisk", "InstalledMemory", "ROMVersion", "PaperSize_Tray1"})
    EXPECT_FALSE(listed(printer)) << printer << ": the printer's own, on the device sheet";
  // Features that are no settings are not listed: buttons and notes keep no
  // value, a dialog's working fields and the sheets' texts are never stored,
  // and a pop-up's value is asked for at print time.
  for (const char* none : {"NaviNext", "DeleteCustomForm", "PaperColor", "Units_Millimeter", "CustomFormName",
                           "InputRange", "SecurePassword"})
    EXPECT_FALSE(listed(none)) << none;
  // The model's own nameless settings that it stores are listed, and hidden
  // by its rules.
  auto hidden = [&](const std::string& f) {
    for (size_t i = static_cast<size_t>(detail - items.data()) + 1; i < items.size() && items[i].Level > detail->Level;
         ++i)
      if (CDspTreeTab::DataOf(items[i])->feature == f) return (items[i].Flags & OPTIF_HIDE) != 0;
    return false;
  };
  for (const char* internal : {"IsOpenNaviDialog", "PJLInfo", "NaviStatus", "FavoriteFileType", "SelectedFormName",
                               "SelectedFormType"})
    EXPECT_TRUE(!listed(internal) || hidden(internal)) << internal;
  EXPECT_TRUE(hidden("SelectedFormType")) << "the paper size's record of its form";
  EXPECT_FALSE(hidden("BannerSheet"));
  // The tab's constraint answers hide the resource library's feature.
  for (const auto& item : items) {
    if (CDspTreeTab::DataOf(item)->feature == "RESDLL") {
      EXPECT_NE(item.Flags & OPTIF_HIDE, 0u);
    }
  }
}

std::vector<std::u16string> TreeTexts(HWND page) {
  for (const auto& control : ui::Describe(page).controls)
    if (control.class_name == u"SysTreeView32") return control.items;
  return {};
}

// The sample's document sheet with its Advanced tab on the layer's common
// property sheet, pinned by a golden picture; regenerate with
// PAL_UPDATE_GOLDEN=1 after a deliberate change.
TEST_F(TreeTabs, TheSamplesAdvancedTabLooksAsItsGoldenPicture) {
  std::vector<std::u16string> texts;
  std::string current;
  const LONG result = Show({"TAB_T013_Basic", "TAB_T007_Advanced"},
                           {ui::Select(IDD_PROPSHEET_TABS, 1), ui::Call([&](HWND sheet) {
                              texts = TreeTexts(Page(sheet));
                              current = model_->Value("CurrentDisplay");
                            }),
                            ui::SelectText(IDC_CPSUI_TREEVIEW, u"Staple: Off"), ui::Call([&](HWND sheet) {
                              const std::u16string out = u"C:\\tab_advanced.png";
                              ASSERT_TRUE(ui::SavePicture(sheet, out));
                              EXPECT_TRUE(pal::test::MatchesGolden(
                                  *pal::ToLinuxPath(out), std::filesystem::path(DISPLAY_GOLDEN_DIR) / "tab_advanced.png"));
                            }),
                            ui::Click(IDOK)});
  EXPECT_EQ(result, CPSUI_OK);
  EXPECT_EQ(current, "TAB_T007_Advanced");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], u"Paper/Output");
  std::u16string duplex;
  ASSERT_TRUE(model_->Data().GetOptionDisplayName("Duplex", model_->Value("Duplex"), duplex));
  EXPECT_EQ(texts[1], u"2-Sided Printing: " + duplex);
}

// The page's push button under its subclass: any text set on it shows the
// stored caption, and when it is shown it grows to fit that caption, where
// it stands; a button large enough keeps its size.
TEST(ButtonSubClass, TheButtonShowsTheStoredCaptionAndGrowsToFitItWhereItStands) {
  ui::Reset();
  HWND page = CreateWindowExW(0, u"#32770", u"Page", WS_POPUP, 40, 30, 400, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  struct Case {
    int width, height;
    bool grows;
  };
  const Case cases[] = {{20, 10, true}, {300, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    HWND button = CreateWindowExW(0, u"Button", u"About", WS_CHILD | BS_PUSHBUTTON, 12, 16, c.width, c.height, page,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    CButtonSubClass subclass;
    subclass.SetText(u"Settings for the whole tree...");
    ASSERT_TRUE(subclass.Attach(button));
    SetWindowTextW(button, u"About");
    WCHAR text[64] = {};
    GetWindowTextW(button, text, 64);
    EXPECT_EQ(std::u16string(text), u"Settings for the whole tree...");
    // Shown as Windows shows a window: the change of place it is asked
    // about carries SWP_SHOWWINDOW.
    SetWindowPos(button, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    RECT shown{};
    GetWindowRect(button, &shown);
    POINT corner{shown.left, shown.top};
    ScreenToClient(page, &corner);
    EXPECT_EQ(corner.x, 12) << "the button stays where it stands";
    EXPECT_EQ(corner.y, 16);
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    if (c.grows) {
      EXPECT_GT(width, c.width);
      EXPECT_GT(height, c.height);
    } else {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
    DestroyWindow(button);
  }
  DestroyWindow(page);
  ui::Reset();
}

// F1 on the tree opens the tab's topic with no item chosen; a right click
// opens the tab's context menu.
TEST_F(TreeTabs, F1AndARightClickOnTheTreeReachTheTabsHelpAndMenu) {
  const std::u16string help = u"C:\\help\\Lumeno4200.chm";
  core_test::PutText(help, "help");
  std::u16string shown;
  std::vector<std::u16string> menu;
  Show({"TAB_T007_Advanced"},
       {ui::Call([](HWND sheet) { SetFocus(GetDlgItem(Page(sheet), IDC_CPSUI_TREEVIEW)); }), ui::Key(VK_F1),
        ui::Call([&](HWND) {
          HWND window = HtmlHelpW(nullptr, help.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main"));
          ASSERT_NE(window, nullptr);
          WCHAR text[128] = {};
          GetWindowTextW(window, text, 128);
          shown = text;
        }),
        ui::ClickOn(IDC_CPSUI_TREEVIEW, ui::Button::Right),
        ui::Call([&](HWND popup) {
          for (const auto& control : ui::Describe(popup).controls) menu.push_back(control.text);
        }),
        ui::Key(VK_ESCAPE), ui::Click(IDCANCEL)},
       help);
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  EXPECT_EQ(shown, help + u"::/settings/advanced.htm");
  EXPECT_FALSE(menu.empty());
}

}  // namespace
