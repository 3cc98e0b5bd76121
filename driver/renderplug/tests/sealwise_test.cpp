// Document-security stamping: the link to the stamping tool (its readiness,
// handle, setting identifiers and job information) and the end of a stamped
// job, with the tool stood in for by a test module of ours that logs its
// calls and writes each stamped copy as the source behind a "STAMPED" line.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentInfo.h"
#include "OemPDEV.h"
#include "QdvCommands.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvSealwise.h"
#include "fake_items.h"
#include "job/Jcid.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "qdvdecode/qdv_decoder.h"
#include "util/PrinterData.h"
#include "engine_context.h"
#include "sample_pdev.h"
#include "table_manager.h"

namespace {

constexpr char16_t kToolFolder[] = u"C:\\Program Files\\Kestrin Valmor\\Sealwise Basic";
constexpr char16_t kToolModule[] = u"C:\\Program Files\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll";

// Reads in binary mode, because job data mixes \r\n, \n and escape bytes that must be compared
// unchanged. A path that cannot be opened gives an empty string, so "" alone does not tell an
// empty file from an absent one; RawJob checks the path first for that reason.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Samples single identifiers, including neighbours whose items lie far apart: 288 maps to item
// 288, while 289 maps to 1832. The identifier therefore cannot be taken as the item number, even
// inside a range that looks one to one.
TEST(SealwiseLink, ToolIdentifiersAreAnsweredByTheirEngineItems) {
  const struct {
    WORD id;
    WORD item;  // 0: unknown
  } cases[] = {{1, 1},         {25, 25},      {26, 0},       {257, 257},     {288, 288},     {289, 1832},
               {290, 1833},    {291, 291},    {415, 1834},   {434, 1853},    {448, 0},       {449, 1281},
               {513, 1793},    {769, 4097},   {897, 4609},   {1025, 5121},   {1026, 1333},   {1028, 1332},
               {1029, 4365},   {1037, 456},   {1055, 457},   {2305, 2305},   {2560, 2560},   {4097, 448},
               {8193, 29195},  {36865, 29185}, {36874, 29194}, {40000, 0},    {256, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    WORD item = 0;
    // An unknown identifier must be refused through the return value. The item is compared only
    // when a mapping is expected, so the test says nothing about what the output holds after a
    // refusal.
    ASSERT_EQ(QdvSealwiseItemOfId(c.id, &item), c.item != 0);
    if (c.item) {
      EXPECT_EQ(item, c.item);
    }
  }
}

// Each range of identifiers the tool publishes: its first and last
// identifiers are answered by the range's first and last items, and it
// holds as many identifiers as the tool names in it.
TEST(SealwiseLink, EveryIdentifierRangeReachesItsFirstAndLastItem) {
  // `pairs` can be smaller than the span of identifiers, since ranges have gaps: 4097 to 4137
  // spans 41 identifiers but holds 40. The items between the ends need not be consecutive either:
  // 1026 reaches item 1333 although its range runs from 5121 to 5215.
  const struct {
    WORD first_id, last_id;
    WORD first_item, last_item;
    int pairs;
  } ranges[] = {
      {1, 25, 1, 25, 25},           {257, 303, 257, 303, 47},        {304, 351, 304, 351, 48},
      {352, 399, 352, 399, 48},     {400, 447, 400, 447, 48},        {4097, 4137, 448, 491, 40},
      {449, 512, 1281, 1347, 64},   {961, 988, 961, 988, 24},        {513, 578, 1793, 1887, 65},
      {2305, 2560, 2305, 2560, 256}, {769, 835, 4097, 4163, 67},     {897, 928, 4609, 4640, 32},
      {1025, 1119, 5121, 5215, 95}, {1281, 1679, 5889, 8220, 280},   {36865, 36874, 29185, 29194, 10},
      {8193, 9502, 29195, 29314, 120},
  };
  int total = 0;
  // Kept outside the loop over the ranges, so that an item reached from two different ranges is
  // caught as well as one reached twice within a range.
  std::set<WORD> items;
  bool reaches_6420 = false;
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.first_id);
    WORD item = 0;
    ASSERT_TRUE(QdvSealwiseItemOfId(r.first_id, &item));
    EXPECT_EQ(item, r.first_item);
    ASSERT_TRUE(QdvSealwiseItemOfId(r.last_id, &item));
    EXPECT_EQ(item, r.last_item);
    int pairs = 0;
    // Walks every identifier between the two ends and counts those that are answered. Gaps are
    // skipped without failing here and show up only in the count compared after the loop.
    for (DWORD id = r.first_id; id <= r.last_id; ++id)
      if (QdvSealwiseItemOfId(static_cast<WORD>(id), &item)) {
        ++pairs;
        EXPECT_TRUE(items.insert(item).second) << "item " << item << " answers one identifier only";
        reaches_6420 = reaches_6420 || item == 6420;
      }
    EXPECT_EQ(pairs, r.pairs);
    total += pairs;
  }
  // The sum of the `pairs` column. With the uniqueness check above, it also means that 1269
  // different items are reached, so adding or removing a mapping needs both its range's count and
  // this total changed.
  EXPECT_EQ(total, 1269);
  EXPECT_TRUE(reaches_6420);
  // Identifiers 1281 to 1679 reach the twenty items from 8201 on.
  for (WORD item = 8201; item <= 8220; ++item) EXPECT_TRUE(items.count(item)) << item;
}

