// The feature-list cache values of a printer's "PrinterDriverData" key.
#include "model/FeatureDataCache.h"

#include <cstring>
#include <vector>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Keeps cached feature lists as binary values under one printer-data key. Read returns a list only
// if the stored identity matches the caller's, while IsConsistent compares that identity with its
// check value. Write stores a list but neither checks nor updates the identity.
constexpr WCHAR kKey[] = u"PrinterDriverData";

// Succeeds only for a value of exactly four bytes; *out is left alone otherwise.
bool ReadDword(HANDLE printer, const WCHAR* name, DWORD* out) {
  DWORD type = 0, needed = 0, value = 0;
  if (ReadPrinterData(printer, kKey, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof value)
    return false;
  *out = value;
  return true;
}

}  // namespace

bool CFeatureDataCache::CheckID(HANDLE printer, DWORD id) const {
  DWORD stored = 0;
  if (!ReadDword(printer, u"FeatureDataCache_ID", &stored)) stored = 0;
  return stored == id;
}

BYTE* CFeatureDataCache::Read(HANDLE printer, const WCHAR* value_name, DWORD* size, DWORD id) const {
  if (size) *size = 0;
  if (!value_name || !CheckID(printer, id)) return nullptr;
  DWORD type = 0, needed = 0;
  // A call without a buffer asks for the size, so ERROR_MORE_DATA is an expected answer here.
  DWORD rc = ReadPrinterData(printer, kKey, value_name, &type, nullptr, 0, &needed);
  if ((rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) || needed == 0) return nullptr;
  auto* buffer = static_cast<BYTE*>(KvAlloc(needed));
  if (!buffer) return nullptr;
  if (ReadPrinterData(printer, kKey, value_name, &type, buffer, needed, &needed) != ERROR_SUCCESS) {
    KvFree(buffer);
    return nullptr;
  }
  if (size) *size = needed;
  return buffer;
}

bool CFeatureDataCache::IsConsistent(HANDLE printer) const {
  DWORD id = 0, check = 0;
  if (!ReadDword(printer, u"FeatureDataCache_ID", &id)) id = 0;
  if (!ReadDword(printer, u"FeatureDataCache_ID_Check", &check)) return id == 0;
  return id == check;
}

bool CFeatureDataCache::Write(HANDLE printer, const WCHAR* value_name, const BYTE* data, DWORD length) const {
  // Null data is accepted with a length of 0 and stores the header alone.
  if (!value_name || (!data && length)) return false;
  // The header precedes the data, so 100 bytes are stored as 108, and Read hands back all 108.
  std::vector<BYTE> bytes(8 + static_cast<size_t>(length));
  bytes[4] = 1;
  bytes[6] = 8;
  if (length) std::memcpy(bytes.data() + 8, data, length);
  return WritePrinterData(printer, kKey, value_name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
         ERROR_SUCCESS;
}

}  // namespace Kvpf
