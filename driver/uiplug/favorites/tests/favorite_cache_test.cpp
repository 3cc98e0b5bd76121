// The favorites' working copy and export file on the sample printer: the
// file's hex names and comment lines, a favorite carried from one queue to
// a second queue of the driver and refused by a queue of another driver,
// passcodes kept out of the file both ways, a failed export that leaves the
// old file, and the cache's lookups, selection and deletion after renames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FavoriteDataCache.h"
#include "controls_fixture.h"
#include "favorites_fixture.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using favorites_test::kSelection;

const std::u16string kFile = core_test::kStaging + u"Report.kvq";

std::u16string Key(const std::u16string& file, const char16_t* section, const char16_t* key) {
  char16_t buffer[512] = {};
  GetPrivateProfileStringW(section, key, u"<none>", buffer, 512, file.c_str());
  return buffer;
}

// The call fills the buffer with names that end in a null, one after another, and returns their
// length without the closing null. For "Header" and "Duplex" that is 14: the first name ends at 6,
// the second starts at 7 and ends at 13, and start becomes 14, which ends the loop. Names keep
// their order in the file, so callers can compare order as well as content.
std::vector<std::u16string> Sections(const std::u16string& file) {
  std::u16string buffer(4096, u'\0');
  const DWORD length = GetPrivateProfileSectionNamesW(buffer.data(), 4096, file.c_str());
  std::vector<std::u16string> names;
  for (size_t start = 0; start < length;) {
    const size_t end = buffer.find(u'\0', start);
    if (end == start) break;
    names.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Gives a test its own printer model and clears the favorite features, which are reached through a
// static call and so outlive a single model. Clearing them both before and after keeps what one
// test enabled from reaching the next.
class FavoriteCache : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<Model>(kSelection);
  }
  void TearDown() override {
    model_.reset();
    CUICmd_Favorite::ResetFavoriteFeatures();
  }
  IDataMgr& Data() { return model_->Data(); }
  // Builds an entry that has not been renamed: Name and StoredName start out equal. Tests that
  // need a rename change Name alone afterwards. The entry exists in memory and is in no store.
  static std::unique_ptr<FavoriteEntry> Entry(const std::u16string& name, FavoriteSettings settings = {},
                                              const std::u16string& comment = u"") {
    auto entry = std::make_unique<FavoriteEntry>();
    entry->Name = entry->StoredName = name;
    entry->Comment = comment;
    entry->Settings = std::move(settings);
    return entry;
  }
  std::vector<std::string> Names(const CFavoriteDataCache& cache) {
    std::vector<std::string> out;
    for (const auto& entry : cache.GetEntries()) out.push_back(WideToUtf8(entry->Name));
    return out;
  }
  std::unique_ptr<Model> model_;
};