// The text tests need only the sandbox, where they choose the code page. They run without a
// printer, a PDEV or an engine context.
class SealwiseText : public pal::test::SandboxTest {};

// The size passed in counts the closing zero, so 16 bytes leave 15 for text. A double-byte
// character that would straddle that limit is dropped whole: after "Quarterly Re" (12 bytes), the
// first character takes bytes 13 and 14, and the second would need bytes 15 and 16, so the result
// is 14 bytes long.
TEST_F(SealwiseText, NarrowCopiesAreCutAtWholeCharacters) {
  struct Case {
    const char* codepage;
    std::u16string text;
    std::string expected;
  } cases[] = {
      {"1252", u"Quarterly Report 2026", "Quarterly Repor"},  // 21 characters into 16 bytes
      {"1252", u"Short", "Short"},
      // 日 (93 FA) ends at the 15th byte; its second byte is no lead byte
      // there, though FA is one elsewhere.
      {"932", u"Quarterly Rep\u65E5\u672C", "Quarterly Rep\x93\xfa"},
      {"932", u"Quarterly Re\u65E5\u672C", "Quarterly Re\x93\xfa"},  // the lead byte of 本 would be the 15th
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Set for each case before the conversion, because the same wide text has different byte
    // lengths, and so different cutting points, under 1252 and 932.
    sandbox_.Set("codepage", c.codepage);
    char buffer[16];
    ASSERT_TRUE(QdvCopyNarrowTrimmed(c.text.c_str(), sizeof buffer, buffer));
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

// The engine's ANSI conversions give new blocks: the narrow length in bytes
// without the zero, the wide one in characters with it.
TEST_F(SealwiseText, AnsiConversionsStateTheirLengths) {
  sandbox_.Set("codepage", "932");
  char* narrow = nullptr;
  DWORD bytes = 0;
  ASSERT_TRUE(QdvToNarrow(u"A\u65E5\u672C", &narrow, &bytes));
  // One byte for "A" and two for each of the two Japanese characters.
  EXPECT_EQ(bytes, 5u);
  EXPECT_EQ(std::string(narrow), "A\x93\xfa\x96\x7b");
  WCHAR* wide = nullptr;
  DWORD chars = 0;
  ASSERT_TRUE(QdvToWide(narrow, &wide, &chars));
  // Three characters and the closing zero, in contrast to the narrow length above, which leaves
  // the zero out. Code that passes one length on as the other would be off by one.
  EXPECT_EQ(chars, 4u);
  EXPECT_EQ(std::u16string(wide), u"A\u65E5\u672C");
  // Both blocks belong to the caller and come from the global heap, so each is given back with
  // GlobalFree.
  GlobalFree(narrow);
  GlobalFree(wide);
  // Neither a null source nor a null result pointer is accepted; both conversions report false.
  EXPECT_FALSE(QdvToNarrow(nullptr, &narrow, &bytes));
  EXPECT_FALSE(QdvToWide("x", nullptr, &chars));
}

// Checks the fixed layout of the record: its size at 0, a 64-bit time at 8, then the user,
// document, printer and port texts at 16, 32, 288 and 548. The user's place is 16 bytes wide, so
// the 24-character name is cut to 15 characters and a zero instead of running into the document's
// place at 32.
TEST_F(SealwiseText, JobInformationRecordHoldsTheTextsAtTheirPlaces) {
  sandbox_.Set("codepage", "1252");
  QdvCreateLocks();
  BYTE record[kQdvSealwiseJobInfoSize];
  const WCHAR* texts[4] = {u"a-user-name-that-is-long", u"Report.docx", u"Lumeno", u"IP_10.0.0.5"};
  const LONGLONG before = static_cast<LONGLONG>(std::time(nullptr));
  QdvBuildSealwiseJobInfo(record, texts);
  QdvDeleteLocks();
  DWORD size = 0;
  LONGLONG stamp = 0;
  // The record is a plain byte array with no promised alignment, so the numbers are copied out and
  // not read through cast pointers.
  std::memcpy(&size, record, 4);
  std::memcpy(&stamp, record + 8, 8);
  EXPECT_EQ(size, 808u);
  // The time is taken during the call, so it is checked as a span: no earlier than the second read
  // before it, with five seconds allowed for a slow run.
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, before + 5);
  // Reads up to the first zero, so each comparison also proves that the text was terminated within
  // its place.
  auto text = [&](int at) { return std::string(reinterpret_cast<const char*>(record + at)); };
  EXPECT_EQ(text(16), "a-user-name-tha");
  EXPECT_EQ(text(32), "Report.docx");
  EXPECT_EQ(text(288), "Lumeno");
  EXPECT_EQ(text(548), "IP_10.0.0.5");
}

// The sample printer with the stamping tool installed for it.
class SealwiseJob : public engine_test::SamplePdevTest {
 protected:
  // The base set-up comes first, since everything after it uses the sample printer and the bound
  // PDEV. The engine itself is not enabled here; each test does that through Enable or StampedJob.
  void SetUp() override {
    SamplePdevTest::SetUp();
    sandbox_.Set("codepage", "1252");
    // A colour job kind: the tool's settings include the colour items.
    items_.values[293] = 2;
    // The engine's string library names the tool's kind of job.
    ASSERT_TRUE(Kvpf::SetPrinterDataString(sample_->printer(), u"", u"ResourseStringdll", u"LumenoQdvRes.dll"));
    ASSERT_TRUE(QdvLoadResourceDll(&pdev_));
    DWORD needed = 0;
    // The first call has no buffer and only asks for the size. The names are then copied into
    // strings, because the structure's pointers lead into `info`, which ends with this method.
    GetPrinterW(sample_->printer(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(sample_->printer(), 2, info.data(), needed, &needed));
    printer_name_ = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName;
    driver_name_ = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDriverName;
    port_name_ = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
    // CreateDirectoryW makes one level at a time, so the parent folder must exist before the
    // tool's own folder can be made in it.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Program Files\\Kestrin Valmor", nullptr));
    ASSERT_TRUE(CreateDirectoryW(kToolFolder, nullptr));
    ASSERT_TRUE(CopyFileW(pal::ToWindowsPath(SEALWISE_STANDIN).c_str(), kToolModule, FALSE));
    InstallTool(kToolModule);
    // The test holds the tool's module too, so that its log outlives the
    // engine's unloading.
    module_ = LoadLibraryW(kToolModule);
    ASSERT_NE(module_, nullptr);
    log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(module_, "SwbStandin_Log"));
    ASSERT_NE(log_, nullptr);
    // Clears the module's log, so that tests comparing the whole log start from an empty one.
    reinterpret_cast<void (*)()>(GetProcAddress(module_, "SwbStandin_Reset"))();
  }
  // The engine is freed before the test lets go of its own hold on the tool's module, and the
  // string library goes last.
  void TearDown() override {
    engine_test::FreeEngine(context_);
    if (module_) FreeLibrary(module_);
    QdvFreeResourceDll();
  }
  // Registers the tool as installed at `module` and lists the sample printer as one of its
  // printers. It can be called again within a test: RegCreateKeyExW opens a key that already
  // exists, and the values are overwritten.
  void InstallTool(const std::u16string& module) {
    HKEY tool = nullptr, printers = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSwbToolKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tool, nullptr),
              ERROR_SUCCESS);
    Put(tool, kSwbModuleValue, module);
    ASSERT_EQ(RegCreateKeyExW(tool, u"PRINTERS", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &printers, nullptr),
              ERROR_SUCCESS);
    // The sample printer stands second among the quoted names, so a lookup that compared only the
    // first name, or the whole value, would not find it.
    Put(printers, u"TYPE_1", u"PCL \"Another Printer\" \"" + printer_name_ + u"\"");
    RegCloseKey(printers);
    RegCloseKey(tool);
  }
  // The registry takes the size in bytes and, for a string, with its closing zero, hence one more
  // than the length, times the size of a wide character.
  static void Put(HKEY key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
  }
  // Keeps the context in the fixture, so that TearDown frees it even when a test stops at a failed
  // assertion.
  QdvContext* Enable() { return context_ = engine_test::EnableEngine(devobj_, &pdev_); }
  // A stamped document's job up to the end of its pages: StartDoc, the
  // document's stamping settings, the first page's output begin.
  void StampedJob(const std::string& tool_settings, DWORD outputs) {
    ASSERT_NE(Enable(), nullptr);
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    // The number of the document's own print job. RawJob counts from it to find the jobs that
    // stamping adds.
    job_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    const std::string driver_settings = "driver-blob";
    // Must come before the output begins: the tests then find stamping switched on in the job
    // record and the header held back.
    ASSERT_EQ(QdvSetDocumentSecurity(context_, tool_settings.data(), static_cast<DWORD>(tool_settings.size()),
                                     driver_settings.data(), static_cast<DWORD>(driver_settings.size()), 1, outputs),
              0);
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  }
  // The whole job as the stored-job end writes it into the tool's file.
  void WriteStoredJob() {
    ASSERT_EQ(QdvRedirectSecuredJob(context_), 0);
    ASSERT_EQ(QdvWriteJobStart(context_), 0);
    ASSERT_EQ(QdvCmd(QdvJobOutput(context_), QdvCode('F', 'B')), 0);
    ASSERT_EQ(QdvCmd(QdvJobOutput(context_), QdvCode('E', 'D')), 0);
    ASSERT_EQ(QdvWriteJobEnd(context_), 0);
  }
  // Ends the page and the document before reading the spool file, so it is called once for each
  // job, after the engine has finished writing.
  std::string DocumentSpoolJob() {
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    return Read(pal::spooler::SpoolFileOf(job_));
  }
  // The further RAW job `n` after the document's own, with its name.
  std::string RawJob(DWORD n, std::u16string* document = nullptr) {
    const auto path = pal::spooler::SpoolFileOf(job_ + n);
    if (path.empty()) return "<none>";
    if (document) {
      DWORD needed = 0;
      // Asks for the size first, as with GetPrinterW. If the job cannot be read, `document` stays
      // as the caller left it, and the caller's comparison of the name fails.
      GetJobW(sample_->printer(), job_ + n, 1, nullptr, 0, &needed);
      std::vector<BYTE> info(needed);
      if (needed && GetJobW(sample_->printer(), job_ + n, 1, info.data(), needed, &needed))
        *document = reinterpret_cast<JOB_INFO_1W*>(info.data())->pDocument;
    }
    return Read(path);
  }
  std::string Log() const { return log_(); }

  QdvContext* context_ = nullptr;
  HMODULE module_ = nullptr;
  const char* (*log_)() = nullptr;
  std::u16string printer_name_, driver_name_, port_name_;
  DWORD job_ = 0;
};

