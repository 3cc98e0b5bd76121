// Network namespaces that a test makes for itself: the only place where tests
// send broadcasts or pick source addresses on links other than loopback.
//
// A name is "tn" and the test's tag followed by the process id, the process's start
// time and a count of the namespaces this process named, so that parallel
// test processes, and a process that gets the id of a killed one, never
// meet a namespace of another run. The namespaces go when the object does;
// a process killed before that leaves them to a watcher started with them,
// which removes them once the process is gone, and the first namespaces a
// later test process makes clear any of another run whose process is gone.
//
// A link just set up carries nothing yet: the kernel drops what is sent on
// it until its deferred link event has run, which may take up to a second.
// The namespaces are handed over only once every link that has its carrier
// runs, so that a test's first datagram (a search's one broadcast) is not
// lost.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pal::test {

class NetNamespaces {
 public:
  // One namespace per tag (a short word), named but not made yet: Make()
  // makes them.
  explicit NetNamespaces(const std::vector<std::string>& tags) : tags_(tags) {
    ClearStaleOnce();
    static std::atomic<unsigned> named{0};
    const std::string run = "-" + std::to_string(::getpid()) + "-" + StartTime(::getpid()) + "-";
    for (const std::string& tag : tags) names_.push_back(kPrefix + tag + run + std::to_string(named++));
  }
  // Makes them at once: `script` is run by the shell with each tag's
  // namespace name in the variable of that tag (NS_<tag>).
  NetNamespaces(const std::vector<std::string>& tags, const std::string& script) : NetNamespaces(tags) {
    Make(script);
  }
  ~NetNamespaces() {
    Remove();
    if (watcher_ >= 0) ::close(watcher_);
  }
  NetNamespaces(const NetNamespaces&) = delete;
  NetNamespaces& operator=(const NetNamespaces&) = delete;

  // Adds each namespace with its loopback up, then runs `script` as the
  // constructor above does; false (and made() false) when that fails, for
  // lack of root or of iproute2.
  bool Make(const std::string& script) {
    Watch();
    std::string environment, exports;
    for (size_t i = 0; i < tags_.size(); ++i) {
      environment += "NS_" + tags_[i] + "=" + names_[i] + " ";
      exports += "NS_" + tags_[i] + " ";
    }
    std::string setup = "set -e; ";
    for (const std::string& name : names_) setup += "ip netns add " + name + "; ip -n " + name + " link set lo up; ";
    made_ = std::system(("(" + environment + "; export " + exports + "; " + setup + script + ") >/dev/null 2>&1")
                            .c_str()) == 0;
    if (made_) WaitForLinks();
    return made_;
  }

  bool made() const { return made_; }
  const std::string& name(size_t index) const { return names_.at(index); }

  // Runs `fn` on a thread inside namespace `index`: its sockets, routes and
  // adapters are that namespace's.
  template <class Fn>
  void Run(size_t index, Fn fn) const {
    bool entered = false;
    std::thread worker([&] {
      int fd = ::open(("/run/netns/" + names_.at(index)).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      entered = ::setns(fd, CLONE_NEWNET) == 0;
      ::close(fd);
      if (entered) fn();
    });
    worker.join();
    if (!entered) ADD_FAILURE() << "cannot enter namespace " << names_.at(index);
  }

  // The start time of process `pid` in clock ticks since boot; empty when
  // there is no such process.
  static std::string StartTime(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return {};
    std::istringstream fields(text.substr(end + 1));
    std::string field;
    // The state is the third field, the start time the twenty-second.
    for (int i = 3; i <= 22; ++i)
      if (!(fields >> field)) return {};
    return field;
  }

  // Removes the namespaces of runs whose process is gone (the first
  // namespaces a process names do so).
  static void ClearStale() {
    DIR* dir = ::opendir("/run/netns");
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
      if (IsStale(entry->d_name)) stale.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : stale) std::system(("ip netns del " + name + " >/dev/null 2>&1").c_str());
  }

  // Whether `name` is of the form these namespaces are named by and its
  // process is gone.
  static bool IsStale(const std::string& name) {
    if (name.rfind(kPrefix, 0) != 0) return false;
    size_t count = name.rfind('-');
    if (count == std::string::npos || count == 0) return false;
    size_t start = name.rfind('-', count - 1);
    if (start == std::string::npos || start == 0) return false;
    size_t pid = name.rfind('-', start - 1);
    if (pid == std::string::npos) return false;
    const auto digits = [&](size_t from, size_t to) {
      return to > from + 1 && name.find_first_not_of("0123456789", from + 1) >= to;
    };
    if (!digits(pid, start) || !digits(start, count) || !digits(count, name.size())) return false;
    const std::string owner = name.substr(pid + 1, start - pid - 1);
    if (owner.size() > 9) return false;
    return StartTime(static_cast<pid_t>(std::stol(owner))) != name.substr(start + 1, count - start - 1);
  }

 private:
  static constexpr char kPrefix[] = "tn";

  void Remove() {
    for (const std::string& name : names_) std::system(("ip netns del " + name + " >/dev/null 2>&1").c_str());
  }

  // Starts the watcher: a shell of its own session, parted from this
  // process (so that a kill of this process and its children does not reach
  // it), that waits for the end of a pipe only this process holds and then
  // removes the namespaces. The pipe ends when this process does, however.
  void Watch() {
    if (watcher_ >= 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    std::string removal;
    for (const std::string& name : names_) removal += "ip netns del " + name + "; ";
    const std::string command = "(cat <&9 >/dev/null; " + removal + ") >/dev/null 2>&1 </dev/null &";
    // The read end goes to the watcher as descriptor 9, from one above it
    // (a dup2 onto itself would keep its close-on-exec flag).
    const int source = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
    ::close(ends[0]);
    if (source < 0) {
      ::close(ends[1]);
      return;
    }
    ends[0] = source;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 9);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t shell = -1;
    if (posix_spawn(&shell, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ) == 0) {
      int status = 0;
      ::waitpid(shell, &status, 0);
      watcher_ = ends[1];
    } else {
      ::close(ends[1]);
    }
    ::close(ends[0]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }

  static void ClearStaleOnce() {
    static std::once_flag once;
    std::call_once(once, ClearStale);
  }

  // True while a link of namespace `name` is up with its carrier but not
  // running yet ("NO-CARRIER" beside "LOWER_UP" in the listing).
  static bool LinkPending(const std::string& name) {
    FILE* listing = ::popen(("ip -o -n " + name + " link show 2>/dev/null").c_str(), "r");
    if (!listing) return false;
    bool pending = false;
    char line[1024];
    while (std::fgets(line, sizeof line, listing)) {
      const std::string text(line);
      pending = pending || (text.find("NO-CARRIER") != std::string::npos && text.find("LOWER_UP") != std::string::npos);
    }
    ::pclose(listing);
    return pending;
  }
  // A link left without its peer stays "NO-CARRIER" without LOWER_UP and is
  // not waited for; the wait is bounded all the same.
  void WaitForLinks() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const std::string& name : names_)
      while (LinkPending(name) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::vector<std::string> tags_, names_;
  bool made_ = false;
  int watcher_ = -1;  // the pipe's end the watcher waits on
};

}  // namespace pal::test
