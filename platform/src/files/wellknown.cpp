// The well-known folders and names: the temporary folder and temporary file
// names, the Windows and system folders, full paths and the current directory,
// the shell's path helpers and standard folders.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include <sys/stat.h>

#include "file_object.h"
#include "folders.h"
#include "names.h"
#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace pal::files {
namespace {

// The size protocol of these calls: the length without the NUL when the text
// fits, else the size needed with the NUL (and the buffer untouched).
template <class Size>
Size CopyOut(std::u16string_view text, LPWSTR buffer, Size size) {
  // The comparison leaves room for the NUL: a text of 10 characters with a size of 10 returns 11
  // and copies nothing, while a size of 11 copies it and returns 10. A result equal to the text's
  // length therefore means that the buffer was filled, which GetFullPathNameW relies on.
  if (!buffer || size <= text.size()) return static_cast<Size>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<Size>(text.size());
}

// Accepts both separators for the folder a caller gives GetTempFileNameW; the path helpers below
// look for backslashes only.
bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// The temporary folder as Windows picks it: TMP, then TEMP, then USERPROFILE,
// then the Windows folder; made full and ended with a backslash.
std::u16string TempFolder() {
  // The first variable that is set, not empty and can be made a full path wins; one that fails any
  // of these falls through to the next. Whether the folder exists is not tested.
  for (const char16_t* name : {u"TMP", u"TEMP", u"USERPROFILE"}) {
    auto value = pal::EnvironmentValue(name);
    if (value && !value->empty()) {
      if (auto full = pal::FullWindowsPath(*value)) {
        if (full->back() != u'\\') full->push_back(u'\\');
        return *full;
      }
    }
  }
  return WindowsFolder() + u'\\';
}

// The length of the root part of a path that the path helpers keep: "C:\",
// "\\server\share", "\" or nothing.
size_t RootLength(std::u16string_view p) {
  // "C:\a" has a root of 3 and "C:a" one of 2, since without the backslash the path is relative to
  // the drive.
  if (p.size() >= 2 && p[1] == u':') return p.size() >= 3 && p[2] == u'\\' ? 3 : 2;
  if (p.starts_with(u"\\\\")) {
    // For "\\srv\share\x" the separators found are at 5 and 11, and the result is 11: the
    // backslash after the share is not part of the root, unlike the one in "C:\". With no
    // separator after the server or the share, the whole text is root.
    size_t server = p.find(u'\\', 2);
    if (server == std::u16string_view::npos) return p.size();
    size_t share = p.find(u'\\', server + 1);
    return share == std::u16string_view::npos ? p.size() : share;
  }
  if (!p.empty() && p[0] == u'\\') return 1;
  return 0;
}

// Removes "." and resolves ".." segments as the shell's canonical form does.
std::u16string Canonical(std::u16string_view p) {
  // The root is copied untouched and the rest is split into a stack of segments, so that ".." can
  // pop the one before it: "C:\a\.\b\..\c" becomes "C:\a\c". The segments are views into the
  // argument, which must outlive the loop.
  size_t root = RootLength(p);
  std::u16string out(p.substr(0, root));
  std::vector<std::u16string_view> parts;
  size_t i = root;
  bool trailing = p.size() > root && p.back() == u'\\';
  while (i < p.size()) {
    size_t j = p.find(u'\\', i);
    if (j == std::u16string_view::npos) j = p.size();
    std::u16string_view part = p.substr(i, j - i);
    if (part == u"..") {
      // With a root, a ".." that has nothing left to pop is dropped, so "C:\..\a" gives "C:\a".
      // Without one it has to stay, because the folder above is unknown: "a\..\..\b" gives "..\b".
      if (!parts.empty() && parts.back() != u"..") parts.pop_back();
      else if (root == 0) parts.push_back(part);
    } else if (part != u"." && !(part.empty() && j < p.size())) {
      // Empty segments vanish, which collapses doubled backslashes and skips the separator that
      // follows a "\\server\share" root.
      if (!part.empty()) parts.push_back(part);
    }
    i = j + 1;
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    if (!out.empty() && out.back() != u'\\') out.push_back(u'\\');
    out.append(parts[k]);
  }
  // A final backslash is put back only when a segment is left to carry it; "a\..\" ends as an
  // empty text, not as "\", which would be a root.
  if (trailing && !parts.empty()) out.push_back(u'\\');
  // A bare drive is made its root folder, "C:" becoming "C:\".
  if (out.size() == 2 && out[1] == u':') out.push_back(u'\\');
  return out;
}

// A file with a drive or a share replaces the folder, one with a single leading backslash keeps
// only the folder's root, and any other is appended. The result is a new string, so callers may
// write it over the buffer that the arguments view.
std::optional<std::u16string> Combine(std::u16string_view dir, std::u16string_view file) {
  std::u16string joined;
  bool file_absolute = (file.size() >= 2 && file[1] == u':') || file.starts_with(u"\\\\");
  if (file.empty()) {
    joined = dir;
  } else if (file_absolute || dir.empty()) {
    joined = file;
  } else if (file[0] == u'\\') {
    size_t root = RootLength(dir);
    std::u16string_view head = dir.substr(0, root);
    // The file brings its own backslash, so the root's is taken off: "C:\a" with "\b" gives "C:"
    // plus "\b".
    if (head.ends_with(u'\\')) head.remove_suffix(1);
    joined = std::u16string(head) + std::u16string(file);
  } else {
    joined = dir;
    if (joined.back() != u'\\') joined.push_back(u'\\');
    joined += file;
  }
  std::u16string out = Canonical(joined);
  // The limit counts the NUL, so the longest result is MAX_PATH - 1 characters. The exported
  // callers have no size parameter and depend on this check before they copy.
  if (out.size() >= MAX_PATH) return std::nullopt;
  return out;
}

// Only the low byte selects the folder, so flag bits such as CSIDL_FLAG_CREATE do not disturb the
// match. An identifier not listed gives no value, which SHGetFolderPathW reports as E_INVALIDARG.
std::optional<std::u16string> FolderOf(int csidl) {
  switch (csidl & 0xFF) {
    case CSIDL_PERSONAL: return DocumentsFolder();
    case CSIDL_DESKTOPDIRECTORY: return DesktopFolder();
    case CSIDL_APPDATA: return RoamingAppDataFolder();
    case CSIDL_LOCAL_APPDATA: return LocalAppDataFolder();
    case CSIDL_COMMON_APPDATA: return ProgramDataFolder();
    case CSIDL_WINDOWS: return WindowsFolder();
    case CSIDL_SYSTEM: return SystemFolder();
    case CSIDL_PROGRAM_FILES: return ProgramFilesFolder();
    case CSIDL_PROGRAM_FILESX86: return ProgramFilesX86Folder();
    case CSIDL_COMMON_DOCUMENTS: return PublicDocumentsFolder();
    default: return std::nullopt;
  }
}

}  // namespace
}  // namespace pal::files