// Changes one condition at a time: the printer's name, the form and the name of the registry
// value, then the model's own setting. The values written along the way stay in place, so the
// later steps build on the earlier ones.
TEST_F(SealwiseJob, ReadinessNeedsTheModelTheToolAndTheRegisteredPrinter) {
  ASSERT_NE(Enable(), nullptr);
  EXPECT_EQ(QdvSealwiseEnabled(context_, printer_name_.c_str()), 1);
  EXPECT_EQ(QdvSealwiseEnabled(context_, u"Lumeno Elsewhere"), 0) << "not one of the tool's printers";
  // The tool lists its printers in double quotes: the name alone, unquoted,
  // is not a registration, the quoted name alone is.
  HKEY printers = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin Valmor\\Sealwise Basic\\PRINTERS", 0, KEY_ALL_ACCESS,
                          &printers),
            ERROR_SUCCESS);
  Put(printers, u"TYPE_1", printer_name_);
  EXPECT_EQ(QdvSealwiseEnabled(context_, printer_name_.c_str()), 0) << "unquoted";
  Put(printers, u"NAME_1", u"\"" + printer_name_ + u"\"");
  EXPECT_EQ(QdvSealwiseEnabled(context_, printer_name_.c_str()), 0) << "not a TYPE_ value";
  Put(printers, u"TYPE_2", u"\"" + printer_name_ + u"\"");
  // TYPE_1 still holds the unquoted name at this point, so one matching TYPE_ value is enough,
  // whatever the other values hold.
  EXPECT_EQ(QdvSealwiseEnabled(context_, printer_name_.c_str()), 1) << "the quoted printer alone";
  RegCloseKey(printers);
  // A model that does not allow the tool.
  engine_test::TablePdev other;
  // The comparison is case-sensitive: "TRUE" does not count as "True".
  other.manager->globals["*CapSupport_ENABLE_SWB_INTERACTION:"] = "TRUE";
  context_->pdev = &other.pdev;
  EXPECT_EQ(QdvSealwiseEnabled(context_, printer_name_.c_str()), 0) << "only \"True\" allows it";
  // Put back before the test ends, because `other` is a local and the context outlives it until
  // TearDown.
  context_->pdev = &pdev_;
}

