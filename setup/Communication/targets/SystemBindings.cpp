/*
 * Reaches two system facilities at run time, a library below the program's folder and the user's
 * country, and reports a failure through the handle or result.
 */
#include "targets/SystemBindings.h"

#include <string>

#include "pal/system.h"

void LoadIpQueryLibrary(HMODULE& handle) {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string folder(path, n < MAX_PATH ? n : 0);
  size_t slash = folder.rfind(u'\\');
  // Keeps the last backslash, so "C:\App\x.exe" gives "C:\App\" and the relative part can be
  // appended directly.
  folder.resize(slash == std::u16string::npos ? 0 : slash + 1);
  handle = LoadLibraryW((folder + u"ComDLL\\SubDLL\\ipquery.dll").c_str());
}

BOOL FreeIpQueryLibrary(HMODULE& handle) {
  if (!handle) return 0;
  BOOL freed = FreeLibrary(handle);
  // Cleared so that a second call returns 0 instead of freeing twice.
  handle = nullptr;
  return freed;
}

INT GetUserCountryId(INT& country) {
  using GetUserGeoIdFn = GEOID (*)(GEOCLASS);
  GEOID id = GEOID_NOT_AVAILABLE;
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (kernel) {
    auto fn = reinterpret_cast<GetUserGeoIdFn>(GetProcAddress(kernel, "GetUserGeoID"));
    if (fn) id = fn(GEOCLASS_NATION);
    FreeLibrary(kernel);
  }
  country = static_cast<INT>(id);
  return id != GEOID_NOT_AVAILABLE ? 1 : 0;
}
