// The printer names page: unique names and share names against the office
// spooler and the server's shares, the checks of Install in their order,
// what Install hands to the install worker, and where Back leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/install/InstallPage.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "queue_pages_support.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using Dlg = CLogicalPrinterDlg;

// The record is zeroed first, so the fields not set here are 0 and an empty `unc` stands for a
// queue that is no connection to a shared printer.
DeviceRecord Record(const std::u16string& model, const std::u16string& port, const std::u16string& unc = u"") {
  DeviceRecord r{};
  install_pages::CopyField(r.m_szModelName, model);
  install_pages::CopyField(r.m_szPortName, port);
  install_pages::CopyField(r.m_szUncName, unc);
  return r;
}

// The fixture keeps two parallel lists in app_: m_vecInstallPrinters, whose model name field the
// page overwrites with the printer name, and m_vecTargetDevices, which keeps the original name.
// Back restores the first from the second, so both must have the same length and order. AddQueue
// is the way to add to them.
class LogicalPrinterTest : public QueuePageTest {
 public:
  void SetUp() override {
    QueuePageTest::SetUp();
    // The installed printers and server shares are loaded before any page opens, because the page
    // compares its names with them as soon as it builds its rows.
    LoadOfficeSpooler();
    UseModel(1, PDL_PCL, 0);
  }

  // The current model with its driver kinds and a supply monitor for
  // `monitorLang` (none for 0xFFFF).
  void UseModel(LONG driverKinds, DWORD pdl, LONG scanConnection, LANGID monitorLang = 0xFFFF) {
    // The settings object is replaced as a whole, so nothing from an earlier call stays, such as a
    // supply monitor or the log switch. A test that changes gINIFile must do it after this call.
    // The settings belong to the model "Orbel Lumeno 4200" whatever the queues are called.
    gINIFile = std::make_unique<CSetupIni>();
    ModelSettings& m = gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
    m.m_nDriverCount = driverKinds;
    m.m_dwPdl = pdl;
    m.m_nScanConnection = scanConnection;
    // 0xFFFF is the mark for no monitor because 0 is taken: it is a real entry that fits any
    // language.
    if (monitorLang != 0xFFFF) m.m_vecSupplyMonitorQsPath.push_back({monitorLang, u"monitor.exe"});
  }
  // A queue to create: the install record and its target (port cleaned).
  void AddQueue(const std::u16string& model, const std::u16string& port, const std::u16string& unc = u"") {
    app_.m_vecInstallPrinters.push_back(Record(model, port, unc));
    std::u16string clean = port.substr(0, port.find(u"/Manual"));
    app_.m_vecTargetDevices.push_back(Record(model, clean, unc));
  }
  // A fresh run with `count` queues of one model on one port.
  void QueueRows(size_t count) {
    // All the rows get the same model and port, so the page has to number them apart when it
    // opens. Tests that need certain names write them over afterwards.
    pal::ui::Reset();
    app_.m_vecInstallPrinters.clear();
    app_.m_vecTargetDevices.clear();
    for (size_t i = 0; i < count; ++i) AddQueue(u"Orbel Lumeno 4200", u"IP_192.168.0.5");
  }
  // The rows' printer names, as the name box leaves them.
  void RenameRows(const std::vector<std::u16string>& names) {
    // There must be at least as many rows as names, as the index is not checked. The names go
    // straight into the records, past the name box and whatever it does to typed text.
    for (size_t i = 0; i < names.size(); ++i)
      install_pages::CopyField(app_.m_vecInstallPrinters[i].m_szModelName, names[i]);
  }
  using QueuePageTest::Run;
  // Page 40 is the one under test. The using line above is needed because this overload would
  // otherwise hide the Run of the base class, which it calls.
  LONG Run(std::vector<pal::ui::Step> steps) { return Run(40, std::move(steps)); }
  // Gives null when the window has no permanent object or one of another class, so callers check
  // it before they use the page.
  static Dlg* PageOf(HWND window) { return dynamic_cast<Dlg*>(CWnd::FromHandlePermanent(window)); }
};

