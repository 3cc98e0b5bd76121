// The plug-in as the printer-driver core loads it: the module's exports, the
// plug-in object's answers, and a whole document printed through the
// print-core host over the sample printer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "log_outline.h"
#include "settings/PrivateDevmode.h"
#include "sample_engine.h"
#include "job_settings.h"
#include "sample_job_head.h"
#include "sample_job_tail.h"
#include "page_lines.h"
#include "pal/ddi.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"
#include "sandbox.h"

namespace {

using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNow = HRESULT (*)();

class RenderPlugin : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(pal::ToWindowsPath(RENDERPLUG_MODULE).c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    get_ = reinterpret_cast<GetClassObject>(GetProcAddress(module_, "DllGetClassObject"));
    unload_ = reinterpret_cast<CanUnloadNow>(GetProcAddress(module_, "DllCanUnloadNow"));
    ASSERT_TRUE(get_ && unload_);
  }
  void TearDown() override {
    if (plugin_) plugin_->Release();
    if (module_) FreeLibrary(module_);
  }
  // EnablePDEV with room for the whole GDIINFO and DEVINFO; the new PDEV is
  // stored in the DEVOBJ as the core does.
  HRESULT Enable(DEVOBJ* devobj, GDIINFO* gdi) {
    DEVINFO dev{};
    PDEVOEM pdev = nullptr;
    HRESULT hr = plugin_->EnablePDEV(devobj, nullptr, 0, nullptr, sizeof *gdi, gdi, sizeof dev, &dev, nullptr, &pdev);
    if (devobj) devobj->pdevOEM = pdev;
    return hr;
  }
  IPrintOemUni3* Plugin() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(get_(pal::printcore::CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory) return nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUni3, reinterpret_cast<void**>(&plugin_)), S_OK);
    factory->Release();
    return plugin_;
  }

  HMODULE module_ = nullptr;
  GetClassObject get_ = nullptr;
  CanUnloadNow unload_ = nullptr;
  IPrintOemUni3* plugin_ = nullptr;
};

