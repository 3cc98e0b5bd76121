// Kvpf::CComboBox_PaperSize: the paper-size list of the advanced paper
// selection and of the paper navigation. Its custom-size entry names the
// width and length the user typed last (in millimetres) and, when the rules
// allow the custom size, opens the custom-size dialog at once; the dialog
// sets the size, the list only shows the choice.
#pragma once

#include <string>

#include "ComboBox.h"
#include "DspInfo.h"

namespace Kvpf {

// The options of "PaperSize"; the custom size's name is a format filled
// with the current custom width and length.
class CDspInfo_PaperSize : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;

  const std::u16string& GetOptionDisplayName(int index) const override { return GetItemText(index); }
  // The item's text: its display name, the custom size's with the width and
  // the length put in.
  const std::u16string& GetItemText(int index) const;

 private:
  mutable std::u16string specifySizeText_;
};

class CComboBox_PaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;
};

}  // namespace Kvpf
