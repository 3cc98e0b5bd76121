// The device set-up printer selection page: its rows (IPv4 and IPv6 twins,
// printers configured in this run, empty MAC addresses), its search under
// the wait box against the scripted engine, Next with the row's own record
// and the IPv6 choice, Back by the chosen printer's model, the address and
// community links (clicks, keys, what follows by flow), the Tab order and
// its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineReply.h"
#include "engine_script.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/EnterIPDlg.h"
#include "pages/search/LinkLines.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pages/search/WaitDlg.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXHyperLink.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

std::u16string DeviceXml(const std::u16string& model, const std::u16string& mac, const std::u16string& ip,
                         const std::u16string& ipv6) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>" + model +
         u"</model><mac><string>" + mac + u"</string></mac><ip><string>" + ip + u"</string></ip><ipv6><string>" +
         ipv6 + u"</string></ipv6></device></root>";
}

DeviceRecord Record(const std::u16string& mac, const std::u16string& ip, const std::u16string& ipv6) {
  DeviceRecord record{};
  CopyToField(record.m_szModelName, u"Orbel Lumeno 4200");
  CopyToField(record.m_szMacAddress, mac);
  CopyToField(record.m_szIpAddress, ip);
  CopyToField(record.m_szIpv6Address, ipv6);
  return record;
}

