#include "DdmPaperAdapters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "features/FeatureHelpers.h"
#include "settings/CustomForms.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A custom form's code by its place in the list.
INT CustomFormCode(size_t position) {
  if (position < 5) return kDdmPaperCustomFirst + static_cast<INT>(position);
  if (position < 20) return kDdmPaperCustomSixth + static_cast<INT>(position - 5);
  return kDdmPaperFreeSize;
}

}  // namespace

// ---------------------------------------------------------------- shared

INT CDdmPaperAdapter::PaperNumber(const std::string& option) {
  std::string text;
  return static_cast<INT>(ParseULongAuto(PaperSizeToId(text, owner_, option).c_str()));
}

HRESULT CDdmPaperAdapter::OptionNumber(const char* feature, const std::string& option, INT* value) {
  std::vector<std::string> values;
  const HRESULT hr = owner_->GetOptionAttributeValues(feature, option, "*DdmMap:", values);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  if (values.empty()) return E_FAIL;
  *value = static_cast<INT>(ParseULongAuto(values[0].c_str()));
  return S_OK;
}

HRESULT CDdmPaperAdapter::ReadOptionHr(DEVMODEW* dm, DWORD dm_size, const char* feature, std::string& option) {
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, feature, &text);
  if (FAILED(hr)) return hr;
  if (!text) return E_FAIL;
  option = text;
  return S_OK;
}

HRESULT CDdmPaperAdapter::ListOptions(const char* feature, std::vector<std::string>& options) {
  options.clear();
  return owner_->GetOptionKeywords(feature, options, 0);
}

void CDdmPaperAdapter::AppendPaperNumbers(const char* feature, std::vector<INT>& values) {
  std::vector<std::string> options;
  if (ListOptions(feature, options) != S_OK) return;
  for (const std::string& option : options) {
    INT n = 0;
    if (option != "SameAsPaperSize" && OptionNumber("PaperSize", option, &n) == S_OK) values.push_back(n);
  }
}

std::vector<PaperFormInfo> CDdmPaperAdapter::CustomForms() {
  std::vector<PaperFormInfo> forms;
  CForm::GetInstance(&forms_context_).GetForms(forms, 3, false);
  return forms;
}

// ---------------------------------------------------------------- output paper size

HRESULT CDdmAdpt_OutputPaperSize::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_FAIL;
  std::string pdl, fit, output;
  if (ReadOption(dm, dm_size, "PDLKind", pdl) && pdl != "QDV" && ReadOption(dm, dm_size, "FitToNewPage", fit) &&
      fit == "Off") {
    *value = kDdmPaperSameAsPaper;
    return S_OK;
  }
  if (!ReadOption(dm, dm_size, "OutputPaperSize", output)) return E_FAIL;
  *value = output == "SameAsPaperSize" ? kDdmPaperSameAsPaper : PaperNumber(output);
  return S_OK;
}

HRESULT CDdmAdpt_OutputPaperSize::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  if (value == kDdmPaperSameAsPaper) {
    std::string pdl;
    const HRESULT hr = ReadOptionHr(dm, dm_size, "PDLKind", pdl);
    if (FAILED(hr)) return hr;
    return pdl == "QDV" ? WriteOption(dm, dm_size, "OutputPaperSize", "SameAsPaperSize")
                        : WriteOption(dm, dm_size, "FitToNewPage", "Off");
  }
  std::vector<std::string> papers;
  HRESULT hr = ListOptions("PaperSize", papers);
  if (FAILED(hr)) return hr;
  hr = S_OK;
  for (const std::string& paper : papers) {
    if (PaperNumber(paper) != value) continue;
    WriteOption(dm, dm_size, "FitToNewPage", "On");
    hr = WriteOption(dm, dm_size, "OutputPaperSize", paper);
    break;
  }
  if (value == kDdmPaperLongA || value == kDdmPaperLongB) {
    hr = WriteOption(dm, dm_size, "FitToNewPage", "On");
    hr = WriteOption(dm, dm_size, "OutputPaperSize", value == kDdmPaperLongA ? "LONG_A" : "LONG_B");
  }
  return hr;
}

bool CDdmAdpt_OutputPaperSize::GetValueRange(WORD, std::vector<INT>& values) {
  values.push_back(kDdmPaperSameAsPaper);
  AppendPaperNumbers("OutputPaperSize", values);
  return true;
}

