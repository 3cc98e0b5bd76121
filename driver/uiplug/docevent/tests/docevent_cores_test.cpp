// What depends on the core: the PostScript text blocks of 64 KiB, the
// Unidrv renderer's page records, and the settings tool's escape 4608 through
// the printer DC.
#include <gtest/gtest.h>

#include <algorithm>

#include "DdmIfEscape.h"
#include "docevent_fixture.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "pal/user.h"

namespace docevent_test {
namespace {

class PostScriptCore : public PrinterDc {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Install({}, CoreKind::PostScript));
  }
};

struct Block {
  DWORD continuation, marker;
  WORD kind, page;
  std::string text;  // up to the first zero byte
};

// The job's paper and resolution in its public DEVMODE.
void A4At600(DEVMODEW& dm) {
  dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmPaperLength = 2970;
  dm.dmPaperWidth = 2100;
  dm.dmPrintQuality = 600;
}

Block ParseBlock(const std::vector<BYTE>& bytes) {
  Block b{};
  std::memcpy(&b.continuation, bytes.data(), 4);
  std::memcpy(&b.marker, bytes.data() + 4, 4);
  std::memcpy(&b.kind, bytes.data() + 8, 2);
  std::memcpy(&b.page, bytes.data() + 10, 2);
  b.text = reinterpret_cast<const char*>(bytes.data() + 12);
  return b;
}

