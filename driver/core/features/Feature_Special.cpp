// The features with behaviour of their own, and the factory's choice of them.
#include "features/Feature_Special.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <algorithm>

#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "features/FeatureReads.h"
#include "features/MacroEvaluation.h"
#include "layout/ResourceHandler.h"
#include "model/DeviceModelContainer.h"
#include "model/IDeviceModelMgr.h"
#include "paper/PaperInfo.h"
#include "pal/com.h"
#include "pal/ddi.h"
#include "pal/devmode.h"
#include "pal/errors.h"
#include "pal/printdriver.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "settings/PreConfigInfo.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Supplies the features whose options, defaults or texts are worked out instead of simply stored.
// MakeSpecialFeature picks the class by keyword; each class overrides the calls it has to change
// and hands the rest to CFeature_PlugIn. Defaults are asked for through the attribute
// "DefaultOption" and computed from the pre-configuration, the locale or other settings read
// through the manager. Answers are pointers to static texts or to members of the feature, so they
// last no longer than the feature and may change with the next computation. Some getters also
// write, to bring two linked settings or two stores back into step.
HANDLE PrinterOf(IDeviceModelMgr* mgr) {
  return mgr ? mgr->GetPrinterHandle() : nullptr;
}

// The pre-configuration's default option of a feature, else its enforced one.
bool PreConfigChoice(IDeviceModelMgr* mgr, const std::string& feature, std::string& out) {
  CPreConfigInfo preconfig(PrinterOf(mgr), u"");
  // The enforced option is looked up only if there is no default. If both fail the result is false
  // and the caller falls back on a choice of its own.
  return preconfig.GetDefaultOption(feature, out) || preconfig.GetEnforcedOption(feature, out);
}

// The order matters: GetOSVersionClass numbers these from 1, and the class minus 1 is the index.
constexpr PCSTR kOSTypes[] = {"Windows2000", "WindowsXP", "Windows2003", "WindowsVista", "Windows10OrLater"};
constexpr PCSTR kCPUTypes[] = {"Intelx86", "AMD64"};
// Not constexpr like the tables above, because GetOptions hands the array itself out through a
// pointer to non-const elements.
PCSTR kPluginTypes[] = {"PScript", "UniDrv"};

}  // namespace

// ---------------------------------------------------------------- system features

HRESULT CFeature_System::GetCurrentOptionRaw(PCSTR* option) {
  // A current option is derived from the system, not from a DEVMODE, so the null DEVMODE is enough
  // for the overrides in this document.
  return GetCurrentOptionInRaw(nullptr, 0, option);
}

HRESULT CFeature_System::GetOptionAttribute(PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*, DWORD) {
  // System features carry no attributes and cannot be set; these four calls refuse whatever they
  // are given.
  return E_FAIL;
}

