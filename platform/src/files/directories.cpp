// File attributes, folder searches with wildcard patterns, folder creation and
// removal, deletion, copies and moves.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../security/security_map.h"
#include "file_object.h"
#include "names.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace pal::files {
namespace {

struct FoundEntry {
  std::u16string name;
  DWORD attributes;
  FILETIME created, accessed, written;
  uint64_t size;
};

class FindObject : public pal::HandleObject {
 public:
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// Matches a name against a search pattern as Windows does, case-insensitively.
// Windows reads the pattern with the DOS rules: every `?` may also match
// nothing where the name reaches a dot or its end ("a?" takes "a"); a `*`
// before a dot stops at the name's last dot; a dot before `?`, `*` or the
// end of the pattern also matches the end of a name without one. So "*.*"
// takes every name, "*." the names without an extension and "name.*" the bare
// "name" too.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
  enum class Token : char16_t { kAnyOne, kAnyRun, kRunToLastDot, kDot };
  struct Item {
    bool wild;
    char16_t c;  // the token when wild, else the folded character
  };
  std::vector<Item> items;
  items.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i], next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    if (c == u'?')
      items.push_back({true, static_cast<char16_t>(Token::kAnyOne)});
    else if (c == u'*')
      items.push_back({true, static_cast<char16_t>(next == u'.' ? Token::kRunToLastDot : Token::kAnyRun)});
    else if (c == u'.' && (next == u'?' || next == u'*' || i + 1 == pattern.size()))
      items.push_back({true, static_cast<char16_t>(Token::kDot)});
    else
      items.push_back({false, FoldChar(c)});
  }
  const size_t last_dot = name.rfind(u'.');
  const size_t rows = items.size() + 1, cols = name.size() + 1;
  // reach[p * cols + n]: the first p items can match the first n characters.
  std::vector<char> reach(rows * cols, 0);
  reach[0] = 1;
  for (size_t p = 0; p < items.size(); ++p) {
    const Item& it = items[p];
    char* from = &reach[p * cols];
    char* to = &reach[(p + 1) * cols];
    for (size_t n = 0; n < cols; ++n) {
      if (!from[n]) continue;
      const bool at_end = n == name.size();
      if (!it.wild) {
        if (!at_end && FoldChar(name[n]) == it.c) to[n + 1] = 1;
        continue;
      }
      switch (static_cast<Token>(it.c)) {
        case Token::kAnyOne:
          if (!at_end && name[n] != u'.') to[n + 1] = 1;
          // At a dot or the end, the `?` (and those after it) match nothing.
          if (at_end || name[n] == u'.') to[n] = 1;
          break;
        case Token::kAnyRun:
          for (size_t k = n; k < cols; ++k) to[k] = 1;
          break;
        case Token::kRunToLastDot: {
          size_t stop = last_dot != std::u16string_view::npos && last_dot >= n ? last_dot : name.size();
          for (size_t k = n; k <= stop; ++k) to[k] = 1;
          break;
        }
        case Token::kDot:
          if (!at_end && name[n] == u'.') to[n + 1] = 1;
          if (at_end) to[n] = 1;
          break;
      }
    }
  }
  return reach[items.size() * cols + name.size()] != 0;
}

bool Describe(const std::filesystem::path& path, std::u16string name, FoundEntry& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  out.name = std::move(name);
  out.attributes = AttributesOf(path, st);
  out.created = CreationTimeOf(path, st);
  out.accessed = ToFileTime(st.st_atim);
  out.written = ToFileTime(st.st_mtim);
  out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  return true;
}

void Fill(const FoundEntry& e, LPWIN32_FIND_DATAW data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.created;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFF);
  size_t n = std::min<size_t>(e.name.size(), MAX_PATH - 1);
  std::copy_n(e.name.data(), n, data->cFileName);
}

