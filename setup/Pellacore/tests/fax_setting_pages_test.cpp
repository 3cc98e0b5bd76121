// The fax set-up pages and the WPS guide: the fax tables the engine and the
// pages share, the fax settings page's combos, checks and what it stores,
// the telephone-line page's ways on by model and engine answers, and the
// WPS page's click-here line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/TextKeys.h"
#include "pages/PageTable.h"
#include "pages/search/FaxSettingPages.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/FaxCountries.h"
#include "skin/UXHyperLink.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Fax = CFAXSettingTemplateDlg;
using Wps = CConnectViaWPSDlg;

// Each row's string id names it: the key is the table's family and the
// row's word (twelve countries keep a key of their own), so that the page
// and the summary show the row the engine means.
TEST(FaxTablesTest, EveryRowsStringIdIsTheKeyOfItsWord) {
  const TextKeyTable keys = BuildTextKeyTable();
  auto key = [&](UINT id) {
    const auto it = keys.find(id);
    return it == keys.end() ? std::u16string() : it->second;
  };
  const std::pair<std::u16string, std::u16string> renamed[] = {
      {u"BRUNEI", u"BRUNEI_DARUSSAIAM"},      {u"CZECH", u"CZECH_REPUBLIC"},
      {u"DOMINICAN", u"DOMINICAN_REPUBLIC"},  {u"SOUTHKOREA", u"KOREAN"},
      {u"NETHERLANDS", u"NETHERLANDS_EU"},    {u"PUERTORICO", u"PUERTO_RICO"},
      {u"SAUDIARABIA", u"SAUDI_ARABIA"},      {u"SOUTHAFRICA", u"SOUTH_AFRICA"},
      {u"SRILANKA", u"SRI_LANKA"},            {u"TRINIDADANDTOBAGO", u"TRINIDAD_TOBAGO"},
      {u"UNITEDKINGDOM", u"UNITED_KINGDOM"},  {u"UNITEDSTATES", u"UNITED_STATUS"}};
  int kept = 0;
  for (const FaxTableRow& row : FaxCountryTable()) {
    std::u16string suffix(row.word);
    for (const auto& [word, own] : renamed)
      if (row.word == word) suffix = own;
    kept += suffix == row.word;
    EXPECT_EQ(key(row.stringId), u"IDS_COUNTRY_" + suffix) << pal::ToUtf8(row.word);
  }
  EXPECT_EQ(kept, 79);
  const std::vector<std::u16string> expected[4] = {
      {u"IDS_LINETYPE_PSTN", u"IDS_LINETYPE_PBX"},
      {u"IDS_TONE_PULSE_TONE", u"IDS_TONE_PULSE_DP10", u"IDS_TONE_PULSE_DP20"},
      {u"IDS_RECEVEMODE_TEL", u"IDS_RECEVEMODE_FAX", u"IDS_RECEVEMODE_TELFAX", u"IDS_RECEVEMODE_ANSFAX",
       u"IDS_RECEVEMODE_DRPD"},
      {u"IDS_DRPD_PATTERN1", u"IDS_DRPD_PATTERN2", u"IDS_DRPD_PATTERN3", u"IDS_DRPD_PATTERN4", u"IDS_DRPD_PATTERN5",
       u"IDS_DRPD_PATTERN6", u"IDS_DRPD_PATTERN7"}};
  const std::span<const FaxTableRow> tables[4] = {FaxLineTypeTable(), FaxDialTypeTable(), FaxReceiveModeTable(),
                                                  FaxDrpdPatternTable()};
  for (int table = 0; table < 4; ++table) {
    std::vector<std::u16string> got;
    INT number = 1;
    for (const FaxTableRow& row : tables[table]) {
      EXPECT_EQ(row.number, number++);
      got.push_back(key(row.stringId));
    }
    EXPECT_EQ(got, expected[table]) << table;
  }
}

