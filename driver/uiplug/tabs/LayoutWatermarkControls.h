// The feature-specific controls of the layout and watermark tab and of the
// watermark edit dialog: the watermark summary and preview, the page-layout
// radios and image-order choices, the booklet finishing and defaults
// buttons, and the stamp colour, font and picture buttons. Made by the
// control creator by layout name.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "MiniGdi.h"
#include "RadioButtons.h"
#include "WatermarkLists.h"
#include "WatermarkPreview.h"
#include "WatermarkSelection.h"

namespace Kvpf {

// A control that keeps the process-wide watermark list, which it does not
// own. The list then puts its settings back to their defaults by the
// sheet's default command.
class CWatermarkListUser {
 public:
  explicit CWatermarkListUser(CWaterMarkList* watermarks) : watermarks_(watermarks) {
    InstallWatermarkSettingsReset();
  }
  CWaterMarkList* GetWatermarks() const { return watermarks_; }

 private:
  CWaterMarkList* watermarks_;
};

// PostScript and PCL models keep the outside settings; the watermark
// number goes back to its default as well.
class CButton_DefaultLayoutWatermark : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

// Puts the watermark being edited back: a predefined one being edited to
// its definition, anything else to the defaults; the typed name stays.
class CButton_DefaultWatermark : public CButton, public CWatermarkListUser {
 public:
  CButton_DefaultWatermark(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& groupName, CWaterMarkList* watermarks)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CWatermarkListUser(watermarks) {}
  void RestoreDefaults() override;
};

// Opens the booklet finishing dialog; a button the rules dim afterwards
// hands the focus to the tab stop before it.
class CButton_OpenBookletFinishing : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// The picture of a picture watermark, chosen in the file dialog.
class CButton_OpenSelectBitmap : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // True when a file was chosen ("wmBitmap" is then its full path).
  virtual bool ShowFileDialog();
};

// The colour of the watermark, chosen in the colour dialog.
class CButton_OpenStampColor : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // True when a colour was chosen ("wmColor" is then that colour).
  virtual bool ShowColorDialog();
};

// Keeps its own record of the screen's resolution.
class CButton_OpenStampFont : public CButton {
 public:
  CButton_OpenStampFont(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), screen_(std::make_unique<GDIInfo>()) {}

  const GDIInfo& GetScreen() const { return *screen_; }
  GDIInfo& GetScreen() { return *screen_; }

  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // The stored font for the dialog: a face the screen has no TrueType font
  // of becomes the default face (and is stored so); the sizes, kept in
  // points, become pixels of the screen.
  virtual LOGFONTW LoadLogFont();
  // The dialog's font stored back, its sizes in points.
  virtual void StoreLogFont(LOGFONTW font);
  // The size limits of "wmLogfont"; false when they are missing or do not
  // make a range.
  bool GetFontSizeLimits(int& minimum, int& maximum);
  virtual bool ShowFontDialog();

 private:
  std::unique_ptr<GDIInfo> screen_;
};

// The page layout's options but the booklet, which the booklet setting
// stands for: with "BookletLayout" on the group saves "Booklet" whatever it
// shows.
class CDspInfo_PageLayout : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  bool LoadOptions(std::vector<Option>& out) override;
  bool LoadValue() override;
  bool SaveValue() override;
};

// The order of the pages on the sheet; two pages per side name the two
// horizontal orders by texts of their own.
class CDspInfo_ImageOrder : public CDspInfo_Select {
 public:
  CDspInfo_ImageOrder(IDataMgr& dataMgr, std::u16string regular, std::u16string converse)
      : CDspInfo_Select(dataMgr, nullptr), regular_(std::move(regular)), converse_(std::move(converse)) {}
  const std::u16string& GetOptionDisplayName(int index) const override;

 private:
  std::u16string regular_;
  std::u16string converse_;
};

// Strings of the image order under two pages per side.
inline constexpr UINT kImageOrderRegular2Up = 13423;
inline constexpr UINT kImageOrderConverse2Up = 13424;

// The display information of the image-order controls, made once; false
// when the control's feature is not in the model.
bool InitializeImageOrder(CCtrlBase& control);

class CComboBox_ImageOrder : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;
};

// The name of the chosen watermark, or the text of no watermark; a chosen
// watermark turns the red-text emphasis off. Its menu drops down unless the
// button beside it is dimmed.
class CEditBox_WatermarkSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  LRESULT UpdateState(LPARAM arg) override;
  void GetMenuName(std::string& out) override;
  // The text the box shows for the current settings.
  std::u16string SummaryText();

 private:
  // The watermark's name, a predefined id's own name before wmName.
  std::u16string ShownName();
};

// The name and the text of the watermark: any character, but not blanks
// alone.
class CEditBox_WmName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  bool IsValidLength(const std::u16string& text) override;
  bool IsValidChars(const std::u16string& /*text*/) override { return true; }
  // Every change is the setting at once, so the preview follows the typing.
  LRESULT OnUpdate(CMsgInfo& msg) override;
  // A refused text is told with the box's length limits.
  void ShowInputError() override;
};

class CIconicComboBox_ImageOrder : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  bool Initialize(CToolTip* toolTip) override;
};

class CRadioButtons_PageLayout : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Initialize(CToolTip* toolTip) override;
};

// Another anchor puts the offsets back to 0.
class CRadioButtons_WmPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

}  // namespace Kvpf