HRESULT CFeature_System::GetFeatureAttribute(PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::SetOptionInRaw(DEVMODEW*, DWORD, BOOL, const FeatureOptionPair*, DWORD, DWORD*, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::SetCurrentOptionRaw(PCSTR, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_OSType::LoadOptions(std::vector<PCSTR>& out) {
  // The list holds pointers to static texts, so nobody has to free them.
  out.assign(std::begin(kOSTypes), std::end(kOSTypes));
  return S_OK;
}

HRESULT CFeature_OSType::GetCurrentOptionInRaw(const DEVMODEW*, DWORD, PCSTR* option) {
  if (!option) return E_INVALIDARG;
  const int version = GetOSVersionClass();
  // Guards the table index. Class 4 gives "WindowsVista"; 0 or 6 fails and leaves the caller's
  // pointer alone.
  if (version < 1 || version > 5) return E_FAIL;
  *option = kOSTypes[version - 1];
  return S_OK;
}

HRESULT CFeature_CPUType::LoadOptions(std::vector<PCSTR>& out) {
  out.assign(std::begin(kCPUTypes), std::end(kCPUTypes));
  return S_OK;
}

HRESULT CFeature_CPUType::GetCurrentOptionInRaw(const DEVMODEW*, DWORD, PCSTR* option) {
  if (!option) return E_INVALIDARG;
  // The machine's own architecture, not the one a 32-bit process is shown.
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  if (info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL) {
    *option = kCPUTypes[0];
  } else if (info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64) {
    *option = kCPUTypes[1];
  } else {
    // Any other architecture, ARM64 for instance, has no option here.
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CFeature_PluginType::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  // The caller receives the static table itself and must neither free nor change it. The count has
  // to follow the length of kPluginTypes.
  if (!options || !count) return E_INVALIDARG;
  *options = kPluginTypes;
  *count = 2;
  return S_OK;
}

HRESULT CFeature_PluginType::GetCurrentOptionInRaw(const DEVMODEW*, DWORD, PCSTR* option) {
  // Without a model container the answer is "PScript"; only a GPD model gives "UniDrv".
  if (!option) return E_INVALIDARG;
  *option = models_ && models_->IsGpd() ? kPluginTypes[1] : kPluginTypes[0];
  return S_OK;
}

// ---------------------------------------------------------------- accounting

bool IsAccountingToolInstalled() {
  static constexpr CLSID kTool = {0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
  static constexpr IID kToolInterface = {
      0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};
  // A thread that has already initialised COM the same way gets S_FALSE, which is a success too,
  // so the CoUninitialize below balances each call that gets past this line.
  if (FAILED(CoInitialize(nullptr))) return false;
  void* instance = nullptr;
  // The test is a real creation: the in-process server must load and offer this interface, so a
  // mere registry entry is not enough.
  const bool installed =
      SUCCEEDED(CoCreateInstance(kTool, nullptr, CLSCTX_INPROC_SERVER, kToolInterface, &instance)) && instance;
  // Must come before CoUninitialize, which may unload the server's DLL.
  if (instance) static_cast<IUnknown*>(instance)->Release();
  CoUninitialize();
  return installed;
}

HRESULT CFeature_AccountingSystem::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // The base supplies the type and the result; below only data and size are exchanged.
  HRESULT hr = CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  std::string set;
  // The base default stands in two cases: the feature set cannot be read, or it is "KV" and the
  // tool is installed. The tool is looked for only with "KV", which spares the COM start for every
  // other set.
  if (KeywordEquals(name, "DefaultOption") && ReadSettingOk(manager_, "pfsst_FeatureSet", set) &&
      !(set == "KV" && IsAccountingToolInstalled())) {
    if (data) *data = reinterpret_cast<PBYTE>(standard_.data());
    if (size) *size = 9;
  }
  return hr;
}

// ---------------------------------------------------------------- LOGFONT

namespace {

bool AllZeroBytes(const void* data, DWORD size) {
  const BYTE* b = static_cast<const BYTE*>(data);
  // A size of 0 counts as all zero.
  return std::all_of(b, b + size, [](BYTE v) { return v == 0; });
}

// An empty option text, or one of zeros only, is the all-zero structure.
bool IsZeroText(PCSTR text) {
  // "", "0" and "0000" qualify, "0A" does not. The null test has to come first, because strlen
  // needs a text.
  return !text || std::all_of(text, text + std::strlen(text), [](char c) { return c == '0'; });
}

}  // namespace

CFeature_LogFont::CFeature_LogFont(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                                   const DxdNodeHandle& entry, BYTE need_option_update)
    : CFeature_PlugIn(manager, models, keyword, entry, need_option_update) {
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  // Without a manager or description the handler starts from an empty folder name.
  resources_ = std::make_unique<CResourceHandler>(description ? description->GetDescriptionFolder() : u"");
}

CFeature_LogFont::~CFeature_LogFont() = default;

void CFeature_LogFont::BuildDefault() {
  // Built once, on first need. Pointers to default_font_ and default_text_ are handed out, so the
  // contents must not change after that.
  if (built_) return;
  built_ = true;
  CDeviceDescription_PlugIn* description = manager_ ? manager_->GetDescription() : nullptr;
  std::u16string charset, face;
  // The charset and the face name come from the resources, so the default font can differ between
  // descriptions.
  resources_->LoadDefaultString(description, 21090, charset);
  resources_->LoadDefaultString(description, 50109, face);
  LOGFONTW font{};
  // The byte copies in this class take kLogFontSize for the whole structure; a layout of another
  // size would cut or overrun them.
  static_assert(sizeof(LOGFONTW) == kLogFontSize);
  font.lfHeight = 72;
  font.lfWeight = 400;
  DWORD set = 0;
  // Text that is no number gives charset 0; a larger number keeps only its low byte.
  font.lfCharSet = ParseUInt(WideToUtf8(charset).c_str(), &set) ? static_cast<BYTE>(set) : 0;
  font.lfQuality = 2;
  // At most 31 of the 32 characters are filled, so the zero from the initialisation remains as the
  // terminator.
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), font.lfFaceName);
  std::memcpy(default_font_, &font, kLogFontSize);
  // The same bytes in two forms: the binary one for values and the attribute, this text for option
  // names.
  default_text_ = BytesToHexString(default_font_, kLogFontSize);
}

HRESULT CFeature_LogFont::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // Only the default is special here; any other attribute is the base's to answer.
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  BuildDefault();
  if (type) *type = kADT_BINARY;
  if (data) *data = default_font_;
  if (size) *size = kLogFontSize;
  return S_OK;
}

HRESULT CFeature_LogFont::GetValueRaw(void* buffer, DWORD* size) {
  // Remembered now, because the base call may replace *size with the length of the value.
  const DWORD capacity = size ? *size : 0;
  HRESULT hr = CFeature_PlugIn::GetValueRaw(buffer, size);
  // A stored value of zeros means that no font was chosen yet, so the reader gets the default
  // instead. An empty value counts as zeros too.
  if (SUCCEEDED(hr) && buffer && size && *size <= kLogFontSize && AllZeroBytes(buffer, *size)) {
    BuildDefault();
    // The default goes only as far as the caller's buffer reaches.
    std::memcpy(buffer, default_font_, std::min<DWORD>(capacity, kLogFontSize));
  }
  return hr;
}

HRESULT CFeature_LogFont::GetCurrentOptionRaw(PCSTR* option) {
  HRESULT hr = CFeature_PlugIn::GetCurrentOptionRaw(option);
  // The text form of the same rule: a zero option is shown as the default font, and the stored
  // setting is not rewritten here.
  if (SUCCEEDED(hr) && option && IsZeroText(*option)) {
    BuildDefault();
    *option = default_text_.c_str();
  }
  return hr;
}

HRESULT CFeature_LogFont::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  HRESULT hr = CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option);
  // As above, for the option held in a given DEVMODE; the DEVMODE itself is left as it is.
  if (SUCCEEDED(hr) && option && IsZeroText(*option)) {
    BuildDefault();
    *option = default_text_.c_str();
  }
  return hr;
}

