// Short (8.3) names. A volume keeps them only when the layer's setting
// "files.shortnames" is "on"; otherwise it is a volume without short names,
// where the short form of an existing path is the path as given.
//
// With short names on, a name that is not already an 8.3 name has an alias
// made as Windows makes it: the first six usable characters in upper case,
// "~" and a number, and the first three characters of the extension. The
// numbers are given in the folder's listing order, the lowest one free, so an
// alias is stable while the folder's names are; Windows keeps the alias it
// gave at creation instead. Paths that use an alias reach the file.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "file_object.h"
#include "names.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal::files {
namespace {

bool ShortNamesKept() {
  return pal::Setting("files.shortnames") == "on";
}

bool IsShortChar(char16_t c) {
  if (c >= 0x80 || c <= 0x20) return false;
  return std::u16string_view(u"\"*+,/:;<=>?[\\]|. ").find(c) == std::u16string_view::npos;
}

// Whether a name is an 8.3 name already: up to eight characters, at most one
// dot and up to three after it, nothing a short name may not hold.
bool IsShortName(std::u16string_view name) {
  if (name == u"." || name == u"..") return true;
  size_t dot = name.find(u'.');
  std::u16string_view base = name.substr(0, dot);
  std::u16string_view ext = dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::u16string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsShortChar) && std::all_of(ext.begin(), ext.end(), IsShortChar);
}

std::u16string Usable(std::u16string_view text, size_t most) {
  std::u16string out;
  for (char16_t c : text) {
    if (out.size() == most) break;
    if (c == u' ' || c == u'.') continue;
    out.push_back(IsShortChar(c) ? FoldChar(c) : u'_');
  }
  return out;
}

// The alias of every entry of a folder that needs one, by entry name.
std::vector<std::pair<std::u16string, std::u16string>> Aliases(const std::filesystem::path& dir) {
  std::vector<std::u16string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::u16string name = ToUtf16(e->d_name);
      if (name != u"." && name != u"..") names.push_back(std::move(name));
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end(), NameLess);
  std::set<std::u16string> taken;  // upper-cased short names in use
  for (const auto& n : names) {
    if (!IsShortName(n)) continue;
    std::u16string upper = n;
    for (char16_t& c : upper) c = FoldChar(c);
    taken.insert(std::move(upper));
  }
  std::vector<std::pair<std::u16string, std::u16string>> aliases;
  for (const auto& n : names) {
    if (IsShortName(n)) continue;
    size_t dot = n.rfind(u'.');
    std::u16string stem = Usable(n.substr(0, dot == std::u16string::npos ? n.size() : dot), 8);
    std::u16string ext = dot == std::u16string::npos ? std::u16string() : Usable(n.substr(dot + 1), 3);
    if (stem.empty()) stem = u"_";
    for (unsigned number = 1; number < 1000000; ++number) {
      std::u16string tail = u"~" + ToUtf16(std::to_string(number));
      std::u16string alias = stem.substr(0, std::min<size_t>(stem.size(), 8 - tail.size())) + tail;
      if (!ext.empty()) alias += u"." + ext;
      if (taken.insert(alias).second) {
        aliases.emplace_back(n, alias);
        break;
      }
    }
  }
  return aliases;
}

}  // namespace

std::optional<std::string> FindByShortName(const std::filesystem::path& dir, std::u16string_view name) {
  if (!ShortNamesKept() || name.find(u'~') == std::u16string_view::npos) return std::nullopt;
  for (const auto& [entry, alias] : Aliases(dir))
    if (NamesEqual(alias, name)) return ToUtf8(entry);
  return std::nullopt;
}

}  // namespace pal::files

using namespace pal::files;

PAL_EXPORT DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size) {
  try {
    if (!long_path) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string_view path = pal::WideView(long_path);
    std::filesystem::path linux_path;
    if (DWORD err = MapPath(path, linux_path); err != ERROR_SUCCESS) return Fail(err, DWORD{0});
    struct stat st;
    if (::stat(linux_path.c_str(), &st) != 0)
      return Fail(errno == ENOENT ? MissingFileError(linux_path) : ErrorFromErrno(errno), DWORD{0});
    std::u16string result(path);
    if (ShortNamesKept()) {
      // Each component after the root in its short form, the root as given.
      std::u16string full;
      if (DWORD err = FullPath(path, full); err != ERROR_SUCCESS) return Fail(err, DWORD{0});
      size_t root = full.starts_with(u"\\\\") ? full.find(u'\\', full.find(u'\\', 2) + 1) : 2;
      std::u16string out = full.substr(0, root == std::u16string::npos ? full.size() : root);
      std::filesystem::path dir;
      MapPath(out + u"\\", dir);
      size_t pos = root;
      while (pos != std::u16string::npos && pos + 1 < full.size()) {
        size_t next = full.find(u'\\', pos + 1);
        std::u16string part =
            full.substr(pos + 1, next == std::u16string::npos ? std::u16string::npos : next - pos - 1);
        std::filesystem::path entry;
        MapPath(out + u"\\" + part, entry);
        std::u16string on_disk = pal::ToUtf16(entry.filename().string());
        std::u16string shown = part;
        if (!IsShortName(on_disk)) {
          for (const auto& [name, alias] : Aliases(dir))
            if (name == on_disk) shown = alias;
        }
        out += u"\\" + shown;
        dir = entry;
        pos = next;
      }
      if (full.ends_with(u"\\") && !out.ends_with(u"\\")) out += u"\\";
      result = out;
    }
    if (!short_path || size <= result.size()) return static_cast<DWORD>(result.size() + 1);
    std::copy(result.begin(), result.end(), short_path);
    short_path[result.size()] = 0;
    return static_cast<DWORD>(result.size());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}
