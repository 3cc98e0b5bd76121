// The header and footer: the record built from the settings and from the
// spooler's job (item codes and colours, limited texts, the printing user,
// date and time texts) and the pass that draws the items on the job's
// device context between the renderer's escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "HeaderFooterPrinter.h"
#include "minigdi_fixture.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "sample_manager.h"

namespace {

using watermark_test::PlantedManager;

// The sample's manager with the job-owner capability switchable.
class JbaManager : public PlantedManager {
 public:
  // Answers the job-owner capability from the switch below at the time of the call, so a test can
  // flip it between two builds. Other attributes go to the planted manager, whose values and
  // forced failures still apply.
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    if (attribute == "*CapSupport_JBA:") {
      out = jba ? "True" : "False";
      return S_OK;
    }
    return PlantedManager::GetGlobalAttributeString(attribute, out);
  }
  bool jba = false;
};

// Settings reach the printer through the manager's planted values. The printer is given the
// address of the devmode, so a test that changes the print quality afterwards need not refresh it.
class HeaderFooter : public watermark_test::SampleManagerTest {
 protected:
  // The base set-up comes first because the driver and loader it leaves behind go into the
  // manager. The core must exist before the manager that is built on it, and the manager before
  // the printer is refreshed with it.
  void SetUp() override {
    SampleManagerTest::SetUp();
    core_ = std::make_unique<model_test::Core>(pal::printcore::CoreKind::Unidrv, watermark_test::SmallCore());
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmPrintQuality = 600;
    manager_ = model_test::MakeManager<JbaManager>(*core_, driver_->printer(), loader_, &devmode_, &part_);
    sandbox_.Set("user", "kim");
    printer_.Refresh(manager_.get(), &devmode_, driver_->printer());
  }
  // Adds to the planted settings or overwrites them, and leaves other keys as they were. A second
  // call in a test therefore names just what changes; the rest carries over from earlier calls.
  void Plant(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [k, v] : values) manager_->planted[k] = v;
  }
  // Plants the name of the user who last logged on, as a decoy: the tests that call this expect a
  // different name. A failed ASSERT here leaves this helper, not the calling test.
  void SetWinlogonUser(const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value(name);
    // The registry counts a string's size in bytes with its terminator: "ana" is (3 + 1) * 2 = 8.
    RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }
  // Gives the machine half of the user ID expected from the settings. The size passed in counts
  // the terminator, hence the extra character in the buffer.
  static std::u16string Computer() {
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? name : u"UnkownHost";
  }

  std::unique_ptr<JbaManager> manager_;
  // Keeps its record from one build to the next. Tests rely on this when they hold a reference to
  // the record across builds or expect an old text to survive.
  Kvpf::HeaderFooterPrinter printer_;
};

// In a position code the high byte is the column (1 left, 2 centre, 3 right) and the low byte the
// row (1 top, 3 bottom), so RightBottom is 0x0303. The account options go through the same lookup
// but have small plain numbers.
TEST_F(HeaderFooter, PositionAndAccountCodesFollowTheOptionTable) {
  // An expected value of -1 marks a name outside the table, for which the lookup must return
  // false.
  const std::pair<const char*, int> cases[] = {
      {"LeftTop", 0x0101},    {"Top", 0x0201},          {"RightTop", 0x0301},           {"LeftBottom", 0x0103},
      {"Bottom", 0x0203},     {"RightBottom", 0x0303},  {"Administrator", 0},           {"User", 1},
      {"NotUse", 2},          {"OwnerNameForAllUser", 7}, {"Middle", -1},
  };
  for (const auto& [option, expected] : cases) {
    Plant({{"HFDatePosition", option}});
    // No option has this code, so a lookup that reports success without writing the result fails
    // the comparison below.
    WORD code = 0xABCD;
    EXPECT_EQ(Kvpf::GetHeaderFooterCode(manager_.get(), "HFDatePosition", &code), expected >= 0) << option;
    if (expected >= 0) {
      EXPECT_EQ(code, expected) << option;
    }
  }
  // A setting that cannot be read gives false as well, and the caller may pass null for the code.
  manager_->failing.insert("HFTimePosition");
  EXPECT_FALSE(Kvpf::GetHeaderFooterCode(manager_.get(), "HFTimePosition", nullptr));
}

TEST_F(HeaderFooter, FontColourFollowsTheColourTableAndFallsBackToBlack) {
  const std::pair<const char*, COLORREF> cases[] = {
      {"Purple", RGB(141, 81, 147)}, {"Red", RGB(255, 51, 0)}, {"Green", RGB(99, 137, 101)}, {"Black", RGB(0, 0, 0)}};
  for (const auto& [option, expected] : cases) {
    Plant({{"HFFontColor", option}});
    // Starts at a value other than black, which is 0, so the check on black proves that the colour
    // was written.
    COLORREF colour = 1;
    EXPECT_TRUE(Kvpf::GetHeaderFooterColor(manager_.get(), "HFFontColor", &colour));
    EXPECT_EQ(colour, expected) << option;
  }
  Plant({{"HFFontColor", "Magenta"}});
  COLORREF colour = 1;
  // An unknown colour name returns false yet still sets black, so a caller that ignores the result
  // has a usable colour.
  EXPECT_FALSE(Kvpf::GetHeaderFooterColor(manager_.get(), "HFFontColor", &colour));
  EXPECT_EQ(colour, RGB(0, 0, 0));
}

