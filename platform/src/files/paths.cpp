// Windows paths over the Linux file system: the full-path grammar (drives, UNC
// names, the current directory, "." and ".."), the mapping below the root and
// the case-insensitive lookup of existing components.
#include "pal/paths.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>

#include "folders.h"
#include "names.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal::files {

// Maps unit to unit and never changes the length, which lets NamesEqual compare position by
// position. Each range is shifted by the distance between its two cases, so a new range needs its
// exceptions checked as well.
char16_t FoldChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  // 0xF7 is the division sign, which sits among the letters but has no upper case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  // The capital of this letter lies outside Latin-1, so no fixed offset reaches it.
  if (c == 0xFF) return 0x178;
  // Capitals are even here and small letters odd, so 0x101 folds to 0x100. From 0x139 to 0x148 the
  // parity is reversed (0x13A folds to 0x139), and from 0x14A it turns back, hence three separate
  // tests.
  if (c >= 0x100 && c <= 0x137 && (c & 1) && c != 0x131) return static_cast<char16_t>(c - 1);  // not the dotless i
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return static_cast<char16_t>(c - 1);
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return static_cast<char16_t>(c - 1);
  if (c == 0x17A || c == 0x17C || c == 0x17E) return static_cast<char16_t>(c - 1);
  // 0x3C2, the final sigma, is left alone: subtracting 0x20 would give 0x3A2, which is not a
  // letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  // This Cyrillic block lies 0x50 above its capitals, not 0x20: 0x451 folds to 0x401.
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  // Folding is one unit to one unit, so names of different length can't match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

bool NameLess(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = FoldChar(a[i]), y = FoldChar(b[i]);
    if (x != y) return x < y;
  }
  // When one name is the beginning of the other, the shorter sorts first: "a" before "a.txt".
  return a.size() < b.size();
}

