// Fuzz entry for the names of favourite subkeys: any text, read as the name
// of a subkey below a printer's "Favorite" key (which any program of the
// user may write). A key is either refused or read back to a name and a
// kind that store under the same key again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string key = Kvpf::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string name;
  Kvpf::FavoriteKind kind = Kvpf::FavoriteKind::kSavedSetting;
  if (!Kvpf::ParseFavoriteStoredName(key, name, kind)) return 0;
  std::u16string lower = key;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c - u'A' + u'a');
  if (Kvpf::MakeFavoriteStoredName(name, kind) != lower) std::abort();
  return 0;
}