TEST_F(HeaderFooter, LimitedTextsKeepWholeCharacters) {
  const std::u16string seventy(70, u'n');
  // The limit passed to the copy counts UTF-16 units without the terminator, so a field of 64
  // takes a limit of 63 at most. The return value is the number of units copied.
  WCHAR field[64];
  for (const char* utf8 : {"On", "Off"}) {
    Plant({{"pfsst_PJLUTF8", utf8}});
    EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), seventy, field, 63), 63u) << utf8;
    EXPECT_EQ(std::u16string(field), seventy.substr(0, 63));
    EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), seventy, field, 32), 32u) << utf8;
    EXPECT_EQ(std::u16string(field), seventy.substr(0, 32));
  }
  // UTF-8: a pair that would be cut in half goes whole.
  Plant({{"pfsst_PJLUTF8", "On"}});
  // 31 letters and one surrogate pair make 33 units. A limit of 32 would keep the first half of
  // the pair alone, so the copy stops at 31.
  const std::u16string paired = std::u16string(31, u'a') + u"\xD83D\xDE00";
  EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), paired, field, 32), 31u);
  // ANSI: a character the code page lacks comes back as its default one.
  Plant({{"pfsst_PJLUTF8", "Off"}});
  Kvpf::CopyLimitedText(manager_.get(), u"a\x4E00z", field, 32);
  EXPECT_EQ(std::u16string(field), u"a?z");
}

// A job printed by a service (the process runs as SYSTEM) names the job's
// owner from the spooler; the user who last logged on is someone else.
TEST_F(HeaderFooter, PrintingUserFromAServiceIsTheJobsOwner) {
  SetWinlogonUser(u"ana");
  struct Case {
    const char* process_user;
    const char16_t* owner;  // null: the job cannot be read
    bool found;
    std::u16string name;
  } cases[] = {
      {"kim", u"lee", true, u"kim"},
      {"SYSTEM", u"lee", true, u"lee"},
      {"SYSTEM", nullptr, false, u"UnknownUser"},
      {"SYSTEM", u" \x3000", false, u"UnknownUser"},
  };
  // The process user wins unless it is SYSTEM; then the job's owner is asked for. An owner that is
  // missing or made of blanks, the wide space U+3000 included, counts as not found, but the name
  // is still filled with a placeholder.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.process_user) + " " + (c.owner ? pal::ToUtf8(c.owner) : "(no job)"));
    sandbox_.Set("user", c.process_user);
    std::u16string name;
    EXPECT_EQ(Kvpf::GetPrintingUserName(name, [&] { return std::u16string(c.owner ? c.owner : u""); }), c.found);
    EXPECT_EQ(name, c.name);
  }
  std::u16string name;
  // The sandbox user is still SYSTEM from the last case, and without a way to ask for the owner
  // the lookup has nothing left to try.
  EXPECT_FALSE(Kvpf::GetPrintingUserName(name));
  EXPECT_EQ(name, u"UnknownUser");
}

TEST(HeaderFooterTexts, DateFollowsTheLocaleOrderAndTimeIsTwoDigits) {
  SYSTEMTIME time{};
  time.wYear = 2024;
  time.wMonth = 1;
  time.wDay = 31;
  time.wHour = 9;
  time.wMinute = 5;
  // Order 0 puts the month first, 1 the day and 2 the year. Day 31 cannot be a month, so a swapped
  // order shows. Ten characters and the terminator fill the date buffer of 11, and five and the
  // terminator the time buffer of 6.
  const std::pair<int, const char16_t*> cases[] = {{0, u"01/31/2024"}, {1, u"31/01/2024"}, {2, u"2024/01/31"}};
  for (const auto& [order, expected] : cases) {
    WCHAR date[11];
    Kvpf::MakeDateText(order, time, date);
    EXPECT_EQ(std::u16string(date), expected) << order;
  }
  WCHAR text[6];
  Kvpf::MakeTimeText(time, text);
  EXPECT_EQ(std::u16string(text), u"09:05");
  // The order depends on the locale of the machine that runs the test, so just its range is
  // checked.
  const int order = Kvpf::GetDateOrder();
  EXPECT_TRUE(order >= 0 && order <= 2);
}

