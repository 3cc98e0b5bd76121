// What a user picks on the document sheet is what the printer gets: the
// sheet runs through the layer's user-interface host with the scripted user
// picking settings on its tabs and pressing OK; the DEVMODE it hands back is
// printed on both roads an application takes (the printer DC, whose
// document events reach the user-interface plug-in through coreui.dll, and
// the print-core host), and each job is read back by the test decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SampleDriver.h"
#include "UICmdFavorite.h"
#include "job/SPSummaryRecord.h"
#include "job_settings.h"
#include "model/DataMgr.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/printhost.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sandbox.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace {

namespace ui = pal::ui;
using pal::printcore::CoreKind;

// The document sheet's tabs, in the layout's order, and the controls the
// user picks from (the model's dialog items).
enum Tab { kBasic = 0, kFinishing = 1, kLayout = 2, kWatermarkForm = 3, kSpecialPages = 4, kColour = 7 };
constexpr int kPaperSize = 2102, kInputBin = 2104, kDuplexLong = 2107, kDuplexShort = 2108, kCopies = 7003,
              kCollate = 7006;
constexpr int kStaple = 2202, kOutputBin = 2204, kBooklet = 2206, kMultipleUp = 2208, kOutputColor = 6851;
constexpr int kFinishingMenu = 2220, kJobType = 2214, kJobTypeSetup = 2224;
constexpr int kPoster = 7403;
// The Colour tab's print quality, and the button to its print details
// dialog with the binding margin.
constexpr int kPrintQuality = 8680, kPrintDetails = 8683, kDetailsMargin = 2410, kDetailsMarginPosition = 2413;
// The custom size dialog the paper list's last entry opens: the width, the
// length and the unit they are typed in.
constexpr int kCustomWidth = 3602, kCustomLength = 3606, kCustomInMillimetres = 3610;
// The Basic tab's favorites.
constexpr int kFavorites = 6600;
// The secure print dialog the job type opens.
constexpr int kSecureUser = 6104, kSecurePasscode = 6106;
// The sample print dialog's user.
constexpr int kSampleUser = 6152;

// The Special Pages tab's buttons, and the add dialogs' controls they open:
// the covers, the front cover's printing and the pages after which sheets
// go in, and the buttons that drop each dialog's paper menu.
constexpr int kAddCovers = 8482, kAddInserts = 8483, kAddExceptions = 8484;
constexpr int kCoverOptions = 3302, kCoverPaper = 3305, kCoverPrinting = 3307;
constexpr int kInsertPages = 3344, kInsertPaper = 3350, kExceptionPages = 3382, kExceptionDuplex = 3384;

// The device sheet's tab and the installed finisher.
constexpr int kConfiguration = 0, kFinisher = 2303;

// One act of the user on the sheet: on a tab, pick an item of a combo box
// by its text, type into a box, click a button, pick an item of the menu a
// button dropped by its text, or answer the message the sheet shows with OK.
struct Pick {
  enum Kind { Choose, Type, Click, Item, Answer } kind;
  Tab tab;
  int id;
  std::u16string text;
};
Pick Choose(Tab tab, int id, std::u16string text) { return {Pick::Choose, tab, id, std::move(text)}; }
Pick TypeIn(Tab tab, int id, std::u16string text) { return {Pick::Type, tab, id, std::move(text)}; }
Pick Press(Tab tab, int id) { return {Pick::Click, tab, id, {}}; }
Pick MenuItem(Tab tab, std::u16string text) { return {Pick::Item, tab, 0, std::move(text)}; }
Pick AnswerOk(Tab tab) { return {Pick::Answer, tab, IDOK, {}}; }

using Settings = std::vector<std::pair<std::string, std::string>>;

struct Row {
  const char* name;
  std::vector<Pick> picks;
  Settings settings;               // the DEVMODE after OK: feature, option
  std::vector<std::string> head;   // lines of the decoded job's head
  int paper = -1;                  // the page set-ups' paper size code (-1: not asked)
  int source = -1;                 // their paper source byte (-1: not asked)
  std::vector<std::string> tail;   // lines of the job's end
  std::vector<Pick> device = {};   // picks on the device sheet first (the printer's installed options)
  std::u16string message = {};     // a message the sheet showed, whole (empty: not asked)
  std::vector<std::string> special = {};  // the DEVMODE's special pages, in the list's order
  std::vector<std::string> ticket = {};   // the job ticket's values (empty: the job has none)
  SIZE custom = {};                       // the public DEVMODE's paper width and length (0: not asked)
  int dpi = 0;  // the resolution the page is laid out and imaged at (0: not asked)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The document the application prints: one page with a box on it.
const char kScript[] =
    "document \"Leaflet\"\n"
    "page\n"
    "color 204080\n"
    "rect 300 300 900 400\n"
    "endpage\n"
    "enddocument\n";

std::string SpoolText(DWORD job) {
  std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SheetRoads : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    using namespace core_test;
    core_ = pal::printcore::CreatePrintCore(engine_test::SampleCoreModel(), CoreKind::Unidrv);
    // The printer's core serves both its sheets and its DCs.
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", pal::ToWindowsPath(UIPLUG_MODULE), core_);
    pal::printcore::SetPrinterCore(u"Lumeno", core_);
    sample_ = engine_test::SampleBehindCoreUi();
    ASSERT_NE(sample_, nullptr);
    ui::Reset();
  }
  void TearDown() override {
    ui::Reset();
    host_.reset();
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    pal::printcore::SetPrinterCore(u"Lumeno", nullptr);
    sample_.reset();
    if (core_) core_->Release();
  }

  // The document sheet as an application opens it; the user makes the
  // picks and leaves with `leave` (IDOK or IDCANCEL). The sheet's DEVMODE.
  std::vector<BYTE> RunSheet(const std::vector<Pick>& picks, int leave = IDOK) {
    Host();
    Queue(picks, leave);
    const LONG answer = host_->DocumentPropertySheets(nullptr, 0);
    EXPECT_EQ(answer, leave == IDOK ? CPSUI_OK : CPSUI_CANCEL);
    ExpectEveryStepTaken();
    return host_->devmode();
  }

  // The printer's device sheet, left with OK; opened as the printers folder
  // opens it, by a host of its own.
  void RunDeviceSheet(const std::vector<Pick>& picks) {
    Host();
    Queue(picks, IDOK);
    EXPECT_EQ(host_->DevicePropertySheets(nullptr, 0), CPSUI_OK);
    ExpectEveryStepTaken();
    ui::Reset();
    host_.reset();
  }

  static void ExpectEveryStepTaken() {
    for (const auto& shown : ui::Shown())
      for (const auto& note : shown.notes) ADD_FAILURE() << "the user could not: " << pal::ToUtf8(note);
  }

  void Host() {
    if (host_) return;
    host_ = pal::printcore::CreateUiHost({u"Lumeno", pal::ToWindowsPath(UIPLUG_MODULE), core_, {}});
    EXPECT_TRUE(host_->Load()) << host_->message();
  }