HANDLE FindFirst(LPCWSTR pattern_text, LPWIN32_FIND_DATAW data) {
  if (!pattern_text || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::u16string full;
  if (DWORD err = FullPath(pal::WideView(pattern_text), full); err != ERROR_SUCCESS) return Fail(err, INVALID_HANDLE_VALUE);
  size_t cut = full.rfind(u'\\');
  std::u16string folder = full.substr(0, cut + 1);
  std::u16string pattern = full.substr(cut + 1);
  // The full path drops the trailing dots of the last name; a pattern keeps
  // them, for "*." means something else than "*".
  std::u16string_view given = pal::WideView(pattern_text);
  std::u16string_view last = given.substr(given.find_last_of(u"\\/:") + 1);
  if (last.find_first_of(u"*?") != std::u16string_view::npos && last.ends_with(u'.') && last.starts_with(pattern))
    pattern = std::u16string(last);
  if (pattern.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (HasInvalidNameChar(pattern, true)) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
  std::filesystem::path dir;
  if (DWORD err = MapPath(folder, dir); err != ERROR_SUCCESS) return Fail(err, INVALID_HANDLE_VALUE);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

  auto find = std::make_shared<FindObject>();
  if (pattern.find_first_of(u"*?") == std::u16string::npos) {
    // A plain name: the one entry of that name, with the case it has on disk.
    std::filesystem::path p;
    FoundEntry e;
    if (MapPath(full, p) == ERROR_SUCCESS && Describe(p, ToUtf16(p.filename().string()), e))
      find->entries.push_back(std::move(e));
  } else {
    // Folders other than a drive's root list themselves and their parent.
    bool is_root = folder.size() <= 3 || (folder.starts_with(u"\\\\") && std::count(folder.begin(), folder.end(), u'\\') <= 4);
    if (!is_root) {
      for (const char* dots : {".", ".."}) {
        FoundEntry e;
        if (MatchPattern(pattern, ToUtf16(dots)) && Describe(dir / dots, ToUtf16(dots), e)) find->entries.push_back(std::move(e));
      }
    }
    std::vector<FoundEntry> found;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* ent = ::readdir(d)) {
        if (!std::strcmp(ent->d_name, ".") || !std::strcmp(ent->d_name, "..")) continue;
        std::u16string name = ToUtf16(ent->d_name);
        FoundEntry e;
        if (MatchPattern(pattern, name) && Describe(dir / ent->d_name, name, e)) found.push_back(std::move(e));
      }
      ::closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) { return NameLess(a.name, b.name); });
    for (auto& e : found) find->entries.push_back(std::move(e));
  }
  if (find->entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  Fill(find->entries[0], data);
  find->next = 1;
  return pal::RegisterHandle(find);
}

std::optional<std::filesystem::path> Mapped(LPCWSTR name) {
  if (!name) return Fail(ERROR_PATH_NOT_FOUND, std::nullopt);
  std::filesystem::path p;
  if (DWORD err = MapPath(pal::WideView(name), p); err != ERROR_SUCCESS) return Fail(err, std::nullopt);
  return p;
}

// stat() of a mapped path, with the Windows error for a missing one.
bool StatOrFail(const std::filesystem::path& p, struct stat& st) {
  if (::stat(p.c_str(), &st) == 0) return true;
  SetLastError(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : errno == ENOENT ? MissingFileError(p) : ErrorFromErrno(errno));
  return false;
}

BOOL CopyImpl(LPCWSTR from, LPCWSTR to, bool fail_if_exists) {
  // The source is read as Windows reads it: shared for reading, so that a file
  // that someone holds open for writing is refused.
  HANDLE in = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  auto source = pal::LookupHandle<FileObject>(in);
  HANDLE out = CreateFileW(to, GENERIC_WRITE, 0, nullptr, fail_if_exists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    CloseHandle(in);
    return Fail(err == ERROR_FILE_EXISTS && !fail_if_exists ? ERROR_ACCESS_DENIED : err, FALSE);
  }
  auto target = pal::LookupHandle<FileObject>(out);
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  DWORD err = ERROR_SUCCESS;
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      ok = false;
      err = GetLastError();
      break;
    }
    if (got == 0) break;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr)) {
      ok = false;
      err = GetLastError();
      break;
    }
  }
  struct stat st;
  if (ok && ::fstat(source->fd, &st) == 0) {
    timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(target->fd, times);
    // Before the mode: a read-only file takes no attributes of the user's.
    CopyKeptAttributes(source->fd, target->fd);
    ::fchmod(target->fd, st.st_mode & 07777);
  }
  std::filesystem::path target_path = target->path;
  target.reset();
  source.reset();
  CloseHandle(out);
  CloseHandle(in);
  if (!ok) {
    ::unlink(target_path.c_str());  // no half-copied file is left behind
    return Fail(err, FALSE);
  }
  return TRUE;
}

BOOL MoveImpl(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return ScheduleMoveAtRestart(from, to, flags);
  auto source = Mapped(from);
  if (!source) return FALSE;
  if (!to) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::u16string to_full;
  if (DWORD err = FullPath(pal::WideView(to), to_full); err != ERROR_SUCCESS) return Fail(err, FALSE);
  auto target = Mapped(to);
  if (!target) return FALSE;
  struct stat src, dst;
  if (::lstat(source->c_str(), &src) != 0) return Fail(errno == ENOENT ? MissingFileError(*source) : ErrorFromErrno(errno), FALSE);
  if (!MayDelete(*source, src.st_dev, src.st_ino)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  if (::lstat(target->c_str(), &dst) == 0) {
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      // The same file under another case: the rename changes the case of its name.
      *target = target->parent_path() / ToUtf8(to_full.substr(to_full.rfind(u'\\') + 1));
    } else {
      if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS, FALSE);
      if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || !(dst.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED, FALSE);
      if (!MayDelete(*target, dst.st_dev, dst.st_ino)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    }
  }
  if (::rename(source->c_str(), target->c_str()) == 0) return TRUE;
  if (errno != EXDEV) return Fail(ErrorFromErrno(errno), FALSE);
  // Across file systems only files move, by a copy and a deletion.
  if (S_ISDIR(src.st_mode) || !(flags & MOVEFILE_COPY_ALLOWED)) return Fail(ERROR_NOT_SAME_DEVICE, FALSE);
  if (!CopyImpl(from, to, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
  if (::unlink(source->c_str()) != 0) return Fail(ErrorFromErrno(errno), FALSE);
  return TRUE;
}

}  // namespace
}  // namespace pal::files

