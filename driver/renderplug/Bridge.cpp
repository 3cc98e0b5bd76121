#include "Bridge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "OemPDEV.h"
#include "features/MacroEvaluation.h"
#include "job/Jcid.h"
#include "layout/ResourceHandler.h"
#include "model/IDeviceModelMgr.h"
#include "pal/codepage.h"
#include "pal/spooler.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

Kvpf::IDeviceModelMgr* ManagerOf(Kvpf::COemPDEVUni* pdev) { return pdev ? pdev->Manager() : nullptr; }

// A bounded copy with its NUL; a value that does not fit leaves the buffer
// empty and fails.
int CopyOut(const std::string& value, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  if (value.size() >= size) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return 1;
}

bool ParseNumber(const std::string& text, LONG* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
               ? std::strtol(text.c_str() + 2, &end, 16)
               : std::strtol(text.c_str(), &end, 10);
  if (!end || *end) return false;
  *out = static_cast<LONG>(v);
  return true;
}

bool OptionValues(Kvpf::IDeviceModelMgr* m, const char* feature, const char* option, const char* attribute,
                  std::vector<std::string>& out, size_t count) {
  out.clear();
  return m && m->GetOptionAttributeValues(feature, option, attribute, out) == S_OK && out.size() >= count;
}

}  // namespace

