// The selected favorite as the tree tests set it: the values it holds of
// its own, and the defaults of the model (some replaced by the test).
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FavoriteTree.h"
#include "UICmdFavorite.h"
#include "util/CoreUtil.h"

namespace favorites_test {

// Answers from two public maps that a test fills directly. A keyword is looked up in `values`
// first, then in `defaults`, and last in the real favorite command, so a test replaces just the
// defaults it cares about.
class FakeValues : public Kvpf::IFavoriteValues {
 public:
  explicit FakeValues(Kvpf::IDataMgr& data) : command_(data) {}

  // Being present in `values` is what makes a value non-default, even when its text equals the
  // default. The call succeeds for an unknown keyword too.
  bool GetCurrentValue(const std::string& keyword, std::u16string& value, bool& isDefault) override {
    auto it = values.find(keyword);
    isDefault = it == values.end();
    value = isDefault ? GetDefaultValue(keyword) : it->second;
    return true;
  }
  bool GetCurrentIntValue(const std::string& keyword, LONG& value, bool& isDefault) override {
    std::u16string text;
    GetCurrentValue(keyword, text, isDefault);
    // Text that does not start with a number gives 0, still reported as success.
    value = std::strtol(Kvpf::WideToUtf8(text).c_str(), nullptr, 10);
    return true;
  }
  std::u16string GetDefaultValue(const std::string& keyword) override {
    auto it = defaults.find(keyword);
    return it != defaults.end() ? it->second : command_.GetDefaultValue(keyword);
  }
  std::vector<std::string> GetFavoriteKeywords() override {
    std::vector<std::string> keywords;
    for (const auto& [keyword, value] : values) keywords.push_back(keyword);
    return keywords;
  }
  std::u16string GetSelectedStoredName() override { return name; }
  const void* GetSelectedEntry() override { return entry; }

  std::map<std::string, std::u16string> values;
  std::map<std::string, std::u16string> defaults;
  std::u16string name = u"Mine";
  // Starts as this object's own address, so it is never null unless a test sets it so.
  const void* entry = this;

 private:
  Kvpf::CUICmd_Favorite command_;
};

}  // namespace favorites_test
