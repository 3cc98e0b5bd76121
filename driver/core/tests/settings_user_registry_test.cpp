// The per-user registry of the driver: typed values and listings of one key,
// the printer user key made on the first write, the clean-up of keys whose
// local printer is gone, the reset of a deleted printer and the favorites.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/DxdSingleton.h"
#include "pal/registry.h"
#include "settings/PrinterUserKey.h"
#include "settings_printer_fixture.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

using Kvpf::CUserRegAccess;

// Reads through the registry layer and not through the class under test, so a test sees the type
// and bytes as stored. A missing key or value gives a default Value, which then fails the
// comparison in the caller.
pal::RegKey::Value Raw(const std::u16string& path, const std::u16string& name) {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, path, KEY_READ, key) != ERROR_SUCCESS) return {};
  return key.Get(name).value_or(pal::RegKey::Value{});
}

bool KeyExists(const std::u16string& path) { return CUserRegAccess(path).KeyExists(); }

// Can store bytes that don't suit their type, such as text without a terminator, which the typed
// setters can't be used for. The key is created if needed. A failed ASSERT leaves just this
// helper.
void SetRaw(const std::u16string& path, const std::u16string& name, DWORD type, std::vector<BYTE> bytes) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  ASSERT_EQ(key.Set(name, type, bytes), ERROR_SUCCESS);
}

// Low byte first, as the registry keeps a DWORD: 0x01020304 becomes 4, 3, 2, 1.
std::vector<BYTE> DwordBytes(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

// Needs no printer, because the accessor works on any key below HKEY_CURRENT_USER.
class UserRegAccessTest : public pal::test::SandboxTest {
 protected:
  const std::u16string path_ = u"Software\\Test\\Access";
};

TEST_F(UserRegAccessTest, ValuesAreStoredWithTheirTypesAndSizes) {
  CUserRegAccess access(path_);
  ASSERT_TRUE(access.SetMultiString(u"Empty", {}));
  ASSERT_TRUE(access.SetMultiString(u"Two", {u"ab", u"c"}));
  ASSERT_TRUE(access.SetDword(u"Number", 0x01020304));
  const BYTE bytes[] = {9, 8, 7};
  ASSERT_TRUE(access.SetBinary(u"Bytes", bytes, 3));
  ASSERT_TRUE(access.SetString(u"Text", u"hi"));

  // An empty list is still stored as one terminator of two bytes. For {"ab", "c"} each text has
  // its own terminator and one more ends the list: 3 + 2 + 1 = 6 units, or 12 bytes. A plain text
  // counts its terminator as well, so "hi" takes 6 bytes.
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
  } cases[] = {
      {u"Empty", REG_MULTI_SZ, {0, 0}},
      {u"Two", REG_MULTI_SZ, {'a', 0, 'b', 0, 0, 0, 'c', 0, 0, 0, 0, 0}},
      {u"Number", REG_DWORD, {4, 3, 2, 1}},
      {u"Bytes", REG_BINARY, {9, 8, 7}},
      {u"Text", REG_SZ, {'h', 0, 'i', 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Narrows the name one unit at a time, which works because the names in the table are ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    auto v = Raw(path_, c.name);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.bytes, c.bytes);
  }

  // The old entry shows that reading an empty list clears the output and doesn't just leave it
  // alone.
  std::vector<std::u16string> list{u"stale"};
  EXPECT_TRUE(access.GetMultiString(u"Empty", list));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(access.GetMultiString(u"Two", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"ab", u"c"}));
}