TEST_F(HeaderFooter, RecordFromSettingsHoldsTheSwitchedOnTexts) {
  Plant({{"HFUserNameToPrint", "On"}, {"HFUserIDToPrint", "On"}, {"HFDocNameToPrint", "On"},
         {"HFPageNumberToPrint", "Off"}, {"HFDateToPrint", "On"}, {"HFTimeToPrint", "On"}});
  // Longer than the record's field: of the 300 characters 259 must arrive, followed by the
  // terminator.
  printer_.SetDocumentName(std::u16string(300, u'd'));
  EXPECT_EQ(printer_.BuildHeaderFooterFromSettings(), 1);
  const Kvpf::HeaderFooterRecord& r = printer_.record();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(std::u16string(r.user_name), u"kim");
  // The user ID is the user and the computer joined by a backslash, cut to 32 characters, so a
  // long computer name loses its end.
  EXPECT_EQ(std::u16string(r.user_id), (u"kim\\" + Computer()).substr(0, 32));
  EXPECT_EQ(std::u16string(r.document_name), std::u16string(259, u'd'));
  EXPECT_EQ(std::u16string(r.date).size(), 10u);
  EXPECT_EQ(std::u16string(r.time).size(), 5u);
  EXPECT_EQ(r.time[2], u':');
  // A place of 0 is not a drawable one: joining the items of such a record gives no text until
  // places are filled in.
  for (WORD position : r.positions) EXPECT_EQ(position, 0);  // left to the rendering plug-in
  EXPECT_EQ(r.page_number, 0);

  // Without a held name the document name stays; switched off, all goes.
  printer_.SetDocumentName(u"");
  // The document name stays switched on while the held name is now empty, which separates "nothing
  // new to copy" from "switched off". The first keeps the old text, the second clears it.
  Plant({{"HFUserNameToPrint", "Off"}, {"HFUserIDToPrint", "Off"}, {"HFDateToPrint", "Off"}, {"HFTimeToPrint", "Off"}});
  printer_.BuildHeaderFooterFromSettings();
  EXPECT_EQ(r.flag, 0);  // a kept name is not a copied one
  EXPECT_EQ(std::u16string(r.document_name).size(), 259u);
  // The OR of the first characters is 0 only if the four texts are empty.
  EXPECT_EQ(r.user_name[0] | r.user_id[0] | r.date[0] | r.time[0], 0);
  Plant({{"HFDocNameToPrint", "Off"}, {"HFPageNumberToPrint", "On"}});
  printer_.BuildHeaderFooterFromSettings();
  // The page number has no text in this record and its number stays 0 here, yet switching it on is
  // enough to set the flag.
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.document_name[0], 0);
}

TEST_F(HeaderFooter, FontIsTheListedFaceOrBuiltFromTheSettings) {
  const std::vector<std::u16string> families = pal::ScreenFontFamilies();
  // The first half of the test needs a face that the screen really has, so an empty list ends it
  // here.
  ASSERT_FALSE(families.empty());
  Plant({{"HFFont", pal::ToUtf8(families[0]).c_str()}, {"HFFontSize", "12"}, {"HFFontBold", "On"},
         {"HFFontItalic", "Off"}});
  LOGFONTW font{};
  printer_.MakeHeaderFooterFont(&font);
  EXPECT_EQ(std::u16string(font.lfFaceName), families[0]);
  // 12 * 600 / 72 = 100. The minus sign makes GDI take it as the height of the characters and not
  // of the whole cell.
  EXPECT_EQ(font.lfHeight, -100);  // 12 points at 600 dpi
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 0);

  // A face the screen lacks: its name, and the character set of the model's string.
  printer_.SetStringSource([](UINT id, std::u16string& out) {
    if (id != Kvpf::kHeaderFooterCharsetString) return false;
    out = u"128";
    return true;
  });
  Plant({{"HFFont", "No Such Face Anywhere At All In This Sandbox"}, {"HFFontBold", "Off"}, {"HFFontItalic", "On"}});
  printer_.MakeHeaderFooterFont(&font);
  // The face name field holds 32 characters with its terminator, so the planted name is cut after
  // 31.
  EXPECT_EQ(std::u16string(font.lfFaceName), u"No Such Face Anywhere At All In");  // 31 characters
  EXPECT_EQ(font.lfCharSet, 128);
  EXPECT_EQ(font.lfQuality, 2);
  // With bold off the weight is 0, which leaves the choice to the font mapper, and not the 400 of
  // a normal weight.
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfItalic, 1);
}

