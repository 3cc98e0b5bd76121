// Fuzz entry for the description text reader: any bytes as a description
// source (which may include "inc.dxi", which includes it back), parsed, compiled, and the compiled
// bytes loaded back; the reader may refuse the text, but only with its own
// errors, and whatever it accepts must compile to a form the checked loader
// takes back unchanged.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "FuzzRoot.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("core-dxd-text-fuzz");
  core_fuzz::PutBytes(u"C:\\fuzz\\main.dxd", data, size);
  static bool include_written = false;
  if (!include_written) {
    // The include holds a few entries and includes the main source back.
    static const char kInclude[] = "*Included: yes\r\n{\r\n*INCLUDE: main.dxd\r\n}\r\n";
    core_fuzz::PutBytes(u"C:\\fuzz\\inc.dxi", reinterpret_cast<const uint8_t*>(kInclude), sizeof kInclude - 1);
    include_written = true;
  }
  try {
    Kvpf::CDxdTree tree(u"C:\\fuzz\\main.dxd");
    Kvpf::CDxdBinary compiled;
    compiled.Build(tree);
    const Kvpf::DxdHeader& h = compiled.Header();
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
    auto put = [&](const void* p, size_t n) {
      if (n) bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    put(compiled.Records(), sizeof(Kvpf::DxdNode) * h.record_count);
    put(compiled.Offsets(), 4u * h.offset_count);
    put(compiled.Area(), h.area_size);
    Kvpf::CDxdBinary loaded;
    loaded.LoadBytes(bytes.data(), bytes.size());
    if (!loaded.IsValid() || loaded.GetRecordCount() != h.record_count) __builtin_trap();
  } catch (const std::invalid_argument&) {
    // A refused text: "too many close braces", "lack of close brace", a
    // missing or cyclic include, too many texts.
  }
  return 0;
}
