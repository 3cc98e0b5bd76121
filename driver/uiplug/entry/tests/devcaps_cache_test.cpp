// When a kept DeviceCapabilities answer serves and when the model is asked
// again: the ten-second answer, the user's copies of the printer's answers
// under their stamp, the forms time, the language and connections. A kept
// answer is told from a computed one by planting a different one.
#include <cstring>

#include "DevCapsCache.h"
#include "pal/time.h"
#include "services_fixture.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

// The papers the sample model offers under Unidrv.
constexpr int kSamplePapers = 8;

using entry_test::CoreKind;
using entry_test::ServicesTest;

class DevCapsCache : public ServicesTest {
 protected:
  void SetUp() override {
    ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
    ASSERT_TRUE(Kvpf::GetPrinterUserKeyPath(printer_, user_));
    ASSERT_TRUE(Kvpf::EnsurePrinterUserKey(printer_, user_));
  }

 public:
  HANDLE Printer() const { return printer_; }
  void PutUser(const std::u16string& answer, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    const std::u16string path = user_ + u"\\DriverSettings\\Capabilities" + (answer.empty() ? u"" : u"\\" + answer);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A user copy that answers `count` entries of `element` bytes.
  void PlantCopy(const std::u16string& answer, DWORD count, DWORD element, DWORD data_size = ~0u) {
    std::vector<BYTE> data(data_size == ~0u ? count * element : data_size, 1);
    if (element) PutUser(answer, u"Data", REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
    PutUser(answer, u"Result", REG_DWORD, &count, sizeof count);
  }
  // Asks until the user's copies and forms time are in step with the
  // printer's answers (a copy is made, then its forms time).
  void Settle() {
    for (int i = 0; i < 3; ++i)
      for (WORD index : {DC_PAPERS, DC_BINS, DC_DUPLEX}) Capability(index);
  }
  void AddForm() {
    std::u16string name = u"Orbel Card";
    FORM_INFO_1W form{0, name.data(), {100000, 150000}, {0, 0, 100000, 150000}};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();
  }


 protected:
  std::u16string user_;
};

TEST_F(DevCapsCache, SettledCopiesServeWithoutTheModel) {
  Settle();
  PlantCopy(u"DC_PAPERS_LONGTIME", 3, 2);
  PlantCopy(u"DC_BINS_LONGTIME", 2, 2);
  PlantCopy(u"DC_DUPLEX_LONGTIME", 0, 0);
  EXPECT_EQ(Capability(DC_PAPERS), 3);
  EXPECT_EQ(Capability(DC_BINS), 2);
  EXPECT_EQ(Capability(DC_DUPLEX), 0);
  std::vector<BYTE> out;
  EXPECT_EQ(Capability(DC_PAPERS, &out, 2), 3);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{0x0101, 0x0101, 0x0101}));
}

