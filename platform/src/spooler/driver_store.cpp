// The driver store: a package is the folder of an INF file, copied whole into
// the store's repository and known under a numbered "oemN.inf" name in the
// INF folder. Printer drivers are installed from stored packages into the
// place of their environment.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "driver_places.h"
#include "pal/driver_store.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "plug_and_play.h"
#include "spooler_internal.h"

namespace pal::spooler {
namespace {

// Keeps driver packages and installs printer drivers from them. Storing copies an INF's folder
// into the repository, gives the INF a numbered name and records both in the registry; later
// lookups go through that record and not through the folders. Installing picks a stored package
// that has the wanted driver for the environment, installs its colour profiles and hands full file
// paths to AddPrinterDriverExW. A package must therefore be stored before it can be installed.
// Storing runs under a lock inside the process and a file lock between processes.
constexpr DriverPlace kPlaces[] = {
    {u"Windows x64", u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3",
     u"C:\\Windows\\System32\\spool\\drivers\\x64", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3", u"NTamd64"},
    {u"Windows NT x86",
     u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3",
     u"C:\\Windows\\System32\\spool\\drivers\\W32X86", u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3",
     u"NTx86"},
};
// RunningPlace returns the first entry, so the running environment has to stay at index 0;
// reordering the table fails to compile here.
static_assert(std::u16string_view(kPlaces[0].environment) == kEnvironment);

constexpr char16_t kRepository[] = u"C:\\Windows\\System32\\DriverStore\\FileRepository";
constexpr char16_t kInfFolder[] = u"C:\\Windows\\INF";
// The layer's own list of stored packages: "oemN.inf" = repository folder.
constexpr char16_t kPackagesKey[] = u"SOFTWARE\\PAL\\DriverStore\\Packages";

// An empty file gives an empty string; nothing is returned only when the file cannot be opened.
std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes the letters A to Z only; accented and other letters stay as they are.
std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

struct StoredPackage {
  std::u16string oem_name;    // "oem3.inf"
  std::u16string folder;      // repository folder (Windows path)
  // Kept in its original case, since the copy in the repository has that name and Linux file names
  // are case-sensitive.
  std::u16string inf_name;    // the INF's own name inside it
  unsigned number = 0;
};

std::vector<StoredPackage> StoredPackages() {
  std::vector<StoredPackage> out;
  RegKey key;
  // A key that cannot be opened reads as an empty store, which is the normal state before the
  // first package is recorded.
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kPackagesKey, KEY_READ, key) != ERROR_SUCCESS) return out;
  for (const std::u16string& name : key.ValueNames()) {
    std::optional<std::vector<std::u16string>> v = key.GetMultiString(name);
    // An entry is the pair written by StorePackage, folder first and INF name second; a value of
    // another shape is skipped.
    if (!v || v->size() != 2) continue;
    StoredPackage p{name, (*v)[0], (*v)[1]};
    // Skips "oem" and collects the digits, so "oem12.inf" gives 1, then 12. The letters and the
    // dot of ".inf" add nothing.
    for (char16_t c : std::u16string_view(name).substr(3))
      if (c >= u'0' && c <= u'9') p.number = p.number * 10 + (c - u'0');
    out.push_back(std::move(p));
  }
  return out;
}

// Held while a package is stored: the store is shared by every process of
// the root, and two of them must neither pick the same "oemN.inf" name nor
// miss each other's package. The lock is on the INF folder, where the names
// are picked.
class StoreLock {
 public:
  explicit StoreLock(const std::filesystem::path& folder) {
    std::error_code ec;
    // The folder has to exist before it can be opened for locking, also in a new root.
    std::filesystem::create_directories(folder, ec);
    // Close-on-exec keeps a program started meanwhile from inheriting the descriptor and with it
    // the lock.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~StoreLock() {
    // Closing the descriptor releases the lock; there is no separate unlock.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Stores the package of the INF (the regular files of its folder) unless the
// same INF is stored already. The stored package, or nothing with the error
// set.
std::optional<StoredPackage> StorePackage(std::u16string_view source_inf) {
  DWORD error = ERROR_SUCCESS;
  std::optional<std::filesystem::path> source = pal::ToLinuxPath(source_inf, &error);
  std::error_code ec;
  if (!source || !std::filesystem::is_regular_file(*source, ec))
    return Fail<std::optional<StoredPackage>>(ERROR_FILE_NOT_FOUND, std::nullopt);
  std::optional<std::string> bytes = ReadBytes(*source);
  if (!bytes) return Fail<std::optional<StoredPackage>>(ERROR_ACCESS_DENIED, std::nullopt);
  // Lowered only for the section test, so "[Version]" and "[VERSION]" both match. The package
  // itself is copied unchanged.
  std::u16string text = Lower(pal::InfText(*bytes));
  if (text.find(u"[version]") == std::u16string::npos)
    return Fail<std::optional<StoredPackage>>(ERROR_INVALID_DATA, std::nullopt);

  std::optional<std::filesystem::path> inf_folder = pal::ToLinuxPath(kInfFolder);
  if (!inf_folder) return Fail<std::optional<StoredPackage>>(ERROR_PATH_NOT_FOUND, std::nullopt);
  // Taken before the list is read and held until the function returns, so the number picked below
  // cannot be taken by another process in between.
  StoreLock lock(*inf_folder);
  if (!lock.held()) return Fail<std::optional<StoredPackage>>(ERROR_ACCESS_DENIED, std::nullopt);
  std::vector<StoredPackage> stored = StoredPackages();
  unsigned next = 0;
  for (const StoredPackage& p : stored) {
    // One past the highest number in use, without filling gaps: oem0 and oem3 lead to 4, and an
    // empty store starts at 0.
    next = std::max(next, p.number + 1);
    std::optional<std::filesystem::path> inf = pal::ToLinuxPath(std::u16string(kInfFolder) + u"\\" + p.oem_name);
    // Compares the INF's raw bytes with the numbered copy, not the other files of the package. A
    // missing copy never matches, so the package is then stored anew.
    if (inf && ReadBytes(*inf) == bytes) return p;
  }

  StoredPackage p;
  p.number = next;
  p.oem_name = u"oem" + pal::ToUtf16(std::to_string(next)) + u".inf";
  std::u16string inf_name = pal::ToUtf16(source->filename().string());
  p.inf_name = inf_name;
  // The number keeps packages with the same INF name apart: "Printer.inf" stored as number 4 goes
  // into "printer.inf_4".
  p.folder = std::u16string(kRepository) + u"\\" + Lower(inf_name) + u"_" + pal::ToUtf16(std::to_string(next));
  std::optional<std::filesystem::path> target = pal::ToLinuxPath(p.folder);
  std::optional<std::filesystem::path> oem = pal::ToLinuxPath(std::u16string(kInfFolder) + u"\\" + p.oem_name);
  if (!target || !oem) return Fail<std::optional<StoredPackage>>(ERROR_PATH_NOT_FOUND, std::nullopt);
  std::filesystem::create_directories(*target, ec);
  std::filesystem::create_directories(oem->parent_path(), ec);
  for (const auto& entry : std::filesystem::directory_iterator(source->parent_path(), ec)) {
    // Subfolders are skipped, not descended into.
    if (!entry.is_regular_file(ec)) continue;
    // Overwriting matters after a failed attempt: it left no registry entry, so the same number is
    // picked again and its folder may already hold files.
    if (!std::filesystem::copy_file(entry.path(), *target / entry.path().filename(),
                                    std::filesystem::copy_options::overwrite_existing, ec))
      return Fail<std::optional<StoredPackage>>(ERROR_ACCESS_DENIED, std::nullopt);
  }
  if (!std::filesystem::copy_file(*source, *oem, std::filesystem::copy_options::overwrite_existing, ec))
    return Fail<std::optional<StoredPackage>>(ERROR_ACCESS_DENIED, std::nullopt);
  // Written last, because this entry is what makes the package visible. Readers of the list take
  // no store lock, so an earlier entry could show them a package still being copied.
  RegKey key;
  if (RegKey::Create(HKEY_LOCAL_MACHINE, kPackagesKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS ||
      key.SetMultiString(p.oem_name, {p.folder, p.inf_name}) != ERROR_SUCCESS)
    return Fail<std::optional<StoredPackage>>(ERROR_ACCESS_DENIED, std::nullopt);
  return p;
}

// The numbers of a "date,version" DriverVer's version for ranking packages.
std::vector<unsigned> VersionNumbers(std::u16string_view driver_ver) {
  std::vector<unsigned> out;
  size_t comma = driver_ver.find(u',');
  // Without a comma there is no version; the empty list ranks below every other.
  if (comma == std::u16string_view::npos) return out;
  unsigned n = 0;
  bool any = false;
  for (char16_t c : driver_ver.substr(comma + 1)) {
    if (c >= u'0' && c <= u'9') {
      // "06/21/2006,10.0.19" gives {10, 0, 19}. Kept as numbers, 1.10 ranks above 1.9, which a
      // comparison of the text would reverse.
      n = n * 10 + (c - u'0');
      any = true;
    } else if (c == u'.') {
      out.push_back(n);
      n = 0;
    }
  }
  // The last number has no dot after it, so it is added here, but only if a digit was seen at all.
  if (any) out.push_back(n);
  return out;
}

struct Candidate {
  StoredPackage package;
  InfDriver driver;
};

// Reads the INF from the repository folder. Nothing comes back when the file cannot be read or
// when ReadInfDriver finds no such driver under the environment's decoration; the caller then
// passes on to the next package.
std::optional<Candidate> ReadCandidate(const StoredPackage& p, std::u16string_view driver_name,
                                       const DriverPlace& place) {
  std::optional<std::filesystem::path> inf = pal::ToLinuxPath(p.folder + u"\\" + p.inf_name);
  std::optional<std::string> bytes = inf ? ReadBytes(*inf) : std::nullopt;
  if (!bytes) return std::nullopt;
  std::optional<InfDriver> d = pal::ReadInfDriver(pal::InfText(*bytes), driver_name, place.inf_decoration);
  if (!d) return std::nullopt;
  return Candidate{p, std::move(*d)};
}

HRESULT LastErrorResult() {
  DWORD e = GetLastError();
  // An error code of 0 would convert to S_OK and make a failure look like success, so a general
  // failure stands in for it.
  return HRESULT_FROM_WIN32(e ? e : ERROR_GEN_FAILURE);
}

}  // namespace

const DriverPlace& RunningPlace() { return kPlaces[0]; }

std::vector<StoredInf> StoredInfs() {
  std::vector<StoredInf> out;
  for (const StoredPackage& p : StoredPackages()) {
    std::optional<std::filesystem::path> inf = pal::ToLinuxPath(p.folder + u"\\" + p.inf_name);
    if (!inf) continue;
    // An INF that cannot be read is left out, so the result can be shorter than the list of
    // packages.
    if (std::optional<std::string> bytes = ReadBytes(*inf)) out.push_back({pal::InfText(*bytes)});
  }
  return out;
}

// The pointer leads into the constant table and stays valid. Naming the running environment gives
// the same address as leaving it out, so places can be compared by address.
const DriverPlace* FindDriverPlace(LPCWSTR environment) {
  std::u16string_view e = pal::WideView(environment);
  if (e.empty()) return &RunningPlace();
  for (const DriverPlace& p : kPlaces)
    if (SameName(e, p.environment)) return &p;
  return nullptr;
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT BOOL SetupCopyOEMInfW(LPCWSTR source_inf, LPCWSTR, DWORD media_type, DWORD, LPWSTR dest_name,
                                 DWORD dest_size, PDWORD required_size, LPWSTR* component) {
  try {
    if (!source_inf || (media_type != SPOST_NONE && media_type != SPOST_PATH)) return Fail(ERROR_INVALID_PARAMETER);
    std::optional<StoredPackage> p;
    {
      // Held for the storing only and released before plug and play is scheduled.
      std::lock_guard lock(Lock());
      p = StorePackage(pal::WideView(source_inf));
    }
    // StorePackage has already set the last error.
    if (!p) return FALSE;
    // A printer plugged in and waiting for its driver gets it soon.
    SchedulePlugAndPlay();
    std::u16string name = std::u16string(kInfFolder) + u"\\" + p->oem_name;
    // Set even when the buffer is missing or too small. By now the package is stored, so a second
    // call with a larger buffer finds the same INF and returns the same name.
    if (required_size) *required_size = static_cast<DWORD>(name.size() + 1);
    if (!dest_name) return TRUE;
    if (dest_size < name.size() + 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(name.begin(), name.end(), dest_name);
    dest_name[name.size()] = 0;
    // Points at the file name inside the caller's buffer: "C:\Windows\INF\oem3.inf" has 23
    // characters, the name 8, so it starts at 15.
    if (component) *component = dest_name + (name.size() - p->oem_name.size());
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT HRESULT UploadPrinterDriverPackageW(LPCWSTR, LPCWSTR inf_path, LPCWSTR environment, DWORD, HWND,
                                               LPWSTR dest_inf_path, ULONG* dest_size) {
  return Call<HRESULT>(E_FAIL, [&]() -> HRESULT {
    if (!inf_path || !dest_inf_path || !dest_size) return E_INVALIDARG;
    // The environment is only checked for being known; the package is stored the same way for each
    // of them.
    if (!FindDriverPlace(environment)) return HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT);
    std::optional<StoredPackage> p;
    {
      std::lock_guard lock(Lock());
      p = StorePackage(pal::WideView(inf_path));
    }
    if (!p) return LastErrorResult();
    // As for a package staged by its INF: a waiting printer gets it soon.
    SchedulePlugAndPlay();
    // The path inside the repository, which is the form InstallPrinterDriverFromPackageW compares
    // its inf_path with.
    std::u16string stored = p->folder + u"\\" + p->inf_name;
    if (*dest_size < stored.size() + 1) {
      *dest_size = static_cast<ULONG>(stored.size() + 1);
      // The package stays stored; the caller can repeat the call with the size just reported,
      // which counts the closing null.
      return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(stored.begin(), stored.end(), dest_inf_path);
    dest_inf_path[stored.size()] = 0;
    *dest_size = static_cast<ULONG>(stored.size() + 1);
    return S_OK;
  });
}

PAL_EXPORT HRESULT InstallPrinterDriverFromPackageW(LPCWSTR, LPCWSTR inf_path, LPCWSTR driver_name,
                                                    LPCWSTR environment, DWORD) {
  return Call<HRESULT>(E_FAIL, [&]() -> HRESULT {
    if (!driver_name || !*driver_name) return E_INVALIDARG;
    const DriverPlace* place = FindDriverPlace(environment);
    if (!place) return HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT);
    std::u16string_view name = pal::WideView(driver_name);

    // A given INF must be one of the store's; without one the store's best
    // package for the driver is taken: the highest version, then the newest.
    std::optional<Candidate> best;
    for (const StoredPackage& p : StoredPackages()) {
      if (inf_path && *inf_path && !SameName(pal::WideView(inf_path), p.folder + u"\\" + p.inf_name)) continue;
      std::optional<Candidate> c = ReadCandidate(p, name, *place);
      if (!c) continue;
      if (!best) {
        best = std::move(c);
        continue;
      }
      auto a = VersionNumbers(c->driver.driver_ver), b = VersionNumbers(best->driver.driver_ver);
      // Versions compare number by number from the left, so {10, 0} beats {9, 9}. Equal versions
      // go to the higher package number, the one stored later.
      if (a > b || (a == b && c->package.number > best->package.number)) best = std::move(c);
    }
    // With an INF given, this also covers a stored INF that does not contain the driver.
    if (!best) return HRESULT_FROM_WIN32(inf_path && *inf_path ? ERROR_FILE_NOT_FOUND : ERROR_UNKNOWN_PRINTER_DRIVER);

    const std::u16string folder = best->package.folder + u"\\";
    // Full paths are needed here: AddPrinterDriverExW copies a file given with its folder, but
    // expects a bare name to be in the driver folder already.
    std::u16string driver = folder + best->driver.driver_file, data = folder + best->driver.data_file,
                   config = folder + best->driver.config_file,
                   help = best->driver.help_file.empty() ? std::u16string() : folder + best->driver.help_file;
    std::u16string dependent;
    for (const std::u16string& f : best->driver.other_files) dependent += folder + f + u'\0';
    // Ends the multi-string. Without other files it is a single null, which AddPrinterDriverExW
    // reads as an empty list.
    dependent += u'\0';
    // The structure below holds plain pointers into these strings, so they have to live until the
    // driver is added.
    std::u16string env(place->environment), driver_name_text(name);
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = driver_name_text.data();
    info.pEnvironment = env.data();
    info.pDriverPath = driver.data();
    info.pDataFile = data.data();
    info.pConfigFile = config.data();
    // No help file is passed as null, which AddPrinterDriverExW skips.
    info.pHelpFile = help.empty() ? nullptr : help.data();
    info.pDependentFiles = dependent.data();
    // The package's colour profiles go into the colour folder first, where
    // the printers of the driver find them.
    for (const std::u16string& f : best->driver.color_files)
      if (!InstallColorProfileW(nullptr, (folder + f).c_str())) return LastErrorResult();
    // Copying all files replaces installed ones even when they are newer, so the driver ends up
    // with the files of the chosen package.
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_ALL_FILES))
      return LastErrorResult();
    return S_OK;
  });
}