  static void Queue(const std::vector<Pick>& picks, int leave) {
    std::vector<ui::Step> steps;
    int tab = -1;
    for (const Pick& pick : picks) {
      if (pick.tab != tab) steps.push_back(ui::Select(IDD_PROPSHEET_TABS, tab = pick.tab));
      switch (pick.kind) {
        case Pick::Choose: steps.push_back(ui::SelectText(pick.id, pick.text)); break;
        case Pick::Type: steps.push_back(ui::SetText(pick.id, pick.text)); break;
        case Pick::Click: steps.push_back(ui::Click(pick.id)); break;
        case Pick::Item: steps.push_back(ui::ClickText(pick.text)); break;
        case Pick::Answer: steps.push_back(ui::Click(IDOK)); break;
      }
    }
    steps.push_back(ui::Click(leave));
    ui::Queue(std::move(steps));
  }

  // A setting as the DEVMODE holds it, read as the rendering side reads it
  // (with the document's settings kept beside it).
  std::string SettingOf(std::vector<BYTE> bytes, const std::string& feature) {
    return job_settings::DevmodeSetting(sample_->printer(), core_, std::move(bytes), feature);
  }

  // The special-pages list that goes with the DEVMODE (in the document's
  // property file it names), read as the rendering side reads it: a line
  // per page, its kind, then each code of its record named by the option
  // that stores it.
  std::vector<std::string> SpecialPagesOf(std::vector<BYTE> bytes) {
    std::vector<std::string> pages;
    job_settings::ReadDevmode(sample_->printer(), core_, std::move(bytes), [&](Kvpf::CDataMgr& data) {
      DWORD size = 0;
      data.GetFeatureValue("SpecialPagesSummary", nullptr, &size);
      std::vector<BYTE> summary(size);
      if (size <= Kvpf::kSPSummaryHeadSize ||
          data.GetFeatureValue("SpecialPagesSummary", summary.data(), &size) != S_OK)
        return std::string();
      const auto named = [&](const char* feature, DWORD code) {
        std::vector<std::string> options;
        data.GetOptionKeywords(feature, options, 0);
        for (const std::string& option : options) {
          std::vector<std::string> values;
          if (data.GetOptionAttributeValues(feature, option, "*Value:", values) == S_OK && !values.empty() &&
              Kvpf::SPOptionCode(values[0]) == code)
            return option;
        }
        return "(code " + std::to_string(code) + ")";
      };
      for (size_t at = Kvpf::kSPSummaryHeadSize; at < summary.size() && summary[at] != Kvpf::kSPRecordEnd;) {
        const BYTE* r = summary.data() + at;
        using Cover = Kvpf::SPCoverLayout;
        using Insert = Kvpf::SPInsertLayout;
        if (r[0] == Kvpf::kSPRecordFrontCover || r[0] == Kvpf::kSPRecordBackCover) {
          pages.push_back(std::string(r[0] == Kvpf::kSPRecordFrontCover ? "front cover " : "back cover ") +
                          named("CoverPrintingOptions", r[Cover::kPrintingOption]) + " " +
                          named("SPPaperSize", Kvpf::SPReadWord(r + Cover::kPaperSize)) + " " +
                          named("SPPaperColor", r[Cover::kPaperColor]) + " " +
                          named("SPPaperType", r[Cover::kPaperType]));
        } else if (r[0] == Kvpf::kSPRecordInsert) {
          pages.push_back("insert " + named("InsertOptions", r[Insert::kInsertOption]) + " page " +
                          std::to_string(Kvpf::SPReadWord(r + Insert::kInsertPage)) + " sheets " +
                          std::to_string(Kvpf::SPReadWord(r + Insert::kQuantity)) + " " +
                          named("SPPaperSize", Kvpf::SPReadWord(r + Insert::kPaperSize)) + " " +
                          named("SPPaperColor", r[Insert::kPaperColor]) + " " +
                          named("SPPaperType", r[Insert::kPaperType]));
        } else if (r[0] == Kvpf::kSPRecordException) {
          using Exception = Kvpf::SPExceptionLayout;
          pages.push_back("exception pages " + std::to_string(Kvpf::SPReadWord(r + Exception::kFirstPage)) + "-" +
                          std::to_string(Kvpf::SPReadWord(r + Exception::kLastPage)) + " " +
                          named("ExceptionDuplex", r[Exception::kDuplex]) + " " +
                          named("SPPaperSize", Kvpf::SPReadWord(r + Exception::kPaperSize)) + " " +
                          named("SPPaperColor", r[Exception::kPaperColor]) + " " +
                          named("SPPaperType", r[Exception::kPaperType]));
        } else {
          pages.push_back("record of kind " + std::to_string(r[0]));
        }
        if (r[1] == 0) break;
        at += r[1];
      }
      return std::string();
    });
    return pages;
  }

  // The document printed on the printer's DC with the DEVMODE, as an
  // application prints it: its page a box, or what `draw` draws.
  static qdvdecode::Job PrintOnDc(std::vector<BYTE> devmode, std::string* bytes,
                                  const std::function<void(HDC)>& draw = {}) {
    HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()));
    EXPECT_NE(dc, nullptr) << GetLastError();
    if (!dc) return {};
    DOCINFOW info{sizeof info, u"Leaflet", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0) << GetLastError();
    if (job > 0) {
      EXPECT_GT(StartPage(dc), 0);
      if (draw) {
        draw(dc);
      } else {
        // The box in black (the layer sends a printer no brush-only blits).
        HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        EXPECT_TRUE(Rectangle(dc, 300, 300, 1200, 700));
        SelectObject(dc, brush);
      }
      EXPECT_GT(EndPage(dc), 0);
      EXPECT_GT(EndDoc(dc), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    *bytes = job > 0 ? SpoolText(static_cast<DWORD>(job)) : std::string();
    return qdvdecode::DecodeJob(*bytes);
  }

  // The same document through the print-core host.
  qdvdecode::Job PrintOnHost(std::vector<BYTE> devmode, std::string* bytes, const char* script = kScript) {
    pal::printcore::HostSettings settings;
    settings.printer = u"Lumeno";
    settings.core = core_;
    settings.plugin = pal::ToWindowsPath(RENDERPLUG_MODULE);
    settings.devmode = std::move(devmode);
    auto host = pal::printcore::CreatePrintHost(std::move(settings));
    EXPECT_TRUE(host->Print(script)) << host->message();
    *bytes = SpoolText(host->job_id());
    return qdvdecode::DecodeJob(*bytes);
  }

  static void ExpectJob(const Row& row, const qdvdecode::Job& job) {
    ASSERT_TRUE(job.ok()) << job.problems[0];
    for (const auto& line : row.head)
      EXPECT_NE(job.head.find(line), std::string::npos) << line << "\nin the head:\n" << job.head;
    // Each page set-up ("Ec" colour kind, source byte, size code [, size]).
    int setups = 0;
    for (const auto& command : job.commands) {
      if (command.code != "Ec") continue;
      ++setups;
      std::istringstream operands(command.operands);
      int colour = 0, source = 0, code = 0, width = 0, length = 0;
      operands >> colour >> source >> code >> width >> length;
      if (row.paper >= 0) {
        EXPECT_EQ(code, row.paper) << command.Text();
      }
      // A custom size goes with its width and length in millimetres.
      if (row.custom.cx) {
        EXPECT_EQ(width * 10, row.custom.cx) << command.Text();
        EXPECT_EQ(length * 10, row.custom.cy) << command.Text();
      }
      if (row.source >= 0) {
        EXPECT_EQ(source, row.source) << command.Text();
      }
    }
    EXPECT_GT(setups, 0) << job.Listing();
    // The printer images the page at the job's resolution ("FA"), and the
    // page is laid out at it: the page matrix ("Aa") takes a device pixel
    // to 72 / resolution points.
    if (row.dpi) {
      const auto first = [&](const char* code) {
        const auto at = std::find_if(job.commands.begin(), job.commands.end(),
                                     [&](const qdvdecode::Command& c) { return c.code == code; });
        return at == job.commands.end() ? std::string() : at->operands;
      };
      EXPECT_EQ(first("FA"), "1 " + std::to_string(row.dpi)) << job.Listing();
      double scale = 0;
      std::istringstream(first("Aa")) >> scale;
      EXPECT_NEAR(scale, 72.0 / row.dpi, 1e-4) << job.Listing();
    }
    for (const auto& text : row.tail)
      EXPECT_NE(job.tail.find(text), std::string::npos) << text << "\nin the end:\n" << job.tail;
    // The special pages travel in the ticket ahead of the job header, the
    // job's own pages unchanged; a job without them carries none.
    EXPECT_EQ(job.ticket_values, row.ticket) << job.ticket;
  }

  IUnknown* core_ = nullptr;
  std::unique_ptr<engine_test::SampleEngine> sample_;
  std::unique_ptr<pal::printcore::UiHost> host_;
};

