// The fax cover sheet: the recipient records, the cover settings and paper,
// the layout that turns them into text lines, the document-name line and
// the form file of the cover page, and where a stored job is saved.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "QdvDeviceFont.h"
#include "QdvFaxCover.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvStoredPages.h"
#include "fake_items.h"
#include "page_lines.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "qdvdecode/qdv_decoder.h"
#include "engine_context.h"
#include "sample_pdev.h"
#include "util/PrinterData.h"

namespace {

// The record's arrays are fixed in size and nothing here checks the lengths, so each text must be
// shorter than its array. The terminators come from the value-initialised record: characters after
// the copied text stay zero.
QdvFaxRecipient Recipient(const std::u16string& number, WORD prefix_kind, const std::u16string& text1,
                          const std::u16string& text2) {
  QdvFaxRecipient r{};
  std::copy(number.begin(), number.end(), r.record.number);
  r.record.prefix_kind = prefix_kind;
  std::copy(text1.begin(), text1.end(), r.record.text1);
  std::copy(text2.begin(), text2.end(), r.record.text2);
  return r;
}

// Unlike Recipient, this cuts the text to fit: at most N - 1 characters are copied, which leaves
// the last one as terminator. The array is cleared first, so a short text put over a longer one
// leaves no remains.
template <size_t N>
void Put(WCHAR (&to)[N], const std::u16string& text) {
  std::fill(std::begin(to), std::end(to), 0);
  std::copy(text.begin(), text.begin() + std::min(text.size(), N - 1), to);
}

class FaxCover : public engine_test::SamplePdevTest {
 protected:
  // The order counts: the base class makes the sample printer, then the printer data names the
  // string library, and then the library is loaded. Without it the layout has no words for labels
  // such as "To:" and "Subject:". The code page is fixed because the layout counts bytes, not
  // characters.
  void SetUp() override {
    SamplePdevTest::SetUp();
    sandbox_.Set("codepage", "1252");
    // The labels are strings of the engine's string library.
    ASSERT_TRUE(Kvpf::SetPrinterDataString(sample_->printer(), u"", u"ResourseStringdll", u"LumenoQdvRes.dll"));
    ASSERT_TRUE(QdvLoadResourceDll(&pdev_));
  }
  // Runs for each test, also for those that never enabled a context, where context_ is still null,
  // and for those that have already called FreeContext.
  void TearDown() override {
    engine_test::FreeEngine(context_);
    QdvFreeResourceDll();
  }
  void FreeContext() { engine_test::FreeEngine(context_); }
  // Each call overwrites context_ without freeing the earlier context. A test that enables a
  // second one has to call FreeContext in between, as the loops over jobs below do.
  QdvContext* Enable() { return context_ = engine_test::EnableEngine(devobj_, &pdev_); }
  // A document of two empty pages: StartDoc, `during` between the job's
  // open and its first page, EndDoc. The spool job's id and EndDoc's result.
  std::pair<DWORD, int> PrintTwoPages(const std::function<void()>& during) {
    // EndDoc's result is handed back instead of checked, because some tests expect -1. The checks
    // are EXPECT and not ASSERT since a Google Test ASSERT returns without a value and does not
    // compile in a function that has one.
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    const DWORD job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    EXPECT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    EXPECT_EQ(QdvOpenJob(context_, u"Report"), 0);
    // This point is after QdvOpenJob, which drops a capture and recipients set earlier, and before
    // output begins. What a test wants to hold for this job has to be set here.
    during();
    EXPECT_EQ(QdvBeginJobOutput(context_), 0);
    for (int page = 0; page < 2; ++page) {
      EXPECT_EQ(QdvBeginDrawing(context_), 0);
      EXPECT_EQ(QdvLogicalPageEnd(context_), 0);
    }
    const int ended = QdvDrvEndDoc(context_);
    QdvReleaseJob(context_);
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    return {job, ended};
  }
  // A spool file that cannot be opened reads as an empty string, so a caller that needs the job to
  // exist checks for emptiness first.
  static std::string SpoolBytes(DWORD job) {
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Makes an empty file. The handle is opened without sharing, so it must be closed before the
  // engine can delete or open the file. The path is returned so that a test can create and name
  // the file in one statement.
  static std::u16string MakeFile(const std::u16string& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    return path;
  }
  // GetTempPathW ends the folder with a backslash, so callers append a file name directly.
  static std::u16string TempFolder() {
    WCHAR folder[MAX_PATH] = {};
    EXPECT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    return folder;
  }
  static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // Each line as "x y size style text".
  static std::vector<std::string> Lines(const QdvFaxRecipient& recipient, const QdvCoverData& cover,
                                        const QdvCoverPrefixes& prefixes) {
    // The builder allocates the array and the caller releases it with GlobalFree. The array has
    // room for kQdvCoverMaxLines entries whatever the count is, which is why the entries after the
    // count can be read below.
    QdvCoverLine* lines = nullptr;
    int count = -1;
    EXPECT_EQ(QdvBuildCoverLines(&recipient, &cover, &prefixes, &lines, &count), 1);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
      out.push_back(std::to_string(lines[i].x) + " " + std::to_string(lines[i].y) + " " +
                    std::to_string(lines[i].size) + " " + std::to_string(lines[i].style) + " " +
                    pal::ToUtf8(lines[i].text));
    for (int i = count; i < kQdvCoverMaxLines; ++i) EXPECT_EQ(lines[i].text[0], 0) << "unused lines stay empty";
    GlobalFree(lines);
    return out;
  }
  // layout_variant and single_name stay 0, which selects the first layout with the recipient's own
  // name. The tests copy this cover and change one field at a time, so a change here shifts their
  // expected lines too.
  static QdvCoverData FullCover() {
    QdvCoverData cover{};
    Put(cover.header, u"3");
    Put(cover.fixed_name, u"All branch offices");
    cover.label_a = 1;
    cover.label_b = 2;
    cover.prefix_switch = 1;
    Put(cover.sender1, u"Orbel Imaging");
    Put(cover.sender2, u"Accounts department");
    Put(cover.sender3, u"+49 30 1234");
    Put(cover.sender4, u"+49 30 1235");
    return cover;
  }
  // Prefix kind 2 takes the first of the two prefixes. The second text has three lines on purpose:
  // the cover has room for two of them, and "Third line" must not appear in the result.
  static QdvFaxRecipient FullRecipient() {
    QdvFaxRecipient r = Recipient(u"0301234567", 2, u"Ms. Alder", u"Sales\r\nNorth office\r\nThird line");
    r.message1 = u"Quarterly figures";
    r.message2 = u"See attached.";
    return r;
  }
  QdvContext* context_ = nullptr;
};

TEST_F(FaxCover, LinesOfACoverInTheFirstLayout) {
  // With kind 2 the number 0301234567 gets "9" in front and becomes 90301234567; the "8" belongs
  // to kind 1 and must not show.
  const QdvCoverPrefixes prefixes{u"9", u"8"};
  // Positions are tenths of a millimetre and sizes tenths of a point. The header's 26 bytes at 10
  // pt take 26 * 5 * 0.3528 = 45.86 mm, cut to 458, so the text starts at 1750 - 458 = 1292. The
  // "3" takes 17, so it starts at 1397 - 17 = 1380. On the recipient's first row larger text
  // starts higher: y is 680 at size 110 but 669 at size 145.
  EXPECT_EQ(Lines(FullRecipient(), FullCover(), prefixes),
            (std::vector<std::string>{
                // header: right-aligned at 175.0 and 139.7 mm, half an em a byte
                "1292 518 100 1 pages including this cover",
                "1380 518 100 1 3",
                // recipient
                "350 680 110 1 To:",
                "680 669 145 1 Ms. Alder",
                "1708 676 120 1 Urgent",
                "680 762 90 1 Sales",
                "680 802 90 1 North office",
                "1512 762 90 1 For your review",
                "350 870 90 1 Fax:",
                "680 864 120 1 90301234567",
                // sender
                "350 1021 110 1 From:",
                "680 1010 145 1 Orbel Imaging",
                "680 1101 90 1 Accounts department",
                "350 1335 90 1 Phone:",
                "680 1323 140 1 +49 30 1234",
                "350 1418 90 1 Fax:",
                "680 1406 140 1 +49 30 1235",
                // message
                "350 1650 100 1 Subject:",
                "680 1640 130 1 Quarterly figures",
                "350 1744 90 1 Message:",
                "680 1744 110 1 See attached.",
            }));
}

TEST_F(FaxCover, VariantsNamesAndNumbersDecideTheLines) {
  const QdvCoverPrefixes prefixes{u"9", u"8"};
  // Looks for a whole line, so position, size and style must match along with the text.
  auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  {
    SCOPED_TRACE("second layout: its own labels, no choice labels");
    QdvCoverData cover = FullCover();
    cover.layout_variant = 1;
    auto lines = Lines(FullRecipient(), cover, prefixes);
    // The page count ends at 171.5 mm here instead of 139.7: 1715 - 17 = 1698.
    EXPECT_TRUE(has(lines, "1698 518 100 1 3"));
    EXPECT_TRUE(has(lines, "350 680 110 1 Recipient:"));
    EXPECT_TRUE(has(lines, "350 870 90 1 Fax number:"));
    EXPECT_FALSE(has(lines, "1708 676 120 1 Urgent"));
    // The first layout gives 21 lines for the same data; the two choice labels, "Urgent" and "For
    // your review", are what is missing.
    EXPECT_EQ(lines.size(), 19u);
  }
  {
    SCOPED_TRACE("single-name mode: the fixed name, no recipient details");
    QdvCoverData cover = FullCover();
    cover.single_name = 1;
    auto lines = Lines(FullRecipient(), cover, prefixes);
    // Skips the two header lines. That "From:" follows the fixed name at once shows that the
    // recipient's text lines, fax label and number are all left out.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5),
              (std::vector<std::string>{"350 680 110 1 To:", "680 669 145 1 All branch offices", "350 1021 110 1 From:"}));
  }
  {
    SCOPED_TRACE("a recipient without number lines");
    QdvFaxRecipient r = FullRecipient();
    // A first_word of 1 drops both the fax label and the number, while the name and text lines
    // stay.
    r.record.first_word = 1;
    auto lines = Lines(r, FullCover(), prefixes);
    EXPECT_FALSE(has(lines, "350 870 90 1 Fax:"));
    EXPECT_FALSE(has(lines, "680 864 120 1 90301234567"));
    EXPECT_TRUE(has(lines, "680 762 90 1 Sales"));
  }
  // The cases cover the choice of prefix and the fitting of the number's size. For 60 bytes: 107 /
  // 60 = 1.783 mm a byte, doubled to an em of 3.567 mm, which is 10.109 pt, so 101. At size 120,
  // 51 bytes measure 51 * 6 * 0.3528 = 107.96 mm, slightly over 107, and still keep their size;
  // the shrinking is therefore not a plain comparison of that width with 107.
  const struct {
    const char* name;
    WORD prefix_switch, prefix_kind;
    std::u16string number;
    std::string line;
  } numbers[] = {
      {"prefix 2 for kind 1", 1, 1, u"0301234567", "680 864 120 1 80301234567"},
      {"no prefix when switched off", 0, 2, u"0301234567", "680 864 120 1 0301234567"},
      // 60 bytes fit 107 mm: 107 / 60 * 2 / 0.3528 * 10, truncated.
      {"long number shrinks", 0, 2, std::u16string(60, u'5'), "680 864 101 1 " + std::string(60, '5')},
      {"51 bytes keep their size", 0, 2, std::u16string(51, u'5'), "680 864 120 1 " + std::string(51, '5')},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.name);
    QdvCoverData cover = FullCover();
    cover.prefix_switch = n.prefix_switch;
    QdvFaxRecipient r = FullRecipient();
    // The whole array is cleared, since a plain copy would leave the last digits of the old number
    // behind a shorter new one.
    std::fill(std::begin(r.record.number), std::end(r.record.number), 0);
    std::copy(n.number.begin(), n.number.end(), r.record.number);
    r.record.prefix_kind = n.prefix_kind;
    EXPECT_TRUE(has(Lines(r, cover, prefixes), n.line));
  }
}

