// The install progress page and its worker against the scripted engine
// behind the real gateway: the requests and record fields of each install
// flow, the port switches, the utilities (the engine tests' stand-in set-up
// program) with their exit codes and result files, the page's bar, keys,
// unsupported-printer box and picture, the page going while the worker
// runs, and the wizard's road from the progress page to its finish pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineReply.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/install/FinishPages.h"
#include "pages/install/InstallWorker.h"
#include "pages/install/ProgressDlg.h"
#include "pal/com.h"
#include "pal/controls.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// A field of a request: the text at the end of the path of elements.
std::u16string Field(const std::u16string& document, std::initializer_list<const char16_t*> path) {
  // Each round keeps just the inside of the named element, so a tag that occurs under several
  // parents is read beneath the right one: {share, share_name, string} finds the share's name and
  // not the printer's or the port's.
  std::u16string text = document;
  for (const char16_t* tag : path) text = ElementText(text, tag);
  return text;
}

// The fields of an "Install Printer Driver" request the tables look at.
std::map<std::string, std::u16string> InstallFields(const std::u16string& request) {
  // The keys are the tests' own short labels, used again in the expected tables. The values stay
  // as the request holds them, markup escapes included, so a printer named Office <Lumeno> is
  // expected as Office &lt;Lumeno&gt;.
  return {{"printer", Field(request, {u"printer_name", u"string"})},
          {"port", Field(request, {u"port_name", u"string"})},
          {"type", Field(request, {u"port_type", u"string"})},
          {"default", Field(request, {u"default_printer", u"mode"})},
          {"share", Field(request, {u"share", u"mode"})},
          {"shareName", Field(request, {u"share", u"share_name", u"string"})},
          {"manual", Field(request, {u"manual", u"mode"})},
          {"driver", Field(request, {u"driver_type", u"string"})},
          {"server", Field(request, {u"server_setup", u"mode"})},
          {"wsd", Field(request, {u"wsd", u"mode"})}};
}

// Each request as "<export> <title>" ("SetTarget <ip>" for a target).
std::vector<std::u16string> Outline(const ReplyScript& script) {
  // The order of the requests is kept, so comparing an outline checks which requests went out, how
  // many there were and their sequence in one step.
  std::vector<std::u16string> outline;
  for (const std::u16string& request : script.Requests()) {
    // A request is the export's name, one space, then the document. Cutting at the first space
    // leaves the spaces inside the document alone.
    const size_t space = request.find(u' ');
    const std::u16string exportName = request.substr(0, space), text = request.substr(space + 1);
    // Targets are told apart by address instead of title, which lets the tables say which printer
    // was selected before which driver request.
    if (exportName == u"SetTarget")
      outline.push_back(u"SetTarget " + Field(text, {u"ip", u"string"}));
    else
      outline.push_back(exportName + u" " + ElementText(text, u"title"));
  }
  return outline;
}

DeviceRecord Device(const std::u16string& model, const std::u16string& port, const std::u16string& ip,
                    BOOL wsd = FALSE) {
  DeviceRecord record{};
  // The record goes through the same reader as an engine reply, so the fields a test does not name
  // hold what that reader makes of a reply.
  const std::u16string reply = DeviceReply(model, u"", ip);
  EXPECT_TRUE(ReadDeviceRecord(reply.c_str(), record));
  // The port and the WSD flag are written after the reply is read, so the arguments win over
  // whatever the reply said. A port such as IP_1/Manual/UNC can thus be put in with its switches
  // still attached.
  CopyToField(record.m_szPortName, port);
  record.m_bUsingWsd = wsd;
  return record;
}

