#include "FavoriteSelector.h"

#include <algorithm>
#include <iterator>

namespace Kvpf {

namespace {

constexpr const char* kInterfaceKeywords[] = {"DocProp",          "PrintPositionBitmap",
                                              "PJLOutputBin",     "OpenAdvancedPaperSelection",
                                              "PageLayout_Poster", "FoldingBookletFinishingCreaseBitmap"};

}  // namespace

bool IsFavoriteSettingKeyword(const std::string& keyword) {
  return std::none_of(std::begin(kInterfaceKeywords), std::end(kInterfaceKeywords),
                      [&](const char* k) { return keyword == k; });
}

}  // namespace Kvpf
