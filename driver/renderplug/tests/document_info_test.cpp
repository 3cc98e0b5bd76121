// The document information the user-interface side hands the renderer: the
// render-send block's items, the plug-in's private escapes in front of the
// engine's, and the job-information file read at StartDoc.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "DocumentInfo.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvEscape.h"
#include "QdvJob.h"
#include "job/JobInfoFile.h"
#include "job/JobInfoRecord.h"
#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "sample_pdev.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrivateDevmode.h"
#include "constraints/CstDMM.h"

namespace {

using Kvpf::CRenderSendData;
using Kvpf::JobInfoRecord;

constexpr ULONG kFail = static_cast<ULONG>(-1);

std::vector<BYTE> Serialized(const JobInfoRecord& record) {
  std::vector<BYTE> bytes(record.SerializedSize());
  record.Serialize(bytes.data(), static_cast<DWORD>(bytes.size()));
  return bytes;
}

// A render-send block with a document name and a settings list.
std::vector<BYTE> DocumentBlock(const char* document) {
  JobInfoRecord record;
  record.SetText(Kvpf::kJobItemDocumentName, document);
  const std::vector<BYTE> serial = Serialized(record);
  CRenderSendData data;
  data.Add(Kvpf::kRenderItemJobInfo, static_cast<DWORD>(serial.size()), serial.data());
  static const char kSettings[] = "Duplex\0None\0\0";
  data.Add(0x2001, sizeof kSettings - 1, kSettings);
  return SerializedBlock(data);
}

std::vector<BYTE> Head(DWORD tag, DWORD length, DWORD version, DWORD count) {
  std::vector<BYTE> block(20, 0);
  const DWORD words[] = {tag, length, version, count, 0};
  std::memcpy(block.data(), words, sizeof words);
  return block;
}

void AddItem(std::vector<BYTE>& block, DWORD id, const std::vector<BYTE>& data) {
  const DWORD head[2] = {id, static_cast<DWORD>(data.size())};
  block.insert(block.end(), reinterpret_cast<const BYTE*>(head), reinterpret_cast<const BYTE*>(head) + 8);
  block.insert(block.end(), data.begin(), data.end());
  block.resize(block.size() + ((4 - data.size() % 4) % 4), 0);
}

void End(std::vector<BYTE>& block) {
  const DWORD end[2] = {0xFFFFFFFF, 0};
  block.insert(block.end(), reinterpret_cast<const BYTE*>(end), reinterpret_cast<const BYTE*>(end) + 8);
}

TEST(DocumentInfo, ReceiveBlockTakesEachItemAndRefusesBadHeads) {
  {
    Kvpf::DocumentInfoBase info;
    std::vector<BYTE> block = Head(0xFFFFFFFE, 12, 0x10000, 5);
    AddItem(block, 0x2003, {1, 2, 3});
    AddItem(block, 0x2005, {4});
    AddItem(block, 0x2006, {5, 6});
    AddItem(block, 0x2007, {7, 0, 0, 0, 8, 0, 0, 0});
    AddItem(block, 0x2008, {9, 9, 9, 9, 9});
    AddItem(block, 0x7777, {1});  // unknown: ignored
    End(block);
    const DWORD size = static_cast<DWORD>(block.size());
    EXPECT_EQ(info.ReceiveBlock(nullptr, size, block.data(), nullptr), size);
    EXPECT_EQ(info.data_blocks[0], (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(info.data_blocks[1], (std::vector<BYTE>{4}));
    EXPECT_EQ(info.data_blocks[2], (std::vector<BYTE>{5, 6}));
    EXPECT_EQ(info.pair[0], 7u);
    EXPECT_EQ(info.pair[1], 8u);
    EXPECT_EQ(info.escape_pending, 1u);
    EXPECT_EQ(info.escape_code, 0x5029u);
    EXPECT_EQ(info.escape_data.size(), 5u);
  }
  struct Case {
    const char* name;
    std::vector<BYTE> block;
    bool accepted;
  };
  std::vector<BYTE> empty = Head(0xFFFFFFFE, 12, 0x10000, 0);
  End(empty);
  std::vector<BYTE> bad_tag = Head(0xFFFFFFFD, 12, 0x10000, 0);
  End(bad_tag);
  std::vector<BYTE> old = Head(0xFFFFFFFE, 12, 0xFFFF, 0);
  End(old);
  std::vector<BYTE> short_head = Head(0xFFFFFFFE, 8, 0x10000, 0);
  End(short_head);
  std::vector<BYTE> negative = Head(0xFFFFFFFE, 12, 0x10000, 0xFFFFFFFF);
  End(negative);
  std::vector<BYTE> overrun = Head(0xFFFFFFFE, 12, 0x10000, 1);
  AddItem(overrun, 0x2003, {1, 2, 3, 4});
  overrun[24] = 200;  // the item claims more than the block holds
  const Case cases[] = {
      {"first id is the end", empty, true},     {"tag is not -2", bad_tag, false},
      {"version below 1.0", old, false},        {"head shorter than 12", short_head, false},
      {"negative item count", negative, false}, {"item past the end", overrun, false},
      {"too short", std::vector<BYTE>(15, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kvpf::DocumentInfoBase info;
    const DWORD size = static_cast<DWORD>(c.block.size());
    EXPECT_EQ(info.ReceiveBlock(nullptr, size, c.block.data(), nullptr), c.accepted ? size : Kvpf::kReceiveFailed);
    EXPECT_TRUE(info.data_blocks[0].empty());
    EXPECT_FALSE(info.record_loaded);
  }
}

class DocumentEscapes : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    surface_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override { FreeContext(); }
  ULONG Esc(ULONG escape, const void* in, ULONG in_size, void* out = nullptr, ULONG out_size = 0) {
    return Kvpf::DrvEscape(&surface_, escape, in_size, const_cast<void*>(in), out_size, out);
  }
  ULONG Query(DWORD number, void* out, ULONG out_size) {
    const DWORD in[2] = {number, 0};
    return Esc(Kvpf::kEscDocQuery, in, 8, out, out_size);
  }
  // A private part of this version and the printer's size, settings zero.
  std::vector<BYTE> CurrentPrivatePart() {
    const DWORD size = Kvpf::CDevmodeHandler(sample_->printer(), 2).GetPrivateSize();
    std::vector<BYTE> part(size);
    const Kvpf::PrivateDevmode header{size, Kvpf::kPrivateDevmodeSignature, Kvpf::kDevmodeVersionCurrent,
                                      size, Kvpf::kPrivateDevmodeSignature, Kvpf::kDevmodeVersionCurrent,
                                      0,    0,
                                      0,    {}};
    std::memcpy(part.data(), &header, std::min<size_t>(sizeof header, part.size()));
    return part;
  }
  SURFOBJ surface_{};
  QdvContext* context_ = nullptr;
};

TEST_F(DocumentEscapes, SupportQueryAnswersTheOwnCodesAndLeavesTheRestToTheEngine) {
  struct Case {
    DWORD code;
    ULONG answer;
  };
  const Case cases[] = {
      {Kvpf::kEscJobInfoBlock, 1}, {Kvpf::kEscDataBlock, 1}, {Kvpf::kEscDocQuery, 1},
      {Kvpf::kEscAnnounceSideJob, 1}, {Kvpf::kEscSideJobName, 1},
      {Kvpf::kEscPostScriptText, 0},   // neither here nor in the engine
      {kEscGetTechnology, 4209},       // the engine's answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Esc(8, &c.code, 4), c.answer);
  }
  char technology[4] = {};
  EXPECT_EQ(Esc(kEscGetTechnology, "x", 1, technology, 4), 1u);
  EXPECT_STREQ(technology, "QDV");
  SURFOBJ bare{};
  DWORD code = Kvpf::kEscDataBlock;
  EXPECT_EQ(Kvpf::DrvEscape(&bare, 8, 4, &code, 0, nullptr), 0u);
}

TEST_F(DocumentEscapes, DataBlockFillsTheDocumentInformation) {
  const std::vector<BYTE> block = DocumentBlock("Quarterly.xlsx");
  // Without document information the block is accepted and dropped.
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, block.data(), static_cast<ULONG>(block.size())), 1u);
  pdev_.document_info = std::make_unique<Kvpf::DocumentInfoUni>();
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, block.data(), static_cast<ULONG>(block.size())), 1u);
  ASSERT_TRUE(pdev_.document_info->record_loaded);
  EXPECT_STREQ(pdev_.document_info->record.GetString(Kvpf::kJobItemDocumentName), "Quarterly.xlsx");
  // Query 5 hands the settings list back.
  char settings[32] = {};
  EXPECT_EQ(Query(5, settings, sizeof settings), 13u);
  EXPECT_EQ(std::string(settings, 13), std::string("Duplex\0None\0", 13));
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, block.data(), 10), kFail);

  // The "KVPS"-marked record of the job-information escape.
  JobInfoRecord record;
  record.SetText(Kvpf::kJobItemDocumentName, "Other.doc");
  std::vector<BYTE> marked = {'S', 'P', 'V', 'K'};
  const std::vector<BYTE> serial = Serialized(record);
  marked.insert(marked.end(), serial.begin(), serial.end());
  EXPECT_EQ(Esc(Kvpf::kEscJobInfoBlock, marked.data(), static_cast<ULONG>(marked.size())), 1u);
  EXPECT_STREQ(pdev_.document_info->record.GetString(Kvpf::kJobItemDocumentName), "Other.doc");
  marked[0] = 'X';
  EXPECT_EQ(Esc(Kvpf::kEscJobInfoBlock, marked.data(), static_cast<ULONG>(marked.size())), 1u);  // ignored

  // The engine's data of the block goes on as its escapes: a job-owner
  // block that is not one is refused.
  std::vector<BYTE> engine = Head(0xFFFFFFFE, 12, 0x10000, 1);
  AddItem(engine, 0x2009, {1, 2, 3, 4});
  End(engine);
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, engine.data(), static_cast<ULONG>(engine.size())), kFail);
  std::vector<BYTE> owner(kQdvJobOwnerInfoSize, 0);
  std::memcpy(owner.data() + kQdvJobOwnerName.offset, "kim", 4);
  engine = Head(0xFFFFFFFE, 12, 0x10000, 1);
  AddItem(engine, 0x2009, owner);
  End(engine);
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, engine.data(), static_cast<ULONG>(engine.size())), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(QdvEscapeState(context_)->job_owner + kQdvJobOwnerName.offset), "kim");
}

