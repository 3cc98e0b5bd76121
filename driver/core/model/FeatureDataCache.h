// CFeatureDataCache: the printer-data values under "PrinterDriverData" in
// which the settings stores and the light feature-value reader cache their
// feature lists ("FeatureDataCache_Devmode", "FeatureDataCache_PrinterData_Ex"
// and the others), with the identity number "FeatureDataCache_ID" that
// says which description the cached lists were made from.
#pragma once

#include "pal/types.h"

namespace Kvpf {

class CFeatureDataCache {
 public:
  CFeatureDataCache() = default;
  virtual ~CFeatureDataCache() = default;

  // True when the stored identity (0 when missing) equals `id`.
  bool CheckID(HANDLE printer, DWORD id) const;
  // The value's data (after its 8-byte header is kept as stored) in a new
  // buffer from KvAlloc that the caller frees with KvFree; null when the
  // identity differs, no name is given or the value is missing.
  BYTE* Read(HANDLE printer, const WCHAR* value_name, DWORD* size, DWORD id) const;
  // True when the identity and its check value agree; a missing check value
  // agrees only with a missing or zero identity.
  bool IsConsistent(HANDLE printer) const;
  // Stores the 8-byte header (0 0 0 0, 1 as 16 bits, 8, 0) and the data.
  bool Write(HANDLE printer, const WCHAR* value_name, const BYTE* data, DWORD length) const;
};

}  // namespace Kvpf
