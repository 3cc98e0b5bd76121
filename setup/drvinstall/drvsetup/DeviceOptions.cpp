// Device options: read from the printer over SNMP through the device query
// library, or left to the device-data library; the fax items and the default
// duplex mode in the printer's device-data store.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Binders.h"
#include "PathText.h"
#include "TargetPrinter.h"
#include "pal/codepage.h"

namespace {

using pathtext::View;

constexpr DWORD kItemDuplex = 16;
constexpr DWORD kItemFaxPresent = 1109;
constexpr DWORD kItemFaxMode3 = 1110;
constexpr DWORD kItemFaxText = 1111;
constexpr DWORD kItemIpAddress = 1427;
constexpr DWORD kItemCommunity = 1556;
constexpr DWORD kItemSnmpMode = 1673;

std::string Ansi(std::u16string_view text) { return ToThreadAnsi(text); }

bool IsPostScript(DWORD kind) {
  return kind == PDL_PS_COLOR || kind == PDL_PS_J2 || kind == PDL_PS_H2 || kind == PDL_PS_H3;
}

DWORD SetText(CDdmDll& ddm, DWORD store, DWORD item, std::u16string_view text) {
  std::string ansi = Ansi(text);
  return ddm.SetStringData(store, item, ansi.c_str(), static_cast<DWORD>(text.size() + 1));
}

}  // namespace

CTargetPrinter::~CTargetPrinter() { ReleaseDeviceQuery(); }

std::u16string CTargetPrinter::OptionName(DWORD id) {
  switch (id) {
    case 826:
    case 785: return u"FAXType";
    case 827: return u"FAXSIPStatus";
    case 783: return u"FAXLineSwitchKit";
    case 784: return u"FAXISDNG4Kit";
    case 804: return u"PaperSizeGroupSetting";
    case 806: return u"PaperSize8KSetting";
    case 797: return u"FAXUnit";
    case 771: return u"HardDisk";
    case 812: return u"UserPromptSetting";
    case 811: return u"MinPasswordLength";
    default: return {};
  }
}

DWORD CTargetPrinter::MapOptionValue(DWORD id, long v) {
  switch (id) {
    case 826: return v == 0 ? 0 : (v == 1 || v == 2) ? 1 : static_cast<DWORD>(v);
    case 827: return (v == 2 || v == 3) ? 1 : 0;
    case 804: return v == 2 ? 4 : v == 3 ? 0 : v == 4 ? 2 : v == 5 ? 3 : 1;
    case 806: return v == 2 ? 1 : 0;
    case 785: return v == 1 ? 1 : 0;
    case 812: return v == 0 ? 3 : v == 3 ? 0 : static_cast<DWORD>(v);
    default: return static_cast<DWORD>(v);
  }
}

bool CTargetPrinter::LoadDeviceDataPath() {
  if (!m_pszDeviceDataPath.empty()) return true;
  std::u16string value = ReadIni(u"DDMIF", u"DLLPATH");
  if (value.empty()) return false;
  // Code is loaded only from the set-up disk's own folder tree, by full path.
  std::u16string resolved = ResolveLibraryPath(m_szIniPath, value.c_str());
  if (resolved.empty()) {
    Log(u"DLLPATH outside the set-up folder: %s", value.c_str());
    return false;
  }
  m_pszDeviceDataPath = resolved;
  return true;
}

void CTargetPrinter::ReleaseDeviceQuery() {
  if (m_pTsnBinder && m_hDeviceQuery) m_pTsnBinder->UnInit(m_hDeviceQuery);
  m_hDeviceQuery = nullptr;
  m_pTsnBinder.reset();
}

