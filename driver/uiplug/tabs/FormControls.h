// The controls that name a form and its folder: the Browse buttons of the
// background-form dialog and of the form-overlay controls pick both from a
// file dialog and check them against the settings' limits; the name and
// folder boxes keep what is typed within those limits. Also the button text
// of every button that opens a dialog: its name followed by UI string 4.
#pragma once

#include <string>

#include "Button.h"
#include "EditBox.h"

namespace Kvpf {

// The file-dialog filter's text, with "%s" where the pattern goes.
inline constexpr UINT kFormFilterText = 20413;
// Appended to the text of every button that opens a dialog.
inline constexpr int kOpenDialogButtonText = 4;

class CButton_BrowseForm : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  virtual void BrowseForForm();
  // False for a folder or name beyond the settings' limits; both empty is
  // accepted.
  virtual bool IsValidSelection(const std::u16string& folder, const std::u16string& name);
  // Shows the file dialog; false on cancel. Tests answer it themselves.
  virtual bool ShowFileDialog(HWND owner, std::u16string& folder, std::u16string& fileName);

  // "FormName" for the background-form dialog's button, "FormOverlayName"
  // for the overlay buttons, else empty.
  std::string GetTargetFeature();
};

class CCommOpenFileDlg;
// The form file dialog's filter (UI string 20413 around the pattern
// "FormBrowseFilter" names), its first folder ("FormFolder") and its title
// ("FormBrowseTitle").
void PrepareFormFileDialog(CCommOpenFileDlg& dialog, IDataMgr& data);

// The button text of the buttons that open a dialog.
std::u16string GetOpenDialogButtonText(CCtrlBase& button);

class CEditBox_FormName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  // An empty name is refused only on a QDV model.
  bool IsValidLength(const std::u16string& text) override;
  void ShowInputError() override;
};

class CEditBox_FormOverlayName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  // The text is taken as it stands; validation on OK shows the message.
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  void ShowInputError() override;
  // Straight to the edit control's own procedure: no hot keys here.
  LRESULT EditWindowProc(CMsgInfo& msg) override;
};

class CEditBox_FormFolder : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  // Typing past the byte limit keeps the text that fits.
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

}  // namespace Kvpf