TEST_F(DocumentEscapes, QueriesAnswerTheStateAndTheDevmodeWithinItsSize) {
  DWORD answer[2] = {};
  EXPECT_EQ(Query(2, answer, 4), kFail);
  EXPECT_EQ(Query(2, answer, 8), 8u);
  EXPECT_EQ(answer[0], 0u);
  const DWORD announce[2] = {1, 0};
  EXPECT_EQ(Esc(Kvpf::kEscAnnounceSideJob, announce, 4), kFail);
  EXPECT_EQ(Esc(Kvpf::kEscAnnounceSideJob, announce, 8), 1u);
  EXPECT_EQ(Query(2, answer, 8), 8u);
  EXPECT_EQ(answer[0], 2u);
  pdev_.job_state = 3;
  EXPECT_EQ(Query(6, answer, 8), 8u);
  EXPECT_EQ(answer[0], 1u);
  EXPECT_EQ(Query(9, answer, 8), kFail);
  EXPECT_EQ(Esc(Kvpf::kEscDocQuery, announce, 4, answer, 8), kFail);

  // The DEVMODE as the core holds it: public part, the core's part (its
  // size at byte 8), and the plug-in's part from the PDEV's copy.
  struct Case {
    const char* name;
    WORD driver_extra;
    WORD stated;
    DWORD expected_core;
  };
  const Case cases[] = {
      {"core part too small to state its size", 10, 10, 0},
      {"the size it states", 40, 24, 24},
      {"a stated size past the DEVMODE is cut to it", 40, 4000, 40},
  };
  const DWORD plugin = static_cast<DWORD>(pdev_.PrivateCopy().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> dm(sizeof(DEVMODEW) + c.driver_extra, 0x5A);
    auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
    std::memset(d, 0, sizeof *d);
    d->dmSize = sizeof(DEVMODEW);
    d->dmDriverExtra = c.driver_extra;
    std::memcpy(dm.data() + sizeof(DEVMODEW) + 8, &c.stated, 2);
    devobj_.pPublicDM = d;
    DWORD plugin_size = 0;
    if (plugin) std::memcpy(&plugin_size, pdev_.PrivateCopy().data(), 4);
    plugin_size = std::min(plugin_size, plugin);
    const DWORD total = sizeof(DEVMODEW) + c.expected_core + plugin_size;
    EXPECT_EQ(Query(3, nullptr, 0), total);
    std::vector<BYTE> out(total, 0);
    EXPECT_EQ(Query(3, out.data(), total), total);
    EXPECT_EQ(std::memcmp(out.data(), dm.data(), sizeof(DEVMODEW) + c.expected_core), 0);
  }
  devobj_.pPublicDM = nullptr;
}

