// The sample model's device data: the file pair as the generator writes it,
// the records and lookups the engine reads from it, damaged files, and the
// papers and surface an engine context settles on it.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "OemPDEV.h"
#include "QdvDeviceData.h"
#include "pal/resources.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

using engine_test::DeviceDataPath;

// Checks the QDV reader against the sample model's main file and its companion along two routes.
// The fixture tests open the pair through the printer of a live sample engine, while the damage
// tests load edited byte images with no engine at all. Loading judges the header and the version
// text; fields and records are looked up later, at each read, which is why a damaged pair can load
// and still refuse a record. Records are reached by id, by ordinal or through an item number, and
// are released before the pair they came from. Loading also sets an engine-wide format level, so
// the order of loads matters to code that asks for it.
std::vector<BYTE> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that cannot be opened gives an empty vector rather than an error, so tests that patch
// bytes at fixed offsets first assert a minimum size.
std::vector<BYTE> SampleMain() { return Bytes(LUMENO4200_DEVICE_DATA); }
// The companion has the same path with the last three letters swapped, ddd for cdd, so the macro
// has to end in a three-letter extension.
std::vector<BYTE> SampleCompanion() {
  std::string p = LUMENO4200_DEVICE_DATA;
  return Bytes(p.substr(0, p.size() - 3) + "cdd");
}

// Gives each test a freshly opened pair. Opening it again also puts the engine-wide level back to
// the sample's 1280 after a test that loaded another one.
class DeviceData : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sample_ = std::make_unique<engine_test::SampleEngine>();
    data_ = QdvOpenDeviceData(sample_->printer());
    ASSERT_NE(data_, nullptr);
  }
  // Reverse order of SetUp: the pair was opened on the sample engine's printer, so it is closed
  // while that engine still exists.
  void TearDown() override {
    QdvCloseDeviceData(data_);
    sample_.reset();
  }
  QdvDataFile* main() { return &data_->main; }
  QdvDataFile* companion() { return &data_->companion; }

  std::unique_ptr<engine_test::SampleEngine> sample_;
  QdvDeviceData* data_ = nullptr;
};