TEST_F(SealwiseJob, ToolModuleOutsideItsInstallFolderIsNeverLoaded) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Elsewhere", nullptr));
  // An exact copy of the accepted module, so that only its place can be the reason for refusing
  // it.
  ASSERT_TRUE(CopyFileW(kToolModule, u"C:\\Elsewhere\\swbdrvif.dll", FALSE));
  const struct {
    const char16_t* path;
    bool loaded;
  } cases[] = {
      {kToolModule, true},
      {u"C:\\PROGRAM FILES\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll", true},
      {u"C:\\Elsewhere\\swbdrvif.dll", false},
      {u"C:\\Program Files\\..\\Elsewhere\\swbdrvif.dll", false},
      {u"C:\\Program Files\\.\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll", false},
      {u"swbdrvif.dll", false},
      {u"\\Program Files\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll", false},
      {u"C:Program Files\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll", false},
      {u"\\\\server\\share\\swbdrvif.dll", false},
      {u"\\\\?\\C:\\Program Files\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll", false},
      {u"C:\\Program Files/Kestrin Valmor/Sealwise Basic/swbdrvif.dll", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    InstallTool(c.path);
    EXPECT_EQ(SwbModuleStub_IsInstalled(), c.loaded);
    QdvSealwiseHolder* holder = nullptr;
    // A refused module gives -101 here, and SwbModuleStub_IsInstalled must agree with the result
    // of opening in every case.
    const int opened = QdvSealwiseOpen(printer_name_.c_str(), driver_name_.c_str(), &holder);
    EXPECT_EQ(opened, c.loaded ? 1 : -101);
    if (holder) {
      // The holder is a separate block around the tool's handle, so the handle is released first,
      // while the holder can still be read.
      EXPECT_EQ(SwbModuleStub_ReleaseHandle(holder->handle), 1);
      GlobalFree(holder);
    }
  }
  // Two of the eleven paths are accepted, and each gives one create and one release.
  EXPECT_EQ(Log(),
            "create " + pal::ToUtf8(printer_name_) + "|" + pal::ToUtf8(driver_name_) + "|OLOREN|1\nrelease\n"
            "create " + pal::ToUtf8(printer_name_) + "|" + pal::ToUtf8(driver_name_) + "|OLOREN|1\nrelease\n");
}