TEST_F(HeaderFooter, UserIdOfJobOwnerAccountsPrefersTheChosenOwnerName) {
  // With the capability on, a login name stands alone in the user ID, without the computer name
  // that follows it otherwise.
  manager_->jba = true;
  struct Case {
    const char* mode;
    const char* popup;
    const char* specify;
    const char* windows_user;
    const char16_t* expected;
  } cases[] = {
      {"Administrator", "On", "EnterName", "kim", u"popup"},
      {"Administrator", "Off", "EnterName", "kim", u"admin"},
      {"Administrator", "Off", "UseLoginName", "kim", u"kim"},
      {"User", "Off", "EnterName", "kim", u"user"},
      {"User", "Off", "EnterName", "SYSTEM", u"user"},
      {"User", "Off", "NotUse", "SYSTEM", u"before"},  // neither a choice nor a name: unchanged
  };
  Plant({{"HFUserIDToPrint", "On"}, {"JobOwnerName_Popup", "popup"}, {"JobOwnerName_Admin", "admin"},
         {"JobOwnerName_User", "user"}});
  for (const Case& c : cases) {
    // Each round first builds a record whose user ID is "before". The last case can then tell a
    // field left unchanged from one that was cleared or carried over from the previous round.
    sandbox_.Set("user", "before");
    Plant({{"AccountMode", "User"}, {"AccountPopup_User", "Off"}, {"SpecifyJobOwnerName_User", "UseLoginName"}});
    printer_.BuildHeaderFooterFromSettings();
    sandbox_.Set("user", c.windows_user);
    // The two account modes read their own pair of keys, so the pop-up and the naming rule are
    // planted under the names that belong to the mode.
    const bool admin = std::string(c.mode) == "Administrator";
    Plant({{"AccountMode", c.mode}, {admin ? "AccountPopup_Admin" : "AccountPopup_User", c.popup},
           {admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User", c.specify}});
    // A pop-up name beats the account's name, which beats the login name. As a chosen name needs
    // no login, the user case with EnterName still gives "user" when the process runs as SYSTEM.
    printer_.BuildHeaderFooterFromSettings();
    EXPECT_EQ(std::u16string(printer_.record().user_id), c.expected) << c.mode << " " << c.specify;
  }
}

// ---------------------------------------------------------------- the texts drawn

Kvpf::HeaderFooterRecord Record(std::initializer_list<std::pair<int, WORD>> places) {
  Kvpf::HeaderFooterRecord r{};
  r.flag = 1;
  // Items a test does not place are marked as not printed, although their texts below are filled
  // in.
  for (WORD& p : r.positions) p = Kvpf::kHeaderFooterNotPrinted;
  // The index is the item: 0 user name, 1 user ID, 2 document name, 3 page number, 4 date, 5 time.
  for (const auto& [item, place] : places) r.positions[item] = place;
  // The sizes are bytes with the terminator: "kim" is 4 * 2 = 8, the date 11 * 2 = 22. The user ID
  // is left empty for the cases that need an empty item.
  std::memcpy(r.user_name, u"kim", 8);
  std::memcpy(r.document_name, u"Report", 14);
  r.page_number = 3;
  std::memcpy(r.date, u"31/01/2024", 22);
  std::memcpy(r.time, u"09:05", 12);
  return r;
}

// Items are taken in index order, whatever order the case lists them in, and those that share a
// place are joined with " : ". The document name (2), page number (3) and time (5) at the bottom
// give "Report : Page 3 : 09:05".
TEST(HeaderFooterTexts, ItemsOfOnePlaceAreJoinedIntoTheFirst) {
  using Texts = std::vector<std::pair<WORD, std::u16string>>;
  struct Case {
    const char* name;
    Kvpf::HeaderFooterRecord record;
    Texts expected;
  } cases[] = {
      {"name and date at the left top", Record({{0, 0x0101}, {4, 0x0101}}), {{0x0101, u"kim : 31/01/2024"}}},
      {"an empty user id adds nothing", Record({{0, 0x0201}, {1, 0x0201}}), {{0x0201, u"kim"}}},
      {"three at the bottom in item order", Record({{5, 0x0203}, {2, 0x0203}, {3, 0x0203}}),
       {{0x0203, u"Report : Page 3 : 09:05"}}},
      {"each place its own text", Record({{3, 0x0303}, {0, 0x0101}, {5, 0x0103}}),
       {{0x0101, u"kim"}, {0x0303, u"Page 3"}, {0x0103, u"09:05"}}},
      // The record built from the settings leaves every place 0.
      {"no place, nothing drawn", Record({{0, 0}, {2, 0x0202}, {3, 0x0400}}), {}},
  };
  // The results are compared as an ordered list: a place comes where its first item stands. Codes
  // outside the position table, such as 0x0202 or 0x0400, give no entry.
  for (const Case& c : cases) {
    Texts got;
    for (const auto& t : Kvpf::JoinHeaderFooterItems(c.record, u"Page %d")) got.emplace_back(t.position, t.text);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(HeaderFooterTexts, TextsTheRendererSendsWithoutTerminatorsStayInTheirFields) {
  Kvpf::HeaderFooterRecord r = Record({{0, 0x0101}, {5, 0x0303}});
  // The fields are filled to their last character, so a read that waits for a terminator would run
  // past them. The user ID has no place, so its letters must not turn up in either text.
  std::fill(std::begin(r.user_name), std::end(r.user_name), u'n');
  std::fill(std::begin(r.user_id), std::end(r.user_id), u'i');
  std::fill(std::begin(r.time), std::end(r.time), u't');
  const auto texts = Kvpf::JoinHeaderFooterItems(r, u"%d");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, std::u16string(64, u'n'));
  EXPECT_EQ(texts[1].text, std::u16string(6, u't'));
}

// The format is a string from a library, so it is not handed to a printf-style call, where a stray
// %s would read an argument that is not there. The first %d is replaced and %% becomes one percent
// sign; other sequences stay, so "%d-%d" gives "12-%d".
TEST(HeaderFooterTexts, PageNumberFormatTakesOnlyTheNumber) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Page %d", u"Page 12"}, {u"%d / 100%%", u"12 / 100%"}, {u"%s of %d", u"%s of 12"},
      {u"%d-%d", u"12-%d"},     {u"No number", u"No number"},  {u"50%", u"50%"},
  };
  for (const auto& [format, expected] : cases)
    EXPECT_EQ(Kvpf::FormatPageNumber(format, 12), expected) << pal::ToUtf8(format);
}

TEST_F(HeaderFooter, PageNumberFormatIsTheModelsStringInTheUsersLanguage) {
  EXPECT_EQ(printer_.PageNumberFormat(), u"Page %d");
  // The printer is not refreshed after the switch, so the language has to be looked up again when
  // the format is asked for.
  sandbox_.Set("uilanguage", "0x0411");
  EXPECT_EQ(printer_.PageNumberFormat(), u"%d \u30DA\u30FC\u30B8");
  // A library without the string: the built-in format.
  printer_.SetStringSource([](UINT, std::u16string&) { return false; });
  EXPECT_EQ(printer_.PageNumberFormat(), u"Page %d");
}

using minigdi_test::InkIn;
using Ink = minigdi_test::CanvasInk;

// Makes a page record of 44 bytes: the same rectangle of 16 bytes goes in at 12 and at 28, the
// second ending exactly at the end of the buffer. The flag says whether the page has a header or
// footer.
std::vector<BYTE> PageRecord(RECT area, bool header_footer = true) {
  std::vector<BYTE> r(44, 0);
  r[Kvpf::kPageRecordHeaderFooterFlag] = header_footer ? 1 : 0;
  std::memcpy(r.data() + 12, &area, sizeof area);
  std::memcpy(r.data() + 28, &area, sizeof area);
  return r;
}

// A booklet page of one page per side is drawn in place, without the
// renderer's escapes: the layer's memory canvas shows where each text lands.
TEST_F(HeaderFooter, BookletItemsAreDrawnAtTheirPlacesInTheSettingsColour) {
  // At 72 dots per inch a point is a pixel, so the font size of 20 gives the line height checked
  // below.
  devmode_.dmPrintQuality = 72;
  Plant({{"PageLayout", "Booklet"}, {"MultipleUp", "None"}, {"HFFontColor", "Purple"}, {"HFFontSize", "20"},
         {"HFFontBold", "Off"}, {"HFFontItalic", "Off"}});
  minigdi_test::Canvas canvas(400, 300);
  std::vector<BYTE> page = PageRecord({0, 0, 400, 300});
  Kvpf::HeaderFooterRecord record = Record({{0, 0x0101}, {3, 0x0303}, {2, 0x0203}});
  ASSERT_EQ(printer_.DrawHeaderFooterItems(canvas.dc, page.data(), 0, record), 1);

  const Ink all = InkIn(canvas.dc, {0, 0, 400, 300});
  // One colour in the list means that the text has no blended edge pixels and that nothing else
  // was drawn.
  EXPECT_EQ(all.colours, std::vector<COLORREF>{RGB(141, 81, 147)});
  const Ink left_top = InkIn(canvas.dc, {0, 0, 200, 150});
  // A right edge below 0 means that no ink was found. The bounds after it would mean nothing then,
  // so the test stops here.
  ASSERT_GE(left_top.right, 0);
  EXPECT_LT(left_top.left, 5);
  EXPECT_LT(left_top.top, 10);
  EXPECT_LT(left_top.bottom, 30);  // one line of 20 pixels
  const Ink right_bottom = InkIn(canvas.dc, {250, 150, 400, 300});
  ASSERT_GE(right_bottom.right, 0);
  EXPECT_GT(right_bottom.right, 385);
  EXPECT_GT(right_bottom.bottom, 280);
  const Ink bottom = InkIn(canvas.dc, {100, 150, 250, 300});
  ASSERT_GE(bottom.right, 0);
  // The page is 400 wide, so centred text has its middle near 200; the tolerance leaves room for
  // the font's side bearings.
  EXPECT_NEAR((bottom.left + bottom.right) / 2.0, 200, 10);
  EXPECT_GT(bottom.top, 270);
  // Nothing in the middle of the page.
  EXPECT_LT(InkIn(canvas.dc, {0, 60, 400, 240}).right, 0);
}

#ifdef WATERMARK_HF_RENDERER
// The pass on a printer of the sample whose rendering side answers the
// header and footer escapes as the test chooses and writes them down.
class HeaderFooterPass : public HeaderFooter {
 protected:
  // Installs a second printer with the test renderer and opens a real job on it. The renderer must
  // be in the staging folder before the installation, and its functions must be bound before the
  // first reset.
  void SetUp() override {
    HeaderFooter::SetUp();
    core_test::PutCopy(core_test::kStaging + u"evrender.dll", WATERMARK_HF_RENDERER);
    // Only the rendering side: copying the sample's files again would
    // rewrite the resource library the sample's manager has loaded.
    job_printer_ = core_test::InstallDriver(u"Orbel Lumeno 4200 (header)", {}, u"LumenoHF", u"evrender.dll",
                                            u"evrender.dll");
    ASSERT_NE(job_printer_, nullptr);
    // Loads the installed copy, not the staged one, so that the functions bound below steer the
    // renderer that answers the device context's escapes.
    module_ = LoadLibraryW((core_test::kDriverFolder + u"evrender.dll").c_str());
    ASSERT_NE(module_, nullptr);
    Bind("RendererReset", reset_);
    Bind("RendererSetHeaderFooter", set_record_);
    Bind("RendererSetPageRecord", set_page_record_);
    Bind("RendererSetPageNumber", set_page_number_);
    Bind("RendererSetAnswer", set_answer_);
    Bind("RendererClearLog", clear_log_);
    Bind("RendererInputs", log_);
    reset_();
    // The base set-up tied the printer object to the sample's own printer; the job lives on this
    // one.
    printer_.Refresh(manager_.get(), &devmode_, job_printer_);
    dc_ = CreateDCW(u"WINSPOOL", u"LumenoHF", nullptr, nullptr);
    ASSERT_NE(dc_, nullptr);
    DOCINFOW info{sizeof info, u"Quarterly Report", nullptr, nullptr, 0};
    job_ = StartDocW(dc_, &info);
    ASSERT_GT(job_, 0);
    StartPage(dc_);
    // Starting the document and page may send escapes too. Clearing the log leaves the tests with
    // those of the pass alone.
    clear_log_();
  }
  // GoogleTest also runs this after a set-up that stopped at an ASSERT, hence the checks for null.
  // The job and its device context end before the renderer is released and the printer closed.
  void TearDown() override {
    if (dc_) {
      EndPage(dc_);
      EndDoc(dc_);
      DeleteDC(dc_);
    }
    if (module_) FreeLibrary(module_);
    if (job_printer_) ClosePrinter(job_printer_);
    HeaderFooter::TearDown();
  }
  // The member's own type gives the signature to cast to, so it has to match the exported
  // function. A missing export ends this helper and not the set-up that called it.
  template <typename F>
  void Bind(const char* name, F& f) {
    f = reinterpret_cast<F>(GetProcAddress(module_, name));
    ASSERT_NE(f, nullptr) << name;
  }
  // The spooler's level-1 information of the test's job.
  std::vector<BYTE> Job() const {
    DWORD needed = 0;
    // The first call only learns the size. If the second fails the buffer comes back empty, which
    // callers test for. The strings of the job information point into this buffer, so it must
    // outlive their use.
    GetJobW(job_printer_, static_cast<DWORD>(job_), 1, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(job_printer_, static_cast<DWORD>(job_), 1, buffer.data(), needed, &needed)) buffer.clear();
    return buffer;
  }
  // Gives the renderer a record to answer with, as raw bytes. Without one the pass has to fall
  // back on the job.
  void Hold(const Kvpf::HeaderFooterRecord& r) { set_record_(reinterpret_cast<const BYTE*>(&r), sizeof r); }
  // The escapes sent, one "code:input" line each.
  std::vector<std::string> Sent() {
    std::vector<std::string> lines;
    std::istringstream in(log_());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The tile offsets the items were sent with, one per drawn item.
  std::vector<std::pair<INT, INT>> Offsets() {
    std::vector<std::pair<INT, INT>> out;
    for (const std::string& line : Sent()) {
      // An offset is two INTs, 8 bytes or 16 hex digits after the 5 characters of "5004:". Other
      // inputs to the same escape are passed over.
      if (line.rfind("5004:", 0) != 0 || line.size() != 5 + 16) continue;
      BYTE bytes[8];
      // The bytes are in memory order: "64000000C8000000" becomes x = 100 and y = 200 on a
      // little-endian machine.
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<BYTE>(std::stoi(line.substr(5 + 2 * i, 2), nullptr, 16));
      INT xy[2];
      std::memcpy(xy, bytes, 8);
      out.emplace_back(xy[0], xy[1]);
    }
    return out;
  }
  // Keeps the query for the record, the start and end of drawing and the query for the job, in the
  // order sent, so that a test can compare the frame of a pass without its items.
  std::vector<std::string> Brackets() {
    std::vector<std::string> out;
    for (const std::string& line : Sent())
      for (const char* code : {"5006:", "5008:", "5043:"})
        if (line.rfind(code, 0) == 0) out.push_back(line);
    return out;
  }

  HANDLE job_printer_ = nullptr;
  HMODULE module_ = nullptr;
  HDC dc_ = nullptr;
  int job_ = 0;
  std::vector<BYTE> page_ = PageRecord({0, 0, 1000, 800});
  void (*reset_)() = nullptr;
  void (*set_record_)(const BYTE*, DWORD) = nullptr;
  void (*set_page_record_)(const BYTE*) = nullptr;
  void (*set_page_number_)(INT) = nullptr;
  void (*set_answer_)(ULONG, INT) = nullptr;
  void (*clear_log_)() = nullptr;
  const char* (*log_)() = nullptr;
};

TEST_F(HeaderFooterPass, TheRenderersRecordIsDrawnInsideTheDrawingBracket) {
  Plant({{"HFFontSize", "10"}, {"HFFontColor", "Blue"}});
  Hold(Record({{0, 0x0101}, {2, 0x0203}, {3, 0x0303}, {5, 0x0103}}));
  EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 0), 1);
  // The first escape fetches the record; 5008 with 1 opens the drawing and with 0 closes it.
  EXPECT_EQ(Brackets(), (std::vector<std::string>{"5006:", "5008:01000000", "5008:00000000"}));
  // Each item is moved to its place by the renderer: the offset sent before
  // it is where its box starts on the 1000 x 800 page.
  const auto offsets = Offsets();
  // The offsets come in item order, not in the order of places on the page. Their limits are loose
  // because the width and height of the text depend on the font.
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_EQ(offsets[0], std::make_pair(0, 0));  // user name, left top
  EXPECT_GT(offsets[1].first, 250);              // document name, centred at the bottom
  EXPECT_LE(offsets[1].first, 500);
  EXPECT_GT(offsets[1].second, 400);
  EXPECT_LE(offsets[1].second, 800);
  EXPECT_GT(offsets[2].first, 500);  // page number, right bottom
  EXPECT_LE(offsets[2].first, 1000);
  EXPECT_EQ(offsets[2].second, offsets[1].second);
  EXPECT_EQ(offsets[3].first, 0);  // time, left bottom
  EXPECT_EQ(offsets[3].second, offsets[1].second);
}

TEST_F(HeaderFooterPass, APassThatDrawsNothingStillClosesTheBracket) {
  struct Case {
    const char* name;
    bool held;             // the renderer answers the record
    int flag;              // its flag
    INT job_id_answer;     // 0x5043
    INT drawing_answer;    // 0x5008 {1}
    int result;
    std::vector<std::string> brackets;
  } cases[] = {
      {"nothing to print", true, 0, 1, 1, 1, {"5006:", "5008:00000000"}},
      {"no record and no job", false, 0, 0, 1, -1, {"5006:", "5043:", "5008:00000000"}},
      {"drawing refused", true, 1, 1, 0, -1, {"5006:", "5008:01000000", "5008:00000000"}},
  };
  // A flag of 0 is a success with nothing drawn, so drawing is not opened at all. A job query
  // answered with 0 or a refused start gives -1. The closing escape is sent in the three cases.
  for (const Case& c : cases) {
    // Drops the record held for the previous case and the log; the answers have to be set after
    // it.
    reset_();
    set_answer_(0x5043, c.job_id_answer);
    set_answer_(0x5008, c.drawing_answer);
    Kvpf::HeaderFooterRecord r = Record({{0, 0x0101}});
    r.flag = c.flag;
    if (c.held) Hold(r);
    EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 0), c.result) << c.name;
    EXPECT_EQ(Brackets(), c.brackets) << c.name;
    EXPECT_TRUE(Offsets().empty()) << c.name;
  }
}

