/*
 * Finds the tool's module through the registry, loads it and passes calls on to its exported
 * functions by name. The registered path is read and checked anew at each use. Creating a handle
 * loads the module into g_module, which the forwarding functions share, so they reach the tool
 * only between a successful create and the release. Outside that span they answer with fixed
 * values: -1 for counts, sizes, the conflict check and the dialog, 0 for the rest.
 */
#include "SwbModuleStub.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/user.h"

namespace {

// Held through the whole of load-and-create and of release-and-unload. It is not recursive, so
// Unload, which runs under it, must not take it again.
std::mutex g_lock;
HMODULE g_module = nullptr;  // the tool's module currently loaded

// A missing value or one that is no string gives an empty text. REG_EXPAND_SZ is returned with its
// variables unexpanded, so a module path that begins with one later fails the full-path check.
std::u16string RegistryText(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // The size is in bytes, and stored strings need not end in a null, hence one spare unit: 10
  // bytes give 5 + 1 characters.
  std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return {};
  // Going through c_str() cuts the text at its first null and so drops the terminator and the
  // spare unit.
  return text.c_str();
}

std::string Ansi(const std::u16string& text) {
  if (text.empty()) return {};
  std::string out(text.size() * 4, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// Folds ASCII letters only; other letters must match exactly.
std::u16string Lower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Inside `folder` (a full path), compared without regard to case.
bool LiesIn(const std::u16string& path, std::u16string folder) {
  if (folder.empty()) return false;
  // Without the closing backslash "C:\Program Files" would also match "C:\Program Files
  // Other\x.dll".
  if (folder.back() != u'\\') folder += u'\\';
  return path.size() > folder.size() && Lower(path.substr(0, folder.size())) == Lower(folder);
}

bool IsPlainFullPath(const std::u16string& path) {
  // "X:\..." only: no UNC or device form, no drive-relative or relative name
  // that the loader would search for.
  if (path.size() < 4 || path[1] != u':' || path[2] != u'\\') return false;
  const char16_t d = path[0];
  if (!((d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z'))) return false;
  // The loop below splits at backslashes only, so a ".." between forward slashes would slip
  // through as part of a longer name.
  if (path.find(u'/') != std::u16string::npos) return false;
  size_t start = 3;
  // Running up to and including the size catches a trailing backslash: "C:\a\" has size 5, the
  // last round starts at 5, finds an empty part and rejects the path.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

// Null when no module is loaded or it lacks the export. The compiler cannot check F against the
// export, so each caller has to spell the signature exactly.
template <typename F>
F Entry(const char* name) {
  return g_module ? reinterpret_cast<F>(GetProcAddress(g_module, name)) : nullptr;
}

void Unload() {
  if (g_module) FreeLibrary(g_module);
  g_module = nullptr;
}

void WarnUnexpected(HWND window) {
  if (!window) return;
  MessageBoxW(window, u"予期しないエラーが発生しました。\n[隠し印刷の設定]の変更は破棄されます。", u"警告",
              MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

std::u16string SwbModuleStub_ModulePath() {
  HKEY tool = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSwbToolKey, 0, KEY_READ, &tool) != ERROR_SUCCESS) return {};
  std::u16string path = RegistryText(tool, kSwbModuleValue);
  RegCloseKey(tool);
  if (path.size() >= 256 || !IsPlainFullPath(path)) return {};
  // Either program folder will do, as 32-bit and 64-bit programs have separate ones; a folder the
  // system cannot name is passed over.
  for (int folder : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
    WCHAR base[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, folder, nullptr, 0, base) == S_OK && LiesIn(path, base)) return path;
  }
  return {};
}

bool SwbModuleStub_IsInstalled() {
  const std::u16string path = SwbModuleStub_ModulePath();
  if (path.empty()) return false;
  // Shows that the file exists and can be read, not that it loads. Without the backup flag a
  // directory of that name fails to open too.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool SwbModuleStub_IsPrinterRegistered(const char* driver_name) {
  if (!driver_name || !*driver_name) return false;
  HKEY tool = nullptr, printers = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSwbToolKey, 0, KEY_READ, &tool) != ERROR_SUCCESS) return false;
  const bool opened = RegOpenKeyExW(tool, u"PRINTERS", 0, KEY_READ, &printers) == ERROR_SUCCESS;
  RegCloseKey(tool);
  if (!opened) return false;
  const std::string quoted = std::string("\"") + driver_name + "\"";
  bool registered = false;
  for (DWORD i = 0; !registered; ++i) {
    WCHAR value_name[256];
    // Holds the buffer's capacity going in and the name's length without the terminator coming
    // out, so it must be set anew for each value.
    DWORD name_chars = 256;
    if (RegEnumValueW(printers, i, value_name, &name_chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string value(value_name, name_chars);
    // The length test has to precede value[5]. "TYPE_3" passes, "TYPE_X" does not.
    if (value.find(u"TYPE_") == std::u16string::npos || value.size() < 6 || value[5] < u'0' || value[5] > u'9')
      continue;
    const std::string text = Ansi(RegistryText(printers, value.c_str()));
    // The tool lists its drivers by name in double quotes; a name that only
    // begins a longer quoted name does not count.
    registered = text.find(quoted) != std::string::npos;
  }
  RegCloseKey(printers);
  return registered;
}

void* SwbModuleStub_CreateHandle(const char* printer_name, const char* second_name, const char* pdl_name,
                                 int number) {
  const std::u16string path = SwbModuleStub_ModulePath();
  if (path.empty()) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  // Handles from an earlier create are useless from here on. A path that was refused above returns
  // before this and leaves the loaded module alone.
  Unload();
  // The altered search looks for the module's own dependencies in its folder first and needs a
  // full path, which SwbModuleStub_ModulePath ensures.
  g_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  auto create = Entry<void* (*)(const char*, const char*, const char*, int)>("KVSWB_CreateHandle");
  void* handle = create ? create(printer_name, second_name, pdl_name, number) : nullptr;
  // The caller gets no handle to release, so the module has to go here.
  if (!handle) Unload();
  return handle;
}

int SwbModuleStub_GetNumOfIDs(void* handle) {
  auto f = Entry<int (*)(void*)>("KVSWB_GetNumOfIDs");
  return f ? f(handle) : -1;
}

int SwbModuleStub_GetIDList(void* handle, SwbIdEntry* list) {
  auto f = Entry<int (*)(void*, SwbIdEntry*)>("KVSWB_GetIDList");
  return f ? f(handle, list) : 0;
}

int SwbModuleStub_SetJobInfo(void* handle, const void* record) {
  auto f = Entry<int (*)(void*, const void*)>("KVSWB_SetJobInfo");
  return f ? f(handle, record) : 0;
}

int SwbModuleStub_SetSWBSettings(void* handle, const void* tool_settings, DWORD tool_size, const void* driver_settings,
                                 DWORD driver_size) {
  auto f = Entry<int (*)(void*, const void*, DWORD, const void*, DWORD)>("KVSWB_SetSWBSettings");
  return f ? f(handle, tool_settings, tool_size, driver_settings, driver_size) : 0;
}

int SwbModuleStub_GetNumOfOutputs(void* handle) {
  auto f = Entry<int (*)(void*)>("KVSWB_GetNumOfOutputs");
  return f ? f(handle) : -1;
}

int SwbModuleStub_CheckConflict(void* handle, SwbIdEntry* list, const void* tool_settings, DWORD tool_size,
                                HWND window) {
  auto f = Entry<int (*)(void*, SwbIdEntry*, const void*, DWORD, HWND)>("KVSWB_CheckConflict");
  const int result = f ? f(handle, list, tool_settings, tool_size, window) : -1;
  // The warning appears alike for a missing entry point and for a -1 from the tool itself; a null
  // window suppresses it.
  if (result == -1) WarnUnexpected(window);
  return result;
}

int SwbModuleStub_SetDriverSettings(void* handle, SwbIdEntry* list) {
  auto f = Entry<int (*)(void*, SwbIdEntry*)>("KVSWB_SetDriverSettings");
  return f ? f(handle, list) : 0;
}

int SwbModuleStub_GetSizeOfSettings(void* handle) {
  auto f = Entry<int (*)(void*)>("KVSWB_GetSizeOfSettings");
  return f ? f(handle) : -1;
}

int SwbModuleStub_DisplayUI(void* handle, HWND window, void* settings, DWORD size, int* hidden_printing) {
  auto f = Entry<int (*)(void*, HWND, void*, DWORD, int*)>("KVSWB_DisplayUI");
  const int result = f ? f(handle, window, settings, size, hidden_printing) : -1;
  if (result == -1) WarnUnexpected(window);
  return result;
}

int SwbModuleStub_AddSW(void* handle, const char* source, const char* destination, const char* job_client_id,
                        int output) {
  auto f = Entry<int (*)(void*, const char*, const char*, const char*, int)>("KVSWB_AddSW");
  return f ? f(handle, source, destination, job_client_id, output) : 0;
}

int SwbModuleStub_ReleaseHandle(void* handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto f = Entry<int (*)(void*)>("KVSWB_ReleaseHandle");
  const int result = f ? f(handle) : 0;
  // Must follow the call, whose code lives in the module, and happens whatever the tool answered.
  Unload();
  return result;
}
