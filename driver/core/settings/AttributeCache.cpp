// The attribute cache each description owns, and the cached lookup of the
// settings stores.
#include "settings/AttributeCache.h"

#include <cstring>

#include "description/DeviceDescription.h"

namespace Kvpf {

namespace {

constexpr const char* kAttributes[] = {
    "*OEMDataType:", "*Featuretype:", "*GPDKeywordMap:", "*PPDKeywordMap:",
    "*InputType:",   "*Security:",    "*DataType:",      "*FeatureProperty:",
};

}  // namespace

int CAttributeCache::Slot(const char* keyword) {
  static_assert(sizeof(kAttributes) / sizeof(kAttributes[0]) == kAttributeCount);
  if (!keyword) return -1;
  for (int i = 0; i < kAttributeCount; ++i) {
    if (std::strcmp(keyword, kAttributes[i]) == 0) return i;
  }
  return -1;
}

void CAttributeCache::Put(DWORD feature, const char* keyword, const char* value) {
  const int slot = Slot(keyword);
  if (slot < 0 || !value) return;
  CSectionLock lock(lock_.section);
  values_[slot].emplace(feature, value);
}

const char* CAttributeCache::Get(DWORD feature, const char* keyword) {
  const int slot = Slot(keyword);
  if (slot < 0) return nullptr;
  CSectionLock lock(lock_.section);
  auto it = values_[slot].find(feature);
  return it == values_[slot].end() ? nullptr : it->second;
}

const char* GetCachedAttribute(CDeviceDescription_PlugIn* description, const DxdNodeHandle& node, const char* keyword) {
  if (!description || !keyword) return nullptr;
  CAttributeCache& cache = description->GetAttributeCache();
  if (const char* kept = cache.Get(node.index, keyword)) return kept;
  // The description is asked outside the cache's lock: two threads may both
  // ask, they get the same text, and the first to keep it wins.
  const char* text = nullptr;
  DWORD length = 0;
  if (description->GetNthValue(&node, &text, &length, keyword, 0) != S_OK || !text) return nullptr;
  cache.Put(node.index, keyword, text);
  return text;
}

}  // namespace Kvpf
