// The data map over the sample model: each adapter class by function id,
// its description of the item and its conversions both ways, in the current
// settings and in a DEVMODE of the caller's.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DdmAdapters.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "datamap_fixture.h"
#include "settings/PrivateDevmode.h"
#include "util/CoreUtil.h"

namespace {

using datamap_test::SampleDataMap;
using Given = std::vector<std::pair<const char*, const char*>>;

// Makes mgr() and Option() public because RunIntegerCases, a free function, calls them on the
// fixture.
class DataMapAdapters : public SampleDataMap {
 public:
  using SampleDataMap::mgr;
  using SampleDataMap::Option;
  // Selects in the order given and resets nothing first, so whatever earlier steps chose for other
  // features stays in force.
  void Apply(const Given& given) {
    for (const auto& [feature, option] : given) Select(feature, option);
  }
  // Reads the current settings, as no DEVMODE is passed. The odd start value comes back when a
  // read leaves its output alone, so that a missing answer cannot pass for a real 0.
  INT Get(WORD id, HRESULT expect = S_OK) {
    INT value = -12345;
    EXPECT_EQ(mgr().DdmGetInteger(nullptr, 0, id, &value), expect) << "id " << id;
    return value;
  }
  std::string Text(WORD id) {
    char buffer[128] = {};
    UINT length = sizeof buffer;
    EXPECT_EQ(mgr().DdmGetStringA(nullptr, 0, id, buffer, &length), S_OK) << "id " << id;
    return buffer;
  }
  // Gives the sample printer a copy of its driver under another name.
  void UseDriverNamed(std::u16string name) {
    // Called with no buffer only to learn the size; the call is meant to fail, so its result is
    // not looked at.
    DWORD needed = 0;
    GetPrinterDriverW(printer(), nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer(), nullptr, 3, driver.data(), needed, &needed));
    // Copies the record but not its strings, which still point into `driver`; that buffer has to
    // live until the driver is added.
    DRIVER_INFO_3W copy = *reinterpret_cast<DRIVER_INFO_3W*>(driver.data());
    copy.pName = name.data();
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&copy), APD_COPY_NEW_FILES));
    // Changing the printer's driver needs administrative access, which a printer opened with
    // defaults may not grant.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE handle = nullptr;
    GetPrinterW(printer(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer(), 2, info.data(), needed, &needed));
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    ASSERT_TRUE(OpenPrinterW(p2->pPrinterName, &handle, &admin));
    // Only the driver name is replaced in the record just read, so the other printer settings are
    // written back as they were.
    p2->pDriverName = name.data();
    EXPECT_TRUE(SetPrinterW(handle, 2, info.data(), 0));
    ClosePrinter(handle);
  }
};

// Integer items: what a read gives for the options given, and what a write
// leaves in the feature.
struct IntegerCase {
  const char* name;
  WORD id;
  // May be empty: the row then starts from what the rows before it left behind.
  Given given;
  HRESULT get_result;
  // Compared only when get_result is S_OK.
  INT get_value;
  INT set_value;
  HRESULT set_result;
  const char* feature;
  // Checked after a failed write too, which shows whether the failure left the feature alone or
  // changed it half way.
  const char* option_after;
};

// Each row selects its options, reads, writes and then looks at the feature. Nothing is undone
// between rows, so moving or removing one can change what a later row reads.
void RunIntegerCases(DataMapAdapters& t, const std::vector<IntegerCase>& cases) {
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.Apply(c.given);
    const INT got = t.Get(c.id, c.get_result);
    if (c.get_result == S_OK) {
      EXPECT_EQ(got, c.get_value);
    }
    // The read comes first because this write usually changes the very feature it looked at.
    EXPECT_EQ(t.mgr().DdmSetInteger(nullptr, 0, c.id, c.set_value), c.set_result);
    EXPECT_EQ(t.Option(c.feature), c.option_after);
  }
}