namespace Kvpf {

WORD CCWPaperUtility::PaperNumberOf(const char* feature) {
  std::string keyword;
  if (!manager_ || manager_->GetValue(feature, keyword) != S_OK) return 0;
  if (std::strcmp(feature, "OutputPaperSize") == 0 && keyword == "INITIAL") return 267;
  if (keyword == "SpecifySize") return 256;
  std::vector<std::string> map;
  if (!OptionValues(manager_, "PaperSize", keyword.c_str(), "*DdmMap:", map, 1)) return 256;
  LONG n = 0;
  return ParseNumber(map[0], &n) ? static_cast<WORD>(n) : 0;
}

WORD CCWPaperUtility::GetPaperSizeID() { return PaperNumberOf("PaperSize"); }
WORD CCWPaperUtility::GetOutputPaperSizeID() { return PaperNumberOf("OutputPaperSize"); }

WORD CCWPaperUtility::FindPaperSizeIDByDimension(LONG width, LONG height) {
  std::vector<std::string> options;
  if (!manager_ || manager_->GetOptionKeywords("PaperSize", options, 0) != S_OK) return 0;
  for (const auto& option : options) {
    std::vector<std::string> dim, map;
    LONG w = 0, h = 0, n = 0;
    if (!OptionValues(manager_, "PaperSize", option.c_str(), "PaperDimension", dim, 2) ||
        !ParseNumber(dim[0], &w) || !ParseNumber(dim[1], &h))
      continue;
    if (std::labs(w - width) >= 1000 || std::labs(h - height) >= 1000) continue;
    if (OptionValues(manager_, "PaperSize", option.c_str(), "*DdmMap:", map, 1) && ParseNumber(map[0], &n) && n != 0 &&
        n != 256)
      return static_cast<WORD>(n);
  }
  return 0;
}

bool CCWPaperUtility::IsSpecifyMarginsOn() {
  std::string on;
  return manager_ && manager_->GetValue("SpecifyMargins", on) == S_OK && on == "On";
}

void CCWPaperUtility::GetDefaultPaperSize(LONG* number, std::string* keyword) {
  *number = 9;
  *keyword = "A4";
  std::vector<std::string> option, map;
  LONG n = 0;
  if (manager_ && manager_->GetFeatureAttributeValues("PaperSize", "*DefaultOption:", option) == S_OK &&
      !option.empty() && OptionValues(manager_, "PaperSize", option[0].c_str(), "*DdmMap:", map, 1) &&
      ParseNumber(map[0], &n)) {
    *keyword = option[0];
    *number = n;
  }
}

bool CCWPaperUtility::GetFormName(const char* keyword, std::u16string* name) {
  if (!manager_ || !keyword) return false;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (manager_->GetOptionAttribute("PaperSize", keyword, "FormType", &type, &data, &size, 0) != S_OK || !data ||
      size < sizeof(DWORD))
    return false;
  DWORD form_type = 0;
  std::memcpy(&form_type, data, sizeof form_type);
  if (form_type > 1) return false;
  if (manager_->GetOptionAttribute("PaperSize", keyword, "FormName", &type, &data, &size, 0) != S_OK || !data)
    return false;
  name->assign(reinterpret_cast<const WCHAR*>(data), size / sizeof(WCHAR));
  *name = name->c_str();
  return !name->empty();
}

bool CCWPaperUtility::GetMargins(SHORT* record) {
  std::memset(record, 0, 6 * sizeof(SHORT));
  LONG p = 0;
  if (manager_->GetIntValue("dmPaperSize", &p) != S_OK) p = 0;
  const WORD n = GetPaperSizeID();
  std::string k;
  if (manager_->GetValue("PaperSize", k) != S_OK) return false;
  std::string group = "Margins";
  WORD number = 256;
  std::string specific;
  if (manager_->GetValue("SpecifyMarginsPaperSize", specific) == S_OK && specific == "On") {
    for (int i = 1; i <= 6; ++i) {
      std::string entry = "MarginsEntry" + std::to_string(i), value;
      if (manager_->GetValue(entry + "_PaperSize", value) == S_OK && value != "NotDefined" && value == k) {
        group = entry;
        number = n;
        break;
      }
    }
  }
  record[0] = static_cast<SHORT>(p);
  record[1] = static_cast<SHORT>(number);
  const char* sides[] = {"_Left", "_Right", "_Top", "_Bottom"};
  for (int i = 0; i < 4; ++i) {
    LONG v = 0;
    if (manager_->GetIntValue(group + sides[i], &v) != S_OK) {
      std::memset(record, 0, 6 * sizeof(SHORT));
      return false;
    }
    record[2 + i] = static_cast<SHORT>(v);
  }
  return true;
}

bool CCWPaperUtility::Dimension(const char* feature, const char* keyword, LONG* width, LONG* height) {
  std::vector<std::string> v;
  return keyword && OptionValues(manager_, feature, keyword, "PaperDimension", v, 2) && ParseNumber(v[0], width) &&
         ParseNumber(v[1], height);
}

bool CCWPaperUtility::GetPaperDimension(const char* keyword, LONG* width, LONG* height) {
  return Dimension("PaperSize", keyword, width, height);
}

bool CCWPaperUtility::GetOutputPaperDimension(const char* keyword, LONG* width, LONG* height) {
  return Dimension("OutputPaperSize", keyword, width, height) || Dimension("PaperSize", keyword, width, height);
}

bool CCWPaperUtility::GetImageableArea(const char* keyword, LONG* a, LONG* b, LONG* c, LONG* d) {
  std::vector<std::string> v;
  if (!keyword || !OptionValues(manager_, "PaperSize", keyword, "ImageableArea", v, 4)) return false;
  LONG n[4] = {};
  for (int i = 0; i < 4; ++i)
    if (!ParseNumber(v[i], &n[i])) return false;
  *a = n[3];
  *b = n[0];
  *c = n[2];
  *d = n[1];
  return true;
}

}  // namespace Kvpf

int OemGetFeatureValue(Kvpf::COemPDEVUni* pdev, const char* feature, WORD size, char* buffer) {
  std::string value;
  auto* m = ManagerOf(pdev);
  if (!m || !feature || m->GetValue(feature, value) != S_OK) return 0;
  return CopyOut(value, buffer, size);
}

int OemGetDeviceKeyword(Kvpf::COemPDEVUni* pdev, const char* keyword, WORD size, char* buffer) {
  std::string value;
  auto* m = ManagerOf(pdev);
  if (!m || !keyword || m->GetGlobalAttributeString(keyword, value) != S_OK) return 0;
  return CopyOut(value, buffer, size);
}

