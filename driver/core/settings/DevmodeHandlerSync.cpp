// The devmode handler's synchronisation after a merge: the first use of a new
// default private part, the defaults of a customized driver package pushed
// into the core's options, and the devmode emulation of the ".cfg" file.
#include <cstring>
#include <memory>

#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "model/DeviceModelMgr.h"
#include "model/DeviceModel_PlugIn.h"
#include "model/ModelTypes.h"
#include "pal/spooler.h"
#include "settings/DevmodeHandler.h"
#include "settings/ModifyDevmode.h"
#include "settings/PreConfigInfo.h"
#include "settings/PrinterDriverSettings.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// The two core kinds name their features and options differently, so nearly every step below picks
// its words or its route by this answer. False is treated as the PCL side throughout.
bool IsPostScript() { return GetHostCoreKind() == kCorePScript5; }

// The core gets the whole buffer size, public part plus dmDriverExtra, because it edits both. TRUE
// lets it resolve conflicts, so a call may change options other than the one named. The pair only
// borrows the two strings for the length of the call. A null helper or DEVMODE counts as a
// refusal, which sends callers to their fallback where they have one.
bool SetCoreOption(IPrintCoreHelper* helper, DEVMODEW* devmode, const char* feature, const char* option) {
  if (!helper || !devmode) return false;
  const PRINT_FEATURE_OPTION pair{feature, option};
  DWORD written = 0, result = 0;
  return SUCCEEDED(helper->SetOptions(devmode, static_cast<DWORD>(devmode->dmSize) + devmode->dmDriverExtra, TRUE,
                                      &pair, 1, &written, &result));
}

