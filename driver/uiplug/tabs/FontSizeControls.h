// The font-size boxes: a size chosen from the list or typed, checked
// against the feature's whole-point range. The font set-up dialog's box
// takes tenths of a point with the user's decimal separator and snaps them
// down to half points; the header and footer dialog's takes whole points.
// A refused size is never written: the stored one comes back with the
// range message.
#pragma once

#include <string>

#include "EditComboBox.h"

namespace Kvpf {

// The text value of a font size: the setting's own text, its lengths from
// "*MaxLength:"/"*MinLength:" or else from the digits of its range.
class CDspInfo_FontSize : public CDspInfoWithText<CDspInfo> {
 public:
  explicit CDspInfo_FontSize(IDataMgr& dataMgr) : CDspInfoWithText(dataMgr, nullptr) {}
  bool SetFeature(const std::string& feature) override;
  bool LoadValue() override;
  bool SaveValue() override;
};

class CEditComboBox_FontSizeBase : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  bool Validate() override;
  LRESULT OnEditKillFocus(CMsgInfo& msg) override;

  // True when the text may be written.
  virtual bool IsValidFontSize(const std::u16string& text) = 0;
  // The text as it is written.
  virtual std::u16string NormalizeText(const std::u16string& text) = 0;
  virtual void ShowSizeRangeMessage();

  int GetMinimum() const { return minimum_; }
  int GetMaximum() const { return maximum_; }

 protected:
  // Length and characters as the box allows them.
  bool HasAllowedShape(const std::u16string& text, const std::u16string& allowed);
  void PutStoredTextBack();

  int minimum_ = 0;
  int maximum_ = 0;
};

class CEditComboBox_FontSize : public CEditComboBox_FontSizeBase {
 public:
  using CEditComboBox_FontSizeBase::CEditComboBox_FontSizeBase;

  LRESULT OnInitDialog(LPARAM arg) override;
  // The sizes are shown with the user's separator, without the layout's
  // text variants.
  void FormatText(std::u16string& out, const std::u16string& text) override;
  bool IsValidFontSize(const std::u16string& text) override;
  // Down to half points: x,1-x,4 to x, x,6-x,9 to x,5.
  std::u16string NormalizeText(const std::u16string& text) override;

  const std::u16string& GetSeparator();

 private:
  std::u16string separator_;
};

class CEditComboBox_HFFontSize : public CEditComboBox_FontSizeBase {
 public:
  using CEditComboBox_FontSizeBase::CEditComboBox_FontSizeBase;

  bool IsValidFontSize(const std::u16string& text) override;
  // The whole number ("012" is "12").
  std::u16string NormalizeText(const std::u16string& text) override;
};

}  // namespace Kvpf
