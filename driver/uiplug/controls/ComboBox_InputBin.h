// Kvpf::CComboBox_InputBinAndPaperInfo: the tray choice whose every row
// shows, beside the tray's name, what the printer reports loaded in it: the
// paper size with its feed direction, the paper type and the colour, and an
// icon of how the paper lies. The bypass row shows the bypass paper type,
// the automatic row optionally the current type and colour. The trays the
// device offers, in its order and less those the rules hide, are kept as
// the setting "ValidTray".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ComboBox.h"
#include "ToolTip.h"

namespace Kvpf {

// The feed-direction icons of the layout's library.
inline constexpr int kFeedIconA = 22720;
inline constexpr int kFeedIconB = 22721;

// The texts of one row.
class CTrayInfo {
 public:
  virtual ~CTrayInfo() = default;
  std::u16string type;
  std::u16string size;
  std::u16string colour;
};

class CComboBox_InputBinAndPaperInfo : public CComboBox {
 public:
  CComboBox_InputBinAndPaperInfo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                 bool showAutoInfo)
      : CComboBox(uiInfo, dataMgr, dialog, name), showAutoInfo_(showAutoInfo) {}
  ~CComboBox_InputBinAndPaperInfo() override;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  void ApplyState(int bits, bool valueChanged) override;
  void DrawItemContent(DRAWITEMSTRUCT& drawItem) override;
  void DrawItemText(DRAWITEMSTRUCT& drawItem) override;
  void SetToolTip(CToolTip* toolTip) override;
  void GetCurrentValueText(std::u16string& out) override;

  // "ValidTray": the device's trays less the hidden ones, each ending "#".
  void BuildValidTray();
  void LoadValidTrays();
  // The tray number of a list line; -1 for a tray that is not valid.
  int GetTrayNumber(int listIndex);
  void BuildTrayInfo();
  bool TrayHasColour(const std::string& n);
  std::u16string TraySizeText(const std::string& n);
  std::u16string TrayTypeText(const std::string& n);
  std::u16string TrayColourText(const std::string& n);
  std::u16string AutoPaperTypeText();
  std::u16string AutoPaperColourText();
  std::u16string BypassPaperTypeText();
  // The text followed by as many blanks as bring it nearest the width.
  void PadToWidth(std::u16string& out, const std::u16string& text, int width);
  bool IsOhpPaperType(const std::string& value);
  HICON GetFeedDirectionIcon(const std::string& direction);
  // 22720 or 22721 by the direction and the engine's paper path; 0 for
  // another direction.
  int FeedDirectionIconId(const std::string& direction);

  const std::vector<std::string>& GetValidTrays() const { return validTrays_; }
  const CTrayInfo* GetTrayInfo(const std::string& keyword) const;
  int GetNameColumn() const { return nameColumn_; }
  int GetSizeColumn() const { return sizeColumn_; }
  int GetTypeColumn() const { return typeColumn_; }
  int GetColourColumn() const { return colourColumn_; }
  int GetTotalWidth() const { return totalWidth_; }
  CToolTip& GetOwnToolTip() { return ownToolTip_; }

 private:
  // The digits of a tray number for the tray settings' keywords; empty for
  // none or a number of more than two digits.
  std::string TrayDigits(int listIndex);
  bool IsExtensionOn();
  int DialogUnitsX(int units);
  std::u16string OhpTypeName();

  std::vector<std::string> validTrays_;
  bool showAutoInfo_;
  std::map<std::string, std::unique_ptr<CTrayInfo>> trays_;
  int32_t nameColumn_ = 0;
  int32_t typeColumn_ = 0;
  int32_t sizeColumn_ = 0;
  int32_t colourColumn_ = 0;
  int32_t totalWidth_ = 0;
  CToolTip ownToolTip_;
  std::u16string paperSizeList_;
};

}  // namespace Kvpf
