#include "sandbox.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "pal/root.h"

namespace pal::test {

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
  ::setenv("PAL_ROOT", root_.c_str(), 1);
  pal::ResetRoot();
}

Sandbox::~Sandbox() {
  if (had_previous_)
    ::setenv("PAL_ROOT", previous_root_.c_str(), 1);
  else
    ::unsetenv("PAL_ROOT");
  pal::ResetRoot();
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
