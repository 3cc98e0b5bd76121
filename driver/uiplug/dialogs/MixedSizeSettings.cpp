/*
 * Tests papers against the size classes that the model's constraint macros list, and builds the
 * mixed-size dialog and its two texts on the current settings. The dialog records that it is open
 * as an option in the data manager, set before the base class initialises and cleared by a
 * successful OK or by Cancel. The texts keep no copy of the settings: an update reads them afresh
 * and writes the window text. For the page note, the first matching test decides.
 */
#include "MixedSizeSettings.h"

#include <vector>

#include "PaperSummary.h"
#include "constraints/CstMessage.h"

namespace Kvpf {

namespace {

// The QDV change notice's caption and text.
constexpr UINT kChangedCaption = 4127;
constexpr UINT kChangedText = 4128;

std::u16string Libraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

// A failed read counts as a mismatch, whatever value is asked for.
bool Reads(IDataMgr& dataMgr, const char* feature, const char* value) {
  std::string current;
  return dataMgr.GetValue(feature, current) == S_OK && current == value;
}

}  // namespace

bool IsPaperInMacro(IDataMgr& dataMgr, const std::string& macro, const std::string& paper) {
  std::vector<std::string> papers;
  if (!dataMgr.EvaluateMacro(macro, "PaperSize", papers)) return false;
  for (const std::string& listed : papers)
    if (listed == paper) return true;
  return false;
}

// A failed macro evaluation and a failed read of the current size both give false, so a paper can
// fail the small and the big test alike. Callers need an answer for that case.
bool IsPaperSizeInMacro(IDataMgr& dataMgr, const std::string& macro) {
  std::vector<std::string> papers;
  if (!dataMgr.EvaluateMacro(macro, "PaperSize", papers)) return false;
  std::string current;
  if (dataMgr.GetValue("PaperSize", current) != S_OK) return false;
  for (const std::string& listed : papers)
    if (listed == current) return true;
  return false;
}

// ---------------------------------------------------------------- the dialog

LRESULT CDlgMixedSizeSettings::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  if (Reads(data, "PDLKind", "QDV") && Reads(data, "StapleInMenu", "Staple4")) {
    CCstMessage_16 notice(&data, Libraries(data), GetWindow());
    notice.ShowList(kChangedCaption, kChangedText, {CstRecord{"StapleInMenu", "Off", kCstNormal}});
  }
  // Comes before the base class call, so the option is already "True" while the base class
  // initialises the dialog.
  data.ChangeOption(kOpenState, "True", data.GetCstHandler(), GetWindow());
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgMixedSizeSettings::OnOK(CMsgInfo& msg) {
  // A refused validation leaves the dialog open and the option at "True"; it is cleared only when
  // the dialog is about to end.
  if (!ValidateOnApply(msg)) return 0;
  GetDataMgr().SetValue(kOpenState, "False");
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgMixedSizeSettings::OnCancel(CMsgInfo& msg) {
  GetDataMgr().SetValue(kOpenState, "False");
  return CDspDlg::OnCancel(msg);
}

// ---------------------------------------------------------------- partner size

LRESULT CStaticText_MixPageSize::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  UpdateTitle();
  std::string paper, partner;
  std::u16string name;
  if (GetDataMgr().GetValue("PaperSize", paper) != S_OK) paper.clear();
  // The display name is looked up only after a partner was found. If either step fails, the empty
  // name overwrites the text left from the previous paper.
  if (!GetMixedSizePartner(paper, partner) || !GetDataMgr().GetOptionDisplayName("PaperSize", partner, name))
    name.clear();
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, name.c_str());
  RefreshWindows();
  return 1;
}

// ---------------------------------------------------------------- page information

std::string CStaticText_MixPageInfo::Read(const char* feature, bool* read) {
  std::string value;
  const bool ok = GetDataMgr().GetValue(feature, value) == S_OK;
  if (!ok) value.clear();
  if (read) *read = ok;
  return value;
}

std::u16string CStaticText_MixPageInfo::InfoText(const char* feature) {
  std::u16string text;
  if (!GetDataMgr().GetFeatureDisplayName(feature, text)) text.clear();
  return text;
}

bool CStaticText_MixPageInfo::IsSmallSize(const std::string& paper) {
  return IsPaperInMacro(GetDataMgr(), "@CM_PaperSize_Small", paper);
}

bool CStaticText_MixPageInfo::IsBigSize(const std::string& paper) {
  return IsPaperInMacro(GetDataMgr(), "@CM_PaperSize_Big", paper);
}

bool CStaticText_MixPageInfo::SetInfoText(const std::u16string& text) {
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, text.c_str());
  RefreshWindows();
  return true;
}

bool CStaticText_MixPageInfo::ShowByOrientations(const std::string& rotation, const char* orientation,
                                                 const char* mix) {
  const bool pair = Read("Orientation") == orientation && Read("MixPageOrientation") == mix;
  // For a small size the pair is Portrait with Landscape. If the settings match it, rotation
  // "Portrait" gives A and "Off" gives B; with Portrait for both orientations, "Portrait" gives B
  // and "Off" gives A.
  const bool showA = IsOrientationValue(rotation) ? pair : !pair;
  return SetInfoText(InfoText(showA ? "MixSizeInfo_A" : "MixSizeInfo_B"));
}

bool CStaticText_MixPageInfo::ShowSmallSizeInfo(const std::string& rotation) {
  return ShowByOrientations(rotation, "Portrait", "Landscape");
}

bool CStaticText_MixPageInfo::ShowBigSizeInfo(const std::string& rotation) {
  return ShowByOrientations(rotation, "Landscape", "Portrait");
}

LRESULT CStaticText_MixPageInfo::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  const std::string paper = Read("PaperSize");
  const std::string rotation = Read("ImageRotation");
  bool enableRead = false;
  const std::string enable = Read("EnableMixSizePrint", &enableRead);
  if (enableRead && enable == "False") return SetInfoText(InfoText("MixSizeInfo_A"));
  // This pattern decides by rotation alone, so it must come before the size tests, which would
  // otherwise pick the note by orientation.
  if (Read("pfsst_MixSizeSettingPattern") == "Second" && Read("FitToOrientation") == "On")
    return SetInfoText(InfoText(Read("ImageRotation") == "Off" ? "MixSizeInfo_A" : "MixSizeInfo_B"));
  if (IsSmallSize(paper)) return ShowSmallSizeInfo(rotation);
  if (IsBigSize(paper)) return ShowBigSizeInfo(rotation);
  // A paper in neither size class gets note A.
  return SetInfoText(InfoText("MixSizeInfo_A"));
}

}  // namespace Kvpf
