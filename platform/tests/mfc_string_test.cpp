// The class library's text object: construction, pieces, search, case,
// trimming, formatting, string tables and the writable buffer.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "resources/rctest_ids.h"
#include "sandbox.h"

namespace {

// Checks the text object by value: a test applies operations to strings and compares the outcome
// with literals, mostly through S, which turns the object into a std::u16string that the test
// framework can compare. The tables hold results already computed while the table is built, with a
// label that names the call when a row fails. Loading from string tables needs a module, so that
// test has a fixture which loads a DLL and frees it afterwards.
std::u16string S(const CString& s) { return s.str(); }

TEST(CStringTest, ConstructionFromWideAndAnsiText) {
  // The casts choose the wide or the narrow constructor, as a bare nullptr would fit both. Null
  // gives empty text.
  EXPECT_EQ(S(CString(static_cast<const WCHAR*>(nullptr))), u"");
  EXPECT_EQ(S(CString(static_cast<const char*>(nullptr))), u"");
  EXPECT_EQ(S(CString(u"Setup")), u"Setup");
  EXPECT_EQ(S(CString(u"Setup", 3)), u"Set");
  EXPECT_EQ(S(CString(u"Setup", 0)), u"");
  EXPECT_EQ(S(CString("caf\xE9")), u"caf\u00E9");  // ANSI code page 1252
  EXPECT_EQ(S(CString(u'-', 3)), u"---");
  CString s;
  EXPECT_TRUE(s.IsEmpty());
  s = "ab";
  EXPECT_EQ(s.GetLength(), 2);
  s = static_cast<const WCHAR*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  // It passes as LPCWSTR to calls that take text, with its NUL.
  CString name(u"C:\\dir");
  EXPECT_EQ(lstrlenW(name), 6);
  // Six units of text occupy indexes 0 to 5, so the closing NUL is at index 6.
  EXPECT_EQ(name.GetString()[6], u'\0');
}

TEST(CStringTest, ComparisonAndConcatenation) {
  // Units compare by value: 'a' (0x61) is above 'A' (0x41), and U+00E9 is above U+00C9 even
  // without case, since neither is ASCII.
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int compare;        // sign
    int compare_no_case;
  } cases[] = {
      {u"abc", u"abc", 0, 0}, {u"abc", u"ABC", 1, 0}, {u"ab", u"abc", -1, -1},
      {u"", u"", 0, 0},       {u"b", u"a", 1, 1},     {u"\u00E9", u"\u00C9", 1, 1},  // only ASCII letters fold
  };
  // Reduces a result to -1, 0 or 1, because the size of the difference is not part of the contract
  // tested here.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.a) + " / " + pal::ToUtf8(c.b));
    CString a(c.a);
    EXPECT_EQ(sign(a.Compare(c.b)), c.compare);
    EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.compare_no_case);
    // The operators are held to the same expected sign as Compare, so the two cannot drift apart.
    EXPECT_EQ(a == c.b, c.compare == 0);
    EXPECT_EQ(a != CString(c.b), c.compare != 0);
    EXPECT_EQ(a < CString(c.b), c.compare < 0);
  }
  CString path(u"C:\\Media");
  // The three appends go through different argument types: one unit, a literal and another text
  // object.
  path += u'\\';
  path += u"Setup";
  path += CString(u"\\setuphost.ini");
  EXPECT_EQ(S(path), u"C:\\Media\\Setup\\setuphost.ini");
  // The chain has to contain the object early, as C++ cannot add two literals.
  EXPECT_EQ(S(u"[" + CString(u"x") + u"]" + u'!'), u"[x]!");
}

TEST(CStringTest, PiecesAreClampedToTheText) {
  const CString s(u"setuphost.exe");  // 13 units
  // A negative start counts as 0 and a negative count as none, while too large a count is cut:
  // Mid(10, 99) has only units 10 to 12 left and gives "exe".
  struct Case {
    const char* call;
    CString got;
    const char16_t* expected;
  } cases[] = {
      {"Left 5", s.Left(5), u"setup"},        {"Left 0", s.Left(0), u""},
      {"Left -1", s.Left(-1), u""},           {"Left 99", s.Left(99), u"setuphost.exe"},
      {"Mid 5", s.Mid(5), u"host.exe"},       {"Mid -3", s.Mid(-3), u"setuphost.exe"},
      {"Mid 13", s.Mid(13), u""},             {"Mid 20", s.Mid(20), u""},
      {"Mid 5,4", s.Mid(5, 4), u"host"},      {"Mid 10,99", s.Mid(10, 99), u"exe"},
      {"Mid 5,-1", s.Mid(5, -1), u""},        {"Right 3", s.Right(3), u"exe"},
      {"Right 0", s.Right(0), u""},           {"Right 99", s.Right(99), u"setuphost.exe"},
      {"Right -2", s.Right(-2), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.got), c.expected) << c.call;
}

