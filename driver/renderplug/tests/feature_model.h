// Test support: a device model that answers feature values, device switches
// and the attributes of features and options from the test's tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/DeviceModelMgr.h"

namespace engine_test {

// Answers device-model queries from three string maps that a test fills beforehand. Feature values
// and device switches are looked up by their plain names, while attribute queries first join their
// parts with "|" and go through FindList.
class FeatureModel : public Kvpf::CDeviceModelMgr {
 public:
  HRESULT GetValue(const std::string& feature, std::string& out) override { return Find(features, feature, out); }
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    return Find(switches, attribute, out);
  }
  // Keyed "feature|attribute" and "feature|option|attribute".
  HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                    std::vector<std::string>& out) override {
    return FindList(feature + "|" + attribute, out);
  }
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                   std::vector<std::string>& out) override {
    return FindList(feature + "|" + option + "|" + attribute, out);
  }
  // Feature and option attributes share one map, told apart by key depth: "F|A" for a feature,
  // "F|O|A" for an option.
  std::map<std::string, std::string> features, switches, attributes;

 private:
  static HRESULT Find(const std::map<std::string, std::string>& table, const std::string& key, std::string& out) {
    auto it = table.find(key);
    // A missing key leaves the caller's output untouched; an empty stored string still counts as
    // found.
    if (it == table.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  HRESULT FindList(const std::string& key, std::vector<std::string>& out) {
    std::string value;
    if (Find(attributes, key, value) != S_OK) return E_FAIL;
    // Replaces whatever the vector held with exactly one element, since the stored text is never
    // split.
    out = {value};
    return S_OK;
  }
};

}  // namespace engine_test