// The usual course of a test is FreshState, then changes to app_ and the set-up data, then Install
// with a script, then a look at the script's requests and the state left behind. That state is
// shared by the whole fixture, so a table that loops over cases has to call FreshState at the
// start of each one.
class InstallTest : public ScriptedPageTest {
 public:
  // The base runs first because the lines below already use app_ and gINIFile.
  void SetUp() override {
    ScriptedPageTest::SetUp();
    pal::security::ClearRecordedShutdowns();
    // The trailing backslash matters: the relative paths of the set-up data are joined straight to
    // this folder, giving for example C:\Media\Setup\Utility\Suite\SuiteSetup.exe.
    app_.m_strProgramDir = u"C:\\Media\\Setup\\";
    // The folder and the installer name below together give Utility\Suite\SuiteSetup.exe, where
    // the tests place the program. FreshState leaves both as they are, so they hold for every case
    // of a table.
    gINIFile->m_vecIntergratedUtilitySource = {{0, u"Utility\\Suite"}};
    gINIFile->m_strIntergratedUtilityInstaller = u"SuiteSetup.exe";
    // Looking the model up creates its entry, so the set-up data holds a model even before a test
    // calls FreshState.
    Model();
  }
  void TearDown() override {
    // The recorded restarts are not part of the fixture object, so they are cleared at both ends
    // and a restart from one test is not counted in another.
    pal::security::ClearRecordedShutdowns();
    ScriptedPageTest::TearDown();
  }
  // The current model, without utilities unless a test gives them.
  ModelSettings& Model() { return gINIFile->m_mapModels[u"Lumeno 4200"]; }
  // The state every flow starts from.
  void FreshState() {
    // Flow 0 is the plain case. The tables set 1 for the one-click road and 7 for plug and play,
    // both of which change what the worker does.
    app_.m_flow = 0;
    app_.m_flowInstall = INSTALL_NONE;
    // The entry is a set of bits: 9 is 1 + 8, which asks for the PCL driver and the scanner. In
    // the tables 1 | 2 gives the driver text PCL|PS, and 8 alone gives a scanner without a printer
    // driver.
    app_.m_vecInstallPdl = {9};
    // This switch counts on top of bit 8 of the entry above: with 9 and the switch off just the
    // printer driver is requested, and with 8 and the switch off nothing is left to install.
    app_.m_bInstallScannerDriver = 1;
    // The worker turns this off when no printer driver is to be installed, so it must be on again
    // before the next case or the expected TRUE would fail.
    app_.m_bShowPrintTestPage = 1;
    app_.m_vecDevices.clear();
    app_.m_vecTargetDevices.clear();
    app_.m_vecInstallPrinters.clear();
    app_.m_vecAddedPrinters.clear();
    app_.m_mapListChecks.clear();
    app_.m_bRestoreListChecks = 0;
    app_.m_bBack = 0;
    app_.m_vecShareNames.clear();
    app_.m_strPrinterName.clear();
    app_.m_bSharePrinter = 0;
    app_.m_strShareName.clear();
    app_.m_bSetDefaultPrinter = 1;
    // Index 0 makes the first network printer the default, so with two printers the first request
    // says On and the second Off.
    app_.m_nDefaultPrinterIndex = 0;
    app_.m_bServerSetup = 0;
    // The WSD field needs both a device that uses WSD and search mode 2. Under mode 1, set here,
    // and under mode 0 the field is Off even for such a device.
    gINIFile->m_nWsdSearchMode = 1;
    // A whole new value drops the utilities, the software selection and the PDL bits that an
    // earlier case gave the model.
    Model() = ModelSettings{};
  }
  // One installation on the test's thread; its result code.
  LPARAM Install(ReplyScript& script, int* notSupported = nullptr) {
    // The script belongs to the caller and may end with its scope, so it is attached just for the
    // run and taken off again before returning.
    engine_->Play(&script);
    // No window is given, since the result comes back from Run on this same thread. The callback
    // adds one for each unsupported-printer notice, and without a counter from the caller it adds
    // to ignored_, so the pointer it follows is valid either way.
    CInstallWorker worker(
        app_, nullptr, [](void* count) { ++*static_cast<int*>(count); }, notSupported ? notSupported : &ignored_);
    const LPARAM result = worker.Run();
    engine_->Play(nullptr);
    return result;
  }
  // The custom network road's discovery page finding a Lumeno 4200 at each
  // address (the second of a pair says whether it prints over WSD), all
  // checked, left by Next: the targets and install records the worker reads.
  void FindOnNetwork(std::vector<std::pair<std::u16string, bool>> printers) {
    std::vector<std::u16string> found;
    for (const auto& [ip, wsd] : printers) {
      std::u16string reply = DeviceReply(u"Lumeno 4200", u"00:1B:2C:3D:4E:" + ip.substr(ip.rfind(u'.') + 1), ip);
      static constexpr std::u16string_view kWsd = u"<using_wsd><string>";
      // The two characters after the marker are the value "on", replaced by "off" for a printer
      // that does not print over WSD. For a WSD printer the reply stays as built.
      if (const size_t at = reply.find(kWsd); !wsd && at != std::u16string::npos)
        reply.replace(at + kWsd.size(), 2, u"off");
      found.push_back(reply);
    }
    // The discovery page has to run in flow 8, while the test may want another flow for the
    // worker, so the old value is kept and put back once the page has gone.
    const LONG flow = app_.m_flow;
    app_.m_flow = 8;
    ASSERT_NE(Discover(*engine_, std::move(found)), 0);
    app_.m_flow = flow;
    // A printer lost in discovery would show up later as a missing request, so the count is
    // checked here, where the cause is clear.
    ASSERT_EQ(app_.m_vecTargetDevices.size(), printers.size());
  }
  // Renames the install records as the printer names page does.
  void NamePrinters(std::vector<std::u16string> names) {
    // The loop ends with the shorter of the two lists. The name goes into the record's model name
    // field, which is where the worker takes the printer name of its request from: "Front desk"
    // set here is expected in printer_name.
    for (size_t i = 0; i < names.size() && i < app_.m_vecInstallPrinters.size(); ++i)
      CopyToField(app_.m_vecInstallPrinters[i].m_szModelName, names[i]);
  }
  // The stand-in set-up program at `program` (beneath the media's program
  // folder), told by its setup.ini how to end; it records its folder and
  // arguments in C:\record.txt.
  void PlaceUtility(const std::string& program, const std::string& script) {
    const fs::path target = SetupFolder() / program;
    fs::create_directories(target.parent_path());
    // Several cases place a program at the same path, and without overwriting copy_file would fail
    // on the second one.
    fs::copy_file(SETUP_STANDIN, target, fs::copy_options::overwrite_existing);
    // The file lies beside the copied program. The caller's lines are added under the [Result]
    // heading, so "ExitCode=3010\n" becomes a further key of that section.
    WriteFile(target.parent_path() / "setup.ini", "[Result]\nRecord=C:\\record.txt\n" + script);
  }
  // There is one line for each run, in the order of the runs: the folder, then the arguments, each
  // after a "|". If nothing has run there is no file, and the list is empty.
  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    std::ifstream in(root() / "drive_c" / "record.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The temporary folder is asked for as a Windows path and then translated, since std::filesystem
  // works on the host's own paths.
  fs::path TempFolder() const {
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return *pal::ToLinuxPath(temp);
  }

  int ignored_ = 0;
};

// The port-type switch behind "/Manual" counts only after the first
// character; each is removed as its exact text.
TEST(PortSwitchTest, ManualAndTypeSwitchesAreTakenOutOfThePortName) {
  // The type numbers follow from the rows: DPU is 1, UNC 2, LPT 3, and 0 means that no type was
  // given.
  struct Case {
    const char16_t* port;
    const char16_t* left;
    BOOL manual;
    DWORD type;
  } const cases[] = {
      {u"IP_10.0.0.9/Manual/UNC", u"IP_10.0.0.9", TRUE, 2},
      {u"IP_10.0.0.9/Manual/DPU", u"IP_10.0.0.9", TRUE, 1},
      {u"LPT1:/Manual/LPT", u"LPT1:", TRUE, 3},
      {u"\\\\host\\queue/Manual/UNC", u"\\\\host\\queue", TRUE, 2},
      {u"IP_1/Manual", u"IP_1", TRUE, 0},
      {u"IP_1/UNC", u"IP_1/UNC", FALSE, 0},           // a type without "/Manual" is no switch
      {u"/Manual/UNC", u"/Manual/UNC", FALSE, 0},     // at the very start: not a switch
      {u"P/Manual/DPU/LPT", u"P", TRUE, 3},           // the last type found wins
      {u"P/manual/UNC", u"P/manual/UNC", FALSE, 0},  // exact texts
      {u"", u"", FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.port));
    std::u16string port = c.port;
    const PortSwitches switches = TakePortSwitches(port);
    EXPECT_EQ(port, c.left);
    EXPECT_EQ(switches.manual, c.manual);
    EXPECT_EQ(switches.portType, c.type);
  }
}