class SheetToJob : public SheetRoads, public ::testing::WithParamInterface<Row> {};

TEST_P(SheetToJob, ThePickedSettingReachesTheJobOnBothRoads) {
  const Row& row = GetParam();
  if (!row.device.empty()) RunDeviceSheet(row.device);
  const std::vector<BYTE> devmode = RunSheet(row.picks);
  ASSERT_GE(devmode.size(), sizeof(DEVMODEW));
  if (!row.message.empty()) {
    std::string told;
    bool found = false;
    for (const auto& shown : ui::Shown()) {
      if (shown.text.empty()) continue;
      told += pal::ToUtf8(shown.text) + "\n";
      found = found || shown.text == row.message;
    }
    EXPECT_TRUE(found) << pal::ToUtf8(row.message) << "\nnot among the messages:\n" << told;
  }
  for (const auto& [feature, option] : row.settings) EXPECT_EQ(SettingOf(devmode, feature), option) << feature;
  if (row.dpi) {
    const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
    EXPECT_EQ(dm->dmPrintQuality, row.dpi);
    EXPECT_EQ(dm->dmYResolution, row.dpi);
  }
  if (row.custom.cx) {
    const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(dm->dmPaperWidth, row.custom.cx);
    EXPECT_EQ(dm->dmPaperLength, row.custom.cy);
  }
  EXPECT_EQ(SpecialPagesOf(devmode), row.special);
  std::string bytes;
  qdvdecode::Job on_dc, on_host;
  {
    SCOPED_TRACE("printed on the printer DC");
    on_dc = PrintOnDc(devmode, &bytes);
    ExpectJob(row, on_dc);
  }
  {
    SCOPED_TRACE("printed through the print-core host");
    on_host = PrintOnHost(devmode, &bytes);
    ExpectJob(row, on_host);
  }
  // The host drives the same document events as the DC: the same job, its
  // type, document name, pages per sheet and user.
  EXPECT_EQ(on_host.head, on_dc.head);
}

// The sample printer's paper size codes: A4 5, A3 6, Letter 1.
// A sheet left with Cancel hands back the DEVMODE it was opened with, and
// the job prints as before.
TEST_F(SheetRoads, CancelKeepsTheDevmodeTheSheetWasOpenedWith) {
  const std::vector<BYTE> before = RunSheet({Choose(kBasic, kPaperSize, u"A5")});
  ASSERT_EQ(SettingOf(before, "PaperSize"), "A5");
  const std::vector<BYTE> after =
      RunSheet({Choose(kBasic, kPaperSize, u"A3"), TypeIn(kBasic, kCopies, u"3")}, IDCANCEL);
  EXPECT_EQ(after, before);
  EXPECT_EQ(SettingOf(after, "PaperSize"), "A5");
  EXPECT_EQ(SettingOf(after, "Copies"), "1");
  std::string bytes;
  const auto job = PrintOnHost(after, &bytes);
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_NE(job.tail.find("SIZE[148.0X210.0]"), std::string::npos) << job.tail;
}

