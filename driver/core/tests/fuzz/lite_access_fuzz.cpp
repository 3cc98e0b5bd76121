// Fuzz entry for the light feature-value reader over a private part taken
// from a document: any bytes as the part (in a buffer of exactly their
// size), every feature read and written through the reader. No value may be
// read or written outside the part.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzDescription.h"
#include "settings/DMLiteAccess.h"

namespace {

constexpr char kDescription[] = R"(*Feature: Tray
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DataType: BYTE
    *DefaultOption: A
    *Option: A
    *Option: B
    {
        *Value: 7
    }
}
*Feature: Triple
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DataType: WORD(3)
    *DefaultOption: Zero
    *Option: Zero
    {
        *Value: 0
    }
}
*Feature: Name
{
    *OEMDataType: OEMDM_MUST
    *InputType: Text
    *DataType: STR(8)
    *DMOrder: "0001"
    *DefaultOption: x
}
*Feature: Bytes
{
    *OEMDataType: OEMDM_MUST
    *InputType: Logfont
    *DataType: BYTE(5)
    *DefaultOption: ""
}
*Feature: Count
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DataType: SHORT
    *DefaultOption: "1"
}
*Feature: Wide
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Low
    *Option: Low
    *Option: High
}
)";

Kvpf::CDeviceDescription_PlugIn* Description() {
  static Kvpf::CDeviceDescription_PlugIn* description = [] {
    core_fuzz::FuzzRoot("core-lite-access-fuzz");
    return core_fuzz::CompileDescription(u"C:\\fuzz\\lite.dxd", kDescription);
  }();
  return description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<BYTE> part(data, data + size);
  Kvpf::CDMLiteAccess reader(nullptr, Description(), nullptr, part.empty() ? nullptr : part.data(),
                             static_cast<DWORD>(part.size()), nullptr);
  reader.Initialize(false);
  for (const char* feature : {"Tray", "Triple", "Name", "Bytes", "Count", "Wide", "Gone"}) {
    std::string value;
    reader.GetValue(feature, value);
    LONG number = 0;
    reader.GetIntValue(feature, &number);
    reader.SetIntValue(feature, static_cast<LONG>(size));
  }
  return 0;
}
