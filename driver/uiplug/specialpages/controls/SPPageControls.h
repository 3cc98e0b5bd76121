// The page list of the inserts and exception pages dialogs: the page box
// with its check, the OK buttons that stay disabled while a needed list is
// empty, the insert position, and the rules that dim these while several
// entries are edited together.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "DspInfo.h"
#include "EditBox.h"
#include "SPPageList.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// Dims every feature while several inserts or exception ranges are edited
// together.
class CCstHandler_InsertOptions : public CCstHandler_Override {
 public:
  explicit CCstHandler_InsertOptions(ICstHandler* inner) : CCstHandler_Override(inner) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
};

// A page list with the pages it may name.
class CDspInfo_Pages : public CDspInfo_Text {
 public:
  using CDspInfo_Text::CDspInfo_Text;
  bool SetFeature(const std::string& feature) override;
  // An emptied list is written too.
  bool SaveValue() override;
  int GetMaxValue() const override;
  int GetMinValue() const override { return static_cast<int>(limits_.minimum); }
  const SPPageLimits& GetLimits() const { return limits_; }

 private:
  SPPageLimits limits_;
};

class CEditBox_Pages : public CEditBox {
 public:
  using CEditBox::CEditBox;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  bool Validate() override;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

  // 0 for a list that may reach the setting, else the refusal's code.
  virtual INT CheckPages(const std::u16string& text);

 private:
  // The check of the typed list: the setting takes it, or keeps its value
  // and the user is told why with the focus back in the box.
  bool TakeTypedList(CMsgInfo* msg);

  std::unique_ptr<CCstHandler_InsertOptions> handler_;
};

class CButton_AddSPPages : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
};

class CComboBox_InsertOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_InsertOptions> handler_;
};

}  // namespace Kvpf
