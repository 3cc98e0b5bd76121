// The installation road of the main job (see InstallRoadStep.h).
//
// The network is the device step's: a client namespace with a bridge and one
// printer namespace behind it, the simulator answering SNMP there with the
// Lumeno 4200's data, and beside it the printer's PJL interpreter on port
// 9100, played by this step from the sample's printer state. The engine runs
// in this process on a thread that has entered the client namespace, so its
// broadcast search and its connections stay inside the namespaces the step
// made. The search broadcasts, which loopback cannot carry: without
// namespaces the road is not run.
//
// The engine asks the system's ipconfig program for the local addresses and
// the route program for routes; both are outside the package, and the step
// places the engine tests' stand-ins in the system folder, the first
// reporting the client's address.
#include "InstallRoadStep.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DriverSetupStep.h"
#include "PrinterNetwork.h"
#include "SetupDataStep.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

namespace fs = std::filesystem;

// A community of the road's own, so that the log check finds it wherever it
// would leak.
constexpr char kCommunity[] = "lumeno-road-5c7e";
// The wireless key of the sample set-up requests.
constexpr char kSampleKey[] = "correct horse battery";
constexpr char kUel[] = "\x1b%-12345X";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string Trim(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t\r");
  const size_t e = text.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

bool EnterNamespace(const std::string& name) {
  const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) ::close(fd);
  return entered;
}

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// The printer's PJL interpreter: INFO and DINQUIRE answered from the
// sample's printer state, and every job that ends in a reboot kept.
class PjlResponder {
 public:
  explicit PjlResponder(const fs::path& state) {
    std::ifstream in(state);
    std::string section;
    for (std::string line; std::getline(in, line);) {
      line = Trim(line);
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        section = line.substr(1, line.find(']') - 1);
        continue;
      }
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      if (section == "FAX") fax_[line.substr(0, equals)] = line.substr(equals + 1);
      // The option list answers its values, the other sections their lines.
      else if (section != "Network") info_[section].push_back(section == "IWAOPTIONS" ? line.substr(equals + 1) : line);
    }
  }
  ~PjlResponder() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  PjlResponder(const PjlResponder&) = delete;
  PjlResponder& operator=(const PjlResponder&) = delete;

  // Listens on port 9100 of the printer's namespace and serves from now on.
  bool Start(const std::string& name_space) {
    std::thread([&] {
      if (!EnterNamespace(name_space)) return;
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in any{};
      any.sin_family = AF_INET;
      any.sin_port = htons(9100);
      if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 && ::listen(fd, 4) == 0)
        listener_ = fd;
      else if (fd >= 0)
        ::close(fd);
    }).join();
    if (listener_ < 0) return false;
    worker_ = std::thread([this] {
      while (!stop_) {
        if (!Readable(listener_, 50)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) Serve(client);
      }
    });
    return true;
  }

  // The jobs taken so far, once `count` have come or a few seconds passed:
  // the engine's send returns before the printer has read to the end.
  std::vector<std::string> Jobs(size_t count) {
    for (int waited = 0; waited < 3000; waited += 20) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.size() >= count) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
  }

 private:
  // What `client` sends until `enough` holds for it, the client closes, or
  // it stays quiet for `quiet` polls of 50 ms.
  template <typename Enough>
  std::string ReadFrom(int client, int quiet, Enough enough) {
    std::string got;
    for (int idle = 0; idle < quiet && !stop_ && !enough(got);) {
      if (!Readable(client, 50)) {
        ++idle;
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  void Serve(int client) {
    // A packet ends with its second exit sequence.
    const std::string packet = ReadFrom(client, 60, [](const std::string& got) {
      const size_t first = got.find(kUel);
      return first != std::string::npos && got.find(kUel, first + 1) != std::string::npos;
    });
    const std::string reply = Answer(packet);
    if (!reply.empty()) ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    // The host closes when it has read what it wanted.
    ReadFrom(client, 40, [](const std::string&) { return false; });
    ::close(client);
  }

  std::string Answer(std::string text) {
    Replace(text, kUel, "\n");
    std::string reply, job;
    bool reboot = false;
    auto section = [&](const std::string& line, const std::vector<std::string>& values) {
      reply += line + "\r\n";
      for (const std::string& v : values) reply += v + "\r\n";
      reply += "\f";
    };
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = Trim(text.substr(at, end - at));
      at = end + 1;
      if (line.empty()) continue;
      job += line + "\n";
      if (line.rfind("@PJL INFO ", 0) == 0) {
        const auto found = info_.find(line.substr(10));
        section(line, found == info_.end() ? std::vector<std::string>{} : found->second);
      } else if (line.rfind("@PJL DINQUIRE ", 0) == 0) {
        const auto found = fax_.find(line.substr(14));
        section(line, {found == fax_.end() ? "?" : found->second});
      } else if (line == "@PJL REBOOT") {
        reboot = true;
      }
    }
    if (reboot) {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(job);
    }
    return reply;
  }

  std::map<std::string, std::vector<std::string>> info_;
  std::map<std::string, std::string> fax_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread worker_;
  std::mutex mutex_;
  std::vector<std::string> jobs_;
};

// One field of a device record: its text, or the text of its <string>.
std::string Field(const std::string& record, const std::string& name) {
  const std::string open = "<" + name + ">";
  size_t at = record.find(open);
  if (at == std::string::npos) return {};
  at += open.size();
  while (at < record.size() && (record[at] == ' ' || record[at] == '\n' || record[at] == '\r' || record[at] == '\t'))
    ++at;
  if (record.compare(at, 8, "<string>") == 0) at += 8;
  const size_t end = record.find('<', at);
  return end == std::string::npos ? std::string() : record.substr(at, end - at);
}

void Say(const char* request, const std::string& answer) { std::printf("  %-30s %s\n", request, answer.c_str()); }
std::string Answer(BOOL answer) { return answer ? "TRUE" : "FALSE"; }

// The installer's requests, in its order, against the printer at `address`.
void DriveEngine(const fs::path& samples, const std::string& address, PjlResponder& printer) {
  auto sample = [&](const char* name) { return ReadFile(samples / "setup" / "requests" / (std::string(name) + ".xml")); };
  auto send = [](const std::string& request) { return pal::ToUtf16(request); };
  CEngineGate gate;
  Say("Initialize", Answer(gate.Initialize()));
  std::u16string language;
  BuildInstallationLanguageRequest(1033, language);
  Say("Set Installation Language", Answer(gate.Set(language.c_str())));

  std::string search = sample("EnumTarget/network-connection");
  Replace(search, "\"public\"", std::string("\"") + kCommunity + "\"");
  Say("EnumTarget Network Connection", std::to_string(gate.EnumTarget(send(search).c_str())) + " records");
  std::vector<WCHAR> buffer(8192);
  const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
  DWORD needed = 0;
  std::u16string chosen;
  for (BOOL ok = gate.GetFirstTarget(buffer.data(), bytes, &needed); ok;
       ok = gate.GetNextTarget(buffer.data(), bytes, &needed)) {
    const std::string record = pal::ToUtf8(buffer.data());
    const std::string ip = Field(record, "ip");
    std::printf("    record: %s, MAC %s, IPv4 %s, IPv6 %s\n", Field(record, "model").c_str(),
                Field(record, "mac").c_str(), ip.empty() ? "-" : ip.c_str(),
                Field(record, "ipv6").empty() ? "-" : Field(record, "ipv6").c_str());
    if (chosen.empty() && Field(record, "model") == "Orbel Lumeno 4200" && ip == address) chosen = buffer.data();
  }
  if (chosen.empty())
    Say("SetTarget", "not sent: no Lumeno 4200 record at " + address);
  else
    Say("SetTarget Lumeno 4200", Answer(gate.SetTarget(chosen.c_str(), nullptr, 0, nullptr)));

  // The fax page starts from what the printer has.
  const std::u16string current = send(sample("Get/current-fax-settings"));
  const std::u16string fax =
      AskForReply([&](WCHAR* b, DWORD size, DWORD* n) { return gate.Get(current.c_str(), b, size, n); });
  Say("Get Current Fax Settings", fax.empty() ? "no reply" : std::to_string(fax.size()) + " characters");
  Say("Set Fax Settings", Answer(gate.Set(send(sample("Set/set-fax-settings")).c_str())));
  const BOOL sent = gate.Action(send(sample("Action/send-settings")).c_str());
  Say("Action Send Settings", Answer(sent));
  for (const std::string& job : printer.Jobs(sent ? 1 : 0))
    std::printf("    the printer took a settings job of %zu lines, ending in a reboot\n",
                static_cast<size_t>(std::count(job.begin(), job.end(), '\n')));

  std::string install = sample("Action/install-printer-driver");
  Replace(install, "IP_192.168.1.20", "IP_" + address);
  const BOOL installed = gate.Action(send(install).c_str());
  Say("Action Install Printer Driver", Answer(installed));
  if (installed) ListPrinters();
  Say("Action Print Testpage", Answer(gate.Action(send(sample("Action/print-testpage")).c_str())));
  Say("Is Reboot the OS", Answer(gate.Is(send(sample("Is/reboot-the-os")).c_str())));
  gate.Terminate();
  if (gate.GatewayModule()) FreeLibrary(gate.GatewayModule());
}

}  // namespace