TEST_F(FaxCover, LongTextsAreCutIntoLinesAtWholeCharacters) {
  // Replaces the code page 1252 of SetUp. In 932 the ideograph takes two bytes, which is what puts
  // the line's limit in the middle of a character.
  sandbox_.Set("codepage", "932");
  const QdvCoverPrefixes prefixes{};
  QdvCoverData cover{};
  // 39 bytes and a double-byte character that would end at byte 41.
  const std::u16string ascii(39, u'a');
  // A line holds 40 bytes. The 39 letters leave one byte free, too little for the character, so it
  // moves whole to the next line together with "bc" instead of being split.
  Put(cover.sender2, ascii + u"\u65E5" + u"bc");
  QdvFaxRecipient r = Recipient(u"", 1, u"", u"");
  auto at = [](const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    for (const auto& line : lines)
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  };
  // The start "680 1" picks the value column at heights from 1000 to 1999 and leaves out the
  // labels at 350. The empty sender1, whose place would be 1010, gives no line at all. The second
  // line lies 4.0 mm below the first: 1101 + 40 = 1141.
  EXPECT_EQ(at(Lines(r, cover, prefixes), "680 1"),
            (std::vector<std::string>{"680 1101 90 1 " + std::string(39, 'a'), "680 1141 90 1 \u65E5bc"}));
  // Sixteen lines at most for the message, 4.9 mm apart.
  QdvFaxRecipient message = Recipient(u"", 1, u"", u"");
  // Twenty lines are four more than fit. With all other fields empty, the message is the one text
  // in the value column, so the filter "680 " finds nothing else. The last line kept is number 15,
  // at 1744 + 15 * 49 = 2479.
  for (int i = 0; i < 20; ++i) message.message2 += u"line" + pal::ToUtf16(std::to_string(i)) + u"\r\n";
  const auto lines = at(Lines(message, QdvCoverData{}, prefixes), "680 ");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.front(), "680 1744 110 1 line0");
  EXPECT_EQ(lines.back(), "680 2479 110 1 line15");
}