// A failed lookup and an attribute without values both come back as an empty string, so callers
// test one thing only. Further values are ignored.
std::string FirstValue(CDMLiteAccess& reader, const std::string& feature, const std::string& attribute) {
  std::vector<std::string> values;
  if (reader.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return {};
  return values[0];
}

std::string FirstOptionValue(CDMLiteAccess& reader, const std::string& feature, const std::string& option,
                             const std::string& attribute) {
  std::vector<std::string> values;
  if (reader.GetOptionAttributeValues(feature, option, attribute, values) != S_OK || values.empty()) return {};
  return values[0];
}

// Leaves *number alone when the option has no "*DdmMap:" value; callers that start it at 0 must go
// by the result, not by the number, since 0 is also a valid map value.
bool DdmMapNumber(CDMLiteAccess& reader, const std::string& feature, const std::string& option, DWORD* number) {
  const std::string text = FirstOptionValue(reader, feature, option, "*DdmMap:");
  return !text.empty() && ParseUIntAuto(text.c_str(), number);
}

// The customization answers, asked of the description the reader serves.
class Customization {
 public:
  explicit Customization(CDeviceDescription_PlugIn* description) : access_(description), info_(&access_) {}
  // A customized default counts on first use; later only a locked one.
  bool IsCustomizedForSync(const std::string& feature, bool first_use) const {
    return first_use ? info_.HasCustomDefault(feature) : info_.IsNotChange(feature);
  }
  bool DefaultOption(const std::string& feature, std::string& option) const {
    return info_.GetDefaultOption(feature, option);
  }

 private:
  // info_ keeps a pointer to access_, so access_ has to stay declared first: members are built in
  // this order and destroyed in reverse.
  CDXDAccess access_;
  CCustomizeInfo info_;
};

// Pushes the package's default for one feature into the core, and returns true also when there is
// nothing to push. The core is asked first, in its own keywords; only if it refuses is the value
// written through the reader. `feature` is taken by value because it may be renamed on the way.
bool PushCustomizedOption(CDMLiteAccess& reader, const Customization& custom, std::string feature,
                          IPrintCoreHelper* helper, bool first_use, bool postscript_mode) {
  const bool postscript = IsPostScript();
  if (!postscript && feature == "InputBin") feature = "DefaultSource";
  if (!custom.IsCustomizedForSync(feature, first_use)) return true;
  std::string option;
  if (!custom.DefaultOption(feature, option)) return false;
  const char* map = postscript ? "*PPDKeywordMap:" : "*GPDKeywordMap:";
  std::string core_feature = FirstValue(reader, feature, map);
  std::string core_option = FirstOptionValue(reader, feature, option, map);
  if (postscript) {
    // The core takes the pages per sheet as a number, not as a name: an option whose "*DdmMap:" is
    // 2 is sent as "%PagePerSheet" = "2".
    if (feature == "MultipleUp") {
      core_feature = "%PagePerSheet";
      DWORD number = 0;
      core_option = DdmMapNumber(reader, feature, option, &number) ? std::to_string(number) : std::string();
    } else if (feature == "InputBin") {
      core_feature = "InputSlot";
    }
    // A PostScript option without a keyword of its own is sent under the description's name. On
    // the PCL side an empty keyword stays empty.
    if (core_option.empty()) core_option = option;
  }
  DEVMODEW* devmode = reader.GetPublicDevmode();
  if (SetCoreOption(helper, devmode, core_feature.c_str(), core_option.c_str())) return true;
  // The fallback for the bin wants the number, so the option name is replaced by its "*DdmMap:"
  // value; without a map the name is kept. Only the PCL side gets here, because PostScript has
  // already renamed this feature to "InputSlot".
  if (core_feature == "InputBin") {
    DWORD number = 0;
    if (DdmMapNumber(reader, feature, option, &number)) option = std::to_string(number);
  }
  // No second way exists for these: a refusal by the core is final for the paper type, the
  // PostScript tray and everything from the PostScript list.
  if (feature == "PaperType" || core_feature == "InputSlot") return false;
  if (postscript_mode) return false;
  return reader.SetValue(feature, option) == S_OK;
}

// Works from the value now set, not from the package's default, and writes the same figure to both
// axes: "dpi600" gives PrintQuality 600 and YResolution 600. "Auto" leaves both as they are, and a
// name outside the list is a failure. The two writes are made before either result is tested, so
// one failing does not skip the other.
bool PushCustomizedResolution(CDMLiteAccess& reader, const Customization& custom, bool first_use) {
  const bool postscript = IsPostScript();
  const std::string feature = postscript ? "Resolution" : "DriverResolution";
  std::string value;
  if (!custom.IsCustomizedForSync(feature, first_use) || reader.GetValue(feature, value) != S_OK) return true;
  LONG dpi = 0;
  if (postscript) {
    if (value == "DPI600") dpi = 600;
    else if (value == "DPI1200") dpi = 1200;
    else return false;
  } else {
    if (value == "Auto") return true;
    if (value == "dpi200") dpi = 200;
    else if (value == "dpi300") dpi = 300;
    else if (value == "dpi600") dpi = 600;
    else if (value == "dpi1200") dpi = 1200;
    else return false;
  }
  const bool quality = reader.SetIntValue("PrintQuality", dpi) == S_OK;
  const bool y = reader.SetIntValue("YResolution", dpi) == S_OK;
  return quality && y;
}

bool PushCustomizedOptions(CDMLiteAccess& reader, IDeviceModelMgr* manager, const Customization& custom,
                           IPrintCoreHelper* helper, bool first_use) {
  // A new default takes the whole first list. On later merges the short list is enough, and there
  // IsCustomizedForSync lets through only locked features, so a user's own choice survives unless
  // the package forbids changing it.
  static const char* const kFirstUse[] = {"PaperSize", "PaperType",    "Resolution", "Duplex",   "Collate",
                                          "Orientation", "ColorMode",  "InputBin",   "AppZoomValue", "TTOption",
                                          "Copies",    "ICMMethod",    "ICMIntent"};
  static const char* const kLater[] = {"InputBin", "ColorMode", "TTOption", "PaperType"};
  static const char* const kPostScript[] = {"MetafileSpool", "MirroringImage", "NegativeImage", "Orientation",
                                            "OutputPSFormat", "OutputPSLevel", "PageOrder",     "MultipleUp",
                                            "PSErrorHandler", "TTDownloadFormat", "ImageOrder"};
  // `ok &=` does not short-circuit: a feature that fails marks the result but the following ones
  // are still pushed.
  bool ok = true;
  if (first_use)
    for (const char* feature : kFirstUse) ok &= PushCustomizedOption(reader, custom, feature, helper, true, false);
  else
    for (const char* feature : kLater) ok &= PushCustomizedOption(reader, custom, feature, helper, false, false);
  if (!IsPostScript()) {
    ok &= PushCustomizedResolution(reader, custom, first_use);
    if (custom.IsCustomizedForSync("TrueTypeFont", first_use)) ok &= CModifyDevmode(manager).SyncTrueTypePair("TTOption");
  } else {
    for (const char* feature : kPostScript)
      ok &= PushCustomizedOption(reader, custom, feature, helper, first_use, true);
    ok &= PushCustomizedResolution(reader, custom, first_use);
  }
  return ok;
}

// When the application is to choose the tray, the package's bin default has to be in the core's
// own "InputBin" for the application to start from it. With another selection method, or a bin
// that is not customized, this is a success without a change. If the core refuses, the bin's
// "*DdmMap:" number is written instead.
bool PushApplicationTray(DEVMODEW* devmode, CDMLiteAccess& reader, const Customization& custom,
                         IPrintCoreHelper* helper, bool first_use) {
  if (IsPostScript()) return true;
  std::string method, option;
  if (reader.GetValue("PaperTraySelectionMethod", method) != S_OK || method != "Application") return true;
  if (!custom.IsCustomizedForSync("InputBin", first_use) || !custom.DefaultOption("InputBin", option)) return true;
  if (SetCoreOption(helper, devmode, "InputBin", option.c_str())) return true;
  DWORD number = 0;
  if (!DdmMapNumber(reader, "InputBin", option, &number)) return false;
  return reader.SetIntValue("InputBin", static_cast<LONG>(number)) == S_OK;
}

// The pre-configured duplex of the ".cfg" file, in the core's words.
HRESULT ApplyPreConfigDuplex(IPrintCoreHelper* helper, DEVMODEW* devmode, HANDLE printer) {
  CPreConfigInfo preconfig(printer, u"");
  std::string duplex;
  if (!preconfig.GetDefaultOption("Duplex", duplex) || duplex == "None") return S_OK;
  const bool postscript = IsPostScript();
  const char* mapped = nullptr;
  if (duplex == "DuplexLongEdge") mapped = postscript ? "DuplexNoTumble" : "VERTICAL";
  else if (duplex == "DuplexShortEdge") mapped = postscript ? "DuplexTumble" : "HORIZONTAL";
  else return E_FAIL;
  return SetCoreOption(helper, devmode, "Duplex", mapped) ? S_OK : E_FAIL;
}

// A PCL printer whose TrueType handling neither the package nor the
// pre-configuration decides prints TrueType as the region's fonts need.
void ApplyPreConfigTrueType(CDMLiteAccess& reader, const Customization& custom, HANDLE printer, bool first_use) {
  // The description language is a temporary setting the reader does not
  // reach; in a DEVMODE just made it is its default.
  std::string pdl, ignored;
  if (reader.GetValue("PDLKind", pdl) != S_OK) {
    std::vector<std::string> defaults;
    if (reader.GetFeatureAttributeValues("PDLKind", "*DefaultOption:", defaults) == S_OK) pdl = defaults.front();
  }
  if (pdl != "PCL") return;
  if (reader.IsCustomizedDriver() && custom.IsCustomizedForSync("TrueTypeFont", first_use)) return;
  CPreConfigInfo preconfig(printer, u"");
  // Only the presence of an entry matters here; its value is dropped. Either kind, default or
  // enforced, means the decision was made elsewhere.
  if (preconfig.GetDefaultOption("TrueTypeFont", ignored) || preconfig.GetEnforcedOption("TrueTypeFont", ignored))
    return;
  reader.SetValue("TTOption", IsBitmapFontRegion() ? "Bitmap" : "SubDev");
}

// Whether the ".cfg" file's emulation is asked for: the feature's value in
// the part, or its default when the part holds none.
bool IsDevmodeEmulationOn(CDeviceModel_PlugIn& model) {
  PCSTR value = nullptr;
  if (model.GetOption("DevmodeEmulation", &value) == S_OK && value) return std::strcmp(value, "On") == 0;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // The attribute arrives as bytes with a size, and need not end in a zero; strnlen below keeps
  // the read inside `size`. A missing or non-text default counts as off.
  if (model.GetFeatureAttribute("DevmodeEmulation", "DefaultOption", &type, &data, &size) != S_OK || !data ||
      type != kADT_ASCII)
    return false;
  return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)) == "On";
}