// One row per printer: twins joined, configured printers and later records
// of a MAC left out, empty MAC addresses matching nothing.
TEST(PrinterRowsTest, RowsJoinTwinsAndLeaveOutConfiguredPrinters) {
  struct Row {
    std::u16string mac, address;
    size_t record;
    bool operator==(const PrinterRow& row) const {
      return mac == row.mac && address == row.address && record == row.record;
    }
  };
  struct Case {
    const char* name;
    std::vector<DeviceRecord> devices;
    std::vector<std::u16string> configured;
    std::vector<Row> rows;
  } const cases[] = {
      {"IPv4 then IPv6 twin",
       {Record(u"AA:01", u"10.0.0.1", u""), Record(u"aa:01", u"", u"fd00::1")},
       {},
       {{u"AA:01", u"10.0.0.1 / fd00::1", 0}}},
      {"IPv6 first: its own address, the twin skipped",
       {Record(u"AA:02", u"", u"fd00::2"), Record(u"AA:02", u"10.0.0.2", u"")},
       {},
       {{u"AA:02", u"fd00::2", 0}}},
      {"configured printer left out, in any case",
       {Record(u"AA:03", u"10.0.0.3", u""), Record(u"AA:04", u"10.0.0.4", u"")},
       {u"aa:03"},
       {{u"AA:04", u"10.0.0.4", 1}}},
      {"empty MAC addresses match nothing",
       {Record(u"", u"10.0.0.5", u""), Record(u"", u"", u"fd00::6"), Record(u"AA:07", u"10.0.0.7", u"")},
       {u""},
       {{u"", u"10.0.0.5", 0}, {u"", u"fd00::6", 1}, {u"AA:07", u"10.0.0.7", 2}}},
      {"twin without IPv6 adds nothing",
       {Record(u"AA:08", u"10.0.0.8", u""), Record(u"AA:08", u"10.0.0.9", u"")},
       {},
       {{u"AA:08", u"10.0.0.8", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrinterRow> rows = BuildPrinterRows(c.devices, c.configured);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(c.rows[i] == rows[i]) << i;
  }
  EXPECT_EQ(CountWithMac({Record(u"", u"1", u""), Record(u"", u"2", u"")}, u""), 0u);
}

// A link line's segments: the whole sentence when it is the link, else
// plain, link, plain around the link words inside it, link, plain when it
// starts with them, and the sentence then the link when it lacks them; the
// segments keep the line's size and weight.
TEST(LinkLineTest, LinkWordsBecomeTheLinkSegmentOfTheirLine) {
  using Chain = std::vector<std::pair<std::u16string, bool>>;  // text, whether a link
  struct Case {
    const char* name;
    std::u16string sentence, link;
    Chain chain;  // the line's own text first
  } const cases[] = {
      {"the link alone", u"Enter IP Address", u"Enter IP Address", {{u"Enter IP Address", false}}},
      {"no link", u"or", u"", {{u"or", false}}},
      {"inside", u"Search with another SNMP community name", u"SNMP community name",
       {{u"", false}, {u"Search with another ", false}, {u"SNMP community name", true}}},
      {"at the start", u"Enter IP Address to add the printer by hand.", u"Enter IP Address",
       {{u"", false}, {u"Enter IP Address", true}, {u" to add the printer by hand.", false}}},
      {"lacking it", u"If your printer is still not listed,", u"Enter IP Address",
       {{u"", false}, {u"If your printer is still not listed, ", false}, {u"Enter IP Address", true}}},
  };
  pal::test::Sandbox sandbox;
  HostWindow host(1024, 650);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UXStyle::CUXStaticText line;
    ASSERT_TRUE(line.Create(u"", WS_CHILD | WS_VISIBLE, CRect(120, 405, 600, 430), CWnd::FromHandle(host.hwnd()), 1091));
    line.SetFontSize(14, FALSE);
    line.SetBold(TRUE, FALSE);
    SetTextWithLinkSegment(line, c.sentence, c.link);
    Chain chain{{line.GetText(), false}};
    for (UXStyle::CUXStaticText* s = line.GetNextSegment(); s; s = s->GetNextSegment()) {
      chain.emplace_back(s->GetText(), dynamic_cast<UXStyle::CUXHyperLink*>(s) != nullptr);
      EXPECT_EQ(s->GetFontSize(), 14);
      EXPECT_EQ(s->GetLogFont().lfWeight, 700);
    }
    EXPECT_EQ(chain, c.chain);
  }
}

class SelectPrinterTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseModel(u"Orbel Lumeno 4200", true, true, 1);
  }
  void UseModel(const std::u16string& name, bool usb, bool net, int features) {
    gINIFile->m_mapModels.clear();
    ModelSettings& model = gINIFile->m_mapModels[name];
    model.m_bConnectionUsb = usb;
    model.m_bConnectionNet = net;
    model.m_bFeatureIp = 1;
    model.m_bFeatureWireless = features > 1;
    model.m_bFeatureFax = features > 2;
  }
  void Fresh(LONG flow) {
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = flow;
    app_.m_nIpMode = 0;
    app_.m_arrConfiguredMacs.clear();
    app_.m_curDevice = DeviceRecord{};
    app_.m_ipModeList = {};
    app_.m_ipv4ModeList = {};
    app_.m_wirelessProtocolList = {};
    app_.m_faxCountryList = {};
    app_.m_bUseCommunity = 0;
    app_.m_strCommunityName.clear();
  }
  // The page after its first search, then `steps`.
  void Run(CSelectPrinterDlg& page, std::vector<pal::ui::Step> steps) {
    engine_->Play(script_.get());
    std::vector<pal::ui::Step> all{Searched(page, 1)};
    all.insert(all.end(), steps.begin(), steps.end());
    pal::ui::Queue(std::move(all));
    page.DoModal();
    engine_->Play(nullptr);
  }
  void Found(std::vector<std::u16string> devices) { script_->Targets(u"Network Connection", std::move(devices)); }
  // The windows the page showed over itself other than the wait boxes.
  static int BoxesShown() {
    int boxes = 0;
    for (const auto& window : pal::ui::Shown())
      if (!window.Control(CWaitDlg::kTextId)) ++boxes;
    return boxes - 1;  // the page itself
  }
  // A step that puts the focus on a control of the page.
  static pal::ui::Step FocusOn(int id) {
    return pal::ui::Call([id](HWND window) { ::SetFocus(FramedControl(window, id)); });
  }
  // A step that waits until the page's n-th search has ended: its end
  // message queued (the loop takes it before the next step) or handled.
  static pal::ui::Step Searched(const CSelectPrinterDlg& page, int n) {
    return QueuedOrTaken(page, {CSelectPrinterDlg::kNetworkSearchDone, CSelectPrinterDlg::kFaxSearchDone},
                         [&page, n] { return page.SearchesDone() >= n; });
  }

  std::unique_ptr<ReplyScript> script_ = std::make_unique<ReplyScript>();
};

const std::u16string kModel = u"Orbel Lumeno 4200";

