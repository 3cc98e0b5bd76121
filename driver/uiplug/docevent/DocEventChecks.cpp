// The events around the start of a document: the job type, the checks and
// prompts that may refuse the job, the job-information record and the
// delivery of the job data to the renderer.
#include <cstring>

#include "DFaxHandlerProxy.h"
#include "DocEvent.h"
#include "DocMonClient.h"
#include "DocPropFile.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "job/CheckStringCode.h"
#include "job/Jcid.h"
#include "job/JobInfoFill.h"
#include "job/JobSettings.h"
#include "model/DataMgr.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/process.h"
#include "pal/system.h"
#include "pal/user.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The largest one-time fax destination file.
constexpr DWORD kFaxFileMax = 25711;

}  // namespace

void SetJobClientIdItem(HANDLE printer, IDeviceModelMgr* manager, JobInfoRecord& record) {
  std::string version;
  if (!manager || manager->GetValue("JobMon_IF_Version", version) != S_OK) return;
  if (ParseULongAuto(version.c_str()) <= 255) return;
  const std::u16string root = GetUserRegistryRoot(printer);
  std::u16string jcid;
  if (root.size() <= MAX_PATH && BuildJcid(&jcid, &root) == kJcidOk) record.SetStringW(kJobItemJobClientId, jcid);
}

// ---------------------------------------------------------------- events

int CDocEvent::OnStartDoc(ULONG, PVOID, ULONG, PVOID) {
  job_set_up_ = false;
  renderer_settings_ = false;
  devmode_current_ = true;
  refresh_pending_ = false;
  CDocPropFile(printer_).DeleteStaleFiles();
  const DWORD mark[2] = {1, 0};
  RenderEscape(kEscapeStartMark, sizeof mark, mark, 0, nullptr);
  job_mode_ = 1;
  RefreshDevmodeFromRenderer(false);
  const int bound = BindDeviceModel();
  // A new document starts from a fresh record of its own.
  record_.InitDefaults();
  record_.SetManager(&manager_);
  record_.SetUtf8(IsPjlUtf8Enabled(&manager_));
  LONG created = 0;
  if (manager_.GetIntValue("DocEventCreateJobType", &created) == S_OK && created != 0) return bound;
  SetJobType();
  int result = CheckJobStart();
  if (result == 1) result = CheckPopups();
  return result;
}

int CDocEvent::OnStartDocPost(ULONG in_size, PVOID in, ULONG, PVOID) {
  DWORD held = 0;
  Query(kQueryStartMarkHeld, &held);
  job_mode_ = held == 2 ? 3 : 2;
  if (in && in_size >= 4) std::memcpy(&job_id_, in, sizeof job_id_);
  LONG created = 0;
  if (manager_.GetIntValue("DocEventCreateJobType", &created) != S_OK) created = 0;
  if (created == 0) {
    if (!CheckFormRegistration()) return -1;
    FillJobInfoRecord(job_id_);
    RegisterWithDocumentMonitor();
    SetJobClientIdItem(printer_, &manager_, record_);
    if (SendJobData() == -1) return -1;
    if (Value("LaunchWebBrowser") == "On") OpenAccountingWebPage();
  }
  job_set_up_ = true;
  if (Value("pfsst_RQ4520") == "On" && (!CheckStringCodeSetting("EGSIName") || !CheckStringCodeSetting("CHHYName")))
    return -1;
  return 1;
}

int CDocEvent::OnResetDCPost(ULONG, PVOID, ULONG, PVOID) {
  if (devmode_current_) {
    refresh_pending_ = true;
  } else {
    DWORD started = 0;
    Query(kQueryDocumentStarted, &started);
    if (started == 1) {
      devmode_current_ = true;
      job_mode_ = 3;
      RefreshDevmodeFromRenderer(false);
    } else {
      RefreshDevmodeFromRenderer(true);
    }
    BindDeviceModel();
  }
  if (!job_set_up_) return 1;
  int result = 1;
  if (job_mode_ == 3 && !InPrintHost()) {
    LONG created = 0;
    if (manager_.GetIntValue("DocEventCreateJobType", &created) != S_OK)
      result = -1;
    else if (created == 0 && SendJobData() == -1)
      return -1;
  }
  if (Value("PDLKind") != "PCL" && IsFormJobOnSharedPrinter()) {
    const DWORD on = 1;
    if (RenderEscape(kEscapeFormJob, sizeof on, &on, 0, nullptr) < 1) result = -1;
  }
  return result;
}