TEST_F(DataMapAdapters, SimpleMapItemsAreTheDescriptionsMappedFeatures) {
  struct Case {
    WORD id;
    const char* keyword;
    INT input_type;
    UINT byte_size;
    // Counted as an ANSI caller sees it, while byte_size is the stored form: the 64 bytes of wide
    // text are 32 characters, and the font record shrinks from the 92 bytes of LOGFONTW to the 60
    // of LOGFONTA.
    UINT value_size;
    // 0 goes with the four-byte numbers, 1 with text and 2 with font records.
    INT size_class;
  } cases[] = {
      {8, "PaperSize", Kvpf::kDdmPickOne, 4, 4, 0},   {270, "OutputColor", Kvpf::kDdmPickOne, 4, 4, 0},
      {271, "ImageQuality", Kvpf::kDdmPickOne, 4, 4, 0}, {327, "Staple", Kvpf::kDdmPickOne, 4, 4, 0},
      {329, "BindingMargin", Kvpf::kDdmInteger, 4, 4, 0}, {297, "wmText", Kvpf::kDdmText, 64, 32, 1},
      {300, "wmLogfont", Kvpf::kDdmLogfont, 92, 60, 2},  {1855, "wmColor", Kvpf::kDdmInteger, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Kvpf::CDdmAdapter* adapter = mgr().DdmAdapterOf(c.id);
    // The concrete class matters here: another adapter that happened to give the same answers
    // would not do.
    ASSERT_NE(dynamic_cast<Kvpf::CDdmAdapter_SimpleMap*>(adapter), nullptr);
    std::string keyword;
    INT type = -1;
    UINT bytes = 0;
    ASSERT_TRUE(adapter->GetItemInfo(c.id, keyword, &type, &bytes));
    EXPECT_EQ(keyword, c.keyword);
    EXPECT_EQ(type, c.input_type);
    EXPECT_EQ(bytes, c.byte_size);
    INT size_class = -1;
    EXPECT_EQ(mgr().DdmGetValueSize(c.id, &size_class), c.value_size);
    EXPECT_EQ(size_class, c.size_class);
  }
}

TEST_F(DataMapAdapters, SimpleMapConvertsOptionNumbersAndDecimalTexts) {
  // Pick-one items are read and written by the number their option carries, for paper the Windows
  // form number: A3 is 8 and A5 is 11. Integer items carry the number itself as decimal text. The
  // 7 that no staple option carries is refused and leaves "None" selected.
  RunIntegerCases(*this, {
      {"paper by form number", 8, {{"PaperSize", "A3"}}, S_OK, 8, 11, S_OK, "PaperSize", "A5"},
      {"colour", 270, {{"OutputColor", "Gray"}}, S_OK, 1, 3, S_OK, "OutputColor", "Auto"},
      {"quality", 271, {{"ImageQuality", "HighResolution"}}, S_OK, 2, 1, S_OK, "ImageQuality", "HighQuality"},
      {"staple", 327, {{"Staple", "TopLeft"}}, S_OK, 1, 2, S_OK, "Staple", "DualLeft"},
      {"a number no option carries", 327, {{"Staple", "None"}}, S_OK, 0, 7, E_FAIL, "Staple", "None"},
      {"integer item", 329, {{"BindingMargin", "12"}}, S_OK, 12, 25, S_OK, "BindingMargin", "25"},
      {"integer at its maximum", 329, {{"BindingMargin", "30"}}, S_OK, 30, 0, S_OK, "BindingMargin", "0"},
      {"watermark colour", 1855, {{"wmColor", "255"}}, S_OK, 255, 8421504, S_OK, "wmColor", "8421504"},
  });
  // A pick-one item lists the numbers of its options and an integer item just its two bounds, here
  // 0 and 30. Text items and unknown ids have no range.
  struct Range {
    WORD id;
    bool result;
    std::vector<INT> values;
  } ranges[] = {
      {270, true, {3, 2, 1}},
      {8, true, {9, 8, 11, 1, 5, 3, 27, 53, 256}},  // the custom size by the number of a user's size
      {329, true, {0, 30}},
      {297, false, {}},
      {4000, false, {}},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.id);
    // The leftover 99 must be gone afterwards even when the answer is false: the call empties the
    // list before it fails.
    std::vector<INT> values = {99};
    EXPECT_EQ(mgr().DdmGetValueRange(r.id, values), r.result);
    EXPECT_EQ(values, r.values);
  }
}

TEST_F(DataMapAdapters, SimpleMapTextItemsCrossTheAnsiCodePage) {
  EXPECT_EQ(Text(297), "CONFIDENTIAL");
  // The 8 counts bytes in the code page, where the umlaut takes one; the option holds the same
  // word in UTF-8, where it takes two.
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 297, "Entw\xfc" "rfe", 8), S_OK);  // code page 1252
  EXPECT_EQ(Option("wmText"), "Entw\xc3\xbcrfe");
  EXPECT_EQ(Text(298), "Entw\xfc" "rfe");  // the stamp name list is the same item

  char small[8] = {};
  // The eight letters lack room for their terminator. The count reported back is the item's full
  // 32, not the 9 this text would need.
  UINT length = sizeof small;
  EXPECT_EQ(mgr().DdmGetStringA(nullptr, 0, 297, small, &length), E_FAIL);
  EXPECT_EQ(length, 32u) << "the needed count is reported";
  // One character more than the 32 the item holds. This write and the one with a null text must
  // both leave the earlier word in place.
  std::string long_text(33, 'x');
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 297, long_text.c_str(), 33), E_FAIL);
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 297, nullptr, 3), E_FAIL);
  EXPECT_EQ(Option("wmText"), "Entw\xc3\xbcrfe");

  const WCHAR* first = nullptr;
  const WCHAR* second = nullptr;
  ASSERT_EQ(mgr().DdmGetStringPtr(nullptr, 0, 297, &first), S_OK);
  ASSERT_EQ(mgr().DdmGetStringPtr(nullptr, 0, 297, &second), S_OK);
  // Comparing the pointers, not the texts, is what shows that the second call made no new copy.
  EXPECT_EQ(first, second) << "an equal text is pooled once";
  EXPECT_EQ(std::u16string(first), u"Entw\u00fcrfe");
  EXPECT_EQ(mgr().DdmGetStringPtr(nullptr, 0, 329, &first), E_FAIL) << "not a text item";
}

TEST_F(DataMapAdapters, SimpleMapLogfontItemKeepsTheWideRecord) {
  // Zeroed at the start because the whole record is compared in the end, bytes behind the face
  // name's terminator included.
  Kvpf::LOGFONTA in{};
  in.lfHeight = -40;
  in.lfWeight = 700;
  in.lfItalic = 1;
  in.lfCharSet = 1;
  std::strcpy(in.lfFaceName, "Caf\xe9 Sans");
  ASSERT_EQ(mgr().DdmSetLogfontA(300, &in), S_OK);
  // Reading the wide form in between shows that the code page byte 0xE9 was turned into the
  // character U+00E9, not just stored and handed back.
  LOGFONTW wide{};
  ASSERT_EQ(mgr().DdmGetLogfontW(300, &wide), S_OK);
  EXPECT_EQ(wide.lfHeight, -40);
  EXPECT_EQ(wide.lfWeight, 700);
  EXPECT_EQ(wide.lfItalic, 1);
  EXPECT_EQ(std::u16string(wide.lfFaceName), u"Caf\u00e9 Sans");
  Kvpf::LOGFONTA out{};
  ASSERT_EQ(mgr().DdmGetLogfontA(300, &out), S_OK);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

  // A face the ANSI field cannot hold whole is cut at a character boundary.
  std::u16string face(31, u'\u3042');
  std::copy(face.begin(), face.end(), wide.lfFaceName);
  // The copy above fills units 0 to 30 and writes no terminator of its own.
  wide.lfFaceName[31] = 0;
  // Comes after the conversions above, which count on code page 1252. In 932 each of these
  // characters takes two bytes: 15 of them fill 30 of the field's 32 bytes, and a 16th would leave
  // no room for the terminator.
  sandbox_.Set("codepage", "932");
  Kvpf::LogfontWToA(wide, out);
  EXPECT_EQ(std::strlen(out.lfFaceName), 30u) << "15 double-byte characters and the terminator";
  EXPECT_EQ(mgr().DdmGetLogfontA(329, &out), E_FAIL) << "not a font item";
}

