// Fuzz entry for the special-pages list reading a stored value: the bytes
// are the value, read into a list and written out again. What the list
// reads holds no more than it may, and what it writes is one 8283-byte
// block that reads back as the same entries.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "SPListViewDisplayInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kvpf::CSP_ListViewDisplayInfo list;
  list.DeserializeSummary(nullptr, std::vector<BYTE>(data, data + size), static_cast<DWORD>(size));
  size_t inserts = 0, exceptions = 0;
  for (const auto& e : list.GetEntries()) {
    inserts += e->GetKind() == Kvpf::kSPInsert;
    exceptions += e->GetKind() == Kvpf::kSPException;
  }
  if (inserts > Kvpf::kSPMaxInserts || exceptions > Kvpf::kSPMaxExceptions) std::abort();
  DWORD written = 0;
  const BYTE* bytes = list.SerializeSummary(written);
  if (written != Kvpf::kSPSummarySize) std::abort();
  const std::vector<BYTE> value(bytes, bytes + written);
  Kvpf::CSP_ListViewDisplayInfo again;
  again.DeserializeSummary(nullptr, std::vector<BYTE>(value), written);
  if (again.GetEntries().size() != list.GetEntries().size()) std::abort();
  for (size_t i = 0; i < list.GetEntries().size(); ++i)
    if (again.GetEntries()[i]->IsDifferent(list.GetEntries()[i].get())) std::abort();
  return 0;
}