TEST_F(HeaderFooterPass, BookletPagesAreRefreshedPerItemOrDrawnInPlace) {
  Hold(Record({{0, 0x0101}, {3, 0x0303}}));
  // Several pages per booklet side: the page record is asked afresh before
  // each item, and a refusal ends the pass.
  Plant({{"PageLayout", "Booklet"}, {"MultipleUp", "2Up"}});
  EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 1), 1);
  size_t refreshes = 0;
  for (const std::string& line : Sent()) refreshes += line == "5001:01000000";
  // One refresh for each of the two printed items.
  EXPECT_EQ(refreshes, 2u);
  clear_log_();
  // With the refresh refused the result is 0, not the -1 of the failures above, and the drawing
  // already opened is still closed as the last escape.
  set_answer_(0x5001, 0);
  EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 1), 0);
  EXPECT_TRUE(Offsets().empty());
  EXPECT_EQ(Sent().back(), "5008:00000000");
  // One page per side: drawn where it stands, nothing moved, nothing asked.
  clear_log_();
  Plant({{"MultipleUp", "None"}});
  EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 0), 1);
  EXPECT_TRUE(Offsets().empty());
  for (const std::string& line : Sent()) EXPECT_NE(line.rfind("5001:", 0), 0u) << line;
}

TEST_F(HeaderFooterPass, WithoutTheRenderersRecordTheJobGivesTheTexts) {
  // Two items lack something on purpose: the time is switched on, but its place is not in the
  // table, and the user ID has a valid place but is switched off. Both must end up as not printed.
  Plant({{"HFUserNameToPrint", "On"}, {"HFUserNamePosition", "LeftTop"}, {"HFDocNameToPrint", "On"},
         {"HFDocNamePosition", "Top"}, {"HFPageNumberToPrint", "On"}, {"HFPageNumberPosition", "RightBottom"},
         {"HFDateToPrint", "On"}, {"HFDatePosition", "LeftTop"}, {"HFTimeToPrint", "On"},
         {"HFTimePosition", "Middle"}, {"HFUserIDToPrint", "Off"}, {"HFUserIDPosition", "Bottom"}});
  set_page_number_(12);
  Kvpf::HeaderFooterRecord r{};
  ASSERT_TRUE(printer_.BuildHeaderFooterFromJob(dc_, &r));

  const std::vector<BYTE> buffer = Job();
  ASSERT_GE(buffer.size(), sizeof(JOB_INFO_1W));
  const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  FILETIME utc{}, local{};
  SYSTEMTIME submitted{};
  // The spooler keeps the time of submission in UTC. It is turned into local time by way of
  // FILETIME before the expected texts are made.
  ASSERT_TRUE(SystemTimeToFileTime(&job->Submitted, &utc) && FileTimeToLocalFileTime(&utc, &local) &&
              FileTimeToSystemTime(&local, &submitted));
  WCHAR date[11], time[6];
  Kvpf::MakeDateText(Kvpf::GetDateOrder(), submitted, date);
  Kvpf::MakeTimeText(submitted, time);

  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(std::u16string(r.user_name), u"kim");
  EXPECT_EQ(std::u16string(r.user_name), job->pUserName);
  EXPECT_EQ(std::u16string(r.document_name), u"Quarterly Report");
  EXPECT_EQ(r.page_number, 12);
  EXPECT_EQ(std::u16string(r.date), date);
  EXPECT_EQ(std::u16string(r.time), time);  // made, but its place is not in the table
  EXPECT_EQ(r.user_id[0], 0);
  const WORD expected[6] = {0x0101, 0xFFFF, 0x0201, 0x0303, 0x0101, 0xFFFF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.positions[i], expected[i]) << i;

  // Later pages keep the texts and take only the page number afresh.
  clear_log_();
  set_page_number_(13);
  // Switching the user name off after the first build shows that the settings are not read again:
  // the name stays, and the page number query is the one escape sent.
  Plant({{"HFUserNameToPrint", "Off"}});
  ASSERT_TRUE(printer_.BuildHeaderFooterFromJob(dc_, &r));
  EXPECT_EQ(r.page_number, 13);
  EXPECT_EQ(std::u16string(r.user_name), u"kim");
  EXPECT_EQ(Sent(), std::vector<std::string>{"500D:"});
}

