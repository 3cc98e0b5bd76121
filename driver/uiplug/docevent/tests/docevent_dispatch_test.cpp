// The document events of a printing DC reach one handler per printer handle,
// and the job data reaches the renderer by escape or by the job-information
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "DocEventDispatcher.h"
#include "docevent_fixture.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "swb_tool_fixture.h"
#include "pal/modules.h"
#include "pal/paths.h"

namespace docevent_test {
namespace {

using Kvpf::DocumentEventDispatcher;

std::vector<DWORD> Filter(int kind, UINT room = 16) {
  std::vector<BYTE> bytes(offsetof(DOCEVENT_FILTER, aDocEventCall) + room * sizeof(DWORD));
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(bytes.data());
  f->cbSize = static_cast<UINT>(bytes.size());
  f->cElementsAllocated = room;
  EXPECT_EQ(DocumentEventDispatcher(nullptr, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                                    static_cast<ULONG>(bytes.size()), f, nullptr, kind),
            DOCUMENTEVENT_SUCCESS);
  return std::vector<DWORD>(f->aDocEventCall, f->aDocEventCall + f->cElementsReturned);
}

class Dispatch : public pal::test::SandboxTest {};

TEST_F(Dispatch, TheFilterListsTheEventsOfEachCore) {
  using V = std::vector<DWORD>;
  EXPECT_EQ(Filter(1), (V{1, 4, 5, 6, 10, 13, 14}));
  EXPECT_EQ(Filter(3), (V{1, 4, 5, 7, 8, 10, 13, 14}));
  EXPECT_EQ(Filter(2), (V{1, 10})) << "only the two cores have tables";
  EXPECT_EQ(Filter(3, 3), (V{1, 4, 5})) << "never more than the core's structure offers";

  // A settings tool waiting on its mutex: ESCAPE stands between 10 and 13.
  HANDLE unidrv = CreateMutexW(nullptr, TRUE, u"Local\\Mutex for UniDrv DDM IF");
  EXPECT_EQ(Filter(3), (V{1, 4, 5, 7, 8, 10, 11, 13, 14}));
  EXPECT_EQ(Filter(1), (V{1, 4, 5, 6, 10, 13, 14})) << "the PostScript core's tool has its own mutex";
  CloseHandle(unidrv);
  HANDLE ps = CreateMutexW(nullptr, TRUE, u"Local\\Mutex for DDM IF");
  EXPECT_EQ(Filter(1), (V{1, 4, 5, 6, 10, 11, 13, 14}));
  CloseHandle(ps);
}

TEST_F(Dispatch, OneHandlerPerPrinterHandleFromCreationToDeletion) {
  HANDLE printer = reinterpret_cast<HANDLE>(0x1234);
  DOCEVENT_CREATEDCPRE info{nullptr, nullptr, nullptr, TRUE};
  auto send = [&](int event, PVOID in = nullptr, ULONG in_size = 0, int kind = 3) {
    return DocumentEventDispatcher(printer, nullptr, event, in_size, in, 0, nullptr, nullptr, kind);
  };
  // An information context makes no handler; later events are not handled.
  EXPECT_EQ(send(DOCUMENTEVENT_CREATEDCPRE, &info, sizeof info), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);
  EXPECT_EQ(send(DOCUMENTEVENT_STARTDOC), DOCUMENTEVENT_UNSUPPORTED);

  // A core of another kind gets none.
  info.bIC = FALSE;
  EXPECT_EQ(send(DOCUMENTEVENT_CREATEDCPRE, &info, sizeof info, 2), DOCUMENTEVENT_UNSUPPORTED);
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);

  // A second creation replaces the first handler.
  EXPECT_EQ(send(DOCUMENTEVENT_CREATEDCPRE, &info, sizeof info), DOCUMENTEVENT_SUCCESS);
  Kvpf::CDocEvent* first = Kvpf::FindDocEventHandler(printer);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<Kvpf::CDocEventPCLQDV*>(first), nullptr);
  EXPECT_EQ(send(DOCUMENTEVENT_CREATEDCPRE, &info, sizeof info, 1), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 1u);
  EXPECT_NE(dynamic_cast<Kvpf::CDocEventPS*>(Kvpf::FindDocEventHandler(printer)), nullptr);