HRESULT CFeature_LogFont::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  // On the way in, a zero text is replaced before it is stored, so the base is given a usable
  // font.
  if (IsZeroText(option)) {
    BuildDefault();
    option = default_text_.c_str();
  }
  return CFeature_PlugIn::SetCurrentOptionRaw(option, result);
}

HRESULT CFeature_LogFont::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                         DWORD count, DWORD* written, DWORD* result) {
  // Only the first pair is looked at; later pairs pass through unchanged.
  if (pairs && count && IsZeroText(pairs[0].pszOption)) {
    BuildDefault();
    // The caller's pairs are const, so the change is made in a copy that lives until the base call
    // returns. The option text itself belongs to the feature.
    std::vector<FeatureOptionPair> copy(pairs, pairs + count);
    copy[0].pszOption = default_text_.c_str();
    return CFeature_PlugIn::SetOptionInRaw(devmode, size, resolve, copy.data(), count, written, result);
  }
  return CFeature_PlugIn::SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
}

HRESULT CFeature_LogFont::SetValueRaw(const void* data, DWORD size) {
  // A larger block is passed on untouched, which also keeps the read of default_font_ below within
  // its kLogFontSize bytes.
  if (data && size <= kLogFontSize && AllZeroBytes(data, size)) {
    BuildDefault();
    // The caller's size is kept: 40 zero bytes are replaced by the first 40 bytes of the default.
    return CFeature_PlugIn::SetValueRaw(default_font_, size);
  }
  return CFeature_PlugIn::SetValueRaw(data, size);
}

// ---------------------------------------------------------------- forms folder

HRESULT CFeature_FormFolder::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // Built on the first request and then kept, which also keeps the returned pointer valid. While
  // the result is empty, each request tries again.
  if (folder_.empty()) {
    CDocumentsFolderPath path(manager_ ? manager_->GetDescription() : nullptr, 26105);
    folder_ = WideToUtf8(BuildCommonDocumentsPath(path));
  }
  return AnswerText(folder_, type, data, size);
}

// ---------------------------------------------------------------- special-pages summary