// Follows the identifiers from the tool's settings through the mapping to the items' values: 289
// leads to item 1832 and so to 0x1234, and 4097 leads to item 448 and so to 3. An empty list gives
// -100; one unknown identifier (26) fails the whole request with -4, although 1 is known, and no
// partial list is returned.
TEST_F(SealwiseJob, IdentifiersAreFilledWithTheEngineItemsValues) {
  ASSERT_NE(Enable(), nullptr);
  items_.values[1] = 7;
  items_.values[1832] = 0x1234;
  items_.values[448] = 3;
  struct Case {
    const char* settings;
    int result;
    std::vector<LONG> values;
  } cases[] = {
      {"ids=1,289,4097", 1, {7, 0x1234, 3}},
      {"ids=", -100, {}},
      {"ids=1,26", -4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    QdvSealwiseHolder* holder = nullptr;
    ASSERT_EQ(QdvSealwiseOpen(printer_name_.c_str(), driver_name_.c_str(), &holder), 1);
    ASSERT_NE(SwbModuleStub_SetSWBSettings(holder->handle, c.settings, static_cast<DWORD>(std::strlen(c.settings)),
                                           nullptr, 0),
              0);
    QdvSealwiseIdList* list = nullptr;
    EXPECT_EQ(QdvSealwiseGetIds(holder, context_, nullptr, nullptr, &list), c.result);
    if (c.result == 1) {
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count, c.values.size());
      for (size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_EQ(list->entries[i].size, 12u);
        EXPECT_EQ(list->entries[i].value, c.values[i]) << list->entries[i].id;
      }
    } else {
      EXPECT_EQ(list, nullptr);
    }
    // Reached with a null list in the two failing cases as well, so freeing nothing has to be
    // allowed.
    QdvSealwiseFreeIds(list);
    SwbModuleStub_ReleaseHandle(holder->handle);
    GlobalFree(holder);
  }
}