TEST_F(RenderPlugin, ServesOnlyTheRenderingClassAndCountsItsObjects) {
  void* p = reinterpret_cast<void*>(1);
  const CLSID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(get_(other, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(get_(pal::printcore::CLSID_OEMRENDER, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(unload_(), S_OK);
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(unload_(), S_FALSE);
  // The older interfaces of the family are not answered.
  const IID uni2 = {0x92B05D50, 0x78BC, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
  void* two = reinterpret_cast<void*>(1);
  EXPECT_EQ(plugin->QueryInterface(uni2, &two), E_NOINTERFACE);
  EXPECT_EQ(two, nullptr);
  plugin_->Release();
  plugin_ = nullptr;
  EXPECT_EQ(unload_(), S_OK);
}

TEST_F(RenderPlugin, GetInfoAnswersSignatureVersionAndHelpers) {
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  struct Case {
    DWORD mode;
    DWORD size;
    HRESULT result;
    DWORD error;
    DWORD needed;
    DWORD value;
  };
  const Case cases[] = {
      {OEMGI_GETSIGNATURE, 4, S_OK, 0, 4, 0x4B565046},
      {OEMGI_GETVERSION, 4, S_OK, 0, 4, 0x6C010001},
      {OEMGI_GETREQUESTEDHELPERINTERFACES, 4, S_OK, 0, 4, 1},
      {OEMGI_GETINTERFACEVERSION, 4, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
      {OEMGI_GETSIGNATURE, 3, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0},
      {OEMGI_GETPUBLISHERINFO, 4, E_FAIL, ERROR_NOT_SUPPORTED, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    DWORD value = 0, needed = 99;
    SetLastError(0);
    EXPECT_EQ(plugin->GetInfo(c.mode, &value, c.size, &needed), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(value, c.value);
  }
  SetLastError(0);
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, nullptr, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(RenderPlugin, AdjustmentBeforeEnableComputesOnceAndHandsThePdevOver) {
  engine_test::SampleEngine sample;
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  DEVOBJ devobj{};
  devobj.hPrinter = sample.printer();
  devobj.hEngine = reinterpret_cast<HANDLE>(&devobj);
  LONG size[4] = {};
  BOOL done = FALSE;
  ASSERT_EQ(plugin->GetPDEVAdjustment(&devobj, 8, size, sizeof size, &done), S_OK);
  EXPECT_TRUE(done);
  EXPECT_EQ(size[2], 4762);
  EXPECT_EQ(size[3], 6817);
  // The same size again: nothing to adjust.
  done = FALSE;
  ASSERT_EQ(plugin->GetPDEVAdjustment(&devobj, 8, size, sizeof size, &done), S_OK);
  EXPECT_FALSE(done);
  LONG paper[2] = {};
  ASSERT_EQ(plugin->GetPDEVAdjustment(&devobj, 16, paper, sizeof paper, &done), S_OK);
  EXPECT_TRUE(done);
  EXPECT_EQ(paper[0], 4961);
  EXPECT_EQ(paper[1], 7016);

  GDIINFO gdi{};
  ASSERT_EQ(Enable(&devobj, &gdi), S_OK);
  ASSERT_NE(devobj.pdevOEM, nullptr);
  EXPECT_EQ(gdi.ulHorzRes, 4762u);
  EXPECT_EQ(plugin->DisablePDEV(&devobj), S_OK);
  EXPECT_EQ(plugin->DisableDriver(), S_OK);
}

// The private part is sized, defaulted and merged by the driver core's
// devmode handler for the printer of the request.
TEST_F(RenderPlugin, DevModeSizesDefaultsAndMergesThePrivatePart) {
  engine_test::SampleEngine sample;
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  // A Unidrv core of the layer with the paper and duplex features.
  pal::printcore::CoreModel model;
  model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
  model.features.push_back({"Duplex", {{"NONE", {}}, {"VERTICAL", {}}}, "NONE", {}});
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  ASSERT_EQ(plugin->PublishDriverInterface(core), E_NOINTERFACE);  // no driver helper in a bare core
  std::vector<BYTE> in = pal::printcore::CoreDevmode(core), out = in;
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = sample.printer();
  ASSERT_EQ(plugin->DevMode(OEMDM_SIZE, &param), S_OK);
  const DWORD size = param.cbBufSize;
  ASSERT_GT(size, Kvpf::kPrivateDevmodeHeaderSize);
  std::vector<BYTE> part(size), merged(size);
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(in.data());
  param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(out.data());
  param.pOEMDMOut = part.data();
  ASSERT_EQ(plugin->DevMode(OEMDM_DEFAULT, &param), S_OK);
  const auto* header = reinterpret_cast<const Kvpf::PrivateDevmode*>(part.data());
  EXPECT_EQ(header->size, size);
  EXPECT_EQ(header->signature, Kvpf::kPrivateDevmodeSignature);
  EXPECT_EQ(header->version, 0x6C020000u) << "6.12.2.0";
  param.pOEMDMIn = part.data();
  param.pOEMDMOut = merged.data();
  EXPECT_EQ(plugin->DevMode(OEMDM_MERGE, &param), S_OK);
  EXPECT_EQ(reinterpret_cast<const Kvpf::PrivateDevmode*>(merged.data())->signature, Kvpf::kPrivateDevmodeSignature);
  EXPECT_EQ(plugin->DevMode(7, &param), S_OK);
  plugin_->Release();
  plugin_ = nullptr;
  core->Release();
}

// With the sample configuration's Log word asking for them, a DevMode
// conversion writes its input and a merge its output public DEVMODE with
// both private parts, each part read over the printer's description.
TEST_F(RenderPlugin, DebugLogRecordsTheDevmodesOfConversionAndMerge) {
  engine_test::SampleEngine sample("0x00030007");
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  pal::printcore::CoreModel model;
  model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  plugin->PublishDriverInterface(core);
  std::vector<BYTE> in = pal::printcore::CoreDevmode(core), out = in;
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = sample.printer();
  ASSERT_EQ(plugin->DevMode(OEMDM_SIZE, &param), S_OK);
  std::vector<BYTE> part(param.cbBufSize);
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(in.data());
  param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(out.data());
  param.pOEMDMOut = part.data();
  ASSERT_EQ(plugin->DevMode(OEMDM_DEFAULT, &param), S_OK);
  // The core hands the output part holding the default it asked for first.
  std::vector<BYTE> converted = part, merged = part;
  param.pOEMDMIn = part.data();
  param.pOEMDMOut = converted.data();
  ASSERT_EQ(plugin->DevMode(OEMDM_CONVERT, &param), S_OK);
  param.pOEMDMOut = merged.data();
  ASSERT_EQ(plugin->DevMode(OEMDM_MERGE, &param), S_OK);

  const std::string log = core_test::ReadText(engine_test::DebugLogFile());
  EXPECT_EQ(engine_test::Outline(log),
            (std::vector<std::string>{"<COemUni3::DevMode OEMDM_CONVERT> in", "<PublicDevmode>", "<dmFields>",
                                      "<PrivateDevmode>", "<COemUni3::DevMode OEMDM_MERGE> out", "<PublicDevmode>",
                                      "<dmFields>", "OEMDMIn:", "<PrivateDevmode>", "OEMDMOut:",
                                      "<PrivateDevmode>"}))
      << log;
  // Every part is the sample's: its output bin and colour are named.
  const std::string settings = "<PrivateDevmode>\nOutputBin                =  CenterTray\n"
                               "Failed to get the setting of OutputMethod\nOutputColor              =  ";
  EXPECT_EQ(engine_test::Count(log, settings), 3u) << log;
  plugin_->Release();
  plugin_ = nullptr;
  core->Release();
}

// A printer handle the spooler does not know leaves no description to load:
// the failure stays inside the plug-in.
TEST_F(RenderPlugin, UnknownPrinterFailsInsideThePlugin) {
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  DEVOBJ devobj{};
  devobj.hPrinter = reinterpret_cast<HANDLE>(0x1234);
  devobj.hEngine = reinterpret_cast<HANDLE>(&devobj);
  GDIINFO gdi{};
  HRESULT hr = Enable(&devobj, &gdi);
  if (devobj.pdevOEM) {
    EXPECT_EQ(plugin->DisablePDEV(&devobj), S_OK);
  } else {
    EXPECT_EQ(hr, E_FAIL);
  }
  LONG size[4] = {};
  BOOL done = FALSE;
  devobj.pdevOEM = nullptr;
  EXPECT_EQ(plugin->GetPDEVAdjustment(&devobj, 8, size, sizeof size, &done), S_OK);
  EXPECT_FALSE(done);
  // The PDEV made for the question waits for the next EnablePDEV; the
  // driver's end drops it.
  EXPECT_EQ(plugin->DisableDriver(), S_OK);
}

TEST_F(RenderPlugin, DriverDmsAndAdjustmentCheckTheirArguments) {
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  DWORD hooks = 0, needed = 0;
  EXPECT_EQ(plugin->DriverDMS(nullptr, &hooks, 2, &needed), E_NOTIMPL);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(plugin->DriverDMS(nullptr, &hooks, 4, &needed), S_OK);
  EXPECT_EQ(hooks, 0x000024EBu);

  DEVOBJ devobj{};
  LONG buffer[4] = {1, 2, 3, 4};
  BOOL done = FALSE;
  EXPECT_EQ(plugin->GetPDEVAdjustment(&devobj, 4, buffer, sizeof buffer, &done), S_FALSE);
  // A buffer shorter than the values the type writes is refused untouched.
  EXPECT_EQ(plugin->GetPDEVAdjustment(&devobj, 8, buffer, 8, &done), S_FALSE);
  EXPECT_EQ(plugin->GetPDEVAdjustment(&devobj, 16, buffer, 4, &done), S_FALSE);
  EXPECT_EQ(buffer[2], 3);
  EXPECT_FALSE(done);
}

// A PDEV whose engine context could not be made is still disabled and freed;
// the missing context is reported as a bad parameter.
TEST_F(RenderPlugin, PdevWithoutAContextIsStillDisabled) {
  engine_test::SampleEngine sample;  // stages the sample's files
  IPrintOemUni3* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  HANDLE printer = core_test::InstallDriver(u"No Data Driver", core_test::SampleFiles(), u"NoData");
  DEVOBJ devobj{};
  devobj.hPrinter = printer;
  devobj.hEngine = reinterpret_cast<HANDLE>(&devobj);
  GDIINFO gdi{};
  ASSERT_EQ(Enable(&devobj, &gdi), S_OK);
  ASSERT_NE(devobj.pdevOEM, nullptr);
  EXPECT_EQ(static_cast<Kvpf::COemPDEVUni*>(devobj.pdevOEM)->Context(), nullptr);
  SetLastError(0);
  EXPECT_EQ(plugin->DisablePDEV(&devobj), S_OK);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Enable(nullptr, &gdi), E_FAIL);
  ClosePrinter(printer);
}

// A Unidrv core of the layer with the paper and duplex features, whose
// helper the plug-in's PDEVs read their features through.
IUnknown* SampleCore() {
  pal::printcore::CoreModel model;
  model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
  model.features.push_back({"Duplex", {{"NONE", {}}, {"VERTICAL", {}}}, "NONE", {}});
  return pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
}

class SampleHost : public pal::test::SandboxTest {
 protected:
  void SetUp() override { sample_ = std::make_unique<engine_test::SampleEngine>(); }
  void TearDown() override {
    if (core_) core_->Release();
    core_ = nullptr;
  }
  std::unique_ptr<pal::printcore::PrintHost> Host(const std::u16string& files = u"",
                                                  const std::function<void(DEVMODEW&)>& adjust = {}) {
    if (with_core_ && !core_) core_ = SampleCore();
    pal::printcore::HostSettings settings = engine_test::SampleHostSettings(files);
    settings.core = core_;
    settings.output = output_;
    if (adjust) adjust(*reinterpret_cast<DEVMODEW*>(settings.devmode.data()));
    // A job DEVMODE of the user's settings keeps its parts behind the
    // public one above.
    if (job_devmode_.size() > sizeof(DEVMODEW)) {
      settings.devmode.insert(settings.devmode.end(), job_devmode_.begin() + sizeof(DEVMODEW), job_devmode_.end());
      reinterpret_cast<DEVMODEW*>(settings.devmode.data())->dmDriverExtra =
          reinterpret_cast<const DEVMODEW*>(job_devmode_.data())->dmDriverExtra;
    }
    return pal::printcore::CreatePrintHost(std::move(settings));
  }
  static bool Called(const std::vector<std::string>& calls, const std::string& name) {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
  }
  std::unique_ptr<engine_test::SampleEngine> sample_;
  // Without a core the plug-in has no helper to read its features through
  // and prints with the engine's built-in defaults.
  bool with_core_ = false;
  IUnknown* core_ = nullptr;
  // A whole DEVMODE (core and plug-in parts) for the job; empty: the host
  // makes the plug-in's default part.
  std::vector<BYTE> job_devmode_;
  // The file documents are printed to; empty: the printer's spool job.
  std::u16string output_;
};

TEST_F(SampleHost, PrintsADocumentThroughTheWholePdevLifeCycle) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"one\"\npage\nrect 10 10 20 20\nendpage\nenddocument\n")) << host->message();
  const auto& calls = host->calls();
  for (const char* name : {"GetInfo(OEMGI_GETSIGNATURE)", "PublishDriverInterface(IPrintOemDriverUni)",
                           "GetInfo(OEMGI_GETVERSION)", "DevMode(OEMDM_SIZE)", "DevMode(OEMDM_DEFAULT)",
                           "EnableDriver", "EnablePDEV", "DriverDMS", "DisablePDEV", "DisableDriver"})
    EXPECT_TRUE(Called(calls, name)) << name;
  // The job names its paper by the spooler's form "A4": the engine sizes
  // the paper by the form and keeps the margins of the device data's form
  // paper (4.2 mm at the sides, 3 mm at the top, 6 mm at the bottom), at the
  // DEVMODE's 600 dots per inch.
  SURFOBJ* surface = host->surface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->sizlBitmap.cx, 4762);
  EXPECT_EQ(surface->sizlBitmap.cy, 6803);
}

std::string SpoolBytes(DWORD job) {
  std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SampleHost, JobsOfZeroOneAndSeveralPagesReachTheSpoolJob) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"none\"\nenddocument\n")) << host->message();
  EXPECT_EQ(SpoolBytes(host->job_id()), "");
  for (int pages : {1, 3}) {
    SCOPED_TRACE(pages);
    std::string script = "document \"Report\"\n";
    for (int i = 0; i < pages; ++i) script += "page\nrect 10 10 20 20\nendpage\n";
    ASSERT_TRUE(host->Print(script + "enddocument\n")) << host->message();
    auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(job.head, engine_test::SampleJobHead());
    // Each page: its set-up, the "StartPage" comment, the page matrix and
    // job switches, the rectangle (no clip, the brush's operation and
    // colour, fill rule, paint mode), the two page-end comments around the
    // page end.
    std::string codes = "EA FA EP EP EP";
    for (int i = 0; i < pages; ++i) codes += " Ec EP Aa FF AI AR AL AM AJ AK CG EP FB ED EP";
    // The sample prints two-sided: the last sheet, with only its front,
    // has its back face skipped (a comment) before the trailer.
    EXPECT_EQ(job.Codes(), codes + " EP EP EB");
    EXPECT_NE(job.commands[job.commands.size() - 3].operands.find("skip backface of duplex"), std::string::npos);
    EXPECT_NE(job.commands[2].operands.find("][Report]["), std::string::npos);
    // The job-information lines: one page line per page set-up.
    EXPECT_EQ(job.tail, engine_test::SampleJobTail("GRAYSCALE", pages, pages));
  }
}

// A document name is outside text: its control bytes (a carriage return,
// a tab, the escape of the universal exit) never reach the command stream,
// where the exit would hand the rest of the name to the printer as PJL.
TEST_F(SampleHost, ControlBytesOfTheDocumentNameStayOutOfTheStampComment) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"Q1\r\t\x1B%-12345X@PJL RESET\x01\"\npage\nrect 10 10 20 20\nendpage\n"
                          "enddocument\n"))
      << host->message();
  const std::string bytes = SpoolBytes(host->job_id());
  auto job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_NE(job.commands[2].operands.find("][Q1%-12345X@PJL RESET]["), std::string::npos) << job.commands[2].operands;
  // The exit sequence ahead of the head's PJL and ahead of the trailer's.
  size_t exits = 0;
  for (size_t at = bytes.find("\x1B%-12345X"); at != std::string::npos; at = bytes.find("\x1B%-12345X", at + 1)) ++exits;
  EXPECT_EQ(exits, 2u);
}