CFeature_SpecialPageSummary::CFeature_SpecialPageSummary(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                         const char* keyword, const DxdNodeHandle& entry)
    : CFeature_PlugIn(manager, models, keyword, entry, 0) {
  DWORD size = 0;
  std::string type;
  // The element count is the second word of the data type. A value of the form "NAME(4096)" splits
  // into "NAME" and "4096" and gives a buffer of 4096 bytes.
  if (manager && CDXDAccess(manager->GetDescription()).GetNthValueText(&entry, "*DataType:", 0, type)) {
    std::vector<std::string> tokens;
    std::string token;
    // The added space closes the last word, which would otherwise be lost when the value ends
    // without a separator.
    for (char c : type + " ") {
      if (std::strchr(" \t\r\n(,)", c)) {
        if (!token.empty()) tokens.push_back(token);
        token.clear();
      } else {
        token.push_back(c);
      }
    }
    // A missing or unreadable count stays 0 and leads to the fallback size below.
    if (tokens.size() >= 2 && !ParseUInt(tokens[1].c_str(), &size)) size = 0;
  }
  // The stores keep at most 0xFFFF elements of a feature: a larger count is
  // no summary they could hold, and no reason to allocate gigabytes.
  if (size > 0xFFFF) size = 0;
  // No usable count means 8283 bytes: a declared 70000 is first set to 0 and ends up here as well.
  // The buffer is all zeros, and that is the default value.
  buffer_.assign(size ? size : 8283, 0);
}

HRESULT CFeature_SpecialPageSummary::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // The zero-filled buffer itself is the answer, so the pointer is good while the feature lives.
  if (type) *type = kADT_BINARY;
  if (data) *data = buffer_.data();
  if (size) *size = BufferSize();
  return S_OK;
}

// ---------------------------------------------------------------- input bin

bool CFeature_InputBin::FollowsSlot() const {
  // Bin and slot are tied together only for a model that is not GPD and whose container has a
  // model at index 1. Everywhere else the class behaves like its base.
  return manager_ && models_ && !models_->IsGpd() && models_->GetModel(1);
}

PCSTR CFeature_InputBin::BinOfSlot(const std::string& slot) {
  // Call only after FollowsSlot has held, because manager_ is used without a test. The result
  // points to a key of option_map_ and lasts as long as that entry.
  std::vector<std::string> excluded;
  // Bins named by this constraint macro must not be chosen on the user's behalf, even if they map
  // to the slot.
  EvaluateConstraintMacro(manager_->GetDescription(), manager_, "@CM_InputBin_CannotSelectWhen_HCFTray", "InputBin",
                          excluded);
  for (const auto& [bin, core] : option_map_)
    if (core == slot && std::find(excluded.begin(), excluded.end(), bin) == excluded.end()) return bin.c_str();
  // No bin is left for the slot; both callers then move the slot to the bin instead.
  return nullptr;
}

HRESULT CFeature_InputBin::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  HRESULT hr = CFeature_PlugIn::SetCurrentOptionRaw(option, result);
  // If the bin was not stored, the slot must not move either.
  if (FAILED(hr) || !FollowsSlot()) return hr;
  std::string core;
  // A bin without a core name leaves the slot as it was. The bin has been stored by now, so the
  // outcome of this second write does not change the result.
  if (MapOptionName(option, core)) manager_->SetValue("InputSlot", core);
  return S_OK;
}

HRESULT CFeature_InputBin::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                          DWORD count, DWORD* written, DWORD* result) {
  HRESULT hr = CFeature_PlugIn::SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
  // Same order as above, but both writes go into the given DEVMODE, and only the first pair moves
  // the slot.
  if (FAILED(hr) || !FollowsSlot()) return hr;
  std::string core;
  if (pairs && count && MapOptionName(pairs[0].pszOption, core))
    manager_->SetOptionOfDevmode(devmode, size, "InputSlot", core.c_str());
  return S_OK;
}

HRESULT CFeature_InputBin::GetCurrentOptionRaw(PCSTR* option) {
  HRESULT hr = CFeature_PlugIn::GetCurrentOptionRaw(option);
  if (FAILED(hr) || !FollowsSlot() || !option) return hr;
  std::string slot, core;
  // Nothing to repair if the slot cannot be read, the bin has no core name, or the two agree
  // already.
  if (!ReadSettingOk(manager_, "InputSlot", slot) || !MapOptionName(*option, core) || core == slot) return S_OK;
  // On a mismatch the slot wins if a permitted bin maps to it. Say bin B1 maps to S1 and B2 to S2:
  // with B1 stored and the slot at S2, B2 is stored and returned. If B2 is excluded, the slot goes
  // back to S1.
  if (PCSTR bin = BinOfSlot(slot)) {
    DWORD result = 0;
    // The base is called by name, because this class's own setter would write the slot again.
    CFeature_PlugIn::SetCurrentOptionRaw(bin, &result);
    *option = bin;
  } else {
    manager_->SetValue("InputSlot", core);
  }
  return S_OK;
}

