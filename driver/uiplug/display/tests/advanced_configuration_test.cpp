// The Advanced Configuration tab over the sample: its items with their unit
// texts and the font substitution rows, the devmode-emulation switch taken
// from the driver's configuration file, the PostScript memory handed to the
// printer core, the font rows stored by Apply and reset by Defaults, the
// printer-named title, the items left usable without permission, the web
// page dialog that a cancel with no address switches off, and the tab on
// the layer's common property sheet.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspAdvancedConfiguration.h"
#include "DspCreator.h"
#include "FontSubstitute.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/printdriver.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

const char kTab[] = "TAB_T008_AdvancedConfiguration";
const std::u16string kAsTrueType = u"Download as Soft Font";

std::filesystem::path TestData(const char* name) {
  return std::filesystem::path(DISPLAY_GOLDEN_DIR).parent_path() / "data" / name;
}

// The device sheet of the layer's common property sheet with the tab.
struct DeviceSheet {
  IDataMgr* data = nullptr;
  OEMUIPSPARAM params{};
  std::unique_ptr<CSystemUIInfo> info;
  std::unique_ptr<CDspBase> tab;

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<DeviceSheet*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->params.cbSize = sizeof(run->params);
      run->info = std::make_unique<CSystemUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet, kUiDevice);
      run->info->permission = true;
      run->info->printerName = u"Lumeno";
      run->tab.reset(CDspCreator().CreateTab(*run->info, *run->data, true, kTab));
      if (run->tab) run->tab->Create();
    } else if (sheet->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(u"Lumeno Properties");
    }
    sheet->Result = 1;
    return 1;
  }
};

class AdvancedConfiguration : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    // The screen's faces: the TrueType fonts of the rows.
    sandbox_.Set("screen.fonts", "Arial,Courier New,MS Mincho,Verdana");
    model_ = std::make_unique<Model>();
    info_ = std::make_unique<controls_test::UIInfo>(kUiDevice);
    info_->printerName = u"Lumeno";
  }
  void TearDown() override {
    tab_.reset();
    model_.reset();
    ui::Reset();
  }
  CDspAdvancedConfiguration& Make(bool permission = true) {
    info_->permission = permission;
    tab_.reset(CDspCreator().CreateTab(*info_, model_->Data(), permission, kTab));
    auto* tab = dynamic_cast<CDspAdvancedConfiguration*>(tab_.get());
    EXPECT_NE(tab, nullptr);
    return *tab;
  }
  CDspAdvancedConfiguration& Tab() { return *dynamic_cast<CDspAdvancedConfiguration*>(tab_.get()); }
  OPTITEM* Item(const std::string& feature) {
    for (auto& item : Tab().GetItems())
      if (const auto* data = CDspTreeTab::DataOf(item); data && data->feature == feature) return &item;
    return nullptr;
  }
  OPTITEM* Row(const std::u16string& font) {
    for (auto& item : Tab().GetItems())
      if (CDspAdvancedConfiguration::IsFontRow(item) && font == item.pName) return &item;
    return nullptr;
  }
  LONG Call(WORD reason, OPTITEM* item) {
    CPSUICBPARAM param{};
    param.cbSize = sizeof param;
    param.Reason = reason;
    param.pCurItem = item;
    param.OldSel = item ? item->Sel : 0;
    param.UserData = reinterpret_cast<ULONG_PTR>(tab_.get());
    return CDspTreeTab::PageCallback(&param);
  }
  std::u16string StoredSubstitute(const std::u16string& font) {
    std::unique_ptr<CFontSubstitute> fonts(CFontSubstitute::Create(&model_->Data(), model_->Data().GetPrinterHandle()));
    fonts->LoadTable();
    std::u16string device;
    EXPECT_EQ(fonts->GetSubstitute(font, device), S_OK);
    return device;
  }

  std::unique_ptr<Model> model_;
  std::unique_ptr<controls_test::UIInfo> info_;
  std::unique_ptr<CDspBase> tab_;
};

// ---------------------------------------------------------------- items

