// The VPIF special-pages ticket: the summary read from the settings, the
// description's value tables, the XML text (byte-exact against fixtures,
// well-formed by xmllint) and its place ahead of the job header.
#include "Vpif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DocumentInfo.h"
#include "HexFixture.h"
#include "OemPDEV.h"
#include "feature_model.h"
#include "sample_pdev.h"

namespace {

using Kvpf::BuildSpecialPagesTicket;

// A description of the special-pages features and the job's settings.
class VpifModel : public engine_test::FeatureModel {
 public:
  // The keys tie the numbers in the summary records to these options: a record with media 2,
  // colour 3 and paper 9 means Thick, Blue and A4. A test that needs other values sets features or
  // calls Options again on its own model.
  VpifModel() {
    features["pfsst_VPIF_SpecialPages"] = "ON";
    Options("PaperType", "SPPaperType", {{"Plain", "1", "keyword", "stationery"}, {"Thick", "2", "keyword", "cardstock"}});
    Options("PaperColor", "SPPaperColor", {{"White", "1", "keyword", "white"}, {"Blue", "3", "keyword", "blue"}});
    Options("Duplex", "Duplex", {{"None", "1", "keyword", "one-sided"}, {"Long", "2", "keyword", "two-sided-long-edge"}});
    Options("CoverPrintingOptions", "CoverPrintingOptions",
            {{"PrintOutside", "1", "keyword", "print-front"}, {"Blank", "0", "keyword", "no-cover"}});
    // The A4 key has a leading blank while the records carry the plain number 9, so the key has to
    // be read as a number and not compared as text. SpecifySize has no syntax or value because a
    // record with paper 256 brings its own height and width.
    Options("SPPaperSize", "SPPaperSize", {{"A4", " 9", "integer", "(21000,29700)"}, {"SpecifySize", "256", "", ""}});
    Options("SPTray8Inserter", "SPTray8Inserter", {{"Off", "0", "", ""}, {"On", "1", "", ""}});
    Options("InsertOptions", "InsertOptions", {{"After", "0", "", ""}, {"Before", "1", "", ""}});
  }
  struct Option {
    const char* keyword;
    const char* key;
    const char* syntax;  // empty: none
    const char* value;
  };
  // Two feature names are needed because the key is stored under one and the ticket's words under
  // the other: Plain has its key at "SPPaperType|Plain|*Value:" and its word at
  // "PaperType|Plain|*VPIFValue:". A second call for a feature replaces the keyword list.
  // Attributes of dropped options stay in the map, but their keywords are no longer listed.
  void Options(const std::string& feature, const std::string& key_feature, std::vector<Option> options) {
    auto& list = options_[feature];
    list.clear();
    for (const Option& o : options) {
      list.push_back(o.keyword);
      attributes[key_feature + "|" + o.keyword + "|*Value:"] = o.key;
      // Without a syntax neither attribute is set, so a lookup finds them absent instead of
      // finding empty strings.
      if (*o.syntax) {
        attributes[feature + "|" + o.keyword + "|*VPIFSyntax:"] = o.syntax;
        attributes[feature + "|" + o.keyword + "|*VPIFValue:"] = o.value;
      }
    }
  }
  // Follows the two-call pattern: a null buffer asks for the size, a second call fetches the
  // bytes. A buffer that is too small fails and leaves the size as the caller set it.
  HRESULT GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) override {
    if (feature != "SpecialPagesSummary" || !size) return E_FAIL;
    if (!buffer) {
      *size = static_cast<DWORD>(summary.size());
      return S_OK;
    }
    if (*size < summary.size()) return E_FAIL;
    std::copy(summary.begin(), summary.end(), static_cast<BYTE*>(buffer));
    *size = static_cast<DWORD>(summary.size());
    return S_OK;
  }
  // Keywords come back in the order in which Options got them, which matters where two options
  // share a key and the later one wins. On failure the output list is left untouched.
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD) override {
    auto it = options_.find(feature);
    if (it == options_.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  // Served only through GetFeatureValue. Tests that hand the summary straight to the ticket
  // builder or the parser leave it empty.
  std::vector<BYTE> summary;

 private:
  std::map<std::string, std::vector<std::string>> options_;
};

// Summary records as the special-pages settings write them.
struct Summary {
  // The four bytes only take up their place. Other tests start with 1, 2, 3, 4 and are read the
  // same way, but records must begin at offset 4.
  std::vector<BYTE> bytes{0x53, 0x50, 0x01, 0x00};  // the header, not read
  // Writes 14 bytes: type, length, then the fields, words low byte first and height before width.
  // Cover(1, 9, 3, 2, 1, 0) gives 1, 14, 0, 9, 0, 3, 2, 1 and six zeros. Type 1 is the front cover
  // and 2 the back one.
  Summary& Cover(BYTE type, WORD paper, BYTE colour, BYTE media, BYTE cover, BYTE tray8, WORD height = 0,
                 WORD width = 0) {
    const BYTE r[14] = {type, 14, 0, Lo(paper), Hi(paper), colour, media, cover, tray8, 0,
                        Lo(height), Hi(height), Lo(width), Hi(width)};
    bytes.insert(bytes.end(), r, r + 14);
    return *this;
  }
  // Writes 17 bytes with type 3. A paper of 256 is stored as 0, 1 and a height of 2970 (0x0B9A) as
  // 0x9A, 0x0B. The sheet count comes before the page the insert follows.
  Summary& Insert(BYTE position, WORD paper, BYTE colour, BYTE media, BYTE tray8, WORD count, WORD after,
                  WORD height = 0, WORD width = 0) {
    const BYTE r[17] = {3, 17, position, Lo(paper), Hi(paper), colour, media, tray8, 0, Lo(count), Hi(count),
                        Lo(after), Hi(after), Lo(height), Hi(height), Lo(width), Hi(width)};
    bytes.insert(bytes.end(), r, r + 17);
    return *this;
  }
  // Writes 16 bytes with type 4. There is no position byte, so the paper size starts at offset 2,
  // one earlier than in the other two records. The last four bytes are always zero here.
  Summary& Exception(WORD paper, BYTE colour, BYTE media, BYTE sides, WORD first, WORD last) {
    const BYTE r[16] = {4, 16, Lo(paper), Hi(paper), colour, media, sides, 0, Lo(first), Hi(first), Lo(last),
                        Hi(last), 0, 0, 0, 0};
    bytes.insert(bytes.end(), r, r + 16);
    return *this;
  }
  // Appends the 0 that stands where the next record's type would be. It works on a copy, so the
  // builder's own bytes stay without an end, which some tests use on purpose.
  std::vector<BYTE> End() const {
    std::vector<BYTE> all = bytes;
    all.push_back(0);
    return all;
  }
  static BYTE Lo(WORD v) { return static_cast<BYTE>(v); }
  static BYTE Hi(WORD v) { return static_cast<BYTE>(v >> 8); }
};

// Binary mode keeps the carriage returns that the byte-exact comparison needs. A file that can't
// be opened yields an empty string, so callers must check for that before they compare.
std::string Fixture(const char* name) {
  std::ifstream in(std::filesystem::path(VPIF_FIXTURES) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// xmllint's verdict on the text.
bool WellFormed(const std::string& text) {
  const auto file = std::filesystem::temp_directory_path() / "vpif_ticket_test.xml";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint reads it.
  std::ofstream(file, std::ios::binary) << text;
  const std::string command = "xmllint --noout --nonet '" + file.string() + "' 2>/dev/null";
  const bool ok = std::system(command.c_str()) == 0;
  std::filesystem::remove(file);
  return ok;
}

// Drops the builder's result: a rejected summary leaves the string as it was, so callers see an
// empty ticket.
std::string Ticket(VpifModel& model, const std::vector<BYTE>& summary) {
  std::string ticket;
  BuildSpecialPagesTicket(&model, ticket, summary.data(), static_cast<DWORD>(summary.size()));
  return ticket;
}

TEST(Vpif, TicketsMatchTheirFixturesAndAreWellFormed) {
  // A missing tool would make WellFormed return false just as bad XML does, so the test is skipped
  // instead, the fixture comparison included.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
  struct Case {
    const char* fixture;
    std::vector<BYTE> summary;
  };
  const Case cases[] = {
      // A front cover of thick blue A4; a back cover from the inserter.
      {"cover.xml", Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 1, 1, 0, 1).End()},
      // Insert, insert, exception, insert: a run, a set of its own, a new run;
      // an insert "Before" goes after page 0, a custom size in hundredths of
      // a millimetre, keys the tables lack are left out.
      {"inserts.xml", Summary()
                          .Insert(0, 9, 1, 1, 0, 1, 2)
                          .Insert(1, 256, 99, 2, 0, 2, 5, 2970, 2100)
                          .Exception(9, 1, 1, 2, 3, 7)
                          .Insert(0, 9, 3, 99, 0, 1, 9)
                          .End()},
      // Exception pages share one set; a paper size the table lacks has no
      // media-size.
      {"exceptions.xml", Summary().Exception(9, 99, 2, 1, 1, 1).Exception(77, 3, 1, 9, 4, 6).End()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    VpifModel model;
    const std::string ticket = Ticket(model, c.summary);
    const std::string expected = Fixture(c.fixture);
    // Without this check a missing fixture would equal an empty ticket.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ticket, expected);
    EXPECT_TRUE(WellFormed(ticket)) << ticket;
  }
}

TEST(Vpif, SummariesThatMakeNoTicket) {
  struct Case {
    const char* name;
    std::vector<BYTE> summary;
  };
  std::vector<BYTE> unknown = Summary().Cover(1, 9, 3, 2, 1, 0).bytes;
  // The record is complete with its 14 bytes and is followed by an end byte, so the type is the
  // only thing wrong with it.
  unknown.insert(unknown.end(), {5, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<BYTE> zero_length = Summary().Cover(1, 9, 3, 2, 1, 0).End();
  // Offset 5 is the first record's length byte: four header bytes, then the type. A length of 0
  // would never move a reader on to the next record.
  zero_length[5] = 0;
  std::vector<BYTE> short_record = Summary().Cover(1, 9, 3, 2, 1, 0).End();
  // Keeps the header and 10 of the cover's 14 bytes. The length byte still says 14, so the record
  // claims more than there is.
  short_record.resize(4 + 10);
  const Case cases[] = {
      {"only the header and an end byte", {1, 2, 3, 4, 0}},
      {"four bytes", {1, 2, 3, 4}},
      {"no end byte after the last record", Summary().Cover(1, 9, 3, 2, 1, 0).bytes},
      {"a record of type 5", unknown},
      {"a length byte of 0", zero_length},
      {"a record running past the data", short_record},
      {"a cover type the table lacks", Summary().Cover(1, 9, 3, 2, 7, 0).End()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VpifModel model;
    // The preset text shows that a failure leaves the caller's string alone, even in the last
    // case, where the records are well formed and only the cover lookup fails.
    std::string ticket = "kept";
    EXPECT_FALSE(BuildSpecialPagesTicket(&model, ticket, c.summary.data(), static_cast<DWORD>(c.summary.size())));
    EXPECT_EQ(ticket, "kept");
  }
}

TEST(Vpif, CoverOfExactlyFourteenBytesBeforeTheEndIsAccepted) {
  VpifModel model;
  const std::vector<BYTE> summary = Summary().Cover(1, 9, 3, 2, 1, 0).End();
  ASSERT_EQ(summary.size(), 4u + 14u + 1u);
  Kvpf::CVPIFSpecialPages pages(&model);
  EXPECT_EQ(pages.Parse(summary.data(), static_cast<DWORD>(summary.size())), 1);
  // One byte less removes the end byte, and the whole summary is refused although the cover itself
  // is complete. The second call on the same object also shows that the earlier success does not
  // linger.
  EXPECT_EQ(pages.Parse(summary.data(), static_cast<DWORD>(summary.size() - 1)), 0);
}

// The summaries of the special-pages list's own tests read as the list
// reads them: the same records with the same fields.
TEST(Vpif, ReadsTheSpecialPagesListsFixturesAsTheListDoes) {
  auto fixture = [](const char* name) {
    return core_test::ReadHexFixture(std::string(SPECIALPAGES_FIXTURES) + "/" + name);
  };
  VpifModel model;
  Kvpf::CVPIFSpecialPages pages(&model);
  std::vector<BYTE> bytes = fixture("count-five-two-records.hex");
  ASSERT_EQ(pages.Parse(bytes.data(), static_cast<DWORD>(bytes.size())), 2);
  // The terminator is kept as a record of type 0 but is not counted in the result, hence three
  // records for a return value of 2.
  ASSERT_EQ(pages.Records().size(), 3u);
  const Kvpf::VPIFPageRecord& insert = pages.Records()[0];
  EXPECT_EQ(insert.type, 3);
  EXPECT_EQ(insert.insert_position, 1);
  EXPECT_EQ(insert.paper_size, 1);
  EXPECT_EQ(insert.media_colour, 2);
  EXPECT_EQ(insert.media_type, 11);
  EXPECT_EQ(insert.tray8_inserter, 0);
  // The fields page and second change meaning with the type: for an insert they are the page it
  // follows and the sheet count, for an exception the first and last page.
  EXPECT_EQ(insert.second, 2) << "sheets";
  EXPECT_EQ(insert.page, 4);
  const Kvpf::VPIFPageRecord& exception = pages.Records()[1];
  EXPECT_EQ(exception.type, 4);
  EXPECT_EQ(exception.paper_size, 256);
  EXPECT_EQ(exception.media_colour, 4);
  EXPECT_EQ(exception.media_type, 20);
  EXPECT_EQ(exception.sides, 0);
  EXPECT_EQ(exception.page, 9);
  EXPECT_EQ(exception.second, 9);
  EXPECT_EQ(exception.custom_height, 2970);
  EXPECT_EQ(exception.custom_width, 2100);
  // The 16-byte exception record has no inserter byte, so the field holds this constant and can be
  // told apart from an insert's 0.
  EXPECT_EQ(exception.tray8_inserter, Kvpf::kSPNoTray8Inserter);
  EXPECT_EQ(pages.Records()[2].type, 0);

  bytes = fixture("front-cover-and-exception.hex");
  // Parsing with the same object again replaces the old records: the result is 2 and index 0 is
  // now the cover.
  ASSERT_EQ(pages.Parse(bytes.data(), static_cast<DWORD>(bytes.size())), 2);
  EXPECT_EQ(pages.Records()[0].cover_type, 1);
  EXPECT_EQ(pages.Records()[1].page, 3);
  EXPECT_EQ(pages.Records()[1].second, 7);
  EXPECT_EQ(pages.Records()[1].sides, 2);

  // A length byte below its kind's size: the fields at their places, the
  // next record where the length byte says.
  bytes = fixture("short-length-byte.hex");
  ASSERT_EQ(pages.Parse(bytes.data(), static_cast<DWORD>(bytes.size())), 1);
  EXPECT_EQ(pages.Records()[0].page, 3);
  EXPECT_EQ(pages.Records()[0].second, 7);

  const BYTE terminator_only[] = {1, 2, 3, 4, 0};
  EXPECT_EQ(pages.Parse(terminator_only, 5), 0);
  EXPECT_EQ(pages.Records().size(), 1u) << "the terminator alone";
  bytes = fixture("front-cover-and-exception.hex");
  bytes[5] = 0;
  EXPECT_EQ(pages.Parse(bytes.data(), static_cast<DWORD>(bytes.size())), 0) << "a length byte of 0";
  // Both an empty list and a failure return 0. They differ in the records: an empty list leaves
  // the terminator, a failure leaves nothing.
  EXPECT_TRUE(pages.Records().empty());
}

TEST(Vpif, BookletDropsTheBackCoverThatFollows) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> settings;
    std::vector<BYTE> summary;
    int front, back;
  };
  // In a booklet the back cover straight after a front cover is dropped, and only that one. With
  // front, back, back the first back goes and the second is written, so one of each remains.
  const Case cases[] = {
      {"booklet layout: front and back", {{"BookletLayout", "On"}}, Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 0).End(), 1, 0},
      {"fold without the layout", {{"BookletLayout", "Off"}, {"BookletFinishing", "Fold"}},
       Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 0).End(), 1, 0},
      {"front, back, back: the second back stays", {{"BookletFinishing", "FoldAndStaple"}},
       Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 0).End(), 1, 1},
      {"no booklet: both covers", {}, Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 0).End(), 1, 1},
      {"two front covers are two elements", {}, Summary().Cover(1, 9, 3, 2, 1, 0).Cover(1, 9, 3, 2, 1, 0).End(), 2, 0},
  };
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    // The search strings end in a blank, so opening tags with attributes are counted and closing
    // tags are not.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VpifModel model;
    for (const auto& [k, v] : c.settings) model.features[k] = v;
    const std::string ticket = Ticket(model, c.summary);
    ASSERT_FALSE(ticket.empty());
    EXPECT_EQ(count(ticket, "<cover-front "), c.front);
    EXPECT_EQ(count(ticket, "<cover-back "), c.back);
  }
}