TEST_F(SampleHost, AbortedDocumentHasNoJobEnd) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nabort\n")) << host->message();
  EXPECT_TRUE(Called(host->calls(), "DrvEndDoc(ED_ABORTDOC)"));
}

TEST_F(SampleHost, SpoolWriteFailureFailsTheDocument) {
  auto host = Host();
  pal::spooler::SetWriteFaults(0, 0);  // the spooler refuses every write
  EXPECT_FALSE(host->Print("document \"d\"\npage\nendpage\nenddocument\n"));
  pal::spooler::SetWriteFaults(0, -1);
  EXPECT_NE(host->message().find("DrvEndDoc failed"), std::string::npos) << host->message();
  EXPECT_EQ(SpoolBytes(host->job_id()), "");
}

// Printed to a file, a job lands in it whole: the head and the tail as the
// spool job would have them, and every page between. A file that cannot be
// written fails the document, and neither the file, the spool job nor the
// engine's temporary files stay behind.
TEST_F(SampleHost, AJobPrintedToAFileLandsInItWhole) {
  const std::filesystem::path folder = *pal::ToLinuxPath(u"C:\\Output");
  std::filesystem::create_directories(folder);
  output_ = u"C:\\Output\\Report.prn";
  auto host = Host();
  for (int pages : {0, 1, 3}) {
    SCOPED_TRACE(pages);
    std::string script = "document \"Report\"\n";
    for (int i = 0; i < pages; ++i) script += "page\nrect 10 10 20 20\nendpage\n";
    ASSERT_TRUE(host->Print(script + "enddocument\n")) << host->message();
    EXPECT_TRUE(pal::spooler::SpoolFileOf(host->job_id()).empty()) << "the spooler keeps nothing";
    std::ifstream in(folder / "Report.prn", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (pages == 0) {
      EXPECT_EQ(bytes, "");
      continue;
    }
    auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(job.head, engine_test::SampleJobHead());
    EXPECT_EQ(job.tail, engine_test::SampleJobTail("GRAYSCALE", pages, pages));
    size_t setups = 0;
    for (const auto& k : job.commands) setups += k.code == "Ec";
    EXPECT_EQ(setups, static_cast<size_t>(pages));
  }
}

TEST_F(SampleHost, AFileThatCannotBeWrittenFailsTheDocumentAndLeavesNothing) {
  output_ = u"C:\\Missing\\Report.prn";
  auto host = Host();
  EXPECT_FALSE(host->Print("document \"Report\"\npage\nrect 10 10 20 20\nendpage\nenddocument\n"));
  EXPECT_NE(host->message().find("the spooler could not end the job"), std::string::npos) << host->message();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_TRUE(pal::spooler::SpoolFileOf(host->job_id()).empty());
  EXPECT_FALSE(std::filesystem::exists(*pal::ToLinuxPath(u"C:\\Missing")));
  WCHAR temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path area = *pal::ToLinuxPath(std::u16string(temp, n) + u"KVQDV");
  if (std::filesystem::exists(area)) {
    EXPECT_TRUE(std::filesystem::is_empty(area)) << "no temporary file of the job";
  }
}

TEST_F(SampleHost, RepeatedResetsHandTheContextOverOnce) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nreset\npage\nendpage\nreset\nreset\npage\nendpage\n"
                          "enddocument\n"))
      << host->message();
  EXPECT_TRUE(Called(host->calls(), "ResetPDEV"));
  // The job went on through the resets: one head, three pages, one tail.
  auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::string page = " Ec EP Aa FF AI EP FB ED EP";
  EXPECT_EQ(job.Codes(), "EA FA EP EP EP" + page + page + page + " EP EP EB");
}

// A reset of the device context hands the document to the new PDEV: a job
// reset before its first page or between pages prints as it would without.
TEST_F(SampleHost, AResetBeforeOrBetweenPagesKeepsTheJob) {
  auto host = Host();
  const std::string page = "page\nrect 10 10 20 20\nendpage\n";
  ASSERT_TRUE(host->Print("document \"d\"\n" + page + page + "enddocument\n")) << host->message();
  const auto plain = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
  ASSERT_TRUE(plain.ok()) << plain.problems[0];
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"before the first page", "document \"d\"\nreset\n" + page + page + "enddocument\n"},
      {"between the pages", "document \"d\"\n" + page + "reset\n" + page + "enddocument\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host->Print(c.script)) << host->message();
    const auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(job.head, plain.head);
    EXPECT_EQ(job.Codes(), plain.Codes());
    EXPECT_EQ(job.tail, plain.tail);
  }
}

// A page of fills, clips and images printed through the plug-in and drawn
// back from the printer stream, against the same page drawn by the
// platform's engine services on a memory surface.
class DrawnPage : public SampleHost {
 protected:
  static constexpr LONG kWindow = 400;
  static constexpr LONG kPhotoWidth = 64, kPhotoHeight = 48;

