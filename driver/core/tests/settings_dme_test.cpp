// Devmode emulation: reading the "DME,1" section of a configuration file and
// the mappings and dmFields rules it answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pal/memory.h"
#include "sandbox.h"
#include "settings/DmeSettings.h"
#include "settings_printer_fixture.h"

using namespace Kvpf;

namespace {

// Drives the devmode emulation settings through configuration files: a test writes one into the
// sandbox, opens it with DmeOpen and checks the groups in the handle or the numbers it answers.
// The Handle type built on this deleter gives the settings back through DmeClose when a test
// leaves its scope, also after a failed ASSERT. In the fixture, Open turns a few section lines
// into a handle and Map asks one group for the driver's number of a value.
struct Closer {
  void operator()(DmeSettings* h) const { DmeClose(h); }
};
using Handle = std::unique_ptr<DmeSettings, Closer>;

class DmeSettingsTest : public pal::test::SandboxTest {
 protected:
  // The section comes last in the file, so an empty string gives a section that is present but has
  // no lines. Calls within a test write over the same path.
  Handle Open(const std::string& section_lines) {
    settings_test::WriteWindowsFile(kPath, "[DEFAULT]\nDuplex.default=duplex_long\n\n[DME,1]\n" + section_lines);
    return Handle(DmeOpen(kPath.c_str()));
  }
  DWORD Map(const Handle& h, WORD group, DWORD windows_value) {
    DWORD driver = 0xFFFFFFFF;
    EXPECT_EQ(DmeMapValue(&h->groups[group], windows_value, &driver), 1);
    return driver;
  }
  const std::u16string kPath = u"C:\\drivers\\Model.cfg";
};

TEST_F(DmeSettingsTest, MissingFileGivesNoHandleAndAFileWithoutTheSectionAnEmptyOne) {
  EXPECT_EQ(DmeOpen(nullptr), nullptr);
  EXPECT_EQ(DmeOpen(u"C:\\drivers\\none.cfg"), nullptr);
  // The bin line stands under [DEFAULT], where it must have no effect: 5 stays 5 below, while the
  // same line under [DME,1] would turn it into 3.
  settings_test::WriteWindowsFile(kPath, "[DEFAULT]\nbin.TRAY2=5\n");
  Handle h(DmeOpen(kPath.c_str()));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->has_section, 0u);
  EXPECT_EQ(h->group_count, 6);
  EXPECT_EQ(Map(h, kDmeBin, 5), 5u) << "built-in items only";
  DmeClose(nullptr);
}

TEST_F(DmeSettingsTest, GroupsStartWithTheirBuiltInValues) {
  Handle h = Open("");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->has_section, 1u);
  struct Case {
    WORD index;
    WORD id;
    SHORT merge, default_value, mode, windows_value;
    size_t items;
  } cases[] = {
      {kDmeFields, 6, -1, -1, -1, -1, 18},  {kDmeCollate, 18, 1, 0, -1, -1, 2}, {kDmeResolution, 14, 1, 0, 0, -1, 0},
      {kDmeBin, 13, 1, 0, -1, 0, 20},       {kDmeMedia, 24, 0, 0, -1, 0, 9},    {kDmeColor, 15, -1, -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const DevmodeEmulationGroup& g = h->groups[c.index];
    EXPECT_EQ(g.id, c.id);
    EXPECT_EQ(g.changed, 0);
    EXPECT_EQ(g.merge, c.merge);
    EXPECT_EQ(g.default_value, c.default_value);
    EXPECT_EQ(g.mode, c.mode);
    EXPECT_EQ(g.windows_value, c.windows_value);
    EXPECT_EQ(g.items.size(), c.items);
  }
  EXPECT_EQ(h->formdb_mode, 0);
}

