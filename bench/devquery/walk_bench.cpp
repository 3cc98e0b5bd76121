// A table walk over loopback, rows per second: the GetData component's walk
// (one GetNext round trip per row, SNMPv1, as the option readers run it)
// against Net-SNMP walking the same subtree of the same agent in the same
// run, in-process through its library and as the snmpwalk tool. The agent is
// Net-SNMP's snmpd, started on a free loopback port for the run and serving
// one column of 2000 rows (the private input tray column) from its
// configuration, so that the agent's own work per row stays small.
//
// Each side is timed alike: the wall time of the walk, and in the counter
// cpu_ms the CPU time it costs this process (all its threads) and the
// programs it runs and waits for (snmpwalk), per walk; the agent's own CPU
// is the same for all and counted for none. The repetitions of the three
// cases are interleaved (--benchmark_enable_random_interleaving, on unless
// the command line turns it off), so that a change of the machine's load
// during the run weighs on every side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "agents.h"
#include "net/PmcNetworkAddress.h"
#include "snmp/PmcGetData.h"

namespace {

constexpr char kSubtree[] = "1.3.6.1.4.1.297.2.9999.43.8.2.1.2";
constexpr int kRows = 2000;

dqtest::Agent* TheAgent() {
  static std::unique_ptr<dqtest::Agent> agent = [] {
    setenv("MIBS", "", 1);  // numeric OIDs only: no MIB files to read
    init_snmp("devquery_bench");
    std::string error, rows;
    for (int i = 1; i <= kRows; ++i)
      rows += "override " + std::string(kSubtree) + ".1." + std::to_string(i) + " integer " + std::to_string(i) + "\n";
    auto started = dqtest::Agent::StartNetSnmp(&error, rows);
    if (!started) std::fprintf(stderr, "snmpd: %s\n", error.c_str());
    return started;
  }();
  return agent.get();
}

std::int64_t WalkWithGetData(std::uint16_t port) {
  IPmcGetData* data = pmc_create_get_data(nullptr);
  data->init("127.0.0.1", IPmcNetworkAddress::kIPv4, port, 0, ZPHUSMParams{}, 2000, 1, 0);
  data->add_oid_string(kSubtree, false);
  IPmsPduList* rows = pms_create_pdu_list(nullptr);
  std::int64_t count = data->get_data(rows, kSubtree) == PMC_OK ? static_cast<std::int64_t>(rows->get_count()) : -1;
  rows->release();
  data->release();
  return count;
}

std::int64_t WalkWithNetSnmp(std::uint16_t port) {
  netsnmp_session settings;
  snmp_sess_init(&settings);
  std::string peer = "udp:127.0.0.1:" + std::to_string(port);
  settings.peername = const_cast<char*>(peer.c_str());
  settings.version = SNMP_VERSION_1;
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
  settings.community_len = 6;
  settings.timeout = 2000000;
  void* session = snmp_sess_open(&settings);
  if (!session) return -1;
  oid root[MAX_OID_LEN], name[MAX_OID_LEN];
  size_t root_length = MAX_OID_LEN;
  read_objid(kSubtree, root, &root_length);
  std::memcpy(name, root, root_length * sizeof(oid));
  size_t name_length = root_length;
  std::int64_t count = 0;
  for (;;) {
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    snmp_add_null_var(request, name, name_length);
    netsnmp_pdu* response = nullptr;
    int status = snmp_sess_synch_response(session, request, &response);
    bool more = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR && response->variables &&
                response->variables->name_length > root_length &&
                netsnmp_oid_is_subtree(root, root_length, response->variables->name,
                                       response->variables->name_length) == 0;
    if (more) {
      ++count;
      name_length = response->variables->name_length;
      std::memcpy(name, response->variables->name, name_length * sizeof(oid));
    }
    if (response) snmp_free_pdu(response);
    if (!more) break;
  }
  snmp_sess_close(session);
  return count;
}

std::int64_t WalkWithSnmpwalk(std::uint16_t port) {
  std::string command = "snmpwalk -v1 -c public -On -Oq udp:127.0.0.1:" + std::to_string(port) + " " + kSubtree;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::int64_t lines = 0;
  for (int c; (c = std::fgetc(pipe)) != EOF;)
    if (c == '\n') ++lines;
  pclose(pipe);
  return lines;
}

// The CPU time used so far by this process and its waited-for children, in seconds.
double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime})
      total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  }
  return total;
}

template <std::int64_t (*Walk)(std::uint16_t)>
void BM_TableWalk(benchmark::State& state) {
  dqtest::Agent* agent = TheAgent();
  if (!agent) {
    state.SkipWithError("snmpd could not be started");
    return;
  }
  std::int64_t rows = 0;
  const double cpu_start = CpuSeconds();
  for (auto _ : state) {
    std::int64_t n = Walk(agent->port());
    if (n != kRows) {
      state.SkipWithError("the walk failed");
      return;
    }
    rows += n;
  }
  state.counters["cpu_ms"] =
      benchmark::Counter((CpuSeconds() - cpu_start) * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.counters["rows_per_walk"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}

BENCHMARK_TEMPLATE(BM_TableWalk, WalkWithGetData)->Name("TableWalk/GetData")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_TableWalk, WalkWithNetSnmp)->Name("TableWalk/NetSnmpLibrary")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_TableWalk, WalkWithSnmpwalk)->Name("TableWalk/snmpwalk")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The interleaving goes first, so that a flag given later can turn it off.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