// Resolution merge 0: the resolution stays the printer's, from the user's
// default DEVMODE.
HRESULT ApplyEmulatedResolution(const DmeSettings* dme, HANDLE printer, DEVMODEW* out) {
  SHORT merge = 0;
  if (DmeGetGroupMerge(dme, kDmeResolution, &merge) != 1) return E_FAIL;
  if (merge != 0) return S_OK;
  DWORD needed = 0;
  // The first call only asks for the size and is expected to fail; zero afterwards means the
  // printer could not be queried at all. The DEVMODE that the second call points to lies inside
  // `buffer`, so it must be used before this function returns.
  GetPrinterW(printer, 9, nullptr, 0, &needed);
  if (needed == 0) return E_FAIL;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 9, buffer.data(), needed, &needed)) return E_FAIL;
  const auto* info = reinterpret_cast<const PRINTER_INFO_9W*>(buffer.data());
  // A user without a default DEVMODE of their own gives null here; the output then keeps its
  // resolution and the step still succeeds.
  if (info->pDevMode) {
    out->dmPrintQuality = info->pDevMode->dmPrintQuality;
    out->dmYResolution = info->pDevMode->dmYResolution;
  }
  return S_OK;
}

// The application's colour decides the output colour by the colour mode.
HRESULT ApplyEmulatedColor(const DmeSettings* dme, CDeviceModel_PlugIn& model, const DEVMODEW* in) {
  // Mode 0, the built-in value, switches this step off. With mode 2 a colour job gives "Auto",
  // with another mode "Color"; a job that is not colour gives "Gray" in each of them.
  const SHORT mode = dme->groups[kDmeColor].mode;
  if (mode == 0 || !in) return S_OK;
  const char* color = in->dmColor == DMCOLOR_COLOR ? (mode == 2 ? "Auto" : "Color") : "Gray";
  DWORD result = 0;
  return SUCCEEDED(model.SetOption(FeatureOptionPair{"OutputColor", color}, &result)) ? S_OK : E_FAIL;
}

