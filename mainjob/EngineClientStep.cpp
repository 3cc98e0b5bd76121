/*
 * Plays the installer's start-up against the engine modules on the sample media and prints what
 * the engine's answers leave of the model groups. The groups live in the global gCommonINIFile,
 * which takes its path from gINIFile and therefore needs the media opened first. FilterByEngine
 * asks through the gate, and its report is printed before the groups themselves. The gate is gone
 * before the groups are listed, and the global is released before the media is closed.
 */
#include "EngineClientStep.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SetupDataStep.h"
#include "app/EngineFilter.h"
#include "client/EngineGate.h"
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

// The start-up's engine filters, as the installer runs them, reported.
void FilterByEngineReported(CEngineGate& gate) {
  const EngineFilterReport report = FilterByEngine(gate);
  if (!report.modelListAnswered) {
    std::printf("  Model List:   no answer from the engine; the set-up INI's models stay\n");
    return;
  }
  // Both lists have to be empty for this message; a report with checks but no models is still
  // printed in full.
  if (report.engineModels.empty() && report.checks.empty()) {
    std::printf("  Model List:   empty; the set-up INI's models stay\n");
    return;
  }
  std::printf("  Model List:   %zu models\n", report.engineModels.size());
  for (const auto& check : report.checks) {
    if (!check.asked)
      std::printf("  PDL List of %s: not asked, no printer chosen; the model stays\n", Utf8(check.model).c_str());
    else
      std::printf("  PDL List of %s: %zu drivers%s\n", Utf8(check.model).c_str(), check.pdlCount,
                  check.dropped ? "; the model is dropped" : "");
  }
}

}  // namespace

bool RunEngineClientStep(const fs::path& samples) {
  std::printf("Engine client of the installer\n");
  const bool loaded = OpenInstallerMedia(samples);
  const fs::path media = fs::path(pal::Root()) / "drive_c" / "Media";
  // copy_file doesn't create folders, so the opened media must already contain Setup and
  // Setup\ComDLL. Both modules have to be in place before the gate is initialized.
  fs::copy_file(ENGINEGATE_MODULE_PATH, media / "Setup" / "enginegate.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(SETUPENGINE_MODULE_PATH, media / "Setup" / "ComDLL" / "setupengine.dll",
                fs::copy_options::overwrite_existing);
  if (loaded) {
    const LANGID lang = 1033;
    gCommonINIFile = std::make_unique<CCommonIni>();
    gCommonINIFile->m_strIniPath = gINIFile->m_strIniPath;
    // The localized texts are set before LoadCommonIni runs.
    gCommonINIFile->m_strOtherModelName = GetLocalizedString(lang, u"IDS_TEXT_OTHER_MODEL", IDS_TEXT_OTHER_MODEL);
    gCommonINIFile->m_strModelNoneText = GetLocalizedString(lang, u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE);
    LoadCommonIni();
    std::printf("  common INI:   error code %d, %zu groups\n", gCommonINIFile->GetErrorCode(),
                gCommonINIFile->m_vecGroups.size());
    {
      CEngineGate gate;
      std::printf("  Initialize:   %s\n", gate.Initialize() ? "TRUE" : "FALSE");
      std::u16string language;
      // The language goes to the engine before the filters ask anything, and is left out if no
      // request could be built for it.
      if (BuildInstallationLanguageRequest(lang, language)) gate.Set(language.c_str());
      FilterByEngineReported(gate);
      gate.Terminate();
      // The module is unloaded only after Terminate, the last call that may need its code.
      if (gate.GatewayModule()) FreeLibrary(gate.GatewayModule());
      std::ifstream log(media / "Setup" / "log" / "setuphost.log");
      size_t lines = 0;
      // A log that can't be opened counts as 0 lines.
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
  // Only unreadable set-up data makes the step fail; an engine that gives no answer shows in the
  // printed lines alone.
  return loaded;
}

}  // namespace mainjob