// A DMRES_ quality word where the resolution belongs gives no font size:
// the pass draws nothing and opens no drawing bracket.
TEST_F(HeaderFooterPass, NoHeaderOrFooterWithoutAPositiveResolution) {
  for (const short quality : {0, -1, -4}) {
    SCOPED_TRACE(quality);
    // The reset also drops the held record, so it comes before the record is given again.
    reset_();
    devmode_.dmPrintQuality = quality;
    Hold(Record({{0, 0x0101}, {2, 0x0203}}));
    // The missing resolution is not reported as a failure: the result is the same 1 as for a page
    // with nothing to print.
    EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 0), 1);
    EXPECT_EQ(Brackets(), (std::vector<std::string>{"5006:", "5008:00000000"}));
    EXPECT_TRUE(Offsets().empty());
  }
}

// Built from the settings while a service prints, the user name is the
// job's owner as the spooler has it, not the last user who logged on.
TEST_F(HeaderFooterPass, SettingsOfAJobPrintedAsSystemNameTheJobsOwner) {
  SetWinlogonUser(u"ana");
  Plant({{"HFUserNameToPrint", "On"}, {"HFUserIDToPrint", "Off"}});
  const std::vector<BYTE> buffer = Job();
  ASSERT_GE(buffer.size(), sizeof(JOB_INFO_1W));
  const std::u16string owner = reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->pUserName;
  // The job was started while the process user was "kim". The check makes sure that the owner
  // differs from both the decoy "ana" and the SYSTEM user set next.
  ASSERT_EQ(owner, u"kim");
  sandbox_.Set("user", "SYSTEM");
  printer_.BuildHeaderFooterFromSettings(dc_);
  EXPECT_EQ(std::u16string(printer_.record().user_name), owner);
  // Without a device context there is no job to ask, and the owner's name from the build before is
  // cleared, not kept.
  printer_.BuildHeaderFooterFromSettings();
  EXPECT_EQ(std::u16string(printer_.record().user_name), u"") << "no job, no name";
}

