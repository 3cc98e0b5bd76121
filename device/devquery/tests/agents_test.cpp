// The printer data files the tests' agents serve: the simulator finds
// records by bisection, so a file out of OID order answers wrongly without
// any error. Every file must be in strict numeric OID order. And the
// communities a simulated printer answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agents.h"

namespace {

std::vector<unsigned long> Arcs(const std::string& oid) {
  std::vector<unsigned long> arcs;
  std::stringstream in(oid);
  std::string part;
  while (std::getline(in, part, '.')) arcs.push_back(std::stoul(part));
  return arcs;
}

TEST(PrinterDataFiles, AreInStrictOidOrderAndWellFormed) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dqtest::AgentsDir())) {
    if (entry.path().extension() != ".snmprec") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    std::string line;
    std::vector<unsigned long> previous;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.empty() || line[0] == '#') continue;
      SCOPED_TRACE("line " + std::to_string(number) + ": " + line);
      size_t bar = line.find('|');
      ASSERT_NE(bar, std::string::npos);
      ASSERT_NE(line.find('|', bar + 1), std::string::npos) << "a record is OID|type|value";
      std::vector<unsigned long> arcs = Arcs(line.substr(0, bar));
      EXPECT_TRUE(previous.empty() || previous < arcs) << "out of order";
      previous = arcs;
    }
  }
  EXPECT_GE(files, 4);
}

}  // namespace

namespace {

// Whether Net-SNMP's snmpget reads the printer's description with `community`.
bool ReadsWith(const dqtest::Agent& agent, const std::string& community) {
  int status = 0;
  const std::string out = dqtest::RunCommand("snmpget -v1 -c '" + community + "' -t 0.3 -r 1 -Ov " +
                                                 agent.endpoint() + " 1.3.6.1.2.1.1.1.0 2>/dev/null",
                                             &status);
  return status == 0 && out.find("Orbel Lumeno 4200") != std::string::npos;
}

// A printer answers exactly the communities it was started with: by default
// "public" and "private", else only those the test names.
TEST(PrinterAgent, AnswersOnlyItsCommunities) {
  struct Case {
    const char* name;
    std::vector<std::string> communities;
    std::vector<std::string> answered, unanswered;
  } const cases[] = {
      {"default", dqtest::kPrinterCommunities, {"public", "private"}, {"office"}},
      {"another community only", {"office"}, {"office"}, {"public", "private", "Office"}},
      {"two of the test's", {"office", "lab"}, {"office", "lab"}, {"public"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::unique_ptr<dqtest::Agent> agent = dqtest::Agent::StartPrinter("lumeno-4200", &error, c.communities);
    ASSERT_NE(agent, nullptr) << error;
    for (const std::string& community : c.answered) EXPECT_TRUE(ReadsWith(*agent, community)) << community;
    for (const std::string& community : c.unanswered) EXPECT_FALSE(ReadsWith(*agent, community)) << community;
  }
}

// A community that cannot name the simulator's data file is refused with a
// reason, before anything starts.
TEST(PrinterAgent, RefusesCommunitiesThatCannotNameADataFile) {
  for (const std::vector<std::string>& communities :
       {std::vector<std::string>{}, {""}, {"../public"}, {"it's"}, {"a b"}}) {
    std::string error;
    EXPECT_EQ(dqtest::Agent::StartPrinter("lumeno-4200", &error, communities), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
