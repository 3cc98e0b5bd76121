/*
 * Reads and changes machine state for the installer's pages: registry values, the utility's INI
 * and bitmap resources. The .NET check lets the INI replace its built-in requirement, then
 * compares that with the registry through QueryHklmValue. SetWcnDisableUPnP and
 * RestoreWcnDisableUPnP work as a pair around one process-wide record: the first saves the old
 * value, the second puts it back and frees the record for the next pair. Bitmaps are kept in slots
 * of the application object, which must therefore exist.
 */
#include "app/SystemHelpers.h"

#include <mutex>
#include <vector>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "ini/SetupIni.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/resources.h"
#include "pal/system.h"

namespace {

constexpr const char16_t* kWcnKey = u"SYSTEM\\CurrentControlSet\\services\\wcncsvc\\Parameters";
constexpr const char16_t* kWcnValue = u"DisableUPnP";
constexpr const char16_t* kNetClientKey = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
constexpr const char16_t* kNetFullKey = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full";
constexpr DWORD kRequiredRelease = 379893;

// What SetWcnDisableUPnP found, for RestoreWcnDisableUPnP.
struct WcnBefore {
  std::mutex lock;
  bool saved = false;
  bool existed = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};
WcnBefore& Before() {
  static WcnBefore before;
  return before;
}

bool ReadDword(const char16_t* key, const char16_t* name, DWORD& value) {
  // The size goes in as 4 and must come back as 4. The type is tested as well, because the text
  // "1" with its terminator also fills 4 bytes.
  DWORD type = 0, size = sizeof value;
  return QueryHklmValue(key, name, &type, &value, &size) && type == REG_DWORD && size == sizeof value;
}

}  // namespace

void ReadNetFrameworkRequirement(std::u16string& version, DWORD& release) {
  if (!gINIFile || gINIFile->m_vecIntergratedUtilitySource.empty()) return;
  const std::u16string folder = UserLanguageEntry(gINIFile->m_vecIntergratedUtilitySource);
  const CPellacoreApp* app = GetPellacoreApp();
  const std::u16string dir = app ? app->m_strProgramDir : GetModuleDirectory();
  // The first two parts are joined without a separator, so the program folder must already end in
  // a backslash.
  const std::u16string path = dir + folder + u"\\" + gINIFile->m_strIntergratedUtilityIniFileName;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  version = ReadProfileString(CIniSection(path, u"NETFRAMEWORK"), u"Version", u"");
  release = static_cast<DWORD>(ReadProfileInt(CIniSection(path, u"NETFRAMEWORKCHECK"), u"Number", 0));
}

BOOL IsNetFramework4Installed(CPellacoreApp& app) {
  std::u16string version = u"4.5.2";
  DWORD release = kRequiredRelease;
  ReadNetFrameworkRequirement(version, release);
  app.m_strNetFrameworkVersion = version;
  if (!gINIFile || gINIFile->m_mapModels.empty() || !gINIFile->m_mapModels.begin()->second.m_bCheckNetFramework)
    return TRUE;
  // Both values must come from the same key, and either key is enough. With 379893 required,
  // Install 1 and Release 394802 pass, while Release 378389 does not.
  for (const char16_t* key : {kNetClientKey, kNetFullKey}) {
    DWORD install = 0, installed = 0;
    if (ReadDword(key, u"Install", install) && ReadDword(key, u"Release", installed) && installed >= release &&
        install == 1)
      return TRUE;
  }
  return FALSE;
}

BOOL QueryHklmValue(const std::u16string& subkey, const std::u16string& name, DWORD* type, void* data, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return FALSE;
  const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, type, static_cast<LPBYTE>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL SetWcnDisableUPnP() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, kWcnKey, &key) != ERROR_SUCCESS) return FALSE;
  WcnBefore& before = Before();
  {
    std::lock_guard guard(before.lock);
    // Only the state before the first of several calls is the one to put back.
    if (!before.saved) {
      DWORD type = 0, size = 0;
      // Asking without a buffer yields only the type and size; the data is then read into a buffer
      // of that size. A value of size 0 still counts as existing and skips the second read.
      before.existed = RegQueryValueExW(key, kWcnValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
      before.type = type;
      before.data.assign(size, 0);
      if (before.existed && size > 0 &&
          RegQueryValueExW(key, kWcnValue, nullptr, &type, before.data.data(), &size) != ERROR_SUCCESS)
        before.existed = false;
      before.saved = true;
    }
  }
  const DWORD on = 1;
  const LSTATUS status =
      RegSetValueExW(key, kWcnValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL RestoreWcnDisableUPnP() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, kWcnKey, &key) != ERROR_SUCCESS) return FALSE;
  WcnBefore& before = Before();
  std::lock_guard guard(before.lock);
  BOOL result = TRUE;
  if (before.saved) {
    if (before.existed) {
      result = RegSetValueExW(key, kWcnValue, 0, before.type, before.data.data(),
                              static_cast<DWORD>(before.data.size())) == ERROR_SUCCESS;
    } else if (RegQueryValueExW(key, kWcnValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      // Reached only when the value is there now; one that is already gone needs no deletion, and
      // the result stays TRUE.
      result = RegDeleteValueW(key, kWcnValue) == ERROR_SUCCESS;
    }
    // Without this the next SetWcnDisableUPnP would keep the old record, and a second restore
    // would write it again.
    before.saved = false;
  }
  RegCloseKey(key);
  return result;
}

HBITMAP LoadCachedBitmap(UINT id, int width, int height) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || id == 0) return nullptr;
  std::pair<DWORD, HBITMAP>* free = nullptr;
  for (auto& slot : app->m_bitmapCache) {
    if (slot.first == id) return slot.second;
    // The search goes on past the first empty slot, since the id may lie in a later one. Id 0
    // marks an empty slot and is refused above.
    if (!free && slot.first == 0) free = &slot;
  }
  // With every slot taken nothing is loaded, so nothing is left unowned.
  if (!free) return nullptr;
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, width, height, LR_COLOR));
  if (!bitmap) return nullptr;
  *free = {id, bitmap};
  // The handle stays in its slot, so a caller that deleted it would leave later callers with a
  // dead one.
  return bitmap;
}
