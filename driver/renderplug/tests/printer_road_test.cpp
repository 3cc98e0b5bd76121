// A new user's road on the sample printer, whose queue stands on a standard
// TCP/IP port of the simulated Lumeno 4200 (the real agent in a network
// namespace of the test's own, joined to the client's by a virtual cable):
// the device sheet asks the printer for its options and keeps them with the
// finisher chosen, the document sheet then offers the booklet, and the job
// printed with it through the layer's printer DC, the rendering plug-in and
// the spooler is read back by the test decoder. Both sheets run through the
// layer's coreui.dll as the spooler's user interface runs a driver's, and the
// document's events reach the user-interface plug-in the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "MainTabsRes.h"
#include "resource.h"
#include "cabled_printer.h"
#include "settings/PrinterDriverSettings.h"
#include "description/DxdSingleton.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sandbox.h"
#include "util/PrinterData.h"

namespace {

namespace ui = pal::ui;
using namespace core_test;

// The dialog the Options tab opens to ask the printer.
constexpr char16_t kBidiDialog[] = u"Bidirectional Communication";

ui::Step On(std::u16string_view window, ui::Step step) {
  step.window = window;
  return step;
}

std::u16string TextOf(HWND window, int id) {
  WCHAR text[512] = {};
  GetDlgItemTextW(window, id, text, 511);
  return text;
}

HWND PageOf(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

class PrinterRoad : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    core_ = pal::printcore::CreatePrintCore(engine_test::SampleCoreModel(), pal::printcore::CoreKind::Unidrv);
    // The printer's core serves both its sheets and its DCs.
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", pal::ToWindowsPath(UIPLUG_MODULE), core_);
    pal::printcore::SetPrinterCore(u"Lumeno", core_);
    sample_ = engine_test::SampleBehindCoreUi();
    ASSERT_NE(sample_, nullptr);
    printer_ = sample_->printer();
    for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, u"autoconf.dll"},
                                   {DEVQUERY_MODULE_PATH, u"devquery.dll"}, {PORTRESO_MODULE_PATH, u"portreso.dll"}})
      PutCopy(kDriverFolder + to, from);
    ASSERT_TRUE(dqtest::PutQueueOnCabledPrinter(printer_));
    coreui_ = LoadLibraryW((kDriverFolder + u"coreui.dll").c_str());
    ASSERT_NE(coreui_, nullptr);
    document_ = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(coreui_, "DrvDocumentPropertySheets"));
    device_ = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(coreui_, "DrvDevicePropertySheets"));
    ASSERT_TRUE(document_ && device_);
    ui::Reset();
  }
  void TearDown() override {
    ui::Reset();
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    pal::printcore::SetPrinterCore(u"Lumeno", nullptr);
    if (coreui_) FreeLibrary(coreui_);
    for (int i = 0; i < 500 && GetModuleHandleW(u"autoconf.dll"); ++i) Sleep(10);
    agent_.reset();
    net_.reset();
    sample_.reset();
    if (core_) core_->Release();
  }

  // The device sheet as the printer's properties show it.
  LONG DeviceSheet(std::vector<ui::Step> steps) {
    std::u16string name = u"Lumeno";
    DEVICEPROPERTYHEADER header{sizeof header, 0, printer_, name.data()};
    DWORD result = 0;
    ui::Queue(std::move(steps));
    return CommonPropertySheetUIW(nullptr, device_, reinterpret_cast<LPARAM>(&header), &result);
  }
  // The document sheet of an application's document, opened with the
  // application's DEVMODE when it has one; after OK the DEVMODE it leaves.
  std::vector<BYTE> DocumentSheet(std::vector<ui::Step> steps, std::vector<BYTE> in = {}) {
    std::u16string name = u"Lumeno";
    std::vector<BYTE> out(0x10000);
    DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_, name.data(),
                                  in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()),
                                  reinterpret_cast<DEVMODEW*>(out.data()), static_cast<DWORD>(out.size()), 0};
    DWORD result = 0;
    ui::Queue(std::move(steps));
    if (CommonPropertySheetUIW(nullptr, document_, reinterpret_cast<LPARAM>(&header), &result) != CPSUI_OK)
      return {};
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    if (dm->dmSize != sizeof(DEVMODEW)) return {};
    out.resize(dm->dmSize + dm->dmDriverExtra);
    return out;
  }
  // A printer setting as the driver's stores hold it for the printer.
  std::string PrinterSetting(const char* feature) {
    Kvpf::CPrinterDriverSettings settings(Kvpf::CDXDSingleton::GetInstance().GetDescription(printer_), printer_,
                                          nullptr);
    settings.Load(printer_, 0);
    std::string value;
    settings.GetValue(nullptr, 0, feature, value);
    return value;
  }
  // The application's document printed on the printer's DC with `devmode`,
  // read back from the spooler's file.
  qdvdecode::Job Print(std::vector<BYTE> devmode) {
    HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()));
    EXPECT_NE(dc, nullptr) << GetLastError();
    if (!dc) return {};
    DOCINFOW info{sizeof info, u"Booklet", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0) << GetLastError();
    if (job > 0) {
      for (int page = 0; page < 4; ++page) {
        EXPECT_GT(StartPage(dc), 0);
        PatBlt(dc, 300, 300 + 100 * page, 900, 400, BLACKNESS);
        EXPECT_GT(EndPage(dc), 0);
      }
      EXPECT_GT(EndDoc(dc), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    if (job <= 0) return {};
    std::ifstream in(pal::spooler::SpoolFileOf(static_cast<DWORD>(job)), std::ios::binary);
    return qdvdecode::DecodeJob(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::unique_ptr<engine_test::SampleEngine> sample_;
  HANDLE printer_ = nullptr;
  IUnknown* core_ = nullptr;
  HMODULE coreui_ = nullptr;
  PFNPROPSHEETUI document_ = nullptr;
  PFNPROPSHEETUI device_ = nullptr;
  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> agent_;
};

// What the Finishing tab offered and left.
struct FinishingSeen {
  std::vector<std::u16string> booklet, output_bins;
  std::u16string staple, output_bin, booklet_text;
  bool booklet_enabled = false;
};

ui::Step LookAtFinishing(FinishingSeen& seen) {
  return ui::Call([&seen](HWND sheet) {
    HWND page = PageOf(sheet);
    const ui::ControlShown booklet = ui::DescribeControl(GetDlgItem(page, IDC_FINISHING_BOOKLET));
    seen.booklet = booklet.items;
    seen.booklet_enabled = booklet.enabled;
    seen.booklet_text = booklet.text;
    seen.output_bins = ui::DescribeControl(GetDlgItem(page, IDC_FINISHING_OUTPUTBIN)).items;
    seen.staple = ui::DescribeControl(GetDlgItem(page, IDC_FINISHING_STAPLE)).text;
    seen.output_bin = ui::DescribeControl(GetDlgItem(page, IDC_FINISHING_OUTPUTBIN)).text;
  });
}

TEST_F(PrinterRoad, WhatThePrinterHasReachesTheDocumentSheetAndItsDevmode) {
  std::string error;
  if (!dqtest::StartCabledPrinter("lumeno-4200", net_, agent_, &error)) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    FAIL() << error;
  }
  // Before: the document sheet of a printer without finisher offers no
  // booklet.
  FinishingSeen without;
  DocumentSheet({ui::Select(IDD_PROPSHEET_TABS, 1), LookAtFinishing(without), ui::Click(IDCANCEL)});
  EXPECT_EQ(PrinterSetting("InstalledMemory"), "1GB");

  // The device sheet: the bidirectional communication dialog asks the
  // printer, OK keeps what it answered; the booklet finisher is chosen on
  // the Options tab and OK keeps it.
  std::u16string answer, finisher_before, finisher_after;
  LONG device = 0;
  net_->Run(0, [&] {
    ui::SetIdleTime(30000);
    device = DeviceSheet({ui::Call([&](HWND sheet) {
                            finisher_before = ui::DescribeControl(GetDlgItem(PageOf(sheet), IDC_DEVICE_FINISHER)).text;
                          }),
                          ui::Click(IDC_DEVICE_BIDI_COMMUNICATION), On(kBidiDialog, ui::Click(IDC_D038_GET_INFO)),
                          On(kBidiDialog, ui::Call([&](HWND dialog) { answer = TextOf(dialog, IDC_D038_RESULT); })),
                          On(kBidiDialog, ui::Click(IDOK)), ui::SelectText(IDC_DEVICE_FINISHER, u"Booklet Finisher C"),
                          ui::Call([&](HWND sheet) { finisher_after = ui::DescribeControl(GetDlgItem(PageOf(sheet), IDC_DEVICE_FINISHER)).text; }),
                          ui::Click(IDOK)});
  });
  EXPECT_EQ(device, CPSUI_OK);
  EXPECT_EQ(finisher_before, u"None");
  EXPECT_EQ(finisher_after, u"Booklet Finisher C");
  EXPECT_EQ(pal::ToUtf8(answer), "The printer's options and trays were read.");
  EXPECT_EQ(PrinterSetting("InstalledMemory"), "512MB") << "the simulator's memory";
  EXPECT_EQ(PrinterSetting("DuplexOption"), "True");
  EXPECT_EQ(PrinterSetting("HardDisk"), "True");
  EXPECT_EQ(PrinterSetting("Finisher"), "CFinisherBooklet");

  // The document sheet now offers the booklet; choosing it staples at the
  // fold and sends the pages to the finisher's tray.
  FinishingSeen offered, chosen;
  const std::vector<BYTE> devmode = DocumentSheet(
      {ui::Select(IDD_PROPSHEET_TABS, 1), LookAtFinishing(offered), ui::SelectText(IDC_FINISHING_BOOKLET, u"On"),
       ui::Answer(IDOK), LookAtFinishing(chosen), ui::Click(IDOK)});
  ASSERT_FALSE(devmode.empty());
  EXPECT_EQ(without.booklet, std::vector<std::u16string>{u"Off"}) << "no booklet without the finisher";
  EXPECT_TRUE(offered.booklet_enabled);
  EXPECT_EQ(offered.booklet, (std::vector<std::u16string>{u"Off", u"On"}));
  EXPECT_NE(std::find(offered.output_bins.begin(), offered.output_bins.end(), u"Finisher Tray"),
            offered.output_bins.end());
  EXPECT_EQ(chosen.staple, u"Saddle Stitch");
  EXPECT_EQ(chosen.output_bin, u"Finisher Tray");

  // The application prints with that DEVMODE: opened with it again, the
  // sheet shows the booklet stapled at the fold in the finisher's tray.
  FinishingSeen kept;
  DocumentSheet({ui::Select(IDD_PROPSHEET_TABS, 1), LookAtFinishing(kept), ui::Click(IDCANCEL)}, devmode);
  EXPECT_EQ(kept.staple, u"Saddle Stitch");
  EXPECT_EQ(kept.output_bin, u"Finisher Tray");
  EXPECT_EQ(kept.booklet_text, u"On");

  // And the printer gets a booklet stapled at the fold, in the finisher's
  // tray.
  const qdvdecode::Job job = Print(devmode);
  ASSERT_TRUE(job.ok()) << (job.problems.empty() ? "" : job.problems[0]);
  for (const char* line : {"SET FINISH=ON", "SET STAPLE=SADDLE", "SET OUTBIN=OUTBIN1", "SET JOBOFFSET=OFF",
                           "SET JOBATTR=\"@BKLT=NONEDIVIDE\""})
    EXPECT_NE(job.head.find(line), std::string::npos) << line << "\nin the head:\n" << job.head;
  for (const char* line : {"BOOKLETTYPE=", "SADDLESTAPLE=ON"})
    EXPECT_NE(job.tail.find(line), std::string::npos) << line << "\nin the job's end:\n" << job.tail;
}

// The entry model has no hard disk: once the device sheet has read that
// from the printer, the document sheet's rules refuse the job types the
// printer would have to store, and a secure print chosen anyway is not kept.
TEST_F(PrinterRoad, APrinterWithoutAHardDiskHoldsNoStoredJobs) {
  std::string error;
  if (!dqtest::StartCabledPrinter("lumeno-4100", net_, agent_, &error)) {
    if (!net_->made()) GTEST_SKIP() << "network namespaces need root and iproute2";
    FAIL() << error;
  }
  EXPECT_EQ(PrinterSetting("HardDisk"), "True") << "the model's default, before the printer is asked";
  std::u16string answer;
  LONG device = 0;
  net_->Run(0, [&] {
    ui::SetIdleTime(30000);
    device = DeviceSheet({ui::Click(IDC_DEVICE_BIDI_COMMUNICATION), On(kBidiDialog, ui::Click(IDC_D038_GET_INFO)),
                          On(kBidiDialog, ui::Call([&](HWND dialog) { answer = TextOf(dialog, IDC_D038_RESULT); })),
                          On(kBidiDialog, ui::Click(IDOK)), ui::Click(IDOK)});
  });
  EXPECT_EQ(device, CPSUI_OK);
  EXPECT_EQ(pal::ToUtf8(answer), "The printer's options and trays were read.");
  EXPECT_EQ(PrinterSetting("HardDisk"), "False") << "what the printer answered";

  ui::Reset();
  ui::ControlShown offered, chosen;
  auto job_type = [](ui::ControlShown& seen) {
    return ui::Call(
        [&seen](HWND sheet) { seen = ui::DescribeControl(GetDlgItem(PageOf(sheet), IDC_FINISHING_JOBTYPE)); });
  };
  const std::vector<BYTE> devmode =
      DocumentSheet({ui::Select(IDD_PROPSHEET_TABS, 1), job_type(offered),
                     ui::SelectText(IDC_FINISHING_JOBTYPE, u"Secure Print"), job_type(chosen), ui::Click(IDOK)});
  ASSERT_FALSE(devmode.empty());
  // The job types stay listed, the stored ones dimmed: picking one leaves
  // the normal print, and no secure print dialog asks for a user.
  EXPECT_NE(std::find(offered.items.begin(), offered.items.end(), u"Secure Print"), offered.items.end());
  EXPECT_EQ(offered.text, u"Normal Print");
  EXPECT_EQ(chosen.text, u"Normal Print") << "a stored job on a printer without a hard disk";
  std::vector<std::u16string> windows;
  for (const auto& shown : ui::Shown()) windows.push_back(shown.caption);
  EXPECT_EQ(windows, std::vector<std::u16string>{u"Lumeno Printing Preferences"}) << "the sheet alone";

  // The application opens the sheet again with that DEVMODE: still normal.
  ui::ControlShown kept;
  DocumentSheet({ui::Select(IDD_PROPSHEET_TABS, 1), job_type(kept), ui::Click(IDCANCEL)}, devmode);
  EXPECT_EQ(kept.text, u"Normal Print");
}

}  // namespace