  void SetUp() override {
    SampleHost::SetUp();
    photo_ = EngCreateBitmap(SIZEL{kPhotoWidth, kPhotoHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* s = EngLockSurface(reinterpret_cast<HSURF>(photo_));
    for (LONG y = 0; y < kPhotoHeight; ++y)
      for (LONG x = 0; x < kPhotoWidth; ++x) {
        BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
        p[0] = static_cast<BYTE>(x * 4), p[1] = static_cast<BYTE>(y * 5), p[2] = static_cast<BYTE>((x ^ y) * 3);
      }
    ASSERT_TRUE(CreateDirectoryW(u"C:\\pictures", nullptr));
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(s, u"C:\\pictures\\photo.png"));
    EngUnlockSurface(s);
    // A pattern tile of three colours, 5 x 3 so that its rows do not align
    // with whole bytes.
    tile_ = EngCreateBitmap(SIZEL{5, 3}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    s = EngLockSurface(reinterpret_cast<HSURF>(tile_));
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 5; ++x) {
        BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
        p[0] = static_cast<BYTE>(50 * x), p[1] = static_cast<BYTE>(90 * y), p[2] = 0xC0;
      }
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(s, u"C:\\pictures\\tile.png"));
    EngUnlockSurface(s);
    // The photo with a green disc of the key colour in its middle.
    keyed_ = EngCreateBitmap(SIZEL{kPhotoWidth, kPhotoHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    s = EngLockSurface(reinterpret_cast<HSURF>(keyed_));
    SURFOBJ* photo = EngLockSurface(reinterpret_cast<HSURF>(photo_));
    for (LONG y = 0; y < kPhotoHeight; ++y)
      for (LONG x = 0; x < kPhotoWidth; ++x) {
        const LONG dx = x - kPhotoWidth / 2, dy = y - kPhotoHeight / 2;
        const ULONG c = dx * dx + dy * dy < 15 * 15 ? kKey : pal::ddi::GetPixel(photo, x, y);
        RECTL one{x, y, x + 1, y + 1};
        EngEraseSurface(s, &one, c);
      }
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(s, u"C:\\pictures\\keyed.png"));
    EngUnlockSurface(photo);
    EngUnlockSurface(s);
  }
  void TearDown() override {
    EngDeleteSurface(reinterpret_cast<HSURF>(photo_));
    EngDeleteSurface(reinterpret_cast<HSURF>(tile_));
    EngDeleteSurface(reinterpret_cast<HSURF>(keyed_));
    SampleHost::TearDown();
  }

  // The script's colour, rect, clip and image lines drawn by the engine.
  std::vector<ULONG> Reference(const std::string& script) {
    pal::printcore::PageScript parsed;
    std::string message;
    EXPECT_TRUE(pal::printcore::ParsePageScript(script, &parsed, &message)) << message;
    HBITMAP page = EngCreateBitmap(SIZEL{kWindow, kWindow}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* dst = EngLockSurface(reinterpret_cast<HSURF>(page));
    SURFOBJ* photo = EngLockSurface(reinterpret_cast<HSURF>(photo_));
    RECTL all{0, 0, kWindow, kWindow};
    EngEraseSurface(dst, &all, 0xFFFFFF);
    ULONG colour = 0;
    std::unique_ptr<pal::ddi::Clip> clip;
    std::unique_ptr<pal::ddi::Brush> pattern;
    auto xlate = pal::ddi::CreateXlate(nullptr, nullptr);
    for (const auto& c : parsed.commands) {
      CLIPOBJ* co = clip ? clip->obj() : nullptr;
      const auto& n = c.numbers;
      if (c.op == pal::printcore::Op::Color) {
        colour = static_cast<ULONG>(n[0]);
        pattern.reset();
      } else if (c.op == pal::printcore::Op::Clip) {
        clip.reset();
        std::vector<RECTL> rects;
        for (size_t i = 0; i + 3 < n.size(); i += 4) rects.push_back(RECTL{n[i], n[i + 1], n[i] + n[i + 2], n[i + 1] + n[i + 3]});
        if (!rects.empty()) clip = pal::ddi::CreateClip(rects);
      } else if (c.op == pal::printcore::Op::Pattern) {
        pattern = pal::ddi::CreatePatternBrush(EngLockSurface(reinterpret_cast<HSURF>(tile_)), nullptr, nullptr);
      } else if (c.op == pal::printcore::Op::Path) {
        PATHOBJ* path = EngCreatePath();
        for (const auto& step : c.steps) {
          POINTFIX p[3] = {};
          for (size_t i = 0; i + 1 < step.coords.size() && i < 6; i += 2)
            p[i / 2] = POINTFIX{step.coords[i] * 16, step.coords[i + 1] * 16};
          if (step.kind == pal::printcore::PathStep::Move) PATHOBJ_bMoveTo(path, p[0]);
          if (step.kind == pal::printcore::PathStep::To) PATHOBJ_bPolyLineTo(path, p, 1);
          if (step.kind == pal::printcore::PathStep::Bezier) PATHOBJ_bPolyBezierTo(path, p, 3);
          if (step.kind == pal::printcore::PathStep::Close) PATHOBJ_bCloseFigure(path);
        }
        auto solid = pal::ddi::CreateSolidBrush(colour);
        POINTL origin{0, 0};
        EngFillPath(dst, path, co, pattern ? pattern->obj() : solid->obj(), &origin, R2_COPYPEN | (R2_COPYPEN << 8),
                    c.flag_a ? FP_WINDINGMODE : FP_ALTERNATEMODE);
        EngDeletePath(path);
      } else if (c.op == pal::printcore::Op::Line) {
        auto brush = pal::ddi::CreateSolidBrush(colour);
        EngLineTo(dst, co, brush->obj(), n[0], n[1], n[2], n[3], nullptr, R2_COPYPEN | (R2_COPYPEN << 8));
      } else if (c.op == pal::printcore::Op::Rect) {
        RECTL r{n[0], n[1], n[0] + n[2], n[1] + n[3]};
        auto brush = pal::ddi::CreateSolidBrush(colour);
        POINTL origin{0, 0};
        EngBitBlt(dst, nullptr, nullptr, co, nullptr, &r, nullptr, nullptr, pattern ? pattern->obj() : brush->obj(),
                  &origin, 0xF0F0);
      } else if (c.op == pal::printcore::Op::Image) {
        RECTL r{n[0], n[1], n[0] + n[2], n[1] + n[3]};
        RECTL whole{0, 0, kPhotoWidth, kPhotoHeight};
        SURFOBJ* picture = c.text == "keyed.png" ? EngLockSurface(reinterpret_cast<HSURF>(keyed_)) : photo;
        if (c.mode == "transparent") {
          EngTransparentBlt(dst, picture, co, xlate->obj(), &r, &whole, static_cast<ULONG>(n[4]), 0);
        } else if (c.mode == "alpha") {
          // The photo is opaque: premultiplied, its pixels are its colours.
          HBITMAP with_alpha = EngCreateBitmap(SIZEL{kPhotoWidth, kPhotoHeight}, 0, BMF_32BPP, BMF_TOPDOWN, nullptr);
          SURFOBJ* a = EngLockSurface(reinterpret_cast<HSURF>(with_alpha));
          for (LONG y = 0; y < kPhotoHeight; ++y)
            for (LONG x = 0; x < kPhotoWidth; ++x) {
              RECTL one{x, y, x + 1, y + 1};
              EngEraseSurface(a, &one, 0xFF000000 | pal::ddi::GetPixel(picture, x, y));
            }
          BLENDOBJ blend{{AC_SRC_OVER, 0, static_cast<BYTE>(n[4]), AC_SRC_ALPHA}};
          EngAlphaBlend(dst, a, co, xlate->obj(), &r, &whole, &blend);
          EngDeleteSurface(reinterpret_cast<HSURF>(with_alpha));
        } else if (c.mode == "rotate") {
          POINTFIX corners[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.top * 16}};
          EngPlgBlt(dst, picture, nullptr, co, xlate->obj(), nullptr, nullptr, corners, &whole, nullptr, 3);
        } else {
          EngStretchBlt(dst, picture, nullptr, co, xlate->obj(), nullptr, nullptr, &r, &whole, nullptr, 3);
        }
      } else if (c.op == pal::printcore::Op::Gradient) {
        auto channel = [](LONG rgb, int shift) { return static_cast<COLOR16>(((rgb >> shift) & 0xFF) << 8); };
        TRIVERTEX v[2] = {{n[0], n[1], channel(n[4], 16), channel(n[4], 8), channel(n[4], 0), 0},
                          {n[0] + n[2], n[1] + n[3], channel(n[5], 16), channel(n[5], 8), channel(n[5], 0), 0}};
        GRADIENT_RECT mesh{0, 1};
        EngGradientFill(dst, co, nullptr, v, 2, &mesh, 1, nullptr, nullptr,
                        c.mode == "h" ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
      }
    }
    std::vector<ULONG> pixels;
    for (LONG y = 0; y < kWindow; ++y)
      for (LONG x = 0; x < kWindow; ++x) pixels.push_back(pal::ddi::GetPixelRgb(dst, x, y));
    EngUnlockSurface(photo);
    EngUnlockSurface(dst);
    EngDeleteSurface(reinterpret_cast<HSURF>(page));
    return pixels;
  }

  // Prints the page through the host, checks that it made `calls`, paints
  // the decoded job back and counts the pixels that differ from the
  // engine's drawing of the same script; `first` describes the first few.
  int PrintedDifferences(const std::string& page, std::initializer_list<const char*> calls, std::string* codes,
                         std::string* first) {
    const std::string script = "document \"Page\"\npage\n" + page + "endpage\nenddocument\n";
    auto host = Host(u"C:\\pictures");
    if (!host->Print(script)) return ADD_FAILURE() << host->message(), -1;
    for (const char* call : calls) EXPECT_TRUE(Called(host->calls(), call)) << call;
    const std::string bytes = SpoolBytes(host->job_id());
    auto job = qdvdecode::DecodeJob(bytes);
    if (!job.ok()) return ADD_FAILURE() << job.problems[0], -1;
    *codes = job.Codes();
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    if (!qdvdecode::DrawPages(bytes, job, kWindow, kWindow, &pages, &error) || pages.size() != 1)
      return ADD_FAILURE() << error, -1;
    auto expected = Reference(script);
    int differ = 0;
    std::ostringstream out;
    for (LONG y = 0; y < kWindow; ++y)
      for (LONG x = 0; x < kWindow; ++x)
        if (pages[0].At(x, y) != expected[y * kWindow + x] && differ++ < 5)
          out << " (" << x << ", " << y << ": " << std::hex << pages[0].At(x, y) << " not " << expected[y * kWindow + x]
              << std::dec << ")";
    *first = out.str();
    return differ;
  }

  static constexpr ULONG kKey = 0x00FF00;
  HBITMAP photo_ = nullptr;
  HBITMAP tile_ = nullptr;
  HBITMAP keyed_ = nullptr;
};

TEST_F(DrawnPage, FillsClipsAndImagesMatchTheEngine) {
  const std::string page =
      "color FF0000\nrect 10 10 100 50\n"
      // A rectangle clip the fill crosses: only the intersection is filled.
      "color 0000FF\nclip 50 30 100 100\nrect 0 0 300 300\n"
      // Two rectangles: the clip goes as a path of two figures.
      "color 00C000\nclip 200 200 40 40 250 250 60 60\nrect 190 190 150 150\n"
      "clip none\nimage 20 150 64 48 \"photo.png\"\nimage 100 300 128 96 \"photo.png\"\n"
      "clip 300 20 30 30\nimage 290 10 64 48 \"photo.png\"\n";
  std::string codes, first;
  // Plain images and exact fills: every pixel the same.
  EXPECT_EQ(PrintedDifferences(page, {"DrvBitBlt", "DrvCopyBits", "DrvStretchBlt"}, &codes, &first), 0) << first;
  EXPECT_NE(codes.find("AB"), std::string::npos);
  EXPECT_NE(codes.find("AC"), std::string::npos);
}

TEST_F(DrawnPage, ALargePictureGoesInBandsThatPrintItWhole) {
  // 4700 x 400 pixels, 5.6 MB as a bitmap: more than the host holds of a
  // picture at once, so it is copied in bands; each pixel lands where the
  // whole picture would put it.
  constexpr LONG kLargeWidth = 4700, kLargeHeight = 400;
  auto colour = [](LONG x, LONG y) { return static_cast<ULONG>((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x + y) & 0xFF)); };
  HBITMAP large = EngCreateBitmap(SIZEL{kLargeWidth, kLargeHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(large));
  for (LONG y = 0; y < kLargeHeight; ++y)
    for (LONG x = 0; x < kLargeWidth; ++x) {
      BYTE* p = static_cast<BYTE*>(surface->pvScan0) + y * surface->lDelta + 3 * x;
      const ULONG rgb = colour(x, y);
      p[0] = static_cast<BYTE>(rgb), p[1] = static_cast<BYTE>(rgb >> 8), p[2] = static_cast<BYTE>(rgb >> 16);
    }
  ASSERT_TRUE(pal::ddi::SaveSurfacePng(surface, u"C:\\pictures\\large.png"));
  EngUnlockSurface(surface);
  EngDeleteSurface(reinterpret_cast<HSURF>(large));

  auto host = Host(u"C:\\pictures");
  ASSERT_TRUE(host->Print("document \"Large\"\npage\nimage 10 20 4700 400 \"large.png\"\nendpage\nenddocument\n"))
      << host->message();
  EXPECT_GT(std::count(host->calls().begin(), host->calls().end(), "DrvCopyBits"), 1);
  const std::string bytes = SpoolBytes(host->job_id());
  auto job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems[0];
  std::vector<qdvdecode::Raster> pages;
  std::string error;
  ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, kWindow, kWindow, &pages, &error)) << error;
  ASSERT_EQ(pages.size(), 1u);
  int differ = 0;
  for (LONG y = 20; y < kWindow; ++y)
    for (LONG x = 10; x < kWindow; ++x)
      if (pages[0].At(x, y) != colour(x - 10, y - 20) && differ++ < 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << pages[0].At(x, y) << " not " << colour(x - 10, y - 20);
  EXPECT_EQ(differ, 0);
}

TEST_F(DrawnPage, PathsPatternsAndLinesMatchTheEngine) {
  const std::string page =
      "color 3060A0\npath fill\nmove 20 20\nto 120 20\nto 70 100\nclose\nendpath\n"
      // A star under the winding rule, cut by a clip of two rectangles.
      "clip 150 0 60 200 220 60 100 100\n"
      "path fill winding\nmove 200 10\nto 240 120\nto 140 50\nto 260 50\nto 160 120\nclose\nendpath\n"
      "clip none\ncolor 000000\nline 20 300 200 300\n"
      // The pattern brush tiles rectangles and fills alike.
      "pattern \"tile.png\"\nrect 20 150 100 60\n"
      "path fill\nmove 250 200\nto 380 200\nto 380 380\nto 250 380\nclose\nmove 280 230\nto 280 350\n"
      "to 350 350\nto 350 230\nclose\nendpath\n";
  std::string codes, first;
  // The line's last pixel is the engine's to leave out; everything else is
  // the same pixel for pixel.
  EXPECT_LE(PrintedDifferences(page, {"DrvFillPath", "DrvStrokePath"}, &codes, &first), 1) << first;
  for (const char* code : {" BD", " AP", " CG"}) EXPECT_NE(codes.find(code), std::string::npos) << code;
}

TEST_F(DrawnPage, SimulatedGradientsBlendsAndTurnedImagesArePrinted) {
  // What the plug-in leaves to the engine's simulations reaches the job:
  // gradients, a keyed copy over a fill (whose key colour shows the fill),
  // a constant-alpha image over the paper, a quarter-turned image.
  const std::string page =
      "gradient h 10 10 120 40 FF0000 0000FF\ngradient v 150 10 60 90 00C000 FFFFFF\n"
      "clip 240 10 40 100\ngradient h 220 10 120 60 000000 FFFF00\nclip none\n"
      "color C03000\nrect 10 120 90 70\nimage 20 130 64 48 \"keyed.png\" transparent 00FF00\n"
      "image 150 130 64 48 \"photo.png\" alpha 128\n"
      "image 250 130 48 64 \"photo.png\" rotate\n";
  std::string codes, first;
  EXPECT_EQ(PrintedDifferences(page, {"EngGradientFill", "DrvTransparentBlt", "DrvAlphaBlend", "EngPlgBlt"}, &codes,
                               &first),
            0)
      << first;
}

// The call-tracing switch is decided once per load of the plug-in, at the
// first call line; every test lets the plug-in go at its end.
class TracedHost : public SampleHost {
 protected:
  void SetUp() override { sample_ = std::make_unique<engine_test::SampleEngine>("0x00010007"); }
  static std::string TraceLog() {
    return core_test::ReadText(u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt");
  }
};

TEST_F(TracedHost, WritesCallLinesAndTheCreationDump) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nreset\npage\nendpage\nenddocument\n")) << host->message();
  const std::string log = TraceLog();
  for (const char* line : {"IN <<DrvEnablePDEV\n", "OUT>>DrvEnablePDEV RetValue = 0x", "<OUTPUT DEVMODE>\n",
                           "[0x0014] = [600]\n", "[0x0001] = [Lumeno]\n", "IN <<DrvResetPDEV\n",
                           "OUT>>DrvResetPDEV RetValue = 1\n", "IN <<DrvDisablePDEV\n", "OUT>>DrvDisablePDEV\n",
                           "IN <<DrvDisableDriver\n", " -> Calling Time is "})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // The dump selector names PDEV creation only.
  EXPECT_EQ(log.find("<OLD DEVMODE>"), std::string::npos);
  EXPECT_EQ(log.find("nanosecond"), std::string::npos);
}

// The debug log's PDEV records: the creation of every PDEV (the first and
// the one of a reset) writes the job's public DEVMODE, its fields and the
// private settings block of the PDEV's manager before and after the engine
// is enabled.
class LoggedHost : public SampleHost {
 protected:
  void SetUp() override {
    sample_ = std::make_unique<engine_test::SampleEngine>("0x00040007");
    with_core_ = true;
  }
};

TEST_F(LoggedHost, EachPdevCreationWritesItsDevmodes) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nreset\npage\nendpage\nenddocument\n")) << host->message();
  const std::string log = core_test::ReadText(engine_test::DebugLogFile());
  std::vector<std::string> pdev;
  for (const char* step : {"in", "out"})
    for (const char* line : {"<COemUni3::EnablePDEV> ", "<PublicDevmode>", "<dmFields>", "<PrivateDevmode>"})
      pdev.push_back(line[1] == 'C' ? line + std::string(step) : line);
  std::vector<std::string> expected = pdev;
  expected.insert(expected.end(), pdev.begin(), pdev.end());
  EXPECT_EQ(engine_test::Outline(log), expected) << log;
  EXPECT_EQ(engine_test::Count(log, "<PublicDevmode>\ndmDeviceName             =  Lumeno\n"), 4u) << log;
  EXPECT_EQ(engine_test::Count(log, "\ndmFormName               =  ON\n"), 4u) << log;
}

