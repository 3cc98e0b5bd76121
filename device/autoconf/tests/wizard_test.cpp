// The device-finder wizard against the simulated printers of the device
// tests' network (printers.h), with the module's code and resources linked
// into the test and devquery.dll loaded from the driver folder. The scripted
// driver plays the user; a selection in mode 1 whose port leads nowhere
// opens the wizard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "golden.h"
#include "installed.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "netns.h"
#include "printers.h"
#include "sandbox.h"
#include "queue.h"
#include "ui/AdcResource.h"
#include "ui/Wizard.h"

namespace {

namespace ui = pal::ui;

constexpr const char* kDevquery = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\devquery.dll";
constexpr const char* kPortReso = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\portreso.dll";
// The second identifier is the first with .8 appended, so it names one entry below the prefix. The
// picture test passes the longer one, the other selections the prefix.
constexpr const char* kSupportedModels = "1.3.6.1.4.1.119.1.40.297.93.1.38.20";
constexpr const char* kLumeno4300 = "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8";
constexpr const char* kDriver = "Orbel Lumeno 4200";

// A step for the window with this caption only.
ui::Step For(const std::u16string& caption, ui::Step step) {
  step.window = caption;
  return step;
}
ui::Step Wizard(ui::Step step) { return For(u"Search Printer", std::move(step)); }

// The page the sheet shows.
HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
// A page window does not tell which template it was made from, so the page is recognised by a
// control that the others lack: the list, the address field or the community field. Zero means
// that none of the three was found, so a comparison with an expected template fails.
int CurrentTemplate(HWND sheet) {
  HWND page = CurrentPage(sheet);
  if (GetDlgItem(page, IDC_ADC_FOUND_LIST)) return IDD_ADC_BROADCAST;
  if (GetDlgItem(page, IDC_ADC_NAME_OR_IP)) return IDD_ADC_INPUT_ADDRESS;
  if (GetDlgItem(page, IDC_ADC_COMMUNITY)) return IDD_ADC_SELECT_METHOD;
  return 0;
}

// Reads the list of the page shown now, so it must run inside a step while the search page is up.
// A row is one string with the address, a tab and the host name, as in "fd79::11\tlumeno-4200",
// and expected rows must contain the tab.
std::vector<std::u16string> Rows(HWND sheet) {
  HWND list = GetDlgItem(CurrentPage(sheet), IDC_ADC_FOUND_LIST);
  std::vector<std::u16string> rows;
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR text[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

// Folds the result code into the returned text, so one comparison checks both. A value read with
// code 0 comes back as it is, even when empty, and a failed read gives for example "code 7", which
// the slow-printer cases expect for a host name that was not set.
std::string Text(CAdcDevice* device, const char* name) {
  char buffer[256] = {};
  const std::int32_t code = device->GetValueString(name, 0, buffer);
  return code == 0 ? std::string(buffer) : "code " + std::to_string(code);
}

class AdcWizardTest : public adctest::PrinterNetworkTest {
 protected:
  // The helpers use fatal assertions, which only leave the helper itself. ASSERT_NO_FATAL_FAILURE
  // carries such a failure on to here, so that no test body runs without its libraries or
  // printers.
  void SetUp() override {
    ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr)));
    ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
    ASSERT_NO_FATAL_FAILURE(StartPrinters());
    ui::Reset();
    // Progress dialogs wait for their printers.
    ui::SetIdleTime(30000);
  }
  // Undoes the set-up from the top: the scripted user, then the printers, then the module. Test
  // bodies that stop at a fatal assertion still come through here, and so does a set-up that
  // failed half way.
  void TearDown() override {
    ui::Reset();
    PrinterNetworkTest::TearDown();
    AdcModuleDetach();
  }

  // A device as the user-interface plug-in sets it up for mode 1, with short
  // retrievals and searches.
  static CAdcDevice* Open(LANGID language = 1033) {
    // The caller owns the device and has to give it back with AdcDelete, which can block while a
    // kept worker finishes.
    auto* device = AdcNew<CAdcDevice>(kPortReso, kDevquery);
    // Attributes are handed over by address, so the width of the variable matters: 16 bits for the
    // mode and the language, 32 bits for the time-outs and the retries.
    std::int16_t mode = 1;
    std::int32_t one = 1, none = 0;
    // EXPECT is used because the function returns a pointer, and the ASSERT macros compile only in
    // functions that return void.
    EXPECT_EQ(device->SetAttribute("_KVZADC_LangId", &language), 0);
    EXPECT_EQ(device->SetAttribute("_KVZADC_Mode", &mode), 0);
    EXPECT_EQ(device->SetAttribute("_KVZADC_RetrTimeout", &one), 0);
    EXPECT_EQ(device->SetAttribute("_KVZADC_RetrRetries", &none), 0);
    EXPECT_EQ(device->SetAttribute("_KVZADC_FindTimeout", &one), 0);
    return device;
  }
};