TEST_F(DevCapsCache, CopiesThatNoLongerFitAreAnsweredByTheModel) {
  struct Case {
    const char* name;
    void (*change)(DevCapsCache& t);
    int papers, bins, duplex;  // what answers after the change
  };
  const Case cases[] = {
      {"nothing changed", [](DevCapsCache&) {}, 3, 2, 0},
      // The spooler's forms changed after the paper answers were kept.
      {"forms changed", [](DevCapsCache& t) { t.AddForm(); }, kSamplePapers, 2, 0},
      // Another user's language was recorded for the names.
      {"language changed",
       [](DevCapsCache& t) {
         const DWORD japanese = 1041;
         t.PutUser(u"", u"FormDBPaperLangID", REG_BINARY, &japanese, 4);
         t.PutUser(u"", u"FormDBBinLangID", REG_BINARY, &japanese, 4);
       },
       kSamplePapers, 6, 0},
      // A stored array whose size disagrees with its count is no answer.
      {"size mismatch", [](DevCapsCache& t) { t.PlantCopy(u"DC_PAPERS_LONGTIME", 3, 2, 5); }, kSamplePapers, 2, 0},
      // A connection to another machine's queue never uses kept papers.
      {"connection", [](DevCapsCache&) { pal::spooler::SetPrinterConnection(u"Lumeno", true); }, kSamplePapers, 2, 0},
      // The printer's answers were refreshed under a new stamp.
      {"new stamp",
       [](DevCapsCache& t) {
         FILETIME later{1, 1};
         Kvpf::SetPrinterDataRaw(t.Printer(), u"DriverSettings\\Capabilities\\DC_DUPLEX_LONGTIME", u"UpdateTime",
                                 reinterpret_cast<BYTE*>(&later), sizeof later);
       },
       3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::spooler::SetPrinterConnection(u"Lumeno", false);
    Settle();
    PlantCopy(u"DC_PAPERS_LONGTIME", 3, 2);
    PlantCopy(u"DC_BINS_LONGTIME", 2, 2);
    PlantCopy(u"DC_DUPLEX_LONGTIME", 0, 0);
    c.change(*this);
    EXPECT_EQ(Capability(DC_BINS), c.bins);
    EXPECT_EQ(Capability(DC_DUPLEX), c.duplex);
    EXPECT_EQ(Capability(DC_PAPERS), c.papers);
    // Start the next case from the model's own answers again.
    const DWORD english = 1033;
    PutUser(u"", u"FormDBPaperLangID", REG_BINARY, &english, 4);
    PutUser(u"", u"FormDBBinLangID", REG_BINARY, &english, 4);
  }
}

TEST_F(DevCapsCache, AFormsTimeInTheFutureKeepsThePapersComputed) {
  Settle();
  PlantCopy(u"DC_PAPERS_LONGTIME", 3, 2);
  PlantCopy(u"DC_BINS_LONGTIME", 2, 2);
  // The forms were written "later" than the machine's clock now reads.
  sandbox_.Set("clock", "2099-01-01T00:00:00Z");
  AddForm();
  sandbox_.Set("clock", "2098-01-01T00:00:00Z");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Capability(DC_PAPERS), kSamplePapers);
    EXPECT_EQ(Capability(DC_BINS), 2);
  }
}

// The answer given last serves for ten seconds within the same hour; only
// an answer that carried its array opens the window.
TEST_F(DevCapsCache, TheLastAnswerServesForTenSecondsWithinTheHour) {
  pal::spooler::SetPrinterConnection(u"Lumeno", true);  // no kept papers: only the last answer
  // The names given with their array record the language of the papers.
  std::vector<BYTE> names;
  ASSERT_EQ(Capability(DC_PAPERNAMES, &names, 128), kSamplePapers);
  struct Case {
    const char* written;
    const char* asked;
    bool with_array;
    int answer;
  };
  const Case cases[] = {
      {"2026-12-19T10:00:00Z", "2026-12-19T10:00:10Z", true, 3},
      {"2026-12-19T10:00:00Z", "2026-12-19T10:00:11Z", true, kSamplePapers},
      {"2026-12-19T10:59:58Z", "2026-12-19T11:00:02Z", true, kSamplePapers},
      {"2026-12-19T10:00:05Z", "2026-12-19T10:00:03Z", true, kSamplePapers},
      {"2026-12-19T10:00:00Z", "2026-12-19T10:00:01Z", false, kSamplePapers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " " + c.asked);
    RegDeleteTreeW(HKEY_CURRENT_USER, (user_ + u"\\DriverSettings\\Capabilities\\DC_PAPERS").c_str());
    sandbox_.Set("clock", c.written);
    std::vector<BYTE> out;
    if (c.with_array)
      ASSERT_EQ(Capability(DC_PAPERS, &out, 2), kSamplePapers);
    else
      ASSERT_EQ(Capability(DC_PAPERS), kSamplePapers);
    PlantCopy(u"DC_PAPERS", 3, 2);
    sandbox_.Set("clock", c.asked);
    EXPECT_EQ(Capability(DC_PAPERS), c.answer);
  }
}