TEST(CStringTest, FindAndReverseFind) {
  const CString s(u"a.b.c");
  // The dots are at 1 and 3 and the length is 5. A start equal to the length is still valid, so
  // empty text is found at 5 but not at 6. A negative start finds nothing here, whereas Mid treats
  // it as 0.
  struct Case {
    const char* call;
    int got, expected;
  } cases[] = {
      {"Find '.'", s.Find(u'.'), 1},          {"Find '.' from 2", s.Find(u'.', 2), 3},
      {"Find '.' from 4", s.Find(u'.', 4), -1}, {"Find 'x'", s.Find(u'x'), -1},
      {"Find 'a' from 5", s.Find(u'a', 5), -1}, {"Find 'a' from -1", s.Find(u'a', -1), -1},
      {"Find \"b.c\"", s.Find(u"b.c"), 2},    {"Find \".c\" from 4", s.Find(u".c", 4), -1},
      {"Find \"\" from 2", s.Find(u"", 2), 2}, {"Find \"\" from 5", s.Find(u"", 5), 5},
      {"Find \"\" from 6", s.Find(u"", 6), -1}, {"ReverseFind '.'", s.ReverseFind(u'.'), 3},
      {"ReverseFind 'a'", s.ReverseFind(u'a'), 0}, {"ReverseFind 'z'", s.ReverseFind(u'z'), -1},
      {"empty ReverseFind", CString().ReverseFind(u'.'), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
}

TEST(CStringTest, CaseAndTrimming) {
  // Case changes reach beyond ASCII here, unlike CompareNoCase. Trimming stops at the first unit
  // outside the set, from either end, so inner blanks stay; the no-break space is not in the
  // default set.
  struct Case {
    const char* call;
    CString got;
    const char16_t* expected;
  } cases[] = {
      {"MakeUpper", CString(u"Setup.ini \u00E4").MakeUpper(), u"SETUP.INI \u00C4"},
      {"MakeLower", CString(u"PCL_V4 \u00C4").MakeLower(), u"pcl_v4 \u00E4"},
      {"MakeUpper empty", CString().MakeUpper(), u""},
      {"Trim", CString(u" \t\r\nkey \v\f").Trim(), u"key"},
      {"Trim inner kept", CString(u"  a b  ").Trim(), u"a b"},
      {"Trim all blank", CString(u" \t ").Trim(), u""},
      {"TrimLeft", CString(u"  a  ").TrimLeft(), u"a  "},
      {"TrimRight", CString(u"  a  ").TrimRight(), u"  a"},
      {"Trim char", CString(u"\"quoted\"").Trim(u'"'), u"quoted"},
      {"Trim set", CString(u"--==x=-").Trim(u"-="), u"x"},
      {"Trim no-break space kept", CString(u"\u00A0a").Trim(), u"\u00A0a"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.got), c.expected) << c.call;
}

TEST(CStringTest, FormatUsesTheWideFormatter) {
  // Starts with text so that the test shows Format replacing it, not appending.
  CString s(u"old");
  s.Format(u"%s=%d (%S) %04X", u"Count", -5, "narrow", 0xBEEFu);
  EXPECT_EQ(S(s), u"Count=-5 (narrow) BEEF");
  // Longer than the fixed buffer of the Windows formatter: nothing is cut.
  std::u16string lng(3000, u'x');
  s.Format(u"<%s>", lng.c_str());
  // 3000 units plus the two angle brackets.
  EXPECT_EQ(s.GetLength(), 3002);
  EXPECT_EQ(S(s.Right(2)), u"x>");
  s.Format(u"%n", nullptr);  // refused by the formatter
  // A refused format leaves the object empty; the long text from before is not kept.
  EXPECT_TRUE(s.IsEmpty());
  s.Format(u"plain");
  EXPECT_EQ(S(s), u"plain");
  s.Format(u"");
  EXPECT_TRUE(s.IsEmpty());
}

class CStringResourceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    std::filesystem::path dll = std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll";
    // Loaded as data, which is enough for reading resources and does not run the DLL's entry
    // point.
    module_ = LoadLibraryExW(pal::ToWindowsPath(dll).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there is no module to free.
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(CStringResourceTest, LoadStringReadsTheWholeStringOrKeepsTheText) {
  CString s(u"kept");
  EXPECT_TRUE(s.LoadString(module_, IDS_LONG));
  EXPECT_EQ(S(s), u"A string long enough to be cut");
  EXPECT_TRUE(s.LoadString(module_, IDS_QUOTED));
  EXPECT_EQ(S(s), u"Paper \"A4\" (210 x 297)");
  // The loads above replaced the text, so it is set again to show that a failed load leaves it
  // alone.
  s = u"kept";
  EXPECT_FALSE(s.LoadString(module_, 4242));
  EXPECT_EQ(S(s), u"kept");
}

TEST(CStringTest, BufferIsFilledInPlaceThenReleased) {
  CString s(u"abc");
  // Gives writable room for MAX_PATH units. The object does not notice what is written there, so
  // its length is right again only after ReleaseBuffer.
  LPWSTR p = s.GetBuffer(MAX_PATH);
  EXPECT_EQ(std::u16string(p, 3), u"abc");  // the text is kept in the buffer
  EXPECT_GT(GetModuleFileNameW(nullptr, p, MAX_PATH), 0u);
  s.ReleaseBuffer();  // up to the first NUL
  EXPECT_EQ(s.GetLength(), lstrlenW(s));
  EXPECT_GT(s.GetLength(), 0);

  p = s.GetBuffer(8);
  lstrcpyW(p, u"Setup");
  s.ReleaseBuffer(3);  // a given length wins over the NUL
  EXPECT_EQ(S(s), u"Set");

  // Sets the length to 4 at once: "Set" stays in units 0 to 2, and unit 3 must be written by the
  // caller.
  p = s.GetBufferSetLength(4);
  p[3] = u'!';
  s.ReleaseBuffer(4);
  EXPECT_EQ(S(s), u"Set!");
  p = s.GetBuffer(0);  // smaller than the text: the text stays whole
  s.ReleaseBuffer();
  EXPECT_EQ(S(s), u"Set!");
}

}  // namespace