// The getters differ in what they check. Text, lists and binary values must have the right type,
// while a DWORD is judged by its size of four bytes.
TEST_F(UserRegAccessTest, ReadsCheckTypeAndSizeAsStored) {
  SetRaw(path_, u"Dword", REG_DWORD, DwordBytes(7));
  SetRaw(path_, u"FourByteText", REG_SZ, {'a', 0, 'b', 0});
  SetRaw(path_, u"Long", REG_BINARY, {1, 2, 3, 4, 5});
  SetRaw(path_, u"NoTerminator", REG_SZ, {'x', 0, 'y', 0});
  SetRaw(path_, u"EmptyText", REG_SZ, {});
  SetRaw(path_, u"MultiNoData", REG_MULTI_SZ, {});
  CUserRegAccess access(path_);

  std::u16string text;
  EXPECT_FALSE(access.GetString(u"Dword", text));
  // Text stored without a terminator is read to the end of its bytes, so neither character is
  // lost.
  EXPECT_TRUE(access.GetString(u"NoTerminator", text));
  EXPECT_EQ(text, u"xy");
  EXPECT_TRUE(access.GetString(u"EmptyText", text));
  EXPECT_EQ(text, u"");

  DWORD value = 0;
  EXPECT_TRUE(access.GetDword(u"FourByteText", &value));
  // The four bytes 61 00 62 00 read low byte first give 0x00620061.
  EXPECT_EQ(value, 0x00620061u);
  EXPECT_FALSE(access.GetDword(u"Long", &value));
  EXPECT_FALSE(access.GetDword(u"Missing", &value));

  std::vector<std::u16string> list;
  // A list value with no bytes at all is refused, unlike the lone terminator that SetMultiString
  // writes for an empty list.
  EXPECT_FALSE(access.GetMultiString(u"MultiNoData", list));
  EXPECT_FALSE(access.GetMultiString(u"Dword", list));

  DWORD count = 0;
  // With a null buffer the call succeeds and reports the size, so a caller can size its buffer
  // first.
  EXPECT_TRUE(access.GetBinary(u"Long", nullptr, &count));
  EXPECT_EQ(count, 5u);
  BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // The count goes in as the room in the buffer and comes out as the size of the value, so it has
  // to be set again before each read.
  count = sizeof small;
  EXPECT_FALSE(access.GetBinary(u"Long", small, &count));
  EXPECT_EQ(small[0], 0xEE) << "a value too large for the buffer copies nothing";
  BYTE big[8] = {};
  count = sizeof big;
  EXPECT_TRUE(access.GetBinary(u"Long", big, &count));
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(big[4], 5);
  EXPECT_FALSE(access.GetBinary(u"Dword", nullptr, &count));
  EXPECT_FALSE(CUserRegAccess(u"Software\\Test\\Missing").GetBinary(u"Long", nullptr, &count));
}

TEST_F(UserRegAccessTest, ListingsStopWhereTheirBuffersEnd) {
  CUserRegAccess access(path_);
  ASSERT_TRUE(access.SetString(u"First", u"one"));
  // Too large for the listing of values, though the registry itself takes it. It stands between
  // two small values to show what happens to the one after it.
  std::vector<BYTE> large(33162, 'z');
  SetRaw(path_, u"Second", REG_BINARY, large);
  ASSERT_TRUE(access.SetString(u"Third", u"three"));
  // The unnamed value of the key. It has an empty name and counts as an entry in the list of
  // names.
  SetRaw(path_, u"", REG_SZ, {'d', 0, 0, 0});

  std::map<std::u16string, std::u16string> values;
  // The listing ends at the large value and still reports success. Third is missing too, so a
  // caller can't take true to mean that the map is complete.
  EXPECT_TRUE(access.EnumValues(values));
  EXPECT_EQ(values, (std::map<std::u16string, std::u16string>{{u"First", u"one"}}));

  std::vector<std::u16string> names;
  EXPECT_TRUE(access.EnumValueNames(names));
  // Names alone need no room for the data, so this listing gets past the large value: First,
  // Second, Third and the unnamed one.
  EXPECT_EQ(names.size(), 4u);

  // Writing a value creates the key that holds it, which is how the subkeys are made here.
  ASSERT_TRUE(CUserRegAccess(path_ + u"\\a").SetDword(u"v", 1));
  ASSERT_TRUE(CUserRegAccess(path_ + u"\\b").SetDword(u"v", 1));
  std::vector<std::u16string> keys;
  EXPECT_TRUE(access.EnumKeys(keys));
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_FALSE(CUserRegAccess(u"Software\\Test\\Missing").EnumKeys(keys));
  // The list still held "a" and "b" from the call before, so a failed listing has to empty it.
  EXPECT_TRUE(keys.empty());

  // Gives b a subkey of its own, while a stays without one.
  ASSERT_TRUE(CUserRegAccess(path_ + u"\\b\\deeper").SetDword(u"v", 1));
  EXPECT_TRUE(access.DeleteKey(u"a"));
  EXPECT_FALSE(access.DeleteKey(u"b")) << "a key with subkeys of its own stays";
  EXPECT_TRUE(KeyExists(path_ + u"\\b"));
}