// A per-language path list answers the user's language after the neutral
// entry, else the neutral value.
TEST_F(InstallTest, PathListAnswersTheUsersLanguage) {
  // Language 0 marks the neutral entry, which is expected first in the list. The search for the
  // user's language starts behind it, which is why of two entries for 1041 the second one answers.
  const LanguageValueList paths = {{0, u"Neutral"}, {1033, u"English"}, {1041, u"Japanese"}};
  struct Case {
    const char* language;
    LanguageValueList list;
    const char16_t* entry;
  } const cases[] = {
      {"1041", paths, u"Japanese"},
      {"1033", paths, u"English"},
      {"2057", paths, u"English"},  // English (UK) normalises to 1033
      {"1031", paths, u"Neutral"},
      {"1041", {{1041, u"First"}, {1041, u"Second"}}, u"Second"},  // the first entry is the plain key's
      {"1041", {}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    pal::SetSetting("language", c.language);
    EXPECT_EQ(UserLanguageEntry(c.list), c.entry);
  }
  // The language is a setting outside the fixture, so it is taken back here and later tests do not
  // run in the language of the last row.
  pal::SetSetting("language", std::nullopt);
}

TEST_F(InstallTest, EachFlowSendsItsRequestsAndRecordFields) {
  using Fields = std::map<std::string, std::u16string>;
  // A row gives the state before the run, the engine's answers, and what must be true afterwards.
  // A new flow or rule can usually be covered by adding a row.
  struct Case {
    const char* name;
    std::function<void(CPellacoreApp&)> state;
    // Null means a script without special answers. The rows that use it show the defaults:
    // requests succeed, and the question about a restart is answered with no.
    std::function<void(ReplyScript&)> engine;
    LPARAM result;
    // The complete sequence is compared, so an additional, missing or moved request fails the row.
    std::vector<std::u16string> outline;
    // One entry stands for one printer driver request. An empty list expects no such request,
    // while a list with one empty entry expects exactly one and checks none of its fields.
    std::vector<Fields> printers;  // the fields of each "Install Printer Driver", only those given
    BOOL showTestPrint = TRUE;
    int notSupported = 0;
  };
  const std::vector<Case> cases = {
      {"wireless, PCL and scanner on a manual UNC port",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_WIRELESS;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_10.0.0.9/Manual/UNC", u"10.0.0.9", TRUE)};
         // The angle brackets would break the request's markup if they were copied as they are, so
         // the name must arrive escaped.
         a.m_strPrinterName = u"Office <Lumeno>";
         a.m_bSharePrinter = 1;
         a.m_strShareName = u"LUMENO";
         gINIFile->m_nWsdSearchMode = 2;
       },
       nullptr,
       kInstallDone,
       {u"Action Install Printer Driver", u"Action Install Scanner Driver", u"Is Reboot the OS"},
       {{{"printer", u"Office &lt;Lumeno&gt;"},
         {"port", u"IP_10.0.0.9"},
         {"type", u"UNC"},
         {"manual", u"On"},
         {"driver", u"PCL"},
         {"default", u"On"},
         {"share", u"On"},
         {"shareName", u"LUMENO"},
         {"server", u"Off"},
         {"wsd", u"On"}}}},
      {"wireless, WSD mode 1 is off",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_WIRELESS;
         // This is again a device that uses WSD, but the search mode is left at FreshState's 1, so
         // the field must be Off. With no switches on the port the type falls back to Default and
         // manual to Off.
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_10.0.0.9", u"10.0.0.9", TRUE)};
         a.m_bInstallScannerDriver = 0;
       },
       nullptr,
       kInstallDone,
       {u"Action Install Printer Driver", u"Is Reboot the OS"},
       {{{"type", u"Default"}, {"manual", u"Off"}, {"wsd", u"Off"}}}},
      {"USB, answers of the driver store ignored",
       [](CPellacoreApp& a) {
         // The USB flow selects its device, stores the drivers and activates plug and play before
         // it asks for the printer driver. A 0 from either of the two preparing actions does not
         // stop it.
         a.m_flowInstall = INSTALL_USB;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"USB001", u"10.0.0.7", TRUE)};
         a.m_vecInstallPdl = {1 | 2};
         a.m_bInstallScannerDriver = 0;
         // The sharing switch is set on purpose: a USB printer must still be requested with
         // sharing Off.
         a.m_bSharePrinter = 1;
         gINIFile->m_nWsdSearchMode = 0;
       },
       [](ReplyScript& s) { s.Answer(u"Action", u"Store Drivers", {0}).Answer(u"Action", u"Activate PnP", {0}); },
       kInstallDone,
       {u"SetTarget 10.0.0.7", u"Action Store Drivers", u"Action Activate PnP", u"Action Install Printer Driver",
        u"Is Reboot the OS"},
       {{{"printer", u"Orbel Lumeno 4200"}, {"port", u"USB001"}, {"driver", u"PCL|PS"}, {"share", u"Off"},
         {"wsd", u"Off"}}}},
      {"USB without a PDL entry",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_USB;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"USB001", u"10.0.0.7")};
         // With no entry the USB flow fails after its preparing steps, because the entry is looked
         // at later than they are sent. The wireless flow below has no such steps and fails
         // without a request.
         a.m_vecInstallPdl.clear();
       },
       nullptr,
       kInstallFailed,
       {u"SetTarget 10.0.0.7", u"Action Store Drivers", u"Action Activate PnP"},
       {}},
      {"wireless without a PDL entry",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_WIRELESS;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
         a.m_vecInstallPdl.clear();
       },
       nullptr,
       kInstallFailed,
       {},
       {}},
      {"USB without a device", [](CPellacoreApp& a) { a.m_flowInstall = INSTALL_USB; }, nullptr, kInstallFailed, {},
       {}},
      {"scanner only: no printer driver, no test print",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_USB;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"USB001", u"10.0.0.7")};
         // Bit 8 alone means no printer driver request at all, yet the installation succeeds
         // through the scanner driver, and the offer of a test print is withdrawn.
         a.m_vecInstallPdl = {8};
       },
       nullptr,
       kInstallDone,
       {u"SetTarget 10.0.0.7", u"Action Store Drivers", u"Action Activate PnP", u"Action Install Scanner Driver",
        u"Is Reboot the OS"},
       {},
       FALSE},
      {"scanner only without the scanner flag installs nothing",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_WIRELESS;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
         // The entry asks just for the scanner and the switch refuses it, so nothing is sent and
         // the result is a failure. The test print is withdrawn even so.
         a.m_vecInstallPdl = {8};
         a.m_bInstallScannerDriver = 0;
       },
       nullptr,
       kInstallFailed,
       {},
       {},
       FALSE},
      {"printer driver refused",
       [](CPellacoreApp& a) {
         // A refused printer driver ends the run at once: neither the scanner driver nor the
         // question about a restart follows.
         a.m_flowInstall = INSTALL_WIRELESS;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
       },
       [](ReplyScript& s) { s.Answer(u"Action", u"Install Printer Driver", {0}); },
       kInstallFailed,
       {u"Action Install Printer Driver"},
       {{}}},
      {"scanner driver refused",
       [](CPellacoreApp& a) {
         // In this flow a refused scanner driver fails the whole installation although the printer
         // driver is already in. The driver update further down differs, as it ignores that
         // answer.
         a.m_flowInstall = INSTALL_WIRELESS;
         a.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
       },
       [](ReplyScript& s) { s.Answer(u"Action", u"Install Scanner Driver", {0}); },
       kInstallFailed,
       {u"Action Install Printer Driver", u"Action Install Scanner Driver"},
       {{}}},
      {"network: shares by printer, the default on its index, the scanner per printer",
       [this](CPellacoreApp& a) {
         // The PDL bits have to be set before the discovery runs, because the install records the
         // worker reads are made there. Set afterwards, the scanner would be missing from the
         // requests.
         Model().m_dwPdl = PDL_PCL | PDL_SCANNER;
         FindOnNetwork({{u"10.0.0.1", false}, {u"10.0.0.2", true}});
         a.m_flowInstall = INSTALL_ETHERNET_TOO;
         NamePrinters({u"Front desk", u"Back office"});
         // Share names are matched to printers by index, and an empty name means not shared:
         // "Front desk" gets Off, "Back office" gets On with the name BACK.
         a.m_vecShareNames = {u"", u"BACK"};
         a.m_nDefaultPrinterIndex = 1;
         a.m_bServerSetup = 1;
         gINIFile->m_nWsdSearchMode = 2;
       },
       [](ReplyScript& s) { s.Answer(u"Is", u"Reboot the OS", {1}); },
       kInstallRestart,
       {u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"Action Install Scanner Driver",
        u"SetTarget 10.0.0.2", u"Action Install Printer Driver", u"Action Install Scanner Driver",
        u"Is Reboot the OS"},
       {{{"printer", u"Front desk"}, {"default", u"Off"}, {"share", u"Off"}, {"server", u"On"}, {"wsd", u"Off"}},
        {{"printer", u"Back office"},
         {"default", u"On"},
         {"share", u"On"},
         {"shareName", u"BACK"},
         {"wsd", u"On"}}}},
      {"network: share names shorter than the printers are read within their size",
       [this](CPellacoreApp& a) {
         // The row sets no install flow itself. FreshState leaves INSTALL_NONE, with which the
         // worker fails, so the success expected here relies on the discovery run to choose the
         // flow.
         FindOnNetwork({{u"10.0.0.1", false}, {u"10.0.0.2", false}});
         // One name for two printers: index 0 is shared as FIRST, and index 1 lies past the end of
         // the list, so that printer is not shared and its name is empty.
         a.m_vecShareNames = {u"FIRST"};
       },
       nullptr,
       kInstallDone,
       {u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"SetTarget 10.0.0.2",
        u"Action Install Printer Driver", u"Is Reboot the OS"},
       {{{"share", u"On"}, {"shareName", u"FIRST"}, {"default", u"On"}},
        {{"share", u"Off"}, {"shareName", u""}, {"default", u"Off"}}}},
      {"network: the one-click flow shares by the single switch",
       [this](CPellacoreApp& a) {
         FindOnNetwork({{u"10.0.0.1", false}});
         a.m_flow = 1;
         // In flow 1 the list by printer must be passed over in favour of the single switch and
         // name below, so a value is put here that would show up if it were read.
         a.m_vecShareNames = {u"IGNORED"};
         a.m_bSharePrinter = 1;
         a.m_strShareName = u"SINGLE";
       },
       nullptr,
       kInstallDone,
       {u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"Is Reboot the OS"},
       {{{"share", u"On"}, {"shareName", u"SINGLE"}}}},
      {"network: a refused manual port on the second of three",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_ETHERNET;
         // Targets and install records are two lists matched by index. The target is what the
         // engine is asked to select, and the record beside it carries the printer's name and the
         // port with its switches.
         a.m_vecTargetDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1"),
                           Device(u"Orbel Lumeno 4200", u"IP_2", u"10.0.0.2"),
                           Device(u"Orbel Lumeno 4200", u"IP_3", u"10.0.0.3")};
         a.m_vecInstallPrinters = {Device(u"P1", u"IP_1", u"10.0.0.1"), Device(u"P2", u"IP_2/Manual/DPU", u"10.0.0.2"),
                                   Device(u"P3", u"IP_3", u"10.0.0.3")};
         a.m_bInstallScannerDriver = 0;
       },
       [](ReplyScript& s) { s.Answer(u"SetTarget", u"10.0.0.2", {0}); },
       kInstallFailed,
       {u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"SetTarget 10.0.0.2"},
       {{{"printer", u"P1"}}},
       TRUE,
       1},
      {"network: a manual port selected on the second call",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_ETHERNET;
         a.m_vecTargetDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
         a.m_vecInstallPrinters = {Device(u"P1", u"IP_1/Manual/UNC", u"10.0.0.1")};
         a.m_bInstallScannerDriver = 0;
       },
       [](ReplyScript& s) {
         // The answers are used in turn, 0 for the first call and 1 for the second. A refusal that
         // comes with a device reply makes the worker select the target once more. When that works
         // the manual switches are dropped, so the request says manual Off and type Default for
         // port IP_1.
         s.Answer(u"SetTarget", u"10.0.0.1", {0, 1}).Reply(u"SetTarget", u"10.0.0.1", DeviceReply(u"Orbel Lumeno 4200"));
       },
       kInstallDone,
       {u"SetTarget 10.0.0.1", u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"Is Reboot the OS"},
       {{{"port", u"IP_1"}, {"manual", u"Off"}, {"type", u"Default"}}}},
      {"network: a manual port refused on the second call",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_ETHERNET;
         a.m_vecTargetDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
         a.m_vecInstallPrinters = {Device(u"P1", u"IP_1/Manual/UNC", u"10.0.0.1")};
       },
       [](ReplyScript& s) {
         // The single 0 also serves the second call. The refusal after the repeat is final: one
         // unsupported-printer notice, no driver request, and a failed installation.
         s.Answer(u"SetTarget", u"10.0.0.1", {0}).Reply(u"SetTarget", u"10.0.0.1", DeviceReply(u"Orbel Lumeno 4200"));
       },
       kInstallFailed,
       {u"SetTarget 10.0.0.1", u"SetTarget 10.0.0.1"},
       {},
       TRUE,
       1},
      {"network: a manual port the engine takes at once keeps its switches",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_ETHERNET;
         a.m_vecTargetDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
         a.m_vecInstallPrinters = {Device(u"P1", u"IP_1/Manual/UNC", u"10.0.0.1")};
         a.m_bInstallScannerDriver = 0;
       },
       nullptr,
       kInstallDone,
       {u"SetTarget 10.0.0.1", u"Action Install Printer Driver", u"Is Reboot the OS"},
       {{{"manual", u"On"}, {"type", u"UNC"}}}},
      {"network without printers", [](CPellacoreApp& a) { a.m_flowInstall = INSTALL_ETHERNET; }, nullptr,
       kInstallFailed, {}, {}},
      {"network with printers but no targets",
       [](CPellacoreApp& a) {
         a.m_flowInstall = INSTALL_ETHERNET;
         // Install records without targets leave the worker nothing to select, so it fails before
         // the first request.
         a.m_vecInstallPrinters = {Device(u"P1", u"IP_1", u"10.0.0.1")};
       },
       nullptr,
       kInstallFailed,
       {},
       {}},
      {"driver update with the scanner, its answer ignored",
       [](CPellacoreApp& a) { a.m_flowInstall = UPDATE_USB; },
       [](ReplyScript& s) { s.Answer(u"Action", u"Update Scanner Driver", {0}); },
       kInstallDone,
       {u"Action Update Printer Driver", u"Action Update Scanner Driver", u"Is Reboot the OS"},
       {}},
      {"driver update refused",
       [](CPellacoreApp& a) { a.m_flowInstall = UPDATE_USB; },
       [](ReplyScript& s) { s.Answer(u"Action", u"Update Printer Driver", {0}); },
       kInstallFailed,
       {u"Action Update Printer Driver"},
       {}},
      {"software only without the integrated utility",
       [](CPellacoreApp& a) { a.m_flowInstall = INSTALL_CONNECT_SW; }, nullptr, kInstallFailed, {}, {}},
      {"no flow", [](CPellacoreApp& a) { a.m_flowInstall = INSTALL_NONE; }, nullptr, kInstallFailed, {}, {}},
      {"a flow of no kind", [](CPellacoreApp& a) { a.m_flowInstall = 9; }, nullptr, kInstallFailed, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one app_ and one set of set-up data. Without the reset, printers or switches
    // of the row before would leak into this one.
    FreshState();
    c.state(app_);
    ReplyScript script;
    if (c.engine) c.engine(script);
    int notSupported = 0;
    EXPECT_EQ(Install(script, &notSupported), c.result);
    EXPECT_EQ(Outline(script), c.outline);
    const std::vector<std::u16string> installs = script.Requests(u"Action", u"<title>Install Printer Driver</title>");
    // The loop below reads c.printers by the index of a request, so unequal sizes have to end the
    // test here.
    ASSERT_EQ(installs.size(), c.printers.size());
    for (size_t i = 0; i < installs.size(); ++i) {
      const Fields fields = InstallFields(installs[i]);
      // Just the fields a row names are compared. A label that InstallFields does not provide
      // makes at() throw, so a misspelt one cannot pass unnoticed.
      for (const auto& [key, value] : c.printers[i]) EXPECT_EQ(fields.at(key), value) << "printer " << i << " " << key;
    }
    EXPECT_EQ(app_.m_bShowPrintTestPage, c.showTestPrint);
    EXPECT_EQ(notSupported, c.notSupported);
  }
}

