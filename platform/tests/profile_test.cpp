/*
 * Checks reading and writing of INI files through the GetPrivateProfile and WritePrivateProfile
 * calls. A test usually writes exact bytes at the Linux path behind a Windows name, makes the call
 * with the Windows name, and compares the returned characters, the count, the last error or the
 * bytes left on disk. Most tests are tables run in a loop, and in some of them a row starts from
 * what the row before it left in the file. The last error has to be read straight after the call
 * that set it. The layer keeps parsed copies of files that are old enough, so tests aimed at those
 * copies first sleep for 30 ms.
 */
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Nothing else is put in this folder by default, so a test can count its directory entries to find
// leftovers.
const char16_t* const kIni = u"C:\\Model\\setup.ini";

// Put and Bytes go round the profile calls and work on the file itself, while Read goes through
// them. A test can therefore check a write without relying on the reader, and a read without
// relying on the writer.
class ProfileTest : public pal::test::SandboxTest {
 protected:
  // The result is dereferenced at once, so the name has to be one that ToLinuxPath can convert.
  // Tests of invalid names hand them straight to the profile calls instead.
  fs::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }
  // An existing file is truncated and refilled in place, so it stays the same file to Linux; the
  // tests for changed files rely on that. The temporary stream closes at the end of its statement,
  // so the bytes are written out before the next call.
  void Put(const std::string& bytes, const std::u16string& windows = kIni) {
    fs::create_directories(Linux(windows).parent_path());
    std::ofstream(Linux(windows), std::ios::binary) << bytes;
  }
  // A missing file gives an empty string just as an empty file does; where the difference matters
  // the tests ask fs::exists.
  std::string Bytes(const std::u16string& windows = kIni) {
    std::ifstream in(Linux(windows), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The string is built from the returned count, not up to the first NUL, so a wrong count shows
  // up as a wrong result. At most 511 characters come back, since the buffer's last place is taken
  // by the NUL.
  std::u16string Read(const char16_t* section, const char16_t* key, const char16_t* def = u"", const std::u16string& file = kIni) {
    WCHAR buf[512];
    DWORD n = GetPrivateProfileStringW(section, key, def, buf, 512, file.c_str());
    return std::u16string(buf, n);
  }
};

// Each entry is there for one reading rule: blanks round '=' and at the line's end, double and
// single quotes, an empty value, a line without '=', a commented key, and a second section whose
// name differs in case alone. Changing a line shifts the counts that several tests spell out, such
// as 34 for the key list and 64 for the section.
const char kSetupIni[] =
    "; set-up of the sample model\r\n"
    "[Setup]\r\n"
    "Name = Sample 4200  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    ";Commented=1\r\n"
    "\r\n"
    "[setup]\r\n"
    "Name=shadowed by the first section\r\n"
    "[Log]\r\n"
    "Log=1\r\n";

// A single string is cut to size - 1 characters and one NUL, a list to size - 2 and two NULs. The
// full list "Setup\0Log\0" has 10 characters and needs 11 places; with size 10 the call returns 8,
// "Setup\0Lo", and fills the last two places with NULs.
TEST_F(ProfileTest, StringsFollowWindowsReturnSizeRules) {
  Put(kSetupIni);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    DWORD size;
    DWORD result;
    // Built with an explicit length, because construction from a plain literal would stop at the
    // first NUL.
    std::u16string buffer;  // the returned characters and what follows up to the NUL(s)
  } cases[] = {
      {u"Setup", u"Name", u"", 64, 11, std::u16string(u"Sample 4200\0", 12)},
      {u"SETUP", u"name", u"", 7, 6, std::u16string(u"Sample\0", 7)},  // cut: size - 1
      {u"Setup", u"Name", u"", 12, 11, std::u16string(u"Sample 4200\0", 12)},
      {u"Setup", u"Name", u"", 11, 10, std::u16string(u"Sample 420\0", 11)},
      {u"Setup", u"Quoted", u"", 64, 10, std::u16string(u"  spaced  \0", 11)},
      {u"Setup", u"Single", u"", 64, 1, std::u16string(u"x\0", 2)},
      {u"Setup", u"Empty", u"dflt", 64, 0, std::u16string(u"\0", 1)},
      {u"Setup", u"NoEquals", u"dflt", 64, 4, std::u16string(u"dflt\0", 5)},
      {u"Setup", u"Commented", u"dflt", 64, 4, std::u16string(u"dflt\0", 5)},
      {u"Setup", u"Missing", u"def   ", 64, 3, std::u16string(u"def\0", 4)},  // default loses trailing blanks
      {u"Setup", u"Missing", nullptr, 64, 0, std::u16string(u"\0", 1)},
      {u"Setup", u"Missing", u"default", 4, 3, std::u16string(u"def\0", 4)},
      {u"Nowhere", u"Name", u"d", 64, 1, std::u16string(u"d\0", 2)},
      {nullptr, nullptr, u"", 64, 10, std::u16string(u"Setup\0Log\0\0", 11)},
      {nullptr, nullptr, u"", 11, 10, std::u16string(u"Setup\0Log\0\0", 11)},
      {nullptr, nullptr, u"", 10, 8, std::u16string(u"Setup\0Lo\0\0", 10)},  // cut list: size - 2
      {nullptr, nullptr, u"", 8, 6, std::u16string(u"Setup\0\0\0", 8)},
      {nullptr, nullptr, u"", 2, 0, std::u16string(u"\0\0", 2)},
      {u"Setup", nullptr, u"", 64, 34, std::u16string(u"Name\0Quoted\0Single\0Empty\0NoEquals\0\0", 35)},
      {u"Setup", nullptr, u"", 12, 10, std::u16string(u"Name\0Quote\0\0", 12)},
      {u"Nowhere", nullptr, u"", 64, 0, std::u16string(u"\0\0", 2)},
      {u"Setup", u"Name", u"", 1, 0, std::u16string(u"\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.section ? pal::ToUtf8(c.section) : "(null)") << "/"
                                    << (c.key ? pal::ToUtf8(c.key) : "(null)") << " size " << c.size);
    // The four extra places keep the look at buf[c.size] inside the vector, and the '#' filling
    // makes any write there visible.
    std::vector<WCHAR> buf(c.size + 4, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(c.section, c.key, c.def, buf.data(), c.size, kIni), c.result);
    EXPECT_EQ(std::u16string(buf.data(), c.buffer.size()), c.buffer);
    EXPECT_EQ(buf[c.size], u'#');  // nothing beyond the buffer
  }
  EXPECT_EQ(GetPrivateProfileStringW(u"Setup", u"Name", u"", nullptr, 0, kIni), 0u);
}

// A missing file gives the default, but an invalid name gives an empty string even though a
// default was passed. The two are told apart by the last error.
TEST_F(ProfileTest, MissingFilesGiveTheDefault) {
  EXPECT_EQ(Read(u"Setup", u"Name", u"none"), u"none");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrivateProfileIntW(u"Setup", u"Count", 7, u"C:\\no\\such.ini"), 7u);
  // Filled beforehand so that the zero found in buf[0] must have been written by the call.
  WCHAR buf[8] = {u'#', u'#'};
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 8, u"C:\\no\\such.ini"), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(Read(u"Setup", u"Name", u"bad", u"C:\\bad|name.ini"), u"");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

