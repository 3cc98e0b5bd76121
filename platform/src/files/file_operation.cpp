// The shell's file operation: copy and delete by pattern, without a dialog.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/shellops.h"
#include "pal/strings.h"

namespace {

namespace fs = std::filesystem;

// The paths of a zero-separated list ended by two zeros.
std::vector<std::u16string> PathList(LPCWSTR list) {
  std::vector<std::u16string> paths;
  // Each step skips a path and its zero, so "a\0b\0\0" gives "a" and "b" and stops at the second
  // zero. A null list gives no paths, which Run refuses.
  for (const WCHAR* p = list; p && *p; p += pal::WideLength(p) + 1) paths.emplace_back(pal::WideView(p));
  return paths;
}

// The Windows paths a source names: its pattern's matches in its folder, or
// itself. A source that names nothing is ERROR_FILE_NOT_FOUND.
DWORD Expand(const std::u16string& source, std::vector<std::u16string>* items) {
  size_t cut = source.find_last_of(u'\\');
  std::u16string folder = cut == std::u16string::npos ? std::u16string() : source.substr(0, cut + 1);
  // Wildcards count only from the last backslash on. In `C:\a\*.txt` the cut is 4 and the folder
  // is `C:\a\`, while the question mark of a `\\?\` prefix lies before the cut and makes no
  // pattern.
  if (source.find_first_of(u"*?", cut == std::u16string::npos ? 0 : cut) == std::u16string::npos) {
    if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) return ERROR_FILE_NOT_FOUND;
    items->push_back(source);
    return ERROR_SUCCESS;
  }
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(source.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A folder without matches is nothing to do, as an empty folder's "*".
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
  }
  do {
    std::u16string_view name = pal::WideView(data.cFileName);
    // The pattern "*" also matches these two entries; kept, they would make a delete take the
    // folder itself and its parent. The list is complete before Run touches an item, so the search
    // never walks a folder that is being changed.
    if (name != u"." && name != u"..") items->push_back(folder + std::u16string(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return ERROR_SUCCESS;
}

DWORD Linux(const std::u16string& path, fs::path* out) {
  DWORD error = 0;
  auto p = pal::ToLinuxPath(path, &error);
  // An error of 0 would read as success to the callers' `if (DWORD e = ...)`, so a failure without
  // a code becomes ERROR_PATH_NOT_FOUND.
  if (!p) return error ? error : ERROR_PATH_NOT_FOUND;
  *out = *p;
  return ERROR_SUCCESS;
}

DWORD FromSystem(const std::error_code& ec) {
  switch (ec.value()) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    default: return ERROR_ACCESS_DENIED;
  }
}

DWORD CopyItem(const std::u16string& item, const std::u16string& destination) {
  size_t cut = item.find_last_of(u'\\');
  std::u16string name = cut == std::u16string::npos ? item : item.substr(cut + 1);
  fs::path from, to;
  if (DWORD e = Linux(item, &from)) return e;
  if (DWORD e = Linux(destination + u"\\" + name, &to)) return e;
  std::error_code ec;
  // The item keeps its last name under the destination: `C:\a\b.txt` copied to `D:\out` becomes
  // `D:\out\b.txt`. A folder is copied with its contents and merges into a folder of that name
  // already there.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
           ec);
  return ec ? FromSystem(ec) : ERROR_SUCCESS;
}

DWORD DeleteItem(const std::u16string& item) {
  fs::path path;
  if (DWORD e = Linux(item, &path)) return e;
  std::error_code ec;
  // remove_all removes a link itself, never what it points to.
  fs::remove_all(path, ec);
  return ec ? FromSystem(ec) : ERROR_SUCCESS;
}

DWORD Run(SHFILEOPSTRUCTW* op) {
  if (op->wFunc != FO_COPY && op->wFunc != FO_DELETE) return ERROR_CALL_NOT_IMPLEMENTED;
  std::vector<std::u16string> sources = PathList(op->pFrom);
  if (sources.empty()) return ERROR_INVALID_PARAMETER;
  std::u16string destination;
  if (op->wFunc == FO_COPY) {
    std::vector<std::u16string> targets = PathList(op->pTo);
    if (targets.size() != 1) return ERROR_INVALID_PARAMETER;
    // Trailing backslashes go, but not below three characters: `D:\out\` becomes `D:\out`, and the
    // root `D:\` stays whole.
    destination = targets[0];
    while (destination.size() > 3 && destination.back() == u'\\') destination.pop_back();
    DWORD attributes = GetFileAttributesW(destination.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (SHCreateDirectoryExW(nullptr, destination.c_str(), nullptr) != 0) return GetLastError();
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return ERROR_ALREADY_EXISTS;
    }
  }
  // The first failure ends the run; items already copied or deleted stay so. Each source is
  // expanded just before its turn, so it sees what the earlier ones did.
  for (const auto& source : sources) {
    std::vector<std::u16string> items;
    if (DWORD e = Expand(source, &items)) return e;
    for (const auto& item : items)
      if (DWORD e = op->wFunc == FO_COPY ? CopyItem(item, destination) : DeleteItem(item)) return e;
  }
  return ERROR_SUCCESS;
}

}  // namespace

PAL_EXPORT int SHFileOperationW(LPSHFILEOPSTRUCTW operation) {
  try {
    if (!operation) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    operation->fAnyOperationsAborted = FALSE;
    DWORD error = Run(operation);
    // The code goes out both ways, as the result and as the last error; success therefore clears
    // the last error.
    SetLastError(error);
    return static_cast<int>(error);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
  }
}