// Each way through the wizard ends with its result code: 0 with a printer
// opened, 8 with an address only, 4 when the user gave up.
TEST_F(AdcWizardTest, EachWayThroughTheWizardEndsWithItsResultCode) {
  // One row is one run of the wizard: the preset, what the user does, and what must hold
  // afterwards. The steps are played in order, and a row has to bring the wizard to its end by
  // Finish or Cancel.
  struct Case {
    const char* name;
    const char* community;  // set by the caller; none: not set
    std::vector<ui::Step> steps;
    std::int32_t code;
    const char* address;  // _KVZADC_NetworkAddress afterwards
    bool opened;          // a device context is open
    std::vector<std::u16string> warnings;
  } cases[] = {
      {"a printer picked from the search",
       nullptr,
       {Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Call([](HWND sheet) {
          // A fatal assertion in a step leaves only that step's lambda. The steps queued behind it
          // are still played, so the wizard does not hang on the failure.
          ASSERT_EQ(CurrentTemplate(sheet), IDD_ADC_BROADCAST);
          const auto rows = Rows(sheet);
          EXPECT_EQ(rows.size(), 5u);
          // LB_SELECTSTRING compares the beginning of each row, and the start index -1 makes it
          // look through the whole list from the top. Giving the address, the tab and the name
          // keeps a longer address with the same beginning from matching.
          SendMessageW(GetDlgItem(CurrentPage(sheet), IDC_ADC_FOUND_LIST), LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(u"10.78.0.11\tlumeno-4200"));
        })),
        Wizard(ui::Click(ID_WIZFINISH))},
       0, "10.78.0.11", true, {}},
      {"an address typed and read", nullptr,
       {Wizard(ui::Click(IDC_ADC_SPECIFY_ADDRESS)), Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Type(IDC_ADC_NAME_OR_IP, u"fd78::12")), Wizard(ui::Click(ID_WIZFINISH))},
       0, "fd78::12", true, {}},
      {"an address typed without reading the printer", nullptr,
       {Wizard(ui::Click(IDC_ADC_SPECIFY_ADDRESS)), Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Type(IDC_ADC_NAME_OR_IP, u"lumeno-hall")), Wizard(ui::Click(IDC_ADC_GET_NOW)),
        Wizard(ui::Click(ID_WIZFINISH))},
       8, "lumeno-hall", false, {}},
      {"cancelled", nullptr, {Wizard(ui::Click(IDCANCEL))}, 4, "", false, {}},
      {"an empty address is refused", nullptr,
       {Wizard(ui::Click(IDC_ADC_SPECIFY_ADDRESS)), Wizard(ui::Click(ID_WIZNEXT)), Wizard(ui::Click(ID_WIZFINISH)),
        For(u"Warning", ui::Answer(IDOK)),
        Wizard(ui::Call([](HWND sheet) { EXPECT_EQ(CurrentTemplate(sheet), IDD_ADC_INPUT_ADDRESS); })),
        Wizard(ui::Click(IDCANCEL))},
       4, "", false, {u"Incorrect address specified."}},
      {"a printer that does not answer keeps the page", nullptr,
       {Wizard(ui::Click(IDC_ADC_SPECIFY_ADDRESS)), Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Type(IDC_ADC_NAME_OR_IP, u"10.78.0.50")), Wizard(ui::Click(ID_WIZFINISH)),
        For(u"Warning", ui::Answer(IDOK)),
        Wizard(ui::Call([](HWND sheet) { EXPECT_EQ(CurrentTemplate(sheet), IDD_ADC_INPUT_ADDRESS); })),
        Wizard(ui::SetText(IDC_ADC_NAME_OR_IP, u"10.78.0.11")), Wizard(ui::Click(ID_WIZFINISH))},
       0, "10.78.0.11", true,
       {u"Unable to get printer information from the specified printer address. \n\nCheck the following. \n\n Did you "
        u"enter the address correctly? \n Have you switched on the power of the printer? \n Is the network connected "
        u"correctly? \n Is this driver compatible with the printer?"}},
      {"Finish without a printer chosen", nullptr,
       {Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Call([](HWND sheet) {
          // Index -1 clears the selection. Without this, Finish could succeed, because the list
          // can come up with a row already selected: the IPv6-only test finishes without choosing
          // one and gets its printer.
          SendMessageW(GetDlgItem(CurrentPage(sheet), IDC_ADC_FOUND_LIST), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        })),
        Wizard(ui::Click(ID_WIZFINISH)), For(u"Warning", ui::Answer(IDOK)),
        Wizard(ui::Call([](HWND sheet) { EXPECT_EQ(CurrentTemplate(sheet), IDD_ADC_BROADCAST); })),
        Wizard(ui::Click(IDCANCEL))},
       4, "", false, {u"Select a printer that you want to get the printer information from the list."}},
      {"a community outside the allowed characters", "public",
       {Wizard(ui::SetText(IDC_ADC_COMMUNITY, u"pub\u00e4")), Wizard(ui::Click(ID_WIZNEXT)),
        For(u"Warning", ui::Answer(IDOK)),
        Wizard(ui::Call([](HWND sheet) {
          // The refused text must neither move the wizard to the next page nor stay in the field.
          EXPECT_EQ(CurrentTemplate(sheet), IDD_ADC_SELECT_METHOD);
          WCHAR text[40];
          GetDlgItemTextW(CurrentPage(sheet), IDC_ADC_COMMUNITY, text, 40);
          EXPECT_EQ(std::u16string(text), u"public") << "the preset community is back";
          // The field hides its text from the user, but the text read above is the real one, so
          // both the value and the masking are checked.
          EXPECT_EQ(SendDlgItemMessageW(CurrentPage(sheet), IDC_ADC_COMMUNITY, EM_GETPASSWORDCHAR, 0, 0), u'*');
        })),
        Wizard(ui::Click(IDCANCEL))},
       4, "", false,
       {u"Invalid value in Community name. Specify within a range of 0 to 32 alphanumeric characters."}},
      {"a cancelled search goes back to the first page", nullptr,
       {Wizard(ui::Click(ID_WIZNEXT)), For(u"Searching for a Printer", ui::Click(IDCANCEL)),
        Wizard(ui::Call([](HWND sheet) { EXPECT_EQ(CurrentTemplate(sheet), IDD_ADC_SELECT_METHOD); })),
        Wizard(ui::Click(IDC_ADC_SPECIFY_ADDRESS)), Wizard(ui::Click(ID_WIZNEXT)),
        Wizard(ui::Type(IDC_ADC_NAME_OR_IP, u"10.78.0.12")), Wizard(ui::Click(ID_WIZFINISH))},
       0, "10.78.0.12", true, {}},
  };
  // The assertions inside belong to this lambda. A fatal one ends the loop, and the cases after it
  // are not run.
  OnClient([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Starting from a clean script for each case makes PendingSteps() and Shown() speak of this
      // case alone. The idle time is given again after the reset, before any dialog opens.
      ui::Reset();
      ui::SetIdleTime(30000);
      CAdcDevice* device = Open();
      if (c.community) {
        ASSERT_EQ(device->SetAttribute("_KVZADC_CommunityName", c.community), 0);
      }
      // The script has to be queued before the call below, since SelectDevice returns only when
      // the wizard is over and the steps are played while it runs.
      ui::Queue(c.steps);
      // The empty printer name gives the device no port to follow, so the selection goes to the
      // wizard.
      EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kSupportedModels), c.code);
      // Steps left over mean that the wizard ended sooner than the case describes, for example if
      // the empty address had been accepted and the warning never came.
      EXPECT_EQ(ui::PendingSteps(), 0u);
      // An address that was typed but not read is still kept: "lumeno-hall" goes with code 8 and
      // no context. After Cancel the value reads as an empty string with code 0, not as an error.
      EXPECT_EQ(Text(device, "_KVZADC_NetworkAddress"), c.address);
      EXPECT_EQ(device->HasContext(), c.opened);
      std::vector<std::u16string> warnings;
      // Goes through all windows of the run. None may have been closed by the driver, so the
      // script or the wizard itself must have ended each one. The warnings are gathered in the
      // order they appeared.
      for (const auto& shown : ui::Shown()) {
        EXPECT_FALSE(shown.closed_by_driver) << pal::ToUtf8(shown.caption);
        if (shown.caption == u"Warning") warnings.push_back(shown.text);
        // IPX is never there on this computer.
        if (const ui::ControlShown* ipx = shown.Control(IDC_ADC_IPX)) {
          EXPECT_FALSE(ipx->enabled);
        }
      }
      // Comparing the whole list also catches a warning too many: the cases with an empty list
      // prove that no warning came up.
      EXPECT_EQ(warnings, c.warnings);
      AdcDelete(device);
    }
  });
}

