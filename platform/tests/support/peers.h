// Second processes of a test: helper programs of the test build (see
// tests/helpers/) that work on the test's root, named by PAL_ROOT. Every peer
// started is waited for, also when the test stops early at a failed
// assertion, so that no peer outlives the test and keeps working in a root
// that is being removed.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace pal::test {

class Peers {
 public:
  // Peers run the helper program of that name.
  explicit Peers(const std::string& program) : path_(std::string(PAL_TEST_BIN_DIR) + "/" + program) {}
  Peers(const Peers&) = delete;
  Peers& operator=(const Peers&) = delete;
  ~Peers() { Wait(); }

  // Starts a peer; false when it could not be started.
  bool Start(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv{path_.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    running_.push_back(pid);
    return true;
  }

  // Waits for every peer started so far; the exit status of each, in order
  // (-1 for one that did not exit normally).
  std::vector<int> Wait() {
    std::vector<int> codes;
    for (pid_t pid : running_) codes.push_back(Reap(pid));
    running_.clear();
    return codes;
  }

  // Kills every peer started so far where it stands, and waits for them.
  void Kill() {
    for (pid_t pid : running_) ::kill(pid, SIGKILL);
    Wait();
  }

  // Starts one peer and waits for it.
  static int Run(const std::string& program, const std::vector<std::string>& args) {
    Peers one(program);
    if (!one.Start(args)) return -1;
    return one.Wait().front();
  }

 private:
  static int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) != pid) {
      if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string path_;
  std::vector<pid_t> running_;
};

}  // namespace pal::test
