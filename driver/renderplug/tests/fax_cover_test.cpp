// The fax cover sheet: the recipient records, the cover settings and paper,
// the layout that turns them into text lines, the document-name line and
// the form file of the cover page, and where a stored job is saved.
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "QdvFaxCover.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvStoredPages.h"
#include "fake_items.h"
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

QdvFaxRecipient Recipient(const std::u16string& number, WORD prefix_kind, const std::u16string& text1,
                          const std::u16string& text2) {
  QdvFaxRecipient r{};
  std::copy(number.begin(), number.end(), r.record.number);
  r.record.prefix_kind = prefix_kind;
  std::copy(text1.begin(), text1.end(), r.record.text1);
  std::copy(text2.begin(), text2.end(), r.record.text2);
  return r;
}

template <size_t N>
void Put(WCHAR (&to)[N], const std::u16string& text) {
  std::fill(std::begin(to), std::end(to), 0);
  std::copy(text.begin(), text.begin() + std::min(text.size(), N - 1), to);
}

class FaxCover : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    sandbox_.Set("codepage", "1252");
    // The labels are strings of the engine's string library.
    ASSERT_TRUE(Kvpf::SetPrinterDataString(sample_->printer(), u"", u"ResourseStringdll", u"LumenoQdvRes.dll"));
    ASSERT_TRUE(QdvLoadResourceDll(&pdev_));
  }
  void TearDown() override {
    engine_test::FreeEngine(context_);
    QdvFreeResourceDll();
  }
  void FreeContext() { engine_test::FreeEngine(context_); }
  QdvContext* Enable() { return context_ = engine_test::EnableEngine(devobj_, &pdev_); }
  // Each line as "x y size style text".
  static std::vector<std::string> Lines(const QdvFaxRecipient& recipient, const QdvCoverData& cover,
                                        const QdvCoverPrefixes& prefixes) {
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
  static QdvFaxRecipient FullRecipient() {
    QdvFaxRecipient r = Recipient(u"0301234567", 2, u"Ms. Alder", u"Sales\r\nNorth office\r\nThird line");
    r.message1 = u"Quarterly figures";
    r.message2 = u"See attached.";
    return r;
  }
  QdvContext* context_ = nullptr;
};

TEST_F(FaxCover, LinesOfACoverInTheFirstLayout) {
  const QdvCoverPrefixes prefixes{u"9", u"8"};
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
  auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  {
    SCOPED_TRACE("second layout: its own labels, no choice labels");
    QdvCoverData cover = FullCover();
    cover.layout_variant = 1;
    auto lines = Lines(FullRecipient(), cover, prefixes);
    EXPECT_TRUE(has(lines, "1698 518 100 1 3"));
    EXPECT_TRUE(has(lines, "350 680 110 1 Recipient:"));
    EXPECT_TRUE(has(lines, "350 870 90 1 Fax number:"));
    EXPECT_FALSE(has(lines, "1708 676 120 1 Urgent"));
    EXPECT_EQ(lines.size(), 19u);
  }
  {
    SCOPED_TRACE("single-name mode: the fixed name, no recipient details");
    QdvCoverData cover = FullCover();
    cover.single_name = 1;
    auto lines = Lines(FullRecipient(), cover, prefixes);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5),
              (std::vector<std::string>{"350 680 110 1 To:", "680 669 145 1 All branch offices", "350 1021 110 1 From:"}));
  }
  {
    SCOPED_TRACE("a recipient without number lines");
    QdvFaxRecipient r = FullRecipient();
    r.record.first_word = 1;
    auto lines = Lines(r, FullCover(), prefixes);
    EXPECT_FALSE(has(lines, "350 870 90 1 Fax:"));
    EXPECT_FALSE(has(lines, "680 864 120 1 90301234567"));
    EXPECT_TRUE(has(lines, "680 762 90 1 Sales"));
  }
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
    std::fill(std::begin(r.record.number), std::end(r.record.number), 0);
    std::copy(n.number.begin(), n.number.end(), r.record.number);
    r.record.prefix_kind = n.prefix_kind;
    EXPECT_TRUE(has(Lines(r, cover, prefixes), n.line));
  }
}

