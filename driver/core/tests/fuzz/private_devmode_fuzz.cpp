// Fuzz entry for the readers of a stored private DEVMODE part: the input is
// a count byte, that many 12-byte feature records as a feature data cache
// holds them, then a stored DEVMODE. The part is sought under both cores;
// every record the checks accept reads and rewrites its value in the part's
// data block, which must stay within the bytes the DEVMODE claims.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "settings/FeatureOnDevmode.h"
#include "settings/FeatureRecord.h"
#include "settings/PrivateDevmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t records = data[0] % 17;
  if (size < 1 + records * 12) return 0;
  const BYTE* record_bytes = data + 1;
  // A copy of exactly the stored bytes, so that a read past them is caught.
  std::vector<BYTE> stored(data + 1 + records * 12, data + size);
  for (DWORD core : {Kvpf::kCoreUnidrv, Kvpf::kCorePScript5}) {
    DWORD available = 0;
    const Kvpf::PrivateDevmode* part = Kvpf::FindPrivateDevmodeIn(stored.data(), stored.size(), core, &available);
    if (!part) continue;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(part);
    DWORD version = Kvpf::GetPrivateDevmodeVersion(bytes, available);
    DWORD body = 0;
    if (!Kvpf::GetPrivateDevmodeBodyOffset(version, &body) || available < body + 4) continue;
    const size_t data_offset = (bytes - stored.data()) + body + 4;
    Kvpf::DataBlock block(stored.data() + data_offset, available - body - 4);
    for (size_t i = 0; i < records; ++i) {
      Kvpf::FeatureRecord r{};
      if (!Kvpf::LoadFeatureRecord(record_bytes + i * 12, 12, static_cast<DWORD>(block.size()), &r)) continue;
      std::string text;
      if (r.IsPickOne()) {
        Kvpf::CFeatureOnDevmode_pickOne f(nullptr, r);
        f.GetOption(block, text);
      } else {
        Kvpf::CFeatureOnDevmode_any f(nullptr, r);
        if (f.GetOption(block, text)) f.SetOption(block, text);
      }
    }
  }
  return 0;
}
