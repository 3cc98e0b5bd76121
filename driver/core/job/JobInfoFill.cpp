#include "job/JobInfoFill.h"

#include <cstring>
#include <vector>

#include "features/FeatureHelpers.h"
#include "job/CheckStringCode.h"
#include "job/JobOwnerModule.h"
#include "model/IDeviceModelMgr.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/CoreUtil.h"
#include "util/LocalAddress.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

std::string Value(IDeviceModelMgr* manager, const std::string& feature) {
  std::string value;
  if (!manager || manager->GetValue(feature, value) != S_OK) value.clear();
  return value;
}

std::u16string ValueW(IDeviceModelMgr* manager, const std::string& feature) {
  std::u16string value;
  if (!manager || manager->GetValueW(feature, value) != S_OK) value.clear();
  return value;
}

std::string Variant(const char* base, bool administrator) {
  return std::string(base) + (administrator ? "_Admin" : "_User");
}

// The protected form of a setting's value, widened character by character.
std::u16string ProtectedValue(IDeviceModelMgr* manager, const std::string& feature) {
  const std::string text = Value(manager, feature);
  if (text.empty()) return {};
  const std::string encoded = EncodeProtectedString(text);
  return std::u16string(encoded.begin(), encoded.end());
}

}  // namespace

std::u16string JobUserName() {
  WCHAR buffer[257] = {};
  DWORD size = 257;
  std::u16string name;
  if (GetUserNameW(buffer, &size)) name = buffer;
  if (name.empty() || _wcsicmp(name.c_str(), u"SYSTEM") == 0) {
    name.clear();
    GetWinlogonDefaultUserName(name);
  }
  if (name.empty() || IsBlankText(name)) name = u"UnknownUser";
  return name;
}

std::u16string JobHostName() {
  WCHAR buffer[16] = {};
  DWORD size = 16;
  std::u16string name;
  if (GetComputerNameW(buffer, &size)) name.assign(buffer, size);
  if (name.empty() || IsBlankText(name)) name = u"UnknownHost";
  return name;
}

bool JobInfoRecord::FillFromJob(HANDLE printer, DWORD job_id) {
  IDeviceModelMgr* const manager = manager_;
  JobInfoBuffer job(printer, job_id, 2);
  if (!job.Get() || !job.buffer) return false;
  const auto* info = reinterpret_cast<const JOB_INFO_2W*>(job.buffer);
  if (info->pDocument) {
    std::u16string document = info->pDocument;
    if (Value(manager, "RemoveAppNamefromDocName") == "On") RemoveAppNameFromDocName(manager, document);
    if (IsUtf8()) {
      TruncateToCharLength(document, 261);
      SetStringW(kJobItemDocumentName, document);
    } else {
      std::string ansi = WideToAnsi(document);
      if (ansi.size() + 1 < 262) {
        SetStringW(kJobItemDocumentName, document);
      } else {
        TruncateMultiByte(260, &ansi);
        SetText(kJobItemDocumentName, ansi.c_str());
      }
    }
  }
  if (info->pUserName) SetStringW(kJobItemUserName, info->pUserName);
  if (info->pMachineName) {
    std::u16string machine = info->pMachineName;
    if (machine.rfind(u"\\\\", 0) == 0) machine.erase(0, 2);
    SetStringW(kJobItemHostName, machine);
  }
  return true;
}

void JobInfoRecord::FillAccounting(bool administrator) {
  IDeviceModelMgr* const manager = manager_;
  std::vector<BYTE> block(AccountingBlock::kSize);
  GetAccountingBlock(block.data());
  DWORD flags = 0;
  std::memcpy(&flags, block.data(), sizeof flags);
  using namespace AccountingBlock;
  WriteText(block.data(), kJobOwnerName, 33, ValueW(manager, Variant("JobOwnerName", administrator)));
  WriteText(block.data(), kDomainId, 65, ValueW(manager, Variant("DomainID", administrator)));
  WriteText(block.data(), kAccountId, 33, ValueW(manager, Variant("AccountID", administrator)));
  WriteText(block.data(), kJobOwnerPassword, 179,
            ProtectedValue(manager, Variant("JobOwnerNamePassword", administrator)));
  WriteText(block.data(), kBillingId, 33, ValueW(manager, Variant("BillingID", administrator)));
  WriteText(block.data(), kBillingPassword, 179, ProtectedValue(manager, Variant("BillingIDPassword", administrator)));
  if (Value(manager, Variant("AccountPopup", administrator)) == "On") flags |= kFlagPopupValues;
  if (Value(manager, Variant("SpecifyJobOwnerName", administrator)) == "EnterName") flags |= kFlagEnteredOwnerName;
  const std::string specify = Value(manager, "AccountSpecify");
  if (specify == "JobOwner") {
    WriteText(block.data(), kPopupAccountId, 33, ValueW(manager, "AccountID_Popup"));
    WriteText(block.data(), kPopupJobOwnerPassword, 179, ProtectedValue(manager, "JobOwnerNamePassword_Popup"));
    WriteText(block.data(), kPopupJobOwnerName, 33, ValueW(manager, "JobOwnerName_Popup"));
    WriteText(block.data(), kPopupDomainId, 65, ValueW(manager, "DomainID_Popup"));
  } else if (specify == "BillingID") {
    WriteText(block.data(), kPopupBillingId, 33, ValueW(manager, "BillingID_Popup"));
    WriteText(block.data(), kPopupBillingPassword, 179, ProtectedValue(manager, "BillingIDPassword_Popup"));
  }
  std::memcpy(block.data(), &flags, sizeof flags);
  if (TypeOf(kJobItemAccounting) == kJobInfoBytes)
    SetItem(kJobItemAccounting, block.data(), static_cast<DWORD>(block.size()));
}

