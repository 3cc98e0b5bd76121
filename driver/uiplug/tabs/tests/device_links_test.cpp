// The controls that reach beyond the driver: the printer's web page opened
// only for an address that is one, the live-link picture following the
// status program's "BidiLink", an installable option stepped by a double
// click (forgetting the printer address) and the request's result box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "browser_recorder.h"
#include "controls_fixture.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"
#include "tabs/DeviceLinkControls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace fs = std::filesystem;

TEST(PrinterWebAddress, OnlyAddressesAndHostNamesMakeAPage) {
  const struct {
    const char* address;
    const char16_t* page;  // empty: nothing is opened
  } cases[] = {
      {"192.0.2.7", u"http://192.0.2.7/"},
      {"2001:db8::7", u"http://[2001:db8::7]/"},
      {"[2001:db8::7]", u"http://[2001:db8::7]/"},
      {"::ffff:192.0.2.7", u"http://[::ffff:192.0.2.7]/"},
      {"lumeno-4200.example.org", u"http://lumeno-4200.example.org/"},
      {"", u""},
      {"printer /c calc", u""},
      {"printer\"&x", u""},
      {"file://c:/x", u""},
      {"192.0.2.7/admin?x", u""},
      {"-option", u""},
      {"2001:db8:::7", u""},
      {"[]", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(PrinterWebAddress(c.address), std::u16string(c.page)) << c.address;
}

class DeviceLinks : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  std::unique_ptr<Model> model_;
};

// The browser stands in as a script that writes the address it is given.
class StatusButton : public CButton_PrinterStatus {
 public:
  using CButton_PrinterStatus::CButton_PrinterStatus;
  bool RetrieveAddress(std::string& address) override {
    address = found;
    return !found.empty();
  }
  std::string found;
};

TEST_F(DeviceLinks, TheStatusButtonHandsThePrintersPageToTheBrowser) {
  controls_test::BrowserRecorder browser;
  controls_test::UIInfo info;
  const struct {
    const char* found;
    const char* opened;  // empty: the browser is not started
  } cases[] = {
      {"192.0.2.7", "http://192.0.2.7/\n"},
      {"2001:db8::7", "http://[2001:db8::7]/\n"},
      {"x\" --evil", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    browser.Clear();
    StatusButton button(info, model_->Data(), nullptr, "BTN_T003_InvokeEWS", "TAB_T003_PaperOutput");
    button.found = c.found;
    EXPECT_EQ(button.OpenPrinterWebPage(), *c.opened != 0);
    EXPECT_EQ(browser.Opened(*c.opened != 0), c.opened);
  }
}

// The picture reads "BidiLink" on each tick of its timer, only while the
// bidirectional communication is on; a missing value keeps the last one.
TEST_F(DeviceLinks, TheLinkPictureFollowsBidiLinkOnEachTick) {
  controls_test::UIInfo info;
  HANDLE printer = model_->Data().GetPrinterHandle();
  CMsgInfo tick(WM_TIMER, CActionBitmap_BidiLink::kRequestTimer, 0, nullptr);
  {
    CActionBitmap_BidiLink off(info, model_->Data(), nullptr, "BMP_T003_BidiLink");
    off.Initialize(nullptr);
    EXPECT_FALSE(off.HasLinkRecord()) << "no timer without bidirectional communication";
    ASSERT_TRUE(WritePrinterUserDword(printer, u"Printer Bidi", u"BidiLink", 1));
    off.WindowProc(tick);
    EXPECT_EQ(off.GetLinkValue(), 0u);
  }
  model_->Set("BiDirectionalCommunication", "On");
  CActionBitmap_BidiLink link(info, model_->Data(), nullptr, "BMP_T003_BidiLink");
  link.Initialize(nullptr);
  ASSERT_TRUE(link.HasLinkRecord());
  EXPECT_EQ(link.GetLinkValue(), 0u) << "nothing read before the first tick";
  link.WindowProc(tick);
  EXPECT_EQ(link.GetLinkValue(), 1u);
  ASSERT_TRUE(WritePrinterUserDword(printer, u"Printer Bidi", u"BidiLink", 0));
  link.WindowProc(tick);
  EXPECT_EQ(link.GetLinkValue(), 0u);
}

// The option list over a list box of its own, one line per installable
// option, with the line of `option` current.
class OptionList : public CListBox_OptionList {
 public:
  OptionList(CSystemUIInfo& info, IDataMgr& data, const std::string& option)
      : CListBox_OptionList(info, data, nullptr, "LST_D032_InstallableOptionList") {
    SetDspInfo(CreateDspInfo(data, "InstallableOptionList", nullptr));
    GetDspInfo()->Update("InstallableOptionList");
    GetDspInfo()->LoadValue();
    window_ = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < GetDspInfo()->GetOptionCount(); ++i) {
      SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"line"));
      if (GetDspInfo()->GetOptionKeyword(i) == option) SendMessageW(window_, LB_SETCURSEL, i, 0);
    }
  }
  ~OptionList() override { DestroyWindow(window_); }
  HWND GetCtrlWindow() override { return window_; }
  HWND window_;
};

