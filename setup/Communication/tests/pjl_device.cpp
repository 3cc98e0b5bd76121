/*
 * Plays the printer's side of a PJL exchange for the tests. The constructor fills state_ from a
 * sample, and one worker thread accepts connections on the listening sockets and serves them one
 * after another: Serve reads a packet, Answer turns its lines into reply sections, and a packet
 * with a REBOOT line is also passed to ApplyJob. The test's thread and the worker share state_ and
 * listeners_ under mutex_, and changed_ wakes WaitFor after each packet. Listeners may be added
 * before or after Start, but are closed only once the worker has ended.
 */
#include "pjl_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "net_peers.h"
#include "pal/time.h"
#include "sandbox.h"

namespace setupengine::test {

namespace {

const std::string kExit = "\x1b%-12345X";

// The test for npos is needed because substr would throw when the text holds nothing but blanks.
// Carriage returns go too, so lines cut at "\n" compare equal to plain command texts.
std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r");
  size_t e = text.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// Keys the IP lines of SETWLPARAMS set on the wireless interface.
bool IsIpKey(const std::string& key) {
  // The names have no prefix here; ApplyJob adds "WL" to a match, so that IPADDRESS is stored as
  // WLIPADDRESS beside the wired interface's own IPADDRESS.
  static const char* kKeys[] = {"VSSTACKMODE", "IPMODE",   "IPADDRESS",   "SNMADDRESS",
                                "GTWADDRESS",  "VSMANUAL", "VSIPADDRESS", "VSGTWADDRESS"};
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

}  // namespace

// Reads from `from` to the end of the line. For KEY="a b" N=1 it gives KEY as a b and N as 1. A
// key that comes twice keeps its last value, and text after the last "=" pair is ignored.
std::map<std::string, std::string> PjlPairs(const std::string& line, size_t from) {
  std::map<std::string, std::string> pairs;
  size_t at = from;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    size_t equals = line.find('=', at);
    if (equals == std::string::npos) break;
    std::string key = line.substr(at, equals - at);
    size_t begin = equals + 1, end;
    std::string value;
    if (begin < line.size() && line[begin] == '"') {
      end = line.find('"', begin + 1);
      // A value whose closing quote is missing runs to the end of the line.
      if (end == std::string::npos) end = line.size();
      value = line.substr(begin + 1, end - begin - 1);
      // Steps over the closing quote. Without one, this goes one past the line's length, which the
      // loop condition takes as the end.
      ++end;
    } else {
      end = line.find(' ', begin);
      if (end == std::string::npos) end = line.size();
      value = line.substr(begin, end - begin);
    }
    pairs[key] = value;
    at = end;
  }
  return pairs;
}

PjlDevice::PjlDevice(const std::string& sample) {
  // If the sample cannot be opened, the loop does not run and the state keeps its defaults.
  std::ifstream in(pal::test::SamplePath("setup/pjl/" + sample + ".ini"));
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // Survey lines are taken whole, before the split at "=", because Answer sends them back as
    // they stand and in this order.
    if (section == "IWAWLSERCHRESULTGET") {
      state_.survey.push_back(line);
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    // Options keep only the value and lose their key, while IWASETUP keeps the whole line, the
    // last one if there are several. Values may contain "=", since the split is at the first one.
    if (section == "IWAOPTIONS") state_.options.push_back(value);
    else if (section == "IWASETUP") state_.setupLine = line;
    else if (section == "IWATCPIP") state_.tcpip[key] = value;
    else if (section == "FAX") state_.fax[key] = value;
    else if (section == "Network" && key == "DhcpAddress") state_.dhcpAddress = value;
    else if (section == "Network" && key == "WirelessLinkLocal") state_.wirelessLinkLocal = value;
  }
}

PjlDevice::~PjlDevice() {
  // The worker must be gone before the sockets are closed; otherwise it could poll or accept on a
  // descriptor number that has been closed or given out again.
  Stop();
  for (int fd : listeners_) ::close(fd);
}

bool PjlDevice::ListenUnix(const std::string& path) {
  // The qualified name reaches the free function; the plain name would find this method instead.
  const int fd = setupengine::test::ListenUnix(path);
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd >= 0) listeners_.push_back(fd);
  return fd >= 0;
}

bool PjlDevice::ListenTcp(const std::string& address) {
  // A socket stays in the network namespace it was created in, so the worker can accept on it
  // although its own thread runs elsewhere.
  const int fd = setupengine::test::Listen(address, 9100, SOCK_STREAM);
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd >= 0) listeners_.push_back(fd);
  return fd >= 0;
}

