// Kvpf::CCstDMM: the constraint engine's view of the device model. Every
// rule reads current options through it, so that a proposed change can be
// tried as tentative values without touching the settings; committed reads
// bypass the tentative values. CMacroSwitchMap records the switch subjects
// that macros read, so that they can be reported as causes.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

class CMacroSwitchMap {
 public:
  virtual void Set(const std::string& subject, const std::string& value) { map_[subject] = value; }
  virtual const std::map<std::string, std::string>& GetMap() const { return map_; }
  virtual void Clear() { map_.clear(); }

 protected:
  ~CMacroSwitchMap() = default;

 private:
  std::map<std::string, std::string> map_;
};

// The owner frees a switch map directly; the base destructor is protected so
// that nobody frees one through a pointer of another type.
class CMacroSwitchMapOwned final : public CMacroSwitchMap {};

class CCstDMM {
 public:
  explicit CCstDMM(IDeviceModelMgr* manager) : manager_(manager) {}
  virtual ~CCstDMM() = default;

  virtual bool IsKnownFeature(const std::string& feature);
  virtual HRESULT GetFeatureKeywords(std::vector<std::string>& out);
  virtual HRESULT GetOptionKeywordList(const std::string& feature, std::list<std::string>& out, DWORD flags);
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD flags);
  virtual HRESULT GetGlobalAttributeString(const std::string& keyword, std::string& out);
  virtual HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& out);
  virtual HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& out);
  virtual HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& out);
  virtual HRESULT GetCurrentOption(const std::string& feature, std::string& out);
  virtual HRESULT GetCommittedOption(const std::string& feature, std::string& out);
  virtual HRESULT SetTentativeOptionW(const std::string& feature, const std::u16string& value);
  virtual HRESULT SetTentativeOptionInt(const std::string& feature, LONG value);
  virtual HRESULT SetTentativeOption(const std::string& feature, const std::string& value);
  virtual void RemoveTentativeOption(const std::string& feature) { tentative_.erase(feature); }
  virtual void ClearTentativeOptions() { tentative_.clear(); }
  virtual const std::map<std::string, std::string>& GetTentativeOptions() const { return tentative_; }
  virtual IDeviceModelMgr* GetDeviceModelMgr() { return manager_; }
  virtual void SetDeviceModelMgr(IDeviceModelMgr* manager);
  virtual void SetMacroSwitchMap(CMacroSwitchMap* map) { switch_map_ = map; }
  virtual CMacroSwitchMap* GetMacroSwitchMap() { return switch_map_; }

  // Macros, cases and logical terms build targets from targets. A macro
  // that names itself, directly or through others (also through a feature's
  // option list, which its own "@CM_" macro filters), would never end: each
  // nested build holds a level of the thread, and past the limit it fails.
  static constexpr int kMaxNesting = 32;
  static bool EnterNesting();
  static void LeaveNesting();
  // Reports a rule problem on the debug output once per text and view.
  void ReportOnce(const std::string& what, const std::string& text);

 private:
  IDeviceModelMgr* manager_;
  std::map<std::string, std::string> tentative_;
  CMacroSwitchMap* switch_map_ = nullptr;
  std::vector<std::string> reported_;
};

// Holds one nesting level of the thread's target builds for a scope.
class CCstNesting {
 public:
  CCstNesting() : entered_(CCstDMM::EnterNesting()) {}
  ~CCstNesting() {
    if (entered_) CCstDMM::LeaveNesting();
  }
  CCstNesting(const CCstNesting&) = delete;
  CCstNesting& operator=(const CCstNesting&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  bool entered_;
};

}  // namespace Kvpf
