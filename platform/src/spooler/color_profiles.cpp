// The colour-management library's profile calls ("MSCMS.DLL"): profiles are
// installed into the colour folder, and a printer's associated profiles are
// kept in its printer data (key "ICM", value "ColorProfiles", one name per
// entry of a multi-string).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "pal/paths.h"
#include "pal/strings.h"
#include "spooler_internal.h"

namespace {

// Backs the colour profile calls: profile files sit in one folder, and the profiles a printer uses
// are a list of bare file names in that printer's own data. Installing checks the file's bytes and
// copies it in; associating requires the file to be there already, so installing comes first. Both
// association calls pass a small edit to one helper, which opens the printer, reads the list,
// applies the edit and writes the whole list back. Nothing is remembered in the process between
// calls.
constexpr char16_t kColorFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\color";
constexpr char16_t kIcmKey[] = u"ICM";
constexpr char16_t kProfilesValue[] = u"ColorProfiles";

// Cuts after the last slash of either kind: "C:\tmp\a.icc" gives "a.icc", a bare name comes back
// whole, and a path ending in a slash gives an empty string.
std::u16string NameOf(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A name with a separator is refused, not cut, so callers pass theirs through NameOf first. The
// empty name is refused too, which is how a null profile ends as an error in the callers.
std::optional<std::filesystem::path> InstalledPath(std::u16string_view name) {
  if (name.empty() || name.find_first_of(u"\\/") != std::u16string_view::npos) return std::nullopt;
  return pal::ToLinuxPath(std::u16string(kColorFolder) + u"\\" + std::u16string(name));
}

// An ICC profile: the header's signature "acsp" and a size equal to the file's.
bool IsIccProfile(const std::vector<char>& bytes) {
  // Must come first: the signature test below reads up to offset 39.
  if (bytes.size() < 132) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // The size is stored big-endian: bytes 00 00 02 0C declare 2 * 256 + 12 = 524. Reading through
  // unsigned char keeps bytes above 7F from turning negative in the shifts.
  const size_t declared = (size_t{b[0]} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | b[3];
  return declared == bytes.size() && std::equal(b + 36, b + 40, "acsp");
}

// The printer's associated profiles; false when the printer does not open.
bool WithProfiles(LPCWSTR device, const std::function<bool(std::vector<std::u16string>&)>& change) {
  std::u16string name(device ? pal::WideView(device) : std::u16string_view());
  // Full access, because the changed list is written back through the same handle.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (name.empty() || !OpenPrinterW(name.data(), &h, &all)) return false;
  std::vector<std::u16string> list;
  DWORD type = 0, needed = 0;
  // Asks for the size only. If none is reported, the list stays empty and a first association
  // starts from there.
  GetPrinterDataExW(h, kIcmKey, kProfilesValue, &type, nullptr, 0, &needed);
  if (needed >= sizeof(char16_t)) {
    std::u16string multi(needed / sizeof(char16_t), u'\0');
    if (GetPrinterDataExW(h, kIcmKey, kProfilesValue, &type, reinterpret_cast<LPBYTE>(multi.data()), needed,
                          &needed) == ERROR_SUCCESS)
      for (size_t at = 0; at < multi.size() && multi[at];) {
        // With "a\0b\0\0" the names are cut at 0 and 2; at 4 the loop meets the closing null and
        // stops.
        size_t end = multi.find(u'\0', at);
        list.push_back(multi.substr(at, end - at));
        at = end + 1;
      }
  }
  // When the edit returns false nothing is written and the printer's data stays as it was.
  bool ok = change(list);
  if (ok) {
    std::u16string multi;
    for (const auto& p : list) multi += p + u'\0';
    // The extra null closes the list. "a.icc" and "b.icc" make 6 + 6 + 1 = 13 units, 26 bytes; an
    // emptied list is still written, as a single null.
    multi += u'\0';
    ok = SetPrinterDataExW(h, kIcmKey, kProfilesValue, REG_MULTI_SZ, reinterpret_cast<LPBYTE>(multi.data()),
                           static_cast<DWORD>(multi.size() * sizeof(char16_t))) == ERROR_SUCCESS;
    if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  }
  ClosePrinter(h);
  return ok;
}

template <typename Body>
BOOL Guard(Body body) {
  // Keeps C++ exceptions, such as a failed allocation, from leaving an exported function; the
  // caller sees FALSE and an error code instead.
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace

PAL_EXPORT BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profile) {
  return Guard([&]() -> BOOL {
    if (machine && *machine) return pal::spooler::Fail(ERROR_NOT_SUPPORTED);
    if (!profile || !*profile) return pal::spooler::Fail(ERROR_INVALID_PARAMETER);
    auto source = pal::ToLinuxPath(pal::WideView(profile));
    auto target = InstalledPath(NameOf(pal::WideView(profile)));
    if (!source || !target) return pal::spooler::Fail(ERROR_INVALID_PARAMETER);
    std::ifstream in(*source, std::ios::binary);
    if (!in) return pal::spooler::Fail(ERROR_FILE_NOT_FOUND);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before anything is created, so a file that is no profile leaves the colour folder
    // untouched.
    if (!IsIccProfile(bytes)) return pal::spooler::Fail(ERROR_INVALID_DATA);
    std::error_code ec;
    std::filesystem::create_directories(target->parent_path(), ec);
    // Installing a file that already is the one in the colour folder skips the write, which would
    // otherwise truncate the source itself. A target that does not exist yet counts as different
    // and is written.
    if (!std::filesystem::equivalent(*source, *target, ec)) {
      std::ofstream out(*target, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) return pal::spooler::Fail(ERROR_ACCESS_DENIED);
    }
    return TRUE;
  });
}

PAL_EXPORT BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profile, BOOL delete_file) {
  return Guard([&]() -> BOOL {
    if (machine && *machine) return pal::spooler::Fail(ERROR_NOT_SUPPORTED);
    auto path = InstalledPath(profile ? NameOf(pal::WideView(profile)) : u"");
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return pal::spooler::Fail(ERROR_FILE_NOT_FOUND);
    // Without delete_file the call only confirms that the profile is installed. The printers'
    // lists are not changed in either case.
    if (delete_file) std::filesystem::remove(*path, ec);
    return TRUE;
  });
}

PAL_EXPORT BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return Guard([&]() -> BOOL {
    if (machine && *machine) return pal::spooler::Fail(ERROR_NOT_SUPPORTED);
    const std::u16string name = profile ? NameOf(pal::WideView(profile)) : u"";
    auto path = InstalledPath(name);
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return pal::spooler::Fail(ERROR_FILE_NOT_FOUND);
    return WithProfiles(device, [&](std::vector<std::u16string>& list) {
      // A name already listed is not added twice, and the call still succeeds.
      if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return pal::spooler::SameName(p, name); }))
        list.push_back(name);
      return true;
    });
  });
}

PAL_EXPORT BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return Guard([&]() -> BOOL {
    if (machine && *machine) return pal::spooler::Fail(ERROR_NOT_SUPPORTED);
    const std::u16string name = profile ? NameOf(pal::WideView(profile)) : u"";
    return WithProfiles(device, [&](std::vector<std::u16string>& list) {
      auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return pal::spooler::SameName(p, name); });
      // The colour folder is not consulted here, so a profile whose file is gone can still be
      // taken off a printer.
      if (at == list.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
      }
      list.erase(at);
      return true;
    });
  });
}
