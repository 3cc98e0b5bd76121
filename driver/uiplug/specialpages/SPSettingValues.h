// The special-pages list's reads of settings: a value that cannot be read
// is empty (or 0).
#pragma once

#include <string>

#include "model/DataMgr.h"

namespace Kvpf::sp_detail {

inline std::string Value(IDataMgr* dm, const char* feature) {
  std::string value;
  if (dm) dm->GetValue(feature, value);
  return value;
}

inline INT IntValue(IDataMgr* dm, const char* feature) {
  LONG value = 0;
  if (dm) dm->GetIntValue(feature, &value);
  return value;
}

}  // namespace Kvpf::sp_detail