TEST_F(LogicalPrinterTest, PageMatchesItsGoldenPicture) {
  app_.m_vecInstallPdl = {PDL_PS_COLOR};
  AddQueue(u"Orbel Lumeno 4200", u"IP_192.168.0.5");
  AddQueue(u"Orbel Lumeno 4300", u"192.168.0.30/Manual/DPU");
  AddQueue(u"Orbel Lumeno 4300", u"\\\\Server2\\Lumeno/Manual/UNC", u"\\\\Server2\\Lumeno");  // a third row scrolls
  // The picture is compared in a queued step, while the window still exists; after Run there is
  // nothing left to compare.
  Run({pal::ui::Call([](HWND window) { EXPECT_TRUE(MatchesGolden(window, "logical_printer.png")); }),
       End()});
}

// Names and share names of the rows: the driver kind's suffix, the first
// free number against the installed printers, the shares and the rows
// before, the share name from the listed name without its slashes.
TEST_F(LogicalPrinterTest, RowsGetUniqueNamesAndShareNames) {
  // The suffix is put on first and the result is then tested. For the first row "Orbel Lumeno 4200
  // PS" and "Orbel Lumeno 4200 PS (1)" are taken, so (2) is the first free number. A scanner added
  // to the PS kind changes nothing, and PCL together with PS gets no suffix.
  struct Case {
    std::u16string model;
    DWORD kind;
    std::u16string name, share;
  } const cases[] = {
      // "… PS" and "… PS (1)" are installed printers
      {u"Orbel Lumeno 4200", PDL_PS_COLOR, u"Orbel Lumeno 4200 PS (2)", u"Orbel Lumeno 4200 PS (2)"},
      {u"Orbel Lumeno 4200", PDL_PS_COLOR | PDL_SCANNER, u"Orbel Lumeno 4200 PS (2)", u"Orbel Lumeno 4200 PS (2)"},
      {u"Orbel Lumeno 4200", PDL_PCL, u"Orbel Lumeno 4200", u"Orbel Lumeno 4200"},
      {u"Orbel Lumeno 4200", PDL_PCL | PDL_PS_COLOR, u"Orbel Lumeno 4200", u"Orbel Lumeno 4200"},
      {u"Orbel Lumeno", PDL_FAX, u"Orbel Lumeno FAX", u"Orbel Lumeno FAX"},
      {u"Orbel Lumeno", PDL_PCL_V4, u"Orbel Lumeno V4", u"Orbel Lumeno V4"},
      {u"Orbel Lumeno", PDL_PS_J2, u"Orbel Lumeno PS J2", u"Orbel Lumeno PS J2"},
      {u"Orbel Lumeno", PDL_PS_H2, u"Orbel Lumeno PS H2", u"Orbel Lumeno PS H2"},
      {u"Orbel Lumeno", PDL_OSTREL, u"Orbel Lumeno OSTREL", u"Orbel Lumeno OSTREL"},
      {u"Orbel Lumeno", PDL_PS_H3, u"Orbel Lumeno PS H3", u"Orbel Lumeno PS H3"},
      // a taken name with a bracketed word keeps what stands before it
      {u"Orbel Lumeno 4300 (Sales)", PDL_PCL, u"Orbel Lumeno 4300 (1)", u"Orbel Lumeno 4300 (1)"},
      // no blank before the "(": only the bracketed group goes
      {u"Orbel Lumeno 4100(Fax)", PDL_PCL, u"Orbel Lumeno 4100 (1)", u"Orbel Lumeno 4100 (1)"},
      // a bracketed part inside the name is no numbered ending
      {u"Orbel (Sales) Lumeno", PDL_PCL, u"Orbel (Sales) Lumeno (1)", u"Orbel (Sales) Lumeno (1)"},
      // the share of a printer and a server share count as taken
      {u"SalesLumeno", PDL_PCL, u"SalesLumeno (1)", u"SalesLumeno (1)"},
      {u"Lumeno4100", PDL_PCL, u"Lumeno4100 (1)", u"Lumeno4100 (1)"},
      {u"Orbel A/B", PDL_PCL, u"Orbel A/B", u"Orbel AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.model));
    pal::ui::Reset();
    // Rows left from the case before would count as taken names and push the numbers up, so each
    // case starts with empty lists.
    app_.m_vecInstallPrinters.clear();
    app_.m_vecTargetDevices.clear();
    app_.m_vecInstallPdl = {c.kind};
    AddQueue(c.model, u"IP_192.168.0.5");
    std::u16string shownName, shownPort;
    std::vector<std::u16string> shares;
    Run({pal::ui::Call([&](HWND window) {
           Dlg* page = PageOf(window);
           // ASSERT_NE leaves only this lambda, not the test. `shares` then stays empty, and the
           // size check after Run ends the test before shares[0] is read.
           ASSERT_NE(page, nullptr);
           // The share names are a member of the page and have to be copied while it is open. The
           // printer names live in app_ and can be read after Run.
           shares = page->m_arrShareNames;
           shownName = TextOf(window, Dlg::kNameId);
         }),
         End()});
    EXPECT_EQ(std::u16string(app_.m_vecInstallPrinters[0].m_szModelName), c.name);
    // The record and the name box are checked separately, because the box could still show the
    // name from before the numbering.
    EXPECT_EQ(shownName, c.name);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0], c.share);
  }
}