// A PDEV takes what the application put in its DEVMODE into the features it
// prints with, and the programs known to mishandle printer fonts get
// TrueType fonts as bitmaps: the DEVMODE the engine is enabled with has the
// bitmap TrueType option in that program alone.
TEST_F(LoggedHost, PdevOfAProgramWithAHostRuleGetsBitmapTrueType) {
  struct Case {
    const char* name;
    const char16_t* command_line;
    const char* enabled_with;
  } cases[] = {
      {"host rule", u"\"C:\\Apps\\FrameMaker.exe\" /p report.fm", "\ndmTTOption               =  1\n"},
      {"other program", u"C:\\Apps\\Writer.exe report.txt", "\ndmTTOption               =  2\n"},
  };
  const std::u16string before = GetCommandLineW();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(engine_test::DebugLogFile().c_str());
    pal::testing::SetCommandLine(c.command_line);
    auto host = Host(u"", [](DEVMODEW& dm) {
      dm.dmTTOption = 2;  // DMTT_DOWNLOAD, as the application asks
      dm.dmFields |= DM_TTOPTION;
    });
    ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nenddocument\n")) << host->message();
    const std::string log = core_test::ReadText(engine_test::DebugLogFile());
    const size_t out = log.find("<COemUni3::EnablePDEV> out");
    ASSERT_NE(out, std::string::npos) << log;
    EXPECT_NE(log.find("\ndmTTOption               =  2\n"), std::string::npos) << "the application's, on the way in";
    EXPECT_NE(log.find(c.enabled_with, out), std::string::npos) << log.substr(out);
  }
  pal::testing::SetCommandLine(before);
}