// The worker's log lines, exactly; the flow's name and the scanner switch.
TEST_F(InstallTest, WorkerLogsItsFlowAndTheScannerSwitch) {
  gINIFile->m_bLogEnabled = 1;
  fs::create_directories(SetupFolder() / "log");
  app_.m_strLogPath = u"C:\\Media\\Setup\\log\\setuphost.log";
  // FreshState does not touch the log switch or the log path, so the logging set up above stays in
  // force.
  FreshState();
  app_.m_flow = 7;
  app_.m_flowInstall = INSTALL_USB;
  app_.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"USB001", u"10.0.0.7")};
  // Bit 8 with the scanner switch off installs nothing. The run fails, but on its way it passes
  // the branch that withdraws the test print, whose log line is expected last.
  app_.m_vecInstallPdl = {8};
  app_.m_bInstallScannerDriver = 0;
  ReplyScript script;
  EXPECT_EQ(Install(script), kInstallFailed);
  std::ifstream in(SetupFolder() / "log" / "setuphost.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  for (const char* line : {"On function InstallSoftwareThreadProc", "Value of theApp.m_flow is:  7",
                           "Value of theApp.m_flowInstall is:  INSTALL_USB",
                           "Value of theApp.m_bInstallScannerDriver is:  FALSE",
                           "Settings not show Link PrintTestPage on case theApp.m_flowInstall is:  INSTALL_USB"}) {
    // The search goes on from the previous find, so the lines must appear in this order. Other
    // lines may stand between them.
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
    if (at == std::string::npos) break;
  }
}

