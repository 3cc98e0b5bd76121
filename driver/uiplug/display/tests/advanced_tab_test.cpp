// The sample's Advanced tab: the items its layout nodes give and the three
// settings it hides, the offset-stacking dialogs, the tray correction for
// application-chosen sources, the stamping-tool check of its first
// activation, and on the layer's common property sheet its own row of
// buttons for both makers, Defaults rebuilding the tree and the context
// menu of the page.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocMonClient.h"
#include "DspAdvanced.h"
#include "DspCreator.h"
#include "PropSheet.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/SwbInfo.h"
#include "swb_tool_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
namespace ui = pal::ui;

// The maker of the Dravo models, added to the sample as its variant says.
const char kDravo[] = R"(
*Feature: pfsst_OEM
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Dravo
    *Option: Dravo
    *Option: Orbel
}
)";

// The document monitor installed as it installs itself.
void InstallDocumentMonitor() {
  const std::u16string folder = u"C:\\Program Files\\Serravel\\";
  CreateDirectoryW(u"C:\\Program Files", nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  core_test::PutText(folder + u"docmon.exe", "monitor");
  ASSERT_TRUE(CopyFileW(pal::ToWindowsPath(DOCMON_STANDIN).c_str(), (folder + u"vdmapi.dll").c_str(), FALSE));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmor\\Serravel\\Client\\DocMon", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string program = folder + u"docmon.exe", module = u"vdmapi.dll";
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                 static_cast<DWORD>((program.size() + 1) * 2));
  RegSetValueExW(key, u"VdmApi", 0, REG_SZ, reinterpret_cast<const BYTE*>(module.c_str()),
                 static_cast<DWORD>((module.size() + 1) * 2));
  RegCloseKey(key);
}

// A maker variant and the row it gives.
struct RowCase {
  const char* extra;
  int width;
  bool web;
};

// The tab with its stamping-tool check in reach.
class Advanced : public CDspAdvanced {
 public:
  using CDspAdvanced::CDspAdvanced;
  using CDspAdvanced::CheckStampingTool;
};

// One showing of the layer's common property sheet with the sample's
// Advanced tab.
struct SheetRun {
  IDataMgr* data = nullptr;
  bool permission = true;
  OEMUIPSPARAM params{};
  std::unique_ptr<controls_test::UIInfo> info;
  std::unique_ptr<CDspBase> tab;

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<SheetRun*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->info = std::make_unique<controls_test::UIInfo>(kUiDocument, run->permission);
      run->info->comPropSheet = sheet->hComPropSheet;
      run->info->comPropSheetProc = sheet->pfnComPropSheet;
      run->info->params = &run->params;
      run->info->hasParams = true;
      run->info->printer = run->data->GetPrinterHandle();
      run->tab.reset(CDspCreator().CreateTab(*run->info, *run->data, run->permission, "TAB_T007_Advanced"));
      if (run->tab) run->tab->Create();
    } else if (sheet->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(u"Lumeno");
    }
    sheet->Result = 1;
    return 1;
  }
};

class AdvancedTab : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    tab_.reset();
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  Advanced& Tab(const std::string& extra = "") {
    if (!model_) model_ = std::make_unique<Model>(extra);
    info_.printer = model_->Data().GetPrinterHandle();
    tab_ = std::make_unique<Advanced>(info_, model_->Data(), "TAB_T007_Advanced", true);
    EXPECT_TRUE(tab_->Initialize());
    return *tab_;
  }
  OPTITEM* Item(const std::string& feature) {
    for (auto& item : tab_->GetItems())
      if (const auto* data = CDspTreeTab::DataOf(item); data && data->feature == feature) return &item;
    return nullptr;
  }
  LONG Choose(const std::string& feature, const std::string& option) {
    OPTITEM* item = Item(feature);
    EXPECT_NE(item, nullptr) << feature;
    if (!item) return -1;
    const auto& options = CDspTreeTab::DataOf(*item)->options;
    CPSUICBPARAM param{};
    param.cbSize = sizeof param;
    param.Reason = CPSUICB_REASON_SEL_CHANGED;
    param.pCurItem = item;
    param.OldSel = item->Sel;
    param.UserData = reinterpret_cast<ULONG_PTR>(tab_.get());
    item->Sel = static_cast<LONG>(std::find(options.begin(), options.end(), option) - options.begin());
    return CDspTreeTab::PageCallback(&param);
  }
  LONG Show(std::vector<ui::Step> steps, bool permission = true) {
    if (!model_) model_ = std::make_unique<Model>();
    run_ = std::make_unique<SheetRun>();
    run_->data = &model_->Data();
    run_->permission = permission;
    run_->params.cbSize = sizeof(run_->params);
    ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &SheetRun::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static HWND ButtonNamed(HWND page, const std::u16string& text) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR caption[64] = {};
      GetWindowTextW(child, caption, 64);
      if (text == caption) return child;
    }
    return nullptr;
  }

  void Row(const RowCase& c);

  controls_test::UIInfo info_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Advanced> tab_;
  std::unique_ptr<SheetRun> run_;
};

