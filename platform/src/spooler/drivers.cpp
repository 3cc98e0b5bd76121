// Printer drivers: a driver is a set of files in the driver folder and its
// record in the registry, which names the files without their folder.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "driver_places.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "spooler_internal.h"

using namespace pal::spooler;
using pal::RegKey;

namespace {

struct DriverRecord {
  const DriverPlace* place = &RunningPlace();
  std::u16string name, driver, data, config, help, monitor, datatype;
  std::vector<std::u16string> dependent;
  DWORD version = 3;
};

std::u16string FileName(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string FullPath(const DriverPlace& place, const std::u16string& file) {
  return file.empty() ? std::u16string() : std::u16string(place.files) + u"\\" + file;
}

DriverRecord MakeDriver(const DriverPlace& place, std::u16string_view name, const RegKey::SubKeyValues& values) {
  auto text = [&](const char16_t* value) { return RegKey::StringOf(values.Find(value)).value_or(u""); };
  DriverRecord d;
  d.place = &place;
  d.name = std::u16string(name);
  d.driver = text(u"Driver");
  d.data = text(u"Data File");
  d.config = text(u"Configuration File");
  d.help = text(u"Help File");
  d.monitor = text(u"Monitor");
  d.datatype = text(u"Datatype");
  d.dependent = RegKey::MultiStringOf(values.Find(u"Dependent Files")).value_or(std::vector<std::u16string>());
  d.version = RegKey::DwordOf(values.Find(u"Version")).value_or(3);
  return d;
}

std::optional<DriverRecord> ReadDriver(const DriverPlace& place, std::u16string_view name) {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, place.DriverKey(name), KEY_READ, key) != ERROR_SUCCESS) return std::nullopt;
  return MakeDriver(place, name, key.AllValues());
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
  i.pEnvironment = p.String(d.place->environment);
  i.pDriverPath = p.String(FullPath(*d.place, d.driver));
  i.pDataFile = p.String(FullPath(*d.place, d.data));
  i.pConfigFile = p.String(FullPath(*d.place, d.config));
  if (level == 2) {
    DRIVER_INFO_2W two{i.cVersion, i.pName, i.pEnvironment, i.pDriverPath, i.pDataFile, i.pConfigFile};
    Store(slot, two);
    return;
  }
  i.pHelpFile = p.OptString(FullPath(*d.place, d.help));
  std::vector<std::u16string> full;
  for (auto& f : d.dependent) full.push_back(FullPath(*d.place, f));
  i.pDependentFiles = full.empty() ? nullptr : p.MultiString(full);
  i.pMonitorName = p.OptString(d.monitor);
  i.pDefaultDataType = p.OptString(d.datatype);
  Store(slot, i);
}

// The level and environment checks of the driver queries; the environment's
// place, or null with the error set.
const DriverPlace* CheckQuery(bool level_known, LPCWSTR environment) {
  if (!level_known) return Fail<const DriverPlace*>(ERROR_INVALID_LEVEL, nullptr);
  const DriverPlace* place = FindDriverPlace(environment);
  if (!place) return Fail<const DriverPlace*>(ERROR_INVALID_ENVIRONMENT, nullptr);
  return place;
}

// The files of one driver on their way into the driver folder. Each is
// copied beside its place under a name of its own and put in place by a
// rename only once every file has arrived: a copy cut short (a failure, a
// killed process) leaves the installed driver whole, and a failed
// installation leaves nothing of what it copied.
class DriverFiles {
 public:
  explicit DriverFiles(const DriverPlace& place) : place_(place) {}
  ~DriverFiles() {
    std::error_code ec;
    for (const Staged& f : staged_) std::filesystem::remove(f.copy, ec);
  }
  DriverFiles(const DriverFiles&) = delete;
  DriverFiles& operator=(const DriverFiles&) = delete;