// The utilities after the drivers: each that runs must succeed and a restart
// any of them asks for is kept; the driver flows of the plug-and-play kind
// run only the supply monitor.
TEST_F(InstallTest, UtilitiesDecideTheResultTogether) {
  struct Case {
    const char* name;
    LONG flow;
    const char* scanExit;   // null: the model has no scan utility
    // The exit code 3010 is Windows' "success, restart required". 0x10000BC2 has 0x0BC2, which is
    // 3010, in its low 16 bits, so code that cut the exit code to 16 bits would wrongly report a
    // restart.
    const char* suiteExit;  // null: no integrated utility
    const char* monitor;    // the monitor's result file text; null: not chosen; "" no file
    LPARAM result;
    std::vector<std::string> ran;  // the utilities' folders' names, in order
    // The monitor's program; it writes its result file beside itself, with
    // its own name.
    std::string monitorFile = "monitor.exe";
  } const cases[] = {
      {"all succeed", 0, "0", "0", "[ResponseResult]\\nResultCode=0", kInstallDone,
       {"ScanManager", "__IntergratedUtility", "__SupplyMonitor"}},
      {"scan asks for a restart, the suite then succeeds", 0, "3010", "0", nullptr, kInstallRestart,
       {"ScanManager", "__IntergratedUtility"}},
      {"scan fails, the suite then succeeds", 0, "5", "0", nullptr, kInstallFailed,
       {"ScanManager", "__IntergratedUtility"}},
      {"suite asks for a restart", 0, nullptr, "3010", nullptr, kInstallRestart, {"__IntergratedUtility"}},
      {"a whole 32-bit exit code is no restart", 0, nullptr, "0x10000BC2", nullptr, kInstallFailed,
       {"__IntergratedUtility"}},
      {"plug and play runs only the monitor, which may have no parameters", 7, "0", "0",
       "[ResponseResult]\\nResultCode=0", kInstallDone, {"__SupplyMonitor"}},
      {"monitor reports a failure", 0, nullptr, nullptr, "[ResponseResult]\\nResultCode=2", kInstallFailed,
       {"__SupplyMonitor"}},
      {"monitor leaves no result file", 0, nullptr, nullptr, "", kInstallFailed, {"__SupplyMonitor"}},
      {"monitor's extension in capitals", 0, nullptr, nullptr, "[ResponseResult]\\nResultCode=0", kInstallDone,
       {"__SupplyMonitor"}, "Monitor.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshState();
    // The placed programs add to the same record, so it is removed before each case and the count
    // below covers this case alone.
    fs::remove(root() / "drive_c" / "record.txt");
    app_.m_flow = c.flow;
    app_.m_flowInstall = INSTALL_WIRELESS;
    app_.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
    app_.m_bInstallScannerDriver = 0;
    if (c.scanExit) {
      // The scan utility and the suite are switched on by their entries in this map, under the
      // keys 7 and 1. The supply monitor is chosen through the software selection instead.
      Model().m_mapQsSoftware[7] = u"ScanUtility";
      Model().m_vecScanUtilityQsPath = {{0, u"Utility\\ScanManager\\setup.exe"}};
      PlaceUtility("Utility/ScanManager/setup.exe", std::string("ExitCode=") + c.scanExit + "\n");
    }
    if (c.suiteExit) {
      Model().m_mapQsSoftware[1] = u"IntergratedUtility";
      PlaceUtility("Utility/Suite/SuiteSetup.exe", std::string("ExitCode=") + c.suiteExit + "\n");
    }
    if (c.monitor) {
      Model().m_mapSoftwareSelection[u"SupplyMonitor"] = 1;
      // The result file takes the program's name with its extension replaced: Monitor.EXE writes
      // Monitor.log. The row with capitals fails if the extension is compared by exact case.
      const std::string stem = c.monitorFile.substr(0, c.monitorFile.rfind('.'));
      Model().m_vecSupplyMonitorQsPath = {{0, u"Utility\\SupplyMonitor\\" + pal::ToUtf16(c.monitorFile)}};
      Model().m_strSupplyMonitorQsParameter = c.flow == 7 ? u"" : u"/quiet";
      // With an empty text the program exits with 0 but writes no result file, and the row expects
      // a failure: for the monitor the exit code alone does not count as success.
      PlaceUtility("Utility/SupplyMonitor/" + c.monitorFile,
                   *c.monitor ? "File=" + stem + ".log\nText=" + c.monitor + "\nExitCode=0\n" : "ExitCode=0\n");
    }
    ReplyScript script;
    EXPECT_EQ(Install(script), c.result);
    const std::vector<std::string> lines = Recorded();
    ASSERT_EQ(lines.size(), c.ran.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      // The folder is the part before the first "|". For a run without arguments there is no "|",
      // find gives npos and the whole line is taken.
      const std::string folder = lines[i].substr(0, lines[i].find('|'));
      // The scan utility runs in its own folder on the media. The suite and the monitor run in
      // work folders whose names begin with "__" and carry a further suffix, so the name is
      // searched for within the path.
      EXPECT_NE(folder.find(c.ran[i]), std::string::npos) << lines[i];
      if (c.ran[i] == "ScanManager") {
        EXPECT_NE(lines[i].find("/s|/v /qn REBOOT=R"), std::string::npos) << lines[i];
      }
      if (c.ran[i] == "__IntergratedUtility") {
        EXPECT_NE(lines[i].find("|/silent|/norestart|ModeSilent=1"), std::string::npos) << lines[i];
      }
      if (c.ran[i] == "__SupplyMonitor") {
        // Flow 7 is given an empty parameter and every other flow /quiet, so a line without a "|"
        // must occur in exactly that flow.
        EXPECT_EQ(lines[i].find('|') == std::string::npos, c.flow == 7) << lines[i];
        if (c.flow != 7) {
          EXPECT_NE(lines[i].find("|/quiet"), std::string::npos) << lines[i];
        }
      }
    }
    // The work folders go with their runs.
    for (const auto& entry : fs::directory_iterator(TempFolder()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("__")) << entry.path();
  }
}

// A utility the set-up data names but the media does not hold is left out
// after the printer is installed: nothing runs for it, the log names it, and
// the result is that of the utilities that ran.
TEST_F(InstallTest, SoftwareTheMediaDoesNotHoldIsLeftOut) {
  struct Case {
    const char* name;
    bool scanOnMedia, suiteOnMedia;
    // The code is used when the suite is on the media, and it is null in the rows where it is not.
    const char* suiteExit;
    LPARAM result;
    std::vector<std::string> ran;
    const char* logged;  // the path the log names as left out
  } const cases[] = {
      {"the scan utility alone, not on the media", false, false, nullptr, kInstallDone, {},
       "Utility\\ScanManager\\setup.exe"},
      {"no scan utility, the suite asks for a restart", false, true, "3010", kInstallRestart,
       {"__IntergratedUtility"}, "Utility\\ScanManager\\setup.exe"},
      {"the suite's folder without its installer", true, false, nullptr, kInstallDone, {"ScanManager"},
       "Utility\\Suite\\SuiteSetup.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshState();
    fs::remove(root() / "drive_c" / "record.txt");
    // Programs placed by the previous row would still be on the media, and a utility meant to be
    // missing would then be found.
    fs::remove_all(SetupFolder() / "Utility" / "ScanManager");
    fs::remove_all(SetupFolder() / "Utility" / "Suite");
    // Each row looks for its own line, and the first two expect the same path. An old log would
    // satisfy the second without the worker having written anything.
    fs::remove(SetupFolder() / "log" / "setuphost.log");
    fs::create_directories(SetupFolder() / "log");
    gINIFile->m_bLogEnabled = 1;
    app_.m_strLogPath = u"C:\\Media\\Setup\\log\\setuphost.log";
    app_.m_flowInstall = INSTALL_WIRELESS;
    app_.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
    app_.m_bInstallScannerDriver = 0;
    Model().m_mapQsSoftware[7] = u"ScanUtility";
    Model().m_vecScanUtilityQsPath = {{0, u"Utility\\ScanManager\\setup.exe"}};
    if (c.scanOnMedia) PlaceUtility("Utility/ScanManager/setup.exe", "ExitCode=0\n");
    if (c.suiteExit || !c.suiteOnMedia) Model().m_mapQsSoftware[1] = u"IntergratedUtility";
    if (c.suiteOnMedia)
      PlaceUtility("Utility/Suite/SuiteSetup.exe", std::string("ExitCode=") + c.suiteExit + "\n");
    else
      fs::create_directories(SetupFolder() / "Utility" / "Suite");
    ReplyScript script;
    EXPECT_EQ(Install(script), c.result);
    const std::vector<std::string> lines = Recorded();
    ASSERT_EQ(lines.size(), c.ran.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.ran[i]), std::string::npos) << lines[i];
    // The log names the full path on the media, the program folder followed by the relative path
    // from the set-up data.
    EXPECT_NE(InstallerLog().find(std::string("Software not on the media, left out:  C:\\Media\\Setup\\") + c.logged),
              std::string::npos)
        << InstallerLog();
  }
}

// A work folder is made anew for the user alone; a path that already
// exists, as a folder or as a link, is refused and left as it was.
TEST_F(InstallTest, UtilityWorkFolderIsNewAndTheUsersAlone) {
  // The name given is just the start of the folder's name. A GUID supplies the rest, which is what
  // the second half of this test makes use of.
  const std::u16string made = MakeUtilityWorkFolder(u"__SupplyMonitor");
  ASSERT_FALSE(made.empty());
  const fs::path linux = *pal::ToLinuxPath(made);
  EXPECT_TRUE(fs::is_directory(linux));
  // The mask leaves the permission bits for owner, group and others. The owner must have read,
  // write and execute, and the other two nothing.
  EXPECT_EQ(fs::status(linux).permissions() & fs::perms::all, fs::perms::owner_all);

  const GUID fixed{0x12345678, 0x9abc, 0xdef0, {}};
  // The suffix is the GUID's first three fields written in hex one after the other: 12345678, 9abc
  // and def0. If the naming changes, this path no longer collides and the refusals below are not
  // tested.
  const fs::path planted = TempFolder() / "__SupplyMonitor.123456789abcdef0";
  const fs::path elsewhere = root() / "drive_c" / "Elsewhere";
  fs::create_directories(elsewhere);
  // This file is the witness: if the code emptied or replaced the folder behind the link, it would
  // be gone.
  WriteFile(elsewhere / "keep.txt", "mine");
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "folder");
    // For a link remove_all takes away the link itself and does not follow it, so the clean-up
    // leaves the witness file alone.
    fs::remove_all(planted);
    if (link)
      fs::create_directory_symlink(elsewhere, planted);
    else
      fs::create_directories(planted);
    // The next GUID handed out is the fixed one, so the new folder's name is bound to meet the
    // planted path. One is queued for each call because the call uses it up.
    pal::testing::QueueGuids(&fixed, 1);
    EXPECT_TRUE(MakeUtilityWorkFolder(u"__SupplyMonitor").empty());
  }
  EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));

  // The step refuses too, and deletes nothing through the planted link.
  FreshState();
  Model().m_vecSupplyMonitorQsPath = {{0, u"Utility\\SupplyMonitor\\monitor.exe"}};
  // The monitor is put on the media so that the step fails because of the work folder and not
  // because its program is missing.
  PlaceUtility("Utility/SupplyMonitor/monitor.exe", "ExitCode=0\n");
  pal::testing::QueueGuids(&fixed, 1);
  ReplyScript script;
  engine_->Play(&script);
  CInstallWorker worker(app_, nullptr, nullptr, nullptr);
  BOOL restart = FALSE;
  // The step is called directly, without a whole installation around it, so no other part can be
  // the cause of the failure.
  EXPECT_FALSE(worker.SupplyMonitorStep(restart));
  engine_->Play(nullptr);
  EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
  // An empty record shows that the monitor was not started after its work folder had been refused.
  EXPECT_TRUE(Recorded().empty());
  fs::remove(planted);
}