// The version that found the printer is the one the retrieval uses: the
// SNMPv3-only printer picked from the list opens over SNMPv3 at once.
TEST_F(AdcWizardTest, APrinterPickedFromTheListOpensWithTheVersionThatFoundIt) {
  OnClient([&] {
    CAdcDevice* device = Open();
    ui::Queue({Wizard(ui::Click(ID_WIZNEXT)), Wizard(ui::Call([](HWND sheet) {
                 SendMessageW(GetDlgItem(CurrentPage(sheet), IDC_ADC_FOUND_LIST), LB_SELECTSTRING,
                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"10.78.0.13\tv3printer"));
               })),
               Wizard(ui::Click(ID_WIZFINISH))});
    EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kSupportedModels), 0);
    // Starts at a value other than the expected one, so a read that leaves it untouched cannot
    // pass.
    std::int32_t version = 0;
    EXPECT_EQ(device->GetValueInteger("_KVZADC_SNMPVersion", 0, &version), 0);
    // The attribute holds 2 for SNMPv3, not 3.
    EXPECT_EQ(version, 2);
    EXPECT_EQ(Text(device, "_KVZADC_HostName"), "v3printer");
    AdcDelete(device);
  });
}

// A retrieval in the automatic path that outlasts the UI time-out opens the
// wizard at once; the worker goes on and the device waits for it on close.
TEST_F(AdcWizardTest, ATimeOutInTheAutomaticPathOpensTheWizardWhileTheWorkerGoesOn) {
  ASSERT_NO_FATAL_FAILURE(adctest::AddDriver());
  std::string nobody;
  // No printer answers at this address, so the retrieval has to run through its time-outs. The
  // helper fills in the name under which the queue is selected below.
  ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Nobody", u"IP_10.78.0.50", u"10.78.0.50", &nobody));
  OnClient([&] {
    CAdcDevice* device = Open();
    // The dialog gives up after 1 s, while the retrieval with a time-out of 3 s needs about 9 s in
    // all. The gap between the two is what the test measures. These values replace or add to the
    // ones that Open set.
    std::int32_t one = 1, three = 3;
    ASSERT_EQ(device->SetAttribute("_KVZADC_UiTimeout", &one), 0);
    ASSERT_EQ(device->SetAttribute("_KVZADC_RetrTimeout", &three), 0);
    ui::Queue(Wizard(ui::Click(IDCANCEL)));
    const auto start = std::chrono::steady_clock::now();
    // The 4 comes from the Cancel queued for the wizard, not from the time-out, which by itself
    // only moves the selection on.
    EXPECT_EQ(device->SelectDevice(nullptr, nobody.c_str(), kDriver, kSupportedModels), 4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the retrieval takes 9 s";
    const auto shown = ui::Shown();
    // Fatal, because the entries are indexed next.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, u"Get Printer Information");
    // -3 is how the progress dialog reports its time-out; the slow-printer cases show -2 for
    // Cancel and 0 for an answer.
    EXPECT_EQ(shown[0].result, -3);
    EXPECT_EQ(shown[1].caption, u"Search Printer");
    // The delete must stay between the two time checks. SelectDevice is back in under 4 s, and the
    // clock, still counted from the same start, passes 8 s only because deleting the device waits
    // for the worker.
    AdcDelete(device);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "the kept worker was waited for";
  });
}

// A wizard whose pages cannot be made is not shown: error 4004 and code 6.
TEST_F(AdcWizardTest, AWizardThatCannotBeBuiltEndsWithSix) {
  OnClient([&] {
    CAdcDevice* device = Open();
    // The box has no texts either.
    ui::Queue(ui::Answer(IDOK));
    // Templates from a module that has none.
    ASSERT_TRUE(device->Tamsin().Load());
    // GetModuleHandleW finds only modules that are already loaded, so the Load() above has to come
    // first. The device then looks for its dialog templates in a library that does not carry them.
    device->UiTools().SetModule(GetModuleHandleW(u"devquery.dll"));
    EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kSupportedModels), 6);
    const auto shown = ui::Shown();
    // Exactly one window, the error box: neither a sheet nor a page was ever shown.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    AdcDelete(device);
  });
}

