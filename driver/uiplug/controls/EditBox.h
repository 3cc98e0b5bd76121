// The edit boxes: a single-line field of a dialog template bound to a
// feature whose value the user types. Free text (CEditBox), text of the
// characters the device takes (CEditBoxMBCS, CEditBoxSBCS and the user-id
// box), whole numbers (CEditBox_Value) and decimal lengths shown in the
// user's unit (CEditBox_Decimal, for the decimal spin boxes). Text is checked
// when the field loses the focus and when the display is applied, never
// while Cancel is being pressed; a refused text never reaches the feature.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CtrlBase.h"
#include "SubClassBase.h"

namespace Kvpf {

class CCheckStringCode;
class JobSettingsSource;

// The character rules of the box's feature, read from the device model.
class CEditTextChecker {
 public:
  CEditTextChecker(IDataMgr& dataMgr, const std::string& feature);
  ~CEditTextChecker();
  bool Check(const std::u16string& text, bool singleByteOnly) const;
  const CCheckStringCode* GetCode() const { return checker_.get(); }

 private:
  std::unique_ptr<JobSettingsSource> settings_;
  std::unique_ptr<CCheckStringCode> checker_;
};

// Decimal texts: the number as an integer of `scale` units per whole, with
// at most `maxPlaces` decimal places unless more are allowed; false for a
// text that is no such number.
bool ParseDecimalText(const std::u16string& text, int& value, int scale, int maxPlaces,
                      const std::u16string& separator, bool allowMorePlaces);
// The integer as text with `places` decimals (0 to 3); a zero fraction is
// left out when dropZeroFraction is set.
void FormatDecimalText(std::u16string& out, int value, int scale, int places, const std::u16string& separator,
                       bool dropZeroFraction);
// A whole number as the edit boxes read it: leading digits after an
// optional sign, held at the int range on overflow.
int WideToInt(const std::u16string& text);
// The whole-number boxes' check: true for a text that is refused (empty, a
// sign alone, minus zero, not digits, or a stored value outside the range);
// an accepted text is put in its usual form ("007" becomes "7").
bool IsInvalidIntegerText(std::u16string& text, const std::function<int(int)>& toStored, int minimum, int maximum);
// The decimal boxes' check: true for a refused text; an accepted one gives
// its display integer.
bool IsInvalidDecimalText(const std::u16string& text, int scale, int places, const std::u16string& separator,
                          int minimum, int maximum, int& value);
// True for a text that is not empty and is white space only; other parts
// refuse blank names with it.
bool IsWhiteSpaceOnly(const std::u16string& text);

class CEditBox : public CCtrlBase {
 public:
  CEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}
  ~CEditBox() override;

  bool IsValidatedOnlyWhenCurrent() override { return true; }
  LRESULT OnDisplayEnd(LPARAM arg) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  void OnStateChanged() override;

  virtual LRESULT OnUpdate(CMsgInfo& msg);
  virtual LRESULT OnKillFocus(CMsgInfo& msg);
  virtual bool IsValidLength(const std::u16string& text);
  virtual bool IsValidChars(const std::u16string& /*text*/) { return true; }
  // 0 millimetres, 1 inches, 2 points, by the setting "Units".
  virtual int GetUnits();
  // Cut to 1023 characters.
  virtual std::u16string GetEditText();
  // The caret after the last character.
  virtual void SetEditText(const std::u16string& text);
  // True for a text the box refuses; may put the text in its usual form.
  virtual bool IsInvalidText(std::u16string& /*text*/) { return false; }
  virtual void ShowInputError() {}
  // False for a focus loss that must not check the text: Cancel being
  // pressed, the display ending, the box's own refusal, the related control.
  virtual bool ShouldValidate(CMsgInfo* msg);
  virtual LRESULT EditWindowProc(CMsgInfo& msg);
  virtual void SubclassEditWindow();
  virtual bool IsCancelPending();

  // The procedure that replaces the edit window's.
  static LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  CEditTextChecker* GetChecker() { return checker_.get(); }
  // The edit control's own procedure, kept when the box subclassed it.
  WNDPROC GetPreviousEditProc() const { return previousProc_; }
  bool validating_ = false;
  bool displayEnded_ = false;
  // The libraries of the messages the boxes show.
  std::u16string MessageLibraries();

 private:
  std::unique_ptr<CEditTextChecker> checker_;
  WNDPROC previousProc_ = nullptr;
};