void PjlDevice::Start() {
  if (worker_.joinable()) return;
  // Must be cleared before the thread starts, or after an earlier Stop the new worker would leave
  // on its first idle turn.
  stop_ = false;
  worker_ = std::thread([this] {
    for (;;) {
      // A socket opened meanwhile (in a namespace's thread) is polled from
      // the next turn on.
      std::vector<pollfd> fds;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : listeners_) fds.push_back(pollfd{fd, POLLIN, 0});
      }
      // stop_ is looked at only when poll finds nothing, so connections already waiting are served
      // before the worker ends. With no listeners yet, this is just a pause of 50 ms.
      if (::poll(fds.data(), fds.size(), 50) <= 0) {
        if (stop_) break;
        continue;
      }
      for (const pollfd& p : fds) {
        if (!(p.revents & POLLIN)) continue;
        int client = ::accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) Serve(client);
      }
    }
  });
}

void PjlDevice::Stop() {
  // Set before the join, which would otherwise wait forever. The caller must not hold mutex_,
  // because the worker needs it to finish its turn.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread();
}

bool PjlDevice::WaitFor(const std::function<bool(const PjlDeviceState&)>& done, int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate runs with mutex_ held, so it must not call With, which would lock the same mutex
  // again. A state that already fits returns at once, and on timeout the result is that of a last
  // check.
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(state_); });
}

void PjlDevice::Serve(int client) {
  const std::string packet = ReadPjlPacket(client);
  std::string reply = Answer(packet);
  // With MSG_NOSIGNAL a host that has already closed causes a failed send and not a SIGPIPE that
  // ends the test process.
  if (!reply.empty()) ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  // The host closes when it has read what it wanted.
  for (int idle = 0; idle < 40 && !stop_; ++idle) {
    // Later input is read and dropped, and a recv result of 0 means that the host has closed. The
    // limit of 40 turns keeps a host that never closes from holding up the only worker.
    if (!Readable(client, 50)) continue;
    char buffer[256];
    if (::recv(client, buffer, sizeof buffer, 0) <= 0) break;
  }
  ::close(client);
}

std::string PjlDevice::Answer(const std::string& packet) {
  std::string text = packet;
  // The first command follows the exit sequence on the same line, so it would match none of the
  // comparisons below if the sequence stayed.
  for (size_t at = text.find(kExit); at != std::string::npos; at = text.find(kExit)) text.erase(at, kExit.size());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(at, end - at));
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    PjlDeviceState& s = state_;
    ++s.packets;
    // Builds one section: the echoed line, the values, then a form feed. Several inquiries in one
    // packet add their sections to the same reply in the order asked.
    auto section = [&](const std::string& line, const std::vector<std::string>& values) {
      reply += line + "\r\n";
      for (const std::string& v : values) reply += v + "\r\n";
      reply += "\f";
    };
    bool reboot = false;
    for (const std::string& line : lines) {
      if (line == "@PJL INFO IWAOPTIONS") {
        section(line, s.options);
      } else if (line == "@PJL INFO IWASETUP") {
        section(line, s.setupLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.setupLine});
      } else if (line == "@PJL INFO IWATCPIP") {
        std::vector<std::string> values;
        for (const auto& [key, value] : s.tcpip) {
          const bool address = key == "IPADDRESS" || key == "WLIPADDRESS";
          values.push_back(key + "=" + (address && s.dhcpDelayReads > 0 ? "00000000" : value));
        }
        // Counted down after the loop, so both interfaces show zeros in the same read. With a
        // delay of 2, two reads show 00000000 and the third shows the stored addresses.
        if (s.dhcpDelayReads > 0) --s.dhcpDelayReads;
        section(line, values);
      } else if (line == "@PJL IWAWLSERCHRESULTGET") {
        section(line, s.survey);
      } else if (line.rfind("@PJL DINQUIRE ", 0) == 0) {
        // 14 is the length of "@PJL DINQUIRE " with its final space, so the rest is the bare key.
        auto it = s.fax.find(line.substr(14));
        section(line, {it == s.fax.end() ? "?" : it->second});
      } else if (line.rfind("@PJL SETPREWLPARAMSSSID ", 0) == 0 || line.rfind("@PJL SETPREWLPARAMSSECURITY ", 0) == 0) {
        // The search starts behind the blank at index 4 and so finds the one after the verb. These
        // lines are stored without adding a section to the reply.
        for (const auto& [k, v] : PjlPairs(line, line.find(' ', 5) + 1)) s.preWireless[k] = v;
      } else if (line == "@PJL SETPREWLPARAMSSTART") {
        ++s.starts;
        if (s.startAdvanceMs) pal::testing::AdvanceTickCount(s.startAdvanceMs);
        section(line, {s.startAnswer});
      } else if (line == "@PJL PREWLPARAMSSTATUSGET") {
        std::vector<std::string> values;
        if (!s.statusSteps.empty()) {
          // The index stops at the last step: with three steps, reads 0, 1, 2, 3 give steps 0, 1,
          // 2, 2. A clear sets statusReads back to 0, and the sequence begins again.
          const PreWlStep& step = s.statusSteps[std::min<size_t>(static_cast<size_t>(s.statusReads),
                                                                  s.statusSteps.size() - 1)];
          values.push_back(s.connectKey + "=" + step.connect);
          if (step.withError) values.push_back("errorstatus=" + step.error);
          if (step.advanceMs) pal::testing::AdvanceTickCount(step.advanceMs);
        }
        ++s.statusReads;
        section(line, values);
      } else if (line == "@PJL PREWLPARAMSSTATUSCLEAR") {
        ++s.clears;
        s.statusReads = 0;
        s.preWireless.clear();
        section(line, {s.clearAnswer});
      } else if (line == "@PJL REBOOT") {
        reboot = true;
      }
    }
    // Applied after all lines are read, so inquiries in the same packet show the old state and the
    // place of the REBOOT line does not matter. Without that line, the settings that ApplyJob
    // handles have no effect.
    if (reboot) ApplyJob(lines);
    // A silent printer still counts the packet and changes its state; only the reply is withheld.
    if (s.silent) reply.clear();
  }
  changed_.notify_all();
  return reply;
}