// Four hex digits stand for one UTF-16 unit, not for one character, so U+1F600 becomes its
// surrogate pair d83d and de00. These cases must hold in both directions.
TEST_F(FavoriteCache, NamesAndCommentLinesAreHexEncoded) {
  struct Case {
    std::u16string text, encoded;
  } cases[] = {
      {u"A", u"0041"}, {u"AB", u"00410042"}, {u"", u""}, {u"\u30ab\u25a0", u"30ab25a0"}, {u"\U0001F600", u"d83dde00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(CFavoriteINIFileInfo::EncodeHex(c.text), c.encoded);
    EXPECT_EQ(CFavoriteINIFileInfo::DecodeHex(c.encoded), c.text);
  }
  // Decoding takes groups of four and stops at the first bad or short one, keeping what came
  // before. In "00410x42" the group 0041 gives A and 0x42 ends the run; "zz410042" fails in its
  // first group, so the valid 0042 after it is not picked up. Upper-case digits are accepted.
  struct Decoding {
    std::u16string encoded, text;
  } decodings[] = {{u"30AB", u"\u30ab"}, {u"004", u""}, {u"00410x42", u"A"}, {u"zz410042", u""}};
  for (const auto& d : decodings) {
    SCOPED_TRACE(WideToUtf8(d.encoded));
    EXPECT_EQ(CFavoriteINIFileInfo::DecodeHex(d.encoded), d.text);
  }
}

// A 0x or 0X prefix switches to base 16, so 0XfF is 15 * 16 + 15 = 255. A sign counts as another
// character, which makes -3 read as 0, and a prefix with no digits is 0 too. A result of 0
// therefore does not tell a real zero from unreadable text.
TEST_F(FavoriteCache, NumbersAreReadUpToTheFirstOtherCharacter) {
  struct Case {
    std::u16string text;
    LONG value;
  } cases[] = {{u"12", 12}, {u"0x10", 16}, {u"0XfF", 255}, {u"7mm", 7}, {u"", 0}, {u"abc", 0}, {u"-3", 0}, {u"0x", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(CFavoriteDataCache::ParseNumber(c.text), c.value);
  }
}

// A comment is split at CR LF and nowhere else; a lone LF stays inside its line and is encoded
// with it. Text that ends in CR LF yields a last empty line, which is what lets the reader restore
// the trailing break.
TEST_F(FavoriteCache, TheExportFileHoldsTheHeaderTheCommentLinesAndOneSectionPerSetting) {
  struct Case {
    std::u16string comment;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"", {u""}},
      {u"a\r\nb\r\nc", {u"0061", u"0062", u"0063"}},
      {u"one line\nno CR LF", {CFavoriteINIFileInfo::EncodeHex(u"one line\nno CR LF")}},
      {u"ends\r\n", {CFavoriteINIFileInfo::EncodeHex(u"ends"), u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.comment));
    auto entry = Entry(u"A", {{"Duplex", u"DuplexShortEdge"}, {"Copies", u"3"}}, c.comment);
    ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*entry));
    EXPECT_EQ(Key(kFile, u"Header", u"Model Name"), core_test::kDriverName);
    EXPECT_EQ(Key(kFile, u"Header", u"Sel Name"), u"0041");
    EXPECT_EQ(Key(kFile, u"Header", u"CustomizeID"), u"<none>") << "not a customized package";
    EXPECT_NE(Key(kFile, u"Header", u"Lang"), u"<none>");
    EXPECT_NE(Key(kFile, u"Header", u"DRVVersion"), u"<none>");
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Key(kFile, u"Sel Comment", (u"String" + Utf8ToWide(std::to_string(i + 1))).c_str()), c.lines[i]);
    // The key after the last line must be absent. As the cases share one file and the three-line
    // comment comes before a one-line one, this also shows that an export replaces the old content
    // instead of merging into it.
    EXPECT_EQ(Key(kFile, u"Sel Comment", (u"String" + Utf8ToWide(std::to_string(c.lines.size() + 1))).c_str()),
              u"<none>");
    // Copies precedes Duplex although the entry above names Duplex first: the section order does
    // not follow the initializer.
    EXPECT_EQ(Sections(kFile), (std::vector<std::u16string>{u"Header", u"Sel Comment", u"Copies", u"Duplex"}));
    EXPECT_EQ(Key(kFile, u"Duplex", u"Keyword"), u"DuplexShortEdge");

    FavoriteEntry read;
    ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).ReadFavoritesFile(read));
    EXPECT_EQ(read.Comment, c.comment);
  }
}

TEST_F(FavoriteCache, AFavoriteTravelsToASecondQueueOfTheDriverAndNotToAnotherDriver) {
  auto entry = Entry(u"Report \u65e5\u672c", {{"Duplex", u"DuplexLongEdge"}, {"WatermarkText", u"\u793e\u5916\u79d8"}},
                     u"weekly\r\nfor the board");
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*entry));

  // Same driver, different queue name: the match must rest on the driver and not on the queue.
  Model second(kSelection, u"Lumeno (second floor)");
  CFavoriteINIFileInfo there(kFile, second.Data());
  ASSERT_TRUE(there.IsFileForThisPrinter());
  FavoriteEntry read;
  ASSERT_TRUE(there.ReadFavoritesFile(read));
  EXPECT_EQ(read.Name, entry->Name);
  // The file carries one name, and reading puts it in both fields, so an imported entry starts as
  // not renamed.
  EXPECT_EQ(read.StoredName, entry->Name);
  EXPECT_EQ(read.Comment, entry->Comment);
  EXPECT_EQ(read.Settings, entry->Settings) << "values beyond the code page survive too";

  Model other(kSelection, u"Lumeno 5300", u"Orbel Lumeno 5300");
  EXPECT_FALSE(CFavoriteINIFileInfo(kFile, other.Data()).IsFileForThisPrinter());
}