// The set-up's string tables number the names as the fax tables do: a
// string table of another language, made by its number, shows the same
// country or line type.
TEST(FaxTablesTest, StringTableHoldsEachNameAtItsNumber) {
  struct Case {
    UINT id;
    std::u16string text;
  } const cases[] = {{1587, u"ITALY"},  {1589, u"JAMAICA"}, {1593, u"KOREAN"}, {1638, u"UNITED_KINGDOM"},
                     {1641, u"VIETNAM"}, {1642, u"YEMEN"},  {1643, u"TONE"},   {1646, u"PSTN"},
                     {1647, u"PBX"}};
  for (const Case& c : cases) {
    std::u16string text;
    EXPECT_TRUE(LoadResourceStringForLang(1033, c.id, text, nullptr)) << c.id;
    EXPECT_EQ(text, c.text) << c.id;
  }
  std::u16string gap;
  EXPECT_FALSE(LoadResourceStringForLang(1033, 1588, gap, nullptr) && !gap.empty()) << pal::ToUtf8(gap);
}

TEST(FaxChecksTest, HeaderNameAndNumberKeepToTheirAlphabets) {
  struct Case {
    std::u16string text;
    bool header, number;
  } const cases[] = {
      {u"", true, true},
      {u"Orbel & Co <Sales>", true, false},
      {std::u16string(23, u'~'), true, false},
      {std::u16string(24, u'A'), false, false},
      {u"Caf\u00e9", false, false},            // a non-ASCII letter
      {u"Tab\there", false, false},
      {u"+81 3 5555 0100", true, true},
      {u"5555+0100+", true, true},             // a plus sign anywhere
      {std::u16string(20, u'9'), true, true},
      {std::u16string(21, u'9'), true, false},
      {u"555-0100", true, false},
      {u"555 O100", true, false},              // a letter O
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    EXPECT_EQ(IsValidFaxHeaderName(c.text), c.header);
    EXPECT_EQ(IsValidFaxNumber(c.text), c.number);
  }
}