HRESULT CDdmAdpt_OutputPaperSize_PS::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_FAIL;
  *value = kDdmPaperSameAsPaper;
  std::string fit, output;
  INT n = 0;
  if (ReadOption(dm, dm_size, "BookletFitToNewPage", fit) && fit == "On" &&
      ReadOption(dm, dm_size, "BookletOutputPaperSize", output) &&
      OptionNumber("BookletOutputPaperSize", output, &n) == S_OK) {
    *value = n;
  } else if (ReadOption(dm, dm_size, "FitToNewPage", fit) && fit == "On" &&
             ReadOption(dm, dm_size, "OutputPaperSize", output)) {
    *value = OptionNumber("PaperSize", output, &n) == S_OK ? n : kDdmPaperNoNumber;
  }
  return S_OK;
}

HRESULT CDdmAdpt_OutputPaperSize_PS::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  std::string booklet;
  HRESULT hr = ReadOptionHr(dm, dm_size, "BookletFitToNewPage", booklet);
  if (FAILED(hr)) return hr;
  const bool booklet_on = booklet != "Off";
  if (value == kDdmPaperSameAsPaper)
    return WriteOption(dm, dm_size, booklet_on ? "BookletFitToNewPage" : "FitToNewPage", "Off");
  const char* feature = booklet_on ? "BookletOutputPaperSize" : "OutputPaperSize";
  std::vector<std::string> options;
  hr = ListOptions(feature, options);
  if (FAILED(hr)) return hr;
  hr = S_OK;
  for (const std::string& option : options) {
    INT n = 0;
    hr = OptionNumber(feature, option, &n);
    if (hr != S_OK || n != value) continue;
    if (booklet_on) return WriteOption(dm, dm_size, feature, option);
    WriteOption(dm, dm_size, "FitToNewPage", "On");
    return WriteOption(dm, dm_size, feature, option);
  }
  // Nothing carries the value: the last attribute read decides.
  return hr;
}

bool CDdmAdpt_OutputPaperSize_PS::GetValueRange(WORD, std::vector<INT>& values) {
  AppendPaperNumbers("OutputPaperSize", values);
  return true;
}

// ---------------------------------------------------------------- perfect binding

namespace {

const char* PerfectBindingFeature(WORD id) {
  switch (id) {
    case 29277: return "BodyPaperSize";
    case 29280: return "FinishingSize";
    case 29299: return "CoverPaperSize";
    default: return "";
  }
}

}  // namespace

HRESULT CDdmAdpt_PaperSize_PerfectBinding::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, PerfectBindingFeature(id), option)) return E_FAIL;
  *value = PaperNumber(option);
  return S_OK;
}

HRESULT CDdmAdpt_PaperSize_PerfectBinding::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  const char* feature = PerfectBindingFeature(id);
  std::vector<std::string> options;
  const HRESULT hr = ListOptions(feature, options);
  if (FAILED(hr)) return hr;
  for (const std::string& option : options)
    if (PaperNumber(option) == value) return WriteOption(dm, dm_size, feature, option);
  return S_OK;
}

bool CDdmAdpt_PaperSize_PerfectBinding::GetValueRange(WORD id, std::vector<INT>& values) {
  AppendPaperNumbers(PerfectBindingFeature(id), values);
  return true;
}

// ---------------------------------------------------------------- trays

namespace {

struct TrayKind {
  const char* stem;
  WORD bank_a, bank_b;
};

// Kinds 1 to 6 in order.
constexpr TrayKind kTrayKinds[] = {
    {"PaperSize", 6145, 6220},  {"PaperDirection", 6160, 6235}, {"PaperType", 6175, 6250},
    {"PaperWidth", 6190, 6265}, {"PaperLength", 6205, 6280},    {"PaperColor", 6295, 6310},
};
constexpr WORD kTraySlots = 15;

// Kind (1-6), bank (0 A, 1 B) and slot of an id; false outside the table.
bool Locate(WORD id, int* kind, int* bank, int* slot) {
  for (int k = 0; k < 6; ++k) {
    const WORD bases[2] = {kTrayKinds[k].bank_a, kTrayKinds[k].bank_b};
    for (int b = 0; b < 2; ++b) {
      if (id >= bases[b] && id < bases[b] + kTraySlots) {
        *kind = k + 1;
        *bank = b;
        *slot = id - bases[b];
        return true;
      }
    }
  }
  return false;
}

WORD IdOf(int kind, int bank, int slot) {
  const TrayKind& k = kTrayKinds[kind - 1];
  return static_cast<WORD>((bank == 0 ? k.bank_a : k.bank_b) + slot);
}

// The tray a slot carries: bank A slots 0-6 are trays 1-7, slot 10 tray 8;
// bank B slot 5 tray 9; 0 for a slot without a tray.
int TrayNumber(int bank, int slot) {
  if (bank == 0) return slot <= 6 ? slot + 1 : slot == 10 ? 8 : 0;
  return slot == 5 ? 9 : 0;
}

}  // namespace

