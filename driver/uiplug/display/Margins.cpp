/*
 * Copies the margins out of the settings once, in the constructor, and answers later queries from
 * that copy. A reset writes the defaults to the settings and leaves the copy as it was, so only a
 * new object sees them.
 */
#include "Margins.h"

#include <vector>

namespace Kvpf {

namespace {

// Numbers above 6 share the global prefix: 3 gives "MarginsEntry3", 7 gives "Margins".
std::string Prefix(int n) { return n > 6 ? std::string("Margins") : "MarginsEntry" + std::to_string(n); }

LONG IntOf(IDataMgr& data, const std::string& feature) {
  LONG value = 0;
  // A margin that cannot be read counts as 0, so its entry is stored all the same and GetEntry
  // still finds it.
  return data.GetIntValue(feature, &value) == S_OK ? value : 0;
}

}  // namespace

CMargins::CMargins(IDataMgr& dataMgr) : dataMgr_(dataMgr) {
  for (int n = 1; n <= 7; ++n) {
    const std::string name = Prefix(n);
    Entry entry;
    if (n == 7) {
      entry.paper = "dummy";
    } else if (dataMgr_.GetValue(name + "_PaperSize", entry.paper) != S_OK) {
      entry.paper.clear();
    }
    entry.margins.left = IntOf(dataMgr_, name + "_Left");
    entry.margins.right = IntOf(dataMgr_, name + "_Right");
    entry.margins.top = IntOf(dataMgr_, name + "_Top");
    entry.margins.bottom = IntOf(dataMgr_, name + "_Bottom");
    table_[n] = entry;
  }
}

bool CMargins::GetEntry(int n, RECT& out) const {
  auto it = table_.find(n);
  if (it == table_.end()) return false;
  out = it->second.margins;
  return true;
}

std::string CMargins::GetEntryPaperSize(int n) const {
  auto it = table_.find(n);
  return it == table_.end() ? std::string() : it->second.paper;
}

// Each default is read on its own: a side without one keeps its value.
void CMargins::ResetEntryMargins(int n) {
  const std::string prefix = Prefix(n);
  for (const char* suffix : {"_Left", "_Right", "_Top", "_Bottom"}) {
    std::vector<std::string> values;
    if (dataMgr_.GetFeatureAttributeValues(prefix + suffix, "DefaultOption", values) == S_OK && !values.empty())
      dataMgr_.SetValue(prefix + suffix, values.front());
  }
}

}  // namespace Kvpf