TEST_F(FavoriteCache, AFileWithoutTheDriversHeaderDoesNotMatch) {
  struct Case {
    const char* what;
    const char16_t* key;
    const char16_t* value;
    bool matches;
  } cases[] = {
      {"as written", nullptr, nullptr, true},
      {"no model name", u"Model Name", nullptr, false},
      {"another model name", u"Model Name", u"Orbel Lumeno 4200 PS", false},
      {"model name in other case", u"Model Name", u"orbel lumeno 4200", false},
      {"a customization on a plain package", u"CustomizeID", u"ACME-01", false},
      {"another version and language", u"DRVVersion", u"1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh for each case so that one case's edit does not carry over into the next.
    ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*Entry(u"A")));
    // A null value removes the key, which is how the "no model name" case is made; a null key
    // leaves the file as exported.
    if (c.key) WritePrivateProfileStringW(u"Header", c.key, c.value, kFile.c_str());
    EXPECT_EQ(CFavoriteINIFileInfo(kFile, Data()).IsFileForThisPrinter(), c.matches);
  }
}

TEST_F(FavoriteCache, PasscodesNeverEnterOrLeaveAnExportFile) {
  auto entry = Entry(u"Secure", {{"SecurePassword", u"4711"}, {"Duplex", u"DuplexLongEdge"}});
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*entry));
  EXPECT_EQ(Sections(kFile), (std::vector<std::u16string>{u"Header", u"Sel Comment", u"Duplex"}));
  // Searches the whole text, so the digits would be found under any other section or key as well.
  EXPECT_EQ(core_test::ReadText(kFile).find("4711"), std::string::npos);

  // A file written elsewhere that carries one: the passcode is not taken.
  WritePrivateProfileStringW(u"SecurePassword", u"Keyword", u"4711", kFile.c_str());
  FavoriteEntry read;
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).ReadFavoritesFile(read));
  // Comparing the whole set shows two things: the passcode is dropped, and its section neither
  // fails the read nor costs the other settings.
  EXPECT_EQ(read.Settings, (FavoriteSettings{{"Duplex", u"DuplexLongEdge"}}));
}

TEST_F(FavoriteCache, AFailedExportLeavesTheOldFileAndAnEmptyPathWritesNothing) {
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*Entry(u"Old")));
  const std::string before = core_test::ReadText(kFile);
  // Without the printer's information the header cannot be written.
  HANDLE printer = Data().GetPrinterHandle();
  Data().SetPrinterHandle(nullptr);
  EXPECT_FALSE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*Entry(u"New")));
  Data().SetPrinterHandle(printer);
  EXPECT_EQ(core_test::ReadText(kFile), before);
  // The temporary file beside the target must not be left behind by the failed export.
  EXPECT_EQ(GetFileAttributesW((kFile + u".tmp").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_FALSE(CFavoriteINIFileInfo(u"", Data()).WriteFavoritesFile(*Entry(u"New")));
  EXPECT_FALSE(CFavoriteINIFileInfo(core_test::kStaging + u"missing\\x.kvq", Data()).WriteFavoritesFile(*Entry(u"N")));
}

TEST_F(FavoriteCache, ReadingShortensLongNamesAndFailsOnMissingParts) {
  // "FavoriteNameEdit" takes 32 bytes of the device code page.
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).WriteFavoritesFile(*Entry(std::u16string(40, u'x'))));
  FavoriteEntry read;
  ASSERT_TRUE(CFavoriteINIFileInfo(kFile, Data()).ReadFavoritesFile(read));
  EXPECT_EQ(read.Name, std::u16string(32, u'x'));

  FavoriteEntry kept;
  kept.Name = u"kept";
  // With an empty name the read fails before it touches the caller's entry, so the old name
  // survives.
  WritePrivateProfileStringW(u"Header", u"Sel Name", u"", kFile.c_str());
  EXPECT_FALSE(CFavoriteINIFileInfo(kFile, Data()).ReadFavoritesFile(kept));
  EXPECT_EQ(kept.Name, u"kept");

  FavoriteEntry partial;
  core_test::PutText(kFile,
                     "[Header]\r\nModel Name=Orbel Lumeno 4200\r\nSel Name=0041\r\n[Empty]\r\n[Duplex]\r\n"
                     "Keyword=DuplexLongEdge\r\n");
  EXPECT_FALSE(CFavoriteINIFileInfo(kFile, Data()).ReadFavoritesFile(partial)) << "an empty section";
  // Unlike the empty name, this failure comes after the name has been stored, so a false result
  // can leave the entry half filled. Callers must not use it then.
  EXPECT_EQ(partial.Name, u"A");
  EXPECT_TRUE(partial.Settings.empty());
}