// The search keeps the INI's models; Next takes the row's own record, with
// the IPv6 box its IPv6 twin and IPv6 mode.
TEST_F(SelectPrinterTest, NextTakesTheRecordOfTheChosenRow) {
  struct Case {
    const char* name;
    int row;
    bool ipv6;
    std::u16string ip, ipv6Address;
    LONG ipMode;
  } const cases[] = {
      {"second row, past a configured printer", 1, false, u"10.0.0.3", u"", 0},
      {"twin row, IPv6 box", 0, true, u"", u"fd00::2", 3},
      {"twin row, IPv4", 0, false, u"10.0.0.2", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(10);
    script_ = std::make_unique<ReplyScript>();
    app_.m_arrConfiguredMacs = {u"AA:01"};
    Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u""), DeviceXml(kModel, u"AA:02", u"10.0.0.2", u""),
           DeviceXml(u"Other Printer", u"AA:09", u"10.0.0.9", u""), DeviceXml(kModel, u"aa:02", u"", u"fd00::2"),
           DeviceXml(kModel, u"AA:03", u"10.0.0.3", u"")});
    script_->Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
        .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"));
    CSelectPrinterDlg page;
    std::vector<std::u16string> listed;
    Run(page, {pal::ui::Call([&](HWND window) {
                 for (const PrinterRow& row : page.Rows()) listed.push_back(row.address);
                 HWND list = FramedControl(window, CSelectPrinterDlg::kListId);
                 LVITEMW item{};
                 item.stateMask = LVIS_SELECTED;
                 item.state = LVIS_SELECTED;
                 SendMessageW(list, LVM_SETITEMSTATE, c.row, reinterpret_cast<LPARAM>(&item));
                 EXPECT_EQ(IsWindowEnabled(GetDlgItem(window, CSelectPrinterDlg::kIpv6Id)) != 0, c.row == 0);
                 if (c.ipv6) SendMessageW(window, WM_COMMAND, MAKEWPARAM(CSelectPrinterDlg::kIpv6Id, BN_CLICKED), 0);
               }),
               pal::ui::Click(CSetupPage::kNextId)});
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"10.0.0.2 / fd00::2", u"10.0.0.3"}));
    EXPECT_EQ(page.m_nNextPage, 28);
    EXPECT_EQ(std::u16string(app_.m_curDevice.m_szIpAddress), c.ip);
    EXPECT_EQ(std::u16string(app_.m_curDevice.m_szIpv6Address), c.ipv6Address);
    EXPECT_EQ(app_.m_nIpMode, c.ipMode);
    EXPECT_EQ(script_->Count(u"SetTarget"), 1);
    EXPECT_TRUE(app_.m_ipModeList.loaded);
  }
}

// Next by flow, and with nothing found.
TEST_F(SelectPrinterTest, NextLoadsTheFlowsListsOrKeepsThePage) {
  struct Case {
    const char* name;
    LONG flow;
    bool found;
    LONG next;
    int boxes;
  } const cases[] = {
      {"fax without current settings", 11, true, 32, 0},
      {"wireless", 12, true, 38, 0},
      {"nothing found", 10, false, 0, 2},  // after the search, then after Next
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.flow);
    script_ = std::make_unique<ReplyScript>();
    if (c.found) Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    script_->Reply(u"Get", u"Wireless Protocol List", SampleReply("wireless-protocol-list.xml"))
        .Reply(u"Get", u"Fax Country List", SampleReply("fax-country-list.xml"));
    CSelectPrinterDlg page;
    std::vector<pal::ui::Step> steps;
    if (!c.found) steps.push_back(pal::ui::Click(IDOK));  // the not-found box of the search
    steps.push_back(pal::ui::Click(CSetupPage::kNextId));
    if (!c.found) {
      steps.push_back(pal::ui::Click(IDOK));
      steps.push_back(pal::ui::Call([&](HWND) { page.EndDialog(IDCANCEL); }));
    }
    Run(page, steps);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(BoxesShown(), c.boxes);
    if (c.flow == 12) {
      EXPECT_TRUE(app_.m_wirelessProtocolList.loaded);
    }
    if (c.flow == 11) {
      EXPECT_TRUE(app_.m_faxCountryList.loaded);
    }
  }
}

