// The device step of the main job (see DeviceStep.h).
//
// The test network: a client namespace with a bridge, and one namespace per
// sample printer joined to it by a veth pair, the simulator answering on port
// 161 of the printer's address there. The search is the library's broadcast,
// sent from a thread that has entered the client namespace, so that nothing
// leaves the namespaces the step made. Where namespaces cannot be made (no
// root, no iproute2), the agents listen on loopback addresses of this host,
// one each, since the library always asks port 161, and are searched one
// address at a time.
#include "DeviceStep.h"
#include "PrinterNetwork.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devquery/ZPH.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"

extern char** environ;

namespace mainjob {

namespace fs = std::filesystem;

// The simulator indexes its data file before it answers.
constexpr auto kAgentStart = std::chrono::seconds(30);

bool Run(const std::string& command) {
  return std::system(("timeout 10 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// The client namespace with its bridge, then one namespace per printer.
bool MakeNamespaces(TestNetwork& net, std::string* failed) {
  const std::string pid = std::to_string(::getpid());
  net.client = "orbc" + pid;
  const std::string c = " -n " + net.client + " ";
  const std::vector<std::string> client_setup = {
      "ip netns add " + net.client,
      "ip" + c + "link set lo up",
      "ip" + c + "link add br0 type bridge",
      "ip" + c + "link set br0 up",
      "ip" + c + "addr add " + kSubnet + "1/24 brd + dev br0",
      // The limited broadcast leaves by the route to anywhere.
      "ip" + c + "route add default dev br0",
  };
  for (const std::string& command : client_setup) {
    if (!Run(command)) {
      *failed = command;
      return false;
    }
  }
  net.namespaces = true;
  for (size_t i = 0; i < net.printers.size(); ++i) {
    Printer& p = net.printers[i];
    const std::string n = std::to_string(i + 1);
    const std::string name = "orbp" + n + "-" + pid;
    if (!Run("ip netns add " + name)) {
      *failed = "ip netns add " + name;
      return false;
    }
    p.name_space = name;
    p.address = kSubnet + std::to_string(p.host != 0 ? p.host : 10 + static_cast<int>(i) + 1);
    const std::vector<std::string> setup = {
        "ip -n " + name + " link set lo up",
        "ip" + c + "link add vp" + n + " type veth peer name eth0 netns " + name,
        "ip" + c + "link set vp" + n + " master br0 up",
        "ip -n " + name + " addr add " + p.address + "/24 brd + dev eth0",
        "ip -n " + name + " link set eth0 up",
    };
    for (const std::string& command : setup) {
      if (!Run(command)) {
        *failed = command;
        return false;
      }
    }
  }
  return true;
}

// The simulator drops root rights, so its files must be open to any user.
static void OpenUp(const fs::path& path) {
  std::error_code ignored;
  fs::permissions(path, fs::perms::all, ignored);
}

std::vector<Printer> SamplePrinters(const fs::path& folder) {
  std::vector<Printer> printers;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".snmprec") continue;
    Printer p;
    p.model = entry.path().stem().string();
    p.data = entry.path();
    printers.push_back(p);
  }
  // Nine printers fit the loopback fall-back's addresses and the subnet.
  std::sort(printers.begin(), printers.end(), [](const Printer& a, const Printer& b) { return a.model < b.model; });
  if (printers.size() > 9) printers.resize(9);
  for (size_t i = 0; i < printers.size(); ++i) printers[i].host = 10 + static_cast<int>(i) + 1;
  return printers;
}

Printer SamplePrinter(const fs::path& folder, const std::string& model) {
  for (const Printer& p : SamplePrinters(folder))
    if (p.model == model) return p;
  Printer none;
  none.model = model;
  none.data = folder / (model + ".snmprec");
  return none;
}

bool PrepareData(TestNetwork& net, std::string* failed) {
  char name[] = "/tmp/orbel-printers-XXXXXX";
  if (!::mkdtemp(name)) {
    *failed = "no scratch folder";
    return false;
  }
  net.folder = name;
  OpenUp(net.folder);
  for (Printer& p : net.printers) {
    std::error_code error;
    const fs::path base = net.folder / p.model;
    fs::create_directories(base / "data", error);
    fs::create_directories(base / "cache", error);
    // The simulator picks the data file by the community asked.
    fs::copy_file(p.data, base / "data" / "public.snmprec", error);
    if (error) {
      *failed = "cannot copy " + p.data.string() + ": " + error.message();
      return false;
    }
    for (const char* part : {"", "data", "cache", "data/public.snmprec"}) OpenUp(base / part);
  }
  return true;
}

bool StartAgent(const TestNetwork& net, Printer& p) {
  const fs::path base = net.folder / p.model;
  const std::string data = "--data-dir=" + (base / "data").string();
  const std::string cache = "--cache-dir=" + (base / "cache").string();
  const std::string endpoint =
      "--agent-udpv4-endpoint=" + (p.name_space.empty() ? p.address : std::string("0.0.0.0")) + ":161";
  std::vector<const char*> argv;
  if (!p.name_space.empty()) argv = {"ip", "netns", "exec", p.name_space.c_str()};
  argv.push_back("snmpsimd");
  // The simulator refuses to run as root without a user to become.
  if (::geteuid() == 0) {
    argv.push_back("--process-user=nobody");
    argv.push_back("--process-group=nogroup");
  }
  for (const std::string* arg : {&data, &cache, &endpoint}) argv.push_back(arg->c_str());
  argv.push_back("--logging-method=null");
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  p.agent = pid;
  return true;
}

// Every agent answers a plain get, or the time is up, or one has exited.
bool AwaitAgents(TestNetwork& net, std::string* failed) {
  const auto deadline = std::chrono::steady_clock::now() + kAgentStart;
  for (Printer& p : net.printers) {
    const std::string prefix = p.name_space.empty() ? "" : "ip netns exec " + p.name_space + " ";
    const std::string target = p.name_space.empty() ? p.address : "127.0.0.1";
    const std::string probe =
        prefix + "snmpget -v1 -c public -t 0.3 -r 0 udp:" + target + ":161 1.3.6.1.2.1.1.3.0";
    while (!Run(probe)) {
      int status = 0;
      if (::waitpid(p.agent, &status, WNOHANG) == p.agent) {
        p.agent = -1;
        *failed = "the agent of " + p.model + " exited at start";
        return false;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        *failed = "the agent of " + p.model + " did not answer";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return true;
}

namespace {

bool LowPortsAllowed() {
  if (::geteuid() == 0) return true;
  std::ifstream in("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  int first = 1024;
  return in >> first && first <= 161;
}

// The interface as its callers bind it: by name from the loaded library.
struct Devquery {
  HMODULE module = nullptr;
  decltype(&ZPHInit) Init = nullptr;
  decltype(&ZPHUnInit) UnInit = nullptr;
  decltype(&ZPHFindDeviceSNMP) Find = nullptr;
  decltype(&ZPHGetDeviceNext) Next = nullptr;
  decltype(&ZPHInitDevice) InitDevice = nullptr;
  decltype(&ZPHRefreshOptions) Refresh = nullptr;
  decltype(&ZPHGetOptionValueBoolean) Boolean = nullptr;
  decltype(&ZPHGetOptionValueInteger) Integer = nullptr;
  decltype(&ZPHGetOptionValueString) String = nullptr;

  template <class F>
  bool Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module, name));
    return f != nullptr;
  }
  bool BindAll() {
    return Bind(Init, "ZPHInit") && Bind(UnInit, "ZPHUnInit") && Bind(Find, "ZPHFindDeviceSNMP") &&
           Bind(Next, "ZPHGetDeviceNext") && Bind(InitDevice, "ZPHInitDevice") &&
           Bind(Refresh, "ZPHRefreshOptions") && Bind(Boolean, "ZPHGetOptionValueBoolean") &&
           Bind(Integer, "ZPHGetOptionValueInteger") && Bind(String, "ZPHGetOptionValueString");
  }
};

// devquery.dll copied into the sandbox's system folder, where the layer's
// search finds the bare name; the copy goes when the object does, unless it
// was there before.
class LoadedDevquery {
 public:
  LoadedDevquery(const LoadedDevquery&) = delete;
  LoadedDevquery& operator=(const LoadedDevquery&) = delete;
  explicit LoadedDevquery(std::string* failed) {
    auto system = pal::ToLinuxPath(u"C:\\Windows\\System32");
    if (!system) {
      *failed = "no system folder under the sandbox root";
      return;
    }
    std::error_code error;
    for (fs::path up = *system; !up.empty() && !fs::exists(up, error); up = up.parent_path()) folders_.push_back(up);
    fs::create_directories(*system, error);
    const fs::path target = *system / "devquery.dll";
    if (!fs::exists(target, error)) {
      fs::copy_file(DEVQUERY_MODULE_PATH, target, error);
      if (error) {
        *failed = "cannot copy devquery.dll: " + error.message();
        return;
      }
      copy_ = target;
    }
    dq.module = LoadLibraryW(u"devquery.dll");
    if (!dq.module) {
      *failed = "LoadLibraryW(devquery.dll) failed with " + std::to_string(GetLastError());
      return;
    }
    if (!dq.BindAll()) *failed = "devquery.dll lacks a ZPH function";
  }
  ~LoadedDevquery() {
    if (dq.module) FreeLibrary(dq.module);
    std::error_code ignored;
    if (!copy_.empty()) fs::remove(copy_, ignored);
    // The folders made for the copy, deepest first, while nothing else went in.
    for (const fs::path& folder : folders_) fs::remove(folder, ignored);
  }

  Devquery dq;

 private:
  fs::path copy_;
  std::vector<fs::path> folders_;
};

struct Found {
  std::string address, model, sys_object_id;
};

const char* YesNo(std::int16_t flag) { return flag ? "yes" : "no"; }

// An input tray's kind, from its prtInputType (1 to 7).
std::string TrayKind(std::int32_t type) {
  static const char* const kKinds[] = {"other feed",   "feed of unknown kind", "removable tray",
                                       "fixed tray",   "manual feed",          "roll feed",
                                       "fan-fold feed"};
  if (type >= 1 && type <= 7) return kKinds[type - 1];
  return "feed type " + std::to_string(type);
}

// The paper of a tray in words: the size's name from the library's size
// code, and which edge enters the printer first.
std::string TrayMedia(std::int32_t size, std::int32_t direction) {
  struct Named {
    std::int32_t code;
    const char* name;
  };
  static const Named kNamed[] = {
      {1, "Letter"},        {2, "Legal"},          {3, "10x13 in"},       {4, "9x12 in"}, {5, "Envelope #10"},
      {6, "7x9 in"},        {7, "9x11 in"},        {8, "10x14 in"},       {10, "6x9 in"}, {11, "10x15 in"},
      {15, "17x22 in"},     {16, "22x34 in"},      {17, "34x44 in"},      {70, "DL"},     {10001, "11x17 in"},
      {10002, "8.5x13 in"}, {10003, "100x148 mm"}, {10005, "267x388 mm"},
  };
  struct Series {
    std::int32_t first, last;
    const char* prefix;
  };
  static const Series kSeries[] = {{21, 31, "A"}, {41, 51, "B"}, {61, 69, "C"}, {81, 91, "JIS B"}};
  if (size == 10000) return "paper size unknown";
  std::string name = "paper size code " + std::to_string(size);
  for (const Named& n : kNamed)
    if (n.code == size) name = n.name;
  for (const Series& s : kSeries)
    if (size >= s.first && size <= s.last) name = s.prefix + std::to_string(size - s.first);
  if (direction == 3) return name + " short edge first";
  if (direction == 2) return name + " long edge first";
  return name;
}

// One printer's options, as the auto-configuration reads them.
bool PrintOptions(const Devquery& dq, void* ctx, const Found& f, const DeviceStepOptions& options, std::FILE* out) {
  std::fprintf(out, "  printer %s: %s (sysObjectID %s)\n", f.address.c_str(), f.model.c_str(),
               f.sys_object_id.c_str());
  std::int32_t status = dq.InitDevice(ctx, f.address.c_str(), ZPH_TRANSPORT_IPV4, options.timeout_ms, options.retries);
  if (status == ZPH_OK) status = dq.Refresh(ctx);
  if (status != ZPH_OK) {
    std::fprintf(out, "    options not read: status %d\n", status);
    return false;
  }
  for (const char* name : {"SysName", "PrinterRomVersion", "NetWareSAPUnitName"}) {
    char text[256] = {};
    status = dq.String(ctx, name, 0, text);
    std::fprintf(out, "    %-28s %s\n", name, status == ZPH_OK ? text : ("status " + std::to_string(status)).c_str());
  }
  for (const char* name : {"MemorySizeInMByte", "PrinterRomVersionMajor", "PrinterRomVersionMinor",
                           "PrinterRomVersionRevision", "MinPasswordLength", "UserPromptSetting"}) {
    std::int32_t value = 0;
    status = dq.Integer(ctx, name, 0, &value);
    std::fprintf(out, "    %-28s %s\n", name,
                 (status == ZPH_OK ? std::to_string(value) : "status " + std::to_string(status)).c_str());
  }
  std::string installed;
  for (const char* name : {"Scanner", "Copier", "HardDisk", "RamDisk", "DuplexModule", "InTrayMSI", "InTrayEx1",
                           "InTrayEx2", "OutTraySide", "OutTrayHCCT"}) {
    std::int16_t flag = 0;
    status = dq.Boolean(ctx, name, 0, &flag);
    installed += std::string(" ") + name + "=" + (status == ZPH_OK ? YesNo(flag) : "?");
  }
  std::fprintf(out, "    units:%s\n", installed.c_str());
  std::int32_t trays = 0;
  if (dq.Integer(ctx, "NumberOfInputTray", 0, &trays) != ZPH_OK) trays = 0;
  std::fprintf(out, "    %-28s %d\n", "NumberOfInputTray", trays);
  for (std::int32_t i = 0; i < trays; ++i) {
    const auto index = static_cast<std::uint16_t>(i);
    char name[256] = {}, media[256] = {};
    dq.String(ctx, "InputTrayName", index, name);
    dq.String(ctx, "InputTrayMediaType", index, media);
    std::int32_t type = 0, size = 0, direction = 0, capacity = 0, level = 0;
    dq.Integer(ctx, "InputTrayType", index, &type);
    dq.Integer(ctx, "InputTrayMediaSize", index, &size);
    dq.Integer(ctx, "InputTrayMediaDirection", index, &direction);
    dq.Integer(ctx, "InputTrayMaxCapacityInSheets", index, &capacity);
    dq.Integer(ctx, "InputTrayCurrentLevelInPercent", index, &level);
    const std::string holds = capacity < 0 ? "capacity unknown" : "holds " + std::to_string(capacity) + " sheets";
    const std::string filled = level < 0 ? "level unknown" : level == 0 ? "empty" : std::to_string(level) + " % full";
    std::fprintf(out, "      tray %d %-14s %s, %s, %s, %s, media \"%s\"\n", i,
                 ("\"" + std::string(name) + "\"").c_str(), TrayKind(type).c_str(), TrayMedia(size, direction).c_str(),
                 holds.c_str(), filled.c_str(), media);
  }
  return true;
}

// The search and the option reads, on a thread inside the client namespace
// when there is one.
int Query(const TestNetwork& net, const Devquery& dq, const DeviceStepOptions& options, std::FILE* out) {
  int read = -1;
  std::thread client([&] {
    if (net.namespaces) {
      int fd = ::open(("/run/netns/" + net.client).c_str(), O_RDONLY | O_CLOEXEC);
      bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
      if (fd >= 0) ::close(fd);
      if (!entered) {
        std::fprintf(out, "  cannot enter the client namespace %s\n", net.client.c_str());
        return;
      }
    }
    void* ctx = nullptr;
    if (dq.Init(&ctx) != ZPH_OK) {
      std::fprintf(out, "  ZPHInit failed\n");
      return;
    }
    std::vector<Found> found;
    auto collect = [&] {
      char address[48] = {}, model[256] = {}, reserved[256] = {}, oid[256] = {};
      while (dq.Next(ctx, address, model, reserved, oid) == 1) found.push_back({address, model, oid});
    };
    std::vector<std::string> targets;
    if (net.namespaces) {
      targets.push_back("255.255.255.255");
    } else {
      for (const Printer& p : net.printers) targets.push_back(p.address);
    }
    for (const std::string& target : targets) {
      std::int32_t count = 0;
      std::int32_t status =
          dq.Find(ctx, target.c_str(), ZPH_TRANSPORT_IPV4, options.timeout_ms, options.retries, &count);
      if (status != ZPH_OK) {
        std::fprintf(out, "  search of %s failed: status %d\n", target.c_str(), status);
        continue;
      }
      collect();
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.address < b.address; });
    std::fprintf(out, "  search:       %s, %zu of %zu agents are supported printers\n",
                 net.namespaces ? "broadcast to 255.255.255.255" : "one request per address", found.size(),
                 net.printers.size());
    read = 0;
    for (const Found& f : found)
      if (PrintOptions(dq, ctx, f, options, out)) ++read;
    dq.UnInit(ctx);
  });
  client.join();
  return read;
}

int RunStep(const fs::path& samples, std::FILE* out, const DeviceStepOptions& options) {
  std::fprintf(out, "Device discovery on the test network\n");
  const fs::path folder = samples / "printers";
  TestNetwork net;
  net.printers = SamplePrinters(folder);
  if (net.printers.empty()) {
    std::fprintf(out, "  no printer data in %s: step skipped\n", folder.c_str());
    return -1;
  }

  std::string failed;
  if (!PrepareData(net, &failed)) {
    std::fprintf(out, "  %s: step skipped\n", failed.c_str());
    return -1;
  }
  std::string why;
  if (!options.allow_namespaces) {
    why = "namespaces were not asked for";
  } else if (::geteuid() != 0) {
    why = "network namespaces need root";
  } else if (!Run("ip netns list")) {
    why = "ip netns is not available";
  } else if (!MakeNamespaces(net, &failed)) {
    why = "the namespaces could not be made (" + failed + ")";
    net.RemoveNamespaces();
  }
  const bool used_namespaces = net.namespaces;
  if (net.namespaces) {
    std::fprintf(out, "  network:      namespaces %s (client %s1) and %zu printers on %s0/24\n", net.client.c_str(),
                 kSubnet, net.printers.size(), kSubnet);
  } else {
    std::fprintf(out, "  network:      loopback addresses of this host, port 161: %s\n", why.c_str());
    if (!LowPortsAllowed()) {
      std::fprintf(out, "  port 161 needs root on this host: step skipped\n");
      return -1;
    }
    for (size_t i = 0; i < net.printers.size(); ++i) net.printers[i].address = "127.0.0." + std::to_string(11 + i);
  }
  for (Printer& p : net.printers) {
    if (!StartAgent(net, p)) {
      std::fprintf(out, "  the simulator (snmpsimd) cannot be started: step skipped\n");
      return -1;
    }
  }
  if (!AwaitAgents(net, &failed)) {
    std::fprintf(out, "  %s: step skipped\n", failed.c_str());
    return -1;
  }
  for (const Printer& p : net.printers)
    std::fprintf(out, "  agent:        %-12s at %s\n", p.model.c_str(), p.address.c_str());

  int read = -1;
  {
    LoadedDevquery loaded(&failed);
    if (!failed.empty()) {
      std::fprintf(out, "  %s: step skipped\n", failed.c_str());
      return -1;
    }
    std::fprintf(out, "  library:      devquery.dll loaded by name from the system folder\n");
    std::fflush(out);
    read = Query(net, loaded.dq, options, out);
  }
  net.Remove();
  std::fprintf(out, "  removed:      the agents%s and the scratch files of the step\n",
               used_namespaces ? ", the namespaces" : "");
  return read;
}

}  // namespace

int RunDeviceDiscoveryStep(const fs::path& samples, std::FILE* out, const DeviceStepOptions& options) {
  try {
    return RunStep(samples, out, options);
  } catch (const std::exception& e) {
    std::fprintf(out, "  device step failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(out, "  device step failed\n");
  }
  return -1;
}

int RunDeviceDiscoveryStep(const fs::path& samples) {
  const int read = RunDeviceDiscoveryStep(samples, stdout, DeviceStepOptions{});
  std::fflush(stdout);
  return read;
}

}  // namespace mainjob