// A destination block of two records: each comes out whole; a number past
// the count, or a block cut short of the record, gives none.
TEST(FaxDestination, RecordsAreCopiedByNumberWithinTheBlock) {
  constexpr size_t kRecord = sizeof(QdvFaxRecipientRecord);
  // The block is a head, which holds the count, followed by the records without gaps. It is a
  // plain byte array, so count and records are copied in with memcpy instead of being written
  // through typed pointers.
  std::vector<BYTE> block(kQdvFaxDestinationHead + 2 * kRecord, 0);
  const WORD count = 2;
  std::memcpy(block.data() + kQdvFaxDestinationCountAt, &count, sizeof count);
  for (size_t i = 0; i < 2; ++i) {
    QdvFaxRecipientRecord r{};
    r.first_word = static_cast<WORD>(i);
    r.number[0] = static_cast<WCHAR>(u'1' + i);
    r.text2[176] = u'z';  // the record's last character
    std::memcpy(block.data() + kQdvFaxDestinationHead + i * kRecord, &r, kRecord);
  }
  QdvFaxRecipientRecord out{};
  // Record numbers start at 0, so number 1 is the second record. Checking its first and last
  // fields shows that the offset is right and that the copy reaches the record's end.
  ASSERT_EQ(QdvGetFaxDestination(block.data(), block.size(), 1, &out), 1);
  EXPECT_EQ(out.first_word, 1);
  EXPECT_EQ(out.number[0], u'2');
  EXPECT_EQ(out.text2[176], u'z');
  EXPECT_EQ(QdvGetFaxDestination(block.data(), block.size(), 2, &out), 0) << "past the count";
  // The count still says two, so it is the block's size that must refuse the record: a single
  // missing byte is enough.
  EXPECT_EQ(QdvGetFaxDestination(block.data(), block.size() - 1, 1, &out), 0) << "record cut short";
  EXPECT_EQ(QdvGetFaxDestination(block.data(), 100, 0, &out), 0) << "no whole head";
}

