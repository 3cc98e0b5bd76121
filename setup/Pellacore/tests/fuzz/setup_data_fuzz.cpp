// Fuzz entry for the installer's set-up data: the input written as the
// program's language file and as its set-up INI, then read as the start-up
// reads them.
#include <cstdint>
#include <memory>

#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/modules.h"

namespace {

bool WriteAll(const WCHAR* path, const uint8_t* data, size_t size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    CreateDirectoryW(u"C:\\Fuzz", nullptr);
    pal::testing::SetExecutablePath(u"C:\\Fuzz\\setuphost.exe");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return true;
  }();
  (void)ready;
  // The first byte chooses the reader, so that each input costs one file.
  const bool language = size > 0 && (data[0] & 1) == 0;
  if (language && WriteAll(u"C:\\Fuzz\\setuphost.xml", data, size)) {
    LoadLanguageTables(u"C:\\Fuzz\\setuphost.xml", FALSE);
    for (const LanguageRecord& record : MainLanguageTable()) {
      if (record.langId == 0) __builtin_trap();
      for (const auto& [key, text] : record.entries)
        if (key.empty() || text.empty()) __builtin_trap();
      if (!record.entries.empty()) GetLocalizedString(record.langId, record.entries.front().first, 0);
    }
    MainLanguageTable().clear();
  }
  if (!language && WriteAll(u"C:\\Fuzz\\setuphost.ini", data, size)) {
    gINIFile = std::make_unique<CSetupIni>();
    if (LoadGeneralSettings()) {
      for (const auto& [key, model] : gINIFile->m_mapModels)
        if (model.m_nDriverCount < 0 || model.m_vecManualPath.size() != 8) __builtin_trap();
    }
    gINIFile.reset();
  }
  return 0;
}
