/*
 * Carries out the exchanges with the stamping tool's module. An exchange opens a handle with
 * CreateToolHandle, passes settings in, takes the answer and releases the handle. The dialog and
 * the conflict check also send records_, which FillDriverSettings reads through a registry built
 * on first use and kept as long as the handler. CreateToolHandle passes on driver_name_, which
 * only IsInteractionEnabled sets, so that call has to come first.
 */
#include "SwbHandler.h"

#include <cstdio>

#include "layout/ResourceHandler.h"
#include "description/DeviceDescription.h"
#include "pal/debug.h"
#include "pal/spooler.h"
#include "settings/SwbInfo.h"
#include "util/CoreUtil.h"

namespace {

// A `*DdmMap:` number: hexadecimal after "0x" (up to eight digits), else
// signed decimal; false for any other text.
bool ParseMapNumber(const std::string& text, INT* value) {
  // At least one digit must follow the prefix: "0x1F" gives 31, while a bare "0x" falls through to
  // the decimal parser. Eight digits can set the top bit, so "0xFFFFFFFF" becomes -1.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    DWORD n = 0;
    if (!Kvpf::ParseHex(text.c_str() + 2, &n)) return false;
    *value = static_cast<INT>(n);
    return true;
  }
  LONG n = 0;
  if (text.empty() || text == "-" || !Kvpf::ParseInt(text.c_str(), &n)) return false;
  *value = static_cast<INT>(n);
  return true;
}

// Level 4 reads the printer's name, any other level the driver's name. Every failure gives an
// empty string.
std::string PrinterInfoText(HANDLE printer, DWORD level) {
  // The first call passes no buffer and only learns the size in bytes; the second fills a buffer
  // of that size.
  DWORD needed = 0;
  if (level == 4)
    GetPrinterW(printer, 4, nullptr, 0, &needed);
  else
    GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  const WCHAR* name = nullptr;
  if (level == 4) {
    if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return {};
    name = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data())->pPrinterName;
  } else {
    if (!GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed, &needed)) return {};
    name = reinterpret_cast<DRIVER_INFO_1W*>(buffer.data())->pName;
  }
  // The name points into the buffer, so it has to be converted before the buffer goes out of
  // scope.
  return name ? Kvpf::WideToAnsi(name) : std::string();
}

}  // namespace

// Answers 256 with S_OK when the size cannot be read, is "SpecifySize" or has no number. Only a
// number that is there but cannot be parsed is an error, and that ends the filling of records in
// FillDriverSettings.
HRESULT CDdmAdpt_PaperSizeForSWB::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_POINTER;
  std::string option;
  std::vector<std::string> values;
  if (!ReadOption(dm, dm_size, "PaperSize", option) || option == "SpecifySize" ||
      owner_->GetOptionAttributeValues("PaperSize", option, "*DdmMap:", values) != S_OK || values.empty() ||
      values[0].empty()) {
    *value = Kvpf::kDdmPaperNoNumber;
    return S_OK;
  }
  INT number = 0;
  if (!ParseMapNumber(values[0], &number)) return E_FAIL;
  *value = number;
  return S_OK;
}

// "FitToNewPage" is looked at first and only outside QDV; "Off" gives 267 whatever
// "OutputPaperSize" says. If the language or that option cannot be read, "OutputPaperSize" decides
// alone.
HRESULT CDdmAdpt_OutputPaperSizeForSWB::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_POINTER;
  std::string pdl, fit, output;
  if (ReadOption(dm, dm_size, "PDLKind", pdl) && pdl != "QDV" && ReadOption(dm, dm_size, "FitToNewPage", fit) &&
      fit == "Off") {
    *value = Kvpf::kDdmPaperSameAsPaper;
    return S_OK;
  }
  if (!ReadOption(dm, dm_size, "OutputPaperSize", output)) return E_FAIL;
  if (output == "SameAsPaperSize") {
    *value = Kvpf::kDdmPaperSameAsPaper;
    return S_OK;
  }
  // Numbers above 9999 are all reported as the one custom number: 9999 stays as it is, 10000
  // becomes 262.
  const INT number = PaperNumber(output);
  *value = number > 9999 ? Kvpf::kDdmPaperCustomFirst : number;
  return S_OK;
}

