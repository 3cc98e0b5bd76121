// The bidirectional communication page asking the printer for its
// configuration: the On radio starts the request before its option is
// stored and the request's answer decides it, the Off radio asks nothing;
// "Get printer information" against the simulated Lumeno 4200 (the real
// agent serving samples/printers/lumeno-4200.snmprec in a network
// namespace of the test's own, joined to the client's by a veth pair and
// reached through the queue's standard TCP/IP port; the module asks only
// where an adapter other than loopback is up) reads its options and leaves
// the model's success text, and against the stopped agent the device-finder
// wizard opens, is cancelled and the failure text is left. The status
// button opens the web page of the address the printer answered from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "MainTabsRes.h"
#include "SampleDriver.h"
#include "agents.h"
#include "cabled_printer.h"
#include "browser_recorder.h"
#include "controls_fixture.h"
#include "netns.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sample_ui_fixture.h"
#include "tabs/DeviceLinkControls.h"

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

constexpr char16_t kRead[] = u"The printer's options and trays were read.";
constexpr char16_t kNotRead[] = u"The printer could not be asked for its options.";

// The radios with the request stood in for: it notes the stored option
// and answers as a WQ model's request does, through the query setting.
class QueryRadios : public CRadioButtons_BiDirectionalCommunication {
 public:
  using CRadioButtons_BiDirectionalCommunication::CRadioButtons_BiDirectionalCommunication;
  void RunDeviceQuery() override {
    std::string value;
    GetDataMgr().GetValue("BiDirectionalCommunication", value);
    stored_at_query.push_back(value);
    GetDataMgr().SetValue("BiDirectionalCommunication", answer);
  }
  std::vector<std::string> stored_at_query;
  const char* answer = "On";
};

class BidiQuery : public tabs_test::SampleUiTest {
 protected:
  // The steps go to the page itself, not to the windows the request opens.
  static ui::Step ToPage(ui::Step step) {
    step.window = u"Bidirectional Communication";
    return step;
  }
  INT_PTR Open(std::vector<ui::Step> steps) {
    controls_test::UIInfo info(kUiDevice);
    info.printer = model_->Data().GetPrinterHandle();
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(info, model_->Data(), true, "DLG_D038_BidiCommunication"));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -1;
    steps.push_back(ui::Click(IDCANCEL));
    for (ui::Step& step : steps)
      if (step.window.empty()) step = ToPage(std::move(step));
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
};

// A WQ model's request writes the bidirectional setting itself: On is
// asked for while Off is still stored, and what the request answered is
// what the click stores. Off asks nothing.
TEST_F(BidiQuery, TheOnRadioAsksThePrinterFirstAndTheOffRadioAsksNothing) {
  model_->Data().answers["pfsst_FeatureSet"] = "WQ";
  const struct {
    const char* what;
    int clicked;
    const char* answer;
    std::vector<std::string> stored_at_query;
    const char* stored;
  } cases[] = {
      {"On, the printer answering", IDC_D038_BIDI_ON, "On", {"Off"}, "On"},
      {"On, the printer not answering", IDC_D038_BIDI_ON, "Off", {"Off"}, "Off"},
      {"Off", IDC_D038_BIDI_OFF, "On", {}, "Off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("BiDirectionalCommunication", "Off");
    std::vector<std::string> asked;
    Open({ui::Call([&](HWND dialog) {
      controls_test::UIInfo info(kUiDevice);
      QueryRadios radios(info, model_->Data(), dialog, "RBN_D038_BiDirectionalCommunication", 3);
      radios.answer = c.answer;
      ASSERT_TRUE(radios.Initialize(nullptr));
      radios.UpdateState(0);
      CheckRadioButton(dialog, IDC_D038_BIDI_OFF, IDC_D038_BIDI_ON, c.clicked);
      CMsgInfo click(WM_COMMAND, MAKEWPARAM(c.clicked, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, c.clicked)), dialog);
      radios.OnCommand(click);
      asked = radios.stored_at_query;
    })});
    EXPECT_EQ(asked, c.stored_at_query);
    EXPECT_EQ(model_->Value("BiDirectionalCommunication"), c.stored);
  }
}