TEST(Vpif, TablesTakeTheLaterOptionAndTheInserterKeyword) {
  VpifModel model;
  // Two paper types with one key: the later one is used; a key above 255
  // can never match a single-byte record key.
  model.Options("PaperType", "SPPaperType",
                {{"Plain", "2", "keyword", "stationery"}, {"Heavy", "2", "keyword", "heavyweight"},
                 {"Film", "258", "keyword", "transparency"}});
  // The Film key 258 is 0x102, whose low byte is 2. Cut to a byte it would match the first cover's
  // media 2 and, as the last option, win over Heavy.
  std::string ticket = Ticket(model, Summary().Cover(1, 9, 3, 2, 1, 0).Cover(2, 9, 3, 2, 1, 1).End());
  EXPECT_NE(ticket.find(">heavyweight</media-type>"), std::string::npos) << ticket;
  EXPECT_EQ(ticket.find("transparency"), std::string::npos);
  // The inserter's key maps to "On": only the interposer; "Off": the media.
  EXPECT_NE(ticket.find("<media-type syntax=\"name\">interposer</media-type>"), std::string::npos);
  EXPECT_EQ(Ticket(model, Summary().Cover(1, 9, 3, 2, 1, 0).End()).find("interposer"), std::string::npos);
}

class VpifJob : public engine_test::SamplePdevTest {};