// The extension is matched without regard to case, but it has to be the whole end of the path: one
// letter short or a further suffix is refused.
TEST_F(DeviceData, LoadsOnlyADddPathWithItsCompanion) {
  core_test::PutCopy(core_test::kStaging + u"Other.DdD", LUMENO4200_DEVICE_DATA);
  core_test::PutCopy(core_test::kStaging + u"Other.cdd", std::string(LUMENO4200_DEVICE_DATA).replace(
                                                             std::string(LUMENO4200_DEVICE_DATA).size() - 3, 3, "cdd"));
  // Copied without a companion on purpose: this name is well formed, so its refusal comes from the
  // absent partner alone.
  core_test::PutCopy(core_test::kStaging + u"Alone.ddd", LUMENO4200_DEVICE_DATA);
  struct Case {
    std::u16string path;
    WORD status;
  };
  const Case cases[] = {
      {core_test::kStaging + u"Other.DdD", kQdvOk},
      {core_test::kStaging + u"Other.ddd.bak", kQdvBad},
      {core_test::kStaging + u"Other", kQdvBad},
      {core_test::kStaging + u"Other.dd", kQdvBad},
      {core_test::kStaging + u"Alone.ddd", kQdvBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    QdvDataFile m, k;
    EXPECT_EQ(QdvLoadDeviceData(c.path.c_str(), &m, &k), c.status);
    // A pair loads whole or not at all: for Alone.ddd the main file exists, yet it too must be
    // reported as not loaded.
    EXPECT_EQ(m.loaded, c.status == kQdvOk);
    EXPECT_EQ(k.loaded, c.status == kQdvOk);
    // Runs for the refused paths as well, so freeing has to accept a file that never loaded.
    QdvFreeDataFile(&k);
    QdvFreeDataFile(&m);
  }
}

TEST_F(DeviceData, HeaderGivesVersionLevelAndTexts) {
  QdvDataHeader header;
  ASSERT_EQ(QdvReadDataHeader(main(), &header), kQdvOk);
  // Major, minor and revision packed as 8, 8 and 16 bits: 1.1.2304 gives 0x01, 0x01 and 0x0900.
  EXPECT_EQ(main()->version, 0x01010900u);
  EXPECT_EQ(main()->level, 1280u);
  EXPECT_EQ(header.text1, u"ORBEL LUMENO 4200");
  EXPECT_EQ(header.text2, u"Lumeno4200");
  EXPECT_EQ(header.name, u"Lumeno4200.ddd");
  std::u16string cfg;
  ASSERT_TRUE(QdvGetCfgFileName(data_, &cfg));
  // Only the last 15 characters are compared, the backslash and the file name, because the folder
  // before them depends on the sandbox.
  EXPECT_EQ(cfg.substr(cfg.size() - 15), u"\\Lumeno4200.cfg");
}

// The output layer reads the format level of the pair loaded last.
TEST_F(DeviceData, LoadingSetsTheEngineWideLevel) {
  EXPECT_EQ(QdvDeviceDataLevel(), 1280u);
  std::vector<BYTE> level512 = SampleMain();
  ASSERT_GT(level512.size(), 96u);
  // The level is stored high byte first: 0x02 0x00 reads as 512, where the sample's 1280 is 0x05
  // 0x00.
  level512[94] = 0x02, level512[95] = 0x00;
  QdvDataFile m, k;
  ASSERT_EQ(QdvLoadDeviceDataImages(level512, SampleCompanion(), &m, &k), kQdvOk);
  EXPECT_EQ(m.level, 512u);
  EXPECT_EQ(QdvDeviceDataLevel(), 512u);
  QdvFreeDataFile(&k);
  QdvFreeDataFile(&m);
}

// A text the device data names by its number in the string library comes
// from the library of the user's display language where one is installed.
TEST_F(DeviceData, StringLibraryFollowsTheDisplayLanguage) {
  // String 1770 tells the editions apart.
  const struct {
    const char* language;
    const char16_t* edition_text;
  } cases[] = {
      {"1041", u"至急"},
      {"1033", u"Urgent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the open below; the fixture's own pair was opened earlier, so a new one is opened
    // for each language.
    sandbox_.Set("uilanguage", c.language);
    QdvDeviceData* data = QdvOpenDeviceData(sample_->printer());
    ASSERT_NE(data, nullptr);
    QdvRecord* paper = nullptr;
    // Paper 8 takes its name from the string library, but A3 reads the same in both editions, so
    // it shows only that the lookup works, not which library answered.
    ASSERT_EQ(QdvReadRecordById(false, &data->main, &data->companion, 10, 8, &paper), kQdvOk);
    EXPECT_EQ(paper->name, u"A3");
    QdvFreeRecord(&paper, 10);
    HMODULE library = data->main.scratch->default_library;
    WCHAR text[64] = {};
    // A missing library counts as zero characters and fails the check without calling LoadStringW.
    EXPECT_GT(library ? LoadStringW(reinterpret_cast<HINSTANCE>(library), 1770, text, 64) : 0, 0);
    EXPECT_EQ(std::u16string(text), c.edition_text);
    QdvCloseDeviceData(data);
  }
}

// Whatever stands before the colon is ignored, but the colon is required, as are all three
// numbers. The limits are those of the packed form: 255 passes and 256 fails for major, 65535
// passes and 65536 fails for revision.
TEST(DeviceDataVersion, ParsesMajorMinorRevision) {
  struct Case {
    const char* text;
    WORD status;
    DWORD major, minor, revision;
  };
  const Case cases[] = {
      {"QDV device data:1.1.2304", kQdvOk, 1, 1, 2304}, {"v:255.255.65535", kQdvOk, 255, 255, 65535},
      {"no colon 1.1.1", kQdvBad, 0, 0, 0},            {"v:256.1.1", kQdvBad, 0, 0, 0},
      {"v:1.1.65536", kQdvBad, 0, 0, 0},               {"v:1.1", kQdvBad, 0, 0, 0},
      {"v:x.1.1", kQdvBad, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DWORD a = 0, b = 0, r = 0;
    EXPECT_EQ(QdvParseVersionText(c.text, &a, &b, &r), c.status);
    if (c.status == kQdvOk) {
      EXPECT_EQ((a << 24) | (b << 16) | r, (c.major << 24) | (c.minor << 16) | c.revision);
    }
  }
}

// The arguments after the file are field number, element size in bytes and index. Field 27 holds
// the 2-byte elements 1 and 2.
TEST_F(DeviceData, FieldsReadByShape) {
  EXPECT_EQ(QdvGetFieldValue(main(), 27, 2, 0), 1u);
  EXPECT_EQ(QdvGetFieldValue(main(), 27, 2, 1), 2u);
  // An index past the field's count reads element 0.
  EXPECT_EQ(QdvGetFieldValue(main(), 27, 2, 5), 1u);
  std::u16string text;
  EXPECT_EQ(QdvReadFieldText(main(), 28, 0, &text), kQdvOk);
  EXPECT_EQ(text, u"LumenoFax.frm");
  // Texts do not fall back to element 0 as numbers do: an index past the last text is an error.
  EXPECT_EQ(QdvReadFieldText(main(), 28, 1, &text), kQdvBad);
  EXPECT_EQ(QdvReadFieldText(main(), 35, 1, &text), kQdvOk);
  EXPECT_EQ(text, u"LumenoQdvRes.dll");
  // This getter has no status, so 0 can mean a stored zero or a field that does not exist;
  // QdvReadFieldElement tells them apart.
  EXPECT_EQ(QdvGetFieldValue(main(), 42, 2, 0), 0u);
  DWORD value = 7;
  EXPECT_EQ(QdvReadFieldElement(main(), 27, 2, 1, &value), kQdvOk);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(QdvReadFieldElement(main(), 42, 2, 0, &value), kQdvBad) << "no field past 41";
  // The 2 left by the good read above must be gone: a refused read clears the output.
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(QdvReadFieldElement(main(), 27, 3, 0, &value), kQdvBad) << "elements are 1, 2 or 4 bytes";
}

// Two kinds of failure are kept apart. kQdvMissing answers a valid request that finds nothing,
// such as tray 7 of 6 or a kind up to 26 without such a record; kQdvBad answers a request that can
// never be valid, such as ordinal 0, since ordinals start at 1, or kind 27.
TEST_F(DeviceData, RecordsByKindIdAndOrdinal) {
  struct Case {
    const char* name;
    bool by_ordinal;
    WORD kind, key;
    WORD status;
    std::u16string record_name;
  };
  const Case cases[] = {
      {"paper by code", false, 10, 9, kQdvOk, u"A4"},
      {"paper named by the string library", false, 10, 8, kQdvOk, u"A3"},
      {"paper in the companion", false, 10, 27, kQdvOk, u"Envelope DL"},
      {"tray by ordinal", true, 5, 3, kQdvOk, u"Bypass Tray"},
      {"last tray by ordinal", true, 5, 6, kQdvOk, u"Manual Feed"},
      {"ordinal one past the count", true, 5, 7, kQdvMissing, u""},
      {"ordinal 0", true, 5, 0, kQdvBad, u""},
      {"missing id", false, 10, 77, kQdvMissing, u""},
      {"kind 1", false, 1, 1, kQdvMissing, u""},
      {"kind 2", false, 2, 1, kQdvMissing, u""},
      {"kind 26", false, 26, 1, kQdvMissing, u""},
      {"kind 27", false, 27, 1, kQdvBad, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QdvRecord* record = nullptr;
    WORD status = c.by_ordinal ? QdvReadRecordByOrdinal(false, main(), companion(), c.kind, c.key, &record)
                               : QdvReadRecordById(false, main(), companion(), c.kind, c.key, &record);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(record != nullptr, c.status == kQdvOk);
    if (record) {
      EXPECT_EQ(record->name, c.record_name);
    }
    // With -1 the record is released whatever its kind. Refused rows get here too, with the
    // pointer still null.
    QdvFreeRecord(&record, -1);
  }
}

// Each paper links to pairs of sizes: link 0 is the paper size, link 2 the printable area, and the
// margins come through their own call. Papers 9, 1 and 27 have a size pair with equal halves; 262
// has 900 x 1400 and 2970 x 4318, and is the one row with 0xFFFF as default paper.
TEST_F(DeviceData, PaperRecordsCarryTheirSizeLinks) {
  struct Case {
    WORD code;
    QdvSizePair size, margins, printable;
    WORD default_paper;
  };
  const Case cases[] = {
      {9, {{2100, 2970}, {2100, 2970}}, {{42, 42}, {42, 42}}, {{900, 1400}, {2016, 2886}}, 0},
      {1, {{2159, 2794}, {2159, 2794}}, {{64, 42}, {64, 42}}, {{900, 1400}, {2031, 2710}}, 0},
      {27, {{1100, 2200}, {1100, 2200}}, {{50, 50}, {50, 50}}, {{900, 1400}, {2016, 2886}}, 0},
      {262, {{900, 1400}, {2970, 4318}}, {{42, 30}, {42, 60}}, {{800, 1300}, {2886, 4234}}, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    QdvRecord* paper = nullptr;
    WORD kind = 0;
    // The lookup takes the value by address, so the 16-bit code is widened into a DWORD of its own
    // first.
    DWORD code = c.code;
    ASSERT_EQ(QdvLookupItem(false, main(), companion(), 32769, &code, &kind, &paper), kQdvOk);
    EXPECT_EQ(kind, 10);
    QdvSizePair margins{};
    EXPECT_EQ(QdvGetPaperMargins(paper, &margins), kQdvOk);
    EXPECT_EQ(std::memcmp(&paper->links[0], &c.size, sizeof c.size), 0);
    EXPECT_EQ(std::memcmp(&margins, &c.margins, sizeof c.margins), 0);
    EXPECT_EQ(std::memcmp(&paper->links[2], &c.printable, sizeof c.printable), 0);
    EXPECT_EQ(paper->default_paper, c.default_paper);
    QdvFreeRecord(&paper, -1);
  }
  QdvRecord* tray = nullptr;
  ASSERT_EQ(QdvReadRecordById(false, main(), companion(), 5, 2, &tray), kQdvOk);
  QdvSizePair margins{};
  // Margins belong to papers; a record of kind 5 is refused.
  EXPECT_EQ(QdvGetPaperMargins(tray, &margins), kQdvBad);
  // Keys and values are parallel lists, one value for each key.
  EXPECT_EQ(tray->keys, (std::vector<WORD>{9, 8, 11, 5}));
  EXPECT_EQ(tray->values, (std::vector<WORD>{2, 2, 2, 2}));
  QdvFreeRecord(&tray, -1);
}

// Items from 32769 up in this table use the value as the record id: 32769 with 9 becomes kind 10,
// id 9, and without a value id 0. The lower items ignore the value, and mostly keep their own
// number as id, though 276 leads to record 274.
TEST_F(DeviceData, ItemsMapToTheirRecords) {
  struct Case {
    WORD item;
    bool with_value;
    DWORD value;
    WORD kind, id;
  };
  const Case cases[] = {
      {276, false, 0, 4, 274}, {4130, false, 0, 3, 4130}, {4129, false, 0, 4, 4129}, {300, false, 0, 4, 300},
      {1, false, 0, 1, 0},     {32769, true, 9, 10, 9},   {32769, false, 0, 10, 0},  {32770, true, 4, 5, 4},
      {32771, true, 2, 6, 2},  {32779, true, 3, 19, 3},   {4363, false, 0, 4, 4363},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    WORD kind = 0, id = 0;
    QdvMapItemToRecord(c.item, c.with_value ? &c.value : nullptr, &kind, &id);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(id, c.id);
  }
  std::u16string model;
  WORD kind = 0;
  QdvRecord* record = nullptr;
  // Item 259 answers with a text through the optional last argument instead of a record to
  // inspect.
  EXPECT_EQ(QdvLookupItem(false, main(), companion(), 259, nullptr, &kind, &record, &model), kQdvOk);
  EXPECT_EQ(model, u"ORBEL LUMENO 4200");
  // Without a value the item maps to paper id 0, which no record has, so the result is missing
  // rather than bad.
  EXPECT_EQ(QdvLookupItem(false, main(), companion(), 32769, nullptr, &kind, &record), kQdvMissing);
}

// The item decides how the untyped value pointer is read: 4130 as text, 276 as 32 bits, 4129 as 16
// bits, 300 as a float. A caller passing the wrong width would have other bytes compared.
TEST_F(DeviceData, OptionsAreFoundByTheirValue) {
  struct Value {
    DWORD word = 0;
    WORD half = 0;
    float real = 0;
    const char16_t* text;
  };
  struct Case {
    const char* name;
    WORD item;
    int value_kind;  // 0 word, 1 half, 2 float, 3 text
    Value value;
    WORD status;
    std::u16string option;
  };
  const Case cases[] = {
      {"text", 4130, 3, {0, 0, 0, u"COLOR"}, kQdvOk, u"Colour"},
      {"text compared exactly", 4130, 3, {0, 0, 0, u"Color"}, kQdvMissing, u""},
      {"32-bit", 276, 0, {0x102, 0, 0, u""}, kQdvOk, u"Finisher Tray"},
      {"16-bit", 4129, 1, {0, 17, 0, u""}, kQdvOk, u"Top Left"},
      {"float", 300, 2, {0, 0, 0.75f, u""}, kQdvOk, u"Light"},
      {"NaN matches nothing", 300, 2, {0, 0, std::numeric_limits<float>::quiet_NaN(), u""}, kQdvMissing, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers go by the address of their member, while a text is passed as the character pointer
    // itself.
    const void* value = c.value_kind == 0   ? static_cast<const void*>(&c.value.word)
                        : c.value_kind == 1 ? static_cast<const void*>(&c.value.half)
                        : c.value_kind == 2 ? static_cast<const void*>(&c.value.real)
                                            : static_cast<const void*>(c.value.text);
    WORD kind = 0;
    QdvRecord* option = nullptr;
    EXPECT_EQ(QdvLookupItem(false, main(), companion(), c.item, value, &kind, &option), c.status);
    if (option) {
      EXPECT_EQ(option->name, c.option);
      // Item 4130 maps to a kind 3 record and the other items here to kind 4; the option found
      // beneath them reports kind 13 or 14.
      EXPECT_EQ(kind, c.item == 4130 ? 13 : 14);
    }
    QdvFreeRecord(&option, -1);
  }
}

TEST_F(DeviceData, FreeRecordChecksTheKind) {
  QdvRecord* paper = nullptr;
  ASSERT_EQ(QdvReadRecordById(false, main(), companion(), 10, 9, &paper), kQdvOk);
  // A second pointer to the same record, because the refused call below clears the pointer it is
  // given.
  QdvRecord* copy = paper;
  // A wrong kind clears the caller's pointer but must leave the record allocated, or the correct
  // call on the other pointer would free it twice.
  EXPECT_EQ(QdvFreeRecord(&copy, 5), kQdvBad);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(QdvFreeRecord(&paper, 10), kQdvOk);
  EXPECT_EQ(paper, nullptr);
}

// Damaged pairs are refused with status 1, never read past their end.
TEST(DeviceDataDamage, RefusesWhatRunsPastTheEnd) {
  const std::vector<BYTE> good = SampleMain(), companion = SampleCompanion();
  ASSERT_GT(good.size(), 600u);
  auto put32 = [](std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); };
  DWORD fields = 0;
  // The directory follows the field data, so its place depends on the length stored at 224. With
  // 1000 bytes of fields, kind 10's entry would be at 234 + 1000 + 56 + 3 = 1293, behind seven
  // entries of 8 bytes.
  std::memcpy(&fields, good.data() + 224, 4);
  const size_t paper_entry = 234 + fields + 7 * 8 + 3;  // kind 10's directory entry
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
    WORD load, read;
  };
  // The load column shows what is noticed early: only a short header or a bad version text stops
  // the load. The two huge numbers test the bounds arithmetic: in 32 bits, 0xFFFFFF00 plus 0x100
  // wraps to 0 and would look like a valid offset. "broken" is copied with its terminating zero,
  // which ends the text before any digits.
  const Case cases[] = {
      {"header cut short", [](std::vector<BYTE>& b) { b.resize(100); }, kQdvBad, kQdvBad},
      {"directory cut off", [&](std::vector<BYTE>& b) { b.resize(paper_entry); }, kQdvOk, kQdvBad},
      {"field length past the end", [&](std::vector<BYTE>& b) { put32(b, 224, 0x7FFFFFF0); }, kQdvOk, kQdvBad},
      {"index offset past the end", [&](std::vector<BYTE>& b) { put32(b, paper_entry, 0xFFFFFF00); }, kQdvOk,
       kQdvBad},
      {"version unparsable", [](std::vector<BYTE>& b) { std::memcpy(b.data() + 64, "broken", 7); }, kQdvBad, kQdvBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> damaged = good;
    c.damage(damaged);
    QdvDataFile m, k;
    EXPECT_EQ(QdvLoadDeviceDataImages(damaged, companion, &m, &k), c.load);
    QdvRecord* paper = nullptr;
    // Also called after a refused load, where the unloaded pair must answer kQdvBad.
    EXPECT_EQ(QdvReadRecordById(false, &m, &k, 10, 9, &paper), c.read);
    EXPECT_EQ(paper, nullptr);
    QdvFreeDataFile(&k);
    QdvFreeDataFile(&m);
  }
}

// A record cut anywhere (here the manual feed, the companion's last record)
// is refused whole.
TEST(DeviceDataDamage, EveryTruncationOfARecordIsRefused) {
  const std::vector<BYTE> main = SampleMain(), good = SampleCompanion();
  QdvDataFile m, k;
  ASSERT_EQ(QdvLoadDeviceDataImages(main, good, &m, &k), kQdvOk);
  QdvRecord* tray = nullptr;
  // Reading the intact record first proves that id 260 is the manual feed, so the refusals below
  // are due to the cut.
  ASSERT_EQ(QdvReadRecordById(false, &m, &k, 5, 260, &tray), kQdvOk);
  EXPECT_EQ(tray->name, u"Manual Feed");
  QdvFreeRecord(&tray, -1);
  QdvFreeDataFile(&k);
  QdvFreeDataFile(&m);
  for (size_t cut = 1; cut < 40; ++cut) {
    SCOPED_TRACE(cut);
    std::vector<BYTE> damaged(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut));
    // The load still succeeds, since it does not look at the records; the missing bytes show only
    // when the record is read.
    ASSERT_EQ(QdvLoadDeviceDataImages(main, damaged, &m, &k), kQdvOk);
    EXPECT_EQ(QdvReadRecordById(false, &m, &k, 5, 260, &tray), kQdvBad);
    EXPECT_EQ(tray, nullptr);
    // Both files are freed in every pass because the next load fills the same two structures.
    QdvFreeDataFile(&k);
    QdvFreeDataFile(&m);
  }
}

}  // namespace