bool CTargetPrinter::GetValueFromDeviceUsingSNMP(const PrinterInstallRecord& install) {
  Log(u"%s start", u"CTargetPrinter::GetValueFromDeviceUsingSNMP");
  if (m_optionIds.empty()) return true;
  if (m_optionTypes.size() < m_optionIds.size()) return false;
  const std::u16string_view device = View(install.deviceName);
  const int transport = device.find(u"-IPv6") != std::u16string_view::npos ? ZPH_TRANSPORT_IPV6 : ZPH_TRANSPORT_IPV4;

  if (!m_pTsnBinder) m_pTsnBinder = std::make_unique<CTsnDll>(m_pszDeviceQueryPath);
  const std::int32_t init = m_pTsnBinder->Init(&m_hDeviceQuery);
  if (!m_pTsnBinder->IsLoaded()) {
    Log(u"Cannot load the device query library %s", m_pszDeviceQueryPath.c_str());
    ReleaseDeviceQuery();
    return false;
  }
  if (init != ZPH_OK) {
    Log(u"Cannot init Tamsin dll");
    ReleaseDeviceQuery();
    return false;
  }
  Log(u"value: %d", m_nDeviceInitTimeout);
  if (m_nDeviceInitTimeout == 0) {
    ReleaseDeviceQuery();
    return false;
  }
  const std::string community = Ansi(View(install.community));
  if (install.snmpMode) {
    m_pTsnBinder->SetDefaultSecurity(ReadSnmpV3Credential());
  } else if (!community.empty()) {
    std::int32_t rc = m_pTsnBinder->CommandString(m_hDeviceQuery, "CmdSetCommunityGetOption", community.c_str());
    Log(u"value: %d", rc);
    if (rc != ZPH_OK) {
      ReleaseDeviceQuery();
      return false;
    }
  }
  Log(u"InitDeviceEx Start");
  const std::string address = Ansi(View(install.ipAddress));
  std::int32_t rc = m_pTsnBinder->InitDeviceEx(m_hDeviceQuery, address.c_str(), transport,
                                            static_cast<int>(install.snmpMode), m_pTsnBinder->Security(),
                                            static_cast<std::uint32_t>(m_nDeviceInitTimeout),
                                            static_cast<std::uint32_t>(m_pTsnBinder->RetryCount()));
  Log(u"InitDeviceEx end");
  Log(u"value: %d", rc);
  if (rc != ZPH_OK) {
    ReleaseDeviceQuery();
    return false;
  }
  rc = m_pTsnBinder->RefreshOptions(m_hDeviceQuery);
  Log(u"RefreshOptions error code: %d", rc);
  if (rc != ZPH_OK) {
    ReleaseDeviceQuery();
    return false;
  }

  m_optionValues.clear();
  for (size_t i = 0; i < m_optionIds.size(); ++i) {
    const std::u16string name = OptionName(m_optionIds[i]);
    if (name.empty()) {
      ReleaseDeviceQuery();
      return false;
    }
    const std::string option = Ansi(name);
    std::string text;
    char buffer[ZPH_OPTION_TEXT_SIZE] = {};
    std::int32_t code = m_pTsnBinder->GetOptionValueString(m_hDeviceQuery, option.c_str(), 0, buffer);
    if (code == ZPH_OK) {
      text = buffer;
      m_optionTypes[i] = 3;
    }
    // Not served as text: the number and switch forms, in this order.
    auto attempt = [&](auto value, auto getter, DWORD type) {
      if (code != ZPH_E_UNSUPPORTED) return;
      code = (m_pTsnBinder.get()->*getter)(m_hDeviceQuery, option.c_str(), 0, &value);
      if (code != ZPH_OK) return;
      text = type == 1 ? (value ? "1" : "0") : std::to_string(value);
      m_optionTypes[i] = type;
    };
    attempt(std::int32_t{0}, &CTsnDll::GetOptionValueInteger, 2);
    attempt(std::int16_t{0}, &CTsnDll::GetOptionValueBoolean, 1);
    attempt(std::uint32_t{0}, &CTsnDll::GetOptionValueUInteger, 4);
    std::u16string wide(text.begin(), text.end());
    m_optionValues.push_back(wide);
    if (code == ZPH_OK)
      Log(u"%d. (Type=%d)\t%s = %s", static_cast<int>(i + 1), static_cast<int>(m_optionTypes[i]), name.c_str(),
          wide.c_str());
    else
      Log(u"%d. (Type=%d)\t%s = EMPTY (Errorcode=%d)", static_cast<int>(i + 1), static_cast<int>(m_optionTypes[i]),
          name.c_str(), static_cast<int>(code));
  }
  Log(u"%s end", u"CTargetPrinter::GetValueFromDeviceUsingSNMP");
  ReleaseDeviceQuery();
  return true;
}

