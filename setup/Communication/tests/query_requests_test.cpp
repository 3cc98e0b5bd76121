// The Is questions through the engine: one table over every question code
// with the engine state each answer depends on (chosen printer, connection
// kind, the family's switches, the restart flag, older drivers), the printer
// asked over USB or over the network, and the log lines of the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device_settings.h"
#include "netns.h"
#include "pal/profile.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;

// An Is request for a title, with a model for the questions that read one.
std::u16string Question(const std::u16string& title, const std::u16string& element = u"",
                        const std::u16string& model = u"") {
  // The title and model go in as they stand, with nothing escaped, so a name holding "&" or "<"
  // would break the document. Without an element the request carries only its title; an element
  // with an empty model still writes an empty model tag.
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>";
  if (!element.empty()) text += u"<" + element + u"><model>" + model + u"</model></" + element + u">";
  return text + u"</root>";
}

std::u16string WpsButton(const std::u16string& model) {
  return Question(u"WPS-PBC button", u"wps-pbc_button", model);
}
std::u16string WlanIcon(const std::u16string& model) {
  return Question(u"WLAN icon on the panel", u"wlan_icon_on_the_panel", model);
}

// Gives each test a fresh engine with a USB target already chosen. The base fixture is set up
// before the engine and torn down after it, so the engine never outlives the surroundings it was
// made in.
class QueryRequestsTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = EngineOnUsbTarget();
    // A fatal failure here keeps the test body from running, so the tests may take an initialised
    // engine for granted.
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
  }
  void TearDown() override {
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }
  // Looks the record up through engine_ on each call. Keep no reference to it across an assignment
  // to engine_, as the record belongs to the engine that was current at the time.
  CDeviceSupportInfo& Support() { return *engine_->m_connection.supportInfo; }

  std::unique_ptr<CCommunicationIml> engine_;
};

