// The store layouts each description owns.
#include "settings/StoreLayouts.h"

namespace Kvpf {

const StoreLayout& CStoreLayouts::Get(const std::string& key, const std::function<void(StoreLayout&)>& make) {
  CSectionLock lock(lock_.section);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return *it->second;
  auto layout = std::make_unique<StoreLayout>();
  // Runs under the lock, so one thread fills a key; if make throws, nothing is stored and the next
  // request tries again.
  make(*layout);
  return *layouts_.emplace(key, std::move(layout)).first->second;
}

}  // namespace Kvpf