void JobInfoRecord::FillFromSettings() {
  IDeviceModelMgr* const manager = manager_;
  const bool administrator = Value(manager, "AccountMode") != "User";
  FillAccounting(administrator);
  SetStringW(kJobItemJobOwnerName, ValueW(manager, Variant("JobOwnerName", administrator)));
  SetStringW(kJobItemJobOwnerPassword, ValueW(manager, Variant("JobOwnerNamePassword", administrator)));
  if (!IsSet(kJobItemJobType) || GetString(kJobItemJobType)[0] == 0) {
    std::string type;
    if (!manager || manager->GetValue("JobType", type) != S_OK) type = "NormalPrint";
    SetText(kJobItemJobType, type.c_str());
  }
  SetStringW(kJobItemSecureUserId, ValueW(manager, "SecurePrintUserID"));
  SetStringW(kJobItemSecurePasscode, ValueW(manager, "SecurePrintPasscode"));
  if (Value(manager, "MailNotify") == "On") SetStringW(kJobItemMailAddress, ValueW(manager, "EMailAddress"));
}

void JobInfoRecord::FillJobOwner() {
  IDeviceModelMgr* const manager = manager_;
  JobOwnerModule module(manager);
  std::vector<char> text(JobInfoItemSpecOf(kJobItemJobOwnerString).max_size + 1, 0);
  if (GetJobOwnerString(module, text.data(), static_cast<WORD>(text.size() - 1)))
    SetText(kJobItemJobOwnerString, text.data());
  if (module.Load() && module.host_address) {
    std::vector<char> address(JobInfoItemSpecOf(kJobItemHostAddressAttribute).max_size + 1, 0);
    WORD size = static_cast<WORD>(address.size() - 1), status = 0;
    if (module.host_address(address.data(), &size, &status) != 0)
      SetText(kJobItemHostAddressAttribute, address.data());
  }
  module.Release();
}

bool JobInfoRecord::FillFromPrinter(HANDLE printer) {
  IDeviceModelMgr* const manager = manager_;
  const DWORD job_id = GetNumber(kJobItemJobId);
  {
    PrinterInfoBuffer info(printer);
    info.level = 5;
    if (info.Get() && info.buffer) {
      const auto* p = reinterpret_cast<const PRINTER_INFO_5W*>(info.buffer);
      if (p->pPortName) SetStringW(kJobItemPortName, p->pPortName);
      if (p->pPrinterName) SetStringW(kJobItemPrinterName, p->pPrinterName);
    }
  }
  FillFromJob(printer, job_id);
  SetDword(kJobItemJobId, job_id);
  SetStringW(kJobItemUserName, JobUserName());
  SetStringW(kJobItemHostName, JobHostName());
  if (Value(manager, "Sealwise") == "On") {
    char address[kLocalAddressBufferSize] = {};
    int status = 0;
    if (GetLocalIPv4Address(address, &status) > 0 || GetLocalIPv6Address(address, &status) > 0)
      SetText(kJobItemHostAddress, address);
  }
  if (TypeOf(kJobItemPagesPerSheet) == kJobInfoWord) {
    static const struct {
      const char* option;
      WORD pages;
    } kUp[] = {{"None", 1}, {"2Up", 2}, {"4Up", 4}, {"6Up", 6}, {"8Up", 8}, {"9Up", 9}, {"16Up", 16}, {"32Up", 32}};
    const std::string up = Value(manager, "MultipleUp");
    WORD pages = 1;
    for (const auto& u : kUp)
      if (up == u.option) pages = u.pages;
    SetWord(kJobItemPagesPerSheet, pages);
  }
  FillFromSettings();
  FillJobOwner();
  return true;
}

}  // namespace Kvpf
