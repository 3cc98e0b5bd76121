// The registry as the package relies on it: the size-query and enumeration
// protocols, case rules, stored bytes, delete rules, per-user hives, handles of
// deleted keys, sharing between processes and damaged database files.
#include "pal/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "kill_rounds.h"
#include "peers.h"
#include "sandbox.h"


namespace {

// Gives an error code the signed type that the registry calls return, so a table field or a
// conditional holds an LSTATUS and EXPECT_EQ compares like with like.
LSTATUS E(DWORD code) {
  return static_cast<LSTATUS>(code);
}

// Splits each code unit low byte first, as registry text is stored: u'A' gives 41 00 and the euro
// sign U+20AC gives AC 20. It adds no terminator. A caller that expects one passes it inside the
// view, as in std::u16string(u"Model", 6), where the sixth unit is the literal's own NUL.
std::vector<BYTE> Utf16Bytes(std::u16string_view s) {
  std::vector<BYTE> b;
  for (char16_t c : s) {
    b.push_back(static_cast<BYTE>(c & 0xFF));
    b.push_back(static_cast<BYTE>(c >> 8));
  }
  return b;
}

// Joins the two halves into one count of 100-nanosecond units. The cast has to come before the
// shift, because shifting a 32-bit value by 32 bits is undefined.
std::uint64_t Ticks(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// SandboxTest supplies root() and sandbox_. The helpers here place keys below HKLM\Software\Test,
// so a test can name the same key either through Key or by its full path.
class RegistryTest : public pal::test::SandboxTest {
 protected:
  // Opens or creates a key below HKLM\Software\Test with full access.
  pal::RegKey Key(std::u16string_view path) {
    pal::RegKey key;
    // Create makes missing parents too, so Key(u"A\\B") needs no earlier call for A. The check is
    // an EXPECT because ASSERT macros can't be used in a function that returns a value; after a
    // failure the caller goes on with whatever key holds.
    EXPECT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"Software\\Test\\" + std::u16string(path), KEY_ALL_ACCESS, key),
              ERROR_SUCCESS);
    return key;
  }
  // Any failure to open counts as absent, not just a missing key. The damaged-file tests rely on
  // this: there false means that the database could not be read.
  static bool Exists(HKEY parent, const char16_t* path) {
    pal::RegKey key;
    return pal::RegKey::Open(parent, path, KEY_READ, key) == ERROR_SUCCESS;
  }
  std::filesystem::path DatabasePath() const { return root() / "registry.db"; }
};

// Covers the ways to call the query: for the size, for the type alone, with a fitting, larger or
// short buffer, and with arguments that are refused. The sample text is six characters and a NUL,
// seven units or 14 bytes.
TEST_F(RegistryTest, QueryValueFollowsTheSizeQueryProtocol) {
  pal::RegKey key = Key(u"Query");
  ASSERT_EQ(key.SetString(u"Model", u"Sample"), ERROR_SUCCESS);  // 14 bytes with the NUL
  const std::vector<BYTE> stored = Utf16Bytes(std::u16string(u"Sample") + u'\0');

  // A row gives the arguments and everything the call may change. A type_out of 0xEEEE means that
  // the type was left alone, size_out counts only where a size is passed, and bytes_written is the
  // number of leading buffer bytes that must equal the stored ones.
  struct Case {
    const char* what;
    const char16_t* name;
    bool with_buffer;
    bool with_size;
    DWORD size_in;
    LSTATUS expected;
    DWORD size_out;
    DWORD type_out;
    size_t bytes_written;
  } cases[] = {
      {"size query", u"Model", false, true, 0, E(ERROR_SUCCESS), 14, REG_SZ, 0},
      {"exact buffer", u"Model", true, true, 14, E(ERROR_SUCCESS), 14, REG_SZ, 14},
      {"larger buffer", u"Model", true, true, 64, E(ERROR_SUCCESS), 14, REG_SZ, 14},
      {"one byte short", u"Model", true, true, 13, E(ERROR_MORE_DATA), 14, REG_SZ, 0},
      {"empty buffer", u"Model", true, true, 0, E(ERROR_MORE_DATA), 14, REG_SZ, 0},
      {"names ignore case", u"mODEL", true, true, 14, E(ERROR_SUCCESS), 14, REG_SZ, 14},
      {"type only", u"Model", false, false, 0, E(ERROR_SUCCESS), 0, REG_SZ, 0},
      {"missing value", u"Serial", true, true, 64, E(ERROR_FILE_NOT_FOUND), 64, 0xEEEE, 0},
      {"buffer without size", u"Model", true, false, 0, E(ERROR_INVALID_PARAMETER), 0, 0xEEEE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The filler shows up any byte written past the expected ones. With room for 13 bytes the call
    // must report 14 and leave all 64 bytes at 0xCC, so a partial copy would fail the row.
    std::vector<BYTE> buffer(64, 0xCC);
    DWORD size = c.size_in, type = 0xEEEE;
    LSTATUS rc = RegQueryValueExW(key.get(), c.name, nullptr, &type, c.with_buffer ? buffer.data() : nullptr,
                                  c.with_size ? &size : nullptr);
    EXPECT_EQ(rc, c.expected);
    if (c.with_size) {
      EXPECT_EQ(size, c.size_out);
    }
    EXPECT_EQ(type, c.type_out);
    // With bytes_written at 0 this compares an empty range and holds trivially; the loop below
    // then requires the whole buffer to be untouched.
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + static_cast<long>(c.bytes_written), buffer.begin()));
    for (size_t i = c.bytes_written; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCC) << "byte " << i;
  }

  DWORD size = 4;
  // Here size only serves as some non-null address for the reserved parameter; its value plays no
  // part.
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Model", &size, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER)
      << "the reserved argument must be null";
}

// Writes each row and reads it back, showing that the type is a mere label: text may lack its NUL,
// a REG_DWORD may have two bytes and an unknown type number is kept.
TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytesAsGiven) {
  pal::RegKey key = Key(u"Types");
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"REG_SZ with its NUL", REG_SZ, Utf16Bytes(std::u16string(u"Model", 6))},
      {"REG_SZ without a NUL", REG_SZ, Utf16Bytes(u"Model")},
      {"REG_SZ of zero bytes", REG_SZ, {}},
      {"REG_EXPAND_SZ kept unexpanded", REG_EXPAND_SZ, Utf16Bytes(std::u16string(u"%TEMP%\\x", 9))},
      {"REG_MULTI_SZ", REG_MULTI_SZ, Utf16Bytes(std::u16string(u"a\0bc\0\0", 6))},
      {"REG_DWORD", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"REG_DWORD of two bytes", REG_DWORD, {0x01, 0x02}},
      {"REG_QWORD", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"REG_BINARY with zeros", REG_BINARY, {0, 0x40, 0, 0, 0xFF}},
      {"REG_NONE", REG_NONE, {9}},
      {"a type Windows has no name for", 0x12345678, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's description doubles as its value name. Each row therefore gets a value of its own,
    // and the enumeration further down can be compared with the table itself.
    std::u16string name = pal::ToUtf16(c.what);
    // For the row of zero bytes data() may be null. That is accepted because the length is 0, as
    // the null data checks at the end of this test spell out.
    ASSERT_EQ(RegSetValueExW(key.get(), name.c_str(), 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS);
    std::vector<BYTE> buffer(64);
    DWORD size = static_cast<DWORD>(buffer.size()), type = 0;
    ASSERT_EQ(RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    // Cutting the buffer to the reported size makes the comparison cover length as well as
    // content: the two-byte REG_DWORD must come back as two bytes, not padded to four.
    buffer.resize(size);
    EXPECT_EQ(buffer, c.bytes);
  }
  // Values enumerate in the order they were first written.
  std::vector<std::u16string> names = key.ValueNames();
  ASSERT_EQ(names.size(), std::size(cases));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(pal::ToUtf8(names[i]), cases[i].what);

  // A null pointer is an error only together with a length: 4 bytes from nowhere fail, 0 bytes
  // store an empty value.
  EXPECT_EQ(RegSetValueExW(key.get(), u"null data", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  EXPECT_EQ(RegSetValueExW(key.get(), u"null data", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key.get(), std::u16string(16384, u'v').c_str(), 0, REG_BINARY, nullptr, 0),
            ERROR_INVALID_PARAMETER)
      << "value names are at most 16383 characters";
}

// A listing of many keys reads every subkey with its values at once: the
// same names, order and values as one key at a time.
TEST_F(RegistryTest, SubKeysWithValuesMatchTheKeysReadOneByOne) {
  // The children are made as beta, Alpha, empty, but are listed by upper-cased name, which puts
  // Alpha at index 0, beta at 1 and empty at 2. The checks by index below depend on that.
  pal::RegKey parent = Key(u"List");
  Key(u"List\\beta").SetString(u"Port", u"USB001");
  Key(u"List\\beta").SetDword(u"Attributes", 0x40);
  Key(u"List\\Alpha").SetString(u"Name", u"first");
  Key(u"List\\empty");
  // A grandchild with a value of the same name as Alpha's. It must neither add a fourth entry nor
  // replace the text "first" in Alpha's values.
  Key(u"List\\Alpha\\deeper").SetString(u"Name", u"not a child's value");
  const auto all = parent.SubKeysWithValues();
  ASSERT_EQ(all.size(), 3u);
  const std::vector<std::u16string> names = parent.SubKeyNames();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(pal::ToUtf8(all[i].name));
    EXPECT_EQ(all[i].name, names[i]);
    pal::RegKey one;
    ASSERT_EQ(pal::RegKey::Open(parent.get(), all[i].name, KEY_READ, one), ERROR_SUCCESS);
    // Comparing the counts first matters, since the loop below only walks the values of the bulk
    // listing and would not notice one that the listing had left out.
    EXPECT_EQ(all[i].values.size(), one.ValueNames().size());
    for (const auto& v : all[i].values) {
      auto single = one.Get(v.name);
      ASSERT_TRUE(single);
      EXPECT_EQ(single->type, v.value.type);
      EXPECT_EQ(single->bytes, v.value.bytes);
    }
  }
  EXPECT_EQ(pal::RegKey::StringOf(all[0].Find(u"NAME")), u"first");  // value names ignore case
  EXPECT_EQ(pal::RegKey::DwordOf(all[1].Find(u"attributes")), 0x40u);
  // The value called Name belongs to Alpha. Finding it here would mean that values had been handed
  // to the wrong subkey.
  EXPECT_EQ(all[1].Find(u"Name"), nullptr);
  EXPECT_TRUE(all[2].values.empty());
  // A key opened without the right to enumerate lists nothing.
  pal::RegKey query;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"Software\\Test\\List", KEY_QUERY_VALUE, query), ERROR_SUCCESS);
  EXPECT_TRUE(query.SubKeysWithValues().empty());
}

