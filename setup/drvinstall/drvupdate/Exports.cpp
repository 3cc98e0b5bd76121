// The exports of drvupdate.dll. The library's one object lives from load to
// unload; each export forwards to it and no exception leaves the library.
#include "Install.h"
#include "LibraryObject.h"
#include "pal/export.h"
#include "pal/system.h"

// A 32-bit library of the installer's engine.
PAL_WOW64_MODULE();

namespace {

// The object is made when the library is loaded.
[[maybe_unused]] const bool kCreatedAtLoad = LibraryObject<CInstall>() != nullptr;

template <typename R, typename Body>
R Guarded(R failure, Body body) {
  return GuardedCall<CInstall>(failure, body);
}

}  // namespace

PAL_EXPORT BOOL RegisterINFFile(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key) {
  return Guarded<BOOL>(FALSE, [&](CInstall& i) { return i.RegisterINFFile(ini_path, section, kind_key); });
}

PAL_EXPORT BOOL RegisterPrinterDriver(LPCWSTR ini_path, LPCWSTR section, DWORD unused) {
  return Guarded<BOOL>(FALSE, [&](CInstall& i) { return i.RegisterPrinterDriver(ini_path, section, unused); });
}

PAL_EXPORT BOOL IsExistPrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older) {
  return Guarded<BOOL>(FALSE, [&](CInstall& i) { return i.IsExistPrinterDriver(ini_path, section, kind_key, older); });
}

PAL_EXPORT INT UpdatePrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD environments,
                                   DWORD* installed) {
  return Guarded<INT>(UPDATE_NO_STORE_COPY, [&](CInstall& i) {
    return i.UpdatePrinterDriver(ini_path, section, kind_key, environments, installed);
  });
}
