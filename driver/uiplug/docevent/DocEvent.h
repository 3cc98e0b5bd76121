// The document events of one printer handle: while an application prints,
// the core hands every event of its device context to a handler of this
// kind. The handler keeps its own device model bound to the job's DEVMODE,
// decides the job type and runs the job-start checks and prompts, fills the
// job-information record and hands it with the other job data to the
// rendering side of the same DC (private escape, job-information file or a
// side job), adds page content and serves the settings tool's escape 4608.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FaxCoverSheetJob.h"
#include "HeaderFooterPrinter.h"
#include "job/JobInfoFile.h"
#include "job/JobInfoRecord.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/gdi.h"
#include "pal/printdriver.h"
#include "settings/PrinterDriverSettings.h"

namespace Kvpf {

class CDataMgr;
class CLayoutHandler;
class CResourceHandler;
class DdmIfContext;

// Core kinds as the document events number them.
inline constexpr int kDocCorePostScript = 1;
inline constexpr int kDocCoreUnidrv = 3;

// Private escapes between the user-interface plug-in and the rendering side.
inline constexpr int kEscapeJobData = 0x4650446A;
inline constexpr int kEscapeStartMark = 0x4650446C;
inline constexpr int kEscapeQuery = 0x4650446D;
inline constexpr int kEscapePostScriptText = 0x4650446F;
// Escapes of the page-description engine.
inline constexpr int kEscapeWatermarkPages = 0x5003;
inline constexpr int kEscapeHeaderFooter = 0x5007;
inline constexpr int kEscapeJobStart = 0x5028;
inline constexpr int kEscapeFormJob = 0x502B;
inline constexpr int kEscapeToolData = 0x502E;
inline constexpr int kEscapeExtraData = 0x5034;
// The renderer's second block has a fixed size; the stamping tool's data is
// bounded well above any settings blob the tool writes.
inline constexpr DWORD kExtraDataSize = 850;
inline constexpr DWORD kToolDataLimit = 1u << 20;
inline constexpr int kEscapeExtraPage = 0x5044;

// Queries of kEscapeQuery.
inline constexpr DWORD kQueryStartMarkHeld = 2;
inline constexpr DWORD kQueryDevmodeUnidrv = 3;
inline constexpr DWORD kQueryDevmodePostScript = 4;
inline constexpr DWORD kQuerySettingsList = 5;
inline constexpr DWORD kQueryDocumentStarted = 6;

// Items of the render-send block beside the job-information record.
inline constexpr DWORD kRenderItemDeviceOptions = 0x2001;
inline constexpr DWORD kRenderItemFaxCoverSheet = 0x2003;
inline constexpr DWORD kRenderItemHeaderFooter = 0x2004;
inline constexpr DWORD kRenderItemSwbBlob = 0x2005;
inline constexpr DWORD kRenderItemToolData = 0x2006;
inline constexpr DWORD kRenderItemSwbOutputs = 0x2007;
inline constexpr DWORD kRenderItemJobStart = 0x2008;
inline constexpr DWORD kRenderItemExtraData = 0x2009;

// The user-details buffer: 310 wide characters in four fields.
struct UserDetails {
  static constexpr size_t kUserId = 0, kUserIdChars = 33;
  static constexpr size_t kPassword = 33, kPasswordChars = 179;
  static constexpr size_t kAccountId = 212, kAccountIdChars = 33;
  static constexpr size_t kDomain = 245, kDomainChars = 65;
  static constexpr size_t kChars = 310;
  WCHAR text[kChars] = {};
  std::u16string Field(size_t offset, size_t chars) const;
};

// A data manager over the handler's device model with the layout and
// resources of its description, for the checks that show messages.
class LocalDataMgr {
 public:
  explicit LocalDataMgr(IDeviceModelMgr* manager);
  ~LocalDataMgr();
  CDataMgr* get() const { return data_.get(); }
  const std::u16string& strings() const { return strings_; }

