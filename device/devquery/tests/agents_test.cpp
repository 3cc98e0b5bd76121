// The printer data files the tests' agents serve: the simulator finds
// records by bisection, so a file out of OID order answers wrongly without
// any error. Every file must be in strict numeric OID order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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