// The simulated printer at 10.78.0.11, port 161, of its own namespace,
// behind the queue's standard TCP/IP port; the auto-configuration
// module and its libraries in the driver's folder.
class PrinterQuery : public BidiQuery {
 protected:
  void SetUp() override {
    BidiQuery::SetUp();
    for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, u"autoconf.dll"},
                                   {DEVQUERY_MODULE_PATH, u"devquery.dll"}, {PORTRESO_MODULE_PATH, u"portreso.dll"}})
      core_test::PutCopy(core_test::kDriverFolder + to, from);
    ASSERT_TRUE(dqtest::PutQueueOnCabledPrinter(model_->Data().GetPrinterHandle()));
  }
  void TearDown() override {
    // A closed device lets the module go from a thread of its own.
    for (int i = 0; i < 500 && GetModuleHandleW(u"autoconf.dll"); ++i) Sleep(10);
    EXPECT_EQ(GetModuleHandleW(u"autoconf.dll"), nullptr);
    printer_.reset();
    net_.reset();
    BidiQuery::TearDown();
  }
  // False (the test skipped) where network namespaces cannot be made.
  bool StartPrinter() {
    std::string error;
    const bool started = dqtest::StartCabledPrinter("lumeno-4200", net_, printer_, &error);
    if (net_->made()) {
      EXPECT_TRUE(started) << error;
    }
    return started;
  }
  std::u16string ResultShown(HWND dialog) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, IDC_D038_RESULT, text, 255);
    return text;
  }
  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> printer_;
};

TEST_F(PrinterQuery, GetPrinterInformationReadsTheSimulatedPrinter) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  ASSERT_EQ(model_->Value("InstalledMemory"), "1GB");
  std::u16string shown;
  net_->Run(0, [&] {
    ui::SetIdleTime(30000);
    Open({ui::Click(IDC_D038_GET_INFO), ui::Call([&](HWND dialog) { shown = ResultShown(dialog); })});
  });
  EXPECT_EQ(pal::ToUtf8(shown), pal::ToUtf8(kRead));
  EXPECT_EQ(model_->Value("ADCResult"), pal::ToUtf8(kRead));
  // The simulator's 512 MB and duplex unit, and the flags that tell the
  // driver its capabilities changed.
  EXPECT_EQ(model_->Value("InstalledMemory"), "512MB");
  EXPECT_EQ(model_->Value("DuplexOption"), "True");
  EXPECT_EQ(model_->Value("NetworkAddress"), "10.78.0.11");
  for (const char* flag : {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged", "CapsExtentChanged"})
    EXPECT_EQ(model_->Value(flag), "On") << flag;
  EXPECT_EQ(model_->Value("GetTrayInfomation"), "On");
  for (const auto& shown_window : ui::Shown())
    EXPECT_NE(shown_window.caption, u"Search Printer") << "the printer was found without the wizard";
}

TEST_F(PrinterQuery, AStoppedPrinterOpensTheWizardAndLeavesTheFailureText) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  printer_.reset();  // the agent stops; its namespace stays
  std::u16string shown;
  net_->Run(0, [&] {
    ui::SetIdleTime(30000);
    ui::Step cancel = ui::Click(IDCANCEL);
    cancel.window = u"Search Printer";
    Open({ui::Click(IDC_D038_GET_INFO), cancel, ui::Call([&](HWND dialog) { shown = ResultShown(dialog); })});
  });
  EXPECT_EQ(pal::ToUtf8(shown), pal::ToUtf8(kNotRead));
  EXPECT_EQ(model_->Value("ADCResult"), pal::ToUtf8(kNotRead));
  EXPECT_EQ(model_->Value("InstalledMemory"), "1GB");
  EXPECT_EQ(model_->Value("CapsOtherChanged"), "Off");
  EXPECT_EQ(model_->Value("GetTrayInfomation"), "Off");
  bool wizard = false;
  for (const auto& shown_window : ui::Shown())
    if (shown_window.caption == u"Search Printer") {
      wizard = true;
      EXPECT_FALSE(shown_window.closed_by_driver) << "the script cancelled it";
    }
  EXPECT_TRUE(wizard);
}

// The browser stands in as a script that writes the address it is given.
TEST_F(PrinterQuery, TheStatusButtonOpensThePageOfTheAddressThePrinterAnsweredFrom) {
  if (!StartPrinter()) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    return;
  }
  controls_test::BrowserRecorder browser;
  bool opened = false;
  net_->Run(0, [&] {
    controls_test::UIInfo info;
    CButton_PrinterStatus button(info, model_->Data(), nullptr, "BTN_T003_InvokeEWS", "TAB_T003_PaperOutput");
    opened = button.OpenPrinterWebPage();
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(browser.Opened(), "http://10.78.0.11/\n");
}

}  // namespace