TEST(ClickHereLineTest, PhraseIsFoundWhateverItsCaseElseFollowsTheSentence) {
  struct Case {
    const char* name;
    std::u16string sentence, phrase, line;
    size_t at;
  } const cases[] = {
      {"English texts: the case differs", u"Click here if WPS button on router is not available (manual settings)",
       u"Manual settings", u"Click here if WPS button on router is not available (;manual settings;)", 53},
      {"at the start", u"Manual settings, if the router has no button", u"Manual settings",
       u"Manual settings;, if the router has no button", 0},
      {"not in the sentence", u"Click here for the other way", u"Manual settings",
       u"Click here for the other way ;Manual settings;", 29},
      {"Dutch, with its ending", u"Klik hier voor handmatige instellingen", u"Handmatige instelling",
       u"Klik hier voor ;handmatige instellingen;", 15},
      {"Dutch in another case", u"Klik hier voor HANDMATIGE INSTELLING nu", u"HANDMATIGE INSTELLING",
       u"Klik hier voor ;HANDMATIGE INSTELLING; nu", 15},
      {"a mnemonic", u"Use the manual settings", u"&manual settings", u"Use the ;manual settings;", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClickHereLine line = ComposeClickHereLine(c.sentence, c.phrase);
    EXPECT_EQ(pal::ToUtf8(line.text), pal::ToUtf8(c.line));
    EXPECT_EQ(line.phraseAt, c.at);
  }
}

using ModelFlags = SetupModelFlags;

class FaxPagesTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseModel({true, false, false, false, true});
    app_.m_flow = 11;
    app_.m_nConfigType = 1;
  }
  static void UseModel(ModelFlags flags) { UseSetupModel(flags); }
  void LoadSampleLists() {
    ReadFaxCountryList(SampleReply("fax-country-list.xml").c_str(), app_.m_faxCountryList.values);
    ReadFaxLineTypeList(SampleReply("fax-line-type-list.xml").c_str(), app_.m_faxLineTypeList.values);
    ReadFaxTonePulseList(SampleReply("fax-tone-pulse-list.xml").c_str(), app_.m_faxTonePulseList.values);
    ASSERT_TRUE(ReadFaxSettings(SampleReply("current-fax-settings.xml").c_str(), app_.m_faxSettings));
  }
  static std::vector<std::u16string> Items(HWND window, int id) {
    std::vector<std::u16string> items;
    const int count = static_cast<int>(SendDlgItemMessageW(window, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(window, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  static int Selected(HWND window, int id) {
    return static_cast<int>(SendDlgItemMessageW(window, id, CB_GETCURSEL, 0, 0));
  }
  ReplyScript script_;
};

// The combos offer the codes of the engine's lists that the tables hold,
// in the list's order (PHILIPPINES, which no row holds, is left out), and
// all receive modes and patterns; the printer's codes are selected, the
// first item where its code has no item.
TEST_F(FaxPagesTest, CombosOfferTheTableRowsOfTheEnginesLists) {
  LoadSampleLists();
  app_.m_faxSettings.m_nCountry = 0;
  std::vector<std::u16string> items[5];
  int selected[5] = {};
  std::u16string header, number;
  RunPage(32,
          {pal::ui::Call([&](HWND w) {
             const int ids[5] = {Fax::kCountryId, Fax::kLineTypeId, Fax::kTonePulseId, Fax::kReceiveModeId,
                                 Fax::kDrpdId};
             for (int i = 0; i < 5; ++i) {
               items[i] = Items(w, ids[i]);
               selected[i] = Selected(w, ids[i]);
             }
             header = ItemTextOf(w, Fax::kHeaderNameId);
             number = ItemTextOf(w, Fax::kFaxNumberId);
           }),
           EndPage()},
          &script_);
  const std::vector<std::u16string> countries{u"JAPAN", u"PHILIPINES", u"UNITED_STATUS"};
  const std::vector<std::u16string> lines{u"PSTN", u"PBX"};
  const std::vector<std::u16string> dials{u"TONE", u"DP10", u"DP20"};
  const std::vector<std::u16string> modes{u"TEL", u"FAX", u"TELFAX", u"ANSFAX", u"DRPD"};
  EXPECT_EQ(items[0], countries);
  EXPECT_EQ(items[1], lines);
  EXPECT_EQ(items[2], dials);
  EXPECT_EQ(items[3], modes);
  EXPECT_EQ(items[4].size(), 7u);
  EXPECT_EQ(selected[0], 0);  // country 0: the first
  EXPECT_EQ(selected[1], 0);
  EXPECT_EQ(selected[3], 2);  // TELFAX
  EXPECT_EQ(selected[4], 0);  // the printer's pattern is no code
  EXPECT_EQ(header, u"Orbel & Co");
  EXPECT_EQ(number, u"+81 3 5555 0100");
}

// Next checks the two texts; a refused one keeps the page with the focus in
// its box and stores nothing. Passing entries store every choice's code and
// shown text, and the texts as typed.
TEST_F(FaxPagesTest, NextChecksTheTextsAndStoresTheChoices) {
  LoadSampleLists();
  struct Case {
    const char* name;
    std::u16string header, number;
    int focus;
  } const cases[] = {
      {"both good", u"Orbel <Sales> & Co", u"+1 555 0100", 0},
      {"empty texts", u"", u"", 0},
      {"header with a non-ASCII letter", u"Caf\u00e9 Orbel", u"1", Fax::kHeaderNameId},
      {"number with a dash", u"Orbel", u"555-0100", Fax::kFaxNumberId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ASSERT_TRUE(ReadFaxSettings(SampleReply("current-fax-settings.xml").c_str(), app_.m_faxSettings));
    int focused = 0;
    std::vector<pal::ui::Step> steps{pal::ui::Call([&](HWND w) {
                                       SendDlgItemMessageW(w, Fax::kCountryId, CB_SETCURSEL, 2, 0);
                                       SendDlgItemMessageW(w, Fax::kReceiveModeId, CB_SETCURSEL, 4, 0);
                                       SendDlgItemMessageW(w, Fax::kDrpdId, CB_SETCURSEL, 3, 0);
                                       SetDlgItemTextW(w, Fax::kHeaderNameId, c.header.c_str());
                                       SetDlgItemTextW(w, Fax::kFaxNumberId, c.number.c_str());
                                     }),
                                     pal::ui::Click(CSetupPage::kNextId)};
    if (c.focus)
      steps.insert(steps.end(), {pal::ui::Click(IDOK),
                                 pal::ui::Call([&](HWND) { focused = GetDlgCtrlID(GetFocus()); }), EndPage()});
    const LONG next = RunPage(32, steps, &script_);
    if (c.focus) {
      EXPECT_EQ(focused, c.focus);
      EXPECT_EQ(app_.m_faxSettings.m_nCountry, 122);  // unchanged
      continue;
    }
    EXPECT_EQ(next, 33);
    EXPECT_EQ(app_.m_faxSettings.m_nCountry, 244);
    EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szCountryName), u"UNITED_STATUS");
    EXPECT_EQ(app_.m_faxSettings.m_nReceiveMode, 5);
    EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szReceiveModeName), u"DRPD");
    EXPECT_EQ(app_.m_faxSettings.m_nDrpdPattern, 4);
    EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szDrpdPatternName), u"PATTERN4");
    EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szHeaderName), c.header);
    EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szFaxNumber), c.number);
  }
}