class PrinterUserKeyTest : public settings_test::PrinterTest {
 protected:
  // Works out the path without making the key, so it can be used to check that a key is absent.
  std::u16string UserKey(HANDLE printer) {
    std::u16string path;
    EXPECT_TRUE(Kvpf::GetPrinterUserKeyPath(printer, path));
    return path;
  }
  std::u16string Root(HANDLE printer) { return Kvpf::GetUserRegistryRoot(printer); }
};

TEST_F(PrinterUserKeyTest, FirstWriteCreatesTheKeyWithThePrinterAttributes) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  std::u16string text;
  // The read comes before the first write on purpose: it must fail and must leave no key behind.
  EXPECT_FALSE(Kvpf::ReadPrinterUserString(h, u"NonDev", u"Duplex", text));
  std::u16string key = UserKey(h);
  EXPECT_FALSE(KeyExists(key)) << "readers never create the key";

  ASSERT_TRUE(Kvpf::WritePrinterUserString(h, u"NonDev", u"Duplex", u"On"));
  DWORD needed = 0;
  // The first call passes no buffer and just learns the size needed; the second one fills a buffer
  // of that size.
  GetPrinterW(h, 5, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 5, info.data(), needed, &needed));
  DWORD attributes = reinterpret_cast<PRINTER_INFO_5W*>(info.data())->Attributes;
  // The comparison further down should cover a printer with the local bit set, since that bit in
  // the stored mark decides whether a key may later be cleaned up.
  ASSERT_NE(attributes & PRINTER_ATTRIBUTE_LOCAL, 0u);
  // The printer's attributes are kept in the unnamed value of its key as four binary bytes. They
  // stay readable after the printer is gone.
  auto mark = Raw(key, u"");
  EXPECT_EQ(mark.type, REG_BINARY);
  EXPECT_EQ(mark.bytes, DwordBytes(attributes));

  EXPECT_TRUE(Kvpf::ReadPrinterUserString(h, u"NonDev", u"Duplex", text));
  EXPECT_EQ(text, u"On");
  std::u16string id;
  ASSERT_TRUE(Kvpf::GetPrinterID(h, id));
  // The path is the user root followed by the printer's ID, and not its name.
  EXPECT_EQ(key, Root(h) + u"\\" + id);
}

TEST_F(PrinterUserKeyTest, TypedValuesRoundTripThroughThePrinterKey) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  const BYTE bytes[] = {1, 2, 3};
  ASSERT_TRUE(Kvpf::WritePrinterUserDword(h, u"S", u"D", 42));
  ASSERT_TRUE(Kvpf::WritePrinterUserBinary(h, u"S", u"B", bytes, 3));
  // Writing an empty vector succeeds, yet the read of that value below reports failure, so a
  // caller can't tell an empty value from a missing one by the result.
  ASSERT_TRUE(Kvpf::WritePrinterUserBinaryVector(h, u"S", u"Empty", {}));
  ASSERT_TRUE(Kvpf::WritePrinterUserMultiString(h, u"S", u"M", {u"x", u"y"}));

  DWORD d = 0;
  EXPECT_TRUE(Kvpf::ReadPrinterUserDword(h, u"S", u"D", &d));
  EXPECT_EQ(d, 42u);
  // The byte already in the vector makes the appending visible. A caller that wants the value
  // alone has to pass an empty vector.
  std::vector<BYTE> read{0xAA};
  EXPECT_TRUE(Kvpf::ReadPrinterUserBinary(h, u"S", u"B", read));
  EXPECT_EQ(read, (std::vector<BYTE>{0xAA, 1, 2, 3})) << "bytes are appended";
  EXPECT_FALSE(Kvpf::ReadPrinterUserBinary(h, u"S", u"Empty", read));
  DWORD size = 0;
  // The buffer belongs to the caller, who gives it back with KvFree. A missing value gives a null
  // pointer.
  BYTE* buffer = Kvpf::ReadPrinterUserBinaryBuffer(h, u"S", u"B", &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(buffer[2], 3);
  Kvpf::KvFree(buffer);
  EXPECT_EQ(Kvpf::ReadPrinterUserBinaryBuffer(h, u"S", u"Missing", &size), nullptr);
  std::vector<std::u16string> list;
  EXPECT_TRUE(Kvpf::ReadPrinterUserMultiString(h, u"S", u"M", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"x", u"y"}));
  EXPECT_TRUE(Kvpf::DeletePrinterUserValue(h, u"S", u"D"));
  EXPECT_FALSE(Kvpf::ReadPrinterUserDword(h, u"S", u"D", &d));
}