// The bar fills in 4 x T seconds of 200 ms steps and then stays; a time-out
// of zero or less leaves it still.
TEST_F(InstallTest, BarRangeFollowsTheSearchTimeOut) {
  struct Case {
    LONG timeOut;
    int upper;       // as the control keeps it: 16 bits without a sign
    int afterTicks;  // position after 3 ticks
  } const cases[] = {{30, 600, 3}, {-1000, static_cast<WORD>(-20000), 0}, {0, 0, 0}};
  // Worked through: 30 seconds give 4 x 30 = 120 seconds, or 600 steps of 200 ms. A time-out of
  // -1000 gives -20000, which the control hands back as 65536 - 20000 = 45536.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOut);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    FreshState();
    gINIFile->m_nSearchTimeOut = c.timeOut;
    app_.m_flowInstall = UPDATE_USB;
    ReplyScript script;
    // The slow engine keeps the worker busy, so the page is still up when the queued step reads
    // the bar.
    script.callTime = std::chrono::milliseconds(300);
    engine_->Play(&script);
    CProgressDlg page;
    int upper = -1, position = -1;
    // The step is queued before DoModal because DoModal returns only when the page has ended. The
    // results go into variables outside the step and are checked afterwards.
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      HWND bar = GetDlgItem(window, CProgressDlg::kProgressId);
      PBRANGE range{};
      SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
      upper = range.iHigh;
      // The page's own timer may already have moved the bar, so it is set back to 0 before the
      // ticks are counted.
      SendMessageW(bar, PBM_SETPOS, 0, 0);
      // The timer messages are sent directly, so three ticks take no waiting and no tick of the
      // real timer comes in between them.
      for (int i = 0; i < 3; ++i) SendMessageW(window, WM_TIMER, CProgressDlg::kProgressTimer, 0);
      position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    }));
    page.DoModal();
    engine_->Play(nullptr);
    EXPECT_EQ(page.TimeOutSeconds(), c.timeOut);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(position, c.afterTicks);
    EXPECT_EQ(page.m_nNextPage, 42);
  }
}

