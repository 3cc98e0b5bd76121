// The document and device sheets: their PROPSHEETUI reasons through the
// layer's host under both cores, and the sheet objects' own work (caller
// types, help file, the bidirectional program's counter, protected mode and
// the write-back by caller type).
#include <filesystem>

#include "DocPropFile.h"
#include "PropSheet.h"
#include "description/DxdSingleton.h"
#include "entry_fixture.h"
#include "model/DataMgrBinding.h"
#include "pal/files.h"
#include "pal/actctx.h"
#include "pal/controls.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

using entry_test::CoreKind;
using entry_test::EntryTest;
using entry_test::InstallOptions;

// ---------------------------------------------------------------- through the host

struct SheetCase {
  CoreKind kind;
  bool document;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << model_test::KindName(c.kind) << (c.document ? " document" : " device");
}

class SheetReasons : public EntryTest, public ::testing::WithParamInterface<SheetCase> {};

// The common property sheet's order once the pages apply twice: init,
// header, two results, destroy; each answered 0 with the sheet's title.
TEST_P(SheetReasons, RunInitHeaderTwoResultsAndDestroy) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host(GetParam().kind);
  const bool document = GetParam().document;
  EXPECT_EQ(host.ReplayPropertySheets(document, 0, 2), 0);
  const std::string entry = document ? "DocumentPropertySheets(" : "DevicePropertySheets(";
  EXPECT_EQ(CallsStartingWith(document ? "Document" : "Device"),
            (std::vector<std::string>{entry + "INIT) = 0x00000000 Result 0",
                                      entry + "GET_INFO_HEADER) = 0x00000000 Result 0",
                                      entry + "SET_RESULT) = 0x00000000 Result 0",
                                      entry + "SET_RESULT) = 0x00000000 Result 0",
                                      entry + "DESTROY) = 0x00000000 Result 0"}));
  EXPECT_EQ(CallsStartingWith("HideStandardUI"),
            std::vector<std::string>{document ? "HideStandardUI(OEMCUIP_DOCPROP) = S_OK"
                                              : "HideStandardUI(OEMCUIP_PRNPROP) = S_OK"});
  EXPECT_EQ(host.sheet_title(), u"OEM UI Page");
}

INSTANTIATE_TEST_SUITE_P(
    BothCoresBothSheets, SheetReasons,
    ::testing::Values(SheetCase{CoreKind::Unidrv, true}, SheetCase{CoreKind::Unidrv, false},
                      SheetCase{CoreKind::PostScript, true}, SheetCase{CoreKind::PostScript, false}),
    [](const auto& info) {
      return std::string(model_test::KindName(info.param.kind)) + (info.param.document ? "Document" : "Device");
    });

// The document sheet's tabs, in the layout's order.
const std::vector<std::u16string> kDocumentTabs = {
    u"Orbel Lumeno 4200", u"Finishing",      u"Layout",  u"Watermark/Form", u"Special Pages", u"Perfect Binding",
    u"Graphics",          u"Colour",         u"Image Settings", u"General", u"Advanced"};

// What the sheet showed: the names on its tabs, and the common-controls
// version of the page the user was on.
struct SheetSeen {
  std::vector<std::u16string> tabs;
  int version = 0;
};

std::vector<pal::ui::Step> LookThenOK(SheetSeen& seen) {
  return {pal::ui::Call([&seen](HWND sheet) {
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            seen.version = pal::ui::CommonControlsVersion(page);
            for (const auto& control : pal::ui::Describe(sheet).controls)
              if (control.class_name == u"SysTabControl32") seen.tabs = control.items;
          }),
          pal::ui::Click(IDOK)};
}

// Under the common property sheet the core adds none of its own pages
// beside the plug-in's: the sheet holds a page per tab of the layout, made
// with version 6 of the common controls, and OK applies the pages made.
TEST_F(EntryTest, TheDocumentSheetShowsEveryTabOfTheLayoutAndOKAppliesItsPages) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  pal::ui::Reset();
  SheetSeen seen;
  pal::ui::Queue(LookThenOK(seen));
  EXPECT_EQ(host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT), CPSUI_OK);
  EXPECT_EQ(seen.tabs, kDocumentTabs);
  EXPECT_EQ(seen.version, 6);
  EXPECT_EQ(CallsStartingWith("Document"),
            (std::vector<std::string>{"DocumentPropertySheets(INIT) = 0x00000000 Result 0",
                                      "DocumentPropertySheets(GET_INFO_HEADER) = 0x00000000 Result 0",
                                      // Only the page the user saw was made, and applies.
                                      "DocumentPropertySheets(SET_RESULT) = 0x00000000 Result 0",
                                      "DocumentPropertySheets(DESTROY) = 0x00000000 Result 0"}));
  pal::ui::Reset();
}

