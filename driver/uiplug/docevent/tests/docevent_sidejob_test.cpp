// The job data's last route: a hidden job of the driver's own on the same
// printer names the application job's information file, then hands over the
// block; its own document events add nothing.
#include <gtest/gtest.h>

#include <string>

#include "RenderSideJob.h"
#include "docevent_fixture.h"
#include "job/JobInfoFile.h"
#include "settings/DMLiteAccess.h"
#include "util/PrinterData.h"

namespace {

using docevent_test::CheckedPrinterDc;
using docevent_test::PrinterDc;

std::vector<BYTE> OneItemBlock() {
  Kvpf::CRenderSendData data;
  const char payload[] = "side";
  data.Add(0x1002, sizeof payload, payload);
  return SerializedBlock(data);
}

// The escapes the renderer saw from position `from` of its log on.
std::string LogFrom(const char* log, size_t from) { return std::string(log).substr(from); }

using SideJob = CheckedPrinterDc;

TEST_F(SideJob, NamesTheApplicationJobsFileThenHandsOverTheBlockOnce) {
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Application", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  const DWORD jobs_before = r_.job_count();
  const size_t log_before = std::string(r_.log()).size();

  // The file name the escape carries is the application job's.
  Kvpf::JobInfoBuffer app(printer_, static_cast<DWORD>(job), 1);
  ASSERT_TRUE(app.Get());
  Kvpf::CJobInfoFileName name;
  ASSERT_EQ(name.SetKey(*reinterpret_cast<const JOB_INFO_1W*>(app.buffer)), 0);
  std::u16string file;
  ASSERT_EQ(name.GetFileName(file), S_OK);

  const std::vector<BYTE> block = OneItemBlock();
  const std::vector<BYTE> dm = JobDevmode();
  // The stand-in renderer answers one DEVMODE for every DC: from here on the
  // side job's, marked as the driver's own job, as its renderer would.
  std::vector<BYTE> marked = dm;
  const DWORD part_at = sizeof(DEVMODEW) + 16;
  Kvpf::CDMLiteAccess lite(printer_, mgr_->GetDescription(), nullptr, marked.data() + part_at,
                           static_cast<DWORD>(marked.size() - part_at), nullptr);
  ASSERT_TRUE(lite.Initialize(false));
  ASSERT_EQ(lite.SetIntValue("DocEventCreateJobType", 1), S_OK);
  r_.set_devmode(marked.data(), static_cast<DWORD>(marked.size()));
  EXPECT_EQ(Kvpf::SendRenderDataBySideJob(printer_, mgr_->GetDescription(), reinterpret_cast<const DEVMODEW*>(dm.data()),
                                          Kvpf::kDocCoreUnidrv, static_cast<DWORD>(job),
                                          static_cast<DWORD>(block.size()), block.data()),
            S_OK);
  // Exactly the block: the side job's own events, marked as the driver's
  // own job, send no job data of their own.
  ASSERT_EQ(r_.job_count(), jobs_before + 1) << LogFrom(r_.log(), log_before);
  EXPECT_EQ(r_.Job(jobs_before), block);
  const std::string log = LogFrom(r_.log(), log_before);
  const size_t named = log.find("4650446E:" + std::to_string((file.size() + 1) * 2) + " ");
  const size_t sent = log.find("4650446A:" + std::to_string(block.size()) + " ");
  ASSERT_NE(named, std::string::npos) << log;
  ASSERT_NE(sent, std::string::npos) << log;
  EXPECT_LT(named, sent);
  EndDoc(dc);
  DeleteDC(dc);
}

TEST_F(SideJob, NothingIsSentWithoutABlockOrAMarkableDevmode) {
  const std::vector<BYTE> block = OneItemBlock();
  std::vector<BYTE> dm = JobDevmode();
  const size_t log_before = std::string(r_.log()).size();
  auto send = [&](const std::vector<BYTE>& devmode, const void* data, DWORD size) {
    return Kvpf::SendRenderDataBySideJob(printer_, mgr_->GetDescription(),
                                         reinterpret_cast<const DEVMODEW*>(devmode.data()), Kvpf::kDocCoreUnidrv, 1,
                                         size, data);
  };
  EXPECT_EQ(send(dm, nullptr, 0), E_FAIL);
  std::vector<BYTE> no_part(dm.begin(), dm.begin() + sizeof(DEVMODEW));
  reinterpret_cast<DEVMODEW*>(no_part.data())->dmDriverExtra = 0;
  EXPECT_EQ(send(no_part, block.data(), static_cast<DWORD>(block.size())), E_FAIL);
  // A core part that claims the whole private area leaves no plug-in part.
  std::vector<BYTE> swallowed = dm;
  const WORD all = reinterpret_cast<DEVMODEW*>(swallowed.data())->dmDriverExtra;
  std::memcpy(swallowed.data() + sizeof(DEVMODEW) + 8, &all, 2);
  EXPECT_EQ(send(swallowed, block.data(), static_cast<DWORD>(block.size())), E_FAIL);
  EXPECT_EQ(LogFrom(r_.log(), log_before), "") << "no side job was started";
}

// A model without the own-job setting cannot mark the side job's DEVMODE.
using SideJobOnTheSample = PrinterDc;

TEST_F(SideJobOnTheSample, IsRefusedWhenTheModelCannotMarkItsOwnJob) {
  pal::ui::Reset();
  ASSERT_NO_FATAL_FAILURE(Install());
  const std::vector<BYTE> block = OneItemBlock();
  const std::vector<BYTE> dm = JobDevmode();
  EXPECT_EQ(Kvpf::SendRenderDataBySideJob(printer_, mgr_->GetDescription(), reinterpret_cast<const DEVMODEW*>(dm.data()),
                                          Kvpf::kDocCoreUnidrv, 1, static_cast<DWORD>(block.size()), block.data()),
            E_FAIL);
  EXPECT_EQ(r_.job_count(), 0u);
}

}  // namespace