// The installable options page's list box (of the given height) and its
// label by the layout's item ids, with the option list over them, its
// feature's level given by `handler`.
struct OptionListPage {
  OptionListPage(controls_test::Model& model, bool permission, Kvpf::ICstHandler* handler, int height = 100)
      : info(kUiDevice, permission) {
    page = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    label = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 200, 20, page, reinterpret_cast<HMENU>(7642), nullptr,
                            nullptr);
    box = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 20, 200, height, page,
                          reinterpret_cast<HMENU>(7643), nullptr, nullptr);
    list = std::make_unique<CListBox_OptionList>(info, model.Data(), page, "LST_D032_InstallableOptionList");
    list->SetDspInfo(CreateDspInfo(model.Data(), "InstallableOptionList", handler));
    list->GetDspInfo()->Update("InstallableOptionList");
    list->GetDspInfo()->LoadValue();
  }
  ~OptionListPage() {
    list.reset();
    DestroyWindow(page);
  }
  controls_test::UIInfo info;
  HWND page, label, box;
  std::unique_ptr<CListBox_OptionList> list;
};

// The list keeps its own display rule: shown and usable while its feature
// is, on a sheet without permission to change settings too (a double click
// there changes nothing, but the options stay readable and scrollable).
TEST_F(DeviceLinks, TheOptionListStaysUsableWithoutPermissionAndFollowsItsFeature) {
  const struct {
    const char* name;
    bool permission;
    ConstraintLevel level;  // of the list's feature
    bool shown, enabled;
  } cases[] = {
      {"with permission", true, kCstNormal, true, true},
      {"without permission", false, kCstNormal, true, true},
      {"its feature dimmed", true, kCstDimout, true, false},
      {"its feature hidden", false, kCstHide, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controls_test::LevelHandler handler;
    handler.features["InstallableOptionList"] = c.level;
    OptionListPage on(*model_, c.permission, &handler);
    ASSERT_EQ(on.list->GetCtrlWindow(), on.box);
    ASSERT_EQ(on.list->GetTitleWindow(), on.label);
    on.list->UpdateState(0);
    on.list->RefreshWindows();
    for (HWND w : {on.box, on.label}) {
      EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0, c.shown);
      EXPECT_EQ(IsWindowEnabled(w) != FALSE, c.enabled);
    }
  }
}

// The vertical scroll bar stands exactly when the rows do not all fit.
TEST_F(DeviceLinks, TheOptionListShowsItsScrollBarOnlyWhenTheRowsDoNotFit) {
  const struct {
    const char* name;
    int height;
    bool bar;
  } cases[] = {{"all rows fit", 380, false}, {"more rows than fit", 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionListPage on(*model_, true, nullptr, c.height);
    // As the page's first update finds the options.
    on.list->ApplyState(kChangeOptionStates, true);
    ASSERT_GT(SendMessageW(on.box, LB_GETCOUNT, 0, 0), 2);
    RECT client{};
    GetClientRect(on.box, &client);
    EXPECT_EQ(client.right < 200, c.bar) << "client width " << client.right;
  }
}

// A constrained choice is stepped over; the step wraps past the last one.
TEST_F(DeviceLinks, ADoubleClickStepsTheOptionAndForgetsTheAddressOnlyWithPermission) {
  const struct {
    const char* name;
    const char* option;
    const char* from;
    bool permission;
    const char* to;  // "" : unchanged, the address kept
  } cases[] = {
      {"the next choice", "HCFTray", "None", true, "HCF2"},
      {"wrapping to the first", "HCFTray", "HCF2", true, "None"},
      {"without permission", "HCFTray", "None", false, ""},
      {"the only other choice constrained", "DuplexOption", "True", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model_->Set(c.option, c.from);
    ASSERT_EQ(model_->Data().SetValue("NetworkAddress", "192.0.2.7"), S_OK);
    controls_test::UIInfo info(kUiDevice, c.permission);
    OptionList list(info, model_->Data(), c.option);
    CMsgInfo click(WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), 0, nullptr);
    list.OnCommand(click);
    EXPECT_EQ(model_->Value(c.option), *c.to ? c.to : c.from);
    EXPECT_EQ(model_->Value("NetworkAddress"), *c.to ? "" : "192.0.2.7");
  }
}

TEST_F(DeviceLinks, TheResultBoxStartsEmptyAndTheSettingsComboForgetsTheAddress) {
  controls_test::UIInfo info(kUiDevice);
  ASSERT_EQ(model_->Data().SetValueW("ADCResult", u"old answer"), S_OK);
  CEdit_ADCResult result(info, model_->Data(), nullptr, "EDT_D038_ADCResult");
  result.OnInitDialog(0);
  EXPECT_EQ(model_->Value("ADCResult"), "");

  ASSERT_EQ(model_->Data().SetValue("NetworkAddress", "192.0.2.7"), S_OK);
  CComboBox_SettingsToChange combo(info, model_->Data(), nullptr, "CMB_D032_SettingsToChange");
  CMsgInfo drop(WM_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), 0, nullptr);
  combo.OnCommand(drop);
  EXPECT_EQ(model_->Value("NetworkAddress"), "192.0.2.7");
  CMsgInfo change(WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0, nullptr);
  combo.OnCommand(change);
  EXPECT_EQ(model_->Value("NetworkAddress"), "");
}

}  // namespace

namespace {

// The defaults of the installable options page forget the printer address
// found and settle what opening every property asks for.
TEST_F(DeviceLinks, TheOptionsDefaultsForgetTheAddressAndAskTheSolutions) {
  ASSERT_EQ(model_->Data().SetValue("NetworkAddress", "192.0.2.7"), S_OK);
  controls_test::UIInfo info(kUiDevice);
  CButton_DefaultOptions button(info, model_->Data(), nullptr, "BTN_D032_OptionsDefault",
                                "DLG_D032_InstallableOptions");
  button.RestoreDefaults();
  EXPECT_EQ(model_->Value("NetworkAddress"), "");
  EXPECT_GE(model_->Data().final_solutions, 1) << "the solutions of opening every property were asked for";
}

}  // namespace
