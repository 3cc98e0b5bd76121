// The add-printer pages: a printer added by hand on a TCP/IP port, a network
// path or the local port (pages 41 and 55), checked against the office
// spooler's ports, and a printer on a port the computer has (56 and 57);
// the records each leaves and the page it leads to.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "golden.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "root/PageLoop.h"
#include "pages/PageTable.h"
#include "pages/install/AddPrinterPages.h"
#include "pages/install/InstallPage.h"
#include "pages/install/LauncherDlg.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "engine_script.h"
#include "queue_pages_support.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using Base = CAddPrinterTemplateDlg;
using Exp = CAddPrinterExpDlg;

// Fixture of the page tests. Each test starts with the office spooler's ports loaded and both
// global INI readers filled from the media's own data; a test that needs other data calls UseIni
// again, which replaces both readers. Items and Selected read a page's combo boxes from inside a
// running step.
class AddPrinterTest : public QueuePageTest {
 public:
  void SetUp() override {
    QueuePageTest::SetUp();
    LoadOfficeSpooler();
    UseIni("");
  }
  // The readers are globals and would outlive the fixture, so they are dropped here, before the
  // base's teardown: the reverse of the order in which SetUp made them.
  void TearDown() override {
    gCommonINIFile.reset();
    gINIFile.reset();
    QueuePageTest::TearDown();
  }
  // The set-up data of a sample INI ("" for the media's own), with its
  // series list.
  void UseIni(const std::string& sample) {
    // An empty name selects no sample and only loads again. The tables below therefore put their
    // rows with "" before those that name a sample.
    if (!sample.empty()) UseSampleIni(sample);
    gINIFile = std::make_unique<CSetupIni>();
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    ASSERT_TRUE(LoadGeneralSettings());
    gCommonINIFile = std::make_unique<CCommonIni>();
    // The common reader works on the path held by the set-up reader, so that one has to be made
    // and loaded first. The path and both texts are in place before Load runs.
    gCommonINIFile->m_strIniPath = gINIFile->m_strIniPath;
    gCommonINIFile->m_strOtherModelName = GetLocalizedString(1033, u"IDS_TEXT_OTHER_MODEL", IDS_TEXT_OTHER_MODEL);
    gCommonINIFile->m_strModelNoneText = GetLocalizedString(1033, u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE);
    gCommonINIFile->Load();
  }
  // Reads the entries of a combo box in list order. An empty box, or a count of CB_ERR (-1), gives
  // an empty list because the loop does not run.
  static std::vector<std::u16string> Items(HWND window, int id) {
    std::vector<std::u16string> items;
    HWND box = GetDlgItem(window, id);
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT is given no buffer size, so an entry has to fit in 299 characters and its
      // terminating null.
      WCHAR text[300] = {};
      SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // Gives the index of the chosen entry, or CB_ERR (-1) when none is chosen; the port type test
  // relies on that -1.
  static int Selected(HWND window, int id) {
    return static_cast<int>(SendMessageW(GetDlgItem(window, id), CB_GETCURSEL, 0, 0));
  }
};

TEST_F(AddPrinterTest, PagesMatchTheirGoldenPictures) {
  struct Case {
    LONG code;
    const char* ini;
    const char* golden;
  } const cases[] = {{41, "", "add_printer.png"},  // the media's own set-up data first
                     {56, "", "add_printer_existing_port.png"},
                     {55, "many-models.ini", "add_printer_series.png"},
                     {57, "many-models.ini", "add_printer_existing_port_series.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    UseIni(c.ini);
    std::vector<pal::ui::Step> steps;
    if (c.code == 41) steps.push_back(pal::ui::SetText(Base::kAddressId, u"192.168.0.30"));
    // Both series pages need a series and a model. Entry 0 of each box is empty, so 1 is the first
    // series and 2 its second model.
    if (c.code == 55 || c.code == 57) {
      steps.push_back(pal::ui::Select(Base::kModelId, 1));
      steps.push_back(pal::ui::Select(CAddPrinterMMDlg::kSeriesModelId, 2));
    }
    // The focus goes to Next before the comparison, so the picture does not depend on which box
    // the steps filled last. The lambda refers to c, which stays alive because Run is called
    // within the same turn of the loop.
    steps.push_back(pal::ui::Call([&](HWND window) {
      SetFocus(GetDlgItem(window, Base::kNextId));
      EXPECT_TRUE(MatchesGolden(window, c.golden));
    }));
    steps.push_back(End());
    Run(c.code, steps);
  }
}

// These checks are plain functions on a text, so they run without the fixture or a page.
TEST(AddPrinterText, AddressesAndNetworkPaths) {
  struct Address {
    std::u16string text;
    // The two answers are independent. Digits alone pass both checks; a dotted address passes only
    // as a host name text, and an IPv6 address only as the other kind. A colon outside a valid
    // IPv6 address fails both.
    bool numberOrIPv6, hostName;
  } const addresses[] = {
      {u"19216800030", true, true},     {u"fe80::1", true, false},         {u"fe80::zz", false, false},
      {u"lumeno-4200.office", false, true}, {u"Lumeno_4200", false, true}, {u"printer one", false, false},
      {u"192.168.0.30", false, true},   {u"host:9100", false, false},
  };
  for (const Address& a : addresses) {
    SCOPED_TRACE(pal::ToUtf8(a.text));
    EXPECT_EQ(IsIPv6OrNumber(a.text), a.numberOrIPv6);
    EXPECT_EQ(IsHostNameText(a.text), a.hostName);
  }
  struct Path {
    std::u16string path;
    // The second argument of IsNetworkPath decides whether a comma may stand in the path. The last
    // two rows mark the length limit: 2 + 232 + 6 = 240 characters pass, and one more fails.
    bool valid, validWithComma;
  } const paths[] = {
      {u"\\\\srv\\lumeno", true, true},    {u"\\\\srv", false, false},          {u"\\\\srv\\", false, false},
      {u"\\srv\\lumeno", false, false},    {u"\\\\srv\\a,b", false, true},      {u"\\\\srv\\a\\b", true, true},
      {u"\\\\" + std::u16string(233, u's') + u"\\share", false, false},  // 241 characters
      {u"\\\\" + std::u16string(232, u's') + u"\\share", true, true},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(pal::ToUtf8(p.path));
    EXPECT_EQ(IsNetworkPath(p.path, false), p.valid);
    EXPECT_EQ(IsNetworkPath(p.path, true), p.validWithComma);
  }
}

// Next's checks on page 41 against the office spooler's ports and the
// printers added before: the message, the box that gets the focus.
TEST_F(AddPrinterTest, NextChecksAddressPortAndPath) {
  // A printer added earlier by hand. Its port field carries a blank and the "/Manual/DPU" ending,
  // yet the typed names "mine" and "Mine" have to match it, so the comparison must leave out the
  // ending, the blank and the letter case.
  DeviceRecord added{};
  install_pages::CopyField(added.m_szPortName, u"Mine /Manual/DPU");
  install_pages::CopyField(added.m_szIpAddress, u"10.0.0.1");
  struct Case {
    const char* what;
    int portType;  // item of the port type box: 0 TCP/IP, 1 network path (the 4100 has it)
    std::u16string address, port;
    const char16_t* message;  // null: accepted
    int focus;
  } const cases[] = {
      {"empty address", 0, u"", u"p1", u"Incorrect IP Address.", Base::kAddressId},
      {"0.0.0.0", 0, u"0.0.0.0", u"p1", u"Incorrect IP Address.", Base::kAddressId},
      {"broadcast", 0, u"255.255.255.255", u"p1", u"Incorrect IP Address.", Base::kAddressId},
      {"blank inside", 0, u"printer one", u"p1", u"Incorrect IP Address.", Base::kAddressId},
      {"colon, not IPv6", 0, u"host:9100", u"p1", u"Incorrect IP Address.", Base::kAddressId},
      {"empty port", 0, u"192.168.0.30", u"", u"Incorrect Port Name.", Base::kPortId},
      {"comma in port", 0, u"192.168.0.30", u"a,b", u"Incorrect Port Name.", Base::kPortId},
      {"backslash in port", 0, u"192.168.0.30", u"a\\b", u"Incorrect Port Name.", Base::kPortId},
      {"TCP/IP port of another address", 0, u"192.168.0.8", u"192.168.0.8",
       u"This Port Name already exists. Use another name.", Base::kPortId},
      {"USB port", 0, u"192.168.0.30", u"usb001", u"This Port Name already exists. Use another name.", Base::kPortId},
      {"local port", 0, u"192.168.0.30", u"LPT1:", u"This Port Name already exists. Use another name.",
       Base::kPortId},
      {"added port of another address", 0, u"10.0.0.2", u"mine", u"This Port Name already exists. Use another name.",
       Base::kPortId},
      {"TCP/IP port of the same address", 0, u"192.168.0.99", u"192.168.0.8", nullptr, 0},
      {"host name port", 0, u"LOCALHOST", u"Reception", nullptr, 0},
      {"added port of the same address", 0, u"10.0.0.1", u"Mine", nullptr, 0},
      {"IPv6 address", 0, u"fe80::2c0:eeff:fe41:4200", u"NtwkPort00", nullptr, 0},
      {"path", 1, u"", u"\\\\srv\\lumeno", nullptr, 0},
      {"path without share", 1, u"", u"\\\\srv\\", u"Incorrect Network Path.", Base::kPortId},
      {"path with comma", 1, u"", u"\\\\srv\\a,b", u"Incorrect Network Path.", Base::kPortId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    // An accepted row adds a record, so both lists are set again for each row; otherwise the
    // counts below would depend on the rows before.
    app_.m_vecDevices = {added};
    app_.m_vecAddedPrinters.clear();
    std::u16string message;
    int focus = 0;
    // The order of the steps matters. A change of port type empties the texts, so it comes first;
    // typing the address fills in the port name, so the port is typed last. The "empty port" row
    // needs this to clear the name filled in.
    std::vector<pal::ui::Step> steps = {pal::ui::Select(Base::kPortTypeId, c.portType)};
    // The network path hides the address box, so only TCP/IP rows fill it.
    if (c.portType == 0) steps.push_back(pal::ui::SetText(Base::kAddressId, c.address));
    steps.push_back(pal::ui::SetText(Base::kPortId, c.port));
    steps.push_back(pal::ui::Click(Base::kNextId));
    // Starts at a value the check below refuses, so a step that never ran cannot pass for a cursor
    // count of 0.
    int waiting = -1;
    // A refused Next leaves the page open: the message is noted, then focus and cursor count are
    // read, and End closes the page. An accepted Next leaves the page by itself, so those rows
    // queue nothing more.
    if (c.message) {
      steps.push_back(NoteMessage(message));
      steps.push_back(pal::ui::Call([&](HWND) {
        focus = GetDlgCtrlID(GetFocus());
        waiting = app_.m_nWaitCursorCount;
      }));
      steps.push_back(End());
    }
    const LONG next = Run(41, steps);
    if (c.message) {
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(focus, c.focus);
      EXPECT_EQ(waiting, 0);  // the page stays with the usual cursor
      // Only the record put there beforehand is left, so a refusal adds nothing. An accepted row
      // makes it two.
      EXPECT_EQ(app_.m_vecDevices.size(), 1u);
    } else {
      EXPECT_EQ(next, 39);
      EXPECT_EQ(app_.m_vecDevices.size(), 2u);
    }
  }
}

// The record Next adds for each port type, checked in the discovery list,
// which then shows what it knows without searching again.
TEST_F(AddPrinterTest, NextAddsACheckedRecordPerPortType) {
  UseIni("many-models.ini");
  struct Case {
    const char* what;
    // Indexes in the two boxes, where 0 is the empty entry: series 1 with model 2 is the 4200, and
    // series 2 holds the models outside a series.
    int series, model;
    const char16_t* portType;
    std::u16string address, port;
    // What the record has to hold. The port field joins the port and its kind, as in "Front
    // Desk/Manual/DPU". Of the address, the UNC name and the existing port, each kind fills just
    // one and leaves the other two empty.
    std::u16string modelField, portField, ip, unc, existing;
  } const cases[] = {
      {"TCP/IP", 1, 2, u"TCP/IP", u"192.168.0.30", u"Front Desk", u"Orbel Lumeno 4200", u"Front Desk/Manual/DPU",
       u"192.168.0.30", u"", u""},
      {"network path", 1, 1, u"UNC", u"", u"\\\\srv\\lumeno", u"Orbel Lumeno 4100", u"\\\\srv\\lumeno/Manual/UNC", u"",
       u"\\\\srv\\lumeno", u""},
      {"local port", 2, 1, u"LPT", u"", u"", u"Orbel Brightset 100", u"LPT1:/Manual/LPT", u"", u"", u"LPT1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    app_.m_vecDevices.clear();
    app_.m_vecAddedPrinters.clear();
    // Two marks stand for entries already listed, and the search flag is set so that its clearing
    // by Next can be seen.
    app_.m_mapListChecks = {{0, 0}, {1, 1}};
    app_.m_bSearchOnDiscovery = 1;
    // From the outermost choice inwards: a new series resets the model and the port type, and a
    // new model can reset the port type, so any other order would lose a choice.
    std::vector<pal::ui::Step> steps = {pal::ui::Select(Base::kModelId, c.series),
                                        pal::ui::Select(CAddPrinterMMDlg::kSeriesModelId, c.model),
                                        pal::ui::SelectText(Base::kPortTypeId, c.portType)};
    // The local port row has neither text and types nothing; its port comes from the page as
    // LPT1:.
    if (!c.address.empty()) steps.push_back(pal::ui::SetText(Base::kAddressId, c.address));
    if (!c.port.empty()) steps.push_back(pal::ui::SetText(Base::kPortId, c.port));
    steps.push_back(pal::ui::Click(Base::kNextId));
    EXPECT_EQ(Run(55, steps), 39);
    ASSERT_EQ(app_.m_vecDevices.size(), 1u);
    ASSERT_EQ(app_.m_vecAddedPrinters.size(), 1u);
    const DeviceRecord& r = app_.m_vecDevices[0];
    EXPECT_EQ(std::u16string(r.m_szModelName), c.modelField);
    EXPECT_EQ(std::u16string(r.m_szPortName), c.portField);
    EXPECT_EQ(std::u16string(r.m_szIpAddress), c.ip);
    EXPECT_EQ(std::u16string(r.m_szUncName), c.unc);
    EXPECT_EQ(std::u16string(r.m_szExistPortName), c.existing);
    EXPECT_EQ(std::u16string(app_.m_vecAddedPrinters[0].m_szPortName), c.portField);
    // The new mark gets key 2, ticked, and the two old ones stay as they were. The device list was
    // empty, so the key follows the marks and not the record's index, which is 0.
    EXPECT_EQ(app_.m_mapListChecks, (std::map<int, int>{{0, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(app_.m_bSearchOnDiscovery, 0);
    EXPECT_EQ(app_.m_bBack, 0);
  }
  // Back leaves the list's marks to be rebuilt.
  pal::ui::Reset();
  // Set by hand so that its clearing shows. Back and Next both lead to 39, so m_bBack is what
  // tells them apart.
  app_.m_bRestoreListChecks = 1;
  EXPECT_EQ(Run(41, {pal::ui::Click(CInstallPage::kBackId)}), 39);
  EXPECT_EQ(app_.m_bBack, 1);
  EXPECT_EQ(app_.m_bRestoreListChecks, 0);
}

// Typing the address fills the port name (40 characters at most); the same
// port type again keeps the texts, another empties them; another model
// keeps the type it offers and selects none where it does not, and Next
// then does nothing.
TEST_F(AddPrinterTest, PortTypeAndModelChangesKeepOrDropWhatWasTyped) {
  // 50 characters, ten more than the port name takes, so the cut shows while the address itself
  // stays whole.
  const std::u16string longAddress(50, u'a');
  std::u16string portAfterTyping, addressKept, portKept, portAfterChange, typesOf4200;
  // 5 is neither a result expected here nor the -1 for no selection, so a step that did not run
  // shows up.
  int typeAfterModel = 5;
  bool stayed = false;
  Run(41, {pal::ui::SetText(Base::kAddressId, longAddress),
           pal::ui::Call([&](HWND window) { portAfterTyping = TextOf(window, Base::kPortId); }),
           pal::ui::Select(Base::kPortTypeId, 0),
           pal::ui::Call([&](HWND window) {
             addressKept = TextOf(window, Base::kAddressId);
             portKept = TextOf(window, Base::kPortId);
           }),
           pal::ui::Select(Base::kPortTypeId, 1), pal::ui::SetText(Base::kPortId, u"\\\\srv\\lumeno"),
           pal::ui::Select(Base::kPortTypeId, 0),
           pal::ui::Call([&](HWND window) { portAfterChange = TextOf(window, Base::kPortId); }),
           pal::ui::Select(Base::kPortTypeId, 1),
           pal::ui::SelectText(Base::kModelId, u"Lumeno 4200"),
           pal::ui::Call([&](HWND window) {
             typeAfterModel = Selected(window, Base::kPortTypeId);
             // A semicolon closes each entry, so a second port type or an empty entry would change
             // the joined text.
             for (const auto& item : Items(window, Base::kPortTypeId)) typesOf4200 += item + u";";
           }),
           pal::ui::Click(Base::kNextId),
           pal::ui::Call([&](HWND window) { stayed = IsWindow(window); }), End()});
  EXPECT_EQ(portAfterTyping, longAddress.substr(0, 40));
  EXPECT_EQ(addressKept, longAddress);
  EXPECT_EQ(portKept, longAddress.substr(0, 40));
  // The path typed under the other port type must not come back as a port name.
  EXPECT_EQ(portAfterChange, u"");
  EXPECT_EQ(typesOf4200, u"TCP/IP;");
  // Entry 1, the network path, was chosen before the change of model. The 4200 offers TCP/IP
  // alone, and the page leaves the box without a choice instead of falling back to entry 0.
  EXPECT_EQ(typeAfterModel, -1);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(app_.m_vecDevices.empty());
}

// With one model the model row is hidden and the rows move up; the network
// path hides the address row, takes its place and offers Browse.
TEST_F(AddPrinterTest, RowsFollowTheModelCountAndThePortType) {
  struct Case {
    const char* ini;
    int portType;
    bool modelShown;
    // Tops in client coordinates, with rows 40 apart. With the model row, the port type is at 240
    // and the port at 320, the address between them at 280. The network path moves the port up to
    // 280; a single model moves both rows up by 40.
    int portTypeTop, portTop;
    bool browse;
  } const cases[] = {{"", 0, true, 240, 320, false},
                     {"", 1, true, 240, 280, true},
                     {"one-model.ini", 0, false, 200, 280, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ini << " " << c.portType);
    pal::ui::Reset();
    UseIni(c.ini);
    // The model and Browse results start as the opposite of what is expected, so they are right
    // only if the step has run.
    bool modelShown = !c.modelShown, addressShown = true, browse = !c.browse;
    RECT type{}, port{};
    Run(41, {pal::ui::Select(Base::kPortTypeId, c.portType), pal::ui::Call([&](HWND window) {
               modelShown = IsWindowVisible(GetDlgItem(window, Base::kModelId));
               addressShown = IsWindowVisible(GetDlgItem(window, Base::kAddressId));
               // Browse counts as offered only when it is both visible and enabled.
               browse = IsWindowVisible(GetDlgItem(window, Base::kBrowseId)) &&
                        IsWindowEnabled(GetDlgItem(window, Base::kBrowseId));
               GetWindowRect(GetDlgItem(window, Base::kPortTypeId), &type);
               GetWindowRect(GetDlgItem(window, Base::kPortId), &port);
               // GetWindowRect gives screen coordinates. Subtracting the client area's origin
               // makes the tops independent of where the window stands.
               POINT origin{0, 0};
               ClientToScreen(window, &origin);
               type.top -= origin.y;
               port.top -= origin.y;
             }),
             End()});
    EXPECT_EQ(modelShown, c.modelShown);
    EXPECT_EQ(addressShown, c.portType == 0);
    EXPECT_EQ(browse, c.browse);
    EXPECT_EQ(type.top, c.portTypeTop);
    EXPECT_EQ(port.top, c.portTop);
  }
}

// Series and model are joined without a blank: a series ending in 4 and the model 100 end in 4100.
// Blanks around the model are dropped, but one at the end of the series stays and gives "4 200".
// The entry for no model leaves the series alone, and the entry for other models leaves the model
// alone; both are recognised in any letter case.
TEST_F(AddPrinterTest, SeriesAndModelNamesFollowTheMarkers) {
  UseIni("many-models.ini");
  struct Case {
    std::u16string series, model, name;
  } const cases[] = {
      {u"Lumeno 4", u"100", u"Orbel Lumeno 4100"},
      {u"Lumeno 4", u" 200 ", u"Orbel Lumeno 4200"},
      {u"Lumeno 4 ", u"200 ", u"Orbel Lumeno 4 200"},
      {u"Lumeno 4", u"no model is selected.", u"Orbel Lumeno 4"},
      {u"other models", u"Brightset 100", u"Orbel Brightset 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(SeriesModelName(c.series, c.model), c.name) << pal::ToUtf8(c.name);
}

// Page 55: a new series resets the model to its empty entry and the port
// type to TCP/IP; a model with the network-path switch keeps the type chosen
// before, one without selects TCP/IP; Next without a model says so and
// focuses the box to fill.
TEST_F(AddPrinterTest, SeriesPageResetsOnANewSeriesAndAsksForTheModel) {
  UseIni("many-models.ini");
  std::vector<std::u16string> series, models;
  // The 5s are values no check below expects, so a step left out cannot pass for a reset to 0.
  int modelAfterSeries = 5, typeAfterSeries = 5, typeKept = 5, typeReset = 5, focus = 0;
  std::u16string message;
  Run(55, {pal::ui::Call([&](HWND window) { series = Items(window, Base::kModelId); }),
           pal::ui::Select(Base::kModelId, 1), pal::ui::Select(CAddPrinterMMDlg::kSeriesModelId, 1),
           pal::ui::Call([&](HWND window) { models = Items(window, CAddPrinterMMDlg::kSeriesModelId); }),
           pal::ui::SelectText(Base::kPortTypeId, u"UNC"),
           pal::ui::Select(CAddPrinterMMDlg::kSeriesModelId, 1),  // the 4100 again: UNC stays
           pal::ui::Call([&](HWND window) { typeKept = Selected(window, Base::kPortTypeId); }),
           pal::ui::Select(CAddPrinterMMDlg::kSeriesModelId, 2),  // the 4200: TCP/IP
           pal::ui::Call([&](HWND window) { typeReset = Selected(window, Base::kPortTypeId); }),
           pal::ui::SelectText(Base::kPortTypeId, u"LPT"), pal::ui::Select(Base::kModelId, 2),
           pal::ui::Call([&](HWND window) {
             // LPT was chosen just before the new series. The 4200 had already put the type back
             // to 0, so without that choice the reset by the series would not show.
             modelAfterSeries = Selected(window, CAddPrinterMMDlg::kSeriesModelId);
             typeAfterSeries = Selected(window, Base::kPortTypeId);
           }),
           pal::ui::Click(Base::kNextId), NoteMessage(message),
           pal::ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); }), End()});
  // The empty entry at the top is what the page starts on and what a new series returns the model
  // box to.
  EXPECT_EQ(series, (std::vector<std::u16string>{u"", u"Lumeno 4", u"Other models"}));
  EXPECT_EQ(models, (std::vector<std::u16string>{u"", u"100", u"200", u"No model is selected."}));
  EXPECT_EQ(typeKept, 1);
  EXPECT_EQ(typeReset, 0);
  EXPECT_EQ(modelAfterSeries, 0);
  EXPECT_EQ(typeAfterSeries, 0);
  EXPECT_EQ(message, u"Choose the series and the model of the printer.");
  // The series is filled here, so the focus goes to the model box.
  EXPECT_EQ(focus, CAddPrinterMMDlg::kSeriesModelId);

  pal::ui::Reset();
  // A second visit with nothing chosen: now the series box, which has the id kModelId on this
  // page, is the first to fill. The focus left over from the first visit is another id, so it
  // cannot pass by itself.
  Run(55, {pal::ui::Click(Base::kNextId), NoteMessage(message),
           pal::ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); }), End()});
  EXPECT_EQ(focus, Base::kModelId);
}

// Pages 56 and 57: LPT1: preselected, the records with their switches, the
// flow, and the driver choice or the printer names next.
TEST_F(AddPrinterTest, ExistingPortPagesStoreRecordsAndLeadOn) {
  struct Case {
    const char* what;
    LONG code;
    const char* ini;
    LANGID monitor;  // 0xFFFF: no supply monitor
    const char16_t* port;  // null: the preselected one
    // 53 is the driver choice and 40 the printer names. The choice is shown when the model has two
    // driver kinds, or one kind and a supply monitor for the language (1033) or for any language
    // (0).
    LONG next;
    std::u16string model, installPort, unc;
  } const cases[] = {
      {"two driver kinds", 56, "", 0xFFFF, nullptr, 53, u"Orbel Lumeno 4100", u"LPT1:/Manual/DPU", u""},
      {"one driver kind", 56, "one-model.ini", 0xFFFF, nullptr, 40, u"Orbel Lumeno 4100", u"LPT1:/Manual/DPU", u""},
      {"one kind, monitor for the language", 56, "one-model.ini", 1033, nullptr, 53, u"Orbel Lumeno 4100",
       u"LPT1:/Manual/DPU", u""},
      {"one kind, monitor for any language", 56, "one-model.ini", 0, nullptr, 53, u"Orbel Lumeno 4100",
       u"LPT1:/Manual/DPU", u""},
      {"network path port", 56, "one-model.ini", 0xFFFF, u"\\\\Server2\\Lumeno", 40, u"Orbel Lumeno 4100",
       u"\\\\Server2\\Lumeno/Manual/UNC", u"\\\\Server2\\Lumeno"},
      {"series page", 57, "many-models.ini", 0xFFFF, u"IP_192.168.0.5", 40, u"Orbel Lumeno 4200",
       u"IP_192.168.0.5/Manual/DPU", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    UseIni(c.ini);
    // Done after UseIni, which builds a new reader and would lose the entry. Only the first model
    // gets the monitor, and the rows that ask for one use the INI with a single model.
    if (c.monitor != 0xFFFF) gINIFile->m_mapModels.begin()->second.m_vecSupplyMonitorQsPath = {{c.monitor, u"m.exe"}};
    // One empty record is there before the visit, and the count is still 1 afterwards, so the page
    // may not append to it.
    app_.m_vecDevices = {DeviceRecord{}};  // a visit starts afresh
    app_.m_mapListChecks.clear();
    app_.m_flow = 0;
    std::u16string preselected;
    // The first step reads the port box before anything is chosen, so it sees the page's own
    // preselection even in rows that pick another port.
    std::vector<pal::ui::Step> steps = {
        pal::ui::Call([&](HWND window) { preselected = TextOf(window, Exp::kPortId); })};
    if (c.code == 57) {
      steps.push_back(pal::ui::Select(Exp::kModelId, 1));
      steps.push_back(pal::ui::Select(CAddPrinterExpMMDlg::kSeriesModelId, 2));
    }
    if (c.port) steps.push_back(pal::ui::SelectText(Exp::kPortId, c.port));
    steps.push_back(pal::ui::Click(Exp::kNextId));
    EXPECT_EQ(Run(c.code, steps), c.next);
    EXPECT_EQ(preselected, u"LPT1:");
    ASSERT_EQ(app_.m_vecDevices.size(), 1u);
    // The loop does not empty the install and target lists between rows, so a count of 1 each time
    // means that the page replaces what the last visit stored.
    ASSERT_EQ(app_.m_vecInstallPrinters.size(), 1u);
    ASSERT_EQ(app_.m_vecTargetDevices.size(), 1u);
    // The two records hold the port differently: the install record with its kind, as in
    // "LPT1:/Manual/DPU", the target record bare and repeated in the port, address and existing
    // port fields. Only a network path port also fills the UNC name.
    const DeviceRecord& install = app_.m_vecInstallPrinters[0];
    const DeviceRecord& target = app_.m_vecTargetDevices[0];
    const std::u16string port = c.port ? c.port : u"LPT1:";
    EXPECT_EQ(std::u16string(install.m_szModelName), c.model);
    EXPECT_EQ(std::u16string(install.m_szPortName), c.installPort);
    EXPECT_EQ(std::u16string(install.m_szUncName), c.unc);
    EXPECT_EQ(std::u16string(target.m_szPortName), port);
    EXPECT_EQ(std::u16string(target.m_szIpAddress), port);
    EXPECT_EQ(std::u16string(target.m_szExistPortName), port);
    EXPECT_EQ(std::u16string(target.m_szUncName), c.unc);
    // The flow number keeps the two pages apart later on. Only page 57 leaves a mark in the list
    // checks.
    EXPECT_EQ(app_.m_flow, c.code == 56 ? 5 : 6);
    EXPECT_EQ(app_.m_mapListChecks.size(), c.code == 57 ? 1u : 0u);
  }
}

// Page 57 without a series and model says so; Back leads to the install
// method page.
TEST_F(AddPrinterTest, SeriesExistingPortPageAsksForTheModelAndBackLeadsToTheMethod) {
  UseIni("many-models.ini");
  std::u16string message;
  Run(57, {pal::ui::Click(Exp::kNextId), NoteMessage(message), End()});
  EXPECT_EQ(message, u"Choose the series and the model of the printer.");
  // A refused Next stores nothing, so no half-filled record can reach the installation.
  EXPECT_TRUE(app_.m_vecInstallPrinters.empty());
  pal::ui::Reset();
  EXPECT_EQ(Run(57, {pal::ui::Click(CInstallPage::kBackId)}), 16);
  pal::ui::Reset();
  EXPECT_EQ(Run(56, {pal::ui::Click(CInstallPage::kBackId)}), 16);
}

// The search ignores letter case, and the last of several matches wins: with LPT1: at 0 and 2 the
// answer is 2. Without a match it is 0, and for an empty list as well, where 0 names no entry.
TEST(ExistingPorts, LptOneIsPreselectedElseTheFirst) {
  EXPECT_EQ(PreselectedPortIndex({u"COM1:", u"lpt1:", u"USB001"}), 1);
  EXPECT_EQ(PreselectedPortIndex({u"LPT1:", u"x", u"LPT1:"}), 2);
  EXPECT_EQ(PreselectedPortIndex({u"COM1:", u"USB001"}), 0);
  EXPECT_EQ(PreselectedPortIndex({}), 0);
}

// An existing-port run through the page loop from the install method: LPT1: and a single-driver
// model lead past the driver choice to the printer names, where the queue
// is renamed and shared, and on through the install progress page, whose
// worker asks the engine for the queue on that port, to the finish page.
TEST_F(AddPrinterTest, ExistingPortRunInstallsThePrinterThroughThePrinterNames) {
  UseIni("one-model.ini");
  // Declared before the engine, which keeps a pointer to it; locals are destroyed in reverse
  // order, so the script outlives its user.
  ReplyScript script;
  ScriptedEngine engine(u"C:\\Media\\Setup", &script);
  ASSERT_TRUE(engine.Ready());
  // The engine is a local of this test while app_ belongs to the fixture, so the pointer is taken
  // back after the loop, before the engine goes.
  app_.m_pEngineGate = &engine.Gate();
  // RunPageLoop returns only when the run is over, so the steps for all pages are queued
  // beforehand and used up page by page.
  pal::ui::Queue({pal::ui::Click(CLauncherDlg::kPortId), pal::ui::Click(CLauncherDlg::kNextId),
                  pal::ui::Click(Exp::kNextId),  // 56, LPT1: preselected
                  pal::ui::SetText(CLogicalPrinterDlg::kNameId, u"Reception Lumeno 2"),
                  pal::ui::Click(CLogicalPrinterDlg::kShareId),
                  pal::ui::SetText(CLogicalPrinterDlg::kShareNameId, u"Reception2"),
                  pal::ui::Click(CLogicalPrinterDlg::kInstallId),
                  // The progress page's worker reports on its own; then the
                  // finish page is ended.
                  pal::ui::Call([](HWND window) {
                    // Waits up to 30 seconds for the progress page to hide while messages are
                    // still handled, so that the worker's reports get through. Without the wait,
                    // End would meet the progress page and not the finish page.
                    pal::ui::PumpUntil([window] { return !IsWindowVisible(window); }, 30000);
                  }),
                  End()});
  RunPageLoop(app_, 16);
  app_.m_pEngineGate = nullptr;
  // 53 is missing from the list because the single-driver model skips the driver choice.
  EXPECT_EQ(app_.m_vecPagesShown, (std::vector<LONG>{16, 56, 40, 43, 42}));
  EXPECT_EQ(app_.m_flow, 5);
  const auto targets = script.Requests(u"SetTarget");
  // ASSERT and not EXPECT, as targets[0] is read next and must exist.
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(ElementText(ElementText(targets[0], u"exist_port_name"), u"string"), u"LPT1:");
  const auto installs = script.Requests(u"Action", u"<title>Install Printer Driver</title>");
  ASSERT_EQ(installs.size(), 1u);
  // Values sit one element deeper than their tag, so the helper looks up the tag first and then
  // the inner element. An inner name such as "string" occurs under several tags and would be
  // ambiguous by itself.
  auto field = [&](const std::u16string& tag, const std::u16string& inner) {
    return ElementText(ElementText(installs[0], tag), inner);
  };
  EXPECT_EQ(field(u"printer_name", u"string"), u"Reception Lumeno 2");
  // The parts of "LPT1:/Manual/DPU" appear in the request as three fields: the bare port, the
  // manual mode and the port type.
  EXPECT_EQ(field(u"port_name", u"string"), u"LPT1:");
  EXPECT_EQ(field(u"manual", u"mode"), u"On");
  EXPECT_EQ(field(u"port_type", u"string"), u"DPU");
  // The share name lies one level further down, inside the share element, so the two-level helper
  // does not reach it.
  EXPECT_EQ(ElementText(ElementText(ElementText(installs[0], u"share"), u"share_name"), u"string"), u"Reception2");
}

}  // namespace
}  // namespace pellacore::test