  // Takes one file of the driver: a full path is copied, a bare name must be
  // in the driver folder already. False with the error set.
  bool Add(std::u16string_view given, DWORD flags) {
    if (given.empty()) return true;
    std::u16string name = FileName(given);
    std::optional<std::filesystem::path> target = pal::ToLinuxPath(FullPath(place_, name));
    if (!target) return Fail<bool>(ERROR_INVALID_PARAMETER);
    std::error_code ec;
    if (name.size() == given.size()) {
      if (!std::filesystem::is_regular_file(*target, ec)) return Fail<bool>(ERROR_FILE_NOT_FOUND);
      return true;
    }
    std::optional<std::filesystem::path> source = pal::ToLinuxPath(given);
    if (!source || !std::filesystem::is_regular_file(*source, ec)) return Fail<bool>(ERROR_FILE_NOT_FOUND);
    std::filesystem::create_directories(target->parent_path(), ec);
    ClearStaleCopies(target->parent_path());
    if (std::filesystem::exists(*target, ec) && std::filesystem::equivalent(*source, *target, ec)) return true;
    bool newer_only = (flags & APD_COPY_NEW_FILES) && !(flags & APD_COPY_ALL_FILES);
    if (newer_only && std::filesystem::exists(*target, ec) &&
        std::filesystem::last_write_time(*target, ec) >= std::filesystem::last_write_time(*source, ec))
      return true;
    std::filesystem::path copy = *target;
    copy.replace_filename("~" + target->filename().string() + "." + std::to_string(::getpid()) + "." +
                          std::to_string(staged_.size()) + ".tmp");
    staged_.push_back({copy, *target});
    if (!std::filesystem::copy_file(*source, copy, std::filesystem::copy_options::overwrite_existing, ec))
      return Fail<bool>(ERROR_ACCESS_DENIED);
    return true;
  }

  // Puts every copied file in its place. False with the error set.
  bool Place() {
    for (Staged& f : staged_) {
      if (::rename(f.copy.c_str(), f.target.c_str()) != 0) return Fail<bool>(ERROR_ACCESS_DENIED);
      f.copy.clear();
    }
    staged_.clear();
    return true;
  }

 private:
  struct Staged {
    std::filesystem::path copy, target;
  };

  // Removes the copies that installations killed in the middle left in a
  // folder ("~<file>.<process>.<n>.tmp" of a process that is gone), once
  // per folder and installation.
  void ClearStaleCopies(const std::filesystem::path& folder) {
    for (const auto& done : cleared_)
      if (done == folder) return;
    cleared_.push_back(folder);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() < 8 || name[0] != '~' || !name.ends_with(".tmp")) continue;
      // The process number is the second of the two numbers before ".tmp".
      const std::string stem = name.substr(0, name.size() - 4);
      const size_t last = stem.rfind('.');
      const size_t before = last == std::string::npos || last == 0 ? std::string::npos : stem.rfind('.', last - 1);
      if (before == std::string::npos) continue;
      const std::string pid_text = stem.substr(before + 1, last - before - 1);
      const std::string index_text = stem.substr(last + 1);
      auto digits = [](const std::string& t) {
        return !t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos;
      };
      if (!digits(pid_text) || !digits(index_text)) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
      if (pid == ::getpid() || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
      std::error_code removed;
      std::filesystem::remove(it->path(), removed);
    }
  }

  const DriverPlace& place_;
  std::vector<Staged> staged_;
  std::vector<std::filesystem::path> cleared_;
};

}  // namespace