TEST_F(FaxCover, CoverDataAndRecipientsComeFromTheJob) {
  ASSERT_NE(Enable(), nullptr);
  // Setting 379 is 1 during the whole test, yet single_name reads 0 until a list of several
  // recipients has been set. The other values and texts are fields of the cover, each under its
  // own number.
  items_.values = {{1804, 1}, {379, 1}, {1807, 2}, {1808, 1}, {1809, 1}};
  items_.texts = {{1805, u"12345"},
                  {1806, u"A fixed name longer than twenty-eight characters"},
                  {1820, u"Orbel"},
                  {1823, u"+49"}};
  QdvCoverData cover{};
  ASSERT_EQ(QdvReadCoverData(context_, &cover), 0);
  EXPECT_EQ(cover.layout_variant, 1);
  // Texts are cut to the size of their field, terminator included: "12345" keeps four characters,
  // and the fixed name keeps 28.
  EXPECT_EQ(std::u16string(cover.header), u"1234");
  EXPECT_EQ(cover.single_name, 0) << "one recipient or none";
  EXPECT_EQ(std::u16string(cover.fixed_name), u"A fixed name longer than twe");
  EXPECT_EQ(cover.label_a, 2);
  EXPECT_EQ(cover.label_b, 1);
  EXPECT_EQ(cover.prefix_switch, 1);
  EXPECT_EQ(std::u16string(cover.sender1), u"Orbel");
  EXPECT_EQ(std::u16string(cover.sender4), u"+49");

  QdvFaxRecipient out{};
  EXPECT_EQ(QdvGetFaxRecipient(context_, 0, &out), -1) << "no list";
  // The two entries differ in that only the first has messages. Reading entry 1 and then entry 0
  // into the same variable shows that the number selects the entry and that the messages travel
  // with the record.
  const QdvFaxRecipient list[] = {FullRecipient(), Recipient(u"555", 1, u"Mr. Birch", u"")};
  ASSERT_EQ(QdvSetFaxRecipients(context_, list, 2), 0);
  ASSERT_EQ(QdvGetFaxRecipient(context_, 1, &out), 0);
  EXPECT_EQ(std::u16string(out.record.text1), u"Mr. Birch");
  ASSERT_EQ(QdvGetFaxRecipient(context_, 0, &out), 0);
  EXPECT_EQ(out.message1, u"Quarterly figures");
  EXPECT_EQ(QdvGetFaxRecipient(context_, 2, &out), -1);
  ASSERT_EQ(QdvReadCoverData(context_, &cover), 0);
  EXPECT_EQ(cover.single_name, 1) << "several recipients";

  QdvCoverPaper paper{};
  // Paper id 9 is DMPAPER_A4, and the sizes are in tenths of a millimetre. The margin of 42
  // applies on both sides: 2100 - 2 * 42 = 2016 and 2970 - 2 * 42 = 2886.
  ASSERT_EQ(QdvReadCoverPaper(context_, &paper, nullptr), 0);
  EXPECT_EQ(paper.paper_id, 9);
  EXPECT_EQ(paper.width, 2100);
  EXPECT_EQ(paper.height, 2970);
  EXPECT_EQ(paper.printable_width, 2016);
  EXPECT_EQ(paper.printable_height, 2886);
  EXPECT_EQ(paper.left, 42);
  EXPECT_EQ(paper.top, 42);
}

// For tests that write parts of a cover by calling the engine's functions themselves. BeginJob
// stops where output has begun, the test writes, and EndJob closes the job and decodes what the
// printer got. PrintTwoPages does not serve here, since its hook runs before output begins.
class FaxCoverPage : public FaxCover {
 protected:
  // Enables a new context for each job, so a test with several jobs frees the old one first. The
  // tests fill in their settings before this call.
  DWORD BeginJob() {
    EXPECT_NE(Enable(), nullptr);
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    const DWORD job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    EXPECT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    EXPECT_EQ(QdvOpenJob(context_, u"Report"), 0);
    EXPECT_EQ(QdvBeginJobOutput(context_), 0);
    return job;
  }
  qdvdecode::Job EndJob(DWORD job) {
    // These tests draw no page, so the count of written pages is raised by hand and EndDoc sees a
    // job with one page.
    ++QdvLogicalPagesWritten(context_);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    QdvReleaseJob(context_);
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    // The raw bytes are kept beside the decoded job for tests that compare content byte by byte.
    // They are those of the latest job; the next EndJob replaces them.
    sent_ = std::string(std::istreambuf_iterator<char>(in), {});
    return qdvdecode::DecodeJob(sent_);
  }
  std::string sent_;
};

// The name is what follows the last backslash, without its last extension: "Quarterly
// report.final.docx" loses ".docx" but keeps ".final". A name without folder or extension is taken
// as it is, and a longer one is cut to 255 characters.
TEST_F(FaxCoverPage, DocumentNameLineCarriesTheFileNamePart) {
  const struct {
    std::u16string setting;
    std::string name;
  } cases[] = {
      {u"C:\\Users\\ada\\Quarterly report.final.docx", "Quarterly report.final"},
      {u"notes", "notes"},
      {u"C:\\Users\\ada\\" + std::u16string(300, u'n') + u".txt", std::string(255, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 30));
    items_.texts[1830] = c.setting;
    const DWORD job = BeginJob();
    ASSERT_EQ(QdvWriteDocumentNameLine(context_), 0);
    auto decoded = EndJob(job);
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    auto eg = std::find_if(decoded.commands.begin(), decoded.commands.end(),
                           [](const qdvdecode::Command& command) { return command.code == "Eg"; });
    ASSERT_NE(eg, decoded.commands.end()) << decoded.Codes();
    EXPECT_NE(eg->operands.find(c.name), std::string::npos) << eg->operands;
    // A search for 255 letters would also succeed in a longer run of them. That one more "n" is
    // not found proves the cut; for the other names it shows that nothing starting with "n"
    // follows.
    EXPECT_EQ(eg->operands.find(c.name + "n"), std::string::npos) << "cut to 255 characters";
    FreeContext();
  }
}

// Setting 1830 has no entry here. A missing name counts as success, and no "Eg" command is
// written, not even an empty one.
TEST_F(FaxCoverPage, NoDocumentNameWritesNothing) {
  const DWORD job = BeginJob();
  ASSERT_EQ(QdvWriteDocumentNameLine(context_), 0);
  auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.Codes().find("Eg"), std::string::npos);
}

