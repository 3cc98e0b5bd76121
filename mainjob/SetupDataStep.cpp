/*
 * Copies the sample media under the sandbox root, loads the language tables and the set-up INI
 * from that copy, and prints the models and some localized texts. Opening fills process-wide state
 * (gINIFile, the two language tables, COM and the executable path), printing reads it, and closing
 * empties it again. Both runners therefore close after a failed open as well as after a good one.
 * Text stays UTF-16 until it is converted for printf.
 */
#include "SetupDataStep.h"

#include <cstdio>
#include <string>

#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

std::string Utf8(const std::u16string& text) { return pal::ToUtf8(text); }

// Walks the bits from the lowest up and joins their names with ", ": for kinds 5, bits 1 and 4 are
// named and bit 2 is skipped. With bit 31 set the shift ends at 0, which is always <= kinds, so
// the test for 0 is what stops the loop.
std::string PdlNames(DWORD kinds) {
  std::string names;
  for (DWORD bit = 1; bit != 0 && bit <= kinds; bit <<= 1) {
    if (!(kinds & bit)) continue;
    std::u16string name = bit == PDL_SCANNER ? u"scanner" : PdlIdToName(bit);
    names += (names.empty() ? "" : ", ") + Utf8(name);
  }
  return names.empty() ? "none" : names;
}

void PrintTexts(const char* who, const char* user) {
  pal::SetSetting("language", user);
  LANGID lang = ChooseUiLanguage(gINIFile->m_vecUiLangIds);
  std::printf("  %s user (language %s): user-interface language %u\n", who, user, lang);
  struct Text {
    const char16_t* key;
    UINT id;
  } texts[] = {{u"IDS_TITLE_APP", IDS_TITLE_APP},
               {u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", IDS_STATIC_DLG_TLT_SELECT_PRINTER},
               {u"IDS_BTN_NEXT", IDS_BTN_NEXT},
               {u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE},
               {u"MSG_START_ERROR", MSG_START_ERROR}};
  for (const auto& t : texts)
    std::printf("    %-34s %s\n", Utf8(t.key).c_str(), Utf8(GetLocalizedString(lang, t.key, t.id)).c_str());
}

}  // namespace

bool OpenInstallerMedia(const std::filesystem::path& samples) {
  const std::filesystem::path media = std::filesystem::path(pal::Root()) / "drive_c" / "Media";
  std::filesystem::create_directories(media);
  std::filesystem::copy(samples / "setup" / "Disk", media,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // The job plays the installer program on the media.
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
  LoadLanguageTables(u"C:\\Media\\Setup\\setuphost_uniq.xml", TRUE);
  // The object exists before loading and stays after a failure, which lets RunSetupDataStep print
  // the path of an INI that could not be read.
  gINIFile = std::make_unique<CSetupIni>();
  return LoadGeneralSettings();
}

void CloseInstallerMedia() {
  gINIFile.reset();
  MainLanguageTable().clear();
  OverrideLanguageTable().clear();
  CoUninitialize();
  pal::testing::SetExecutablePath(u"");
}

bool WithInstallerMedia(const std::filesystem::path& samples, const std::function<bool()>& step) {
  if (!OpenInstallerMedia(samples)) {
    std::printf("  the set-up data cannot be read\n");
    CloseInstallerMedia();
    return false;
  }
  const bool ok = step();
  CloseInstallerMedia();
  return ok;
}

bool RunSetupDataStep(const std::filesystem::path& samples) {
  std::printf("Set-up data of the installer\n");
  const bool loaded = OpenInstallerMedia(samples);
  if (!loaded) {
    std::printf("  the set-up INI %s cannot be read\n", Utf8(gINIFile->m_strIniPath).c_str());
  } else {
    std::printf("  set-up INI:   %s (version %d)\n", Utf8(gINIFile->m_strIniPath).c_str(), gINIFile->m_nVersion);
    for (const auto& [key, model] : gINIFile->m_mapModels) {
      std::printf("  model %s: drivers %s; QS selection %s; %zu programs\n", Utf8(key).c_str(),
                  PdlNames(model.m_dwPdl).c_str(), PdlNames(model.m_dwQsPdl).c_str(), model.m_vecSoftware.size());
    }
    PrintTexts("English", "1033");
    PrintTexts("Japanese", "1041");
    // CloseInstallerMedia does not touch the language setting PrintTexts wrote, so it is cleared
    // here.
    pal::SetSetting("language", std::nullopt);
  }
  CloseInstallerMedia();
  return loaded;
}

}  // namespace mainjob
