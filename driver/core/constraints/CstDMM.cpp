// The engine's view of one device model manager with tentative values.
#include "constraints/CstDMM.h"

#include <algorithm>
#include <cstdint>

#include "model/IDeviceModelMgr.h"
#include "pal/debug.h"
#include "pal/sync.h"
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
// The depth of the builds on this thread, with a flag set when the limit is
// reached: every build up to the outermost one then fails at once. Macros
// with several switches would otherwise retry each branch below the limit,
// and the work grows with the power of the depth.
//
// The count lives in a system thread slot, not in the module's own thread
// storage: the module is loaded and unloaded many times in one process, and
// its own thread blocks would be freed under threads that go on running.
constexpr std::uintptr_t kExhausted = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1);

class NestingSlot {
 public:
  NestingSlot() : index_(TlsAlloc()) {}
  ~NestingSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  NestingSlot(const NestingSlot&) = delete;
  NestingSlot& operator=(const NestingSlot&) = delete;

  bool Usable() const { return index_ != TLS_OUT_OF_INDEXES; }
  std::uintptr_t Get() const { return reinterpret_cast<std::uintptr_t>(TlsGetValue(index_)); }
  void Set(std::uintptr_t value) const { TlsSetValue(index_, reinterpret_cast<LPVOID>(value)); }

 private:
  DWORD index_;
};

const NestingSlot nesting_slot;
}  // namespace

bool CCstDMM::EnterNesting() {
  // Without a slot no depth can be kept, and no build is safe to start.
  if (!nesting_slot.Usable()) return false;
  const std::uintptr_t state = nesting_slot.Get();
  if ((state & kExhausted) != 0 || static_cast<int>(state) >= kMaxNesting) {
    nesting_slot.Set(state | kExhausted);
    return false;
  }
  nesting_slot.Set(state + 1);
  return true;
}

void CCstDMM::LeaveNesting() {
  const std::uintptr_t depth = (nesting_slot.Get() & ~kExhausted) - 1;
  // Back at the outermost build the flag goes with the count.
  nesting_slot.Set(depth == 0 ? 0 : depth | (nesting_slot.Get() & kExhausted));
}

void CCstDMM::ReportOnce(const std::string& what, const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  const std::string line = "Constraint rules: " + what + ": " + text + "\n";
  OutputDebugStringA(line.c_str());
}

}  // namespace Kvpf