// Later rows avoid the names and share names of the rows before them; the
// port column shows the port without its switches.
TEST_F(LogicalPrinterTest, LaterRowsAvoidEarlierRowsAndPortsLoseTheirSwitches) {
  // All three rows get the PS suffix. As "PS" and "PS (1)" are installed, the first row takes (2),
  // and each later row also has to step over the rows before it, which gives (3) and (4).
  app_.m_vecInstallPdl = {PDL_PS_COLOR};
  AddQueue(u"Orbel Lumeno 4200", u"IP_192.168.0.5");
  AddQueue(u"Orbel Lumeno 4200", u"192.168.0.30/Manual/DPU");
  AddQueue(u"Orbel Lumeno 4200", u"\\\\srv\\lumeno/Manual/UNC", u"\\\\srv\\lumeno");
  std::vector<std::u16string> ports;
  Run({pal::ui::Call([&](HWND window) {
         Dlg* page = PageOf(window);
         ASSERT_NE(page, nullptr);
         HWND list = GetDlgItem(window, Dlg::kListId);
         for (int row = 0; row < 3; ++row) {
           WCHAR text[128] = {};
           // Subitem 1 is the port column. The list view writes the text into the caller's buffer,
           // up to the 128 characters stated, and the row travels in wParam, not in the structure.
           LVITEMW item{};
           item.iSubItem = 1;
           item.pszText = text;
           item.cchTextMax = 128;
           SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
           ports.push_back(text);
         }
         // A share name is derived from the finished printer name, so here the two lists agree to
         // the number.
         EXPECT_EQ(page->m_arrShareNames,
                   (std::vector<std::u16string>{u"Orbel Lumeno 4200 PS (2)", u"Orbel Lumeno 4200 PS (3)",
                                                u"Orbel Lumeno 4200 PS (4)"}));
       }),
       End()});
  std::vector<std::u16string> names;
  for (const auto& r : app_.m_vecInstallPrinters) names.emplace_back(r.m_szModelName);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Orbel Lumeno 4200 PS (2)", u"Orbel Lumeno 4200 PS (3)",
                                                u"Orbel Lumeno 4200 PS (4)"}));
  // Only the switches are cut off. The third port keeps its server and share, because
  // "/Manual/UNC" begins after them.
  EXPECT_EQ(ports, (std::vector<std::u16string>{u"IP_192.168.0.5", u"192.168.0.30", u"\\\\srv\\lumeno"}));
}