// A text box whose refused text is replaced by the last one it accepted.
class CEditBoxChecked : public CEditBox {
 public:
  using CEditBox::CEditBox;
  bool Validate() override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

  const std::u16string& GetLastAccepted() const { return lastAccepted_; }

 protected:
  std::u16string lastAccepted_;
};

// Single- and double-byte characters of the device's ranges.
class CEditBoxMBCS : public CEditBoxChecked {
 public:
  using CEditBoxChecked::CEditBoxChecked;
  bool IsValidChars(const std::u16string& text) override;
  void ShowInputError() override;
  // Cuts the text to the feature's maximum: in characters when the printer
  // takes UTF-8 texts, else in bytes of the feature set's code page. True
  // when it cut.
  virtual bool TruncateToLimit(std::u16string& text);
};

// Single-byte characters only.
class CEditBoxSBCS : public CEditBoxChecked {
 public:
  using CEditBoxChecked::CEditBoxChecked;
  bool IsValidChars(const std::u16string& text) override;
  void ShowInputError() override;
};

class CEditBoxMBCS_UserID : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  void ShowInputError() override;
};

// The subclass of a summary box's window: no context menu of the field.
class CSubClass_Summary : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A read-only summary text that never keeps the focus: a click into it
// moves the focus on and opens the box's menu. Its subclasses name the menu.
class CEditBox_Summary : public CEditBox {
 public:
  using CEditBox::CEditBox;
  // The field's own procedure comes back when the box goes first.
  ~CEditBox_Summary() override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnCtlColorStatic(CMsgInfo& msg) override;

  // Drops the menu of the name down from the box; false for no name.
  virtual bool OpenMenu(const std::string& name);
  virtual void GetMenuName(std::string& out) { out.clear(); }

 private:
  CSubClass_Summary subclass_;
};

// Whole numbers: stored value = typed number x multiplier.
class CEditBox_Value : public CEditBox {
 public:
  using CEditBox::CEditBox;

  bool Validate() override;
  LRESULT OnDisplayEnd(LPARAM arg) override;
  void OnFeatureRebound() override;
  void OnStateChanged() override;
  void ApplyState(int bits, bool valueChanged) override;
  // Numbers are taken only when the field loses the focus.
  LRESULT OnUpdate(CMsgInfo& /*msg*/) override { return 1; }
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  bool IsInvalidText(std::u16string& text) override;
  void ShowInputError() override;

  virtual int ToStored(int number);
  virtual int ToDisplay(int value);
  virtual void ShowValue(int value);
  virtual void SetMultiplier(int multiplier) { multiplier_ = multiplier; }
  virtual int GetMultiplier() { return multiplier_; }
  virtual void GetRange(int& maximum, int& minimum);
  virtual void FormatValue(int value, std::u16string& out);
  virtual int GetMinimum();
  virtual int GetMaximum();

 protected:
  int multiplier_ = 1;
};

// Decimal numbers in the user's unit. The display integer is the shown
// number x GetScale; the feature keeps its own integer (tenths of a
// millimetre for a unit-aware box).
class CEditBox_Decimal : public CEditBox_Value {
 public:
  CEditBox_Decimal(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int decimals,
                   int scale, bool unitAware);

  void OnStateChanged() override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  bool IsInvalidText(std::u16string& text) override;
  std::u16string GetDisplayText() override;
  int ToStored(int number) override;
  int ToDisplay(int value) override;
  void ShowValue(int value) override;
  void GetRange(int& maximum, int& minimum) override;
  void FormatValue(int value, std::u16string& out) override;

  // The places shown: the declared ones, one more in inches and one fewer
  // in points for a unit-aware box, never below 0 nor above 3.
  virtual int GetDecimalPlaces();
  virtual int GetScale();
  virtual int RoundValue(int value, int maximum, int minimum, int scale, int places);
  // The stored value the text stands for: the stored value itself while the
  // text is still the one the box shows for it (a length shown in another
  // unit is not rounded again), else the display integer converted.
  int StoredValueOfText(const std::u16string& text);

  int GetDisplayValue() const { return displayValue_; }
  const std::u16string& GetSeparator() const { return separator_; }

 protected:
  int displayValue_ = 0;
  short decimals_;
  std::u16string separator_;
  std::u16string rangeText_;
  bool unitAware_;
};

}  // namespace Kvpf