// An empty value counts as absent and gives the default 99, while "abc" is a value without digits
// and gives 0. Quotes are taken off before the number is read. 4294967297 is 2^32 + 1, so 1 is
// left in 32 bits.
TEST_F(ProfileTest, IntegersAreReadAsWindowsReadsThem) {
  struct Case {
    const char* text;  // null: the key is absent
    UINT expected;
  } cases[] = {
      {"12", 12},
      {"-5", static_cast<UINT>(-5)},
      {"+3", 3},
      {"0x1F", 31},
      {"0XfF", 255},
      {"42abc", 42},
      {"  7  ", 7},
      {"abc", 0},
      {"", 99},
      {nullptr, 99},
      {"4294967297", 1},  // wraps as a 32-bit number
      {"\"15\"", 15},
  };
  // The file uses capital S and K and the call small letters, so every row also depends on names
  // being matched without regard to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(absent)");
    Put(c.text ? std::string("[S]\nK=") + c.text + "\n" : std::string("[S]\n"));
    EXPECT_EQ(GetPrivateProfileIntW(u"s", u"k", 99, kIni), c.expected);
  }
}

// Here entries come back as whole lines: blanks round '=' and at the end are gone, but quotes
// stay, unlike in a single-value read. "NoEquals" is listed and the comment is not. The lengths
// with their NULs are 17 + 20 + 11 + 7 + 9 = 64, and one more NUL closes the list.
TEST_F(ProfileTest, SectionsListTheirEntries) {
  Put(kSetupIni);
  WCHAR buf[128];
  DWORD n = GetPrivateProfileSectionW(u"setup", buf, 128, kIni);
  EXPECT_EQ(std::u16string(buf, n + 1),
            std::u16string(u"Name=Sample 4200\0Quoted=\"  spaced  \"\0Single='x'\0Empty=\0NoEquals\0\0", 65));
  EXPECT_EQ(n, 64u);
  // With 20 places, 18 characters fit before the two NULs: the 17 of the first entry with its NUL,
  // then the "Q" of the second.
  EXPECT_EQ(GetPrivateProfileSectionW(u"Setup", buf, 20, kIni), 18u);  // cut: size - 2
  EXPECT_EQ(std::u16string(buf, 20), std::u16string(u"Name=Sample 4200\0Q\0\0", 20));
  EXPECT_EQ(GetPrivateProfileSectionW(u"Nowhere", buf, 128, kIni), 0u);
  // The second header, [setup], adds no name of its own to the list.
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 128, kIni), 10u);
  EXPECT_EQ(std::u16string(buf, 11), std::u16string(u"Setup\0Log\0\0", 11));
}

