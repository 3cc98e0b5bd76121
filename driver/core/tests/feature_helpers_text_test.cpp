// Text, process and debug-log helpers: the digests and rotations against the
// system's own tools, truncation and text variants, the enabler file.
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "SampleDriver.h"
#include "features/FeatureHelpers.h"
#include "pal/codepage.h"
#include "pal/environment.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "sandbox.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

// The output of a shell command with `input` on its standard input.
std::string Peer(const std::string& command, const std::string& input) {
  std::string line = "printf '%s' '" + input + "' | " + command;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  std::array<char, 256> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '-')) out.pop_back();
  return out;
}

class TextHelpers : public pal::test::SandboxTest {};

TEST(Crc16, FormNamesGiveTheRegistersValue) {
  EXPECT_EQ(CalcCrc16(reinterpret_cast<const BYTE*>("abc"), 3), 0xB788);
  EXPECT_EQ(CalcCrc16(nullptr, 0), 0);
  // Not the plain XMODEM value (0x9DD6): each byte enters reflected.
  EXPECT_NE(CalcCrc16(reinterpret_cast<const BYTE*>("abc"), 3), 0x9DD6);
}

TEST_F(TextHelpers, Rot47AndMd5OfTheEnablerNameMatchTrMd5sumAndOpenssl) {
  const std::string name = pal::ToUtf8(core_test::kDriverName);
  const std::u16string rotated = ApplyRot47(core_test::kDriverName);
  EXPECT_EQ(WideToUtf8(rotated), Peer("tr '!-~' 'P-~!-O'", name));
  EXPECT_EQ(ApplyRot47(rotated), core_test::kDriverName);

  std::string hex;
  ASSERT_TRUE(GetMd5HexDigest(WideToUtf8(rotated), hex));
  EXPECT_EQ(hex, Peer("md5sum", WideToUtf8(rotated)));
  EXPECT_EQ(hex, Peer("openssl md5 -r | cut -d' ' -f1", WideToUtf8(rotated)));
  ASSERT_TRUE(GetMd5HexDigest("", hex));
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Rot47, LeavesBlanksControlsAndWideCharactersAlone) {
  const std::u16string text = u" \t\r\x7F\u00E9\u3042~!";
  EXPECT_EQ(ApplyRot47(text), u" \t\r\x7F\u00E9\u3042OP");
}

TEST(BlankText, OnlyBlanksAndIdeographicSpacesAreBlank) {
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_TRUE(IsBlankText(u"   "));
  EXPECT_TRUE(IsBlankText(u"\u3000\u3000"));
  EXPECT_FALSE(IsBlankText(u" a"));
  EXPECT_FALSE(IsBlankText(u"\t"));
}

TEST_F(TextHelpers, ByteTruncationDropsWholeCharacters) {
  struct Case {
    std::u16string text;
    UINT code_page;
    size_t limit;
    std::u16string result;
    bool removed;
  } cases[] = {
      {u"\u3042\u3044\u3046", 932, 5, u"\u3042\u3044", true},  // two bytes each
      {u"\u3042\u3044\u3046", 932, 6, u"\u3042\u3044\u3046", false},
      {u"a\u3042", 932, 2, u"a", true},  // the double-byte character goes whole
      {u"a\U0001F600", 65001, 4, u"a", true},  // four bytes of a pair: never half of it
      {u"a\U0001F600", 65001, 5, u"a\U0001F600", false},
      {u"abc", 1252, 0, u"", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text) + " " + std::to_string(c.limit));
    std::u16string t = c.text;
    EXPECT_EQ(TruncateToByteLength(t, c.code_page, c.limit), c.removed);
    EXPECT_EQ(t, c.result);
  }
}

