// The pages that lead an installation from the main menu to the install
// progress page: the main menu, the licence agreement, the install method,
// the plug-and-play USB install and the driver selection, against a
// scripted engine gateway (and the real engine where the older-driver
// questions and the elevated copy need it).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "golden.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/install/UsbInstallDlg.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "pal/user.h"
#include "engine_script.h"
#include "skin/SkinHelpers.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// The reply the script gives for a printer on USB. The USB page tests look for its port name,
// USB001, in the current device after a search.
const std::u16string kUsbDevice =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>Orbel Lumeno 4200</model>"
    u"<usb_port_name><string>USB001</string></usb_port_name></device></root>";

// What the engine answers: the printers on USB and the older-driver
// questions; every request is recorded.
class Script : public EngineScript {
 public:
  // Zero by default, so a test that doesn't set it sees a search that finds no printer.
  int usbCount = 0;
  std::u16string usbDevice = kUsbDevice;
  BOOL olderPrinter = FALSE, olderScanner = FALSE;

  // Returns a copy made under the lock, so a test can walk the list while further engine calls are
  // being recorded.
  std::vector<std::u16string> Requests() const {
    std::lock_guard hold(lock_);
    return requests_;
  }
  // Counts the requests that contain the text, each one once however often the text occurs in it.
  int Count(const char16_t* text) const {
    int n = 0;
    for (const auto& r : Requests()) n += r.find(text) != std::u16string::npos;
    return n;
  }
  // Answers with usbCount for a USB search and with 0 for other connections, so a network search
  // finds nothing with this script.
  INT EnumTarget(const std::u16string& request) override {
    Note(request);
    return request.find(u"USB Connection") != std::u16string::npos ? usbCount : 0;
  }
  // Hands out one device on the first call and an empty string afterwards, which ends the
  // enumeration. It is not recorded, unlike the search itself.
  std::u16string NextTarget(bool first) override { return first && usbCount > 0 ? usbDevice : u""; }
  // The "SetTarget " prefix lets tests count device selections apart from the other requests in
  // the same list. The reply string stays untouched.
  BOOL SetTarget(const std::u16string& target, std::u16string&) override {
    Note(u"SetTarget " + target);
    return TRUE;
  }
  std::u16string Get(const std::u16string& request) override {
    Note(request);
    return u"";
  }
  BOOL Action(const std::u16string& request) override {
    Note(request);
    return TRUE;
  }
  BOOL Terminate() override { return TRUE; }
  // The two older-driver questions are told apart by their wording, and a request with neither
  // phrase gets FALSE. Changing those phrases in the program would make the older-driver rows
  // fail.
  BOOL Is(const std::u16string& request) override {
    Note(request);
    if (request.find(u"Exist older printer driver") != std::u16string::npos) return olderPrinter;
    if (request.find(u"Exist older scanner driver") != std::u16string::npos) return olderScanner;
    return FALSE;
  }

 private:
  void Note(const std::u16string& request) {
    // std::mutex can't be locked twice by one thread, so Note must not be called from code that
    // already holds lock_.
    std::lock_guard hold(lock_);
    requests_.push_back(request);
  }
  mutable std::mutex lock_;
  std::vector<std::u16string> requests_;
};

// A control's place in its page's client area.
RECT PlaceOf(HWND page, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(page, id), &r);
  // GetWindowRect gives screen coordinates, while the tests state places inside the page. Both
  // corners are converted, so widths and heights stay right as well.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(page, &corners[0]);
  ScreenToClient(page, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// IsWindowVisible also looks at the parents, so this is meaningful while the page itself is on the
// screen, that is inside a queued step.
bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

std::u16string TextOf(HWND page, int id) {
  WCHAR text[1024] = {};
  GetDlgItemTextW(page, id, text, 1024);
  return text;
}

template <typename Page>
Page* PageOf(HWND window) {
  // Null when the window has no permanent CWnd object or belongs to another class. Tests use this
  // to tell whether the same page is still up after a message box has closed.
  return dynamic_cast<Page*>(CWnd::FromHandlePermanent(window));
}
// The skin class object of a page's control.
template <typename Skin>
Skin* Control(HWND page, int id) {
  return dynamic_cast<Skin*>(CWnd::FromHandlePermanent(GetDlgItem(page, id)));
}
std::u16string SkinText(HWND page, int id) {
  const auto* text = Control<UXStyle::CUXStaticText>(page, id);
  // A control of another class gives a text that no test expects, so the comparison fails with a
  // readable message instead of reading through a null pointer.
  return text ? text->GetText() : u"(no skin static)";
}
BOOL CheckedOf(HWND page, int id) {
  const auto* box = Control<UXStyle::CUXRadioButton>(page, id);
  // -1 is neither TRUE nor FALSE, so a control that isn't a skin radio button fails both kinds of
  // expectation.
  return box ? box->GetChecked() : -1;
}

// Closes the page from inside its modal loop. The code is stored before EndDialog, because Run
// reads m_nNextPage once DoModal has returned; End(0) therefore makes Run return 0.
pal::ui::Step End(LONG code = 0) {
  return pal::ui::Call([code](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    page->m_nNextPage = code;
    page->EndDialog(IDOK);
  });
}

class InstallChoicesTest : public ComMediaTest {
 public:
  // Builds a program without its start-up code: media and language tables first, then a scripted
  // engine behind the gateway, then the set-up data by hand. The manufacturer and model set at the
  // end join to "Orbel Lumeno 4100", the key that Model() uses.
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    engine_ = std::make_unique<ScriptedEngine>(u"C:\\Media\\Setup", &script_);
    ASSERT_TRUE(engine_->Ready());
    // The app borrows the gateway from engine_. TearDown therefore clears this pointer before it
    // destroys the engine.
    app_.m_pEngineGate = &engine_->Gate();
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    app_.m_strProgramDir = u"C:\\Media\\Setup\\";
    gINIFile = std::make_unique<CSetupIni>();
    gINIFile->m_strSupportManufacturer = u"Orbel";
    gINIFile->m_vecSupportModels = {u"Lumeno 4100"};
  }
  void TearDown() override {
    app_.m_pEngineGate = nullptr;
    engine_.reset();
    gCommonINIFile.reset();
    pal::ui::Reset();
    pal::SetSetting("administrator", std::nullopt);
    pal::SetSetting("elevation", std::nullopt);
    ComMediaTest::TearDown();
  }
  static ::testing::AssertionResult MatchesGolden(HWND window, const char* golden) {
    // One file serves for each picture and is overwritten by the next one, so it has to be
    // compared before another is taken.
    const std::u16string out = u"C:\\page.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
  // The current model, the first of the table.
  ModelSettings& Model() { return gINIFile->m_mapModels[u"Orbel Lumeno 4100"]; }
  // Runs the page of `code` with the steps; its next code.
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    // The code must be in the page table, since the result of FindPage is used without a check.
    // The steps are queued before DoModal, which blocks until one of them, or the page itself,
    // closes the page; a list without such a step would leave the test waiting.
    auto page = BuildPage(*FindPage(code));
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  }
  std::string Log() const { return InstallerLog(); }

  CPellacoreApp app_;
  Script script_;
  std::unique_ptr<ScriptedEngine> engine_;
};

// ------------------------------------------------------------ main menu --

class MainMenuTest : public InstallChoicesTest {
 public:
  // The full driver set has the fax driver and the quick set-up set has not, so tests can tell
  // from the chosen drivers which of the two a button took.
  void SetUp() override {
    InstallChoicesTest::SetUp();
    ModelSettings& model = Model();
    model.m_dwPdl = PDL_PCL | PDL_FAX | PDL_SCANNER;
    model.m_dwQsPdl = PDL_PCL | PDL_SCANNER;
    model.m_bSupportWireless = TRUE;
    model.m_vecSoftware = {{u"SupplyMonitor", {}}};
    gINIFile->m_bUsbInstallation = TRUE;
    gINIFile->m_bNoSoftwareList = FALSE;
  }
};

