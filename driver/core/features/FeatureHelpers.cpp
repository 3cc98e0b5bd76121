// Locale, paper, finishing codes and the setting tests over the managers.
#include "features/FeatureHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "constraints/CstResults.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "features/FeatureReads.h"
#include "job/JobSettings.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/IDeviceModelMgr.h"
#include "settings/FeatureRecord.h"
#include "settings/PreConfigInfo.h"
#include "settings/PrivateDevmode.h"
#include "pal/codepage.h"
#include "pal/environment.h"
#include "pal/gdi.h"
#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

std::string Global(IDeviceModelMgr* mgr, const std::string& attribute) {
  std::string value;
  if (!mgr || mgr->GetGlobalAttributeString(attribute, value) != S_OK) return {};
  return value;
}

struct PaperPair {
  const char* paper;
  const char* output;
};

constexpr PaperPair kBookletA3[] = {
    {"A3", "A3"},      {"A3", "A4"},           {"A4", "A3"},         {"A4", "A4"},      {"A5", "A4"},
    {"A5", "A3"},      {"B4", "B4"},           {"B5", "B4"},         {"Tabloid", "Tabloid"},
    {"Tabloid", "Letter"}, {"Letter", "Tabloid"}, {"Letter", "Letter"}, {"Statement", "Letter"},
    {"Statement", "Tabloid"},
};
constexpr PaperPair kBookletA4[] = {{"A4", "A4"}, {"A5", "A4"}, {"Letter", "Letter"}, {"Statement", "Letter"}};

template <size_t N>
bool InTable(const PaperPair (&table)[N], const std::string& paper, const std::string* output) {
  return std::any_of(std::begin(table), std::end(table), [&](const PaperPair& p) {
    return paper == p.paper && (!output || *output == p.output);
  });
}

bool InBookletTable(IDeviceModelMgr* mgr, const std::string& paper, const std::string* output) {
  return IsA3Device(mgr) ? InTable(kBookletA3, paper, output) : InTable(kBookletA4, paper, output);
}

int UserCountry() {
  WCHAR buffer[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, 16) == 0) return -1;
  LONG country = 0;
  if (!ParseInt(WideToAnsi(pal::WideView(buffer)).c_str(), &country)) return -1;
  return country;
}

bool Landscape(IDeviceModelMgr* mgr) {
  return GetNupOrientation(mgr) != "Portrait";
}

// A code by a position text: the first row whose text matches, else the last
// row's codes (text nullptr).
struct PositionRow {
  const char* position;
  int portrait;
  int landscape;
};

template <size_t N>
int ByPosition(const PositionRow (&rows)[N], const std::string& position, bool landscape) {
  for (const PositionRow& r : rows)
    if (!r.position || position == r.position) return landscape ? r.landscape : r.portrait;
  return 0;
}

// The first "*DdmMap:" value of a paper option, as a number; nothing when it has none.
bool DdmMapValue(IDeviceModelMgr* mgr, const std::string& option, unsigned long& value) {
  std::vector<std::string> values;
  if (mgr->GetOptionAttributeValues("PaperSize", option, "*DdmMap:", values) != S_OK || values.empty())
    return false;
  value = ParseULongAuto(values[0].c_str());
  return true;
}

}  // namespace

// ---------------------------------------------------------------- model

WORD GetModelFamilyId(CDeviceDescription_PlugIn* description) {
  CDXDAccess access(description);
  std::string id;
  if (!access.GetNthValueText(nullptr, "*ModelID:", 0, id)) return 0;
  return static_cast<WORD>(ParseULongAuto(id.c_str()) & 0xFFF0);
}

DescriptionKey GetDescriptionKey(IDataMgr* data) {
  IDeviceModelMgr* mgr = data ? data->GetDeviceModelMgr() : nullptr;
  CDeviceDescription_PlugIn* description = mgr ? mgr->GetDescription() : nullptr;
  if (!description) return {};
  return DescriptionKey(description, description->GetDescriptionFolder(), description->GetStamp());
}