// The PDEV's manager reads the plug-in's features through the core's helper
// from the private part the plug-in made as the job's default: the sample's
// output bin and colour mode, not the failure lines of a manager without
// features.
TEST_F(LoggedHost, PdevManagerReadsTheSampleSettings) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nenddocument\n")) << host->message();
  const std::string log = core_test::ReadText(engine_test::DebugLogFile());
  EXPECT_EQ(engine_test::Count(log, "<PrivateDevmode>\nOutputBin                =  CenterTray\n"), 2u) << log;
  EXPECT_EQ(engine_test::Count(log, "\nOutputColor              =  Color\n"), 2u) << log;
  EXPECT_EQ(log.find("Failed to get the setting of OutputBin"), std::string::npos) << log;
}

class CoreHost : public SampleHost {
 protected:
  void SetUp() override {
    SampleHost::SetUp();
    with_core_ = true;
  }
};

// With the core's helper the plug-in makes the job's default private part
// from the sample's settings and the job's head follows them (the output
// bin's PJL name, the copies, the page description language of the PDL
// feature); without it no default part can be made and the head is the engine's
// built-in one. The core-less job runs first: a made default is kept in the
// printer's data for later jobs.
TEST_F(CoreHost, JobHeadIsMadeFromTheSettingsReadThroughTheCore) {
  for (bool core : {false, true}) {
    SCOPED_TRACE(core);
    with_core_ = core;
    auto host = Host();
    ASSERT_TRUE(host->Print("document \"d\"\npage\nrect 10 10 20 20\nendpage\nenddocument\n")) << host->message();
    auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
    ASSERT_TRUE(job.ok()) << job.problems[0];
    // The job's DEVMODE names no copies: one copy, the core's default.
    for (const char* line : {"@PJL SET OUTBIN=MAINTRAY\n", "@PJL SET QTY=1\n", "@PJL ENTER LANGUAGE=QDV\n"})
      EXPECT_EQ(job.head.find(line) != std::string::npos, core) << line << job.head;
    EXPECT_EQ(job.head == engine_test::SampleJobHead(), !core) << job.head;
  }
}