TEST_F(DmeSettingsTest, NumbersAreDecimalOrHexadecimalAndNothingElse) {
  // A decimal number that is too large is cut to 32 bits, not refused: 4294967297 is 2^32 + 1 and
  // gives 1. The prefix needs a digit after it, and a sign or a leading blank fails the whole
  // text. What value holds after a refusal is left open, so it is not compared.
  struct Case {
    const char16_t* text;
    bool ok;
    DWORD value;
  } cases[] = {
      {u"12", true, 12},         {u"0x1F", true, 31},  {u"0XaB", true, 0xAB}, {u"4294967297", true, 1},
      {u"0x", false, 0},         {u"12a", false, 0},   {u"-1", false, 0},     {u" 1", false, 0},
      {u"", false, 0},           {u"+3", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    DWORD value = 0;
    EXPECT_EQ(DmeParseNumber(c.text, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(DmeSettingsTest, ABinLineMapsTheApplicationsNumberAndShowsInTheBinMap) {
  Handle h = Open("bin.TRAY2=5\n");
  ASSERT_TRUE(h);
  EXPECT_EQ(Map(h, kDmeBin, 5), 3u);
  EXPECT_EQ(Map(h, kDmeBin, 1), 1u);
  EXPECT_EQ(h->groups[kDmeBin].changed, 1);
  DWORD count = 0;
  DWORD* pairs = nullptr;
  ASSERT_EQ(DmeGetBinMap(h.get(), &count, &pairs), 1);
  // count is the number of pairs, not of DWORDs. A pair holds the driver's number first and the
  // application's second, here 3 and 5. The caller releases the array with GlobalFree.
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(pairs[0], 3u);
  EXPECT_EQ(pairs[1], 5u);
  GlobalFree(pairs);
  EXPECT_EQ(DmeGetBinMap(nullptr, &count, &pairs), -1);
}

TEST_F(DmeSettingsTest, BuiltInWindowsBinTableMapsToTheFirstChangedItem) {
  Handle h = Open("bin.WindowsValue=1\n");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->groups[kDmeBin].items.size(), 26u);
  // Several Windows numbers can lead to one driver bin: 14, 8 and 9 to 1, and 5, 6, 11 and 10 to
  // 4, which makes the seven pairs counted below. 7 is in none of them and comes back as it is.
  EXPECT_EQ(Map(h, kDmeBin, 11), 4u);
  EXPECT_EQ(Map(h, kDmeBin, 8), 1u);
  EXPECT_EQ(Map(h, kDmeBin, 7), 7u);
  DWORD count = 0;
  DWORD* pairs = nullptr;
  ASSERT_EQ(DmeGetBinMap(h.get(), &count, &pairs), 1);
  EXPECT_EQ(count, 7u) << "(1,14) (1,8) (1,9) (4,5) (4,6) (4,11) (4,10)";
  GlobalFree(pairs);
}

// Memory that runs out at any allocation of an open: no handle while the
// handle and its built-in lists are made; after that always the handle, each
// list either the one it had or the one it was to become, never a mix; the
// sanitizer build's leak checker sees that nothing is lost either way.
TEST_F(DmeSettingsTest, OutOfMemoryKeepsTheHandleAndThePreviousList) {
  settings_test::WriteWindowsFile(kPath, "[DME,1]\nbin.WindowsValue=1\nbin.TRAY1=40\nmedia.PAPER_THICK=77\n");
  bool had_handle = false, kept_built_in = false, kept_table = false;
  for (long n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    pal::testing::FailAllocationAfter(n);
    Handle h(DmeOpen(kPath.c_str()));
    pal::testing::FailAllocationAfter(-1);
    if (!h) {
      EXPECT_FALSE(had_handle) << "a later failure gave no handle";
      continue;
    }
    had_handle = true;
    const DevmodeEmulationItems& bin = h->groups[kDmeBin].items;
    const size_t size = bin.size();
    // The size tells which of the two bin changes went through: 20 neither, 21 only TRAY1=40, 26
    // only the Windows table, 27 both. An odd size therefore means that the added bin is there.
    const bool table = size == 26 || size == 27;
    ASSERT_TRUE(table || size == 20 || size == 21) << size;
    EXPECT_EQ(Map(h, kDmeBin, 8), table ? 1u : 8u) << "the Windows table is whole or absent";
    const bool added = size % 2 == 1;
    EXPECT_EQ(Map(h, kDmeBin, 40), added ? 1u : 40u) << "the added bin is whole or absent";
    // Sizes 21 and 26 must both turn up over the run. That needs an open that goes on after a
    // failed allocation: if it stopped there, the change applied second could not be present
    // without the first.
    kept_built_in = kept_built_in || size == 21;
    kept_table = kept_table || size == 26;
  }
  EXPECT_TRUE(kept_built_in) << "the built-in bins stay when the table cannot be had";
  EXPECT_TRUE(kept_table) << "the table stays when the added bin cannot be had";
  Handle whole(DmeOpen(kPath.c_str()));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->groups[kDmeBin].items.size(), 27u);
  EXPECT_EQ(Map(whole, kDmeMedia, 77), 514u);
}

TEST_F(DmeSettingsTest, NoChangedBinGivesAnEmptyMap) {
  Handle h = Open("bin.merge=0\n");
  ASSERT_TRUE(h);
  // Both results start with wrong values, so the call has to write the zero count and the null
  // pointer itself. With a null array there is nothing to free.
  DWORD count = 7;
  DWORD* pairs = reinterpret_cast<DWORD*>(1);
  ASSERT_EQ(DmeGetBinMap(h.get(), &count, &pairs), 1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(pairs, nullptr);
}

TEST_F(DmeSettingsTest, MediaFallsBackToTheGroupDefaultOrKeepsTheNumber) {
  Handle with_default = Open("media.default=513\n");
  ASSERT_TRUE(with_default);
  // 999 is not in the media list: with a default line it becomes 513, without one it stays 999. A
  // listed number such as 514 keeps its value even when there is a default.
  EXPECT_EQ(Map(with_default, kDmeMedia, 999), 513u);
  EXPECT_EQ(Map(with_default, kDmeMedia, 514), 514u);
  Handle without = Open("");
  EXPECT_EQ(Map(without, kDmeMedia, 999), 999u);
  Handle windows = Open("media.WindowsValue=1\n");
  EXPECT_EQ(Map(windows, kDmeMedia, 3), 514u);
  EXPECT_EQ(Map(windows, kDmeMedia, 2), 515u) << "the first changed item of number 2";
}

TEST_F(DmeSettingsTest, FieldsAreForcedAndMergedByTheirGroups) {
  // fields is the dmFields value going in, expected the one coming out. A fields line of 1 clears
  // its flag and 2 sets it. A merge of 0 clears the group's flags and 1 sets them; collate merge 2
  // clears DM_COLLATE when the collate argument is 1 and sets it when it is 0. An ignored line
  // leaves the built-in merge in force, 1 for resolution, bin and collate.
  struct Case {
    const char* name;
    std::string lines;
    DWORD fields;
    SHORT collate;
    DWORD expected;
  } cases[] = {
      {"built-in: media cleared, resolution, bin, collate set", "", DM_MEDIATYPE, 0,
       DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE},
      {"media.merge=1 keeps the media type", "media.merge=1\n", DM_MEDIATYPE, 0,
       DM_MEDIATYPE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE},
      {"forced fields", "fields.COPIES=1\nfields.FORMNAME=2\nfields.SCALE=0x2\n", DM_COPIES, 0,
       DM_FORMNAME | DM_SCALE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE},
      {"collate merge 2, collated", "collate.merge=2\ncollate.COLLATE_TRUE=1\n", DM_COLLATE, 1,
       DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE},
      {"collate merge 2, not collated", "collate.merge=2\ncollate.COLLATE_TRUE=1\n", 0, 0,
       DM_COLLATE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE},
      {"collate merge 0 clears", "collate.merge=0\nbin.merge=0\n", DM_COLLATE | DM_DEFAULTSOURCE, 1,
       DM_PRINTQUALITY | DM_YRESOLUTION},
      {"a signed number is ignored", "resolution.merge=-1\n", 0, 0,
       DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE},
      {"bad numbers are ignored", "resolution.merge=0x\nbin.merge=12a\n", 0, 0,
       DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE},
      {"the last line counts, names ignore case", "RESOLUTION.Merge=0\nresolution.merge=3\n", 0, 0,
       DM_DEFAULTSOURCE | DM_COLLATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = Open(c.lines);
    ASSERT_TRUE(h);
    DWORD out = 0;
    ASSERT_EQ(DmeApplyFields(h.get(), c.fields, c.collate, &out), 1);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(DmeSettingsTest, DevmodeValuesAreReplacedByTheDriversNumbers) {
  Handle h = Open("bin.TRAY2=5\ncollate.COLLATE_FALSE=3\nmedia.PAPER_THICK=20\n");
  ASSERT_TRUE(h);
  DEVMODEW dm{};
  dm.dmDefaultSource = 5;
  dm.dmCollate = 3;
  dm.dmMediaType = 20;
  ASSERT_EQ(DmeMapDevmodeValues(h.get(), &dm), 1);
  EXPECT_EQ(dm.dmDefaultSource, 3);
  EXPECT_EQ(dm.dmCollate, 0) << "the collate item keeps its flag, so the first match counts";
  EXPECT_EQ(dm.dmMediaType, 514u);
  EXPECT_EQ(DmeMapDevmodeValues(nullptr, &dm), -1);
  EXPECT_EQ(DmeMapDevmodeValues(h.get(), nullptr), -1);
}

TEST_F(DmeSettingsTest, GroupMergeAndFormDatabaseMode) {
  Handle h = Open("formdb.mode=0x101\nbin.merge=2\n");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->formdb_mode, 1) << "low eight bits";
  SHORT merge = 0;
  EXPECT_EQ(DmeGetGroupMerge(h.get(), kDmeBin, &merge), 1);
  EXPECT_EQ(merge, 2);
  // These two groups start with a merge of -1 and answer -2 here, which a caller can tell from the
  // -1 for a null handle.
  EXPECT_EQ(DmeGetGroupMerge(h.get(), kDmeFields, &merge), -2);
  EXPECT_EQ(DmeGetGroupMerge(h.get(), kDmeColor, &merge), -2);
  EXPECT_EQ(DmeGetGroupMerge(nullptr, kDmeBin, &merge), -1);
}

}  // namespace
