// The Advanced Configuration tab of the device sheet: the device settings
// as a tree, with unit texts on the memory, time-out and font-size numbers,
// the PostScript memory handed to the printer core, the published switch
// that tells whether the configuration file has devmode-emulation settings,
// and the TrueType font substitution table as one row per TrueType font.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DspTreeTab.h"
#include "FontSubstitute.h"

namespace Kvpf {

// The user item id of a font row (the letter f).
inline constexpr BYTE kFontRowItemId = 102;

// The page subclass of the tab: its context menu only.
class CAdvancedConfigurationTabSubClass : public CTreeTabSubClass {
 public:
  CAdvancedConfigurationTabSubClass(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& tabName, HWND page)
      : CTreeTabSubClass(uiInfo, dataMgr, tabName), page_(page) {}
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND GetPage() const { return page_; }

 private:
  HWND page_;
};

class CDspAdvancedConfiguration : public CDspTreeTab {
 public:
  CDspAdvancedConfiguration(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDspAdvancedConfiguration() override;

  LONG OnApplyNow(CPSUICBPARAM* param) override;
  LONG OnSelChanged(CPSUICBPARAM* param) override;
  LONG OnOptItemSetFocus(CPSUICBPARAM* param) override;
  bool Initialize() override;
  OPTTYPE* CreateRangeOptType(const std::string& feature) override;
  bool CreateOptItem(const std::string& layoutName, bool includeAll) override;
  bool RestoreDefaults() override;
  // Without change permission an EXTERNAL feature below level 7 stays
  // usable.
  DWORD GetPushButtonFlags(const std::string& feature, ConstraintLevel level, BYTE type) override;
  void InstallSheetSubclass(HWND window) override { CreateSubClass(window); }
  virtual void CreateSubClass(HWND page);

  // One row per TrueType font, below the table's header.
  virtual void AddFontTableItems();
  // The combo box of the device fonts, the no-substitution choice first.
  virtual OPTTYPE* BuildFontOptType();

  static bool IsFontRow(const OPTITEM& item) { return item.UserItemID == kFontRowItemId; }
  const std::vector<std::u16string>& GetDeviceFonts() const { return deviceFonts_; }
  const std::vector<std::u16string>& GetTrueTypeFonts() const { return trueTypeFonts_; }
  const std::map<std::string, std::u16string>& GetUnits() const { return units_; }

 private:
  // The device font list's index of the TrueType font's substitution; 0
  // for none, for an unreadable one and for a name the list lacks.
  LONG SubstitutionIndex(const std::u16string& trueType);

  std::map<std::string, std::u16string> units_;
  std::unique_ptr<CFontSubstitute> fonts_;
  std::vector<std::u16string> deviceFonts_;
  std::vector<std::u16string> trueTypeFonts_;
  OPTTYPE fontType_{};
  std::vector<OPTPARAM> fontParams_;
};

}  // namespace Kvpf
