// The Get lists of the printer models: the installer offers the models of
// "Model List" and, for the chosen printer, the drivers of "PDL List".
#include <array>

#include "engine/CommunicationIml.h"
#include "engine/EngineReply.h"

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