// The plug-in's header title stays its own: the window the user sees is
// titled by the core after the printer, as its preferences or properties in
// the user's interface language, the printer's name where that language puts
// it.
TEST_F(EntryTest, TheSheetsAreTitledAfterThePrinterNotThePluginsHeader) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  struct Case {
    const char* ui_language;
    bool document;
    const char16_t* caption;
  } cases[] = {
      // English first: the plug-in reads the language of its own texts once
      // per process, and the cases after change only the core's.
      {"0x0409", true, u"Lumeno Printing Preferences"},
      {"0x0409", false, u"Lumeno Properties"},
      {"0x0411", true, u"Lumeno 印刷設定"},
      {"0x0411", false, u"Lumenoのプロパティ"},
      {"0x0407", true, u"Druckeinstellungen für Lumeno"},
      {"0x0407", false, u"Eigenschaften von Lumeno"},
      {"0x040C", true, u"Options d'impression de Lumeno"},
      {"0x040C", false, u"Propriétés de Lumeno"},
      {"0x0804", true, u"Lumeno 打印首选项"},
      {"0x0804", false, u"Lumeno 属性"},
      {"0x0419", false, u"Свойства: Lumeno"},
      {"0x040E", false, u"Lumeno tulajdonságai"},
      {"0x0413", true, u"Lumeno Printing Preferences"},  // a language the system does not carry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ui_language) + (c.document ? " document sheet" : " device sheet"));
    sandbox_.Set("uilanguage", c.ui_language);
    pal::ui::Reset();
    std::u16string caption;
    pal::ui::Queue({pal::ui::Call([&caption](HWND sheet) {
                      WCHAR text[128] = {};
                      GetWindowTextW(sheet, text, 128);
                      caption = text;
                    }),
                    pal::ui::Click(IDCANCEL)});
    EXPECT_EQ(c.document ? host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT) : host.DevicePropertySheets(nullptr, 0),
              CPSUI_CANCEL);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(host.sheet_title(), u"OEM UI Page");
  }
  pal::ui::Reset();
}

// The controls a page lays side by side, read from its windows: each
// visible control but group boxes, which frame others.
std::vector<std::u16string> ControlsCoveringEachOther(HWND page, const std::u16string& tab) {
  std::vector<std::pair<int, RECT>> shown;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    WCHAR name[64] = {};
    GetClassNameW(child, name, 64);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (std::u16string(name) == u"Button" && (style & 0x0F) == BS_GROUPBOX) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    shown.emplace_back(GetDlgCtrlID(child), rect);
  }
  std::vector<std::u16string> covering;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const RECT& a = shown[i].second;
      const RECT& b = shown[j].second;
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        covering.push_back(tab + u": " + pal::ToUtf16(std::to_string(shown[i].first)) + u" and " +
                           pal::ToUtf16(std::to_string(shown[j].first)));
    }
  return covering;
}

// No control of a tab lies over another (the Basic tab's colour mode
// picture once lay over the end of the Collate box, which cut the
// picture's frame).
TEST_F(EntryTest, NoControlOfADocumentTabLiesOverAnother) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  pal::ui::Reset();
  std::vector<std::u16string> covering;
  std::vector<pal::ui::Step> steps;
  for (int index = 0; index < static_cast<int>(kDocumentTabs.size()); ++index) {
    steps.push_back(pal::ui::Select(IDD_PROPSHEET_TABS, index));
    steps.push_back(pal::ui::Call([&covering, index](HWND sheet) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      ASSERT_NE(page, nullptr);
      for (const auto& pair : ControlsCoveringEachOther(page, kDocumentTabs[index])) covering.push_back(pair);
    }));
  }
  steps.push_back(pal::ui::Click(IDCANCEL));
  pal::ui::Queue(steps);
  EXPECT_EQ(host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT), CPSUI_CANCEL);
  EXPECT_EQ(covering, std::vector<std::u16string>{});
  pal::ui::Reset();
}

// Every tab of both sheets visited twice, first to last and then last to
// first: a page met again shows as before and its windows still answer
// (a control that subclassed its window a second time would make the
// window's procedure call itself without end).
TEST_F(EntryTest, EveryTabOfBothSheetsCanBeVisitedTwiceInEitherOrder) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  for (bool document : {true, false}) {
    SCOPED_TRACE(document ? "document sheet" : "device sheet");
    auto show = [&] {
      return document ? host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT) : host.DevicePropertySheets(nullptr, 0);
    };
    pal::ui::Reset();
    SheetSeen first;
    pal::ui::Queue(LookThenOK(first));
    ASSERT_EQ(show(), CPSUI_OK);
    const int count = static_cast<int>(first.tabs.size());
    ASSERT_GT(count, 1);
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(backwards ? "last to first" : "first to last");
      std::vector<pal::ui::Step> steps;
      std::vector<std::u16string> visited;
      for (int round = 0; round < 2; ++round)
        for (int step = 0; step < count; ++step) {
          const int index = backwards ? count - 1 - step : step;
          steps.push_back(pal::ui::Select(IDD_PROPSHEET_TABS, index));
          steps.push_back(pal::ui::Call([&visited, &first, index](HWND sheet) {
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page, reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, index, 0)));
            const auto shown = SendMessageW(GetDlgItem(sheet, IDD_PROPSHEET_TABS), TCM_GETCURSEL, 0, 0);
            for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
              SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
            visited.push_back(shown >= 0 && shown < static_cast<LRESULT>(first.tabs.size()) ? first.tabs[shown] : u"");
          }));
        }
      steps.push_back(pal::ui::Click(IDOK));
      pal::ui::Reset();
      pal::ui::Queue(std::move(steps));
      EXPECT_EQ(show(), CPSUI_OK);
      ASSERT_EQ(visited.size(), 2u * count);
      for (int i = 0; i < 2 * count; ++i) {
        const int step = i % count;
        EXPECT_EQ(visited[i], first.tabs[backwards ? count - 1 - step : step]);
      }
    }
  }
  pal::ui::Reset();
}

