// The dialogs and pages of perfect binding, trimming and the paper
// navigation: the trimmer and square fold dialog, which freezes the
// standard paper's edges on OK; the paper navigation dialog, whose steps
// are values of "NaviStatus" that the model's rules act on; and the body
// finishing page of the perfect-binding settings.
#pragma once

#include <string>
#include <vector>

#include "DspTab.h"

namespace Kvpf {

class CDlgTrimmerSquareFold : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenTrimmerSquareFoldDialog";
  using CDspDlg::CDspDlg;
  ~CDlgTrimmerSquareFold() override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  // The edges of the standard paper stored for trimming; false when
  // "BookletTrim" cannot be read (the dialog stays open then).
  static bool StoreTrimEdges(IDataMgr& data);
};

// Every way out (OK on any page, Cancel, the object's end) leaves
// "NaviStatus" at "page1", "IsOpenNaviDialog" at "False" and the media
// switches at "False".
class CDlgNavi : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenNaviDialog";
  using CDspDlg::CDspDlg;
  ~CDlgNavi() override;
  bool IsUseToolTip() override { return true; }
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  LRESULT OnCancel(CMsgInfo& msg) override;
};

// The media switches: which media the navigation may offer with the paper
// sizes and types that can still be chosen.
struct NaviSwitch {
  const char* macro;
  const char* feature;
};
extern const NaviSwitch NaviPaperSizeSwitches[3];
extern const NaviSwitch NaviPaperTypeSwitches[8];
extern const NaviSwitch NaviBypassPaperTypeSwitches[8];

bool ComputeNaviMediaSwitches(IDataMgr& data);
bool ResetNaviMediaSwitches(IDataMgr& data);
bool RemoveUnselectableOptions(IDataMgr& data, const std::string& feature, std::vector<std::string>& options);
bool MacroHasListedOption(IDataMgr& data, const std::string& macro, const std::string& feature,
                          const std::vector<std::string>& options);
bool EnsureNaviMediaTypeSelectable(IDataMgr& data);

// The body finishing page: opening it with a size the rules no longer
// allow resets the perfect-binding settings; Apply refuses a MARKED size
// with message 117 and keeps the length the longer edge.
class CDlgBodyFinishingSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnApply(CMsgInfo& msg) override;
};

}  // namespace Kvpf