 private:
  std::unique_ptr<CDataMgr> data_;
  CDataMgrBinding binding_;
  std::u16string strings_;
};

// Shows a message of the job-start checks: title and text strings of the
// description's string libraries, with parameters for the text; the button
// code of the answer (0 when nothing could be shown).
int ShowJobMessage(const LocalDataMgr& data, HWND owner, UINT title, UINT text, UINT style,
                   const std::vector<std::u16string>& parameters = {});

// The message numbers of the job-start checks (title, text, style).
struct JobMessage {
  UINT title;
  UINT text;
  UINT style;
};
namespace messages {
inline constexpr JobMessage k44{4113, 4114, 0x41};   // form registration through a shared printer
inline constexpr JobMessage k104{4119, 4120, 0x30};  // the same, PCL
inline constexpr JobMessage k107{4150, 4151, 0x30};  // secure or sample print without user ID
inline constexpr JobMessage k78{4032, 4033, 0x41};   // pass code too short, job type free
inline constexpr JobMessage k79{4034, 4035, 0x30};   // pass code too short, job type fixed
inline constexpr JobMessage k108{4152, 4153, 0x30};  // mailbox number "0"
inline constexpr JobMessage k109{4154, 4155, 0x30};  // manual retrieval without document name
inline constexpr JobMessage k110{4156, 4157, 0x30};  // fixed form job without form name
inline constexpr JobMessage k111{4148, 4149, 0x30};  // added content in the 32-bit print host
inline constexpr JobMessage k76{4028, 4029, 0x30};   // accounting dialog cancelled or missing
inline constexpr JobMessage k75{4036, 4037, 0x30};   // no owner name, billing ID or account choice
}  // namespace messages

int ShowJobMessage(const LocalDataMgr& data, HWND owner, const JobMessage& message,
                   const std::vector<std::u16string>& parameters = {});

bool IsAccountPopupRequired(IDeviceModelMgr* manager, const std::string& job_type);
// The accounting page "<url>?kvid=<user>" for an http or https address;
// empty for any other address, or for an empty or unknown user.
std::u16string AccountingWebAddress(const std::string& url, const std::u16string& user);

// "*<name>:" of the model is "True".
bool IsCapSupported(IDeviceModelMgr* manager, const std::string& name);

// The print-time user details dialog (DLG_D030_EnterUserDetails) over the
// manager's settings, allowed to change them: IDOK, IDCANCEL, or -1 when it
// could not be made or shown. The dialog belongs to the plug-in's dialogs,
// above the document events: the plug-in's root hands its opener over when
// the plug-in starts. Without an opener there is no dialog (-1).
using UserDetailsDialogOpener = INT_PTR (*)(IDeviceModelMgr* manager, HWND owner);
void SetUserDetailsDialogOpener(UserDetailsDialogOpener opener);
INT_PTR OpenUserDetailsDialog(IDeviceModelMgr* manager, HWND owner);

// The accounting step before a job. "UseTool": the installed tool's prompt
// fills `details`, and `tool_details` says whether it answered; "Standard":
// `dialog` is shown when the pop-up is required, and its answer 2 refuses.
// 1 to go on, -1 refused; `cancelled` when the user cancelled.
int CheckJobAccounting(IDeviceModelMgr* manager, bool popup_required, HWND owner, UserDetails& details,
                       const std::function<int()>& dialog, bool& tool_details, bool& cancelled);
// The accounting item of a job whose details came from the tool: its flag
// word's highest bit, and the tool's texts after it.
void MarkToolAccounting(JobInfoRecord& record);
void WriteToolAccounting(JobInfoRecord& record, const UserDetails& details);

// Gives the record the job client identifier for job monitors of version
// 256 on (the model's "JobMon_IF_Version"), unless the user or machine
// switched it off under the printer's per-user root.
void SetJobClientIdItem(HANDLE printer, IDeviceModelMgr* manager, JobInfoRecord& record);

class CDocEvent {
 public:
  CDocEvent(HANDLE printer, int core_kind);
  virtual ~CDocEvent();
  CDocEvent(const CDocEvent&) = delete;
  CDocEvent& operator=(const CDocEvent&) = delete;