// Back goes by the selected printer's model.
TEST_F(SelectPrinterTest, BackGoesByTheChosenPrintersModel) {
  struct Case {
    const char* name;
    bool usb, net;
    int features;
    LONG flow;
    bool found;
    LONG next;
  } const cases[] = {
      {"USB and NET", true, true, 3, 10, true, 15},
      {"nothing listed", false, true, 1, 10, false, 15},
      {"network only, one feature", false, true, 1, 10, true, 8},
      {"network only, several features", false, true, 2, 12, true, 14},
      {"network only, fax flow", false, true, 3, 11, true, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.flow);
    UseModel(kModel, c.usb, c.net, c.features);
    script_ = std::make_unique<ReplyScript>();
    app_.m_bUseCommunity = 1;
    app_.m_strCommunityName = u"private";
    if (c.found) Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    CSelectPrinterDlg page;
    std::vector<pal::ui::Step> steps;
    if (!c.found) steps.push_back(pal::ui::Click(IDOK));
    steps.push_back(pal::ui::Click(CSetupPage::kBackId));
    Run(page, steps);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(app_.m_bBack, 1);
    EXPECT_EQ(app_.m_bUseCommunity, 0);
    EXPECT_TRUE(app_.m_strCommunityName.empty());
  }
}

// The community name goes with the search, also with Refresh in the fax
// flow.
TEST_F(SelectPrinterTest, RefreshSearchesWithTheCommunityName) {
  Fresh(11);
  app_.m_bUseCommunity = 1;
  app_.m_strCommunityName = u"office";
  Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
  CSelectPrinterDlg page;
  Run(page, {pal::ui::Click(CSelectPrinterDlg::kRefreshId), Searched(page, 2), EndPage()});
  const auto searches = script_->Requests(u"EnumTarget");
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].find(u"office"), std::u16string::npos);  // the fax search: title only
  EXPECT_NE(searches[1].find(u"office"), std::u16string::npos);
}

