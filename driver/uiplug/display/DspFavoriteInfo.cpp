/*
 * Reads the limits for saved setting names once, at construction, and holds them together with the
 * printer's stored names for as long as the companion object lives.
 */
#include "DspFavoriteInfo.h"

#include <cstdlib>
#include <vector>

namespace Kvpf {

namespace {

// The number in the first value of a feature attribute; 0 when unreadable.
int FirstNumber(IDataMgr& dataMgr, const char* feature, const char* attribute) {
  std::vector<std::string> values;
  if (dataMgr.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return 0;
  return std::atoi(values.front().c_str());
}

}  // namespace

CFavoriteUIInfo::CFavoriteUIInfo(IDataMgr& dataMgr, int nameBoxId)
    : nameBoxId_(nameBoxId),
      maxNameLength_(FirstNumber(dataMgr, "SettingName", "*MaxLength:")),
      minNameLength_(FirstNumber(dataMgr, "SettingName", "*MinLength:")) {
  // One option is the placeholder, so 31 keywords give a maximum of 30. An unreadable or empty
  // list leaves the maximum at 0.
  std::vector<std::string> options;
  if (dataMgr.GetOptionKeywords("SettingNameSelect", options, 0) == S_OK && !options.empty())
    maxCount_ = static_cast<int>(options.size()) - 1;
}

CDspFavoriteInfo::CDspFavoriteInfo(IDataMgr& dataMgr, int nameBoxId, HANDLE printer)
    : regInfo_(std::make_unique<CFavoriteRegInfo>(printer)),
      uiInfo_(std::make_unique<CFavoriteUIInfo>(dataMgr, nameBoxId)) {}

CDspFavoriteInfo::~CDspFavoriteInfo() = default;

}  // namespace Kvpf
