/*
 * Checks the text lookup, the language file reader, the choice of UI language, the table of text
 * keys and two path helpers. Cases based on the fixture first put language files into the tables
 * with LoadLanguageTables, then ask for text by key, id and language. Both kinds of table sit
 * outside the fixture object, and the exact sizes expected here hold only if a case starts with
 * them empty. The dialog case goes one step further and follows a looked-up text into a real
 * control.
 */
#include <set>

#include <gtest/gtest.h>

#include "lang/Localization.h"
#include "lang/TextKeys.h"
#include "pal/com.h"
#include "pal/user.h"
#include "settings/LangId.h"
#include "support.h"

namespace pellacore::test {
namespace {

class LocalizationTest : public ComMediaTest {
 protected:
  // The last argument picks the table a file goes to: FALSE fills the main table that
  // MainLanguageTable() returns, TRUE the override table that is searched before it.
  void LoadSampleFiles() {
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost_uniq.xml", TRUE);
  }
  // The output starts as "stale", so the rows that expect an empty text also prove that a failed
  // lookup clears the caller's string and does not leave it untouched.
  std::u16string Text(const char16_t* key, UINT id, LANGID lang, BOOL* found = nullptr) {
    std::u16string text = u"stale";
    BOOL ok = GetLocalizedText(key, id, &text, lang);
    if (found) *found = ok;
    return text;
  }
};

// The rows stop at different stages of the search. IDS_BTN_NEXT in 2052 is in no file under that
// language and comes back as the 1033 text "&Next >". Id 9999 with an unknown key runs through all
// stages and returns FALSE. The last row has an empty key, so there the id alone has to lead to
// the text.
TEST_F(LocalizationTest, LookupFallsBackOverrideMain1033StringTable) {
  LoadSampleFiles();
  struct Case {
    const char16_t* key;
    UINT id;
    LANGID lang;
    const char16_t* text;
    BOOL found;
  } cases[] = {
      {u"IDS_TITLE_APP", IDS_TITLE_APP, 1041, u"Orbel Lumeno セットアップ", TRUE},  // override first
      {u"IDS_TITLE_APP", IDS_TITLE_APP, 1033, u"Orbel Lumeno Setup", TRUE},
      {u"IDS_BTN_NEXT", IDS_BTN_NEXT, 1041, u"次へ(&N) >", TRUE},                     // main table
      {u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE, 1041, u"No model is selected.", TRUE},  // 1033 record
      {u"IDS_BTN_NEXT", IDS_BTN_NEXT, 2052, u"&Next >", TRUE},                        // language not in the files
      {u"MSG_START_ERROR", MSG_START_ERROR, 1041, u"Cannot configure settings. Information incorrect.", TRUE},
      {u"MSG_ERR_OS_MISMATCH", MSG_ERR_OS_MISMATCH, 1041,
       u"Driver package is not map with your OS version!\n Please click OK to exit!", TRUE},
      {u"IDS_ERR_TITLE", IDS_ERR_TITLE, 1041, u"エラー", TRUE},                      // language files only
      {u"IDS_ERR_TITLE", IDS_ERR_TITLE, 1033, u"Error", TRUE},
      {u"IDS_ERR_TITLE", IDS_ERR_TITLE, 2052, u"Error", TRUE},
      {u"IDS_NOT_IN_THE_FILES", 9999, 1041, u"", FALSE},                              // no text anywhere
      {u"ids_title_app", 9999, 1033, u"", FALSE},                                     // keys are case-sensitive
      {u"", MSG_START_ERROR, 1033, u"Cannot configure settings. Information incorrect.", TRUE},
  };
  for (const auto& c : cases) {
    BOOL found = FALSE;
    EXPECT_EQ(Text(c.key, c.id, c.lang, &found), c.text) << c.id;
    EXPECT_EQ(found, c.found) << c.id;
  }
  // A null output pointer is refused with FALSE, even for a key that has a text.
  EXPECT_FALSE(GetLocalizedText(u"IDS_TITLE_APP", IDS_TITLE_APP, nullptr, 1033));
  // Language 0 finds nothing of its own and takes the English record.
  EXPECT_EQ(GetLocalizedString(0, u"IDS_TITLE_APP", IDS_TITLE_APP), u"Orbel Lumeno Setup");
}

TEST_F(LocalizationTest, LanguageFileReaderRules) {
  // Each element tries one rule of the reader. The root's name does not matter, and LAN is
  // accepted in capitals, but Item is not. An item whose localizeString is absent or empty is
  // dropped, and where there are two of them the last one counts, so K5 ends as "b".
  WriteFile(SetupFolder() / "rules.xml",
            "<?xml version=\"1.0\"?>\n<anything>\n"
            "  <other><code>1033</code></other>\n"
            "  <LAN><code>1033</code>\n"
            "    <item><name>K1</name><localizeString>first</localizeString></item>\n"
            "    <item><name>K1</name><localizeString>second</localizeString></item>\n"
            "    <Item><name>K2</name><localizeString>ignored element name</localizeString></Item>\n"
            "    <item><name>K3</name></item>\n"
            "    <item><name>K4</name><localizeString></localizeString></item>\n"
            "    <item><name>K5</name><localizeString>a</localizeString><localizeString>b</localizeString></item>\n"
            "  </LAN>\n"
            "  <lan><code>abc</code><item><name>K6</name><localizeString>no code</localizeString></item></lan>\n"
            "  <lan/>\n"
            "  <lan><code>1033</code><item><name>K7</name><localizeString>later record</localizeString></item></lan>\n"
            "</anything>\n");
  LoadLanguageTables(u"C:\\Media\\Setup\\rules.xml", FALSE);
  const LanguageTable& t = MainLanguageTable();
  // Only the LAN element and the last lan element become records. The one under "other", the one
  // whose code is "abc" and the empty one add nothing.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].langId, 1033);
  using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
  // Repeated keys are both kept in file order. The reader does not remove duplicates; the lookup
  // below settles them by taking the first.
  EXPECT_EQ(t[0].entries, (Entries{{u"K1", u"first"}, {u"K1", u"second"}, {u"K5", u"b"}}));
  EXPECT_EQ(Text(u"K1", 0, 1033), u"first");
  // K7 stands in the second 1033 record, so the lookup must go on to later records of the same
  // language when the first one lacks the key.
  EXPECT_EQ(Text(u"K7", 0, 1033), u"later record");
}

// A file that cannot be parsed to its end, or that brings a document type with an external entity,
// must leave no record at all, not even the code 1033 that was readable before the problem.
TEST_F(LocalizationTest, FilesThatAddNothing) {
  WriteFile(SetupFolder() / "broken.xml", "<a><lan><code>1033</code><item><name>K</name>");
  WriteFile(SetupFolder() / "dtd.xml",
            "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a><lan><code>1033</code>"
            "<item><name>K</name><localizeString>&x;</localizeString></item></lan></a>");
  // A folder with a file's name covers a path that exists but cannot be read as a file.
  std::filesystem::create_directories(SetupFolder() / "folder.xml");
  for (const char16_t* path : {u"C:\\Media\\Setup\\broken.xml", u"C:\\Media\\Setup\\dtd.xml", u"C:\\Media\\Setup\\folder.xml",
                               u"C:\\Media\\Setup\\missing.xml", u""})
    LoadLanguageTables(path, FALSE);
  // Looked at once after all five loads, so a failure here does not tell which path added
  // something.
  EXPECT_TRUE(MainLanguageTable().empty());
}

TEST_F(LocalizationTest, Utf16FileFromIconv) {
  // The language file as another tool writes it: UTF-16 with a byte-order mark.
  std::string command = "iconv -f UTF-8 -t UTF-16 '" + (SetupFolder() / "setuphost.xml").string() + "' | sed '1s/UTF-8/UTF-16/' > '" +
                        (SetupFolder() / "utf16.xml").string() + "'";
  // The "command -v" part makes the whole command fail where iconv is not installed, which skips
  // the test and does not fail it.
  if (std::system(("command -v iconv >/dev/null && " + command).c_str()) != 0) GTEST_SKIP() << "iconv missing";
  LoadLanguageTables(u"C:\\Media\\Setup\\utf16.xml", FALSE);
  // A text outside ASCII shows that the characters were decoded, not just that the markup was
  // found.
  EXPECT_EQ(Text(u"IDS_LANG_JAPANESE", IDS_LANG_JAPANESE, 1041), u"日本語");
}

TEST(LangIdTest, NormalizeLangId) {
  // The low ten bits of a LANGID are the language and the bits above them the regional variant, so
  // 0x0809 (English, UK) becomes 1033, which is 0x0409. Chinese does not fold into one value:
  // 0x0404, 0x0C04 and 0x1404 give 1028, while 0x0804 and 0x1004 give 2052. 0x0004 and 0x0408 come
  // back unchanged.
  struct Case {
    LANGID in, out;
  } cases[] = {{0x0809, 1033}, {0x0C04, 1028}, {0x1004, 2052}, {0x0804, 2052}, {0x0404, 1028}, {0x1404, 1028},
               {0x0004, 0x0004}, {0x0416, 1046}, {0x042A, 1066}, {0x041E, 1054}, {0x2C0A, 3082}, {0x0807, 1031},
               {0x080C, 1036}, {0x0411, 1041}, {0x0412, 1042}, {0x0813, 1043}, {0x0814, 1044}, {0x041D, 1053},
               {0x0405, 1029}, {0x0406, 1030}, {0x040B, 1035}, {0x040E, 1038}, {0x0810, 1040}, {0x0415, 1045},
               {0x0819, 1049}, {0x041F, 1055}, {0x0408, 0x0408}};
  for (const auto& c : cases) EXPECT_EQ(NormalizeLangId(c.in), c.out) << std::hex << c.in;
}

// A dialog of two static texts, as the pages' templates give them.
std::vector<WORD> TwoTextDialog() {
  // The template is built as a run of WORDs in the layout of DLGTEMPLATE, so the order of the
  // pushes below is the format itself and must not change.
  std::vector<WORD> t;
  // The low word goes first, as a DWORD lies in memory on Windows.
  auto dword = [&](DWORD v) {
    t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(v >> 16));
  };
  auto text = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  // The style lacks DS_SETFONT, so no font size or font name may follow the title.
  dword(WS_POPUP | WS_CAPTION);
  dword(0);
  t.push_back(2);  // items
  for (short v : {0, 0, 120, 60}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text(u"Page");
  for (WORD id : {100, 101}) {
    // Every item must begin on a DWORD boundary, which an even count of WORDs gives. With the
    // present texts the header takes 16 words and the first item 26, so no padding is added; a
    // text of another length can make it necessary.
    if (t.size() % 2) t.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    // The second text sits 20 units lower: id 100 gets y = 5 and id 101 gets y = 25.
    const short place[] = {5, static_cast<short>(5 + 20 * (id - 100)), 100, 14};
    for (short v : place) t.push_back(static_cast<WORD>(v));
    t.push_back(id);
    // 0xFFFF says that the next word is a predefined class number and not the start of a class
    // name.
    t.push_back(0xFFFF);
    t.push_back(0x82);  // static
    text(id == 100 ? u"template next" : u"template title");
    t.push_back(0);  // no creation data
  }
  return t;
}

// Returning FALSE leaves each message to the default handling, so what happens in the dialog comes
// from the queued step alone.
INT_PTR QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(LocalizationTest, DialogTextByKeyReplacesOnlyWhenATextIsFound) {
  LoadSampleFiles();
  pal::ui::Reset();
  // The step has to be queued before the dialog opens, because DialogBoxIndirectParamW returns
  // only when the dialog has ended. The 1 given to EndDialog is the result expected below.
  pal::ui::Queue(pal::ui::Call([](HWND dialog) {
    SetDlgItemTextByKey(dialog, 1041, 100, u"IDS_BTN_NEXT", IDS_BTN_NEXT);
    SetDlgItemTextByKey(dialog, 1041, 101, u"IDS_NOT_IN_THE_FILES", 9999);  // no text anywhere
    SetDlgItemTextByKey(dialog, 1041, 999, u"IDS_BTN_NEXT", IDS_BTN_NEXT);    // no such control: nothing happens
    EndDialog(dialog, 1);
  }));
  std::vector<WORD> t = TwoTextDialog();
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietDialogProc, 0),
            1);
  std::vector<pal::ui::WindowShown> shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].closed_by_driver);
  EXPECT_EQ(shown[0].Control(100)->text, u"次へ(&N) >");
  // The failed lookup must keep the template's text and not blank the control, although
  // GetLocalizedText itself hands back an empty string.
  EXPECT_EQ(shown[0].Control(101)->text, u"template title");
  pal::ui::Reset();
}

