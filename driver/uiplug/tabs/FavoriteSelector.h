// The favourites' filter of setting keywords: the pseudo-features that exist
// only for the user interface are neither kept in a favourite nor reported
// as changed when one is applied.
#pragma once

#include <string>

namespace Kvpf {

// False for the user-interface keywords, true for every other keyword.
bool IsFavoriteSettingKeyword(const std::string& keyword);

}  // namespace Kvpf