TEST_F(AdvancedConfiguration, NumbersCarryTheirUnitsAndTheFontTableHasARowPerTrueTypeFont) {
  CDspAdvancedConfiguration& tab = Make();
  EXPECT_EQ(tab.GetOptItemName(), u"Lumeno 4200 Device Settings");
  const std::pair<const char*, std::u16string> units[] = {{"UsedPSMemory", u"KB"},
                                                          {"JobTimeOut", u"seconds"},
                                                          {"WaitTimeOut", u"seconds"},
                                                          {"MinFontSizeAsOutline", u"pixels"},
                                                          {"MaxFontSizeAsBitmap", u"pixels"}};
  for (const auto& [feature, unit] : units) {
    SCOPED_TRACE(feature);
    const OPTITEM* item = Item(feature);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->pOptType->Type, TVOT_UDARROW);
    EXPECT_EQ(std::u16string(item->pOptType->pOptParam[0].pData), unit);
  }
  // The table's header is collapsed; a row per TrueType font follows it
  // one level deeper, each a list of the device fonts.
  const auto& items = tab.GetItems();
  size_t header = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].pName && std::u16string(items[i].pName) == u"Font Substitution Table") header = i;
  ASSERT_LT(header, items.size());
  EXPECT_NE(items[header].Flags & OPTIF_COLLAPSE, 0u);
  std::vector<std::u16string> rows;
  for (size_t i = header + 1; i < items.size() && CDspAdvancedConfiguration::IsFontRow(items[i]); ++i) {
    EXPECT_EQ(items[i].Level, items[header].Level + 1);
    EXPECT_EQ(items[i].Flags & OPTIF_CALLBACK, static_cast<DWORD>(OPTIF_CALLBACK));
    rows.emplace_back(items[i].pName);
  }
  EXPECT_EQ(rows, tab.GetTrueTypeFonts());
  EXPECT_NE(std::find(rows.begin(), rows.end(), u"Arial"), rows.end());
  const OPTTYPE& fonts = *Row(u"Arial")->pOptType;
  EXPECT_EQ(fonts.Type, TVOT_COMBOBOX);
  ASSERT_EQ(fonts.Count, 4);
  const std::u16string expected[] = {kAsTrueType, u"Orbel Sans", u"Orbel Mono", u"Orbel Mincho"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::u16string(fonts.pOptParam[i].pData), expected[i]);
  EXPECT_EQ(Row(u"Arial")->Sel, 0) << "a new printer substitutes nothing";
}

// The title's one "%s" takes the printer's name as it stands; the result
// is cut at 256 characters.
TEST_F(AdvancedConfiguration, TheTitleNamesThePrinterByPlainSubstitution) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Lumeno", u"Lumeno Device Settings"},
      {u"Lumeno %d %s %n", u"Lumeno %d %s %n Device Settings"},
      {std::u16string(300, u'x'), std::u16string(256, u'x')},
  };
  for (const auto& [name, title] : cases) {
    SCOPED_TRACE(pal::ToUtf8(name.substr(0, 20)));
    info_->printerName = name;
    EXPECT_EQ(Make().GetTitle(), title);
  }
}

// The switch is True only for a configuration file with the section
// "DME,1", in any letter case.
TEST_F(AdvancedConfiguration, TheDevmodeEmulationSwitchFollowsTheConfigurationFile) {
  using namespace core_test;
  PutCopy(kStaging + u"lumeno_lower.cfg", TestData("lumeno4200_lowercase.cfg"));
  PutText(kStaging + u"no_section.cfg", "[DEFAULT]\r\nColorMode.default=color\r\n");
  struct Case {
    const char16_t* driver;
    std::vector<std::u16string> files;
    const char* expected;
  };
  const Case cases[] = {
      {u"Lumeno Sample", {u"Lumeno4200.dxd", u"Lumeno4200.cfg"}, "True"},
      {u"Lumeno Without Cfg", {u"Lumeno4200.dxd"}, "False"},
      {u"Lumeno Lower Case", {u"Lumeno4200.dxd", u"lumeno_lower.cfg"}, "True"},
      {u"Lumeno No Section", {u"Lumeno4200.dxd", u"no_section.cfg"}, "False"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.driver));
    HANDLE printer = InstallDriver(c.driver, c.files, c.driver);
    ASSERT_NE(printer, nullptr);
    model_->Set("DevmodeEmulationDisplaySwitch", c.expected == std::string("True") ? "False" : "True");
    info_->printer = printer;
    Make();
    EXPECT_EQ(model_->Value("DevmodeEmulationDisplaySwitch"), c.expected);
    tab_.reset();
    ClosePrinter(printer);
  }
}

// ---------------------------------------------------------------- actions