// The layout by web pack, quick set-up and software list; the title's text
// and which buttons show.
TEST_F(MainMenuTest, LayoutAndTitleFollowWebPackQuickSetupAndSoftware) {
  // Web pack outranks the quick set-up: the last row switches both on and expects the custom
  // layout. It also hides the software button, so the driver tile moves to the middle at 400
  // although the software list is allowed.
  struct Case {
    const char* name;
    BOOL webPack, quickSetup, noSoftware;
    bool quick, software, installText;
    POINT title, driver, softwareAt;
    const char16_t* titleText;
    const char* golden;
  } const cases[] = {
      {"quick set-up", 0, 1, 0, true, true, true, {520, 140}, {520, 240}, {760, 240}, u"Custom Installation",
       "main_menu_quick_setup.png"},
      {"custom with software", 0, 0, 0, false, true, false, {278, 160}, {290, 240}, {510, 240},
       u"Printer Driver Installation", "main_menu_custom.png"},
      {"custom without software", 0, 0, 1, false, false, false, {278, 160}, {400, 240}, {760, 240},
       u"Printer Driver Installation", nullptr},
      {"web pack", 1, 1, 0, false, false, false, {278, 160}, {400, 240}, {760, 240}, u"Printer Driver Installation",
       "main_menu_webpack.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_bWebPack = c.webPack;
    gINIFile->m_bQsEnable = c.quickSetup;
    gINIFile->m_bNoSoftwareList = c.noSoftware;
    Run(8, {pal::ui::Call([&](HWND page) {
              EXPECT_EQ(Visible(page, CMainMenuDlg::kQuickSetupId), c.quick);
              EXPECT_EQ(Visible(page, CMainMenuDlg::kSoftwareId), c.software);
              EXPECT_EQ(Visible(page, CMainMenuDlg::kInstallTextId), c.installText);
              EXPECT_TRUE(Visible(page, CMainMenuDlg::kDriverId));
              const RECT title = PlaceOf(page, CMainMenuDlg::kTitleId);
              EXPECT_EQ(title.left, c.title.x);
              EXPECT_EQ(title.top, c.title.y);
              const RECT driver = PlaceOf(page, CMainMenuDlg::kDriverId);
              EXPECT_EQ(driver.left, c.driver.x);
              EXPECT_EQ(driver.top, c.driver.y);
              EXPECT_EQ(driver.right - driver.left, 220);
              // The software tile's left edge is checked in rows where it is hidden too: it stays
              // at 760 there and moves to 510 beside the driver tile in the custom layout.
              EXPECT_EQ(PlaceOf(page, CMainMenuDlg::kSoftwareId).left, c.softwareAt.x);
              EXPECT_EQ(SkinText(page, CMainMenuDlg::kTitleId), c.titleText);
              const auto* tile = Control<CImageButtonEx>(page, CMainMenuDlg::kDriverId);
              ASSERT_NE(tile, nullptr);
              ASSERT_EQ(tile->TextLines().size(), 1u);
              EXPECT_EQ(tile->TextLines()[0].text, c.webPack ? u"" : u"Install Drivers");
              if (c.golden) {
                EXPECT_TRUE(MatchesGolden(page, c.golden));
              }
            }),
            End()});
  }
  app_.m_bWebPack = 0;
}

// Line 3 of the quick set-up button: the heading, the drivers of the quick
// set-up bits in their fixed order (TIFF never), the scan driver, then the
// software in list order; a key the language lacks gives the heading's text.
TEST_F(MainMenuTest, QuickSetupLineThreeListsTheQuickSetupDrivers) {
  // The separator {\n} is literal text in the string. In the first row the PCL and scanner bits
  // give the heading, a separator, "PCL driver", a separator and "Scan driver". The fallback for
  // an unknown software key comes without a separator, so the last row reads "Installs:Installs:".
  struct Case {
    const char* name;
    DWORD qsPdl;
    std::vector<std::u16string> software;
    std::u16string text;
  } const cases[] = {
      {"PCL and scanning", PDL_PCL | PDL_SCANNER, {}, u"Installs:{\\n}PCL driver{\\n}Scan driver"},
      {"fixed order", PDL_PCL | PDL_OSTREL | PDL_FAX | PDL_PS_COLOR, {},
       u"Installs:{\\n}OSTREL driver{\\n}Fax driver{\\n}PCL driver{\\n}PS driver"},
      {"TIFF is not listed", PDL_TIFF | PDL_HB, {}, u"Installs:{\\n}HB driver"},
      {"software in capitals, in list order", PDL_PCL_V4, {u"SupplyMonitor", u"AddrBook"},
       u"Installs:{\\n}PCL V4 driver{\\n}Supply Monitor{\\n}Address Book"},
      {"unknown software key", 0, {u"Unknown"}, u"Installs:Installs:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelSettings model;
    model.m_dwQsPdl = c.qsPdl;
    for (const auto& key : c.software) model.m_vecSoftware.push_back({key, {}});
    // The function is called directly with a model and the English language id, so no page or
    // engine takes part.
    EXPECT_EQ(QuickSetupContents(model, 1033), c.text);
  }
}

// What the buttons and links leave behind as an administrator; nothing
// restarts.
TEST_F(MainMenuTest, ButtonsAndLinksLeaveTheirPagesWithTheirChoices) {
  // As an administrator the buttons go on in this instance, so the choices can be read from app_
  // afterwards and no child process is started.
  pal::SetSetting("administrator", "yes");
  gINIFile->m_dwWebPackPdl = PDL_PS_J2;
  struct Case {
    const char* name;
    BOOL webPack;
    std::vector<pal::ui::Step> steps;
    LONG next, flow;
    DWORD pdl;
    BOOL scanner, deviceFound;
  };
  // The quick set-up strips the scanner bit from the driver value and raises the scanner flag
  // instead. The driver button keeps the scanner bit in the value and leaves the flag at 0. In
  // web-pack mode the drivers come from m_dwWebPackPdl, here PDL_PS_J2.
  const Case cases[] = {
      {"quick set-up", 0, {pal::ui::Click(CMainMenuDlg::kQuickSetupId)}, 3, 1, PDL_PCL, 1, 1},
      {"driver", 0, {pal::ui::Click(CMainMenuDlg::kDriverId)}, 3, 14, PDL_PCL | PDL_FAX | PDL_SCANNER, 0, 1},
      {"driver in web-pack mode", 1, {pal::ui::Click(CMainMenuDlg::kDriverId)}, 3, 14, PDL_PS_J2, 0, 1},
      {"software", 0, {pal::ui::Click(CMainMenuDlg::kSoftwareId)}, 9, 0, 0, 0, 1},
      {"support tools link", 0, {pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left)}, 10, 99, 0, 0,
       0},
      {"Space on the support tools link", 0,
       {pal::ui::Call([](HWND page) { SetFocus(GetDlgItem(page, CMainMenuDlg::kSupportToolsId)); }),
        pal::ui::Key(VK_SPACE)},
       10, 99, 0, 0, 0},
      {"Enter on the support tools link", 0,
       {pal::ui::Call([](HWND page) { SetFocus(GetDlgItem(page, CMainMenuDlg::kSupportToolsId)); }),
        pal::ui::Key(VK_RETURN)},
       10, 99, 0, 0, 0},
  };
  // The support tools link shows while the model has a driver creation tool.
  Model().m_vecDriverCreateToolPath = {{0, u"Utility\\DriverTool\\drvtool.exe"}};
  // The tool file has to exist on the media, or the link would stay hidden and the three link rows
  // would have nothing to click.
  WriteFile(SetupFolder() / "Utility" / "DriverTool" / "drvtool.exe", "MZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_bWebPack = c.webPack;
    // 99 is a flow that no button sets, so the link rows show that the support tools leave the
    // flow alone. The other fields also start with values opposite to what a row expects to be
    // changed.
    app_.m_flow = 99;
    app_.m_vecInstallPdl = {0};
    app_.m_bInstallScannerDriver = 0;
    app_.m_bDeviceFound = 1;
    app_.m_bUseCommunity = 1;
    app_.m_strCommunityName = u"private";
    EXPECT_EQ(Run(8, c.steps), c.next);
    EXPECT_EQ(app_.m_flow, c.flow);
    // Just the ways to the licence page choose drivers; the software and support tools rows make
    // no claim about the list.
    if (c.next == 3) {
      EXPECT_EQ(app_.m_vecInstallPdl, std::vector<DWORD>{c.pdl});
    }
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
    EXPECT_EQ(app_.m_bDeviceFound, c.deviceFound);
    // The community settings start as 1 and "private" and must be cleared whichever way the main
    // menu is left.
    EXPECT_EQ(app_.m_bUseCommunity, 0);
    EXPECT_TRUE(app_.m_strCommunityName.empty());
    EXPECT_EQ(app_.m_dwElevatedChildPid, 0u);
  }
  app_.m_bWebPack = 0;
}

// The USB set-up link shows only when the set-up data turns USB
// installation off; the support tools link only with a driver creation tool
// (the plain one, else the OSTREL one) of the page's language on the media.
TEST_F(MainMenuTest, LinksShowByTheSetUpData) {
  // These two files are the tools that exist. missing.exe is not written, so a list entry that
  // names it counts as no tool.
  WriteFile(SetupFolder() / "Utility" / "DriverTool" / "drvtool_jp.exe", "MZ");
  WriteFile(SetupFolder() / "Utility" / "DriverTool" / "ostrel.exe", "MZ");
  struct Case {
    const char* name;
    BOOL usbInstallation;
    LANGID lang;
    LanguageValueList tool, ostrel;
    bool usbLink, toolsLink;
    const char* userLanguage = nullptr;  // Windows' own, when not the page's
  } const cases[] = {
      {"USB installation on, no tool", 1, 1033, {}, {}, false, false},
      {"USB installation off", 0, 1033, {}, {}, true, false},
      {"the tool of the language", 1, 1041, {{0, u"missing.exe"}, {1041, u"Utility\\DriverTool\\drvtool_jp.exe"}}, {},
       false, true},
      {"another language's tool only", 1, 1033, {{0, u""}, {1041, u"Utility\\DriverTool\\drvtool_jp.exe"}}, {}, false,
       false},
      {"the OSTREL tool when the plain one is missing", 1, 1033, {{0, u"missing.exe"}},
       {{0, u"Utility\\DriverTool\\ostrel.exe"}}, false, true},
      {"the page's language, not Windows'", 1, 1033,
       {{0, u"Utility\\DriverTool\\drvtool_jp.exe"}, {1041, u"missing.exe"}}, {}, false, true, "1041"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_wUILangID = c.lang;
    // Windows' language follows the page's unless the row gives its own. In the last row the page
    // is English and Windows Japanese: the neutral entry exists and the Japanese one does not, so
    // the link shows only if the page's language is used for the lookup.
    pal::SetSetting("language", c.userLanguage ? c.userLanguage : c.lang == 1041 ? "1041" : "1033");
    gINIFile->m_bUsbInstallation = c.usbInstallation;
    Model().m_vecDriverCreateToolPath = c.tool;
    Model().m_vecDriverCreateToolPathOstrel = c.ostrel;
    Run(8, {pal::ui::Call([&](HWND page) {
              EXPECT_EQ(Visible(page, CMainMenuDlg::kUsbSetupId), c.usbLink);
              EXPECT_EQ(Visible(page, CMainMenuDlg::kSupportToolsId), c.toolsLink);
              EXPECT_EQ(Enabled(page, CMainMenuDlg::kSupportToolsId), c.toolsLink);
            }),
            End()});
  }
  // The TearDown of InstallChoicesTest names just the administrator and elevation settings, so the
  // language override is cleared here.
  pal::SetSetting("language", std::nullopt);
  app_.m_wUILangID = 1033;
}

// Without the .NET Framework 4 the quick set-up asks first; Cancel keeps
// the page with the flow already set.
TEST_F(MainMenuTest, QuickSetupAsksForTheNetFrameworkAndCancelStays) {
  pal::SetSetting("administrator", "yes");
  Model().m_bCheckNetFramework = TRUE;
  app_.m_flow = 0;
  std::u16string question;
  bool stayed = false;
  // The steps run against whatever window is on top: the click opens the question, the next two
  // read and cancel that box, and the fourth then sees the main menu again. Control 2002 holds the
  // message text.
  const LONG next = Run(8, {pal::ui::Click(CMainMenuDlg::kQuickSetupId),
                            pal::ui::Call([&](HWND box) { question = TextOf(box, 2002); }), pal::ui::Click(IDCANCEL),
                            pal::ui::Call([&](HWND page) { stayed = PageOf<CMainMenuDlg>(page) != nullptr; }), End(0)});
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(stayed);
  // The flow is set before the question is asked, so Cancel leaves it at 1.
  EXPECT_EQ(app_.m_flow, 1);
  EXPECT_NE(question.find(u".NET Framework 4.5.2"), std::u16string::npos);
  // A leftover %s would mean that the framework's version had not been put into the message.
  EXPECT_EQ(question.find(u"%s"), std::u16string::npos);
}

// ------------------------------------------------ the sample set-up data --

// The set-up INI variants of the samples through the real readers: the
// main menu's layout and links, the licence file, the USB page's next page
// and the scanner box of the driver selection.
TEST_F(InstallChoicesTest, SampleSetUpDataLeadsThePages) {
  // Each row walks four pages from one sample INI. usbNext is the page after a printer was found
  // over USB: 43 where the driver selection is skipped and 53 where it is shown.
  struct Case {
    const char* ini;
    LANGID lang;
    bool quickSetup, usbLink;
    const char16_t* licence;
    LONG usbNext;
    bool scannerBox;
  } const cases[] = {
      {"custom-install.ini", 1041, false, true, u"ORBEL プリンターソフトウェア使用許諾契約書", 53, true},
      {"custom-install.ini", 1033, false, true, u"ORBEL PRINTER SOFTWARE LICENCE AGREEMENT", 53, true},
      {"one-driver.ini", 1033, true, false, u"ORBEL PRINTER SOFTWARE LICENCE AGREEMENT", 43, false},
      {"one-driver.ini", 1041, true, false, u"ORBEL PRINTER SOFTWARE LICENCE AGREEMENT", 53, false},
      {"several-drivers.ini", 1033, true, false, u"ORBEL PRINTER SOFTWARE LICENCE AGREEMENT", 53, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ini << " " << c.lang);
    pal::ui::Reset();
    // The sample's Japanese licence is plain text in code page 932. Read in the Western code page
    // its characters would come out wrong and the search for the title would fail.
    pal::SetSetting("codepage", c.lang == 1041 ? "932" : "1252");
    UseSampleIni(c.ini);
    // Replaces the set-up data of the fixture, so from here on the models and paths come from the
    // sample INI alone.
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    ASSERT_FALSE(gINIFile->m_mapModels.empty());
    app_.m_wUILangID = c.lang;
    Run(8, {pal::ui::Call([&](HWND page) {
              EXPECT_EQ(Visible(page, CMainMenuDlg::kQuickSetupId), c.quickSetup);
              EXPECT_EQ(Visible(page, CMainMenuDlg::kUsbSetupId), c.usbLink);
            }),
            End()});
    std::u16string text;
    Run(3, {pal::ui::Call([&](HWND page) {
              WCHAR shown[4096] = {};
              GetWindowTextW(PageOf<CLicenseAgreementDlg>(page)->TextBox(), shown, 4096);
              text = shown;
            }),
            End()});
    EXPECT_NE(text.find(c.licence), std::u16string::npos) << pal::ToUtf8(text);
    Script script;
    script.usbCount = 1;
    engine_->Play(&script);
    app_.m_flow = 7;
    app_.m_flowInstall = INSTALL_USB;
    EXPECT_EQ(Run(17, {pal::ui::Click(CUSBInstallDlg::kMainButtonId)}), c.usbNext);
    // The engine keeps a pointer to the script it plays. It goes back to the fixture's script
    // before the local one ends with this loop turn.
    engine_->Play(&script_);
    Run(53, {pal::ui::Call([&](HWND page) {
               EXPECT_EQ(Visible(page, CSelectPrinterDriversDlg::kScannerId), c.scannerBox);
             }),
             End()});
  }
  pal::SetSetting("codepage", std::nullopt);
  app_.m_wUILangID = 1033;
}

// ----------------------------------------------------- elevated restart --

// The program on the sample media with the real engine behind the gateway,
// as a standard user starts it.
class ElevationTest : public ProgramMediaTest {
 public:
  void SetUp() override {
    ProgramMediaTest::SetUp();
    // The elevated copy is a real process started from the media, so the built program has to lie
    // there under its own name.
    fs::copy_file(SETUPHOST_PROGRAM, SetupFolder() / "setuphost.exe", fs::copy_options::overwrite_existing);
  }
  std::string Log() const { return InstallerLog(); }
  // Ends the elevated copy the test started, once it has shown its page:
  // nobody drives it, and its licence box keeps it busy.
  static void EndCopy(DWORD pid) {
    // The test for 0 matters: kill with pid 0 would send the signal to the test's own process
    // group.
    if (pid) ::kill(static_cast<pid_t>(pid), SIGTERM);
  }
  bool LogGets(const std::string& text) const { return InstallerLogGets(text); }
  // The media's set-up INI as it stands.
  std::string SetupIniText() const {
    // Read in binary so that the bytes and line ends stay as they are when a test changes one
    // value and writes the text back.
    std::ifstream in(SetupIni(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A standard user's installation buttons end this instance's wizard and
// start the program again elevated with the button's word, on the licence
// page; a refusal keeps the main menu and takes the mutex back.
TEST_F(ElevationTest, StandardUserInstallsThroughAnElevatedCopy) {
  // In each row just page 8 is shown by this instance. After consent its wizard ends and the copy
  // shows the licence page in a process of its own, which is why page 3 appears in the log and not
  // in m_vecPagesShown.
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    const char* consent;
    std::vector<LONG> pages;
    bool child;
  } const cases[] = {
      // The sample model asks for the .NET Framework first: OK goes on.
      {"quick set-up", {pal::ui::Click(CMainMenuDlg::kQuickSetupId), pal::ui::Click(IDOK)}, "agree", {8}, true},
      {"driver", {pal::ui::Click(CMainMenuDlg::kDriverId)}, "agree", {8}, true},
      {"refused", {pal::ui::Click(CMainMenuDlg::kDriverId)}, "refuse", {8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::SetSetting("administrator", "no");
    pal::SetSetting("elevation", c.consent);
    // The log is removed first, so the "Page 3" line looked for below can't come from the copy of
    // an earlier row.
    fs::remove(SetupFolder() / "log" / "setuphost.log");
    bool stayed = false, mutexHeld = false;
    {
      // The inner block ends the app, and what it holds, before the next row starts another one.
      CPellacoreApp app;
      pal::ui::Queue(c.steps);
      // After a refusal the main menu stays open, so this row needs extra steps: one to look at it
      // and one to close it. With consent the wizard closes by itself.
      if (!c.child) {
        pal::ui::Queue(pal::ui::Call([&](HWND page) {
          stayed = PageOf<CMainMenuDlg>(page) != nullptr;
          // Asks for the single-instance mutex a second time while the page is up. No handle means
          // this instance holds it again after giving it up for the copy. A handle received by
          // mistake is closed, so that it can't disturb a later row.
          HANDLE other = CreateSingleInstanceMutex(u"OrbelPrinterSetup", 26);
          mutexHeld = other == nullptr;
          if (other) CloseHandle(other);
        }));
        pal::ui::Queue(End(0));
      }
      app.InitInstance();
      EXPECT_EQ(app.m_vecPagesShown, c.pages);
      EXPECT_EQ(app.m_dwElevatedChildPid != 0, c.child);
      if (c.child) {
        // The copy is stopped only after its page was found in the log. An EXPECT is used, so
        // EndCopy runs even when the line is not found and no process is left behind.
        EXPECT_TRUE(LogGets("Page 3: CLicenseAgreementDlg"));
        EndCopy(app.m_dwElevatedChildPid);
      } else {
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(mutexHeld);
      }
    }
  }
}

// The elevated copy of the quick set-up starts on the licence page with the
// one-click flow; its Next takes the drivers and the scanner flag from the
// model's quick set-up bits and opens the printer search.
TEST_F(ElevationTest, ElevatedQuickSetupCopyGoesFromTheLicenceToTheSearch) {
  pal::SetSetting("administrator", "yes");
  pal::testing::SetCommandLine(std::u16string(u"setuphost.exe ") + CMainMenuDlg::kOneClickWord);
  // The current model: Lumeno 4100 quick-sets PCL; its scanner joins.
  std::string ini = SetupIniText();
  // Changes the first QS_Scan entry, that of the current model. If the text were not there, find
  // would give npos and replace would throw, so the test can't run on with unchanged data.
  ini.replace(ini.find("QS_Scan=0"), 9, "QS_Scan=1");
  WriteSetupIni(ini);
  CPellacoreApp app;
  // -1 shows that the step never ran. The flow has to be read on the licence page, before Next
  // moves on.
  LONG flowOnLicence = -1;
  pal::ui::Queue(pal::ui::Call([&](HWND) { flowOnLicence = app.m_flow; }));
  pal::ui::Queue(pal::ui::Click(CLicenseAgreementDlg::kAcceptId));
  pal::ui::Queue(pal::ui::Click(CLicenseAgreementDlg::kNextId));
  pal::ui::Queue(End(0));
  app.InitInstance();
  EXPECT_EQ(flowOnLicence, 1);
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{3, 5}));
  // The scanner is not part of the driver list: it arrives as the flag checked next.
  EXPECT_EQ(app.m_vecInstallPdl, std::vector<DWORD>{PDL_PCL});
  EXPECT_EQ(app.m_bInstallScannerDriver, 1);
}

// The elevated copy of the driver button installs the model's drivers, as
// an administrator's main menu leaves them: a model with one driver kind
// passes no driver selection on its way to the installation.
TEST_F(ElevationTest, ElevatedDriverCopyInstallsTheModelsDrivers) {
  pal::SetSetting("administrator", "yes");
  pal::testing::SetCommandLine(std::u16string(u"setuphost.exe ") + CMainMenuDlg::kDriverWord);
  std::string ini = SetupIniText();
  // The current model, Lumeno 4100, with the PostScript driver alone.
  ini.replace(ini.find("PDL=PCL,FAX"), 11, "PDL=PS_COLOR");
  // The scanner would count as a second driver kind, so it is switched off along with the fax
  // driver.
  ini.replace(ini.find("SupportScan=USB"), 15, "SupportScan=OFF");
  WriteSetupIni(ini);
  CPellacoreApp app;
  std::vector<DWORD> onLauncher;
  pal::ui::Queue(pal::ui::Click(CLicenseAgreementDlg::kAcceptId));
  pal::ui::Queue(pal::ui::Click(CLicenseAgreementDlg::kNextId));
  // The driver list is read on the install method page, the first page after the licence, before a
  // later page could change it.
  pal::ui::Queue(pal::ui::Call([&](HWND) { onLauncher = app.m_vecInstallPdl; }));
  pal::ui::Queue(End(0));
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{3, 16}));
  EXPECT_EQ(onLauncher, std::vector<DWORD>{PDL_PS_COLOR});
}

// ---------------------------------------------------- licence agreement --

class LicenceTest : public InstallChoicesTest {
 public:
  void CopyFixture(const char* name, const fs::path& to) const {
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(PELLACORE_TESTS_DIR) / "data" / name, to, fs::copy_options::overwrite_existing);
  }
};

// The licence file of the language, else the plain key's; RTF and plain
// text alike stream in; a missing file leaves the box empty and the page
// usable; one that cannot be read shows the library's error box and goes
// back to the main menu.
TEST_F(LicenceTest, LicenceTextComesFromTheFileOfTheLanguage) {
  CopyFixture("licence.rtf", SetupFolder() / "Docs" / "Licence.rtf");
  CopyFixture("licence_jp.rtf", SetupFolder() / "Docs" / "Licence_jp.rtf");
  // A directory with the name of a licence file: it exists but can't be read as a file, which
  // separates the error-box case from a file that isn't there.
  fs::create_directories(SetupFolder() / "Docs" / "Locked.rtf");
  // The paths are tried by language first and then by the neutral entry 0. Blanks around a path
  // are trimmed, and an entry of blanks counts as none: the Japanese row with "  " falls back to "
  // Docs\Licence.rtf " and shows the English text.
  struct Case {
    const char* name;
    LANGID lang;
    LanguageValueList paths;
    std::u16string shows;  // a part of the box's text; empty: the box is empty
    LONG next;             // after accepting and Next, or the error box
    bool errorBox;
  } const cases[] = {
      {"English RTF under the program folder", 1033, {{0, u"Docs\\Licence.rtf"}, {1041, u"Docs\\Licence_jp.rtf"}},
       u"ORBEL SOFTWARE LICENCE AGREEMENT", 16, false},
      {"Japanese RTF by its own key", 1041, {{0, u"Docs\\Licence.rtf"}, {1041, u"Docs\\Licence_jp.rtf"}},
       u"ソフトウェア使用許諾契約書", 16, false},
      {"Japanese without its key takes the plain one", 1041, {{0, u" Docs\\Licence.rtf "}, {1041, u"  "}},
       u"ORBEL SOFTWARE LICENCE AGREEMENT", 16, false},
      {"a full path as given", 1033, {{0, u"C:\\Media\\Setup\\Docs\\Licence.rtf"}},
       u"ORBEL SOFTWARE LICENCE AGREEMENT", 16, false},
      {"the sample's plain text", 1033, {{0, u"Docs\\License_en.txt"}}, u"ORBEL PRINTER SOFTWARE LICENCE AGREEMENT",
       16, false},
      {"the sample's Japanese plain text", 1041, {{0, u"Docs\\License_en.txt"}, {1041, u"Docs\\License_jp.txt"}},
       u"ORBEL プリンターソフトウェア使用許諾契約書", 16, false},
      {"missing file", 1033, {{0, u"Docs\\Nothing.rtf"}}, u"", 16, false},
      {"no licence key", 1033, {}, u"", 16, false},
      {"unreadable file", 1033, {{0, u"Docs\\Locked.rtf"}}, u"", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    // A Japanese system reads plain text in its own code page.
    pal::SetSetting("codepage", c.lang == 1041 ? "932" : "1252");
    app_.m_wUILangID = c.lang;
    app_.m_flow = 0;
    gINIFile->m_vecLicensePath = c.paths;
    // Differs from an empty box, so the rows that expect no text pass only if the step really read
    // the control.
    std::u16string text = u"(not shown)";
    std::vector<pal::ui::Step> steps;
    // The error box needs nothing but its OK; the page then leaves for the main menu on its own,
    // without the accept box or Next.
    if (c.errorBox) {
      steps.push_back(pal::ui::Click(IDOK));
    } else {
      steps.push_back(pal::ui::Call([&](HWND page) {
        WCHAR shown[4096] = {};
        GetWindowTextW(PageOf<CLicenseAgreementDlg>(page)->TextBox(), shown, 4096);
        text = shown;
      }));
      steps.push_back(pal::ui::Click(CLicenseAgreementDlg::kAcceptId));
      steps.push_back(pal::ui::Click(CLicenseAgreementDlg::kNextId));
    }
    EXPECT_EQ(Run(3, steps), c.next);
    const auto shown = pal::ui::Shown();
    if (c.errorBox) {
      // Two windows were shown, the box ahead of the page in the list, which is why the message is
      // read from entry 0.
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
      EXPECT_NE(shown[0].text.find(u"Locked.rtf"), std::u16string::npos);
      continue;
    }
    EXPECT_EQ(shown.size(), 1u);
    if (c.shows.empty()) {
      EXPECT_EQ(text, u"");
    } else {
      EXPECT_NE(text.find(c.shows), std::u16string::npos) << pal::ToUtf8(text);
    }
    // RTF control words in the box would mean that the file was streamed in as plain text.
    EXPECT_EQ(text.find(u"\\rtf"), std::u16string::npos);
  }
  pal::SetSetting("codepage", std::nullopt);
  app_.m_wUILangID = 1033;
}

TEST_F(LicenceTest, LicencePageMatchesItsGoldenPicture) {
  CopyFixture("licence.rtf", SetupFolder() / "Docs" / "Licence.rtf");
  gINIFile->m_vecLicensePath = {{0, u"Docs\\Licence.rtf"}};
  Run(3, {pal::ui::Call([](HWND page) { EXPECT_TRUE(MatchesGolden(page, "licence_agreement.png")); }), End()});
}

// Next is enabled exactly while the box is ticked, and leads by the flow.
TEST_F(LicenceTest, NextWaitsForTheAcceptBoxAndLeadsByTheFlow) {
  Model().m_dwQsPdl = PDL_PCL | PDL_SCANNER;
  struct Case {
    const char* name;
    LONG flow;
    std::vector<pal::ui::Step> steps;
    LONG next, flowAfter;
    std::vector<DWORD> pdl;
    BOOL scanner;
  };
  auto accept = pal::ui::Click(CLicenseAgreementDlg::kAcceptId);
  auto next = pal::ui::Click(CLicenseAgreementDlg::kNextId);
  // The value {0} marks a driver list that the page left alone. Only the one-click flow fills it,
  // with PCL, and raises the scanner flag from the quick set-up bits. Flow 14 is set back to 0 on
  // the way to the install method page.
  const Case cases[] = {
      {"driver installation", 0, {accept, next}, 16, 0, {0}, 0},
      {"one-click", 1, {accept, next}, 5, 1, {PDL_PCL}, 1},
      {"driver button of an administrator", 14, {accept, next}, 16, 0, {0}, 0},
      {"another flow ends the wizard", 7, {accept, next}, 0, 7, {0}, 0},
      {"Back", 1, {pal::ui::Click(CLicenseAgreementDlg::kBackId)}, 8, 1, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_vecInstallPdl = {0};
    app_.m_bInstallScannerDriver = 0;
    EXPECT_EQ(Run(3, c.steps), c.next);
    EXPECT_EQ(app_.m_flow, c.flowAfter);
    EXPECT_EQ(app_.m_vecInstallPdl, c.pdl);
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
  }
  pal::ui::Reset();
  std::vector<bool> enabled;
  // Records the state of Next at each look. The run goes: disabled, a click without effect, ticked
  // and enabled, unticked and disabled, another click without effect, ticked and enabled, then the
  // click that leaves for page 16.
  auto look = pal::ui::Call([&](HWND page) { enabled.push_back(Enabled(page, CLicenseAgreementDlg::kNextId)); });
  app_.m_flow = 0;
  // A click on a disabled Next does nothing.
  EXPECT_EQ(Run(3, {look, next, accept, look, accept, look, next, accept, look, next}), 16);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
}

// -------------------------------------------------------- install method --

class LauncherTest : public InstallChoicesTest {
 public:
  // The model offers USB, so the USB button is there to be clicked. An empty log file and the
  // switch that turns logging on let the tests search for the page's own lines.
  void SetUp() override {
    InstallChoicesTest::SetUp();
    Model().m_bSupportUsb = TRUE;
    Model().m_dwPdl = PDL_PCL | PDL_SCANNER;
    WriteFile(SetupFolder() / "log" / "setuphost.log", "");
    app_.m_strLogPath = u"C:\\Media\\Setup\\log\\setuphost.log";
    gINIFile->m_bLogEnabled = TRUE;
  }
};

// The USB and network choices by older printer and scanner driver and web
// pack: the flows, the scanner flag, the test-print link, the page, and
// which questions the engine was asked.
TEST_F(LauncherTest, ChoiceAndOlderDriversDecideTheFlowsAndThePage) {
  // An older driver of either kind leads to the update page, 47 over USB and 45 on the network,
  // and takes the test-page link away. The scanner question is asked even when an older printer
  // driver was found, but not in web-pack mode.
  struct Case {
    const char* name;
    int radio;
    BOOL olderPrinter, olderScanner, webPack;
    LONG flow, flowInstall;
    BOOL scanner, showTestPage;
    LONG next;
    int scannerAsked;
    const char16_t* connection;
  } const cases[] = {
      {"USB, nothing older", CLauncherDlg::kPersonalId, 0, 0, 0, 7, INSTALL_USB, 0, 1, 17, 1, u"USB Connection"},
      {"USB, older printer driver", CLauncherDlg::kPersonalId, 1, 0, 0, 7, UPDATE_USB, 0, 0, 47, 1, u"USB Connection"},
      {"USB, older scanner driver only", CLauncherDlg::kPersonalId, 0, 1, 0, 7, UPDATE_USB, 1, 0, 47, 1,
       u"USB Connection"},
      {"USB in web-pack mode asks no scanner question", CLauncherDlg::kPersonalId, 0, 1, 1, 7, INSTALL_USB, 0, 1, 17,
       0, u"USB Connection"},
      {"network, nothing older", CLauncherDlg::kNetworkId, 0, 0, 0, 8, INSTALL_NONE, 0, 1, 39, 1,
       u"Network Connection Include WSD"},
      {"network, older printer driver", CLauncherDlg::kNetworkId, 1, 0, 0, 8, INSTALL_NONE, 0, 0, 45, 1,
       u"Network Connection Include WSD"},
      {"network, older scanner driver", CLauncherDlg::kNetworkId, 0, 1, 0, 8, INSTALL_NONE, 1, 0, 45, 1,
       u"Network Connection Include WSD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    Script script;
    script.olderPrinter = c.olderPrinter;
    script.olderScanner = c.olderScanner;
    engine_->Play(&script);
    app_.m_bWebPack = c.webPack;
    app_.m_flowInstall = INSTALL_NONE;
    app_.m_nPrinterListMode = 0;
    app_.m_bUseCommunity = 1;
    app_.m_strCommunityName = u"private";
    app_.m_vecAddedPrinters.assign(1, DeviceRecord{});
    // Starts at 0 so that a 1 afterwards must have been set by the page.
    app_.m_bShowPrintTestPage = 0;  // the page sets it again
    EXPECT_EQ(Run(16, {pal::ui::Click(c.radio), pal::ui::Click(CLauncherDlg::kNextId)}), c.next);
    EXPECT_EQ(app_.m_flow, c.flow);
    EXPECT_EQ(app_.m_flowInstall, c.flowInstall);
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
    EXPECT_EQ(app_.m_bShowPrintTestPage, c.showTestPage);
    EXPECT_EQ(app_.m_bSoftwareBackAllowed, 1);
    EXPECT_EQ(script.Count(u"Exist older printer driver"), 1);
    EXPECT_EQ(script.Count(u"Exist older scanner driver"), c.scannerAsked);
    // Both questions name the connection and the model, so each text occurs once for the printer
    // question and once more if the scanner question was asked: 1 in the web-pack row and 2 in the
    // others.
    EXPECT_EQ(script.Count(c.connection), 1 + c.scannerAsked);
    EXPECT_EQ(script.Count(u"Orbel Lumeno 4100"), 1 + c.scannerAsked);
    const bool network = c.radio == CLauncherDlg::kNetworkId;
    if (network && c.next == 39) {
      EXPECT_EQ(app_.m_nPrinterListMode, 2);
    }
    // The network choice clears the community setting and the added printers, while the USB choice
    // leaves both as they were.
    EXPECT_EQ(app_.m_bUseCommunity, network ? 0 : 1);
    EXPECT_EQ(app_.m_vecAddedPrinters.empty(), network);
  }
  // The script of the last row is gone by now, so the engine gets the fixture's script again
  // before it is used or torn down.
  engine_->Play(&script_);
  app_.m_bWebPack = 0;
  EXPECT_NE(Log().find("ProcessSelectMethod: Start"), std::string::npos);
  EXPECT_NE(Log().find("Settings not show Link PrintTestPage on case IDC_RADIO_PERSONAL(bExistOlderDriver == TRUE)"),
            std::string::npos);
}

// The existing-port choice by the many-models switch and the common INI's
// error code: the message box and the add-printer page.
TEST_F(LauncherTest, ExistingPortPicksTheAddPrinterPage) {
  // With the switch at 0 the error code is not looked at, so code 7 gives no box. With it at 1,
  // codes 0 and 2 lead to page 57 and the other codes to 56; code 12 does so without a message. A
  // switch value of 2 is reported as an unknown mode.
  struct Case {
    LONG manyModes, error;
    const char16_t* box;  // part of the message; null: no box
    LONG next;
  } const cases[] = {
      {0, 7, nullptr, 56},
      {1, 0, nullptr, 57},
      {1, 2, u"driver names of the set-up data", 57},
      {1, 3, u"driver names of the set-up data", 56},
      {1, 9, u"driver names of the set-up data", 56},
      {1, 4, u"model groups of the set-up data", 56},
      {1, 7, u"model groups of the set-up data", 56},
      {1, 12, nullptr, 56},
      {2, 0, u"unknown installation mode", 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "many models " << c.manyModes << ", error " << c.error);
    pal::ui::Reset();
    Script script;
    engine_->Play(&script);
    gINIFile->m_nEnableManyModes = c.manyModes;
    gCommonINIFile = std::make_unique<CCommonIni>();
    // The error code is set directly, so no common INI has to be written and broken for each case.
    gCommonINIFile->m_nErrorCode = c.error;
    std::vector<pal::ui::Step> steps = {pal::ui::Click(CLauncherDlg::kPortId), pal::ui::Click(CLauncherDlg::kNextId)};
    std::u16string message;
    if (c.box) {
      steps.push_back(pal::ui::Call([&](HWND box) { message = TextOf(box, 2002); }));
      steps.push_back(pal::ui::Click(IDOK));
    }
    EXPECT_EQ(Run(16, steps), c.next);
    // The page and, where a message is expected, its box. A box in a row without one would show up
    // here as a second window.
    EXPECT_EQ(pal::ui::Shown().size(), c.box ? 2u : 1u);
    if (c.box) {
      EXPECT_NE(message.find(c.box), std::u16string::npos) << pal::ToUtf8(message);
    }
    EXPECT_EQ(app_.m_flow, 5);
    EXPECT_EQ(app_.m_flowInstall, INSTALL_ETHERNET_TOO);
    EXPECT_EQ(app_.m_nPrinterListMode, 2);
    EXPECT_EQ(script.Count(u"Use an Existing Port"), 1);
    // An existing port takes no older-driver questions, unlike the USB and network choices.
    EXPECT_EQ(script.Count(u"Exist older"), 0);
  }
  engine_->Play(&script_);
  EXPECT_NE(Log().find("Value gINIFile->m_nEnableManyModes is:  1"), std::string::npos);
  EXPECT_NE(Log().find("Value error gCommonINIFile (GetErrorCode()) is:  7"), std::string::npos);
}

// Without USB support the USB row is gone: the network button is checked
// and stands first, and Tab from Back reaches it.
TEST_F(LauncherTest, ModelWithoutUsbOffersTheNetworkFirst) {
  // The rows stand 61 pixels apart at 264, 325 and 386. Without USB the network row moves from 325
  // to 264 and the port row from 386 to 325, so each takes the place above it and no gap is left.
  struct Case {
    BOOL usb;
    int checked;
    int networkTop, portTop;
  } const cases[] = {{1, CLauncherDlg::kPersonalId, 325, 386}, {0, CLauncherDlg::kNetworkId, 264, 325}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usb);
    pal::ui::Reset();
    Model().m_bSupportUsb = c.usb;
    int focusAfterTab = 0;
    Run(16, {pal::ui::Call([&](HWND page) {
               EXPECT_EQ(Visible(page, CLauncherDlg::kPersonalId), c.usb != 0);
               EXPECT_EQ(Enabled(page, CLauncherDlg::kPersonalTextId), c.usb != 0);
               EXPECT_EQ(CheckedOf(page, CLauncherDlg::kPersonalId), c.usb);
               EXPECT_EQ(CheckedOf(page, CLauncherDlg::kNetworkId), !c.usb);
               EXPECT_EQ(CheckedOf(page, CLauncherDlg::kPortId), FALSE);
               EXPECT_EQ(PlaceOf(page, CLauncherDlg::kNetworkId).top, c.networkTop);
               EXPECT_EQ(PlaceOf(page, CLauncherDlg::kNetworkTextId).top, c.networkTop + 24);
               EXPECT_EQ(PlaceOf(page, CLauncherDlg::kPortId).top, c.portTop);
               EXPECT_EQ(GetDlgCtrlID(GetFocus()), CLauncherDlg::kNextId);
               // The focus starts on Next and is moved to Back by hand, so the Tab that follows
               // has to land on the checked radio button, be it USB or network.
               SetFocus(GetDlgItem(page, CLauncherDlg::kBackId));
             }),
             pal::ui::Key(VK_TAB), pal::ui::Call([&](HWND) { focusAfterTab = GetDlgCtrlID(GetFocus()); }), End()});
    EXPECT_EQ(focusAfterTab, c.checked);
  }
}

// A button press elsewhere released over Next runs Next; Back clears the
// flow and the scanner flag.
TEST_F(LauncherTest, ButtonUpOverNextRunsItAndBackReturnsToTheLicence) {
  // The press on the USB button, which takes the mouse; the button-up that
  // the system queues for it over Next.
  auto releaseOverNext = pal::ui::Call([](HWND page) {
    RECT next{};
    GetWindowRect(GetDlgItem(page, CLauncherDlg::kNextId), &next);
    HWND pressed = GetDlgItem(page, CLauncherDlg::kPersonalId);
    POINT at{(next.left + next.right) / 2, (next.top + next.bottom) / 2};
    // The pressed button has the mouse, so it is the window that gets the button-up, with the
    // point in its own client coordinates. The middle of Next is therefore converted to them and
    // may lie far outside the button.
    ScreenToClient(pressed, &at);
    // Posted, not sent, so that it arrives through the message loop like real mouse input, where
    // the page can see it before the button does.
    PostMessageW(pressed, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  });
  EXPECT_EQ(Run(16, {pal::ui::PressOn(CLauncherDlg::kPersonalId), releaseOverNext}), 17);
  EXPECT_EQ(app_.m_flow, 7);
  pal::ui::Reset();
  app_.m_flow = 8;
  app_.m_bInstallScannerDriver = 1;
  EXPECT_EQ(Run(16, {pal::ui::Click(CLauncherDlg::kBackId)}), 3);
  EXPECT_EQ(app_.m_flow, 0);
  EXPECT_EQ(app_.m_bInstallScannerDriver, 0);
}

// The model text goes into the query's fixed field through the one bounded
// copy; a text too long for it is cut at 511 characters, and the log says so.
TEST_F(LauncherTest, LongModelTextIsCutAndLogged) {
  // 600 letters, a blank and the 11 characters of "Lumeno 4100" make the 612 that the log reports.
  // The cut at 511 falls inside the letters.
  gINIFile->m_strSupportManufacturer = std::u16string(600, u'O');
  Run(16, {pal::ui::Click(CLauncherDlg::kNextId)});
  const auto requests = script_.Requests();
  ASSERT_FALSE(requests.empty());
  // Exactly 511 letters followed by the next tag show that the field ends there and the request
  // stays well formed. The next check rules out a longer run.
  EXPECT_NE(requests[0].find(std::u16string(511, u'O') + u"<"), std::u16string::npos);
  EXPECT_EQ(requests[0].find(std::u16string(512, u'O')), std::u16string::npos);
  EXPECT_NE(Log().find("the model text of 612 characters is cut to 511"), std::string::npos);
}

TEST_F(LauncherTest, LauncherMatchesItsGoldenPicture) {
  Run(16, {pal::ui::Call([](HWND page) { EXPECT_TRUE(MatchesGolden(page, "install_method.png")); }), End()});
}

// ---------------------------------------------------- plug-and-play USB --

class UsbInstallTest : public InstallChoicesTest {
 public:
  void SetUp() override {
    InstallChoicesTest::SetUp();
    app_.m_flow = 7;
  }
};

// The page after a printer is found on USB, by the model's driver count,
// its scanner connection and a supply monitor quick-set-up program for the
// language; and the scanner flag it leaves.
TEST_F(UsbInstallTest, FoundPrinterLeadsByDriverCountScannerAndSupplyMonitor) {
  // A network-only scanner can't be installed over USB and is left out of the count: two kinds
  // with such a scanner act like one and go to 43, three still go to 53. A supply monitor for the
  // language gives the user a choice again, so it leads to 53 as well.
  struct Case {
    const char* name;
    LONG drivers;
    DWORD pdl;
    LONG scanConnection;
    LanguageValueList supplyMonitor;
    LONG next;
    BOOL scanner;
  } const cases[] = {
      {"one driver kind", 1, PDL_PCL, 0, {}, 43, 0},
      {"two kinds, one a network-only scanner, no supply monitor", 2, PDL_PCL | PDL_SCANNER, 1, {}, 43, 0},
      {"the same with a supply monitor for the language", 2, PDL_PCL | PDL_SCANNER, 1,
       {{1033, u"Utility\\SupplyMonitor\\monitor.exe"}}, 53, 0},
      {"the same with a neutral supply monitor", 2, PDL_PCL | PDL_SCANNER, 1, {{0, u"monitor.exe"}}, 53, 0},
      {"a supply monitor of another language only", 2, PDL_PCL | PDL_SCANNER, 1, {{1031, u"monitor.exe"}}, 43, 0},
      {"one kind with a network-only scanner", 1, PDL_SCANNER, 1, {}, 43, 0},
      {"two printer kinds and a network-only scanner", 3, PDL_PCL | PDL_FAX | PDL_SCANNER, 1, {}, 53, 0},
      {"a USB scanner still goes to the choice", 2, PDL_PCL | PDL_SCANNER, 2, {}, 53, 1},
      {"a scanner of any connection", 2, PDL_PCL | PDL_SCANNER, 0, {}, 53, 1},
      {"two printer kinds", 2, PDL_PCL | PDL_FAX, 0, {}, 53, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    Script script;
    script.usbCount = 1;
    engine_->Play(&script);
    ModelSettings& model = Model();
    model.m_nDriverCount = c.drivers;
    model.m_dwPdl = c.pdl;
    model.m_nScanConnection = c.scanConnection;
    model.m_vecSupplyMonitorQsPath = c.supplyMonitor;
    // 7 is neither answer, so the page must have written the flag in each row.
    app_.m_bInstallScannerDriver = 7;
    // Two records from an earlier search must make way for the single printer found now.
    app_.m_vecDevices.assign(2, DeviceRecord{});
    EXPECT_EQ(Run(17, {pal::ui::Click(CUSBInstallDlg::kMainButtonId)}), c.next);
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
    EXPECT_EQ(app_.m_bDeviceFound, 1);
    ASSERT_EQ(app_.m_vecDevices.size(), 1u);
    EXPECT_EQ(pal::WideView(app_.m_curDevice.m_szUsbPortName), u"USB001");
    EXPECT_EQ(script.Count(u"<title>USB Connection</title>"), 1);
    EXPECT_EQ(script.Count(u"SetTarget "), 1);
  }
  engine_->Play(&script_);
}

// The texts by the driver count; with no printer on USB the main button
// does nothing visible; Back by the flow.
TEST_F(UsbInstallTest, TextsNoPrinterAndBack) {
  struct Case {
    LONG drivers;
    const char16_t* button;
    const char16_t* firstStep;
    const char* golden;
  } const cases[] = {{1, u"&Install", u"1. Ensure that all printer cables are securely attached.", "usb_install.png"},
                     {2, u"&Next >", u"Click \"Next\"", nullptr}};
  for (const Case& c : cases) {
    pal::ui::Reset();
    Model().m_nDriverCount = c.drivers;
    Run(17, {pal::ui::Call([&](HWND page) {
               EXPECT_EQ(TextOf(page, CUSBInstallDlg::kMainButtonId), c.button);
               EXPECT_EQ(SkinText(page, CUSBInstallDlg::kTitleId), u"USB Installation");
               EXPECT_NE(SkinText(page, CUSBInstallDlg::kInstructionsId).find(c.firstStep), std::u16string::npos);
               if (c.golden) {
                 EXPECT_TRUE(MatchesGolden(page, c.golden));
               }
             }),
             End()});
  }
  pal::ui::Reset();
  bool stayed = false;
  // A device left from before shows that a search without a result empties the list instead of
  // keeping the old entry.
  app_.m_vecDevices.assign(1, DeviceRecord{});
  EXPECT_EQ(Run(17, {pal::ui::Click(CUSBInstallDlg::kMainButtonId),
                     pal::ui::Call([&](HWND page) { stayed = PageOf<CUSBInstallDlg>(page) != nullptr; }), End(0)}),
            0);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(app_.m_vecDevices.empty());
  EXPECT_EQ(script_.Count(u"SetTarget "), 0);
  // Back clears the flow when it is 7 and keeps the others. Flow 4 came from the software page and
  // returns there, to 9; the rest go to the install method page, 16.
  struct Back {
    LONG flow, flowAfter, next;
  } const backs[] = {{7, 0, 16}, {4, 4, 9}, {3, 3, 16}};
  for (const Back& b : backs) {
    pal::ui::Reset();
    app_.m_flow = b.flow;
    app_.m_bBack = 0;
    EXPECT_EQ(Run(17, {pal::ui::Click(CUSBInstallDlg::kBackId)}), b.next);
    EXPECT_EQ(app_.m_flow, b.flowAfter);
    EXPECT_EQ(app_.m_bBack, 1);
  }
}

// ------------------------------------------------------ driver selection --

class DriverSelectionTest : public InstallChoicesTest {
 public:
  struct Look {
    DWORD selection = 0;
    BOOL installNow = FALSE;
    std::u16string button;
  };
  // On another page the selection stays 0 and the flag FALSE, so the caller's comparison fails
  // without a crash.
  static Look LookAt(HWND page) {
    Look look;
    if (auto* p = PageOf<CSelectPrinterDriversDlg>(page)) {
      look.selection = p->Selection();
      look.installNow = p->InstallNow();
    }
    look.button = TextOf(page, CSelectPrinterDriversDlg::kInstallId);
    return look;
  }
};

constexpr int kPclBox = 1225, kPsBox = 1045, kFaxBox = 1812, kOstrelBox = 1844, kHbBox = 1861, kTiffBox = 1869,
              kV4Box = 1228, kPsJ2Box = 1820;

// The default choice by model, flow and scanner connection; the boxes'
// places; the button's text.
TEST_F(DriverSelectionTest, DefaultsAndLayoutFollowTheModelAndTheFlow) {
  // The shown boxes close up from y 320 in steps of 30, in the page's own order: HB, TIFF, PCL, PS
  // and V4 stand at 320, 350, 380, 410 and 440. With OSTREL and PCL in the model OSTREL is the one
  // chosen at first. A network-only scanner is neither shown nor chosen for a USB installation.
  struct Case {
    const char* name;
    DWORD pdl;
    LONG scanConnection, flow, flowInstall;
    DWORD selection;
    bool scannerShown;
    std::vector<std::pair<int, int>> tops;  // box, y
    const char16_t* button;
  } const cases[] = {
      {"network flow, network scanner", PDL_PCL | PDL_OSTREL | PDL_SCANNER, 1, 8, 2, PDL_OSTREL | PDL_SCANNER, true,
       {{kOstrelBox, 320}, {kPclBox, 350}}, u"&Next >"},
      {"USB flow, USB scanner", PDL_PCL | PDL_FAX | PDL_SCANNER, 2, 7, 3, PDL_PCL | PDL_SCANNER, true,
       {{kPclBox, 320}, {kFaxBox, 350}}, u"Install Now"},
      {"network-only scanner over USB", PDL_PCL | PDL_SCANNER, 1, 7, 3, PDL_PCL, false, {{kPclBox, 320}},
       u"Install Now"},
      {"ethernet too with a network-only scanner", PDL_PCL | PDL_SCANNER, 1, 8, 4, PDL_PCL, false, {{kPclBox, 320}},
       u"&Next >"},
      {"HB and TIFF first, then the rest", PDL_HB | PDL_TIFF | PDL_PCL | PDL_PS_COLOR | PDL_PCL_V4, 0, 8, 2,
       PDL_HB | PDL_TIFF | PDL_PCL, false,
       {{kHbBox, 320}, {kTiffBox, 350}, {kPclBox, 380}, {kPsBox, 410}, {kV4Box, 440}}, u"&Next >"},
      {"no driver kind at all", 0, 0, 8, 2, 0, false, {}, u"&Next >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    Model().m_dwPdl = c.pdl;
    Model().m_nScanConnection = c.scanConnection;
    app_.m_flow = c.flow;
    app_.m_flowInstall = c.flowInstall;
    Run(53, {pal::ui::Call([&](HWND page) {
               const Look look = LookAt(page);
               EXPECT_EQ(look.selection, c.selection);
               EXPECT_EQ(look.button, c.button);
               EXPECT_EQ(Visible(page, CSelectPrinterDriversDlg::kScannerId), c.scannerShown);
               EXPECT_EQ(CheckedOf(page, CSelectPrinterDriversDlg::kScannerId),
                         (c.selection & PDL_SCANNER) ? TRUE : FALSE);
               for (const auto& [box, top] : c.tops) {
                 EXPECT_TRUE(Visible(page, box)) << box;
                 EXPECT_EQ(PlaceOf(page, box).top, top) << box;
                 EXPECT_EQ(PlaceOf(page, box).right - PlaceOf(page, box).left, 170) << box;
               }
               // Goes through the page's whole table, so a box that should be hidden is checked
               // too and not just the ones named in the row. Entries with id 0 have no box of
               // their own and are skipped.
               for (const auto& d : CSelectPrinterDriversDlg::kDriverBoxes)
                 if (d.id) {
                   EXPECT_EQ(Visible(page, d.id), (c.pdl & d.bit) != 0) << d.id;
                   EXPECT_EQ(CheckedOf(page, d.id), (c.selection & d.bit) ? TRUE : FALSE) << d.id;
                 }
             }),
             End()});
  }
}

// Clicks change the choice; Next by the flow and the install-now rule;
// nothing chosen keeps the page with its message.
TEST_F(DriverSelectionTest, ClicksAndNextHandTheChoiceOn) {
  Model().m_dwPdl = PDL_PCL | PDL_OSTREL | PDL_SCANNER;
  Model().m_nScanConnection = 1;
  // The clicks toggle the default choice. In the network flow it is OSTREL and the scanner:
  // clicking OSTREL leaves the scanner alone, which installs at once (43), while printer drivers
  // lead to 40. In the USB flow the network-only scanner is out, so the PCL click gives OSTREL and
  // PCL.
  struct Case {
    const char* name;
    LONG flow;
    std::vector<int> clicks;
    LONG next;
    DWORD pdl;
    const char16_t* button;
  } const cases[] = {
      {"network flow", 8, {}, 40, PDL_OSTREL | PDL_SCANNER, u"&Next >"},
      {"network flow, the scanner alone", 8, {kOstrelBox}, 43, PDL_SCANNER, u"Install Now"},
      {"network flow, PCL added", 8, {kPclBox}, 40, PDL_OSTREL | PDL_PCL | PDL_SCANNER, u"&Next >"},
      {"USB flow", 7, {kPclBox}, 43, PDL_OSTREL | PDL_PCL, u"Install Now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_flowInstall = c.flow == 7 ? INSTALL_USB : INSTALL_ETHERNET;
    app_.m_vecInstallPdl = {0};
    std::vector<pal::ui::Step> steps;
    for (int id : c.clicks) steps.push_back(pal::ui::Click(id));
    std::u16string button;
    // The button's text is read after the clicks and before Next, since it changes with the
    // choice: the scanner alone turns "Next" into "Install Now".
    steps.push_back(pal::ui::Call([&](HWND page) { button = LookAt(page).button; }));
    steps.push_back(pal::ui::Click(CSelectPrinterDriversDlg::kInstallId));
    EXPECT_EQ(Run(53, steps), c.next);
    EXPECT_EQ(button, c.button);
    EXPECT_EQ(app_.m_vecInstallPdl, std::vector<DWORD>{c.pdl});
    // The scanner travels twice, as a bit in the driver list and as this flag, and the two must
    // agree.
    EXPECT_EQ(app_.m_bInstallScannerDriver, (c.pdl & PDL_SCANNER) ? 1 : 0);
  }
  // Nothing chosen: the message, and the page stays.
  pal::ui::Reset();
  app_.m_flow = 8;
  app_.m_flowInstall = INSTALL_ETHERNET;
  // Both defaults of the network flow are clicked off first. After the message box has been closed
  // the page must still be there, so End(0) is what finally closes it.
  std::u16string message;
  bool stayed = false;
  EXPECT_EQ(Run(53, {pal::ui::Click(kOstrelBox), pal::ui::Click(CSelectPrinterDriversDlg::kScannerId),
                     pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),
                     pal::ui::Call([&](HWND box) { message = TextOf(box, 2002); }), pal::ui::Click(IDOK),
                     pal::ui::Call([&](HWND page) { stayed = PageOf<CSelectPrinterDriversDlg>(page) != nullptr; }),
                     End(0)}),
            0);
  EXPECT_EQ(message, u"Select at least one driver to install.");
  EXPECT_TRUE(stayed);
  // Back by the flow.
  struct Back {
    LONG flow, next;
  } const backs[] = {{5, 56}, {6, 57}, {7, 17}, {8, 39}, {1, 0}};
  for (const Back& b : backs) {
    pal::ui::Reset();
    app_.m_flow = b.flow;
    EXPECT_EQ(Run(53, {pal::ui::Click(CSelectPrinterDriversDlg::kBackId)}), b.next);
  }
}

// An existing port, or a chosen device that is a shared printer or on an
// existing port, cannot take the scanner driver: the box shows grey,
// unchecked and disabled with the message beside it.
TEST_F(DriverSelectionTest, SharedPrinterOrExistingPortDisablesTheScanner) {
  Model().m_dwPdl = PDL_PCL | PDL_SCANNER;
  Model().m_nScanConnection = 0;
  // A printer as the engine lists it, with its share and its existing port
  // (empty: none).
  auto listed = [](const std::u16string& ip, const std::u16string& unc, const std::u16string& existing) {
    std::u16string reply = DeviceReply(u"Orbel Lumeno 4100", u"00:1B:2C:3D:4E:" + ip.substr(ip.rfind(u'.') + 1), ip);
    for (const auto& [tag, text] : {std::pair{u"<unc_name><string>", unc}, {u"<exist_port_name><string>", existing}}) {
      const size_t from = reply.find(tag) + std::char_traits<char16_t>::length(tag);
      // Replaces what stands between the tag and the next closing tag. An empty text leaves an
      // empty element, which means no share or no existing port.
      reply.replace(from, reply.find(u"</string>", from) - from, text);
    }
    return reply;
  };
  struct Case {
    const char* name;
    LONG flow;
    std::vector<std::u16string> found;  // the discovery page's printers (flow 8)
    bool disabled;
  } const cases[] = {
      {"existing port", 5, {}, true},
      {"several models on an existing port", 6, {}, true},
      {"shared printer", 8, {listed(u"10.0.0.1", u"\\\\server\\Lumeno", u"")}, true},
      {"device on an existing port", 8, {listed(u"10.0.0.1", u"", u""), listed(u"10.0.0.2", u"", u"LPT1:")}, true},
      {"a network printer", 8, {listed(u"10.0.0.1", u"", u"")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_flowInstall = INSTALL_ETHERNET;
    // Devices of an earlier row would disable the scanner here too, so the list is emptied before
    // each case. The existing-port flows need none.
    app_.m_vecTargetDevices.clear();
    if (!c.found.empty()) {
      // The printers come in through the real discovery page instead of being written into the
      // app, so the share and port fields are parsed as in a normal run. One device with an
      // existing port is enough to disable the box for both.
      ASSERT_EQ(Discover(*engine_, c.found, &script_), 53);
      ASSERT_EQ(app_.m_vecTargetDevices.size(), c.found.size());
    }
    Run(53, {pal::ui::Call([&](HWND page) {
               EXPECT_TRUE(Visible(page, CSelectPrinterDriversDlg::kScannerId));
               EXPECT_EQ(Enabled(page, CSelectPrinterDriversDlg::kScannerId), !c.disabled);
               EXPECT_EQ(CheckedOf(page, CSelectPrinterDriversDlg::kScannerId), c.disabled ? FALSE : TRUE);
               EXPECT_EQ(Visible(page, CSelectPrinterDriversDlg::kScanDisabledId), c.disabled);
               EXPECT_EQ(LookAt(page).selection & PDL_SCANNER, c.disabled ? 0u : DWORD{PDL_SCANNER});
               const auto* box = Control<UXStyle::CUXRadioButton>(page, CSelectPrinterDriversDlg::kScannerId);
               ASSERT_NE(box, nullptr);
               EXPECT_EQ(box->GetColor(0) == 0xA6A6A6, c.disabled);
             }),
             End()});
  }
  app_.m_vecTargetDevices.clear();
}

// The supply monitor is offered for the language (or a neutral entry); its
// box writes the model's software choice; without it the software part and
// the drivers-and-software title are hidden.
TEST_F(DriverSelectionTest, SupplyMonitorFollowsItsLanguageList) {
  Model().m_dwPdl = PDL_PCL;
  app_.m_flow = 8;
  app_.m_flowInstall = INSTALL_ETHERNET;
  struct Case {
    const char* name;
    LanguageValueList paths;
    bool offered;
  } const cases[] = {
      {"German only, English UI", {{1031, u"monitor.exe"}}, false},
      {"English", {{1033, u"monitor.exe"}}, true},
      {"neutral", {{0, u"monitor.exe"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    Model().m_vecSupplyMonitorQsPath = c.paths;
    // Starts without a recorded choice, so the emptiness check at the end of the row shows that a
    // monitor that isn't offered writes nothing.
    Model().m_mapSoftwareSelection.clear();
    std::vector<pal::ui::Step> steps = {pal::ui::Call([&](HWND page) {
      // These four belong to the software part and come and go together. The plain title does the
      // opposite, and the line about scanning shows along with the software part.
      for (int id : {CSelectPrinterDriversDlg::kSupplyMonitorId, CSelectPrinterDriversDlg::kSoftwareHeadingId,
                     CSelectPrinterDriversDlg::kSoftwareTitleId, CSelectPrinterDriversDlg::kSoftwareNoticeId})
        EXPECT_EQ(Visible(page, id), c.offered) << id;
      EXPECT_EQ(Visible(page, CSelectPrinterDriversDlg::kTitleId), !c.offered);
      EXPECT_EQ(Visible(page, CSelectPrinterDriversDlg::kScanLineId), c.offered);
      EXPECT_EQ(CheckedOf(page, CSelectPrinterDriversDlg::kSupplyMonitorId), FALSE);
    })};
    if (c.offered) {
      steps.push_back(pal::ui::Click(CSelectPrinterDriversDlg::kSupplyMonitorId));
      // Indexing the map adds an entry when the key is absent. That does no harm here, where the
      // choice has been written, but the row without an offer must ask for empty() instead.
      steps.push_back(pal::ui::Call([&](HWND) { EXPECT_EQ(Model().m_mapSoftwareSelection[u"SupplyMonitor"], 1); }));
      // The second click takes the tick away again. The choice then stays in the map as 0 and is
      // not removed.
      steps.push_back(pal::ui::Click(CSelectPrinterDriversDlg::kSupplyMonitorId));
    }
    steps.push_back(End());
    Run(53, steps);
    if (c.offered) {
      EXPECT_EQ(Model().m_mapSoftwareSelection[u"SupplyMonitor"], 0);
    } else {
      EXPECT_TRUE(Model().m_mapSoftwareSelection.empty());
    }
  }
}

// A Japanese user interface widens the driver boxes but the PS ones; the
// page in Japanese and in English.
TEST_F(DriverSelectionTest, JapaneseWidensTheDriverBoxes) {
  Model().m_dwPdl = PDL_PCL | PDL_FAX | PDL_PS_COLOR | PDL_PCL_V4 | PDL_SCANNER;
  Model().m_nScanConnection = 0;
  Model().m_vecSupplyMonitorQsPath = {{0, u"monitor.exe"}};
  app_.m_flow = 7;
  app_.m_flowInstall = INSTALL_USB;
  // Japanese texts need 250 pixels for PCL and V4 and 290 for the fax box, while the PS box keeps
  // the 170 that English uses for each of them.
  struct Case {
    LANGID lang;
    int pcl, fax, ps, v4;
    const char* golden;
  } const cases[] = {{1041, 250, 290, 170, 250, "driver_selection_ja.png"},
                     {1033, 170, 170, 170, 170, "driver_selection_en.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    pal::ui::Reset();
    app_.m_wUILangID = c.lang;
    // The skin has its own language variable besides the app's, and both must agree for the page
    // to be laid out and drawn in one language. It is a global, so it is set back to 0 at the end.
    SkinUiLangId = c.lang;
    Run(53, {pal::ui::Call([&](HWND page) {
               auto width = [page](int id) { return PlaceOf(page, id).right - PlaceOf(page, id).left; };
               EXPECT_EQ(width(kPclBox), c.pcl);
               EXPECT_EQ(width(kFaxBox), c.fax);
               EXPECT_EQ(width(kPsBox), c.ps);
               EXPECT_EQ(width(kV4Box), c.v4);
               EXPECT_TRUE(MatchesGolden(page, c.golden));
             }),
             End()});
  }
  app_.m_wUILangID = 1033;
  SkinUiLangId = 0;
}

// In web-pack mode the web pack's PS kind is chosen as well.
TEST_F(DriverSelectionTest, WebPackChoosesItsPsKind) {
  Model().m_dwPdl = PDL_PCL | PDL_PS_J2;
  app_.m_flow = 8;
  app_.m_flowInstall = INSTALL_ETHERNET;
  app_.m_bWebPack = 1;
  // The list names PCL as well, which is the default choice anyway. What the test adds to the
  // normal selection is PS_J2, whose box must be ticked without a click.
  gINIFile->m_strWebPackPdl = u"PS_J2,PCL";
  DWORD selection = 0;
  Run(53, {pal::ui::Call([&](HWND page) {
             selection = LookAt(page).selection;
             EXPECT_EQ(CheckedOf(page, kPsJ2Box), TRUE);
           }),
           End()});
  EXPECT_EQ(selection, DWORD{PDL_PCL | PDL_PS_J2});
  app_.m_bWebPack = 0;
}

// ------------------------------------------ older drivers, the real engine --

// The install method's older-driver questions through the real gateway and
// engine, whose driver libraries (a scripted stand-in) answer whether the
// model's printer and scanner drivers are installed.
TEST_F(ElevationTest, OlderDriverQuestionsReachTheEnginesDriverLibraries) {
  fs::create_directories(SetupFolder() / "ComDLL" / "SubDLL");
  for (const char* name : {"drvupdate.dll", "drvsetup.dll"})
    fs::copy_file(SETUPENGINE_TEST_DRIVERLIB, SetupFolder() / "ComDLL" / "SubDLL" / name,
                  fs::copy_options::overwrite_existing);
  gINIFile = std::make_unique<CSetupIni>();
  ASSERT_TRUE(LoadGeneralSettings());
  struct Case {
    const char* printers;
    const char* scanners;
    LONG next;
    BOOL scanner;
  } const cases[] = {{"0", "0", 17, 0}, {"1", "0", 47, 0}, {"0", "1", 47, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "printers " << c.printers << ", scanners " << c.scanners);
    pal::ui::Reset();
    // The three printer kinds get the same answer, so a row says either that the model's printer
    // drivers are installed or that they are not. The expected pages match the scripted launcher
    // test: 17 for nothing older, 47 otherwise, with the scanner flag for an older scanner driver.
    for (const char16_t* kind : {u"Kind_PCL", u"Kind_FAX", u"Kind_PCL_V4"})
      WritePrivateProfileStringW(u"Printers", kind, pal::ToUtf16(c.printers).c_str(), u"C:\\driverlib.ini");
    WritePrivateProfileStringW(u"Scanner", u"SCAN", pal::ToUtf16(c.scanners).c_str(), u"C:\\driverlib.ini");
    CPellacoreApp app;
    CEngineGate gate;
    ASSERT_TRUE(gate.Initialize());
    // Borrowed from the local gateway, so it is cleared at the end of the row, after Terminate and
    // before either object is destroyed.
    app.m_pEngineGate = &gate;
    app.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    auto page = BuildPage(*FindPage(16));
    pal::ui::Queue(pal::ui::Click(CLauncherDlg::kPersonalId));
    pal::ui::Queue(pal::ui::Click(CLauncherDlg::kNextId));
    page->DoModal();
    EXPECT_EQ(page->m_nNextPage, c.next);
    EXPECT_EQ(app.m_bInstallScannerDriver, c.scanner);
    gate.Terminate();
    app.m_pEngineGate = nullptr;
  }
}

}  // namespace
}  // namespace pellacore::test