// The default value is the one whose name is empty. The test writes it through a null name and
// reads it through an empty one, so both must lead to the same value.
TEST_F(RegistryTest, DefaultValueIsReachedByNullOrEmptyName) {
  pal::RegKey key = Key(u".htm");
  const std::u16string text = u"htmlfile";
  // The size is in bytes: "htmlfile" has 8 characters, with the NUL 9 units, hence 18.
  ASSERT_EQ(RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 18),
            ERROR_SUCCESS);
  EXPECT_EQ(key.GetString(u""), text);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 18u);
  EXPECT_EQ(key.ValueNames(), std::vector<std::u16string>{u""});

  // The old RegQueryValueW reads the default value of a subkey, and answers
  // the empty text for a key that has none.
  WCHAR buffer[130];
  // The old call counts in bytes, not characters: 130 units give 260 here, and the size handed
  // back is 18 for the same text.
  LONG bytes = sizeof buffer;
  EXPECT_EQ(RegQueryValueW(HKEY_LOCAL_MACHINE, u"Software\\Test\\.htm", buffer, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), text);
  EXPECT_EQ(bytes, 18);
  Key(u"empty");
  bytes = sizeof buffer;
  // Puts something other than NUL in the first place, so the check after the call proves that a
  // terminator was written and not merely left over.
  buffer[0] = u'x';
  EXPECT_EQ(RegQueryValueW(HKEY_LOCAL_MACHINE, u"Software\\Test\\empty", buffer, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(buffer[0], 0);
  // The empty text still has its NUL, which makes 2 bytes. A key without a default value thus
  // succeeds, while a missing key, below, is an error.
  EXPECT_EQ(bytes, 2);
  EXPECT_EQ(RegQueryValueW(HKEY_LOCAL_MACHINE, u"Software\\Test\\none", buffer, &bytes), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(key.DeleteValue(u""), ERROR_SUCCESS);
  // The value was just deleted under its empty name, so the null name must find nothing.
  EXPECT_EQ(RegDeleteValueW(key.get(), nullptr), ERROR_FILE_NOT_FOUND);
}

// Checks the case rule for key names and for value names with the same pairs. Folding works one
// character to one, so a pair such as the sharp s and SS stays two names.
TEST_F(RegistryTest, NamesMatchWithoutRegardToCaseAndKeepTheirOwn) {
  struct Case {
    std::u16string created;
    std::u16string looked_up;
    bool same;
  } cases[] = {
      {u"PrinterDriverData", u"printerdriverdata", true},
      {u"caf\u00E9 \u00FF", u"CAF\u00C9 \u0178", true},        // Latin-1, and y with diaeresis
      {u"\u0142\u00F3d\u017A", u"\u0141\u00D3D\u0179", true},  // Latin Extended-A
      {u"\u03B1\u03B2\u03C2", u"\u0391\u0392\u03A3", true},    // Greek, final sigma
      {u"\u043F\u0440\u0438\u0432\u0451\u0442", u"\u041F\u0420\u0418\u0412\u0401\u0422", true},  // Cyrillic
      {u"stra\u00DFe", u"STRASSE", false},  // no one-to-one capital: two different names
      {u"a/b", u"A/B", true},               // a slash is part of the name
  };
  pal::RegKey parent = Key(u"Case");
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.created));
    pal::RegKey sub;
    bool created = false;
    ASSERT_EQ(pal::RegKey::Create(parent.get(), c.created, KEY_ALL_ACCESS, sub, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    pal::RegKey again;
    // Create is used as the probe: it opens the key of the first call if the second spelling names
    // the same key, and makes another if not. The flag created is overwritten by this call.
    ASSERT_EQ(pal::RegKey::Create(parent.get(), c.looked_up, KEY_ALL_ACCESS, again, &created), ERROR_SUCCESS);
    EXPECT_EQ(!created, c.same);

    ASSERT_EQ(parent.SetString(c.created, u"first"), ERROR_SUCCESS);
    ASSERT_EQ(parent.SetString(c.looked_up, u"second"), ERROR_SUCCESS);
    // Values show the same rule by overwriting. When the spellings match, the second write
    // replaces the first; otherwise each name keeps its own text.
    EXPECT_EQ(parent.GetString(c.created), c.same ? u"second" : u"first");
  }
  // Overwriting under another case keeps the first spelling.
  auto names = parent.ValueNames();
  ASSERT_FALSE(names.empty());
  // Values are listed in the order of their first writing, so index 0 is the first row's value,
  // which has since been rewritten in lower case.
  EXPECT_EQ(names[0], u"PrinterDriverData");
  auto subkeys = parent.SubKeyNames();
  // Subkeys are sorted by name rather than by age, hence a search instead of a fixed index.
  EXPECT_NE(std::find(subkeys.begin(), subkeys.end(), u"PrinterDriverData"), subkeys.end());
}

// The rows run in order and build on each other: the first makes A, B and C, so the second and
// third find them. One trailing backslash is accepted, while a leading or doubled one makes the
// path bad.
TEST_F(RegistryTest, CreateKeyMakesTheWholePathAndReportsWhatItDid) {
  struct Case {
    const char16_t* path;
    LSTATUS expected;
    DWORD disposition;
  } cases[] = {
      {u"Software\\Test\\A\\B\\C", E(ERROR_SUCCESS), REG_CREATED_NEW_KEY},
      {u"software\\test\\a\\b\\c", E(ERROR_SUCCESS), REG_OPENED_EXISTING_KEY},
      {u"Software\\Test\\A\\B\\", E(ERROR_SUCCESS), REG_OPENED_EXISTING_KEY},
      {u"Software\\Test\\A\\D", E(ERROR_SUCCESS), REG_CREATED_NEW_KEY},
      {u"", E(ERROR_SUCCESS), REG_OPENED_EXISTING_KEY},
      {u"\\Software\\Test", E(ERROR_BAD_PATHNAME), 0},
      {u"Software\\\\Test", E(ERROR_BAD_PATHNAME), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    HKEY key = nullptr;
    // Stays 0 in the rows that fail, whose expected disposition is 0; a refused call must not
    // report that it made or opened anything.
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              c.expected);
    EXPECT_EQ(disposition, c.disposition);
    // A handle comes back exactly when the call succeeds, so a failed create leaves nothing to
    // close.
    EXPECT_EQ(key != nullptr, c.expected == ERROR_SUCCESS);
    if (key) {
      EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
  }
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TEST\\A\\B"));

  // One key name is at most 255 characters.
  pal::RegKey parent = Key(u"Long");
  pal::RegKey sub;
  EXPECT_EQ(pal::RegKey::Create(parent.get(), std::u16string(255, u'n'), KEY_READ, sub), ERROR_SUCCESS);
  // 255 characters pass and 256 do not. Opening applies the same limit and answers that the
  // parameter is invalid, not that the key is missing.
  EXPECT_EQ(pal::RegKey::Create(parent.get(), std::u16string(256, u'n'), KEY_READ, sub), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(pal::RegKey::Open(parent.get(), std::u16string(256, u'n'), KEY_READ, sub), ERROR_INVALID_PARAMETER);
}

// Opening, unlike creating, makes nothing: a missing last part and a missing parent both give
// ERROR_FILE_NOT_FOUND. A null path opens the parent itself under a new handle.
TEST_F(RegistryTest, OpenKeyFindsExistingKeysOnly) {
  Key(u"Open\\Here");
  struct Case {
    HKEY parent;
    const char16_t* path;
    LSTATUS expected;
  } cases[] = {
      {HKEY_LOCAL_MACHINE, u"Software\\Test\\Open\\Here", E(ERROR_SUCCESS)},
      {HKEY_LOCAL_MACHINE, u"SOFTWARE\\test\\OPEN", E(ERROR_SUCCESS)},
      {HKEY_LOCAL_MACHINE, nullptr, E(ERROR_SUCCESS)},
      {HKEY_LOCAL_MACHINE, u"Software\\Test\\Open\\There", E(ERROR_FILE_NOT_FOUND)},
      {HKEY_LOCAL_MACHINE, u"Software\\Test\\Nowhere\\Here", E(ERROR_FILE_NOT_FOUND)},
      {HKEY_USERS, u"Software\\Test\\Open", E(ERROR_FILE_NOT_FOUND)},
      {reinterpret_cast<HKEY>(0x4242), u"Software", E(ERROR_INVALID_HANDLE)},
      {PAL_PREDEFINED_HKEY(0x80000005u), u"Software", E(ERROR_INVALID_HANDLE)},  // HKEY_CURRENT_CONFIG
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? pal::ToUtf8(c.path) : "(null)");
    // Starts as a non-null value so that the check for null after a failure proves that the call
    // cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    // The 32-bit view flag goes along with the read rights; the expected results hold with it set.
    EXPECT_EQ(RegOpenKeyExW(c.parent, c.path, 0, KEY_READ | KEY_WOW64_32KEY, &key), c.expected);
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_NE(key, nullptr);
      EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    } else {
      EXPECT_EQ(key, nullptr);
    }
  }
  // The old RegOpenKeyW hands back the key itself for an empty path.
  HKEY same = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"", &same), ERROR_SUCCESS);
  // No new handle is made here, the caller gets its own one back. Closing a predefined key must
  // therefore succeed, as the next line checks, while closing null is an error.
  EXPECT_EQ(same, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
}

