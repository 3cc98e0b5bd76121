// Fuzz entry for the compiled-description loader: any bytes as a cache file,
// loaded with its checks; what passes is walked by every query the driver
// makes and merged into a tree as a compiled source would be, which must
// stay inside the file's tables.
#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzRoot.h"
#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto compiled = std::make_unique<Kvpf::CDxdBinary>();
  compiled->LoadBytes(data, size);
  if (!compiled->IsValid()) return 0;
  const DWORD count = compiled->GetRecordCount();
  Kvpf::CDeviceDescription_PlugIn_bin d(std::move(compiled));
  for (DWORD i = 0; i < count && i < 4096; ++i) {
    const Kvpf::DxdNodeHandle h{i};
    const char* keyword = d.GetKeywordText(&h);
    const char* value = d.GetValueText(&h);
    std::vector<Kvpf::DxdNodeHandle> all;
    d.FindAll(&h, "*Option:", all);
    std::list<std::string> values;
    d.GetValues(&h, values, "*", true);
    const char* const* array = nullptr;
    DWORD n = 0;
    d.GetValueArray(&h, &array, &n, "*Name:", false);
    Kvpf::DxdNodeHandle found;
    if (keyword && value) {
      d.FindByValue(nullptr, &found, keyword, value);
      d.FindNth(nullptr, &found, keyword, 1);
    }
    const char* text = nullptr;
    d.GetNthValue(&h, &text, &n, "*Option:", 0);
    d.GetFirstChildEntry(&h, &found);
  }
  // Merged into a tree through a file, as a compiled source among the texts.
  core_fuzz::FuzzRoot("core-dxd-cache-fuzz");
  core_fuzz::PutBytes(u"C:\\fuzz\\model.dxdb", data, size);
  try {
    Kvpf::CDxdTree tree(u"C:\\fuzz\\model.dxdb");
    Kvpf::CDxdBinary rebuilt;
    rebuilt.Build(tree);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