// ---------------------------------------------------------------- items

TEST_F(AdvancedTab, TheDocumentOptionsHeaderHoldsItsNodesAndTheDetailList) {
  Advanced& tab = Tab();
  const auto& items = tab.GetItems();
  auto at = [&](const std::string& feature) { return Item(feature) ? Item(feature) - items.data() : -1; };
  const OPTITEM* header = nullptr;
  for (const auto& item : items)
    if (item.pName && std::u16string(item.pName) == u"Document Options") header = &item;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Level, model_->Data().GetLayoutLevel("ND_T007_DocumentOption") - 2);
  EXPECT_EQ(header->Sel, kTreeDocumentHeaderIcon);
  EXPECT_EQ(header->Flags & OPTIF_CALLBACK, static_cast<DWORD>(OPTIF_CALLBACK));
  EXPECT_EQ(header->pOptType, nullptr);
  // The header's nodes follow it in layout order, one level down.
  const char* const children[] = {"Staple", "BindingMargin", "OffsetStacking", "OpenTabStockSetupMargin",
                                  "UseDocumentMonitor"};
  ptrdiff_t previous = header - items.data();
  for (const char* feature : children) {
    SCOPED_TRACE(feature);
    ASSERT_GT(at(feature), previous);
    EXPECT_EQ(Item(feature)->Level, header->Level + 1);
    previous = at(feature);
  }
  EXPECT_EQ(Item("OpenTabStockSetupMargin")->pOptType->Type, TVOT_PUSHBUTTON);
}

// The monitor's cases come last: it stays installed once it is.
TEST_F(AdvancedTab, ThreeSettingsAreHiddenTheMonitorsOnlyWithoutTheMonitor) {
  struct Case {
    const char* name;
    bool monitor;
    const char* feature;
    bool hidden;
  };
  const Case cases[] = {
      {"resource library", false, "RESDLL", true},       {"page region", false, "PageRegion", true},
      {"no monitor", false, "UseDocumentMonitor", true}, {"other", false, "Collate", false},
      {"monitor", true, "UseDocumentMonitor", false},    {"page region with monitor", true, "PageRegion", true},
  };
  model_ = std::make_unique<Model>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.monitor) {
      ASSERT_NO_FATAL_FAILURE(InstallDocumentMonitor());
    }
    LevelHandler inner;
    CCstHandler_Serravel serravel(&inner, model_->Data());
    EXPECT_EQ(serravel.IsDocumentMonitorAvailable(), c.monitor);
    EXPECT_EQ(serravel.GetFeatureConstraintLevel(c.feature) == kCstHide, c.hidden);
  }
  // The tab's detail item of the monitor shows with it.
  Tab();
  ASSERT_NE(Item("UseDocumentMonitor"), nullptr);
  EXPECT_EQ(Item("UseDocumentMonitor")->Flags & OPTIF_HIDE, 0u);
  const OPTITEM* libraries = Item("RESDLL");
  EXPECT_TRUE(!libraries || (libraries->Flags & OPTIF_HIDE) != 0) << "the resource libraries show";
}

// ---------------------------------------------------------------- actions

TEST_F(AdvancedTab, AnOffsetChoiceOpensItsDialogAndACancelPutsThePreviousBack) {
  struct Case {
    const char* option;
    const char* caption;  // of the dialog, empty for none
    int button;
    const char* after;
  };
  const Case cases[] = {
      {"OffsetPerCollate", "Offset Every Few Sets", IDCANCEL, "OffsetPerJob"},
      {"OffsetPerPage", "Offset Every Few Pages", IDCANCEL, "OffsetPerJob"},
      {"OffsetPerPage", "Offset Every Few Pages", IDOK, "OffsetPerPage"},
      {"None", "", 0, "None"},
  };
  Tab();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.button));
    model_->Set("OffsetStacking", "OffsetPerJob");
    tab_->RefreshItems();
    std::u16string caption;
    if (c.button) ui::Queue({ui::Call([&](HWND dialog) {
                               WCHAR text[64] = {};
                               GetWindowTextW(dialog, text, 64);
                               caption = text;
                             }),
                             ui::Click(c.button)});
    EXPECT_EQ(Choose("OffsetStacking", c.option), CPSUICB_ACTION_REINIT_ITEMS);
    EXPECT_EQ(caption, pal::ToUtf16(c.caption));
    EXPECT_EQ(model_->Value("OffsetStacking"), c.after);
    EXPECT_EQ(CDspTreeTab::DataOf(*Item("OffsetStacking"))->options[static_cast<size_t>(Item("OffsetStacking")->Sel)],
              c.after)
        << "the item shows it";
  }
}