using namespace pal::files;

PAL_EXPORT DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  try {
    return CopyOut(TempFolder(), buffer, size);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name) {
  try {
    if (!path || !temp_file_name) return Fail(ERROR_INVALID_PARAMETER, UINT{0});
    std::u16string base(pal::WideView(path));
    // Beyond the folder, the name needs up to a backslash, three prefix characters, four digits
    // and ".tmp", 12 in all. The longest folder accepted, 246 characters, thus gives 258 and a
    // NUL, within MAX_PATH.
    if (base.size() > MAX_PATH - 14) return Fail(ERROR_BUFFER_OVERFLOW, UINT{0});
    if (!base.empty() && !IsSep(base.back())) base.push_back(u'\\');
    base += pal::WideView(prefix).substr(0, 3);
    // The low 16 bits are written as four upper-case digits, 0x1A as "001A", which with the NUL
    // always fit the array.
    auto name_for = [&](UINT number) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", number & 0xFFFF);
      return base + pal::ToUtf16(hex) + u".tmp";
    };
    auto write_out = [&](const std::u16string& name) {
      std::copy(name.begin(), name.end(), temp_file_name);
      temp_file_name[name.size()] = 0;
    };
    if (unique != 0) {
      // The caller picks the number: the name is made, no file is.
      write_out(name_for(unique));
      // Masked like the digits in the name, so that the number returned and the name agree:
      // 0x12345 gives "2345" and 0x2345.
      return unique & 0xFFFF;
    }
    // Probe from a random start so that processes sharing the folder rarely
    // collide; CREATE_NEW makes the name ours even when they do.
    static thread_local std::mt19937 rng{std::random_device{}()};
    UINT start = std::uniform_int_distribution<UINT>(1, 0xFFFF)(rng);
    for (UINT k = 0; k < 0xFFFF; ++k) {
      // Wraps within 1 to 0xFFFF, so the loop tries each number once and never 0, which is the
      // failure result. From a start of 0xFFFF the second try is 1.
      UINT number = (start + k - 1) % 0xFFFF + 1;
      std::u16string name = name_for(number);
      HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        // The empty file stays behind after the handle is closed; it is what reserves the name
        // until the caller opens it.
        CloseHandle(h);
        write_out(name);
        return number;
      }
      DWORD err = GetLastError();
      if (err == ERROR_PATH_NOT_FOUND || err == ERROR_FILE_NOT_FOUND) return Fail(ERROR_DIRECTORY, UINT{0});
      // A name that is taken or refused moves on to the next number. Any other error would not go
      // away with another name, so the search ends with CreateFileW's last error left for the
      // caller.
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS && err != ERROR_ACCESS_DENIED &&
          err != ERROR_SHARING_VIOLATION)
        return UINT{0};
    }
    return Fail(ERROR_FILE_EXISTS, UINT{0});
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, UINT{0});
  }
}