  EXPECT_EQ(send(99), DOCUMENTEVENT_UNSUPPORTED) << "an event outside the table";
  // The handler answers 0 to DELETEDC; the dispatcher answers 1 and it is gone.
  EXPECT_EQ(send(DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);
  EXPECT_EQ(send(DOCUMENTEVENT_ENDPAGE), DOCUMENTEVENT_UNSUPPORTED);
}

TEST_F(Dispatch, EachLiveHandlerKeepsThePlugInLoaded) {
  const std::u16string path = pal::ToWindowsPath(DOCEVENT_PLUGIN);
  HMODULE plugin = LoadLibraryW(path.c_str());
  ASSERT_NE(plugin, nullptr);
  auto event = reinterpret_cast<int (*)(HANDLE, int, ULONG, PVOID)>(GetProcAddress(plugin, "PluginDocumentEvent"));
  auto count = reinterpret_cast<DWORD (*)()>(GetProcAddress(plugin, "PluginHandlerCount"));
  ASSERT_TRUE(event && count);
  HANDLE printer = reinterpret_cast<HANDLE>(0x4321);
  DOCEVENT_CREATEDCPRE info{nullptr, nullptr, nullptr, FALSE};
  // Two creations for one printer handle: one handler, one reference.
  ASSERT_EQ(event(printer, DOCUMENTEVENT_CREATEDCPRE, sizeof info, &info), DOCUMENTEVENT_SUCCESS);
  ASSERT_EQ(event(printer, DOCUMENTEVENT_CREATEDCPRE, sizeof info, &info), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(count(), 1u);
  // The caller's own reference gone, the handler's still holds the module.
  ASSERT_TRUE(FreeLibrary(plugin));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), plugin);
  // With a reference of the caller's again, DELETEDC drops the handler's.
  ASSERT_EQ(LoadLibraryW(path.c_str()), plugin);
  EXPECT_EQ(event(printer, DOCUMENTEVENT_DELETEDC, 0, nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(count(), 0u);
  ASSERT_TRUE(FreeLibrary(plugin));
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "no reference is left behind";
}

// ---------------------------------------------------------------- through the printer DC

class JobData : public PrinterDc {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Install());
  }

  std::string DocumentName(DWORD job) {
    DWORD needed = 0;
    GetJobW(printer_, job, 1, nullptr, 0, &needed);
    std::vector<BYTE> b(needed);
    if (!needed || !GetJobW(printer_, job, 1, b.data(), needed, &needed)) return "(none)";
    auto* info = reinterpret_cast<JOB_INFO_1W*>(b.data());
    return info->pDocument ? pal::ToUtf8(info->pDocument) : "";
  }

  // StartDoc of a document whose renderer holds the stamping data
  // `tool_data`, on a new DC (`dc_`); the last error is cleared before.
  int StartDocWithToolData(const std::string& tool_data, const char16_t* name) {
    r_.set_data(TRUE, reinterpret_cast<const BYTE*>(tool_data.data()), static_cast<DWORD>(tool_data.size()));
    dc_ = OpenDc();
    EXPECT_NE(dc_, nullptr);
    DOCINFOW info{sizeof info, name, nullptr, nullptr, 0};
    SetLastError(0);
    return dc_ ? StartDocW(dc_, &info) : 0;
  }
  HDC dc_ = nullptr;
};

