// Fuzzes the reading of ICC profiles: profile files are named by the user's
// settings and come from anywhere, so any bytes must give a model or a
// refusal, never a crash.
#include <cstddef>
#include <cstdint>

#include "QdvColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QdvColorModel model{};
  if (QdvParseIccProfile(&model, data, size) == 0) {
    BYTE pixels[6] = {0, 0, 0, 200, 100, 50};
    QdvApplyModel(model, pixels, 2);
  }
  delete[] model.grid;
  return 0;
}