HRESULT CFeature_InputBin::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  HRESULT hr = CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option);
  // Unlike the plain getter this one needs a DEVMODE, as both sides are read from it and corrected
  // in it.
  if (FAILED(hr) || !FollowsSlot() || !option || !devmode) return hr;
  PCSTR slot_option = nullptr;
  std::string core;
  if (FAILED(manager_->GetOptionOfDevmode(devmode, size, "InputSlot", &slot_option)) || !slot_option ||
      !MapOptionName(*option, core) || core == slot_option)
    return S_OK;
  // The DEVMODE is the caller's to change: the bin or the slot is written back into it.
  auto* writable = const_cast<DEVMODEW*>(devmode);
  if (PCSTR bin = BinOfSlot(slot_option)) {
    FeatureOptionPair pair{"InputBin", bin};
    DWORD written = 0, result = 0;
    // Again the base version, so that only the bin changes and the slot stays as read.
    CFeature_PlugIn::SetOptionInRaw(writable, size, FALSE, &pair, 1, &written, &result);
    *option = bin;
  } else {
    manager_->SetOptionOfDevmode(writable, size, "InputSlot", core.c_str());
  }
  return S_OK;
}

// ---------------------------------------------------------------- warning display

HRESULT CFeature_WarningDisplaying::GetCurrentOptionRaw(PCSTR* option) {
  if (!option) return E_INVALIDARG;
  std::u16string id;
  // The printer's ID forms the names of two values under one shared key: the ID alone for the
  // choice, and the ID with "IsInitialized" for whether a choice was ever made.
  if (!GetPrinterID(PrinterOf(manager_), id)) return E_FAIL;
  const CCurrentUserRegAccess choices(kDontShowAgainKey);
  std::u16string text;
  // Once initialised, the mere presence of the ID value means "NotShow"; its content is not looked
  // at.
  if (choices.GetString(id + u"IsInitialized", text)) {
    *option = choices.GetString(id, text) ? "NotShow" : "Show";
    DWORD result = 0;
    // Brings the base's stored option in line with the registry. The base is called by name, since
    // the override below would write the registry again.
    CFeature_PlugIn::SetCurrentOptionRaw(*option, &result);
  } else {
    // No choice was made yet, so the feature's default option is the answer and nothing is stored.
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (SUCCEEDED(GetAttribute("DefaultOption", &type, &data, &size)) && data)
      *option = reinterpret_cast<PCSTR>(data);
  }
  return S_OK;
}

HRESULT CFeature_WarningDisplaying::GetCurrentOptionInRaw(const DEVMODEW*, DWORD, PCSTR* option) {
  // The choice is kept per user and printer, so the DEVMODE plays no part.
  return GetCurrentOptionRaw(option);
}

HRESULT CFeature_WarningDisplaying::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  std::u16string id, path;
  const HANDLE printer = PrinterOf(manager_);
  if (!option || !GetPrinterID(printer, id)) return E_FAIL;
  // Nothing is written for a printer whose own per-user key is not made yet.
  if (GetPrinterUserKeyPath(printer, path) && CCurrentUserRegAccess(path).KeyExists()) {
    const CCurrentUserRegAccess choices(kDontShowAgainKey);
    // Mirrors the getter: "Show" removes the value, any other option creates it.
    if (KeywordEquals(option, "Show"))
      choices.DeleteValue(id);
    else
      choices.SetString(id, u"no");
    // Without this mark the getter would take a missing value for "never chosen" and answer with
    // the default instead of "Show".
    std::u16string initialised;
    if (!choices.GetString(id + u"IsInitialized", initialised) || initialised != u"On")
      choices.SetString(id + u"IsInitialized", u"On");
  }
  // Reached even when the registry was left alone, so the base learns the option either way.
  return CFeature_PlugIn::SetCurrentOptionRaw(option, result);
}

HRESULT CFeature_WarningDisplaying::SetOptionInRaw(DEVMODEW*, DWORD, BOOL, const FeatureOptionPair* pairs,
                                                   DWORD count, DWORD*, DWORD* result) {
  if (!pairs || count == 0) return E_INVALIDARG;
  // Only the first pair counts.
  return SetCurrentOptionRaw(pairs[0].pszOption, result);
}

// ---------------------------------------------------------------- default source

HRESULT CFeature_DefaultSource::GetCurrentOptionRaw(PCSTR* option) {
  const DEVMODEW* devmode = manager_ ? manager_->GetPublicDevmode() : nullptr;
  // An application can ask for the form's own source in the public DEVMODE. No stored option
  // expresses that, so it is tested before the base is asked.
  if (option && devmode && devmode->dmDefaultSource == DMBIN_FORMSOURCE) {
    *option = form_source_;
    return S_OK;
  }
  return CFeature_PlugIn::GetCurrentOptionRaw(option);
}