TEST_F(DataMapAdapters, DevmodeRecordAdaptersWorkOnTheGivenOrThePublicDevmode) {
  devmode_.dmPrintQuality = -4;
  devmode_.dmYResolution = 600;
  devmode_.dmPaperWidth = static_cast<SHORT>(0xA000);  // read unsigned
  devmode_.dmPaperLength = 2970;
  // The top bit makes this a negative INT when item 6 hands it out, hence the cast in the table
  // below.
  devmode_.dmFields = 0x80000003;
  std::u16string name = u"Lumeno";
  std::copy(name.begin(), name.end(), devmode_.dmDeviceName);
  std::u16string form = u"A4";
  std::copy(form.begin(), form.end(), devmode_.dmFormName);
  // Item 14 joins two fields, the print quality in the upper half and the Y resolution added to
  // it: -4 * 65536 + 600. Items 20 and 21 give the same two fields singly and keep the sign.
  struct Case {
    WORD id;
    INT value;
  } reads[] = {{2, 0x0401}, {3, 0x0612}, {6, static_cast<INT>(0x80000003)}, {14, -4 * 65536 + 600},
               {20, -4},    {21, 600},   {10, 0xA000},                      {9, 2970}};
  for (const Case& c : reads) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Get(c.id), c.value);
  }
  EXPECT_EQ(Text(1), "Lumeno");
  EXPECT_EQ(Text(19), "A4");

  // Only the upper half is used: 300 becomes the quality, and the 17 below it is dropped.
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 14, 300 * 65536 + 17), S_OK);
  EXPECT_EQ(devmode_.dmPrintQuality, 300);
  EXPECT_EQ(devmode_.dmYResolution, 600) << "the Y resolution is not the quality's";
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 21, 0x12345), S_OK);
  // The field has sixteen bits, so the leading 1 of 0x12345 is lost without an error.
  EXPECT_EQ(devmode_.dmYResolution, 0x2345);
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 2, 7), S_OK) << "accepted and ignored";
  EXPECT_EQ(devmode_.dmSpecVersion, 0x0401);
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 1, "Other", 5), S_OK) << "accepted and ignored";
  EXPECT_EQ(Text(1), "Lumeno");
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 19, "Letter", 6), S_OK);
  EXPECT_EQ(std::u16string(devmode_.dmFormName), u"Letter");
  // The field has 32 units, so 31 characters are the most it can take. The refused name must not
  // leave a part of itself behind, which the next check shows.
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 19, std::string(32, 'F').c_str(), 32), E_FAIL)
      << "no room for the terminator";
  EXPECT_EQ(std::u16string(devmode_.dmFormName), u"Letter");

  // From here on the items work on a DEVMODE of the caller's, and the public one must keep its own
  // width.
  DEVMODEW given{};
  given.dmFields = 5;
  INT fields = 0;
  EXPECT_EQ(mgr().DdmGetInteger(&given, sizeof given, 6, &fields), S_OK);
  EXPECT_EQ(fields, 5);
  EXPECT_EQ(mgr().DdmSetInteger(&given, sizeof given, 10, 2100), S_OK);
  EXPECT_EQ(given.dmPaperWidth, 2100);
  EXPECT_EQ(devmode_.dmPaperWidth, static_cast<SHORT>(0xA000));

  // With neither a given nor a public DEVMODE there is nothing to read or write, so both
  // directions must fail, even for fields whose writes otherwise succeed.
  mgr().SetPublicDevmode(nullptr);
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 6, 1), E_FAIL) << "no DEVMODE at all";
  EXPECT_EQ(mgr().DdmGetInteger(nullptr, 0, 14, &fields), E_FAIL);
  // Puts the fixture's DEVMODE back so that the manager is not left without one.
  mgr().SetPublicDevmode(&devmode_);
}

// Four ids give the same number. Each accepts a write and ignores it, which only the second read
// can show, as the write itself answers S_OK.
TEST_F(DataMapAdapters, DriverVersionIsPackedIntoSixteenBits) {
  for (WORD id : {258, 257, 8204, 1793}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Get(id), 25345);
    EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, id, 1), S_OK);
    EXPECT_EQ(Get(id), 25345);
  }
}

TEST_F(DataMapAdapters, PrintTypeSeesJobTypeAsKindAndFormPrinting) {
  // Item 334 numbers the kinds of job from 0, normal, to 5, fax, and refuses 6. Item 336 asks of
  // the same feature only whether it is form printing, so writing 0 there must not turn a secure
  // or delayed job into a normal one.
  RunIntegerCases(*this, {
      {"normal to fax", 334, {{"JobType", "NormalPrint"}}, S_OK, 0, 5, S_OK, "JobType", "Fax"},
      {"secure", 334, {{"JobType", "SecurePrint"}}, S_OK, 1, 2, S_OK, "JobType", "SamplePrint"},
      {"mailbox", 334, {{"JobType", "SaveToMailBox"}}, S_OK, 3, 4, S_OK, "JobType", "DelayedPrint"},
      {"out of range", 334, {{"JobType", "NormalPrint"}}, S_OK, 0, 6, E_FAIL, "JobType", "NormalPrint"},
      {"no form printing leaves the kind", 336, {{"JobType", "SecurePrint"}}, S_OK, 0, 0, S_OK, "JobType",
       "SecurePrint"},
      // The sample prints no forms: the write fails in the manager, and the
      // adapter answers success all the same.
      {"form printing on a model without forms", 336, {{"JobType", "DelayedPrint"}}, S_OK, 0, 1, S_OK, "JobType",
       "DelayedPrint"},
  });
  std::vector<INT> range;
  EXPECT_TRUE(mgr().DdmGetValueRange(334, range));
  EXPECT_EQ(range, (std::vector<INT>{0, 1, 2, 3, 4, 5})) << "the sample can fax";
  EXPECT_TRUE(mgr().DdmGetValueRange(336, range));
  EXPECT_EQ(range, (std::vector<INT>{0, 1}));
}