TEST_F(DocumentEscapes, PluginPartOfTheDeviceObjectCountsOnlyWithinTheDevmode) {
  // A PDEV without a private copy answers with the device object's part.
  Kvpf::COemPDEVUni bare;
  devobj_.pdevOEM = &bare;
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 40, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmSize = sizeof(DEVMODEW);
  d->dmDriverExtra = 40;
  const WORD core = 24;
  std::memcpy(dm.data() + sizeof(DEVMODEW) + 8, &core, 2);
  const DWORD claimed = 1000;  // the part says it is larger than the DEVMODE
  std::memcpy(dm.data() + sizeof(DEVMODEW) + core, &claimed, 4);
  devobj_.pPublicDM = d;
  devobj_.pOEMDM = dm.data() + sizeof(DEVMODEW) + core;
  EXPECT_EQ(Query(3, nullptr, 0), sizeof(DEVMODEW) + core + 16);
  // A part outside the DEVMODE is not read at all.
  DWORD elsewhere = 8;
  devobj_.pOEMDM = &elsewhere;
  EXPECT_EQ(Query(3, nullptr, 0), sizeof(DEVMODEW) + core);
  devobj_.pOEMDM = nullptr;
  devobj_.pPublicDM = nullptr;
  devobj_.pdevOEM = &pdev_;
}