TEST_F(FavoriteCache, FillListsTheStoredFavoritesAndSelectsTheOneInUse) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Mine"));
  ASSERT_TRUE(command.SetComment(u"Mine", 0, u"my own"));
  // The stored selection counts when name and ID both match an entry and the favorite is
  // unchanged. "Mine" with ID 0 is index 3, but with ID 16 it matches nothing and falls back to 0,
  // as does a selection marked as changed.
  struct Case {
    const char* changed;
    const char16_t* name;
    const char* id;
    LONG current;
  } cases[] = {{"False", u"Mine", "0", 3},
               {"True", u"Mine", "0", 0},
               {"False", u"Two-Sided A3 on A4", "16", 2},
               {"False", u"Mine", "16", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name) + " " + c.changed);
    CFavoriteDataCache cache(Data());
    ASSERT_TRUE(cache.Fill());
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"Standard", "Previous Settings", "Two-Sided A3 on A4", "Mine"}));
    EXPECT_EQ(cache.GetEntry(3)->Comment, u"my own");
    EXPECT_EQ(cache.GetEntry(0)->Comment, u"The printer's default settings");
    ASSERT_EQ(Data().SetValue("IsFavoriteChanged", c.changed), S_OK);
    ASSERT_EQ(Data().SetValueW("FavoriteCurrentSelName", c.name), S_OK);
    ASSERT_EQ(Data().SetValue("FavoriteCurrentSelID", c.id), S_OK);
    // Filling the cache does not settle the selection here: the three values are set after Fill
    // and take effect through this call.
    cache.InitCurrentSelection();
    EXPECT_EQ(cache.GetCurrent(), c.current);
  }
}

TEST_F(FavoriteCache, AppendingAUsedNameSelectsTheNewEntry) {
  CFavoriteDataCache cache(Data());
  ASSERT_TRUE(cache.Fill());
  cache.SetCurrent(1);
  cache.Append(Entry(u"Imported"));
  EXPECT_EQ(cache.GetCurrent(), 1);
  cache.Append(Entry(u"Standard"));
  // Imported took index 3 and left the selection alone; the second Standard lands at 4 and becomes
  // current because its name was already in use.
  EXPECT_EQ(cache.GetCurrent(), 4);
  EXPECT_TRUE(cache.NameExists(u"Imported"));
  EXPECT_FALSE(cache.NameExists(u"imported"));
  EXPECT_TRUE(cache.Exists(u"Standard", 1));
  // ID 2 does exist, but on another entry: name and ID must match on the same one.
  EXPECT_FALSE(cache.Exists(u"Standard", 2));
  EXPECT_EQ(cache.FindIndex(u"Standard", 0), 4);
  // An unknown favorite gives 0, the same as a hit on the first entry. Exists is the call that
  // tells them apart.
  EXPECT_EQ(cache.FindIndex(u"Nothing", 0), 0);
  FavoriteNames names;
  FavoriteIDs ids;
  cache.CollectNamesAndIds(names, ids);
  EXPECT_EQ(ids, (FavoriteIDs{1, 2, 16, 0, 0}));
}

