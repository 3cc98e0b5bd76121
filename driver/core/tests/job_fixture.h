// Test support of the job-header tests: a settings source of the tests' own
// (values, attributes and macros in maps) and the running of one command or
// a whole maker over it.
#pragma once

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "job/JobAttrCommand.h"
#include "job/JobInfoRecord.h"
#include "job/JobSettings.h"
#include "pal/strings.h"

namespace job_test {

class FakeSettings : public Kvpf::JobSettingsSource {
 public:
  FakeSettings() = default;
  FakeSettings(std::initializer_list<std::pair<const std::string, std::string>> values) : values(values) {}

  bool GetValue(const std::string& feature, std::string& out) override {
    auto it = values.find(feature);
    if (it == values.end()) return false;
    out = it->second;
    return true;
  }
  bool GetValueW(const std::string& feature, std::u16string& out) override {
    std::string value;
    if (!GetValue(feature, value) || value.empty()) return false;
    out = pal::ToUtf16(value);
    return true;
  }
  bool GetIntValue(const std::string& feature, LONG& out) override {
    std::string value;
    if (!GetValue(feature, value)) return false;
    out = std::strtol(value.c_str(), nullptr, 10);
    return true;
  }
  bool GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                 std::vector<std::string>& out) override {
    auto it = attributes.find(feature + "|" + attribute);
    if (it == attributes.end()) return false;
    out = it->second;
    return true;
  }
  bool GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                std::vector<std::string>& out) override {
    return GetFeatureAttributeValues(feature + "|" + option, attribute, out);
  }
  bool EvaluateMacro(const std::string& macro, std::vector<std::string>& out) override {
    auto it = macros.find(macro);
    if (it == macros.end()) return false;
    out = it->second;
    return true;
  }
  bool IsFeatureEnabled(const std::string& feature) override { return !disabled.count(feature); }

  std::map<std::string, std::string> values;
  // "feature|attribute" or "feature|option|attribute".
  std::map<std::string, std::vector<std::string>> attributes;
  std::map<std::string, std::vector<std::string>> macros;
  std::set<std::string> disabled;
};

// A record for a job of the given kind ("NormalPrint", "SecurePrint" ...).
inline void SetJobType(Kvpf::JobInfoRecord& record, const char* type) {
  record.SetText(Kvpf::kJobItemJobType, type);
}

// What one command writes in mode 3 (or the mode given) for a PDL kind.
inline std::string RunCommand(Kvpf::JobAttrCommandFn command, Kvpf::JobSettingsSource& settings,
                              const Kvpf::JobInfoRecord& record, int pdl, int mode = Kvpf::kModeJobAttr,
                              const INT* booklet = nullptr) {
  Kvpf::JobAttrCommand context(settings, &record);
  return context.Execute(command, mode, pdl, booklet);
}

// Header lines as the tests compare them: each line of a text that uses
// `end` between lines, without the line ends.
inline std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
    lines.push_back(text.substr(at, next - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

inline std::string Attr(const std::string& name, const std::string& value) {
  return "@PJL SET JOBATTR=\"@" + name + "=" + value + "\"";
}
inline std::string Set(const std::string& name, const std::string& value) { return "@PJL SET " + name + "=" + value; }

}  // namespace job_test
