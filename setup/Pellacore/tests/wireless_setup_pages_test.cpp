// The wireless set-up pages: the printer's site survey as rows, the key of
// the chosen network and its checks, the connection test with the end of
// the test on every path after a start, its failure page, and the network
// typed by hand with its lists, checks and Tab moves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineRequest.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/ConfirmPages.h"
#include "pages/search/IpSettingPages.h"
#include "pages/search/SelectMethodDlg.h"
#include "pages/search/WaitDlg.h"
#include "pages/search/WirelessSettingDlg.h"
#include "pages/search/WirelessTestPages.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Drives the wireless set-up pages 24 to 27 and 38 against a scripted printer and checks the rows,
// messages, requests and next page codes. A test fills a ReplyScript with answers, runs one page
// with queued steps and then reads app_ and the script's request log. The pages hand data on
// through app_: the chosen access point and the network record written by one page are read by the
// next, so the road tests must run them in order. The request names below are the keys under which
// answers are scripted and requests counted, and the last tests look for the key in requests and
// files.
const char16_t kSurvey[] = u"Access Point List";
const char16_t kCheckFunction[] = u"WLAN check function";
const char16_t kStartTest[] = u"Start Wireless Network Connection Test";
const char16_t kTestResult[] = u"Wireless Connect Test Result";
const char16_t kQuitTest[] = u"Quit Wireless Network Connection Test";

// Looks the text up in the English table (1033), so the comparisons hold while the pages run with
// the English interface.
std::u16string Text(const char16_t* key, UINT id) { return GetLocalizedString(1033, key, id); }

// What xmllint's XPath `path` gives for the XML document in `file`, without
// the line end.
std::string XPathOf(const fs::path& file, const std::string& path) {
  // Both parts stand in single quotes for the shell, so neither the path nor the file name may
  // hold a single quote. The XPath expressions of the callers therefore quote their strings with
  // double quotes.
  const std::string command = "xmllint --xpath '" + path + "' '" + file.string() + "'";
  std::string out;
  // When the pipe cannot be opened the result is an empty string, the same as for a path that
  // selects no text. The checks expect a text or a count such as "0", so an empty result fails
  // them.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Every regular file under `folder` that holds `secret` in clear, as UTF-8
// or as UTF-16.
std::vector<fs::path> FilesHolding(const fs::path& folder, const std::u16string& secret, int* files = nullptr) {
  const std::string utf8 = pal::ToUtf8(secret);
  // The UTF-16 form is the raw memory of the string, two bytes per unit in the machine's own byte
  // order, so it matches text written straight from a wide buffer.
  const std::string utf16(reinterpret_cast<const char*>(secret.data()), secret.size() * 2);
  std::vector<fs::path> holding;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // The counter is added to and not reset, so the caller starts it at 0. It counts the files
    // looked at, whether they hold the secret or not.
    if (files) ++*files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Files are compared byte for byte as a whole, so a secret is found in binary files too and at
    // odd offsets.
    if (bytes.find(utf8) != std::string::npos || bytes.find(utf16) != std::string::npos)
      holding.push_back(entry.path());
  }
  return holding;
}

// A printer that answers the test's start only once the test lets it.
struct HeldStart : ReplyScript {
  // Atomic because a page step sets it while the page's worker is polling it inside Set.
  std::atomic<bool> release{false};
  BOOL Set(const std::u16string& data) override {
    while (data.find(kStartTest) != std::u16string::npos && !release.load()) Sleep(5);
    // Reached for a start request only after the release, so the request is not counted while it
    // is held. Other Set requests, such as the end of the test, do not contain the start's name
    // and pass straight through.
    return ReplyScript::Set(data);
  }
};

class WirelessSetupTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    // A static member, so the value holds for each list page the test builds afterwards and not
    // for one object.
    CSelectAPDlg::s_settleMilliseconds = 0;
    app_.m_flow = 12;
  }
  // The site survey answers of the sample printer, in the engine's order.
  static void Survey(ReplyScript& script, const std::vector<std::string>& samples, INT count = -100) {
    // A count of -100 stands for "not given", because 0 and -1 are real answers that the tests
    // script: no network and an engine error. Without a count no separate Enum answer is set and
    // just the documents are scripted.
    std::vector<std::u16string> documents;
    for (const std::string& sample : samples) documents.push_back(SampleReply(sample));
    if (count != -100) script.Answer(u"Enum", kSurvey, {count});
    script.Items(kSurvey, std::move(documents));
  }
  // Page 24 with its first survey ended before `steps`.
  LONG RunSurvey(ReplyScript& script, std::vector<pal::ui::Step> steps) {
    // The steps are wrapped so that they run after the survey has ended. Run directly, they could
    // meet the wait box, for which ApPage gives null.
    return RunPage(24, {SurveyEnded(std::move(steps))}, &script);
  }
  // The message boxes shown, by their text.
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    // A window with a text of its own gives that text. Otherwise its visible static labels are
    // taken, but only if it has fewer than 8 controls, which keeps the labels of larger windows
    // such as wizard pages out of the result.
    for (const auto& window : pal::ui::Shown())
      if (!window.text.empty()) texts.push_back(window.text);
      else
        for (const auto& control : window.controls)
          if (window.controls.size() < 8 && control.visible && control.class_name == u"Static" && !control.text.empty())
            texts.push_back(control.text);
    return texts;
  }
  static bool BoxShown(const char16_t* key, UINT id) {
    // It is enough that the shown text contains the message, so a box may add words around it. The
    // key must have a text in the table, because an empty one would be found in whatever text was
    // shown.
    const std::u16string text = Text(key, id);
    for (const std::u16string& shown : Boxes())
      if (shown.find(text) != std::u16string::npos) return true;
    return false;
  }
  // Gives null when the window is not the list page, for example the wait box. The steps use the
  // result without a check, so they belong inside RunSurvey.
  static CSelectAPDlg* ApPage(HWND window) { return dynamic_cast<CSelectAPDlg*>(CWnd::FromHandlePermanent(window)); }
  void ChooseAccessPoint(const char16_t* ssid, DWORD security) {
    // The whole entry is emptied first, so nothing chosen in an earlier case survives in the
    // fields that are not set here. This lets the key page run without page 24 before it.
    app_.m_selectedAccessPoint = AccessPointEntry{};
    CopyToField(app_.m_selectedAccessPoint.m_szSsid, ssid);
    app_.m_selectedAccessPoint.m_dwSecurity = security;
  }
  void UseModel(BOOL usb, BOOL net, BOOL ip, BOOL wireless, BOOL fax) {
    // Leaves exactly one record in the map. The same name is used as map key, as the record's name
    // and as the current device's model, so that the device leads to this record.
    gINIFile->m_mapModels.clear();
    ModelSettings& model = gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
    model.m_strName = u"Orbel Lumeno 4200";
    model.m_bConnectionUsb = usb;
    model.m_bConnectionNet = net;
    model.m_bFeatureIp = ip;
    model.m_bFeatureWireless = wireless;
    model.m_bFeatureFax = fax;
    CopyToField(app_.m_curDevice.m_szModelName, u"Orbel Lumeno 4200");
  }
};

// ------------------------------------------------------------ page 24 --