TEST_F(AdvancedConfiguration, ThePostScriptMemoryIsWrittenAsDecimalTextToTheCore) {
  pal::printcore::CoreModel core_model;
  core_model.features.push_back({"%PSMemory", {}, "", {}, true});
  IUnknown* core = pal::printcore::CreatePrintCore(core_model, pal::printcore::CoreKind::PostScript);
  ASSERT_NE(core, nullptr);
  void* p = nullptr;
  ASSERT_EQ(core->QueryInterface(IID_IPrintCoreUI2, &p), S_OK);
  auto* core_ui = static_cast<IPrintCoreUI2*>(p);
  model_->Data().SetCoreUI(core_ui, nullptr);
  Make();
  model_->Data().record_writes = true;
  OPTITEM* memory = Item("UsedPSMemory");
  ASSERT_NE(memory, nullptr);
  memory->Sel = 2048;
  EXPECT_EQ(Call(CPSUICB_REASON_SEL_CHANGED, memory), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(model_->Data().writes, (std::vector<std::string>{"UsedPSMemory=2048"}));
  char out[64] = {};
  DWORD needed = 0;
  ASSERT_EQ(core_ui->GetOptions(nullptr, 0, "%PSMemory\0", 11, out, sizeof out, &needed), S_OK);
  EXPECT_EQ(std::string(out + 10), "2048");
  model_->Data().SetCoreUI(nullptr, nullptr);
  core_ui->Release();
  core->Release();
}

// A changed row is stored only by Apply, and only when the sheet marked it
// changed; Defaults gives every row its default substitution back and
// marks them all.
TEST_F(AdvancedConfiguration, ApplyStoresOnlyTheChangedFontRowsAndDefaultsResetsThemAll) {
  Make();
  OPTITEM* arial = Row(u"Arial");
  OPTITEM* verdana = Row(u"Verdana");
  ASSERT_NE(arial, nullptr);
  ASSERT_NE(verdana, nullptr);
  arial->Sel = 2;  // Orbel Mono
  arial->Flags |= OPTIF_CHANGEONCE;
  EXPECT_EQ(Call(CPSUICB_REASON_SEL_CHANGED, arial), CPSUICB_ACTION_NONE);
  EXPECT_EQ(StoredSubstitute(u"Arial"), kAsTrueType) << "not before Apply";
  verdana->Sel = 1;  // chosen, but not marked by the sheet
  Call(CPSUICB_REASON_APPLYNOW, nullptr);
  EXPECT_EQ(StoredSubstitute(u"Arial"), u"Orbel Mono");
  EXPECT_EQ(StoredSubstitute(u"Verdana"), kAsTrueType);

  for (auto& item : Tab().GetItems()) item.Flags &= ~OPTIF_CHANGED;
  EXPECT_TRUE(Tab().RestoreDefaults());
  const std::pair<std::u16string, LONG> defaults[] = {
      {u"Arial", 1}, {u"Courier New", 2}, {u"MS Mincho", 3}, {u"Verdana", 0}};
  for (const auto& [font, sel] : defaults) {
    SCOPED_TRACE(pal::ToUtf8(font));
    ASSERT_NE(Row(font), nullptr);
    EXPECT_EQ(Row(font)->Sel, sel);
    EXPECT_NE(Row(font)->Flags & OPTIF_CHANGED, 0u);
  }
  EXPECT_EQ(StoredSubstitute(u"Arial"), u"Orbel Sans");
}

// Without permission an EXTERNAL feature below level 7 stays usable.
TEST_F(AdvancedConfiguration, WithoutPermissionExternalItemsStayEnabled) {
  CDspAdvancedConfiguration& tab = Make(false);
  struct Case {
    const char* feature;
    ConstraintLevel level;
    DWORD flags;
  };
  const Case cases[] = {{"SecurePassword", kCstNormal, 0},
                        {"SecurePassword", kCstShow, OPTIF_DISABLED},
                        {"UsedPSMemory", kCstNormal, OPTIF_DISABLED},
                        {"LaunchWebBrowser", kCstNormal, OPTIF_DISABLED}};
  for (const auto& c : cases)
    EXPECT_EQ(tab.GetPushButtonFlags(c.feature, c.level, TVOT_COMBOBOX), c.flags) << c.feature << " " << c.level;
  EXPECT_NE(Item("UsedPSMemory")->Flags & OPTIF_DISABLED, 0u);
}

// Choosing the web page opens the address dialog; a cancel with no
// address switches the web page off again, one with an address keeps it.
TEST_F(AdvancedConfiguration, ACancelledEmptyAddressTurnsTheWebPageOff) {
  const std::pair<const char*, const char*> cases[] = {{"", "Off"}, {"http://intranet/printed", "On"}};
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    model_->Set("LaunchWebBrowser", "Off");
    model_->Data().SetValue("SpecifyURL", url);
    Make();
    bool opened = false;
    ui::Queue({ui::Call([&](HWND dialog) {
                 WCHAR title[64] = {};
                 GetWindowTextW(dialog, title, 64);
                 opened = std::u16string(title) == u"Web Page after Printing";
               }),
               ui::Click(IDCANCEL)});
    OPTITEM* web = Item("LaunchWebBrowser");
    ASSERT_NE(web, nullptr);
    web->Sel = 1;
    Call(CPSUICB_REASON_SEL_CHANGED, web);
    EXPECT_TRUE(opened);
    EXPECT_EQ(model_->Value("LaunchWebBrowser"), expected);
    EXPECT_EQ(web->Sel, std::string(expected) == "On" ? 1 : 0);
  }
}

// The tab on the device sheet, pinned by a golden picture; regenerate with
// PAL_UPDATE_GOLDEN=1 after a deliberate change.
TEST_F(AdvancedConfiguration, TheTabLooksAsItsGoldenPicture) {
  DeviceSheet run;
  run.data = &model_->Data();
  std::u16string caption;
  ui::Queue({ui::Call([&](HWND sheet) {
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               WCHAR text[64] = {};
               GetWindowTextW(page, text, 64);
               caption = text;
               const std::u16string out = u"C:\\tab_advanced_configuration.png";
               ASSERT_TRUE(ui::SavePicture(sheet, out));
               EXPECT_TRUE(pal::test::MatchesGolden(
                   *pal::ToLinuxPath(out), std::filesystem::path(DISPLAY_GOLDEN_DIR) / "tab_advanced_configuration.png"));
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &DeviceSheet::Ui, reinterpret_cast<LPARAM>(&run), &result);
  EXPECT_EQ(caption, u"Lumeno Device Settings");
  run.tab.reset();
}

}  // namespace