TEST_F(FaxCoverPage, FormFileFromTheDriversFolderIsPassedThroughWhole) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(QdvGetModuleFolder(folder, MAX_PATH));
  // The folder from QdvGetModuleFolder ends with a backslash, so the name is appended directly.
  const std::u16string form = std::u16string(folder) + u"LumenoFax.frm";
  // A form of comments only, longer than two copy blocks and not a multiple of
  // the read pieces.
  std::string bytes;
  for (int i = 0; bytes.size() < 40000; ++i) {
    const std::string text = "form line " + std::to_string(i);
    // Each piece is "EP", one byte for the text's length, and the text. The texts have 11 to 14
    // characters, so the length fits its byte, and the changing lengths keep the pieces from
    // lining up with a block size.
    bytes += "EP" + std::string(1, static_cast<char>(text.size())) + text;
  }
  {
    // The inner block closes the stream, so all bytes are on disk before the job reads the form.
    std::ofstream out(*pal::ToLinuxPath(form), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const DWORD job = BeginJob();
  ASSERT_EQ(QdvWriteFormFile(context_), 0);
  auto decoded = EndJob(job);
  // Removed before the checks that can end the test, so that the form does not stay in the
  // driver's folder. The second half of the test also needs it gone.
  std::filesystem::remove(*pal::ToLinuxPath(form));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_NE(sent_.find(bytes), std::string::npos) << "the form's bytes in one piece";
  const auto commands = decoded.Listing();
  EXPECT_NE(commands.find("'form line 0'"), std::string::npos);

  // Without the form the cover page fails.
  FreeContext();
  const DWORD second = BeginJob();
  EXPECT_EQ(QdvWriteFormFile(context_), -1);
  // EndJob expects EndDoc to succeed, so the missing form fails the cover's function but not the
  // job around it.
  EndJob(second);
}

// A cover font of the tests: every character 500/1000 em wide, except "z"
// and "~", which it lacks.
bool HalfEmWidths(void* asked, WORD font_id, WORD code, int* width) {
  // The first argument is the caller's own pointer, here a vector that collects the font id of
  // each question. It is written to without a check, so a test that passes null relies on this
  // function not being called.
  static_cast<std::vector<WORD>*>(asked)->push_back(font_id);
  if (code == 'z' || code == '~') return false;
  *width = 500;
  return true;
}

TEST_F(FaxCover, TextBlockChangesFontAndSizeOnlyWhenTheyChange) {
  ASSERT_NE(Enable(), nullptr);
  QdvCoverLine lines[4] = {{350, 680, 110, 1, u"To:"},
                           {680, 669, 110, 1, u"Ms. Alder"},
                           {680, 762, 90, 2, u"Sales"},
                           {350, 870, 90, 2, u"Fax:"}};
  std::vector<WORD> fonts;
  std::string block;
  ASSERT_EQ(QdvBuildTextBlock(lines, 4, context_, HalfEmWidths, &fonts, &block), 0);
  auto decoded = qdvdecode::DecodeCommands(block);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  // After the four commands of the prologue, the first line needs font, size and text (DA, Db,
  // Dd), while the second has the same font and size and needs its text alone. The third changes
  // both, and the fourth again adds only Dd. Commands 4 and 8 are therefore the two font changes.
  EXPECT_EQ(decoded.Codes(), "AR AK AL AM DA Db Dd Dd DA Db Dd Dd");
  // The sample's cover fonts are device fonts 1 and 2.
  EXPECT_EQ(decoded.commands[4].Text(), "DA 1");
  // The id in the command and the id given to the width function are separate numbers: style 2
  // selects font 3 in the output, while its widths are asked for under id 2.
  EXPECT_EQ(decoded.commands[8].Text(), "DA 3");
  EXPECT_EQ(fonts.front(), 1);
  EXPECT_EQ(fonts.back(), 2);
  // 19 bytes of prologue; per line its text command, 15 bytes and 6 a
  // character; a change of font 4 and of size 26.
  EXPECT_EQ(block.size(), 19u + 2 * (4 + 26) + (15 * 4 + 6 * (3 + 9 + 5 + 4)));

  lines[1].text[2] = u'z';
  EXPECT_EQ(QdvBuildTextBlock(lines, 4, context_, HalfEmWidths, &fonts, &block), -1)
      << "a character the font lacks fails the block";
}

TEST_F(FaxCover, TextBlockWithoutGivenWidthsTakesThoseOfTheCoverFontsRecord) {
  ASSERT_NE(Enable(), nullptr);
  const QdvFontTable* table = context_->device_fonts;
  ASSERT_NE(table, nullptr);
  // The cover's first font is the sample's device-font record of id 1 (the
  // id the text output selects that font with), not the font numbered 1.
  QdvDeviceFont* font = nullptr;
  // Walks the font table by index until a record reports id 1. Records that give no id are
  // skipped, and the loop ends with the first match.
  for (DWORD i = 0; i < table->total && !font; ++i) {
    WORD id = 0;
    if (QdvGetDeviceFontId(context_, nullptr, i, &id, TRUE) != 1 || id != 1) continue;
    BYTE* data = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(QdvReadFontData(context_, &data, &length, table->ordinals[i]));
    font = QdvMakeDeviceFont(context_, data, length);
    // The font data can be released at once: the font made from it is used on its own below. That
    // font comes from the context's heap and goes back there at the end of the test.
    GlobalFree(data);
  }
  ASSERT_NE(font, nullptr);
  // 254 tenths of a millimetre are one inch, so both coordinates in the output equal the device
  // resolution, whatever it is.
  QdvCoverLine lines[1] = {{254, 254, 100, 1, u"Wil"}};
  std::string block;
  ASSERT_EQ(QdvBuildTextBlock(lines, 1, context_, nullptr, nullptr, &block), 0);
  auto decoded = qdvdecode::DecodeCommands(block);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  ASSERT_EQ(decoded.Codes(), "AR AK AL AM DA Db Dd");
  EXPECT_EQ(decoded.commands[4].Text(), "DA 1");
  const float resolution = QdvGetDeviceResolution(context_);
  char expected[160];
  // The result of QdvCharToGlyph serves as the character's width in thousandths of an em. Values
  // below 1 mean that the font has no width for the character, so the three letters must be
  // checked before they are used.
  const SHORT w[3] = {QdvCharToGlyph(&font->map, 'W'), QdvCharToGlyph(&font->map, 'i'),
                      QdvCharToGlyph(&font->map, 'l')};
  ASSERT_GE(std::min({w[0], w[1], w[2]}), 1);
  // Size 100 is 10 pt. At a resolution of 600, a width of 500 gives 500 * 100 / 1000 = 50, times
  // 600 / 72 = 416.7, divided by 10 = 41.67 device units.
  auto advance = [&](SHORT width) { return width * 100 / 1000.0f * resolution / 72.0f / 10.0f; };
  std::snprintf(expected, sizeof expected, "Dd %g %g 2 3 %g %g %g", resolution, resolution, advance(w[0]),
                advance(w[1]), advance(w[2]));
  // Compares the start of the command only, since its text goes on after the advances.
  EXPECT_EQ(decoded.commands[6].Text().rfind(expected, 0), 0u) << decoded.commands[6].Text() << " / " << expected;

  // A character the font has no width for fails the block.
  for (WORD code = 0x21; code < 0x7F; ++code) {
    if (QdvCharToGlyph(&font->map, code) >= 1) continue;
    lines[0].text[0] = static_cast<char16_t>(code);
    lines[0].text[1] = 0;
    EXPECT_EQ(QdvBuildTextBlock(lines, 1, context_, nullptr, nullptr, &block), -1) << "code " << code;
    break;
  }
  HeapFree(context_->heap, 0, font);
}

TEST_F(FaxCoverPage, CoverPageOfEachRecipientHoldsItsNameLineAndTextLines) {
  items_.texts = {{1820, u"Orbel Imaging"}, {1830, u"C:\\Users\\ada\\Quarterly.docx"}};
  const DWORD job = BeginJob();
  const QdvFaxRecipient recipients[] = {FullRecipient(), Recipient(u"555", 1, u"Mr. Birch", u"")};
  ASSERT_EQ(QdvSetFaxRecipients(context_, recipients, 2), 0);
  std::vector<WORD> fonts;
  // The third argument is the recipient's number, counted from 0. The 2 before it asks for the
  // document's name line and the 0 in the next call leaves it out.
  ASSERT_EQ(QdvWriteFaxCoverContents(context_, 2, 0, HalfEmWidths, &fonts), 0);
  ASSERT_EQ(QdvWriteFaxCoverContents(context_, 0, 1, HalfEmWidths, &fonts), 0);
  EXPECT_EQ(QdvWriteFaxCoverContents(context_, 0, 2, HalfEmWidths, &fonts), -1) << "no third recipient";
  auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  std::vector<std::string> runs;
  // Folds the commands into one string per part: "Eg" and "AR" each open a new entry, and each
  // "Dd" adds a plus to the latest. The length of an entry thus shows its number of text lines.
  // The second recipient lacks two text lines and two messages, so 15 - 4 = 11; the labels for the
  // messages stay.
  for (const auto& command : decoded.commands)
    if (command.code == "Eg" || command.code == "AR") runs.push_back(command.code);
    else if (command.code == "Dd" && !runs.empty()) runs.back() += "+";
  // The first cover: its name line and its block of 15 lines; the second no
  // name line, and 11 lines: no second recipient line and no messages.
  EXPECT_EQ(runs, (std::vector<std::string>{"Eg", "AR" + std::string(15, '+'), "AR" + std::string(11, '+')}));
}

// The sample's fax model: the same printer with device mode DIRECTFAX.
class DirectFax : public FaxCover {
 protected:
  void SetUp() override {
    // Set before the base class runs, because that is where the sample's device mode is made.
    direct_fax_ = true;
    FaxCover::SetUp();
  }
};

TEST_F(FaxCover, APrinterModelIsNotInFaxModeAndIgnoresACapture) {
  ASSERT_NE(Enable(), nullptr);
  EXPECT_FALSE(QdvFaxMode(context_));
  // A capture file named by the settings stays too: it is the fax mode's.
  const std::u16string file = MakeFile(TempFolder() + u"KVPfax3.tmp");
  items_.texts = {{375, file}};
  // The last member is null although HalfEmWidths writes through it, so this test also depends on
  // a printer model never asking for widths.
  const QdvFaxCapture capture{2, 2, nullptr, HalfEmWidths, nullptr};
  const auto [job, ended] = PrintTwoPages([&] { QdvSetFaxCapture(context_, &capture); });
  EXPECT_EQ(ended, 0);
  // The capture is a local variable, so it is taken out of the context before the test ends and
  // TearDown frees the context.
  QdvSetFaxCapture(context_, nullptr);
  const std::string bytes = SpoolBytes(job);
  auto decoded = qdvdecode::DecodeJob(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_EQ(decoded.Codes().find("Eg"), std::string::npos) << "no cover page";
  EXPECT_EQ(bytes.find("JOBTYPE=DIRECTFAX"), std::string::npos);
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(sample_->printer(), job + 1, 1, nullptr, 0, &needed)) << "no job for a second recipient";
  EXPECT_TRUE(Exists(file));
}

TEST_F(DirectFax, TheModelsDeviceModeSwitchesFaxModeOnAndAResetKeepsIt) {
  ASSERT_NE(Enable(), nullptr);
  EXPECT_TRUE(QdvFaxMode(context_));
  GDIINFO gdi{};
  DEVINFO dev{};
  QdvContext* reset = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev,
                                       devobj_.hEngine, u"Lumeno", devobj_.hPrinter, &pdev_);
  ASSERT_NE(reset, nullptr);
  // Cleared so that the fax mode seen after the reset can have come from the old context alone.
  QdvFax(reset)->direct_fax = 0;
  // A reset within a document carries the fax area over.
  context_->state |= kQdvDocumentStarted;
  EXPECT_TRUE(QdvDrvResetPDEV(context_, reset));
  // The flag was set by hand to imitate a running document. It is taken back because no document
  // was started that could end it.
  context_->state &= ~kQdvDocumentStarted;
  EXPECT_TRUE(QdvFaxMode(reset));
  // TearDown knows context_ only, so the second context is freed here.
  engine_test::FreeEngine(reset);
}