// Each search runs under the wait box with its text; the box closes on the
// search's end, also when the end comes before the box's own loop runs.
TEST_F(SelectPrinterTest, EachSearchRunsUnderTheWaitBox) {
  struct Case {
    const char* name;
    int callMs;
  } const cases[] = {
      {"the end before the box's loop", 0},
      {"a search that takes its time", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(10);
    script_ = std::make_unique<ReplyScript>();
    script_->callTime = std::chrono::milliseconds(c.callMs);
    Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    CSelectPrinterDlg page;
    int rows = 0;
    Run(page, {pal::ui::Click(CSelectPrinterDlg::kRefreshId), Searched(page, 2), pal::ui::Call([&](HWND window) {
                 rows = static_cast<int>(SendMessageW(FramedControl(window, CSelectPrinterDlg::kListId), LVM_GETITEMCOUNT, 0, 0));
               }),
               EndPage()});
    std::vector<std::u16string> waits;
    for (const auto& window : pal::ui::Shown())
      if (const auto* text = window.Control(CWaitDlg::kTextId)) {
        waits.push_back(text->text);
        EXPECT_FALSE(window.closed_by_driver);
        EXPECT_EQ(window.result, IDOK);
      }
    EXPECT_EQ(waits, (std::vector<std::u16string>(2, u"Searching for printer. Please wait.")));
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(page.IsWaiting());
  }
}

// OK in the address dialog goes on by the flow with the printer the dialog
// selected (no second selection); the fax flow reaches its page also
// without current fax settings. Cancel keeps the page.
TEST_F(SelectPrinterTest, AddressLinkGoesOnByTheFlow) {
  struct Case {
    const char* name;
    LONG flow;
    bool cancel;
    LONG next;
  } const cases[] = {
      {"IP", 10, false, 28},
      {"IP over the support tools", 3, false, 28},
      {"fax without current settings", 11, false, 32},
      {"wireless", 12, false, 38},
      {"cancelled", 10, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.flow);
    script_ = std::make_unique<ReplyScript>();
    Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    // The size question is refused with the record's size; the call with the
    // buffer takes the record.
    script_->Answer(u"SetTarget", u"192.168.1.30", {FALSE, TRUE})
        .Reply(u"SetTarget", u"192.168.1.30", DeviceXml(kModel, u"AA:30", u"192.168.1.30", u""))
        .Answer(u"Is", u"", {TRUE})
        .Reply(u"Get", u"IP Mode List", SampleReply("ip-mode-list.xml"))
        .Reply(u"Get", u"IPv4 Mode List", SampleReply("ipv4-mode-list.xml"))
        .Reply(u"Get", u"Wireless Protocol List", SampleReply("wireless-protocol-list.xml"))
        .Reply(u"Get", u"Fax Country List", SampleReply("fax-country-list.xml"));
    CSelectPrinterDlg page;
    std::vector<pal::ui::Step> steps{FocusOn(CSelectPrinterDlg::kAddPrinterId), pal::ui::Key(VK_RETURN)};
    if (c.cancel) {
      steps.push_back(pal::ui::Click(CEnterIPDlg::kCancelId));
      steps.push_back(EndPage());
    } else {
      steps.push_back(pal::ui::Type(CEnterIPDlg::kAddressId, u"192.168.1.30"));
      steps.push_back(pal::ui::Click(CEnterIPDlg::kOkId));
    }
    Run(page, steps);
    EXPECT_EQ(page.m_nNextPage, c.next);
    EXPECT_EQ(script_->Count(u"SetTarget", u"AA:01"), 0);
    if (c.cancel) continue;
    EXPECT_EQ(std::u16string(app_.m_curDevice.m_szMacAddress), u"AA:30");
    EXPECT_EQ(app_.m_faxCountryList.loaded, c.flow == 11);
    EXPECT_EQ(app_.m_wirelessProtocolList.loaded, c.flow == 12);
    EXPECT_TRUE(app_.m_ipModeList.loaded);
  }
}

// Enter or Space on the community line opens the community dialog; OK
// searches again with the name (a network search, also in the fax flow),
// Cancel searches no more.
TEST_F(SelectPrinterTest, CommunityLinkSearchesAgainWithTheName) {
  struct Case {
    const char* name;
    LONG flow;
    UINT key;
    bool ok;
    int searches;
  } const cases[] = {
      {"Enter, OK", 10, VK_RETURN, true, 2},
      {"Space, OK, fax flow", 11, VK_SPACE, true, 2},
      {"Enter, Cancel", 10, VK_RETURN, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.flow);
    script_ = std::make_unique<ReplyScript>();
    Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    CSelectPrinterDlg page;
    std::vector<pal::ui::Step> steps{FocusOn(CSelectPrinterDlg::kCommunityId), pal::ui::Key(c.key)};
    if (c.ok) {
      steps.push_back(pal::ui::Type(CEnterCommunityNameDlg::kNameId, u"office"));
      steps.push_back(pal::ui::Click(CEnterCommunityNameDlg::kOkId));
      steps.push_back(Searched(page, 2));
    } else {
      steps.push_back(pal::ui::Click(CEnterCommunityNameDlg::kCancelId));
    }
    steps.push_back(EndPage());
    Run(page, steps);
    const auto searches = script_->Requests(u"EnumTarget");
    ASSERT_EQ(static_cast<int>(searches.size()), c.searches);
    if (c.ok) {
      EXPECT_NE(searches[1].find(u"&quot;office&quot;"), std::u16string::npos);
      EXPECT_EQ(app_.m_strCommunityName, u"\"office\"");
    }
  }
}

// A click opens a link's dialog only on the link words: not on the plain
// words of its line, and not on a disabled line.
TEST_F(SelectPrinterTest, ClicksOpenTheLinksOnlyOnTheirWords) {
  // The top-left corner of the page's window with this text, in screen
  // coordinates; (-1, -1) when there is none.
  const auto cornerOf = [](HWND page, const std::u16string& text) {
    struct Search {
      const std::u16string* text;
      HWND found;
    } search{&text, nullptr};
    EnumChildWindows(
        page,
        [](HWND child, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          WCHAR own[200] = {};
          GetWindowTextW(child, own, 200);
          if (*s->text != own || !IsWindowVisible(child)) return TRUE;
          s->found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    RECT area{-1, -1, -1, -1};
    if (search.found) GetWindowRect(search.found, &area);
    return POINT{area.left, area.top};
  };
  struct Case {
    const char* name;
    LANGID lang;
    std::u16string text;  // the window clicked
    int dx;               // pixels right of its left edge
    int disabled;         // the line disabled first; 0: none
    const char* opened;
  } const cases[] = {
      {"address link words", 1033, u"Enter IP Address", 10, 0, "address"},
      {"past the address link words", 1033, u"Enter IP Address", 200, 0, "none"},
      {"plain words after the address link", 1033, u" to add the printer by hand.", 30, 0, "none"},
      {"community link words", 1033, u"SNMP community name", 10, 0, "community"},
      {"plain words before the community link", 1033, u"Search with another ", 10, 0, "none"},
      {"disabled community line", 1033, u"SNMP community name", 10, CSelectPrinterDlg::kCommunityId, "none"},
      // The Japanese address line is its link words alone: no link segment.
      {"a line that is all link", 1041, u"プリンターを手動で追加", 150, 0, "address"},
      {"a disabled line that is all link", 1041, u"プリンターを手動で追加", 150, CSelectPrinterDlg::kAddPrinterId,
       "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(10);
    app_.m_wUILangID = c.lang;
    script_ = std::make_unique<ReplyScript>();
    Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    CSelectPrinterDlg page;
    std::string opened = "?";
    Run(page, {pal::ui::Call([&](HWND window) {
                 POINT at = cornerOf(window, c.text);
                 ASSERT_GE(at.x, 0) << "no window shows the text";
                 if (c.disabled) ::EnableWindow(::GetDlgItem(window, c.disabled), FALSE);
                 at.x += c.dx;
                 at.y += 5;
                 // A queued button-up, which the page sees before the window under the pointer.
                 SetCursorPos(at.x, at.y);
                 PostMessageW(WindowFromPoint(at), WM_LBUTTONUP, 0, 0);
               }),
               pal::ui::Call([&](HWND window) {
                 opened = ::GetDlgItem(window, CEnterIPDlg::kAddressId)           ? "address"
                          : ::GetDlgItem(window, CEnterCommunityNameDlg::kNameId) ? "community"
                                                                                  : "none";
                 if (opened != "none") ::EndDialog(window, IDCANCEL);
               }),
               EndPage()});
    app_.m_wUILangID = 1033;
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(script_->Count(u"EnumTarget"), 1);
  }
}

// Tab goes from the address link to the community link and on to Next,
// Shift+Tab back the same way; other controls follow the template, and an
// empty list is passed over.
TEST_F(SelectPrinterTest, TabFollowsThePagesOrderAndPassesOverAnEmptyList) {
  using P = CSelectPrinterDlg;
  struct Case {
    const char* name;
    bool rows;
    int from;
    bool back;
    std::vector<int> reached;
  } const cases[] = {
      {"forward with rows", true, P::kListId, false,
       {P::kRefreshId, P::kAddPrinterId, P::kCommunityId, CSetupPage::kNextId, CSetupPage::kBackId, P::kListId}},
      {"backward with rows", true, CSetupPage::kNextId, true,
       {P::kCommunityId, P::kAddPrinterId, P::kRefreshId, P::kListId}},
      {"forward over an empty list", false, CSetupPage::kBackId, false, {P::kRefreshId}},
      {"backward over an empty list", false, P::kRefreshId, true, {CSetupPage::kBackId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(10);
    script_ = std::make_unique<ReplyScript>();
    if (c.rows) Found({DeviceXml(kModel, u"AA:01", u"10.0.0.1", u"")});
    CSelectPrinterDlg page;
    std::vector<int> reached;
    std::vector<pal::ui::Step> steps;
    if (!c.rows) steps.push_back(pal::ui::Click(IDOK));  // nothing found
    steps.push_back(FocusOn(c.from));
    for (size_t i = 0; i < c.reached.size(); ++i) {
      if (c.back) {
        for (pal::ui::Step& step : pal::ui::Chord({VK_SHIFT, VK_TAB})) steps.push_back(std::move(step));
      } else {
        steps.push_back(pal::ui::Key(VK_TAB));
      }
      steps.push_back(pal::ui::Call([&reached](HWND window) {
        const HWND focus = ::GetFocus();
        reached.push_back(focus == window || !focus ? 0 : ::GetDlgCtrlID(focus));
      }));
    }
    steps.push_back(EndPage());
    Run(page, steps);
    EXPECT_EQ(reached, c.reached);
  }
}

TEST_F(SelectPrinterTest, PageMatchesItsGoldenPicture) {
  Fresh(10);
  Found({DeviceXml(kModel, u"00:80:92:3D:4E:5F", u"192.168.1.20", u""),
         DeviceXml(kModel, u"00:80:92:3D:4E:5F", u"", u"fd00::20"),
         DeviceXml(kModel, u"00:80:92:3D:4E:60", u"192.168.1.21", u"")});
  CSelectPrinterDlg page;
  Run(page, {pal::ui::Call([&](HWND window) {
        const std::u16string out = u"C:\\page.png";
        ASSERT_TRUE(pal::ui::SavePicture(window, out));
        EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                             fs::path(PELLACORE_TESTS_DIR) / "golden" / "setup_select_printer.png"));
        page.EndDialog(IDCANCEL);
      })});
}

}  // namespace
}  // namespace pellacore::test
