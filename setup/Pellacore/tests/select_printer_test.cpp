// The device set-up printer selection page: its rows (IPv4 and IPv6 twins,
// printers configured in this run, empty MAC addresses), its search against
// the scripted engine, Next with the row's own record and the IPv6 choice,
// Back by the chosen printer's model, and its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineReply.h"
#include "engine_script.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"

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
    std::vector<pal::ui::Step> all{pal::ui::Call([&](HWND) {
      pal::ui::PumpUntil([&] { return !page.HasWorker() && script_->Count(u"EnumTarget") > 0; }, 10000);
    })};
    all.insert(all.end(), steps.begin(), steps.end());
    pal::ui::Queue(std::move(all));
    page.DoModal();
    engine_->Play(nullptr);
  }
  void Found(std::vector<std::u16string> devices) { script_->Targets(u"Network Connection", std::move(devices)); }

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
                 HWND list = GetDlgItem(window, CSelectPrinterDlg::kListId);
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
    EXPECT_EQ(static_cast<int>(pal::ui::Shown().size()) - 1, c.boxes);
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
  Run(page, {pal::ui::Click(CSelectPrinterDlg::kRefreshId), pal::ui::Call([&](HWND) {
               pal::ui::PumpUntil([&] { return !page.HasWorker() && script_->Count(u"EnumTarget") > 1; }, 10000);
               page.EndDialog(IDCANCEL);
             })});
  const auto searches = script_->Requests(u"EnumTarget");
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].find(u"office"), std::u16string::npos);  // the fax search: title only
  EXPECT_NE(searches[1].find(u"office"), std::u16string::npos);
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