TEST_F(DataMapAdapters, OneOptionSeenAsSeveralNumbers) {
  // Each pair of ids looks at one feature from two sides, so a write through one must respect what
  // the other stands for. Turning accounting on while "UseTool" is selected keeps the tool, and
  // turning the tool off falls back to "Standard", not to "None". Meaningless numbers differ by
  // item: offset answers success and changes nothing, accounting fails.
  RunIntegerCases(*this, {
      // Offset: per job or set (331) and, without those, per page or collation (474).
      {"offset per set", 331, {{"OffsetStacking", "None"}}, S_OK, 0, 1, S_OK, "OffsetStacking", "OffsetPerJob"},
      {"offset page while per job", 474, {{"OffsetStacking", "OffsetPerJob"}}, S_OK, 0, 1, S_OK, "OffsetStacking",
       "OffsetPerJob"},
      {"offset off", 331, {{"OffsetStacking", "OffsetPerJob"}}, S_OK, 1, 0, S_OK, "OffsetStacking", "None"},
      {"offset meaningless value", 331, {{"OffsetStacking", "None"}}, S_OK, 0, 9, S_OK, "OffsetStacking", "None"},
      // Watermark printing: transparency (1287) and background (1338).
      {"transparent", 1287, {{"WatermarkOptions", "Foreground"}}, S_OK, 0, 1, S_OK, "WatermarkOptions",
       "Transparency"},
      {"background", 1338, {{"WatermarkOptions", "Transparency"}}, S_OK, 0, 1, S_OK, "WatermarkOptions",
       "Background"},
      {"not background", 1338, {{"WatermarkOptions", "Background"}}, S_OK, 1, 0, S_OK, "WatermarkOptions",
       "Foreground"},
      {"foreground stays", 1287, {{"WatermarkOptions", "Foreground"}}, S_OK, 0, 0, S_OK, "WatermarkOptions",
       "Foreground"},
      // Accounting on (5203) and by the tool (5186).
      {"accounting on", 5203, {{"AccountingSystem", "None"}}, S_OK, 0, 1, S_OK, "AccountingSystem", "Standard"},
      {"on keeps the tool", 5203, {{"AccountingSystem", "UseTool"}}, S_OK, 1, 1, S_OK, "AccountingSystem",
       "UseTool"},
      {"tool off falls back", 5186, {{"AccountingSystem", "UseTool"}}, S_OK, 1, 0, S_OK, "AccountingSystem",
       "Standard"},
      {"tool off while standard", 5186, {{"AccountingSystem", "Standard"}}, S_OK, 0, 0, S_OK, "AccountingSystem",
       "Standard"},
      {"accounting meaningless value", 5203, {{"AccountingSystem", "None"}}, S_OK, 0, 2, E_FAIL,
       "AccountingSystem", "None"},
  });
  std::vector<INT> range;
  EXPECT_TRUE(mgr().DdmGetValueRange(331, range));
  // The lists are compared element by element, so their order counts: for 331 the 2 comes before
  // the 1, for 474 it is the other way round.
  EXPECT_EQ(range, (std::vector<INT>{0, 2, 1}));
  EXPECT_TRUE(mgr().DdmGetValueRange(474, range));
  EXPECT_EQ(range, (std::vector<INT>{0, 1, 2}));
}