// The search details: which of the check box and the four fields the user
// can reach, by the transports this computer has and the radio chosen.
TEST_F(AdcWizardTest, TheSearchDetailsEnableWhatTheChosenTransportCanUse) {
  // The three transport flags are the input and the rest is the expected state of the dialog. The
  // steps are played before OK, so the checks and enabled states are those at the moment of
  // closing.
  struct Case {
    const char* name;
    bool ipv4, ipv6, ipx;
    std::vector<ui::Step> steps;
    UINT tcpip, ipx_radio;   // checks
    bool tcpip_enabled, ipx_enabled, box_enabled, fields_enabled;
    // 1 stands for TCP/IP and 2 for IPX.
    int transport;           // after OK
    const char* target;
  } cases[] = {
      {"IPv4: the fields wait for the check box", true, true, false, {}, BST_CHECKED, BST_UNCHECKED, true, false,
       true, false, 1, "255.255.255.255"},
      {"IPv4 with a typed broadcast address", true, false, false,
       {ui::Click(IDC_ADC_SPECIFY_BROADCAST), ui::SetText(3301, u"10"), ui::SetText(3302, u"78"),
        ui::SetText(3303, u"0"), ui::SetText(3304, u"255")},
       BST_CHECKED, BST_UNCHECKED, true, false, true, true, 1, "10.78.0.255"},
      {"IPv6 only: no broadcast address", false, true, false, {}, BST_CHECKED, BST_UNCHECKED, true, false, false,
       false, 1, "255.255.255.255"},
      {"IPX chosen: neither box nor fields", true, false, true, {ui::Click(IDC_ADC_IPX)}, BST_UNCHECKED, BST_CHECKED,
       true, true, false, false, 2, "00000000:FFFFFFFFFFFF"},
      {"no IP: TCP/IP cannot be chosen", false, false, true, {}, BST_UNCHECKED, BST_CHECKED, false, true, false, false,
       2, "00000000:FFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(500);
    CAdcDevice* device = Open();
    CAdcWizardUI wizard(device);
    // Sets the transports by hand instead of asking the computer, so combinations such as IPX
    // alone can be tried anywhere. No search is started, which is why this test does not need to
    // run on the client's side of the network.
    wizard.SetTransports(c.ipv4, c.ipv6, c.ipx);
    CBroadcastDetailDialog details(&wizard);
    std::vector<ui::Step> steps = c.steps;
    // Each case ends with OK, since the transport and the target are read from the dialog after it
    // was confirmed.
    steps.push_back(ui::Click(IDOK));
    ui::Queue(steps);
    EXPECT_EQ(details.DoModal(&device->UiTools(), nullptr), IDOK);
    const auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    const ui::WindowShown& d = shown[0];
    EXPECT_EQ(d.caption, u"Search Details");
    EXPECT_EQ(d.Control(IDC_ADC_TCPIP)->check, c.tcpip);
    EXPECT_EQ(d.Control(IDC_ADC_IPX)->check, c.ipx_radio);
    EXPECT_EQ(d.Control(IDC_ADC_TCPIP)->enabled, c.tcpip_enabled);
    EXPECT_EQ(d.Control(IDC_ADC_IPX)->enabled, c.ipx_enabled);
    EXPECT_EQ(d.Control(IDC_ADC_SPECIFY_BROADCAST)->enabled, c.box_enabled);
    // The four fields have consecutive numbers and must be enabled or disabled together.
    for (int id = 3301; id <= 3304; ++id) EXPECT_EQ(d.Control(id)->enabled, c.fields_enabled) << id;
    EXPECT_EQ(details.Transport(), c.transport);
    EXPECT_STREQ(details.Target(), c.target);
    AdcDelete(device);
  }
}

// In each of the module's languages, on a system in that language, the
// wizard's buttons are in it: the sheet's Back, Next, Finish and Cancel are
// the system's, and its Cancel agrees with the search details' own, which the
// module's resources carry.
TEST_F(AdcWizardTest, TheButtonsAreInTheUsersLanguageInEveryLanguage) {
  const LANGID languages[] = {1028, 1029, 1031, 1032, 1033, 1036, 1038, 1040, 1041, 1042,
                              1045, 1046, 1048, 1049, 1054, 1055, 1066, 2052, 3082};
  OnClient([&] {
    for (LANGID language : languages) {
      SCOPED_TRACE(language);
      // Two settings must name the same language. This one is the system's and decides the sheet's
      // own buttons; the one given to Open is the device's and decides the texts from the module.
      // If they differed, the two Cancel buttons would not agree.
      sandbox_.Set("uilanguage", std::to_string(language));
      ui::Reset();
      ui::SetIdleTime(500);
      CAdcDevice* device = Open(language);
      // The steps carry no caption, because the captions change with the language. Their order
      // does the work instead: the first Cancel closes the search details and the second the
      // wizard, which gives code 4.
      ui::Queue({ui::Click(IDC_ADC_SEARCH_DETAILS), ui::Click(IDCANCEL), ui::Click(IDCANCEL)});
      EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kSupportedModels), 4);
      const ui::WindowShown* sheet = nullptr;
      const ui::WindowShown* details = nullptr;
      // The two pointers set in the loop point into this list, so it has to live until the last
      // check on them.
      const auto shown = ui::Shown();
      for (const ui::WindowShown& w : shown) {
        // The windows are told apart by a control, not by the translated caption: the sheet has
        // the Back button and the details have the TCP/IP radio.
        if (w.Control(ID_WIZBACK)) sheet = &w;
        if (w.Control(IDC_ADC_TCPIP)) details = &w;
      }
      ASSERT_NE(sheet, nullptr);
      ASSERT_NE(details, nullptr);
      EXPECT_EQ(sheet->Control(IDCANCEL)->text, details->Control(IDCANCEL)->text);
      const bool english = language == 1033;
      // Compares in both directions: for 1033 the text must be the English one, for any other
      // language it must not be. With 1031 both sides are false and the check holds. It does not
      // say what the translated text is.
      EXPECT_EQ(sheet->Control(ID_WIZBACK)->text == u"< &Back", english);
      EXPECT_EQ(sheet->Control(ID_WIZNEXT)->text == u"&Next >", english);
      EXPECT_EQ(sheet->Control(ID_WIZFINISH)->text == u"Finish", english);
      EXPECT_EQ(details->Control(IDCANCEL)->text == u"Cancel", english);
      AdcDelete(device);
    }
  });
}

