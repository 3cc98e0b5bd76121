// Test support: the page lines of a job's information against the page
// set-ups the printer was sent.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qdvdecode/qdv_decoder.h"

namespace engine_test {

// The "PAGEINFO=" lines of a job's tail, in order.
inline std::vector<std::string> PageLines(const std::string& tail) {
  std::vector<std::string> lines;
  for (size_t at = tail.find("PAGEINFO="); at != std::string::npos; at = tail.find("PAGEINFO=", at + 1))
    lines.push_back(tail.substr(at, tail.find('\n', at) - at));
  return lines;
}

// One page line per page set-up (`Ec`), in their order: a set-up sent in
// colour (colour kind 2, with or without its colour count) is a colour
// page, one sent in black (kind 1) a monochrome page; only the custom-size
// code (0x51) marks the size with "*". Every set-up is a physical page.
inline void ExpectPageLinesFollowSetUps(const qdvdecode::Job& job) {
  std::vector<std::string> setups;
  for (const auto& k : job.commands)
    if (k.code == "Ec") setups.push_back(k.operands);
  const std::vector<std::string> lines = PageLines(job.tail);
  ASSERT_EQ(lines.size(), setups.size()) << job.Codes() << "\n" << job.tail;
  EXPECT_NE(job.tail.find("PHYSICALPAGES=" + std::to_string(setups.size()) + "\n"), std::string::npos) << job.tail;
  for (size_t i = 0; i < setups.size(); ++i) {
    SCOPED_TRACE("Ec " + setups[i]);
    std::istringstream in(setups[i]);
    int kind = 0, source = 0, code = 0;
    in >> kind >> source >> code;
    if ((kind & 0x0F) == 2) {
      EXPECT_NE(lines[i].find("MODE[COLOR]"), std::string::npos) << lines[i];
    } else if (kind == 1) {
      EXPECT_NE(lines[i].find("MODE[MONOCHROME]"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines[i].find("SIZE[*") != std::string::npos, code == 0x51) << lines[i];
  }
}

}  // namespace engine_test