int CDocEvent::OnEndPage(ULONG, PVOID, ULONG, PVOID) {
  if (refresh_pending_) {
    RefreshDevmodeFromRenderer(false);
    BindDeviceModel();
    refresh_pending_ = false;
  }
  return 1;
}

// ---------------------------------------------------------------- job type

bool CDocEvent::DetermineJobType(std::string& out) {
  job_type_fixed_ = false;
  CPreConfigInfo preconfig(printer_, u"");
  if (preconfig.GetEnforcedOption("JobType", out)) {
    job_type_fixed_ = true;
    return true;
  }
  bool readable = false;
  out = Value("JobType", &readable);
  if (!readable) out = "NormalPrint";
  CDXDAccess access(description_);
  if (description_ && CCustomizeInfo(&access).IsNotChange("JobType")) {
    job_type_fixed_ = true;
    return true;
  }
  auto is_true = [this](const char* feature) { return Value(feature) == "True"; };
  if (out == "SaveToMailBox") {
    if (!is_true("HardDisk")) out = "NormalPrint";
  } else if (out == "DelayedPrint" || out == "SamplePrint" || out == "SecurePrint") {
    if (!is_true("HardDisk") && !is_true("RamDisk")) out = "NormalPrint";
  } else if (out == "Fax") {
    if (!is_true("FaxModule") && !is_true("FaxKit2")) out = "NormalPrint";
  }
  return true;
}

bool CDocEvent::SetJobType() {
  std::string type;
  DetermineJobType(type);
  record_.SetText(kJobItemJobType, type.c_str());
  return true;
}

// ---------------------------------------------------------------- start-of-document checks

int CDocEvent::CheckJobStart() {
  LocalDataMgr data(&manager_);
  HWND owner = OwnerWindow();
  // The 32-bit print host shows nothing over a 32-bit program's window.
  if (owner && InPrintHost()) {
    DWORD process = 0;
    BOOL wow64 = FALSE;
    GetWindowThreadProcessId(owner, &process);
    if (process == GetCurrentProcessId() && IsWow64Process(GetCurrentProcess(), &wow64) && wow64) owner = nullptr;
  }
  int result = 1;
  if (JobType() == "Fax" && !ReadOneTimeFaxFile()) {
    bool cancelled = false;
    if (!RunFaxDialog(owner, &cancelled)) {
      if (cancelled) Cancel();
      return -1;
    }
  }
  if (!CheckSecurePrint(data, owner)) {
    Cancel();
    return -1;
  }
  if (result == 1) result = CheckAccounting(data, owner);
  return result;
}

bool CDocEvent::ReadOneTimeFaxFile() {
  bool readable = false;
  const std::u16string path = ValueW("FileNameOneTime", &readable);
  if (!readable || path.empty() || _wcsnicmp(path.c_str(), u"\\\\.\\pipe\\", 9) == 0) return false;
  // The setting names a file to read and delete: only one of the user's
  // temporary folder, never any path a document's settings may carry.
  if (!IsDriverTempFile(path, u"")) return false;
  CKvFile file;
  if (!file.Open(path, 0)) return false;
  const DWORD size = file.GetSize();
  if (size < 1 || size > kFaxFileMax) return false;
  std::vector<char> text(size + 1, 0);
  if (file.Read(text.data(), size) != size) return false;
  file.Close();
  const bool stored = record_.SetText(kJobItemFaxData, text.data());
  DeleteFileW(path.c_str());
  return stored;
}

