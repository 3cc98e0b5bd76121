// The job-information collector: page entries, the job-level values at the
// job end, and the comment lines written from them in pieces of whole lines.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvJob.h"
#include "QdvJobInfo.h"
#include "QdvPage.h"
#include "pal/spooler.h"
#include "feature_model.h"
#include "sample_pdev.h"

namespace {

constexpr char kPrefix[] = "@PJL COMMENT KVJOBINFO ";

QdvJobRecord PlainRecord() {
  QdvJobRecord r{};
  r.pdl_version = 0x01010900;
  r.copies = 1;
  return r;
}

QdvJobInfoPageFacts A4Page() {
  QdvJobInfoPageFacts page{};
  page.paper_width = 2100;
  page.paper_length = 2970;
  page.marking = 2;
  page.detected_colour = 1;
  page.paper_source = 1;
  return page;
}

struct Collector {
  Collector() { collector.present[1] = collector.present[2] = collector.present[38] = 1; }
  QdvJobInfoCollector collector;
  std::string Lines(size_t capacity = 513) {
    std::string all;
    std::vector<char> buffer(capacity);
    int more = 1;
    for (int calls = 0; more && calls < 1000; ++calls) {
      const int n = QdvJobInfoNextLines(&collector, buffer.data(), buffer.size(), &more);
      EXPECT_GE(n, 0);
      if (n < 0) break;
      all.append(buffer.data(), static_cast<size_t>(n));
    }
    return all;
  }
};

std::string Block(std::initializer_list<const char*> items) {
  std::string out;
  for (const char* item : items) out += std::string(kPrefix) + item + "\n";
  return out;
}

TEST(JobInfo, PageEntriesTakeSizeModeTrayAndDuplex) {
  struct Case {
    const char* name;
    LONG width, length;
    bool custom;
    DWORD marking, detected, source, colour_mode, booklet, per_page, page_duplex, layout_duplex;
    const char* line;
  };
  const Case cases[] = {
      {"landscape A4 prints its short side first", 2970, 2100, false, 2, 1, 1, 0, 0, 0, 0, 0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"},
      {"custom size is marked", 2100, 2970, true, 2, 1, 1, 0, 0, 0, 0, 0,
       "PAGEINFO=SIZE[*210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"},
      {"nothing drawn", 2159, 2794, false, 0, 2, 3, 0, 0, 0, 0, 0,
       "PAGEINFO=SIZE[215.9X279.4]:MODE[EMPTY]:INTRAY[2]:DUPLEX[SIMPLEX]"},
      {"automatic colour, colour detected", 2100, 2970, false, 2, 2, 264, 0, 0, 0, 0, 2,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[0]:INTRAY[8]:DUPLEX[DUPLEX]"},
      {"automatic colour, marking 1 stays monochrome", 2100, 2970, false, 1, 2, 7, 0, 0, 0, 0, 1,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[TUMBLE]"},
      {"colour job", 2100, 2970, false, 2, 1, 267, 2, 0, 0, 0, 0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[0]:INTRAY[203]:DUPLEX[SIMPLEX]"},
      {"monochrome job, unknown tray", 2100, 2970, false, 2, 2, 277, 1, 0, 0, 0, 0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[32768]:DUPLEX[SIMPLEX]"},
      {"tray code not in the table", 2100, 2970, false, 2, 1, 9999, 0, 0, 0, 0, 0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[32768]:DUPLEX[SIMPLEX]"},
      {"booklet is tumble", 2100, 2970, false, 2, 1, 1, 0, 1, 0, 0, 2,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[TUMBLE]"},
      {"per-page duplex 3", 2100, 2970, false, 2, 1, 1, 0, 0, 1, 3, 0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[TUMBLE]"},
      {"per-page duplex 2", 2100, 2970, false, 2, 1, 1, 0, 0, 1, 2, 1,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[DUPLEX]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collector k;
    QdvJobRecord r = PlainRecord();
    r.colour_mode = c.colour_mode;
    r.booklet = c.booklet;
    r.item1350_switch = c.per_page;
    QdvJobInfoPageFacts page{c.width, c.length, c.custom, c.marking, c.detected, 5, c.source, c.page_duplex};
    QdvJobInfoLayoutFacts layout{c.layout_duplex, 1, 0, 0};
    ASSERT_EQ(QdvJobInfoAddPage(&k.collector, r, page, layout), 0);
    char text[200];
    ASSERT_GT(QdvJobInfoFormatPageEntry(&k.collector, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, c.line);
  }
}

TEST(JobInfo, ColourCountFollowsTheColourAdjustSwitch) {
  Collector k;
  QdvJobRecord r = PlainRecord();
  r.colour_mode = 2;
  r.colour_adjust_switch = 1;
  QdvJobInfoPageFacts page = A4Page();
  page.colour_count = 5;
  ASSERT_EQ(QdvJobInfoAddPage(&k.collector, r, page, {}), 0);
  char text[200];
  ASSERT_GT(QdvJobInfoFormatPageEntry(&k.collector, text, sizeof text, 1), 0);
  EXPECT_NE(std::strstr(text, "MODE[COLOR]:COLORS[5]"), nullptr) << text;
}

TEST(JobInfo, PlainJobOfThreePagesWritesTheWholeBlock) {
  Collector k;
  QdvJobRecord r = PlainRecord();
  r.copies = 2;
  r.collate = 1;
  for (int i = 0; i < 3; ++i) {
    QdvJobInfoPageFacts page = A4Page();
    if (i == 1) page.marking = 0;
    ASSERT_EQ(QdvJobInfoAddPage(&k.collector, r, page, {}), 0);
  }
  QdvJobInfoFillJobEnd(&k.collector, r, {0, 1, 0, 0}, {3, 0, 3, true}, {});
  EXPECT_EQ(k.Lines(),
            Block({"VERSION=1.5.0", "BEGIN", "PDLTYPE=PDL[OLOREN]:VERSION[1.9.0]", "JOBTYPE=PRINT",
                   "STOREDJOBTYPE=IMMEDIATE", "JOBCOPIES=2", "PAGECOPIES=1", "DUPLEXTYPE=SIMPLEX", "COLORMODE=COLOR",
                   "NUP=1", "POSTER=1", "BOOKLETTYPE=TYPE[NOBOOKLET]", "PAGEORDER=1TON", "STAPLE=OFF", "PUNCH=OFF",
                   "SLIPSHEET=NOSLIPSHEET", "TONERSAVE=OFF",
                   // the empty page is not a physical page
                   "PHYSICALPAGES=2", "LOGICALPAGES=3", "ESTIMATEDSHEETS=6", "PAGEINFOBEGIN",
                   "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]",
                   "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[1]:DUPLEX[SIMPLEX]",
                   "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]", "PAGEINFOEND", "WM=OFF",
                   "END"}));
}

TEST(JobInfo, PiecesHoldWholeLinesAndJoinToTheBlock) {
  Collector k;
  QdvJobRecord r = PlainRecord();
  for (int i = 0; i < 40; ++i) ASSERT_EQ(QdvJobInfoAddPage(&k.collector, r, A4Page(), {}), 0);
  QdvJobInfoFillJobEnd(&k.collector, r, {}, {40, 0, 40, true}, {});
  const std::string whole = k.Lines(1 << 16);
  Collector again;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(QdvJobInfoAddPage(&again.collector, r, A4Page(), {}), 0);
  QdvJobInfoFillJobEnd(&again.collector, r, {}, {40, 0, 40, true}, {});
  std::vector<char> buffer(513);
  std::string joined;
  int more = 1, calls = 0;
  while (more && calls++ < 100) {
    const int n = QdvJobInfoNextLines(&again.collector, buffer.data(), buffer.size(), &more);
    ASSERT_GT(n, 0);
    ASSERT_LE(n, 513);
    const std::string piece(buffer.data(), static_cast<size_t>(n));
    EXPECT_EQ(piece.back(), '\n');
    EXPECT_EQ(piece.rfind(kPrefix, 0), 0u);
    joined += piece;
  }
  EXPECT_GT(calls, 2);
  EXPECT_EQ(joined, whole);
}

TEST(JobInfo, FormRegistrationJobReportsItsFirstPageAndTheReducedSet) {
  Collector k;
  QdvJobRecord r = PlainRecord();
  r.item336_flag = 1;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(QdvJobInfoAddPage(&k.collector, r, A4Page(), {}), 0);
  EXPECT_EQ(k.collector.pages.Count(), 1u);
  QdvJobInfoFillJobEnd(&k.collector, r, {0, 1, 0, 0}, {3, 0, 3, true}, {});
  EXPECT_EQ(k.Lines(), Block({"BEGIN", "PDLTYPE=PDL[OLOREN]:VERSION[1.9.0]", "JOBTYPE=FORMREGISTRATION",
                              "COLORMODE=COLOR", "PHYSICALPAGES=1", "LOGICALPAGES=3", "ESTIMATEDSHEETS=0",
                              "PAGEINFOBEGIN",
                              "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]",
                              "PAGEINFOEND", "END"}));
}

TEST(JobInfo, JobEndValuesFromTheRecord) {
  struct Case {
    const char* name;
    void (*set)(QdvJobRecord&, QdvJobInfoFax&);
    QdvJobInfoCounters counters;
    const char* expected;  // a line the block must hold
  };
  const Case cases[] = {
      {"booklet of 10 pages, 2 copies", [](QdvJobRecord& r, QdvJobInfoFax&) { r.booklet = 1, r.copies = 2; },
       {5, 10, 10, true}, "ESTIMATEDSHEETS=6"},
      {"booklet is tumble", [](QdvJobRecord& r, QdvJobInfoFax&) { r.booklet = 1; }, {1, 1, 1, true},
       "DUPLEXTYPE=TUMBLE"},
      {"booklet automatic division", [](QdvJobRecord& r, QdvJobInfoFax&) { r.booklet = 1, r.booklet_kind = 1, r.booklet_value = 5; },
       {1, 1, 1, true}, "BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[5]"},
      {"poster 2 x 3", [](QdvJobRecord& r, QdvJobInfoFax&) { r.poster = 1, r.poster_rows = 2, r.poster_columns = 3; },
       {2, 0, 2, true}, "ESTIMATEDSHEETS=12"},
      {"poster tiles", [](QdvJobRecord& r, QdvJobInfoFax&) { r.poster = 1, r.poster_rows = 2, r.poster_columns = 3; },
       {2, 0, 2, true}, "POSTER=6"},
      {"fax with a cover sheet", [](QdvJobRecord&, QdvJobInfoFax& f) { f.fax_mode = true, f.fax_kind = 0, f.cover_sheet = true; },
       {2, 0, 2, true}, "ESTIMATEDSHEETS=3"},
      {"fax job type", [](QdvJobRecord& r, QdvJobInfoFax&) { r.job_type = 4; }, {1, 0, 1, true}, "JOBTYPE=DIRECTFAX"},
      {"delayed fax", [](QdvJobRecord&, QdvJobInfoFax& f) { f.fax_mode = true, f.delayed_send = true; }, {1, 0, 1, true},
       "STOREDJOBTYPE=DELAY"},
      {"secure print", [](QdvJobRecord& r, QdvJobInfoFax&) { r.job_type = 1; }, {1, 0, 1, true},
       "STOREDJOBTYPE=SECURITY"},
      {"mailbox", [](QdvJobRecord& r, QdvJobInfoFax&) { r.job_type = 3; }, {1, 0, 1, true},
       "STOREDJOBTYPE=PERSONALBOX"},
      {"proof copies are job copies", [](QdvJobRecord& r, QdvJobInfoFax&) { r.job_type = 2, r.copies = 4; },
       {1, 0, 1, true}, "JOBCOPIES=4"},
      {"uncollated copies are page copies", [](QdvJobRecord& r, QdvJobInfoFax&) { r.copies = 4; }, {1, 0, 1, true},
       "PAGECOPIES=4"},
      {"grayscale", [](QdvJobRecord& r, QdvJobInfoFax&) { r.colour_mode = 1; }, {1, 0, 1, true},
       "COLORMODE=GRAYSCALE"},
      {"automatic with a dual-colour pair", [](QdvJobRecord& r, QdvJobInfoFax&) { r.dual_colour_pair = 2; },
       {1, 0, 1, true}, "COLORMODE=BICOLOR"},
      {"reverse order", [](QdvJobRecord& r, QdvJobInfoFax&) { r.item1312_switch = 1; }, {1, 0, 1, true},
       "PAGEORDER=NTO1"},
      {"staple and punch", [](QdvJobRecord& r, QdvJobInfoFax&) { r.staple_present = r.punch_present = 1; },
       {1, 0, 1, true}, "STAPLE=ON"},
      {"printed slip sheets", [](QdvJobRecord& r, QdvJobInfoFax&) { r.item1313_mode = 2; }, {1, 0, 1, true},
       "SLIPSHEET=COPY"},
      {"toner save", [](QdvJobRecord& r, QdvJobInfoFax&) { r.item1320_switch = 1; }, {1, 0, 1, true},
       "TONERSAVE=ON"},
      {"document security", [](QdvJobRecord& r, QdvJobInfoFax&) { r.document_security = 1; }, {1, 0, 1, true},
       "WM=ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collector k;
    QdvJobRecord r = PlainRecord();
    QdvJobInfoFax fax{};
    c.set(r, fax);
    QdvJobInfoFillJobEnd(&k.collector, r, {0, 1, 0, 0}, c.counters, fax);
    const std::string block = k.Lines();
    EXPECT_NE(block.find(std::string(kPrefix) + c.expected + "\n"), std::string::npos) << block;
  }
}

TEST(JobInfo, ExtensionItemsOnlyWithTheExtension) {
  QdvJobRecord r = PlainRecord();
  r.staple_present = r.punch_present = 1;
  r.staple_code = 4355;
  r.punch_holes_kind = 2;
  r.punch_position_code = 771;
  r.mixed_size_pattern = 2;
  r.bifold_with_staple = 1;
  r.red_text_emphasis = 1;
  r.orientation = 3;
  const QdvJobInfoLayoutFacts layout{2, 4, 3, 1};
  {
    Collector k;
    QdvJobInfoFillJobEnd(&k.collector, r, layout, {1, 0, 1, true}, {});
    for (int item : {11, 18, 19, 22, 26, 27, 28, 29}) EXPECT_EQ(k.collector.present[item], 0u) << item;
  }
  r.job_info_extension = 1;
  Collector k;
  QdvJobInfoFillJobEnd(&k.collector, r, layout, {1, 0, 1, true}, {});
  const std::string block = k.Lines();
  for (const char* line : {"NUPEX=RIGHTTHENDOWN", "STAPLEEX=TOPLEFT", "SADDLESTAPLE=ON",
                           "PUNCHEX=HOLES[THREE]:LOCATION[LEFT]", "ORIENTATION=LANDSCAPE", "MIXEDSIZETYPE=TYPE1",
                           "BINDMARGIN=LEFT", "CUD=ON", "DUPLEXTYPE=DUPLEX", "NUP=4"})
    EXPECT_NE(block.find(std::string(kPrefix) + line + "\n"), std::string::npos) << line << "\n" << block;
}

TEST(JobInfo, OrientationCodesOfTheRecord) {
  const struct {
    DWORD code;
    const char* line;
  } cases[] = {{0, "ORIENTATION=UNKNOWN"},   {1, "ORIENTATION=PORTRAIT"},         {2, "ORIENTATION=ROTATEDPORTRAIT"},
               {3, "ORIENTATION=LANDSCAPE"}, {4, "ORIENTATION=ROTATEDLANDSCAPE"}, {7, "ORIENTATION=UNKNOWN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    QdvJobRecord r = PlainRecord();
    r.job_info_extension = 1;
    r.orientation = c.code;
    Collector k;
    QdvJobInfoFillJobEnd(&k.collector, r, {0, 1, 0, 0}, {1, 0, 1, true}, {});
    const std::string block = k.Lines();
    EXPECT_NE(block.find(std::string(kPrefix) + c.line + "\n"), std::string::npos) << block;
  }
}

TEST(JobInfo, PageListGrowsItsLastBlockThenAddsBlocks) {
  QdvJobInfoPageList list;
  for (size_t i = 1; i <= 1700; ++i) {
    ASSERT_TRUE(list.Append());
    list.Current()->tray = static_cast<unsigned>(i);
  }
  EXPECT_EQ(list.Count(), 1700u);
  EXPECT_EQ(list.Selected(), 1700u);
  EXPECT_EQ(list.Blocks(), 2u);  // one block of 1600 entries, then a new one
  for (size_t n : {1u, 100u, 101u, 1600u, 1601u, 1700u}) EXPECT_EQ(list.At(n)->tray, n);
  EXPECT_EQ(list.At(0), nullptr);
  EXPECT_EQ(list.At(1701), nullptr);
}

TEST(JobInfo, UelAndPdlType) {
  char uel[14];
  EXPECT_EQ(QdvWriteUel(uel), 9);
  EXPECT_STREQ(uel, "\x1B%-12345X");
  EXPECT_EQ(QdvWriteUel(nullptr), -310);
  char text[64];
  EXPECT_EQ(QdvJobInfoFormatPdlType(text, sizeof text, 4, "1.0.0"), 0);
  EXPECT_GT(QdvJobInfoFormatPdlType(text, sizeof text, 3, "1.0.0"), 0);
  EXPECT_STREQ(text, "PDLTYPE=PDL[PCLXL]:VERSION[1.0.0]");
}

// The trailer's fixed texts go through the narrow copy: a length, or the
// error of the step that failed.
TEST(JobInfo, NarrowCopiesGiveTheLengthOrTheirError) {
  char buffer[32] = "untouched";
  EXPECT_EQ(QdvWideToNarrow(u"@PJL EOJ\n", buffer), 9);
  EXPECT_STREQ(buffer, "@PJL EOJ\n");
  EXPECT_EQ(QdvCopyNarrow("", buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(QdvCopyNarrow(nullptr, buffer), -310);
  EXPECT_EQ(QdvCopyNarrow("text", nullptr), -310);
  EXPECT_EQ(QdvWideToNarrow(nullptr, buffer), -340);
  EXPECT_EQ(QdvWideToNarrow(u"text", nullptr), -310);
}

// The collector in a job of the sample printer: pages through the page
// hooks, the lines in the spool job's tail.
class JobInfoInJob : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
    surface_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
    job_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
  }
  void TearDown() override {
    QdvReleaseJob(context_);
    FreeContext();
  }
  std::string Tail() {
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(job_), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const size_t eb = bytes.rfind("EB\x1B%-12345X");
    return eb == std::string::npos ? std::string() : bytes.substr(eb + 2);
  }
  SURFOBJ surface_{};
  QdvContext* context_ = nullptr;
  DWORD job_ = 0;
};

TEST_F(JobInfoInJob, PageNobodyDrewOnIsAnEmptyEntryAndNoPhysicalPage) {
  ASSERT_TRUE(QdvDrvStartPage(&surface_));
  ASSERT_TRUE(QdvDrvSendPage(&surface_));
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  const std::string tail = Tail();
  EXPECT_NE(tail.find(std::string(kPrefix) + "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[32768]:DUPLEX[SIMPLEX]\n"),
            std::string::npos)
      << tail;
  EXPECT_NE(tail.find(std::string(kPrefix) + "PHYSICALPAGES=0\n"), std::string::npos) << tail;
  EXPECT_NE(tail.find(std::string(kPrefix) + "LOGICALPAGES=1\n"), std::string::npos) << tail;
}

// The job's settings decide its orientation when its output begins: a
// landscape job, and landscape pages two to a sheet (the sheet turned).
TEST_F(JobInfoInJob, TheJobReportsTheOrientationOfItsSettings) {
  const struct {
    const char* multiple_up;
    const char* line;
  } cases[] = {{"None", "ORIENTATION=LANDSCAPE\n"}, {"2Up", "ORIENTATION=PORTRAIT\n"}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiple_up);
    auto model = std::make_unique<engine_test::FeatureModel>();
    model->features = {{"Orientation", "Landscape"},
                       {"MultipleUp", c.multiple_up},
                       {"pfsst_PJLJobInfoCommentExtention", "On"}};
    pdev_.SetManager(std::move(model));
    if (!first) {
      QdvReleaseJob(context_);
      DOC_INFO_1W doc{const_cast<WCHAR*>(u"Report"), nullptr, const_cast<WCHAR*>(u"RAW")};
      job_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
      StartPagePrinter(sample_->printer());
      ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
      ASSERT_EQ(QdvOpenJob(context_, u"Report"), 0);
    }
    first = false;
    ASSERT_TRUE(QdvDrvStartPage(&surface_));
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    ASSERT_TRUE(QdvDrvSendPage(&surface_));
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    const std::string tail = Tail();
    EXPECT_NE(tail.find(std::string(kPrefix) + c.line), std::string::npos) << tail;
  }
}

TEST_F(JobInfoInJob, TrailerWithoutACollectorFailsTheJobEnd) {
  ASSERT_TRUE(QdvDrvStartPage(&surface_));
  ASSERT_TRUE(QdvDrvSendPage(&surface_));
  QdvJobInfoFree(context_);
  EXPECT_EQ(QdvDrvEndDoc(context_), -1);
  EXPECT_EQ(Tail(), "\x1B%-12345X");  // the exit sequence, then nothing
}

}  // namespace