// Each row changes only the state its answer depends on, so rows of the same question differ by
// one condition and show which one turns the answer.
TEST_F(QueryRequestsTest, EachQuestionAnswersFromItsState) {
  struct Case {
    const char* name;
    std::u16string request;
    // Runs after the engine is initialised and set to a plain USB connection, so it can override
    // both; nullptr keeps those defaults.
    std::function<void(CCommunicationIml&)> state;
    // False takes the WLAN option away from the simulated USB printer. It matters only in rows
    // whose question really reaches the printer.
    bool printerHasWlan;
    BOOL answer;
  } cases[] = {
      // The sample family checks neither the stick nor ... (CHECK_WLSTICK=OFF).
      {"WLAN option, family does not check: TRUE even without the option", Request("Is/wlan-option"), nullptr, false,
       TRUE},
      {"WLAN option over USB, printer with the option", Request("Is/wlan-option"),
       [](CCommunicationIml& e) { e.m_connection.supportInfo->checkWlStick = TRUE; }, true, TRUE},
      {"WLAN option over USB, printer without it", Request("Is/wlan-option"),
       [](CCommunicationIml& e) { e.m_connection.supportInfo->checkWlStick = TRUE; }, false, FALSE},
      {"WLAN option after a network search, printer without any address", Request("Is/wlan-option"),
       [](CCommunicationIml& e) {
         // Needed here, because with the check off the answer would be TRUE whatever the printer
         // says, as in the first row. The USB printer does have the option in this row, so FALSE
         // shows that a network target is not answered for by the device on USB.
         e.m_connection.supportInfo->checkWlStick = TRUE;
         e.m_connectionKind = kConnectionNetwork;
       },
       true, FALSE},
      {"WLAN option with no printer chosen: the WPS question for no model", Request("Is/wlan-option"),
       [](CCommunicationIml& e) { e.m_currentTarget = nullptr; }, true, FALSE},
      {"WPS-PBC button of a configured model", WpsButton(u"Orbel Lumeno 4200"), nullptr, true, TRUE},
      {"WPS-PBC button, model in other case", WpsButton(u"ORBEL lumeno 4300"), nullptr, true, TRUE},
      {"WPS-PBC button, family without the button", WpsButton(u"Orbel Lumeno 4200"),
       [](CCommunicationIml& e) { e.m_connection.supportInfo->checkWpsPbc = FALSE; }, true, FALSE},
      {"WPS-PBC button, name without the maker", WpsButton(u"Lumeno 4200"), nullptr, true, FALSE},
      {"WPS-PBC button, unknown model", WpsButton(u"Orbel Lumeno 9999"), nullptr, true, FALSE},
      {"WLAN icon of a configured model", WlanIcon(u"Orbel Lumeno 4100"), nullptr, true, TRUE},
      {"WLAN icon, family without the icon", WlanIcon(u"Orbel Lumeno 4100"),
       [](CCommunicationIml& e) { e.m_connection.supportInfo->checkWlanIcon = FALSE; }, true, FALSE},
      {"WLAN check function after the USB search for Wi-Fi set-up", Request("Is/wlan-check-function"),
       [](CCommunicationIml& e) { e.m_connectionKind = kConnectionUsbWifiSetup; }, true, TRUE},
      {"WLAN check function, family tests only LUSBWL", Request("Is/wlan-check-function"),
       [](CCommunicationIml& e) {
         // The mode value is a set of bits: the sample's 3 covers both tests, and 2 leaves only
         // the LUSBWL one. The row before, with the same connection kind and the value 3, answers
         // TRUE, so it is the missing bit that turns the answer.
         e.m_connectionKind = kConnectionUsbWifiSetup;
         e.m_connection.supportInfo->connectTestModes = 2;
       },
       true, FALSE},
      {"WLAN check function after a plain USB search", Request("Is/wlan-check-function"),
       [](CCommunicationIml& e) { e.m_connectionKind = kConnectionUsb; }, true, FALSE},
      {"Reboot the device", Request("Is/reboot-the-device"), nullptr, true, FALSE},
      {"Reboot the OS, nothing asked for a restart", Request("Is/reboot-the-os"), nullptr, true, FALSE},
      {"Reboot the OS after a set-up asked for one", Request("Is/reboot-the-os"),
       [](CCommunicationIml& e) { e.m_restartFlag = 1; }, true, TRUE},
      {"unknown question", Question(u"Paper size"), nullptr, true, FALSE},
      {"no document", u"not a request", nullptr, true, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine per row keeps one row's switches, target and restart flag out of the next. The
    // new engine is made before the assignment destroys the old one, so for a moment both exist.
    engine_ = EngineOnUsbTarget();
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    // The LUSBWL row only means something if the sample starts with both modes, so a changed
    // sample stops the test here instead of giving a misleading answer further on.
    ASSERT_EQ(Support().connectTestModes, 3u) << "the sample tests MUSBWL and LUSBWL";
    // Set before the row's own change, which may replace it with another connection kind.
    engine_->m_connectionKind = kConnectionUsb;
    if (c.state) c.state(*engine_);
    PjlDevice& printer = UsbPrinter([&](PjlDeviceState& s) {
      if (!c.printerHasWlan) std::erase(s.options, "WLAN");
    });
    EXPECT_EQ(engine_->Is(c.request.c_str()), c.answer);
    printer.Stop();
  }
  // A null request is refused as well; the engine of the last row is still in place to answer it.
  EXPECT_EQ(engine_->Is(nullptr), FALSE);
}

// Over the network the printer at the chosen target's address is asked; an
// IPv6-only printer is asked at its IPv6 address.
TEST_F(QueryRequestsTest, WlanOptionAsksTheNetworkPrinterAtItsAddress) {
  dqtest::NetNamespaces net({"t"}, "true");
  ASSERT_TRUE(net.made());
  // An ASSERT inside this lambda leaves only the lambda, not the test function. Code added after
  // the Run call would still be executed after such a failure.
  net.Run(0, [&] {
    // The second row has both addresses while the printer listens on IPv4 alone, so it also shows
    // that IPv4 is preferred. The third leaves IPv4 empty, and the engine has to fall back to
    // "::1".
    struct Case {
      const char* listen;
      const char16_t* ipv4;
      const char16_t* ipv6;
      bool wlan;
    } cases[] = {
        {"127.0.0.1", u"127.0.0.1", u"", true},
        {"127.0.0.1", u"127.0.0.1", u"::1", false},
        {"::1", u"", u"::1", true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.listen + std::string(c.wlan ? " with" : " without"));
      PjlDevice printer("lumeno-4200");
      printer.With([&](PjlDeviceState& s) {
        if (!c.wlan) std::erase(s.options, "WLAN");
        return 0;
      });
      // The printer must be listening before the question is put, or the engine would find nobody
      // at the address.
      ASSERT_TRUE(printer.ListenTcp(c.listen));
      printer.Start();
      engine_->m_connectionKind = kConnectionNetwork;
      Support().checkWlStick = TRUE;
      engine_->m_currentTarget->ipv4Address = c.ipv4;
      engine_->m_currentTarget->ipv6Address = c.ipv6;
      EXPECT_EQ(engine_->Is(Request("Is/wlan-option").c_str()), c.wlan ? TRUE : FALSE);
      printer.Stop();
      // Exactly one packet must have arrived. Without this check the FALSE of the second row could
      // just as well come from a printer that was never reached.
      EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.packets; }), 1);
    }
  });
}

