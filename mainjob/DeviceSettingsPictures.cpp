#include "DeviceSettingsPictures.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineReply.h"
#include "pages/PageTable.h"
#include "pages/search/ConfirmPages.h"
#include "pages/search/IpSettingPages.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace mainjob {

namespace {

std::u16string Reply(const std::filesystem::path& samples, const char* name) {
  std::ifstream in(samples / "setup" / "replies" / name, std::ios::binary);
  return pal::ToUtf16(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

std::u16string Caption(HWND window, int titleId) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, titleId, text, 256);
  return text;
}

}  // namespace

bool AddDeviceSettingsPictures(pal::ui::Gallery& gallery, const std::filesystem::path& samples) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return false;
  // The printer being set up and the lists and settings it reported.
  CopyToField(app->m_curDevice.m_szModelName, u"Orbel Lumeno 4200");
  CopyToField(app->m_curDevice.m_szIpAddress, u"192.168.1.20");
  CopyToField(app->m_curDevice.m_szMacAddress, u"00:1B:2C:3D:4E:5F");
  bool ok = ReadFaxCountryList(Reply(samples, "fax-country-list.xml").c_str(), app->m_faxCountryList.values) &&
            ReadFaxLineTypeList(Reply(samples, "fax-line-type-list.xml").c_str(), app->m_faxLineTypeList.values) &&
            ReadFaxTonePulseList(Reply(samples, "fax-tone-pulse-list.xml").c_str(),
                                 app->m_faxTonePulseList.values) &&
            ReadFaxSettings(Reply(samples, "current-fax-settings.xml").c_str(), app->m_faxSettings);
  app->m_nSetupEntryState = 1;
  app->m_nIpMode = 1;
  app->m_nIpv4Mode = 2;
  IpAddressSettings& ip = app->m_ipAddressSettings;
  ip.m_strIpv4Address = u"192.168.1.50";
  ip.m_strSubnetMask = u"255.255.255.0";
  ip.m_strDefaultGateway = u"192.168.1.1";
  ip.m_bManualIpv6 = TRUE;
  ip.m_strIpv6Address = u"2400:cb00::50";
  ip.m_nPrefixLength = 64;
  ip.m_strIpv6Gateway = u"2400:cb00::1";

  // Page 30 with both groups enabled: dual stack, a fixed address and a
  // manual IPv6 address.
  auto bothGroups = [](HWND window) {
    auto choose = [&](int id, int item) {
      SendDlgItemMessageW(window, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    };
    choose(CIPSettingDlg::kModeId, 0);
    choose(CIPSettingDlg::kIpv4TypeId, 1);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(CIPSettingDlg::kManualId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, CIPSettingDlg::kManualId)));
    SetDlgItemTextW(window, CIPSettingDlg::kAddressId, u"192.168.1.50");
    SetDlgItemTextW(window, CIPSettingDlg::kSubnetId, u"255.255.255.0");
    SetDlgItemTextW(window, CIPSettingDlg::kGatewayId, u"192.168.1.1");
    SetDlgItemTextW(window, CIPSettingDlg::kIpv6AddressId, u"2400:cb00::50");
    SetDlgItemTextW(window, CIPSettingDlg::kIpv6GatewayId, u"2400:cb00::1");
  };
  struct Shot {
    const char16_t* name;
    const char16_t* layout;
    LONG code, flow, configType;
    int titleId;
    std::function<void(HWND)> prepare;
  } const shots[] = {
      {u"page-setup-default-ip", u"CDefaultIPSetDlg, template 212", 28, 10, 5, CDefaultIPSetDlg::kTitleId, nullptr},
      {u"page-setup-ip-settings", u"CIPSettingDlg, template 222", 30, 10, 5, CIPSettingDlg::kTitleId, bothGroups},
      {u"page-setup-telephone-line", u"CConnectTelephoneDlg, template 209, bitmap 322", 35, 11, 1, 1195, nullptr},
      {u"page-setup-fax-settings", u"CFAXSettingDlg, template 217", 32, 11, 1, 1202, nullptr},
      {u"page-setup-confirm", u"CConfirmConfigDlg, template 206", 33, 10, 5, CConfirmConfigDlg::kTitleId, nullptr},
      {u"page-setup-complete", u"CCompleteDlg, template 205", 34, 10, 5, CCompleteDlg::kTitleId, nullptr},
      {u"page-setup-wps-guide", u"CConnectViaWPSDlg, template 211, bitmaps 329, 330, 331", 4, 12, 3, 1215, nullptr},
  };
  std::vector<std::string> names;
  for (const Shot& shot : shots) {
    app->m_flow = shot.flow;
    app->m_nConfigType = shot.configType;
    if (shot.prepare) pal::ui::Queue(pal::ui::Call(shot.prepare));
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      const std::u16string caption = Caption(window, shot.titleId);
      ok = gallery.AddWindow(window, shot.name, (caption.empty() ? u"" : caption + u" ") + u"(" + shot.layout + u")") &&
           ok;
    }));
    pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
    BuildPage(*FindPage(shot.code))->DoModal();
    names.push_back("ui/" + pal::ToUtf8(shot.name) + ".png");
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  std::printf("  gallery:      %s\n", list.c_str());
  app->m_flow = 0;
  app->m_nConfigType = 0;
  app->m_nSetupEntryState = 0;
  app->m_curDevice = DeviceRecord{};
  return ok;
}

}  // namespace mainjob