using namespace pal::files;

PAL_EXPORT DWORD GetFileAttributesW(LPCWSTR name) {
  try {
    auto p = Mapped(name);
    struct stat st;
    if (!p || !StatOrFail(*p, st)) return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(*p, st);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_FILE_ATTRIBUTES);
  }
}

PAL_EXPORT BOOL GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  try {
    if (level != GetFileExInfoStandard || !info) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto p = Mapped(name);
    struct stat st;
    if (!p || !StatOrFail(*p, st)) return FALSE;
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    data->dwFileAttributes = AttributesOf(*p, st);
    data->ftCreationTime = CreationTimeOf(*p, st);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  try {
    auto p = Mapped(name);
    struct stat st;
    if (!p || !StatOrFail(*p, st)) return FALSE;
    // A file's read-only is the owner's write permission; hidden, system and
    // a folder's read-only are kept beside it. Archive and the rest are
    // accepted without effect.
    const bool folder = S_ISDIR(st.st_mode);
    if (!KeepAttributes(*p, folder, attributes)) return FALSE;
    if (folder) return TRUE;
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
      mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
    else
      mode |= S_IWUSR;
    if (::chmod(p->c_str(), mode) != 0) return Fail(ErrorFromErrno(errno), FALSE);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  try {
    return FindFirst(pattern, data);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
  }
}

PAL_EXPORT BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
  auto find = pal::LookupHandle<FindObject>(handle);
  if (!find) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!data) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES, FALSE);
  Fill(find->entries[find->next++], data);
  return TRUE;
}

PAL_EXPORT BOOL FindClose(HANDLE handle) {
  if (!pal::LookupHandle<FindObject>(handle)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  pal::UnregisterHandle(handle);
  return TRUE;
}

PAL_EXPORT BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa) {
  try {
    // A descriptor with a DACL decides the mode of the new folder, set by the
    // mkdir itself, as for CreateFileW.
    int mode = pal::security::kNoDacl;
    if (sa && sa->lpSecurityDescriptor) mode = pal::security::ModeOfDescriptor(sa->lpSecurityDescriptor);
    if (mode == pal::security::kNotExpressible) return Fail(ERROR_INVALID_SECURITY_DESCR, FALSE);
    auto p = Mapped(name);
    if (!p) return FALSE;
    if (::mkdir(p->c_str(), mode >= 0 ? static_cast<mode_t>(mode) : 0777) != 0)
      return Fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno), FALSE);
    // The umask may have taken bits the DACL grants; Windows applies none.
    if (mode >= 0) ::chmod(p->c_str(), static_cast<mode_t>(mode));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL RemoveDirectoryW(LPCWSTR name) {
  try {
    auto p = Mapped(name);
    struct stat st;
    if (!p || !StatOrFail(*p, st)) return FALSE;
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
    if (::rmdir(p->c_str()) != 0) return Fail(ErrorFromErrno(errno), FALSE);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT int SHCreateDirectoryExW(HWND, LPCWSTR name, const SECURITY_ATTRIBUTES*) {
  auto done = [](int code) {
    SetLastError(static_cast<DWORD>(code));
    return code;
  };
  try {
    std::u16string_view text = pal::WideView(name);
    // Only full paths are taken: a drive with its root, or a UNC name.
    bool absolute = (text.size() >= 3 && text[1] == u':' && (text[2] == u'\\' || text[2] == u'/')) || text.starts_with(u"\\\\");
    if (!absolute) return done(static_cast<int>(ERROR_BAD_PATHNAME));
    if (text.size() >= MAX_PATH - 12) return done(static_cast<int>(ERROR_FILENAME_EXCED_RANGE));
    // A missing drive is not made up as a folder of the root.
    if (text[1] == u':' && !DriveExists(text[0])) return done(static_cast<int>(ERROR_PATH_NOT_FOUND));
    std::filesystem::path p;
    if (DWORD err = MapPath(text, p); err != ERROR_SUCCESS) return done(static_cast<int>(err));
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return done(static_cast<int>(S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS));
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) return done(static_cast<int>(ec.value() == ENOTDIR || ec.value() == EEXIST ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(ec.value())));
    return done(static_cast<int>(ERROR_SUCCESS));
  } catch (...) {
    return done(static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
  }
}

PAL_EXPORT BOOL DeleteFileW(LPCWSTR name) {
  try {
    auto p = Mapped(name);
    if (!p) return FALSE;
    struct stat st;
    if (::lstat(p->c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingFileError(*p) : ERROR_PATH_NOT_FOUND, FALSE);
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (!MayDelete(*p, st.st_dev, st.st_ino)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    if (::unlink(p->c_str()) != 0) return Fail(ErrorFromErrno(errno), FALSE);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  try {
    return CopyImpl(from, to, fail_if_exists != FALSE);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  try {
    return MoveImpl(from, to, flags);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }
