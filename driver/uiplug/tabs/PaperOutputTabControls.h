// The feature-specific controls of the paper and output tab: the paper and
// finishing summaries with the button that opens the paper menu over its
// summary, the finisher pictures, the output bin's description and the
// form name and folder boxes. Made by the control creator by layout name;
// until the tab brings their own behaviour they work as their bases do.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "DspInfo.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "StaticText.h"

namespace Kvpf {

class CBitmapCtrl_FinisherSummaryA : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_FinisherSummaryB : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CButton_BrowseForm : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

class CEditBox_FinishingSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
};

// Keeps a display information of its own for "InputBin", made with it.
class CEditBox_PaperSummary : public CEditBox_Summary {
 public:
  CEditBox_PaperSummary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CEditBox_Summary(uiInfo, dataMgr, dialog, name), inputBin_(CreateDspInfo(dataMgr, "InputBin", nullptr)) {}

  CDspInfo* GetInputBinInfo() { return inputBin_.get(); }

 private:
  std::unique_ptr<CDspInfo> inputBin_;
  std::u16string text_;
};

class CEditBox_FormFolder : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

class CEditBox_FormName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_FormOverlayName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CStaticText_OutputBin : public CStaticTextDescription {
 public:
  using CStaticTextDescription::CStaticTextDescription;

 private:
  COwned<> part_;
};

}  // namespace Kvpf
