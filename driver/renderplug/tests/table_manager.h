// Test support: a device-model manager that answers from tables of the
// test's own (feature values, model-wide keywords, attribute values by
// "feature|option|attribute", option lists) and records its writes, and a
// plug-in PDEV over it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OemPDEV.h"
#include "engine/Qdv.h"
#include "pal/strings.h"

namespace engine_test {

// Answers model queries from public maps that a test fills directly, with a missing key giving
// E_FAIL. SetValue writes into the same map the value getters read, so a later read sees the new
// value, and it also logs the write. TablePdev hands such a manager to a PDEV and keeps a plain
// pointer to it, through which a test fills the tables and reads the records.
class TableManager : public Kvpf::CDeviceModelMgr {
 public:
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    auto it = values.find(feature);
    // A miss clears the output here, whereas the attribute and option lookups leave theirs
    // untouched.
    out = it == values.end() ? std::string() : it->second;
    return it == values.end() ? E_FAIL : S_OK;
  }
  HRESULT GetValueW(const std::string& feature, std::u16string& out) override {
    std::string value;
    if (GetValue(feature, value) != S_OK) return E_FAIL;
    out = pal::ToUtf16(value);
    return S_OK;
  }
  // A missing feature yields 0 with E_FAIL. A stored text must start with a number, since
  // std::stol throws otherwise; "12pt" reads as 12.
  HRESULT GetIntValue(const std::string& feature, LONG* out) override {
    auto it = values.find(feature);
    *out = it == values.end() ? 0 : std::stol(it->second);
    return it == values.end() ? E_FAIL : S_OK;
  }
  HRESULT SetValue(const std::string& feature, const std::string& value) override {
    values[feature] = value;
    // Kept in call order with repeats, so setting A to 1 twice leaves "A=1" twice.
    written.push_back(feature + "=" + value);
    return S_OK;
  }
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    auto it = globals.find(attribute);
    if (it == globals.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                   std::vector<std::string>& out) override {
    // Counted before the lookup, so failed reads count too.
    if (attribute == "*DdmMap:") ++ddm_reads;
    auto it = attributes.find(feature + "|" + option + "|" + attribute);
    if (it == attributes.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                    std::vector<std::string>& out) override {
    // The empty option makes the key "feature||attribute".
    return GetOptionAttributeValues(feature, "", attribute, out);
  }
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD) override {
    auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    out = it->second;
    return S_OK;
  }

  std::map<std::string, std::string> values, globals;
  std::map<std::string, std::vector<std::string>> attributes;
  std::map<std::string, std::vector<std::string>> options;
  std::vector<std::string> written;
  int ddm_reads = 0;
};

// A PDEV over a table manager, and an engine context that names it.
struct TablePdev {
  TablePdev() {
    auto owned = std::make_unique<TableManager>();
    // Taken before the move, which leaves owned null.
    manager = owned.get();
    pdev.SetManager(std::move(owned));
    // Points into this same object, so a copy's context would still name the original's pdev.
    context.pdev = &pdev;
  }
  Kvpf::COemPDEVUni pdev;
  TableManager* manager;
  QdvContext context{};
};

}  // namespace engine_test