PAL_EXPORT BOOL AddPrinterDriverExW(LPWSTR, DWORD level, LPBYTE info, DWORD copy_flags) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (level != 2 && level != 3) return Fail(ERROR_INVALID_LEVEL);
    if (!info) return Fail(ERROR_INVALID_PARAMETER);
    DRIVER_INFO_3W in{};
    std::memcpy(&in, info, level == 3 ? sizeof(DRIVER_INFO_3W) : sizeof(DRIVER_INFO_2W));
    if (!in.pName || !*in.pName || !in.pDriverPath || !in.pDataFile || !in.pConfigFile)
      return Fail(ERROR_INVALID_PARAMETER);
    const DriverPlace* place = FindDriverPlace(in.pEnvironment);
    if (!place) return Fail(ERROR_INVALID_ENVIRONMENT);
    std::vector<std::u16string> dependent;
    for (const WCHAR* p = in.pDependentFiles; p && *p; p += pal::WideLength(p) + 1) dependent.emplace_back(p);

    DriverFiles files(*place);
    for (LPCWSTR f : {in.pDriverPath, in.pDataFile, in.pConfigFile, in.pHelpFile})
      if (f && !files.Add(pal::WideView(f), copy_flags)) return FALSE;
    for (auto& f : dependent)
      if (!files.Add(f, copy_flags)) return FALSE;
    if (!files.Place()) return FALSE;
    std::vector<std::u16string> names;
    for (auto& f : dependent) names.push_back(FileName(f));
    // One transaction: a driver is listed with all its values or not at all.
    const RegKey::NamedValue values[] = {
        {u"Driver", RegKey::StringValue(FileName(pal::WideView(in.pDriverPath)))},
        {u"Data File", RegKey::StringValue(FileName(pal::WideView(in.pDataFile)))},
        {u"Configuration File", RegKey::StringValue(FileName(pal::WideView(in.pConfigFile)))},
        {u"Help File", RegKey::StringValue(FileName(pal::WideView(in.pHelpFile)))},
        {u"Dependent Files", RegKey::MultiStringValue(names)},
        {u"Monitor", RegKey::StringValue(pal::WideView(in.pMonitorName))},
        {u"Datatype", RegKey::StringValue(pal::WideView(in.pDefaultDataType))},
        {u"Version", RegKey::DwordValue(3)},
    };
    bool created = false;
    if (LSTATUS st = RegKey::CreateWithValues(HKEY_LOCAL_MACHINE, place->DriverKey(pal::WideView(in.pName)), values,
                                              &created);
        st != ERROR_SUCCESS)
      return Fail(static_cast<DWORD>(st));
    if (!created && place == &RunningPlace()) NotifyDriverChange(pal::WideView(in.pName), PRINTER_CHANGE_SET_PRINTER_DRIVER);
    return TRUE;
  });
}

PAL_EXPORT BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    const DriverPlace* place = CheckQuery(DriverInfoSize(level) != 0, environment);
    if (!place) return FALSE;
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    std::optional<DriverRecord> d = r ? ReadDriver(*place, r->driver) : std::nullopt;
    if (!d) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FillBuffer(DriverInfoSize(level), 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillDriver(p, slot, level, *d); });
  });
}

PAL_EXPORT BOOL EnumPrinterDriversW(LPWSTR, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                    LPDWORD needed, LPDWORD returned) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = *returned = 0;
    const DriverPlace* place = CheckQuery(DriverInfoSize(level) != 0, environment);
    if (!place) return FALSE;
    std::vector<DriverRecord> drivers;
    RegKey key;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, place->drivers_key, KEY_READ, key) == ERROR_SUCCESS)
      // One reading of every driver with its values: the listing is one state
      // of the registry, and its cost grows with the drivers, not their square.
      for (const RegKey::SubKeyValues& d : key.SubKeysWithValues()) drivers.push_back(MakeDriver(*place, d.name, d));
    return FillBuffer(DriverInfoSize(level), drivers.size(), buffer, size, needed, returned,
                      [&](Packer& p, BYTE* slot, size_t i) { FillDriver(p, slot, level, drivers[i]); });
  });
}

PAL_EXPORT BOOL GetPrinterDriverDirectoryW(LPWSTR, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                           LPDWORD needed) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    const DriverPlace* place = CheckQuery(level == 1, environment);
    if (!place) return FALSE;
    if (auto linux_path = pal::ToLinuxPath(place->files)) {
      std::error_code ec;
      std::filesystem::create_directories(*linux_path, ec);
    }
    // The folder's name is the one record, packed as the other queries pack theirs.
    return FillBuffer(0, 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE*, size_t) { p.String(place->folder); });
  });
}