// A list the engine did not deliver leaves its combo empty: Next stores
// nothing and still goes on.
TEST_F(FaxPagesTest, EmptyComboStoresNothing) {
  LoadSampleLists();
  app_.m_faxLineTypeList = {};
  EXPECT_EQ(RunPage(32,
                    {pal::ui::Call([](HWND w) { SetDlgItemTextW(w, Fax::kHeaderNameId, u"Changed"); }),
                     pal::ui::Click(CSetupPage::kNextId)},
                    &script_),
            33);
  EXPECT_EQ(std::u16string(app_.m_faxSettings.m_szHeaderName), u"Orbel & Co");
}

TEST_F(FaxPagesTest, BackByModelAndSetUpKind) {
  struct Case {
    ModelFlags model;
    LONG configType, next;
  } const cases[] = {{{true, false, false, false, true}, 1, 35},
                     {{true, true, true, false, true}, 1, 15},
                     {{true, true, true, false, true}, 4, 19},
                     {{false, true, true, false, true}, 4, 19}};
  for (const Case& c : cases) {
    pal::ui::Reset();
    UseModel(c.model);
    app_.m_nConfigType = c.configType;
    EXPECT_EQ(RunPage(32, {pal::ui::Click(CSetupPage::kBackId)}, &script_), c.next) << c.configType;
  }
}

// The telephone page's Next: the model's connections choose, and a
// USB-only model's printer is found, selected and read here.
TEST_F(FaxPagesTest, TelephoneNextByConnectionsAndEngineAnswers) {
  struct Case {
    const char* name;
    ModelFlags model;
    INT onUsb;
    const char* settings;  // null: no data; "" unreadable
    LONG next, configType;
    bool box;
  } const cases[] = {
      {"USB and NET", {true, true, true, true, true}, 1, "current-fax-settings.xml", 15, 7, false},
      {"NET only", {false, true, true, true, true}, 1, "current-fax-settings.xml", 19, 4, false},
      {"neither", {false, false, true, true, true}, 1, "current-fax-settings.xml", 15, 7, false},
      {"USB only, no printer", {true, false, false, false, true}, 0, "current-fax-settings.xml", 12, 1, false},
      {"USB only, read", {true, false, false, false, true}, 2, "current-fax-settings.xml", 32, 1, false},
      {"USB only, no settings", {true, false, false, false, true}, 1, nullptr, 15, 1, false},
      {"USB only, unreadable", {true, false, false, false, true}, 1, "", 32, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    UseModel(c.model);
    app_.m_nConfigType = 7;
    app_.m_faxCountryList = {};
    app_.m_faxSettings = FaxSettings{};
    app_.m_vecDevices.assign(1, DeviceRecord{});
    ReplyScript script;
    script.Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01"),
                                       DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:02")});
    script.Answer(u"EnumTarget", u"USB Connection", {c.onUsb});
    script.Reply(u"Get", u"Fax Country List", SampleReply("fax-country-list.xml"));
    if (c.settings)
      script.Reply(u"Get", u"Current Fax Settings", *c.settings ? SampleReply(c.settings) : u"<root><x");
    std::vector<pal::ui::Step> steps{pal::ui::Click(CSetupPage::kNextId)};
    if (c.box) steps.push_back(pal::ui::Click(IDOK));
    EXPECT_EQ(RunPage(35, steps, &script), c.next);
    EXPECT_EQ(app_.m_nConfigType, c.configType);
    EXPECT_EQ(pal::ui::Shown().size(), c.box ? 2u : 1u);
    EXPECT_EQ(app_.m_bBack, 0);
    if (c.next == 32 && !c.box) {
      ASSERT_EQ(app_.m_vecDevices.size(), 1u);
      EXPECT_EQ(std::u16string(app_.m_vecDevices[0].m_szMacAddress), u"00:80:92:00:00:01");
      EXPECT_EQ(script.Count(u"SetTarget"), 1);
      EXPECT_EQ(app_.m_faxSettings.m_nCountry, 122);
      EXPECT_TRUE(app_.m_faxCountryList.loaded);
    }
    if (c.next == 12) {
      EXPECT_TRUE(app_.m_vecDevices.empty());
    }
  }
}

// A second visit asks for the current settings again, not for the lists.
TEST_F(FaxPagesTest, TelephoneSecondVisitReadsOnlyTheSettings) {
  ReplyScript script;
  script.Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200")});
  for (const char16_t* title : {u"Fax Country List", u"Fax Line Type List", u"Fax Tone Pulse List"})
    script.Reply(u"Get", title, SampleReply("fax-country-list.xml"));
  script.Reply(u"Get", u"Current Fax Settings", SampleReply("current-fax-settings.xml"));
  EXPECT_EQ(RunPage(35, {pal::ui::Click(CSetupPage::kNextId)}, &script), 32);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(35, {pal::ui::Click(CSetupPage::kNextId)}, &script), 32);
  EXPECT_EQ(script.Count(u"Get", u"Fax Country List"), 2);  // size and data, once
  EXPECT_EQ(script.Count(u"Get", u"Current Fax Settings"), 4);
}

