// Fuzz entry for the INF reader: any bytes read as an INF either give a
// driver with its three files or nothing.
#include <cstdint>
#include <string_view>

#include "pal/driver_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = pal::InfText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::u16string_view decoration : {u"NTamd64", u"NTx86"}) {
    auto d = pal::ReadInfDriver(text, u"Model Sample 4200 PCL6", decoration);
    if (d && (d->driver_file.empty() || d->data_file.empty() || d->config_file.empty())) __builtin_trap();
  }
  return 0;
}