// A replaced key keeps the spelling it has in the file, and the text after ';' goes because it was
// part of the value. A new key goes after the section's last entry, before the blank line. A new
// section first ends the unfinished last line, and "\n" is used because the file uses it. Removing
// [B] also takes the tail comment, which lies within that section.
TEST_F(ProfileTest, WritesChangeOnlyTheLinesTheyTouch) {
  Put("; header comment\n[A]\nkey1 = one ; not a comment\n\n[B]\nx=1\n;tail comment");
  struct Step {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    std::string file_after;
  } steps[] = {
      {u"a", u"KEY1", u"uno", "; header comment\n[A]\nkey1=uno\n\n[B]\nx=1\n;tail comment"},
      {u"A", u"key2", u"two", "; header comment\n[A]\nkey1=uno\nkey2=two\n\n[B]\nx=1\n;tail comment"},
      {u"C", u"new", u"3", "; header comment\n[A]\nkey1=uno\nkey2=two\n\n[B]\nx=1\n;tail comment\n[C]\nnew=3\n"},
      {u"A", u"key1", nullptr, "; header comment\n[A]\nkey2=two\n\n[B]\nx=1\n;tail comment\n[C]\nnew=3\n"},
      {u"b", nullptr, nullptr, "; header comment\n[A]\nkey2=two\n\n[C]\nnew=3\n"},
      {u"A", u"missing", nullptr, "; header comment\n[A]\nkey2=two\n\n[C]\nnew=3\n"},
      {u"Nowhere", nullptr, nullptr, "; header comment\n[A]\nkey2=two\n\n[C]\nnew=3\n"},
  };
  // The rows build on one another, since the file is not reset between them; the order of the
  // table matters. The last two rows show that deleting something absent succeeds and changes
  // nothing.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.file_after);
    EXPECT_TRUE(WritePrivateProfileStringW(s.section, s.key, s.value, kIni));
    EXPECT_EQ(Bytes(), s.file_after);
  }
  // No temporary file is left beside the INI.
  EXPECT_EQ(std::distance(fs::directory_iterator(Linux(kIni).parent_path()), fs::directory_iterator()), 1);
}