// Runs a two-copy job from start to end and checks what reaches the spooler, what each copy holds
// and which calls the tool receives, in their order.
TEST_F(SealwiseJob, TwoOutputsGoToTwoRawJobsNamedAfterTheDocument) {
  ASSERT_NO_FATAL_FAILURE(StampedJob("outputs=2", 2));
  const QdvJobRecord* r = QdvJob(context_);
  EXPECT_EQ(r->document_security, 1u) << "the driver settings switch stamping on";
  EXPECT_EQ(r->combined, 1u) << "the header waits for the end";
  EXPECT_EQ(items_.values.count(1339) ? items_.values[1339] : 0u, 0u) << "the switch is given back";
  // Set only after the output has begun, yet the tool is told 1=42 in the log below: the values
  // are read when the job is finished, not when stamping is set up.
  items_.values[1] = 42;
  ASSERT_NO_FATAL_FAILURE(WriteStoredJob());
  // Copied now, because the file is looked for only after QdvReleaseJob has ended the job.
  const std::u16string spool_file = QdvGetDocumentSecurity(context_)->spool_file;
  // The job client identifiers of the further outputs.
  engine_test::TablePdev monitor;
  monitor.manager->globals["*RegSubKey:"] = "Orbel\\Test";
  monitor.manager->values["JobMon_IF_Version"] = "256";
  // The PDEV put into the context for the finishing step has no document information of its own,
  // so the document's is lent to it and moved back before QdvDrvEndDoc runs on the usual PDEV.
  monitor.pdev.document_info = std::move(pdev_.document_info);
  context_->pdev = &monitor.pdev;
  std::u16string reference;
  // Finds out whether an identifier can be built in this environment. Its text is not expected
  // again, since each one is fresh; only its length serves for comparison.
  const bool has_ids = Kvpf::BuildJcid(&reference, nullptr) == Kvpf::kJcidOk;
  EXPECT_EQ(QdvFinishSecuredJob(context_), 0);
  pdev_.document_info = std::move(monitor.pdev.document_info);
  context_->pdev = &pdev_;
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  EXPECT_EQ(GetFileAttributesW(spool_file.c_str()), INVALID_FILE_ATTRIBUTES) << "the stamping file is gone";

  EXPECT_EQ(DocumentSpoolJob(), "") << "the stamped copies are the job";
  for (DWORD n : {1u, 2u}) {
    SCOPED_TRACE(n);
    std::u16string document;
    const std::string copy = RawJob(n, &document);
    EXPECT_EQ(document, u"Report");
    const size_t line_end = copy.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    const std::string stamp = copy.substr(0, line_end);
    // The first copy carries "-" in place of an identifier, and so does the second when none can
    // be built.
    if (n == 1 || !has_ids) {
      EXPECT_EQ(stamp, "STAMPED " + std::to_string(n) + " -");
    } else {
      EXPECT_EQ(stamp.substr(0, 10), "STAMPED 2 ");
      EXPECT_EQ(stamp.size(), 10 + reference.size()) << "a fresh job client identifier";
    }
    // What follows the stamp line must be a complete job by itself, so each copy is decoded
    // separately from the byte after the line feed.
    auto decoded = qdvdecode::DecodeJob(copy.substr(line_end + 1));
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    EXPECT_EQ(decoded.Codes().substr(0, 5), "EA FA");
    EXPECT_NE(decoded.Codes().find("FB ED EP EB"), std::string::npos) << decoded.Codes();
    // The job's tail: its job-information lines and the job end.
    EXPECT_EQ(decoded.tail.rfind("\x1B%-12345X@PJL COMMENT KVJOBINFO VERSION=", 0), 0u) << decoded.tail;
    EXPECT_TRUE(decoded.tail.ends_with("@PJL COMMENT KVJOBINFO END\n@PJL EOJ\n")) << decoded.tail;
  }
  EXPECT_EQ(RawJob(3), "<none>");
  WCHAR user[257] = {};
  DWORD user_size = 257;
  ASSERT_TRUE(GetUserNameW(user, &user_size));
  // Cut to 15 characters like the user's place in the job-information record, so the test also
  // holds for an account with a long name.
  std::string expected_user = pal::ToUtf8(user).substr(0, 15);
  const std::string name = pal::ToUtf8(printer_name_);
  // The exact calls up to the first copy. The settings name no identifiers here, and the tool then
  // asks for 1, 289 and 4097; the last two show 0 because their items were never set. The second
  // copy's identifier differs from run to run, so that line is matched only by its beginning.
  std::string expected = "create " + name + "|" + pal::ToUtf8(driver_name_) + "|OLOREN|1\n" +
                         "settings outputs=2|driver-blob\n" + "check no window\n" + "driver 1=42 289=0 4097=0\n" +
                         "jobinfo 808 " + expected_user + "|Report|" + name + "|" + pal::ToUtf8(port_name_) + "\n" +
                         "add 1 -\n";
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, expected.size()), expected);
  EXPECT_EQ(log.substr(expected.size(), 6), "add 2 ");
  EXPECT_EQ(log.substr(log.size() - 8), "release\n");
}