TEST_F(DocumentEscapes, SideJobFileTakesOnlyAPlainName) {
  pdev_.create_job = 1;
  const std::u16string folder = Kvpf::JobInfoFolder();
  for (const char16_t* name : {u"..\\escape.prn", u"sub/file.prn", u"C:evil.prn", u".."}) {
    SCOPED_TRACE(pal::ToUtf8(name));
    const std::u16string text(name);
    EXPECT_EQ(Esc(Kvpf::kEscSideJobName, text.c_str(), static_cast<ULONG>((text.size() + 1) * 2)), 1u);
    EXPECT_EQ(pdev_.side_job_file, nullptr);
  }
  const std::u16string name = u"sidejob.prn";
  EXPECT_EQ(Esc(Kvpf::kEscSideJobName, name.c_str(), static_cast<ULONG>((name.size() + 1) * 2)), 1u);
  ASSERT_NE(pdev_.side_job_file, nullptr);
  EXPECT_EQ(Esc(Kvpf::kEscDataBlock, "side job data", 13), 1u);
  EXPECT_EQ(pdev_.side_job_file, nullptr);
  HANDLE file = CreateFileW((folder + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[32] = {};
  DWORD read = 0;
  ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(file);
  EXPECT_EQ(std::string(buffer, read), "side job data");
  DeleteFileW((folder + name).c_str());
}

// The job-information file of a spool job, as the user-interface side
// writes it when no escape can carry the block.
class JobInfoFileAtStartDoc : public DocumentEscapes {
 protected:
  DWORD SpoolJob() {
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    return StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
  }
  std::u16string FileOf(DWORD job) {
    DWORD needed = 0;
    GetJobW(sample_->printer(), job, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    EXPECT_TRUE(GetJobW(sample_->printer(), job, 1, info.data(), needed, &needed));
    Kvpf::CJobInfoFileName name;
    name.SetKey(*reinterpret_cast<JOB_INFO_1W*>(info.data()));
    std::u16string path = Kvpf::JobInfoFolder();
    name.GetFileName(path);
    return path;
  }
  void TearDown() override {
    EndDocPrinter(sample_->printer());
    DocumentEscapes::TearDown();
  }
};

TEST_F(JobInfoFileAtStartDoc, FileOfTheJobIsReadIntoTheDocumentAndDeleted) {
  const DWORD job = SpoolJob();
  const std::u16string path = FileOf(job);
  ASSERT_TRUE(Kvpf::WriteJobInfoFile(path, DocumentBlock("Budget.ods")));
  Kvpf::StartDocumentInfo(&surface_, job);
  ASSERT_NE(pdev_.document_info, nullptr);
  EXPECT_TRUE(pdev_.document_info->record_loaded);
  EXPECT_STREQ(pdev_.document_info->record.GetString(Kvpf::kJobItemDocumentName), "Budget.ods");
  EXPECT_EQ(pdev_.job_state, 3u);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  Kvpf::EndDocumentInfo(&surface_);
  EXPECT_EQ(pdev_.document_info, nullptr);
}

// A PDEV whose engine context could not be made still has its document:
// StartDoc fails but reads the job's file into it, and EndDoc lets it go.
TEST_F(JobInfoFileAtStartDoc, DocumentWithoutAnEngineContextKeepsItsInformation) {
  const DWORD job = SpoolJob();
  const std::u16string path = FileOf(job);
  ASSERT_TRUE(Kvpf::WriteJobInfoFile(path, DocumentBlock("Budget.ods")));
  pdev_.SetContext(nullptr);
  SetLastError(0);
  EXPECT_FALSE(Kvpf::DrvStartDoc(&surface_, const_cast<WCHAR*>(u"Report"), job));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_NE(pdev_.document_info, nullptr);
  EXPECT_STREQ(pdev_.document_info->record.GetString(Kvpf::kJobItemDocumentName), "Budget.ods");
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(Kvpf::DrvEndDoc(&surface_, 0));
  EXPECT_EQ(pdev_.document_info, nullptr);
  pdev_.SetContext(context_);
}

TEST_F(JobInfoFileAtStartDoc, FileOthersCanReadIsNotReadButDeleted) {
  const DWORD job = SpoolJob();
  const std::u16string path = FileOf(job);
  ASSERT_TRUE(Kvpf::WriteJobInfoFile(path, DocumentBlock("Budget.ods")));
  ASSERT_EQ(::chmod(pal::ToLinuxPath(path).value().c_str(), 0644), 0);
  Kvpf::StartDocumentInfo(&surface_, job);
  ASSERT_NE(pdev_.document_info, nullptr);
  EXPECT_FALSE(pdev_.document_info->record_loaded);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(JobInfoFileAtStartDoc, WithoutTmpTheFileIsLookedForInTemp) {
  const std::u16string tmp = pal::EnvironmentValue(u"TMP").value_or(u"");
  const std::u16string temp = pal::EnvironmentValue(u"TEMP").value_or(u"");
  ASSERT_FALSE(temp.empty());
  SetEnvironmentVariableW(u"TMP", nullptr);
  const DWORD job = SpoolJob();
  const std::u16string path = FileOf(job);
  EXPECT_EQ(path.rfind(temp + u"\\", 0), 0u);
  ASSERT_TRUE(Kvpf::WriteJobInfoFile(path, DocumentBlock("Plan.txt")));
  Kvpf::StartDocumentInfo(&surface_, job);
  SetEnvironmentVariableW(u"TMP", tmp.c_str());
  ASSERT_NE(pdev_.document_info, nullptr);
  EXPECT_STREQ(pdev_.document_info->record.GetString(Kvpf::kJobItemDocumentName), "Plan.txt");
}

TEST_F(JobInfoFileAtStartDoc, AnnouncedSideJobReadsNoFile) {
  const DWORD job = SpoolJob();
  const std::u16string path = FileOf(job);
  ASSERT_TRUE(Kvpf::WriteJobInfoFile(path, DocumentBlock("Budget.ods")));
  pdev_.job_state = 1;
  Kvpf::StartDocumentInfo(&surface_, job);
  EXPECT_EQ(pdev_.job_state, 2u);
  EXPECT_FALSE(pdev_.document_info->record_loaded);
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(path.c_str());
}

TEST_F(JobInfoFileAtStartDoc, SideJobDocumentDrawsNothingAndHasNoJobEnd) {
  for (DWORD create_job : {0u, 1u}) {
    SCOPED_TRACE(create_job);
    const DWORD job = SpoolJob();
    pdev_.create_job = create_job;
    ASSERT_TRUE(Kvpf::DrvStartDoc(&surface_, const_cast<WCHAR*>(u"Report"), job));
    EXPECT_TRUE(Kvpf::DrvStartPage(&surface_));
    EXPECT_TRUE(Kvpf::DrvSendPage(&surface_));
    EXPECT_TRUE(Kvpf::DrvEndDoc(&surface_, 0));
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.find("@PJL EOJ") != std::string::npos, create_job == 0) << bytes.size();
  }
  pdev_.create_job = 0;
}

// The job type the user-interface side chose reaches the job and its
// information comment: a stored job is not printed as an immediate one.
TEST_F(JobInfoFileAtStartDoc, JobTypeOfTheFileDecidesTheStoredJob) {
  struct Case {
    const char* job_type;
    DWORD engine_type;
    const char* stored;
  };
  const Case cases[] = {
      {"NormalPrint", 0, "STOREDJOBTYPE=IMMEDIATE"},   {"SecurePrint", 1, "STOREDJOBTYPE=SECURITY"},
      {"SamplePrint", 2, "STOREDJOBTYPE=PROOF"},       {"SaveToMailBox", 3, "STOREDJOBTYPE=PERSONALBOX"},
      {"DelayedPrint", 5, "STOREDJOBTYPE=DELAY"},      {"UnknownPrint", 0, "STOREDJOBTYPE=IMMEDIATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job_type);
    const DWORD job = SpoolJob();
    JobInfoRecord record;
    record.SetText(Kvpf::kJobItemDocumentName, "Budget.ods");
    record.SetText(Kvpf::kJobItemJobType, c.job_type);
    const std::vector<BYTE> serial = Serialized(record);
    CRenderSendData data;
    data.Add(Kvpf::kRenderItemJobInfo, static_cast<DWORD>(serial.size()), serial.data());
    ASSERT_TRUE(Kvpf::WriteJobInfoFile(FileOf(job), SerializedBlock(data)));
    ASSERT_TRUE(Kvpf::DrvStartDoc(&surface_, const_cast<WCHAR*>(u"Report"), job));
    EXPECT_EQ(QdvJob(context_)->job_type, c.engine_type);
    EXPECT_TRUE(Kvpf::DrvStartPage(&surface_));
    EXPECT_TRUE(Kvpf::DrvSendPage(&surface_));
    EXPECT_TRUE(Kvpf::DrvEndDoc(&surface_, 0));
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(bytes.find(c.stored), std::string::npos) << bytes.size();
  }
}

// At a reset the new PDEV takes the document over from the old one; once a
// page has begun the job also keeps the private settings it started with.
TEST_F(DocumentEscapes, ResetHandsTheDocumentAndItsStateToTheNewPdev) {
  // Two private parts of this version and the printer's size that differ
  // in their settings.
  std::vector<BYTE> started = CurrentPrivatePart();
  ASSERT_GT(started.size(), Kvpf::kPrivateDevmodeHeaderSize);
  std::vector<BYTE> changed = started;
  changed.back() ^= 0x5A;
  for (bool page_started : {false, true}) {
    SCOPED_TRACE(page_started);
    DEVOBJ old_devobj = devobj_, new_devobj = devobj_;
    old_devobj.pOEMDM = started.data();
    new_devobj.pOEMDM = changed.data();
    Kvpf::COemPDEVUni old_pdev, new_pdev;
    ASSERT_TRUE(SUCCEEDED(old_pdev.Bind(&old_devobj, nullptr)));
    ASSERT_TRUE(SUCCEEDED(new_pdev.Bind(&new_devobj, nullptr)));
    old_pdev.document_info = std::make_unique<Kvpf::DocumentInfoUni>();
    old_pdev.document_info->page_started = page_started;
    old_pdev.document_info->record.SetText(Kvpf::kJobItemDocumentName, "Budget.ods");
    old_pdev.side_job_file = std::make_unique<Kvpf::CKvFile>();
    old_pdev.job_state = 3;
    old_pdev.create_job = 1;
    const Kvpf::DocumentInfoBase* info = old_pdev.document_info.get();
    const Kvpf::CKvFile* side_job = old_pdev.side_job_file.get();
    new_pdev.document_info = std::make_unique<Kvpf::DocumentInfoUni>();
    ASSERT_TRUE(new_pdev.TakeOver(&old_pdev));
    EXPECT_EQ(new_pdev.document_info.get(), info);
    EXPECT_EQ(old_pdev.document_info, nullptr);
    EXPECT_EQ(new_pdev.side_job_file.get(), side_job);
    EXPECT_EQ(new_pdev.job_state, 3u);
    EXPECT_EQ(new_pdev.create_job, 1u);
    EXPECT_EQ(new_pdev.PrivateCopy(), page_started ? started : changed);
  }
}

// The rules the old manager's handler has worked out go on with the job:
// the handler moves to the new manager and reads that one, so that it still
// answers once the core has disabled the old PDEV.
TEST_F(DocumentEscapes, ResetCarriesTheConstraintStateToTheNewManager) {
  std::vector<BYTE> part = CurrentPrivatePart();
  DEVOBJ old_devobj = devobj_, new_devobj = devobj_;
  old_devobj.pOEMDM = new_devobj.pOEMDM = part.data();
  Kvpf::COemPDEVUni new_pdev;
  ASSERT_TRUE(SUCCEEDED(new_pdev.Bind(&new_devobj, nullptr)));
  Kvpf::ICstHandler* made_for_new = new_pdev.Manager()->GetConstraintHandler();
  Kvpf::ICstHandler* carried = nullptr;
  {
    auto old_pdev = std::make_unique<Kvpf::COemPDEVUni>();
    ASSERT_TRUE(SUCCEEDED(old_pdev->Bind(&old_devobj, nullptr)));
    old_pdev->document_info = std::make_unique<Kvpf::DocumentInfoUni>();
    carried = old_pdev->Manager()->GetConstraintHandler();
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried, made_for_new);
    ASSERT_TRUE(new_pdev.TakeOver(old_pdev.get()));
    EXPECT_EQ(new_pdev.Manager()->GetConstraintHandler(), carried);
    EXPECT_NE(old_pdev->Manager()->GetConstraintHandler(), carried);
  }
  ASSERT_NE(carried->GetCstDMM(), nullptr);
  EXPECT_EQ(carried->GetCstDMM()->GetDeviceModelMgr(), new_pdev.Manager());
  EXPECT_TRUE(new_pdev.Manager()->RefreshConstraints());
}

TEST_F(JobInfoFileAtStartDoc, DocumentStringsReachTheEngine) {
  QdvDocumentInfoStrings strings{};
  pdev_.document_info.reset();
  EXPECT_EQ(OemGetDocumentInfoStrings(&pdev_, &strings), 0);
  pdev_.document_info = std::make_unique<Kvpf::DocumentInfoUni>();
  pdev_.document_info->record.SetText(Kvpf::kJobItemDocumentName, "Minutes.doc");
  EXPECT_EQ(OemGetDocumentInfoStrings(&pdev_, &strings), 1);
  EXPECT_EQ(std::u16string(strings.item2), u"Minutes.doc");
}

}  // namespace