bool LayOutMedia(const fs::path& samples, const std::string& client_address) {
  LayOutDriverDisk(samples, u"C:\\Media", u"C:\\drivers", u"C:\\Media\\Setup\\ComDLL\\SubDLL");
  const struct {
    const char* built;
    const char16_t* place;
  } pieces[] = {
      {ENGINEGATE_MODULE_PATH, u"C:\\Media\\Setup\\enginegate.dll"},
      {SETUPENGINE_MODULE_PATH, u"C:\\Media\\Setup\\ComDLL\\setupengine.dll"},
      // The search library sits beside the program folder.
      {DEVQUERY_MODULE_PATH, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll"},
#ifdef IPCONFIG_STANDIN
      {IPCONFIG_STANDIN, u"C:\\Windows\\System32\\ipconfig.exe"},
      {ROUTE_STANDIN, u"C:\\Windows\\System32\\route.exe"},
#endif
  };
  for (const auto& piece : pieces) {
    const auto place = pal::ToLinuxPath(piece.place);
    std::error_code error;
    if (place) fs::create_directories(place->parent_path(), error);
    if (!place || !fs::copy_file(piece.built, *place, fs::copy_options::overwrite_existing, error)) {
      std::printf("  cannot place %s: %s\n", piece.built, error.message().c_str());
      return false;
    }
  }
  // What the stand-in ipconfig reports: the client's one interface.
  std::ofstream(*pal::ToLinuxPath(u"C:\\ipconfig-report.txt"), std::ios::binary)
      << "Windows IP Configuration\r\n\r\nEthernet adapter Ethernet:\r\n\r\n"
      << "   IPv4 Address. . . . . . . . . . . : " << client_address << "\r\n"
      << "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n";
  return true;
}

namespace {

// The secrets the road hands over or the set-up data holds, none of which
// the engine log may show.
bool LogKeepsSecrets() {
  const auto log = pal::ToLinuxPath(u"C:\\Media\\Setup\\ComDLL\\log\\setupengine.log");
  const std::string text = log ? ReadFile(*log) : std::string();
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  std::vector<std::string> found;
  for (const char* secret : {kCommunity, kSampleKey})
    if (text.find(secret) != std::string::npos) found.push_back(secret);
  if (text.empty()) {
    std::printf("  engine log:   empty or missing\n");
    return true;
  }
  if (found.empty()) {
    std::printf("  engine log:   %zu lines, no key, pass phrase, PIN or community\n", lines);
    return true;
  }
  for (const std::string& secret : found) std::printf("  engine log:   holds the secret \"%s\"\n", secret.c_str());
  return false;
}

}  // namespace

bool RunInstallRoadStep(const fs::path& samples) {
  std::printf("Installation road through the engine gateway\n");
#ifndef IPCONFIG_STANDIN
  // The stand-ins are built with the tests.
  std::printf("  no stand-in for the system's ipconfig program (built without tests): step skipped\n");
  return true;
#endif
  TestNetwork net;
  net.printers.push_back(SamplePrinter(samples / "printers", "lumeno-4200"));
  std::string failed;
  if (!MakeNamespaces(net, &failed)) {
    std::printf("  network namespaces cannot be made (%s): the road's search needs a network of its own;"
                " step skipped\n",
                failed.c_str());
    return true;
  }
  Printer& printer = net.printers.front();
  if (!PrepareData(net, &failed)) {
    std::printf("  %s\n", failed.c_str());
    return false;
  }
  // The search asks with the road's community; the simulator answers a
  // community whose data file it has.
  std::error_code error;
  const fs::path data = net.folder / printer.model / "data";
  fs::copy_file(data / "public.snmprec", data / (std::string(kCommunity) + ".snmprec"), error);
  fs::permissions(data / (std::string(kCommunity) + ".snmprec"), fs::perms::all, error);
  if (!StartAgent(net, printer) || !AwaitAgents(net, &failed)) {
    std::printf("  the simulated printer does not start: %s\n", failed.c_str());
    return false;
  }
  PjlResponder pjl(samples / "setup" / "pjl" / "lumeno-4200.ini");
  if (!pjl.Start(printer.name_space)) {
    std::printf("  the printer's port 9100 cannot be opened\n");
    return false;
  }
  std::printf("  printer:      Orbel Lumeno 4200 at %s (SNMP and PJL on port 9100)\n", printer.address.c_str());

  if (!OpenInstallerMedia(samples)) {
    std::printf("  the set-up data cannot be read\n");
    CloseInstallerMedia();
    return false;
  }
  pal::SetSetting("windows.version", "10.0.19045");
  bool laid = false, entered = false;
  try {
    laid = LayOutMedia(samples, std::string(kSubnet) + "1");
  } catch (const std::exception& e) {
    std::printf("  cannot lay out the media: %s\n", e.what());
  }
  if (laid) {
    std::thread([&] {
      entered = EnterNamespace(net.client);
      if (entered) DriveEngine(samples, printer.address, pjl);
    }).join();
    if (!entered) std::printf("  cannot enter the client namespace %s\n", net.client.c_str());
  }
  CloseInstallerMedia();
  return laid && entered && LogKeepsSecrets();
}

}  // namespace mainjob