// The first two writes name one file by two paths, and the second key joins the section made by
// the first, so ".." has been resolved. A character the ANSI code page lacks is stored as '?',
// while U+00E9 becomes the single byte 0xE9.
TEST_F(ProfileTest, NewFilesAreAnsiWithCrLf) {
  EXPECT_TRUE(WritePrivateProfileStringW(u"SysInfo", u"0053", u"3132", u"C:\\Model\\..\\new.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"SysInfo", u"0054", u"caf\u00e9 \u65e5", u"C:\\new.ini"));
  EXPECT_EQ(Bytes(u"C:\\new.ini"), "[SysInfo]\r\n0053=3132\r\n0054=caf\xe9 ?\r\n");
  // A deletion in a file that does not exist makes none.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", nullptr, u"C:\\other.ini"));
  EXPECT_FALSE(fs::exists(Linux(u"C:\\other.ini")));
  // A bare name is a file of the Windows folder.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"v", u"bare.ini"));
  EXPECT_TRUE(fs::exists(root() / "drive_c/Windows/bare.ini"));
  // Read back under another case and with the full path, which ties the bare name to the Windows
  // folder from the reading side as well.
  EXPECT_EQ(Read(u"S", u"K", u"", u"C:\\WINDOWS\\BARE.INI"), u"v");
}

// A write has to keep the byte order mark, the encoding and the line ending the file already has.
// The new key must also land under the existing header, which happens only if the section name was
// decoded as the caller spells it.
TEST_F(ProfileTest, EncodingsAreReadAndKept) {
  // Low byte first, after the mark FF FE: U+2013 becomes 13 20.
  auto utf16le = [](std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  };
  // Some literals are split before the "e" of the section name because a \x escape takes in all
  // hex digits that follow it; unsplit, \x9F and "e" would run together into one number.
  struct Case {
    const char* what;
    const char* codepage;
    std::string bytes;
    std::u16string expected;
    std::string after_write;  // bytes once Key2=<expected> is added
  } cases[] = {
      {"utf-16le", "1252", utf16le(u"[Gr\u00f6\u00dfe]\r\nKey=A4 \u2013 \u65e5\u672c\r\n"), u"A4 \u2013 \u65e5\u672c",
       utf16le(u"[Gr\u00f6\u00dfe]\r\nKey=A4 \u2013 \u65e5\u672c\r\nKey2=A4 \u2013 \u65e5\u672c\r\n")},
      {"utf-8 with bom", "1252", "\xEF\xBB\xBF[Gr\xC3\xB6\xC3\x9F" "e]\nKey=\xE2\x80\x93\n", u"\u2013",
       "\xEF\xBB\xBF[Gr\xC3\xB6\xC3\x9F" "e]\nKey=\xE2\x80\x93\nKey2=\xE2\x80\x93\n"},
      {"ansi 1252", "1252", "[Gr\xF6\xDF" "e]\r\nKey=caf\xE9\r\n", u"caf\u00e9", "[Gr\xF6\xDF" "e]\r\nKey=caf\xE9\r\nKey2=caf\xE9\r\n"},
      {"ansi 932", "932", "[Gr\xF6\xDF" "e]\r\nKey=\x93\xFA\x96\x7B\r\n", u"\u65e5\u672c", "[Gr\xF6\xDF" "e]\r\nKey=\x93\xFA\x96\x7B\r\nKey2=\x93\xFA\x96\x7B\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the file is read, since a file without a mark is decoded by this code page. In
    // 932 the value's last byte, 0x7B, is the second half of a character and not '{'.
    sandbox_.Set("codepage", c.codepage);
    Put(c.bytes);
    std::u16string section = std::string(c.codepage) == "932" ? u"" : u"Gr\u00f6\u00dfe";
    if (section.empty()) {
      // In 932 the header's bytes are other characters; take the section by its listed name.
      WCHAR names[64];
      GetPrivateProfileSectionNamesW(names, 64, kIni);
      // The assignment stops at the first NUL, which leaves the first name of the list; the file
      // has one section.
      section = names;
    }
    EXPECT_EQ(Read(section.c_str(), u"KEY"), c.expected);
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"Key2", c.expected.c_str(), kIni));
    EXPECT_EQ(Bytes(), c.after_write);
    EXPECT_EQ(Read(section.c_str(), u"key2"), c.expected);
  }
}

// The data is stored as two hex digits a byte, followed by one checksum byte: 01 + 02 + FF + 00 +
// 7A = 17C, stored as 7C. A read of n bytes therefore expects 2 * (n + 1) digits, 12 for the five
// bytes here.
TEST_F(ProfileTest, StructsCarryAHexChecksum) {
  Put("");
  const BYTE blob[] = {0x01, 0x02, 0xFF, 0x00, 0x7A};
  ASSERT_TRUE(WritePrivateProfileStructW(u"SysInfo", u"Blob", blob, sizeof blob, kIni));
  EXPECT_EQ(Read(u"SysInfo", u"Blob"), u"0102FF007A7C");  // 0x17C: the low byte is the sum
  BYTE back[5] = {};
  ASSERT_TRUE(GetPrivateProfileStructW(u"sysinfo", u"blob", back, sizeof back, kIni));
  EXPECT_EQ(std::vector<BYTE>(back, back + 5), std::vector<BYTE>(blob, blob + 5));

  // The length is judged apart from the content: 12 digits read as 4 bytes fail with
  // ERROR_BAD_LENGTH, while a 'G' among the right number of digits gives ERROR_INVALID_DATA. Size
  // 0 with "00" succeeds because the sum of no bytes is 0.
  struct Case {
    const char* stored;
    UINT size;
    DWORD error;  // ERROR_SUCCESS: read
  } cases[] = {
      {"0102ff007a7c", 5, ERROR_SUCCESS},  // lower case is read too
      {"0102FF007A7D", 5, ERROR_INVALID_DATA},  // wrong sum
      {"0102FF007A7C", 4, ERROR_BAD_LENGTH},
      {"0102FF007A7C00", 5, ERROR_BAD_LENGTH},
      {"01G2FF007A7C", 5, ERROR_INVALID_DATA},
      {"00", 0, ERROR_SUCCESS},
      {nullptr, 5, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    Put(c.stored ? std::string("[S]\r\nB=") + c.stored + "\r\n" : std::string("[S]\r\n"));
    // Filled with a value that differs from the stored first byte, 01, so a partly copied result
    // would show after a failure.
    BYTE out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(GetPrivateProfileStructW(u"S", u"B", out, c.size, kIni), c.error == ERROR_SUCCESS);
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(out[0], 0xEE);  // a failed read leaves the caller's bytes alone
    }
  }
  ASSERT_TRUE(WritePrivateProfileStructW(u"S", u"B", nullptr, 0, kIni));  // null data removes the key
  EXPECT_EQ(Bytes(), "[S]\r\n");
}

// A line break in a name or value would end the line early and let the rest be read as entries or
// headers of its own, so the call refuses it. A missing folder is not created, though a missing
// file is.
TEST_F(ProfileTest, WritesThatCannotBeMadeLeaveTheFileAlone) {
  Put("[S]\r\nK=1\r\n");
  struct Case {
    const char* what;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    const char16_t* file;
    DWORD error;
  } cases[] = {
      {"line break in a value", u"S", u"K", u"1\r\n[Injected]\r\nX=1", kIni, ERROR_INVALID_PARAMETER},
      {"line break in a key", u"S", u"K\nX", u"1", kIni, ERROR_INVALID_PARAMETER},
      {"line break in a section", u"S]\n[T", u"K", u"1", kIni, ERROR_INVALID_PARAMETER},
      {"no section", nullptr, u"K", u"1", kIni, ERROR_INVALID_PARAMETER},
      {"missing folder", u"S", u"K", u"1", u"C:\\no\\such\\x.ini", ERROR_PATH_NOT_FOUND},
      {"invalid name", u"S", u"K", u"1", u"C:\\Model\\a?.ini", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, c.file));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(Bytes(), "[S]\r\nK=1\r\n");
  }
  // Comes after the table because the attribute stays on the file and would give the earlier rows
  // a second reason to fail.
  ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"2", kIni));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Bytes(), "[S]\r\nK=1\r\n");
}