// The character count goes in with room for the NUL and comes out without it: "Alpha" needs 6 and
// reports 5.
TEST_F(RegistryTest, EnumKeyFollowsTheBufferProtocol) {
  pal::RegKey parent = Key(u"EnumKeys");
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"\u00C9cole"}) Key(std::u16string(u"EnumKeys\\") + name);

  // In rows that fail, name holds one filler unit, so the comparison with the buffer's start shows
  // that nothing was written. Also there chars_out equals chars_in: unlike a value query, this
  // call does not report the room it needs.
  struct Case {
    DWORD index;
    DWORD chars_in;
    LSTATUS expected;
    DWORD chars_out;
    std::u16string name;
  } cases[] = {
      // Subkeys come in the order of their upper-cased names.
      {0, 64, E(ERROR_SUCCESS), 5, u"Alpha"},   {1, 64, E(ERROR_SUCCESS), 4, u"beta"},
      {2, 64, E(ERROR_SUCCESS), 5, u"gamma"},   {3, 64, E(ERROR_SUCCESS), 5, u"\u00C9cole"},
      {0, 6, E(ERROR_SUCCESS), 5, u"Alpha"},     // exactly room for the NUL
      {0, 5, E(ERROR_MORE_DATA), 5, u"\xCCCC"},  // no room for the NUL: count and buffer untouched
      {0, 0, E(ERROR_MORE_DATA), 0, u"\xCCCC"}, {4, 64, E(ERROR_NO_MORE_ITEMS), 64, u"\xCCCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", room " << c.chars_in);
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'\xCCCC');
    DWORD chars = c.chars_in;
    FILETIME written{};
    EXPECT_EQ(RegEnumKeyExW(parent.get(), c.index, buffer, &chars, nullptr, nullptr, nullptr, &written), c.expected);
    EXPECT_EQ(chars, c.chars_out);
    // Compares just as many units as the expected name has, because the buffer behind them still
    // holds filler.
    EXPECT_EQ(std::u16string(buffer, c.name.size()), c.name);
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_NE(Ticks(written), 0u);
    }
  }
  DWORD chars = 64;
  // There is room for 64 characters but no buffer, and unlike the data of a value, the name can't
  // be left out to ask for its size.
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 0, nullptr, &chars, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

