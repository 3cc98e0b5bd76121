// The booklet, dual colour hue and save-setting controls of the Basic tab
// and the Heron tray tab: the booklet combo and click icon, which offer
// none of the booklet choices while the poster and booklet dialog or the
// booklet page layout is out of reach and leave out the folds the booklet
// finishing cannot make; the dual colour hue combo, which draws its icons
// at a place of its own; and the Heron save-setting button, dimmed until
// the favourite in use has been changed.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "IconCtrl.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

class IDataMgr;

// The core handler's answers, with the booklet choices hidden that the
// page layout and the booklet finishing cannot make now.
class CCstHandler_Booklet : public CCstHandler_Override {
 public:
  CCstHandler_Booklet(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override;
  // Adds the hidden booklet choices to `info`.
  virtual void HideBookletOptions(CCstOptionsInfo& info);

 private:
  bool IsSelectable(const std::string& feature);
  IDataMgr& data_;
};

// Dims the save-setting button while the favourite in use is unchanged.
class CCstHandler_OpenSaveSetting_Heron : public CCstHandler_Override {
 public:
  CCstHandler_OpenSaveSetting_Heron(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& data_;
};

class CComboBox_Booklet : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  bool Initialize(CToolTip* toolTip) override;
  // Stays on the booklet feature whatever the layout names.
  bool RebindFeature() override;

 private:
  std::unique_ptr<CCstHandler_Booklet> handler_;
};

class CClickIconCtrl_Booklet : public CClickIconCtrl {
 public:
  using CClickIconCtrl::CClickIconCtrl;
  bool Initialize(CToolTip* toolTip) override;
  // Stays on the booklet feature whatever the layout names.
  bool RebindFeature() override;

 private:
  std::unique_ptr<CCstHandler_Booklet> handler_;
};

// The hue icons sit 13 pixels in and 3 above the row's corner (at 96 dpi);
// the text stands where every iconic combo puts it.
class CIconicComboBox_DualColorHue : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  void DrawItemContent(DRAWITEMSTRUCT& drawItem) override;
  void AdjustIconPosition(DRAWITEMSTRUCT& drawItem) override;
};

class CButton_OpenSaveSetting_Heron : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_OpenSaveSetting_Heron> handler_;
};

}  // namespace Kvpf
