// The handler base: binding its own device model to the job's DEVMODE, the
// DEVMODE it takes from the core and from the renderer, the escapes of the
// settings tool, and the job data it hands to the renderer.
#include "DocEvent.h"

#include <algorithm>
#include <cstring>

#include "DdmIfEscape.h"
#include "RenderSideJob.h"
#include "constraints/CstMessage.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/user.h"
#include "settings/PrivateDevmode.h"
#include "settings/SwbInfo.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The public part of a DEVMODE as the renderer's answer must at least hold.
constexpr DWORD kPublicDevmodeSize = 220;
// The smallest dmSize a DEVMODE can carry (up to dmFields and its own sizes).
constexpr DWORD kSmallestDmSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

}  // namespace

std::u16string UserDetails::Field(size_t offset, size_t chars) const {
  std::u16string out;
  for (size_t i = 0; i < chars && text[offset + i]; ++i) out.push_back(text[offset + i]);
  return out;
}

// ---------------------------------------------------------------- local data manager

LocalDataMgr::LocalDataMgr(IDeviceModelMgr* manager) {
  data_ = std::make_unique<CDataMgr>();
  binding_.Bind(*data_, manager, false);
  if (binding_.resources() && !data_->GetDefaultResourceDll("String", strings_)) strings_.clear();
}

LocalDataMgr::~LocalDataMgr() { CDataMgrBinding::Unbind(*data_); }

int ShowJobMessage(const LocalDataMgr& data, HWND owner, UINT title, UINT text, UINT style,
                   const std::vector<std::u16string>& parameters) {
  CMessage message(data.get(), data.strings(), owner, style);
  message.LoadCaption(title);
  message.AddText(text, parameters);
  return message.Show();
}

int ShowJobMessage(const LocalDataMgr& data, HWND owner, const JobMessage& message,
                   const std::vector<std::u16string>& parameters) {
  return ShowJobMessage(data, owner, message.title, message.text, message.style, parameters);
}

bool IsCapSupported(IDeviceModelMgr* manager, const std::string& name) {
  std::string value;
  return manager && manager->GetGlobalAttributeString("*" + name + ":", value) == S_OK && value == "True";
}

// ---------------------------------------------------------------- handler

CDocEvent::CDocEvent(HANDLE printer, int core_kind) : printer_(printer), core_kind_(core_kind) {}

CDocEvent::~CDocEvent() {
  // The manager points into the copy and the private context; it goes first.
  manager_.SetPrivateDevmode(nullptr);
  manager_.SetPublicDevmode(nullptr);
}

std::string CDocEvent::JobType() const { return record_.GetString(kJobItemJobType); }

std::string CDocEvent::Value(const std::string& feature, bool* readable) {
  std::string value;
  const bool ok = manager_.GetValue(feature, value) == S_OK;
  if (readable) *readable = ok;
  if (!ok) value.clear();
  return value;
}

std::u16string CDocEvent::ValueW(const std::string& feature, bool* readable) {
  std::u16string value;
  const bool ok = manager_.GetValueW(feature, value) == S_OK;
  if (readable) *readable = ok;
  if (!ok) value.clear();
  return value;
}

void CDocEvent::Cancel() { SetLastError(ERROR_PRINT_CANCELLED); }

HWND CDocEvent::OwnerWindow() {
  HWND active = GetActiveWindow();
  return active ? active : GetForegroundWindow();
}

bool CDocEvent::InPrintHost() {
  if (host_process_ == 0) host_process_ = IsSplwow64Process() ? 2 : 1;
  return host_process_ == 2;
}

int CDocEvent::RenderEscape(int code, int in_size, const void* in, int out_size, void* out) {
  if (!dc_) return -1;
  return ExtEscape(dc_, code, in_size, static_cast<LPCSTR>(in), out_size, static_cast<LPSTR>(out));
}

int CDocEvent::Query(DWORD code, DWORD* first) {
  const DWORD input[2] = {code, 0};
  DWORD output[2] = {0, 0};
  const int answer = RenderEscape(kEscapeQuery, sizeof input, input, sizeof output, output);
  if (first) *first = answer > 0 ? output[0] : 0;
  return answer;
}

