// Files, folders and paths: existence tests that do not let wildcards or short
// names pass, folder trees, temporary names and the joining and splitting of
// the paths found in the driver set-up data.
#include <algorithm>

#include "InstallUtils.h"
#include "PathText.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/profile.h"

using namespace pathtext;

namespace {

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDriveRoot(std::u16string_view path) {
  return path.size() == 3 && IsLetter(path[0]) && path[1] == u':' && path[2] == u'\\';
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool FileExists(LPCWSTR path) {
  std::u16string_view p = View(path);
  if (p.empty() || p.size() >= MAX_PATH) return false;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(path, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // A pattern or another spelling of the name finds a file of another name.
  return EqualNoCase(pal::WideView(data.cFileName), NameOf(p));
}

bool IsValidPath(LPCWSTR path) {
  std::u16string_view p = View(path);
  if (p.size() <= 2) return false;
  bool unc = StartsWith(p, u"\\\\");
  bool drive = IsLetter(p[0]) && p[1] == u':' && p[2] == u'\\';
  if (!unc && !drive) return false;
  for (size_t start = p.find(u'\\'); start != std::u16string_view::npos;) {
    size_t end = p.find(u'\\', start + 1);
    if (end == std::u16string_view::npos) break;
    std::u16string_view segment = p.substr(start + 1, end - start - 1);
    if (!segment.empty() && segment.find_first_not_of(u' ') == std::u16string_view::npos) return false;
    start = end;
  }
  return true;
}

bool DirectoryExists(LPCWSTR path) {
  std::u16string_view p = View(path);
  if (p.empty() || p.size() >= MAX_PATH || !IsValidPath(path)) return false;
  if (IsDriveRoot(p)) return true;
  std::u16string pattern(p);
  if (pattern.back() != u'\\') pattern += u'\\';
  pattern += u"*.*";
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool CreateDirectoryTree(LPCWSTR path) {
  if (!IsValidPath(path)) return false;
  std::u16string_view p = View(path);
  // The root is never created: the drive, or the server of a UNC name.
  size_t pos = StartsWith(p, u"\\\\") ? p.find(u'\\', 2) : 2;
  while (pos != std::u16string_view::npos && pos < p.size()) {
    size_t next = p.find(u'\\', pos + 1);
    std::u16string prefix(p.substr(0, next == std::u16string_view::npos ? p.size() : next));
    bool empty_component = next == pos + 1;
    if (!empty_component && !DirectoryExists(prefix.c_str()) && !CreateDirectoryW(prefix.c_str(), nullptr))
      return false;
    pos = next;
  }
  return true;
}

bool DeleteFileIfExists(LPCWSTR path) {
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return true;
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path) != FALSE;
}

bool CanOpenForWrite(LPCWSTR path) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  SetFileAttributesW(path, attributes);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::u16string MakeTempFileName() {
  WCHAR folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return {};
  WCHAR name[MAX_PATH];
  if (GetTempFileNameW(folder, u"$$$", 0, name) == 0) return {};
  return std::u16string(pal::WideView(name));
}

LPCWSTR CompressedFileName(LPCWSTR path) {
  static WCHAR buffer[MAX_PATH + 1];
  std::u16string_view p = View(path).substr(0, MAX_PATH);
  std::copy(p.begin(), p.end(), buffer);
  buffer[p.size()] = 0;
  if (!p.empty()) buffer[p.size() - 1] = u'_';
  return buffer;
}

bool SplitPath(LPCWSTR path, LPWSTR folder, LPWSTR name) {
  std::u16string_view p = View(path);
  size_t cut = p.find_last_of(u"\\/");
  bool drive = p.size() >= 2 && IsLetter(p[0]) && p[1] == u':';
  if (cut == std::u16string_view::npos && !drive) return false;
  size_t name_start = cut == std::u16string_view::npos ? 2 : cut + 1;
  std::u16string folder_part = WithoutTrailingBackslash(p.substr(0, name_start));
  std::u16string name_part(p.substr(name_start));
  size_t dot = name_part.rfind(u'.');
  size_t stem = dot == std::u16string::npos ? name_part.size() : dot;
  size_t extension = name_part.size() - stem;
  if (folder_part.size() >= 256 || stem >= 256 || extension >= 256) return false;
  if (folder && !CopyOut(folder_part, folder)) return false;
  if (name && !CopyOut(name_part, name)) return false;
  return true;
}

bool JoinPath(LPCWSTR folder, LPCWSTR name, LPWSTR result) {
  std::u16string base = WithoutTrailingBackslash(View(folder));
  std::u16string_view rest = View(name);
  if (StartsWith(rest, u"\\")) rest.remove_prefix(1);
  if (StartsWith(rest, u".\\")) rest.remove_prefix(2);
  std::u16string_view relative = rest;
  std::u16string joined = base;
  while (StartsWith(rest, u"..\\")) {
    size_t cut = joined.rfind(u'\\');
    if (cut == std::u16string::npos) {
      // Climbing above the root: the name goes on the folder as it stands.
      if (base.empty()) return false;
      joined = base;
      rest = relative;
      break;
    }
    joined.resize(cut);
    rest.remove_prefix(3);
  }
  joined += u'\\';
  joined += rest;
  return CopyOut(joined, result);
}

bool CombinePath(LPWSTR base, LPCWSTR relative) {
  std::u16string_view rel = View(relative);
  std::u16string combined(View(base));
  if (rel.size() >= 2 && IsLetter(rel[0]) && rel[1] == u':') {
    combined = std::u16string(rel);
  } else {
    while (StartsWith(rel, u"..\\")) {
      size_t cut = combined.rfind(u'\\');
      if (cut != std::u16string::npos) combined.resize(cut);
      rel.remove_prefix(3);
    }
    combined += u'\\';
    combined += rel;
  }
  CopyOut(std::u16string_view(combined).substr(0, MAX_PATH - 1), base);
  return true;
}

int FindLastChar(LPCWSTR text, WCHAR c) {
  size_t at = View(text).rfind(c);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

bool GetProgramFolder(LPWSTR result) {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  std::u16string folder = FolderOf(std::u16string_view(path, n));
  if (folder.size() == 2 && folder[1] == u':') folder += u'\\';
  return CopyOut(folder, result);
}

void DriverSubfolder(const InstallContext& context, LPCWSTR folder, LPWSTR result) {
  if (context.m_nDrvOSVersion != DRV_PLATFORM_X86 && context.m_nDrvOSVersion != DRV_PLATFORM_X64) return;
  // Colour profiles have no version subfolder.
  if (EqualNoCase(NameOf(WithoutTrailingBackslash(View(folder))), u"color")) {
    CopyOut(View(folder), result);
    return;
  }
  JoinPath(folder, u"3", result);
}

std::u16string NumberedName(LPCWSTR name, int number) {
  std::u16string base(View(name));
  size_t close = base.find(u')');
  size_t open = base.rfind(u'(');
  if (close != std::u16string::npos && open != std::u16string::npos && close > 0 && open > 0)
    base.resize(open - 1);  // drops the old number and the blank before it
  WCHAR text[MAX_PATH * 2];
  _snwprintf(text, std::size(text), u"%s (%d)", base.c_str(), number);
  text[std::size(text) - 1] = 0;
  return std::u16string(pal::WideView(text));
}

bool InfPathFromKeys(LPCWSTR section, LPCWSTR key, const std::u16string& arch, LPCWSTR ini, LPCWSTR ini_folder,
                     LPWSTR work_path, std::u16string& result) {
  WCHAR value[MAX_PATH];
  GetPrivateProfileStringW(section, (std::u16string(key) + arch).c_str(), u"", value, MAX_PATH, ini);
  if (!value[0]) return false;
  if (!pathtext::CopyOut(pal::WideView(ini_folder), work_path) || !CombinePath(work_path, value)) return false;
  GetPrivateProfileStringW(section, (std::u16string(key) + arch + u"INF").c_str(), u"", value, MAX_PATH, ini);
  std::u16string name(pal::WideView(value));
  name = name.substr(0, name.find(u','));
  if (name.empty()) return false;
  WCHAR joined[MAX_PATH];
  if (!JoinPath(work_path, name.c_str(), joined)) return false;
  result = joined;
  return true;
}
