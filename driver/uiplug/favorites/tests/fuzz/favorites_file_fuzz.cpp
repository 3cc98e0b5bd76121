// Fuzz entry for the favorites export file: the bytes as the file, read as
// the import reads it (without a device description, so no limit but the
// default one). A favorite read from it has a name within the default
// length; a file larger than an export file can be is refused unread.
#include <cstdint>
#include <string>

#include "FavoriteDataCache.h"
#include "FuzzRoot.h"
#include "model/DataMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("favorites-file-fuzz");
  const std::u16string path = u"C:\\fuzz\\favorite.kvq";
  core_fuzz::PutBytes(path, data, size);
  Kvpf::CDataMgr data_mgr;
  Kvpf::FavoriteEntry entry;
  if (!Kvpf::CFavoriteINIFileInfo(path, data_mgr).ReadFavoritesFile(entry)) return 0;
  if (entry.Name.empty() || entry.Name.size() > 255 || entry.Name != entry.StoredName) __builtin_trap();
  if (size > (1u << 20)) __builtin_trap();
  return 0;
}