unsigned GetMinDigitPasscode(IDataMgr* data) {
  std::string value;
  if (!data || data->GetValue("MinDigitPasscode", value) != S_OK) return 0;
  // Only the option keywords "1" to "12": no sign, no leading zero, no base.
  if (value.empty() || value.size() > 2 || value[0] < '1' || value[0] > '9') return 0;
  unsigned count = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    count = count * 10 + static_cast<unsigned>(c - '0');
  }
  return count <= 12 ? count : 0;
}

bool IsSecurePrintUserIDSpecifiable(IDataMgr* data) {
  if (!data) return false;
  std::string accounting, oem, specify;
  const bool typed = data->GetValue("pfsst_AccountingType", accounting) == S_OK;
  if (!typed && data->GetValue("pfsst_OEM", oem) != S_OK) return false;
  if (data->GetValue("SpecifySecurePrintUserID", specify) != S_OK) return false;
  return specify == "LoginName" && (typed ? accounting == "Simple" : oem == "Dravo");
}

bool IsInvertedGradationModel(WORD family) {
  constexpr WORD kFamilies[] = {0x7B0, 0x7C0, 0x7D0, 0x800, 0x810, 0x820, 0x830, 0x840, 0x850, 0x860};
  return std::find(std::begin(kFamilies), std::end(kFamilies), family) != std::end(kFamilies);
}

DWORD MapTrayNumberByComposition(const std::string& composition, DWORD tray) {
  if (composition == "4TrayHC") {
    if (tray == 0) return 1;
    if (tray <= 2) return tray;
    if (tray <= 4) return tray + 2;
    return tray + 1;
  }
  if (composition == "5Tray") return tray == 5 ? 9 : tray;
  if (tray == 0) return 1;
  return tray <= 4 ? tray : tray + 1;
}

DWORD GetTrayNumberForComposition(IDataMgr* data, DWORD tray) {
  std::string composition;
  if (!data || data->GetValue("TrayComposition", composition) != S_OK) return tray;
  return MapTrayNumberByComposition(composition, tray);
}

// ---------------------------------------------------------------- locale

bool IsLetterPaperCountry(int country) {
  return country == 1 || country == 2 || (country >= 50 && country <= 54) || (country >= 56 && country <= 59) ||
         (country >= 500 && country <= 592) || (country >= 594 && country <= 599);
}

bool IsBitmapFontCountry(int country) {
  return country == 7 || country == 30 || country == 359;
}

bool IsLetterPaperRegion() {
  return IsLetterPaperCountry(UserCountry());
}

bool IsBitmapFontRegion() {
  return IsBitmapFontCountry(UserCountry());
}

UINT GetFeatureSetCodePage(IDeviceModelMgr* mgr) {
  // One rule for the driver and the job header: the feature set's
  // "*CodePage:", else the ANSI code page.
  DeviceModelSettings settings(mgr);
  return GetFeatureSetCodePage(settings);
}

bool FormatMessageInserts(const std::u16string& format, const std::vector<std::u16string>& args,
                          std::u16string& out) {
  out.clear();
  if (pal::HighestMessageInsert(format.c_str()) > args.size()) return false;
  std::vector<DWORD_PTR> values;
  for (const std::u16string& a : args) values.push_back(reinterpret_cast<DWORD_PTR>(a.c_str()));
  LPWSTR block = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                           format.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&block), 0,
                           reinterpret_cast<va_list*>(values.data()));
  if (!block) return n == 0 && GetLastError() == ERROR_SUCCESS && format.empty();
  out.assign(block, n);
  LocalFree(block);
  return true;
}

std::u16string FormatDecimalText(IResourceHandler* resources, const std::u16string& libraries,
                                 const std::u16string& separator, DWORD tenths) {
  std::u16string whole = IntToWString(static_cast<LONG>(tenths / 10));
  if (tenths % 10 == 0) return whole;
  std::u16string format;
  if (!resources || !resources->LoadString(libraries, 50128, format, GetUserUILanguage())) return whole;
  size_t dot = format.find(u'.');
  if (dot != std::u16string::npos) format.replace(dot, 1, separator);
  std::u16string out;
  if (!FormatMessageInserts(format, {whole, IntToWString(static_cast<LONG>(tenths % 10))}, out)) return whole;
  return out;
}

