// Synchronisation of the public DEVMODE fields with the plug-in's features.
#include "settings/ModifyDevmode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "constraints/CstHandler.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "model/DeviceModelMgr.h"
#include "pal/devmode.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrivateDevmode.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Keeps the public DEVMODE fields and the plug-in's features consistent by reading one side
// through the manager and writing the other. Three entry points, for writing back, opening a
// dialog and rendering, run the single Sync steps in a fixed order and add up their results with
// &=, so a failed step makes the answer false but does not stop the later ones. The steps share no
// state except the manager, so each sees what the steps before it wrote, DMFields above all. On a
// PostScript host the font, tray and colour steps are left out, except when rendering.
bool IsPostScriptHost() { return GetHostCoreKind() == kCorePScript5; }

// Programs known to mishandle what the printer's fonts do for them.
struct HostRule {
  // Compared ignoring case with the file name alone, so no folder belongs here.
  const char16_t* process;
  const char* feature;
  const char* option;
};
// A program may have several rows; each matching row is applied, in this order.
constexpr HostRule kHostRules[] = {
    {u"FrameMaker.exe", "TrueTypeFont", "UseTrueTypeFont"},
    {u"FrameMaker.exe", "TTOption", "Bitmap"},
};

// Takes the first token of the command line and drops its folder. With a leading quote the token
// runs to the closing quote, so blanks in the path survive: "C:\Program Files\App\FrameMaker.exe"
// report.fm gives FrameMaker.exe. Without a command line the result is empty, which matches no
// rule.
std::u16string HostProcessName() {
  const WCHAR* line = GetCommandLineW();
  if (!line) return {};
  std::u16string first;
  if (*line == u'"') {
    for (const WCHAR* p = line + 1; *p && *p != u'"'; ++p) first += *p;
  } else {
    for (const WCHAR* p = line; *p && *p != u' ' && *p != u'\t'; ++p) first += *p;
  }
  const size_t slash = first.find_last_of(u'\\');
  return slash == std::u16string::npos ? first : first.substr(slash + 1);
}

}  // namespace

// This and the three wrappers below turn a null manager into E_FAIL, so the Sync steps built on
// them need no check of their own. Code that uses manager_ directly must check it, or come after a
// read that succeeded.
HRESULT CModifyDevmode::GetValue(const std::string& feature, std::string& value) {
  return manager_ ? manager_->GetValue(feature, value) : E_FAIL;
}

HRESULT CModifyDevmode::GetIntValue(const std::string& feature, LONG* value) {
  return manager_ ? manager_->GetIntValue(feature, value) : E_FAIL;
}

HRESULT CModifyDevmode::SetValue(const std::string& feature, const std::string& value) {
  return manager_ ? manager_->SetValue(feature, value) : E_FAIL;
}

HRESULT CModifyDevmode::SetIntValue(const std::string& feature, LONG value) {
  return manager_ ? manager_->SetIntValue(feature, value) : E_FAIL;
}

// False means either another value or a feature that could not be read; callers that must tell
// these apart use GetValue.
bool CModifyDevmode::Is(const std::string& feature, const char* value) {
  std::string text;
  return GetValue(feature, text) == S_OK && text == value;
}

bool CModifyDevmode::IsPclInBitmapFontRegion() { return Is("PDLKind", "PCL") && IsBitmapFontRegion(); }

// Here the features lead: the step arguments name the public side, TTOption and DefaultSource, as
// the one to be written.
bool CModifyDevmode::SyncFeaturesWithPublicDevmode() {
  bool ok = true;
  if (!IsPostScriptHost()) {
    ok &= SyncTrueTypePair("TTOption");
    ok &= SyncTrayPair("DefaultSource");
    ok &= SyncIcmMethod();
    ok &= SyncColorMode();
    ok &= SyncZoomFlag();
    // Last because it reads DMFields after the ICM and zoom steps have set their bits and can
    // write them back once the paper size has been stored.
    ok &= ReapplyPaperSizeWithFields();
  } else {
    ok &= SyncCollateFlag(nullptr, nullptr);
    ok &= ReapplyPaperSize();
  }
  return ok;
}

