#include "EngineClientStep.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SetupDataStep.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return pal::ToUtf8(text); }

// A Get of a title-only request through the reply-size protocol, read as an
// info list; false when the engine gives no reply of that kind.
bool AskList(CEngineGate& gate, const char16_t* title, std::vector<std::u16string>& items) {
  const std::u16string request = TitleOnlyRequest(title);
  std::u16string reply = AskForReply([&](WCHAR* b, DWORD s, DWORD* n) { return gate.Get(request.c_str(), b, s, n); });
  return !reply.empty() && ReadInfoList(reply.c_str(), items);
}

// The start-up's engine filters: models the engine does not list, then
// models none of whose drivers the engine offers, then the groups.
void FilterByEngine(CEngineGate& gate) {
  std::vector<std::u16string> models;
  if (!AskList(gate, u"Model List", models)) {
    std::printf("  Model List:   no answer from the engine; the set-up INI's models stay\n");
    return;
  }
  if (models.empty()) {
    std::printf("  Model List:   empty; the set-up INI's models stay\n");
    return;
  }
  std::printf("  Model List:   %zu models\n", models.size());
  DropUnsupportedModels(models);
  std::vector<std::u16string> unsupported;
  for (const auto& [key, model] : gINIFile->m_mapModels) {
    DeviceRecord device{};
    CopyToField(device.m_szModelName, key);
    std::u16string target;
    // Before any search the engine has no printer to choose, so it keeps
    // the model unchecked, as the installer's start-up does.
    if (!BuildTargetInfoXml(device, target) || gate.SetTarget(target.c_str(), nullptr, 0, nullptr) != 1) {
      std::printf("  PDL List of %s: not asked, no printer chosen; the model stays\n", Utf8(key).c_str());
      continue;
    }
    std::vector<std::u16string> pdls;
    AskList(gate, u"PDL List", pdls);
    std::printf("  PDL List of %s: %zu drivers\n", Utf8(key).c_str(), pdls.size());
    if (!ModelSupportsAnyPdl(key, pdls)) unsupported.push_back(key);
  }
  for (const auto& key : unsupported) {
    gINIFile->m_mapModels.erase(key);
    std::erase_if(models, [&](const std::u16string& m) { return setup_ini::EqualsNoCase(m, key); });
  }
  if (!models.empty()) gCommonINIFile->FilterModelGroups(models, gINIFile->m_strSupportManufacturer);
}

}  // namespace

bool RunEngineClientStep(const fs::path& samples) {
  std::printf("Engine client of the installer\n");
  const bool loaded = OpenInstallerMedia(samples);
  const fs::path media = fs::path(pal::Root()) / "drive_c" / "Media";
  fs::copy_file(ENGINEGATE_MODULE_PATH, media / "Setup" / "enginegate.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(SETUPENGINE_MODULE_PATH, media / "Setup" / "ComDLL" / "setupengine.dll",
                fs::copy_options::overwrite_existing);
  if (loaded) {
    const LANGID lang = 1033;
    gCommonINIFile = std::make_unique<CCommonIni>();
    gCommonINIFile->m_strIniPath = gINIFile->m_strIniPath;
    gCommonINIFile->m_strOtherModelName = GetLocalizedString(lang, u"IDS_TEXT_OTHER_MODEL", IDS_TEXT_OTHER_MODEL);
    gCommonINIFile->m_strModelNoneText = GetLocalizedString(lang, u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE);
    LoadCommonIni();
    std::printf("  common INI:   error code %d, %zu groups\n", gCommonINIFile->GetErrorCode(),
                gCommonINIFile->m_vecGroups.size());
    {
      CEngineGate gate;
      std::printf("  Initialize:   %s\n", gate.Initialize() ? "TRUE" : "FALSE");
      std::u16string language;
      if (BuildInstallationLanguageRequest(lang, language)) gate.Set(language.c_str());
      FilterByEngine(gate);
      gate.Terminate();
      if (gate.GatewayModule()) FreeLibrary(gate.GatewayModule());
      std::ifstream log(media / "Setup" / "log" / "setuphost.log");
      size_t lines = 0;
      for (std::string line; std::getline(log, line);) ++lines;
      std::printf("  installer log: %zu lines (%s)\n", lines, Utf8(gate.LogPath()).c_str());
    }
    for (const auto& group : gCommonINIFile->m_vecGroups) {
      std::string members;
      for (const auto& m : group.m_vecMembers) members += (members.empty() ? "" : ", ") + Utf8(m);
      std::printf("  group %d %s: %s\n", group.m_nOrder, Utf8(group.m_strName).c_str(), members.c_str());
    }
    gCommonINIFile.reset();
  }
  CloseInstallerMedia();
  return loaded;
}

}  // namespace mainjob