bool CDdmAdpt_PaperInDevice::TraySlot(WORD id, int* kind, std::string* feature) {
  int k = 0, bank = 0, slot = 0;
  if (!Locate(id, &k, &bank, &slot)) return false;
  if (kind) *kind = k;
  const int tray = TrayNumber(bank, slot);
  if (feature)
    *feature = tray == 0 ? std::string() : std::string(kTrayKinds[k - 1].stem) + "_Tray" + std::to_string(tray);
  return true;
}

WORD CDdmAdpt_PaperInDevice::ExchangeBank(WORD id, const std::string& hcf) {
  int kind = 0, bank = 0, slot = 0;
  if (!Locate(id, &kind, &bank, &slot)) return id;
  // Pairs {bank B slot, bank A slot}.
  std::vector<std::pair<int, int>> pairs;
  if (hcf == "HCF2")
    pairs = {{1, 6}};
  else if (hcf == "HCF1A3")
    pairs = {{0, 6}};
  else if (hcf == "HCF2A3")
    pairs = {{2, 6}, {3, 10}};
  for (const auto& [b_slot, a_slot] : pairs) {
    if (bank == 1 && slot == b_slot) return IdOf(kind, 0, a_slot);
    if (bank == 0 && slot == a_slot) return IdOf(kind, 1, b_slot);
  }
  return id;
}

void CDdmAdpt_PaperInDevice::GetFunctionIds(std::vector<WORD>& ids) {
  // Width, length, size, direction, type, colour: kinds 4, 5, 1, 2, 3, 6.
  static constexpr int kOrder[] = {4, 5, 1, 2, 3, 6};
  for (int bank = 0; bank < 2; ++bank)
    for (int slot = 0; slot < kTraySlots; ++slot)
      for (int kind : kOrder) ids.push_back(IdOf(kind, bank, slot));
}

WORD CDdmAdpt_PaperInDevice::Exchanged(DEVMODEW* dm, DWORD dm_size, WORD id, std::vector<std::string>* hcf_options) {
  std::vector<std::string> options;
  if (ListOptions("HCFTray", options) != S_OK) options.clear();
  if (hcf_options) *hcf_options = options;
  if (options.empty()) return id;
  std::string hcf;
  if (!ReadOption(dm, dm_size, "HCFTray", hcf)) return id;
  return ExchangeBank(id, hcf);
}

bool CDdmAdpt_PaperInDevice::FeedsForward(DEVMODEW* dm, DWORD dm_size) {
  std::string feed;
  return !(ReadOption(dm, dm_size, "pfsst_FeedDirection", feed) && (feed == "FB" || feed == "FB_BF_PATH"));
}

HRESULT CDdmAdpt_PaperInDevice::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  if (!value) return E_FAIL;
  std::string composition;
  const bool four_hc = ReadOption(dm, dm_size, "TrayComposition", composition) && composition == "4TrayHC";
  std::vector<std::string> hcf;
  const WORD e = Exchanged(dm, dm_size, id, &hcf);
  const int feeder = hcf.empty() ? 0 : Contains(hcf, "HCF2") || Contains(hcf, "HCF2A3") ? 2 : 1;
  int kind = 0;
  std::string feature;
  if (!TraySlot(e, &kind, &feature)) return E_FAIL;
  if (feature.empty()) {
    *value = 0;
    return S_OK;
  }
  switch (kind) {
    case 1:
      return GetPaperSize(dm, dm_size, e, feature, feeder, four_hc, value);
    case 2: {
      const bool forward = FeedsForward(dm, dm_size);
      std::string direction;
      const HRESULT hr = ReadOptionHr(dm, dm_size, feature.c_str(), direction);
      if (FAILED(hr)) return hr;
      *value = direction == "SEF" ? (forward ? 2 : 1) : direction == "LEF" ? (forward ? 1 : 2) : 0;
      return S_OK;
    }
    case 3:
      return GetNumbered(dm, dm_size, feature, "PaperType", kDdmPaperTypeUndefined, value);
    case 4:
    case 5: {
      std::string text;
      const HRESULT hr = ReadOptionHr(dm, dm_size, feature.c_str(), text);
      if (FAILED(hr)) return hr;
      *value = DdmDecimalValue(text.c_str()) / 100;
      // Trays that the tray module takes away read as no paper.
      const WORD gone[] = {static_cast<WORD>(four_hc ? 6192 : 6194), static_cast<WORD>(four_hc ? 6193 : 6195),
                           static_cast<WORD>(four_hc ? 6207 : 6209), static_cast<WORD>(four_hc ? 6208 : 6210)};
      if (std::find(std::begin(gone), std::end(gone), e) != std::end(gone)) *value = 0;
      return S_OK;
    }
    default:
      return GetNumbered(dm, dm_size, feature, "PaperColor", 0, value);
  }
}