int OemGetFeatureAttribute(Kvpf::COemPDEVUni* pdev, const char* feature, const char* attribute, WORD size,
                           char* buffer) {
  std::vector<std::string> values;
  auto* m = ManagerOf(pdev);
  if (!m || !feature || !attribute || m->GetFeatureAttributeValues(feature, attribute, values) != S_OK ||
      values.empty())
    return 0;
  return CopyOut(values[0], buffer, size);
}

int OemGetPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer) { return OemGetFeatureValue(pdev, "PaperSize", 32, buffer); }

int OemGetOutputPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer) {
  if (!OemGetFeatureValue(pdev, "OutputPaperSize", 32, buffer)) return 0;
  if (std::strcmp(buffer, "INITIAL") == 0) return OemGetPaperSize(pdev, buffer);
  return 1;
}

int OemGetDefaultPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer, DWORD size) {
  LONG number = 9;
  std::string keyword = "A4";
  Kvpf::CCWPaperUtility(ManagerOf(pdev)).GetDefaultPaperSize(&number, &keyword);
  if (buffer && keyword.size() < size) std::memcpy(buffer, keyword.c_str(), keyword.size() + 1);
  return number;
}

int OemGetFormName(Kvpf::COemPDEVUni* pdev, const char* keyword, WCHAR* buffer) {
  std::u16string name;
  if (!buffer || !Kvpf::CCWPaperUtility(ManagerOf(pdev)).GetFormName(keyword, &name)) return 0;
  name = name.substr(0, 31);
  std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return 1;
}

int OemGetPaperDimension(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* width, LONG* height) {
  if (!width || !height) return 0;
  return Kvpf::CCWPaperUtility(ManagerOf(pdev)).GetPaperDimension(keyword, width, height) ? 1 : 0;
}

int OemGetOutputPaperDimension(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* width, LONG* height) {
  if (!width || !height) return 0;
  return Kvpf::CCWPaperUtility(ManagerOf(pdev)).GetOutputPaperDimension(keyword, width, height) ? 1 : 0;
}

int OemGetImageableArea(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* a, LONG* b, LONG* c, LONG* d) {
  if (!a || !b || !c || !d) return 0;
  return Kvpf::CCWPaperUtility(ManagerOf(pdev)).GetImageableArea(keyword, a, b, c, d) ? 1 : 0;
}

int OemGetMargins(Kvpf::COemPDEVUni* pdev, SHORT* record) {
  Kvpf::CCWPaperUtility paper(ManagerOf(pdev));
  if (!ManagerOf(pdev) || !record || !paper.IsSpecifyMarginsOn()) return 0;
  return paper.GetMargins(record) ? 1 : 0;
}

int OemGetPjlInfoMaxLength(Kvpf::COemPDEVUni* pdev, const char* item, INT* length) {
  std::vector<std::string> v;
  if (!length || !item || !OptionValues(ManagerOf(pdev), "PJLInfo", item, "*MaxLength:", v, 1)) return 0;
  LONG n = 0;
  if (!ParseNumber(v[0], &n)) return 0;
  *length = static_cast<INT>(n);
  return 1;
}

int OemIsDuplexBypassPaperType(Kvpf::COemPDEVUni* pdev, const char* paper_type) {
  auto* m = ManagerOf(pdev);
  std::vector<std::string> allowed;
  if (!m || !paper_type ||
      !Kvpf::EvaluateConstraintMacro(m->GetDescription(), m, "@CM_PaperType_CanSelectWhen_Duplex", "BypassPaperType",
                                     allowed))
    return 0;
  return std::find(allowed.begin(), allowed.end(), paper_type) != allowed.end() ? 1 : 0;
}

namespace {

// The printer data value that keeps the string library's path, spelled as
// the installed drivers spell it.
constexpr char16_t kStringDllValue[] = u"ResourseStringdll";

bool CopyPath(const std::u16string& text, WCHAR* path) {
  if (text.size() >= 260) return false;
  std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return true;
}

}  // namespace