int CDocEvent::Dispatch(int event, HDC dc, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                        IPrintCoreHelper* helper) {
  dc_ = dc;
  if (helper != helper_) {
    helper_ = helper;
    BindDeviceModel();
  }
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: return OnCreateDCPre(in_size, in, out_size, out);
    case DOCUMENTEVENT_CREATEDCPOST: return OnCreateDCPost(in_size, in, out_size, out);
    case DOCUMENTEVENT_RESETDCPRE: return OnResetDCPre(in_size, in, out_size, out);
    case DOCUMENTEVENT_RESETDCPOST: return OnResetDCPost(in_size, in, out_size, out);
    case DOCUMENTEVENT_STARTDOC: return OnStartDoc(in_size, in, out_size, out);
    case DOCUMENTEVENT_STARTPAGE: return OnStartPage(in_size, in, out_size, out);
    case DOCUMENTEVENT_ENDPAGE: return OnEndPage(in_size, in, out_size, out);
    case DOCUMENTEVENT_ENDDOC: return OnEndDoc(in_size, in, out_size, out);
    case DOCUMENTEVENT_ABORTDOC: return OnAbortDoc(in_size, in, out_size, out);
    case DOCUMENTEVENT_DELETEDC: return OnDeleteDC(in_size, in, out_size, out);
    case DOCUMENTEVENT_ESCAPE: return OnEscape(in_size, in, out_size, out);
    case DOCUMENTEVENT_ENDDOCPOST: return OnEndDocPost(in_size, in, out_size, out);
    case DOCUMENTEVENT_STARTDOCPOST: return OnStartDocPost(in_size, in, out_size, out);
    default: return DOCUMENTEVENT_UNSUPPORTED;
  }
}

int CDocEvent::BindDeviceModel() {
  if (!model_bound_ && !description_) {
    try {
      description_ = CDXDSingleton::GetInstance().GetDescription(printer_);
    } catch (...) {
      description_ = nullptr;
    }
    manager_.SetDescription(description_);
    manager_.SetPrinterHandle(printer_);
  }
  if (helper_) {
    if (core_kind_ == kDocCorePostScript)
      manager_.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(helper_));
    else
      manager_.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper_));
  }
  if (!devmode_.empty()) manager_.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()));
  if (private_context_) manager_.SetPrivateDevmode(private_context_.get());
  HRESULT init = S_OK;
  if (!devmode_.empty() && private_context_) {
    init = manager_.Init(1);
    if (init == S_OK && !manager_.IsSettingKindApplied()) {
      manager_.ApplySettingKind(printer_, 4, 1, 0);
      if (CSwbInfo* swb = manager_.GetSwbInfo()) swb->Load(printer_, CSwbInfo::kDocPropFileLoadOnly);
    }
  }
  model_bound_ = true;
  return init == S_OK ? 1 : -1;
}

DWORD CDocEvent::CaptureDevmode(const DEVMODEW* devmode, bool keep_private, DWORD available) {
  if (!devmode || available < kSmallestDmSize) return 0;
  // Sizes in 32 bits: a 16-bit sum would wrap for a large private part and
  // copy less than the core's private part claims.
  const DWORD size = static_cast<DWORD>(devmode->dmSize) + devmode->dmDriverExtra;
  if (devmode->dmSize < kSmallestDmSize || size > available) return 0;
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(devmode), reinterpret_cast<const BYTE*>(devmode) + size);
  if (!devmode_.empty() && keep_private && private_part_) {
    const auto* old_dm = reinterpret_cast<const DEVMODEW*>(devmode_.data());
    if (old_dm->dmDriverExtra == devmode->dmDriverExtra)
      std::memcpy(copy.data() + devmode->dmSize, devmode_.data() + old_dm->dmSize, old_dm->dmDriverExtra);
    keep_private = false;
  }
  // The manager must not look at the old copy once it is gone.
  manager_.SetPublicDevmode(nullptr);
  manager_.SetPrivateDevmode(nullptr);
  devmode_ = std::move(copy);
  // Still keeping: no private part was located yet (the first capture).
  if (keep_private) return size;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode_.data());
  if (GetCorePrivateSize() < dm->dmDriverExtra) {
    LocatePrivatePart();
  } else {
    private_part_ = nullptr;
    private_context_.reset();
  }
  return size;
}

void CDocEvent::TakePrivatePartAt(DWORD core_size) {
  private_part_ = nullptr;
  private_context_.reset();
  if (devmode_.empty()) return;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode_.data());
  if (static_cast<DWORD>(core_size) + 8 > dm->dmDriverExtra) return;
  BYTE* part = devmode_.data() + dm->dmSize + core_size;
  DWORD signature = 0;
  std::memcpy(&signature, part + 4, sizeof signature);
  if (signature != kPrivateDevmodeSignature) return;
  private_part_ = part;
  private_context_ = std::make_unique<CPrivateDevmodeContext>(part, dm->dmDriverExtra - core_size);
}