TEST_F(FavoriteCache, DeletingGoesByTheStoredNameAfterRenames) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  ASSERT_TRUE(command.CreateUserFavorite(u"B"));
  ASSERT_EQ(Data().SetValueW("FavoriteCurrentSelName", u"B"), S_OK);
  ASSERT_EQ(Data().SetValue("FavoriteCurrentSelID", "0"), S_OK);
  {
    CFavoriteDataCache cache(Data());
    ASSERT_TRUE(cache.Fill());
    // A becomes C, then B becomes A; deleting the new A deletes B.
    cache.GetEntry(3)->Name = u"C";
    // The shown name A now belongs to the entry stored as B, while the store still has its own A.
    // Deleting by the shown name would remove the wrong favorite.
    cache.GetEntry(4)->Name = u"A";
    cache.SetCurrent(4);
    ASSERT_TRUE(cache.DeleteCurrent());
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"Standard", "Previous Settings", "Two-Sided A3 on A4", "C"}));
    EXPECT_EQ(cache.GetCurrent(), 0) << "the default favorite";
    EXPECT_TRUE(command.IsExistOfType(u"A", 0));
    EXPECT_FALSE(command.IsExistOfType(u"B", 0));
    std::u16string selected;
    // The stored selection named B, which is gone, so the deletion has to move it to the default
    // as well.
    ASSERT_EQ(Data().GetValueW("FavoriteCurrentSelName", selected), S_OK);
    EXPECT_EQ(selected, u"Standard");

    // The renamed one deleted stays deleted.
    cache.SetCurrent(3);
    ASSERT_TRUE(cache.DeleteCurrent());
    EXPECT_FALSE(command.IsExistOfType(u"A", 0));
    // A predefined favorite is never deleted.
    cache.SetCurrent(1);
    // Succeeds without removing anything, so true does not mean that an entry is gone; the count
    // shows it.
    EXPECT_TRUE(cache.DeleteCurrent());
    EXPECT_EQ(cache.GetCount(), 3u);
  }
  // A fresh cache reads the store again, which proves that the deletions were not confined to the
  // first cache's list.
  CFavoriteDataCache again(Data());
  ASSERT_TRUE(again.Fill());
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Standard", "Previous Settings", "Two-Sided A3 on A4"}));
}

TEST_F(FavoriteCache, ValuesComeFromTheStoreOrFromTheEntry) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Mine"));
  ASSERT_TRUE(command.SaveFavoriteValues(u"Mine", 0, "Duplex", u"DuplexShortEdge"));
  CFavoriteDataCache cache(Data());
  ASSERT_TRUE(cache.Fill());
  // This entry is in the cache but not in the store, so its values can come from nowhere but its
  // own settings.
  cache.Append(Entry(u"Imported", {{"CountA", u"3"}, {"CountB", u"0"}, {"CountC", u"12"}}));

  std::u16string value;
  bool isDefault = false;
  cache.SetCurrent(3);
  cache.GetEntry(3)->Name = u"Renamed";
  ASSERT_TRUE(cache.GetCurrentValue("Duplex", value, isDefault));
  EXPECT_EQ(value, u"DuplexShortEdge") << "a renamed favorite keeps its stored values";
  EXPECT_FALSE(isDefault);
  FavoriteSettings settings;
  ASSERT_TRUE(cache.GetSettingsOfCurrent(settings));
  EXPECT_EQ(settings.at("Duplex"), u"DuplexShortEdge");

  cache.SetCurrent(2);
  ASSERT_TRUE(cache.GetCurrentValue("PaperSize", value, isDefault));
  EXPECT_EQ(value, u"A3");

  cache.SetCurrent(4);
  ASSERT_TRUE(cache.GetCurrentValue("CountA", value, isDefault));
  EXPECT_EQ(value, u"3");
  EXPECT_FALSE(isDefault);
  // The entry has no Duplex of its own, so the call still succeeds, hands out the driver's default
  // and flags it as such.
  ASSERT_TRUE(cache.GetCurrentValue("Duplex", value, isDefault));
  EXPECT_TRUE(isDefault);
  EXPECT_EQ(value, command.GetDefaultValue("Duplex"));
  settings.clear();
  ASSERT_TRUE(cache.GetSettingsOfCurrent(settings));
  EXPECT_EQ(settings, cache.GetEntry(4)->Settings);

  std::u16string joined;
  // Works on the current entry, here the imported one: 3 is kept, 0 is dropped, 12 is kept, with a
  // comma only between kept values.
  cache.JoinNonZeroIntValues({"CountA", "CountB", "CountC"}, joined);
  EXPECT_EQ(joined, u"3,12");
  // The string still holds "3,12" from the call before; the empty result shows that the output is
  // replaced, not appended to.
  cache.JoinNonZeroIntValues({"CountB"}, joined);
  EXPECT_EQ(joined, u"");
}

}  // namespace