TEST_F(LocalizationTest, ChooseUiLanguage) {
  // The user's language comes first, then the system's, then the first one offered. In the third
  // row 2057 is normalized to 1033 and beats the system's 1041, although 1041 stands first in the
  // offer. An empty offer gives 1033 even for a user with 1041.
  struct Case {
    const char* user;
    const char* system;
    std::vector<LONG> offered;
    LANGID chosen;
  } cases[] = {
      {"1033", "2052", {1041, 2052}, 2052},
      {"1033", "2052", {1041}, 1041},
      {"2057", "1041", {1041, 1033}, 1033},  // English (UK) counts as 1033
      {"1041", "1033", {}, 1033},
      {"3076", "1033", {1028, 1033}, 1028},  // Chinese (Hong Kong)
  };
  for (const auto& c : cases) {
    sandbox_.Set("language", c.user);
    sandbox_.Set("systemlanguage", c.system);
    EXPECT_EQ(ChooseUiLanguage(c.offered), c.chosen) << c.user << " " << c.system;
  }
}

TEST(TextKeyTableTest, HoldsEveryKeyOnceWithItsId) {
  TextKeyTable table = BuildTextKeyTable();
  EXPECT_EQ(table.size(), 578u);
  std::set<std::u16string> keys;
  // insert().second is FALSE for a key seen before, so two ids with the same key are reported with
  // the later id.
  for (const auto& [id, key] : table) EXPECT_TRUE(keys.insert(key).second) << id;
  struct Fixed {
    const char16_t* key;
    UINT id;
  } fixed[] = {{u"MSG_ERR_NOT_ADMIN", 400},  {u"MSG_ERR_ALREADY_STARTED", 401}, {u"MSG_START_ERROR", 406},
               {u"IDS_BTN_CANCEL", 507},     {u"IDS_BTN_OK", 518},              {u"IDS_ERR_TITLE", 574},
               {u"IDS_EXIT", 575},           {u"IDS_MSG_EXIT_CONFIRM", 644},    {u"IDS_NO", 649},
               {u"IDS_RETURN", 667},         {u"IDS_TITLE_APP", 796},           {u"IDS_YES", 807},
               {u"IDC_LINK_ENVIRONMENTAL_INFOMATION_NOTICE", 1127},             {u"IDC_NETFRAMEWORK_MSG", 1731},
               {u"MSG_ERR_OS_MISMATCH", 1778}, {u"IDS_MSG_NET_FRAMEWORK_CONFIRM", 1829},
               {u"IDS_TEXT_OTHER_MODEL", 1836}, {u"IDS_TEXT_MODEL_NONE", 1837}, {u"IDS_STATIC_LICENSE_AGREEMENT", 637}};
  for (const auto& f : fixed) EXPECT_EQ(table[f.id], f.key) << f.id;
  // This id exists as a constant but has no key in the table.
  EXPECT_EQ(table.count(IDS_TITLE_APP_WEBPACK), 0u);
  // The count and the lowest and highest id of a prefix together show a lost or misplaced key
  // without listing them all. IDS_CONFIRM_ has 33 keys from 539 to 571 and so fills its range,
  // while IDS_STATIC_ has gaps. The closing underscore keeps IDS_CHECKBOX_ out of IDS_CHECK_.
  struct Family {
    std::u16string prefix;
    size_t count;
    UINT lo, hi;
  } families[] = {{u"IDS_STATIC_", 104, 637, 1813}, {u"IDS_COUNTRY_", 91, 1551, 1642}, {u"IDS_TEXT_", 38, 763, 1837},
                  {u"MSG_ERR_", 36, 400, 1835},     {u"IDS_CONFIRM_", 33, 539, 571},    {u"IDS_BTN_", 32, 502, 1841},
                  {u"IDS_PANELLANG_", 22, 1700, 1721}, {u"IDS_LANG_", 15, 307, 632},    {u"IDS_LABEL_", 15, 605, 619},
                  {u"IDS_CHECK_", 14, 524, 1759},   {u"IDS_FAXSETTING_", 14, 576, 589}, {u"IDS_RADIO_", 14, 654, 1529},
                  {u"WM_MESSAGE_", 9, 1515, 1523},  {u"IDS_COLUMN_", 8, 1532, 1542},    {u"IDS_MSG_", 7, 643, 1829},
                  {u"IDS_TYPE_", 7, 800, 1675},     {u"IDS_DRPD_", 7, 1653, 1659},      {u"IDS_ENTER_", 7, 1663, 1828},
                  {u"IDS_ADDPRINTER_", 7, 1683, 1690}, {u"IDS_LINK_", 6, 633, 1548},    {u"IDS_FINISH_", 6, 590, 1864},
                  {u"IDS_TITLE_", 5, 796, 1729},    {u"IDS_RECEVEMODE_", 5, 1648, 1652}, {u"IDS_GROUP_", 4, 596, 599},
                  {u"IDS_IPMODE_", 4, 601, 1672},   {u"IDS_PROTOCOL_", 4, 1696, 1699},  {u"IDS_CHECKBOX_", 3, 534, 536},
                  {u"IDS_SECURITY_", 3, 668, 670},  {u"IDS_TONE_", 3, 1643, 1645},      {u"IDS_PORTTYPE_", 3, 1677, 1851}};
  for (const auto& f : families) {
    size_t count = 0;
    // Starting from the opposite extremes lets the first matching id set both bounds.
    UINT lo = UINT_MAX, hi = 0;
    for (const auto& [id, key] : table) {
      if (key.compare(0, f.prefix.size(), f.prefix) != 0) continue;
      ++count;
      lo = std::min(lo, id);
      hi = std::max(hi, id);
    }
    EXPECT_EQ(count, f.count) << std::string(f.prefix.begin(), f.prefix.end());
    EXPECT_EQ(lo, f.lo) << std::string(f.prefix.begin(), f.prefix.end());
    EXPECT_EQ(hi, f.hi) << std::string(f.prefix.begin(), f.prefix.end());
  }
}

TEST(PathHelpersTest, DirectoryAndCombine) {
  // The directory comes without a closing backslash, except for a drive's root, where "C:" alone
  // would mean something else.
  EXPECT_EQ(GetFileDirectory(u"C:\\Media\\Setup\\setuphost.exe"), u"C:\\Media\\Setup");
  EXPECT_EQ(GetFileDirectory(u"C:\\setuphost.exe"), u"C:\\");
  EXPECT_EQ(CombinePath(u"C:\\Media", u"Setup\\a.ini"), u"C:\\Media\\Setup\\a.ini");
  EXPECT_EQ(CombinePath(u"C:\\Media\\", u"a.ini"), u"C:\\Media\\a.ini");
  // The joined path would have 3 + 250 + 1 + 30 = 284 characters, more than MAX_PATH (260). The
  // failure is thrown as a plain HRESULT, not as an exception class.
  EXPECT_THROW(CombinePath(u"C:\\" + std::u16string(250, u'a'), std::u16string(30, u'b')), HRESULT);
}

}  // namespace
}  // namespace pellacore::test
