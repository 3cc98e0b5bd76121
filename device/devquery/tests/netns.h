// Network namespaces that a test makes for itself: the only place where the
// device query tests send broadcasts or pick source addresses on links other
// than loopback. Names carry the process id, so that parallel test processes
// do not meet; the namespaces go when the object does. Where namespaces
// cannot be made, made() is false and the test fails saying so.
//
// A link just set up carries nothing yet: the kernel drops what is sent on
// it until its deferred link event has run, which may take up to a second.
// The namespaces are handed over only once every link that has its carrier
// runs, so that a test's first datagram (a search's one broadcast) is not
// lost.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace dqtest {

class NetNamespaces {
 public:
  // `names` are short tags; `script` is run by the shell with each tag's
  // namespace name in the variable of that tag (NS_<tag>).
  NetNamespaces(const std::vector<std::string>& tags, const std::string& script) {
    std::string environment;
    for (const std::string& tag : tags) {
      std::string name = "dq" + tag + std::to_string(::getpid());
      names_.push_back(name);
      environment += "NS_" + tag + "=" + name + " ";
    }
    std::string setup = "set -e; ";
    for (const std::string& name : names_) setup += "ip netns add " + name + "; ip -n " + name + " link set lo up; ";
    made_ = std::system(("(" + environment + "; " + std::string("export ") + ExportList(tags) + "; " + setup + script +
                         ") >/dev/null 2>&1")
                            .c_str()) == 0;
    if (made_) WaitForLinks();
  }
  ~NetNamespaces() {
    for (const std::string& name : names_) std::system(("ip netns del " + name + " >/dev/null 2>&1").c_str());
  }
  NetNamespaces(const NetNamespaces&) = delete;
  NetNamespaces& operator=(const NetNamespaces&) = delete;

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

 private:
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

  static std::string ExportList(const std::vector<std::string>& tags) {
    std::string out;
    for (const std::string& tag : tags) out += "NS_" + tag + " ";
    return out;
  }

  std::vector<std::string> names_;
  bool made_ = false;
};

}  // namespace dqtest
