// The WPS static-PIN search of EnumTarget: the first model of the engine's
// model list that a Windows Connect Now printer answers to becomes the one
// target of the search.
#include "engine/CommunicationIml.h"
#include "wcn/WcnProfile.h"

INT CCommunicationIml::SearchWpsTarget() {
  // The PIN is a setting of the engine INI (PinDummy), else the default
  // PIN's setting; it is never written to the log.
  std::string pin = m_settings->pinDummy[0] ? std::string(m_settings->pinDummy) : std::string(m_settings->defaultWpsPin);
  for (const std::u16string& model : m_settings->modelNames) {
    g_wcn.wantedModel = model;
    if (SearchWcnDevice(pin.c_str()) != 0) continue;
    CTargetInfo found;
    found.macAddress = g_wcn.macText;
    found.model = g_wcn.manufacturer + u" " + g_wcn.modelName;
    found.selected = 0;
    found.connectionKind = kConnectionNetwork;
    m_targetRecords.push_back(std::move(found));
    return 1;
  }
  return 0;
}
