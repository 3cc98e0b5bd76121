// The layer's environment: a table of variables seeded from the standard
// folders of the current root and user, and the calls that read, change and
// expand it.
#include "pal/environment.h"

#include <map>
#include <mutex>

#include "../files/folders.h"
#include "../files/names.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal {
namespace {

struct NameLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const { return files::NameLess(a, b); }
};

struct Environment {
  std::mutex mutex;
  bool seeded = false;
  bool hooked = false;
  std::u16string seeded_for;  // the user the table was seeded for
  // Keyed without regard to case; the pair keeps the name as it was set.
  std::map<std::u16string, std::pair<std::u16string, std::u16string>, NameLess> vars;
};

Environment& Env() {
  static Environment* env = new Environment;
  return *env;
}

void SeedLocked(Environment& e) {
  std::u16string user = files::UserName();
  if (e.seeded && e.seeded_for == user) return;
  if (!e.hooked) {
    e.hooked = true;
    OnRootReset([] {
      Environment& env = Env();
      std::lock_guard lock(env.mutex);
      env.seeded = false;
    });
  }
  e.vars.clear();
  const std::pair<const char16_t*, std::u16string> seeds[] = {
      {u"ALLUSERSPROFILE", files::ProgramDataFolder()},
      {u"APPDATA", files::RoamingAppDataFolder()},
      {u"CommonProgramFiles", files::ProgramFilesFolder() + u"\\Common Files"},
      {u"ComSpec", files::SystemFolder() + u"\\cmd.exe"},
      {u"HOMEDRIVE", u"C:"},
      {u"HOMEPATH", files::UserProfileFolder().substr(2)},
      {u"LOCALAPPDATA", files::LocalAppDataFolder()},
      {u"OS", u"Windows_NT"},
      {u"Path", files::SystemFolder() + u";" + files::WindowsFolder()},
      {u"PATHEXT", u".COM;.EXE;.BAT;.CMD"},
      {u"ProgramData", files::ProgramDataFolder()},
      {u"ProgramFiles", files::ProgramFilesFolder()},
      {u"ProgramFiles(x86)", files::ProgramFilesX86Folder()},
      {u"PUBLIC", u"C:\\Users\\Public"},
      {u"SystemDrive", u"C:"},
      {u"SystemRoot", files::WindowsFolder()},
      {u"TEMP", files::UserTempFolder()},
      {u"TMP", files::UserTempFolder()},
      {u"USERNAME", user},
      {u"USERPROFILE", files::UserProfileFolder()},
      {u"windir", files::WindowsFolder()},
  };
  for (const auto& [name, value] : seeds) e.vars[name] = {name, value};
  e.seeded = true;
  e.seeded_for = user;
}

}  // namespace

std::optional<std::u16string> EnvironmentValue(std::u16string_view name) {
  Environment& e = Env();
  std::lock_guard lock(e.mutex);
  SeedLocked(e);
  auto it = e.vars.find(std::u16string(name));
  if (it == e.vars.end()) return std::nullopt;
  return it->second.second;
}

std::u16string ExpandEnvironment(std::u16string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(u'%', i);
    if (open == std::u16string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    std::u16string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::u16string> value = name.empty() ? std::nullopt : EnvironmentValue(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // An unknown name stays as written; its closing % may open the next name.
      out.push_back(u'%');
      out.append(name);
      i = close;
    }
  }
  return out;
}

}  // namespace pal

namespace {

template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

bool ValidName(std::u16string_view name) {
  // "=" may only open a name (the per-drive current directories use "=C:").
  return !name.empty() && name.find(u'=', 1) == std::u16string_view::npos;
}

}  // namespace

PAL_EXPORT DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  try {
    if (!name) return Fail(ERROR_ENVVAR_NOT_FOUND, DWORD{0});
    auto value = pal::EnvironmentValue(pal::WideView(name));
    if (!value) return Fail(ERROR_ENVVAR_NOT_FOUND, DWORD{0});
    if (!buffer || size <= value->size()) return static_cast<DWORD>(value->size() + 1);
    std::copy(value->begin(), value->end(), buffer);
    buffer[value->size()] = 0;
    // Only an empty value answers 0 on success; the cleared last error tells
    // it from a missing one. Otherwise the last error is left as it was.
    if (value->empty()) SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value->size());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  try {
    std::u16string_view n = pal::WideView(name);
    if (!ValidName(n)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    pal::EnvironmentValue(n);  // seeds the table first, so the change is not lost to it
    pal::Environment& e = pal::Env();
    std::lock_guard lock(e.mutex);
    std::u16string key(n);
    if (!value) {
      e.vars.erase(key);
      return TRUE;
    }
    e.vars[key] = {key, std::u16string(pal::WideView(value))};
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
}

PAL_EXPORT DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  try {
    if (!source) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string out = pal::ExpandEnvironment(pal::WideView(source));
    DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (destination && size >= needed) {
      std::copy(out.begin(), out.end(), destination);
      destination[out.size()] = 0;
    } else if (destination && size > 0) {
      destination[0] = 0;
    }
    return needed;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
  }
}

PAL_EXPORT BOOL ExpandEnvironmentStringsForUserW(HANDLE, LPCWSTR source, LPWSTR destination, DWORD size) {
  DWORD needed = ExpandEnvironmentStringsW(source, destination, size);
  if (needed == 0) return FALSE;
  if (needed > size) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  return TRUE;
}
