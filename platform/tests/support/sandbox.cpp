#include "sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>

#include "pal/root.h"

namespace pal::test {

namespace {

// Roots still in use. A fixture a program keeps for its whole run (the
// benchmarks make theirs once and never destroy it) would leave its root
// behind: the process removes what is left when it exits, the process that
// made them only (a forked child's exit must not take its parent's root).
struct LiveRoots {
  std::mutex lock;
  std::set<std::filesystem::path> roots;
  pid_t owner = ::getpid();
};

LiveRoots& Live() {
  static LiveRoots* live = [] {
    auto* made = new LiveRoots;
    std::atexit([] {
      LiveRoots& l = Live();
      if (::getpid() != l.owner || std::getenv("PAL_KEEP_ROOT")) return;
      std::lock_guard<std::mutex> hold(l.lock);
      for (const auto& root : l.roots) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
      }
      l.roots.clear();
    });
    return made;
  }();
  return *live;
}

}  // namespace

Sandbox::Sandbox() {
  if (const char* prev = std::getenv("PAL_ROOT")) {
    previous_root_ = prev;
    had_previous_ = true;
  }
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    root_ = base / ("pal-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(root_, ec)) break;
  }
  {
    LiveRoots& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.roots.insert(root_);
  }
  ::setenv("PAL_ROOT", root_.c_str(), 1);
  pal::ResetRoot();
}

Sandbox::~Sandbox() {
  if (had_previous_)
    ::setenv("PAL_ROOT", previous_root_.c_str(), 1);
  else
    ::unsetenv("PAL_ROOT");
  pal::ResetRoot();
  {
    LiveRoots& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.roots.erase(root_);
  }
  if (!std::getenv("PAL_KEEP_ROOT")) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
}

void Sandbox::Set(const std::string& name, const std::string& value) { pal::SetSetting(name, value); }

std::vector<std::filesystem::path> FilesHoldingText(const std::filesystem::path& root, const std::string& text) {
  std::string wide;
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos) found.push_back(it->path());
  }
  return found;
}

std::filesystem::path SamplePath(const std::string& relative) {
  std::filesystem::path p(PAL_SAMPLES_DIR);
  return relative.empty() ? p : p / relative;
}

}  // namespace pal::test