// The opposite direction from the write-back: TrueTypeFont and InputBin are named, so the features
// take over what the application left in the public fields.
bool CModifyDevmode::SyncFeaturesWithPublicDevmodeInDialog() {
  bool ok = true;
  if (!IsPostScriptHost()) {
    ok &= SyncTrueTypePair("TrueTypeFont");
    ok &= SyncTrayPair("InputBin");
    ok &= SyncColorFromApplication();
  }
  // The paper steps depend on this order: the application's form is chosen first, the custom size
  // is then copied if that paper is SpecifySize, and the resulting paper is stored again at the
  // end. They run on PostScript hosts too.
  ok &= SyncApplicationPaperSize();
  ok &= SyncCustomSize();
  ok &= ReapplyPaperSize();
  return ok;
}

bool CModifyDevmode::SyncFeaturesForRendering() {
  bool ok = true;
  ok &= SyncTrueTypePair("TrueTypeFont");
  ok &= SyncTrayPair("InputBin");
  ok &= SyncIcmMethod();
  ok &= SyncColorFromApplication();
  ok &= SyncZoomFlag();
  // After SyncTrueTypePair, so that a program's rule has the last word on TrueTypeFont and
  // TTOption.
  if (!IsPostScriptHost()) ok &= ApplyHostProcessRules();
  ok &= SyncResolution();
  return ok;
}

// The page is laid out at the public DEVMODE's print quality: the DC's
// resolution, the page the engine draws and what the document events draw
// on it. The resolution the printer images at, and through the model's
// rules the quality that prints at it, follow that print quality, so that
// a DEVMODE whose public fields an application set alone, or whose two
// parts were kept apart, prints at one resolution. A print quality the
// model does not offer takes the model's resolution instead.
bool CModifyDevmode::SyncResolution() {
  // A model without a resolution feature, or one whose value cannot be read, has nothing to match,
  // which counts as success. The read also proves manager_ is not null for the direct calls
  // further down.
  const std::string feature = GetResolutionFeature(manager_);
  std::string current;
  if (feature.empty() || GetValue(feature, current) != S_OK) return true;
  LONG quality = 0, vertical = 0;
  if (GetIntValue("PrintQuality", &quality) != S_OK) return false;
  if (GetIntValue("YResolution", &vertical) != S_OK) vertical = 0;
  // A predefined quality (draft, high) names no dots per inch.
  if (quality <= 0) quality = vertical;
  std::vector<std::string> choices;
  // Only options whose resolution equals the wanted one stay in the list. With PrintQuality -4 and
  // YResolution 600 the wanted value is 600, so a 1200 option is dropped.
  if (quality > 0 && manager_->GetOptionKeywords(feature, choices, 0) == S_OK)
    choices.erase(std::remove_if(choices.begin(), choices.end(),
                                 [&](const std::string& option) { return GetOptionResolution(option) != quality; }),
                  choices.end());
  // At most one public candidate is kept, followed by the model's own option unless they are the
  // same. The list is thus never empty and the loop below has one or two tries.
  choices.resize(std::min<size_t>(choices.size(), 1));
  if (choices.empty() || choices.front() != current) choices.push_back(current);
  auto* rules = dynamic_cast<CDeviceModelMgr*>(manager_);
  ICstHandler* handler = rules ? rules->GetConstraintHandler() : nullptr;
  // The first of the public one and the model's that the rules allow, with
  // what the rules bring along with it.
  for (const std::string& option : choices) {
    const LONG dpi = GetOptionResolution(option);
    // An option that yields no positive resolution gives nothing to write into the public fields,
    // so everything is left as it is.
    if (dpi <= 0) return true;
    CFinalSolutionsInfo solutions;
    if (handler && !GetFinalSolutions(handler, nullptr, 0, feature, option, solutions)) continue;
    bool ok = true;
    // With a handler, the solution's list of changes is what gets written, not the option
    // directly. Without one, the option is stored only when it differs from the current one.
    if (handler)
      for (const CstRecord& change : solutions.GetList()) ok &= SetValue(change.feature, change.option) == S_OK;
    else if (option != current)
      ok &= SetValue(feature, option) == S_OK;
    // Both public fields end up at the chosen resolution. If the wanted 600 was refused and the
    // model's 1200 taken, PrintQuality and YResolution both become 1200; a field that already
    // holds the value is not written.
    LONG now = 0;
    for (const char* field : {"PrintQuality", "YResolution"})
      if (GetIntValue(field, &now) != S_OK || now != dpi) ok &= SetIntValue(field, dpi) == S_OK;
    return ok;
  }
  // Reached only when the rules refused each candidate; no feature or field has been changed then.
  return false;
}