std::u16string FormatPaperSizeText(HANDLE printer, const std::u16string& name, const std::u16string& separator,
                                   DWORD width, DWORD length, CDXDSingleton* loader) {
  CDXDSingleton& l = loader ? *loader : CDXDSingleton::GetInstance();
  CDeviceDescription_PlugIn* description = l.GetDescription(printer);
  if (!description) return {};
  CResourceHandler resources(description->GetDescriptionFolder());
  std::u16string libraries;
  GetResourceDllNameOf(description, "String", libraries);
  WCHAR measure[4] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4);
  const bool metric = std::u16string_view(pal::WideView(measure)) == u"0";
  // Tenths of a millimetre to thousandths of an inch, then to tenths, rounded.
  auto tenths = [&](DWORD size) { return metric ? size / 1000 * 10 : ((size / 100) * 1000 / 254 + 5) / 100; };
  std::u16string format, out;
  if (!resources.LoadString(libraries, metric ? 50126 : 50127, format, GetUserUILanguage())) return {};
  FormatMessageInserts(format,
                       {name, FormatDecimalText(&resources, libraries, separator, tenths(width)),
                        FormatDecimalText(&resources, libraries, separator, tenths(length))},
                       out);
  return out;
}

// ---------------------------------------------------------------- paper

bool IsA3Device(IDeviceModelMgr* mgr) {
  std::string value;
  return !(ReadSettingOk(mgr, "pfsst_A3Device", value) && value == "False");
}

bool IsBookletPaperPair(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output) {
  return InBookletTable(mgr, paper, &output);
}

bool GetBookletOutputPaperSize(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output,
                               std::string& out) {
  std::string fit = ReadSetting(mgr, "BookletFitToNewPage");
  if (fit != "Off" && output.find("PaperFromTray") == std::string::npos) {
    out = IsBookletPaperPair(mgr, paper, output) ? paper : output;
  } else if (InBookletTable(mgr, paper, nullptr)) {
    out = paper;
  } else if (IsLetterPaperRegion()) {
    out = IsA3Device(mgr) ? "Tabloid" : "Letter";
  } else {
    out = IsA3Device(mgr) ? "A3" : "A4";
  }
  return true;
}

bool GetPSSignaturePaperSize(IDeviceModelMgr* mgr, const std::string& paper, const std::string& output,
                             std::string& out) {
  bool result = GetBookletOutputPaperSize(mgr, paper, output, out);
  if ((out == "Tabloid" || out == "Letter") && Global(mgr, "*CapSupport_PSSignatureSizeTabloid:") == "False")
    out = "A4";
  if (out == "Statement" && Global(mgr, "*CapSupport_PSSignatureSizeLetter:") == "False") out = "A4";
  return result;
}

std::string GetNupOrientation(IDeviceModelMgr* mgr) {
  const bool portrait = ReadSetting(mgr, "Orientation") == "Portrait";
  const std::string up = ReadSetting(mgr, "MultipleUp");
  const bool square = up == "None" || up == "4Up" || up == "9Up" || up == "16Up";
  return portrait == square ? "Portrait" : "Landscape";
}

const std::string& PaperSizeToId(std::string& out, IDeviceModelMgr* mgr, const std::string& option) {
  out = "0";
  if (!mgr || option == "NotDefined") return out;
  auto ddm = [&]() -> const std::string& {
    unsigned long value = 0;
    out = DdmMapValue(mgr, option, value) ? std::to_string(value) : "256";
    return out;
  };
  std::vector<std::string> list;
  if (mgr->GetOptionKeywords("PaperSize", list, 1) != S_OK) return out;
  if (std::find(list.begin(), list.end(), option) != list.end()) return ddm();
  for (auto [mask, base] : {std::pair<DWORD, int>{20, 20000}, {8, 10000}}) {
    list.clear();
    if (mgr->GetOptionKeywords("PaperSize", list, mask) != S_OK) return out;
    auto it = std::find(list.begin(), list.end(), option);
    if (it != list.end()) {
      out = std::to_string(base + (it - list.begin()));
      return out;
    }
  }
  return ddm();
}