// Name and data have separate sizes, the name's in characters and the data's in bytes, and either
// can be too short on its own.
TEST_F(RegistryTest, EnumValueFollowsTheBufferProtocol) {
  pal::RegKey key = Key(u"EnumValues");
  ASSERT_EQ(key.SetString(u"Zeta", u"last?"), ERROR_SUCCESS);  // 12 bytes
  ASSERT_EQ(key.SetDword(u"alpha", 7), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(u"Mid", u"m"), ERROR_SUCCESS);

  const std::vector<BYTE> zeta = Utf16Bytes(std::u16string(u"last?", 6));
  const std::vector<BYTE> seven = {7, 0, 0, 0};
  // When the name does not fit, the data size and type are still reported, but nothing is copied.
  // When only the data does not fit, the name has been written all the same. Past the end
  // everything keeps its starting value.
  struct Case {
    const char* what;
    DWORD index;
    DWORD name_in;
    bool with_data;
    DWORD data_in;
    LSTATUS expected;
    DWORD name_out;
    std::u16string name;
    DWORD data_out;
    DWORD type_out;
    std::vector<BYTE> written;
  } cases[] = {
      {"first written comes first", 0, 64, true, 64, E(ERROR_SUCCESS), 4, u"Zeta", 12, REG_SZ, zeta},
      {"second", 1, 64, true, 64, E(ERROR_SUCCESS), 5, u"alpha", 4, REG_DWORD, seven},
      {"sizes only", 0, 64, false, 0, E(ERROR_SUCCESS), 4, u"Zeta", 12, REG_SZ, {}},
      {"name without room for its NUL", 0, 4, true, 64, E(ERROR_MORE_DATA), 4, u"\xCCCC", 12, REG_SZ, {}},
      {"data one byte short", 0, 64, true, 11, E(ERROR_MORE_DATA), 4, u"Zeta", 12, REG_SZ, {}},
      {"past the end", 3, 64, true, 64, E(ERROR_NO_MORE_ITEMS), 64, u"\xCCCC", 64, 0xEEEE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WCHAR name[64];
    std::fill(std::begin(name), std::end(name), u'\xCCCC');
    std::vector<BYTE> data(64, 0xCC);
    // The type starts at a marker value, so the row past the end can show that it was not set.
    DWORD name_chars = c.name_in, data_size = c.data_in, type = 0xEEEE;
    EXPECT_EQ(RegEnumValueW(key.get(), c.index, name, &name_chars, nullptr, &type, c.with_data ? data.data() : nullptr,
                            &data_size),
              c.expected);
    EXPECT_EQ(name_chars, c.name_out);
    EXPECT_EQ(std::u16string(name, c.name.size()), c.name);
    EXPECT_EQ(data_size, c.data_out);
    EXPECT_EQ(type, c.type_out);
    // An empty written list, as in the rows where data is short or not asked for, leaves it to the
    // loop below to prove the whole buffer untouched.
    EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), data.begin()));
    for (size_t i = c.written.size(); i < data.size(); ++i) ASSERT_EQ(data[i], 0xCC) << "byte " << i;
  }

  // Rewriting a value keeps its place; deleting one closes the gap.
  ASSERT_EQ(key.SetDword(u"ZETA", 1), ERROR_SUCCESS);
  // The rewrite used another case and changed the type from text to a number, and still both the
  // position and the first spelling stay.
  EXPECT_EQ(key.ValueNames(), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"}));
  ASSERT_EQ(key.DeleteValue(u"alpha"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetDword(u"New", 1), ERROR_SUCCESS);
  // A new value goes to the end instead of taking the place that the deleted one had.
  EXPECT_EQ(key.ValueNames(), (std::vector<std::u16string>{u"Zeta", u"Mid", u"New"}));
}

// Checks first the counts and maximum lengths, then the time of the last write after one change at
// a time.
TEST_F(RegistryTest, QueryInfoReportsCountsLongestNamesAndLastWrite) {
  // The clock is set before any key is made, so the key and its subkeys all start with this time.
  // The last subkey check depends on it.
  sandbox_.Set("clock", "2024-01-01T00:00:00Z");
  pal::RegKey key = Key(u"Info");
  Key(u"Info\\Short");
  Key(u"Info\\A much longer name");
  ASSERT_EQ(key.SetString(u"Text", u"twelve chars"), ERROR_SUCCESS);  // 26 bytes
  ASSERT_EQ(key.SetDword(u"LongestValueName", 1), ERROR_SUCCESS);

  // max_class starts at 9 so that the expected 0 has to come from the call.
  DWORD sub_keys = 0, max_sub = 0, max_class = 9, values = 0, max_name = 0, max_data = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &sub_keys, &max_sub, &max_class, &values, &max_name,
                             &max_data, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 2u);
  // Name lengths are in characters without the NUL: "A much longer name" has 18 and
  // "LongestValueName" has 16.
  EXPECT_EQ(max_sub, 18u);
  EXPECT_EQ(max_class, 0u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(max_name, 16u);
  // The largest data is in bytes and belongs to another value than the longest name: twelve
  // characters and a NUL are 26 bytes, against 4 for the number.
  EXPECT_EQ(max_data, 26u);

  // Each change of the key, its values or its subkey list sets the time, from
  // the layer's clock.
  struct Step {
    const char* what;
    const char* clock;
    // Counted in units of 100 nanoseconds: the steps at 00:00:00 and 00:00:01 on the first of
    // March differ by 10000000, and the quarter second of the first step appears as 2500000 units.
    std::uint64_t expected;  // FILETIME of the clock
    std::function<void()> change;
  } steps[] = {
      {"value written", "2024-02-29T13:45:30.250Z", 133536879302500000, [&] { key.SetDword(u"Count", 2); }},
      {"value deleted", "2024-03-01T00:00:00Z", 133537248000000000, [&] { key.DeleteValue(u"Count"); }},
      {"subkey added", "2024-03-01T00:00:01Z", 133537248010000000, [&] { Key(u"Info\\Third"); }},
      {"subkey deleted", "2024-03-02T12:00:00Z", 133538544000000000, [&] { RegDeleteKeyW(key.get(), u"Third"); }},
      {"nothing deleted", "2024-03-03T08:30:00Z", 133538544000000000, [&] { key.DeleteValue(u"Missing"); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The clock moves on before each change. The last step deletes a value that does not exist, so
    // its expected time is still that of the step before.
    sandbox_.Set("clock", s.clock);
    s.change();
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(Ticks(written), s.expected);
  }
  WCHAR name[64];
  DWORD chars = 64;
  FILETIME sub_written{};
  ASSERT_EQ(RegEnumKeyExW(key.get(), 0, name, &chars, nullptr, nullptr, nullptr, &sub_written), ERROR_SUCCESS);
  // Index 0 is "A much longer name", made on the first of January. Adding and deleting its
  // siblings has moved the parent's time but not this one.
  EXPECT_EQ(Ticks(sub_written), 133485408000000000u) << "a subkey keeps its own time";

  pal::RegKey read_only;
  // An empty path opens the same key again with fewer rights. The right to enumerate subkeys isn't
  // enough for the query, even when it asks for nothing but their number.
  ASSERT_EQ(pal::RegKey::Open(key.get(), u"", KEY_ENUMERATE_SUB_KEYS, read_only), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryInfoKeyW(read_only.get(), nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
}

// The rows run in order on one tree, and later rows need what earlier ones did: the "missing key"
// is the leaf that the row before deleted under another case.
TEST_F(RegistryTest, DeleteKeyRefusesKeysWithSubkeysWhileTreeDeletionTakesAll) {
  Key(u"Del\\Parent\\Child\\Grandchild");
  Key(u"Del\\Leaf").SetDword(u"v", 1);
  // Takes the bare handle out of the RegKey so that it outlives the temporary; the test has to
  // close it itself at the end.
  HKEY del = Key(u"Del").release();

  struct Case {
    const char* what;
    // A function rather than a result, so that the deletion happens in the loop, in its turn, and
    // not while the table is being built.
    std::function<LSTATUS()> call;
    LSTATUS expected;
    const char16_t* gone;  // below Software\Test\Del, null when nothing goes
    const char16_t* stays;
  } cases[] = {
      {"a key with subkeys", [&] { return RegDeleteKeyW(del, u"Parent"); }, E(ERROR_ACCESS_DENIED), nullptr, u"Parent"},
      {"a leaf with values", [&] { return RegDeleteKeyW(del, u"LEAF"); }, E(ERROR_SUCCESS), u"Leaf", nullptr},
      {"a missing key", [&] { return RegDeleteKeyW(del, u"Leaf"); }, E(ERROR_FILE_NOT_FOUND), nullptr, nullptr},
      {"a path to a leaf", [&] { return RegDeleteKeyW(del, u"Parent\\Child\\Grandchild"); }, E(ERROR_SUCCESS),
       u"Parent\\Child\\Grandchild", u"Parent\\Child"},
      {"a tree", [&] { return SHDeleteKeyW(del, u"Parent"); }, E(ERROR_SUCCESS), u"Parent", nullptr},
      {"a missing tree", [&] { return SHDeleteKeyW(del, u"Parent"); }, E(ERROR_FILE_NOT_FOUND), nullptr, nullptr},
      {"a predefined key", [&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""); }, E(ERROR_ACCESS_DENIED), nullptr,
       nullptr},
      {"a null name", [&] { return RegDeleteKeyW(del, nullptr); }, E(ERROR_INVALID_PARAMETER), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
    if (c.gone) {
      EXPECT_FALSE(Exists(del, c.gone));
    }
    if (c.stays) {
      // A refused deletion must leave the key, and deleting by path takes only the last part:
      // Parent\Child stays when Grandchild goes.
      EXPECT_TRUE(Exists(del, c.stays));
    }
  }

  // RegDeleteTreeW without a subkey empties the key and keeps it.
  pal::RegKey tree = Key(u"Tree");
  Key(u"Tree\\a\\b");
  tree.SetDword(u"v", 1);
  EXPECT_EQ(RegDeleteTreeW(tree.get(), nullptr), ERROR_SUCCESS);
  // Listing still works through the handle opened before, which shows that the key itself was
  // emptied and not deleted and made anew.
  EXPECT_TRUE(tree.SubKeyNames().empty());
  EXPECT_TRUE(tree.ValueNames().empty());
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Tree"));
  // With a name the call deletes the named key as well, not just what is below it.
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Test\\Tree"), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Tree"));
  RegCloseKey(del);
}

// A handle belongs to one particular key and not to its path. After the deletion it must not start
// to work on the new key of the same name.
TEST_F(RegistryTest, HandleOfADeletedKeyAnswersKeyDeleted) {
  // The handle is released from its RegKey so that the test can close it twice by hand at the end.
  HKEY key = Key(u"Doomed").release();
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Test\\Doomed"), ERROR_SUCCESS);
  Key(u"Doomed");  // a new key of the same name is another key

  DWORD value = 1, size = 4, chars = 64;
  WCHAR name[64];
  HKEY sub = nullptr;
  struct Case {
    const char* what;
    std::function<LSTATUS()> call;
  } cases[] = {
      {"query", [&] { return RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size); }},
      {"set", [&] { return RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4); }},
      {"enumerate keys", [&] { return RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr); }},
      {"enumerate values", [&] { return RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr); }},
      {"query info",
       [&] {
         return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
       }},
      {"create below", [&] { return RegCreateKeyExW(key, u"x", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr); }},
      {"open itself", [&] { return RegOpenKeyExW(key, nullptr, 0, KEY_READ, &sub); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading, writing, listing, creating below and reopening all give the same code, which
    // differs from that of a missing value or of a bad handle.
    EXPECT_EQ(c.call(), ERROR_KEY_DELETED);
  }
  // The handle is still open although its key is gone, so it has to be closed like any other. Only
  // after that is it invalid.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// Opening succeeds with each of these rights; it is the later call that is refused when the handle
// lacks the right it needs.
TEST_F(RegistryTest, AccessRightsOfAHandleAreEnforced) {
  Key(u"Rights\\Sub");
  Key(u"Rights").SetDword(u"v", 1);
  DWORD value = 2, size = 4, chars = 64;
  WCHAR name[64];
  struct Case {
    REGSAM access;
    bool can_read, can_write, can_enumerate;
  } cases[] = {
      {KEY_READ, true, false, true},
      {KEY_WRITE, false, true, false},
      {KEY_QUERY_VALUE, true, false, false},
      {KEY_ALL_ACCESS, true, true, true},
      {0x80000000 /* GENERIC_READ */, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access);
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"Software\\Test\\Rights", c.access, key), ERROR_SUCCESS);
    // Turns a permission into the exact code expected, so a call that fails for some other reason
    // does not pass as a refusal.
    auto expect = [](bool allowed) { return allowed ? E(ERROR_SUCCESS) : E(ERROR_ACCESS_DENIED); };
    EXPECT_EQ(RegQueryValueExW(key.get(), u"v", nullptr, nullptr, nullptr, &size), expect(c.can_read));
    EXPECT_EQ(RegSetValueExW(key.get(), u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), expect(c.can_write));
    // Set again for each row because a successful call overwrites it: "Sub" leaves 3, and the next
    // row would then lack room for the NUL.
    chars = 64;
    EXPECT_EQ(RegEnumKeyExW(key.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), expect(c.can_enumerate));
  }
}