TEST_F(PostScriptCore, TextGoesInBlocksOf65535BytesBehindA12ByteHeader) {
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  auto* ps = dynamic_cast<Kvpf::CDocEventPS*>(Handler());
  ASSERT_NE(ps, nullptr);
  struct Case {
    size_t length;
    std::vector<std::pair<DWORD, size_t>> blocks;  // continuation flag, text bytes
  } cases[] = {
      {0, {{0, 0}}},
      {1, {{0, 1}}},
      {65535, {{0, 65535}}},
      {65536, {{0, 65535}, {1, 1}}},
      {131070, {{0, 65535}, {1, 65535}}},
      {131071, {{0, 65535}, {1, 65535}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    r_.reset();
    std::string text(c.length, 0);
    for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
    ps->SendPostScriptText(102, text, 7);
    ASSERT_EQ(r_.text_count(), c.blocks.size());
    size_t at = 0;
    for (DWORD b = 0; b < c.blocks.size(); ++b) {
      const std::vector<BYTE> block = r_.Text(b);
      ASSERT_EQ(block.size(), 65548u);
      const Block parsed = ParseBlock(block);
      EXPECT_EQ(parsed.continuation, c.blocks[b].first);
      EXPECT_EQ(parsed.marker, 0x10000u);
      EXPECT_EQ(parsed.kind, 102);
      EXPECT_EQ(parsed.page, 7);
      const size_t n = c.blocks[b].second;
      EXPECT_EQ(std::string(block.begin() + 12, block.begin() + 12 + n), text.substr(at, n));
      EXPECT_TRUE(std::all_of(block.begin() + 12 + n, block.end(), [](BYTE x) { return x == 0; }))
          << "the rest of the block is zero";
      at += n;
    }
    EXPECT_EQ(at, c.length);
  }
  DeleteDC(dc);
}

TEST_F(PostScriptCore, EachDocumentCountsItsPagesFromZero) {
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  auto* ps = dynamic_cast<Kvpf::CDocEventPS*>(Handler());
  for (int document = 0; document < 2; ++document) {
    DOCINFOW info{sizeof info, u"Pages", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    EXPECT_EQ(ps->page_counter(), 0);
    for (int page = 0; page < 3; ++page) {
      StartPage(dc);
      EndPage(dc);
    }
    EXPECT_EQ(ps->page_counter(), 3);
    EndDoc(dc);
  }
  DeleteDC(dc);
}

// A watermark under the PostScript core: on the first page the procedure
// goes to the end of the document set-up and its call before showpage; later
// pages only call it.
TEST_F(PostScriptCore, AWatermarkIsDefinedOnTheFirstPageAndCalledOnEveryPage) {
  Set("wmText", "DRAFT");
  SetPrinterData("wmName", "Draft");
  A4At600(public_);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Marked", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  r_.reset();
  for (int page = 0; page < 2; ++page) {
    StartPage(dc);
    EndPage(dc);
  }
  EndDoc(dc);
  DeleteDC(dc);
  std::vector<std::pair<WORD, WORD>> sent;  // kind, page
  std::vector<std::string> texts;
  for (DWORD i = 0; i < r_.text_count(); ++i) {
    const std::vector<BYTE> block = r_.Text(i);
    ASSERT_EQ(block.size(), 65548u);
    const Block parsed = ParseBlock(block);
    sent.emplace_back(parsed.kind, parsed.page);
    texts.push_back(parsed.text);
  }
  ASSERT_EQ(sent, (std::vector<std::pair<WORD, WORD>>{{17, 0}, {105, 0}, {105, 1}}));
  EXPECT_EQ(texts[0].rfind("\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n", 0), 0u);
  for (int i : {1, 2}) {
    EXPECT_EQ(texts[i].rfind("gsave\r\ninitclip\r\ninitmatrix\r\n", 0), 0u) << texts[i];
    EXPECT_NE(texts[i].find("DrawWatermark\r\ngrestore\r\n"), std::string::npos) << texts[i];
  }
}

class UnidrvCore : public CheckedPrinterDc {
 protected:
  void SetUp() override {
    CheckedPrinterDc::SetUp();
    own_line_ = GetCommandLineW();
  }
  void TearDown() override {
    pal::testing::SetCommandLine(own_line_);
    PrinterDc::TearDown();
  }
  std::u16string own_line_;
};

TEST_F(UnidrvCore, InThePrintHostAWatermarkIsRefusedUnlessTheDocumentIsRenderedLater) {
  SetPrinterData("wmName", "Draft");
  pal::testing::SetCommandLine(u"C:\\Windows\\splwow64.exe 8192");
  for (const bool spooled : {false, true}) {
    SCOPED_TRACE(spooled);
    pal::ui::Reset();
    pal::ui::SetIdleTime(50);
    r_.reset();
    r_.set_spooled(spooled);
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    pal::ui::Queue(pal::ui::Answer(IDOK));
    DOCINFOW info{sizeof info, u"Marked", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_EQ(job > 0, spooled);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), spooled ? 0u : 1u);
    if (!spooled) {
      EXPECT_EQ(shown[0].caption, u"Content Added");
    } else {
      EndDoc(dc);
    }
    DeleteDC(dc);
  }
}

TEST_F(UnidrvCore, APageWithNothingDueAnswersOneAtItsEnd) {
  SetPrinterData("wmName", "Draft");
  A4At600(public_);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  const BYTE nothing[44] = {};
  r_.set_page_record(nothing);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  // A page that takes a watermark: the renderer's bracket is sent around it.
  BYTE marked[44] = {};
  marked[4] = 1;
  r_.set_page_record(marked);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  const std::string log = r_.log();
  EXPECT_NE(log.find("5003:4 5003:4"), std::string::npos) << log;
  EndDoc(dc);
  DeleteDC(dc);
}

TEST_F(UnidrvCore, HeaderAndFooterAreDrawnAtPageEndsAndOnAnExtraPageAtTheDocumentEnd) {
  // The sample's header and footer settings, kept with the printer.
  SetPrinterData("HFFontColor", "Purple");
  SetPrinterData("HFUserNamePosition", "RightBottom");
  A4At600(public_);
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  Kvpf::HeaderFooterRecord held{};
  held.flag = 1;
  for (WORD& p : held.positions) p = Kvpf::kHeaderFooterNotPrinted;
  held.positions[0] = 0x0101;
  held.positions[3] = 0x0203;
  std::memcpy(held.user_name, u"kim", 8);
  held.page_number = 2;
  r_.set_header_footer(reinterpret_cast<const BYTE*>(&held), sizeof held);
  BYTE page[44] = {};
  page[8] = 1;  // header and footer due on this page
  const RECT area{0, 0, 4960, 7016};
  std::memcpy(page + 12, &area, sizeof area);
  std::memcpy(page + 28, &area, sizeof area);
  r_.set_page_record(page);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  // Two items, each moved to its place, inside the renderer's bracket.
  EXPECT_NE(std::string(r_.log()).find("5001:4 5006:0 5008:4 5004:8 5004:8 5008:4 "), std::string::npos) << r_.log();
  EndDoc(dc);
  const std::string log = r_.log();
  EXPECT_NE(log.find("5001:4 5044:4 5006:0 5008:4 5004:8 5004:8 5008:4 "), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 7), "5044:4 ") << log;
  DeleteDC(dc);
}

// ---------------------------------------------------------------- escape 4608

// One request block of the document data interface.
struct Request {
  Request(SHORT request_class, SHORT function, INT parameter, DWORD size, const void* data = nullptr)
      : bytes(16 + size) {
    std::memcpy(bytes.data() + 4, &request_class, 2);
    std::memcpy(bytes.data() + 6, &function, 2);
    std::memcpy(bytes.data() + 8, &parameter, 4);
    std::memcpy(bytes.data() + 12, &size, 4);
    if (data && size) std::memcpy(bytes.data() + 16, data, size);
  }
  INT result() const {
    INT r;
    std::memcpy(&r, bytes.data(), 4);
    return r;
  }
  DWORD size() const {
    DWORD s;
    std::memcpy(&s, bytes.data() + 12, 4);
    return s;
  }
  std::vector<BYTE> bytes;
};

class SettingsTool : public PrinterDc {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Install());
    mutex_ = CreateMutexW(nullptr, TRUE, Kvpf::kDdmIfMutexUnidrv);
  }
  void TearDown() override {
    if (mutex_) CloseHandle(mutex_);
    PrinterDc::TearDown();
  }
  // The escape as a program sends it: one buffer as input and output.
  int Send(HDC dc, Request& r, int in_size = -1) {
    const int n = in_size < 0 ? static_cast<int>(r.bytes.size()) : in_size;
    return ExtEscape(dc, Kvpf::kDdmIfEscape, n, reinterpret_cast<LPCSTR>(r.bytes.data()),
                     static_cast<int>(r.bytes.size()), reinterpret_cast<LPSTR>(r.bytes.data()));
  }
  HANDLE mutex_ = nullptr;
};