const std::string& PaperSizeFromId(std::string& out, IDeviceModelMgr* mgr, const std::string& id) {
  out = "NotDefined";
  if (!mgr || id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return out;
  const unsigned long n = std::stoul(id);
  if (n == 0) return out;
  std::vector<std::string> list;
  if (n >= 10000) {
    const DWORD mask = n >= 20000 ? 20 : 8;
    const unsigned long index = n - (n >= 20000 ? 20000 : 10000);
    if (mgr->GetOptionKeywords("PaperSize", list, mask) != S_OK) return out;
    if (index < list.size()) return out = list[index];
    list.clear();
  }
  if (mgr->GetOptionKeywords("PaperSize", list, 1) != S_OK) return out;
  for (const std::string& option : list) {
    unsigned long value = 0;
    if (DdmMapValue(mgr, option, value) && value == n) return out = option;
  }
  return out;
}

// ---------------------------------------------------------------- finishing codes

int GetStaplePositionCode(IDeviceModelMgr* mgr) {
  std::string staple;
  if (!ReadSettingOk(mgr, "StapleInMenu", staple)) return 0;
  if (ReadSetting(mgr, "FoldingType") == "BiFoldAndStapleMultiple") return 11;
  const bool one = staple == "Staple1" || staple == "Stapless1";
  if (ReadSetting(mgr, "EnableMixSizePrint") != "False") {
    if (staple == "Off") return 0;
    return one ? 9 : 10;
  }
  if (staple == "Off") return 0;
  const bool landscape = Landscape(mgr);
  if (one) {
    static constexpr PositionRow kOne[] = {
        {"P_TL_L_TL", 2, 2}, {"P_TL_L_TR", 2, 4}, {"P_BL_L_TL", 8, 2}, {"P_TR_L_BR", 4, 6}, {nullptr, 6, 8}};
    return ByPosition(kOne, ReadSetting(mgr, "1Staple"), landscape);
  }
  if (staple == "Staple2" || staple == "Stapless2") {
    static constexpr PositionRow kTwo[] = {{"P_L_L_T", 1, 3}, {"P_T_L_R", 3, 5}, {"P_B_L_L", 7, 1}, {nullptr, 5, 7}};
    return ByPosition(kTwo, ReadSetting(mgr, "2Staple"), landscape);
  }
  static constexpr PositionRow kMore[] = {
      {"P_L_L_T", 12, 13}, {"P_T_L_R", 13, 14}, {"P_B_L_L", 15, 12}, {nullptr, 14, 15}};
  return ByPosition(kMore, ReadSetting(mgr, "2Staple"), landscape);
}

int GetPunchPositionCode(IDeviceModelMgr* mgr) {
  std::string punch;
  if (!ReadSettingOk(mgr, "PunchHoleInMenu", punch)) return 0;
  if (ReadSetting(mgr, "EnableMixSizePrint") == "True" && punch != "None") return 5;
  if (punch == "None") return 0;
  static constexpr PositionRow kPunch[] = {{"P_L_L_T", 1, 2}, {"P_T_L_R", 2, 3}, {"P_B_L_L", 4, 1}, {nullptr, 3, 4}};
  return ByPosition(kPunch, ReadSetting(mgr, "2Staple"), Landscape(mgr));
}

int GetFoldingCode(IDeviceModelMgr* mgr) {
  struct Row {
    const char* folding;
    int code;
  };
  static constexpr Row kRows[] = {
      {"Off", 0},
      {"BiFoldSingleInside", 4},
      {"BiFoldSingleOutside", 4},
      {"BiFoldSingle", 4},
      {"BiFoldMutiple", 5},
      {"BiFoldAndStapleMultiple", 5},
      {"CTriFoldSingleInside", 3},
      {"CTriFoldSingleOutside", 3},
      {"CTriFoldSingle", 3},
      {"ZTriFoldSingleInside", 2},
      {"ZTriFoldSingleOutside", 2},
      {"ZTriFoldSingle", 2},
  };
  const std::string folding = ReadSetting(mgr, "FoldingType");
  int code = 0;
  for (const Row& r : kRows)
    if (folding == r.folding) code = r.code;
  if (ReadSetting(mgr, "ZFoldHalfSheet") == "On") code = ReadSetting(mgr, "EnableMixSizePrint") == "True" ? 6 : 1;
  return code;
}

int GetCreaseCode(IDeviceModelMgr* mgr) {
  static constexpr const char* kCreases[] = {"NoCrease",           "BiFold",
                                             "CFold",              "ZTriFold",
                                             "ZFoldHalfSheet",     "DoubleGateFold",
                                             "3FoldAccordionFold", "DoubleParallelFold",
                                             "4FoldAccordionFold", "5FoldAccordionFold"};
  const std::string crease = ReadSetting(mgr, "Crease");
  for (int i = 0; i < static_cast<int>(std::size(kCreases)); ++i)
    if (crease == kCreases[i]) return i;
  return 0;
}

// ---------------------------------------------------------------- setting tests

bool IsWatermarkSet(IDeviceModelMgr* mgr) {
  std::u16string name;
  return mgr && mgr->GetValueW("wmName", name) == S_OK && !name.empty();
}

std::string GetResolutionFeature(IDeviceModelMgr* mgr) {
  const char* const core = GetHostCoreKind() == kCorePScript5 ? "Resolution" : "DriverResolution";
  const char* const other = GetHostCoreKind() == kCorePScript5 ? "DriverResolution" : "Resolution";
  std::string value;
  for (const char* feature : {core, other})
    if (ReadSettingOk(mgr, feature, value)) return feature;
  return {};
}

LONG GetOptionResolution(const std::string& option) {
  const size_t first = option.find_first_of("0123456789");
  if (first == std::string::npos) return 0;
  LONG dpi = 0;
  for (size_t i = first; i < option.size() && option[i] >= '0' && option[i] <= '9' && dpi < 100000; ++i)
    dpi = dpi * 10 + (option[i] - '0');
  return dpi;
}

bool IsHeaderFooterOn(IDeviceModelMgr* mgr) {
  for (const char* k : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint", "HFPageNumberToPrint",
                        "HFDateToPrint", "HFTimeToPrint"})
    if (ReadSetting(mgr, k) == "On") return true;
  return false;
}

