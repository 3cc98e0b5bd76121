// The output settings' own dialogs: separators and covers, transparency
// separators, and the about box. Each separators dialog is open from its
// window's initialisation until the object goes away.
#pragma once

#include "DspTab.h"

namespace Kvpf {

// OK with separators on needs at least one separator page.
class CDlgSeparatorsCovers : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenSeparatorsCoversDialog";
  using CDspDlg::CDspDlg;
  ~CDlgSeparatorsCovers() override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
};

// Tool tips are always shown under QDV.
class CDlgTransparencySeparators : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenTransparencySeparatorsDialog";
  using CDspDlg::CDspDlg;
  ~CDlgTransparencySeparators() override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  bool IsUseToolTip() override;
};

// The newer corporate design hides the old design's frame.
class CDlgAbout : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT InitControls(CMsgInfo& msg) override;
};

}  // namespace Kvpf