// The application's own source is only taken for a PCL driver opened from
// an application's document properties with the form source chosen.
TEST_F(AdvancedTab, ChoosingTheApplicationsSourceSetsTheTrayToAutoOnlyForAnApplication) {
  struct Case {
    const char* name;
    int caller;
    const char* pdl;
    const char* method;
    bool automatic;
  };
  const Case cases[] = {
      {"application, PCL", kCallerApplication, "PCL", "Application", true},
      {"printer folder", kCallerPrintingPreferences, "PCL", "Application", false},
      {"printing defaults", kCallerPrintingDefaults, "PCL", "Application", false},
      {"PostScript", kCallerApplication, "PS", "Application", false},
      {"by the driver", kCallerApplication, "PCL", "PrinterDriver", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    info_.callerType = c.caller;
    if (!tab_) Tab();
    model_->Data().answers["PDLKind"] = c.pdl;
    model_->Set("InputBin", "Tray1");
    model_->Set("PaperTraySelectionMethod", c.method == std::string("Application") ? "PrinterDriver" : "Application");
    EXPECT_EQ(Choose("PaperTraySelectionMethod", c.method), CPSUICB_ACTION_REINIT_ITEMS);
    EXPECT_EQ(model_->Value("InputBin") == "Auto", c.automatic);
  }
}

TEST_F(AdvancedTab, HiddenPrintingGoesOffWithoutAStampingToolToTakePart) {
  struct Case {
    const char* name;
    bool install;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"no tool", false, "On", "Off"},
      {"off stays off", false, "Off", "Off"},
      {"the tool takes part", true, "On", "On"},
  };
  swb_test::Tool tool;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!tab_) Tab();
    if (c.install) {
      ASSERT_NO_FATAL_FAILURE(
          tool.Install({{u"TYPE_1", swb_test::Listed(swb_test::DriverNameOf(model_->Data().GetPrinterHandle()))}}));
    }
    model_->Set("Sealwise", c.before);
    tab_->CheckStampingTool();
    EXPECT_EQ(model_->Value("Sealwise"), c.after);
  }
}

// ---------------------------------------------------------------- on the sheet