TEST_F(ProfileTest, MalformedFilesAreReadAndKept) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs, at which a plain literal would be cut. The pieces are
  // split before "ary" because the 'a' is a hex digit and would be taken into the \x00 escape.
  std::string junk = "\x01\x02\x00\xFF[bin"s + "\x00"s + "ary]\r\n"s + "\x00=\x00\r\n"s +
                     "[Open\r\nkey=in open\r\n=no key\r\n[]\r\nk=empty section\r\n";
  // A value of 1,048,576 characters, far more than the buffer in Read holds.
  junk += "[Big]\r\nLong=" + std::string(1 << 20, 'L') + "\r\n";
  // The last line has no line break and its bytes are no readable entry; it too must survive the
  // write below.
  junk += "\xFE\xFE\xFE";
  Put(junk);
  EXPECT_EQ(Read(u"open", u"key"), u"in open");  // a header without ']' names the rest of its line
  EXPECT_EQ(Read(u"Big", u"Long").size(), 511u);  // cut to the buffer
  WCHAR names[64];
  EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 64, kIni), 9u);
  EXPECT_EQ(std::u16string(names, 10), std::u16string(u"Open\0Big\0\0", 10));  // nameless and NUL-holding names are not listed
  ASSERT_TRUE(WritePrivateProfileStringW(u"Open", u"added", u"1", kIni));
  std::string expected = junk;
  // The new key goes behind "=no key", whose nine characters with the line break give the offset.
  // It lands before "[]", so that header ends the section although its empty name is not listed.
  expected.insert(expected.find("=no key\r\n") + 9, "added=1\r\n");
  EXPECT_TRUE(Bytes() == expected);  // (not printed: a megabyte)
}