HRESULT CDdmAdpt_PaperInDevice::GetNumbered(DEVMODEW* dm, DWORD dm_size, const std::string& feature,
                                            const char* options_of, INT undefined, INT* value) {
  std::string option;
  const HRESULT hr = ReadOptionHr(dm, dm_size, feature.c_str(), option);
  if (FAILED(hr)) {
    *value = undefined;
    return hr;
  }
  std::vector<std::string> options;
  if (option.empty() || ListOptions(options_of, options) != S_OK || !Contains(options, option)) {
    *value = undefined;
    return S_OK;
  }
  INT n = 0;
  const HRESULT attribute = OptionNumber(options_of, option, &n);
  if (attribute == S_OK) *value = n;
  return attribute;
}

HRESULT CDdmAdpt_PaperInDevice::GetPaperSize(DEVMODEW* dm, DWORD dm_size, WORD e, const std::string& feature,
                                             int feeder, bool four_hc, INT* value) {
  if (four_hc ? (e == 6147 || e == 6148) : (e == 6149 || e == 6150)) {
    *value = kDdmPaperUndefined;
    return S_OK;
  }
  std::string option;
  std::vector<std::string> outputs;
  if (!ReadOption(dm, dm_size, feature.c_str(), option) || ListOptions("OutputPaperSize", outputs) != S_OK)
    return S_OK;
  if (Contains(outputs, option)) {
    INT n = 0;
    if (OptionNumber("OutputPaperSize", option, &n) == S_OK) {
      *value = n;
      return S_OK;
    }
    const std::vector<PaperFormInfo> forms = CustomForms();
    *value = kDdmPaperFreeSize;
    for (size_t p = 0; p < forms.size(); ++p) {
      // The forms listed first (kind 1), whose places the codes 262-266 and
      // 287-301 name when they are written back.
      if (forms[p].Keyword == option && forms[p].FormType == kFormCommon) {
        *value = CustomFormCode(p);
        break;
      }
    }
    return S_OK;
  }
  if (option.rfind("*Size:", 0) == 0) {
    *value = kDdmPaperFreeSize;
    return S_OK;
  }
  const bool present = feeder == 0 ? e < 6151 : feeder == 1 ? e < 6152 : e < 6152 || e == 6155;
  *value = present ? kDdmPaperUndefined : 0;
  return S_OK;
}

HRESULT CDdmAdpt_PaperInDevice::SetPaperSize(DEVMODEW* dm, DWORD dm_size, WORD received, const std::string& feature,
                                             INT value) {
  const std::vector<PaperFormInfo> forms = CustomForms();
  if (value == kDdmPaperFreeSize) {
    INT w = 0, l = 0;
    if (FAILED(owner_->DdmGetInteger(dm, dm_size, static_cast<WORD>(received + 45), &w))) w = 0;
    if (FAILED(owner_->DdmGetInteger(dm, dm_size, static_cast<WORD>(received + 60), &l))) l = 0;
    auto close_to = [](LONG a, INT b) { return std::abs(static_cast<long long>(a / 100) - b) <= 10; };
    for (const PaperFormInfo& form : forms) {
      if ((close_to(form.Width, w) && close_to(form.Length, l)) || (close_to(form.Width, l) && close_to(form.Length, w)))
        return WriteOption(dm, dm_size, feature.c_str(), form.Keyword);
    }
    char text[64];
    std::snprintf(text, sizeof text, "*Size:%ld,%ld", static_cast<long>(std::min(w, l)) * 100,
                  static_cast<long>(std::max(w, l)) * 100);
    return WriteOption(dm, dm_size, feature.c_str(), text);
  }
  if ((value >= kDdmPaperCustomFirst && value <= 266) || (value >= kDdmPaperCustomSixth && value <= 301)) {
    const size_t p = value <= 266 ? value - kDdmPaperCustomFirst : value - 282;
    return p < forms.size() ? WriteOption(dm, dm_size, feature.c_str(), forms[p].Keyword) : S_OK;
  }
  if (value == kDdmPaperUndefined) return WriteOption(dm, dm_size, feature.c_str(), "*Undefined");
  if (value == 0) return S_OK;
  std::vector<std::string> outputs;
  if (ListOptions("OutputPaperSize", outputs) == S_OK) {
    for (const std::string& output : outputs) {
      INT n = 0;
      if (output != "SameAsPaperSize" && OptionNumber("OutputPaperSize", output, &n) == S_OK && n == value)
        return WriteOption(dm, dm_size, feature.c_str(), output);
    }
  }
  return E_FAIL;
}