// --- pictures -------------------------------------------------------------------

// Every page and dialog of the wizard, in English and in Japanese, as the
// user of a system in that language meets them on the way to a printer: the
// sheet's own buttons are the system's, in the user's language too.
TEST_F(AdcWizardTest, PagesAndDialogsLookAsTheirTemplates) {
  // The captions are needed in each language because the steps below are bound to their windows by
  // caption.
  struct Language {
    LANGID id;
    const char* suffix;
    std::u16string wizard, details, searching, retrieving;
  } languages[] = {
      {1033, "en", u"Search Printer", u"Search Details", u"Searching for a Printer", u"Get Printer Information"},
      {1041, "ja", u"プリンターの検索", u"検索の詳細", u"プリンターの検索中", u"プリンター情報の取得"},
  };
  const std::filesystem::path golden = std::filesystem::path(AUTOCONF_TEST_SOURCE_DIR) / "golden";
  OnClient([&] {
    for (const Language& l : languages) {
      SCOPED_TRACE(l.suffix);
      sandbox_.Set("uilanguage", std::to_string(l.id));
      ui::Reset();
      ui::SetIdleTime(30000);
      std::vector<std::string> saved;
      // Makes a step that saves the window's picture, compares it with the stored one and notes
      // the name. The step runs long after this lambda has returned, so the name is captured by
      // value; what is captured by reference lives until the end of the loop's round.
      auto save = [&](const char* name) {
        return ui::Call([&, name](HWND window) {
          const std::string file = std::string("autoconf-") + name + "-" + l.suffix + ".png";
          const std::u16string out = u"C:\\" + pal::ToUtf16(file);
          // If the picture cannot be saved, the step ends here and the name is not noted, so the
          // comparison of the saved list fails as well.
          ASSERT_TRUE(ui::SavePicture(window, out));
          // The picture is written under a Windows path and read back through the Linux path it
          // maps to. For page 3002 in English the file is autoconf-3002-en.png in both places.
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), golden / file));
          saved.push_back(name);
        });
      };
      CAdcDevice* device = Open(l.id);
      ASSERT_EQ(device->SetAttribute("_KVZADC_CommunityName", "public"), 0);
      // One walk through all windows: first page, details, search, found list, back, address page,
      // retrieval. The two progress dialogs are only photographed, not clicked, so they must close
      // by themselves when the printers have answered.
      ui::Queue({For(l.wizard, save("3002")), For(l.wizard, ui::Click(IDC_ADC_SEARCH_DETAILS)),
                 For(l.details, save("3101")), For(l.details, ui::Click(IDCANCEL)),
                 For(l.wizard, ui::Click(ID_WIZNEXT)), For(l.searching, save("3102")), For(l.wizard, save("3003")),
                 For(l.wizard, ui::Click(ID_WIZBACK)), For(l.wizard, ui::Click(IDC_ADC_SPECIFY_ADDRESS)),
                 For(l.wizard, ui::Click(ID_WIZNEXT)), For(l.wizard, ui::Type(IDC_ADC_NAME_OR_IP, u"10.78.0.12")),
                 For(l.wizard, save("3004")), For(l.wizard, ui::Click(ID_WIZFINISH)), For(l.retrieving, save("3103"))});
      EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kLumeno4300), 0);
      // The order matters too: the search dialog 3102 appears before the list 3003 that it fills.
      EXPECT_EQ(saved, (std::vector<std::string>{"3002", "3101", "3102", "3003", "3004", "3103"}));
      AdcDelete(device);
    }
  });
}

