// The job type combo and the copies boxes of the Basic tab under the
// sample-print rule: a sample print is one copy printed for checking
// before the rest, so it needs at least two copies. Where the rule is in
// force (simple accounting, the Dravo models, QDV models) choosing sample
// print with one copy is refused in the combo, and stepping the copies of a
// sample print below two is refused in the spin box; a typed "1" is refused
// under sample print on every model.
#pragma once

#include "ComboBox.h"
#include "SpinEditBox.h"

namespace Kvpf {

// True when the model holds sample prints to two copies at least.
bool IsSamplePrintRuleInForce(IDataMgr& data);

class CComboBox_JobType : public CComboBox {
 public:
  using CComboBox::CComboBox;
  LRESULT OnSelChange(CMsgInfo& msg) override;
};

class CSpinEditBox_Copies : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  bool IsInvalidText(std::u16string& text) override;
  void ShowInputError() override;

  // A sample print of the one copy the box shows.
  bool IsSamplePrintSingleCopy();

 private:
  void ShowSingleCopyRefused();
};

}  // namespace Kvpf
