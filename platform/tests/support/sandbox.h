// Test support: every test runs against a fresh sandbox root of its own.
//
// Derive a fixture from pal::test::SandboxTest (or hold a pal::test::Sandbox)
// to get an empty root folder in PAL_ROOT for the test's duration; the folder
// is removed afterwards unless PAL_KEEP_ROOT is set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pal::test {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Fixes a layer setting (clock, user, language, ...) for this sandbox.
  void Set(const std::string& name, const std::string& value);

 private:
  std::filesystem::path root_;
  std::string previous_root_;
  bool had_previous_ = false;
};

class SandboxTest : public ::testing::Test {
 protected:
  Sandbox sandbox_;
  const std::filesystem::path& root() const { return sandbox_.root(); }
};

// The files under the sandbox root (the registry's database and journal
// among them) that hold the text, as UTF-8 or as UTF-16LE bytes: where a
// secret would lie in the clear.
std::vector<std::filesystem::path> FilesHoldingText(const std::filesystem::path& root, const std::string& text);

// A folder of bundled sample data (samples/<relative>).
std::filesystem::path SamplePath(const std::string& relative = "");

}  // namespace pal::test
