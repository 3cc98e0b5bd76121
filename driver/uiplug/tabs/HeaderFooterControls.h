// The header and footer dialog's controls: the list of the items that may
// be printed, each with whether it is printed and where (a double click
// turns it on or off through the rules); the font, offered from the
// printer's fonts and put back to the default name when it is no longer
// offered; bold and italic shown in their own style; the colour with its
// swatch; and the positions.
#pragma once

#include <string>

#include "CheckBox.h"
#include "ComboBox.h"
#include "ListBox.h"
#include "RadioButtons.h"

namespace Kvpf {

// The colour of a swatch of the colour box, by option keyword.
COLORREF HeaderFooterColor(const std::string& option);
// The string of a position option; 0 for none.
UINT HeaderFooterPositionString(const std::string& option);

class CListBox_HFPrintedItems : public CListBox {
 public:
  using CListBox::CListBox;

  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;

  // Steps the print setting of the selected item to its next selectable
  // option under the rules; true when it changed.
  virtual bool OnItemDoubleClick(CMsgInfo& msg);

  // The item's name, print state and position (empty while not printed).
  void GetItemTexts(int line, std::u16string& name, std::u16string& printed, std::u16string& position);
  void GetPositionText(const std::string& option, std::u16string& out);
};

// The font names the printer offers, the current one kept among them.
class CDspInfo_HFFont : public CDspInfo_Select {
 public:
  CDspInfo_HFFont(IDataMgr& dataMgr, HANDLE printer) : CDspInfo_Select(dataMgr, nullptr), printer_(printer) {}
  ~CDspInfo_HFFont() override = default;

  bool SetFeature(const std::string& feature) override;
  bool LoadValue() override;
  bool SelectOption(CCstMessageCreator* creator, int listIndex) override;
  bool UpdateOptionStates() override { return false; }

  virtual void RebuildFontList();
  // The current name; an empty one or one not offered becomes the default
  // name (string 20540), written to the setting.
  std::u16string EnsureValidFont();
  bool IsInList(const std::u16string& name) const;

 private:
  HANDLE printer_;
};

class CComboBox_HFFont : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Initialize(CToolTip* toolTip) override;
  void GetCurrentValueText(std::u16string& out) override;
};

// Bold and italic show their captions in a 10-point bold face, the italic
// box in italic too.
class CCheckBox_HFFontBoldItalic : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_HFFontBoldItalic() override;

  LRESULT OnInitDialog(LPARAM arg) override;

  HFONT GetCaptionFont() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

class CComboBox_HFFontColor : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void DrawItemContent(DRAWITEMSTRUCT& drawItem) override;
  void AdjustTextRect(DRAWITEMSTRUCT& drawItem) override;
};

// Each position's text with room in front of it.
class CRadioButtons_HFPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  void SetButtonTexts() override;
};

}  // namespace Kvpf
