// Test support: the driver's debug log as the plug-in writes it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "pal/environment.h"
#include "pal/strings.h"

namespace engine_test {

// Where the log writes while the configuration switches it on: the user's
// own local application data.
inline std::u16string DebugLogFile() {
  WCHAR local[MAX_PATH] = {};
  ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%", local, MAX_PATH);
  return std::u16string(pal::WideView(local)) + u"\\DEBUG_LOG\\DEBUG_LOG.txt";
}

// The records of a log in their order: the lines that open a record or one
// of its blocks.
inline std::vector<std::string> Outline(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("<", 0) == 0 || line.rfind("OEMDM", 0) == 0 || line == "lpDevmode = NULL") lines.push_back(line);
  return lines;
}

inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace engine_test
