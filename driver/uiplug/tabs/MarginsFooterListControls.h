// The feature-specific controls of the print margins, the header and
// footer, and the special pages list: the margin boxes with the
// orientation they keep, the margins entry list and its paper size, the
// header and footer items, font, style, colour and position, the font-size
// boxes, and the special pages list view with its buttons and pictures.
// Made by the control creator by layout name; until their tabs bring their
// own behaviour they work as their bases do.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EditComboBox.h"
#include "ListBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "MarginsControls.h"
#include "SPSummaryControls.h"
#include "tabs/GraphicsControls.h"

namespace Kvpf {

// Bold or italic: keeps the font it shows its caption in.
class CCheckBox_HFFontBoldItalic : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_HFFontBoldItalic() override {
    if (font_) DeleteObject(font_);
  }

 protected:
  HGDIOBJ font_ = nullptr;
};

class CComboBox_HFFont : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_HFFontColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

// The font-size boxes: a size typed or chosen from the list.
class CEditComboBox_FontSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;
};

class CEditComboBox_HFFontSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;
};

class CListBox_HFPrintedItems : public CListBox {
 public:
  using CListBox::CListBox;
};

class CRadioButtons_HFPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

}  // namespace Kvpf