HRESULT CFeature_DefaultSource::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  // A missing DEVMODE is replaced by the public one for this test only; the base below gets the
  // caller's argument unchanged.
  const DEVMODEW* dm = devmode ? devmode : (manager_ ? manager_->GetPublicDevmode() : nullptr);
  if (option && dm && dm->dmDefaultSource == DMBIN_FORMSOURCE) {
    *option = form_source_;
    return S_OK;
  }
  return CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option);
}

// ---------------------------------------------------------------- function settings

HRESULT CFeature_FunctionSettings::GetCurrentOptionRaw(PCSTR* option) {
  if (!option) return E_INVALIDARG;
  // A setting that cannot be read makes all three helpers false. is_not is therefore not the
  // opposite of is: on a device without the setting, neither holds.
  auto is = [&](const char* k, const char* v) {
    std::string value;
    return ReadSettingOk(manager_, k, value) && value == v;
  };
  auto is_not = [&](const char* k, const char* v) {
    std::string value;
    return ReadSettingOk(manager_, k, value) && value != v;
  };
  auto any = [&](const char* k, std::initializer_list<const char*> values) {
    std::string value;
    if (!ReadSettingOk(manager_, k, value)) return false;
    for (const char* v : values)
      if (value == v) return true;
    return false;
  };
  // Offset stacking is decided first because it has combined names. With offset and Z-fold on but
  // no punching, the answer is "FS_ZFold_Offset".
  const bool offset = is_not("OffsetStacking", "None");
  const bool punch = is_not("PunchHoleInMenu", "None");
  const bool zfold = is("ZFoldHalfSheet", "On");
  if (offset) {
    *option = punch && zfold ? "FS_ZFold_Punch_Offset" : punch ? "FS_Punch_Offset" : zfold ? "FS_ZFold_Offset"
                                                                                          : "FS_Offset";
    return S_OK;
  }
  // The order is the priority: with punching and stapling both on, "FS_Punch" is the answer. Every
  // condition is evaluated while the array is built, before the first match is sought.
  const std::pair<bool, PCSTR> rows[] = {
      {punch, "FS_Punch"},
      {is_not("StapleInMenu", "Off"), "FS_Staple"},
      {is("FoldingType", "BiFoldAndStapleMultiple"), "FS_SaddleStaple"},
      {any("FoldingType", {"BiFoldSingleInside", "BiFoldSingleOutside", "BiFoldSingle", "BiFoldMutiple"}),
       "FS_BiFold"},
      {any("FoldingType", {"CTriFoldSingleInside", "CTriFoldSingleOutside", "CTriFoldSingle", "ZTriFoldSingle",
                           "ZTriFoldSingleInside", "ZTriFoldSingleOutside"}),
       "FS_CFold"},
      {zfold, "FS_ZFold"},
      {(is("AddFrontCover", "On") && is("FrontCoverTray", "Interposer")) ||
           (is("AddBackCover", "On") && is("BackCoverTray", "Interposer")) ||
           (is("InsertSeparators", "On") && is("SeparatorTray", "Interposer")),
       "FS_Interposer"},
      {is_not("Stacker", "False"), "FS_HCStacker"},
  };
  *option = "FS_Default";
  // If no row holds, "FS_Default" set above remains.
  for (const auto& [holds, text] : rows) {
    if (holds) {
      *option = text;
      break;
    }
  }
  return S_OK;
}

// ---------------------------------------------------------------- TrueType fonts

PCSTR CFeature_TrueTypeFont::GetRegionalDefaultOption() {
  // One class serves two keywords whose options have different names, so the region's choice is
  // translated for each.
  const bool tt_option = KeywordEquals(keyword_, "TTOption");
  if (IsBitmapFontRegion()) return tt_option ? "Bitmap" : "UseTrueTypeFont";
  return tt_option ? "SubDev" : "UseTrueTypeFontReplacePrinterFont";
}

HRESULT CFeature_TrueTypeFont::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // The computed default applies to PCL only; if the kind cannot be read, the text is empty and
  // the base answers.
  if (!KeywordEquals(name, "DefaultOption") || ReadSetting(manager_, "PDLKind") != "PCL")
    return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // The pre-configuration names the choice under "TrueTypeFont" for both keywords.
  if (default_.empty() && !PreConfigChoice(manager_, "TrueTypeFont", default_)) default_ = GetRegionalDefaultOption();
  // default_ is filled once, so a later change of the pre-configuration does not show in this
  // object.
  return AnswerText(default_, type, data, size);
}

// ---------------------------------------------------------------- folding, booklet and crease