DWORD CTargetPrinter::OpenStore(CDdmDll& ddm, const CreatedPrinterRecord& printer, bool special_for_ps) {
  if (!LoadDeviceDataPath() || !ddm.Load(m_pszDeviceDataPath.c_str())) return 0;
  DWORD store = 0;
  if (special_for_ps && IsPostScript(printer.kind)) {
    DWORD one = 1;
    store = ddm.InitializeExWSpecialOne(printer.printerName, 0, &one);
  } else {
    store = ddm.InitializeExW(printer.printerName, 0);
  }
  if (!store) ddm.Free();
  return store;
}

bool CTargetPrinter::WriteDeviceOptions(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer) {
  if (m_optionIds.empty()) return true;
  if (m_optionValues.size() < m_optionIds.size() || m_optionTypes.size() < m_optionIds.size()) return false;
  CDdmDll ddm;
  DWORD store = OpenStore(ddm, printer, false);
  if (!store) return false;
  bool changed = false;
  for (size_t i = 0; i < m_optionIds.size(); ++i) {
    const DWORD id = m_optionIds[i];
    if ((id & 0xFFFF) == 0 || m_optionValues[i].empty() || m_optionTypes[i] == 0) continue;
    DWORD rc = 0;
    if (m_optionTypes[i] == 3) {
      rc = SetText(ddm, store, id, m_optionValues[i]);
    } else {
      std::string digits(m_optionValues[i].begin(), m_optionValues[i].end());
      rc = ddm.SetValue(store, id, MapOptionValue(id, std::strtol(digits.c_str(), nullptr, 10)));
    }
    if (rc == 1) changed = true;
  }
  if (ddm.SetValue(store, kItemSnmpMode, install.snmpMode) == 1 &&
      SetText(ddm, store, kItemIpAddress, View(install.ipAddress)) == 1 &&
      SetText(ddm, store, kItemCommunity, View(install.community)) == 1)
    changed = true;
  bool ok = changed && ddm.SaveData(store) == 1;
  ddm.Termination(store);
  return ok;
}

bool CTargetPrinter::ApplyInstallerSideOptions(const PrinterInstallRecord& install,
                                               const CreatedPrinterRecord& printer) {
  bool ok = GetValueFromDeviceUsingSNMP(install) && WriteDeviceOptions(install, printer);
  return install.ignoreOptionTransfer ? true : ok;
}

bool CTargetPrinter::ApplyDriverSideOptions(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer) {
  if (install.portType == 2) return true;
  CDdmDll ddm;
  DWORD store = OpenStore(ddm, printer, true);
  if (!store) return false;
  ddm.SetValue(store, kItemSnmpMode, install.snmpMode);
  const std::string community = Ansi(View(install.community));
  bool ok = ddm.UpdateDeviceOptions(store, "", community.c_str()) == 1;
  ddm.Termination(store);
  return ok;
}

bool CTargetPrinter::WriteFaxItems(const CreatedPrinterRecord& printer) {
  CDdmDll ddm;
  DWORD store = OpenStore(ddm, printer, false);
  if (!store) return false;
  bool ok = ddm.SetValue(store, kItemFaxPresent, 1) == 1;
  if (ok && printer.faxSettingMode == 3)
    ok = ddm.SetValue(store, kItemFaxMode3, 1) == 1 && SetText(ddm, store, kItemFaxText, View(printer.faxSettingText)) == 1;
  if (ok) ok = ddm.SaveData(store) == 1;
  return ddm.Termination(store) == 1 && ok;
}

bool CTargetPrinter::ApplyDefaultDuplex(const CreatedPrinterRecord& printer) {
  if (m_nDefaultDuplexMode == 0) return true;
  CDdmDll ddm;
  DWORD store = OpenStore(ddm, printer, true);
  if (!store) return false;
  const DWORD wanted = m_nDefaultDuplexMode == 1 ? 1 : m_nDefaultDuplexMode == 3 ? 3 : 2;
  DWORD current = 0;
  if (ddm.GetValue(store, kItemDuplex, &current) != 1) current = static_cast<DWORD>(-1);
  if (current != wanted && (ddm.SetValue(store, kItemDuplex, wanted) != 1 || ddm.SaveData(store) != 1)) {
    ddm.Termination(store);
    return false;
  }
  return ddm.Termination(store) == 1;
}
