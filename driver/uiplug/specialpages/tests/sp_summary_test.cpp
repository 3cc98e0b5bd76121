// The special-pages list's stored value: the bytes it writes, the values it
// reads back (the decoder's rules, damaged values, values that hold more
// than the list may), the stored setting across a fresh process, and the
// favorites' list beside the sheet's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SPListViewDisplayInfo.h"
#include "SPSummaryDecoder.h"
#include "pal/spooler.h"
#include "sp_fixture.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;
using sp_test::Cover;
using sp_test::Exception;
using sp_test::Fixture;
using sp_test::Insert;

// The count goes in low byte first: 251 gives FB 00 00 00, and 502 would give F6 01 00 00.
std::vector<BYTE> Head(DWORD count) {
  return {BYTE(count), BYTE(count >> 8), BYTE(count >> 16), BYTE(count >> 24)};
}

void Append(std::vector<BYTE>& v, std::initializer_list<BYTE> bytes) {
  v.insert(v.end(), bytes);
}

// A 17-byte insert record with the page number at bytes 11 and 12, low byte first. `length` sets
// only the length byte; the record stays 17 bytes long whatever it says.
std::vector<BYTE> InsertRecord(WORD page, BYTE length = 17) {
  return {3, length, 1, 9, 0, 1, 1, 0, 0, 1, 0, BYTE(page), BYTE(page >> 8), 0, 0, 0, 0};
}
// A 14-byte cover record; the tests below pass kind 1 for a front cover and 2 for a back cover.
// Its length byte says 14, so the next record starts right behind it.
std::vector<BYTE> CoverRecord(BYTE kind) {
  return {kind, 14, 1, 9, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
}

class Summary : public sp_test::SampleTest {
 protected:
  // Copies the bytes out, so a test can keep and compare them whatever the list does to its own
  // buffer afterwards.
  std::vector<BYTE> Serialize() {
    DWORD size = 0;
    const BYTE* bytes = list_->SerializeSummary(size);
    return std::vector<BYTE>(bytes, bytes + size);
  }
  bool Read(CSP_ListViewDisplayInfo* list, std::vector<BYTE> value) {
    // Taken before the call: arguments are evaluated in no fixed order, so value.size() beside the
    // std::move could see a vector already emptied.
    const DWORD size = static_cast<DWORD>(value.size());
    return list->DeserializeSummary(dm(), std::move(value), size);
  }
  // The list written and read back through the stored setting.
  void Store() {
    DWORD size = 0;
    const BYTE* bytes = list_->SerializeSummary(size);
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because the helper returns void.
    ASSERT_EQ(dm()->SetFeatureValue("SpecialPagesSummary", bytes, size), S_OK);
  }
};

// A list without entries still writes the whole block of 8283 bytes. Its count and its terminator
// are zero as well, so no byte stands out.
TEST_F(Summary, AnEmptyListIsAZeroBlock) {
  list_->LoadSummaryFromSettings(dm());
  EXPECT_FALSE(list_->HasEntries());
  const std::vector<BYTE> value = Serialize();
  ASSERT_EQ(value.size(), 8283u);
  EXPECT_TRUE(std::all_of(value.begin(), value.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(Summary, AFrontCoverAndAnExceptionRangeWriteTheirRecords) {
  list_->LoadSummaryFromSettings(dm());
  auto cover = std::make_unique<CSP_CoverElement>("FrontOnly", "A4", "Blue", "Thick", "Printed", "Off",
                                                  "Millimeter", 0, 0, kSPFrontCover, kSPStateSelected);
  list_->GetEntries().push_back(std::move(cover));
  list_->GetEntries().push_back(Exception(3, 7, "DuplexLongEdge"));
  const std::vector<BYTE> value = Serialize();
  const std::vector<BYTE> expected = Fixture("front-cover-and-exception.hex");
  // 35 bytes are the 4-byte count, a 14-byte cover, a 16-byte exception and the terminator. The
  // rest of the block must be zero, which is checked separately below.
  ASSERT_EQ(expected.size(), 35u);
  ASSERT_EQ(value.size(), 8283u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), value.begin()));
  EXPECT_TRUE(std::all_of(value.begin() + 35, value.end(), [](BYTE b) { return b == 0; }));
  // The exception starts at byte 18, behind the count and the cover. Its first page is at offset 8
  // (byte 26) and its last page at offset 10 (byte 28).
  EXPECT_EQ(value[4 + 14 + 8], 3);
  EXPECT_EQ(value[4 + 14 + 10], 7);
}

TEST_F(Summary, FixturesReadAsTheirEntries) {
  Set("DecimalComma", ",");
  struct Case {
    const char* fixture;
    std::vector<std::string> pages, paper;
  } cases[] = {
      {"front-cover-and-exception.hex",
       {"Front Cover", "3-7"},
       {"Printed; A4, Blue, Thick", "Long Edge; A4, White, Plain"}},
      {"count-five-two-records.hex",
       {"4", "9"},
       {"Sheets: 2; Letter, Yellow, Tab Paper 1(1)", "595 x 842 Points, Pink, Custom Type: Custom Type 1"}},
      {"short-length-byte.hex", {"3-7"}, {"A4, White, Plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each fixture starts from an empty list, so neither entries nor a held value carry over from
    // the case before.
    list_->ResetList();
    ASSERT_TRUE(Read(list_, Fixture(c.fixture)));
    std::vector<std::string> pages, paper;
    for (const auto& e : list_->GetEntries()) {
      pages.push_back(pal::ToUtf8(e->GetPagesText(dm())));
      paper.push_back(pal::ToUtf8(e->GetPaperText(dm())));
      // Reading a value directly selects nothing; selecting the first entry belongs to the load
      // from the settings, which a later test checks.
      EXPECT_EQ(e->GetState(), 0);
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(paper, c.paper);
  }
}

// Each damaged value differs from a good one in a single respect, so a failing case points at one
// rule. Damage anywhere gives a count of 0 and no records at all, while a good walk leaves its
// records plus one terminator entry.
TEST_F(Summary, TheDecoderFollowsTheRecordsAndStopsAtDamage) {
  std::vector<BYTE> unknown = Head(1);
  // Fourteen record bytes and a terminator: the length is right, so only the kind can be the
  // reason for refusal.
  Append(unknown, {5, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<BYTE> zero_length = Head(1);
  std::vector<BYTE> cover = CoverRecord(1);
  // With a length of 0 the next record would start where this one does, and a walk that accepted
  // it would never move on.
  cover[1] = 0;
  zero_length.insert(zero_length.end(), cover.begin(), cover.end());
  zero_length.push_back(0);
  std::vector<BYTE> no_end = Head(1);
  cover = CoverRecord(1);
  // The value ends with the cover's last byte, at 18 bytes, so the walk finds nothing where the
  // next kind byte should be.
  no_end.insert(no_end.end(), cover.begin(), cover.end());
  std::vector<BYTE> cut = no_end;
  // Leaves 10 of the cover's 14 bytes, although its length byte still says 14.
  cut.resize(4 + 10);
  std::vector<BYTE> beyond = no_end;
  // Byte 5 is the cover's length byte. The next record would start at 4 + 20 = 24, but the value
  // has only 19 bytes once the zero is added.
  beyond[5] = 20;  // the next record would start past the value
  beyond.push_back(0);
  struct Case {
    const char* name;
    std::vector<BYTE> value;
    DWORD count;
    size_t records;  // with the terminator
  } cases[] = {
      {"five bytes ending in a terminator", {1, 2, 3, 4, 0}, 0, 1},
      {"the head alone", {1, 2, 3, 4}, 0, 0},
      {"a kind byte of 5", unknown, 0, 0},
      {"a length byte of 0", zero_length, 0, 0},
      {"a last record with no room for the terminator", no_end, 0, 0},
      {"a record cut short", cut, 0, 0},
      {"a length byte pointing past the value", beyond, 0, 0},
      {"a short length byte", Fixture("short-length-byte.hex"), 1, 2},
      {"the count says 5", Fixture("count-five-two-records.hex"), 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPDecodedList list;
    list.records.resize(3);  // emptied first
    // The result counts the records found on the walk, not the number in the head: the fixture
    // whose head says 5 gives 2, and the head 1, 2, 3, 4 followed by a terminator gives 0.
    EXPECT_EQ(DecodeSpecialPagesList(list, c.value.data(), static_cast<DWORD>(c.value.size())), c.count);
    ASSERT_EQ(list.records.size(), c.records);
    EXPECT_EQ(list.cursor, 0u);
    // back() is undefined on an empty vector, and the refused values leave no records.
    if (c.records) {
      EXPECT_EQ(list.records.back().kind, kSPRecordEnd);
    }
  }
  // A null pointer must give 0 even when the size claims 100 bytes.
  EXPECT_EQ(DecodeSpecialPagesList(*std::make_unique<SPDecodedList>(), nullptr, 100), 0u);
}

// Checks the decoder's raw codes and numbers without the list in between, so a wrong offset shows
// here and not first as a wrong text.
TEST_F(Summary, DecodedFieldsStandAtTheirPlaces) {
  const std::vector<BYTE> value = Fixture("count-five-two-records.hex");
  SPDecodedList list;
  ASSERT_EQ(DecodeSpecialPagesList(list, value.data(), static_cast<DWORD>(value.size())), 2u);
  const SPDecodedRecord& insert = list.records[0];
  EXPECT_EQ(insert.kind, kSPRecordInsert);
  EXPECT_EQ(insert.insert_option, 1);
  EXPECT_EQ(insert.paper_size, 1);
  EXPECT_EQ(insert.paper_color, 2);
  EXPECT_EQ(insert.paper_type, 11);
  EXPECT_EQ(insert.tray8_inserter, 0);
  EXPECT_EQ(insert.units, 1);
  EXPECT_EQ(insert.quantity, 2);
  EXPECT_EQ(insert.insert_page, 4);
  const SPDecodedRecord& exception = list.records[1];
  EXPECT_EQ(exception.kind, kSPRecordException);
  EXPECT_EQ(exception.paper_size, 256);
  EXPECT_EQ(exception.paper_color, 4);
  EXPECT_EQ(exception.paper_type, 20);
  EXPECT_EQ(exception.duplex, 0);
  EXPECT_EQ(exception.units, 2);
  EXPECT_EQ(exception.first_page, 9);
  EXPECT_EQ(exception.last_page, 9);
  // Lengths are in tenths of a millimetre: 2970 * 72 / 254 is 842 and 2100 * 72 / 254 is 595, the
  // points that the text test expects for this same record.
  EXPECT_EQ(exception.custom_length, 2970);
  EXPECT_EQ(exception.custom_width, 2100);
  EXPECT_EQ(exception.tray8_inserter, kSPNoTray8Inserter) << "no exception has an inserter";
}

// A refused value still counts as read, so Read returns true, but the list must end up empty and
// able to write a full block again. Some cases are damaged records; others are sound records that
// break the list's own limits or its order of covers.
TEST_F(Summary, DamagedValuesAndValuesBeyondTheListReadAsEmpty) {
  // Joins the parts behind a matching count, ends them with a terminator and pads to the block's
  // 8283 bytes, so neither the count nor the size is what gets a value refused.
  auto records = [](std::vector<std::vector<BYTE>> parts) {
    std::vector<BYTE> v = Head(static_cast<DWORD>(parts.size()));
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    v.push_back(0);
    v.resize(std::max<size_t>(v.size(), 8283), 0);
    return v;
  };
  std::vector<std::vector<BYTE>> inserts;
  // 251 inserts take only 4 + 251 * 17 + 1 = 4272 bytes, well inside the block, so it is their
  // number that is one too many.
  for (WORD i = 1; i <= 251; ++i) inserts.push_back(InsertRecord(i));
  // Records of length 3 overlap: each insert's third byte starts the next.
  std::vector<BYTE> overlapping = Head(0);
  while (overlapping.size() + 3 + 17 < 8283) Append(overlapping, {3, 3, 3});
  // The loop stops at 8263 bytes, after 2753 groups of three. The 20 zeros added here give the
  // last insert its full 17 bytes and the walk a terminator, so nothing but the number of inserts
  // is out of bounds.
  overlapping.resize(8283, 0);
  struct Case {
    const char* name;
    std::vector<BYTE> value;
  } cases[] = {
      {"a kind byte of 5", records({CoverRecord(1), {5, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}})},
      {"three covers", records({CoverRecord(1), CoverRecord(2), CoverRecord(2)})},
      {"two front covers", records({CoverRecord(1), CoverRecord(1)})},
      {"a front cover out of place", records({InsertRecord(1), CoverRecord(1)})},
      {"a back cover out of place", records({CoverRecord(2), InsertRecord(1)})},
      {"251 inserts", records(inserts)},
      {"thousands of overlapping inserts", overlapping},
      {"four bytes", {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_->ResetList();
    ASSERT_TRUE(Read(list_, c.value));
    EXPECT_FALSE(list_->HasEntries());
    EXPECT_EQ(list_->GetDecodedCount(), 0u);
    EXPECT_EQ(Serialize().size(), 8283u);
  }
  // The largest list the value holds reads whole.
  inserts.pop_back();
  // Dropping the 251st insert leaves 250, which must be accepted whole: the limit lies exactly
  // between the two.
  list_->ResetList();
  ASSERT_TRUE(Read(list_, records(inserts)));
  EXPECT_EQ(list_->GetEntries().size(), 250u);
  // One front cover first and one back cover last is the order that the refused cover cases break.
  ASSERT_TRUE(Read(list_, records({CoverRecord(1), InsertRecord(3), CoverRecord(2)})));
  EXPECT_EQ(list_->GetEntries().size(), 3u);
}

// Uses the largest list the block has room for, reads it back into a second list and compares
// entry by entry, then pushes the first list beyond its limits.
TEST_F(Summary, AFullListFillsTheBlockAndNothingIsWrittenPastIt) {
  list_->LoadSummaryFromSettings(dm());
  auto& entries = list_->GetEntries();
  entries.push_back(Cover(kSPFrontCover, "BothDifferent"));
  for (int i = 1; i <= 250; ++i) {
    // Exceptions take the even pages 2 to 500 and inserts the odd pages 3 to 501, so no two
    // entries share a page.
    entries.push_back(Exception(2 * i, 2 * i));
    entries.push_back(Insert(2 * i + 1, i));
  }
  entries.push_back(Cover(kSPBackCover, "BothDifferent"));
  std::vector<BYTE> value = Serialize();
  // The sum comes out exactly: 4 for the count, two covers of 14, 250 exceptions of 16, 250
  // inserts of 17 and 1 terminator make 8283.
  ASSERT_EQ(value.size(), 8283u);
  // 502 needs both low bytes of the count: 246 + 1 * 256.
  EXPECT_EQ(value[0] | value[1] << 8, 502);
  EXPECT_EQ(value[8282], 0) << "the terminator is the block's last byte";
  EXPECT_EQ(value[8282 - 14], kSPRecordBackCover);
  CSP_ListViewDisplayInfo* other = List(1);
  ASSERT_TRUE(Read(other, value));
  ASSERT_EQ(other->GetEntries().size(), 502u);
  for (size_t i = 0; i < 502; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(other->GetEntries()[i]->IsDifferent(entries[i].get()));
  }

  // A list grown past its limits by other hands: what does not fit stays
  // out, the terminator stays in the block.
  for (int i = 0; i < 100; ++i) entries.push_back(Exception(900 + i, 900 + i));
  value = Serialize();
  ASSERT_EQ(value.size(), 8283u);
  // The list now has 602 entries, but the count must name the records really written; a larger
  // number would promise records the block does not hold.
  const DWORD written = value[0] | value[1] << 8;
  EXPECT_EQ(written, 502u) << "no further record fits";
}

// Names go into the value as codes, so names that share a code, or have none, cannot come back as
// they were.
TEST_F(Summary, TwoPaperSizesOfOneCodeReadBackAsTheLater) {
  list_->LoadSummaryFromSettings(dm());
  list_->GetEntries().push_back(Cover(kSPFrontCover, "FrontOnly", "Blank", "Tabloid"));
  list_->GetEntries().push_back(Insert(2));
  list_->GetEntries().back()->SetPaperType("NoSuchType");
  std::vector<BYTE> value = Serialize();
  // The size code starts at offset 3 of a record, and the first record starts behind the 4-byte
  // count.
  EXPECT_EQ(value[4 + 3], 3) << "Tabloid's code";
  CSP_ListViewDisplayInfo* other = List(1);
  ASSERT_TRUE(Read(other, value));
  EXPECT_EQ(other->GetEntries()[0]->GetPaperSize(), "Ledger");
  EXPECT_EQ(other->GetEntries()[1]->GetPaperType(), "") << "code 0 names no paper type";
}

TEST_F(Summary, AStoredValueSurvivesAFreshProcessAndLoadsSelected) {
  list_->LoadSummaryFromSettings(dm());
  list_->GetEntries().push_back(Cover(kSPFrontCover, "Both"));
  list_->GetEntries().push_back(Insert(3, 2));
  list_->GetEntries().push_back(Exception(5, 9, "Simplex"));
  list_->GetEntries().push_back(Cover(kSPBackCover, "Both"));
  Store();
  // SetFeatureValue hands the value to the data manager only; this save puts it into the printer's
  // data, where the next check reads it directly.
  ASSERT_EQ(model_->manager()->SaveSettings(model_->printer(), 1), S_OK);
  std::vector<BYTE> stored;
  ASSERT_TRUE(GetPrinterDataBinary(model_->printer(), u"NonDev", u"SpecialPagesSummary_Ex", stored));
  EXPECT_EQ(stored.size(), 8283u);

  // A new process: a fresh manager with the printer's settings and a fresh
  // list.
  model_->Reopen();
  model_->manager()->LoadSettings(model_->printer(), 1, 1, 0);
  // The same list object stands in for a fresh one. Without the reset it would still hold the
  // value just stored, and the load would keep the old entries, as the next test shows.
  list_->ResetList();
  Set("NumberInSequence", "3");
  ASSERT_TRUE(list_->LoadSummaryFromSettings(dm()));
  ASSERT_EQ(list_->GetEntries().size(), 4u);
  EXPECT_TRUE(list_->IsChanged());
  EXPECT_EQ(list_->GetEntries()[1]->GetInsertQuantity(), 2);
  EXPECT_EQ(list_->GetEntries()[2]->GetExceptionDuplex(), "Simplex");
  std::vector<INT> states;
  for (const auto& e : list_->GetEntries()) states.push_back(e->GetState());
  // The two covers are a pair, so selecting the first entry selects the last one too, while the
  // insert and the exception between them stay unselected.
  EXPECT_EQ(states, (std::vector<INT>{kSPStateSelected, 0, 0, kSPStateSelected})) << "the first, with its pair";
  std::string covers;
  dm()->GetValue("CoverOptions", covers);
  EXPECT_EQ(covers, "Both");
  EXPECT_EQ(list_->GetNumberInSequence(), 3);
}

// A load that finds the value the list already holds must leave entries, selection and undo copy
// alone; rebuilding them would throw away the user's undo.
TEST_F(Summary, LoadingTheSameValueAgainKeepsTheList) {
  list_->LoadSummaryFromSettings(dm());
  list_->GetEntries().push_back(Insert(3));
  list_->GetEntries().push_back(Insert(4));
  Store();
  list_->LoadSummaryFromSettings(dm());
  list_->GetEntries()[1]->SetState(kSPStateSelected);
  ASSERT_TRUE(list_->DeleteSelectedEntries(dm()));
  Store();
  // Cleared first, so that a flag set after the load could come only from the load itself.
  list_->SetChanged(false);
  const CSPElement* kept = list_->GetEntries()[0].get();
  ASSERT_TRUE(list_->LoadSummaryFromSettings(dm()));
  EXPECT_FALSE(list_->IsChanged());
  // The same address shows that the entry was not replaced by an equal new one.
  EXPECT_EQ(list_->GetEntries()[0].get(), kept);
  EXPECT_EQ(list_->GetEntries()[0]->GetState(), kSPStateSelected);
  EXPECT_EQ(list_->GetUndoCopy().size(), 2u) << "the undo copy stays";
}

TEST_F(Summary, TheFavoritesListDecodesWithoutTouchingTheSheets) {
  list_->LoadSummaryFromSettings(dm());
  list_->GetEntries().push_back(Insert(3));
  CSP_ListViewDisplayInfo* favorites = List(1);
  // A favorite's value, in the length it was saved in.
  std::vector<BYTE> favorite = Fixture("front-cover-and-exception.hex");
  ASSERT_TRUE(Read(favorites, favorite));
  EXPECT_EQ(favorites->GetEntries().size(), 2u);
  ASSERT_EQ(list_->GetEntries().size(), 1u);
  EXPECT_EQ(list_->GetEntries()[0]->GetInsertPage(), 3);
  // The sheet's list still holds its own full block, not the favorite's 35 bytes.
  EXPECT_EQ(list_->GetHeldValue()->size(), 8283u);
  // False means that nothing new was read, not that the value was refused.
  EXPECT_FALSE(Read(favorites, favorite)) << "the same favorite again";

  // A longer favorite that begins with the shorter one's bytes is another
  // value; so is a shorter one that begins like the held one.
  std::vector<BYTE> longer = favorite;
  // Only zeros behind the terminator are added, so the same two entries come out, yet the
  // different length makes it a new value.
  longer.resize(8283, 0);
  ASSERT_TRUE(Read(favorites, longer));
  EXPECT_EQ(favorites->GetEntries().size(), 2u);
  // The 18 bytes are the count and the front cover. With a terminator behind them the walk ends
  // after one record, whatever the count says.
  std::vector<BYTE> shorter(favorite.begin(), favorite.begin() + 18);
  shorter.push_back(0);
  ASSERT_TRUE(Read(favorites, shorter));
  EXPECT_EQ(favorites->GetEntries().size(), 1u);
}

}  // namespace