TEST_F(VpifJob, TicketGoesStraightAheadOfTheJobHeaderWhenEnabled) {
  struct Case {
    const char* setting;
    bool ticket;
  };
  // The setting is compared with case: "On" is not "ON" and gives no ticket.
  const Case cases[] = {{"ON", true}, {"On", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    auto model = std::make_unique<VpifModel>();
    model->features["pfsst_VPIF_SpecialPages"] = c.setting;
    // Here the job code has to fetch the summary through the model, so it must be set before the
    // model is moved into the device.
    model->summary = Summary().Cover(1, 9, 3, 2, 1, 0).End();
    pdev_.SetManager(std::move(model));
    std::string text;
    ASSERT_EQ(OemMakeJobControl(&pdev_, &text, 1, nullptr), 1);
    const size_t uel = text.find("\x1B%-12345X");
    ASSERT_NE(uel, std::string::npos);
    if (c.ticket) {
      // Searching backwards from position 0 can only match at the start, so a result of 0 means
      // that the text begins with the ticket.
      EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vpif ", 0), 0u);
      // The closing tag has seven characters. A distance of 7 from its start to the UEL leaves no
      // room for even a line end between them.
      EXPECT_EQ(text.substr(0, uel).size() - text.substr(0, uel).rfind("</vpif>"), 7u) << "UEL right after the ticket";
    } else {
      EXPECT_EQ(uel, 0u);
    }
    // The job's end has no ticket.
    std::string end;
    OemMakeJobControl(&pdev_, &end, 0, nullptr);
    EXPECT_EQ(end.find("<?xml"), std::string::npos);
  }
}

}  // namespace