int OemGetResourceStringDllPath(Kvpf::COemPDEVUni* pdev, WCHAR* path) {
  if (!pdev || !path) return 0;
  std::u16string kept;
  if (Kvpf::GetPrinterDataString(pdev->Printer(), u"", kStringDllValue, kept) && !kept.empty())
    return CopyPath(kept, path) ? 1 : 0;
  auto* m = ManagerOf(pdev);
  std::u16string entry;
  if (!m || !Kvpf::GetResourceDllNameOf(m->GetDescription(), "String", entry)) return 0;
  // An entry may name a module before its path: "module,path".
  const size_t comma = entry.find(u',');
  const std::u16string file = comma == std::u16string::npos ? entry : entry.substr(comma + 1);
  if (file.empty() || !CopyPath(file, path)) return 0;
  // Kept for the next PDEV, through a handle of its own that may write.
  DWORD needed = 0;
  GetPrinterW(pdev->Printer(), 4, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && GetPrinterW(pdev->Printer(), 4, info.data(), needed, &needed)) {
    HANDLE writer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(reinterpret_cast<PRINTER_INFO_4W*>(info.data())->pPrinterName, &writer, &access)) {
      Kvpf::SetPrinterDataString(writer, u"", kStringDllValue, file);
      ClosePrinter(writer);
    }
  }
  return 1;
}

int OemHasOutputColorSetting(HANDLE printer) {
  try {
    Kvpf::CPreConfigInfo preconfig(printer, u"");
    std::string option;
    return preconfig.GetEnforcedOption("OutputColor", option) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void OemEncodePassword(const char* password, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!password) return;
  const std::string encoded = Kvpf::EncodeProtectedString(password);
  if (encoded.size() <= 16) std::memcpy(buffer, encoded.c_str(), encoded.size() + 1);
}

const QdvFontNameEntry* OemFindUserPaper(const QdvFontNameEntry* table, const char* name) {
  if (!table) return nullptr;
  std::u16string wide;
  if (name) {
    const int flags = MB_ERR_INVALID_CHARS;
    for (UINT code_page : {932u, static_cast<UINT>(CP_UTF8)}) {
      const int n = MultiByteToWideChar(code_page, flags, name, -1, nullptr, 0);
      if (n <= 0) continue;
      wide.resize(static_cast<size_t>(n));
      if (MultiByteToWideChar(code_page, flags, name, -1, wide.data(), n) != n) continue;
      wide.resize(static_cast<size_t>(n - 1));
      break;
    }
  }
  for (const QdvFontNameEntry* entry = table; entry->key[0]; ++entry) {
    size_t length = 0;
    while (length < 32 && entry->key[length]) ++length;
    if (std::u16string_view(entry->key, length) == wide) return entry;
  }
  return nullptr;
}

// The job client identifier of a model whose job monitor knows it (interface
// version 256 and later), unless the user or the machine switched it off.
int OemGetJobClientId(HANDLE, Kvpf::COemPDEVUni* pdev, char* buffer) {
  auto* m = ManagerOf(pdev);
  std::string version, subkey;
  if (!m || !buffer || m->GetValue("JobMon_IF_Version", version) != S_OK ||
      Kvpf::ParseULongAuto(version.c_str()) < 256)
    return 0;
  // The driver's per-user root, as the user-interface side names it: a
  // model without its own subkey has the undefined one.
  if (m->GetGlobalAttributeString("*RegSubKey:", subkey) != S_OK || subkey.empty())
    subkey = "Undefined\\Print Driver Data";
  const std::u16string root = u"Software\\" + Kvpf::Utf8ToWide(subkey);
  std::u16string id;
  if (Kvpf::BuildJcid(&id, &root) != Kvpf::kJcidOk) return 0;
  const std::string ansi = Kvpf::WideToAnsi(id);
  if (ansi.size() + 1 > 64) return 0;
  std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  return 1;
}
