// Kvpf::CRadioButtons: a group of radio buttons of a dialog template bound
// to a feature with options, the n-th button standing for the n-th option.
// The control's layout element names one child per button (its dialog item
// and, where it has one, its own help topic). The unit groups put their
// unit back to its default at every opening.
#pragma once

#include <string>
#include <vector>

#include "CtrlBase.h"

namespace Kvpf {

class CRadioButtons : public CCtrlBase {
 public:
  struct Button {
    HWND window = nullptr;
    int id = 0;
    std::string helpTopic;
  };

  using CCtrlBase::CCtrlBase;

  bool Initialize(CToolTip* toolTip) override;
  void RefreshWindows() override;
  bool IsCtrlId(int id) override;
  bool IsCtrlWindow(HWND window) override;
  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnGetToolTipText(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  void OnStateChanged() override;
  using CCtrlBase::GetHelpTopic;
  // The help topic of the button the message is about; the group's for
  // any other window.
  virtual void GetHelpTopic(CMsgInfo& msg, std::string& out);

  virtual void SetButtonTexts();

  const std::vector<Button>& GetButtons() const { return buttons_; }

 private:
  // The group's children by their order in the layout.
  std::vector<std::string> ReadChildren();

  std::vector<Button> buttons_;
  std::u16string tipText_;
};

// Layout element type 16: the same with a group box for its title.
class CRadioButtons_withGroupBox : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

class CRadioButtons_Units : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  // Sets the unit feature to its "DefaultOption" before the group shows.
  bool Initialize(CToolTip* toolTip) override;
  // The buttons are checked again at every refresh.
  void ApplyState(int bits, bool valueChanged) override;
};

}  // namespace Kvpf
