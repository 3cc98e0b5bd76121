// The document information on its whole way: an application prints through
// the layer's printer DC; the user-interface plug-in's document events send
// the render-send block by escape; the rendering plug-in (the real module,
// loaded by the DC's print core) takes it and the job it writes carries it.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocEventDispatcher.h"
#include "SampleDriver.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

IPrintCoreHelper* g_helper = nullptr;
HANDLE g_last_printer = nullptr;

// The core's user-interface side hands each event of the DC to the
// plug-in's dispatcher, as the core's plug-in host does.
int Forward(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  if (event == DOCUMENTEVENT_CREATEDCPRE) g_last_printer = printer;
  return Kvpf::DocumentEventDispatcher(printer, dc, event, in_size, in, out_size, out, g_helper, Kvpf::kDocCoreUnidrv);
}

class DocumentEvents : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    using namespace core_test;
    PutCopy(kStaging + u"renderplug.dll", RENDERPLUG_MODULE);
    PutCopy(kStaging + u"evui.dll", DOCEVENT_UI);
    sample_ = std::make_unique<engine_test::SampleEngine>("0", u"renderplug.dll", u"evui.dll");
    ASSERT_NE(sample_->printer(), nullptr);
    // The plug-in's process-wide objects (its description cache, its locks)
    // live until the process ends, as in the spooler: the module the DC
    // loads from the driver's folder stays loaded.
    static HMODULE plugin = LoadLibraryW((kDriverFolder + u"renderplug.dll").c_str());
    ASSERT_NE(plugin, nullptr);
    ui_ = LoadLibraryW((kDriverFolder + u"evui.dll").c_str());
    ASSERT_NE(ui_, nullptr);
    void (*set_target)(int (*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID)) = nullptr;
    set_target = reinterpret_cast<decltype(set_target)>(GetProcAddress(ui_, "SetDocumentEventTarget"));
    ASSERT_NE(set_target, nullptr);
    set_target(&Forward);

    core_ = pal::printcore::CreatePrintCore(engine_test::SampleCoreModel(), pal::printcore::CoreKind::Unidrv);
    void* helper = nullptr;
    ASSERT_TRUE(SUCCEEDED(core_->QueryInterface(IID_IPrintCoreHelperUni, &helper)));
    g_helper = static_cast<IPrintCoreHelper*>(static_cast<IPrintCoreHelperUni*>(helper));
  }
  void TearDown() override {
    while (Kvpf::DocEventHandlerCount() && g_last_printer && Kvpf::RemoveDocEventHandler(g_last_printer)) {
    }
    if (g_helper) g_helper->Release();
    g_helper = nullptr;
    if (core_) core_->Release();
    if (ui_) FreeLibrary(ui_);
    sample_.reset();
  }
  // A DC of the sample printer for A4 pages at 600 dots per inch.
  static HDC SampleDc() {
    DEVMODEW dm = engine_test::SampleDevmode();
    return CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &dm);
  }
  // One empty page printed by an application through a DC of the sample
  // printer: the job's bytes.
  static std::string PrintOnePage(const char16_t* document) {
    HDC dc = SampleDc();
    EXPECT_NE(dc, nullptr) << GetLastError();
    if (!dc) return {};
    DOCINFOW info{sizeof info, document, nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0) << GetLastError();
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    return job > 0 ? SpoolBytes(static_cast<DWORD>(job)) : std::string();
  }
  static std::string SpoolBytes(DWORD job) {
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<engine_test::SampleEngine> sample_;
  HMODULE ui_ = nullptr;
  IUnknown* core_ = nullptr;
};

TEST_F(DocumentEvents, DocumentInformationSentByEscapeReachesTheJob) {
  // The application runs as SYSTEM on a machine whose logon names a default
  // user: the user-interface side's record names that user, while a record
  // the renderer made itself would name the account.
  sandbox_.Set("user", "SYSTEM");
  ASSERT_TRUE(engine_test::SetLogonDefaultUser(u"operator"));
  auto decoded = qdvdecode::DecodeJob(PrintOnePage(u"Budget 2027"));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_NE(decoded.head.find("@PJL SET JOBATTR=\"@LUNA=operator\"\r\n"), std::string::npos) << decoded.head;
}

// The document name of an application's job leaves its control bytes
// (line ends, the universal exit's escape) outside the job's stamp comment.
TEST_F(DocumentEvents, ControlBytesOfTheDocumentNameStayOutOfTheStampComment) {
  const std::string bytes = PrintOnePage(u"Q1\r\n\x1B%-12345X@PJL RESET\r\n");
  auto decoded = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  auto stamp = std::find_if(decoded.commands.begin(), decoded.commands.end(), [](const qdvdecode::Command& k) {
    return k.code == "EP" && k.operands.find("][Q1") != std::string::npos;
  });
  ASSERT_NE(stamp, decoded.commands.end());
  EXPECT_NE(stamp->operands.find("][Q1%-12345X@PJL RESET]["), std::string::npos) << stamp->operands;
  // The exit sequence ahead of the head's PJL and ahead of the trailer's.
  size_t exits = 0;
  for (size_t at = bytes.find("\x1B%-12345X"); at != std::string::npos; at = bytes.find("\x1B%-12345X", at + 1)) ++exits;
  EXPECT_EQ(exits, 2u);
}

}  // namespace