// The result decides the next page; Enter, Esc, Alt+F4 and closing change
// nothing while the worker runs, and no confirmation opens.
TEST_F(InstallTest, ResultLeadsToItsPageAndTheKeysChangeNothing) {
  struct Case {
    const char* name;
    // The answers for the driver update and for the question about a restart together make the
    // result: 1 and 0 lead to page 42, 1 and 1 to page 50, and a refused update to page 52
    // whatever the second says.
    std::vector<INT> update;
    std::vector<INT> reboot;
    LONG next;
  } const cases[] = {
      {"installed", {1}, {0}, 42},
      {"restart", {1}, {1}, 50},
      {"failed", {0}, {0}, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    FreshState();
    app_.m_flowInstall = UPDATE_USB;
    app_.m_bInstallScannerDriver = 0;
    ReplyScript script;
    // The delay gives the queued keys time to reach the page while the worker is still running,
    // which is the state under test.
    script.callTime = std::chrono::milliseconds(400);
    script.Answer(u"Action", u"Update Printer Driver", c.update).Answer(u"Is", u"Reboot the OS", c.reboot);
    engine_->Play(&script);
    bool stayed = false;
    pal::ui::Queue({pal::ui::Key(VK_RETURN), pal::ui::Key(VK_ESCAPE)});
    pal::ui::Queue(pal::ui::Chord({VK_MENU, VK_F4}));
    // The check comes after the last attempt to close, so a page that gave way to one of the four
    // would be seen as gone.
    pal::ui::Queue({pal::ui::Close(), pal::ui::Call([&](HWND window) { stayed = IsWindow(window); })});
    CProgressDlg page;
    page.DoModal();
    engine_->Play(nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(pal::ui::Shown().size(), 1u);  // the page alone
    // Once DoModal has returned, the page must have let go of its worker, as the script it plays
    // against ends with this case.
    EXPECT_FALSE(page.HasWorker());
  }
}

// A refused manual port shows the box over the dimmed page; the failure
// follows.
TEST_F(InstallTest, RefusedManualPortShowsTheBoxThenTheFailurePage) {
  FreshState();
  app_.m_flowInstall = INSTALL_ETHERNET;
  app_.m_vecTargetDevices = {Device(u"Orbel Lumeno 4200", u"IP_1", u"10.0.0.1")};
  // The manual switch is what makes the refusal an unsupported printer: the worker gives its
  // notice, the page opens the box, and the installation then ends as failed.
  app_.m_vecInstallPrinters = {Device(u"P1", u"IP_1/Manual/DPU", u"10.0.0.1")};
  ReplyScript script;
  script.Answer(u"SetTarget", u"", {0});
  engine_->Play(&script);
  CProgressDlg page;
  // This click answers the box. The page itself needs no input, since the worker's result closes
  // it.
  pal::ui::Queue(pal::ui::Click(IDOK));
  page.DoModal();
  engine_->Play(nullptr);
  EXPECT_EQ(page.m_nNextPage, 52);
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 2u);  // the box, then the page
  const std::u16string text = GetLocalizedString(1033, u"MSG_ERR_NOT_SUPPORT_PRINTER", MSG_ERR_NOT_SUPPORT_PRINTER);
  // An empty text would match a control without a caption, and the search below would then prove
  // nothing.
  ASSERT_FALSE(text.empty());
  bool message = false;
  for (const auto& control : shown[0].controls) message = message || control.text == text;
  EXPECT_TRUE(message);
}

TEST_F(InstallTest, PageMatchesItsGoldenPicture) {
  FreshState();
  app_.m_flowInstall = UPDATE_USB;
  ReplyScript script;
  script.callTime = std::chrono::milliseconds(300);
  engine_->Play(&script);
  CProgressDlg page;
  // The picture is taken from a queued step while the slow engine holds the page open. The bar is
  // put at a fixed position first, so the ticks that have passed do not change the picture.
  pal::ui::Queue(pal::ui::Call([](HWND window) {
    // A third of the way, as after 24 seconds of a 30-second time-out.
    SendMessageW(GetDlgItem(window, CProgressDlg::kProgressId), PBM_SETPOS, 200, 0);
    EXPECT_TRUE(MatchesPageGolden(window, "install_progress.png"));
  }));
  page.DoModal();
  engine_->Play(nullptr);
}

// The page may go at any point of the installation: it waits for the
// worker, which finishes its installation and posts to no window.
TEST_F(InstallTest, PageGoingAtAnyPointWaitsForTheWholeInstallation) {
  // The fixed seed gives the same ten delays in each run of the test, so a failure can be
  // repeated.
  std::mt19937 random(89);
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    FreshState();
    Model().m_dwPdl = PDL_PCL | PDL_SCANNER;
    FindOnNetwork({{u"10.0.0.1", false}, {u"10.0.0.2", false}});
    ReplyScript script;
    script.callTime = std::chrono::milliseconds(40);
    engine_->Play(&script);
    // Two printers with scanners make seven requests, a target, a printer driver and a scanner
    // driver for each, then the restart question. At 40 ms each that is about 280 ms, so delays
    // from 0 to 299 ms reach from the start of the installation to about its end.
    const DWORD delay = static_cast<DWORD>(random() % 300);
    {
      // The inner scope destroys the page while the engine still plays the script. Taking the
      // script away earlier would pull it from under a worker that is still running.
      CProgressDlg page;
      pal::ui::Queue(pal::ui::Call([delay](HWND window) {
        // The wait blocks the page's own thread while the worker goes on, so the page is closed at
        // a different point of the installation in each run.
        Sleep(delay);
        EndDialog(window, IDCANCEL);
      }));
      page.DoModal();
    }
    engine_->Play(nullptr);
    const auto outline = Outline(script);
    ASSERT_FALSE(outline.empty());
    // The question about a restart is the last request of an installation, so finding it at the
    // end shows that the worker was not cut short.
    EXPECT_EQ(outline.back(), u"Is Reboot the OS");
    EXPECT_EQ(script.Count(u"Action", u"<title>Install Printer Driver</title>"), 2);
  }
}

