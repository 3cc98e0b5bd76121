// CAttributeCache: the description attributes that decide how a feature is
// stored ("*OEMDataType:", "*Featuretype:", "*GPDKeywordMap:",
// "*PPDKeywordMap:", "*InputType:", "*Security:", "*DataType:",
// "*FeatureProperty:"), looked up in the description once per feature.
//
// Every description owns one cache, made and freed with it. The texts kept
// point into that description, so they can never outlive it, and a
// description that later takes the same address starts with an empty cache:
// one process may hold several descriptions (one after another, or at once)
// without any of them answering with another's attributes. A process-wide
// cache keyed by feature index alone could not tell them apart.
#pragma once

#include <map>

#include "pal/types.h"
#include "util/CriticalSection2.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;
struct DxdNodeHandle;

class CAttributeCache {
 public:
  CAttributeCache() = default;
  virtual ~CAttributeCache() = default;
  CAttributeCache(const CAttributeCache&) = delete;
  CAttributeCache& operator=(const CAttributeCache&) = delete;

  // Keeps `value` for the feature at index `feature`. An attribute outside
  // the list (compared byte for byte, colon included) or a null value is
  // ignored; an existing entry stays.
  virtual void Put(DWORD feature, const char* keyword, const char* value);
  // The kept value, or null: not kept yet, or an attribute outside the list.
  virtual const char* Get(DWORD feature, const char* keyword);

 private:
  // The two keyword maps keep maps of their own: a feature may name a
  // different core keyword for each core.
  static constexpr int kAttributeCount = 8;
  static int Slot(const char* keyword);

  CCriticalSection2 lock_;
  std::map<DWORD, const char*> values_[kAttributeCount];
};

// The first value of `keyword` directly under `node`, read through the
// description's attribute cache: a cached answer when there is one, else
// the description's, which is kept when it exists. Null when the description
// has no such value; an absent value is not kept, so it is asked again.
const char* GetCachedAttribute(CDeviceDescription_PlugIn* description, const DxdNodeHandle& node, const char* keyword);

}  // namespace Kvpf