TEST_F(JobData, TwoDocumentsOnOneDcEachDeliverTheirOwnJobByEscape) {
  const BYTE extra[2] = {0xAB, 0xCD};
  r_.set_data(FALSE, extra, sizeof extra);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr) << GetLastError();
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 1u);

  const char16_t* names[2] = {u"First Report", u"Second Report"};
  int jobs[2] = {};
  for (int i = 0; i < 2; ++i) {
    DOCINFOW info{sizeof info, names[i], nullptr, nullptr, 0};
    jobs[i] = StartDocW(dc, &info);
    ASSERT_GT(jobs[i], 0) << GetLastError();
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }
  EXPECT_NE(jobs[0], jobs[1]);
  ASSERT_EQ(r_.job_count(), 2u) << r_.log();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::vector<BYTE> block = r_.Job(i);
    EXPECT_EQ(Kinds(block), (std::vector<DWORD>{Kvpf::kRenderItemJobInfo, Kvpf::kRenderItemDeviceOptions,
                                                Kvpf::kRenderItemHeaderFooter, Kvpf::kRenderItemJobStart,
                                                Kvpf::kRenderItemExtraData}));
    Kvpf::JobInfoRecord record;
    Record(block, record);
    EXPECT_EQ(record.GetNumber(Kvpf::kJobItemJobId), static_cast<DWORD>(jobs[i]));
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemJobType), "NormalPrint");
    EXPECT_EQ(record.GetString(Kvpf::kJobItemDocumentName), pal::ToUtf8(names[i]));
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemPrinterName), "Lumeno");
    EXPECT_STREQ(record.GetString(Kvpf::kJobItemPortName), "USB001");
    // Each document carries the renderer's data once, not gathered across documents.
    EXPECT_EQ(Item(block, Kvpf::kRenderItemExtraData), std::vector<BYTE>(extra, extra + 2));
    EXPECT_EQ(Item(block, Kvpf::kRenderItemJobStart),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(Item(block, Kvpf::kRenderItemHeaderFooter).size(), 768u);
  }
  ASSERT_NE(Handler(), nullptr);
  EXPECT_NE(Handler()->private_part(), nullptr) << "the renderer's DEVMODE carries the plug-in's part";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);
}

// A direct fax's cover page is drawn in the model's language and goes after
// the job information. The sample model speaks QDV, which has no cover page
// of its own: its fax goes without one, and a PCL model's carries a PCL XL
// page.
TEST_F(JobData, ADirectFaxWithACoverSheetCarriesItsPageAfterTheJobInformation) {
  // The page is drawn at the job's resolution.
  public_.dmPrintQuality = 600;
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr) << GetLastError();
  // The DC goes also when an assertion ends the test early.
  const std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&DeleteDC)> owned(dc, DeleteDC);
  // The fax's own handler: drawing the cover page opens DCs of its own.
  Kvpf::CDocEvent* handler = Handler();
  ASSERT_NE(handler, nullptr);
  auto cover = std::make_unique<Kvpf::CoverSheetDescription>();
  cover->message = u"Two pages follow.";
  handler->SetCoverSheet(std::move(cover));
  DOCINFOW info{sizeof info, u"Fax", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0) << GetLastError();
  ASSERT_EQ(r_.job_count(), 1u) << r_.log();
  std::vector<DWORD> kinds = Kinds(r_.Job(0));
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds[0], Kvpf::kRenderItemJobInfo);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kvpf::kRenderItemFaxCoverSheet), 0);

  ASSERT_EQ(handler->manager().SetValue("PDLKind", "PCL"), S_OK);
  Kvpf::CRenderSendData data;
  ASSERT_EQ(handler->AddFaxCoverSheet(data), 1);
  ASSERT_EQ(data.Items().size(), 1u);
  EXPECT_EQ(data.Items()[0].kind, Kvpf::kRenderItemFaxCoverSheet);
  // The whole buffer block: used length, capacity, then capacity + 4 bytes
  // whose used part is a PCL XL page.
  const std::vector<BYTE>& page = data.Items()[0].data;
  ASSERT_GE(page.size(), 12u);
  uint32_t used = 0, capacity = 0;
  std::memcpy(&used, page.data(), 4);
  std::memcpy(&capacity, page.data() + 4, 4);
  EXPECT_EQ(page.size(), capacity + 12u);
  ASSERT_GT(used, 20u);
  ASSERT_LE(used, capacity);
  EXPECT_EQ(std::vector<BYTE>(page.begin() + 8, page.begin() + 12), (std::vector<BYTE>{0xC0, 0x00, 0xF8, 0x28}));
  EXPECT_EQ(std::vector<BYTE>(page.begin() + 8 + used - 2, page.begin() + 8 + used), (std::vector<BYTE>{0x60, 0x44}));
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
}

