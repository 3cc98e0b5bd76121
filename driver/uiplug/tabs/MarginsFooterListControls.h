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
#include "tabs/GraphicsControls.h"

namespace Kvpf {

class CActionBitmap_Covers : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CActionBitmap_Exceptions : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CActionBitmap_Inserts : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CButton_SP_AddCovers : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_AddExceptions : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_AddInserts : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_Delete : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_DeleteAll : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_Edit : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
};

class CButton_SP_Help : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SP_Undo : public CButton {
 public:
  using CButton::CButton;
};

// The buttons that move a page entry up (direction 0) or down (1). The
// button draws itself: it keeps a GDI object and may replace its window's
// procedure, both undone when it goes, the procedure first.
class CButton_SP_Move : public CButton {
 public:
  static constexpr int32_t kIncrease = 0;
  static constexpr int32_t kDecrease = 1;

  CButton_SP_Move(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                  const std::string& groupName, int32_t direction)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), direction_(direction) {}
  ~CButton_SP_Move() override {
    if (previousProc_ && GetCtrlWindow())
      SetWindowLongPtrW(GetCtrlWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    if (gdiObject_) DeleteObject(gdiObject_);
  }

  int32_t GetDirection() const { return direction_; }

 protected:
  HGDIOBJ gdiObject_ = nullptr;
  WNDPROC previousProc_ = nullptr;
  std::u16string text_;

 private:
  int32_t direction_;
};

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

class CListView_SP_Summary : public CListView {
 public:
  CListView_SP_Summary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CListView(uiInfo, dataMgr, dialog, name, 3) {}
};

class CRadioButtons_HFPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

}  // namespace Kvpf