const Row kRows[] = {
    {"PaperA3", {Choose(kBasic, kPaperSize, u"A3")}, {{"PaperSize", "A3"}}, {}, 6, -1, {"SIZE[297.0X420.0]"}},
    // A custom size: the paper list's last entry opens its dialog, where the
    // user switches to millimetres, clicks into each box and types; the
    // page goes out as the custom size code 81 with its width and length.
    {"CustomSize",
     {Choose(kBasic, kPaperSize, u"Custom Size (210 x 297 mm)"), Press(kBasic, kCustomInMillimetres),
      Press(kBasic, kCustomWidth), TypeIn(kBasic, kCustomWidth, u"182"), Press(kBasic, kCustomLength),
      TypeIn(kBasic, kCustomLength, u"257"), AnswerOk(kBasic)},
     {{"PaperSize", "SpecifySize"}},
     {},
     81,
     -1,
     {"SIZE[*182.0X257.0]"},
     {},
     {},
     {},
     {},
     {1820, 2570}},
    // Each print quality the model offers, picked on the Colour tab: the
    // job asks the printer for its resolution, bits per pixel and imaging,
    // and the page is laid out and imaged at that resolution (the public
    // DEVMODE's and the resolution setting's, which follow the quality).
    {"PrintQualityStandard",
     {Choose(kColour, kPrintQuality, u"High Resolution"), Choose(kColour, kPrintQuality, u"Standard")},
     {{"ImageQuality", "Standard"}, {"Resolution", "600dpi"}},
     {"@PJL SET RESOLUTION=600\n@PJL SET BITSPERPIXEL=8\n@PJL SET IMAGEADAPT=ON\n@PJL SET JOBATTR=\"@DRDM=RASTER\""},
     -1,
     -1,
     {"COLORMODE=COLOR"},
     {},
     {},
     {},
     {},
     {},
     600},
    {"PrintQualityHigh",
     {Choose(kColour, kPrintQuality, u"High Quality")},
     {{"ImageQuality", "HighQuality"}, {"Resolution", "600dpi"}},
     {"@PJL SET RESOLUTION=600\n@PJL SET BITSPERPIXEL=8\n@PJL SET IMAGEADAPT=ON\n@PJL SET JOBATTR=\"@DRDM=RASTER\""},
     -1,
     -1,
     {"COLORMODE=COLOR"},
     {},
     {},
     {},
     {},
     {},
     600},
    {"PrintQualityHighResolution",
     {Choose(kColour, kPrintQuality, u"High Resolution")},
     {{"ImageQuality", "HighResolution"}, {"Resolution", "1200dpi"}},
     {"@PJL SET RESOLUTION=1200\n@PJL SET BITSPERPIXEL=1\n@PJL SET IMAGEADAPT=ON\n@PJL SET JOBATTR=\"@DRDM=RASTER\""},
     -1,
     -1,
     {"COLORMODE=COLOR"},
     {},
     {},
     {},
     {},
     {},
     1200},
    // The binding margin, typed into the print details dialog the Colour
    // tab's button opens in the user's inches once an edge is chosen, is
    // kept as the nearest whole millimetre (0.4 in is 10.16 mm) for the
    // rendering side to read.
    {"BindingMarginOnPrintDetails",
     {Press(kColour, kPrintDetails), Choose(kColour, kDetailsMarginPosition, u"Left Edge"),
      Press(kColour, kDetailsMargin), TypeIn(kColour, kDetailsMargin, u"0.4"), AnswerOk(kColour)},
     {{"MarginPosition", "Left"}, {"BindingMargin", "10"}},
     {},
     -1,
     -1,
     {}},
    {"DuplexLongEdge",
     {Press(kBasic, kDuplexLong)},
     {{"Duplex", "DuplexLongEdge"}},
     {"@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE"},
     -1,
     -1,
     {"DUPLEXTYPE=DUPLEX", "DUPLEX[DUPLEX]"}},
    {"DuplexShortEdge",
     {Press(kBasic, kDuplexShort)},
     {{"Duplex", "DuplexShortEdge"}},
     {"@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE"},
     -1,
     -1,
     {"DUPLEXTYPE=TUMBLE", "DUPLEX[TUMBLE]"}},
    // Copies as the application's DEVMODE leaves them, uncollated: the
    // printer makes each page's copies; collated, the printer collates the
    // job's copies.
    {"Copies3",
     {TypeIn(kBasic, kCopies, u"3")},
     {{"Copies", "3"}, {"Collate", "Off"}},
     {"@PJL SET COPIES=3", "@PJL SET QTY=1"},
     -1,
     -1,
     {"JOBCOPIES=1", "PAGECOPIES=3"}},
    {"Copies3Collated",
     {TypeIn(kBasic, kCopies, u"3"), Press(kBasic, kCollate)},
     {{"Copies", "3"}, {"Collate", "On"}, {"PJLCollate", "On"}},
     {"@PJL SET COPIES=1", "@PJL SET QTY=3"},
     -1,
     -1,
     {"JOBCOPIES=3", "PAGECOPIES=1"}},
    // The trays by their source byte on the page and their number in the
    // job's end.
    // A tray named by the user is kept to: the printer does not switch
    // trays when it runs out (only under Auto Select).
    {"Tray2",
     {Choose(kBasic, kInputBin, u"Tray 2")},
     {{"InputBin", "Tray2"}},
     {"@PJL SET JOBATTR=\"@TRCH=OFF\""},
     -1,
     3,
     {"INTRAY[3]"}},
    {"BypassTray",
     {Choose(kBasic, kInputBin, u"Bypass Tray")},
     {{"InputBin", "BypassTray"}},
     {"@PJL SET JOBATTR=\"@TRCH=OFF\""},
     -1,
     1,
     {"INTRAY[5]"}},
    {"AutoSelect",
     {Choose(kBasic, kInputBin, u"Auto Select")},
     {{"InputBin", "Auto"}},
     {"@PJL SET JOBATTR=\"@TRCH=ON\""},
     -1,
     0,
     {"INTRAY[0]"}},
    // Pages per sheet and the document's name come from the job's record,
    // on the host road from the one the renderer makes.
    {"TwoUp",
     {Choose(kFinishing, kMultipleUp, u"2 Pages")},
     {{"MultipleUp", "2Up"}},
     {"@NLPP=N2", "@ACNA=Leaflet"},
     -1,
     -1,
     {"NUP=2"}},
    {"FourUp", {Choose(kFinishing, kMultipleUp, u"4 Pages")}, {{"MultipleUp", "4Up"}}, {"@NLPP=N4"}, -1, -1, {"NUP=4"}},
    // A favorite picked after other changes brings its own settings and
    // the printer's defaults for the rest.
    {"FavoriteAfterChanges",
     {Choose(kBasic, kInputBin, u"Tray 2"), TypeIn(kBasic, kCopies, u"3"),
      Choose(kBasic, kFavorites, u"Two-Sided A3 on A4")},
     {{"PaperSize", "A3"}, {"OutputPaperSize", "A4"}, {"Duplex", "DuplexLongEdge"}, {"InputBin", "Auto"},
      {"Copies", "1"}},
     {},
     5,
     0,
     {"DUPLEXTYPE=DUPLEX", "SIZE[210.0X297.0]"}},
    // A poster prints the page over 2 x 2 sheets, the model's default size.
    {"Poster2x2",
     {Press(kLayout, kPoster)},
     {{"PageLayout", "Poster"}, {"PosterMode", "2x2"}},
     {"@PJL SET JOBATTR=\"@NLPP=P4\""},
     -1,
     -1,
     {"POSTER=4"}},
    {"Greyscale",
     {Choose(kFinishing, kOutputColor, u"Greyscale")},
     {{"OutputColor", "Gray"}},
     {"@PJL SET RENDERMODE=GRAYSCALE"},
     -1,
     -1,
     {"COLORMODE=GRAYSCALE"}},
    {"Colour",
     {Choose(kFinishing, kOutputColor, u"Colour")},
     {{"OutputColor", "Color"}},
     {},
     -1,
     -1,
     {"COLORMODE=COLOR"}},
    {"SideTray",
     {Choose(kFinishing, kOutputBin, u"Side Tray")},
     {{"OutputBin", "SideTray"}, {"PJLOutputBin", "SIDETRAY"}},
     {"@PJL SET OUTBIN=SIDETRAY"},
     -1,
     -1,
     {}},
    // With a finisher installed: the staple picked names the finisher's
    // staples and their place, and takes the finisher tray it needs (the
    // sheet says so). The tray the output-tray rules set is taken again
    // when printing starts: the job goes to the finisher's bin, not offset.
    {"StapleTopLeft",
     {Choose(kFinishing, kStaple, u"Top Left"), AnswerOk(kFinishing)},
     {{"Staple", "TopLeft"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_TL_L_TL"},
      {"OutputBin", "FinisherTray"},
      {"PJLOutputBin", "OUTBIN1"},
      {"JobOffset", "Off"},
      {"OffsetStacking", "None"}},
     {"@PJL SET FINISH=ON", "@PJL SET STAPLE=TOPLEFT", "@PJL SET JOBATTR=\"@STLL=STAPLE\"", "@PJL SET OUTBIN=OUTBIN1",
      "@PJL SET JOBOFFSET=OFF"},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Finisher B")}},
    {"StapleDualLeft",
     {Choose(kFinishing, kStaple, u"Two Staples Left"), AnswerOk(kFinishing)},
     {{"Staple", "DualLeft"}, {"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}, {"OutputBin", "FinisherTray"}},
     {"@PJL SET STAPLE=LEFTDUAL", "@PJL SET OUTBIN=OUTBIN1", "@PJL SET JOBOFFSET=OFF"},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Finisher B")}},
    // The finisher tray (which the finisher's offset needs, so the device
    // sheet's OK already chose it): its bin, no offset, nothing finished.
    {"FinisherTray",
     {Choose(kFinishing, kOutputBin, u"Finisher Tray")},
     {{"OutputBin", "FinisherTray"}, {"Staple", "None"}, {"PJLOutputBin", "OUTBIN1"}, {"JobOffset", "Off"},
      {"OffsetStacking", "None"}},
     {"@PJL SET OUTBIN=OUTBIN1", "@PJL SET JOBOFFSET=OFF", "@PJL SET FINISH=NONE"},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Finisher B")}},
    // Without a finisher the staples and the finisher tray are refused, and
    // the sheet says why.
    {"StapleWithoutFinisher",
     {Choose(kFinishing, kStaple, u"Top Left"), AnswerOk(kFinishing)},
     {{"Staple", "None"}, {"StapleInMenu", "Off"}, {"OutputBin", "CenterTray"}},
     {"@PJL SET FINISH=NONE", "@PJL SET STAPLE=NONE", "@PJL SET OUTBIN=MAINTRAY"},
     -1,
     -1,
     {},
     {},
     u"Staple cannot be set to Top Left with these settings:\r\n    Output Tray: Center Tray\r\n    Finisher: "
     u"None\r\n"},
    // The refusal names what stands in the way; the tray stays.
    {"FinisherTrayWithoutFinisher",
     {Choose(kFinishing, kOutputBin, u"Finisher Tray"), AnswerOk(kFinishing)},
     {{"OutputBin", "CenterTray"}, {"PJLOutputBin", "MAINTRAY"}},
     {"@PJL SET OUTBIN=MAINTRAY"},
     -1,
     -1,
     {},
     {},
     u"Output Tray cannot be set to Finisher Tray with these settings:\r\n    Offset Each Job: On\r\n    Finisher: "
     u"None\r\n"},
    // A finisher installed on the device sheet: the document sheet's OK
    // moves the job to the finisher tray the finisher's offset needs, and
    // what that tray brings along with it: its bin and no offset.
    {"FinisherInstalled",
     {},
     {{"OutputBin", "FinisherTray"}, {"PJLOutputBin", "OUTBIN1"}, {"JobOffset", "Off"}, {"OffsetStacking", "None"}},
     {"@PJL SET OUTBIN=OUTBIN1", "@PJL SET JOBOFFSET=OFF"},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Finisher B")}},
    {"TwoHolePunch",
     {Press(kFinishing, kFinishingMenu), MenuItem(kFinishing, u"2 Holes")},
     {{"PunchHoleInMenu", "2Hole"}, {"OutputBin", "FinisherTray"}, {"PJLOutputBin", "OUTBIN1"}, {"JobOffset", "Off"}},
     {"@PJL SET FINISH=ON", "@PJL SET PUNCH=LEFT"},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Finisher B")}},
    {"BookletSaddleStitch",
     {Choose(kFinishing, kBooklet, u"On"), AnswerOk(kFinishing)},
     {{"Booklet", "On"},
      {"PageLayout", "Booklet"},
      {"Staple", "SaddleStitch"},
      {"FoldingType", "BiFoldAndStapleMultiple"},
      {"Duplex", "DuplexShortEdge"},
      {"OutputBin", "FinisherTray"},
      {"PJLOutputBin", "OUTBIN1"},
      {"JobOffset", "Off"},
      {"OffsetStacking", "None"},
      {"BookletFinishing", "FoldAndStaple"},
      {"Divide", "NoSubsets"}},
     {"@PJL SET FINISH=ON", "@PJL SET STAPLE=SADDLE", "@PJL SET JOBATTR=\"@DIBK=NONEDIVIDE\"",
      "@PJL SET JOBATTR=\"@BKLT=NONEDIVIDE\""},
     -1,
     -1,
     {},
     {Choose(Tab(kConfiguration), kFinisher, u"Booklet Finisher C")}},
    // Secure print: without a user the job type is refused, and the secure
    // print dialog opens for the user and the passcode; the printer holds
    // the job under them, the passcode as the job's key.
    {"SecurePrint",
     {Choose(kFinishing, kJobType, u"Secure Print"), AnswerOk(kFinishing), AnswerOk(kFinishing),
      TypeIn(kFinishing, kSecureUser, u"kim"), TypeIn(kFinishing, kSecurePasscode, u"1234"), AnswerOk(kFinishing)},
     {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "1234"}},
     {"@PJL SET HOLD=STORE", "@PJL SET HOLDTYPE=PRIVATE", "@PJL SET HOLDENCRYPTKEY=\"ekRjUg==\"",
      "@PJL SET USERNAME=\"kim\"", "@PJL SET JOBNAME=\"Leaflet\""},
     -1,
     -1,
     {"JOBTYPE=PRINT", "STOREDJOBTYPE=SECURITY"},
     {},
     u"Job Type cannot be set to Secure Print with these settings:\r\n    User ID: (not entered)\r\n"},
    // A sample print prints one of the copies and holds the others: with
    // one copy the job type is refused (the sheet says so); with three,
    // like a secure print it needs the user, whom the sample print dialog
    // asks for, and the job prints held as a proof.
    {"SamplePrint",
     {Choose(kFinishing, kJobType, u"Sample Print"), AnswerOk(kFinishing), TypeIn(kBasic, kCopies, u"3"),
      Choose(kFinishing, kJobType, u"Sample Print"), AnswerOk(kFinishing), AnswerOk(kFinishing),
      TypeIn(kFinishing, kSampleUser, u"kim"), AnswerOk(kFinishing)},
     {{"JobType", "SamplePrint"}, {"Copies", "3"}, {"SecurePrintUserID", "kim"}},
     {"@PJL SET HOLD=PROOF", "@PJL SET USERNAME=\"kim\"", "@PJL SET JOBNAME=\"Leaflet\""},
     -1,
     -1,
     {"JOBTYPE=PRINT", "STOREDJOBTYPE=PROOF", "JOBCOPIES=3", "PAGECOPIES=1"},
     {},
     u"This job type cannot be used with the current settings."},
    // Covers and inserts, added on the Special Pages tab through their
    // dialogs with the paper picked from each dialog's paper menu: the
    // list goes with the DEVMODE, and the job's ticket names each with
    // its paper (the size the job's own, Letter). The printer takes the
    // cover and the inserted sheet by the ticket: the job's own page keeps
    // its paper and source.
    {"FrontCoverOnColouredPaper",
     {Press(kSpecialPages, kAddCovers), Choose(kSpecialPages, kCoverOptions, u"Front Cover"),
      Press(kSpecialPages, kCoverPaper), MenuItem(kSpecialPages, u"Yellow"),
      Choose(kSpecialPages, kCoverPrinting, u"Printed"), AnswerOk(kSpecialPages)},
     {{"pfsst_VPIF_SpecialPages", "ON"}},
     {},
     1,
     0,
     {"SIZE[215.9X279.4]:MODE[COLOR]:COLORS[0]:INTRAY[0]", "PHYSICALPAGES=1"},
     {},
     {},
     {"front cover Printed Letter Yellow Plain"},
     {"cover-front/cover-type[keyword]=print-front", "cover-front/media-col/media-type[keyword]=stationery",
      "cover-front/media-col/media-color[keyword]=yellow",
      "cover-front/media-col/media-size/x-dimension[integer]=21590",
      "cover-front/media-col/media-size/y-dimension[integer]=27940"}},
    // On an A3 job the cover whose colour alone is picked is A3 too: a
    // special page's paper starts as the job's paper.
    {"FrontCoverOnAnA3Job",
     {Choose(kBasic, kPaperSize, u"A3"), Press(kSpecialPages, kAddCovers),
      Choose(kSpecialPages, kCoverOptions, u"Front Cover"), Press(kSpecialPages, kCoverPaper),
      MenuItem(kSpecialPages, u"Yellow"), Choose(kSpecialPages, kCoverPrinting, u"Printed"), AnswerOk(kSpecialPages)},
     {{"PaperSize", "A3"}, {"pfsst_VPIF_SpecialPages", "ON"}},
     {},
     6,
     -1,
     {"SIZE[297.0X420.0]", "PHYSICALPAGES=1"},
     {},
     {},
     {"front cover Printed A3 Yellow Plain"},
     {"cover-front/cover-type[keyword]=print-front", "cover-front/media-col/media-type[keyword]=stationery",
      "cover-front/media-col/media-color[keyword]=yellow",
      "cover-front/media-col/media-size/x-dimension[integer]=29700",
      "cover-front/media-col/media-size/y-dimension[integer]=42000"}},
    {"AnInsert",
     {Press(kSpecialPages, kAddInserts), TypeIn(kSpecialPages, kInsertPages, u"1"),
      Press(kSpecialPages, kInsertPaper), MenuItem(kSpecialPages, u"Blue"), AnswerOk(kSpecialPages)},
     {},
     {},
     1,
     0,
     {"SIZE[215.9X279.4]:MODE[COLOR]:COLORS[0]:INTRAY[0]", "PHYSICALPAGES=1"},
     {},
     {},
     {"insert After page 1 sheets 1 Letter Blue Plain"},
     {"insert-sheet/value/insert-after-page-number[integer]=1", "insert-sheet/value/insert-count[integer]=1",
      "insert-sheet/value/media-col/media-type[keyword]=stationery",
      "insert-sheet/value/media-col/media-color[keyword]=blue",
      "insert-sheet/value/media-col/media-size/x-dimension[integer]=21590",
      "insert-sheet/value/media-col/media-size/y-dimension[integer]=27940"}},
    // An exception page names its sides in the ticket by the job's own
    // 2-sided words.
    {"AnExceptionPageOnBothSides",
     {Press(kSpecialPages, kAddExceptions), TypeIn(kSpecialPages, kExceptionPages, u"1"),
      Choose(kSpecialPages, kExceptionDuplex, u"Short Edge"), AnswerOk(kSpecialPages)},
     {},
     {},
     1,
     0,
     {"SIZE[215.9X279.4]:MODE[COLOR]:COLORS[0]:INTRAY[0]", "PHYSICALPAGES=1"},
     {},
     {},
     {"exception pages 1-1 DuplexShortEdge Letter White Plain"},
     {"page-overrides/value/input-documents/value/lower-bound[integer]=1",
      "page-overrides/value/input-documents/value/upper-bound[integer]=1",
      "page-overrides/value/pages/value/lower-bound[integer]=1",
      "page-overrides/value/pages/value/upper-bound[integer]=1",
      "page-overrides/value/sides[keyword]=two-sided-short-edge",
      "page-overrides/value/media-col/media-type[keyword]=stationery",
      "page-overrides/value/media-col/media-color[keyword]=white",
      "page-overrides/value/media-col/media-size/x-dimension[integer]=21590",
      "page-overrides/value/media-col/media-size/y-dimension[integer]=27940"}},
};

INSTANTIATE_TEST_SUITE_P(EverydaySettings, SheetToJob, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the resolution: a job is laid out, imaged and announced at one
// resolution, the public DEVMODE's print quality, also when the private
// part says another.

// A line of text and a 16 x 16 picture drawn an inch square.
void DrawTextAndPicture(HDC dc) {
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  EXPECT_TRUE(TextOutW(dc, dpi / 2, dpi / 2, u"Resolution", 10));
  BITMAPINFO picture{};
  picture.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<BYTE> pixels(16 * 16 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7);
  EXPECT_EQ(StretchDIBits(dc, dpi, dpi, dpi, dpi, 0, 0, 16, 16, pixels.data(), &picture, DIB_RGB_COLORS, SRCCOPY), 16);
}

// The resolutions a decoded job names: the head's, the printer's ("FA"),
// the page matrix's ("Aa": 72 / resolution points a device pixel) and
// every image's (its width in device pixels: the pictures drawn here are
// an inch wide).
std::vector<std::string> ResolutionsOf(const qdvdecode::Job& job) {
  std::vector<std::string> seen;
  const auto head = job.head.find("@PJL SET RESOLUTION=");
  seen.push_back("head " + (head == std::string::npos
                                ? std::string("none")
                                : job.head.substr(head + 20, job.head.find('\n', head) - head - 20)));
  for (const auto& command : job.commands) {
    if (command.code == "FA") seen.push_back("printer " + command.operands.substr(command.operands.find(' ') + 1));
    if (command.code == "Aa") {
      double scale = 0;
      std::istringstream(command.operands) >> scale;
      seen.push_back("page " + std::to_string(scale > 0 ? static_cast<int>(72.0 / scale + 0.5) : 0));
    }
    if (command.code == "Cq") seen.push_back("image " + command.operands.substr(0, command.operands.find(' ')));
  }
  return seen;
}

// The head's bits per pixel of Standard (and High Quality) and of High
// Resolution.
constexpr char kStandardBits[] = "@PJL SET RESOLUTION=600\n@PJL SET BITSPERPIXEL=8";
constexpr char kHighResolutionBits[] = "@PJL SET RESOLUTION=1200\n@PJL SET BITSPERPIXEL=1";

// An application that sets the public print quality alone, or a DEVMODE
// whose private part was kept apart from its public fields: the print
// quality and the resolution the printer images at follow the public
// DEVMODE, whose print quality the DC and the page are laid out at.
TEST_F(SheetRoads, TheJobTakesThePrintQualityTheApplicationSetAsItsOneResolution) {
  struct Case {
    const char* name;
    std::u16string quality;             // picked on the Colour tab
    SHORT print_quality, y_resolution;  // then set in the public DEVMODE by the application
    int dpi;                            // the job's resolution
    const char* bits;                   // the head's bits per pixel: the print quality that prints at it
  } cases[] = {
      {"HighResolutionSetTo600", u"High Resolution", 600, 600, 600, kStandardBits},
      {"StandardSetTo1200", u"Standard", 1200, 1200, 1200, kHighResolutionBits},
      // A predefined quality names its resolution in dmYResolution.
      {"HighResolutionSetToHighQuality", u"High Resolution", DMRES_HIGH, 600, 600, kStandardBits},
      // A resolution the printer does not offer leaves the job at the
      // sheet's.
      {"HighResolutionSetTo300", u"High Resolution", 300, 300, 1200, kHighResolutionBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> devmode = RunSheet({Choose(kColour, kPrintQuality, c.quality)});
    ASSERT_GE(devmode.size(), sizeof(DEVMODEW));
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmPrintQuality = c.print_quality;
    dm->dmYResolution = c.y_resolution;
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    std::string bytes;
    const qdvdecode::Job job = PrintOnDc(devmode, &bytes, DrawTextAndPicture);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    // Announced, imaged and laid out at the one resolution.
    const std::vector<std::string> seen = ResolutionsOf(job);
    for (const char* part : {"head", "printer", "page", "image"})
      EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(part, 0) == 0; }))
          << part << " names no resolution\n"
          << job.Listing();
    for (const std::string& one : seen) EXPECT_EQ(one.substr(one.find(' ') + 1), std::to_string(c.dpi)) << one;
    EXPECT_NE(job.head.find(c.bits), std::string::npos) << job.head;
    ui::Reset();
    host_.reset();
  }
}

// A favorite that keeps High Resolution, picked on the Basic tab, gives the
// DEVMODE and the job that picking High Resolution on the Colour tab gives:
// the rules the favorite's resolution brings (the public print quality
// among them) run once it is applied. The favorite is the "Previous
// Settings" the sheet's OK keeps, as a favorite is kept that does not hold
// the public print quality (one saved before the model described it).
TEST_F(SheetRoads, AFavoriteWithHighResolutionGivesTheJobPickingItGives) {
  const std::vector<BYTE> picked = RunSheet({Choose(kColour, kPrintQuality, u"High Resolution")});
  job_settings::ReadDevmode(sample_->printer(), core_, picked, [](Kvpf::CDataMgr& data) {
    Kvpf::CUICmd_Favorite favorites(data);
    Kvpf::CFavoriteFromReg previous(favorites, favorites.GetPreviousName(), favorites.GetPreviousID());
    std::u16string kept;
    EXPECT_TRUE(previous.GetValue("Resolution", kept) && kept == u"1200dpi");
    for (const char* field : {"PrintQuality", "YResolution"}) previous.DeleteValue(field);
    return std::string();
  });
  const std::vector<BYTE> favorite =
      RunSheet({Choose(kColour, kPrintQuality, u"Standard"), Choose(kBasic, kFavorites, u"Previous Settings")});
  ASSERT_GE(favorite.size(), sizeof(DEVMODEW));
  for (const char* feature : {"ImageQuality", "Resolution", "PrintQuality", "YResolution"})
    EXPECT_EQ(SettingOf(favorite, feature), SettingOf(picked, feature)) << feature;
  EXPECT_EQ(SettingOf(favorite, "Resolution"), "1200dpi");
  const auto* dm = reinterpret_cast<const DEVMODEW*>(favorite.data());
  EXPECT_EQ(dm->dmPrintQuality, 1200);
  EXPECT_EQ(dm->dmYResolution, 1200);
  std::string bytes;
  const qdvdecode::Job from_sheet = PrintOnDc(picked, &bytes, DrawTextAndPicture);
  const qdvdecode::Job from_favorite = PrintOnDc(favorite, &bytes, DrawTextAndPicture);
  ASSERT_TRUE(from_sheet.ok()) << from_sheet.problems[0];
  ASSERT_TRUE(from_favorite.ok()) << from_favorite.problems[0];
  EXPECT_NE(from_favorite.head.find(kHighResolutionBits), std::string::npos) << from_favorite.head;
  EXPECT_EQ(ResolutionsOf(from_favorite), ResolutionsOf(from_sheet));
  // The same page, command for command (the notes aside, which carry the
  // time).
  const auto drawn = [](const qdvdecode::Job& job) {
    std::vector<std::string> commands;
    for (const auto& command : job.commands)
      if (command.code != "EP") commands.push_back(command.Text());
    return commands;
  };
  EXPECT_EQ(drawn(from_favorite), drawn(from_sheet));
}

// What an application sets in the public DEVMODE alone reaches the job:
// the paper, the orientation (a landscape page turned onto its paper at
// its own size), the copies and their collation.
TEST_F(SheetRoads, ThePublicFieldsAnApplicationSetsReachTheJob) {
  struct Case {
    const char* name;
    std::function<void(DEVMODEW&)> set;
    std::vector<std::string> head, tail;
    int paper;            // the page set-up's paper size code
    bool turned = false;  // the page matrix turns the page
  } cases[] = {
      {"A3", [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_A3, d.dmFields |= DM_PAPERSIZE; }, {}, {"SIZE[297.0X420.0]"}, 6},
      {"Landscape",
       [](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE, d.dmFields |= DM_ORIENTATION; },
       {},
       {"ORIENTATION=LANDSCAPE", "SIZE[215.9X279.4]"},
       1,
       true},
      {"ThreeCollatedCopies",
       [](DEVMODEW& d) { d.dmCopies = 3, d.dmCollate = DMCOLLATE_TRUE, d.dmFields |= DM_COPIES | DM_COLLATE; },
       {"@PJL SET COPIES=1", "@PJL SET QTY=3"},
       {"JOBCOPIES=3", "PAGECOPIES=1"},
       1},
      {"ThreeCopiesUncollated",
       [](DEVMODEW& d) { d.dmCopies = 3, d.dmCollate = DMCOLLATE_FALSE, d.dmFields |= DM_COPIES | DM_COLLATE; },
       {"@PJL SET COPIES=3", "@PJL SET QTY=1"},
       {"JOBCOPIES=1", "PAGECOPIES=3"},
       1},
  };
  const std::vector<BYTE> sheet = RunSheet({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> devmode = sheet;
    c.set(*reinterpret_cast<DEVMODEW*>(devmode.data()));
    std::string bytes;
    const qdvdecode::Job job = PrintOnDc(devmode, &bytes, DrawTextAndPicture);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    for (const auto& line : c.head) EXPECT_NE(job.head.find(line), std::string::npos) << line << "\n" << job.head;
    for (const auto& text : c.tail) EXPECT_NE(job.tail.find(text), std::string::npos) << text << "\n" << job.tail;
    const auto setup =
        std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Ec"; });
    const auto matrix =
        std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Aa"; });
    ASSERT_NE(setup, job.commands.end());
    ASSERT_NE(matrix, job.commands.end());
    int colour = 0, source = 0, code = 0;
    std::istringstream(setup->operands) >> colour >> source >> code;
    EXPECT_EQ(code, c.paper) << setup->Text();
    // A device pixel is 72 / 600 points along whichever axis it goes.
    std::istringstream operands(matrix->operands);
    std::vector<double> m(6);
    for (double& v : m) operands >> v;
    EXPECT_EQ(m[0] == 0 && m[3] == 0, c.turned) << matrix->Text();
    EXPECT_NEAR(std::abs(m[0]) + std::abs(m[1]), 72.0 / 600, 1e-4) << matrix->Text();
    EXPECT_NEAR(std::abs(m[2]) + std::abs(m[3]), 72.0 / 600, 1e-4) << matrix->Text();
  }
}

// The binding margin set on the print details dialog narrows the printed
// page on the edge the user chose: the page matrix ("Aa", in points) moves
// the page in by the margin from the left edge, or only shrinks it for the
// right edge, and leaves it as it was when no edge is chosen (the margin is
// then greyed but kept). 0.4 in typed in the user's inches is kept as 10 mm,
// 236 device pixels at 600 dpi.
TEST_F(SheetRoads, TheBindingMarginNarrowsThePageOnTheEdgeChosen) {
  const auto matrix_of = [this](const std::vector<Pick>& edge) {
    std::vector<Pick> picks = {Press(kColour, kPrintDetails)};
    picks.insert(picks.end(), edge.begin(), edge.end());
    picks.push_back(AnswerOk(kColour));
    std::string bytes;
    const qdvdecode::Job job = PrintOnDc(RunSheet(picks), &bytes, DrawTextAndPicture);
    std::vector<double> m(6);
    EXPECT_TRUE(job.ok()) << (job.ok() ? "" : job.problems[0]);
    const auto matrix =
        std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Aa"; });
    EXPECT_NE(matrix, job.commands.end());
    if (matrix == job.commands.end()) return m;
    std::istringstream operands(matrix->operands);
    for (double& v : m) operands >> v;
    return m;
  };
  const auto margin = [](std::u16string edge) {
    return std::vector<Pick>{Choose(kColour, kDetailsMarginPosition, std::move(edge)), Press(kColour, kDetailsMargin),
                             TypeIn(kColour, kDetailsMargin, u"0.4")};
  };
  const std::vector<double> plain = matrix_of({});
  ASSERT_GT(plain[0], 0) << "an upright page";
  const double points = 100 * 600 / 254.0 * 72 / 600;  // 10 mm: 236.2 device pixels in points
  struct Case {
    const char* name;
    std::vector<Pick> picks;
    double moved;  // how far the page's left side moves in, in points
    bool narrowed;
  } cases[] = {
      {"LeftEdge", margin(u"Left Edge"), points, true},
      {"RightEdge", margin(u"Right Edge"), 0, true},
      {"NoEdge",
       [&] {
         auto picks = margin(u"Left Edge");
         picks.push_back(Choose(kColour, kDetailsMarginPosition, u"Off"));
         return picks;
       }(),
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> m = matrix_of(c.picks);
    EXPECT_NEAR(m[4] - plain[4], c.moved, 0.05);
    if (c.narrowed) {
      EXPECT_LT(m[0], plain[0]);
    } else {
      EXPECT_EQ(m, plain);
    }
  }
}

// ---- the watermark: picked on the Watermark/Form tab, kept with the
// document beside its DEVMODE, and drawn on the printed page.
constexpr int kWatermarkList = 7602;

// The document with its box in black, as on the printer DC.
const char kBlackBoxScript[] =
    "document \"Leaflet\"\n"
    "page\n"
    "color 000000\n"
    "rect 300 300 900 400\n"
    "endpage\n"
    "enddocument\n";

// The printed page painted at 100 dots per inch: the ink that is neither
// the page's white nor the application's black box, and where it lies.
struct Ink {
  long count = 0;
  long reddish = 0;  // of them, red well above green and blue
  RECT box{1 << 30, 1 << 30, -1, -1};
  long width = 0, height = 0;
};

Ink WatermarkInkOf(const std::string& bytes, const qdvdecode::Job& job) {
  constexpr double kDpi = 100, kLetterHeight = 792;  // the sample's default paper, in points
  constexpr long kWidth = 850, kHeight = 1100;
  std::vector<qdvdecode::Raster> pages;
  std::string error;
  Ink ink;
  EXPECT_TRUE(qdvdecode::DrawPages(bytes, job, kWidth, kHeight, &pages, &error, {kDpi, kLetterHeight})) << error;
  EXPECT_EQ(pages.size(), 1u);
  if (pages.size() != 1) return ink;
  ink.width = kWidth, ink.height = kHeight;
  for (long y = 0; y < kHeight; ++y)
    for (long x = 0; x < kWidth; ++x) {
      const uint32_t colour = pages[0].At(x, y);
      if (colour == 0xFFFFFF || colour == 0x000000) continue;
      ++ink.count;
      const long r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
      ink.reddish += r > g + 60 && r > b + 60;
      ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y), std::max<LONG>(ink.box.right, x),
                     std::max<LONG>(ink.box.bottom, y)};
    }
  return ink;
}

// Confidential, the model's first watermark: its text turned by 45 degrees
// in the middle of the page, beside the application's box, in its red, on
// both roads (the print-core host drives the configuration module's
// document events, which draw it, as the printer DC does). The same page
// without a watermark carries no such ink.
TEST_F(SheetRoads, TheWatermarkPickedIsDrawnOnThePrintedPage) {
  std::string bytes;
  const std::vector<BYTE> plain = RunSheet({});
  EXPECT_EQ(SettingOf(plain, "wmName"), "");
  const qdvdecode::Job unmarked = PrintOnDc(plain, &bytes);
  ASSERT_TRUE(unmarked.ok()) << unmarked.problems[0];
  EXPECT_EQ(WatermarkInkOf(bytes, unmarked).count, 0);
  const qdvdecode::Job unmarked_on_host = PrintOnHost(plain, &bytes, kBlackBoxScript);
  ASSERT_TRUE(unmarked_on_host.ok()) << unmarked_on_host.problems[0];
  EXPECT_EQ(WatermarkInkOf(bytes, unmarked_on_host).count, 0);
  // The application opens the sheet again.

  const std::vector<BYTE> devmode = RunSheet({Choose(kWatermarkForm, kWatermarkList, u"Confidential")});
  for (const auto& [feature, option] : Settings{{"wmName", "Confidential"},
                                                {"wmID", "1"},
                                                {"wmText", "CONFIDENTIAL"},
                                                {"wmAngle", "45"},
                                                {"wmColor", "255"},
                                                {"wmPosition", "Center"},
                                                {"WatermarkOptions", "Foreground"}})
    EXPECT_EQ(SettingOf(devmode, feature), option) << feature;
  for (const bool on_dc : {true, false}) {
    SCOPED_TRACE(on_dc ? "printed on the printer DC" : "printed through the print-core host");
    const qdvdecode::Job job = on_dc ? PrintOnDc(devmode, &bytes) : PrintOnHost(devmode, &bytes, kBlackBoxScript);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    const Ink ink = WatermarkInkOf(bytes, job);
    ASSERT_GT(ink.count, 2000) << job.Listing();
    EXPECT_GT(ink.reddish, ink.count * 9 / 10) << "drawn in the watermark's red";
    const double middle_x = (ink.box.left + ink.box.right) / 2.0, middle_y = (ink.box.top + ink.box.bottom) / 2.0;
    EXPECT_NEAR(middle_x, ink.width / 2.0, 30) << ink.box.left << "-" << ink.box.right;
    EXPECT_NEAR(middle_y, ink.height / 2.0, 30) << ink.box.top << "-" << ink.box.bottom;
    // Turned by 45 degrees: about as tall as it is wide, and wider than
    // half the page.
    const double wide = ink.box.right - ink.box.left, tall = ink.box.bottom - ink.box.top;
    EXPECT_NEAR(tall / wide, 1.0, 0.2);
    EXPECT_GT(wide, ink.width / 2.0);
  }
}

}  // namespace