TEST_F(FaxCover, LongTextsAreCutIntoLinesAtWholeCharacters) {
  sandbox_.Set("codepage", "932");
  const QdvCoverPrefixes prefixes{};
  QdvCoverData cover{};
  // 39 bytes and a double-byte character that would end at byte 41.
  const std::u16string ascii(39, u'a');
  Put(cover.sender2, ascii + u"\u65E5" + u"bc");
  QdvFaxRecipient r = Recipient(u"", 1, u"", u"");
  auto at = [](const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    for (const auto& line : lines)
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  };
  EXPECT_EQ(at(Lines(r, cover, prefixes), "680 1"),
            (std::vector<std::string>{"680 1101 90 1 " + std::string(39, 'a'), "680 1141 90 1 \u65E5bc"}));
  // Sixteen lines at most for the message, 4.9 mm apart.
  QdvFaxRecipient message = Recipient(u"", 1, u"", u"");
  for (int i = 0; i < 20; ++i) message.message2 += u"line" + pal::ToUtf16(std::to_string(i)) + u"\r\n";
  const auto lines = at(Lines(message, QdvCoverData{}, prefixes), "680 ");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.front(), "680 1744 110 1 line0");
  EXPECT_EQ(lines.back(), "680 2479 110 1 line15");
}

TEST_F(FaxCover, CoverDataAndRecipientsComeFromTheJob) {
  ASSERT_NE(Enable(), nullptr);
  items_.values = {{1804, 1}, {379, 1}, {1807, 2}, {1808, 1}, {1809, 1}};
  items_.texts = {{1805, u"12345"},
                  {1806, u"A fixed name longer than twenty-eight characters"},
                  {1820, u"Orbel"},
                  {1823, u"+49"}};
  QdvCoverData cover{};
  ASSERT_EQ(QdvReadCoverData(context_, &cover), 0);
  EXPECT_EQ(cover.layout_variant, 1);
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
  ASSERT_EQ(QdvReadCoverPaper(context_, &paper, nullptr), 0);
  EXPECT_EQ(paper.paper_id, 9);
  EXPECT_EQ(paper.width, 2100);
  EXPECT_EQ(paper.height, 2970);
  EXPECT_EQ(paper.printable_width, 2016);
  EXPECT_EQ(paper.printable_height, 2886);
  EXPECT_EQ(paper.left, 42);
  EXPECT_EQ(paper.top, 42);
}

