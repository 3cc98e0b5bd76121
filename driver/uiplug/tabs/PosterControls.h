// The controls of the QDV poster and booklet dialog: the page layout, whose
// changes go through the poster check, the centre-margin text, which names
// the greatest number of sheets a booklet can be folded from, and the
// sheets-per-subset box, which asks before giving up fold-and-staple. Also
// the constraint handler that puts the poster check after every change it
// carries out.
#pragma once

#include <memory>
#include <string>

#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "constraints/ConstraintAction.h"
#include "constraints/CstHandler.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CCstHandler_Poster : public CCstHandler_Override {
 public:
  CCstHandler_Poster(ICstHandler* inner, IDataMgr& data, HWND owner)
      : CCstHandler_Override(inner), data_(data), owner_(owner) {}
  CConstraintAction* CreateAction(const std::string& feature, const std::string& option, CWhyCstInfo& why) override;
  // Checks the poster with the change and tells the user what it found;
  // false when the settings could not be read.
  virtual bool CheckPoster(const std::string& feature, const std::string& option);

 private:
  IDataMgr& data_;
  HWND owner_;
};

// The action of the level the rules give, then the poster check.
class CConstraintAction_Poster : public CConstraintAction_SelectionChange {
 public:
  CConstraintAction_Poster(ConstraintLevel level, CCstHandler_Poster& poster)
      : CConstraintAction_SelectionChange(level), poster_(poster) {}
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;

 private:
  CCstHandler_Poster& poster_;
};

class CRadioButtons_PageLayoutQDV : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_Poster> handler_;
};

// "CenterMarginInfo"'s text with the display name of the current
// "MaxBookletNumber" put in for its "%s".
class CStaticText_CenterMarginInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override;
  std::u16string BuildText();
};

class CSpinEditBox_SheetsPerSubsets : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

 protected:
  // Whether the user gives up fold-and-staple for the number typed.
  virtual bool AskDropFoldAndStaple(const std::string& number);
};

}  // namespace Kvpf
