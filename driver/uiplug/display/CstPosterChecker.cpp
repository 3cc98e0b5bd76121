#include "CstPosterChecker.h"

#include <algorithm>
#include <cstdlib>

#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "paper/PaperInfo.h"

namespace Kvpf {

namespace {

constexpr const char* kWatched[] = {"PaperSize",       "OutputPaperSize", "ApplicationZoom",
                                    "SpecifyZoomValue", "PageLayout",      "PosterMode"};

bool IsQdv(IDataMgr& data) {
  std::string pdl;
  return data.GetValue("PDLKind", pdl) == S_OK && pdl == "QDV";
}

}  // namespace

bool CCstPosterChecker::Check(const std::string& feature, const std::string& option) {
  values_.clear();
  if (!IsQdv(dataMgr_)) return true;
  opening_ = feature == "DocProp" && option == "OPEN";
  for (const char* watched : kWatched) {
    std::string value;
    if (feature == watched) {
      value = option;
    } else if (dataMgr_.GetValue(watched, value) != S_OK) {
      return false;
    }
    values_.emplace_back(watched, value);
  }
  return true;
}

std::string CCstPosterChecker::GetCollectedValue(const std::string& feature) const {
  for (const auto& [name, value] : values_)
    if (name == feature) return value;
  return {};
}

bool CCstPosterChecker::GetPaperDimensions(const std::string& paper, LONG& width, LONG& length) {
  auto info = CreatePaperInfo(dataMgr_.GetDeviceModelMgr(), paper);
  if (!info) return false;
  info->Load();
  width = info->width;
  length = info->length;
  return true;
}

int CCstPosterChecker::Evaluate() {
  if (!IsQdv(dataMgr_)) return kFits;
  std::vector<std::string> map;
  if (dataMgr_.GetOptionAttributeValues("PosterMode", GetCollectedValue("PosterMode"), "*DdmMap:", map) != S_OK ||
      map.empty())
    return kCannotJudge;
  const std::string& code = map.front();
  const long tiling =
      code.rfind("0x", 0) == 0 ? std::strtol(code.c_str() + 2, nullptr, 16) : std::strtol(code.c_str(), nullptr, 10);
  const LONG across = (tiling >> 8) & 0xFF;
  const LONG down = tiling & 0xFF;
  const bool turned = (tiling & 0xFFFF) == 258;
  if (GetCollectedValue("PageLayout") != "Poster" || GetCollectedValue("ApplicationZoom") != "On") return kFits;
  const std::string input = GetCollectedValue("PaperSize");
  std::string output = GetCollectedValue("OutputPaperSize");
  if (output == "SameAsPaperSize") output = input;
  const LONG zoom = std::strtol(GetCollectedValue("SpecifyZoomValue").c_str(), nullptr, 10);
  LONG wp = 0, lp = 0, wo = 0, lo = 0;
  if (!GetPaperDimensions(input, wp, lp) || wp <= 0 || lp <= 0) return kCannotJudge;
  if (output == input) {
    wo = wp;
    lo = lp;
  } else if (!GetPaperDimensions(output, wo, lo)) {
    return kCannotJudge;
  }
  // 32-bit arithmetic as the printer's own check makes it; wrapping is
  // done in unsigned form so that it is defined.
  auto mul = [](LONG a, LONG b) { return static_cast<LONG>(static_cast<ULONG>(a) * static_cast<ULONG>(b)); };
  auto sub = [](LONG a, LONG b) { return static_cast<LONG>(static_cast<ULONG>(a) - static_cast<ULONG>(b)); };
  const LONG x = turned ? sub(mul(mul(lo, across), 100), mul(wp, zoom)) : sub(mul(mul(wo, across), 100), mul(wp, zoom));
  const LONG y = turned ? sub(mul(mul(wo, down), 100), mul(lp, zoom)) : sub(mul(mul(lo, down), 100), mul(lp, zoom));
  int result = (x < 0 || y < 0) ? kTooLarge : kFits;
  if (turned) {
    if (y > mul(wo, 100)) result = kTooSmall;
  } else if (x >= mul(wo, 100) && y >= mul(lo, 100)) {
    result = kTooSmall;
  }
  return result;
}

void CCstPosterChecker::Apply(const std::string& feature, const std::string& option) {
  const int result = Evaluate();
  if (result != kTooLarge && result != kTooSmall) return;
  CstRecordList list;
  for (const auto& [name, value] : values_)
    if (name != "PageLayout" && name != feature) list.push_back({name, value, 0});
  std::u16string libraries;
  if (!dataMgr_.GetDefaultResourceDll("String", libraries)) libraries.clear();
  // At the sheet's opening nothing was changed: the list alone is told.
  if (result == kTooLarge) {
    if (opening_)
      CCstMessage_34(&dataMgr_, libraries, owner_).ShowWithParams(list);
    else
      CCstMessage_25(&dataMgr_, libraries, owner_).ShowChanges(feature, option, list);
  } else if (opening_) {
    CCstMessage_35(&dataMgr_, libraries, owner_).ShowWithParams(list);
  } else {
    CCstMessage_26(&dataMgr_, libraries, owner_).ShowWithParams(feature, option, list);
  }
}

}  // namespace Kvpf