// The row below the tree in dialog units of the page: Versions at the left,
// Help and Defaults at the right, for the Dravo models wider and with the
// web-page button left of Defaults.
void AdvancedTab::Row(const RowCase& c) {
    model_ = std::make_unique<Model>(c.extra);
    RECT page{}, versions{}, web{}, defaults{}, help{}, unit{0, 0, 1000, 1000};
    bool hasWeb = false, tabStops = true;
    std::vector<int> ids;  // Versions, the web page, Defaults, Help as shown
    int largestOther = 0;  // the largest id of the page's other windows
    Show({ui::Call([&](HWND sheet) {
            HWND p = Page(sheet);
            GetClientRect(p, &page);
            MapDialogRect(p, &unit);
            auto rect = [&](const std::u16string& text, RECT& out) {
              HWND button = ButtonNamed(p, text);
              if (!button) return false;
              GetWindowRect(button, &out);
              POINT corners[2] = {{out.left, out.top}, {out.right, out.bottom}};
              ScreenToClient(p, &corners[0]);
              ScreenToClient(p, &corners[1]);
              out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
              tabStops = tabStops && (GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP);
              return true;
            };
            EXPECT_TRUE(rect(u"About", versions));
            EXPECT_TRUE(rect(u"Defaults", defaults));
            EXPECT_TRUE(rect(u"Help", help));
            hasWeb = rect(u"Printer Web Page", web);
            for (const char16_t* text : {u"About", u"Printer Web Page", u"Defaults", u"Help"})
              if (HWND button = ButtonNamed(p, text)) ids.push_back(GetDlgCtrlID(button));
            for (HWND child = GetWindow(p, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
              if (std::find(ids.begin(), ids.end(), GetDlgCtrlID(child)) == ids.end())
                largestOther = std::max(largestOther, GetDlgCtrlID(child));
          }),
          ui::Click(IDCANCEL)});
    // Pixels of the page in dialog units, to a unit.
    auto du = [&](LONG px, bool vertical) {
      return static_cast<int>(px * 1000.0 / (vertical ? unit.bottom : unit.right) + 0.5);
    };
    EXPECT_EQ(du(versions.left, false), 7);
    EXPECT_NEAR(du(help.right, false), du(page.right, false) - 7, 1);
    EXPECT_NEAR(du(help.right - help.left, false), c.width, 1);
    EXPECT_NEAR(du(defaults.right - defaults.left, false), c.width, 1);
    EXPECT_NEAR(du(help.left - defaults.right, false), 4, 1);
    EXPECT_NEAR(du(help.bottom - help.top, true), 14, 1);
    EXPECT_NEAR(du(page.bottom - help.top, true), 21, 1);
    EXPECT_EQ(hasWeb, c.web);
    if (c.web) {
      EXPECT_NEAR(du(defaults.left - web.right, false), 4, 1);
      EXPECT_GE(du(web.right - web.left, false), c.width - 1);
    }
    EXPECT_TRUE(tabStops);
    // The row takes the ids after the page's largest, one after another.
    std::vector<int> following;
    for (size_t i = 0; i < ids.size(); ++i) following.push_back(largestOther + 1 + static_cast<int>(i));
    EXPECT_EQ(ids, following);
}


TEST_F(AdvancedTab, TheButtonRowIsFiftyUnitsWideWithoutWebPage) { Row({"", 50, false}); }

// The sheet's page is too narrow for four buttons 68 wide: the Dravo row
// falls back to 50 rather than lay the web page over Versions.
TEST_F(AdvancedTab, TheDravoButtonRowShowsTheWebPageLeftOfDefaults) { Row({kDravo, 50, true}); }

TEST(AdvancedButtonRowLayout, DravoButtonsAreWideWhereTheRowFits) {
  struct Case {
    const char* name;
    int client;
    bool dravo;
    int versionsText, webText;
    AdvancedButtonRow row;  // versions x, width; web x, width; defaults x, help x, width
  };
  const Case cases[] = {
      {"other maker", 252, false, 20, 0, {7, 50, 0, 0, 141, 195, 50}},
      {"other maker, long versions text", 252, false, 70, 0, {7, 70, 0, 0, 141, 195, 50}},
      {"Dravo, wide page", 330, true, 20, 60, {7, 68, 111, 68, 183, 255, 68}},
      {"Dravo, long web text", 330, true, 20, 80, {7, 68, 99, 80, 183, 255, 68}},
      {"Dravo, narrow page", 252, true, 20, 60, {7, 50, 77, 60, 141, 195, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AdvancedButtonRow row = LayOutAdvancedButtons(c.client, c.dravo, c.versionsText, c.webText);
    EXPECT_EQ(row.versionsX, c.row.versionsX);
    EXPECT_EQ(row.versionsWidth, c.row.versionsWidth);
    EXPECT_EQ(row.webX, c.row.webX);
    EXPECT_EQ(row.webWidth, c.row.webWidth);
    EXPECT_EQ(row.defaultsX, c.row.defaultsX);
    EXPECT_EQ(row.helpX, c.row.helpX);
    EXPECT_EQ(row.width, c.row.width);
    if (c.dravo) {
      EXPECT_GE(row.webX, row.versionsX + row.versionsWidth + 4) << "no overlap";
    }
  }
}

// Defaults on the row restores the tab's settings and the tree shows them
// at once.
TEST_F(AdvancedTab, DefaultsRebuildsTheTreeFromTheRestoredValues) {
  model_ = std::make_unique<Model>();
  model_->Set("OffsetStacking", "None");
  std::vector<std::u16string> before, after;
  auto tree = [](HWND sheet, std::vector<std::u16string>& out) {
    for (const auto& control : ui::Describe(Page(sheet)).controls)
      if (control.class_name == u"SysTreeView32") out = control.items;
  };
  Show({ui::Call([&](HWND sheet) {
          tree(sheet, before);
          SendMessageW(ButtonNamed(Page(sheet), u"Defaults"), BM_CLICK, 0, 0);
          tree(sheet, after);
        }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(model_->Value("OffsetStacking"), "OffsetPerJob");
  auto has = [](const std::vector<std::u16string>& texts, const std::u16string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has(before, u"Offset: Off"));
  EXPECT_TRUE(has(after, u"Offset: Each Job"));
}

// A read-only sheet leaves Defaults on the row disabled.
TEST_F(AdvancedTab, WithoutPermissionTheRowsDefaultsIsDisabled) {
  std::pair<bool, bool> enabled;  // Defaults, Help
  Show({ui::Call([&](HWND sheet) {
          enabled = {IsWindowEnabled(ButtonNamed(Page(sheet), u"Defaults")) != FALSE,
                     IsWindowEnabled(ButtonNamed(Page(sheet), u"Help")) != FALSE};
        }),
        ui::Click(IDCANCEL)},
       false);
  EXPECT_FALSE(enabled.first);
  EXPECT_TRUE(enabled.second);
}

// A right click on the page outside the buttons opens the tab's context
// menu; the set-up item's button reads as the set-up action.
TEST_F(AdvancedTab, ARightClickOnThePageOpensTheContextMenu) {
  std::vector<std::u16string> menu;
  POINT at{};
  Show({ui::Call([&](HWND sheet) {
          HWND page = Page(sheet);
          RECT client{};
          GetClientRect(page, &client);
          // Released between Versions and Defaults on the row: the page's
          // own procedure turns it into WM_CONTEXTMENU.
          at = {client.right / 2, client.bottom - 10};
          for (const char16_t* name : {u"About", u"Defaults", u"Help"}) {
            RECT button{};
            GetWindowRect(ButtonNamed(page, name), &button);
            POINT screen = at;
            ClientToScreen(page, &screen);
            const bool inside = screen.x >= button.left && screen.x < button.right && screen.y >= button.top &&
                                screen.y < button.bottom;
            EXPECT_FALSE(inside) << "outside the buttons";
          }
          SendMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        }),
        ui::Call([&](HWND popup) {
          for (const auto& control : ui::Describe(popup).controls) menu.push_back(control.text);
        }),
        ui::Key(VK_ESCAPE), ui::Click(IDCANCEL)});
  ASSERT_FALSE(menu.empty());
  EXPECT_NE(std::find(menu.begin(), menu.end(), u"About"), menu.end());
}

// The first activation switches hidden printing off when no stamping tool
// takes part.
TEST_F(AdvancedTab, TheFirstActivationChecksTheStampingTool) {
  model_ = std::make_unique<Model>();
  model_->Set("Sealwise", "On");
  std::string during;
  Show({ui::Call([&](HWND) { during = model_->Value("Sealwise"); }), ui::Click(IDCANCEL)});
  EXPECT_EQ(during, "Off");
}

// A set-up item's button reads as the set-up action; any other push button
// keeps the item's own name.
TEST_F(AdvancedTab, ASetupItemsButtonReadsAsTheSetupAction) {
  Tab();
  const std::pair<const char*, std::u16string> cases[] = {{"OpenTabStockSetupMargin", u"Settings..."},
                                                          {"OpenVersions", u"About"}};
  for (const auto& [feature, text] : cases) {
    SCOPED_TRACE(feature);
    OPTITEM* item = Item(feature);
    ASSERT_NE(item, nullptr);
    CPSUICBPARAM param{};
    param.cbSize = sizeof param;
    param.Reason = CPSUICB_REASON_OPTITEM_SETFOCUS;
    param.pCurItem = item;
    param.UserData = reinterpret_cast<ULONG_PTR>(tab_.get());
    CDspTreeTab::PageCallback(&param);
    EXPECT_EQ(tab_->GetButtonSubclass().GetText().substr(0, text.size()), text);
  }
}

// The sheet with the Advanced tab of the Dravo models, pinned by a golden
// picture; regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change.
TEST_F(AdvancedTab, TheDravoTabLooksAsItsGoldenPicture) {
  model_ = std::make_unique<Model>(kDravo);
  Show({ui::SelectText(IDC_CPSUI_TREEVIEW, u"Offset: Each Job"), ui::Call([&](HWND sheet) {
          const std::u16string out = u"C:\\tab_advanced_dravo.png";
          ASSERT_TRUE(ui::SavePicture(sheet, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               std::filesystem::path(DISPLAY_GOLDEN_DIR) / "tab_advanced_dravo.png"));
        }),
        ui::Click(IDCANCEL)});
}

// The offset-stacking dialogs, each pinned by a golden picture.
TEST_F(AdvancedTab, TheOffsetDialogsLookAsTheirGoldenPictures) {
  Tab();
  for (const char* option : {"OffsetPerPage", "OffsetPerCollate"}) {
    SCOPED_TRACE(option);
    const std::string file = std::string("dlg_offset_") + option + ".png";
    ui::Queue({ui::Call([&](HWND dialog) {
                 const std::u16string out = u"C:\\" + pal::ToUtf16(file);
                 ASSERT_TRUE(ui::SavePicture(dialog, out));
                 EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                      std::filesystem::path(DISPLAY_GOLDEN_DIR) / file));
               }),
               ui::Click(IDCANCEL)});
    Choose("OffsetStacking", option);
  }
}

}  // namespace