// A printer answer rewritten without a stamp keeps the old one, so the
// users' copies made under it stay current.
TEST_F(DevCapsCache, RewritingWithoutAStampKeepsTheCopiesCurrent) {
  Settle();
  PlantCopy(u"DC_DUPLEX_LONGTIME", 0, 0);
  Kvpf::CDevCapsCache unstamped(printer_, false);
  ASSERT_TRUE(unstamped.WritePrinterAnswer(u"DC_DUPLEX_LONGTIME", nullptr, 0, 1, 0));
  ASSERT_TRUE(unstamped.StampPrinterAnswer(u"DC_DUPLEX_LONGTIME", 0));
  EXPECT_EQ(Capability(DC_DUPLEX), 0);
  Kvpf::CDevCapsCache stamped(printer_, true);
  ASSERT_TRUE(stamped.StampPrinterAnswer(u"DC_DUPLEX_LONGTIME", 0));
  EXPECT_EQ(Capability(DC_DUPLEX), 1);
}

// The paper and bin names of the printer are kept per language: English
// and Japanese each under a key of their own, every other language under
// the common one, so that a refresh writing the other languages' names
// does not overwrite the current language's.
TEST_F(DevCapsCache, PrinterNamesAreKeptApartForEnglishJapaneseAndTheRest) {
  // The cases read "the user's" language as English: a process whose UI
  // language a Japanese user's test fixed first cannot run them.
  if (Kvpf::GetUserUILanguage() != 1033) GTEST_SKIP() << "this process fixed another UI language before";
  Kvpf::CDevCapsCache cache(printer_, true);
  struct Case {
    const char16_t* name;
    LANGID language;  // 0: the user's, English here
    const char16_t* key;
  };
  const Case cases[] = {
      {u"DC_PAPERNAMES_LONGTIME", 1033, u"DriverSettings\\Capabilities_1033\\DC_PAPERNAMES_LONGTIME"},
      {u"DC_PAPERNAMES_LONGTIME", 1041, u"DriverSettings\\Capabilities_1041\\DC_PAPERNAMES_LONGTIME"},
      {u"DC_PAPERNAMES_LONGTIME", 1036, u"DriverSettings\\Capabilities\\DC_PAPERNAMES_LONGTIME"},
      {u"DC_BINNAMES_LONGTIME", 0, u"DriverSettings\\Capabilities_1033\\DC_BINNAMES_LONGTIME"},
      {u"DC_PAPERS_LONGTIME", 1041, u"DriverSettings\\Capabilities\\DC_PAPERS_LONGTIME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(std::u16string(c.name) + u" " + pal::ToUtf16(std::to_string(c.language))));
    EXPECT_EQ(cache.GetPrinterAnswerKey(c.name, c.language), c.key);
  }
  // A French refresh's names and the English ones written after them.
  std::vector<BYTE> french(128, 'F'), english(128, 'E');
  ASSERT_TRUE(cache.WritePrinterAnswer(u"DC_PAPERNAMES_LONGTIME", french.data(), 128, 1, 1036));
  ASSERT_TRUE(cache.WritePrinterAnswer(u"DC_PAPERNAMES_LONGTIME", english.data(), 128, 1, 1033));
  std::vector<BYTE> kept;
  ASSERT_TRUE(PrinterValue(u"DriverSettings\\Capabilities\\DC_PAPERNAMES_LONGTIME", u"Data", kept));
  EXPECT_EQ(kept, french);
  std::vector<BYTE> read(128, 0);
  DWORD count = 0;
  ASSERT_TRUE(cache.ReadPrinterAnswer(u"DC_PAPERNAMES_LONGTIME", read.data(), 128, &count));
  EXPECT_EQ(read, english) << "the English user reads the English names";
}

}  // namespace
