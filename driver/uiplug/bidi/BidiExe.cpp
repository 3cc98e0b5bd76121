#include "BidiExe.h"

#include <algorithm>
#include <vector>

#include "description/DxdSingleton.h"
#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "pal/crypto.h"
#include "pal/memory.h"
#include "pal/shell.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "pal/user.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The help topic the program opens from its window.
constexpr char16_t kHelpTopic[] = u"11250";
constexpr DWORD kPollingInterval = 10;

bool IsPlainFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos && name != u"." && name != u"..";
}

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return std::u16string();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return std::u16string();
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

}  // namespace

bool CBidiExe::Init(IDataMgr* data) {
  if (!data) return false;
  printer_ = data->GetPrinterHandle();
  if (!printer_) return false;
  printer_name_ = PrinterName(printer_);
  if (printer_name_.empty()) return false;
  CDeviceDescription_PlugIn* description = CDXDSingleton::GetInstance().GetDescription(printer_);
  if (!description) return false;
  std::string value;
  if (data->GetGlobalAttributeString("*BidiEXE:", value) != S_OK) return false;
  // Only a program of the driver's own folder.
  const std::u16string name = Utf8ToWide(value);
  std::u16string folder = description->GetDescriptionFolder();
  if (!IsPlainFileName(name) || folder.empty()) return false;
  if (folder.back() != u'\\') folder += u'\\';
  program_path_ = folder + name;
  return true;
}

bool CBidiExe::Execute(bool uninstall) {
  if (program_path_.empty()) return false;
  // The name is the program's one argument, whatever blanks and quotes it holds.
  std::u16string parameters = pal::QuoteCommandLineArgument(printer_name_);
  if (uninstall) parameters += u" -u";
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, nullptr, program_path_.c_str(), parameters.c_str(), nullptr, SW_SHOW));
  return result > 32;
}

namespace {

// A text as REG_BINARY, protected by CryptProtectData for the user whose
// key holds it.
bool WriteProtected(HANDLE printer, const std::u16string& subkey, const char16_t* name, std::u16string text) {
  DATA_BLOB in{static_cast<DWORD>(text.size() * sizeof(char16_t)), reinterpret_cast<BYTE*>(text.data())};
  DATA_BLOB out{};
  const BOOL made = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  std::fill(text.begin(), text.end(), u'\0');
  if (!made) return false;
  const bool written = WritePrinterUserBinary(printer, subkey, name, out.pbData, out.cbData);
  LocalFree(out.pbData);
  return written;
}

}  // namespace

bool WriteBidiSettings(HANDLE printer, const std::u16string& subkey, IDataMgr* data) {
  if (!printer || !data) return false;
  auto write = [&](const char16_t* name, const std::u16string& text) {
    return WritePrinterUserString(printer, subkey, name, text);
  };
  std::string value;
  if (data->GetValue("NetworkAddress", value) != S_OK || !write(u"DeviceAddress", Utf8ToWide(value))) return false;
  // The community is a secret of the printer's: written for the program
  // protected for the user (the program opens it with CryptUnprotectData),
  // never logged.
  if (data->GetValue("CommunityName", value) != S_OK || !WriteProtected(printer, subkey, u"SNMPCNString", Utf8ToWide(value)))
    return false;
  if (data->GetGlobalAttributeString("*BidiDAT:", value) != S_OK || !write(u"DataFileName", Utf8ToWide(value)))
    return false;
  if (data->GetGlobalAttributeString("*DeviceDLL:", value) != S_OK || !write(u"TamsinFileName", Utf8ToWide(value)))
    return false;
  const std::u16string help = GetDependentFileByExt(printer, u".chm");
  const size_t slash = help.rfind(u'\\');
  if (help.empty() || slash == std::u16string::npos) return false;
  if (!write(u"HelpFileID", help.substr(slash + 1) + u"," + kHelpTopic)) return false;
  return WritePrinterUserDword(printer, subkey, u"PollingInterval", kPollingInterval);
}

}  // namespace Kvpf
