#include "StaticTextZoomInfo.h"

#include <charconv>

#include "HeaderFooterPrinter.h"
#include "TabCommons.h"
#include "paper/PaperInfo.h"

namespace Kvpf {

namespace {

constexpr char kSameAsPaperSize[] = "SameAsPaperSize";

// Several pages on a sheet, or a booklet, have no single zoom.
bool HasNoSingleZoom(IDataMgr& data) {
  std::string value;
  const bool pagesPerSheet = data.GetValue("MultipleUp", value) == S_OK && value != "None";
  return pagesPerSheet || IsFeatureValue(data, "PageLayout", "Booklet");
}

std::u16string Decimal(LONG value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// A setting that holds a whole number and nothing else.
bool ReadWholeNumber(IDataMgr& data, const char* feature, LONG& out) {
  std::string text;
  if (data.GetValue(feature, text) != S_OK || text.empty()) return false;
  LONG value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

LONG FitZoom(IDataMgr& data, const std::string& source, const std::string& target) {
  if (target == kSameAsPaperSize || target == source) return 100;
  return GetFitScalePercent(data.GetDeviceModelMgr(), source, target);
}

}  // namespace

std::u16string ShortPaperName(const std::u16string& name) {
  std::u16string out = name.substr(0, name.find(u'('));
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::IsQdv() {
  return IsFeatureValue(GetDataMgr(), "PDLKind", "QDV");
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::BuildText() {
  return IsQdv() ? BuildQdvText() : BuildPlainText();
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::BuildPlainText() {
  IDataMgr& data = GetDataMgr();
  std::u16string text;
  if (HasNoSingleZoom(data)) {
    data.LoadDefaultString(kNoSingleZoomText, text);
    return text;
  }
  std::string paper, target;
  if (data.GetValue("PaperSize", paper) != S_OK) return {};
  if (IsFeatureValue(data, "FitToNewPage", "On")) {
    if (data.GetValue("OutputPaperSize", target) != S_OK) return {};
  } else {
    target = paper;
  }
  return Decimal(FitZoom(data, paper, target)) + u"%";
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::BuildQdvText() {
  IDataMgr& data = GetDataMgr();
  std::string paper, output;
  if (data.GetValue("PaperSize", paper) != S_OK || data.GetValue("OutputPaperSize", output) != S_OK) return {};
  std::u16string name, text;
  data.GetOptionDisplayName("PaperSize", paper, name);
  text = ShortPaperName(name);
  if (output != kSameAsPaperSize) {
    std::u16string joint, outputName;
    data.LoadDefaultString(kOutputPaperJoint, joint);
    data.GetOptionDisplayName("OutputPaperSize", output, outputName);
    text += joint + ShortPaperName(outputName);
  }
  std::u16string more;
  if (HasNoSingleZoom(data)) {
    data.LoadDefaultString(kNoSingleZoomText, more);
    return text + more;
  }
  LONG zoom = 0;
  if (IsFeatureValue(data, "ApplicationZoom", "On")) {
    if (!ReadWholeNumber(data, "SpecifyZoomValue", zoom)) return text;
  } else {
    zoom = FitZoom(data, paper, output);
  }
  std::u16string format;
  data.LoadDefaultString(kZoomFormat, format);
  // Only the one number is put in, whatever else the text asks for.
  return text + FormatPageNumber(format, static_cast<int>(zoom));
}

LRESULT CStaticText_ZoomInfo_AdvancePaperSelection::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  zoomText_ = BuildText();
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, zoomText_.c_str());
  RefreshWindows();
  return 1;
}

LRESULT CStaticText_ZoomInfo_AdvancePaperSelection::OnGetToolTipText(CMsgInfo& msg) {
  if (auto* info = reinterpret_cast<NMTTDISPINFOW*>(msg.lParam)) info->lpszText = const_cast<LPWSTR>(zoomText_.c_str());
  return 0;
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::IsUseToolTip() {
  const std::string& name = GetName();
  if (IsQdv() && (name == "TXT_T013_PaperSizeZoomInfo" || name == "TXT_T016_PaperSizeZoomInfo" ||
                  name == "TXT_D061_PaperSizeZoomInfo" || name == "TXT_D060_PaperSizeZoomInfo"))
    return true;
  return CStaticText::IsUseToolTip();
}

}  // namespace Kvpf
