// CStoreLayouts: the records a description gives the features of each
// settings store, worked out once per description. A store whose layout is
// cached in printer data checks every cached record against them: a look-up
// per record instead of a walk over all the description's features on every
// start of a store.
//
// Every description owns one, made and freed with it, so a description that
// later takes the same address starts without layouts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "settings/FeatureRecord.h"
#include "util/CriticalSection2.h"

namespace Kvpf {

// The features of one store as the description builds them.
struct StoreLayout {
  bool listed = false;  // the store's features could be listed
  // By the feature's record index; offsets are left 0, the store places them.
  std::unordered_map<DWORD, FeatureRecord> records;
};

class CStoreLayouts {
 public:
  CStoreLayouts() = default;
  virtual ~CStoreLayouts() = default;
  CStoreLayouts(const CStoreLayouts&) = delete;
  CStoreLayouts& operator=(const CStoreLayouts&) = delete;

  // The layout kept under `key`, filled by `make` on the first request. The
  // reference stays valid as long as this object.
  const StoreLayout& Get(const std::string& key, const std::function<void(StoreLayout&)>& make);

 private:
  CCriticalSection2 lock_;
  std::map<std::string, std::unique_ptr<StoreLayout>> layouts_;
};

}  // namespace Kvpf