TEST_F(JobData, ASpooledJobInThePrintHostGoesByTheJobInformationFile) {
  const std::u16string own_line = GetCommandLineW();
  pal::testing::SetCommandLine(u"C:\\Windows\\splwow64.exe 8192");
  r_.set_spooled(TRUE);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr) << GetLastError();
  DOCINFOW info{sizeof info, u"Spooled", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0) << GetLastError();
  EXPECT_EQ(Handler()->job_mode(), 3) << "the renderer holds the start mark and has not begun";
  EXPECT_EQ(r_.job_count(), 0u) << "nothing by escape";

  // The file is named from the spooler's record of the job, as the
  // renderer names it.
  DWORD needed = 0;
  GetJobW(printer_, job, 1, nullptr, 0, &needed);
  std::vector<BYTE> b(needed);
  ASSERT_TRUE(GetJobW(printer_, job, 1, b.data(), needed, &needed));
  EndDoc(dc);
  DeleteDC(dc);
  pal::testing::SetCommandLine(own_line);
  Kvpf::CJobInfoFileName name;
  ASSERT_EQ(name.SetKey(*reinterpret_cast<JOB_INFO_1W*>(b.data())), 0);
  std::u16string file;
  ASSERT_EQ(name.GetFileName(file), S_OK);
  Kvpf::CRenderSendData data;
  ASSERT_TRUE(Kvpf::ReadJobInfoFile(Kvpf::JobInfoFolder() + file, data));
  Kvpf::JobInfoRecord record;
  Record(SerializedBlock(data), record);
  EXPECT_EQ(record.GetNumber(Kvpf::kJobItemJobId), static_cast<DWORD>(job));
  EXPECT_EQ(std::string(record.GetString(Kvpf::kJobItemDocumentName)), "Spooled");
}

// The stamping tool installed and listing the printer's driver.
class StampedJobData : public JobData {
 protected:
  void SetUp() override {
    JobData::SetUp();
    ASSERT_NO_FATAL_FAILURE(tool_.Install({{u"TYPE_1", swb_test::Listed(swb_test::DriverNameOf(printer_))}}));
  }
  swb_test::Tool tool_;
};