// A computer with IPv6 alone: the search details offer TCP/IP without a
// broadcast address, and the search finds the printer by the IPv6 all-nodes
// group. The printer namespace answers over IPv6 only too.
TEST(AdcWizardIpv6Only, TheSearchGoesToTheAllNodesGroup) {
  // This test builds a network of its own instead of using the fixture's, so it does the fixture's
  // set-up and tear-down itself. The sandbox is declared first and therefore goes last, after
  // everything that works inside it.
  pal::test::Sandbox sandbox;
  ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr)));
  ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
  // Joins two namespaces, c for the computer and p for the printer, by a pair of virtual
  // interfaces. No link-local addresses are generated, so the fd79 addresses are the only ones on
  // the link, and nodad makes them usable at once, without the duplicate check. Later, index 0
  // means c and index 1 means p.
  dqtest::NetNamespaces net(
      {"c", "p"},
      "ip -n $NS_c link add v0 type veth peer name eth0 netns $NS_p; ip -n $NS_c link set v0 addrgenmode none; "
      "ip -n $NS_p link set eth0 addrgenmode none; ip -n $NS_c addr add fd79::1/64 dev v0 nodad; "
      "ip -n $NS_c link set v0 up; ip -n $NS_c -6 route add default dev v0; "
      "ip -n $NS_p addr add fd79::11/64 dev eth0 nodad; ip -n $NS_p link set eth0 up");
  ASSERT_TRUE(net.made()) << "the test network cannot be made: network namespaces need root and iproute2";
  std::string error;
  auto printer = dqtest::Agent::StartPrinterIn(net.name(1), "lumeno-4200", &error);
  ASSERT_TRUE(printer) << error;
  ui::Reset();
  ui::SetIdleTime(30000);
  net.Run(0, [&] {
    auto* device = AdcNew<CAdcDevice>(kPortReso, kDevquery);
    std::int16_t mode = 1;
    std::int32_t one = 1;
    ASSERT_EQ(device->SetAttribute("_KVZADC_Mode", &mode), 0);
    ASSERT_EQ(device->SetAttribute("_KVZADC_RetrTimeout", &one), 0);
    ASSERT_EQ(device->SetAttribute("_KVZADC_FindTimeout", &one), 0);
    // Each of these starts with a value that the checks below reject, so a step that never ran
    // cannot pass unnoticed.
    bool box_enabled = true;
    UINT tcpip = BST_UNCHECKED;
    std::vector<std::u16string> rows;
    ui::Queue({Wizard(ui::Click(IDC_ADC_SEARCH_DETAILS)), For(u"Search Details", ui::Call([&](HWND details) {
                 box_enabled = IsWindowEnabled(GetDlgItem(details, IDC_ADC_SPECIFY_BROADCAST));
                 tcpip = IsDlgButtonChecked(details, IDC_ADC_TCPIP);
               })),
               For(u"Search Details", ui::Click(IDOK)), Wizard(ui::Click(ID_WIZNEXT)),
               Wizard(ui::Call([&](HWND sheet) { rows = Rows(sheet); })), Wizard(ui::Click(ID_WIZFINISH))});
    // The dialogs are gone when this returns, which is why their state was copied into the
    // variables during the steps. Finish takes the printer without a row being picked.
    EXPECT_EQ(device->SelectDevice(nullptr, "", kDriver, kSupportedModels), 0);
    EXPECT_FALSE(box_enabled);
    EXPECT_EQ(tcpip, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"fd79::11\tlumeno-4200"}));
    EXPECT_EQ(Text(device, "_KVZADC_NetworkAddress"), "fd79::11");
    AdcDelete(device);
  });
  // The printer is stopped before the module is detached; the namespaces last until the end of the
  // test, since they were made before it.
  ui::Reset();
  printer.reset();
  AdcModuleDetach();
}