TEST_F(FaxPagesTest, TelephoneBackByTheModelsFeatures) {
  struct Case {
    ModelFlags model;
    LONG next;
  } const cases[] = {{{true, false, false, false, true}, 8},
                     {{true, false, true, false, true}, 14},
                     {{true, false, false, true, true}, 14},
                     {{true, false, false, false, false}, 14}};
  for (const Case& c : cases) {
    pal::ui::Reset();
    UseModel(c.model);
    app_.m_bBack = 0;
    EXPECT_EQ(RunPage(35, {pal::ui::Click(CSetupPage::kBackId)}, &script_), c.next);
    EXPECT_EQ(app_.m_bBack, 1);
  }
}

// The WPS page: Next, Back and the link of its click-here line, which with
// the English texts is a segment chained to control 1179 after the
// sentence; Cancel is out of sight.
TEST_F(FaxPagesTest, WpsPageWaysOut) {
  EXPECT_EQ(RunPage(4, {pal::ui::Click(CSetupPage::kNextId)}, &script_), 7);
  pal::ui::Reset();
  EXPECT_EQ(RunPage(4, {pal::ui::Click(CSetupPage::kBackId)}, &script_), 49);
  pal::ui::Reset();
  bool cancelShown = true, linkChained = false;
  std::u16string line;
  const LONG next = RunPage(4,
                            {pal::ui::Call([&](HWND w) {
                               cancelShown = IsWindowVisible(GetDlgItem(w, Wps::kCancelId));
                               auto* page = dynamic_cast<Wps*>(CWnd::FromHandlePermanent(w));
                               ASSERT_NE(page, nullptr);
                               UXStyle::CUXStaticText* head = page->ClickHere();
                               ASSERT_NE(head, nullptr);
                               line = head->GetText();
                               UXStyle::CUXStaticText* link = head->GetNextSegment();
                               ASSERT_NE(link, nullptr);
                               linkChained = dynamic_cast<UXStyle::CUXHyperLink*>(link) != nullptr;
                               EXPECT_EQ(link->GetText(), u"manual settings");
                               // A click on the segment, as the user's pointer makes it.
                               RECT r{};
                               GetWindowRect(link->m_hWnd, &r);
                               pal::ui::Queue(pal::ui::ClickAt(POINT{r.left + 10, (r.top + r.bottom) / 2}));
                             })},
                            &script_);
  EXPECT_EQ(next, 0);
  // The link ended the page: no quit confirmation, nothing closed for want
  // of a step.
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].closed_by_driver);
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(linkChained);
  EXPECT_EQ(line, u"Click here if WPS button on router is not available (");
}

TEST_F(FaxPagesTest, PagesMatchTheirGoldenPictures) {
  LoadSampleLists();
  struct Case {
    LONG code;
    const char* golden;
  } const cases[] = {{32, "fax_settings.png"}, {35, "connect_telephone_line.png"}, {4, "connect_via_wps.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    RunPage(c.code, {pal::ui::Call([&](HWND w) { EXPECT_TRUE(MatchesPageGolden(w, c.golden)); }), EndPage()},
            &script_);
  }
}

}  // namespace
}  // namespace pellacore::test