TEST_F(StampedJobData, TheToolsSettingsAndOutputsGoWithTheJob) {
  const std::string tool_data = "outputs=2";
  ASSERT_GT(StartDocWithToolData(tool_data, u"Stamped"), 0) << GetLastError();
  ASSERT_EQ(r_.job_count(), 1u) << r_.log();
  const std::vector<BYTE> block = r_.Job(0);
  EXPECT_EQ(Kinds(block),
            (std::vector<DWORD>{Kvpf::kRenderItemJobInfo, Kvpf::kRenderItemDeviceOptions, Kvpf::kRenderItemHeaderFooter,
                                Kvpf::kRenderItemSwbBlob, Kvpf::kRenderItemToolData, Kvpf::kRenderItemSwbOutputs,
                                Kvpf::kRenderItemJobStart}));
  // Without settings of its own the document takes the renderer's.
  const std::vector<BYTE> bytes(tool_data.begin(), tool_data.end());
  EXPECT_EQ(Item(block, Kvpf::kRenderItemSwbBlob), bytes);
  EXPECT_EQ(Item(block, Kvpf::kRenderItemToolData), bytes);
  EXPECT_EQ(Item(block, Kvpf::kRenderItemSwbOutputs), (std::vector<BYTE>{1, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_NE(tool_.Log().find("settings outputs=2|outputs=2\n"), std::string::npos) << tool_.Log();
  EndDoc(dc_);
  DeleteDC(dc_);
}

TEST_F(StampedJobData, ARefusedStampStillDeliversTheJobDataThenCancels) {
  EXPECT_LE(StartDocWithToolData("outputs=-1", u"Refused"), 0);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  ASSERT_EQ(r_.job_count(), 1u) << r_.log();
  EXPECT_EQ(Kinds(r_.Job(0)), (std::vector<DWORD>{Kvpf::kRenderItemJobInfo, Kvpf::kRenderItemDeviceOptions,
                                                  Kvpf::kRenderItemHeaderFooter, Kvpf::kRenderItemJobStart}))
      << "no stamping items";
  DeleteDC(dc_);
}

// The rendering side answers the sizes of its two blocks; a size beyond what
// a block holds (the second is 850 bytes) is not allocated, and the job goes
// on without that block.
TEST_F(JobData, ABlockSizeOutOfBoundsLeavesTheBlockOut) {
  const std::vector<BYTE> extra(850, 0x5A);
  struct Case {
    const char* name;
    BOOL tool;
    DWORD size;
    bool extra_item;
  } cases[] = {
      {"second block of its size", FALSE, 850, true},
      {"second block one byte over", FALSE, 851, false},
      {"second block 0x7FFFFFFF", FALSE, 0x7FFFFFFF, false},
      {"second block 0xFFFFFFFF", FALSE, 0xFFFFFFFF, false},
      {"stamping data 0x7FFFFFFF", TRUE, 0x7FFFFFFF, true},
      {"stamping data 0xFFFFFFFF", TRUE, 0xFFFFFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r_.set_data(FALSE, extra.data(), static_cast<DWORD>(extra.size()));
    r_.set_data_size(TRUE, 0);
    r_.set_data_size(FALSE, 0);
    r_.set_data_size(c.tool, c.size);
    const DWORD before = r_.job_count();
    ASSERT_GT(StartDocWithToolData("outputs=2", u"Bounded"), 0) << GetLastError();
    ASSERT_EQ(r_.job_count(), before + 1) << r_.log();
    const std::vector<DWORD> kinds = Kinds(r_.Job(before));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kvpf::kRenderItemExtraData), c.extra_item ? 1 : 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kvpf::kRenderItemToolData), 0);
    EndDoc(dc_);
    DeleteDC(dc_);
  }
}

TEST_F(JobData, WithoutTheToolNoStampingItemsGoWithTheJob) {
  ASSERT_GT(StartDocWithToolData("outputs=2", u"Plain"), 0) << GetLastError();
  ASSERT_EQ(r_.job_count(), 1u);
  EXPECT_EQ(Kinds(r_.Job(0)), (std::vector<DWORD>{Kvpf::kRenderItemJobInfo, Kvpf::kRenderItemDeviceOptions,
                                                  Kvpf::kRenderItemHeaderFooter, Kvpf::kRenderItemJobStart}));
  EndDoc(dc_);
  DeleteDC(dc_);
}

TEST_F(JobData, HiddenPrintingOfAQdvJobInThePrintHostNeedsTheTool) {
  const std::u16string own_line = GetCommandLineW();
  swb_test::Tool tool;
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    if (installed) {
      ASSERT_NO_FATAL_FAILURE(tool.Install({{u"TYPE_1", swb_test::Listed(swb_test::DriverNameOf(printer_))}}));
    }
    // A PCL document binds the handler's model in the print host; the check
    // is asked again as for a QDV one.
    pal::testing::SetCommandLine(u"C:\\Windows\\splwow64.exe 8192");
    ASSERT_GT(StartDocWithToolData("", u"Hidden"), 0) << GetLastError();
    auto* handler = dynamic_cast<Kvpf::CDocEventPCLQDV*>(Handler());
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->manager().SetValue("PDLKind", "QDV"), S_OK);
    ASSERT_EQ(handler->manager().SetValue("Sealwise", "On"), S_OK);
    // With the tool the stamp cannot be made in this host: the job is
    // refused. Without it the stamp is left out and the job goes.
    EXPECT_EQ(handler->IsAddedContentBlocked(), installed);
    pal::testing::SetCommandLine(own_line);
    std::string sealwise;
    ASSERT_EQ(handler->manager().GetValue("Sealwise", sealwise), S_OK);
    EXPECT_EQ(sealwise, installed ? "On" : "Off");
    EndDoc(dc_);
    DeleteDC(dc_);
  }
}