// A driver that names the layer's coreui.dll as its configuration file
// shows its sheets through the plug-in set for the printer.
TEST_F(EntryTest, TheCoresUserInterfaceModuleRunsThePrintersSheets) {
  ASSERT_NE(Install(), nullptr);
  core_test::PutCopy(core_test::kStaging + u"coreui.dll", COREUI_MODULE);
  HANDLE bare = core_test::InstallDriver(u"Core UI Driver", {}, u"Other", u"kvdrv.dll", u"coreui.dll");
  ASSERT_NE(bare, nullptr);
  HMODULE coreui = LoadLibraryW((core_test::kDriverFolder + u"coreui.dll").c_str());
  ASSERT_NE(coreui, nullptr);
  auto document = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(coreui, "DrvDocumentPropertySheets"));
  auto device = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(coreui, "DrvDevicePropertySheets"));
  ASSERT_TRUE(document && device);
  model_test::Core core(CoreKind::Unidrv, entry_test::CoreFeatures());
  pal::printcore::SetPrinterUiPlugin(u"Lumeno", entry_test::kPlugin, core.unknown);
  pal::ui::Reset();

  std::u16string name = u"Lumeno";
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_, name.data(), nullptr, nullptr, 0, DM_USER_DEFAULT};
  DWORD result = 0;
  SheetSeen seen;
  pal::ui::Queue(LookThenOK(seen));
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, document, reinterpret_cast<LPARAM>(&header), &result), CPSUI_OK);
  EXPECT_EQ(seen.tabs, kDocumentTabs);
  DWORD count = 0xEEEEEEEE;
  EXPECT_TRUE(Kvpf::ReadPrinterUserDword(printer_, u"Printer Bidi", u"ReferenceCounter", &count))
      << "the document sheet was opened";
  EXPECT_EQ(count, 0u) << "and closed";
  DEVICEPROPERTYHEADER device_header{sizeof device_header, 0, printer_, name.data()};
  SheetSeen device_seen;
  pal::ui::Queue(LookThenOK(device_seen));
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, device, reinterpret_cast<LPARAM>(&device_header), &result), CPSUI_OK);
  EXPECT_EQ(device_seen.tabs, (std::vector<std::u16string>{u"Options", u"Lumeno Device Settings"}));
  EXPECT_EQ(device_seen.version, 6);

  std::u16string other = u"Other";
  DOCUMENTPROPERTYHEADER unknown{sizeof unknown, 0, bare, other.data(), nullptr, nullptr, 0, 0};
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, document, reinterpret_cast<LPARAM>(&unknown), &result),
            ERR_CPSUI_GETLASTERROR)
      << "a printer without a plug-in has no sheet";
  pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
  FreeLibrary(coreui);
  ClosePrinter(bare);
  pal::ui::Reset();
}

// ---------------------------------------------------------------- the right to change the printer

// The controls of the device sheet's Options tab.
constexpr int kFinisherBox = 2303, kPrinterSetupButton = 2304;
// The printer set-up sheet's pages: the paper size and source, and the
// binding margin with its unit's name and the unit.
constexpr int kSetupPaperSize = 2914, kSetupInputBin = 2915;
constexpr int kSetupMargin = 2924, kSetupMarginUnit = 2926, kSetupUnits = 2927;

// The Options tab as the user leaves it.
struct OptionsSeen {
  std::u16string finisher;
  bool finisher_enabled = false;
};

pal::ui::Step LookAtOptions(OptionsSeen& seen) {
  return pal::ui::Call([&seen](HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    const pal::ui::ControlShown finisher = pal::ui::DescribeControl(GetDlgItem(page, kFinisherBox));
    seen.finisher = finisher.text;
    seen.finisher_enabled = finisher.enabled;
  });
}

