// The sandbox root and the settings file beneath it.
#include "pal/root.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace pal {
namespace {

// The mutex guards the other fields. root and settings hold current values only while loaded is
// true, whereas reset_hooks survives every reset.
struct RootState {
  std::mutex mutex;
  bool loaded = false;
  std::filesystem::path root;
  std::map<std::string, std::string, std::less<>> settings;
  std::vector<std::function<void()>> reset_hooks;
};

RootState& State() {
  static RootState* state = new RootState;  // lives until exit; hooks may run late
  return *state;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::filesystem::path DefaultRoot() {
  // A variable that is set but empty counts as unset and the next one is tried. PAL_ROOT is taken
  // as it stands; the other locations get a subdirectory of their own.
  if (const char* env = std::getenv("PAL_ROOT"); env && *env) return std::filesystem::path(env);
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "pal";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/pal";
  return std::filesystem::temp_directory_path() / ("pal-" + std::to_string(getuid()));
}

// The caller must hold s.mutex. The file is read once, and later calls return at once until
// ResetRoot clears loaded.
void LoadLocked(RootState& s) {
  if (s.loaded) return;
  s.root = DefaultRoot();
  std::error_code ec;
  // Failure here is not reported: the file below then does not open, and the layer runs with no
  // settings.
  std::filesystem::create_directories(s.root, ec);
  s.settings.clear();
  std::ifstream in(s.root / "pal.conf");
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so "a = b=c" stores "b=c" under "a". When a name is repeated,
    // the last line wins.
    s.settings[Trim(std::string_view(t).substr(0, eq))] = Trim(std::string_view(t).substr(eq + 1));
  }
  s.loaded = true;
}

// Writes the whole file anew from the map, in name order, so comments and lines without '=' are
// not carried over. The caller holds the mutex and has loaded first.
void SaveLocked(RootState& s) {
  std::ostringstream out;
  for (const auto& [name, value] : s.settings) out << name << " = " << value << "\n";
  auto tmp = s.root / "pal.conf.tmp";
  {
    // The inner scope closes the stream, which flushes it, before the rename puts the file in
    // place.
    std::ofstream f(tmp, std::ios::trunc);
    f << out.str();
  }
  std::error_code ec;
  std::filesystem::rename(tmp, s.root / "pal.conf", ec);
}

}  // namespace

std::filesystem::path Root() {
  RootState& s = State();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  return s.root;
}

void ResetRoot() {
  RootState& s = State();
  std::vector<std::function<void()>> hooks;
  {
    // The hooks are copied under the lock and run after it is released, since a hook may call Root
    // or Setting, which take this same non-recursive mutex.
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    hooks = s.reset_hooks;
  }
  for (auto& h : hooks) h();
}

void OnRootReset(std::function<void()> fn) {
  RootState& s = State();
  std::lock_guard lock(s.mutex);
  s.reset_hooks.push_back(std::move(fn));
}

std::optional<std::string> Setting(std::string_view name) {
  RootState& s = State();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  auto it = s.settings.find(name);
  if (it == s.settings.end()) return std::nullopt;
  return it->second;
}

void SetSetting(std::string_view name, std::optional<std::string_view> value) {
  RootState& s = State();
  std::lock_guard lock(s.mutex);
  // Loading comes first because the save rewrites everything; an empty map here would drop the
  // settings already on disk. A value of nullopt removes the name.
  LoadLocked(s);
  if (value)
    s.settings[std::string(name)] = std::string(*value);
  else if (auto it = s.settings.find(name); it != s.settings.end())
    s.settings.erase(it);
  SaveLocked(s);
}

}  // namespace pal
