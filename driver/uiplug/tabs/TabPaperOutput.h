// The Paper/Output, Basic and General tabs: OK and Apply refuse a job type
// whose entries are missing; the Paper/Output and Basic tabs start the
// bidirectional-communication program when they open and keep the
// settings as the previous-settings favourite on Apply.
#pragma once

#include "DspTab.h"
#include "TabCommons.h"

namespace Kvpf {

// The job-type check on top of every control's own validation.
class CTabJobTypeChecked : public CDspTab {
 public:
  CTabJobTypeChecked(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
      : CDspTab(uiInfo, dataMgr, name, permission), bidi_(dataMgr) {}
  bool ValidateOnApply(CMsgInfo& msg) override;

 protected:
  // The opening of the Paper/Output and Basic tabs and their Apply.
  LRESULT InitDialogStartingBidi(CMsgInfo& msg);
  LRESULT ApplySavingPrevious(CMsgInfo& msg);
  CBidiADCInitializer& GetBidiInitializer() { return bidi_; }

 private:
  CBidiADCInitializer bidi_;
};

class CTabPaperOutput : public CTabJobTypeChecked {
 public:
  using CTabJobTypeChecked::CTabJobTypeChecked;
  LRESULT OnInitDialog(CMsgInfo& msg) override { return InitDialogStartingBidi(msg); }
  LRESULT OnApply(CMsgInfo& msg) override { return ApplySavingPrevious(msg); }
};

class CTabBasic : public CTabJobTypeChecked {
 public:
  using CTabJobTypeChecked::CTabJobTypeChecked;
  // Tool tips whatever "pfsst_UseToolTip" says.
  bool IsUseToolTip() override { return true; }
  LRESULT OnInitDialog(CMsgInfo& msg) override { return InitDialogStartingBidi(msg); }
  LRESULT OnApply(CMsgInfo& msg) override { return ApplySavingPrevious(msg); }
};

class CTabGeneral : public CTabJobTypeChecked {
 public:
  using CTabJobTypeChecked::CTabJobTypeChecked;
};

// The Configuration tab: when the display of the previous account settings
// changed, Apply sets the user-details entries to their single defaults and
// stores them as the settings the next print-time prompt starts from.
class CTabConfiguration : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnApply(CMsgInfo& msg) override;

  const std::string& GetKeptAdmin() const { return admin_; }
  const std::string& GetKeptUser() const { return user_; }

 private:
  void ReadDisplaySettings(std::string& admin, std::string& user);
  std::string admin_;
  std::string user_;
};

}  // namespace Kvpf