// The device sheet's printer is opened with the right to change it, so
// what OK chose is kept for the next sheet; a user without that right (the
// first row) gets the sheet to look at only, and nothing changes.
TEST_F(EntryTest, TheDeviceSheetKeepsWhatOKChoseAndIsReadOnlyToAUserWithoutTheRight) {
  ASSERT_NE(Install(), nullptr);
  const struct {
    const char* name;
    bool refused;
    bool enabled;
    const char16_t* kept;
  } cases[] = {
      {"a user who may only print", true, false, u"None"},
      {"a user who may change the printer", false, true, u"Booklet Finisher C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pal::spooler::SetAccessRefused(u"Lumeno", c.refused);
    auto& host = Host();
    pal::ui::Reset();
    OptionsSeen before;
    pal::ui::Queue({LookAtOptions(before), pal::ui::SelectText(kFinisherBox, u"Booklet Finisher C"),
                    pal::ui::Click(IDOK)});
    EXPECT_EQ(host.DevicePropertySheets(nullptr, 0), CPSUI_OK);
    EXPECT_EQ(before.finisher, u"None");
    EXPECT_EQ(before.finisher_enabled, c.enabled);
    pal::spooler::SetAccessRefused(u"Lumeno", false);

    auto& again = Host();
    OptionsSeen after;
    pal::ui::Queue({LookAtOptions(after), pal::ui::Click(IDCANCEL)});
    again.DevicePropertySheets(nullptr, 0);
    EXPECT_EQ(after.finisher, c.kept);
    EXPECT_TRUE(after.finisher_enabled);
    pal::ui::Reset();
  }
}

// The Options tab's buttons open the installable options and the
// bidirectional communication with the printer, each on its own dialog.
TEST_F(EntryTest, TheOptionsTabOpensTheInstallableOptionsAndTheBidirectionalCommunication) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  pal::ui::Reset();
  const struct {
    int button;
    const char16_t* dialog;
    int first_control;  // one of the dialog's own controls
  } cases[] = {
      {2307, u"Installable Options", 7643},
      {2308, u"Bidirectional Communication", 7663},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.dialog));
    pal::ui::Step cancel = pal::ui::Click(IDCANCEL);
    cancel.window = c.dialog;
    pal::ui::Queue({pal::ui::Click(c.button), cancel, pal::ui::Click(IDCANCEL)});
    host.DevicePropertySheets(nullptr, 0);
    bool opened = false;
    for (const auto& shown : pal::ui::Shown())
      if (shown.caption == c.dialog) {
        opened = true;
        EXPECT_FALSE(shown.closed_by_driver);
        EXPECT_NE(shown.Control(c.first_control), nullptr);
      }
    EXPECT_TRUE(opened);
    pal::ui::Reset();
  }
}

// The printer set-up button of the Options tab opens its sheet at the
// units page. The binding margin typed there in millimetres is shown in
// inches and in points once the user picks them, beside the unit's name; the paper page
// lists the printer's sizes and sources to choose from. The pages' settings
// are the printer's: OK on both sheets keeps them in its printer data, and
// the next device sheet shows them.
TEST_F(EntryTest, ThePrinterSetupSheetSetsTheBindingMarginInTheChosenUnitAndThePaper) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  pal::ui::Reset();
  struct Seen {
    std::u16string margin, unit, page;
    std::vector<std::u16string> sizes, sources;
  } first, inches, points, after;
  const auto look = [](Seen& seen) {
    return pal::ui::Call([&seen](HWND sheet) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      WCHAR title[64] = {};
      GetWindowTextW(page, title, 64);
      seen.page = title;
      seen.margin = pal::ui::DescribeControl(GetDlgItem(page, kSetupMargin)).text;
      seen.unit = pal::ui::DescribeControl(GetDlgItem(page, kSetupMarginUnit)).text;
    });
  };
  const auto paper = [](Seen& seen) {
    return pal::ui::Call([&seen](HWND sheet) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      seen.sizes = pal::ui::DescribeControl(GetDlgItem(page, kSetupPaperSize)).items;
      seen.sources = pal::ui::DescribeControl(GetDlgItem(page, kSetupInputBin)).items;
    });
  };
  pal::ui::Queue({pal::ui::Click(kPrinterSetupButton), look(first), pal::ui::SelectText(kSetupUnits, u"mm"),
                  pal::ui::Click(kSetupMargin),
                  pal::ui::SetText(kSetupMargin, u"12"), pal::ui::SelectText(kSetupUnits, u"in"), look(inches),
                  pal::ui::SelectText(kSetupUnits, u"pt"), look(points),
                  pal::ui::Select(IDD_PROPSHEET_TABS, 0), paper(after), pal::ui::SelectText(kSetupPaperSize, u"A3"),
                  pal::ui::SelectText(kSetupInputBin, u"Tray 2"), pal::ui::Click(IDOK), pal::ui::Click(IDOK)});
  EXPECT_EQ(host.DevicePropertySheets(nullptr, 0), CPSUI_OK);
  for (const auto& shown : pal::ui::Shown())
    for (const auto& note : shown.notes) ADD_FAILURE() << "the user could not: " << pal::ToUtf8(note);
  EXPECT_EQ(first.page, u"Units");
  // The user's locale measures in inches.
  EXPECT_EQ(first.margin, u"0.0");
  EXPECT_EQ(first.unit, u"in");
  EXPECT_EQ(inches.margin, u"0.5") << "12 mm";
  EXPECT_EQ(inches.unit, u"in");
  EXPECT_EQ(points.margin, u"34");
  EXPECT_EQ(points.unit, u"pt");
  EXPECT_NE(std::find(after.sizes.begin(), after.sizes.end(), u"A3"), after.sizes.end());
  EXPECT_NE(std::find(after.sources.begin(), after.sources.end(), u"Tray 2"), after.sources.end());
  pal::ui::Reset();

  // The next device sheet.
  auto& again = Host();
  Seen kept, kept_paper;
  pal::ui::Queue({pal::ui::Click(kPrinterSetupButton), look(kept), pal::ui::Select(IDD_PROPSHEET_TABS, 0),
                  pal::ui::Call([&](HWND sheet) {
                    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                    kept_paper.margin = pal::ui::DescribeControl(GetDlgItem(page, kSetupPaperSize)).text;
                    kept_paper.unit = pal::ui::DescribeControl(GetDlgItem(page, kSetupInputBin)).text;
                  }),
                  pal::ui::Click(IDCANCEL), pal::ui::Click(IDCANCEL)});
  again.DevicePropertySheets(nullptr, 0);
  EXPECT_EQ(kept.margin, u"0.5");
  EXPECT_EQ(kept.unit, u"in");
  EXPECT_EQ(kept_paper.margin, u"A3");
  EXPECT_EQ(kept_paper.unit, u"Tray 2");
  pal::ui::Reset();
}