// The clean-up runs when the first write for a printer creates its key. It removes a key when its
// mark says local and no present printer has its ID, so connections and the shared subkeys have to
// come through.
TEST_F(PrinterUserKeyTest, NewKeyRemovesOnlyKeysOfLocalPrintersThatAreGone) {
  AddPrinter(u"Kept");
  AddPrinter(u"Gone");
  HANDLE kept = Open(u"Kept");
  HANDLE gone = Open(u"Gone");
  ASSERT_TRUE(Kvpf::WritePrinterUserString(kept, u"NonDev", u"A", u"1"));
  ASSERT_TRUE(Kvpf::WritePrinterUserString(gone, u"NonDev", u"A", u"1"));
  // The paths are taken while both printers still exist, since UserKey needs an open printer.
  std::u16string kept_key = UserKey(kept), gone_key = UserKey(gone), root = Root(kept);
  std::u16string connection = root + u"\\Connection:1234";
  // The key matches no printer on this machine, just as a stale one would. Its network mark is
  // what keeps it.
  SetRaw(connection, u"", REG_BINARY, DwordBytes(PRINTER_ATTRIBUTE_NETWORK));
  // These subkeys lie next to the printer keys but belong to no printer and have no mark.
  ASSERT_TRUE(CUserRegAccess(root + u"\\WaterMark").SetDword(u"x", 1));
  ASSERT_TRUE(CUserRegAccess(root + u"\\CustomForms").SetDword(u"x", 1));
  ASSERT_TRUE(DeletePrinter(gone));

  AddPrinter(u"New");
  HANDLE fresh = Open(u"New");
  // This write is what sets off the clean-up; adding and opening the printer don't create its key.
  ASSERT_TRUE(Kvpf::WritePrinterUserString(fresh, u"NonDev", u"A", u"1"));

  struct Case {
    std::u16string path;
    bool exists;
  } cases[] = {
      {kept_key, true},  {gone_key, false},           {connection, true},
      {UserKey(fresh), true}, {root + u"\\WaterMark", true}, {root + u"\\CustomForms", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Kvpf::WideToUtf8(c.path));
    EXPECT_EQ(KeyExists(c.path), c.exists);
  }
}

TEST_F(PrinterUserKeyTest, PrinterWhoseDataCannotBeReadKeepsEveryKey) {
  AddPrinter(u"Damaged");
  AddPrinter(u"Gone");
  HANDLE damaged = Open(u"Damaged");
  HANDLE gone = Open(u"Gone");
  ASSERT_TRUE(Kvpf::WritePrinterUserString(damaged, u"NonDev", u"A", u"1"));
  ASSERT_TRUE(Kvpf::WritePrinterUserString(gone, u"NonDev", u"A", u"1"));
  std::u16string damaged_key = UserKey(damaged), gone_key = UserKey(gone);
  // The PRNID value is there but not as text: the printer's identity is
  // unknown, so whether its key is stale cannot be told.
  std::u16string id;
  // The ID is fetched while it can still be read, then written back with the same characters but
  // the wrong type. The byte count is twice the length because each character takes two bytes.
  ASSERT_TRUE(Kvpf::GetPrinterID(damaged, id));
  ASSERT_EQ(SetPrinterDataExW(damaged, u"PrinterDriverData", u"PRNID", REG_BINARY,
                              reinterpret_cast<LPBYTE>(id.data()), static_cast<DWORD>(id.size() * 2)),
            ERROR_SUCCESS);
  ASSERT_TRUE(DeletePrinter(gone));

  AddPrinter(u"New");
  ASSERT_TRUE(Kvpf::WritePrinterUserString(Open(u"New"), u"NonDev", u"A", u"1"));
  EXPECT_TRUE(KeyExists(damaged_key));
  // One unreadable printer stops the removal of all keys, even of one whose printer is really
  // gone. Keeping a stale key costs little; deleting a live one would lose the user's settings.
  EXPECT_TRUE(KeyExists(gone_key)) << "the clean-up is left for a run that can see every printer";
}