// HKEY_CURRENT_USER follows the configured user at the time of each call: switching the setting
// switches the hive within one process, and switching back finds the old data.
TEST_F(RegistryTest, CurrentUserIsTheHiveOfTheConfiguredUserBelowUsers) {
  auto write_current = [](const char16_t* text) {
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_CURRENT_USER, u"Software\\Test", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(u"Owner", text), ERROR_SUCCESS);
  };
  // Gives no text both when the key is missing and when the value is, so a user who has written
  // nothing reads as nullopt.
  auto read_current = []() -> std::optional<std::u16string> {
    pal::RegKey key;
    if (pal::RegKey::Open(HKEY_CURRENT_USER, u"Software\\Test", KEY_READ, key) != ERROR_SUCCESS) return std::nullopt;
    return key.GetString(u"Owner");
  };
  write_current(u"default user");
  sandbox_.Set("user", "kim");
  // Kim has no key yet. Getting the other user's text here would mean that the hives are shared.
  EXPECT_EQ(read_current(), std::nullopt);
  write_current(u"kim");
  sandbox_.Set("user", "KIM");  // user names ignore case
  EXPECT_EQ(read_current(), u"kim");
  sandbox_.Set("user", "user");
  EXPECT_EQ(read_current(), u"default user");

  // Each hive is a SID-shaped key below HKEY_USERS, stable for its user.
  pal::RegKey users(HKEY_USERS);
  std::vector<std::u16string> hives = users.SubKeyNames();
  // Gives the predefined key back so that the destructor has nothing to close.
  users.release();
  // Three names were set, kim, KIM and user, but the first two are one user. With the default hive
  // that makes two.
  ASSERT_EQ(hives.size(), 2u);
  for (const auto& hive : hives) {
    SCOPED_TRACE(pal::ToUtf8(hive));
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(hive.rfind(u"S-1-5-21-", 0), 0u);
    EXPECT_EQ(hive.substr(hive.size() - 5), u"-1001");
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Open(HKEY_USERS, hive + u"\\Software\\Test", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_TRUE(key.GetString(u"Owner").has_value());
  }
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED) << "a predefined key is never deleted";
}

// Writes through one root and reads through the other, in a different case, to show that both lead
// to the same stored key rather than to a copy.
TEST_F(RegistryTest, ClassesRootIsMachineSoftwareClasses) {
  pal::RegKey htm;
  ASSERT_EQ(pal::RegKey::Create(HKEY_CLASSES_ROOT, u".htm", KEY_ALL_ACCESS, htm), ERROR_SUCCESS);
  ASSERT_EQ(htm.SetString(u"", u"htmlfile"), ERROR_SUCCESS);
  pal::RegKey same;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\.HTM", KEY_READ, same), ERROR_SUCCESS);
  EXPECT_EQ(same.GetString(u""), u"htmlfile");
}

