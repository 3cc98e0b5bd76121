// The read-only controls of a tab or dialog: a caption with a feature's
// display name, a title or group caption in bold, the description of the
// selected option, the name of the unit the user chose, and a plain static
// window that only follows its feature's shown, dimmed or hidden state.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

// Layout element type 5; its title is the static control itself.
class CStaticText : public CCtrlBase {
 public:
  CStaticText(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
              const std::string& parentName, int textId)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, textId), parentName_(parentName) {}

  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  // The text is rewritten after every change the refresh reports.
  LRESULT UpdateState(LPARAM arg) override;
  int GetTitleId() override { return GetCtrlId(); }
  // Plain static texts keep the dialog's font.
  void SetTitleFont() override {}

  virtual HWND GetTextWindow() { return GetCtrlWindow(); }

  const std::string& GetParentName() const { return parentName_; }

 private:
  std::string parentName_;
};

// Type 6: a group caption, bold.
class CStaticTextWithGroup : public CStaticText {
 public:
  using CStaticText::CStaticText;
  void SetTitleFont() override { CCtrlBase::SetTitleFont(); }
};

// Type 7: a title, bold (made with text resource 3).
class CStaticTextTitle : public CStaticText {
 public:
  using CStaticText::CStaticText;
  void SetTitleFont() override { CCtrlBase::SetTitleFont(); }
};

// Type 8: the description of the option the feature is set to.
class CStaticTextDescription : public CStaticText {
 public:
  using CStaticText::CStaticText;
  int GetDisplayState() override;
  std::u16string GetDisplayText() override { return GetText(); }
};

// The name of the unit of "Units".
class CStaticText_Units : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override;
};

// A note of a tab that the user's permission never dims.
class CStaticText_Info : public CStaticText {
 public:
  using CStaticText::CStaticText;
  int GetEnableState(int state) override { return state; }
};

// Type 32: only the shown, dimmed or hidden state; its text is never touched.
class CStaticControl : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;
  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnContextMenu(CMsgInfo& /*msg*/) override { return 0; }

  virtual HWND GetTextWindow() { return nullptr; }
};

}  // namespace Kvpf