TEST_F(DirectFax, EachRecipientsJobBeginsWithItsCoverPage) {
  items_.texts = {{1820, u"Orbel Imaging"}, {1830, u"C:\\Users\\ada\\Quarterly.docx"}};
  ASSERT_NE(Enable(), nullptr);
  std::vector<WORD> fonts;
  // Cover kind 2: the document's name on each cover.
  const QdvFaxCapture capture{2, 2, nullptr, HalfEmWidths, &fonts};
  const QdvFaxRecipient recipients[] = {FullRecipient(), Recipient(u"555", 1, u"Mr. Birch", u"")};
  // What was captured before the job starts is not this job's.
  QdvSetFaxCapture(context_, &capture);
  ASSERT_EQ(QdvSetFaxRecipients(context_, recipients, 2), 0);
  // The hook first checks that opening the job dropped the earlier capture and list, then sets
  // both again, this time for the job that is being printed.
  const auto [job, ended] = PrintTwoPages([&] {
    EXPECT_EQ(QdvGetFaxCapture(context_)->recipient_count, 0) << "the capture before the job is dropped";
    EXPECT_EQ(QdvFaxRecipientCount(context_), 0u);
    QdvSetFaxCapture(context_, &capture);
    EXPECT_EQ(QdvSetFaxRecipients(context_, recipients, 2), 0);
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(QdvFaxRecipientCount(context_), 0u) << "the recipients go with the job";
  QdvSetFaxCapture(context_, nullptr);
  // The first recipient's cover has 15 lines, the second's 11 (no second
  // recipient line, no messages).
  const size_t lines[] = {15, 11};
  for (DWORD n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    // The further recipient's job is found under the next spooler id, so no other job may be
    // started on this spooler in between.
    const std::string bytes = SpoolBytes(job + n);
    ASSERT_FALSE(bytes.empty());
    auto decoded = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    const std::string codes = decoded.Codes();
    size_t setups = 0, texts = 0;
    for (const auto& command : decoded.commands) {
      setups += command.code == "Ec";
      texts += command.code == "Dd";
    }
    // A document page is set up with "Ec" just as the cover is, hence one for the cover and two
    // for the pages, in each recipient's job.
    EXPECT_EQ(setups, 3u) << "the cover and the document's two pages: " << codes;
    // Each recipient's job lists its own three set-ups.
    engine_test::ExpectPageLinesFollowSetUps(decoded);
    EXPECT_EQ(texts, lines[n]);
    // The cover comes first: its set-up, its name line, its text block, its end.
    const size_t cover = codes.find("Ec"), name = codes.find("Eg"), block = codes.find("AR");
    EXPECT_LT(cover, name);
    EXPECT_LT(name, block);
    // The next "Ec" after the cover's own is the document's first page. The text block lies before
    // it, so it belongs to the cover.
    EXPECT_LT(block, codes.find("Ec", cover + 1));
    EXPECT_NE(bytes.find("Quarterly"), std::string::npos) << "the document's name on the cover";
    EXPECT_NE(bytes.find("JOBTYPE=DIRECTFAX"), std::string::npos);
    EXPECT_NE(bytes.find("@PJL EOJ"), std::string::npos);
    // The first job was started by PrintTwoPages itself with datatype RAW. The next one is opened
    // by the engine, so its datatype is what needs a check.
    if (n == 0) continue;
    DWORD needed = 0;
    // The first call has no buffer and serves to learn the size; the second fills the buffer.
    GetJobW(sample_->printer(), job + n, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetJobW(sample_->printer(), job + n, 1, info.data(), needed, &needed));
    EXPECT_EQ(std::u16string(reinterpret_cast<JOB_INFO_1W*>(info.data())->pDatatype), u"RAW");
  }
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(sample_->printer(), job + 2, 1, nullptr, 0, &needed)) << "two recipients, two jobs";
}

TEST_F(DirectFax, TheCapturesFileIsDeletedAtTheEndOnlyInsideTheEnginesFolders) {
  ASSERT_NE(Enable(), nullptr);
  const std::u16string temp = TempFolder();
  const std::u16string inside = MakeFile(temp + u"KVPfax1.tmp");
  // A file elsewhere that the settings name is never deleted.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Keep", nullptr));
  const std::u16string elsewhere = MakeFile(u"C:\\Keep\\KVPfax2.tmp");
  const struct {
    std::u16string setting;
    int ended;
  } cases[] = {
      {inside, 0},
      {elsewhere, -1},
      {temp + u"..\\..\\Keep\\KVPfax2.tmp", -1},
      {temp + u"KVPgone.tmp", -1},  // no such file: the delete fails
      {u"", 0},                     // no capture file named
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.setting));
    // Setting 375 names the capture file. Each case prints a whole document in the same context,
    // and a file that is refused or cannot be deleted shows as -1 from EndDoc, while an empty
    // setting counts as nothing to do.
    items_.texts = {{375, c.setting}};
    EXPECT_EQ(PrintTwoPages([] {}).second, c.ended);
  }
  EXPECT_FALSE(Exists(inside));
  EXPECT_TRUE(Exists(elsewhere));
}