// The narrow calls share the store with the wide ones: text is kept wide and converted on the way
// in and out, other types pass as they are, and sizes are counted in narrow bytes.
TEST_F(RegistryTest, NarrowFormsConvertNamesAndTextData) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test\\Narrow", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
  const DWORD number = 0x01020304;
  ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);

  // Stored wide, read back narrow with narrow sizes.
  pal::RegKey wide;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"Software\\Test\\Narrow", KEY_READ, wide), ERROR_SUCCESS);
  // Four narrow bytes went in, "abc" and its NUL, and eight are stored.
  EXPECT_EQ(wide.Get(u"name")->bytes, Utf16Bytes(std::u16string(u"abc", 4)));
  // Filled with letters, so that a correct "abc" needs a terminator written by the call.
  char text[8] = "xxxxxxx";
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // The size of the narrow form, 4, and not the 8 bytes in the store. A caller sizes its buffer by
  // this answer.
  EXPECT_EQ(size, 4u);
  size = 3;
  // One byte too little: the call fails and reports the 4 bytes needed, like the wide form.
  EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(text, "abc");
  DWORD read = 0;
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, number);

  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  // Text goes through the ANSI code page both ways.
  struct Case {
    const char* code_page;
    std::string narrow;
    std::u16string wide;
  } cases[] = {
      {"1252", "Caf\xE9 \x80", u"Caf\u00E9 \u20AC"},
      {"932", "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    sandbox_.Set("codepage", c.code_page);
    // The stored size must include the NUL, which size() of a std::string does not count.
    const std::string with_nul = c.narrow + '\0';
    ASSERT_EQ(RegSetValueExA(key, c.narrow.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(with_nul.data()),
                             static_cast<DWORD>(with_nul.size())),
              ERROR_SUCCESS);
    // The value is looked up by its wide name, so this checks the conversion of the name as well
    // as that of the data.
    EXPECT_EQ(wide.Get(c.wide)->bytes, Utf16Bytes(c.wide + u'\0'));
    std::vector<BYTE> buffer(16);
    size = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(RegQueryValueExA(key, c.narrow.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), with_nul);
  }

  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyA(key, "Sub", &sub), ERROR_SUCCESS);
  RegCloseKey(sub);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key, "sub", 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
  EXPECT_EQ(RegDeleteKeyA(key, "SUB"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(key, "sub", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// The typed getters answer only for a fitting type and convert nothing: a number is not read as
// text, nor text as a number. REG_EXPAND_SZ counts as text and comes back with its percent signs.
TEST_F(RegistryTest, RegKeyReadsTypedValuesStrictly) {
  pal::RegKey key = Key(u"Typed");
  ASSERT_EQ(key.SetMultiString(u"Files", {u"a.dll", u"b.ini"}), ERROR_SUCCESS);
  ASSERT_EQ(key.SetMultiString(u"None", {}), ERROR_SUCCESS);
  ASSERT_EQ(key.SetDword(u"Attributes", 0x40), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(u"Path", u"%TEMP%", REG_EXPAND_SZ), ERROR_SUCCESS);

  // Each string has its own NUL and one more ends the list: 5 + 1 + 5 + 1 + 1 is 13 units.
  EXPECT_EQ(key.Get(u"Files")->bytes, Utf16Bytes(std::u16string(u"a.dll\0b.ini\0\0", 13)));
  // An empty list is stored as the closing NUL alone, two zero bytes, and is read back as an empty
  // list, not as a missing value.
  EXPECT_EQ(key.Get(u"None")->bytes, (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(key.GetMultiString(u"Files"), (std::vector<std::u16string>{u"a.dll", u"b.ini"}));
  EXPECT_EQ(key.GetMultiString(u"None"), std::vector<std::u16string>{});
  EXPECT_EQ(key.GetDword(u"Attributes"), 0x40u);
  EXPECT_EQ(key.GetString(u"Path"), u"%TEMP%");
  // Another type, or a missing value, is no value.
  EXPECT_EQ(key.GetDword(u"Path"), std::nullopt);
  EXPECT_EQ(key.GetString(u"Attributes"), std::nullopt);
  EXPECT_EQ(key.GetMultiString(u"Path"), std::nullopt);
  EXPECT_EQ(key.GetString(u"Missing"), std::nullopt);

  // Moving a key hands over the handle; the moved-from key closes nothing.
  pal::RegKey moved = std::move(key);
  EXPECT_FALSE(key);
  EXPECT_EQ(moved.GetDword(u"Attributes"), 0x40u);
}

// --- several processes -------------------------------------------------------

using pal::test::Peers;
// The helper program that plays the other process. The tests pass it a command and its arguments
// and take an exit code of 0 as success.
constexpr char kPeer[] = "registry_peer";

// The handle in this process stays open throughout, so the peer's value has to appear through it
// without opening the key again.
TEST_F(RegistryTest, WritesOfOneProcessAreSeenByAnother) {
  pal::RegKey mine;
  ASSERT_EQ(pal::RegKey::Create(HKEY_CURRENT_USER, u"Software\\Shared", KEY_ALL_ACCESS, mine), ERROR_SUCCESS);
  ASSERT_EQ(mine.SetString(u"From test", u"hello"), ERROR_SUCCESS);
  // The peer finds the same user's hive, and its answer is here at once.
  EXPECT_EQ(Peers::Run(kPeer, {"read", "HKCU", "Software\\Shared", "From test", "hello"}), 0);
  EXPECT_EQ(Peers::Run(kPeer, {"set", "HKCU", "Software\\Shared", "From peer", "hi"}), 0);
  EXPECT_EQ(mine.GetString(u"From peer"), u"hi");
  EXPECT_EQ(Peers::Run(kPeer, {"read", "HKCU", "Software\\Shared", "From peer", "hi"}), 0);
}

TEST_F(RegistryTest, WhatAProcessHasReadGivesWayToAnothersWrites) {
  // Everything read here before the peer's changes, hits and misses, is asked
  // again after them: none of it may be answered from the earlier state.
  pal::RegKey base = Key(u"Seen");
  ASSERT_EQ(base.SetString(u"Text", u"before"), ERROR_SUCCESS);
  // A handle kept on the key that the peer will delete, to see that what was read through it
  // before does not hide the deletion.
  pal::RegKey gone = Key(u"Seen\\Gone");
  ASSERT_EQ(gone.SetDword(u"v", 1), ERROR_SUCCESS);
  // Puts a marker in place of a missing value, so that a miss can be compared like a text.
  auto text = [&](const char16_t* name) { return base.GetString(name).value_or(u"<none>"); };
  auto sub_keys = [&] { return base.SubKeyNames(); };
  auto value_count = [&] {
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKeyW(base.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    return values;
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass meets what the first kept
    EXPECT_EQ(text(u"Text"), u"before");
    EXPECT_EQ(text(u"Later"), u"<none>");
    EXPECT_EQ(sub_keys(), std::vector<std::u16string>{u"Gone"});
    EXPECT_EQ(value_count(), 1u);
    EXPECT_EQ(gone.GetDword(u"v"), 1u);
    EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Seen\\New"));
  }
  const char* key = "Software\\Test\\Seen";
  // The four changes each upset something read above: a value that was found, one that was not, a
  // key that did not exist, and a key with an open handle. The second and third also change a
  // count or a list.
  ASSERT_EQ(Peers::Run(kPeer, {"set", "HKLM", key, "Text", "after"}), 0);
  ASSERT_EQ(Peers::Run(kPeer, {"set", "HKLM", key, "Later", "new"}), 0);
  ASSERT_EQ(Peers::Run(kPeer, {"set", "HKLM", "Software\\Test\\Seen\\New", "x", "y"}), 0);
  ASSERT_EQ(Peers::Run(kPeer, {"delete", "HKLM", "Software\\Test\\Seen\\Gone"}), 0);
  EXPECT_EQ(text(u"Text"), u"after");
  EXPECT_EQ(text(u"Later"), u"new");
  EXPECT_EQ(sub_keys(), std::vector<std::u16string>{u"New"});
  EXPECT_EQ(value_count(), 2u);
  DWORD v = 0, size = sizeof v;
  // The same value was read twice through this handle before, so a kept answer would show as
  // success here.
  EXPECT_EQ(RegQueryValueExW(gone.get(), u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            E(ERROR_KEY_DELETED));
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Seen\\New"));
  // And this process's own writes are read back at once.
  ASSERT_EQ(base.SetString(u"Text", u"mine"), ERROR_SUCCESS);
  EXPECT_EQ(text(u"Text"), u"mine");
  EXPECT_EQ(Peers::Run(kPeer, {"read", "HKLM", key, "Text", "mine"}), 0);
}

// Three writers fill one key, this process with names in t and two peers with names in p and q.
// The names do not overlap, so every one of them must be there at the end.
TEST_F(RegistryTest, ProcessesWritingOneKeyAtOnceLoseNothing) {
  constexpr int kCount = 150;
  Peers peers(kPeer);
  ASSERT_TRUE(peers.Start({"write", "Software\\Shared", "p", std::to_string(kCount)}));
  ASSERT_TRUE(peers.Start({"write", "Software\\Shared", "q", std::to_string(kCount)}));
  pal::RegKey key;
  // The peers may be making the same key at this moment. Whoever comes second has to open it, not
  // fail.
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"Software\\Shared", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  for (int i = 0; i < kCount; ++i) {
    std::u16string name = u"t" + pal::ToUtf16(std::to_string(i));
    ASSERT_EQ(key.SetDword(name, static_cast<DWORD>(i)), ERROR_SUCCESS);
    // Reads back right after writing, while the peers are still at it, so a write must not vanish
    // even for a moment.
    ASSERT_EQ(key.GetDword(name), static_cast<DWORD>(i));
  }
  // The count below holds only once both peers have ended, hence the wait comes first.
  EXPECT_EQ(peers.Wait(), (std::vector<int>{0, 0}));

  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 3u * kCount);
  for (const char16_t* prefix : {u"p", u"q", u"t"}) {
    for (int i = 0; i < kCount; ++i) {
      std::u16string name = prefix + pal::ToUtf16(std::to_string(i));
      // The total of 450 would not show a wrong number under a right name, so each value is
      // compared too.
      ASSERT_EQ(key.GetDword(name), static_cast<DWORD>(i)) << pal::ToUtf8(name);
    }
  }
}

// --- updates that span calls --------------------------------------------------

TEST_F(RegistryTest, AnUpdateOfManyCallsTakesPlaceWholeOnlyWhenCommitted) {
  // The nested update counts only if both commit: in the last row the inner one does commit, but
  // it goes down with the outer one.
  struct Case {
    const char* name;
    bool commit;
    bool inner_commit;  // the nested update's own choice
    bool outer_written, inner_written;
  } cases[] = {
      {"committed with its nested update", true, true, true, true},
      {"committed, its nested update not", true, false, true, false},
      {"not committed", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous row left. The result is ignored, as in the first row there is
    // nothing to delete.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Test\\Span");
    pal::RegKey base = Key(u"Span");
    ASSERT_EQ(base.SetString(u"Old", u"kept"), ERROR_SUCCESS);
    {
      // Leaving the block without Commit discards the changes, so the braces mark the life of the
      // update, and the checks of the outcome come after them.
      pal::RegTransaction update;
      ASSERT_EQ(update.status(), ERROR_SUCCESS);
      pal::RegKey made;
      ASSERT_EQ(pal::RegKey::Create(base.get(), u"Made", KEY_ALL_ACCESS, made), ERROR_SUCCESS);
      ASSERT_EQ(made.SetDword(u"One", 1), ERROR_SUCCESS);
      // One deletion among the writes, to show that discarding also brings back what was removed.
      ASSERT_EQ(base.DeleteValue(u"Old"), ERROR_SUCCESS);
      // The update reads its own changes.
      EXPECT_EQ(made.GetDword(u"One"), 1u);
      EXPECT_FALSE(base.GetString(u"Old"));
      {
        pal::RegTransaction inner;
        ASSERT_EQ(inner.status(), ERROR_SUCCESS);
        ASSERT_EQ(made.SetDword(u"Two", 2), ERROR_SUCCESS);
        if (c.inner_commit) {
          EXPECT_EQ(inner.Commit(), ERROR_SUCCESS);
        }
      }
      // A call that fails inside the update undoes only itself.
      pal::RegKey refused;
      // Fails in the middle of the update. In the rows that commit, the earlier changes must still
      // take effect afterwards.
      EXPECT_EQ(pal::RegKey::Create(base.get(), u"Bad\\\\Path", KEY_ALL_ACCESS, refused), E(ERROR_BAD_PATHNAME));
      if (c.commit) {
        EXPECT_EQ(update.Commit(), ERROR_SUCCESS);
      }
    }
    // Has to be asked before Key is called for the same path below, since that call makes the key
    // when the update was discarded.
    EXPECT_EQ(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Span\\Made"), c.outer_written);
    EXPECT_EQ(base.GetString(u"Old").has_value(), !c.outer_written);
    pal::RegKey made = Key(u"Span\\Made");
    EXPECT_EQ(made.GetDword(u"One").has_value(), c.outer_written);
    EXPECT_EQ(made.GetDword(u"Two").has_value(), c.inner_written);
  }
}

// Another process goes on reading the last committed state, while a thread of the same process
// waits for the update to end.
TEST_F(RegistryTest, AnUpdateUnderWayIsNotSeenByAnotherProcessOrThread) {
  pal::RegKey key = Key(u"Unseen");
  ASSERT_EQ(key.SetString(u"Text", u"before"), ERROR_SUCCESS);
  std::optional<std::u16string> seen_by_thread;
  {
    pal::RegTransaction update;
    ASSERT_EQ(key.SetString(u"Text", u"after"), ERROR_SUCCESS);
    // Has to return at once although the update is open: the test runs the peer to its end before
    // it commits.
    EXPECT_EQ(Peers::Run(kPeer, {"read", "HKLM", "Software\\Test\\Unseen", "Text", "before"}), 0);
    // Another thread's call waits for the update's end and then sees all of it.
    std::thread reader([&] { seen_by_thread = key.GetString(u"Text"); });
    // Gives the reader time to reach its call. If that call did not wait, the text would be set by
    // now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(seen_by_thread.has_value());
    ASSERT_EQ(update.Commit(), ERROR_SUCCESS);
    // The commit has to come first: the reader waits for this thread's update, so joining before
    // it would leave each waiting for the other.
    reader.join();
  }
  EXPECT_EQ(seen_by_thread, u"after");
  EXPECT_EQ(Peers::Run(kPeer, {"read", "HKLM", "Software\\Test\\Unseen", "Text", "after"}), 0);
}

// The update of the kill rounds: ten values of one key, all with the
// generation's number.
constexpr int kSpanValues = 10;
// Named once for both sides, the child process that writes the record and the test that inspects
// it.
const char16_t* kSpanKey = u"Software\\Test\\Killed";

// Returns an empty list when the key can't be opened, and otherwise ten entries, with an empty one
// for each missing value. The checks can so tell a missing record from a torn one.
std::vector<std::optional<DWORD>> SpanValues() {
  std::vector<std::optional<DWORD>> values;
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kSpanKey, KEY_READ, key) != ERROR_SUCCESS) return values;
  for (int i = 0; i < kSpanValues; ++i) values.push_back(key.GetDword(u"v" + pal::ToUtf16(std::to_string(i))));
  return values;
}

// The child rewrites one record without end and is killed over and over. After each kill the ten
// values must all be there and all carry one number; 7 in some and 8 in others would be a torn
// update.
TEST_F(RegistryTest, AnUpdateKilledAtAnyMomentLeavesTheOldRecordOrTheNew) {
  std::optional<DWORD> last;
  pal::test::KillAtRandomMoments(
      "RegistryKillChildProcess.UpdatesOneRecordForEver", 40,
      [&] {
        auto values = SpanValues();
        // True once there is a record whose first value differs from the one noted at the last
        // check, so that a round is about fresh writes and not about the record of an earlier
        // child.
        return !values.empty() && values.front() && values.front() != last;
      },
      [&](int) {
        auto values = SpanValues();
        // A kill between making the key and committing its values must leave no key at all; one
        // without values is a failure.
        ASSERT_EQ(values.size(), static_cast<size_t>(kSpanValues)) << "the key was made without its values";
        for (int i = 0; i < kSpanValues; ++i) {
          ASSERT_TRUE(values[i]) << "value " << i << " is missing";
          EXPECT_EQ(*values[i], *values[0]) << "value " << i << " is of another update";
        }
        last = values.front();
      });
}

// The writing half of the kill test, run in a child process. Started in an ordinary run it skips
// itself, because its loop has no end of its own.
TEST(RegistryKillChildProcess, UpdatesOneRecordForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AnUpdateKilledAtAnyMomentLeavesTheOldRecordOrTheNew";
  std::random_device seed;
  // A random start makes it unlikely that a new child repeats the number left by the one before,
  // which the parent would take for no progress.
  for (DWORD generation = seed() % 100000;; ++generation) {
    // Begun before the key is made, so that the key and its ten values belong to one update. With
    // the two lines swapped, a kill could leave an empty key.
    pal::RegTransaction update;
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kSpanKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    for (int i = 0; i < kSpanValues; ++i)
      ASSERT_EQ(key.SetDword(u"v" + pal::ToUtf16(std::to_string(i)), generation), ERROR_SUCCESS);
    ASSERT_EQ(update.Commit(), ERROR_SUCCESS);
  }
}

// Each round uses a new directory, because the race to create the database exists only once for
// each root.
TEST_F(RegistryTest, ProcessesUsingAFreshRegistryAtOnceAllGetIn) {
  // The first users of a root create the database together; each must wait
  // for the others rather than be turned away busy, as Windows never is. The
  // peers are started ahead and meet the registry at one agreed instant.
  constexpr int kRounds = 6, kPeers = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The setting goes into the environment before the peers are started, so that they inherit it.
    std::filesystem::path fresh = root() / ("fresh" + std::to_string(round));
    ::setenv("PAL_ROOT", fresh.c_str(), 1);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The agreed instant in nanoseconds, 0.4 seconds from now. The seconds are multiplied as long
    // long to have room for the result.
    long long at = now.tv_sec * 1000000000LL + now.tv_nsec + 400000000LL;
    Peers peers(kPeer);
    for (int i = 0; i < kPeers; ++i)
      ASSERT_TRUE(peers.Start({"at", std::to_string(at), "write", "Software\\First", "p" + std::to_string(i) + "-", "3"}));
    // One exit code of 0 for each of the eight peers; a single one turned away fails the round.
    EXPECT_EQ(peers.Wait(), std::vector<int>(kPeers, 0));
  }
}

// Every thread makes keys and values below the same parent through one shared handle, with a
// prefix of its own, so the totals must be exactly 4 times 50.
TEST_F(RegistryTest, ThreadsOfOneProcessShareTheRegistry) {
  constexpr int kThreads = 4, kCount = 50;
  pal::RegKey shared = Key(u"Threads");
  std::vector<std::thread> threads;
  // One counter for each thread, so the threads never write to the same element and need no lock.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // The number t is captured by value since the loop goes on changing it; the rest is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      std::u16string prefix = u"t" + pal::ToUtf16(std::to_string(t)) + u"-";
      for (int i = 0; i < kCount; ++i) {
        std::u16string name = prefix + pal::ToUtf16(std::to_string(i));
        pal::RegKey own;
        if (pal::RegKey::Create(shared.get(), name, KEY_ALL_ACCESS, own) != ERROR_SUCCESS ||
            shared.SetDword(name, static_cast<DWORD>(i)) != ERROR_SUCCESS ||
            shared.GetDword(name) != static_cast<DWORD>(i))
          ++failures[t];
        // The list itself is not used. The call puts an enumeration in between the writes of the
        // other threads.
        shared.SubKeyNames();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  EXPECT_EQ(shared.SubKeyNames().size(), static_cast<size_t>(kThreads * kCount));
  EXPECT_EQ(shared.ValueNames().size(), static_cast<size_t>(kThreads * kCount));
}

// --- damaged database files --------------------------------------------------

std::vector<char> ReadFile(const std::filesystem::path& p) {
  // Binary mode keeps the bytes as they are. A file that can't be opened gives an empty vector.
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content in place. An empty vector leaves a file of zero bytes, which one test
// below makes use of.
void WriteFile(const std::filesystem::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each kind of damage has to produce its error from every sort of call, readers, writers and
// deleters, and through each predefined key. None of them may repair or replace the file.
TEST_F(RegistryTest, DamagedDatabaseAnswersAnErrorFromEveryCallAndStaysAsItIs) {
  struct Case {
    const char* what;
    std::function<std::vector<char>(const std::vector<char>& healthy)> damage;
    // ERROR_BADDB stands for content that is no database from its first byte on,
    // ERROR_REGISTRY_CORRUPT for a file whose beginning is intact but whose later pages are
    // missing or wrong.
    LSTATUS expected;
  } cases[] = {
      {"text instead of a database",
       [](const std::vector<char>&) {
         std::string s;
         while (s.size() < 4096) s += "this is not a registry\n";
         return std::vector<char>(s.begin(), s.end());
       },
       E(ERROR_BADDB)},
      {"random bytes",
       [](const std::vector<char>&) {
         // The fixed seed gives the same bytes in each run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::vector<char> b(16384);
         for (char& c : b) c = static_cast<char>(rng());
         return b;
       },
       E(ERROR_BADDB)},
      {"cut in half",
       [](const std::vector<char>& healthy) {
         return std::vector<char>(healthy.begin(), healthy.begin() + static_cast<long>(healthy.size() / 2));
       },
       E(ERROR_REGISTRY_CORRUPT)},
      {"pages overwritten",
       [](const std::vector<char>& healthy) {
         std::vector<char> b = healthy;
         // Starts at 4096 so that the first page stays whole and the file is still recognised as a
         // database. In each later page bytes 8 to 199 are overwritten.
         for (size_t i = 4096; i < b.size(); i += 4096)
           std::fill(b.begin() + static_cast<long>(i) + 8, b.begin() + static_cast<long>(i) + 200, '\x5A');
         return b;
       },
       E(ERROR_REGISTRY_CORRUPT)},
  };
  // A registry with enough keys and values to span many pages.
  {
    pal::RegKey key = Key(u"Many");
    for (int i = 0; i < 300; ++i) {
      std::u16string n = u"Key number " + pal::ToUtf16(std::to_string(i));
      pal::RegKey sub;
      ASSERT_EQ(pal::RegKey::Create(key.get(), n, KEY_ALL_ACCESS, sub), ERROR_SUCCESS);
      ASSERT_EQ(sub.SetString(u"Value", n + n + n), ERROR_SUCCESS);
    }
  }
  pal::ResetRoot();  // closes the database, folding its log into the file
  const std::vector<char> healthy = ReadFile(DatabasePath());
  // More than four pages of 4096 bytes. With a file of one page, the overwriting would change
  // nothing.
  ASSERT_GT(healthy.size(), 16384u);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<char> damaged = c.damage(healthy);
    WriteFile(DatabasePath(), damaged);
    // The file was changed while the registry was closed; this makes the next call open it afresh
    // and meet the damage.
    pal::ResetRoot();

    HKEY key = nullptr;
    DWORD size = 64, chars = 64, value = 1;
    WCHAR name[64];
    BYTE data[64];
    // The calls share the variables above. They are all expected to fail, so none depends on what
    // an earlier one did.
    std::function<LSTATUS()> calls[] = {
        [&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Test\\Many", 0, KEY_READ, &key); },
        [&] {
          return RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr);
        },
        [&] {
          return RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        },
        [&] { return RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4); },
        [&] { return RegQueryValueExW(HKEY_CLASSES_ROOT, u"", nullptr, nullptr, data, &size); },
        [&] { return RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, &chars, nullptr, nullptr, nullptr, nullptr); },
        [&] { return RegEnumValueW(HKEY_USERS, 0, name, &chars, nullptr, nullptr, data, &size); },
        [&] {
          return RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr);
        },
        [&] { return RegDeleteValueW(HKEY_LOCAL_MACHINE, u"v"); },
        [&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Test\\Many\\Key number 1"); },
        [&] { return SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Test"); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i](), c.expected) << "call " << i;
    // No open or create may hand out a handle together with its error.
    EXPECT_EQ(key, nullptr);
    // Closes the registry before the file is compared, so that anything written on closing would
    // be noticed too.
    pal::ResetRoot();
    EXPECT_EQ(ReadFile(DatabasePath()), damaged) << "the damaged file is left as it was";
  }

  // Once the file is removed the registry starts afresh.
  std::filesystem::remove(DatabasePath());
  EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test"));
  // A new registry has this key from the start, which is why the next test can use it to tell a
  // working registry from an unreadable one.
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, u"SOFTWARE"));
}

// The process has met the damaged file and keeps running. Once the file is gone or another has
// taken its place, the very next call must work, with no call to ResetRoot.
TEST_F(RegistryTest, DamagedDatabaseRemovedOrReplacedGivesWayWithoutAReset) {
  {
    pal::RegKey key = Key(u"Kept");
    ASSERT_EQ(key.SetDword(u"v", 7), ERROR_SUCCESS);
  }
  pal::ResetRoot();
  const std::vector<char> healthy = ReadFile(DatabasePath());
  // Half of a healthy file, so its beginning is intact and the damage lies in the missing rest.
  const std::vector<char> damaged(healthy.begin(), healthy.begin() + static_cast<long>(healthy.size() / 2));

  struct Case {
    const char* what;
    std::function<void()> act;
    bool kept_key;  // the new registry is the healthy copy
  } cases[] = {
      {"removed", [&] { std::filesystem::remove(DatabasePath()); }, false},
      {"replaced by a healthy copy",
       [&] {
         WriteFile(root() / "copy.db", healthy);
         // Renaming puts a different file under the name in one step, instead of changing the
         // bytes of the damaged one.
         std::filesystem::rename(root() / "copy.db", DatabasePath());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before the write, as otherwise the healthy registry of the case before would
    // still be open on the file being overwritten.
    pal::ResetRoot();  // closes the registry of the previous case
    WriteFile(DatabasePath(), damaged);
    ASSERT_FALSE(Exists(HKEY_LOCAL_MACHINE, u"SOFTWARE"));
    ASSERT_FALSE(Exists(HKEY_LOCAL_MACHINE, u"SOFTWARE"));  // and it stays so while the file is there
    c.act();
    EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, u"SOFTWARE"));
    // Tells the two ways of recovering apart: a removed file gives a new registry without the key,
    // the healthy copy brings it back.
    EXPECT_EQ(Exists(HKEY_LOCAL_MACHINE, u"Software\\Test\\Kept"), c.kept_key);
  }
}

// Zero bytes are no damage: unlike a file with foreign content, an empty one is filled as if it
// were new.
TEST_F(RegistryTest, EmptyDatabaseFileIsAFreshRegistry) {
  WriteFile(DatabasePath(), {});
  // Makes the next call open the file just written rather than go on with a registry opened
  // earlier.
  pal::ResetRoot();
  pal::RegKey key = Key(u"Fresh");
  EXPECT_EQ(key.SetDword(u"v", 1), ERROR_SUCCESS);
  EXPECT_EQ(key.GetDword(u"v"), 1u);
}

}  // namespace