bool CDocEvent::RunFaxDialog(HWND owner, bool* cancelled) {
  if (cancelled) *cancelled = false;
  try {
    LocalDataMgr data(&manager_);
    if (!data.get()) return false;
    std::vector<std::u16string> help;
    if (!GetHelpFilePaths(printer_, help)) help.clear();
    CDFaxHandlerProxy proxy(printer_, data.get(), description_, help.empty() ? std::u16string() : help.front(),
                            PluginModuleFolder());
    const bool cover_sheet = IsCapSupported(&manager_, "CapSupport_ENABLE_FAX_COVER_SHEET");
    std::string answer;
    std::vector<BYTE> addresses;
    if (proxy.Start(owner, cover_sheet, answer, addresses, cancelled) != 1) return false;
    if (!addresses.empty()) fax_addresses_ = std::move(addresses);
    // Under the document monitor the answer's first two lines are its fax
    // results, which its client reads from their own items; the rest goes to
    // the job as the one-time file's text does.
    // A line without its line feed is the whole rest, which stays.
    if (IsCapSupported(&manager_, "CapSupport_DOCMON")) {
      for (const JobInfoItem item : {kJobItemFaxResult1, kJobItemFaxResult2}) {
        const size_t end = answer.find('\n');
        record_.SetText(item, answer.substr(0, end).c_str());
        if (end != std::string::npos) answer.erase(0, end + 1);
      }
    }
    return record_.SetText(kJobItemFaxData, answer.c_str());
  } catch (...) {
    return false;
  }
}

bool CDocEvent::NeedsSecurePrintUserID(const std::string& job_type) {
  if (Value("pfsst_AccountingType") == "Simple" || Value("pfsst_OEM") == "Dravo") return job_type == "SecurePrint";
  return job_type == "SecurePrint" || job_type == "SamplePrint";
}

bool CDocEvent::CheckSecurePrint(const LocalDataMgr& data, HWND owner) {
  const std::string type = JobType();
  IDataMgr* dm = data.get();
  if (NeedsSecurePrintUserID(type)) {
    std::string user;
    if (dm->GetValue("SecurePrintUserID", user) != S_OK) return false;
    if (user.empty() && !IsSecurePrintUserIDSpecifiable(dm)) {
      ShowJobMessage(data, owner, messages::k107);
      return false;
    }
  }
  if (type == "SecurePrint") {
    std::string passcode;
    if (dm->GetValue("SecurePrintPasscode", passcode) != S_OK) return false;
    if (passcode.size() < GetMinDigitPasscode(dm)) {
      if (job_type_fixed_) {
        ShowJobMessage(data, owner, messages::k79);
        return false;
      }
      if (ShowJobMessage(data, owner, messages::k78) == 1) {
        record_.SetText(kJobItemJobType, "NormalPrint");
        return true;
      }
      return false;
    }
  }
  return true;
}

int CDocEvent::CheckPopups() {
  LocalDataMgr data(&manager_);
  HWND owner = OwnerWindow();
  const std::string type = JobType();
  if (type == "SaveToMailBox") {
    if (ValueW("MailboxNumber") == u"0") {
      ShowJobMessage(data, owner, messages::k108);
      return -1;
    }
    if (Value("RetrieveDocType") == "Manual" && ValueW("RetrieveDocName").empty()) {
      ShowJobMessage(data, owner, messages::k109);
      return -1;
    }
  } else if (type == "Form" && job_type_fixed_ && ValueW("FormName").empty()) {
    ShowJobMessage(data, owner, messages::k110);
    return -1;
  }
  return CheckAccountingPopups(data, owner);
}

// ---------------------------------------------------------------- form registration

bool CDocEvent::IsFormJobOnSharedPrinter() {
  if (JobType() != "Form" || job_mode_ != 3) return false;
  PrinterInfoBuffer info(printer_);
  info.level = 4;
  if (!info.Get() || !info.buffer) return false;
  const DWORD attributes = reinterpret_cast<PRINTER_INFO_4W*>(info.buffer)->Attributes;
  return (attributes & PRINTER_ATTRIBUTE_SHARED) && (attributes & PRINTER_ATTRIBUTE_NETWORK);
}

bool CDocEvent::CheckFormRegistration() {
  if (!IsFormJobOnSharedPrinter()) return true;
  LocalDataMgr data(&manager_);
  std::string pdl;
  if (data.get()->GetValue("PDLKind", pdl) != S_OK) return false;
  HWND owner = OwnerWindow();
  if (pdl == "PCL") {
    ShowJobMessage(data, owner, messages::k104);
    return false;
  }
  if (ShowJobMessage(data, owner, messages::k44) == 2) return false;
  const DWORD on = 1;
  return RenderEscape(kEscapeFormJob, sizeof on, &on, 0, nullptr) > 0;
}

// ---------------------------------------------------------------- job-information record