TEST_F(PrinterUserKeyTest, ResetRemovesTheLocalPrinterKeyAndItsWarningAnswers) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  // Without an ID there is no key to look for, so the reset fails. It must not create an ID on the
  // way, which the next check confirms.
  EXPECT_FALSE(Kvpf::ResetPrinterUserSettings(h)) << "no PRNID yet";
  std::u16string probe;
  EXPECT_FALSE(Kvpf::GetPrinterDataString(h, u"", u"PRNID", probe)) << "the reset makes no PRNID";

  ASSERT_TRUE(Kvpf::WritePrinterUserString(h, u"NonDev", u"A", u"1"));
  // Both are read before the reset, as the checks afterwards need the old path and the names of
  // the answers.
  std::u16string key = UserKey(h), id;
  ASSERT_TRUE(Kvpf::GetPrinterID(h, id));
  const std::u16string dont_show = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
  CUserRegAccess answers(dont_show);
  // A printer has two answers here, one under its ID and one under the ID followed by
  // "IsInitialized". The reset has to remove both and leave the answers of others.
  ASSERT_TRUE(answers.SetString(id, u"YES"));
  ASSERT_TRUE(answers.SetString(id + u"IsInitialized", u"YES"));
  ASSERT_TRUE(answers.SetString(u"Other", u"YES"));

  EXPECT_TRUE(Kvpf::ResetPrinterUserSettings(h));
  EXPECT_FALSE(KeyExists(key));
  std::vector<std::u16string> names;
  answers.EnumValueNames(names);
  EXPECT_EQ(names, std::vector<std::u16string>{u"Other"});
}

TEST_F(PrinterUserKeyTest, ResetKeepsTheKeyOfAPrinterConnection) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  ASSERT_TRUE(Kvpf::WritePrinterUserString(h, u"NonDev", u"A", u"1"));
  std::u16string key = UserKey(h);
  // Replaces the mark while the printer itself stays as it was, so the key can survive only if the
  // reset goes by the stored mark.
  SetRaw(key, u"", REG_BINARY, DwordBytes(PRINTER_ATTRIBUTE_NETWORK));
  // Keeping the key of a connection counts as success, not as failure.
  EXPECT_TRUE(Kvpf::ResetPrinterUserSettings(h));
  EXPECT_TRUE(KeyExists(key));
}

TEST_F(PrinterUserKeyTest, RootSubkeysOfWaterMarksAndFormsAreDeletedWhole) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  std::u16string root = Root(h);
  // The value sits one level down, so the key to be deleted has a subkey.
  // CUserRegAccess::DeleteKey would refuse it; these functions take the whole branch.
  ASSERT_TRUE(CUserRegAccess(root + u"\\WaterMark\\One").SetDword(u"x", 1));
  ASSERT_TRUE(CUserRegAccess(root + u"\\CustomForms\\Form").SetDword(u"x", 1));
  EXPECT_TRUE(Kvpf::DeleteUserWaterMarkKey(h));
  EXPECT_TRUE(Kvpf::DeleteUserCustomFormsKey(h));
  EXPECT_FALSE(KeyExists(root + u"\\WaterMark"));
  EXPECT_FALSE(KeyExists(root + u"\\CustomForms"));
  // A second delete finds nothing and reports failure.
  EXPECT_FALSE(Kvpf::DeleteUserWaterMarkKey(h));
}