class FaxCoverPage : public FaxCover {
 protected:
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
    ++QdvLogicalPagesWritten(context_);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    QdvReleaseJob(context_);
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    sent_ = std::string(std::istreambuf_iterator<char>(in), {});
    return qdvdecode::DecodeJob(sent_);
  }
  std::string sent_;
};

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
    EXPECT_EQ(eg->operands.find(c.name + "n"), std::string::npos) << "cut to 255 characters";
    FreeContext();
  }
}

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
  const std::u16string form = std::u16string(folder) + u"LumenoFax.frm";
  // A form of comments only, longer than two copy blocks and not a multiple of
  // the read pieces.
  std::string bytes;
  for (int i = 0; bytes.size() < 40000; ++i) {
    const std::string text = "form line " + std::to_string(i);
    bytes += "EP" + std::string(1, static_cast<char>(text.size())) + text;
  }
  {
    std::ofstream out(*pal::ToLinuxPath(form), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const DWORD job = BeginJob();
  ASSERT_EQ(QdvWriteFormFile(context_), 0);
  auto decoded = EndJob(job);
  std::filesystem::remove(*pal::ToLinuxPath(form));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_NE(sent_.find(bytes), std::string::npos) << "the form's bytes in one piece";
  const auto commands = decoded.Listing();
  EXPECT_NE(commands.find("'form line 0'"), std::string::npos);

  // Without the form the cover page fails.
  FreeContext();
  const DWORD second = BeginJob();
  EXPECT_EQ(QdvWriteFormFile(context_), -1);
  EndJob(second);
}

// A cover font of the tests: every character 500/1000 em wide, except "z"
// and "~", which it lacks.
bool HalfEmWidths(void* asked, WORD font_id, WORD code, int* width) {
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
  EXPECT_EQ(decoded.Codes(), "AR AK AL AM DA Db Dd Dd DA Db Dd Dd");
  // The sample's cover fonts are device fonts 1 and 2.
  EXPECT_EQ(decoded.commands[4].Text(), "DA 1");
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

TEST_F(FaxCoverPage, CoverPageOfEachRecipientHoldsItsNameLineAndTextLines) {
  items_.texts = {{1820, u"Orbel Imaging"}, {1830, u"C:\\Users\\ada\\Quarterly.docx"}};
  const DWORD job = BeginJob();
  const QdvFaxRecipient recipients[] = {FullRecipient(), Recipient(u"555", 1, u"Mr. Birch", u"")};
  ASSERT_EQ(QdvSetFaxRecipients(context_, recipients, 2), 0);
  std::vector<WORD> fonts;
  ASSERT_EQ(QdvWriteFaxCoverContents(context_, 2, 0, HalfEmWidths, &fonts), 0);
  ASSERT_EQ(QdvWriteFaxCoverContents(context_, 0, 1, HalfEmWidths, &fonts), 0);
  EXPECT_EQ(QdvWriteFaxCoverContents(context_, 0, 2, HalfEmWidths, &fonts), -1) << "no third recipient";
  auto decoded = EndJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  std::vector<std::string> runs;
  for (const auto& command : decoded.commands)
    if (command.code == "Eg" || command.code == "AR") runs.push_back(command.code);
    else if (command.code == "Dd" && !runs.empty()) runs.back() += "+";
  // The first cover: its name line and its block of 15 lines; the second no
  // name line, and 11 lines: no second recipient line and no messages.
  EXPECT_EQ(runs, (std::vector<std::string>{"Eg", "AR" + std::string(15, '+'), "AR" + std::string(11, '+')}));
}

TEST_F(FaxCoverPage, EachRecipientsJobBeginsWithItsCoverPage) {
  items_.texts = {{1820, u"Orbel Imaging"}, {1830, u"C:\\Users\\ada\\Quarterly.docx"}};
  ASSERT_NE(Enable(), nullptr);
  std::vector<WORD> fonts;
  // Cover kind 2: the document's name on each cover.
  const QdvFaxCapture capture{2, 2, nullptr, HalfEmWidths, &fonts};
  QdvSetFaxCapture(context_, &capture);
  DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
  const DWORD job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
  StartPagePrinter(sample_->printer());
  ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
  ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
  const QdvFaxRecipient recipients[] = {FullRecipient(), Recipient(u"555", 1, u"Mr. Birch", u"")};
  ASSERT_EQ(QdvSetFaxRecipients(context_, recipients, 2), 0);
  ASSERT_EQ(QdvBeginJobOutput(context_), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(QdvOpenPage(context_), 0);
    ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
  }
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  QdvReleaseJob(context_);
  QdvSetFaxCapture(context_, nullptr);
  EndPagePrinter(sample_->printer());
  EndDocPrinter(sample_->printer());
  // The first recipient's cover has 15 lines, the second's 11 (no second
  // recipient line, no messages).
  const size_t lines[] = {15, 11};
  for (DWORD n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    std::ifstream in(pal::spooler::SpoolFileOf(job + n), std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto decoded = qdvdecode::DecodeJob(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
    const std::string codes = decoded.Codes();
    size_t setups = 0, texts = 0;
    for (const auto& command : decoded.commands) {
      setups += command.code == "Ec";
      texts += command.code == "Dd";
    }
    EXPECT_EQ(setups, 3u) << "the cover and the document's two pages: " << codes;
    EXPECT_EQ(texts, lines[n]);
    // The cover comes first: its set-up, its name line, its text block, its end.
    const size_t cover = codes.find("Ec"), name = codes.find("Eg"), block = codes.find("AR");
    EXPECT_LT(cover, name);
    EXPECT_LT(name, block);
    EXPECT_LT(block, codes.find("Ec", cover + 1));
    EXPECT_NE(bytes.find("Quarterly"), std::string::npos) << "the document's name on the cover";
    EXPECT_NE(bytes.find("@PJL EOJ"), std::string::npos);
  }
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
  const std::u16string saved = std::u16string(folder) + sub + u"\\Saved\\Report.QDV";
  const auto path = pal::ToLinuxPath(saved);
  ASSERT_TRUE(path);
  std::ifstream in(*path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(sent_.substr(sent_.size() - bytes.size()), bytes) << "the file has what the printer got from then on";
  std::filesystem::remove_all(*pal::ToLinuxPath(std::u16string(folder) + sub));
}

}  // namespace