// The parameter block of the core's sheet call for a printer.
struct SheetCall {
  explicit SheetCall(HANDLE printer, std::u16string printer_name, WORD version = PROPSHEETUI_INFO_VERSION)
      : name(std::move(printer_name)) {
    params.cbSize = sizeof params;
    params.hPrinter = printer;
    params.pPrinterName = name.data();
    info.cbSize = sizeof info;
    info.Version = version;
    info.lParamInit = reinterpret_cast<LPARAM>(&params);
  }
  std::u16string name;
  OEMUIPSPARAM params{};
  PROPSHEETUI_INFO info{};
  PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, nullptr, nullptr, {}};
};

TEST_F(EntryTest, CallsThatAreNoSheetCallsAreRefusedWithResultUntouched) {
  ASSERT_NE(Install(), nullptr);
  IPrintOemUI2* ui = Host().plugin();
  for (bool document : {true, false}) {
    SCOPED_TRACE(document ? "document" : "device");
    auto call = [&](PROPSHEETUI_INFO* info, LPARAM lparam) {
      return document ? ui->DocumentPropertySheets(info, lparam) : ui->DevicePropertySheets(info, lparam);
    };
    SheetCall newer(printer_, u"Lumeno", 0x0101);
    newer.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    newer.info.Result = 77;
    SetLastError(0);
    EXPECT_EQ(call(&newer.info, reinterpret_cast<LPARAM>(&newer.header)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(newer.info.Result, 77u);
    EXPECT_EQ(newer.header.pTitle, nullptr);

    SheetCall other(printer_, u"Lumeno");
    other.info.Reason = 9;
    other.info.Result = 77;
    EXPECT_EQ(call(&other.info, 0), 0) << "an unknown reason";
    EXPECT_EQ(other.info.Result, 0u);
    EXPECT_EQ(call(nullptr, 0), 0);
  }
}

// The first printer the process meets names no description.
TEST_F(EntryTest, APrinterWithoutDescriptionGetsNoSheetAndALaterUsablePrinterDoes) {
  ASSERT_NE(Install(), nullptr);
  HANDLE bare = core_test::InstallDriver(u"Bare Driver", {}, u"Bare");
  ASSERT_NE(bare, nullptr);
  auto& host = Host();
  IPrintOemUI2* ui = NewObject();
  ASSERT_NE(ui, nullptr);
  ASSERT_EQ(ui->PublishDriverInterface(core_->uni), S_OK);
  SheetCall none(bare, u"Bare");
  none.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(ui->DocumentPropertySheets(&none.info, reinterpret_cast<LPARAM>(&none.header)), 0);
  EXPECT_EQ(none.header.pTitle, nullptr) << "no sheet answered";

  SheetCall usable(printer_, u"Lumeno");
  usable.params.pPublicDM = reinterpret_cast<DEVMODEW*>(host.devmode().data());
  usable.params.pOEMDM = host.devmode().data() + host.devmode().size() - host.private_size();
  usable.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(ui->DocumentPropertySheets(&usable.info, reinterpret_cast<LPARAM>(&usable.header)), 0);
  ui->Release();
  ASSERT_NE(usable.header.pTitle, nullptr);
  EXPECT_EQ(std::u16string(usable.header.pTitle), u"OEM UI Page");
  ClosePrinter(bare);
}

// ---------------------------------------------------------------- the sheet objects

// A sheet's data manager over the sample's settings, bound as the IOemUI
// object binds its own.
class SheetObjects : public EntryTest {
 protected:
  void SetUp() override { ASSERT_NE(Install(), nullptr); }
  void TearDown() override {
    if (data_) Kvpf::CDataMgrBinding::Unbind(*data_);
    data_.reset();
    manager_.reset();
    EntryTest::TearDown();
  }
  void Bind(CoreKind kind = CoreKind::Unidrv) {
    core_ = std::make_unique<model_test::Core>(kind, entry_test::CoreFeatures());
    public_ = pal::printcore::CoreDevmode(core_->unknown, u"Lumeno");
    manager_ = model_test::MakeManager(*core_, printer_, loader_, reinterpret_cast<DEVMODEW*>(public_.data()), &part_);
    data_ = std::make_unique<Kvpf::CDataMgr>();
    binding_.Bind(*data_, manager_.get(), true);
    name_ = u"Lumeno";
    params_.cbSize = sizeof params_;
    params_.hPrinter = printer_;
    params_.pPrinterName = name_.data();
    params_.pPublicDM = reinterpret_cast<DEVMODEW*>(public_.data());
  }
  std::string Value(const char* feature) {
    std::string value;
    data_->GetValue(feature, value);
    return value;
  }
  // The setting as a new document reads it from the printer.
  std::string Stored(const char* feature) {
    auto fresh = model_test::MakeManager(*core_, printer_, loader_);
    std::string value;
    fresh->GetValue(feature, value);
    return value;
  }
  LONG Reason(Kvpf::CPropSheet& sheet, WORD reason, LPARAM lparam = 0) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Reason = reason;
    info.lParamInit = reinterpret_cast<LPARAM>(&params_);
    return sheet.OnPropSheetUI(&info, lparam);
  }
  LONG SetResult(Kvpf::CPropSheet& sheet) {
    SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, nullptr, CPSUI_OK};
    return Reason(sheet, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
  }
  DWORD Counter() {
    DWORD count = 0xEEEEEEEE;
    Kvpf::ReadPrinterUserDword(printer_, u"Printer Bidi", u"ReferenceCounter", &count);
    return count;
  }

  Kvpf::CDXDSingleton loader_;
  model_test::PrivatePart part_;
  std::vector<BYTE> public_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> manager_;
  std::unique_ptr<Kvpf::CDataMgr> data_;
  Kvpf::CDataMgrBinding binding_;
  std::u16string name_;
  OEMUIPSPARAM params_{};
};

// A window chain as a sheet sits in it: the sheet's page under the sheet's
// frame under a top-level window whose own title is never read.
struct WindowChain {
  explicit WindowChain(const char16_t* frame_title) {
    top = CreateWindowExW(0, u"Static", u"Printing Defaults", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
    frame = CreateWindowExW(0, u"Static", frame_title, WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    page = CreateWindowExW(0, u"Static", u"Page", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
  }
  ~WindowChain() { DestroyWindow(top); }
  HWND top, frame, page;
};

TEST_F(SheetObjects, CallerTypesComeFromTheSheetKindFlagsAndTheFramesTitle) {
  Bind();
  struct Case {
    const char* name;
    int ui_kind;
    bool with_params;
    DWORD flags;
    const char16_t* frame_title;
    int caller;
    int match;
    bool permission;
  } cases[] = {
      {"device sheet", Kvpf::kUiDevice, true, 0, u"Lumeno Properties", 0, 0, true},
      {"device sheet without permission", Kvpf::kUiDevice, true, DPS_NOPERMISSION, u"Lumeno Properties", 0, 0, false},
      {"user defaults under a printing-defaults frame", Kvpf::kUiDocument, true, DM_USER_DEFAULT,
       u"Lumeno Printing Defaults", 1, 2, true},
      {"user defaults elsewhere", Kvpf::kUiDocument, true, DM_USER_DEFAULT, u"Lumeno Printing Preferences", 2, 1,
       true},
      {"an application's document", Kvpf::kUiDocument, true, DM_NOPERMISSION, u"Printing Defaults", 3, 0, false},
      {"no sheet parameters", Kvpf::kUiDocument, false, 0, u"Printing Defaults", 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params_.dwFlags = c.flags;
    Kvpf::CSystemUIInfo info(nullptr, c.with_params ? &params_ : nullptr, nullptr, c.ui_kind);
    EXPECT_EQ(info.permission, c.permission);
    WindowChain chain(c.frame_title);
    int match = -1;
    EXPECT_EQ(info.GetCallerType(chain.page, &match), c.caller);
    EXPECT_EQ(match, c.match);
    WindowChain other(u"Lumeno Printing Defaults");
    EXPECT_EQ(info.GetCallerType(other.page, nullptr), c.caller) << "asked once and kept";
  }
}

class HelpFile : public SheetObjects, public ::testing::WithParamInterface<std::pair<const char*, const char16_t*>> {
 protected:
  void SetUp() override {}
};

// Dependent files a_1041.chm and b.chm: the user's UI language picks its
// own file, any other language the shorter path.
TEST_P(HelpFile, TheLanguagesFileElseTheShortestPath) {
  sandbox_.Set("uilanguage", GetParam().first);
  // The driver reads the language once per process.
  if (Kvpf::GetUserUILanguage() != std::stoul(GetParam().first, nullptr, 16))
    GTEST_SKIP() << "this process fixed its UI language before";
  ASSERT_NE(Install({"0", {u"a_1041.chm", u"b.chm"}}), nullptr);
  Bind();
  Kvpf::CSystemUIInfo info(nullptr, &params_, nullptr, Kvpf::kUiDocument);
  std::u16string name;
  ASSERT_TRUE(info.GetHelpFileName(name));
  EXPECT_EQ(name, core_test::kDriverFolder + GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(UiLanguages, HelpFile,
                         ::testing::Values(std::pair{"0x0411", u"a_1041.chm"}, std::pair{"0x0409", u"b.chm"}),
                         [](const auto& info) { return std::string(info.param.first + 2); });

TEST_F(SheetObjects, ThePrintersHelpFileIsTheSamplesOwn) {
  Bind();
  Kvpf::CSystemUIInfo info(nullptr, &params_, nullptr, Kvpf::kUiDocument);
  std::u16string name;
  EXPECT_TRUE(info.GetHelpFileName(name));
  EXPECT_EQ(name, core_test::kDriverFolder + u"Lumeno4200.chm");
}

class WithoutHelpFile : public SheetObjects {
 protected:
  void SetUp() override { ASSERT_NE(Install({"0", {}, false}), nullptr); }
};

TEST_F(WithoutHelpFile, APrinterWithoutHelpFilesHasNone) {
  Bind();
  Kvpf::CSystemUIInfo info(nullptr, &params_, nullptr, Kvpf::kUiDocument);
  std::u16string name = u"x";
  EXPECT_FALSE(info.GetHelpFileName(name));
  EXPECT_TRUE(name.empty());
}

// Each open document sheet holds one count; the count never goes below 0
// and a decrement at 0 writes nothing.
TEST_F(SheetObjects, EachOpenDocumentSheetHoldsOneBidiCount) {
  Bind();
  {
    Kvpf::CDocumentPropSheet first(nullptr, &params_, nullptr, data_.get());
    Kvpf::CDocumentPropSheet second(nullptr, &params_, nullptr, data_.get());
    Kvpf::CDevicePropSheet device(nullptr, &params_, nullptr, data_.get());
    EXPECT_EQ(Reason(first, PROPSHEETUI_REASON_INIT), 0);
    EXPECT_EQ(Reason(second, PROPSHEETUI_REASON_INIT), 0);
    EXPECT_EQ(Reason(device, PROPSHEETUI_REASON_INIT), 0);
    EXPECT_EQ(Counter(), 2u);
    EXPECT_EQ(Reason(first, PROPSHEETUI_REASON_DESTROY), 0);
    EXPECT_EQ(Counter(), 1u);
    // The second sheet is never destroyed by the core: its object gives
    // the count back.
  }
  EXPECT_EQ(Counter(), 0u);
  Kvpf::CBidiReferenceCounter counter(printer_, u"Printer Bidi");
  EXPECT_FALSE(counter.DecrementBidiReferenceCounter());
  EXPECT_EQ(Counter(), 0u);
  ASSERT_TRUE(Kvpf::DeletePrinterUserValue(printer_, u"Printer Bidi", u"ReferenceCounter"));
  EXPECT_FALSE(counter.DecrementBidiReferenceCounter());
  EXPECT_EQ(Counter(), 0xEEEEEEEEu) << "nothing written";
}

TEST_F(SheetObjects, AProtectedModeBrowserLosesTheUsersWatermarksAndForms) {
  Bind();
  const std::u16string root = Kvpf::GetUserRegistryRoot(printer_);
  ASSERT_FALSE(root.empty());
  for (const char16_t* key : {u"\\WaterMark", u"\\CustomForms", u"\\Favorite"})
    ASSERT_TRUE(Kvpf::WriteUserRegistryDword(root + key, u"Kept", 1));
  auto exists = [&](const char16_t* key) {
    DWORD value = 0;
    return Kvpf::ReadUserRegistryDword(root + key, u"Kept", &value);
  };
  {
    Kvpf::CDocumentPropSheet sheet(nullptr, &params_, nullptr, data_.get());
    Reason(sheet, PROPSHEETUI_REASON_INIT);
    EXPECT_EQ(Value("IsIEProtectedProcess"), "False");
    EXPECT_TRUE(exists(u"\\WaterMark"));
    Reason(sheet, PROPSHEETUI_REASON_DESTROY);
  }
  core_test::PutCopy(u"C:\\Windows\\System32\\ieframe.dll", IEFRAME_STANDIN);
  Kvpf::CDocumentPropSheet sheet(nullptr, &params_, nullptr, data_.get());
  Reason(sheet, PROPSHEETUI_REASON_INIT);
  EXPECT_EQ(Value("IsIEProtectedProcess"), "True");
  EXPECT_FALSE(exists(u"\\WaterMark"));
  EXPECT_FALSE(exists(u"\\CustomForms"));
  EXPECT_TRUE(exists(u"\\Favorite")) << "only the two keys go";
  Reason(sheet, PROPSHEETUI_REASON_DESTROY);
}

TEST_F(SheetObjects, TheTabsOfEachSheetComeFromItsLayoutRoot) {
  Bind();
  std::list<std::string> doc, dev;
  data_->EnumTabs("DOCPROP", doc);
  data_->EnumTabs("DEVPROP", dev);
  ASSERT_FALSE(doc.empty());
  Kvpf::CDocumentPropSheet document(nullptr, &params_, nullptr, data_.get());
  Kvpf::CDevicePropSheet device(nullptr, &params_, nullptr, data_.get());
  Reason(document, PROPSHEETUI_REASON_INIT);
  Reason(device, PROPSHEETUI_REASON_INIT);
  EXPECT_EQ(document.tabNames(), std::vector<std::string>(doc.begin(), doc.end()));
  EXPECT_EQ(device.tabNames(), std::vector<std::string>(dev.begin(), dev.end()));
  Reason(document, PROPSHEETUI_REASON_DESTROY);
  Reason(device, PROPSHEETUI_REASON_DESTROY);
}

// ---------------------------------------------------------------- write-back

std::u16string TempFolder() {
  WCHAR folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::u16string(pal::WideView(folder));
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Each caller type writes where it belongs: the printer's installed options
// from the device sheet only, the preference mark from the printing
// preferences, an application's settings into a document-property file.
TEST_F(SheetObjects, SetResultWritesBackByCallerType) {
  Bind();
  struct Case {
    const char* name;
    int ui_kind;
    int caller;
    const char* hard_disk_stored;
    const char* preference;
    bool doc_prop_file;
  } cases[] = {
      {"printer properties", Kvpf::kUiDevice, 0, "False", "False", false},
      {"printing defaults", Kvpf::kUiDocument, 1, "True", "False", false},
      {"printing preferences", Kvpf::kUiDocument, 2, "True", "True", false},
      {"an application's document", Kvpf::kUiDocument, 3, "True", "False", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data_->SetValue("HardDisk", "True");
    manager_->SaveSettings(printer_, 0);
    data_->SetValue("PrinterPreference", "False");
    data_->SetValueW("DocPropFileName", u"");
    std::unique_ptr<Kvpf::CPropSheet> sheet;
    if (c.ui_kind == Kvpf::kUiDevice)
      sheet = std::make_unique<Kvpf::CDevicePropSheet>(nullptr, &params_, nullptr, data_.get());
    else
      sheet = std::make_unique<Kvpf::CDocumentPropSheet>(nullptr, &params_, nullptr, data_.get());
    Reason(*sheet, PROPSHEETUI_REASON_INIT);
    sheet->uiInfo().callerType = c.caller;  // as the first tab's opening checks set it
    data_->SetValue("HardDisk", "False");
    EXPECT_EQ(SetResult(*sheet), 0);
    EXPECT_EQ(Stored("HardDisk"), c.hard_disk_stored);
    EXPECT_EQ(Value("PrinterPreference"), c.preference);
    std::u16string file;
    data_->GetValueW("DocPropFileName", file);
    if (c.doc_prop_file) {
      EXPECT_TRUE(Kvpf::IsDriverTempFile(file, u"kv")) << pal::ToUtf8(file);
      EXPECT_TRUE(Exists(file));
      EXPECT_EQ(SetResult(*sheet), 0);
      std::u16string again;
      data_->GetValueW("DocPropFileName", again);
      EXPECT_EQ(again, file) << "a second result keeps the file";
    } else {
      EXPECT_EQ(file, u"");
    }
    Reason(*sheet, PROPSHEETUI_REASON_DESTROY);
  }
}

// The device's capability answers are rewritten from the device sheet only by
// a user who may change its settings; the refresh clears the marks of what
// changed, which a sheet to look at only leaves for the next one.
TEST_F(SheetObjects, ADeviceSheetWithoutPermissionLeavesTheDevicesAnswersAlone) {
  Bind();
  for (const bool permission : {false, true}) {
    SCOPED_TRACE(permission ? "with permission" : "without permission");
    ASSERT_EQ(data_->SetValue("CapsPapersChanged", "On"), S_OK);
    params_.dwFlags = permission ? 0 : DPS_NOPERMISSION;
    Kvpf::CDevicePropSheet sheet(nullptr, &params_, nullptr, data_.get());
    Reason(sheet, PROPSHEETUI_REASON_INIT);
    ASSERT_EQ(sheet.uiInfo().permission, permission);
    sheet.uiInfo().callerType = 0;  // as the first tab's opening checks set it
    EXPECT_EQ(SetResult(sheet), 0);
    EXPECT_EQ(Value("CapsPapersChanged"), permission ? "Off" : "On");
    Reason(sheet, PROPSHEETUI_REASON_DESTROY);
  }
}

// The file a document names is taken only when it is one of the driver's own
// temporary files and still there; any other path gets a new file.
TEST_F(SheetObjects, AnApplicationsSheetReplacesADocPropFileItCannotTrust) {
  Bind();
  const std::u16string temp = TempFolder();
  core_test::PutText(u"C:\\Windows\\win.ini", "[fonts]\r\n");
  core_test::PutText(temp + u"other.tmp", "");
  struct Case {
    const char* name;
    std::u16string named;
    bool kept;
  } cases[] = {
      {"a missing temporary file", temp + u"kv0001.tmp", false},
      {"a file outside the temporary folder", u"C:\\Windows\\win.ini", false},
      {"a temporary file of another program", temp + u"other.tmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kvpf::CDocumentPropSheet sheet(nullptr, &params_, nullptr, data_.get());
    Reason(sheet, PROPSHEETUI_REASON_INIT);
    sheet.uiInfo().callerType = Kvpf::kCallerApplication;
    data_->SetValueW("DocPropFileName", c.named);
    EXPECT_EQ(SetResult(sheet), 0);
    std::u16string file;
    data_->GetValueW("DocPropFileName", file);
    EXPECT_NE(file, c.named);
    EXPECT_TRUE(Kvpf::IsDriverTempFile(file, u"kv") && Exists(file)) << pal::ToUtf8(file);
    Reason(sheet, PROPSHEETUI_REASON_DESTROY);
  }
  EXPECT_EQ(core_test::ReadText(u"C:\\Windows\\win.ini"), "[fonts]\r\n") << "never written";
}

}  // namespace
