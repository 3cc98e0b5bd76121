// Fuzz entry for the readers of a store's cached layout in printer data: any
// bytes as a feature data cache value, read back as the store's current
// layout and as the previous layout of an import (current form with its
// header, or the earlier 32-byte records), whose features then read their
// values out of the same bytes taken as the previous package. Every record
// must stay inside the bytes it is read from.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzDescription.h"
#include "settings/Preservation.h"
#include "util/CoreUtil.h"

namespace {

constexpr char kDescription[] = R"(*Feature: Copies
{
    *OEMDataType: OEMDM
    *DefaultOption: 1
}
*Feature: Name
{
    *OEMDataType: OEMDM
    *DataType: STR(8)
    *DefaultOption: x
}
*Feature: Tray
{
    *OEMDataType: OEMDM
    *InputType: PickOne
    *DefaultOption: A
    *Option: A
    *Option: B
    {
        *Value: 7
    }
}
*Feature: Bytes
{
    *OEMDataType: OEMDM
    *DataType: BYTE(5)
    *Security: Encrypt
    *DefaultOption: 0102030405
}
)";

class FuzzStore : public Kvpf::CPreservation {
 public:
  using Kvpf::CPreservation::RecordsFromCache;
};

Kvpf::CDeviceDescription_PlugIn* Description() {
  static Kvpf::CDeviceDescription_PlugIn* description = [] {
    core_fuzz::FuzzRoot("core-feature-cache-fuzz");
    return core_fuzz::CompileDescription(u"C:\\fuzz\\cache.dxd", kDescription);
  }();
  return description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kvpf::CDeviceDescription_PlugIn* description = Description();
  FuzzStore store;
  if (!store.Initialize(description, nullptr, "OEMDM", nullptr, nullptr, false)) return 0;
  std::vector<BYTE> value(data, data + size);
  std::vector<Kvpf::FeatureRecord> records;
  store.RecordsFromCache(value.data(), static_cast<DWORD>(value.size()), records);

  // As many keywords as the value holds records, in either form.
  static const char* const kNames[] = {"Copies", "Name", "Tray", "Bytes", "Gone"};
  size_t count = size / 32;
  if (size >= 8 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0 && data[4] == 1 && data[5] == 0 &&
      data[6] >= 8 && data[6] <= size)
    count = (size - data[6]) / 12;
  if (count == 0 || count > 4096) return 0;
  std::vector<std::u16string> keywords;
  for (size_t i = 0; i < count; ++i)
    keywords.push_back(Kvpf::Utf8ToWide(Kvpf::EncodeProtectedString(kNames[i % 5])));
  if (!store.BuildPreviousLayout(description, keywords, value.data(), static_cast<DWORD>(value.size()))) return 0;
  std::map<std::u16string, std::u16string> captured;
  store.CaptureValues(Kvpf::ConstDataBlock(value.data(), value.size()), captured);
  std::vector<BYTE> block(store.GetDataSize() + 1);
  store.AttachData(block.data(), store.GetDataSize());
  store.ApplyValues(captured);
  return 0;
}