TEST_F(SealwiseJob, ToolIsToldTheDocumentsOwnUserAndName) {
  ASSERT_NO_FATAL_FAILURE(StampedJob("outputs=1", 1));
  ASSERT_NO_FATAL_FAILURE(WriteStoredJob());
  // The texts the document's job information holds by the end of the job.
  Kvpf::JobInfoRecord& record = pdev_.document_info->record;
  ASSERT_TRUE(record.SetStringW(Kvpf::kJobItemUserName, u"alice"));
  ASSERT_TRUE(record.SetStringW(Kvpf::kJobItemDocumentName, u"Quarterly"));
  EXPECT_EQ(QdvFinishSecuredJob(context_), 0);
  const std::string log = Log();
  const std::string expected = "jobinfo 808 alice|Quarterly|" + pal::ToUtf8(printer_name_) + "|";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

// With a single output no further print job is made; the stamped copy takes the place of the
// document's data in its own job.
TEST_F(SealwiseJob, OneOutputGoesToTheDocumentsOwnJob) {
  ASSERT_NO_FATAL_FAILURE(StampedJob("outputs=1", 1));
  ASSERT_NO_FATAL_FAILURE(WriteStoredJob());
  EXPECT_EQ(QdvFinishSecuredJob(context_), 0);
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  const std::string copy = DocumentSpoolJob();
  ASSERT_EQ(copy.rfind("STAMPED 1 -\n", 0), 0u) << copy.substr(0, 40);
  // 12 is the length of "STAMPED 1 -" with its line feed.
  auto decoded = qdvdecode::DecodeJob(copy.substr(12));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(RawJob(1), "<none>") << "no further print job";
}

TEST_F(SealwiseJob, CopyOfWholePiecesIsSentWhole) {
  // 12 bytes of stamp line and the job's bytes: two pieces of 32,768 exactly,
  // ended by a read of nothing.
  ASSERT_NO_FATAL_FAILURE(StampedJob("outputs=1", 1));
  ASSERT_EQ(QdvRedirectSecuredJob(context_), 0);
  // The stamp line's 12 bytes bring the copy to 65,536 bytes, so the last piece is full and the
  // end is seen only at the next read. The filler is no valid job, so the result is compared as
  // bytes and not decoded.
  const std::string filler(65536 - 12, 'q');
  ASSERT_EQ(QdvWriteBytes(QdvJobOutput(context_), static_cast<DWORD>(filler.size()), filler.data()),
            static_cast<int>(filler.size()));
  EXPECT_EQ(QdvFinishSecuredJob(context_), 0);
  QdvReleaseJob(context_);
  EXPECT_EQ(DocumentSpoolJob(), "STAMPED 1 -\n" + filler);
}

// Each case stops the stamping at a different point, before the tool is asked or after a
// particular call. Whatever the point, finishing returns -1, the document's job stays empty and no
// further job appears.
TEST_F(SealwiseJob, FailedStampingSendsNothingAndFails) {
  const struct {
    const char* name;
    std::string settings;
    DWORD expected_outputs;
    const char* last_call;  // of the tool; null: the tool is never asked
    bool without_document = false;
  } cases[] = {
      {"no outputs expected", "outputs=2", 0, nullptr},
      {"no document information", "outputs=2", 2, nullptr, true},
      {"the tool makes another number", "outputs=3", 2, "settings outputs=3|driver-blob"},
      {"the tool finds a conflict", "outputs=2 conflict", 2, "check no window"},
      {"an identifier the engine does not know", "outputs=2 ids=1,26", 2, "settings outputs=2 ids=1,26|driver-blob"},
      {"the first copy cannot be made", "outputs=2 failadd=1", 2, "add 1 -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The module stays loaded across the cases, so its log is cleared for each one.
    reinterpret_cast<void (*)()>(GetProcAddress(module_, "SwbStandin_Reset"))();
    ASSERT_NO_FATAL_FAILURE(StampedJob(c.settings, c.expected_outputs));
    ASSERT_NO_FATAL_FAILURE(WriteStoredJob());
    if (c.without_document) pdev_.document_info.reset();
    EXPECT_EQ(QdvFinishSecuredJob(context_), -1);
    // The next case needs document information again, since the engine sets up no job output
    // without it.
    if (c.without_document) GiveDocument();
    QdvReleaseJob(context_);
    EXPECT_EQ(DocumentSpoolJob(), "");
    EXPECT_EQ(RawJob(1), "<none>");
    const std::string log = Log();
    if (!c.last_call) {
      EXPECT_EQ(log, "");
    } else {
      // The release must directly follow the last expected call, which proves that the tool is
      // asked nothing more after the failure.
      EXPECT_NE(log.find(std::string(c.last_call) + "\nrelease\n"), std::string::npos) << log;
      EXPECT_EQ(log.substr(log.size() - 8), "release\n") << "the handle is always released";
    }
    engine_test::FreeEngine(context_);
  }
}

// Here QdvDrvEndDoc has to do the whole work, redirecting, writing and stamping, as the test calls
// neither WriteStoredJob nor QdvFinishSecuredJob. A failure in stamping must come out as its own
// result, -1.
TEST_F(SealwiseJob, EndDocOfAStoredStampedJobFailsWhenStampingFails) {
  for (const char* settings : {"outputs=1", "outputs=1 conflict"}) {
    SCOPED_TRACE(settings);
    const bool fails = std::string(settings).find("conflict") != std::string::npos;
    ASSERT_NO_FATAL_FAILURE(StampedJob(settings, 1));
    // The job's pages are stored for the end.
    QdvRecordingWord(context_) |= kQdvRecordingStored;
    // With the stored flag and one page counted, the end of the document finds a job that still
    // has to be written.
    ++QdvLogicalPagesWritten(context_);
    EXPECT_EQ(QdvDrvEndDoc(context_), fails ? -1 : 0);
    QdvReleaseJob(context_);
    const std::string sent = DocumentSpoolJob();
    EXPECT_EQ(sent.rfind("STAMPED 1 -\n", 0) == 0, !fails) << sent.substr(0, 40);
    engine_test::FreeEngine(context_);
  }
}

// Sets stamping up from the document information alone, without calling QdvSetDocumentSecurity as
// StampedJob does. The blobs decide whether security settings exist and the pages are held back;
// the active flag decides whether the stored job is then stamped.
TEST_F(SealwiseJob, TheDocumentsStampingSettingsStampTheStoredJob) {
  // The document events send the tool's settings, the driver settings and
  // {active, outputs}; the output's set-up takes them from the document.
  const struct {
    const char* name;
    std::string tool, driver;
    DWORD active;
    bool stamped;
  } cases[] = {
      {"both blobs, active", "outputs=1", "driver-blob", 1, true},
      {"inactive: stored but not stamped", "outputs=1", "driver-blob", 0, false},
      {"no blobs: a plain job", "", "", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reinterpret_cast<void (*)()>(GetProcAddress(module_, "SwbStandin_Reset"))();
    ASSERT_NE(Enable(), nullptr);
    auto info = std::make_unique<Kvpf::DocumentInfoUni>();
    // Block 1 holds the tool's settings and block 2 the driver's. The information must be in the
    // PDEV before QdvBeginJobOutput, which is called without any of it being passed.
    info->data_blocks[1].assign(c.tool.begin(), c.tool.end());
    info->data_blocks[2].assign(c.driver.begin(), c.driver.end());
    info->pair[0] = c.active;
    info->pair[1] = 1;
    pdev_.document_info = std::move(info);
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    job_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    const QdvJobRecord* r = QdvJob(context_);
    const QdvDocumentSecurity* security = QdvGetDocumentSecurity(context_);
    // Looking at the tool's blob is enough, because in these cases the two blobs are either both
    // filled or both empty.
    const bool blobs = !c.tool.empty();
    ASSERT_EQ(security != nullptr, blobs);
    if (blobs) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(security->tool_settings), security->tool_size), c.tool);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(security->driver_settings), security->driver_size),
                c.driver);
      EXPECT_EQ(security->outputs, 1u);
    }
    EXPECT_EQ(r->document_security != 0, c.stamped);
    EXPECT_EQ(r->any_special != 0, blobs) << "the pages wait for the end";
    // Only a job with blobs waits for its end, so only then are the pages marked as stored; the
    // plain job goes through QdvDrvEndDoc without that.
    if (blobs) {
      QdvRecordingWord(context_) |= kQdvRecordingStored;
      ++QdvLogicalPagesWritten(context_);
    }
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    QdvReleaseJob(context_);
    pdev_.document_info.reset();
    const std::string sent = DocumentSpoolJob();
    EXPECT_EQ(sent.rfind("STAMPED 1 -\n", 0) == 0, c.stamped) << sent.substr(0, 40);
    // An inactive or plain job must not reach the tool at all, not even to create a handle.
    EXPECT_EQ(Log().empty(), !c.stamped);
    engine_test::FreeEngine(context_);
  }
}

}  // namespace
