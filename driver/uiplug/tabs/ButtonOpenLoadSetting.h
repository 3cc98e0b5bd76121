// The favourite buttons of the Paper/Output tab: the load-setting button,
// dimmed while the printer has no setting saved in the user's registry
// and moved with the layout of models without finisher, and the paper and
// output defaults button, which drops the favourite chosen before it
// restores the defaults.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// Dims the load-setting button while no saved setting is stored; every other
// answer is the core handler's.
class CCstHandler_OpenLoadSetting : public CCstHandler_Override {
 public:
  CCstHandler_OpenLoadSetting(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& data_;
};

class CButton_OpenLoadSetting : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_OpenLoadSetting> handler_;
};

class CButton_DefaultPaperOutput : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

}  // namespace Kvpf