bool IsCenterDefaultOutputBin(IDeviceModelMgr* mgr) {
  return Global(mgr, "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:") == "True";
}

bool IsCurrentOption(IDataMgr* data, const std::string& feature, const std::string& option) {
  std::string value;
  return data && data->GetValue(feature, value) == S_OK && value == option;
}

bool IsWarningDisplayOn(IDeviceModelMgr* mgr) {
  return ReadSetting(mgr, "WarningDisplaying") == "Show";
}

HRESULT GetBidiQueryName(IDataMgr* data, std::string& out) {
  std::string set;
  if (!data || data->GetValue("pfsst_FeatureSet", set) != S_OK) return E_FAIL;
  if (set == "KV" || set == "ZRT") {
    out = "GetTrayInfomation";
    return S_OK;
  }
  if (set == "WQ") {
    out = "BiDirectionalCommunication";
    return S_OK;
  }
  return E_FAIL;
}

bool IsPjlUtf8Enabled(IDeviceModelMgr* mgr) {
  return ReadSetting(mgr, "pfsst_PJLUTF8") == "On";
}

bool IsPjlUtf8On(IDataMgr* data) {
  return IsCurrentOption(data, "pfsst_PJLUTF8", "On");
}

bool IsOptionMarked(IDataMgr* data, const std::string& feature, const std::string& option) {
  CCstOptionsInfo info;
  if (!data || !data->GetConstrainedOptions(nullptr, 0, feature, info)) return false;
  return std::any_of(info.GetList().begin(), info.GetList().end(),
                     [&](const auto& r) { return r.option == option && r.level == kCstMarked; });
}

bool IsCurrentOptionMarked(IDataMgr* data, const std::string& feature) {
  std::string value;
  if (!data || data->GetValue(feature, value) != S_OK) return false;
  return IsOptionMarked(data, feature, value);
}

bool IsCurrentOptionListed(IDataMgr* data, const std::string& feature) {
  std::string value;
  std::vector<std::string> options;
  if (!data || data->GetValue(feature, value) != S_OK || data->GetOptionKeywords(feature, options, 0) != S_OK)
    return false;
  return std::find(options.begin(), options.end(), value) != options.end();
}

