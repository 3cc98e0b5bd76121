// The Get requests: the lists the installer offers the user (models, drivers,
// panel languages, wireless and IP modes, fax choices), the printer's current
// fax settings, the wireless connection test's result and the PC's wireless
// profile.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/CommunicationIml.h"
#include "engine/EngineReply.h"
#include "pal/com.h"
#include "pjl/FaxSettings.h"
#include "pjl/WirelessSettings.h"
#include "targets/SystemBindings.h"
#include "wcn/WcnProfile.h"

namespace {

// The drivers in the order the installer lists them; a PostScript model has
// one entry whether its driver is the colour or the mono one.
struct PdlName {
  const char16_t* name;
  DWORD kind;
  const WCHAR (ModelInfo::*field)[kModelFieldChars];
  const WCHAR (ModelInfo::*other)[kModelFieldChars];
};
constexpr std::array<PdlName, 11> kPdlNames{{
    {u"TIFF", kPdlTiff, &ModelInfo::tiff, nullptr},
    {u"HB", kPdlHb, &ModelInfo::hb, nullptr},
    {u"PCL", kPdlPcl, &ModelInfo::pcl, nullptr},
    {u"FAX", kPdlFax, &ModelInfo::fax, nullptr},
    {u"OSTREL", kPdlOstrel, &ModelInfo::ostrel, nullptr},
    {u"OLOREN", kPdlOloren, &ModelInfo::oloren, nullptr},
    {u"PCL_V4", kPdlV4, &ModelInfo::pclV4, nullptr},
    {u"PS_J2", kPdlPsJ2, &ModelInfo::psJ2, nullptr},
    {u"PS_H2", kPdlPsH2, &ModelInfo::psH2, nullptr},
    {u"PS_H3", kPdlPsH3, &ModelInfo::psH3, nullptr},
    {u"PS_COLOR", kPdlPs, &ModelInfo::psColor, &ModelInfo::psMono},
}};

DWORD DriverKindsOf(const ModelInfo& model) {
  DWORD kinds = 0;
  for (const PdlName& pdl : kPdlNames) {
    if ((model.*pdl.field)[0] != u'\0' || (pdl.other && (model.*pdl.other)[0] != u'\0')) kinds |= pdl.kind;
  }
  return kinds;
}

}  // namespace

