// Printer drivers: a driver is a set of files in the driver folder and its
// record in the registry, which names the files without their folder.
#include <system_error>

#include "pal/paths.h"
#include "pal/strings.h"
#include "spooler_internal.h"

using namespace pal::spooler;
using pal::RegKey;

namespace {

struct DriverRecord {
  std::u16string name, driver, data, config, help, monitor, datatype;
  std::vector<std::u16string> dependent;
  DWORD version = 3;
};

std::u16string FileName(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string FullPath(const std::u16string& file) {
  return file.empty() ? std::u16string() : std::u16string(kDriverFiles) + u"\\" + file;
}

std::optional<DriverRecord> ReadDriver(std::u16string_view name) {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, std::u16string(kDriversKey) + u"\\" + std::u16string(name), KEY_READ, key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  DriverRecord d;
  d.name = std::u16string(name);
  d.driver = key.GetString(u"Driver").value_or(u"");
  d.data = key.GetString(u"Data File").value_or(u"");
  d.config = key.GetString(u"Configuration File").value_or(u"");
  d.help = key.GetString(u"Help File").value_or(u"");
  d.monitor = key.GetString(u"Monitor").value_or(u"");
  d.datatype = key.GetString(u"Datatype").value_or(u"");
  d.dependent = key.GetMultiString(u"Dependent Files").value_or(std::vector<std::u16string>());
  d.version = key.GetDword(u"Version").value_or(3);
  return d;
}

size_t DriverInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(DRIVER_INFO_1W);
    case 2: return sizeof(DRIVER_INFO_2W);
    case 3: return sizeof(DRIVER_INFO_3W);
    default: return 0;
  }
}

void FillDriver(Packer& p, BYTE* slot, DWORD level, const DriverRecord& d) {
  if (level == 1) {
    DRIVER_INFO_1W i{p.String(d.name)};
    Store(slot, i);
    return;
  }
  DRIVER_INFO_3W i{};
  i.cVersion = d.version;
  i.pName = p.String(d.name);
  i.pEnvironment = p.String(kEnvironment);
  i.pDriverPath = p.String(FullPath(d.driver));
  i.pDataFile = p.String(FullPath(d.data));
  i.pConfigFile = p.String(FullPath(d.config));
  if (level == 2) {
    DRIVER_INFO_2W two{i.cVersion, i.pName, i.pEnvironment, i.pDriverPath, i.pDataFile, i.pConfigFile};
    Store(slot, two);
    return;
  }
  i.pHelpFile = p.OptString(FullPath(d.help));
  std::vector<std::u16string> full;
  for (auto& f : d.dependent) full.push_back(FullPath(f));
  i.pDependentFiles = full.empty() ? nullptr : p.MultiString(full);
  i.pMonitorName = p.OptString(d.monitor);
  i.pDefaultDataType = p.OptString(d.datatype);
  Store(slot, i);
}

bool KnownEnvironment(LPWSTR environment) {
  std::u16string_view e = pal::WideView(environment);
  return e.empty() || e == kEnvironment;
}

// Brings one file of a driver into the driver folder: a full path is
// copied there, a bare name must be there already.
bool InstallFile(std::u16string_view given, DWORD flags, DWORD* error) {
  if (given.empty()) return true;
  std::u16string name = FileName(given);
  std::optional<std::filesystem::path> target = pal::ToLinuxPath(FullPath(name));
  if (!target) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::error_code ec;
  if (name.size() != given.size()) {
    std::optional<std::filesystem::path> source = pal::ToLinuxPath(given);
    if (!source || !std::filesystem::is_regular_file(*source, ec)) {
      *error = ERROR_FILE_NOT_FOUND;
      return false;
    }
    std::filesystem::create_directories(target->parent_path(), ec);
    if (std::filesystem::exists(*target, ec) && std::filesystem::equivalent(*source, *target, ec)) return true;
    bool newer_only = (flags & APD_COPY_NEW_FILES) && !(flags & APD_COPY_ALL_FILES);
    if (newer_only && std::filesystem::exists(*target, ec) &&
        std::filesystem::last_write_time(*target, ec) >= std::filesystem::last_write_time(*source, ec))
      return true;
    if (!std::filesystem::copy_file(*source, *target, std::filesystem::copy_options::overwrite_existing, ec)) {
      *error = ERROR_ACCESS_DENIED;
      return false;
    }
    return true;
  }
  if (!std::filesystem::is_regular_file(*target, ec)) {
    *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  return true;
}

}  // namespace

