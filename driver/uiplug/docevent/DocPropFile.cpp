#include "DocPropFile.h"

#include <cstring>
#include <vector>

#include "description/DxdSingleton.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

// About five days: 1000 in the high 32 bits of a file time.
constexpr DWORD kStaleHighPart = 1000;

struct Record {
  std::u16string path;
  ULONG_PTR window;
  ULONG_PTR instance;
};

bool FileExists(const std::u16string& path, WIN32_FIND_DATAW* data) {
  WIN32_FIND_DATAW local{};
  HANDLE find = FindFirstFileW(path.c_str(), data ? data : &local);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace


CDocPropFile::CDocPropFile(HANDLE printer) : key_(GetUserRegistryRoot(printer) + u"\\TempFile") {}

std::u16string CDocPropFile::CreateTempFile(HWND owner) {
  const std::u16string folder = UserTempFolder();
  if (folder.empty()) return {};
  WCHAR name[MAX_PATH] = {};
  if (GetTempFileNameW(folder.c_str(), u"kv", 0, name) == 0) return {};
  const std::u16string path = name;
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (!top) top = owner;
  BYTE value[16] = {};
  const auto window = reinterpret_cast<ULONG_PTR>(top);
  const auto instance = static_cast<ULONG_PTR>(top ? GetWindowLongPtrW(top, GWLP_HINSTANCE) : 0);
  std::memcpy(value, &window, 8);
  std::memcpy(value + 8, &instance, 8);
  HKEY key = nullptr;
  bool recorded = false;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    recorded = RegSetValueExW(key, path.c_str(), 0, REG_BINARY, value, sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  if (!recorded) {
    DeleteFileW(path.c_str());
    return {};
  }
  return path;
}

void CDocPropFile::DeleteStaleFiles() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
  std::vector<Record> kept;
  std::vector<std::u16string> gone;
  for (DWORD index = 0;; ++index) {
    WCHAR name[MAX_PATH + 1] = {};
    DWORD name_chars = MAX_PATH + 1;
    BYTE data[16] = {};
    DWORD size = sizeof data, type = 0;
    const LSTATUS status = RegEnumValueW(key, index, name, &name_chars, nullptr, &type, data, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) continue;
    const std::u16string path(name, name_chars);
    if (!FileExists(path, nullptr)) {
      gone.push_back(path);
      continue;
    }
    if (status != ERROR_SUCCESS || type != REG_BINARY || size != sizeof data) continue;
    Record r{path, 0, 0};
    std::memcpy(&r.window, data, 8);
    std::memcpy(&r.instance, data + 8, 8);
    kept.push_back(r);
  }
  for (const auto& path : gone) RegDeleteValueW(key, path.c_str());
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  for (const Record& r : kept) {
    HWND window = reinterpret_cast<HWND>(r.window);
    const bool owner_gone =
        !IsWindow(window) || static_cast<ULONG_PTR>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) != r.instance;
    if (!owner_gone) continue;
    WIN32_FIND_DATAW found{};
    if (!FileExists(r.path, &found)) continue;
    if (now.dwHighDateTime <= found.ftLastWriteTime.dwHighDateTime + kStaleHighPart) continue;
    // A record can name any path; only the driver's own temporary files go.
    if (IsDriverTempFile(r.path, u"kv")) DeleteFileW(r.path.c_str());
    RegDeleteValueW(key, r.path.c_str());
  }
  RegCloseKey(key);
}

}  // namespace Kvpf