DWORD CDocEvent::CorePrivateSizeAt(DWORD offset, DWORD minimum_extra) const {
  if (devmode_.empty()) return 0;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode_.data());
  if (dm->dmDriverExtra < minimum_extra) return 0;
  WORD size = 0;
  std::memcpy(&size, devmode_.data() + dm->dmSize + offset, sizeof size);
  return size;
}

void CDocEvent::RefreshDevmodeFromRenderer(bool keep_private) {
  const DWORD input[2] = {GetDevmodeQueryCode(), 0};
  const int needed = RenderEscape(kEscapeQuery, sizeof input, input, 0, nullptr);
  if (needed < static_cast<int>(kPublicDevmodeSize)) return;
  std::vector<BYTE> buffer(static_cast<size_t>(needed));
  const int got = RenderEscape(kEscapeQuery, sizeof input, input, needed, buffer.data());
  if (got == needed)
    CaptureDevmode(reinterpret_cast<const DEVMODEW*>(buffer.data()), keep_private, static_cast<DWORD>(needed));
}

int CDocEvent::OnCreateDCPre(ULONG in_size, PVOID in, ULONG, PVOID) {
  const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
  if (pre && in_size >= sizeof(DOCEVENT_CREATEDCPRE) && pre->pdm && pre->pdm->dmDriverExtra != 0) {
    // The core hands a whole DEVMODE; its own sizes bound it.
    const DWORD size = static_cast<DWORD>(pre->pdm->dmSize) + pre->pdm->dmDriverExtra;
    CaptureDevmode(pre->pdm, true, size);
  }
  return 1;
}

void CDocEvent::FetchRendererSettings() {
  if (!devmode_current_) {
    RefreshDevmodeFromRenderer(false);
    BindDeviceModel();
    devmode_current_ = true;
  }
  if (renderer_settings_) return;
  const DWORD input[2] = {kQuerySettingsList, 0};
  const int size = RenderEscape(kEscapeQuery, sizeof input, input, 0, nullptr);
  if (size < 1) return;
  std::vector<BYTE> buffer(static_cast<size_t>(size));
  const int got = RenderEscape(kEscapeQuery, sizeof input, input, size, buffer.data());
  if (got > 0) SetFeatureValuesFromPairs(&manager_, static_cast<DWORD>(std::min(got, size)), buffer.data());
  renderer_settings_ = true;
}

// ---------------------------------------------------------------- settings tool

int CDocEvent::OnEscape(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  const auto* e = static_cast<const DOCEVENT_ESCAPE*>(in);
  if (!e || in_size < sizeof(DOCEVENT_ESCAPE)) return 0;
  // The request is bounded by what the application really passed.
  DdmIfBlock block;
  block.in = static_cast<const BYTE*>(e->pvInData);
  block.in_size = e->cjInput > 0 && e->pvInData ? static_cast<DWORD>(e->cjInput) : 0;
  block.out = static_cast<BYTE*>(out);
  block.out_size = out ? out_size : 0;
  const bool postscript = core_kind_ == kDocCorePostScript;
  if (!ddm_) {
    ddm_.reset(CreateDdmIfContext(printer_, helper_, e->iEscape, block, postscript));
    return ddm_ ? 1 : 0;
  }
  return DispatchDdmIf(ddm_.get(), helper_, e->iEscape, block, postscript) ? 1 : 0;
}

// ---------------------------------------------------------------- job data

int CDocEvent::SendJobData() {
  CRenderSendData data;
  AddJobInfoRecord(data);
  AddDeviceOptions(data);
  AddFaxCoverSheet(data);
  DeliverJobData(data);
  return 1;
}

int CDocEvent::AddJobInfoRecord(CRenderSendData& data) {
  std::vector<BYTE> bytes(record_.SerializedSize());
  const DWORD size = record_.Serialize(bytes.data(), static_cast<DWORD>(bytes.size()));
  data.Add(kRenderItemJobInfo, size, bytes.data());
  return 1;
}

int CDocEvent::AddDeviceOptions(CRenderSendData& data) {
  std::vector<BYTE> bytes;
  if (!CollectDeviceOptions(bytes)) return -1;
  data.Add(kRenderItemDeviceOptions, static_cast<DWORD>(bytes.size()), bytes.data());
  return 1;
}