// A model that knows which jobs the driver made itself.
using OwnJobs = CheckedPrinterDc;

TEST_F(OwnJobs, AResetOfARenderedLaterJobSendsItsDataAgain) {
  r_.set_spooled(TRUE);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Reset", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  EXPECT_EQ(Handler()->job_mode(), 3);
  ASSERT_EQ(r_.job_count(), 1u) << "outside the print host the escape carries it";
  // A new DEVMODE between pages: the renderer gets the job data again.
  const std::vector<BYTE> dm = JobDevmode();
  ASSERT_EQ(ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(dm.data())), dc);
  ASSERT_EQ(r_.job_count(), 2u);
  Kvpf::JobInfoRecord again;
  Record(r_.Job(1), again);
  EXPECT_EQ(again.GetNumber(Kvpf::kJobItemJobId), static_cast<DWORD>(job));
  EndDoc(dc);
  DeleteDC(dc);
}

TEST_F(JobData, TheDevmodeOfTheDcIsTakenOnlyWhenItIsWhole) {
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  Kvpf::CDocEvent* h = Handler();
  ASSERT_NE(h, nullptr);
  // Creation keeps the DEVMODE without looking for the plug-in part yet.
  EXPECT_EQ(h->devmode_copy(), JobDevmode());
  EXPECT_EQ(h->private_part(), nullptr);

  // No DEVMODE, or one that claims more than it has: nothing taken.
  const std::vector<BYTE> before = h->devmode_copy();
  EXPECT_EQ(h->CaptureDevmode(nullptr, false, 0), 0u);
  std::vector<BYTE> short_dm = JobDevmode();
  EXPECT_EQ(h->CaptureDevmode(reinterpret_cast<DEVMODEW*>(short_dm.data()), false,
                              static_cast<DWORD>(short_dm.size() - 1)),
            0u);
  EXPECT_EQ(h->devmode_copy(), before);

  // A private part of more than 64 KiB with the public part: the whole of it
  // is copied (the sizes add up in 32 bits).
  std::vector<BYTE> big(sizeof(DEVMODEW) + 0xFFF0, 0x5A);
  auto* dm = reinterpret_cast<DEVMODEW*>(big.data());
  std::memcpy(dm, JobDevmode().data(), sizeof(DEVMODEW));
  dm->dmDriverExtra = 0xFFF0;
  EXPECT_EQ(h->CaptureDevmode(dm, false, static_cast<DWORD>(big.size())), big.size());
  EXPECT_EQ(h->devmode_copy(), big);
  EXPECT_EQ(h->private_part(), nullptr) << "no signature behind the core part";

  // The plug-in's part without its signature is not taken.
  std::vector<BYTE> unsigned_dm = JobDevmode();
  unsigned_dm[sizeof(DEVMODEW) + 16 + 4] ^= 0xFF;
  EXPECT_EQ(h->CaptureDevmode(reinterpret_cast<DEVMODEW*>(unsigned_dm.data()), false,
                              static_cast<DWORD>(unsigned_dm.size())),
            unsigned_dm.size());
  EXPECT_EQ(h->private_part(), nullptr);
  std::vector<BYTE> good = JobDevmode();
  h->CaptureDevmode(reinterpret_cast<DEVMODEW*>(good.data()), false, static_cast<DWORD>(good.size()));
  EXPECT_EQ(h->private_part(), h->devmode_copy().data() + sizeof(DEVMODEW) + 16);

  // A renderer answering with less than a public DEVMODE, one byte short of
  // it included, changes nothing.
  const BYTE tiny[sizeof(DEVMODEW)] = {};
  for (DWORD size : {DWORD{100}, static_cast<DWORD>(sizeof(DEVMODEW) - 1)}) {
    SCOPED_TRACE(size);
    r_.set_devmode(tiny, size);
    h->RefreshDevmodeFromRenderer(false);
    EXPECT_EQ(h->devmode_copy(), good);
  }
  DeleteDC(dc);
}