PCSTR CFeature_FoldingBookletFinishingCrease::GetComputedDefaultOption() {
  std::string trifold, booklet, trimmer;
  // All three settings must be readable and match; a single one missing gives the ordinary option.
  if (ReadSettingOk(manager_, "TriFoldOutputTray", trifold) && trifold == "False" &&
      ReadSettingOk(manager_, "BookletTray", booklet) && booklet == "False" &&
      ReadSettingOk(manager_, "TwosidedTrimmer", trimmer) && trimmer == "TrueWithCreaser")
    return "Crease";
  return "FoldingBookletFinishing";
}

HRESULT CFeature_FoldingBookletFinishingCrease::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data,
                                                                    DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // Computed anew on each request, because the trays and the trimmer can change. A pointer from an
  // earlier request should not be kept.
  default_ = GetComputedDefaultOption();
  return AnswerText(default_, type, data, size);
}

// ---------------------------------------------------------------- zoom

HRESULT CFeature_SpecifyZoomValue::GetCurrentOptionRaw(PCSTR* option) {
  // A null DEVMODE tells the shared code to fall back on the base's plain getter.
  return GetCurrentOptionInRaw(nullptr, 0, option);
}

HRESULT CFeature_SpecifyZoomValue::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  std::string zoom;
  // Only a readable "Off" leads to the computed scale; in any other case the stored zoom is the
  // answer.
  if (!ReadSettingOk(manager_, "ApplicationZoom", zoom) || zoom != "Off") {
    return devmode ? CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option)
                   : CFeature_PlugIn::GetCurrentOptionRaw(option);
  }
  if (!option) return E_INVALIDARG;
  std::string paper, output;
  if (!ReadSettingOk(manager_, "PaperSize", paper) || !ReadSettingOk(manager_, "OutputPaperSize", output)) return E_FAIL;
  // Four digits at most: a larger zoom is kept to 9999.
  const LONG percent = std::clamp<LONG>(GetFitScalePercent(manager_, paper, output), 0, 9999);
  // The text lives in the feature and is overwritten by the next computation.
  std::snprintf(zoom_, sizeof(zoom_), "%ld", static_cast<long>(percent));
  *option = zoom_;
  return S_OK;
}

// ---------------------------------------------------------------- independent scaling

HRESULT CFeature_IndependentScaling::GetCurrentOptionRaw(PCSTR* option) {
  return GetCurrentOptionInRaw(nullptr, 0, option);
}

HRESULT CFeature_IndependentScaling::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  // The pre-configuration is read on every call. Unless it lists the feature as "SHOW", the stored
  // option is hidden behind "Off", so a value saved earlier has no effect on readers of this
  // getter.
  CPreConfigInfo preconfig(PrinterOf(manager_), u"");
  auto it = preconfig.Display().find("IndependentScaling");
  if (it != preconfig.Display().end() && it->second == "SHOW")
    return devmode ? CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option)
                   : CFeature_PlugIn::GetCurrentOptionRaw(option);
  // Tested only here, because the branch above leaves the argument to the base.
  if (!option) return E_INVALIDARG;
  *option = "Off";
  return S_OK;
}

// ---------------------------------------------------------------- locale defaults

HRESULT CFeature_PreviewInColor::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // Either setting is enough for "Off". One that cannot be read gives an empty text and counts as
  // colour. The default is worked out each time, so it follows a switch between colour and mono.
  const bool mono = ReadSetting(manager_, "ColorSwitch") == "Mono" || ReadSetting(manager_, "OutputColor") == "Gray";
  default_ = mono ? "Off" : "On";
  return AnswerText(default_, type, data, size);
}

HRESULT CFeature_Units::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // Looked up once per object; a later change of the user's locale is not noticed.
  if (default_.empty()) {
    WCHAR measure[4] = {};
    // Windows reports the measurement system as text, "0" for metric. A failed call gives
    // "Inches".
    const bool metric = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 &&
                        std::u16string_view(pal::WideView(measure)) == u"0";
    default_ = metric ? "Millimeter" : "Inches";
  }
  return AnswerText(default_, type, data, size);
}

HRESULT CFeature_RegionalPaper::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!KeywordEquals(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  // The sources are tried in order: pre-configuration, the table entry of the region, then a fixed
  // text. The first that answers is kept for the life of the object.
  if (default_.empty() && !PreConfigChoice(manager_, keyword_, default_)) {
    // Each table entry has one column per keyword; a keyword other than "RegionalPaperSetting"
    // takes the switch size.
    const bool regional = KeywordEquals(keyword_, "RegionalPaperSetting");
    const RegionalPaperEntry* entry = FindRegionalPaperEntry();
    if (entry)
      default_ = regional ? entry->regional_paper_setting : entry->switch_paper_size;
    else
      default_ = regional ? "Legal13" : "Taiwan";
  }
  return AnswerText(default_, type, data, size);
}