// The older-driver questions go to the driver-setup library of the media
// (a scripted stand-in here) with the driver INI and the model asked about.
TEST_F(QueryRequestsTest, OlderDriverQuestionsAskTheDriverLibraries) {
  // Both names get the same scripted program, and both must be in place before the engine is made
  // again below; the one from SetUp was made without them.
  InstallProgram(SETUPENGINE_TEST_DRIVERLIB, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvupdate.dll");
  InstallProgram(SETUPENGINE_TEST_DRIVERLIB, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvsetup.dll");
  // The engine binds the libraries when it is made.
  engine_ = EngineOnUsbTarget();
  ASSERT_EQ(engine_->InitializeBody(), TRUE);
  engine_->m_update->m_osVersion = 20;
  // The installer asks with its model key, the driver INI's section name.
  const std::u16string printer = Request("Is/exist-older-printer-driver");
  for (const char16_t* installed : {u"2", u"0"}) {
    SCOPED_TRACE(pal::ToUtf8(installed));
    WritePrivateProfileStringW(u"Printers", u"Kind_PS_COLOR", installed, u"C:\\driverlib.ini");
    WritePrivateProfileStringW(u"Scanner", u"SCAN", installed, u"C:\\driverlib.ini");
    // Becomes exactly 1 or 0, so a count of 2 drivers has to come back from Is as TRUE and not as
    // the count itself.
    const BOOL older = installed[0] != u'0';
    EXPECT_EQ(engine_->Is(printer.c_str()), older);
    EXPECT_EQ(engine_->Is(Request("Is/exist-older-scanner-driver").c_str()), older);
  }
  // The file gathers the calls of both rounds along with load and free lines, so the test looks
  // for one exact line instead of comparing the whole list. The two closing 1s are the long_list
  // and all_sections arguments.
  const auto calls = ReadSandboxLines(u"C:\\driverlib-calls.txt");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GetExistPrinterNumber|C:\\Media\\Orbel_en.ini|PS_COLOR|1|1"),
            calls.end());
}

// The frame writes its start line for every question; only the questions
// answered no by their code write an end line.
TEST_F(QueryRequestsTest, PerKindOlderDriverQuestionsAnswerNoWithAnEndLine) {
  for (const char* name : {"Is/exist-older-pcl-printer-driver", "Is/exist-older-ps-h3-printer-driver",
                           "Is/exist-older-fax-printer-driver", "Is/reboot-the-device"}) {
    SCOPED_TRACE(name);
    // Clears what earlier questions logged, so the lines found below belong to this one. A log
    // that does not exist yet is no error for remove.
    std::filesystem::remove(LogFile());
    EXPECT_EQ(engine_->Is(Request(name).c_str()), FALSE);
    const std::string log = ReadLog();
    EXPECT_THAT(log, HasSubstr("CCommunicationIml::Is start"));
    EXPECT_THAT(log, HasSubstr("CCommunicationIml::Is end"));
  }
  // The loop's last question left an end line behind, which would make the check for its absence
  // fail.
  std::filesystem::remove(LogFile());
  engine_->m_restartFlag = 1;
  EXPECT_EQ(engine_->Is(Request("Is/reboot-the-os").c_str()), TRUE);
  EXPECT_THAT(ReadLog(), HasSubstr("CCommunicationIml::Is start"));
  EXPECT_THAT(ReadLog(), testing::Not(HasSubstr("CCommunicationIml::Is end")));
}

}  // namespace
}  // namespace setupengine::test
