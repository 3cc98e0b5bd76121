// Kvpf::CMargins: the print margins as a snapshot of the settings, the six
// paper-specific margins entries (1 to 6) and the global margins (7), in
// tenths of a millimetre.
#pragma once

#include <map>
#include <string>

#include "model/DataMgr.h"

namespace Kvpf {

class CMargins {
 public:
  explicit CMargins(IDataMgr& dataMgr);
  virtual ~CMargins() = default;

  // The margins of entry n (left, top, right, bottom); false for another n.
  bool GetEntry(int n, RECT& out) const;
  // The paper of entry n: a paper-size keyword, "NotDefined" for an entry
  // without paper, "dummy" for the global margins; empty for another n.
  std::string GetEntryPaperSize(int n) const;
  // Writes the defaults of entry n's four margins (above 6: the global
  // margins), without constraint checks.
  void ResetEntryMargins(int n);

 private:
  struct Entry {
    std::string paper;
    RECT margins{};
  };
  IDataMgr& dataMgr_;
  std::map<LONG, Entry> table_;
};

}  // namespace Kvpf