// Rows in the engine's order with the security name and the signal picture
// (1 three bars, 2 two, 3 one, others none); an answer the reader refuses
// gets no row; row 0 is selected and the focus goes to Next.
TEST_F(WirelessSetupTest, SurveyAnswersBecomeRowsWithSecurityAndSignal) {
  struct Row {
    std::u16string ssid, security;
    int image;
  };
  struct Case {
    const char* name;
    std::vector<std::string> samples;
    std::vector<Row> rows;
  } const cases[] = {
      {"WEP, open and mixed",
       {"site-survey-wep.xml", "site-survey-open.xml", "site-survey-mixed.xml"},
       {{u"Orbel \"Guest\" & <Lab>", u"WEP", 2},
        {u"Orbel Open Lounge", u"No Security", 0},
        {u"Orbel Mixed Office", u"WPA/WPA2 mixed TKIP/AES", 1}}},
      {"signals 0 and 4 have no picture",
       {"site-survey-aes-signal-0.xml", "site-survey-aes-signal-4.xml"},
       {{u"Orbel Far Corner", u"WPA-PSK-AES / WPA2-PSK-AES", -1}, {u"Orbel Next Door", u"WPA-PSK-AES / WPA2-PSK-AES", -1}}},
      {"refused answers are left out",
       {"access-point-unknown-security.xml", "site-survey-open.xml", "access-point-five-contents.xml"},
       {{u"Orbel Open Lounge", u"No Security", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ReplyScript script;
    Survey(script, c.samples);
    std::vector<Row> rows;
    UINT firstState = 0;
    int focus = 0;
    RunSurvey(script, {pal::ui::Call([&](HWND window) {
                         CMyImageListCtrl& list = ApPage(window)->List();
                         for (int i = 0; i < list.GetItemCount(); ++i) {
                           LVITEMW item{};
                           item.mask = LVIF_IMAGE;
                           item.iItem = i;
                           // The picture is an image index on the third column; the SSID and the
                           // security name are the texts of columns 0 and 1.
                           item.iSubItem = 2;
                           list.GetItem(&item);
                           rows.push_back({list.GetItemText(i, 0).GetString(), list.GetItemText(i, 1).GetString(),
                                           item.iImage});
                         }
                         firstState = list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED);
                         focus = GetDlgCtrlID(GetFocus());
                       }),
                       EndPage()});
    // An ASSERT, because the loop indexes both vectors by the same number and would read past the
    // shorter one.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].ssid, c.rows[i].ssid) << i;
      EXPECT_EQ(rows[i].security, c.rows[i].security) << i;
      // The index is compared exactly, since 0 is a real picture and -1 means none. The open
      // network expects 0, while the samples with signals 0 and 4 expect -1.
      EXPECT_EQ(rows[i].image, c.rows[i].image) << i;
    }
    EXPECT_EQ(firstState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(focus, CSetupPage::kNextId);
    EXPECT_EQ(script.Count(u"Enum", kSurvey), 1);
    // The stored access points keep the length of the list: in the last case three answers arrive,
    // two are refused, and one row and one entry remain.
    EXPECT_EQ(app_.m_vecAccessPoints.size(), c.rows.size());
  }
}

// No network: its message; an engine error: the error message; networks
// reported whose answers are all refused: an empty list and no message.
TEST_F(WirelessSetupTest, SurveyCountDecidesTheMessage) {
  struct Case {
    const char* name;
    INT count;
    std::vector<std::string> samples;
    const char16_t* key;
    UINT id;
  } const cases[] = {
      {"none", 0, {}, u"MSG_ERR_AP_LISTNUM_ZERO", MSG_ERR_AP_LISTNUM_ZERO},
      {"engine error", -1, {}, u"MSG_ERR_AP_LISTNUM_ERR", MSG_ERR_AP_LISTNUM_ERR},
      {"all refused", 2, {"access-point-unknown-security.xml", "access-point-five-contents.xml"}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ReplyScript script;
    Survey(script, c.samples, c.count);
    // Starts at -1, so a step that did not run cannot pass for an empty list.
    int rows = -1;
    RunSurvey(script, {pal::ui::Answer(IDOK), pal::ui::Call([&](HWND window) {
                         rows = ApPage(window)->List().GetItemCount();
                       }),
                       EndPage()});
    EXPECT_EQ(rows, 0);
    if (c.key) {
      EXPECT_TRUE(BoxShown(c.key, c.id));
    } else {
      EXPECT_FALSE(BoxShown(u"MSG_ERR_AP_LISTNUM_ZERO", MSG_ERR_AP_LISTNUM_ZERO));
      EXPECT_FALSE(BoxShown(u"MSG_ERR_AP_LISTNUM_ERR", MSG_ERR_AP_LISTNUM_ERR));
    }
    EXPECT_EQ(script.Count(u"Enum", kSurvey), 1);
  }
}

// Next takes the marked row: an open network to the default IP settings
// with both keys empty, a secured one to the key page; the record gets
// the network's SSID and security, Infrastructure and the automatic key
// index, and the IP mode lists are read once.
TEST_F(WirelessSetupTest, NextTakesTheMarkedNetwork) {
  struct Case {
    const char* name;
    int row;
    LONG next;
    // The numbers are the ones used for security throughout these tests: 1 none, 2 WEP, 3 WPA, 4
    // mixed. They match the positions in the protocol list of page 38, where 0 is the prompt.
    DWORD encryption;
    std::u16string ssid;
  } const cases[] = {
      {"WEP row", 0, 25, 2, u"Orbel \"Guest\" & <Lab>"},
      {"open row", 1, 28, 1, u"Orbel Open Lounge"},
      {"mixed row", 2, 25, 4, u"Orbel Mixed Office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Each field that Next must reset starts with a different value: Ad Hoc type 1, key index 2
    // and a text in both key fields. A field the page forgot would show up in the checks below.
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"old", 1, 3, 2, u"12345", u"old phrase"};
    // Emptied so that a list marked as loaded after the run was read in this case and not in the
    // one before.
    app_.m_ipModeList = {};
    app_.m_ipv4ModeList = {};
    ReplyScript script;
    Survey(script, {"site-survey-wep.xml", "site-survey-open.xml", "site-survey-mixed.xml"});
    script.Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
    script.Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"));
    const LONG next = RunSurvey(script, {pal::ui::Call([&](HWND window) {
                                           CMyImageListCtrl& list = ApPage(window)->List();
                                           // Selection state and selection mark are separate in a
                                           // list view, and changing the state by message does not
                                           // move the mark. Next goes by the mark, so the step
                                           // sets both, as a user's click would.
                                           list.SetItemState(c.row, LVIS_SELECTED | LVIS_FOCUSED,
                                                             LVIS_SELECTED | LVIS_FOCUSED);
                                           list.SendMessage(LVM_SETSELECTIONMARK, 0, c.row);
                                         }),
                                         pal::ui::Click(CSetupPage::kNextId)});
    EXPECT_EQ(next, c.next);
    const WirelessNetworkSettings& s = app_.m_wirelessNetworkSettings;
    EXPECT_EQ(s.m_dwEncryption, c.encryption);
    EXPECT_EQ(s.m_strSsid, c.ssid);
    EXPECT_EQ(s.m_dwNetworkType, 0u);
    EXPECT_EQ(s.m_dwKeyIndex, 0u);
    EXPECT_TRUE(s.m_strWepKey.empty());
    EXPECT_TRUE(s.m_strPassPhrase.empty());
    EXPECT_EQ(std::u16string(app_.m_selectedAccessPoint.m_szSsid), c.ssid);
    EXPECT_EQ(app_.m_bBack, 0);
    EXPECT_TRUE(app_.m_ipModeList.loaded);
    EXPECT_TRUE(app_.m_ipv4ModeList.loaded);
  }
}

// Without a marked row Next explains and stays.
TEST_F(WirelessSetupTest, NextWithoutAChosenNetworkStays) {
  ReplyScript script;
  Survey(script, {"site-survey-open.xml"});
  bool up = false;
  const LONG next = RunSurvey(script, {pal::ui::Call([&](HWND window) {
                                         CMyImageListCtrl& list = ApPage(window)->List();
                                         // The page selects row 0 by itself, so the step has to
                                         // take both the state and the mark away. A mark of -1
                                         // means that no row is marked.
                                         list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
                                         list.SendMessage(LVM_SETSELECTIONMARK, 0, -1);
                                       }),
                                       pal::ui::Click(CSetupPage::kNextId), pal::ui::Answer(IDOK),
                                       pal::ui::Call([&](HWND window) { up = IsWindowVisible(window); }), EndPage()});
  EXPECT_TRUE(up);
  // 0 is what the page leaves when EndPage closes it without a choice; a Next that had gone on
  // would have put 25 or 28 here.
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(BoxShown(u"MSG_ERR_UNSELECTED_AP", MSG_ERR_UNSELECTED_AP));
}

// Back by flow and model record; the link (click or Enter) opens the
// manual settings and marks the manual entry.
TEST_F(WirelessSetupTest, BackAndTheLinkLeadByFlowAndModel) {
  struct Case {
    const char* name;
    LONG flow;
    bool model;
    BOOL usb, net, ip, wireless, fax;
    std::vector<pal::ui::Step> steps;
    LONG next;
    BOOL back, manual;
  };
  // Pairs of rows differ in one input. "wireless only" and "wireless and fax" differ in the fax
  // flag alone and lead to 8 and 14; "USB and network" and "another flow" have the same model and
  // lead to 15 and 9. The two link rows end on 38 with the back flag still 0.
  const std::vector<Case> cases = {
      {"no model record", 12, false, 0, 0, 0, 0, 0, {pal::ui::Click(CSetupPage::kBackId)}, 15, 1, 0},
      {"USB and network", 12, true, 1, 1, 1, 1, 1, {pal::ui::Click(CSetupPage::kBackId)}, 15, 1, 0},
      {"IP set-up", 12, true, 1, 0, 1, 1, 1, {pal::ui::Click(CSetupPage::kBackId)}, 14, 1, 0},
      {"wireless only", 12, true, 0, 1, 0, 1, 0, {pal::ui::Click(CSetupPage::kBackId)}, 8, 1, 0},
      {"wireless and fax", 12, true, 0, 1, 0, 1, 1, {pal::ui::Click(CSetupPage::kBackId)}, 14, 1, 0},
      {"another flow", 10, true, 1, 1, 1, 1, 1, {pal::ui::Click(CSetupPage::kBackId)}, 9, 1, 0},
      {"link clicked", 12, true, 1, 1, 1, 1, 1, {pal::ui::Click(CSelectAPDlg::kManualLinkId)}, 38, 0, 1},
      {"Enter on the link", 12, true, 1, 1, 1, 1, 1,
       {pal::ui::Call([](HWND window) { SetFocus(GetDlgItem(window, CSelectAPDlg::kManualLinkId)); }),
        pal::ui::Key(VK_RETURN)},
       38, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bBack = 0;
    app_.m_bManualWirelessEntry = 0;
    if (c.model) {
      UseModel(c.usb, c.net, c.ip, c.wireless, c.fax);
    } else {
      gINIFile->m_mapModels.clear();
      // The name has no record because the map was just emptied, so the page has to choose its
      // target without model settings.
      CopyToField(app_.m_curDevice.m_szModelName, u"Orbel Lumeno 9999");
    }
    ReplyScript script;
    Survey(script, {"site-survey-open.xml"});
    EXPECT_EQ(RunSurvey(script, c.steps), c.next);
    EXPECT_EQ(app_.m_bBack, c.back);
    EXPECT_EQ(app_.m_bManualWirelessEntry, c.manual);
  }
}

// Refresh asks the printer again; the widths follow the reference width.
TEST_F(WirelessSetupTest, RefreshSurveysAgainAndColumnsHaveTheirWidths) {
  ReplyScript script;
  Survey(script, {"site-survey-open.xml"});
  int widths[3] = {};
  RunSurvey(script, {pal::ui::Call([&](HWND window) {
                       CMyImageListCtrl& list = ApPage(window)->List();
                       for (int i = 0; i < 3; ++i) widths[i] = list.GetColumnWidth(i);
                     }),
                     pal::ui::Click(CSelectAPDlg::kRefreshId), SurveyEnded({EndPage()})});
  // One survey came from opening the page and the second from Refresh. The inner SurveyEnded holds
  // EndPage back until the second has ended as well.
  EXPECT_EQ(script.Count(u"Enum", kSurvey), 2);
  // The three widths add up to 726 for the real list, and to 716 for a reference width of 0 below.
  EXPECT_EQ(widths[0], 380);
  EXPECT_EQ(widths[1], 232);
  EXPECT_EQ(widths[2], 114);
  int none[3] = {};
  // The widths are computed by a static function, so this case needs no page and no list.
  CSelectAPDlg::ColumnWidths(0, none);
  EXPECT_EQ(none[0], 370);
  EXPECT_EQ(none[1], 236);
  EXPECT_EQ(none[2], 110);
}

// ------------------------------------------------------------ page 25 --

// The key is checked by the network's security; a good key is stored in
// its own field, the other emptied; the test page follows when the printer
// has the test, else the default IP settings.
TEST_F(WirelessSetupTest, KeyPageChecksTheKeyBySecurity) {
  // The two longest forms a WPA key can take: a pass phrase has 8 to 63 characters, and a
  // 64-character entry is a key written in hex digits.
  const std::u16string phrase63(63, u'p');
  const std::u16string hex64(64, u'a');
  // A WEP key has 5 or 13 characters, or 10 or 26 hex digits. "Orbel&Lumeno!" has 13 and passes;
  // "0123456789abcdef012345678g" has the right 26, but its g is no hex digit, so it is refused.
  // "seven77" is one character short of a pass phrase.
  struct Case {
    const char* name;
    DWORD security;
    std::u16string key;
    INT testable;
    LONG next;  // 0: the page stays with the message
    const char16_t* message;
    UINT id;
  } const cases[] = {
      {"WEP 5 characters", 2, u"a&b<c", 1, 26, nullptr, 0},
      {"WEP 10 hex digits", 2, u"0123456789", 0, 28, nullptr, 0},
      {"WEP 13 characters", 2, u"Orbel&Lumeno!", 1, 26, nullptr, 0},
      {"WEP 4 characters", 2, u"abcd", 1, 0, u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY",
       MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY},
      {"WEP 26 with one non-hex", 2, u"0123456789abcdef012345678g", 1, 0, u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY",
       MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY},
      {"phrase 7 characters", 3, u"seven77", 1, 0, u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE",
       MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE},
      {"phrase 63 characters", 3, phrase63, 1, 26, nullptr, 0},
      {"mixed 64 hex digits", 4, hex64, 0, 28, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ChooseAccessPoint(u"Orbel Lab", c.security);
    // Both key fields start as "stale". A good key must replace one and empty the other, and a
    // refused key must leave the record as it was.
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Lab", 0, c.security, 0, u"stale", u"stale"};
    ReplyScript script;
    script.Answer(u"Is", kCheckFunction, {c.testable});
    std::vector<pal::ui::Step> steps = {pal::ui::Type(CEnterAPPwdDlg::kKeyId, c.key),
                                        pal::ui::Click(CSetupPage::kNextId)};
    // A refused key brings up a message box and leaves the page open, so two more steps are
    // needed: one answers the box, the other ends the page.
    if (!c.next) {
      steps.push_back(pal::ui::Answer(IDOK));
      steps.push_back(EndPage());
    }
    const LONG next = RunPage(25, std::move(steps), &script);
    EXPECT_EQ(next, c.next);
    const WirelessNetworkSettings& s = app_.m_wirelessNetworkSettings;
    if (c.next) {
      EXPECT_EQ(s.m_dwEncryption, c.security);
      EXPECT_EQ(s.m_strSsid, u"Orbel Lab");
      EXPECT_EQ(c.security == 2 ? s.m_strWepKey : s.m_strPassPhrase, c.key);
      // The field that does not belong to the security must be empty, or the record would carry
      // the key of an earlier network along with the new one.
      EXPECT_TRUE((c.security == 2 ? s.m_strPassPhrase : s.m_strWepKey).empty());
      EXPECT_EQ(script.Count(u"Is", kCheckFunction), 1);
    } else {
      EXPECT_TRUE(BoxShown(c.message, c.id));
      EXPECT_EQ(s.m_strWepKey, u"stale");
      // The key is checked before the printer is asked, so a refused key costs no request at all.
      EXPECT_EQ(script.Count(u"Is", kCheckFunction), 0);
    }
  }
}

// The title, label, guide and limit follow the security; the box takes no
// character past its limit; the show box shows the key in clear and masks
// it again; Back returns to the list with an empty box next time.
TEST_F(WirelessSetupTest, KeyPageFollowsTheSecurityAndMasksTheKey) {
  struct Case {
    const char* name;
    DWORD security;
    std::u16string title, label;
    // The limit is the longest key form of the security: 26 hex digits for WEP and 64 for WPA. The
    // test types 70 characters, so in both cases some have to be dropped.
    int limit;
  } const cases[] = {
      {"WEP", 2, u"Enter WEP Key of Wireless Router", u"&WEP Key:", 26},
      {"WPA", 3, u"Enter Passphrase of Wireless Router", u"&Passphrase:", 64},
      {"mixed", 4, u"Enter Passphrase of Wireless Router", u"&Passphrase:", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ChooseAccessPoint(u"Orbel Lab", c.security);
    std::u16string title, label, ssid, typed;
    // Each start value differs from what is expected, so a step that did not run fails its check:
    // the mask is expected where 0 stands and 0 where -1 stands.
    LRESULT masked = 0, clear = -1, again = 0;
    int focus = 0;
    const LONG next = RunPage(
        25,
        {pal::ui::Call([&](HWND window) {
           title = ItemTextOf(window, CEnterAPPwdDlg::kTitleId);
           label = ItemTextOf(window, CEnterAPPwdDlg::kKeyLabelId);
           ssid = ItemTextOf(window, CEnterAPPwdDlg::kSsidId);
           focus = GetDlgCtrlID(GetFocus());
         }),
         pal::ui::Type(CEnterAPPwdDlg::kKeyId, std::u16string(70, u'k')),
         pal::ui::Call([&](HWND window) {
           typed = ItemTextOf(window, CEnterAPPwdDlg::kKeyId);
           masked = SendDlgItemMessageW(window, CEnterAPPwdDlg::kKeyId, EM_GETPASSWORDCHAR, 0, 0);
         }),
         pal::ui::Click(CEnterAPPwdDlg::kShowKeyId),
         pal::ui::Call([&](HWND window) {
           clear = SendDlgItemMessageW(window, CEnterAPPwdDlg::kKeyId, EM_GETPASSWORDCHAR, 0, 0);
         }),
         pal::ui::Click(CEnterAPPwdDlg::kShowKeyId),
         pal::ui::Call([&](HWND window) {
           again = SendDlgItemMessageW(window, CEnterAPPwdDlg::kKeyId, EM_GETPASSWORDCHAR, 0, 0);
         }),
         pal::ui::Click(CSetupPage::kBackId)});
    EXPECT_EQ(next, 24);
    EXPECT_EQ(app_.m_bBack, 1);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(ssid, u"Orbel Lab");
    EXPECT_EQ(focus, CEnterAPPwdDlg::kKeyId);
    EXPECT_EQ(typed.size(), static_cast<size_t>(c.limit));
    // 0x25CF is the black circle used as mask character. EM_GETPASSWORDCHAR gives 0 when the box
    // shows its text in clear.
    EXPECT_EQ(masked, 0x25CF);
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(again, 0x25CF);
  }
  // The last case left the page by Back with 64 characters in its box. The box of a new page must
  // be empty, and the starting "x" shows that it was really read.
  std::u16string box = u"x";
  RunPage(25, {pal::ui::Call([&](HWND window) { box = ItemTextOf(window, CEnterAPPwdDlg::kKeyId); }), EndPage()});
  EXPECT_TRUE(box.empty());
}

// ------------------------------------------------------------ page 26 --

// The worker by the printer's answers: the page it leads to and the
// requests sent. Once the start was accepted the end of the test is sent
// on every path; a refused end fails the test.
TEST_F(WirelessSetupTest, TestWorkerEndsEveryStartedTest) {
  // The last three fields tell how far the worker got. A refused start leads to 27 with no result
  // asked and no end sent. After an accepted start the end is sent once, whether the result is
  // good, bad or absent.
  struct Case {
    const char* name;
    INT start;
    std::string result;  // sample; empty: no answer
    INT quit;
    LONG next;
    int results, quits;
  } const cases[] = {
      {"passed", 1, "wireless-test-success-then-fail.xml", 1, 28, 1, 1},
      {"start refused", 0, "wireless-test-success-then-fail.xml", 1, 27, 0, 0},
      {"first result not success", 1, "wireless-test-fail.xml", 1, 27, 1, 1},
      {"answer is a list", 1, "wireless-test-as-list.xml", 1, 27, 1, 1},
      {"no result", 1, "", 1, 27, 1, 1},
      {"end refused", 1, "wireless-test-success-then-fail.xml", 0, 27, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Lab", 0, 2, 0, u"Orbel&Lumeno!", u""};
    app_.m_ipModeList = {};
    ReplyScript script;
    script.Answer(u"Set", kStartTest, {c.start});
    script.Answer(u"Set", kQuitTest, {c.quit});
    // With no sample no reply is scripted, so the worker asks and gets no result, which has to
    // count as a failed test.
    if (!c.result.empty()) script.Reply(u"Get", kTestResult, SampleReply(c.result));
    script.Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
    script.Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"));
    EXPECT_EQ(RunPage(26, {}, &script), c.next);
    EXPECT_EQ(script.Count(u"Set", kStartTest), 1);
    // At least this many, because the worker may ask for the result more than once. The block
    // below makes the 0 of the refused start exact.
    EXPECT_GE(script.Count(u"Get", kTestResult), c.results);
    if (!c.results) {
      EXPECT_EQ(script.Count(u"Get", kTestResult), 0);
    }
    EXPECT_EQ(script.Count(u"Set", kQuitTest), c.quits);
    // The IP mode lists are read only on the way to the default IP settings, so they are loaded
    // after a passed test and still empty when the page leads to 27.
    EXPECT_EQ(app_.m_ipModeList.loaded, c.next == 28);
    const std::vector<std::u16string> starts = script.Requests(u"Set", kStartTest);
    ASSERT_EQ(starts.size(), 1u);
    // The request is XML, so the & of the key has to arrive as an entity; a bare one would make
    // the document unreadable.
    EXPECT_NE(starts[0].find(u"Orbel&amp;Lumeno!"), std::u16string::npos);
  }
}

// Without a set-up INI the bar runs to 2400 (120 s); it stops one step
// short and stands still while the quit confirmation is open, then moves
// again; Enter does not leave the page.
TEST_F(WirelessSetupTest, TestBarPausesWithTheConfirmation) {
  // Without the INI the page has to take its default time. 2400 steps in 120 s make one step every
  // 50 ms.
  gINIFile.reset();
  int upper = 0, afterTicks = 0, paused = 0, resumed = 0;
  bool upAfterEnter = false;
  // The start is refused only after the steps: the worker waits for it.
  HeldStart slow;
  // The answer 0 refuses the start, so once it is released the page leaves for 27 by itself. While
  // it is held, the worker cannot end the page under the steps.
  slow.Answer(u"Set", kStartTest, {0});
  const LONG next = RunPage(
      26,
      {pal::ui::Call([&](HWND window) {
         auto* page = dynamic_cast<CCheckWirelessDlg*>(CWnd::FromHandlePermanent(window));
         ASSERT_NE(page, nullptr);
         HWND bar = GetDlgItem(window, CCheckWirelessDlg::kProgressId);
         // PBM_GETRANGE with FALSE as first argument returns the upper limit, with TRUE the lower
         // one.
         upper = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
         SendMessageW(bar, PBM_SETPOS, 2390, 0);
         // The ticks are sent directly, so no real time has to pass. 20 ticks from 2390 would
         // reach 2410, past the end, but the bar has to stop at 2399.
         for (int i = 0; i < 20; ++i) SendMessageW(window, WM_TIMER, CCheckWirelessDlg::kBarTimer, 0);
         afterTicks = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
         SendMessageW(bar, PBM_SETPOS, 10, 0);
         // The two hooks are called as the quit confirmation would call them, without opening it.
         // From position 10 a tick in between leaves the bar at 10, and a tick after the result
         // moves it to 11.
         page->OnBeforeExitConfirm();
         SendMessageW(window, WM_TIMER, CCheckWirelessDlg::kBarTimer, 0);
         paused = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
         page->OnExitConfirmResult(1);
         SendMessageW(window, WM_TIMER, CCheckWirelessDlg::kBarTimer, 0);
         resumed = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
       }),
       pal::ui::Key(VK_RETURN), pal::ui::Call([&](HWND window) {
         // The page must still be visible after Enter. The start is released only after this
         // check, because the refusal closes the page.
         upAfterEnter = IsWindowVisible(window);
         slow.release = true;
       })},
      &slow);
  EXPECT_EQ(upper, 2400);
  EXPECT_EQ(afterTicks, 2399);
  EXPECT_EQ(paused, 10);
  EXPECT_EQ(resumed, 11);
  EXPECT_TRUE(upAfterEnter);
  EXPECT_EQ(next, 27);
}

// The quit confirmation opened while the printer takes the start: the
// worker finishes that call, then waits before asking for the result;
// when the page goes (quit) the worker stops there and still ends the
// started test.
TEST_F(WirelessSetupTest, PausedTestStopsAtASafePointAndEndsTheTest) {
  HeldStart script;
  script.Answer(u"Set", kStartTest, {1});
  script.Answer(u"Set", kQuitTest, {1});
  script.Reply(u"Get", kTestResult, SampleReply("wireless-test-success-then-fail.xml"));
  // Starts at -1, so the later check for 0 also proves that the step ran to its end and was not
  // left by one of its ASSERTs.
  int resultsWhilePaused = -1;
  RunPage(26,
          {pal::ui::Call([&](HWND window) {
             auto* page = dynamic_cast<CCheckWirelessDlg*>(CWnd::FromHandlePermanent(window));
             ASSERT_NE(page, nullptr);
             // The pause has to be set before the start is released. The other way round the
             // worker could pass its waiting point and ask for the result before it saw the pause.
             page->OnBeforeExitConfirm();
             script.release = true;
             // The start is answered; the paused worker asks nothing more.
             ASSERT_TRUE(pal::ui::PumpUntil([&] { return script.Count(u"Set", kStartTest) == 1; }, 5000));
             // Leaves a worker that ignored the pause enough time to send its request, so that the
             // 0 read next means something.
             Sleep(300);
             resultsWhilePaused = script.Count(u"Get", kTestResult);
           }),
           EndPage()},
          &script);
  EXPECT_EQ(resultsWhilePaused, 0);
  EXPECT_EQ(script.Count(u"Get", kTestResult), 0);
  // Read right after RunPage returns, so the end of the test must have been sent before the page
  // was gone. The count of results is still 0, since the paused worker went straight to the end.
  EXPECT_EQ(script.Count(u"Set", kQuitTest), 1);
}

// ------------------------------------------------------------ page 27 --

TEST_F(WirelessSetupTest, FailurePageLeadsBackByHowTheNetworkWasChosen) {
  struct Case {
    const char* name;
    BOOL manual;
    DWORD security;
    // 0 means that the button is found by its text and not by an id, as for Start Again.
    int control;
    LONG next;
    BOOL back;
  } const cases[] = {
      {"typed by hand", 1, 2, CSetupPage::kBackId, 38, 1},
      {"WEP network", 0, 2, CSetupPage::kBackId, 25, 1},
      {"open network", 0, 1, CSetupPage::kBackId, 24, 1},
      {"Start Again", 1, 2, 0, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_bManualWirelessEntry = c.manual;
    app_.m_bBack = 0;
    ChooseAccessPoint(u"Orbel Lab", c.security);
    int focus = 0;
    std::vector<pal::ui::Step> steps = {pal::ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); })};
    if (c.control)
      steps.push_back(pal::ui::Click(c.control));
    else
      steps.push_back(pal::ui::ClickText(Text(u"IDS_BTN_AGAIN", IDS_BTN_AGAIN)));
    EXPECT_EQ(RunPage(27, std::move(steps)), c.next);
    EXPECT_EQ(app_.m_bBack, c.back);
    EXPECT_EQ(focus, CSetupPage::kBackId);
  }
}

// ------------------------------------------------------------ page 38 --

class ManualSettingsTest : public WirelessSetupTest {
 public:
  // Reads the entries through the driver's description of the control, so the test compares whole
  // lists, including their order.
  static std::vector<std::u16string> Items(HWND window, int id) {
    return pal::ui::DescribeControl(GetDlgItem(window, id)).items;
  }
  static int Selection(HWND window, int id) {
    return static_cast<int>(SendDlgItemMessageW(window, id, CB_GETCURSEL, 0, 0));
  }
  static bool Enabled(HWND window, int id) { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; }
  static pal::ui::Step ChooseType(int radio) {
    return pal::ui::Click(radio);
  }
};

// The position in this list is the security number, with the prompt at 0. The Ad Hoc list is its
// first three entries, so positions 0 to 2 mean the same in both.
const std::vector<std::u16string> kAllSecurity = {u"[Choose an option]", u"No Security", u"WEP",
                                                  u"WPA-PSK-AES / WPA2-PSK-AES", u"WPA/WPA2 mixed TKIP/AES"};
const std::vector<std::u16string> kAdHocSecurity = {u"[Choose an option]", u"No Security", u"WEP"};
// Here the position equals the key index, and "Auto" is 0. The Ad Hoc list has no "Auto", so there
// the index is the position plus 1.
const std::vector<std::u16string> kInfraIndexes = {u"Auto", u"1", u"2", u"3", u"4"};
const std::vector<std::u16string> kAdHocIndexes = {u"1", u"2", u"3", u"4"};

// The lists and key controls by network type and protocol.
TEST_F(ManualSettingsTest, ListsAndKeyControlsFollowTypeAndProtocol) {
  struct Case {
    const char* name;
    int type;      // the radio clicked
    // In the last case entry 4 is chosen while the list has five entries. Ad Hoc shortens it to
    // three, entry 4 is gone, and the page has to fall back to 1, No Security, which also turns
    // the key controls off.
    int protocol;  // the list entry chosen, before the type when `typeLast`
    bool typeLast;
    std::vector<std::u16string> security, indexes;
    int securitySelection;
    std::u16string keyLabel;
    bool keyOn, indexOn;
  } const cases[] = {
      {"Infrastructure, WPA", CWLSettingTemplateDlg::kInfrastructureId, 3, false, kAllSecurity, kInfraIndexes, 3,
       u"&Passphrase:", true, false},
      {"Infrastructure, WEP", CWLSettingTemplateDlg::kInfrastructureId, 2, false, kAllSecurity, kInfraIndexes, 2,
       u"&WEP Key:", true, true},
      {"Infrastructure, none", CWLSettingTemplateDlg::kInfrastructureId, 1, false, kAllSecurity, kInfraIndexes, 1,
       u"&WEP Key:", false, false},
      {"Ad Hoc, WEP", CWLSettingTemplateDlg::kAdHocId, 2, false, kAdHocSecurity, kAdHocIndexes, 2, u"&WEP Key:", true,
       true},
      {"WPA, then Ad Hoc: No Security", CWLSettingTemplateDlg::kAdHocId, 4, true, kAdHocSecurity, kAdHocIndexes, 1,
       u"&WEP Key:", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    std::vector<std::u16string> security, indexes;
    int selection = -1;
    std::u16string label;
    bool keyOn = false, checkOn = false, indexOn = false;
    std::vector<pal::ui::Step> steps;
    // The order matters: entry 4 exists only in the Infrastructure list, so it has to be chosen
    // before the switch to Ad Hoc.
    if (c.typeLast) {
      steps.push_back(pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, c.protocol));
      steps.push_back(ChooseType(c.type));
    } else {
      steps.push_back(ChooseType(c.type));
      steps.push_back(pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, c.protocol));
    }
    steps.push_back(pal::ui::Call([&](HWND window) {
      security = Items(window, CWLSettingTemplateDlg::kSecurityId);
      indexes = Items(window, CWLSettingTemplateDlg::kKeyIndexId);
      selection = Selection(window, CWLSettingTemplateDlg::kSecurityId);
      label = ItemTextOf(window, CWLSettingTemplateDlg::kKeyLabelId);
      keyOn = Enabled(window, CWLSettingTemplateDlg::kKeyId);
      checkOn = Enabled(window, CWLSettingTemplateDlg::kShowKeyId);
      indexOn = Enabled(window, CWLSettingTemplateDlg::kKeyIndexId);
    }));
    steps.push_back(EndPage());
    RunPage(38, std::move(steps));
    EXPECT_EQ(security, c.security);
    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(selection, c.securitySelection);
    EXPECT_EQ(label, c.keyLabel);
    EXPECT_EQ(keyOn, c.keyOn);
    // Compared with the key box's expected state, because the box that shows the key has to be on
    // and off together with it.
    EXPECT_EQ(checkOn, c.keyOn);
    EXPECT_EQ(indexOn, c.indexOn);
  }
}

// WEP with key index 1 in Ad Hoc mode shows "Auto" after switching to
// Infrastructure; a 30-character key typed under WPA stays when WEP is
// chosen, and Next then refuses it.
TEST_F(ManualSettingsTest, KeyIndexAndKeySurviveProtocolChanges) {
  int indexAfter = -1;
  std::u16string keyAfter;
  // 30 characters fit under the pass phrase limit of 64 but exceed the 26 of WEP. A lower limit on
  // an edit box does not cut text already there, so the key survives the change and the check at
  // Next has to catch it.
  const std::u16string key30(30, u'q');
  const LONG next = RunPage(
      38, {pal::ui::Type(CWirelessSettingDlg::kSsidId, u"Orbel Lab"), ChooseType(CWLSettingTemplateDlg::kAdHocId),
           pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, 2), pal::ui::Select(CWLSettingTemplateDlg::kKeyIndexId, 0),
           ChooseType(CWLSettingTemplateDlg::kInfrastructureId),
           pal::ui::Call([&](HWND window) { indexAfter = Selection(window, CWLSettingTemplateDlg::kKeyIndexId); }),
           pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, 3), pal::ui::Type(CWLSettingTemplateDlg::kKeyId, key30),
           pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, 2),
           pal::ui::Call([&](HWND window) { keyAfter = ItemTextOf(window, CWLSettingTemplateDlg::kKeyId); }),
           pal::ui::Click(CSetupPage::kNextId), pal::ui::Answer(IDOK), EndPage()});
  // Position 0 was "1" in the Ad Hoc list and is "Auto" in the Infrastructure list, so the same
  // position now stands for another key index.
  EXPECT_EQ(indexAfter, 0);
  EXPECT_EQ(keyAfter, key30);
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(BoxShown(u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY", MSG_ERR_ENTERAPPWD_DLG_INCORRECT_WEPKEY));
}

// What Next stores and where it leads; the failed checks and their
// messages store nothing.
TEST_F(ManualSettingsTest, NextStoresTheCheckedNetwork) {
  // The rows over the network and in Ad Hoc script a testable printer, yet lead to 28 without a
  // test. The Ad Hoc row leaves the key index list alone, and its first entry is stored as 1. The
  // failing rows fill in a message and its id and have a next page of 0.
  struct Case {
    const char* name;
    std::u16string ssid;
    int type;
    int protocol;
    std::u16string key;
    LONG configType;
    INT testable;
    LONG next;
    const char16_t* message;
    UINT id;
    DWORD encryption, keyIndex, networkType;
  } const cases[] = {
      {"WPA, testable", u"Orbel Lab", CWLSettingTemplateDlg::kInfrastructureId, 3, u"Orbel phrase & more", 3, 1, 26,
       nullptr, 0, 3, 0, 0},
      {"WPA, not testable", u"Orbel Lab", CWLSettingTemplateDlg::kInfrastructureId, 4, u"Orbel phrase", 3, 0, 28,
       nullptr, 0, 4, 0, 0},
      {"over the network: no test asked", u"Orbel Lab", CWLSettingTemplateDlg::kInfrastructureId, 1, u"", 6, 1, 28,
       nullptr, 0, 1, 0, 0},
      {"Ad Hoc: no test asked, index 1", u"Orbel Lab", CWLSettingTemplateDlg::kAdHocId, 1, u"", 3, 1, 28, nullptr, 0, 1,
       1, 1},
      {"empty SSID", u"", CWLSettingTemplateDlg::kInfrastructureId, 1, u"", 3, 1, 0, u"MSG_ERR_INCORRECT_SSID",
       MSG_ERR_INCORRECT_SSID, 0, 0, 0},
      {"no protocol", u"Orbel Lab", CWLSettingTemplateDlg::kInfrastructureId, 0, u"", 3, 1, 0,
       u"MSG_ERR_SELECT_PROTOTOL", MSG_ERR_SELECT_PROTOTOL, 0, 0, 0},
      {"short pass phrase", u"Orbel Lab", CWLSettingTemplateDlg::kInfrastructureId, 3, u"seven77", 3, 1, 0,
       u"MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE", MSG_ERR_ENTERAPPWD_DLG_INCORRECT_PASSPHRASE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_nConfigType = c.configType;
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{};
    // A marker value: after a failed check it must still be there, which shows that Next checks
    // the whole input before it writes the record.
    app_.m_wirelessNetworkSettings.m_strSsid = u"untouched";
    ReplyScript script;
    script.Answer(u"Is", kCheckFunction, {c.testable});
    std::vector<pal::ui::Step> steps;
    // Empty texts are not typed, so for the empty SSID and the rows without a key the box stays as
    // the page opened it.
    if (!c.ssid.empty()) steps.push_back(pal::ui::Type(CWirelessSettingDlg::kSsidId, c.ssid));
    steps.push_back(ChooseType(c.type));
    steps.push_back(pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, c.protocol));
    if (!c.key.empty()) steps.push_back(pal::ui::Type(CWLSettingTemplateDlg::kKeyId, c.key));
    steps.push_back(pal::ui::Click(CSetupPage::kNextId));
    if (!c.next) {
      steps.push_back(pal::ui::Answer(IDOK));
      steps.push_back(EndPage());
    }
    EXPECT_EQ(RunPage(38, std::move(steps), &script), c.next);
    const WirelessNetworkSettings& s = app_.m_wirelessNetworkSettings;
    if (!c.next) {
      EXPECT_TRUE(BoxShown(c.message, c.id));
      EXPECT_EQ(s.m_strSsid, u"untouched");
      continue;
    }
    EXPECT_EQ(s.m_strSsid, c.ssid);
    EXPECT_EQ(s.m_dwEncryption, c.encryption);
    EXPECT_EQ(s.m_dwKeyIndex, c.keyIndex);
    EXPECT_EQ(s.m_dwNetworkType, c.networkType);
    // Encryption 3 and 4 use the pass phrase. For the open networks no key was typed, and the
    // field has to be empty.
    EXPECT_EQ(s.m_strPassPhrase, c.encryption >= 3 ? c.key : u"");
    EXPECT_TRUE(s.m_strWepKey.empty());
    // The printer is asked about its test unless the set-up runs over the network (type 6) or the
    // network is Ad Hoc (type 1). The WPA rows have neither and give 1 request; the other two
    // stored rows give 0.
    const bool asked = c.configType != 6 && c.networkType != 1;
    EXPECT_EQ(script.Count(u"Is", kCheckFunction), asked ? 1 : 0);
  }
}

// The SSID box takes 32 characters; Back goes to the list after its link
// (and forgets the link), else to the printer selection.
TEST_F(ManualSettingsTest, SsidLimitAndBack) {
  struct Case {
    BOOL manual;
    LONG next;
  } const cases[] = {{1, 24}, {0, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manual);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_bManualWirelessEntry = c.manual;
    std::u16string ssid;
    EXPECT_EQ(RunPage(38, {pal::ui::Type(CWirelessSettingDlg::kSsidId, std::u16string(40, u's')),
                           pal::ui::Call([&](HWND window) { ssid = ItemTextOf(window, CWirelessSettingDlg::kSsidId); }),
                           pal::ui::Click(CSetupPage::kBackId)}),
              c.next);
    // An SSID is at most 32 bytes long in the wireless standard, so 8 of the 40 typed characters
    // are dropped.
    EXPECT_EQ(ssid.size(), 32u);
    // The flag must be 0 after Back in both rows. Left at 1 it would send the next Back to the
    // access point list again.
    EXPECT_EQ(app_.m_bManualWirelessEntry, 0);
  }
}

// Tab from the SSID box goes to the checked radio, from a radio to the
// protocol list, Shift+Tab from the list back to the radio.
TEST_F(ManualSettingsTest, TabMovesBetweenSsidRadiosAndProtocol) {
  struct Case {
    const char* name;
    int from;
    bool shift;
    int to;
  } const cases[] = {
      {"SSID, Tab", CWirelessSettingDlg::kSsidId, false, CWLSettingTemplateDlg::kInfrastructureId},
      {"radio, Tab", CWLSettingTemplateDlg::kInfrastructureId, false, CWLSettingTemplateDlg::kSecurityId},
      {"radio, Shift+Tab", CWLSettingTemplateDlg::kInfrastructureId, true, CWirelessSettingDlg::kSsidId},
      {"protocol, Shift+Tab", CWLSettingTemplateDlg::kSecurityId, true, CWLSettingTemplateDlg::kInfrastructureId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    int focus = 0;
    // The focus is set by hand first, so the row tests one move and does not depend on where the
    // page puts the focus when it opens.
    std::vector<pal::ui::Step> steps = {
        pal::ui::Call([&](HWND window) { SetFocus(GetDlgItem(window, c.from)); })};
    if (c.shift) {
      // The chord is several steps, because Shift has to be held down while Tab is pressed; they
      // are queued in the order Chord returns them.
      for (pal::ui::Step& step : pal::ui::Chord({VK_SHIFT, VK_TAB})) steps.push_back(std::move(step));
    } else {
      steps.push_back(pal::ui::Key(VK_TAB));
    }
    steps.push_back(pal::ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); }));
    steps.push_back(EndPage());
    RunPage(38, std::move(steps));
    EXPECT_EQ(focus, c.to);
  }
}

// A repeated set-up shows the last network, its type, protocol, index and
// (masked) key; a first one shows the stored type but starts empty with
// "[Choose an option]".
TEST_F(ManualSettingsTest, RepeatedSetUpShowsTheLastNetwork) {
  struct Case {
    LONG state;
    std::u16string ssid, key;
    int security, index;
    UINT adHoc;
  } const cases[] = {{3, u"Orbel Lab", u"Orbel&Lumeno!", 2, 2, 1}, {0, u"", u"", 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_nSetupEntryState = c.state;
    // Both cases get the same record, so the entry state alone decides whether its SSID, protocol
    // and key are shown. The network type 1 shows as Ad Hoc in both.
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Lab", 1, 2, 2, u"Orbel&Lumeno!", u""};
    std::u16string ssid, key;
    int security = -1, index = -1;
    LRESULT mask = 0;
    bool adHoc = false;
    RunPage(38, {pal::ui::Call([&](HWND window) {
                   ssid = ItemTextOf(window, CWirelessSettingDlg::kSsidId);
                   key = ItemTextOf(window, CWLSettingTemplateDlg::kKeyId);
                   security = Selection(window, CWLSettingTemplateDlg::kSecurityId);
                   index = Selection(window, CWLSettingTemplateDlg::kKeyIndexId);
                   mask = SendDlgItemMessageW(window, CWLSettingTemplateDlg::kKeyId, EM_GETPASSWORDCHAR, 0, 0);
                   auto* radio = dynamic_cast<UXStyle::CUXRadioButton*>(
                       CWnd::FromHandlePermanent(GetDlgItem(window, CWLSettingTemplateDlg::kAdHocId)));
                   // Gives false when the control is not the expected radio class, so a wrong
                   // control fails the check below and does not crash the step.
                   adHoc = radio && radio->GetChecked();
                 }),
                 EndPage()});
    EXPECT_EQ(ssid, c.ssid);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(security, c.security);
    // In Ad Hoc mode "1" is the first entry: key index 2 is at position 1.
    if (c.state == 3) {
      EXPECT_EQ(index, 1);
    }
    EXPECT_EQ(mask, 0x25CF);
    EXPECT_EQ(adHoc, c.adHoc != 0);
  }
}

// ---------------------------------------------------------------- road --

// From the list to the test: the WEP row, a 13-character key, the test;
// passed it goes on to the default IP settings with the key in the record,
// failed it opens page 27 after the end of the test was sent, and Back
// there returns to the key page with an empty box.
TEST_F(WirelessSetupTest, WirelessRoadFromTheListThroughTheTest) {
  struct Case {
    const char* name;
    std::string result;
    LONG afterTest;
  } const cases[] = {{"passed", "wireless-test-success-then-fail.xml", 28}, {"failed", "wireless-test-fail.xml", 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Has to be 0, because page 27 leads Back to the manual settings when the network was typed
    // and to the key page only for one from the list.
    app_.m_bManualWirelessEntry = 0;
    // One script serves pages 24, 25 and 26, so the counts at the end cover the whole road and not
    // a single page.
    ReplyScript script;
    Survey(script, {"site-survey-wep.xml", "site-survey-open.xml", "site-survey-mixed.xml"});
    script.Answer(u"Is", kCheckFunction, {1});
    script.Answer(u"Set", kStartTest, {1});
    script.Answer(u"Set", kQuitTest, {1});
    script.Reply(u"Get", kTestResult, SampleReply(c.result));
    int rows = 0;
    // An ASSERT on each step of the road, because the next page works on the access point and the
    // record this one left in app_.
    ASSERT_EQ(RunSurvey(script, {pal::ui::Call([&](HWND window) { rows = ApPage(window)->List().GetItemCount(); }),
                                 pal::ui::Click(CSetupPage::kNextId)}),
              25);
    EXPECT_EQ(rows, 3);
    ASSERT_EQ(RunPage(25, {pal::ui::Type(CEnterAPPwdDlg::kKeyId, u"Orbel&Lumeno!"), pal::ui::Click(CSetupPage::kNextId)},
                      &script),
              26);
    EXPECT_EQ(RunPage(26, {}, &script), c.afterTest);
    EXPECT_EQ(script.Count(u"Set", kQuitTest), 1);
    const WirelessNetworkSettings& s = app_.m_wirelessNetworkSettings;
    EXPECT_EQ(s.m_dwEncryption, 2u);
    EXPECT_EQ(s.m_strWepKey, u"Orbel&Lumeno!");
    EXPECT_TRUE(s.m_strPassPhrase.empty());
    // The way back exists just for the failed case; the passed one has ended at 28.
    if (c.afterTest != 27) continue;
    EXPECT_EQ(RunPage(27, {pal::ui::Click(CSetupPage::kBackId)}), 25);
    std::u16string box = u"x";
    RunPage(25, {pal::ui::Call([&](HWND window) { box = ItemTextOf(window, CEnterAPPwdDlg::kKeyId); }), EndPage()});
    EXPECT_TRUE(box.empty());
  }
}

// The whole wireless set-up over USB: the connection method's USB choice
// finds the one printer with its wireless option, the survey lists three
// networks with row 0 (the WEP one) selected, the key page takes a
// 13-character key, the test passes, the default IP settings go on to the
// confirmation, which sends the network with the key in shared_key alone
// and then "Send Settings"; the completion page follows and no file under
// the root holds the key.
TEST_F(WirelessSetupTest, WirelessSetUpOverUsbSendsTheKeyOnlyAsTheSharedKey) {
  UseModel(TRUE, TRUE, TRUE, TRUE, TRUE);
  app_.m_bManualWirelessEntry = 0;
  const std::u16string key = u"Orbel&Lumeno!";
  ReplyScript script;
  Survey(script, {"site-survey-wep.xml", "site-survey-open.xml", "site-survey-mixed.xml"});
  script.Answer(u"EnumTarget", u"USB Connection", {1})
      .Targets(u"USB Connection", {DeviceReply(u"Orbel Lumeno 4200", u"00:80:92:00:00:01", u"10.0.0.5")})
      .Answer(u"Is", u"", {1})
      .Answer(u"Set", u"", {1})
      .Answer(u"Action", u"", {1})
      .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
      .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"))
      .Reply(u"Get", u"Panel Language List", SampleReply("panel-language-list.xml"))
      .Reply(u"Get", kTestResult, SampleReply("wireless-test-success-then-fail.xml"));
  // The pages are run one by one in the order of their own answers: 15, 24, 25, 26, 28, 33 and 34.
  // Each call checks that the page before names the one that is run next, and the last answer is
  // only compared, not run.
  ASSERT_EQ(RunPage(15,
                    {pal::ui::Call([](HWND window) {
                       SendMessageW(window, WM_COMMAND, MAKEWPARAM(CSelectMethodDlg::kUsbId, BN_CLICKED), 0);
                     }),
                     pal::ui::Click(CSetupPage::kNextId)},
                    &script),
            24);
  // The address comes from the scripted device reply and returns at the end in the list of
  // configured devices.
  EXPECT_EQ(std::u16string(app_.m_curDevice.m_szMacAddress), u"00:80:92:00:00:01");
  std::vector<std::u16string> ssids;
  int selected = -1;
  ASSERT_EQ(RunSurvey(script, {pal::ui::Call([&](HWND window) {
                                 CSelectAPDlg* page = ApPage(window);
                                 for (int i = 0; i < page->List().GetItemCount(); ++i)
                                   ssids.push_back(page->List().GetItemText(i, 0).GetString());
                                 // Searching from -1 starts before the first row, so this gives
                                 // the first selected row, or -1 if there is none.
                                 selected = static_cast<int>(SendMessageW(page->List().m_hWnd, LVM_GETNEXTITEM,
                                                                          static_cast<WPARAM>(-1), LVNI_SELECTED));
                               }),
                               pal::ui::Click(CSetupPage::kNextId)}),
            25);
  EXPECT_EQ(ssids.size(), 3u);
  EXPECT_EQ(selected, 0);
  // Row 0 is the WEP network, which is why the key below has to have 13 characters.
  EXPECT_EQ(app_.m_selectedAccessPoint.m_dwSecurity, 2u);  // WEP
  ASSERT_EQ(key.size(), 13u);
  ASSERT_EQ(RunPage(25, {pal::ui::Type(CEnterAPPwdDlg::kKeyId, key), pal::ui::Click(CSetupPage::kNextId)}, &script),
            26);
  ASSERT_EQ(RunPage(26, {}, &script), 28);
  ASSERT_EQ(RunPage(28, {pal::ui::Click(CSetupPage::kNextId)}, &script), 33);
  ASSERT_EQ(RunPage(33, {pal::ui::Click(CConfirmConfigDlg::kApplyId)}, &script), 34);

  const auto sets = script.Requests(u"Set", u"Set Wireless Network Settings");
  ASSERT_EQ(sets.size(), 1u);
  const fs::path file = root() / "wireless-request.xml";
  // The logged request may have text before the XML, so it is cut at the first '<'; the file has
  // to start with the document for xmllint to read it.
  std::ofstream(file, std::ios::binary) << pal::ToUtf8(sets[0].substr(sets[0].find(u'<')));
  const char* const settings = "/root/wireless_network_settings";
  EXPECT_EQ(XPathOf(file, std::string("string(") + settings + "/ssid/string)"), pal::ToUtf8(ssids[0]));
  EXPECT_EQ(XPathOf(file, std::string("string(") + settings + "/security/shared_key/string)"), pal::ToUtf8(key));
  // The key is the text of that one element and of no other, nor part of
  // an attribute.
  EXPECT_EQ(XPathOf(file, "count(//*[contains(text(),\"Lumeno!\")])"), "1");
  // The search uses the end of the key. "Lumeno!" has no &, which would be written as an entity,
  // and the exclamation mark keeps the model name "Orbel Lumeno 4200" from matching.
  EXPECT_EQ(XPathOf(file, "count(//@*[contains(.,\"Lumeno!\")])"), "0");
  EXPECT_EQ(XPathOf(file, std::string("count(") + settings + ")"), "1");
  // The engine got the settings, then the wireless option check, then
  // "Send Settings" last.
  const auto requests = script.Requests();
  ASSERT_FALSE(requests.empty());
  // The network has to be in the printer before it is told to use it, so "Send Settings" must be
  // the last request of the log.
  EXPECT_NE(requests.back().find(u"Send Settings"), std::u16string::npos);
  EXPECT_EQ(script.Count(u"Action", u"Send Settings"), 1);
  EXPECT_EQ(script.Count(u"Set", kQuitTest), 1);
  EXPECT_EQ(app_.m_arrConfiguredMacs, std::vector<std::u16string>{u"00:80:92:00:00:01"});
  // This is the test's own copy of the request, so it goes before the search, which is about the
  // files the set-up itself leaves.
  std::filesystem::remove(file);
  EXPECT_EQ(FilesHolding(root(), key), std::vector<fs::path>{});
}

// ------------------------------------------------- requests and secrets --

// The test start and the settings request read back as XML with the
// awkward SSID and a key holding '&', the key only in shared_key.
TEST_F(WirelessSetupTest, RequestsReadBackWithAwkwardTexts) {
  WirelessSetupSettings settings;
  // The SSID holds a quote, an ampersand and angle brackets, the characters XML gives a meaning
  // to, and the key holds an ampersand. A builder that does not escape them would produce a
  // document xmllint rejects, and the reads below would come back empty.
  settings.m_wireless = WirelessNetworkSettings{u"Orbel \"Guest\" & <Lab>", 0, 2, 0, u"Orbel&Lumeno!", u""};
  std::u16string start, set;
  ASSERT_TRUE(BuildStartWirelessTestRequest(settings.m_wireless, start));
  ASSERT_TRUE(BuildSetWirelessSettingsRequest(settings, set));
  struct Case {
    const char* name;
    const std::u16string* request;
  } const cases[] = {{"start", &start}, {"settings", &set}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root() / "request.xml";
    // Opening the stream for writing empties the file, so the second request replaces the first.
    // The stream is a temporary and closes at the end of the statement, before xmllint reads the
    // file.
    std::ofstream(file, std::ios::binary) << pal::ToUtf8(*c.request);
    auto read = [&](const char* path) { return XPathOf(file, path); };
    // XPath returns the text with its entities resolved, so the expected value is the plain SSID
    // and not its escaped form.
    EXPECT_EQ(read("string(/root/wireless_network_settings/ssid/string)"), "Orbel \"Guest\" & <Lab>");
    EXPECT_EQ(read("string(/root/wireless_network_settings/security/shared_key/string)"), "Orbel&Lumeno!");
    EXPECT_EQ(read("count(//*[contains(text(),\"Lumeno!\")])"), "1");
  }
}

// After the key page and the connection test no file under the root holds
// the key in clear.
TEST_F(WirelessSetupTest, NoFileHoldsTheKeyAfterTheTest) {
  // 19 characters, so it passes as a pass phrase for security 3. It is used nowhere else in these
  // tests, so a hit can come only from this run.
  const std::u16string key = u"Orbel&Secret-Key-63";
  ChooseAccessPoint(u"Orbel Lab", 3);
  ReplyScript script;
  script.Answer(u"Is", kCheckFunction, {1});
  script.Answer(u"Set", kStartTest, {1});
  script.Answer(u"Set", kQuitTest, {1});
  // The failing result is scripted so that the search covers the files left by a test that went
  // wrong.
  script.Reply(u"Get", kTestResult, SampleReply("wireless-test-fail.xml"));
  ASSERT_EQ(RunPage(25, {pal::ui::Type(CEnterAPPwdDlg::kKeyId, key), pal::ui::Click(CSetupPage::kNextId)}, &script),
            26);
  ASSERT_EQ(RunPage(26, {}, &script), 27);
  int files = 0;
  EXPECT_EQ(FilesHolding(root(), key, &files), std::vector<fs::path>{});
  // An empty folder would pass the search without proving anything, so at least one file must have
  // been looked at.
  EXPECT_GT(files, 0);
}

// ------------------------------------------------------------ pictures --

TEST_F(WirelessSetupTest, PagesMatchTheirGoldenPictures) {
  ChooseAccessPoint(u"Orbel \"Guest\" & <Lab>", 2);
  // With entry state 3 page 38 shows the stored network, here a WPA one with its key masked. The
  // access point chosen above is the one page 25 names.
  app_.m_nSetupEntryState = 3;
  app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Lab", 0, 3, 0, u"", u"Orbel phrase & more"};
  struct Case {
    LONG code;
    const char* golden;
  } const cases[] = {{24, "select_ap.png"},
                     {25, "enter_ap_key.png"},
                     {26, "check_wireless.png"},
                     {27, "incorrect_wireless.png"},
                     {38, "wireless_setting.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // All five pages get the held script, but it delays only the request that starts the test,
    // which page 26 sends.
    HeldStart script;
    Survey(script, {"site-survey-wep.xml", "site-survey-open.xml", "site-survey-mixed.xml",
                    "site-survey-aes-signal-4.xml"});
    std::vector<pal::ui::Step> steps;
    if (c.code == 25) steps.push_back(pal::ui::Type(CEnterAPPwdDlg::kKeyId, u"Orbel&Lumeno!"));
    steps.push_back(pal::ui::Call([&](HWND window) { EXPECT_TRUE(MatchesPageGolden(window, c.golden)); }));
    // The test's start waits: the picture shows the bar at its start.
    steps.push_back(pal::ui::Call([&](HWND) { script.release = true; }));
    // The end comes after the release. A start still held would keep the worker polling in Set
    // while the page is closing.
    steps.push_back(EndPage());
    // Only the list page runs a survey, so only its steps have to wait for one. The survey answers
    // scripted for the other pages stay unused.
    if (c.code == 24) steps = {SurveyEnded(std::move(steps))};
    RunPage(c.code, std::move(steps), &script);
  }
}

}  // namespace
}  // namespace pellacore::test
