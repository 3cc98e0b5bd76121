#include "app/EngineFilter.h"

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"

std::u16string AskEngine(CEngineGate& gate, const std::u16string& request) {
  DWORD needed = 0;
  if (gate.Get(request.c_str(), nullptr, 0, &needed) || needed == 0) return {};
  const DWORD size = needed + 2;
  std::u16string buffer(size / sizeof(WCHAR) + 1, u'\0');
  if (!gate.Get(request.c_str(), buffer.data(), size, &needed)) return {};
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  return buffer;
}

namespace {

bool AskList(CEngineGate& gate, const char16_t* title, std::vector<std::u16string>& items) {
  const std::u16string reply = AskEngine(gate, TitleOnlyRequest(title));
  return !reply.empty() && ReadInfoList(reply.c_str(), items);
}

}  // namespace

EngineFilterReport FilterByEngine(CEngineGate& gate) {
  EngineFilterReport report;
  if (!gINIFile) return report;
  std::vector<std::u16string>& models = report.engineModels;
  report.modelListAnswered = AskList(gate, u"Model List", models);
  if (report.modelListAnswered) {
    if (!models.empty()) DropUnsupportedModels(models);
    std::vector<std::u16string> unsupported;
    for (const auto& [key, model] : gINIFile->m_mapModels) {
      EngineFilterReport::ModelCheck check;
      check.model = key;
      DeviceRecord device{};
      CopyToField(device.m_szModelName, key);
      std::u16string target;
      // Before any search the engine may have no printer to choose: the
      // model then stays unchecked.
      if (BuildTargetInfoXml(device, target) && gate.SetTarget(target.c_str(), nullptr, 0, nullptr) == 1) {
        check.asked = true;
        std::vector<std::u16string> pdls;
        AskList(gate, u"PDL List", pdls);
        check.pdlCount = pdls.size();
        if (!ModelSupportsAnyPdl(key, pdls)) {
          check.dropped = true;
          unsupported.push_back(key);
        }
      }
      report.checks.push_back(std::move(check));
    }
    for (const auto& key : unsupported) {
      gINIFile->m_mapModels.erase(key);
      std::erase_if(models, [&](const std::u16string& m) { return setup_ini::EqualsNoCase(m, key); });
    }
  }
  if (!gINIFile->m_mapModels.empty() && !models.empty() && gCommonINIFile)
    gCommonINIFile->FilterModelGroups(models, gINIFile->m_strSupportManufacturer);
  gINIFile->m_vecSupportModels.clear();
  for (const auto& [key, model] : gINIFile->m_mapModels) gINIFile->m_vecSupportModels.push_back(key);
  return report;
}
