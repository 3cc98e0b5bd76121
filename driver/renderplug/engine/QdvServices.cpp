// Process-wide services of the engine: its eight locks, the plug-in module's
// folder, host-process checks and the debug-log folder.
#include <cstring>
#include <string>

#include "Qdv.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

namespace {

CRITICAL_SECTION g_locks[8];
bool g_lock_created[8];
HMODULE g_module = nullptr;
WCHAR g_module_folder[261];

bool IsLockIndex(int index) { return index >= 0 && index < 8; }

}  // namespace

void QdvCreateLocks() {
  for (int i = 0; i < 8; ++i)
    if (!g_lock_created[i]) g_lock_created[i] = InitializeCriticalSectionAndSpinCount(&g_locks[i], 4000) != FALSE;
}

void QdvDeleteLocks() {
  for (int i = 0; i < 8; ++i) {
    if (!g_lock_created[i]) continue;
    DeleteCriticalSection(&g_locks[i]);
    g_lock_created[i] = false;
  }
}

// A lock whose creation failed at attach is skipped rather than entered.
void QdvEnterLock(int index) {
  if (IsLockIndex(index) && g_lock_created[index]) EnterCriticalSection(&g_locks[index]);
}

void QdvLeaveLock(int index) {
  if (IsLockIndex(index) && g_lock_created[index]) LeaveCriticalSection(&g_locks[index]);
}

void QdvSetModuleHandle(HMODULE module) {
  QdvEnterLock(1);
  g_module = module;
  g_module_folder[0] = 0;
  QdvLeaveLock(1);
}

bool QdvGetModuleFolder(WCHAR* buffer, DWORD size) {
  if (!buffer || size == 0) return false;
  QdvEnterLock(1);
  if (!g_module_folder[0]) {
    WCHAR path[261] = {};
    DWORD n = GetModuleFileNameW(g_module, path, 261);
    if (n > 0 && n < 261) {
      WCHAR* slash = nullptr;
      for (WCHAR* p = path; *p; ++p)
        if (*p == u'\\') slash = p;
      if (slash) {
        slash[1] = 0;
        std::memcpy(g_module_folder, path, sizeof path);
      }
    }
  }
  std::u16string folder = g_module_folder;
  QdvLeaveLock(1);
  if (folder.empty()) return false;
  folder = folder.substr(0, size - 1);
  std::memcpy(buffer, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  return true;
}

namespace {

// The host's file name: the first argument of its command line after its
// last backslash.
std::u16string ProcessName() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return {};
  std::u16string name = count > 0 ? std::u16string(args[0]) : std::u16string();
  LocalFree(args);
  size_t slash = name.rfind(u'\\');
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  return name;
}

std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

}  // namespace

bool QdvIsSplwow64Process() {
  std::u16string name = Lower(ProcessName());
  return name == u"splwow64" || name == u"splwow64.exe";
}

// The two full-hook hosts are configuration of the system; none is
// configured here, so every host receives the plug-in's short hook table.
bool IsFullHookHost() { return false; }

bool QdvGetDebugLogFolder(WCHAR* buffer, DWORD size) {
  WCHAR windows[261] = {};
  if (!buffer || GetWindowsDirectoryW(windows, 261) == 0) return false;
  std::u16string folder = windows;
  size_t slash = folder.find(u'\\');
  if (slash != std::u16string::npos) folder.resize(slash);
  for (const char16_t* part : {u"\\DEBUG_LOG", u"\\WIN2000"}) {
    folder += part;
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder.c_str(), nullptr))
      return false;
  }
  if (folder.size() + 1 > size) return false;
  std::memcpy(buffer, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  return true;
}

bool QdvParseNumber(const WCHAR* text, DWORD* value) {
  if (!text || !value || !*text) return false;
  DWORD base = 10;
  const WCHAR* p = text;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    base = 16;
    p += 2;
    if (!*p) return false;
  }
  uint64_t v = 0;
  for (; *p; ++p) {
    DWORD d;
    if (*p >= u'0' && *p <= u'9')
      d = *p - u'0';
    else if (base == 16 && *p >= u'a' && *p <= u'f')
      d = *p - u'a' + 10;
    else if (base == 16 && *p >= u'A' && *p <= u'F')
      d = *p - u'A' + 10;
    else
      return false;
    v = (v * base + d) & 0xFFFFFFFFu;
  }
  *value = static_cast<DWORD>(v);
  return true;
}