// The page's orientation is the job DEVMODE's: a landscape page is turned
// on the sheet (its matrix exchanges the axes) and drawn on a surface wider
// than high.
TEST_F(CoreHost, TheDevmodesOrientationTurnsThePage) {
  struct Case {
    const char* name;
    SHORT orientation;
    LONG width, height;
    bool turned;
  };
  const Case cases[] = {
      {"portrait", DMORIENT_PORTRAIT, 4762, 6817, false},
      {"landscape", DMORIENT_LANDSCAPE, 6817, 4762, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Host(u"", [&](DEVMODEW& dm) {
      dm.dmOrientation = c.orientation;
      dm.dmFields |= DM_ORIENTATION;
    });
    ASSERT_TRUE(host->Print("document \"d\"\npage\nrect 10 10 20 20\nendpage\nenddocument\n")) << host->message();
    EXPECT_EQ(host->surface()->sizlBitmap.cx, c.width);
    EXPECT_EQ(host->surface()->sizlBitmap.cy, c.height);
    auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
    ASSERT_TRUE(job.ok()) << job.problems[0];
    auto matrix = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Aa"; });
    ASSERT_NE(matrix, job.commands.end());
    std::istringstream operands(matrix->operands);
    std::vector<double> m(6);
    for (double& v : m) operands >> v;
    EXPECT_EQ(m[0] == 0 && m[3] == 0 && m[1] != 0 && m[2] != 0, c.turned) << matrix->operands;
  }
}

// A poster page is printed on its tiles: one page set-up and one placement
// of the page for each sheet of the poster size.
TEST_F(CoreHost, APosterPageIsPrintedOnEachOfItsSheets) {
  struct Case {
    const char* size;
    size_t sheets;
  };
  for (const Case& c : {Case{"2x2", 4}, Case{"1x3", 3}, Case{"3x3", 9}}) {
    SCOPED_TRACE(c.size);
    if (!core_) core_ = SampleCore();
    std::string error;
    job_devmode_ = job_settings::JobDevmode(sample_->printer(), core_, u"Lumeno",
                                            {{"PageLayout", "Poster"}, {"PosterMode", c.size}}, &error);
    ASSERT_FALSE(job_devmode_.empty()) << error;
    auto host = Host();
    ASSERT_TRUE(host->Print("document \"d\"\npage\nrect 10 10 20 20\nendpage\nenddocument\n")) << host->message();
    auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
    ASSERT_TRUE(job.ok()) << job.problems[0];
    std::set<std::string> placements;
    size_t setups = 0;
    for (const auto& k : job.commands) {
      setups += k.code == "Ec";
      if (k.code == "Aa") placements.insert(k.operands);
    }
    EXPECT_EQ(setups, c.sheets) << job.Codes();
    EXPECT_EQ(placements.size(), c.sheets);
  }
}

// The printer keeps the glyphs a job downloaded from page to page: pages
// printed in their order show the glyphs of "Hello World" that the first
// page defined by their addresses, every page alike. A booklet's pages are
// stored and sent in the booklet's order (pages 4 and 1 on the outer side
// first), so each of them defines the glyphs it shows: the decoder paints
// every side without a glyph shown at an address not yet defined.
TEST_F(CoreHost, GlyphsStayInThePrintersMemoryAcrossPagesUnlessThePagesAreStored) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    size_t definitions;  // of the four pages' eight distinct glyphs
    size_t sheets;
  };
  const Case cases[] = {
      {"in order", {}, 8, 4},
      {"booklet", {{"PageLayout", "Booklet"}, {"Duplex", "DuplexLongEdge"}}, 4 * 8, 2},
  };
  std::string script = "document \"Glyphs\"\n";
  for (int page = 0; page < 4; ++page) script += "page\nfont 60\ntext 300 400 \"Hello World\"\nendpage\n";
  script += "enddocument\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!core_) core_ = SampleCore();
    std::string error;
    job_devmode_ = job_settings::JobDevmode(sample_->printer(), core_, u"Lumeno", c.settings, &error);
    ASSERT_FALSE(job_devmode_.empty()) << error;
    auto host = Host();
    ASSERT_TRUE(host->Print(script)) << host->message();
    const std::string bytes = SpoolBytes(host->job_id());
    auto job = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    std::map<std::string, size_t> codes;
    for (const auto& k : job.commands) ++codes[k.code];
    EXPECT_EQ(codes["DL"] + codes["DH"], c.definitions) << job.Listing();
    EXPECT_EQ(codes["DM"] + codes["DI"] + codes["Dm"] + codes["Di"], 4u * 11u);
    EXPECT_EQ(codes["DE"], 0u);
    // A4 sheets painted at 60 dots per inch.
    std::vector<qdvdecode::Raster> sheets;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, 496, 702, &sheets, &error, {60, 841.89})) << error;
    ASSERT_EQ(sheets.size(), c.sheets);
    for (const auto& sheet : sheets) {
      size_t inked = 0;
      for (size_t i = 0; i + 2 < sheet.rgb.size(); i += 3) inked += sheet.rgb[i] < 128;
      EXPECT_GT(inked, 0u) << "a sheet without its text";
      EXPECT_EQ(sheet.rgb, sheets[0].rgb) << "the sheets differ";
    }
  }
}

// The job's own settings reach the engine through the data map: a DEVMODE
// asking for a colour booklet of 4-up pages prints sixteen pages onto the
// two sides of one sheet, four pages in each half of a side, the halves in
// booklet order (the outer side holds booklet pages 4 and 1, the inner side
// 2 and 3), in their own colours. The first page's picture is turned with
// its page.
TEST_F(CoreHost, BookletAndFourUpOfTheJobSettingsShapeTheSheets) {
  constexpr int kPages = 16, kPicture = 16;
  auto colour_of = [](int page) {
    const int level[3] = {0x20, 0x90, 0xF0};
    const int n = page + 1;  // skips black
    return static_cast<ULONG>(level[n % 3] << 16 | level[n / 3 % 3] << 8 | level[n / 9 % 3]);
  };
  core_ = SampleCore();
  std::string error;
  job_devmode_ = job_settings::JobDevmode(
      sample_->printer(), core_, u"Lumeno",
      {{"MultipleUp", "4Up"}, {"PageLayout", "Booklet"}, {"Duplex", "DuplexLongEdge"}, {"OutputColor", "Color"}},
      &error);
  ASSERT_FALSE(job_devmode_.empty()) << error;
  HBITMAP picture = EngCreateBitmap(SIZEL{16, 12}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(picture));
  RECTL whole{0, 0, 16, 12};
  EngEraseSurface(surface, &whole, colour_of(kPicture));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\pictures", nullptr));
  ASSERT_TRUE(pal::ddi::SaveSurfacePng(surface, u"C:\\pictures\\picture.png"));
  EngUnlockSurface(surface);
  EngDeleteSurface(reinterpret_cast<HSURF>(picture));
  std::string script = "document \"Booklet\"\n";
  for (int i = 0; i < kPages; ++i) {
    char fill[16];
    std::snprintf(fill, sizeof fill, "%06X", static_cast<unsigned>(colour_of(i)));
    script += std::string("page\ncolor ") + fill + "\nrect 0 0 4762 6817\ncolor 000000\nrect 0 0 1190 850\n" +
              (i == 0 ? "image 2381 3408 2381 3409 \"picture.png\"\n" : "") + "endpage\n";
  }
  auto host = Host(u"C:\\pictures");
  ASSERT_TRUE(host->Print(script + "enddocument\n")) << host->message();
  const std::string bytes = SpoolBytes(host->job_id());
  auto job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems[0];
  // A4 sheets painted at 30 dots per inch.
  std::vector<qdvdecode::Raster> sides;
  ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, 248, 351, &sides, &error, {30, 841.89})) << error;
  ASSERT_EQ(sides.size(), 2u) << job.Codes();
  // The job information lists the two sides sent, in colour.
  engine_test::ExpectPageLinesFollowSetUps(job);
  // The pages seen in a half: every sampled pixel near one page's colour.
  auto pages_in = [&](const qdvdecode::Raster& r, long y0, long y1) {
    std::set<int> seen;
    for (long y = y0; y < y1; y += 3)
      for (long x = 0; x < r.width; x += 3)
        for (int page = 0; page <= kPicture; ++page) {
          const ULONG want = colour_of(page), got = r.At(x, y);
          bool near = true;
          for (int shift : {0, 8, 16}) near = near && std::abs(int(want >> shift & 0xFF) - int(got >> shift & 0xFF)) < 12;
          if (near) seen.insert(page);
        }
    return seen;
  };
  const long h = sides[0].height;
  const std::set<int> booklet_page[4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}};
  std::set<int> with_picture = booklet_page[0];
  with_picture.insert(kPicture);
  EXPECT_EQ(pages_in(sides[0], 0, h / 2), with_picture);
  EXPECT_EQ(pages_in(sides[0], h / 2, h), booklet_page[3]);
  EXPECT_EQ(pages_in(sides[1], 0, h / 2), booklet_page[2]);
  EXPECT_EQ(pages_in(sides[1], h / 2, h), booklet_page[1]);
}

