// Kvpf::CEditComboBox: a drop-down combo box whose edit field takes free
// text beside the feature's options (a font size, the name settings are
// saved under). It subclasses the edit field for the hot keys, writes the
// text with the caret at its end, and decides when leaving the field checks
// the text. Kvpf::CEditComboBox_Favorite is the base of the boxes that
// name saved settings: it limits the name by the device's character rules
// and length, in characters or in bytes of the feature set's code page.
#pragma once

#include <memory>
#include <string>

#include "ComboBox.h"
#include "EditBox.h"

namespace Kvpf {

class CEditComboBox : public CComboBox {
 public:
  // Bits of the flags.
  static constexpr BYTE kRestoring = 1;
  static constexpr BYTE kDisplayEnding = 2;

  using CComboBox::CComboBox;
  ~CEditComboBox() override;

  LRESULT OnDisplayEnd(LPARAM arg) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void ApplyState(int bits, bool valueChanged) override;
  void OnStateChanged() override;

  virtual std::u16string GetEditText();
  virtual LRESULT OnEditUpdate(CMsgInfo& /*msg*/) { return 1; }
  virtual LRESULT OnEditKillFocus(CMsgInfo& /*msg*/) { return 1; }
  // False for a focus loss to Cancel (items 2, 3110, 3033), while a refused
  // text is put back or while the display ends.
  virtual bool ShouldValidateOnKillFocus(CMsgInfo& msg);
  virtual void SubclassEdit();
  virtual LRESULT EditWindowProc(CMsgInfo& msg);

  // The caret after the last character, nothing selected.
  void SetEditText(const std::u16string& text);
  HWND GetEditWindow() const { return editWindow_; }
  BYTE GetFlags() const { return flags_; }

  static LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  BYTE flags_ = 0;

 private:
  WNDPROC previousProc_ = nullptr;
  HWND editWindow_ = nullptr;
};

class CEditComboBox_Favorite : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;

  LRESULT OnCommand(CMsgInfo& msg) override;

  virtual LRESULT OnCloseUp(CMsgInfo& msg);
  // The name within the lengths and, when blanks are refused, not blank.
  virtual bool ValidateName(const std::u16string& text, bool rejectBlank);
  // The device's characters, and a length within the maximum: in characters
  // when the printer takes UTF-8 texts, else in bytes of the feature set's
  // code page.
  virtual bool IsAllowedText(const std::u16string& text);
  virtual int GetMaxLength() = 0;
  virtual int GetMinLength() = 0;

  // The subclasses call these when their feature is bound and while the
  // user types.
  void InitTextCheck(const std::string& feature);
  bool TruncateName(std::u16string& text);
  bool IsSelectionEnded() const { return selectionEnded_ != 0; }

 private:
  std::unique_ptr<CEditTextChecker> checker_;
  int selectionEnded_ = 0;
};

}  // namespace Kvpf