// Stores the paper size under its own value, since storing it also writes the public fields that
// go with it.
bool CModifyDevmode::ReapplyPaperSize() {
  std::string paper;
  return GetValue("PaperSize", paper) == S_OK && SetValue("PaperSize", paper) == S_OK;
}

// As ReapplyPaperSize, but with ChangePaperInfoHandling On the DMFields bits from before the call
// survive, with the length and width bits added. If DMFields cannot be read, the paper size is
// still stored and its own fields stand.
bool CModifyDevmode::ReapplyPaperSizeWithFields() {
  std::string paper;
  if (GetValue("PaperSize", paper) != S_OK) return false;
  LONG fields = 0;
  bool keep_fields = false;
  if (Is("ChangePaperInfoHandling", "On") && GetIntValue("DMFields", &fields) == S_OK) {
    fields |= static_cast<LONG>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    keep_fields = true;
  }
  if (SetValue("PaperSize", paper) != S_OK) return false;
  // After the paper size, which writes its own idea of the fields.
  if (keep_fields) return SetIntValue("DMFields", fields) == S_OK;
  return true;
}

// UseTrueTypeFont gives Bitmap in any case; the other settings give SubDev, except for PCL in a
// bitmap font region, where they give Bitmap too.
std::string CModifyDevmode::TrueTypeToTTOption(const std::string& truetype) {
  if (truetype == "UseTrueTypeFont") return "Bitmap";
  return IsPclInBitmapFontRegion() ? "Bitmap" : "SubDev";
}

// The keyword names the side that is written, the partner the side that is read. Any keyword other
// than these two fails.
bool CModifyDevmode::SyncTrueTypePair(const std::string& keyword) {
  std::string partner;
  if (keyword == "TTOption") {
    partner = "TrueTypeFont";
  } else if (keyword == "TrueTypeFont") {
    // Done before the partner is read below, so that the value read is already Bitmap and
    // TrueTypeFont becomes UseTrueTypeFont.
    if (IsPclInBitmapFontRegion()) SetValue("TTOption", "Bitmap");
    partner = "TTOption";
  } else {
    return false;
  }
  std::string value, partner_value;
  if (GetValue(keyword, value) != S_OK || GetValue(partner, partner_value) != S_OK) return false;
  std::string target;
  if (keyword == "TTOption") {
    target = TrueTypeToTTOption(partner_value);
  } else if (partner_value != "SubDev") {
    target = "UseTrueTypeFont";
  } else {
    // SubDev fits two feature settings, so UsePrinterFont is kept and anything else becomes the
    // replacing one. Example: TTOption SubDev with TrueTypeFont UseTrueTypeFont ends as
    // UseTrueTypeFontReplacePrinterFont.
    target = value == "UsePrinterFont" ? value : "UseTrueTypeFontReplacePrinterFont";
  }
  if (target != value) return SetValue(keyword, target) == S_OK;
  return true;
}

// Copies the partner's tray into the named feature, and only while the application is the one that
// selects the tray. Another selection method or an unknown keyword is success without a change.
bool CModifyDevmode::SyncTrayPair(const std::string& keyword) {
  std::string method;
  if (GetValue("PaperTraySelectionMethod", method) != S_OK) return false;
  if (method != "Application") return true;
  if (keyword != "InputBin" && keyword != "DefaultSource") return true;
  const std::string partner = keyword == "InputBin" ? "DefaultSource" : "InputBin";
  std::string value, partner_value;
  if (GetValue(keyword, value) != S_OK || GetValue(partner, partner_value) != S_OK) return false;
  if (value == partner_value) return true;
  // A form-bound source is the core's notion; the plug-in's tray has none.
  if (keyword == "InputBin" && partner_value == "FormSource") return true;
  return SetValue(keyword, partner_value) == S_OK;
}

bool CModifyDevmode::SyncIcmMethod() {
  std::string current;
  if (GetValue("ICMMethod", current) != S_OK) return false;
  std::string method;
  if (Is("PDLKind", "QDV") && Is("GraphicsMode", "General")) method = "None";
  else method = Is("ImageAdjustmentMode", "ICMAdjustment") ? "System" : "None";
  if (SetValue("ICMMethod", method) != S_OK) return false;
  LONG fields = 0;
  // Read after ICMMethod has been stored, so that bits changed by that store are not overwritten
  // with older ones.
  if (GetIntValue("DMFields", &fields) != S_OK) return false;
  return SetIntValue("DMFields", fields | static_cast<LONG>(DM_ICMMETHOD)) == S_OK;
}