TEST_F(ProfileTest, ChangesByOtherWritersAreSeenAtTheNextCall) {
  // The layer keeps files parsed between calls; whoever changes a file, and
  // however fast, the next call reads what the file holds.
  const std::string before = "[S]\r\nK=aaaa\r\n", after = "[S]\r\nK=bbbb\r\n";
  const fs::path path = Linux(kIni);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::u16string expected;
  } cases[] = {
      {"rewritten in place, same size", [&] { Put(after); }, u"bbbb"},
      {"rewritten in place, its times set back",
       [&] {
         // Taken before the rewrite so that the old times can be put back after it. Size and
         // modification time then match the earlier state, and a kept copy checked by those two
         // alone would wrongly answer "aaaa".
         struct stat st;
         ::stat(path.c_str(), &st);
         Put(after);
         timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       u"bbbb"},
      {"replaced by another file",
       [&] {
         // The new content is complete and closed before the rename, which puts a different file
         // under the same path.
         std::ofstream(path.string() + ".new", std::ios::binary) << after;
         fs::rename(path.string() + ".new", path);
       },
       u"bbbb"},
      {"grown", [&] { Put("[S]\r\nK=bbbb and more\r\n"); }, u"bbbb and more"},
      {"removed", [&] { fs::remove(path); }, u"default"},
      {"renamed to another case of its name",
       [&] {
         // The old file goes first, so that the name in capitals is the one left for the lookup by
         // kIni to find.
         fs::remove(path);
         Put(after, u"C:\\Model\\SETUP.INI");
       },
       u"bbbb"},
      {"its folder replaced by another of the name in another case",
       [&] {
         fs::rename(path.parent_path(), path.parent_path().string() + ".old");
         Put(after, u"C:\\MODEL\\Setup.ini");
       },
       u"bbbb"},
      {"written by the layer", [&] { WritePrivateProfileStringW(u"S", u"K", u"bbbb", kIni); }, u"bbbb"},
  };
  for (bool settled : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (settled ? ", file settled" : ", file just written"));
      fs::remove_all(Linux(u"C:\\Model"));
      // The folder row leaves this directory behind. The table runs twice, and in the second run a
      // rename onto a directory that is not empty would fail.
      fs::remove_all(Linux(u"C:\\Model") += ".old");
      Put(before);
      // A file older than the clock's tick is kept parsed; a newer one is not.
      if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      // The first read may keep a parsed copy and the second may be answered from it. Both must
      // see the old value, or the read after the change would prove nothing.
      ASSERT_EQ(Read(u"S", u"K", u"default"), u"aaaa");
      ASSERT_EQ(Read(u"s", u"k", u"default"), u"aaaa");
      c.change();
      EXPECT_EQ(Read(u"S", u"K", u"default"), c.expected);
    }
  }
}

