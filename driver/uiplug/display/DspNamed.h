// The tabs, dialogs and pages that have classes of their own, made by the
// display-object factory by layout name. Each is built from the four values
// of every display and the members its factory row names; the behaviour of
// each comes with its own tab, dialog or page.
#pragma once

#include <string>

#include "DspTab.h"

namespace Kvpf {

#define KVPF_DISPLAY_CLASS(Name, Base) \
  class Name : public Base {           \
   public:                             \
    using Base::Base;                  \
  };

// Tabs of the document and device sheets.
KVPF_DISPLAY_CLASS(CTabPaperOutput, CDspTab)
KVPF_DISPLAY_CLASS(CTabGeneral, CDspTab)
KVPF_DISPLAY_CLASS(CTabSepcialPage, CDspTab)
KVPF_DISPLAY_CLASS(CTabLayoutWatermark, CDspTab)
KVPF_DISPLAY_CLASS(CTabBasic, CDspTab)
KVPF_DISPLAY_CLASS(CTabWatermarkForm, CDspTab)
KVPF_DISPLAY_CLASS(CTabFax, CDspTab)
KVPF_DISPLAY_CLASS(CTabTrayOutput, CDspTab)

class CTabConfiguration : public CDspTab {
 public:
  using CDspTab::CDspTab;

 protected:
  std::u16string firstText_;
  std::u16string secondText_;
};

class CTabPerfectBinding : public CDspTab {
 public:
  using CDspTab::CDspTab;

 protected:
  bool flag_ = false;
};

// Dialogs.
KVPF_DISPLAY_CLASS(CDlgAdvancedTraySelection, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSeparatorsCovers, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgTransparencySeparators, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSaveSetting, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgLoadSetting, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgEditWatermark, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgAbout, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgEnterUserDetails, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgAddCovers, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgAddInserts, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgAddExceptions, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSpecifyPaperSize, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgMixedSizeSettings, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSepcialPage, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSPSpecifyPaperSize, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgSPSpecifyPaperSize2nd, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgCustomForm, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgBookletCreation, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgTrimmerSquareFold, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgFolding, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgPosterBooklet, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgAccounting, CDspDlg)
KVPF_DISPLAY_CLASS(CDlgNavi, CDspDlg)

class CDlgEditSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

 protected:
  bool flag_ = false;
};

class CDlgFavoriteSaveSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

 protected:
  bool flag_ = false;
};

class CDlgSecurePrint : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

 protected:
  std::u16string text_;
};

class CDlgSamplePrint : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

 protected:
  std::u16string text_;
};

// Pages of the plug-in's own property sheets.
KVPF_DISPLAY_CLASS(CDlgProFileSettings, CDspPropPage)
KVPF_DISPLAY_CLASS(CPropPageEdgeErase, CDspPropPage)
KVPF_DISPLAY_CLASS(CDlgBodyFinishingSettings, CDspPropPage)

#undef KVPF_DISPLAY_CLASS

}  // namespace Kvpf