// The headless road: the progress page of a one-click USB state ends on the
// ready-to-print page, whose link prints a test page; a utility asking for
// a restart leads to the restart page, where "restart now" restarts without
// force.
TEST_F(InstallTest, WizardRunsFromTheProgressPageToItsFinishPage) {
  // Waits on the progress page until its result has ended it.
  auto waitForResult = pal::ui::Call([](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    // Messages have to be handled during the wait, because the worker's result reaches the page as
    // a posted message. A plain Sleep would hold it back until the time ran out.
    EXPECT_TRUE(pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, 20000));
  });
  struct Case {
    const char* name;
    const char* suiteExit;
    // Page 43 is the progress page the loop starts on, and the second number is the finish page
    // its result leads to.
    std::vector<LONG> pages;
  } const cases[] = {{"installed", "0", {43, 42}}, {"restart", "3010", {43, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    pal::security::ClearRecordedShutdowns();
    pal::SetSetting("shutdown_privilege", std::nullopt);
    FreshState();
    app_.m_flow = 1;
    app_.m_flowInstall = INSTALL_USB;
    app_.m_vecDevices = {Device(u"Orbel Lumeno 4200", u"USB001", u"10.0.0.7")};
    // The media's own set-up data, of which the Lumeno 4200 is the model
    // found: it has the integrated utility, whose installer the stand-in
    // plays.
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    // The media's data may hold several models, and the wizard is to find one. The fixture's own
    // entry and its utility paths went with the old object, so the suite's path now comes from the
    // loaded data.
    std::erase_if(gINIFile->m_mapModels, [](const auto& model) { return model.first != u"Orbel Lumeno 4200"; });
    // The next line reads the first element of the map, which must exist.
    ASSERT_EQ(gINIFile->m_mapModels.size(), 1u);
    ASSERT_EQ(gINIFile->m_mapModels.begin()->second.m_mapQsSoftware.count(1), 1u);
    PlaceUtility("Utility/Suite/SuiteSetup.exe", std::string("ExitCode=") + c.suiteExit + "\n");
    ReplyScript script;
    engine_->Play(&script);
    app_.m_vecPagesShown.clear();
    // The wait comes first, so the clicks queued after it go to the finish page and not to the
    // progress page.
    pal::ui::Queue(waitForResult);
    if (c.pages.back() == 42) {
      // The link is clicked before Finish, because Finish closes the page that holds it.
      pal::ui::Queue({pal::ui::ClickOn(CFinishPnPDlg::kLinkId, pal::ui::Button::Left),
                      pal::ui::Click(CFinishPageBase::kFinishId)});
    } else {
      // Finish on the restart page asks for the restart. A further step then ends the dialog with
      // IDOK, so that the loop can return.
      pal::ui::Queue({pal::ui::Click(CFinishPageBase::kFinishId),
                      pal::ui::Call([](HWND window) { EndDialog(window, IDOK); })});
    }
    RunPageLoop(app_, 43);
    engine_->Play(nullptr);
    EXPECT_EQ(app_.m_vecPagesShown, c.pages);
    // The request for the test page comes from the link alone, so one is expected on page 42 and
    // none on page 50.
    EXPECT_EQ(script.Count(u"Action", u"<title>Print Testpage</title>"), c.pages.back() == 42 ? 1 : 0);
    const auto restarts = pal::security::RecordedShutdowns();
    ASSERT_EQ(restarts.size(), c.pages.back() == 50 ? 1u : 0u);
    if (!restarts.empty()) {
      EXPECT_EQ(restarts[0].flags & EWX_FORCE, 0u);
      // The flags must be exactly a restart. An additional flag of whatever kind would fail here,
      // while the line above names the one that matters most when it does.
      EXPECT_EQ(restarts[0].flags, EWX_REBOOT);
    }
  }
}

}  // namespace
}  // namespace pellacore::test