  virtual int Dispatch(int event, HDC dc, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                       IPrintCoreHelper* helper);
  virtual int OnCreateDCPre(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnCreateDCPost(ULONG, PVOID, ULONG, PVOID) { return 1; }
  virtual int OnResetDCPre(ULONG, PVOID, ULONG, PVOID) { return 0; }
  virtual int OnResetDCPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnStartDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnStartDocPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnStartPage(ULONG, PVOID, ULONG, PVOID) { return 0; }
  virtual int OnEndPage(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnEscape(ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual int OnAbortDoc(ULONG, PVOID, ULONG, PVOID) { return 0; }
  virtual int OnEndDoc(ULONG, PVOID, ULONG, PVOID) { return 0; }
  virtual int OnEndDocPost(ULONG, PVOID, ULONG, PVOID) { return 0; }
  virtual int OnDeleteDC(ULONG, PVOID, ULONG, PVOID) { return 0; }

  virtual void LocatePrivatePart() = 0;
  virtual DWORD GetCorePrivateSize() const = 0;
  virtual int SendJobData();
  virtual DWORD GetDevmodeQueryCode() const = 0;
  virtual int AddDeviceOptions(CRenderSendData& data);
  virtual int AddJobInfoRecord(CRenderSendData& data);
  virtual bool CollectDeviceOptions(std::vector<BYTE>& out);
  virtual int AddFaxCoverSheet(CRenderSendData& data);
  virtual int DeliverJobData(CRenderSendData& data);
  virtual int CheckJobStart();

  int BindDeviceModel();
  // The size of the DEVMODE taken (public and private parts), 0 when none
  // was given or it cannot be a DEVMODE of `available` bytes.
  DWORD CaptureDevmode(const DEVMODEW* devmode, bool keep_private, DWORD available);
  void RefreshDevmodeFromRenderer(bool keep_private);
  void FetchRendererSettings();

  // Job-start checks and the job-information record.
  bool SetJobType();
  bool DetermineJobType(std::string& out);
  int CheckPopups();
  bool NeedsSecurePrintUserID(const std::string& job_type);
  bool CheckSecurePrint(const LocalDataMgr& data, HWND owner);
  bool ReadOneTimeFaxFile();
  bool RunFaxDialog(HWND owner, bool* cancelled);
  bool IsFormJobOnSharedPrinter();
  bool CheckFormRegistration();
  bool FillJobInfoRecord(DWORD job_id);
  bool SetDestinationItem();
  bool SetOutputMethodItem();
  void RegisterWithDocumentMonitor();
  bool IsDocumentMonitorJob();
  bool CheckStringCodeSetting(const std::string& feature);
  bool CanSendByEscape();
  bool CanUseJobInfoFile();
  bool WriteJobInfoFile(const std::vector<BYTE>& block);

  // Accounting checks at job start.
  int CheckAccounting(const LocalDataMgr& data, HWND owner);
  int CheckAccountingPopups(const LocalDataMgr& data, HWND owner);
  bool IsAccountDialogRequired();
  int ShowAccountDialog(const LocalDataMgr& data, HWND owner);
  bool IsBillingPasswordShort();
  int GetMinDigitPasscodeValue();
  bool OpenAccountingWebPage();
  // The address OpenAccountingWebPage opens; empty when none may be opened.
  std::u16string AccountingWebPageAddress();

  // What the tests and the plug-in look at.
  HANDLE printer() const { return printer_; }
  int core_kind() const { return core_kind_; }
  BYTE job_mode() const { return job_mode_; }
  CDeviceModelMgr& manager() { return manager_; }
  JobInfoRecord& record() { return record_; }
  const std::vector<BYTE>& devmode_copy() const { return devmode_; }
  const BYTE* private_part() const { return private_part_; }
  UserDetails& user_details() { return user_details_; }
  bool tool_details() const { return tool_details_; }
  std::string JobType() const;
  bool job_type_fixed() const { return job_type_fixed_; }
  // The direct-fax module's destinations of the job, packed (none: empty).
  const std::vector<BYTE>& fax_addresses() const { return fax_addresses_; }
  // The cover sheet of a direct fax the job carries (none: null).
  void SetCoverSheet(std::unique_ptr<CoverSheetDescription> cover) { cover_ = std::move(cover); }

 protected:
  // A private escape to the rendering side of the DC of the event.
  virtual int RenderEscape(int code, int in_size, const void* in, int out_size, void* out);
  int Query(DWORD code, DWORD* first = nullptr);
  bool InPrintHost();
  // The owner of messages and dialogs: the active window, else the
  // foreground one.
  static HWND OwnerWindow();
  std::string Value(const std::string& feature, bool* readable = nullptr);
  std::u16string ValueW(const std::string& feature, bool* readable = nullptr);
  void Cancel();
  // Takes the plug-in part behind a core part of `core_size` bytes when its
  // header lies inside the copy and carries the signature.
  void TakePrivatePartAt(DWORD core_size);
  // The WORD at dmSize + offset of the copy when dmDriverExtra is at least
  // `minimum_extra`, else 0.
  DWORD CorePrivateSizeAt(DWORD offset, DWORD minimum_extra) const;

  BYTE* private_part_ = nullptr;
  std::vector<BYTE> devmode_;
  HANDLE printer_;
  HDC dc_ = nullptr;
  CDeviceDescription_PlugIn* description_ = nullptr;
  CDeviceModelMgr manager_;
  std::unique_ptr<CPrivateDevmodeContext> private_context_;
  std::unique_ptr<CoverSheetDescription> cover_;
  IPrintCoreHelper* helper_ = nullptr;
  bool job_set_up_ = false;
  bool devmode_current_ = false;
  bool refresh_pending_ = false;
  bool job_type_fixed_ = false;
  BYTE job_mode_ = 0;
  BYTE host_process_ = 0;
  int core_kind_;
  JobInfoRecord record_;
  UserDetails user_details_;
  bool tool_details_ = false;
  DWORD job_id_ = 0;
  bool model_bound_ = false;
  bool renderer_settings_ = false;
  std::unique_ptr<DdmIfContext> ddm_;
  // Its pointers point into its own buffer: moved, never copied.
  std::vector<BYTE> fax_addresses_;
};

class CDocEventPS : public CDocEvent {
 public:
  static constexpr DWORD kTextBlockSize = 65548;
  static constexpr DWORD kTextPerBlock = 65535;
  explicit CDocEventPS(HANDLE printer) : CDocEvent(printer, kDocCorePostScript) {}

  int OnStartDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  int OnStartPage(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  void LocatePrivatePart() override;
  DWORD GetCorePrivateSize() const override;
  DWORD GetDevmodeQueryCode() const override { return kQueryDevmodePostScript; }

  bool SendPageWatermark();
  int SendPostScriptText(WORD kind, const std::string& text, WORD page);
  bool GetPaperArea(int area[4]);
  WORD page_counter() const { return page_counter_; }

 private:
  WORD page_counter_ = 0;
  std::vector<BYTE> escape_buffer_;
};

class CDocEventPCLQDV : public CDocEvent {
 public:
  static constexpr DWORD kHeaderFooterSize = 768;
  static constexpr DWORD kPageRecordSize = 44;
  explicit CDocEventPCLQDV(HANDLE printer) : CDocEvent(printer, kDocCoreUnidrv) {}

  int OnResetDCPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  int OnStartDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  int OnStartDocPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  int OnEndPage(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  int OnEndDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out) override;
  void LocatePrivatePart() override;
  DWORD GetCorePrivateSize() const override;
  int SendJobData() override;
  DWORD GetDevmodeQueryCode() const override { return kQueryDevmodeUnidrv; }

  bool IsAddedContentBlocked();
  void ShowAddedContentMessage();
  int DrawAddedContent(DWORD end_of_document);
  int DrawWatermarkPages(const BYTE* record);
  bool BeginExtraPage();
  void EndExtraPage();
  int AddSealwiseData(CRenderSendData& data);

  const std::u16string& document_name() const { return document_name_; }
  const std::vector<BYTE>& tool_data() const { return tool_data_; }
  const std::vector<BYTE>& extra_data() const { return extra_data_; }

 private:
  void FetchVector(int code, std::vector<BYTE>& into);

  bool header_footer_made_ = false;
  BYTE header_footer_[kHeaderFooterSize] = {};
  HeaderFooterPrinter header_footer_printer_;
  std::u16string document_name_;
  BYTE job_start_[12] = {};
  std::vector<BYTE> tool_data_;
  std::vector<BYTE> extra_data_;
};

}  // namespace Kvpf
