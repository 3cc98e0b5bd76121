// The paper controls of the special-pages dialogs: the paper combo boxes of
// a cover, insert or exception page and of the back cover, which offer
// "No Change" while several inserts or exception ranges are edited
// together; the picture of the exception pages' 2-sided printing; the cover
// options box, whose "Both" makes the back cover the front cover's twin;
// and the Defaults buttons of these dialogs.
#pragma once

#include <memory>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "DspInfo.h"
#include "UICommand.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// True while several inserts or several exception ranges of the list being
// edited are edited together.
bool IsSPMultiEdit();

// Copies the front paper set (size, type, colour, inserter,
// "OpenSPAdvancedPaperSelection") into the back cover's, or back into front,
// without the rules; `withInserter` false leaves both inserter settings.
void CopySPPaperSet(IDataMgr& dataMgr, bool frontToBack, bool withInserter);
// Sets "SPTray8Inserter" and "SPTray8Inserter2nd" to "Off" where they are on.
void SwitchSPInsertersOff(IDataMgr& dataMgr);
// True when the setting reads the option; false also when it cannot be read.
bool SPValueIs(IDataMgr& dataMgr, const std::string& feature, const char* option);

// The paper lists' option texts: the custom size's text, a format in the
// description, takes the custom width and length of its own size feature
// in whole millimetres.
std::u16string SPPaperOptionText(IDataMgr& dataMgr, const std::string& feature, const std::string& option,
                                 const std::u16string& displayName);

// A paper list while entries are edited together: option 0 is "NoChange",
// whose choice keeps each entry's own value (the feature's companion flag,
// named after it with "NoChange", reads "On").
class CDspInfo_NoChange : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;

  bool SetFeature(const std::string& feature) override;
  bool LoadValue() override;
  bool SaveValue() override;
  bool SelectOption(CCstMessageCreator* creator, int listIndex) override;
  const std::u16string& GetOptionDisplayName(int index) const override;
  bool LoadOptions(std::vector<Option>& out) override;

  virtual const std::string& GetNoChangeFeature() const { return noChangeFeature_; }

 private:
  bool IsNoChangeOn() const;

  std::string noChangeFeature_;
  mutable std::u16string text_;
};

// A paper list of one entry: the options with the custom size's text.
class CDspInfo_SPPaper : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  const std::u16string& GetOptionDisplayName(int index) const override;

 private:
  mutable std::u16string text_;
};

class CComboBox_NoChange : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;
  virtual bool IsMultiEdit() { return IsSPMultiEdit(); }
};

class CSelectOptionBitmap_NoChange : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;

  bool Initialize(CToolTip* toolTip) override;
  int GetBitmapId() override;
  virtual bool IsMultiEdit() { return IsSPMultiEdit(); }
};

// The cover options' rules: the change to "Both" from "FrontOnly" or
// "BothDifferent" is made without a question and brings the front paper to
// the back cover.
class CCstHandler_CoverOptions : public CCstHandler_Override {
 public:
  CCstHandler_CoverOptions(ICstHandler* inner, IDataMgr& dataMgr) : CCstHandler_Override(inner), dataMgr_(dataMgr) {}

  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;

 private:
  bool IsChangeToBoth(const std::string& feature, const std::string& option);

  IDataMgr& dataMgr_;
};

class CComboBox_CoverOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_CoverOptions> handler_;
};

// The defaults of a special-pages dialog: its features less the buttons
// that open the paper selection, and while entries are edited together the
// page lists too.
class CUICmd_Default_SP : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CButton_DefaultSPPaper : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
  virtual bool IsMultiEdit() { return IsSPMultiEdit(); }
};

}  // namespace Kvpf