// The value of an item of an all-settings block (count, data size, 12-byte
// entries, then the values).
BYTE* ValueOf(std::vector<BYTE>& area, WORD item) {
  WORD count;
  std::memcpy(&count, area.data(), 2);
  for (WORD i = 0; i < count; ++i) {
    WORD id;
    DWORD offset;
    std::memcpy(&id, area.data() + 8 + 12 * i, 2);
    std::memcpy(&offset, area.data() + 8 + 12 * i + 8, 4);
    if (id == item) return area.data() + 8 + 12 * count + offset;
  }
  return nullptr;
}

TEST_F(SettingsTool, OpensGetsSetsAndCommitsSettingsThroughTheDc) {
  auto read_all = [&](HDC dc) {
    Request size(1, 1, 0, 0);
    Send(dc, size);
    EXPECT_EQ(size.result(), 1);
    Request get(2, 1, 0, size.size());
    Send(dc, get);
    EXPECT_EQ(get.result(), 1);
    return std::vector<BYTE>(get.bytes.begin() + 16, get.bytes.end());
  };
  auto begin = [&](HDC dc) {
    Request open(0, 1000, 0, 0);
    Send(dc, open);
    EXPECT_EQ(open.result(), 1) << "the session opened";
    Request begin(0, 1001, 0, 0);
    Send(dc, begin);
    EXPECT_EQ(begin.result(), 1);
  };
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  begin(dc);
  std::vector<BYTE> all = read_all(dc);
  BYTE* colour = ValueOf(all, 270);
  ASSERT_NE(colour, nullptr);
  INT value;
  std::memcpy(&value, colour, 4);
  EXPECT_EQ(value, 2) << "colour";
  const INT gray = 1;
  std::memcpy(colour, &gray, 4);
  Request set(3, 1, 0, static_cast<DWORD>(all.size()), all.data());
  Send(dc, set);
  EXPECT_EQ(set.result(), 1);
  // Committed through the printer opened by name with full access.
  Request commit(0, 1002, 1, 0);
  Send(dc, commit);
  EXPECT_EQ(commit.result(), 1);
  DeleteDC(dc);

  // A later session of another DC reads the committed value.
  dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  begin(dc);
  std::vector<BYTE> again = read_all(dc);
  ASSERT_NE(ValueOf(again, 270), nullptr);
  std::memcpy(&value, ValueOf(again, 270), 4);
  EXPECT_EQ(value, 1);
  DeleteDC(dc);
}

TEST_F(SettingsTool, ARequestIsBoundedByTheInputTheProgramReallyPassed) {
  HDC dc = OpenDc();
  ASSERT_NE(dc, nullptr);
  Request open(0, 1000, 0, 0);
  Send(dc, open);
  Request begin(0, 1001, 0, 0);
  Send(dc, begin);
  ASSERT_EQ(begin.result(), 1);
  // A set whose header claims 64 bytes of data while the escape carries
  // only the header: nothing past the input is read.
  Request set(3, 11, 0, 64);
  set.bytes.resize(16 + 64, 0x7E);
  std::memset(set.bytes.data(), 0, 4);
  Send(dc, set, 16);
  EXPECT_NE(set.result(), 1);
  // The same with the whole input is taken.
  Request whole(3, 11, 0, 8);
  Send(dc, whole);
  EXPECT_EQ(whole.result(), 1);
  DeleteDC(dc);
}

}  // namespace
}  // namespace docevent_test
