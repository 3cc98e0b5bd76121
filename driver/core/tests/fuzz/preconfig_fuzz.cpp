// Fuzz entry for the pre-configuration reader: any bytes as the driver's
// configuration file. Whatever the file holds, the description text made
// from it must parse as description text, since the loader compiles it in
// with the model's own description.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzRoot.h"
#include "description/DxdTree.h"
#include "settings/PreConfigInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("core-preconfig-fuzz");
  core_fuzz::PutBytes(u"C:\\fuzz\\driver.cfg", data, size);
  Kvpf::CPreConfigInfo preconfig(nullptr, u"C:\\fuzz\\driver.cfg");
  const std::string text = preconfig.MakeDxdText();
  // Most inputs repeat a text met before; each text is parsed once.
  static std::string last;
  if (text.empty() || text == last) return 0;
  last = text;
  core_fuzz::PutBytes(u"C:\\fuzz\\fragment.dxd", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  try {
    Kvpf::CDxdTree tree(u"C:\\fuzz\\fragment.dxd");
  } catch (const std::invalid_argument&) {
    __builtin_trap();  // a configuration line broke the description
  }
  return 0;
}