TEST(FaxCaptureFile, OnlyAFileInsideTheDriversOrTheTemporaryFolderIsTaken) {
  // One folder is given without a closing backslash and one with it; both forms must work.
  const WCHAR* driver = u"C:\\Drivers\\Lumeno";
  const WCHAR* temp = u"C:\\Temp\\";
  const struct {
    const char16_t* setting;
    const char16_t* path;  // null: refused
  } cases[] = {
      {u"C:\\Temp\\KVP1.tmp", u"C:\\Temp\\KVP1.tmp"},
      {u"c:\\temp\\Fax\\KVP1.tmp", u"c:\\temp\\Fax\\KVP1.tmp"},
      {u"C:/Drivers/Lumeno/fax.dat", u"C:\\Drivers\\Lumeno\\fax.dat"},
      {u"", nullptr},
      {u"C:\\Temp\\", nullptr},
      {u"C:\\Temp", nullptr},
      {u"C:\\Temp2\\KVP1.tmp", nullptr},
      {u"C:\\Drivers\\LumenoX\\fax.dat", nullptr},
      {u"C:\\Temp\\..\\Windows\\win.ini", nullptr},
      {u"C:\\Temp\\.\\KVP1.tmp", nullptr},
      {u"C:\\Temp\\\\KVP1.tmp", nullptr},
      {u"C:\\Temp\\KVP1.tmp:stream", nullptr},
      {u"KVP1.tmp", nullptr},
      {u"\\\\server\\share\\KVP1.tmp", nullptr},
      {u"C:\\Windows\\win.ini", nullptr},
  };
  // An empty result means refused. An accepted path keeps its letter case but has its slashes
  // turned into backslashes, and the folder is matched without regard to case. The match ends at a
  // whole folder name, so "C:\Temp2" does not pass for "C:\Temp". Parts such as ".", ".." or an
  // empty one are refused and not resolved.
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.setting));
    EXPECT_EQ(QdvFaxCaptureFilePath(c.setting, driver, temp), c.path ? std::u16string(c.path) : std::u16string());
  }
  EXPECT_EQ(QdvFaxCaptureFilePath(u"C:\\Temp\\KVP1.tmp", nullptr, nullptr), u"") << "no folder, no file";
}