TEST(QueueNames, PrinterAndShareNameRules) {
  // The longest printer name has 60 characters, the longest share name 70. The forbidden
  // characters differ: "=", ";" and "!" spoil only a printer name, "/" only a share name, "\\" and
  // "," both. Leading blanks, the ideographic one (U+3000) included, matter only to printer names.
  // Full-width forms do not always follow their ASCII twin: the full-width comma U+FF0C is allowed
  // in a printer name, the plain comma is not.
  struct Case {
    std::u16string name;
    bool printer, share;
  } const cases[] = {
      {std::u16string(60, u'a'), true, true},
      {std::u16string(61, u'a'), false, true},
      {std::u16string(70, u'a'), false, true},
      {std::u16string(71, u'a'), false, false},
      {u"", false, false},
      {u" Lumeno", false, true},
      {u"\u3000Lumeno", false, true},
      {u"Lumeno 4200 Office", true, true},
      {u"A=B", false, true},
      {u"A\\B", false, false},
      {u"A;B", false, true},
      {u"A,B", false, false},
      {u"A!B", false, true},
      {u"A/B", true, false},
      {u"A\uFF1DB", false, true},
      {u"A\uFFE5B", false, false},
      {u"A\uFF1BB", false, true},
      {u"A\u3001B", false, true},
      {u"A\uFF01B", false, true},
      {u"A\uFF0CB", true, false},
      {u"A\uFF0FB", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    EXPECT_EQ(IsValidPrinterName(c.name), c.printer);
    EXPECT_EQ(IsValidShareName(c.name), c.share);
  }
}

// Install's checks in their order: the first failure's message, the box
// that gets the focus, and the page staying.
TEST_F(LogicalPrinterTest, InstallChecksNamesInOrderAndFocusesTheBoxAtFault) {
  // `names` sets the number of rows, and `flags` needs one entry for each of them. `shares` may be
  // empty, in which case the share names that the page made itself stay in place.
  struct Case {
    const char* what;
    std::vector<std::u16string> names;
    std::vector<std::u16string> shares;  // after the rows' own; empty: keep
    std::vector<int> flags;
    const char16_t* message;  // null: Install passes
    int focus;
  } const cases[] = {
      {"61 characters", {std::u16string(61, u'x')}, {}, {0}, u"Incorrect Printer Name.", Dlg::kNameId},
      {"leading blank", {u" Lumeno"}, {}, {0}, u"Incorrect Printer Name.", Dlg::kNameId},
      {"installed printer", {u"Text Printer"}, {}, {0}, u"This Printer Name already exists. Use another name.",
       Dlg::kNameId},
      {"installed printer, other case", {u"TEXT PRINTER"}, {}, {0},
       u"This Printer Name already exists. Use another name.", Dlg::kNameId},
      {"two rows differ in case", {u"Lumeno A", u"LUMENO a"}, {}, {0, 0},
       u"This Printer Name already exists. Use another name.", Dlg::kNameId},
      {"unshared share names are not checked", {u"Lumeno A"}, {u"Bad\\Share"}, {0}, nullptr, 0},
      {"bad share name", {u"Lumeno A"}, {u"Bad\\Share"}, {1}, u"Incorrect Share Name.", Dlg::kShareNameId},
      {"71-character share", {u"Lumeno A"}, {std::u16string(71, u's')}, {1}, u"Incorrect Share Name.",
       Dlg::kShareNameId},
      {"printer and share both exist", {u"Orbel Lumeno 4300 (Sales)"}, {u"SalesLumeno"}, {1},
       u"The Printer Name and Share Name already exist. Use other names.", Dlg::kNameId},
      {"shared row, printer exists", {u"Text Printer"}, {u"Free"}, {1},
       u"This Printer Name already exists. Use another name.", Dlg::kNameId},
      {"server share taken", {u"Lumeno A"}, {u"Scans"}, {1}, u"This Share Name already exists. Use another name.",
       Dlg::kShareNameId},
      {"share equals a later row's printer name", {u"Lumeno A", u"Lumeno B"}, {u"Lumeno B", u"Free"}, {1, 0},
       u"This Share Name already exists. Use another name.", Dlg::kShareNameId},
      {"share equals a later shared row's share", {u"Lumeno A", u"Lumeno B"}, {u"Same", u"same"}, {1, 1},
       u"This Share Name already exists. Use another name.", Dlg::kShareNameId},
      {"share equals an installed printer", {u"Lumeno A"}, {u"Text Printer"}, {1},
       u"This Share Name already exists. Use another name.", Dlg::kShareNameId},
      {"60 characters, shared, all free", {std::u16string(60, u'y')}, {std::u16string(70, u'z')}, {1}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows are created under the model's own name and renamed later in the open page. Had they
    // been given the case's names from the start, the page would have numbered a taken name such
    // as "Text Printer" on opening, and there would be no clash left to find.
    QueueRows(c.names.size());
    std::u16string message;
    int focus = 0;
    bool passed = false, stayed = false;
    Run({pal::ui::Call([&](HWND window) {
           Dlg* page = PageOf(window);
           ASSERT_NE(page, nullptr);
           RenameRows(c.names);
           for (size_t i = 0; i < c.shares.size(); ++i) page->m_arrShareNames[i] = c.shares[i];
           page->m_arrShareFlags = c.flags;
           // The flags are written directly, without a click on the share box, so nothing has
           // enabled the edit control. A disabled window cannot take the focus, and the share name
           // cases would then find it elsewhere.
           EnableWindow(GetDlgItem(window, Dlg::kShareNameId), TRUE);  // as a shared row's check makes it
           // A failed check shows a message box inside this call, so the call returns only after
           // the next step has answered the box.
           passed = page->ValidatePrinterSettings();
         }),
         NoteMessage(message),
         pal::ui::Call([&](HWND window) {
           // The focus is read in a step of its own, after the message box has closed, because the
           // box holds the focus while it is open.
           focus = GetDlgCtrlID(GetFocus());
           stayed = IsWindow(window);
           // The page is still open whatever the check said, since validating does not close it.
           // The step has to end it so that Run can return.
           EndDialog(window, IDCANCEL);
         })});
    EXPECT_EQ(passed, c.message == nullptr);
    // A case that passes shows no box and moves no focus, so only the return value says something
    // about it.
    if (c.message) {
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(focus, c.focus);
      EXPECT_TRUE(stayed);
    }
  }
}

// The parts of the checks over the rows; an unshared row's share name,
// which Install empties, meets nothing.
TEST_F(LogicalPrinterTest, NameChecksLookAtTheRowsTheyName) {
  // The flags decide which share names count. A bad or repeated share name of an unshared row is
  // accepted, while printer names are checked in every row.
  struct Case {
    const char* what;
    std::vector<std::u16string> names, shares;
    std::vector<int> flags;
    bool namesValid, sharesValid, anyShared, repeatedNames;
    std::vector<bool> repeatedShares;  // per row
  } const cases[] = {
      {"two free rows", {u"Lumeno A", u"Lumeno B"}, {u"A", u"B"}, {0, 1}, true, true, true, false, {false, false}},
      {"names differ in case only", {u"Lumeno A", u"LUMENO a"}, {u"A", u"B"}, {0, 0}, true, true, false, true,
       {false, false}},
      {"a bad name in the second row", {u"Lumeno A", u"Lumeno;B"}, {u"A", u"B"}, {0, 0}, false, true, false, false,
       {false, false}},
      {"a bad share name, unshared", {u"Lumeno A"}, {u"Bad/Share"}, {0}, true, true, false, false, {false}},
      {"a bad share name, shared", {u"Lumeno A"}, {u"Bad/Share"}, {1}, true, false, true, false, {false}},
      {"share meets a later shared share", {u"Lumeno A", u"Lumeno B"}, {u"Same", u"SAME"}, {1, 1}, true, true, true,
       false, {true, false}},
      {"share meets a later unshared share", {u"Lumeno A", u"Lumeno B"}, {u"Same", u"same"}, {1, 0}, true, true, true,
       false, {false, false}},
      {"share meets a later printer name", {u"Lumeno A", u"Lumeno B"}, {u"lumeno b", u"B"}, {1, 0}, true, true, true,
       false, {true, false}},
      {"share meets an earlier printer name", {u"Lumeno A", u"Lumeno B"}, {u"A", u"Lumeno A"}, {0, 1}, true, true,
       true, false, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QueueRows(c.names.size());
    Run({pal::ui::Call([&](HWND window) {
           Dlg* page = PageOf(window);
           ASSERT_NE(page, nullptr);
           RenameRows(c.names);
           // The lists are replaced whole, so a case must give a share name and a flag for each of
           // its rows.
           page->m_arrShareNames = c.shares;
           page->m_arrShareFlags = c.flags;
           EXPECT_EQ(page->ArePrinterNamesValid(), c.namesValid);
           EXPECT_EQ(page->AreShareNamesValid(), c.sharesValid);
           EXPECT_EQ(page->IsAnyPrinterShared(), c.anyShared);
           // A name repeated in another case is not an invalid one: for "Lumeno A" and "LUMENO a"
           // ArePrinterNamesValid stays true and only this check reports the pair.
           EXPECT_EQ(page->HasDuplicatePrinterNames(), c.repeatedNames);
           // The check for one row looks only at the rows after it, at their printer names and at
           // the shares of those that are shared. With "Same" and "SAME" both shared, row 0
           // reports the clash and row 1 does not, so the pair is found once. A share that equals
           // an earlier row's printer name is not reported.
           for (size_t i = 0; i < c.names.size(); ++i)
             EXPECT_EQ(page->HasDuplicateShareNames(i), c.repeatedShares[i]) << i;
         }),
         End()});
  }
}

// A renamed, shared queue: Install hands the name, the share switch and the
// per-row share names to the install worker and opens the progress page.
TEST_F(LogicalPrinterTest, InstallHandsNamesAndSharesToTheWorker) {
  AddQueue(u"Orbel Lumeno 4200", u"192.168.0.30/Manual/DPU");
  AddQueue(u"Orbel Lumeno 4300", u"IP_192.168.0.5");
  // The edits land in row 0, which is the selected one when the page opens. The two blanks at the
  // end of the typed name are there on purpose: the record below must hold the name without them.
  const LONG next = Run({pal::ui::SetText(Dlg::kNameId, u"Front Desk Lumeno  "),
                         pal::ui::Click(Dlg::kShareId),
                         pal::ui::SetText(Dlg::kShareNameId, u"FrontDesk"),
                         pal::ui::Click(Dlg::kInstallId)});
  EXPECT_EQ(next, 43);
  // Page 43 with m_bBack at 0 tells a step forward from a return by Back, which sets it to 1.
  EXPECT_EQ(app_.m_bBack, 0);
  EXPECT_EQ(std::u16string(app_.m_vecInstallPrinters[0].m_szModelName), u"Front Desk Lumeno");
  EXPECT_EQ(app_.m_bSharePrinter, 1);
  EXPECT_EQ(app_.m_strShareName, u"FrontDesk");
  // The list keeps one entry for each row. The second row is not shared, so its generated name is
  // emptied and not left out, and the indexes still match the queues.
  EXPECT_EQ(app_.m_vecShareNames, (std::vector<std::u16string>{u"FrontDesk", u""}));
  // Nobody touched the default box, so this is the starting state: the first row is to become the
  // default printer.
  EXPECT_EQ(app_.m_bSetDefaultPrinter, 1);
  EXPECT_EQ(app_.m_nDefaultPrinterIndex, 0);
}

// A rename is written to the installer log with the row and the new name.
TEST_F(LogicalPrinterTest, RenameIsLogged) {
  // SetUp has already built the settings object, so the switch can be set on it directly, before
  // the page opens.
  gINIFile->m_bLogEnabled = 1;
  app_.m_strLogPath = u"C:\\Media\\Setup\\log\\setuphost.log";
  CreateDirectoryW(u"C:\\Media\\Setup\\log", nullptr);
  AddQueue(u"Orbel Lumeno 4200", u"IP_192.168.0.5");
  Run({pal::ui::Call([](HWND window) { SetFocus(GetDlgItem(window, Dlg::kNameId)); }),
       pal::ui::SetText(Dlg::kNameId, u"Front Desk"), End()});
  std::ifstream in(*pal::ToLinuxPath(app_.m_strLogPath));
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function and not read the file.
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The handler may have logged more than one run. The search takes the last start and looks for
  // the other lines from there on, so entries of an earlier run cannot satisfy the checks.
  const size_t start = log.rfind("Start OnEnChangeEditPrintername()");
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_NE(log.find("m_nSelectedIndex = 0", start), std::string::npos);
  EXPECT_NE(log.find("ModelName = Front Desk", start), std::string::npos);
  EXPECT_NE(log.find("End OnEnChangeEditPrintername()", start), std::string::npos);
}

// A connection to a shared printer hides the share controls; its share
// name is emptied on Install. An empty list passes straight on.
TEST_F(LogicalPrinterTest, ConnectionRowsHideSharingAndAnEmptyListPasses) {
  AddQueue(u"Orbel Lumeno 4200", u"\\\\srv\\lumeno/Manual/UNC", u"\\\\srv\\lumeno");
  // Starts as true, the opposite of what is expected, so the test also fails if the step never
  // ran.
  bool shareShown = true;
  EXPECT_EQ(Run({pal::ui::Call([&](HWND window) {
                   shareShown = IsWindowVisible(GetDlgItem(window, Dlg::kShareId)) ||
                                IsWindowVisible(GetDlgItem(window, Dlg::kShareNameId));
                 }),
                 pal::ui::Click(Dlg::kInstallId)}),
            43);
  EXPECT_FALSE(shareShown);
  // One queue gives one entry, and it is empty because a connection shares nothing.
  EXPECT_EQ(app_.m_vecShareNames, (std::vector<std::u16string>{u""}));

  pal::ui::Reset();
  app_.m_vecInstallPrinters.clear();
  app_.m_vecTargetDevices.clear();
  // Without rows there is nothing to validate, so one click leads to page 43. The share name list
  // must then be empty and must not keep the entry of the first run.
  EXPECT_EQ(Run({pal::ui::Click(Dlg::kInstallId)}), 43);
  EXPECT_TRUE(app_.m_vecShareNames.empty());
}

// Unchecking the default box leaves no default printer; checking it on
// another row makes that row the default; a server set-up starts with none.
TEST_F(LogicalPrinterTest, DefaultBoxChoosesOneRowOrNone) {
  AddQueue(u"Lumeno A", u"IP_192.168.0.5");
  AddQueue(u"Lumeno B", u"192.168.0.7");
  auto selectRow = [](int row) {
    // The row is captured by value because the step runs later, when the parameter of the outer
    // lambda is gone.
    return pal::ui::Call([row](HWND window) {
      HWND list = GetDlgItem(window, Dlg::kListId);
      SetFocus(list);
      LVITEMW item{};
      // The mask names the bits that the list view may change; bits set in `state` but not in the
      // mask would be ignored.
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    });
  };
  Run({selectRow(1), pal::ui::Click(Dlg::kDefaultId),
       End()});
  // The default starts at row 0, so the click on row 1 moves it: the switch stays 1 and only the
  // index changes.
  EXPECT_EQ(app_.m_bSetDefaultPrinter, 1);
  EXPECT_EQ(app_.m_nDefaultPrinterIndex, 1);

  pal::ui::Reset();
  // The row selected on opening is the default one and its box is checked, so a single click
  // clears it.
  Run({pal::ui::Click(Dlg::kDefaultId), End()});
  EXPECT_EQ(app_.m_bSetDefaultPrinter, 0);

  // A server set-up makes no default printer and shares the first queue.
  pal::ui::Reset();
  // The switch is set before Run, as the page picks its starting state for the default and share
  // boxes when it opens.
  app_.m_bServerSetup = 1;
  bool defaultChecked = true, shareChecked = false;
  std::vector<int> flags;
  Run({pal::ui::Call([&](HWND window) {
         Dlg* page = PageOf(window);
         ASSERT_NE(page, nullptr);
         auto checked = [&](int id) {
           // The check box is a UXStyle control, so its state is asked from the object behind the
           // window.
           return dynamic_cast<UXStyle::CUXCheckBox*>(CWnd::FromHandlePermanent(GetDlgItem(window, id)))->GetChecked();
         };
         defaultChecked = checked(Dlg::kDefaultId);
         shareChecked = checked(Dlg::kShareId);
         flags = page->m_arrShareFlags;
       }),
       End()});
  EXPECT_EQ(app_.m_bSetDefaultPrinter, 0);
  EXPECT_FALSE(defaultChecked);
  EXPECT_TRUE(shareChecked);
  // One flag for each row, and only the first queue begins shared.
  EXPECT_EQ(flags, (std::vector<int>{1, 0}));
}

// Back: no warning while nothing changed; the warning's Cancel keeps the
// page; its OK resets the names. The target page follows the model's driver
// choice, the flow and (after the warning) the supply monitor's languages.
TEST_F(LogicalPrinterTest, BackWarnsAfterChangesAndReturnsToThePageThatLedHere) {
  // Two or more drivers to choose from lead back to 53, otherwise the flow decides: 5 gives 56, 6
  // gives 57, and 8 gives 39. A scanner with scan connection 2 does not count as a choice, so that
  // case with two kinds still goes to 56. A supply monitor for the UI language, here 1033, or for
  // any language (0) turns the target into 53, but only after the warning was accepted; the last
  // row has the same monitor, no change, and goes to 57.
  struct Case {
    const char* what;
    LONG driverKinds;
    DWORD pdl;
    LONG scan;
    LANGID monitor;
    LONG flow;
    bool change;
    LONG next;
  } const cases[] = {
      {"driver choice", 2, PDL_PCL | PDL_PS_COLOR, 0, 0xFFFF, 5, false, 53},
      {"single driver, flow 5", 1, PDL_PCL, 0, 0xFFFF, 5, false, 56},
      {"single driver, flow 6", 1, PDL_PCL, 0, 0xFFFF, 6, false, 57},
      {"single driver, other flow", 1, PDL_PCL, 0, 0xFFFF, 8, false, 39},
      {"printer and USB scanner", 2, PDL_PCL | PDL_SCANNER, 2, 0xFFFF, 5, false, 56},
      {"printer and network scanner", 2, PDL_PCL | PDL_SCANNER, 1, 0xFFFF, 5, false, 53},
      {"warned, no monitor", 1, PDL_PCL, 0, 0xFFFF, 6, true, 57},
      {"warned, monitor for the language", 1, PDL_PCL, 0, 1033, 6, true, 53},
      {"warned, monitor for any language", 1, PDL_PCL, 0, 0, 6, true, 53},
      {"warned, monitor for another language", 1, PDL_PCL, 0, 1041, 6, true, 57},
      {"unwarned, monitor for the language", 1, PDL_PCL, 0, 1033, 6, false, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    // Rebuilt for each case, so that the monitor of one row does not decide the page of the next.
    UseModel(c.driverKinds, c.pdl, c.scan, c.monitor);
    app_.m_flow = c.flow;
    app_.m_vecInstallPrinters.clear();
    app_.m_vecTargetDevices.clear();
    AddQueue(u"Orbel Lumeno 4200", u"IP_192.168.0.5");
    app_.m_vecInstallPdl = {PDL_PS_COLOR};
    std::u16string warning;
    std::vector<pal::ui::Step> steps;
    // The warning step is queued only where a change was made, because no box appears otherwise
    // and the step would have nothing to answer.
    if (c.change) steps.push_back(pal::ui::SetText(Dlg::kNameId, u"Renamed"));
    steps.push_back(pal::ui::Click(Dlg::kBackId));
    if (c.change) steps.push_back(NoteMessage(warning));
    EXPECT_EQ(Run(steps), c.next);
    EXPECT_EQ(app_.m_bBack, 1);
    EXPECT_EQ(warning, c.change ? u"Warning: If you go back to the previous screen, your printer settings will not be "
                                  u"applied."
                                : u"");
    // the names are the targets' again
    EXPECT_EQ(std::u16string(app_.m_vecInstallPrinters[0].m_szModelName), u"Orbel Lumeno 4200");
  }

  pal::ui::Reset();
  bool stayed = false;
  std::u16string warning;
  // Sharing a queue counts as a change just as a new name does. The box is answered with Cancel
  // this time, so Back must not go through, and the last step has to close the page itself.
  Run({pal::ui::Click(Dlg::kShareId), pal::ui::Click(Dlg::kBackId), NoteMessage(warning, IDCANCEL),
       pal::ui::Call([&](HWND window) {
         stayed = IsWindow(window);
         EndDialog(window, IDCANCEL);
       })});
  EXPECT_TRUE(stayed);
  // Shows that the page stayed because the warning was cancelled, not because the click on Back
  // did nothing.
  EXPECT_FALSE(warning.empty());
}

}  // namespace
}  // namespace pellacore::test