// A photo job (image type Photo asks for the model's enhancement module,
// stood in for by a module that logs its calls and inverts what it
// corrects): the bands of one picture are held and corrected together
// before the fill drawn over them, a picture elsewhere starts a group of its
// own and goes at the page's end; the printed pictures are the corrected
// ones.
TEST_F(CoreHost, APhotoJobHoldsEachPicturesBandsForTheEnhancement) {
  // The stand-in takes the module's place among the driver's files.
  WCHAR* folder = QdvGetDriverFolder(sample_->printer());
  ASSERT_NE(folder, nullptr);
  const std::u16string module = std::u16string(folder) + u"LumenoNie.dll";
  GlobalFree(folder);
  ASSERT_TRUE(CopyFileW(pal::ToWindowsPath(NIE_STANDIN).c_str(), module.c_str(), FALSE));
  HMODULE standin = LoadLibraryW(module.c_str());
  ASSERT_NE(standin, nullptr) << "the stand-in lies in the driver's folder";
  auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(standin, "NieStandin_Log"));
  reinterpret_cast<void (*)(int, const char*)>(GetProcAddress(standin, "NieStandin_Reset"))(0, nullptr);
  core_ = SampleCore();
  std::string error;
  job_devmode_ = job_settings::JobDevmode(sample_->printer(), core_, u"Lumeno",
                                          {{"ImageAdjustmentMode", "ICMAdjustment"}, {"ImageType", "Photo"}, {"OutputColor", "Color"}}, &error);
  ASSERT_FALSE(job_devmode_.empty()) << error;
  constexpr ULONG kPicture = 0x3060C0;
  HBITMAP picture = EngCreateBitmap(SIZEL{400, 300}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(picture));
  RECTL whole{0, 0, 400, 300};
  EngEraseSurface(surface, &whole, kPicture);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\pictures", nullptr));
  ASSERT_TRUE(pal::ddi::SaveSurfacePng(surface, u"C:\\pictures\\band.png"));
  EngUnlockSurface(surface);
  EngDeleteSurface(reinterpret_cast<HSURF>(picture));
  auto host = Host(u"C:\\pictures");
  ASSERT_TRUE(host->Print("document \"Photos\"\npage\n"
                          "image 600 600 400 300 \"band.png\"\nimage 600 900 400 300 \"band.png\"\n"
                          "color 000000\nrect 600 1300 400 60\n"
                          "image 2000 600 400 300 \"band.png\"\nendpage\nenddocument\n"))
      << host->message();
  std::vector<std::string> calls;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) calls.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
  const std::vector<std::string> expected = {"load", "begin 1", "param 400x300", "param 400x300", "end",
                                             "convert 400x300", "convert 400x300", "begin 1", "param 400x300",
                                             "end", "convert 400x300", "delete", "free"};
  EXPECT_EQ(calls.size() > 1 ? std::vector<std::string>(calls.begin() + 1, calls.end()) : calls,
            std::vector<std::string>(expected.begin() + 1, expected.end()))
      << log();
  const std::string bytes = SpoolBytes(host->job_id());
  auto job = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(job.ok()) << job.problems[0];
  // The bands went out ahead of the fill drawn after them.
  std::string order;
  for (const auto& k : job.commands)
    if (k.code == "Cq" || k.code == "CG") order += k.code + " ";
  EXPECT_EQ(order, "Cq Cq CG Cq ");
  std::vector<qdvdecode::Raster> sides;
  ASSERT_TRUE(qdvdecode::DrawPages(bytes, job, 248, 351, &sides, &error, {30, 841.89})) << error;
  ASSERT_EQ(sides.size(), 1u);
  // Device pixel 800, 820 (inside the first band) at 30 dots per inch, the
  // printable area starting 4.2 mm from the left and 3 mm from the top.
  const uint32_t got = sides[0].At(40 + 5, 41 + 4);
  const uint32_t inverted = 0xFFFFFF ^ kPicture;
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(int(got >> shift & 0xFF), int(inverted >> shift & 0xFF), 12) << std::hex << got;
  FreeLibrary(standin);
}

// Automatic colour through the host with the core (the model decides
// colours itself): each page's set-up and page line say colour only where
// something coloured was drawn.
TEST_F(CoreHost, AutomaticColourDecidesEachPageByItsPictures) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\pictures", nullptr));
  const struct {
    const char16_t* file;
    ULONG colour;
  } pictures[] = {{u"C:\\pictures\\gray.png", 0x808080}, {u"C:\\pictures\\blue.png", 0x3060C0}};
  for (const auto& p : pictures) {
    HBITMAP picture = EngCreateBitmap(SIZEL{40, 30}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(picture));
    RECTL whole{0, 0, 40, 30};
    EngEraseSurface(surface, &whole, p.colour);
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(surface, p.file));
    EngUnlockSurface(surface);
    EngDeleteSurface(reinterpret_cast<HSURF>(picture));
  }
  core_ = SampleCore();
  std::string error;
  job_devmode_ = job_settings::JobDevmode(sample_->printer(), core_, u"Lumeno", {{"OutputColor", "Auto"}}, &error);
  ASSERT_FALSE(job_devmode_.empty()) << error;
  auto host = Host(u"C:\\pictures");
  ASSERT_TRUE(host->Print("document \"Mixed\"\n"
                          "page\nimage 100 100 40 30 \"gray.png\"\ncolor 000000\nrect 200 100 40 30\nendpage\n"
                          "page\nimage 100 100 40 30 \"blue.png\"\nendpage\n"
                          "page\nimage 100 100 40 30 \"gray.png\"\ncolor FF0000\nrect 200 100 40 30\nendpage\n"
                          "enddocument\n"))
      << host->message();
  auto job = qdvdecode::DecodeJob(SpoolBytes(host->job_id()));
  ASSERT_TRUE(job.ok()) << job.problems[0];
  std::vector<int> kinds;
  for (const auto& k : job.commands)
    if (k.code == "Ec") kinds.push_back(std::stoi(k.operands));
  // Gray picture and black fill; blue picture; gray picture and red fill.
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 2})) << job.Codes();
  std::vector<std::string> modes;
  for (size_t at = job.tail.find("MODE["); at != std::string::npos; at = job.tail.find("MODE[", at + 1))
    modes.push_back(job.tail.substr(at, job.tail.find(']', at) + 1 - at));
  EXPECT_EQ(modes, (std::vector<std::string>{"MODE[MONOCHROME]", "MODE[COLOR]", "MODE[COLOR]"})) << job.tail;
}

TEST_F(SampleHost, WritesNoTraceWhileTheConfigurationSaysNothing) {
  auto host = Host();
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nenddocument\n")) << host->message();
  EXPECT_EQ(core_test::ReadText(u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt"), "");
  EXPECT_EQ(core_test::ReadText(engine_test::DebugLogFile()), "");
}

// The installed copy of the sample's configuration file, which the plug-in
// reads its Log word from.
std::u16string InstalledConfig() {
  std::u16string name = u"Lumeno", config;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return config;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (needed && GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    for (const WCHAR* p = info->pDependentFiles; p && *p; p += std::char_traits<char16_t>::length(p) + 1) {
      const std::u16string file = p;
      if (file.size() > 4 && file.substr(file.size() - 4) == u".cfg") config = file;
    }
  }
  ClosePrinter(printer);
  return config;
}

// Once the last job has let the plug-in go, the module is unloaded, and its
// next load reads the trace switch from the configuration afresh, as the
// first load of a process does: a job after the configuration asked for call
// lines writes them, though the job before it decided against tracing.
TEST_F(SampleHost, PluginLoadedAgainReadsTheTraceSwitchAfresh) {
  const std::u16string trace = u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";
  const std::string document = "document \"d\"\npage\nendpage\nenddocument\n";
  auto host = Host();
  ASSERT_TRUE(host->Print(document)) << host->message();
  host.reset();
  EXPECT_EQ(core_test::ReadText(trace), "");

  sample_.reset();  // its hold on the module too
  const std::u16string config = InstalledConfig();
  ASSERT_FALSE(config.empty());
  std::string text = core_test::ReadText(config);
  ASSERT_NE(text.rfind("Log=0"), std::string::npos) << text;
  text.replace(text.rfind("Log=0"), 5, "Log=0x00010007");
  core_test::PutText(config, text);

  host = Host();
  ASSERT_TRUE(host->Print(document)) << host->message();
  host.reset();
  const std::string log = core_test::ReadText(trace);
  for (const char* line : {"IN <<DrvEnablePDEV\n", "IN <<DrvDisableDriver\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