bool ResetOptionsToDefault(IDataMgr* data, const std::string& layout_entry) {
  std::list<std::string> children;
  if (!data || !data->EnumLayout(layout_entry, children, false)) return true;
  for (const std::string& child : children) {
    std::vector<std::string> features;
    if (data->EnumLayoutFeatures(child, features)) {
      for (const std::string& feature : features) {
        std::vector<std::string> defaults;
        if (data->GetFeatureAttributeValues(feature, "DefaultOption", defaults) == S_OK && !defaults.empty())
          data->SetValue(feature, defaults[0]);
      }
    }
    ResetOptionsToDefault(data, child);
  }
  return true;
}

HRESULT WriteTextSetting(IDataMgr& data, const std::string& feature, const std::u16string& text) {
  if (text.empty()) return data.SetValue(feature, std::string());
  return data.SetValueW(feature, text);
}

// ---------------------------------------------------------------- settings

void SetFeatureValuesFromPairs(IDeviceModelMgr* mgr, DWORD size, const BYTE* buffer) {
  if (!mgr || !buffer) return;
  const char* text = reinterpret_cast<const char*>(buffer);
  // The next zero-terminated text at `pos`, or nothing when its zero lies
  // beyond the buffer.
  auto next = [&](size_t& pos, std::string& out) {
    if (pos >= size) return false;
    const void* zero = std::memchr(text + pos, 0, size - pos);
    if (!zero) return false;
    size_t end = static_cast<const char*>(zero) - text;
    out.assign(text + pos, end - pos);
    pos = end + 1;
    return true;
  };
  size_t pos = 0;
  std::string keyword, value;
  while (next(pos, keyword) && !keyword.empty() && next(pos, value)) mgr->SetValue(keyword, value);
}

bool ApplySystemMailboxBin(IDeviceModelMgr* mgr, const std::string& wanted) {
  std::string specify;
  if (!ReadSettingOk(mgr, "SpecifyMailboxBin", specify) || specify != "System") return false;
  const std::string method = ReadSetting(mgr, "OutputMethod");
  const std::string bin = ReadSetting(mgr, "OutputBin");
  const bool mailbox_now = method.find("MailBin") != std::string::npos || bin == "TopTray" || bin == "CenterTray";
  if (wanted == method || wanted.find("MailBin") == std::string::npos || !mailbox_now) return false;
  if (mgr->SetValue("OutputMethod", wanted) != S_OK) return false;
  std::string main_bin = wanted;
  if (main_bin.size() > 3) main_bin[3] = 'n';
  return mgr->SetValue("OutputBin", main_bin) == S_OK;
}