bool CDocEvent::CollectDeviceOptions(std::vector<BYTE>& out) {
  out.clear();
  std::vector<std::string> features;
  manager_.GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    std::vector<std::string> type;
    if (manager_.GetFeatureAttributeValues(feature, "*OEMDataType:", type) != S_OK || type.empty()) continue;
    if (type[0] != "OEMDM") {
      std::vector<std::string> property;
      if (type[0] != "EXTERNAL_PRINTERDATA" ||
          manager_.GetFeatureAttributeValues(feature, "*FeatureProperty:", property) != S_OK || property.empty() ||
          property[0] != "DEVICE_OPTIONS")
        continue;
    }
    std::string option;
    if (manager_.GetValue(feature, option) != S_OK) continue;
    out.insert(out.end(), feature.begin(), feature.end());
    out.push_back(0);
    out.insert(out.end(), option.begin(), option.end());
    out.push_back(0);
  }
  if (!out.empty()) out.push_back(0);
  return !out.empty();
}

int CDocEvent::AddFaxCoverSheet(CRenderSendData& data) {
  if (!cover_ || devmode_.size() < sizeof(DEVMODEW)) return -1;
  LocalDataMgr local(&manager_);
  CFaxCoverSheetJobGenerator<CDeviceModelMgr> generator;
  const std::unique_ptr<SpoolBuffer> page =
      generator.Generate(local.get(), printer_, *cover_, reinterpret_cast<const DEVMODEW*>(devmode_.data()));
  if (!page || page->size() == 0) return -1;
  // The whole block travels: the rendering plug-in reads lengths and bytes.
  data.Add(kRenderItemFaxCoverSheet, page->block_size(), page->block());
  return 1;
}

int CDocEvent::DeliverJobData(CRenderSendData& data) {
  DWORD size = 0;
  const void* serialized = nullptr;
  if (!data.Serialize(&size, &serialized)) return 1;
  const auto* bytes = static_cast<const BYTE*>(serialized);
  const RenderSendBlock block(bytes, bytes + size);
  if ((InPrintHost() && job_mode_ == 3) || !CanSendByEscape()) {
    if (CanUseJobInfoFile() && WriteJobInfoFile(block)) return 1;
    // Last, a hidden job of the driver's own carries the block; when that
    // fails too the job goes on without the data.
    if (devmode_.size() >= sizeof(DEVMODEW))
      SendRenderDataBySideJob(printer_, manager_.GetDescription(), reinterpret_cast<const DEVMODEW*>(devmode_.data()),
                              core_kind_, job_id_, static_cast<DWORD>(block.size()), block.data());
    return 1;
  }
  RenderEscape(kEscapeJobData, static_cast<int>(block.size()), block.data(), 0, nullptr);
  return 1;
}

bool CDocEvent::CanSendByEscape() {
  bool readable = false;
  const std::string pdl = Value("PDLKind", &readable);
  if (!readable || pdl == "PS") {
    bool page_order = false, image_order = false;
    if (Value("PageOrderEx", &page_order) == "BackToFront" && page_order) return false;
    const std::string image = Value("ImageOrderEx", &image_order);
    if (image_order && image != "Regular_Horz") return false;
  }
  return true;
}

bool CDocEvent::CanUseJobInfoFile() {
  if (job_mode_ != 3) return true;
  PrinterInfoBuffer info(printer_);
  info.level = 4;
  if (info.Get() && info.buffer) {
    const DWORD attributes = reinterpret_cast<PRINTER_INFO_4W*>(info.buffer)->Attributes;
    if ((attributes & (PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK)) !=
        (PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK))
      return true;
  }
  if (!IsVistaOrLater()) return false;
  DWORD setting = 0;
  if (!GetPrinterDataDword(printer_, u"", u"EMFDespoolingSetting", &setting)) return true;
  return setting == 0;
}

bool CDocEvent::WriteJobInfoFile(const std::vector<BYTE>& block) {
  JobInfoBuffer job(printer_, job_id_, 1);
  if (!job.Get() || !job.buffer) return false;
  CJobInfoFileName name;
  std::u16string file;
  if (name.SetKey(*reinterpret_cast<const JOB_INFO_1W*>(job.buffer)) != 0 || name.GetFileName(file) != S_OK)
    return false;
  const std::u16string folder = JobInfoFolder();
  if (folder.empty()) return false;
  return Kvpf::WriteJobInfoFile(folder + file, block);
}

}  // namespace Kvpf