PAL_EXPORT UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  try {
    EnsureStandardFolders();
    return CopyOut(WindowsFolder(), buffer, size);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, UINT{0});
  }
}

PAL_EXPORT UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  try {
    EnsureStandardFolders();
    return CopyOut(SystemFolder(), buffer, size);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, UINT{0});
  }
}

// Has an answer only in 64-bit builds; elsewhere it returns 0 with ERROR_CALL_NOT_IMPLEMENTED.
PAL_EXPORT UINT GetSystemWow64DirectoryW(LPWSTR buffer, UINT size) {
#if defined(__x86_64__) || defined(__aarch64__)
  try {
    EnsureStandardFolders();
    return CopyOut(WindowsFolder() + u"\\SysWOW64", buffer, size);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, UINT{0});
  }
#else
  (void)buffer;
  (void)size;
  return Fail(ERROR_CALL_NOT_IMPLEMENTED, UINT{0});
#endif
}

PAL_EXPORT DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part) {
  try {
    // Cleared first, so that each later failure, and a buffer that is too small, leaves the caller
    // a null pointer.
    if (file_part) *file_part = nullptr;
    if (!name) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string full;
    if (DWORD err = FullPath(pal::WideView(name), full); err != ERROR_SUCCESS) return Fail(err, DWORD{0});
    DWORD result = CopyOut(full, buffer, size);
    // The pointer goes into the caller's buffer, so it is set only when CopyOut filled it. For
    // "C:\a\b.txt" it is buffer + 5; a path that ends in a backslash has no file part and keeps
    // null.
    if (result == full.size() && file_part) {
      size_t cut = full.rfind(u'\\');
      if (cut != std::u16string::npos && cut + 1 < full.size()) *file_part = buffer + cut + 1;
    }
    return result;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  try {
    return CopyOut(pal::CurrentDirectory(), buffer, size);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT BOOL SetCurrentDirectoryW(LPCWSTR name) {
  try {
    if (!name) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::u16string full;
    if (DWORD err = FullPath(pal::WideView(name), full); err != ERROR_SUCCESS) return Fail(err, FALSE);
    std::filesystem::path p;
    if (DWORD err = MapPath(full, p); err != ERROR_SUCCESS) return Fail(err, FALSE);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingFileError(p) : ERROR_PATH_NOT_FOUND, FALSE);
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
    // The stored folder has no final backslash unless that belongs to the root: "C:\a\" is cut to
    // "C:\a", while "C:\" is as long as its root and stays.
    if (full.size() > RootLength(full) && full.back() == u'\\') full.pop_back();
    SetCurrentDirectoryPath(full);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL PathFileExistsW(LPCWSTR path) {
  if (!path) return FALSE;
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

PAL_EXPORT BOOL PathIsDirectoryW(LPCWSTR path) {
  if (!path) return FALSE;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  // Success is the attribute bit, not TRUE, so callers must test for nonzero.
  return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}

PAL_EXPORT LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file) {
  try {
    if (!dest) return nullptr;
    if (!dir && !file) {
      dest[0] = 0;
      return nullptr;
    }
    auto out = Combine(pal::WideView(dir), pal::WideView(file));
    if (!out) {
      dest[0] = 0;
      return nullptr;
    }
    // `dest` must hold MAX_PATH characters. It may be the same buffer as `dir`, because Combine
    // has finished its own string before this copy.
    std::copy(out->begin(), out->end(), dest);
    dest[out->size()] = 0;
    return dest;
  } catch (...) {
    return nullptr;
  }
}

PAL_EXPORT BOOL PathAppendW(LPWSTR path, LPCWSTR more) {
  try {
    if (!path || !more) return FALSE;
    std::u16string_view tail = pal::WideView(more);
    // A leading backslash of the tail does not make it rooted here.
    if (!tail.starts_with(u"\\\\"))
      while (!tail.empty() && tail[0] == u'\\') tail.remove_prefix(1);
    auto out = Combine(pal::WideView(path), tail);
    // A result that is too long leaves `path` as it was, whereas PathCombineW empties its output.
    if (!out) return FALSE;
    std::copy(out->begin(), out->end(), path);
    path[out->size()] = 0;
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

PAL_EXPORT BOOL PathRemoveFileSpecW(LPWSTR path) {
  if (!path) return FALSE;
  std::u16string_view p = pal::WideView(path);
  size_t root = RootLength(p);
  size_t cut = p.rfind(u'\\');
  // "C:\a" has its last backslash at 2, inside the root of 3, so it is cut to "C:\"; a plain "a"
  // becomes empty. A path that is only its root is unchanged and gives FALSE.
  if (cut == std::u16string_view::npos || cut < root) {
    // No separator beyond the root: only the root (or nothing) stays.
    if (p.size() == root) return FALSE;
    path[root] = 0;
    return TRUE;
  }
  if (cut == p.size()) return FALSE;
  path[cut] = 0;
  return TRUE;
}

// The owner, token and type arguments are ignored, so asking for the default instead of the
// current folder makes no difference.
PAL_EXPORT HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
  try {
    if (!path) return E_INVALIDARG;
    auto folder = FolderOf(csidl);
    if (!folder) {
      path[0] = 0;
      return E_INVALIDARG;
    }
    // The caller's buffer holds MAX_PATH characters; a long user name must not overrun it.
    if (folder->size() >= MAX_PATH) {
      path[0] = 0;
      return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    EnsureStandardFolders();
    if (csidl & CSIDL_FLAG_CREATE) EnsureFolder(*folder);
    std::copy(folder->begin(), folder->end(), path);
    path[folder->size()] = 0;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

PAL_EXPORT BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create) {
  // The create argument travels as a flag bit in the identifier, and the HRESULT is reduced to
  // TRUE or FALSE.
  return SUCCEEDED(SHGetFolderPathW(owner, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, SHGFP_TYPE_CURRENT, path)) ? TRUE : FALSE;
}
