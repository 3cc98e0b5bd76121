/*
 * Runs this test program again as a child, kills it mid-work and lets the caller check what it
 * left behind. KillAtRandomMoments starts a fresh child each round, and environment variables tell
 * that child its role and the parent's root. In the child, KillRoundsChild and UseKillRoundsRoot
 * read them back.
 */
#include "kill_rounds.h"

#include "pal/root.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

extern char** environ;

namespace pal::test {

namespace {

constexpr const char* kChildVariable = "PAL_KILL_ROUNDS_CHILD";
constexpr const char* kRootVariable = "PAL_KILL_ROUNDS_ROOT";

pid_t StartChild(const std::string& child_test) {
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + child_test;
  std::vector<char*> argv{program.data(), filter.data(), nullptr};
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) variables.emplace_back(*e);
  variables.push_back(std::string(kChildVariable) + "=1");
  // Passed under a second name, so the parent's root is still known if the child's PAL_ROOT is
  // changed before UseKillRoundsRoot runs.
  if (const char* root = std::getenv("PAL_ROOT")) variables.push_back(std::string(kRootVariable) + "=" + root);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, since growing it could move the strings.
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  // The child's output would only repeat gtest's banner.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The child's end: true when it was still at work (killed, not exited).
bool KillAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) != pid) {
    if (errno != EINTR) return false;
  }
  // A child that had already exited stays a zombie until reaped, so its status shows the exit and
  // not SIGKILL.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

bool KillRoundsChild() { return std::getenv(kChildVariable) != nullptr; }

void UseKillRoundsRoot(const std::filesystem::path& own_root) {
  const char* root = std::getenv(kRootVariable);
  if (!root) return;
  ::setenv("PAL_ROOT", root, 1);
  pal::ResetRoot();
  // The comparison keeps the child from deleting the root it shares with the parent.
  if (!own_root.empty() && own_root != root) {
    std::error_code ec;
    std::filesystem::remove_all(own_root, ec);
  }
}

void KillAtRandomMoments(const std::string& child_test, int rounds, const std::function<bool()>& at_work,
                         const std::function<void(int round)>& check, int spread_ms) {
  std::mt19937 random(std::random_device{}());
  // In microseconds, both ends included: a spread of 40 ms gives 0 to 40000.
  std::uniform_int_distribution<int> extra_us(0, spread_ms * 1000);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = StartChild(child_test);
    ASSERT_GT(child, 0) << "the child process did not start";
    // A child under the sanitizers on a loaded machine can take long to
    // start and reach its first update; the wait ends as soon as it does.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    bool working = false;
    while (!(working = at_work()) && std::chrono::steady_clock::now() < limit) {
      int status = 0;
      // This call reaps an ended child, so the round must return here: its pid may no longer be
      // killed or waited for.
      if (::waitpid(child, &status, WNOHANG) == child) {
        ADD_FAILURE() << "the child " << child_test << " ended before it was killed";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (working) std::this_thread::sleep_for(std::chrono::microseconds(extra_us(random)));
    // Comes before the assertions, so that a timed-out round leaves no child running.
    const bool killed = KillAndReap(child);
    ASSERT_TRUE(working) << "the child " << child_test << " committed no update within four minutes";
    ASSERT_TRUE(killed) << "the child " << child_test << " ended by itself";
    check(round);
    // A failed ASSERT inside `check` returns only from `check`, so the loop has to look for it.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace pal::test