TEST_F(HeaderFooterPass, APageNumberTheRendererCannotGiveIsNotPrinted) {
  Plant({{"HFPageNumberToPrint", "On"}, {"HFPageNumberPosition", "Bottom"}});
  // The renderer refuses the page number query. As that was the single item switched on, the flag
  // falls to 0, and the place is marked as not printed although "Bottom" is a valid option.
  set_answer_(0x500D, 0);
  Kvpf::HeaderFooterRecord r{};
  ASSERT_TRUE(printer_.BuildHeaderFooterFromJob(dc_, &r));
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.page_number, 0);
  EXPECT_EQ(r.positions[3], Kvpf::kHeaderFooterNotPrinted);
  // Nothing to print: the pass only opens and closes.
  EXPECT_EQ(printer_.PrintHeaderFooter(dc_, page_.data(), 0), 1);
}

TEST_F(HeaderFooterPass, UserIdOfAJobFollowsTheAccountRules) {
  struct Case {
    bool jba;
    const char* mode;
    const char* rule;
    const char* popup;
    std::u16string expected;
  } cases[] = {
      {false, "Administrator", "OwnerNameForAllUser", "Off", u"boss"},
      {false, "User", "OwnerNameForAllUser", "Off", u"staff"},
      {false, "User", "UseLoginName", "Off", u""},  // user and machine, below
      {false, "Guest", "OwnerNameForAllUser", "Off", u""},
      {true, "User", "EnterName", "Off", u"staff"},
      {true, "User", "UseLoginName", "On", u""},   // the pop-up's name, even empty
      {true, "User", "UseLoginName", "Off", u"kim"},  // nothing chosen: the job's user
  };
  Plant({{"HFUserIDToPrint", "On"}, {"HFUserIDPosition", "RightTop"}, {"JobOwnerName_Admin", "boss"},
         {"JobOwnerName_User", "staff"}});
  for (const Case& c : cases) {
    manager_->jba = c.jba;
    Plant({{"AccountMode", c.mode}, {"SpecifyJobOwnerName_Admin", c.rule}, {"SpecifyJobOwnerName_User", c.rule},
           {"AccountPopup_User", c.popup}});
    // With the key gone the pop-up has no name to give. The user ID must then stay empty and not
    // fall back on the job's user.
    if (std::string(c.popup) == "On") manager_->planted.erase("JobOwnerName_Popup");
    // A printer object keeps the texts of its first build from a job, so each case needs a new one
    // to see its own settings.
    Kvpf::HeaderFooterPrinter fresh;
    fresh.Refresh(manager_.get(), &devmode_, job_printer_);
    Kvpf::HeaderFooterRecord r{};
    ASSERT_TRUE(fresh.BuildHeaderFooterFromJob(dc_, &r));
    std::u16string expected = c.expected;
    // An empty expectation has two meanings: without the capability it stands for the user and
    // machine put together here, with it for a user ID that is really empty.
    if (!c.jba && expected.empty()) {
      const std::vector<BYTE> buffer = Job();
      ASSERT_GE(buffer.size(), sizeof(JOB_INFO_1W));
      const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
      expected = (u"kim\\" + std::u16string(job->pMachineName)).substr(0, 32);
    }
    EXPECT_EQ(std::u16string(r.user_id), expected) << c.jba << " " << c.mode << " " << c.rule;
    // The place is kept even when the text is empty; joining the items later skips empty texts.
    EXPECT_EQ(r.positions[1], 0x0301);
  }
}
#endif

}  // namespace