// A printer that answers, but slowly: a dialog left to wait gets its answer;
// the time-out and Cancel end the progress dialog before the answer comes,
// and the answer that comes later is not taken into the device.
TEST(AdcSlowPrinter, TheProgressDialogEndsBeforeTheSlowAnswerWhichIsNotTaken) {
  // This delay lies between the time-outs used below: longer than the dialog's 1 s, shorter than
  // the retrieval's 5 s. A dialog with 1 s therefore gives up first, while one with 60 s still
  // gets the answer.
  constexpr auto kDelay = std::chrono::milliseconds(2000);
  pal::test::Sandbox sandbox;
  ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr)));
  ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
  ASSERT_NO_FATAL_FAILURE(adctest::AddDriver());
  std::string slow;
  // The selection starts from a real queue this time, so it tries the printer's address at once
  // and shows the progress dialog before any wizard.
  ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Lumeno slow", u"IP_10.79.0.11", u"10.79.0.11", &slow));
  dqtest::NetNamespaces net({"c", "p"},
                            "ip -n $NS_c link add v0 type veth peer name eth0 netns $NS_p; "
                            "ip -n $NS_c addr add 10.79.0.1/24 dev v0; ip -n $NS_c link set v0 up; "
                            "ip -n $NS_p addr add 10.79.0.11/24 dev eth0; ip -n $NS_p link set eth0 up");
  ASSERT_TRUE(net.made()) << "the test network cannot be made: network namespaces need root and iproute2";
  std::string error;
  auto printer = dqtest::Agent::StartPrinterIn(net.name(1), "lumeno-4200", &error, false,
                                               static_cast<int>(kDelay.count()));
  ASSERT_TRUE(printer) << error;
  // The first case lets the answer arrive; the others end the dialog early and then cancel the
  // wizard, which gives code 4. The last one repeats the time-out in mode 2.
  struct Case {
    const char* name;
    std::int16_t mode;
    std::int32_t ui_timeout;  // seconds
    std::vector<ui::Step> steps;
    std::int32_t code;        // of the selection
    INT_PTR dialog_result;
    bool waited;              // whether the selection outlasted the printer's wait
    const char* host_name;    // afterwards
  } cases[] = {
      {"a dialog left to wait", 1, 60, {}, 0, 0, true, "lumeno-4200"},
      {"the time-out", 1, 1, {Wizard(ui::Click(IDCANCEL))}, 4, -3, false, "code 7"},
      {"Cancel", 1, 60, {For(u"Get Printer Information", ui::Click(IDCANCEL)), Wizard(ui::Click(IDCANCEL))}, 4, -2,
       false, "code 7"},
      {"the time-out, IP only", 2, 1, {Wizard(ui::Click(IDCANCEL))}, 4, -3, false, "code 7"},
  };
  net.Run(0, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto* device = AdcNew<CAdcDevice>(kPortReso, kDevquery);
      std::int32_t five = 5, none = 0;
      ASSERT_EQ(device->SetAttribute("_KVZADC_Mode", &c.mode), 0);
      ASSERT_EQ(device->SetAttribute("_KVZADC_RetrTimeout", &five), 0);
      ASSERT_EQ(device->SetAttribute("_KVZADC_RetrRetries", &none), 0);
      ASSERT_EQ(device->SetAttribute("_KVZADC_UiTimeout", &c.ui_timeout), 0);
      ui::Reset();
      ui::SetIdleTime(30000);
      ui::Queue(c.steps);
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(device->SelectDevice(nullptr, slow.c_str(), kDriver, kSupportedModels), c.code);
      const auto took = std::chrono::steady_clock::now() - start;
      // The measured time shows who ended the dialog: above 2 s it was the printer's answer, below
      // it the time-out after 1 s or the user's Cancel.
      EXPECT_EQ(took > kDelay, c.waited) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                         << " ms";
      EXPECT_EQ(ui::PendingSteps(), 0u);
      const auto shown = ui::Shown();
      ASSERT_GE(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, u"Get Printer Information");
      // 0 for an answer, -2 for Cancel and -3 for the time-out.
      EXPECT_EQ(shown[0].result, c.dialog_result);
      // A selection the printer did not end goes on in the wizard.
      EXPECT_EQ(shown.size() >= 2 && shown[1].caption == u"Search Printer", c.code != 0);
      // Long enough for every slow answer of the retrieval to have come.
      if (!c.waited) std::this_thread::sleep_for(4 * kDelay);
      // By now 4 times 2 s have passed in the cases that did not wait, so a late answer would
      // already have shown its effect. "code 7" proves that the host name was still not set. The
      // device must stay alive through the pause, or there would be nothing to check.
      EXPECT_EQ(Text(device, "_KVZADC_HostName"), c.host_name);
      AdcDelete(device);
    }
  });
  ui::Reset();
  printer.reset();
  AdcModuleDetach();
}

}  // namespace