HRESULT CDdmAdpt_PaperInDevice::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  const WORD e = Exchanged(dm, dm_size, id, nullptr);
  int kind = 0;
  std::string feature;
  if (!TraySlot(e, &kind, &feature)) return E_FAIL;
  if (feature.empty()) return S_OK;
  switch (kind) {
    case 1:
      return SetPaperSize(dm, dm_size, id, feature, value);
    case 2: {
      const bool forward = FeedsForward(dm, dm_size);
      const char* option = value == 2 ? (forward ? "SEF" : "LEF") : value == 1 ? (forward ? "LEF" : "SEF") : "*Undefined";
      return WriteOption(dm, dm_size, feature.c_str(), option);
    }
    case 3: {
      if (value == kDdmPaperTypeUndefined) return WriteOption(dm, dm_size, feature.c_str(), "*Undefined");
      for (const char* types : {"PaperType", "BypassPaperType"}) {
        std::vector<std::string> options;
        if (ListOptions(types, options) != S_OK) continue;
        for (const std::string& option : options) {
          INT n = 0;
          if (OptionNumber(types, option, &n) == S_OK && n == value)
            return WriteOption(dm, dm_size, feature.c_str(), option);
        }
      }
      return E_FAIL;
    }
    case 4:
    case 5: {
      const HRESULT hr = WriteOption(dm, dm_size, feature.c_str(), std::to_string(static_cast<long long>(value) * 100));
      // A free size follows its new width or length.
      const WORD size_id = static_cast<WORD>(id - (kind == 4 ? 45 : 60));
      INT size = 0;
      if (SUCCEEDED(owner_->DdmGetInteger(dm, dm_size, size_id, &size)) && size == kDdmPaperFreeSize)
        owner_->DdmSetInteger(dm, dm_size, size_id, kDdmPaperFreeSize);
      return hr;
    }
    default: {
      std::vector<std::string> options;
      if (ListOptions("PaperColor", options) == S_OK) {
        for (const std::string& option : options) {
          INT n = 0;
          if (OptionNumber("PaperColor", option, &n) == S_OK && n == value)
            return WriteOption(dm, dm_size, feature.c_str(), option);
        }
      }
      return E_FAIL;
    }
  }
}

// ---------------------------------------------------------------- custom forms

namespace {
constexpr WORD kCustomWidths = 5889, kCustomHeights = 5909, kCustomNames = 5929, kCustomCount = 20;
}  // namespace

void CDdmAdpt_CustomPaperSize::GetFunctionIds(std::vector<WORD>& ids) {
  for (WORD n = 0; n < 2 * kCustomCount; ++n) ids.push_back(static_cast<WORD>(kCustomWidths + n));
}

HRESULT CDdmAdpt_CustomPaperSize::GetInteger(DEVMODEW*, DWORD, WORD id, INT* value) {
  if (!value || id < kCustomWidths || id >= kCustomWidths + 2 * kCustomCount) return E_FAIL;
  const bool width = id < kCustomHeights;
  const size_t n = id - (width ? kCustomWidths : kCustomHeights);
  const std::vector<PaperFormInfo> forms = CustomForms();
  *value = n < forms.size() ? (width ? forms[n].Width : forms[n].Length) / 100 : 0;
  return S_OK;
}

void CDdmAdpt_CustomPaperName::GetFunctionIds(std::vector<WORD>& ids) {
  for (WORD n = 0; n < kCustomCount; ++n) ids.push_back(static_cast<WORD>(kCustomNames + n));
}

HRESULT CDdmAdpt_CustomPaperName::GetStringW(DEVMODEW*, DWORD, WORD id, std::u16string& out) {
  if (id < kCustomNames || id >= kCustomNames + kCustomCount) return E_FAIL;
  const size_t n = id - kCustomNames;
  const std::vector<PaperFormInfo> forms = CustomForms();
  out = n < forms.size() ? forms[n].Name : std::u16string();
  return S_OK;
}

}  // namespace Kvpf