void MarkToolAccounting(JobInfoRecord& record) {
  std::vector<BYTE> block(AccountingBlock::kSize);
  record.GetAccountingBlock(block.data());
  DWORD flags = 0;
  std::memcpy(&flags, block.data(), sizeof flags);
  flags |= AccountingBlock::kFlagUserDetails;
  std::memcpy(block.data(), &flags, sizeof flags);
  record.SetItem(kJobItemAccounting, block.data(), static_cast<DWORD>(block.size()));
}

void WriteToolAccounting(JobInfoRecord& record, const UserDetails& details) {
  std::vector<BYTE> block(AccountingBlock::kSize);
  record.GetAccountingBlock(block.data());
  using namespace AccountingBlock;
  WriteText(block.data(), kJobOwnerName, 33, details.Field(UserDetails::kUserId, UserDetails::kUserIdChars));
  WriteText(block.data(), kAccountId, 33, details.Field(UserDetails::kAccountId, UserDetails::kAccountIdChars));
  WriteText(block.data(), kDomainId, 65, details.Field(UserDetails::kDomain, UserDetails::kDomainChars));
  WriteText(block.data(), kJobOwnerPassword, 179, details.Field(UserDetails::kPassword, UserDetails::kPasswordChars));
  WriteText(block.data(), kBillingId, 33, u"");
  WriteText(block.data(), kBillingPassword, 179, u"");
  record.SetItem(kJobItemAccounting, block.data(), static_cast<DWORD>(block.size()));
}

bool CDocEvent::FillJobInfoRecord(DWORD job_id) {
  if (tool_details_) MarkToolAccounting(record_);
  SetDestinationItem();
  record_.SetDword(kJobItemJobId, job_id);
  record_.FillFromPrinter(printer_);
  if (tool_details_) WriteToolAccounting(record_, user_details_);
  return true;
}

bool CDocEvent::SetDestinationItem() {
  const std::string type = JobType();
  std::u16string text;
  if (type == "SaveToMailBox") {
    std::u16string name;
    if (manager_.GetFeatureDisplayName("MailboxNumber", name)) text = RemoveAccelerators(name);
    LocalDataMgr data(&manager_);
    std::u16string separator;
    if (data.get()->LoadResourceString(data.strings(), 26100, separator)) text += separator;
    text += ValueW("MailboxNumber");
  } else if (type == "Form") {
    text = ValueW("FormName");
  } else if (core_kind_ == kDocCorePostScript) {
    manager_.GetOptionDisplayName("OutputMethod", Value("OutputMethod"), text, 0);
  } else {
    const std::string tray = Value("MailboxTray");
    if (tray == "True" || tray == "10bin" || tray == "4bin") SetOutputMethodItem();
    manager_.GetOptionDisplayName("OutputBin", Value("OutputBin"), text, 0);
  }
  record_.SetStringW(kJobItemDestination, text);
  return true;
}

bool CDocEvent::SetOutputMethodItem() {
  PrinterInfoBuffer info(printer_);
  info.level = 9;
  if (!info.Get() || !info.buffer) return true;
  const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(info.buffer)->pDevMode;
  if (!dm) return true;
  PCSTR option = nullptr;
  if (manager_.GetOptionOfDevmode(dm, static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra, "OutputMethod", &option) ==
          S_OK &&
      option) {
    record_.SetText(kJobItemOutputMethod, option);
    ApplySystemMailboxBin(&manager_, option);
  }
  return true;
}

bool CDocEvent::IsDocumentMonitorJob() { return !(JobType() == "Form" && Value("PDLKind") == "PCL"); }

void CDocEvent::RegisterWithDocumentMonitor() {
  if (!IsCapSupported(&manager_, "CapSupport_DOCMON")) return;
  if (void* probe = DocMonLoader_Initialize(0))
    DocMonLoader_UnInitialize(probe);
  else
    return;
  if (!IsDocumentMonitorJob() || Value("UseDocumentMonitor") != "On") return;
  DocMonJobInfo info;
  info.Init();
  info.Fill(record_, &manager_);
  if (info.session() && info.Submit()) DocMonLoader_ExecDocMon(info.session());
  info.Reset();
}

bool CDocEvent::CheckStringCodeSetting(const std::string& feature) {
  std::u16string value;
  if (manager_.GetValueW(feature, value) != S_OK) return false;
  DeviceModelSettings settings(&manager_);
  return CCheckStringCode(settings, feature).Check(value, false);
}

}  // namespace Kvpf