namespace Kvpf {

namespace {

// The number the tool is told its kind of driver by.
constexpr UINT kSwbDriverNumberString = 8308;

}  // namespace

// The owner is borrowed and may be null: IsInteractionEnabled then says false, and
// CreateToolHandle gives no handle, so the public calls return before they use it.
CSwbHandler::CSwbHandler(HANDLE printer, IDeviceModelMgr* owner) : printer_(printer), owner_(owner) {}

CSwbHandler::~CSwbHandler() {
  description_.reset();
  registry_.Clear();
}

// The module is asked only after the model's attribute reads exactly "True". The driver name found
// here is kept for CreateToolHandle.
bool CSwbHandler::IsInteractionEnabled() {
  if (!owner_) return false;
  std::string enabled;
  if (owner_->GetGlobalAttributeString("*CapSupport_ENABLE_SWB_INTERACTION:", enabled) != S_OK || enabled != "True")
    return false;
  if (!SwbModuleStub_IsInstalled()) return false;
  driver_name_ = PrinterInfoText(printer_, 0);
  return !driver_name_.empty() && SwbModuleStub_IsPrinterRegistered(driver_name_.c_str());
}

// Gives null for a language other than QDV or PCL, and also when the description or the number
// string is not available. The caller has to release any handle it gets.
void* CSwbHandler::CreateToolHandle() {
  if (!owner_) return nullptr;
  printer_name_ = PrinterInfoText(printer_, 4);
  std::string kind;
  if (owner_->GetValue("PDLKind", kind) != S_OK) return nullptr;
  const char* pdl = kind == "QDV" ? "OLOREN" : kind == "PCL" ? "PCLXL" : nullptr;
  if (!pdl) return nullptr;
  CDeviceDescription_PlugIn* description = owner_->GetDescription();
  if (!description) return nullptr;
  std::u16string text;
  CResourceHandler resources(description->GetDescriptionFolder());
  if (!resources.LoadDefaultString(description, kSwbDriverNumberString, text)) return nullptr;
  int number = 0;
  // Reads leading digits only, so "123 a" gives 123 and text without a leading digit gives 0. The
  // limit is tested before multiplying, which keeps the result at 999999999 or less, within an
  // int.
  for (char16_t c : text) {
    if (c < u'0' || c > u'9' || number > 99999999) break;
    number = number * 10 + (c - u'0');
  }
  return SwbModuleStub_CreateHandle(printer_name_.c_str(), driver_name_.c_str(), pdl, number);
}

void CSwbHandler::BuildAdapters() {
  // The tool's own paper numbers come first: the first adapter of an id
  // keeps it.
  registry_.Register(std::unique_ptr<CDdmAdapter>(new (std::nothrow) CDdmAdpt_PaperSizeForSWB(owner_, kDdmPickOne, 0)));
  registry_.Register(
      std::unique_ptr<CDdmAdapter>(new (std::nothrow) CDdmAdpt_OutputPaperSizeForSWB(owner_, kDdmPickOne, 0)));
  if (!description_) description_ = std::make_unique<CDdmFeature>(owner_);
  // The shared adapters follow, and cannot take ids 8 and 262 from the two above.
  FillDdmRegistry(registry_, owner_, description_.get(), DdmRegistryKind::kStampingTool);
}

// Fills records_ with the ids the tool asks for and their values. The adapters are called with a
// null DEVMODEW of size 0, so any adapter reached from here must cope with that.
void CSwbHandler::FillDriverSettings(void* handle) {
  // Emptied before the first early return, so an earlier exchange's values are not sent again.
  records_.clear();
  const int count = SwbModuleStub_GetNumOfIDs(handle);
  // A tool that cannot say (-1) or says something absurd is handed nothing.
  if (count <= 0 || count > 0xFFFF) return;
  // Each entry carries its own size in its first field before the tool writes the list.
  records_.assign(static_cast<size_t>(count), SwbIdEntry{sizeof(SwbIdEntry), 0, 0, 0});
  if (!SwbModuleStub_GetIDList(handle, records_.data())) return;
  if (registry_.empty()) BuildAdapters();
  for (SwbIdEntry& record : records_) {
    const WORD id = ExternalItemToFunctionId(record.id);
    CDdmAdapter* adapter = id ? registry_.Find(id) : nullptr;
    // An item the data map does not know keeps the value that came with the list.
    if (!adapter) continue;
    INT value = 0;
    if (adapter->GetInteger(nullptr, 0, id, &value) != S_OK) {
      // A WORD takes at most four hex digits, so the text and its terminator fit; id 262 prints as
      // 0106.
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04x", id);
      const std::u16string text = u"Fail to access iNLT Devmode from SWB. a_wFuncID = " + AnsiToWide(hex) + u"\n";
      OutputDebugStringW(text.c_str());
      record.value = 0;
      // The first failed read ends the loop: this record is 0 and the ones after it stay as the
      // tool listed them.
      break;
    }
    record.value = value;
  }
}

// The result stays 2 until the dialog has run, so each earlier failure reports "not shown".
int CSwbHandler::ShowSettingsUI(HWND owner) {
  void* handle = CreateToolHandle();
  if (!handle) return 2;
  int result = 2;
  FillDriverSettings(handle);
  CSwbInfo* info = owner_->GetSwbInfo();
  if (SwbModuleStub_SetDriverSettings(handle, records_.empty() ? nullptr : records_.data()) && info) {
    const std::vector<BYTE> blob = info->GetData();
    // -1 marks settings the tool did not take and skips the dialog. A size of 0 is valid and still
    // shows it.
    const int size = SwbModuleStub_SetSWBSettings(handle, blob.empty() ? nullptr : blob.data(),
                                                  static_cast<DWORD>(blob.size()), nullptr, 0)
                         ? SwbModuleStub_GetSizeOfSettings(handle)
                         : -1;
    if (size >= 0) {
      std::vector<BYTE> buffer(static_cast<size_t>(size), 0);
      int hidden_printing = 0;
      result = SwbModuleStub_DisplayUI(handle, owner, buffer.data(), static_cast<DWORD>(size), &hidden_printing);
      // Only an answer of 1 stores anything: "Sealwise" follows the tool's flag and the buffer
      // replaces the saved settings. Any other answer drops the buffer.
      if (result == 1) {
        owner_->SetValue("Sealwise", hidden_printing ? "On" : "Off");
        info->SetData(buffer);
      }
    }
  }
  SwbModuleStub_ReleaseHandle(handle);
  return result;
}

int CSwbHandler::CheckConflict(HWND owner) {
  void* handle = CreateToolHandle();
  if (!handle) return -1;
  FillDriverSettings(handle);
  int result = -1;
  if (CSwbInfo* info = owner_->GetSwbInfo()) {
    const std::vector<BYTE> blob = info->GetData();
    // With no saved tool settings there is nothing to compare, so the answer is 1 without asking
    // the tool.
    result = blob.empty() ? 1
                          : SwbModuleStub_CheckConflict(handle, records_.empty() ? nullptr : records_.data(),
                                                        blob.data(), static_cast<DWORD>(blob.size()), owner);
  }
  SwbModuleStub_ReleaseHandle(handle);
  return result;
}

// Works from the caller's two blobs alone and leaves records_ as it was. On false, *outputs is not
// written; a count of 0 is a valid answer, while -1 from the tool or a null outputs gives false.
bool CSwbHandler::GetNumOfOutputs(const std::vector<BYTE>& tool_settings, const std::vector<BYTE>& extra_data,
                                  int* outputs) {
  void* handle = CreateToolHandle();
  if (!handle) return false;
  bool ok = false;
  if (SwbModuleStub_SetSWBSettings(handle, tool_settings.empty() ? nullptr : tool_settings.data(),
                                   static_cast<DWORD>(tool_settings.size()),
                                   extra_data.empty() ? nullptr : extra_data.data(),
                                   static_cast<DWORD>(extra_data.size()))) {
    const int n = SwbModuleStub_GetNumOfOutputs(handle);
    if (n != -1 && outputs) {
      *outputs = n;
      ok = true;
    }
  }
  SwbModuleStub_ReleaseHandle(handle);
  return ok;
}

}  // namespace Kvpf