// The application's media number chooses the bypass tray's paper type.
HRESULT ApplyEmulatedMediaType(const DmeSettings* dme, CDeviceModel_PlugIn& model, const DEVMODEW* out) {
  // `out` must already have passed through DmeMapDevmodeValues, because the comparison below is
  // made in the driver's media numbers.
  SHORT merge = 0;
  if (DmeGetGroupMerge(dme, kDmeMedia, &merge) != 1) return E_FAIL;
  if (merge == 0) return S_OK;
  PCSTR* options = nullptr;
  DWORD count = 0;
  if (model.EnumOptions("BypassPaperType", &options, &count) != S_OK || !options) return E_FAIL;
  // The names stay the description's; the list is copied before the model
  // is changed.
  const std::vector<std::string> names(options, options + count);
  for (const std::string& option : names) {
    DWORD type = 0, size = 0, number = 0;
    PBYTE data = nullptr;
    // The driver's media numbers start at 513 and the map values at 0. With the built-in system
    // table an application's media 1 has become 513, so the option whose "*DdmMap:" is 0 is
    // chosen. Options without a readable number are passed over, the first match wins, and no
    // match leaves the paper type alone.
    if (model.GetOptionAttribute("BypassPaperType", option.c_str(), "*DdmMap:", &type, &data, &size) != S_OK ||
        !data || type != kADT_ASCII ||
        !ParseUIntAuto(std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)).c_str(),
                       &number) ||
        number + 513 != out->dmMediaType)
      continue;
    DWORD result = 0;
    return SUCCEEDED(model.SetOption(FeatureOptionPair{"BypassPaperType", option.c_str()}, &result)) ? S_OK : E_FAIL;
  }
  return S_OK;
}

}  // namespace

// Runs in layers, and later ones win: region paper and pre-configuration first, then the package's
// customized defaults, then the steps that bring flags in line with the result. Moving the package
// step up would let the plain Letter or A4 default overwrite a customized paper size.
void CDevmodeHandler::SyncPublicDevmode(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers) {
  if (!devmode || !part) return;
  CDMLiteAccess* reader = Reader(devmode, part, helpers, true);
  if (!reader) return;
  auto* header = reinterpret_cast<PrivateDevmode*>(part);
  const bool postscript = IsPostScript();
  IPrintCoreHelper* helper = helpers.Any();
  // Read once at the start, since the flag in the part is cleared at the end and each step in
  // between needs the same answer. The early returns above leave it set, so the first-use work is
  // then still due on a later call.
  const bool first_use = header->first_use != 0;
  Customization custom(description_);
  if (first_use) {
    SetCoreOption(helper, devmode, postscript ? "PageSize" : "PaperSize", header->letter_region ? "Letter" : "A4");
    ApplyPreConfigDuplex(helper, devmode, printer_);
    ApplyPreConfigTrueType(*reader, custom, printer_, true);
    if (postscript) SetCoreOption(helper, devmode, "%MetafileSpooling", "False");
    else devmode->dmICMIntent = 1;
  }
  if (reader->IsCustomizedDriver()) {
    // Pushing options may touch dmFields as a side effect. Putting the saved value back keeps the
    // set of fields marked as valid the way the merge left it, while the values themselves stay
    // changed.
    const DWORD fields = devmode->dmFields;
    PushCustomizedOptions(*reader, SyncManager(devmode, part, helpers), custom, helper, first_use);
    if (!postscript) PushApplicationTray(devmode, *reader, custom, helper, first_use);
    devmode->dmFields = fields;
  }
  CModifyDevmode modify(SyncManager(devmode, part, helpers));
  if (!postscript) {
    modify.SyncIcmMethod();
    modify.SyncZoomFlag();
  } else {
    modify.SyncCollateFlag(helper, printer_);
  }
  header->first_use = 0;
}