TEST_F(PrinterUserKeyTest, FavoritesAreListedByTheirDecodedNames) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  EXPECT_EQ(Kvpf::MakeFavoriteSubKey(u"A"), u"Favorite\\0041");
  ASSERT_TRUE(Kvpf::WritePrinterUserString(h, Kvpf::MakeFavoriteSubKey(u"A"), u"Duplex", u"On"));
  ASSERT_TRUE(Kvpf::WritePrinterUserString(h, Kvpf::MakeFavoriteSubKey(u"Draft \u00e9"), u"Duplex", u"Off"));
  // Two keys whose names are no hex text of the driver. They are still listed, under the key name
  // as it stands, so the user can see and delete them.
  ASSERT_TRUE(CUserRegAccess(Kvpf::GetFavoriteKeyPath(h) + u"\\xyz").SetDword(u"v", 1));
  ASSERT_TRUE(CUserRegAccess(Kvpf::GetFavoriteKeyPath(h) + u"\\00zz").SetDword(u"v", 1));

  Kvpf::CFavoriteRegInfo favorites(h);
  ASSERT_EQ(favorites.GetCount(), 4u);
  // An index outside the list, so a lookup that reported success without setting it would give an
  // empty name below.
  size_t index = 99;
  // The lookup compares exact case: "A" is found and "a" is not.
  struct Case {
    std::u16string name;
    bool found;
  } cases[] = {{u"A", true}, {u"Draft \u00e9", true}, {u"xyz", true}, {u"00zz", true}, {u"a", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Kvpf::WideToUtf8(c.name));
    EXPECT_EQ(favorites.FindIndex(c.name, &index), c.found);
    if (c.found) {
      EXPECT_EQ(favorites.GetName(index), c.name);
    }
  }
  // An index one past the end gives an empty name, so a loop that runs too far reads nothing
  // invalid.
  EXPECT_EQ(favorites.GetName(favorites.GetCount()), u"");
  EXPECT_TRUE(favorites.Delete(u"A"));
  // The object's own list follows the deletion, and no new object is needed to see the change.
  EXPECT_EQ(favorites.GetCount(), 3u);
  EXPECT_FALSE(favorites.FindIndex(u"A", &index));
}

// Both kinds of favourite share the printer's "Favorite" key; the stored
// name tells them apart and reads back to the name the user gave.
TEST(FavoriteStoredName, EachKindIsStoredAsHexAndReadBack) {
  using Kvpf::FavoriteKind;
  // The kind is written as a suffix after the name, and then the whole text becomes hex. "A" as
  // kUserDef turns into 0041, then 005f for the underscore, then the letters of the suffix. A
  // saved setting has no suffix, so its stored form is the hex of the name alone.
  struct Case {
    std::u16string name;
    FavoriteKind kind;
    std::u16string stored;
  } cases[] = {
      {u"A", FavoriteKind::kUserDef, u"0041005f0055007300650072004400650066"},
      {u"A", FavoriteKind::kPreDef, u"0041005f005000720065004400650066"},
      {u"abc", FavoriteKind::kSavedSetting, u"006100620063"},
      // A name of the user's own with an underscore keeps it.
      {u"my_A4", FavoriteKind::kUserDef,
       u"006d0079005f00410034005f0055007300650072004400650066"},
      {u"\u00e9t\u00e9", FavoriteKind::kSavedSetting, u"00e9007400e9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Kvpf::WideToUtf8(c.name));
    EXPECT_EQ(Kvpf::MakeFavoriteStoredName(c.name, c.kind), c.stored);
    std::u16string name;
    FavoriteKind kind = FavoriteKind::kSavedSetting;
    ASSERT_TRUE(Kvpf::ParseFavoriteStoredName(c.stored, name, kind));
    // For "my_A4" just the suffix at the end is cut off; the underscore inside the name stays.
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(kind, c.kind);
  }
  // The subkey helper uses the form without a suffix, the same one as for a saved setting.
  EXPECT_EQ(Kvpf::MakeFavoriteSubKey(u"abc"), u"Favorite\\006100620063");
}

TEST(FavoriteStoredName, KeysNotWrittenByTheDriverAreRefused) {
  // The keys fail in different ways: letters that are no hex digits, a group of three digits
  // instead of four, a stray character after a whole group, and a space between two groups.
  for (const char16_t* key : {u"xyz", u"00zz", u"004", u"0041-", u"0041 005f"}) {
    SCOPED_TRACE(Kvpf::WideToUtf8(key));
    std::u16string name = u"kept";
    Kvpf::FavoriteKind kind = Kvpf::FavoriteKind::kUserDef;
    EXPECT_FALSE(Kvpf::ParseFavoriteStoredName(key, name, kind));
    // A refused key leaves the output name as it was, so a caller can put its fallback there
    // before the call.
    EXPECT_EQ(name, u"kept");
  }
  // Upper-case digits are still the driver's: the registry keeps case.
  std::u16string name;
  Kvpf::FavoriteKind kind;
  // 004A is one unit, 0x4A, the letter J. The driver writes lower-case digits itself but has to
  // accept both.
  ASSERT_TRUE(Kvpf::ParseFavoriteStoredName(u"004A", name, kind));
  EXPECT_EQ(name, u"J");
}

}  // namespace