BOOL CCommunicationIml::GetPdlList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const std::map<std::u16string, ModelInfo>& models = m_printer->modelData.models;
  const std::u16string model = m_selectedDevice ? std::u16string(m_selectedDevice->model) : std::u16string();
  DWORD kinds = 0;
  if (!model.empty()) {
    // Looked up, never inserted: an unknown model must not turn up later in
    // "Model List" as an empty entry of the map.
    const auto found = models.find(model);
    if (found != models.end()) kinds = DriverKindsOf(found->second);
  } else {
    for (const auto& entry : models) kinds |= DriverKindsOf(entry.second);
  }
  std::vector<std::u16string> names;
  for (const PdlName& pdl : kPdlNames) {
    if (kinds & pdl.kind) names.emplace_back(pdl.name);
  }
  std::u16string answer;
  if (!BuildInfoDocument(names, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetModelList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  // Until the installer has chosen its language the driver INI read at
  // start-up may be the wrong one, so the engine INI's names stand in.
  std::vector<std::u16string> names;
  if (m_installLanguageSet) {
    for (const auto& entry : m_printer->modelData.models) names.push_back(entry.first);
  } else {
    names = m_settings->modelNames;
  }
  std::u16string answer;
  if (!BuildInfoDocument(names, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

namespace {

BOOL AnswerList(BOOL (*build)(const std::vector<INT>&, std::u16string&), const std::vector<INT>& values, WCHAR* pData,
                DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::u16string answer;
  if (!build(values, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

DWORD AnswerBytes(const std::u16string& answer) {
  return static_cast<DWORD>((answer.size() + 1) * 2);
}

}  // namespace

BOOL CCommunicationIml::GetPanelLanguageList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::u16string answer;
  if (!BuildPanelLanguageList(m_connection.supportInfo->panelLanguages, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetWirelessProtocolList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const INT codes[4] = {1, 2, 3, 4};
  std::u16string answer;
  if (!BuildWirelessProtocolList(codes, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetIpModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const INT codes[3] = {1, 2, 3};
  std::u16string answer;
  if (!BuildIpModeList(codes, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetIpv4ModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const INT codes[3] = {1, 2, 3};
  std::u16string answer;
  if (!BuildIpv4ModeList(codes, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetFaxCountryList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return AnswerList(BuildFaxCountryList, m_connection.supportInfo->faxCountries, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetFaxLineTypeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return AnswerList(BuildFaxLineTypeList, m_connection.supportInfo->faxLineTypes, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetFaxTonePulseList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return AnswerList(BuildFaxTonePulseList, m_connection.supportInfo->faxTonePulse, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetFaxReceiveModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return AnswerList(BuildFaxReceiveModeList, m_connection.supportInfo->faxReceiveModes, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetFaxDrpdPatternList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return AnswerList(BuildFaxDrpdPatternList, m_connection.supportInfo->faxDrpdPatterns, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetCurrentFaxSettings(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const CDeviceSupportInfo& support = *m_connection.supportInfo;
  FaxSettingsRecord defaults{};
  BuildFaxDefaults(m_settings.get(), &support, &defaults);
  INT nation = -1;
  if (GetUserCountryId(nation) &&
      std::find(support.faxCountries.begin(), support.faxCountries.end(), nation) != support.faxCountries.end())
    defaults.country = nation;
  FillFaxNames(&defaults);
  std::u16string fallback;
  if (!BuildFaxSettingsDocument(defaults, fallback)) return FALSE;

  // TRUE only for the printer's own values; the defaults are written with
  // FALSE so that the installer can tell the two apart.
  std::u16string answer = fallback;
  BOOL result = FALSE;
  if (m_currentTarget && QueryPrinterFaxSettings(m_currentTarget, defaults, support)) {
    std::u16string printer;
    if (BuildFaxSettingsDocument(m_currentTarget->fax, printer)) {
      answer = std::move(printer);
      result = TRUE;
    }
  }
  *pcbNeeded = std::max(AnswerBytes(answer), AnswerBytes(fallback));
  if (!pData) return FALSE;
  if (*pcbNeeded <= cbBufferSize) {
    std::memcpy(pData, answer.c_str(), AnswerBytes(answer));
    return result;
  }
  if (AnswerBytes(fallback) <= cbBufferSize) std::memcpy(pData, fallback.c_str(), AnswerBytes(fallback));
  return FALSE;
}

BOOL CCommunicationIml::GetWirelessConnectTestResult(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  // With no printer chosen nothing was tested: the status poll would answer
  // 0 ("success") at once, so the answer is "not connected" instead.
  INT status = kPreWlNotConnected;
  if (m_currentTarget) {
    ResetPreWLParamsStatus();
    SendPreWLParamsCommandAndCheckResult();
    status = GetPreWLParamsStatus();
  }
  std::u16string answer;
  if (!BuildResultDocument(status, answer)) return FALSE;
  return HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
}

BOOL CCommunicationIml::GetAvailableWirelessProfile(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return FALSE;
  BOOL result = FALSE;
  // The PC's profile is looked for once; later requests reuse what was found.
  if (!m_profileFound) m_profileFound = bChecK_foundSSID();
  if (m_profileFound) {
    std::vector<std::u16string> names;
    if (!g_wcn.connectedProfile.empty()) names.push_back(g_wcn.connectedProfile);
    std::u16string answer;
    result = BuildInfoDocument(names, answer) && HandOutAnswer(answer, pData, cbBufferSize, pcbNeeded);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

BOOL CCommunicationIml::GetNoAnswer(WCHAR*, DWORD, DWORD*) {
  return FALSE;
}