TEST(StoredJobFile, FolderFromTheSettingsStaysBelowTheDriversFolder) {
  const struct {
    const char16_t* setting;
    const char16_t* folder;  // null: refused
  } cases[] = {
      {u"Jobs", u"C:\\Drivers\\Jobs"},
      {u"Jobs\\Saved", u"C:\\Drivers\\Jobs\\Saved"},
      {u"Jobs/Saved/", u"C:\\Drivers\\Jobs\\Saved\\"},
      {u"", nullptr},
      {u"..", nullptr},
      {u"..\\Outside", nullptr},
      {u"Jobs\\..\\..\\Windows", nullptr},
      {u"Jobs\\.\\Saved", nullptr},
      {u"C:\\Jobs", nullptr},
      {u"C:Jobs", nullptr},
      {u"\\Jobs", nullptr},
      {u"/Jobs", nullptr},
      {u"\\\\server\\share\\Jobs", nullptr},
      {u"\\\\?\\C:\\Jobs", nullptr},
      {u"Jobs:stream", nullptr},
      {u"Jobs\\\\Saved", nullptr},
  };
  // An accepted setting is relative and is appended to the driver's folder, with a closing
  // separator kept if there is one. "Jobs\.\Saved" is refused although it would stay below the
  // folder: dot parts are not resolved. "C:Jobs" is refused as well, since a drive without a
  // backslash still names a place of its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.setting));
    EXPECT_EQ(QdvStoredJobFolder(u"C:\\Drivers\\", c.setting), c.folder ? c.folder : u"");
  }
}

TEST_F(FaxCoverPage, StoredJobFileIsRefusedOutsideTheDriversFolder) {
  const struct {
    const char16_t* folder;
    const char16_t* name;
  } cases[] = {
      {u"..\\..", u"Report"},
      {u"C:\\Users\\Public", u"Report"},
      {u"Jobs", u"..\\Report"},
      {u"Jobs", u"C:\\Report"},
      {u"Jobs", u""},
  };
  // The first two cases have an unusable folder (1829), the others an unusable file name (338).
  // Either one is enough for -1, and the output stays with the printer. EndJob then expects a
  // normal end, so the refusal does not fail the job.
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder) + " " + pal::ToUtf8(c.name));
    items_.texts[1829] = c.folder;
    items_.texts[338] = c.name;
    const DWORD job = BeginJob();
    EXPECT_EQ(QdvOpenStoredJobFile(context_), -1);
    EXPECT_EQ(QdvJobOutput(context_)->kind, kQdvOutputPrinter) << "the job goes on to the printer only";
    EndJob(job);
    FreeContext();
  }
}

// A folder that cannot be made leaves the job to the printer alone: the job
// goes on, without the file.
TEST_F(FaxCoverPage, StoredJobWhoseFolderCannotBeMadePrintsWithoutTheFile) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(QdvGetModuleFolder(folder, MAX_PATH));
  // The random number keeps apart test runs that share the driver's folder.
  const std::u16string sub = u"StoredJobsTest" + pal::ToUtf16(std::to_string(std::random_device()()));
  const auto blocked = pal::ToLinuxPath(std::u16string(folder) + sub);
  ASSERT_TRUE(blocked);
  // The temporary stream closes at the end of the statement and leaves a plain file under the name
  // of the outer folder, so neither that folder nor "Saved" below it can be made.
  std::ofstream(*blocked) << "a file where the folder would be";
  items_.texts[1829] = sub + u"\\Saved";
  items_.texts[338] = u"Report";
  const DWORD job = BeginJob();
  // The result is 0 here, not the -1 of a refused setting: the setting is acceptable, and only the
  // file is given up.
  EXPECT_EQ(QdvOpenStoredJobFile(context_), 0);
  EXPECT_EQ(QdvJobOutput(context_)->kind, kQdvOutputPrinter);
  auto decoded = EndJob(job);
  EXPECT_TRUE(decoded.ok());
  std::filesystem::remove(*blocked);
}

TEST_F(FaxCoverPage, StoredJobIsSavedBesideThePrinterOutput) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(QdvGetModuleFolder(folder, MAX_PATH));
  const std::u16string sub = u"StoredJobsTest" + pal::ToUtf16(std::to_string(std::random_device()()));
  items_.texts[1829] = sub + u"\\Saved";
  items_.texts[338] = u"Report";
  const DWORD job = BeginJob();
  ASSERT_EQ(QdvOpenStoredJobFile(context_), 0);
  EXPECT_EQ(QdvJobOutput(context_)->kind, kQdvOutputPrinterAndFile);
  EXPECT_EQ(QdvJobOutput(context_)->message_id, kQdvMessagePrintToFile);
  auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  // The engine makes both folder levels and adds the ending ".QDV" to the name from the settings.
  const std::u16string saved = std::u16string(folder) + sub + u"\\Saved\\Report.QDV";
  const auto path = pal::ToLinuxPath(saved);
  ASSERT_TRUE(path);
  std::ifstream in(*path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  EXPECT_FALSE(bytes.empty());
  // The file is opened after output has begun, so it lacks what went to the printer earlier. Its
  // bytes must therefore equal the end of the printer's data, not the whole.
  EXPECT_EQ(sent_.substr(sent_.size() - bytes.size()), bytes) << "the file has what the printer got from then on";
  std::filesystem::remove_all(*pal::ToLinuxPath(std::u16string(folder) + sub));
}

}  // namespace