// The orders a PostScript job may print in; the renderer cannot take the
// job data by escape for a reversed page or image order.
constexpr char kOrderFeatures[] = R"(*Feature: PageOrderEx
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: FrontToBack
    *Option: FrontToBack
    {
        *Value: 0
    }
    *Option: BackToFront
    {
        *Value: 1
    }
}
*Feature: ImageOrderEx
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Regular_Horz
    *Option: Regular_Horz
    {
        *Value: 0
    }
    *Option: Reverse_Horz
    {
        *Value: 1
    }
}
)";

class JobDataOrder : public JobData {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Install(kOrderFeatures));
  }
};

TEST_F(JobDataOrder, AReversedPostScriptJobNeverSendsItsDataByEscape) {
  struct Case {
    const char* pdl;
    const char* page_order;
    const char* image_order;
    bool by_escape;
  } cases[] = {
      {"PS", "FrontToBack", "Regular_Horz", true},
      {"PS", "BackToFront", "Regular_Horz", false},
      {"PS", "FrontToBack", "Reverse_Horz", false},
      {"PCL", "BackToFront", "Reverse_Horz", true},
  };
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr) << GetLastError();
  Kvpf::CDocEvent* h = Handler();
  ASSERT_NE(h, nullptr);
  // The document binds the handler's settings to the job's DEVMODE.
  DOCINFOW info{sizeof info, u"Orders", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0) << GetLastError();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.page_order + " " + c.image_order);
    ASSERT_EQ(h->manager().SetValue("PDLKind", c.pdl), S_OK);
    ASSERT_EQ(h->manager().SetValue("PageOrderEx", c.page_order), S_OK);
    ASSERT_EQ(h->manager().SetValue("ImageOrderEx", c.image_order), S_OK);
    const DWORD before = r_.job_count();
    Kvpf::CRenderSendData data;
    const BYTE marker[4] = {1, 2, 3, 4};
    data.Add(Kvpf::kRenderItemExtraData, sizeof marker, marker);
    EXPECT_EQ(h->DeliverJobData(data), 1);
    EXPECT_EQ(r_.job_count() - before, c.by_escape ? 1u : 0u) << r_.log();
  }
  EndDoc(dc);
  DeleteDC(dc);
}

TEST_F(JobData, ADcWithoutAPrivatePartIsStillServed) {
  DEVMODEW dm = public_;
  HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(Handler()->devmode_copy().empty()) << "dmDriverExtra 0 is not captured";
  DeleteDC(dc);
}

// A context whose rendering side refuses it is told of (CREATEDCPRE) and
// never made: its handler goes with the failure, taking its hold on the
// module, and the next context of the printer is served as before.
TEST_F(JobData, AContextThatCannotBeMadeLeavesNoHandlerBehind) {
  void (*refuse)(BOOL) = nullptr;
  Bind(render_module_, "RendererRefusePdev", refuse);
  DEVMODEW dm = public_;
  refuse(TRUE);
  g_last_printer = nullptr;
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &dm), nullptr);
  EXPECT_NE(g_last_printer, nullptr) << "the module was told of the context";
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);
  refuse(FALSE);
  HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 1u);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Kvpf::DocEventHandlerCount(), 0u);
}

}  // namespace
}  // namespace docevent_test
