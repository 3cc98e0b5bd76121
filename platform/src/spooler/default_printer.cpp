// The user's default printer, kept as Windows keeps it: the value "Device" of
// the user's Windows key, "<printer>,winspool,<port>".
#include <map>
#include <mutex>
#include <string>

#include "../modules/module_table.h"
#include "pal/strings.h"
#include "spooler_internal.h"

namespace {

// Stores and reads the user's default printer as one registry string, and keeps a table of errors
// that named calls are told to fail with. Setting the default first consults that table, then
// looks the printer up and writes its recorded name and port; reading the default takes back the
// part before the first comma. The table is shared by the whole process and is touched only under
// its lock.
constexpr char16_t kWindowsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Built on first use, so a caller running during static initialisation still finds a ready lock.
std::mutex& FaultLock() {
  static std::mutex lock;
  return lock;
}
// The transparent comparison lets a string_view be looked up without building a std::string.
std::map<std::string, DWORD, std::less<>>& Faults() {
  static std::map<std::string, DWORD, std::less<>> faults;
  return faults;
}

// Programs that import the spooler library's entries by number reach the
// default printer through this one.
const PAL_ORDINAL_ENTRY kSpoolerOrdinals[] = {{204, "SetDefaultPrinterW"}};

// Exists for its initialiser, which registers the ordinals while the library's static objects are
// set up, before any call can need them.
const bool kOrdinalsRegistered = [] {
  pal::modules::RegisterSystemOrdinals(u"winspool.drv", kSpoolerOrdinals, std::size(kSpoolerOrdinals));
  return true;
}();

}  // namespace

namespace pal::spooler {

void SetCallFault(std::string_view call, DWORD error) {
  std::lock_guard lock(FaultLock());
  // Zero clears the fault for this call; clearing one that was never set does nothing.
  if (error)
    Faults()[std::string(call)] = error;
  else if (auto it = Faults().find(call); it != Faults().end())
    Faults().erase(it);
}

DWORD CallFault(std::string_view call) {
  std::lock_guard lock(FaultLock());
  auto it = Faults().find(call);
  return it == Faults().end() ? 0 : it->second;
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT BOOL SetDefaultPrinterW(LPCWSTR printer) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    // Comes before the argument checks, so a set fault wins even over a null name.
    if (DWORD fault = CallFault("SetDefaultPrinterW")) return Fail(fault);
    if (!printer || !*printer) return Fail(ERROR_INVALID_PRINTER_NAME);
    auto record = ReadPrinter(pal::WideView(printer));
    if (!record) return Fail(ERROR_INVALID_PRINTER_NAME);
    pal::RegKey key;
    if (pal::RegKey::Create(HKEY_CURRENT_USER, kWindowsKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
      return Fail(ERROR_ACCESS_DENIED);
    // Uses the record's spelling of the name, not the caller's: "Office" on "LPT1:" is stored as
    // "Office,winspool,LPT1:".
    if (key.SetString(u"Device", record->name + u",winspool," + record->port) != ERROR_SUCCESS)
      return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
  });
}

PAL_EXPORT BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!size) return Fail(ERROR_INVALID_PARAMETER);
    pal::RegKey key;
    std::u16string device;
    if (pal::RegKey::Open(HKEY_CURRENT_USER, kWindowsKey, KEY_READ, key) == ERROR_SUCCESS)
      device = key.GetString(u"Device").value_or(u"");
    // Without a comma the whole value is the name. A missing value or key gives an empty name,
    // reported as no default printer.
    const std::u16string name = device.substr(0, device.find(u','));
    if (name.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    // Counted in characters with the closing null: "Office" needs 7. The same count is returned on
    // success and when the buffer is too small.
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
      *size = needed;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *size = needed;
    return TRUE;
  });
}