bool CModifyDevmode::SyncColorMode() {
  std::string color;
  const bool read = GetValue("OutputColor", color) == S_OK;
  // An output colour that cannot be read is treated as Gray for the mode, but is not written back.
  if (!read) color = "Gray";
  if (read && Is("LimitColorMode", "On") && color != "Gray") {
    if (SetValue("OutputColor", "Gray") != S_OK) return false;
    color = "Gray";
  }
  std::string mode;
  // With this switch On, Gray alone decides for Mono. Otherwise HalftonePrint must be Off as well:
  // Gray with HalftonePrint On gives Color.
  if (Is("ApplicationSpecifyDmColor", "On")) {
    mode = color == "Gray" ? "Mono" : "Color";
  } else {
    std::string halftone;
    if (GetValue("HalftonePrint", halftone) != S_OK) return false;
    mode = color == "Gray" && halftone == "Off" ? "Mono" : "Color";
  }
  return SetValue("ColorMode", mode) == S_OK;
}

bool CModifyDevmode::IsSetByPrintTicket() { return Is("IsSetByPrintTicket", "True"); }

// The application's colour counts only if it marked the field with DM_COLOR. Gray output then also
// needs both switches On, while any other output colour is enough by itself.
bool CModifyDevmode::IsAppColorApplicable(const std::string& output_color, DWORD fields,
                                          const std::string& app_specify, const std::string& gray_color) {
  if (!(fields & DM_COLOR)) return false;
  return (app_specify == "On" && gray_color == "On") || output_color != "Gray";
}

bool CModifyDevmode::SyncColorFromApplication() {
  std::string app_specify;
  if (GetValue("ApplicationSpecifyDmColor", app_specify) != S_OK) return SyncColorMode();
  // Under the colour limit the application has no say: its switch is turned Off and SyncColorMode
  // forces Gray.
  if (Is("LimitColorMode", "On")) {
    if (SetValue("ApplicationSpecifyDmColor", "Off") != S_OK) return false;
    return SyncColorMode();
  }
  std::string output_color, color_switch, gray_color;
  LONG fields = 0;
  GetValue("OutputColor", output_color);
  if (GetIntValue("DMFields", &fields) != S_OK) fields = 0;
  GetValue("ColorSwitch", color_switch);
  // Records the output colour as it was before the application's choice is applied below.
  if (color_switch == "Color") SetValue("OutputColorOnUiSetting", output_color);
  GetValue("AppSpecifiedColorWhenOutputColorGray", gray_color);
  const bool applicable = IsAppColorApplicable(output_color, static_cast<DWORD>(fields), app_specify, gray_color);
  // From here the public ColorMode drives the feature: Mono makes the output Gray, and Color lifts
  // Gray to Auto when ColorSwitch is Color. If the choice is not applicable, neither side is
  // written. When this test fails, the feature drives ColorMode instead.
  if (app_specify != "Off" || (IsSetByPrintTicket() && applicable)) {
    std::string color_mode;
    if (applicable && GetValue("ColorMode", color_mode) == S_OK) {
      if (color_mode == "Mono") {
        if (SetValue("OutputColor", "Gray") != S_OK) return false;
      } else if (color_mode == "Color" && output_color == "Gray" && color_switch == "Color") {
        if (SetValue("OutputColor", "Auto") != S_OK) return false;
      }
    }
    return true;
  }
  return SyncColorMode();
}

bool CModifyDevmode::SyncZoomFlag() {
  std::string zoom;
  LONG fields = 0;
  if (GetValue("ApplyZoomToApplication", zoom) != S_OK || GetIntValue("DMFields", &fields) != S_OK) return false;
  if (zoom == "On") fields |= static_cast<LONG>(DM_SCALE);
  else fields &= ~static_cast<LONG>(DM_SCALE);
  return SetIntValue("DMFields", fields) == S_OK;
}