// Takes no lock itself: Answer calls it with mutex_ held, so a waiting test sees the settings, the
// job text and the reboot count change together.
void PjlDevice::ApplyJob(const std::vector<std::string>& lines) {
  PjlDeviceState& s = state_;
  std::string job;
  // Fax values wait here until an NVMINIT FAXSAVE line stores them; without one they are dropped
  // when the job ends.
  std::map<std::string, std::string> faxSaves;
  for (const std::string& line : lines) {
    job += line + "\r\n";
    if (line.rfind("@PJL IWASETTCPIP ", 0) == 0) {
      for (const auto& [k, v] : PjlPairs(line, 17)) s.tcpip[k] = v;
    } else if (line.rfind("@PJL SETWLPARAMS ", 0) == 0) {
      for (const auto& [k, v] : PjlPairs(line, 17)) (IsIpKey(k) ? s.tcpip["WL" + k] : s.wireless[k]) = v;
    } else if (line.rfind("@PJL DEFAULT ", 0) == 0) {
      for (const auto& [k, v] : PjlPairs(line, 13)) {
        // The suffix is cut off, so X_SAVE=1 sets the fax key X, and the size test asks for at
        // least one character before it. IWAFAXFUNCSAVE has no underscore and needs its own
        // branch.
        if (k == "IWAWIRELESS") s.wireless[k] = v;
        else if (k.size() > 5 && k.compare(k.size() - 5, 5, "_SAVE") == 0) faxSaves[k.substr(0, k.size() - 5)] = v;
        else if (k == "IWAFAXFUNCSAVE") faxSaves["IWAFAXFUNC"] = v;
      }
    } else if (line == "@PJL NVMINIT FAXSAVE") {
      for (const auto& [k, v] : faxSaves) s.fax[k] = v;
    }
  }
  // The interfaces come up with what they were told: an automatic address
  // from DHCP, a link-local IPv6 address once IPv6 runs unmanaged.
  for (const std::string prefix : {"", "WL"}) {
    // A mode that was never set reads as empty, which is not MANUAL, so that interface gets the
    // DHCP address too.
    if (s.tcpip[prefix + "IPMODE"] != "MANUAL") s.tcpip[prefix + "IPADDRESS"] = s.dhcpAddress;
    if (prefix == "WL" && s.tcpip["WLVSMANUAL"] == "OFF" && s.tcpip["WLVSAUTOLINKLOCAL"] == "::")
      s.tcpip["WLVSAUTOLINKLOCAL"] = s.wirelessLinkLocal;
  }
  s.jobs.push_back(job);
  ++s.reboots;
}

}  // namespace setupengine::test