TEST_F(ProfileTest, RelativeNamesFollowTheCurrentDirectory) {
  Put("[S]\r\nK=first\r\n", u"C:\\First\\local.ini");
  Put("[S]\r\nK=second\r\n", u"C:\\Second\\local.ini");
  // Makes both files old enough to be kept parsed; otherwise each read would parse anew and a
  // mix-up of kept copies could not show.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Both files are called ".\local.ini", so a copy kept under the name as given would answer
  // "first" in the second folder. Going back to the first folder checks the same in the other
  // direction.
  for (const char16_t* folder : {u"C:\\First", u"C:\\Second", u"C:\\First"}) {
    SCOPED_TRACE(pal::ToUtf8(folder));
    ASSERT_TRUE(SetCurrentDirectoryW(folder));
    EXPECT_EQ(Read(u"S", u"K", u"default", u".\\local.ini"), std::u16string(folder) == u"C:\\First" ? u"first" : u"second");
  }
}

TEST_F(ProfileTest, KeptFilesAnswerAsTheFileDoes) {
  // Lookups through the index of a kept file follow the same rules as a walk
  // of the lines: the first section of a name, the first key with a value,
  // case ignored.
  Put(kSetupIni);
  // Without this pause the file would be too new to be kept, and the second round would parse it
  // again instead of using the index.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  struct Case {
    const char16_t* section;
    const char16_t* key;
    std::u16string expected;
  } cases[] = {
      {u"setup", u"NAME", u"Sample 4200"},
      {u"Setup", u"Quoted", u"  spaced  "},
      {u"Setup", u"NoEquals", u"default"},
      {u"Setup", u";Commented", u"default"},
      {u"LOG", u"log", u"1"},
      {u"Missing", u"Log", u"default"},
  };
  for (int round = 0; round < 2; ++round) {  // the first read parses, the second finds the kept copy
    for (const Case& c : cases) {
      SCOPED_TRACE(pal::ToUtf8(std::u16string(c.section) + u"/" + c.key));
      EXPECT_EQ(Read(c.section, c.key, u"default"), c.expected);
    }
  }
}

// A write reads the file, changes it and stores it again, so two writers that overlap could drop
// each other's keys. Six writers add 20 keys each, and the 120 keys are looked up one by one at
// the end.
TEST_F(ProfileTest, ConcurrentWritersLoseNoChange) {
  Put("[S]\r\n");
  // Threads of this process and other processes write keys of their own at once.
  std::vector<pid_t> children;
  // The processes are forked before the threads start: a child gets a copy of the calling thread
  // alone, and a lock held by another thread at that moment would stay locked in the child.
  for (int p = 0; p < 3; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      // Handed to the parent as the exit code. It is at most 20, so it fits the 8 bits Linux
      // keeps. The child leaves by _exit and so does not run on into the rest of the test.
      int failures = 0;
      for (int i = 0; i < 20; ++i) {
        std::u16string key = pal::ToUtf16("p" + std::to_string(p) + "_" + std::to_string(i));
        failures += !WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni);
      }
      ::_exit(failures);
    }
    children.push_back(pid);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        std::u16string key = pal::ToUtf16("t" + std::to_string(t) + "_" + std::to_string(i));
        // The result is not looked at here; a failed write shows below as a key that reads 0.
        WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni);
      }
    });
  for (auto& th : threads) th.join();
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code means something only if the child ended by itself, hence WIFEXITED first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const char* who : {"p0", "p1", "p2", "t0", "t1", "t2"})
    for (int i = 0; i < 20; ++i) {
      std::u16string key = pal::ToUtf16(std::string(who) + "_" + std::to_string(i));
      EXPECT_EQ(GetPrivateProfileIntW(u"S", key.c_str(), 0, kIni), 1u) << who << "_" << i;
    }
}

}  // namespace
