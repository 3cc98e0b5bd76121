// Linked into every test program: a program that ends while a test runs (code
// under test reaching ExitProcess or exit) fails with the test's name instead
// of ending with the code it was given, which may be 0 and would let a run of
// the whole program pass without its summary. The second halves of
// two-process tests (suites named *ChildProcess) and death-test children end
// their process on purpose and keep their code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<bool> g_running{false};

bool EndsOnPurpose(const testing::TestInfo* test) {
  if (testing::internal::InDeathTestChild()) return true;
  if (!test) return false;
  const std::string suite = test->test_suite_name();
  const std::string tail = "ChildProcess";
  return suite.size() >= tail.size() && suite.compare(suite.size() - tail.size(), tail.size(), tail) == 0;
}

void CheckAtExit() {
  if (!g_running.load()) return;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (EndsOnPurpose(test)) return;
  std::fprintf(stderr, "\nthe program ended inside the test %s.%s, before its summary\n",
               test ? test->test_suite_name() : "?", test ? test->name() : "?");
  std::fflush(stderr);
  ::_exit(1);
}

class ExitGuard : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    g_running = true;
    std::atexit(&CheckAtExit);
    // The layer's ExitProcess ends this way while threads it started run.
    std::at_quick_exit(&CheckAtExit);
  }
  void OnTestProgramEnd(const testing::UnitTest&) override { g_running = false; }
};

const bool g_installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ExitGuard);
  return true;
}();

}  // namespace