PAL_EXPORT BOOL AddPrinterDriverExW(LPWSTR, DWORD level, LPBYTE info, DWORD copy_flags) {
  try {
    if (level != 2 && level != 3) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DRIVER_INFO_3W in{};
    std::memcpy(&in, info, level == 3 ? sizeof(DRIVER_INFO_3W) : sizeof(DRIVER_INFO_2W));
    if (!in.pName || !*in.pName || !in.pDriverPath || !in.pDataFile || !in.pConfigFile) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!KnownEnvironment(in.pEnvironment)) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    std::vector<std::u16string> dependent;
    for (const WCHAR* p = in.pDependentFiles; p && *p; p += pal::WideLength(p) + 1) dependent.emplace_back(p);

    std::lock_guard lock(Lock());
    DWORD error = ERROR_SUCCESS;
    for (LPCWSTR f : {in.pDriverPath, in.pDataFile, in.pConfigFile, in.pHelpFile})
      if (f && !InstallFile(pal::WideView(f), copy_flags, &error)) {
        SetLastError(error);
        return FALSE;
      }
    for (auto& f : dependent)
      if (!InstallFile(f, copy_flags, &error)) {
        SetLastError(error);
        return FALSE;
      }
    RegKey key;
    if (LSTATUS st = RegKey::Create(HKEY_LOCAL_MACHINE, std::u16string(kDriversKey) + u"\\" + std::u16string(pal::WideView(in.pName)),
                                    KEY_ALL_ACCESS, key);
        st != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(st));
      return FALSE;
    }
    std::vector<std::u16string> names;
    for (auto& f : dependent) names.push_back(FileName(f));
    key.SetString(u"Driver", FileName(pal::WideView(in.pDriverPath)));
    key.SetString(u"Data File", FileName(pal::WideView(in.pDataFile)));
    key.SetString(u"Configuration File", FileName(pal::WideView(in.pConfigFile)));
    key.SetString(u"Help File", FileName(pal::WideView(in.pHelpFile)));
    key.SetMultiString(u"Dependent Files", names);
    key.SetString(u"Monitor", pal::WideView(in.pMonitorName));
    key.SetString(u"Datatype", pal::WideView(in.pDefaultDataType));
    key.SetDword(u"Version", 3);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed) {
  try {
    std::lock_guard lock(Lock());
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!needed) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!DriverInfoSize(level)) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!KnownEnvironment(environment)) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    std::optional<DriverRecord> d = r ? ReadDriver(r->driver) : std::nullopt;
    if (!d) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return FALSE;
    }
    return FillBuffer(DriverInfoSize(level), 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillDriver(p, slot, level, *d); });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL EnumPrinterDriversW(LPWSTR, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                    LPDWORD needed, LPDWORD returned) {
  try {
    if (!needed || !returned) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *needed = *returned = 0;
    if (!DriverInfoSize(level)) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!KnownEnvironment(environment)) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    std::lock_guard lock(Lock());
    std::vector<DriverRecord> drivers;
    RegKey key;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, kDriversKey, KEY_READ, key) == ERROR_SUCCESS)
      for (auto& n : key.SubKeyNames())
        if (auto d = ReadDriver(n)) drivers.push_back(std::move(*d));
    return FillBuffer(DriverInfoSize(level), drivers.size(), buffer, size, needed, returned,
                      [&](Packer& p, BYTE* slot, size_t i) { FillDriver(p, slot, level, drivers[i]); });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL GetPrinterDriverDirectoryW(LPWSTR, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                           LPDWORD needed) {
  try {
    if (!needed) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!KnownEnvironment(environment)) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    std::u16string folder = kDriverFolder;
    if (auto linux_path = pal::ToLinuxPath(kDriverFiles)) {
      std::error_code ec;
      std::filesystem::create_directories(*linux_path, ec);
    }
    DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
    *needed = bytes;
    if (!buffer || size < bytes) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(buffer, folder.c_str(), bytes);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