// ---------------------------------------------------------------- dual colour

HRESULT CFeature_DualColorMode::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                                   DWORD language) {
  // Only the display name changes: in this colour mode the two options borrow the name of separate
  // "_DualColorRed" entries, while their keywords and other attributes stay the same.
  if (KeywordEquals(name, "DisplayName") && ReadSetting(manager_, "OutputColor") == "DualColorRed") {
    if (KeywordEquals(option, "LightNess"))
      return CFeature_PlugIn::GetOptionAttribute("LightNess_DualColorRed", name, type, data, size, 0);
    if (KeywordEquals(option, "Saturation"))
      return CFeature_PlugIn::GetOptionAttribute("Saturation_DualColorRed", name, type, data, size, 0);
  }
  return CFeature_PlugIn::GetOptionAttribute(option, name, type, data, size, language);
}

// ---------------------------------------------------------------- factory

namespace {

template <typename T>
std::unique_ptr<CFeature_PlugIn> Make(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                                      const DxdNodeHandle& entry, BYTE flag = 0) {
  // Every class built here must accept these five arguments, the flag last.
  return std::make_unique<T>(manager, models, keyword, entry, flag);
}

}  // namespace

std::unique_ptr<CFeature_PlugIn> MakeSpecialFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                    const char* keyword, const DxdNodeHandle& entry) {
  // A null keyword becomes an empty text, which matches none of the names below.
  const std::string k = keyword ? keyword : "";
  // The tag object carries the class as an argument, so the lambda can deduce it; a template
  // argument cannot be written plainly in a call to a lambda.
  auto make = [&]<typename T>(std::type_identity<T>, BYTE flag = 0) {
    return Make<T>(manager, models, keyword, entry, flag);
  };
  if (k == "AccountingSystem") return make(std::type_identity<CFeature_AccountingSystem>{});
  if (k == "wmLogfont") return make(std::type_identity<CFeature_LogFont>{});
  if (k == "FormFolder") return make(std::type_identity<CFeature_FormFolder>{});
  // Built directly, because its constructor takes no flag.
  if (k == "SpecialPagesSummary") return std::make_unique<CFeature_SpecialPageSummary>(manager, models, keyword, entry);
  if (k == "InputBin") {
    // Every bin with a core tray knows its name, mapped feature or not.
    auto bin = make(std::type_identity<CFeature_InputBin>{});
    // Has to run before the feature is handed out, so that the bin and slot matching starts with
    // the names loaded.
    bin->LoadKeywordMap(models);
    return bin;
  }
  if (k == "WarningDisplaying") return make(std::type_identity<CFeature_WarningDisplaying>{});
  if (k == "DefaultSource") return make(std::type_identity<CFeature_DefaultSource>{});
  if (k == "FunctionSettings") return make(std::type_identity<CFeature_FunctionSettings>{});
  // Under the PostScript core the core's own TrueType handling serves.
  if ((k == "TrueTypeFont" && models && models->IsGpd()) || k == "TTOption")
    return make(std::type_identity<CFeature_TrueTypeFont>{});
  if (k == "FoldingBookletFinishingCrease") return make(std::type_identity<CFeature_FoldingBookletFinishingCrease>{});
  if (k == "SpecifyZoomValue") return make(std::type_identity<CFeature_SpecifyZoomValue>{});
  if (k == "IndependentScaling") return make(std::type_identity<CFeature_IndependentScaling>{});
  if (k == "wmPreviewInColor") return make(std::type_identity<CFeature_PreviewInColor>{});
  // Both keywords share the locale default; each still gets an object of its own.
  if (k == "Units" || k == "PerfectBindingUnits") return make(std::type_identity<CFeature_Units>{});
  if (k == "RegionalPaperSetting") return make(std::type_identity<CFeature_RegionalPaperSetting>{});
  if (k == "SwitchPaperSize") return make(std::type_identity<CFeature_SwitchPaperSize>{});
  if (k == "MarginShiftPosition") return make(std::type_identity<CFeature_MarginShiftPosition>{});
  // The only class here that is built with flag 1.
  if (k == "DualColorMode") return make(std::type_identity<CFeature_DualColorMode>{}, 1);
  // Null means that the keyword has no class of its own here. That includes "TrueTypeFont" when
  // the model is not GPD or there is no container.
  return nullptr;
}

}  // namespace Kvpf