// Expects one component, already split off: a colon is refused, so a whole path such as "C:\a"
// would fail. Separators are not tested here.
bool HasInvalidNameChar(std::u16string_view component, bool allow_wildcards) {
  for (char16_t c : component) {
    if (c < 0x20) return true;
    switch (c) {
      case u'<': case u'>': case u':': case u'"': case u'|':
        return true;
      case u'?': case u'*':
        if (!allow_wildcards) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    // ENOENT also arises when a parent folder is missing, and that case gets the same code here. A
    // caller that must tell the two apart has to look at the parent itself.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_BUSY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    default: return ERROR_GEN_FAILURE;
  }
}

namespace {

// The mutex guards both other fields. CurrentDirectory and SetCurrentDirectoryPath take it
// themselves, so neither may be called with it held.
struct CwdState {
  std::mutex mutex;
  std::u16string cwd;  // empty: the starting directory
  bool hooked = false;
};

// Allocated once and never deleted, so code that runs during process exit can still ask for the
// current directory.
CwdState& Cwd() {
  static CwdState* state = new CwdState;
  return *state;
}

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The part of a full path that ".." cannot climb above: "C:\" or "\\server\share\".
size_t PrefixLength(std::u16string_view full) {
  // "C:\Work" gives 3, and "\\srv\docs\a" gives 11, the length of "\\srv\docs\". A share without a
  // trailing backslash is a prefix as a whole, and Normalise then supplies the separator.
  if (full.size() >= 3 && full[1] == u':') return 3;
  if (full.starts_with(u"\\\\")) {
    size_t server_end = full.find(u'\\', 2);
    if (server_end == std::u16string_view::npos) return full.size();
    size_t share_end = full.find(u'\\', server_end + 1);
    return share_end == std::u16string_view::npos ? full.size() : share_end + 1;
  }
  return 0;
}

// Appends the components of `rest` to `prefix` (which ends in a backslash or is
// a bare UNC root), resolving "." and "..", collapsing separators and trimming
// the trailing dots and spaces of the last component as Windows does.
std::u16string Normalise(std::u16string prefix, std::u16string_view rest) {
  std::vector<std::u16string> parts;
  size_t i = 0;
  // A trailing separator is remembered because splitting loses it. It is put back at the end, and
  // it also turns off the trimming: "a." loses its dot, while "a.\" keeps it.
  bool trailing_sep = !rest.empty() && IsSep(rest.back());
  while (i < rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    std::u16string part(rest.substr(i, j - i));
    if (part == u"..") {
      // At the top there is nothing left to remove and ".." is ignored, so "C:\..\..\x" becomes
      // "C:\x" and the result can't leave its prefix.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  if (!trailing_sep && !parts.empty()) {
    std::u16string& last = parts.back();
    while (!last.empty() && (last.back() == u'.' || last.back() == u' ')) last.pop_back();
    // A last component of dots and spaces only vanishes: "C:\a\..." becomes "C:\a".
    if (last.empty()) parts.pop_back();
  }
  std::u16string out = std::move(prefix);
  // Only a prefix without a final backslash gets one, and only when something follows it, so a
  // bare "\\srv\docs" stays as it is.
  if (out.empty() || out.back() != u'\\') {
    if (!parts.empty() || trailing_sep) out.push_back(u'\\');
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out.push_back(u'\\');
    out += parts[k];
  }
  if (trailing_sep && !parts.empty()) out.push_back(u'\\');
  return out;
}

}  // namespace

// Works on the text alone: the path need not exist, and `out` is written only on success.
DWORD FullPath(std::u16string_view in, std::u16string& out) {
  if (in.empty()) return ERROR_PATH_NOT_FOUND;
  // An embedded null would end the name early wherever it is later passed as a C string.
  if (in.find(u'\0') != std::u16string_view::npos) return ERROR_INVALID_NAME;
  std::u16string s(in);
  // Done before any prefix test, so that "//srv/docs" is recognised as a UNC name too.
  std::replace(s.begin(), s.end(), u'/', u'\\');
  // The Win32 namespace prefixes name the same file as the plain form.
  if (s.starts_with(u"\\\\?\\UNC\\") || s.starts_with(u"\\\\.\\UNC\\")) s = u"\\\\" + s.substr(8);
  else if (s.starts_with(u"\\\\?\\") || s.starts_with(u"\\\\.\\")) {
    s = s.substr(4);
    // Only a drive path may follow the prefix. "\\.\PIPE\x" leaves "PIPE\x", which has no drive
    // letter and is refused.
    if (s.size() < 2 || !IsLetter(s[0]) || s[1] != u':') return ERROR_FILE_NOT_FOUND;  // a device
  }

  if (s.starts_with(u"\\\\")) {
    size_t server_end = s.find(u'\\', 2);
    std::u16string_view server = std::u16string_view(s).substr(2, server_end == std::u16string::npos ? std::u16string::npos : server_end - 2);
    if (server.empty()) return ERROR_INVALID_NAME;
    // A server without a share is a valid full path here, but MapPath refuses it with
    // ERROR_BAD_NETPATH.
    if (server_end == std::u16string::npos) {
      out = s;
      return ERROR_SUCCESS;
    }
    size_t share_end = s.find(u'\\', server_end + 1);
    std::u16string prefix = s.substr(0, share_end == std::u16string::npos ? s.size() : share_end);
    if (share_end == std::u16string::npos) {
      out = prefix;
      return ERROR_SUCCESS;
    }
    out = Normalise(prefix + u'\\', std::u16string_view(s).substr(share_end + 1));
    return ERROR_SUCCESS;
  }

  std::u16string cwd = pal::CurrentDirectory();
  if (s.size() >= 2 && IsLetter(s[0]) && s[1] == u':') {
    std::u16string drive = {s[0], u':', u'\\'};
    std::u16string_view rest = std::u16string_view(s).substr(2);
    if (!rest.empty() && IsSep(rest[0])) {
      out = Normalise(drive, rest);
    } else if (cwd.size() >= 2 && FoldChar(cwd[0]) == drive[0] && cwd[1] == u':') {
      // "C:name" is relative to the current directory when it is on that drive.
      std::u16string tail = cwd.substr(3);
      if (!rest.empty()) tail += u'\\' + std::u16string(rest);
      out = Normalise(std::u16string(cwd.substr(0, 3)), tail);
    } else {
      out = Normalise(drive, rest);
    }
    return ERROR_SUCCESS;
  }
  size_t prefix = PrefixLength(cwd);
  if (IsSep(s[0])) {
    // A rooted name keeps only the drive or share of the current directory.
    out = Normalise(cwd.substr(0, prefix), s);
  } else {
    // The current directory's own components go through Normalise with the name, so that ".." can
    // remove them: in "C:\Work", "..\a.txt" gives "C:\a.txt".
    out = Normalise(cwd.substr(0, prefix), cwd.substr(prefix) + u'\\' + s);
  }
  return ERROR_SUCCESS;
}

namespace {

// Finds `name` in the Linux folder `dir`: the exact name when it exists, else the
// first entry (in Windows order) that equals it without regard to case.
std::optional<std::string> LookupComponent(const std::filesystem::path& dir, std::u16string_view name) {
  std::string exact = ToUtf8(name);
  struct stat st;
  // lstat does not follow links, so a link whose target is missing still counts as an existing
  // entry.
  if (::lstat((dir / exact).c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  std::u16string found_wide;
  while (dirent* e = ::readdir(d)) {
    std::u16string wide = ToUtf16(e->d_name);
    if (!NamesEqual(wide, name)) continue;
    // readdir gives no fixed order, so the choice must not depend on it. All matches fold to the
    // same name, and the plain unit order decides: for "readme", "README" wins over "Readme".
    if (!found || NameLess(wide, found_wide) || (!NameLess(found_wide, wide) && wide < found_wide)) {
      found = e->d_name;
      found_wide = wide;
    }
  }
  ::closedir(d);
  return found ? found : FindByShortName(dir, name);
}

// The parts are views into the caller's string, which must outlive them. Empty parts are skipped,
// so a trailing backslash adds none.
std::vector<std::u16string_view> SplitComponents(std::u16string_view rest) {
  std::vector<std::u16string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find(u'\\', i);
    if (j == std::u16string_view::npos) j = rest.size();
    if (j > i) parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

}  // namespace

// Succeeds for paths that don't exist, so that callers can create them; whether the file is there
// shows only when the result is used.
DWORD MapPath(std::u16string_view path, std::filesystem::path& out) {
  std::u16string full;
  if (DWORD err = FullPath(path, full); err != ERROR_SUCCESS) return err;
  std::filesystem::path base;
  std::u16string_view rest;
  // Turns false at the first component not found. Nothing below a missing folder can exist, so the
  // remaining names are appended as written, without searching.
  bool resolving = true;
  if (full.starts_with(u"\\\\")) {
    std::u16string_view view(full);
    size_t server_end = view.find(u'\\', 2);
    if (server_end == std::u16string_view::npos) return ERROR_BAD_NETPATH;
    size_t share_end = view.find(u'\\', server_end + 1);
    std::u16string_view server = view.substr(2, server_end - 2);
    std::u16string_view share = view.substr(server_end + 1, share_end == std::u16string_view::npos ? std::u16string_view::npos : share_end - server_end - 1);
    if (share.empty()) return ERROR_BAD_NETPATH;
    // "." and ".." name no server or share; taken as folders they would climb
    // out of the UNC tree and the root.
    for (std::u16string_view name : {server, share})
      if (name == u"." || name == u"..") return ERROR_BAD_NETPATH;
    if (HasInvalidNameChar(server) || HasInvalidNameChar(share)) return ERROR_INVALID_NAME;
    // Server and share are ordinary folders: "\\srv\docs\a" maps to "unc/srv/docs/a" under the
    // root.
    base = pal::Root() / "unc";
    for (std::u16string_view part : {server, share}) {
      auto found = resolving ? LookupComponent(base, part) : std::nullopt;
      if (!found) resolving = false;
      base /= found ? *found : ToUtf8(part);
    }
    rest = share_end == std::u16string_view::npos ? std::u16string_view() : view.substr(share_end + 1);
  } else {
    char letter = static_cast<char>(FoldChar(full[0]) - u'A' + 'a');
    if (letter == 'z') {
      // Drive Z is the whole Linux file system, not a folder under the root; ToWindowsPath relies
      // on the same rule in reverse.
      base = "/";
    } else {
      base = pal::Root() / (std::string("drive_") + letter);
      // The system drive always exists; other drives exist when a test made them.
      if (letter == 'c') EnsureStandardFolders();
    }
    // Skips "C:\". This needs the three-character prefix that FullPath gives each drive path.
    rest = std::u16string_view(full).substr(3);
  }
  for (std::u16string_view part : SplitComponents(rest)) {
    // Wildcards are refused here, so a search pattern has to be split from its folder before
    // mapping.
    if (HasInvalidNameChar(part)) return ERROR_INVALID_NAME;
    auto found = resolving ? LookupComponent(base, part) : std::nullopt;
    if (!found) resolving = false;
    base /= found ? *found : ToUtf8(part);
  }
  out = std::move(base);
  return ERROR_SUCCESS;
}

std::u16string EnsureFolder(std::u16string_view windows_path) {
  std::filesystem::path p;
  if (MapPath(windows_path, p) == ERROR_SUCCESS) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
  }
  // The path comes back unchanged even when mapping or creation failed, so it is no proof that the
  // folder exists.
  return std::u16string(windows_path);
}

}  // namespace pal::files

namespace pal {

std::optional<std::filesystem::path> ToLinuxPath(std::u16string_view windows_path) {
  return ToLinuxPath(windows_path, nullptr);
}

std::optional<std::filesystem::path> ToLinuxPath(std::u16string_view windows_path, DWORD* error) {
  std::filesystem::path out;
  // Preset for the catch below: an exception leaves this value in place and is reported as lack of
  // memory. On success `error` is written too, with ERROR_SUCCESS.
  DWORD err = ERROR_NOT_ENOUGH_MEMORY;
  try {
    err = files::MapPath(windows_path, out);
  } catch (...) {
  }
  if (error) *error = err;
  if (err != ERROR_SUCCESS) return std::nullopt;
  return out;
}

std::optional<std::u16string> FullWindowsPath(std::u16string_view windows_path, DWORD* error) {
  std::u16string out;
  DWORD err = ERROR_NOT_ENOUGH_MEMORY;
  try {
    err = files::FullPath(windows_path, out);
  } catch (...) {
  }
  if (error) *error = err;
  if (err != ERROR_SUCCESS) return std::nullopt;
  return out;
}

// The reverse of MapPath, by text only and without resolving links: "drive_c/Work/a.txt" under the
// root gives "C:\Work\a.txt". What fits no drive or share falls through to drive Z.
std::u16string ToWindowsPath(const std::filesystem::path& linux_path) {
  std::filesystem::path p = std::filesystem::absolute(linux_path).lexically_normal();
  std::filesystem::path root = pal::Root().lexically_normal();
  std::filesystem::path rel = p.lexically_relative(root);
  auto join = [](std::u16string head, std::filesystem::path::const_iterator it, std::filesystem::path::const_iterator end) {
    for (; it != end; ++it) {
      // A Linux path that ends in a slash has an empty last element, which would otherwise add a
      // stray backslash.
      if (it->empty()) continue;
      if (head.empty() || head.back() != u'\\') head.push_back(u'\\');
      head += ToUtf16(it->string());
    }
    return head;
  };
  if (!rel.empty() && *rel.begin() != "..") {
    auto it = rel.begin();
    std::string first = it->string();
    // Stops at "y" because MapPath never uses a "drive_z" folder.
    if (first.size() == 7 && first.starts_with("drive_") && first[6] >= 'a' && first[6] <= 'y') {
      std::u16string drive = {static_cast<char16_t>(first[6] - 'a' + 'A'), u':', u'\\'};
      return join(drive, ++it, rel.end());
    }
    if (first == "unc") {
      ++it;
      if (it != rel.end()) {
        std::u16string unc = u"\\\\" + ToUtf16(it->string());
        ++it;
        // A UNC name needs both server and share; "unc" or "unc/srv" alone is shown through drive
        // Z.
        if (it != rel.end()) {
          unc += u'\\' + ToUtf16(it->string());
          return join(unc, ++it, rel.end());
        }
      }
    }
  }
  // The first element of the absolute path is "/", already covered by "Z:\".
  return join(u"Z:\\", ++p.begin(), p.end());
}

std::u16string CurrentDirectory() {
  files::CwdState& s = files::Cwd();
  std::lock_guard lock(s.mutex);
  if (!s.hooked) {
    s.hooked = true;
    // Registered with the mutex held, and the hook locks the same mutex, so it must not run from
    // within this call. It only clears the string; the next call fills in the start folder again.
    OnRootReset([] {
      files::CwdState& st = files::Cwd();
      std::lock_guard l(st.mutex);
      st.cwd.clear();
    });
  }
  // A process starts at the root of the system drive, never in the Linux
  // working directory, so that relative and rooted names stay in the sandbox.
  if (s.cwd.empty()) s.cwd = u"C:\\";
  return s.cwd;
}

namespace files {
// The caller must pass a full path with its "C:\" or UNC prefix, because FullPath cuts the stored
// value at fixed positions without checking it again.
void SetCurrentDirectoryPath(std::u16string full_path) {
  CwdState& s = Cwd();
  // Must come before the lock, since CurrentDirectory takes the same non-recursive mutex. Without
  // it, a folder set before the first read would survive a root reset.
  CurrentDirectory();  // registers the reset hook
  std::lock_guard lock(s.mutex);
  s.cwd = std::move(full_path);
}
}  // namespace files

}  // namespace pal