TEST_F(DataMapAdapters, FinishingAndLayout) {
  // Several rows lean on the one before. The punch edge is kept in "2Staple", the feature that
  // also places two staples: writing 771 sets "P_L_L_T", which the next row reads back as 771
  // before it writes 257 for "P_T_L_R". Reading 4 for two-up likewise needs the "Regular_Vert"
  // left by the row that turned pages per sheet off. Switching the punch off changes the hole
  // feature and not the edge.
  RunIntegerCases(*this, {
      {"punch two holes", 445, {{"PunchHoleInMenu", "None"}}, S_OK, 0, 1, S_OK, "PunchHoleInMenu", "4Hole"},
      {"punch read back", 445, {{"PunchHoleInMenu", "4Hole"}}, S_OK, 1, 0, S_OK, "PunchHoleInMenu", "2Hole"},
      {"punch meaningless value", 445, {{"PunchHoleInMenu", "2Hole"}}, S_OK, 0, 4, E_FAIL, "PunchHoleInMenu",
       "2Hole"},
      {"no tab coil punch", 1360, {{"PunchHoleInMenu", "4Hole"}}, S_OK, 0, 0, S_OK, "PunchHoleInMenu", "4Hole"},
      {"pages per sheet off", 264, {{"MultipleUp", "None"}, {"ImageOrder", "Converse_Horz"}}, S_OK, 0, 4, S_OK,
       "ImageOrder", "Regular_Vert"},
      {"two up, vertical", 264, {{"MultipleUp", "2Up"}}, S_OK, 4, 6, S_OK, "ImageOrder", "Converse_Vert"},
      {"four up, converse", 264, {{"MultipleUp", "4Up"}, {"ImageOrder", "Converse_Horz"}}, S_OK, 2, 7, E_FAIL,
       "MultipleUp", "4Up"},
      // Punch edge: no punch reads 0 whatever the edge.
      {"punch edge without punch", 344, {{"PunchHoleInMenu", "None"}, {"2Staple", "P_T_L_R"}}, S_OK, 0, 771, S_OK,
       "2Staple", "P_L_L_T"},
      {"punch edge on the top", 344, {{"PunchHoleInMenu", "2Hole"}}, S_OK, 771, 257, S_OK, "2Staple", "P_T_L_R"},
      {"punch edge off", 344, {{"PunchHoleInMenu", "4Hole"}}, S_OK, 257, 0, S_OK, "PunchHoleInMenu", "None"},
      {"punch edge meaningless", 344, {{"PunchHoleInMenu", "4Hole"}}, S_OK, 257, 5, E_FAIL, "2Staple", "P_T_L_R"},
      // Mixed sizes are off in the sample: mixed-size staples read 0 and are
      // written all the same.
      {"mixed staple", 342, {{"StapleInMenu", "Staple2"}}, S_OK, 0, 1, S_OK, "StapleInMenu", "Staple1"},
      {"mixed staple off", 342, {{"StapleInMenu", "Staple2"}}, S_OK, 0, 9, S_OK, "StapleInMenu", "Off"},
      // Staple edge: kind and position as one code.
      {"one staple top right", 326, {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}, S_OK, 260, 771, S_OK,
       "StapleInMenu", "Staple2"},
      {"two staples on the left", 326, {{"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}}, S_OK, 771, 257, S_OK,
       "2Staple", "P_T_L_R"},
      {"staples off", 326, {{"StapleInMenu", "Staple2"}}, S_OK, 257, 0, S_OK, "StapleInMenu", "Off"},
      // Four staples: the model has none, so the kind's write fails and the
      // mixed-size write before it has already set the kind off.
      {"four staples on a model without", 326, {{"StapleInMenu", "Staple1"}}, S_OK, 260, 2313, E_FAIL,
       "StapleInMenu", "Off"},
      {"staple code unknown", 326, {{"StapleInMenu", "Off"}}, S_OK, 0, 775, E_FAIL, "StapleInMenu", "Off"},
      {"booklet", 321, {{"PageLayout", "Poster"}}, S_OK, 1, 2, S_OK, "PageLayout", "Booklet"},
      {"poster under PCL", 321, {{"PageLayout", "Booklet"}}, S_OK, 2, 1, S_OK, "PageLayout", "Poster"},
      // Mixed pages: portrait 1, landscape 2 on a family of plain gradation.
      {"mixed pages turned", 328, {{"MixPageOrientation", "Portrait"}}, S_OK, 1, 2, S_OK, "MixPageOrientation",
       "Landscape"},
      {"mixed pages upright", 328, {{"MixPageOrientation", "Landscape"}}, S_OK, 2, 0, S_OK, "MixPageOrientation",
       "Portrait"},
  });
  INT value = 0;
  EXPECT_EQ(mgr().DdmGetInteger(nullptr, 0, 343, &value), S_OK) << "mixed sizes off: no mixed-size punching";
  EXPECT_EQ(value, 0);
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 343, 1), S_OK) << "accepted and ignored";
  // The counts and lists below depend on the model: a code the sample cannot do must be missing
  // here, as the write of 2313 failed above.
  std::vector<INT> staples;
  EXPECT_TRUE(mgr().DdmGetValueRange(326, staples));
  EXPECT_EQ(staples.size(), 23u) << "no four-staple codes";
  std::vector<INT> orientations;
  EXPECT_TRUE(mgr().DdmGetValueRange(328, orientations));
  EXPECT_EQ(orientations, (std::vector<INT>{2, 1})) << "not a family of inverted gradation";
  std::vector<INT> layouts;
  EXPECT_TRUE(mgr().DdmGetValueRange(321, layouts));
  EXPECT_EQ(layouts, (std::vector<INT>{0, 2, 1})) << "poster for QDV";
  std::vector<INT> range;
  EXPECT_TRUE(mgr().DdmGetValueRange(445, range));
  EXPECT_EQ(range, (std::vector<INT>{0, 2, 1}));
}

TEST_F(DataMapAdapters, JobAndIdentity) {
  // Hour and minute share one number, hour * 256 + minute: 2350 is 9 * 256 + 46. Writing hour 11
  // keeps the 46 and gives 2862; writing minute 5 keeps the 9 and gives 2309. A hexadecimal text
  // is understood but written back in decimal, 0x0A1E as 2590.
  RunIntegerCases(*this, {
      {"delayed hour", 451, {{"DelayedPrintTime", "2350"}}, S_OK, 9, 11, S_OK, "DelayedPrintTime", "2862"},
      {"delayed minute", 452, {{"DelayedPrintTime", "2350"}}, S_OK, 46, 5, S_OK, "DelayedPrintTime", "2309"},
      {"delayed written in hexadecimal", 451, {{"DelayedPrintTime", "0x0A1E"}}, S_OK, 10, 10, S_OK,
       "DelayedPrintTime", "2590"},
  });
  // The low byte of the 2590 that the last row left: 10 * 256 + 30.
  EXPECT_EQ(Get(452), 30);
  EXPECT_EQ(Text(435), "1");
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 435, "42", 2), S_OK);
  EXPECT_EQ(Option("MailboxNumber"), "42");
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 435, "123456", 6), E_FAIL) << "five characters at most";
  EXPECT_EQ(Text(259), "Orbel Lumeno 4200") << "the printer's driver";
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 259, "x", 1), S_OK);
  // The model name holds a driver name of up to 32 characters.
  for (size_t length : {32u, 33u}) {
    SCOPED_TRACE(length);
    // The fixed part is 18 characters long, so the padding brings the name to exactly 32 or 33.
    std::string name = "Orbel Lumeno 4200 " + std::string(length - 18, 'x');
    // An ASSERT inside the helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(UseDriverNamed(pal::ToUtf16(name)));
    char buffer[64] = {};
    // Ample for both names, so the failure at 33 comes from the item's own limit and not from the
    // caller's buffer.
    UINT size = sizeof buffer;
    EXPECT_EQ(mgr().DdmGetStringA(nullptr, 0, 259, buffer, &size), length <= 32 ? S_OK : E_FAIL);
    if (length <= 32) {
      EXPECT_EQ(std::string(buffer), name);
    }
  }
  EXPECT_EQ(Get(5137), 0) << "the sample's model id is no number";
  EXPECT_EQ(Get(5126), 516);
  EXPECT_EQ(Get(5153), 1) << "QDV";
}

TEST_F(DataMapAdapters, PasswordsTravelProtectedOrOneWay) {
  // "MailboxPassword" allows 8 characters.
  INT size_class = -1;
  // Two ids reach the same password. The protected form takes more room than the password itself,
  // 13 against the 9 that hold 8 plain characters and a terminator.
  EXPECT_EQ(mgr().DdmGetValueSize(1858, &size_class), 13u);
  EXPECT_EQ(size_class, 1);
  EXPECT_EQ(mgr().DdmGetValueSize(29185, &size_class), 9u);
  EXPECT_EQ(mgr().DdmGetValueSize(5159, &size_class), 17u) << "the secure print passcode allows 12";

  const std::string protected_form = Kvpf::EncodeProtectedString("4711");
  // An empty form would make the write and the comparison below prove nothing.
  ASSERT_FALSE(protected_form.empty());
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 1858, protected_form.c_str(), static_cast<UINT>(protected_form.size())),
            S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "4711");
  EXPECT_EQ(Text(1858), protected_form) << "never the plain text";
  // A program that reads all settings and writes them back must not damage the password, so the
  // protected form has to be accepted just as it was handed out.
  const std::string read = Text(1858);
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 1858, read.c_str(), static_cast<UINT>(read.size())), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "4711") << "a read written back changes nothing";

  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 29185, "2468", 4), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "2468");
  // The read succeeds with an empty text instead of failing.
  EXPECT_EQ(Text(29185), "") << "a plain password is not given back";
  // Follows from the empty read: a caller that writes back what it read would otherwise wipe the
  // password.
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 29185, "", 0), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "2468") << "an empty text keeps the password";
}

TEST_F(DataMapAdapters, ImageAndMarking) {
  // The level item answers 2 while saving is on; a write of 3 succeeds but leaves the feature as
  // it is, since this engine has no levels. The stamp scale is counted in tenths, so 150 reads as
  // 1500, and of a written 1234 only 123 is kept.
  RunIntegerCases(*this, {
      // The sample's engine has one toner-saving level ("pfsst_TonerSave" Off).
      {"toner save on", 1320, {{"TonerSave", "Off"}}, S_OK, 0, 1, S_OK, "TonerSave", "On"},
      {"toner save level of an engine without levels", 29199, {{"TonerSave", "On"}}, S_OK, 2, 3, S_OK, "TonerSave",
       "On"},
      {"toner save off", 1320, {{"TonerSave", "On"}}, S_OK, 1, 0, S_OK, "TonerSave", "Off"},
      {"stamp colour is the watermark colour", 301, {{"wmColor", "16711680"}}, S_OK, 16711680, 255, S_OK, "wmColor",
       "255"},
      {"stamp scale in tenths", 1856, {{"wmScale", "150"}}, S_OK, 1500, 1234, S_OK, "wmScale", "123"},
  });
  // Item 298 writes the very feature that item 297 maps, so the stamp and the watermark share one
  // text.
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 298, "DRAFT", 5), S_OK);
  EXPECT_EQ(Option("wmText"), "DRAFT");
}

TEST_F(DataMapAdapters, OutputAndBindingPaperSizes) {
  // The PCL models fit pages to the output paper only on request.
  ASSERT_NO_FATAL_FAILURE(SpeakPdl("PCL"));
  // 267 means "same as the paper" and has two causes: the option says so, or fitting is off. The
  // rows form a chain. Writing 267 turns the fitting off, so the next row reads 267 although "A5"
  // is selected; writing 1 there selects "Letter" and turns the fitting on, so the row after that
  // reads 1. Numbers that fit no paper are accepted without effect.
  RunIntegerCases(*this, {
      {"same as the paper", 262, {{"OutputPaperSize", "SameAsPaperSize"}, {"FitToNewPage", "On"}}, S_OK, 267, 8,
       S_OK, "OutputPaperSize", "A3"},
      {"fitted to A3", 262, {}, S_OK, 8, 267, S_OK, "FitToNewPage", "Off"},
      {"not fitted reads the paper's own", 262, {{"OutputPaperSize", "A5"}}, S_OK, 267, 1, S_OK, "OutputPaperSize",
       "Letter"},
      {"a number no paper carries", 262, {}, S_OK, 1, 4711, S_OK, "OutputPaperSize", "Letter"},
      {"book size", 29280, {{"FinishingSize", "A4"}}, S_OK, 9, 11, S_OK, "FinishingSize", "A5"},
      {"body paper", 29277, {{"BodyPaperSize", "Letter"}}, S_OK, 1, 9, S_OK, "BodyPaperSize", "A4"},
      {"cover paper", 29299, {{"CoverPaperSize", "A3"}}, S_OK, 8, 11, S_OK, "CoverPaperSize", "A5"},
      {"cover paper of no paper size", 29299, {{"CoverPaperSize", "A3"}}, S_OK, 8, 4711, S_OK, "CoverPaperSize", "A3"},
  });
  EXPECT_EQ(Option("FitToNewPage"), "On") << "a size written turns the fitting on";
  std::vector<INT> range;
  EXPECT_TRUE(mgr().DdmGetValueRange(262, range));
  // The list opens with 267 and then follows the paper list without its last two entries, 53 and
  // 256.
  EXPECT_EQ(range, (std::vector<INT>{267, 9, 8, 11, 1, 5, 3, 27}));
  // The perfect-binding papers are chosen among the paper sizes.
  EXPECT_TRUE(mgr().DdmGetValueRange(29299, range));
  // Of the paper sizes only 256, the custom size, is left out, and there is no 267 as these items
  // cannot follow the paper.
  EXPECT_EQ(range, (std::vector<INT>{9, 8, 11, 1, 5, 3, 27, 53}));
}

TEST_F(DataMapAdapters, PrinterSetUpAndTrayPapers) {
  // 273 stands for a tray whose paper is "*Undefined", and 28 does the same for an unknown paper
  // type. Widths and lengths are finer in the feature by a factor of 100: "297000" reads as 2970,
  // and 2100 is written as "210000". The rows without options read what an earlier row or the
  // sample itself set. The last tray 1 rows and the tray composition are used again after the
  // table.
  RunIntegerCases(*this, {
      {"tray 1 holds A4", 6145, {{"PaperSize_Tray1", "A4"}}, S_OK, 9, 8, S_OK, "PaperSize_Tray1", "A3"},
      {"tray 1 emptied", 6145, {}, S_OK, 8, 273, S_OK, "PaperSize_Tray1", "*Undefined"},
      {"tray 2 holds A3", 6146, {}, S_OK, 8, 1, S_OK, "PaperSize_Tray2", "Letter"},
      {"tray 1 long edge first", 6160, {{"PaperDirection_Tray1", "LEF"}}, S_OK, 1, 2, S_OK, "PaperDirection_Tray1",
       "SEF"},
      {"tray 1 plain paper", 6175, {{"PaperType_Tray1", "Plain"}}, S_OK, 1, 2, S_OK, "PaperType_Tray1", "Thick"},
      {"tray 2 of an unknown type", 6176, {{"PaperType_Tray2", "Vellum"}}, S_OK, 28, 28, S_OK, "PaperType_Tray2",
       "*Undefined"},
      {"tray 1 width", 6190, {{"PaperWidth_Tray1", "297000"}}, S_OK, 2970, 2100, S_OK, "PaperWidth_Tray1", "210000"},
      {"tray 1 length", 6205, {{"PaperLength_Tray1", "210000"}}, S_OK, 2100, 1480, S_OK, "PaperLength_Tray1",
       "148000"},
      {"four trays", 4357, {{"TrayComposition", "4Tray"}}, S_OK, 0, 1, S_OK, "TrayComposition", "4TrayHC"},
      {"memory", 4355, {{"InstalledMemory", "1GB"}}, S_OK, 1, 2, S_OK, "InstalledMemory", "2GB"},
      {"tray query", 5199, {{"GetTrayInfomation", "On"}}, S_OK, 1, 0, S_OK, "GetTrayInfomation", "Off"},
  });
  // A free size of the tray's width and length, shorter side first.
  ASSERT_EQ(mgr().DdmSetInteger(nullptr, 0, 6145, 275), S_OK);
  // Width 210000 and length 148000 come from the table's rows, so changing those rows changes this
  // text.
  EXPECT_EQ(Option("PaperSize_Tray1"), "*Size:148000,210000");
  EXPECT_EQ(Get(6145), 275);
  // The high-capacity module takes trays 3 and 4; trays 5 and 6 are back.
  EXPECT_EQ(Get(6147), 273);
  // The table left "4TrayHC" selected; the checks that follow need the plain four-tray module.
  Select("TrayComposition", "4Tray");
  EXPECT_EQ(Get(6149), 273) << "tray 5 of the four-tray module";
  // 0 differs from the 273 above, which belongs to a tray that exists but has no defined paper.
  EXPECT_EQ(Get(6152), 0) << "a slot without a tray";

  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 8209, "192.168.0.10", 12), S_OK);
  // One address is seen through two ids. Item 8209 accepts either family when written, but each id
  // reads back only its own and gives an empty text, with success, for the other.
  EXPECT_EQ(Text(8209), "192.168.0.10");
  EXPECT_EQ(Text(8213), "") << "not an IPv6 address";
  EXPECT_EQ(mgr().DdmSetStringA(nullptr, 0, 8209, "fe80::10", 8), S_OK);
  EXPECT_EQ(Text(8213), "fe80::10");
  EXPECT_EQ(Text(8209), "") << "not an IPv4 address";
  // No custom forms on the sample printer: empty places.
  EXPECT_EQ(Get(5889), 0);
  EXPECT_EQ(Text(5929), "");
}

TEST_F(DataMapAdapters, SeparatorsMarginsProfilesColourAndFonts) {
  // Separator sheets and centre margins are items of the PostScript and PCL
  // models only.
  ASSERT_NO_FATAL_FAILURE(SpeakPdl("PCL"));
  // Item 1313 set to 1 while separators are already on leaves their kind alone. The centre margin
  // rows run on from each other: "On" reads 0 through 1292, whose 1 then selects "Auto", and a 5
  // written to 1291 changes nothing. The default font size is counted in tenths, so "10.5" reads
  // as 105 and 120 is written as "12.0", with its decimal; the header size is a whole number.
  RunIntegerCases(*this, {
      // One option seen as two numbers: 1313 separators at all, 441 printed.
      {"separator sheets printed", 441, {{"SeparatorOptions", "None"}}, S_OK, 0, 1, S_OK, "SeparatorOptions",
       "Printed"},
      {"separator sheets blank", 1313, {{"SeparatorOptions", "None"}}, S_OK, 0, 1, S_OK, "SeparatorOptions", "Blank"},
      {"separator sheets as they are", 1313, {}, S_OK, 1, 1, S_OK, "SeparatorOptions", "Blank"},
      {"separator number of no row", 1313, {{"SeparatorOptions", "None"}}, S_OK, 0, 2, E_FAIL, "SeparatorOptions",
       "None"},
      {"centre margin on", 1291, {{"CenterMargin", "Off"}}, S_OK, 0, 1, S_OK, "CenterMargin", "On"},
      {"centre margin on stays", 1291, {}, S_OK, 1, 5, S_OK, "CenterMargin", "On"},
      {"centre margin automatic", 1292, {}, S_OK, 0, 1, S_OK, "CenterMargin", "Auto"},
      {"monitor profile", 1305, {{"ProfileInputImage", "None"}}, S_OK, 0, 1, S_OK, "ProfileInputImage", "Monitor"},
      {"no profile", 1304, {{"ProfileInputImage", "FileName"}}, S_OK, 1, 0, S_OK, "ProfileInputImage", "None"},
      {"colour temperature", 287, {{"ProColorTemperature", "6500K"}}, S_OK, 1, 2, S_OK, "ProColorTemperature",
       "9300K"},
      {"gamma", 288, {{"ProGammaCorrection", "Standard"}}, S_OK, 2, 0, S_OK, "ProGammaCorrection", "Lightest"},
      {"gamma beyond the table", 288, {}, S_OK, 0, 5, E_FAIL, "ProGammaCorrection", "Lightest"},
      {"header line height", 359, {{"HFFontSize", "12"}}, S_OK, 12, 14, S_OK, "HFFontSize", "14"},
      {"default font size in tenths", 385, {{"FontSetupNotAppFontSize", "10.5"}}, S_OK, 105, 120, S_OK,
       "FontSetupNotAppFontSize", "12.0"},
  });
}

TEST_F(DataMapAdapters, RequisiteFeaturesAnswerOnlyWhatTheDescriptionLeavesOut) {
  // The sample maps the paper, the colour mode and the quality itself.
  auto* requisite = dynamic_cast<Kvpf::CDdmAdpt_RequisiteFeatures*>(mgr().DdmAdapterOf(1318));
  ASSERT_NE(requisite, nullptr);
  std::vector<WORD> ids;
  requisite->GetFunctionIds(ids);
  // The exact list shows that no id the description maps itself is answered here a second time.
  EXPECT_EQ(ids, (std::vector<WORD>{1318, 383, 1355}));
  EXPECT_EQ(Get(1318), 0);
  // The write is accepted and dropped: the read after it still gives the fixed 0.
  EXPECT_EQ(mgr().DdmSetInteger(nullptr, 0, 383, 5), S_OK);
  EXPECT_EQ(Get(383), 0);
  std::vector<INT> range;
  EXPECT_TRUE(mgr().DdmGetValueRange(1355, range));
  EXPECT_EQ(range, std::vector<INT>{0});
}

TEST_F(DataMapAdapters, FirstAdapterOfAnIdKeepsItAndListsRepeatIt) {
  // The description's paper item is registered before the fixed answers.
  EXPECT_NE(dynamic_cast<Kvpf::CDdmAdapter_SimpleMap*>(mgr().DdmAdapterOf(8)), nullptr);
  std::vector<WORD> ids;
  mgr().DdmGetFunctionIds(ids);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 297), 1);
  // An id no adapter holds.
  EXPECT_EQ(mgr().DdmAdapterOf(4000), nullptr);
  INT value = 0;
  EXPECT_EQ(mgr().DdmGetInteger(nullptr, 0, 4000, &value), E_FAIL);
  EXPECT_EQ(mgr().DdmGetValueSize(4000, nullptr), 0u);
  std::vector<INT> range = {1};
  EXPECT_FALSE(mgr().DdmGetValueRange(4000, range));
  // The 1 put in beforehand must be gone, so a caller that overlooks the false result finds no
  // stale values.
  EXPECT_TRUE(range.empty());
}

TEST_F(DataMapAdapters, AGivenDevmodeIsWrittenInsteadOfTheCurrentSettings) {
  // A whole DEVMODE of the caller's as the core makes it: public part, the
  // core's own private part, then the plug-in's part.
  std::vector<BYTE> copy = pal::printcore::CoreDevmode(core_->unknown);
  copy.insert(copy.end(), part_.bytes.begin(), part_.bytes.end());
  // Taken only after the insert, which may move the vector's storage and leave an earlier pointer
  // dangling.
  auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
  // The public part states how many private bytes follow it. Without this the appended plug-in
  // part would lie outside the DEVMODE's own stated size.
  dm->dmDriverExtra = static_cast<WORD>(dm->dmDriverExtra + part_.bytes.size());
  const DWORD size = static_cast<DWORD>(copy.size());
  ASSERT_EQ(mgr().DdmSetInteger(dm, size, 334, 1), S_OK);
  INT kind = -1;
  ASSERT_EQ(mgr().DdmGetInteger(dm, size, 334, &kind), S_OK);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(Option("JobType"), "NormalPrint") << "the current settings are untouched";
  // Items 334 and 262 are read both ways, since a write that landed in both places would pass the
  // checks on the copy alone.
  EXPECT_EQ(Get(334), 0);
  // The paper adapters alike, with their two-feature writes.
  ASSERT_EQ(mgr().DdmSetInteger(dm, size, 262, 11), S_OK);
  INT output = -1;
  ASSERT_EQ(mgr().DdmGetInteger(dm, size, 262, &output), S_OK);
  // Reading 11 and not 267 takes both features of the write, the size and the fitting, to have
  // arrived in the copy.
  EXPECT_EQ(output, 11);
  EXPECT_EQ(Get(262), 267);
  EXPECT_EQ(Option("FitToNewPage"), "Off");
  const std::string book = Option("FinishingSize");
  // If the book size were A5 already, a stray write of 11 to the current settings could not be
  // noticed below.
  ASSERT_NE(book, "A5");
  ASSERT_EQ(mgr().DdmSetInteger(dm, size, 29280, 11), S_OK);
  ASSERT_EQ(mgr().DdmGetInteger(dm, size, 29280, &output), S_OK);
  EXPECT_EQ(output, 11);
  EXPECT_EQ(Option("FinishingSize"), book);
}

}  // namespace
