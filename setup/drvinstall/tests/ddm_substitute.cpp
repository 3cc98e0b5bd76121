// A device-data library standing in for the printer vendor's: the ten entry
// points, with the items of each printer kept under the machine key
// SOFTWARE\Orbel\DeviceData\<printer> (numbers as DWORD values, texts as
// strings, each named by its item number). A handle holds the changes until
// DdmDLL_SaveData. Built once whole and once per entry point left out
// (DDM_OMIT names it), for the binder's refusal of incomplete libraries.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/types.h"

namespace {

struct Session {
  std::u16string printer;
  std::map<DWORD, std::variant<DWORD, std::string>> changes;
};

std::mutex g_lock;
std::map<DWORD, Session> g_sessions;
DWORD g_next = 1;

std::u16string KeyOf(const std::u16string& printer) { return u"SOFTWARE\\Orbel\\DeviceData\\" + printer; }
std::u16string ItemName(DWORD item) {
  std::string s = std::to_string(item);
  return std::u16string(s.begin(), s.end());
}

DWORD Open(LPCWSTR printer) {
  if (!printer || !*printer) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  DWORD handle = g_next++;
  g_sessions[handle].printer = pal::WideView(printer);
  return handle;
}

}  // namespace

#define DDM_EXPORT(name) extern "C" __attribute__((visibility("default"))) DWORD name

#if !defined(DDM_OMIT_InitializeExW)
DDM_EXPORT(DdmDLL_InitializeExW)(LPCWSTR printer, DWORD) { return Open(printer); }
#endif

#if !defined(DDM_OMIT_InitializeExWSpecialOne)
DDM_EXPORT(DdmDLL_InitializeExWSpecialOne)(LPCWSTR printer, DWORD, DWORD* special) {
  if (!special || *special != 1) return 0;
  DWORD handle = Open(printer);
  if (handle) {
    // Which opening a printer was last given is kept beside its items.
    pal::RegKey key;
    if (pal::RegKey::Create(HKEY_LOCAL_MACHINE, KeyOf(std::u16string(pal::WideView(printer))), KEY_ALL_ACCESS, key) == ERROR_SUCCESS)
      key.SetDword(u"OpenedSpecial", 1);
  }
  return handle;
}
#endif

#if !defined(DDM_OMIT_GetValue)
DDM_EXPORT(DdmDLL_GetValue)(DWORD handle, DWORD item, DWORD* value) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(handle);
  if (it == g_sessions.end() || !value) return 0;
  if (auto change = it->second.changes.find(item); change != it->second.changes.end()) {
    if (!std::holds_alternative<DWORD>(change->second)) return 0;
    *value = std::get<DWORD>(change->second);
    return 1;
  }
  pal::RegKey key;
  *value = 0;  // an item never stored reads as 0
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, KeyOf(it->second.printer), KEY_READ, key) == ERROR_SUCCESS)
    if (auto stored = key.GetDword(ItemName(item))) *value = *stored;
  return 1;
}
#endif

#if !defined(DDM_OMIT_SetValue)
DDM_EXPORT(DdmDLL_SetValue)(DWORD handle, DWORD item, DWORD value) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(handle);
  if (it == g_sessions.end()) return 0;
  it->second.changes[item] = value;
  return 1;
}
#endif

#if !defined(DDM_OMIT_GetStringData)
DDM_EXPORT(DdmDLL_GetStringData)(DWORD handle, DWORD, LPSTR buffer, DWORD size) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_sessions.count(handle) || !buffer || size == 0) return 0;
  buffer[0] = 0;
  return 1;
}
#endif

#if !defined(DDM_OMIT_SetStringData)
DDM_EXPORT(DdmDLL_SetStringData)(DWORD handle, DWORD item, LPCSTR text, DWORD count) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(handle);
  if (it == g_sessions.end() || !text || count == 0) return 0;
  it->second.changes[item] = std::string(text, strnlen(text, count * 2));
  return 1;
}
#endif

#if !defined(DDM_OMIT_SaveData)
DDM_EXPORT(DdmDLL_SaveData)(DWORD handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(handle);
  if (it == g_sessions.end()) return 0;
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_LOCAL_MACHINE, KeyOf(it->second.printer), KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return 0;
  for (const auto& [item, value] : it->second.changes) {
    if (auto* n = std::get_if<DWORD>(&value)) {
      key.SetDword(ItemName(item), *n);
    } else {
      const std::string& s = std::get<std::string>(value);
      key.SetString(ItemName(item), std::u16string(s.begin(), s.end()));
    }
  }
  it->second.changes.clear();
  return 1;
}
#endif

#if !defined(DDM_OMIT_SaveDataForUser)
DDM_EXPORT(DdmDLL_SaveDataForUser)(DWORD handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_sessions.count(handle) ? 1 : 0;
}
#endif

#if !defined(DDM_OMIT_Termination)
DDM_EXPORT(DdmDLL_Termination)(DWORD handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_sessions.erase(handle) ? 1 : 0;
}
#endif

#if !defined(DDM_OMIT_UpdateDeviceOptions)
DDM_EXPORT(DdmDLL_UpdateDeviceOptions)(DWORD handle, LPCSTR, LPCSTR community) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(handle);
  if (it == g_sessions.end() || !community) return 0;
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_LOCAL_MACHINE, KeyOf(it->second.printer), KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return 0;
  key.SetDword(u"OptionsUpdated", 1);
  return 1;
}
#endif
