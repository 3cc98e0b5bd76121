// Fuzzes the device-data readers over an arbitrary file pair: the input is a
// 32-bit length of the main file, the main file, then the companion. Every
// record of every kind is read short and in full, and the fields and
// lookups of the engine are asked for.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QdvDataFile.h"
#include "QdvDeviceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t main_size = 0;
  std::memcpy(&main_size, data, 4);
  data += 4;
  size -= 4;
  if (main_size > size) main_size = static_cast<uint32_t>(size);
  std::vector<BYTE> main(data, data + main_size), companion(data + main_size, data + size);
  QdvDataFile m, k;
  if (QdvLoadDeviceDataImages(main, companion, &m, &k) != kQdvOk) return 0;
  for (WORD kind = 3; kind <= 25; ++kind) {
    WORD count = 0;
    QdvCountRecords(&m, kind, &count);
    for (WORD ordinal = 1; ordinal <= count && ordinal <= 64; ++ordinal) {
      for (bool full : {false, true}) {
        QdvRecord* record = nullptr;
        if (QdvReadRecordByOrdinal(full, &m, &k, kind, ordinal, &record) == kQdvOk) {
          WORD option_kind = 0;
          QdvRecord* option = nullptr;
          DWORD value = 1;
          if (kind == 3 || kind == 4)
            QdvFindOptionByValue(full, &m, &k, record, &value, &option_kind, &option);
          QdvFreeRecord(&option, -1);
        }
        QdvFreeRecord(&record, -1);
      }
    }
  }
  for (WORD field = 0; field <= 42; ++field) {
    QdvGetFieldValue(&m, field, 2, 1);
    std::u16string text;
    QdvReadFieldText(&m, field, 0, &text);
  }
  WORD kind = 0;
  QdvRecord* record = nullptr;
  DWORD code = 9;
  QdvLookupItem(false, &m, &k, 32769, &code, &kind, &record);
  QdvFreeRecord(&record, -1);
  QdvFreeDataFile(&k);
  QdvFreeDataFile(&m);
  return 0;
}