TEST(CharTruncation, NeverLeavesHalfAPairOrABrokenSelector) {
  const char16_t hi = 0xD83D, lo = 0xDE00, vs = 0xDB40, vs_lo = 0xDD00;
  struct Case {
    const char* name;
    std::u16string text;
    size_t limit;
    bool force;
    std::u16string result;
    bool removed;
  } cases[] = {
      {"pair at the cut", {u'a', u'b', hi, lo}, 3, false, u"ab", true},
      {"pair kept whole", {u'a', hi, lo, u'b'}, 3, false, {u'a', hi, lo}, true},
      {"selector lead after a base", {u'a', u'b', vs, vs_lo}, 3, false, u"a", true},
      {"selector lead after a pair", {u'a', hi, lo, vs, vs_lo}, 4, false, u"a", true},
      {"short: lone high stays", {u'a', hi, u'b'}, 5, false, {u'a', hi, u'b'}, false},
      {"short: lone low goes", {u'a', lo, u'b'}, 5, false, u"ab", true},
      {"short with force: lone high goes", {u'a', hi, u'b'}, 5, true, u"ab", true},
      {"plain cut", u"abcdef", 4, false, u"abcd", true},
      {"limit 0", u"abc", 0, true, u"abc", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string t = c.text;
    EXPECT_EQ(TruncateToCharLength(t, c.limit, c.force), c.removed);
    EXPECT_EQ(t, c.result);
  }
}

TEST(TextVariant, TheKeyedGroupThenTheUnkeyedThenThePlainPart) {
  const std::u16string doc =
      u"Retrieve\rCMB_D005_RetrieveDocType\rDocument type\rEDT_D005_RetrieveDocName\rDocument name";
  struct Case {
    const char* key;
    std::u16string text;
    std::u16string result;
  } cases[] = {
      {"EDT_D005_RetrieveDocName", doc, u"Document name"},
      {"CMB_D005_RetrieveDocType", doc, u"Document type"},
      {"Unknown", doc, u"Retrieve"},
      {"", u"Plain", u"Plain"},
      {"", u"Plain\r\rUnkeyed", u"Unkeyed"},
      {"X", u"Plain\r\rUnkeyed!\rY\rother", u"Unkeyed"},  // the character before the next group goes
      {"X", u"Plain\r\rfirst\r\rsecond", u"second"},
      {"X", u"Plain\rX\r", u"Plain"},  // a closing carriage return ends the walk
      {"X", u"Plain\rX", u"Plain"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    EXPECT_EQ(SelectTextVariant(c.key, c.text), c.result);
  }
}

TEST(DataTypeSize, CountTimesTheTypesSize) {
  struct Case {
    const char* text;
    DWORD size;
  } cases[] = {{"STR(32)", 64}, {"DWORD", 4},  {"DOUBLE(3)", 24}, {"RECT", 0},  {"BYTE(10)", 10},
               {"WORD", 2},     {"SHORT(2)", 4}, {"LONG", 4},     {"FLOAT(2)", 8}, {"BOOL", 1}, {"CHAR(5)", 5},
               // The stores keep no value of a name they do not know exactly.
               {"DWORDS", 0},   {"BIT", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetDataTypeSize(c.text), c.size);
  }
}

TEST(Regions, LetterAndBitmapFontCountries) {
  struct Case {
    int country;
    bool letter, bitmap;
  } cases[] = {{1, true, false},     {2, true, false},   {52, true, false},   {55, false, false},
               {593, false, false}, {594, true, false}, {599, true, false}, {600, false, false},
               {7, false, true},    {30, false, true},  {359, false, true}, {44, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    EXPECT_EQ(IsLetterPaperCountry(c.country), c.letter);
    EXPECT_EQ(IsBitmapFontCountry(c.country), c.bitmap);
  }
}

TEST(CutMethod, FinishingSizeAgainstTheBody) {
  struct Case {
    DWORD body[2], finishing[2];
    const char* method;
  } cases[] = {{{210, 297}, {210, 297}, "OFF"},
               {{210, 297}, {200, 297}, "FACE"},
               {{210, 297}, {200, 290}, "FULLBLEED"},
               {{210, 297}, {210, 300}, ""},
               {{210, 297}, {220, 290}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    std::string method = "x";
    EXPECT_EQ(GetCutMethodForSize(c.body, c.finishing, method), *c.method != 0);
    EXPECT_EQ(method, c.method);
  }
}

TEST(Gradation, InvertedFamilies) {
  EXPECT_TRUE(IsInvertedGradationModel(0x7B0));
  EXPECT_TRUE(IsInvertedGradationModel(0x860));
  EXPECT_FALSE(IsInvertedGradationModel(0x7E0));
  EXPECT_FALSE(IsInvertedGradationModel(0x7B5));
}

TEST_F(TextHelpers, MessageInsertsBeyondTheArgumentsAreRefused) {
  std::u16string out;
  EXPECT_TRUE(FormatMessageInserts(u"%1 of %2", {u"a", u"b"}, out));
  EXPECT_EQ(out, u"a of b");
  EXPECT_FALSE(FormatMessageInserts(u"%1 of %2 and %3", {u"a", u"b"}, out));
  EXPECT_EQ(out, u"");
  EXPECT_FALSE(FormatMessageInserts(u"%1!*s!", {u"a"}, out));  // the width reads a second argument
  EXPECT_TRUE(FormatMessageInserts(u"100%% %n", {}, out));
}

TEST_F(TextHelpers, TempDirectoryIsTheFirstVariableThatIsSet) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", u"C:\\Temp\\User"));
  std::u16string dir;
  ASSERT_TRUE(GetTempDirectory(dir));
  EXPECT_EQ(dir, u"C:\\Temp\\User\\");
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"D:\\T"));
  ASSERT_TRUE(GetTempDirectory(dir));
  EXPECT_EQ(dir, u"D:\\T\\");
}

TEST_F(TextHelpers, Splwow64IsKnownByItsFileName) {
  struct Case {
    const char16_t* line;
    bool splwow;
    const char16_t* name;
  } cases[] = {{u"C:\\Windows\\splwow64.exe 8192", true, u"splwow64.exe"},
               {u"SPLWOW64", true, u"SPLWOW64"},
               {u"\"C:\\Program Files\\App\\app.exe\" /p", false, u"app.exe"},
               {u"C:\\Windows\\splwow64.exe.bak", false, u"splwow64.exe.bak"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.line));
    pal::testing::SetCommandLine(c.line);
    std::u16string name;
    ASSERT_TRUE(GetProcessExeName(name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(IsSplwow64Process(), c.splwow);
  }
}

TEST(LogDestination, OnlyFoldersUnderTheRoot) {
  struct Case {
    const char16_t* destination;
    bool allowed;
  } cases[] = {{u"C:\\Users\\u\\AppData\\Local", true},
               {u"c:\\users\\U\\appdata\\local\\Logs\\", true},
               {u"C:\\Users\\u\\AppData\\Local\\..\\..\\..\\Windows", false},
               {u"C:\\Users\\u\\AppData\\LocalEvil", false},
               {u"C:\\Windows\\System32", false},
               {u"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.destination));
    EXPECT_EQ(IsLogDestinationAllowed(c.destination, u"C:\\Users\\u\\AppData\\Local"), c.allowed);
  }
}

TEST_F(TextHelpers, LogEnablerFileIsNamedOnceAndItsDestinationMustBeALogFolder) {
  core_test::SampleDriver driver;
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"C:\\Temp"));
  CreateDirectoryW(u"C:\\Temp", nullptr);
  std::u16string folder, path;
  DWORD flag = 7, expiry = 7;
  ASSERT_TRUE(ReadLogEnablerSettings(driver.printer(), folder, flag, expiry, path));
  std::string hex;
  GetMd5HexDigest(WideToUtf8(ApplyRot47(core_test::kDriverName)), hex);
  EXPECT_EQ(path, u"C:\\Temp\\" + AnsiToWide(hex) + u".cfg");
  EXPECT_EQ(folder, u"");
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(expiry, 0u);
  std::u16string stored;
  ASSERT_TRUE(GetPrinterDataString(driver.printer(), u"", u"LogEnablerFileName", stored));
  EXPECT_EQ(stored, AnsiToWide(hex));

  WCHAR local[MAX_PATH] = {};
  ASSERT_TRUE(ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%\\Logs", local, MAX_PATH));
  struct Case {
    std::u16string destination;
    bool kept;
  } cases[] = {{std::u16string(pal::WideView(local)), true}, {u"C:\\Windows\\System32", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.destination));
    ASSERT_TRUE(WritePrivateProfileStringW(u"LOG_ENABLER", u"DEST_DIR", c.destination.c_str(), path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"LOG_ENABLER", u"FLAG", u"0x11", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"LOG_ENABLER", u"EXPIRE_DATE", u"1800000000", path.c_str()));
    ASSERT_TRUE(ReadLogEnablerSettings(driver.printer(), folder, flag, expiry, path));
    EXPECT_EQ(folder, c.kept ? c.destination : u"");
    EXPECT_EQ(flag, 0x11u);
    EXPECT_EQ(expiry, 1800000000u);
  }
}

}  // namespace

namespace {

// Lengths are truncated, never rounded, so a scaled control cannot outgrow
// the room its 96-dpi layout left; an unknown axis reads the vertical one.
TEST_F(TextHelpers, LengthsScaleFrom96DpiToTheScreensResolution) {
  sandbox_.Set("screen.dpi.x", "120");
  sandbox_.Set("screen.dpi.y", "144");
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  struct Case {
    LONG length;
    int axis;
    LONG want;
  } cases[] = {
      {10, LOGPIXELSX, 12},   // 12.5
      {-10, LOGPIXELSX, -12}, // toward zero
      {10, LOGPIXELSY, 15},
      {10, 0, 15},
      {0, LOGPIXELSX, 0},
      {96, LOGPIXELSX, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " on axis " + std::to_string(c.axis));
    EXPECT_EQ(Kvpf::ScaleFrom96Dpi(dc, c.length, c.axis), c.want);
  }
  ReleaseDC(nullptr, dc);
}

}  // namespace