void GetExePrefixList(IDeviceModelMgr* mgr, std::list<std::u16string>& out) {
  std::vector<std::string> options;
  if (!mgr || mgr->GetOptionKeywords("ExePrefixInfo", options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::vector<std::string> values;
    if (mgr->GetOptionAttributeValues("ExePrefixInfo", option, "*Description:", values) == S_OK && !values.empty())
      out.push_back(Utf8ToWide(values[0]));
  }
}

void RemoveAppNameFromDocName(IDeviceModelMgr* mgr, std::u16string& document) {
  if (!mgr || ReadSetting(mgr, "RemoveAppNamefromDocName") != "On") return;
  std::list<std::u16string> prefixes;
  GetExePrefixList(mgr, prefixes);
  for (const std::u16string& prefix : prefixes) {
    if (!prefix.empty() && document.compare(0, prefix.size(), prefix) == 0) {
      document.erase(0, prefix.size());
      return;
    }
  }
}

bool GetPaperEdges(IDeviceModelMgr* mgr, const std::string& feature, DWORD edges[2]) {
  edges[0] = edges[1] = 0;
  std::string option;
  std::vector<std::string> values;
  if (!ReadSettingOk(mgr, feature, option) ||
      mgr->GetOptionAttributeValues(feature, option, "PaperDimension", values) != S_OK)
    return false;
  // A dimension of fewer than two numbers counts its missing edge as 0.
  DWORD n[2] = {0, 0};
  for (size_t i = 0; i < 2 && i < values.size(); ++i)
    n[i] = static_cast<DWORD>(StrToLong(values[i].c_str()) / 100);
  edges[0] = std::min(n[0], n[1]);
  edges[1] = std::max(n[0], n[1]);
  return true;
}

bool GetCutMethodForSize(const DWORD body[2], const DWORD finishing[2], std::string& method) {
  method.clear();
  if (finishing[0] == body[0] && finishing[1] == body[1])
    method = "OFF";
  else if (finishing[0] < body[0] && finishing[1] == body[1])
    method = "FACE";
  else if (finishing[0] < body[0] && finishing[1] < body[1])
    method = "FULLBLEED";
  return !method.empty();
}

// ---------------------------------------------------------------- utilities

WORD CalcCrc16(const BYTE* bytes, size_t length) {
  static const auto kTable = [] {
    std::array<WORD, 256> t{};
    for (int i = 0; i < 256; ++i) {
      WORD crc = static_cast<WORD>(i << 8);
      for (int bit = 0; bit < 8; ++bit) crc = static_cast<WORD>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
      t[i] = crc;
    }
    return t;
  }();
  auto reverse = [](BYTE b) {
    BYTE r = 0;
    for (int bit = 0; bit < 8; ++bit) r = static_cast<BYTE>((r << 1) | ((b >> bit) & 1));
    return r;
  };
  WORD h = 0;
  for (size_t i = 0; i < length; ++i) h = static_cast<WORD>((h << 8) ^ kTable[h >> 8] ^ reverse(bytes[i]));
  return h;
}

DWORD GetDataTypeSize(const std::string& data_type) {
  // One table for every size: the settings stores' element sizes, so a
  // value is as large wherever it is read.
  const std::string text = data_type.substr(0, 63);
  DWORD count = 1;
  const size_t open = text.find('(');
  if (open != std::string::npos) {
    const size_t close = text.find(')', open + 1);
    if (close != std::string::npos) {
      DWORD n = 0;
      count = ParseUInt(text.substr(open + 1, close - open - 1).c_str(), &n) ? n : 0;
    }
  }
  BYTE code = 0, element = 0;
  if (!LookupFeatureDataType(text.substr(0, open), &code, &element)) return 0;
  return count * element;
}

bool GetTempDirectory(std::u16string& out) {
  for (const char16_t* tmpl : {u"%TMP%\\", u"%TEMP%\\", u"%windir%\\"}) {
    WCHAR buffer[MAX_PATH] = {};
    if (ExpandEnvironmentStringsForUserW(nullptr, tmpl, buffer, MAX_PATH) &&
        std::u16string_view(pal::WideView(buffer)) != tmpl) {
      out = pal::WideView(buffer);
      return true;
    }
  }
  return false;
}

LONG ScaleFrom96Dpi(HDC dc, LONG length, int axis) {
  const int resolution = GetDeviceCaps(dc, axis == LOGPIXELSX ? LOGPIXELSX : LOGPIXELSY);
  return static_cast<LONG>(static_cast<double>(resolution) / 96.0 * static_cast<double>(length));
}

bool CanSelectUnderCustomization(IDataMgr* data, const std::string& feature, const std::string& option) {
  IDeviceModelMgr* mgr = data ? data->GetDeviceModelMgr() : nullptr;
  if (!mgr) return true;
  CDXDAccess access(mgr->GetDescription());
  if (!CDriverCustomizeInfo(&access, data->GetPrinterHandle()).IsCustomized()) return true;

  std::string current;
  if (SUCCEEDED(data->GetValue(feature, current)) && current == option) return true;

  const CCustomizeInfo customize(&access);
  if (customize.IsNotChange(feature) && !customize.IsLockedTo(feature, option)) return false;

  // A refusal caused by a fixed choice can never be lifted by the user.
  CWhyCstInfo why;
  data->CheckAllConstraints(nullptr, 0, feature, option, why);
  const ConstraintLevel level = why.GetLevel();
  if (level == 6 || level == 9 || level == 10) {
    for (const CstRecord& cause : why.GetCauses())
      if (customize.IsLockedTo(cause.feature, cause.option)) return false;
  }
  // A change the choice brings along that lands on a fixed feature is
  // refused too: the customization, not the user, owns that feature.
  CFinalSolutionsInfo solutions;
  data->GetFinalSolutions(nullptr, 0, feature, option, solutions);
  for (const CstRecord& solution : solutions.GetList())
    if (customize.IsLockedTo(solution.feature, solution.option)) return false;
  return true;
}

}  // namespace Kvpf