// Clears DM_COLLATE unless one of the checks on the way finds a reason to leave it: Collate is
// Off, metafile spooling is on, or the printer's stored capability is not zero. A null printer
// skips the last check.
bool CModifyDevmode::SyncCollateFlag(IPrintCoreHelper* helper, HANDLE printer) {
  std::string collate;
  if (GetValue("Collate", collate) != S_OK) return false;
  if (collate == "Off") return true;
  std::string spooling;
  // With a helper the spooling state comes from the core's own option, and a failed query counts
  // as not spooling. Without one it comes from the MetafileSpool feature, and a failed read fails
  // the step.
  if (helper) {
    DEVMODEW* devmode = manager_ ? manager_->GetPublicDevmode() : nullptr;
    PCSTR option = nullptr;
    if (devmode &&
        SUCCEEDED(helper->GetOption(devmode, static_cast<DWORD>(devmode->dmSize) + devmode->dmDriverExtra,
                                    "%MetafileSpooling", &option)) &&
        option)
      spooling = option;
  } else if (GetValue("MetafileSpool", spooling) != S_OK) {
    return false;
  }
  // Metafile spooling collates by itself.
  if (spooling == "True") return true;
  DWORD capability = 0;
  if (printer && GetPrinterDataDword(printer, u"DriverSettings\\Capabilities\\DC_COLLATE_LOCALMACHINE", u"Result",
                                     &capability) &&
      capability != 0)
    return true;
  LONG fields = 0;
  if (GetIntValue("DMFields", &fields) != S_OK) return false;
  return SetIntValue("DMFields", fields & ~static_cast<LONG>(DM_COLLATE)) == S_OK;
}

bool CModifyDevmode::ApplyHostProcessRules() {
  const std::u16string host = HostProcessName();
  // No stop at the first match, because one program can have several rules. A feature that refuses
  // its value is ignored.
  for (const HostRule& rule : kHostRules)
    if (!host.empty() && lstrcmpiW(host.c_str(), rule.process) == 0) SetValue(rule.feature, rule.option);
  return true;
}

// Copies only when both sides were read, so the custom page never gets a new width with an old
// length.
bool CModifyDevmode::SyncCustomSize() {
  LONG length = 0, width = 0;
  if (Is("PaperSize", "SpecifySize") && GetIntValue("PaperLength", &length) == S_OK &&
      GetIntValue("PaperWidth", &width) == S_OK) {
    SetIntValue("CustomPageWidth", width);
    SetIntValue("CustomPageLength", length);
  }
  return true;
}

bool CModifyDevmode::SyncApplicationPaperSize() {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(manager_);
  if (!manager) return false;
  LONG current = 0;
  if (GetIntValue("dmPaperSize", &current) != S_OK) return false;
  SHORT kept = 0;
  DWORD given = 0;
  // Fetches the paper size kept from the merge and whether one was given; without one, the current
  // paper stands.
  manager->GetMergedPaperSize(&kept, &given);
  if (kept != current && given) {
    std::string option;
    // Through WORD first, so that a form number above 32767 is not sign-extended: 40000 is held in
    // the SHORT as -25536 and comes back as 40000.
    if (FindPaperSizeByForm(static_cast<DWORD>(static_cast<WORD>(kept)), option)) SetValue("PaperSize", option);
  }
  return true;
}

// Looks for the paper option whose form number and size both match the public DEVMODE; the number
// alone is not enough. The first match wins, and option is untouched when there is none.
bool CModifyDevmode::FindPaperSizeByForm(DWORD form, std::string& option) {
  if (!manager_) return false;
  LONG length = 0, width = 0;
  if (GetIntValue("PaperLength", &length) != S_OK || GetIntValue("PaperWidth", &width) != S_OK) return false;
  std::vector<std::string> options;
  if (manager_->GetOptionKeywords("PaperSize", options, 0) != S_OK) return false;
  for (const std::string& candidate : options) {
    std::vector<std::string> ids;
    DWORD id = 0;
    if (manager_->GetOptionAttributeValues("PaperSize", candidate, "FormID", ids) == S_OK && !ids.empty())
      ParseUInt(ids[0].c_str(), &id);
    if (id != form) continue;
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (manager_->GetOptionAttribute("PaperSize", candidate.c_str(), "PaperDimension", &type, &data, &size, 0) !=
            S_OK ||
        type != kADT_SIZE || !data || size < 2 * sizeof(LONG))
      continue;
    LONG dimension[2];
    std::memcpy(dimension, data, sizeof dimension);
    // The attribute is a hundred times finer than the DEVMODE's tenths of a millimetre: 210000 by
    // 297000 matches a width of 2100 and a length of 2970. The division drops the remainder, so
    // 215950 also matches 2159.
    if (dimension[0] / 100 == width && dimension[1] / 100 == length) {
      option = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace Kvpf
