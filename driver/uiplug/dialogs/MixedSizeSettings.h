// Mixed paper sizes: a job printed on the two sizes of one pair, a big size
// and its half (A3 with A4, B4 with B5, Tabloid with Letter, 8KAI with
// 16KAI). The dialog that switches it on and says how the pages of the
// other size are oriented, its two texts (the partner size and a note on
// how the pages come out), and the size tests the pictures, the main tabs
// and the favorites share.
#pragma once

#include <string>

#include "DspTab.h"
#include "StaticText.h"

namespace Kvpf {

// True when the current "PaperSize" is one of the options the named
// constraint macro (for example "@CM_PaperSize_Big") returns for
// "PaperSize"; false for an empty list or a macro the model lacks.
bool IsPaperSizeInMacro(IDataMgr& dataMgr, const std::string& macro);
// The same test for a given paper keyword.
bool IsPaperInMacro(IDataMgr& dataMgr, const std::string& macro, const std::string& paper);

// "IsOpenMixSizeDialog" is "True" from the opening until OK succeeds or
// Cancel is pressed. Under QDV with four staples the user is first told
// that stapling goes off with mixed sizes (the notice changes nothing).
class CDlgMixedSizeSettings : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenMixSizeDialog";
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  LRESULT OnCancel(CMsgInfo& msg) override;
};

// The partner of the current paper size by its display name; empty for a
// paper without one. Its label is the layout's separate title control.
class CStaticText_MixPageSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override;
  int GetTitleId() override { return CCtrlBase::GetTitleId(); }
  HWND GetTitleWindow() override { return CCtrlBase::GetTitleWindow(); }
  void SetTitleFont() override { CCtrlBase::SetTitleFont(); }
};

// One of two notes, the display names of "MixSizeInfo_A" and
// "MixSizeInfo_B", chosen by the size class of the paper, its orientation,
// the orientation of the mixed pages and the image rotation. The text is
// set on every update.
class CStaticText_MixPageInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override;

  virtual bool IsSmallSize(const std::string& paper);
  virtual bool IsBigSize(const std::string& paper);
  virtual bool IsOrientationValue(const std::string& value) { return value == "Portrait" || value == "Landscape"; }
  virtual bool SetInfoText(const std::u16string& text);
  virtual bool ShowSmallSizeInfo(const std::string& rotation);
  virtual bool ShowBigSizeInfo(const std::string& rotation);

 private:
  std::string Read(const char* feature, bool* read = nullptr);
  std::u16string InfoText(const char* feature);
  // Text A when the two orientations are `orientation` and `mix` and the
  // rotation is not a page orientation, or when they are not and it is.
  bool ShowByOrientations(const std::string& rotation, const char* orientation, const char* mix);
};

}  // namespace Kvpf