// The later-merge counterpart of SyncPublicDevmode: `first_use` is false throughout, so only
// locked defaults reach the core. It ends early only when the package is known not to be
// customized; if that could not be determined, the reader over this DEVMODE decides.
bool CDevmodeHandler::SyncCoreOptions(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers) {
  if (!EnsureDescription()) return false;
  CDXDAccess access(description_);
  bool determined = false;
  const bool customized = CDriverCustomizeInfo(&access, printer_).IsCustomized(&determined);
  if (determined && !customized) return false;
  CDMLiteAccess* reader = Reader(devmode, part, helpers, false);
  if (!reader || !reader->IsCustomizedDriver()) return customized;
  Customization custom(description_);
  bool ok = PushCustomizedOptions(*reader, SyncManager(devmode, part, helpers), custom, helpers.Any(), false);
  if (!IsPostScript()) ok = PushApplicationTray(devmode, *reader, custom, helpers.Any(), false);
  return ok;
}

// Covers printer-wide settings, as opposed to those of a DEVMODE, and only for PostScript. Any
// customized default counts, locked or not, because the check is made as for a first use. Having
// nothing to apply is reported as true.
bool CDevmodeHandler::ApplyCustomizedPrinterDefaults(IDeviceModelMgr* manager) {
  if (!IsPostScript() || !manager || !EnsureDescription()) return true;
  CDXDAccess access(description_);
  if (!CDriverCustomizeInfo(&access, printer_).IsCustomized()) return true;
  static const char* const kPrinterFeatures[] = {
      "AddEuro",      "SendCtrlDAfter", "SendCtrlDBefore",      "ConvertGraphicsTrueGray",
      "InstalledMemory", "JobTimeOut",  "MaxFontSizeAsBitmap",  "MinFontSizeAsOutline",
      "OutputProtocol", "UsedPSMemory", "ConvertTextTrueGray", "WaitTimeOut"};
  Customization custom(description_);
  bool ok = true;
  for (const char* feature : kPrinterFeatures) {
    std::string option;
    if (!custom.IsCustomizedForSync(feature, true) || !custom.DefaultOption(feature, option)) continue;
    ok = manager->SetValue(feature, option) == S_OK;
  }
  return ok;
}

HRESULT CDevmodeHandler::ApplyDevmodeEmulation(OEMDMPARAM* param) {
  if (!param) return E_FAIL;
  // The section flag needs its own test: DmeOpen also returns settings for a file without the
  // section, and those hold built-in values that would otherwise be applied.
  if (!dme_ || !dme_->has_section) return S_OK;
  DEVMODEW* out = param->pPublicDMOut;
  BYTE* part = static_cast<BYTE*>(param->pOEMDMOut);
  if (!out || !EnsureDescription()) return S_OK;
  // A part without the signature measures 0, and one shorter than the header cannot be read as
  // settings; both skip the emulation without an error.
  const DWORD size = PartSize(part);
  if (size < kPrivateDevmodeHeaderSize) return S_OK;
  // The plug-in's settings of the merged part, as the printer has them.
  CPrivateDevmodeContext context(part, size);
  CDeviceModel_PlugIn model(description_, &context, printer_);
  model.LoadSettings(printer_, 0);
  if (!IsDevmodeEmulationOn(model)) return S_OK;
  // The order matters. Values are translated into driver numbers first, then the field flags are
  // worked out, and the media step at the end depends on both: it reads the translated number and
  // runs only if DM_MEDIATYPE survived. With the built-in media merge of 0 that flag is cleared,
  // so the step is skipped.
  if (DmeMapDevmodeValues(dme_, out) != 1) return E_FAIL;
  DWORD fields = 0;
  if (DmeApplyFields(dme_, out->dmFields, out->dmCollate, &fields) != 1) return E_FAIL;
  out->dmFields = fields;
  HRESULT result = ApplyEmulatedResolution(dme_, printer_, out);
  if (result != S_OK) return result;
  result = ApplyEmulatedColor(dme_, model, param->pPublicDMIn);
  if (out->dmFields & DM_MEDIATYPE) {
    const HRESULT media = ApplyEmulatedMediaType(dme_, model, out);
    if (media != S_OK) return media;
    result = media;
  }
  return result;
}

}  // namespace Kvpf
