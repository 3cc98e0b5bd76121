// The engine's view of one device model manager with tentative values.
#include "constraints/CstDMM.h"

#include <algorithm>

#include "model/IDeviceModelMgr.h"
#include "pal/debug.h"
#include "util/CoreUtil.h"

namespace Kvpf {

bool CCstDMM::IsKnownFeature(const std::string& feature) {
  if (feature == "PageOrder") return true;
  if (!manager_) return false;
  PCSTR const* list = nullptr;
  DWORD count = 0;
  if (manager_->GetFeatureList(&list, &count) != S_OK || !list) return false;
  for (DWORD i = 0; i < count; ++i)
    if (list[i] && feature == list[i]) return true;
  return false;
}

HRESULT CCstDMM::GetFeatureKeywords(std::vector<std::string>& out) {
  return manager_ ? manager_->GetFeatureKeywords(out) : E_FAIL;
}

HRESULT CCstDMM::GetOptionKeywordList(const std::string& feature, std::list<std::string>& out, DWORD flags) {
  return manager_ ? manager_->GetOptionKeywords(feature, out, flags) : E_FAIL;
}

HRESULT CCstDMM::GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD flags) {
  return manager_ ? manager_->GetOptionKeywords(feature, out, flags) : E_FAIL;
}

HRESULT CCstDMM::GetGlobalAttributeString(const std::string& keyword, std::string& out) {
  return manager_ ? manager_->GetGlobalAttributeString(keyword, out) : E_FAIL;
}

HRESULT CCstDMM::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                           std::vector<std::string>& out) {
  return manager_ ? manager_->GetFeatureAttributeValues(feature, attribute, out) : E_FAIL;
}

HRESULT CCstDMM::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                          const std::string& attribute, std::vector<std::string>& out) {
  return manager_ ? manager_->GetOptionAttributeValues(feature, option, attribute, out) : E_FAIL;
}

HRESULT CCstDMM::GetCurrentOptionW(const std::string& feature, std::u16string& out) {
  auto it = tentative_.find(feature);
  if (it != tentative_.end()) {
    out = Utf8ToWide(it->second);
    return S_OK;
  }
  return manager_ ? manager_->GetValueW(feature, out) : E_FAIL;
}

HRESULT CCstDMM::GetCurrentOption(const std::string& feature, std::string& out) {
  auto it = tentative_.find(feature);
  if (it != tentative_.end()) {
    out = it->second;
    return S_OK;
  }
  return GetCommittedOption(feature, out);
}

HRESULT CCstDMM::GetCommittedOption(const std::string& feature, std::string& out) {
  return manager_ ? manager_->GetValue(feature, out) : E_FAIL;
}

HRESULT CCstDMM::SetTentativeOptionW(const std::string& feature, const std::u16string& value) {
  return SetTentativeOption(feature, WideToUtf8(value));
}

HRESULT CCstDMM::SetTentativeOptionInt(const std::string& feature, LONG value) {
  return SetTentativeOption(feature, IntToString(value));
}

HRESULT CCstDMM::SetTentativeOption(const std::string& feature, const std::string& value) {
  tentative_[feature] = value;
  return S_OK;
}

void CCstDMM::SetDeviceModelMgr(IDeviceModelMgr* manager) {
  manager_ = manager;
  tentative_.clear();
}

namespace {
thread_local int nesting = 0;
// Set when the limit is reached; every build up to the outermost one then
// fails at once. Macros with several switches would otherwise retry each
// branch below the limit, and the work grows with the power of the depth.
thread_local bool exhausted = false;
}  // namespace

bool CCstDMM::EnterNesting() {
  if (exhausted || nesting >= kMaxNesting) {
    exhausted = true;
    return false;
  }
  ++nesting;
  return true;
}

void CCstDMM::LeaveNesting() {
  if (--nesting == 0) exhausted = false;
}

void CCstDMM::ReportOnce(const std::string& what, const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  const std::string line = "Constraint rules: " + what + ": " + text + "\n";
  OutputDebugStringA(line.c_str());
}

}  // namespace Kvpf
