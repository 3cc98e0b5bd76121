// What depends on the printer-driver core: where the plug-in's part sits
// behind the core's private DEVMODE part, the PostScript text of each page
// under the PostScript core, and the renderer's page records, header/footer
// settings and stamping data under the Unidrv core.
#include <algorithm>
#include <cstring>

#include "DocEvent.h"
#include "SwbHandler.h"
#include "WatermarkJobGenerator.h"
#include "WatermarkOnDC.h"
#include "features/FeatureHelpers.h"
#include "pal/errors.h"
#include "settings/SwbInfo.h"

namespace Kvpf {

// ---------------------------------------------------------------- PostScript core

DWORD CDocEventPS::GetCorePrivateSize() const { return CorePrivateSizeAt(114, 117); }

void CDocEventPS::LocatePrivatePart() { TakePrivatePartAt(GetCorePrivateSize()); }

int CDocEventPS::OnStartDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  // Each document counts its own pages.
  page_counter_ = 0;
  return CDocEvent::OnStartDoc(in_size, in, out_size, out);
}

int CDocEventPS::OnStartPage(ULONG, PVOID, ULONG, PVOID) {
  if (refresh_pending_) {
    RefreshDevmodeFromRenderer(false);
    BindDeviceModel();
    refresh_pending_ = false;
  }
  FetchRendererSettings();
  SendPageWatermark();
  ++page_counter_;
  return 1;
}

bool CDocEventPS::GetPaperArea(int area[4]) {
  PCSTR option = nullptr;
  if (devmode_.empty() ||
      manager_.GetOptionOfDevmode(reinterpret_cast<const DEVMODEW*>(devmode_.data()),
                                  static_cast<DWORD>(devmode_.size()), "PaperSize", &option) != S_OK ||
      !option)
    return false;
  std::vector<std::string> values;
  if (manager_.GetOptionAttributeValues("PaperSize", option, "ImageableArea", values) != S_OK || values.size() < 4)
    return false;
  area[0] = std::atoi(values[3].c_str());
  area[1] = std::atoi(values[1].c_str());
  area[2] = std::atoi(values[2].c_str());
  area[3] = std::atoi(values[0].c_str());
  return true;
}

bool CDocEventPS::SendPageWatermark() {
  if (!IsWatermarkSet(&manager_)) return false;
  int area[4] = {};
  if (!GetPaperArea(area) || devmode_.size() < sizeof(DEVMODEW)) return false;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  CWMJobGenerator<CDeviceModelMgr> generator(new GDIInfo());
  WatermarkPageContext context{&generator,
                               1,
                               dm->dmPrintQuality,
                               &manager_,
                               dm,
                               static_cast<BYTE>(dm->dmOrientation == DMORIENT_LANDSCAPE),
                               dm->dmPaperLength,
                               dm->dmPaperWidth,
                               {area[0], area[1], area[2], area[3]},
                               printer_,
                               static_cast<WORD>(page_counter_)};
  context.nupCount = wm_page::GetMultipleUpCount(context);
  std::string background, procedure, foreground;
  wm_job::MakePageSetupWatermark(context, background);
  wm_job::MakeWatermarkProcedure(context, procedure);
  wm_job::MakeShowPageWatermark(context, foreground);
  const WORD page = context.pageIndex;
  if (!background.empty()) SendPostScriptText(wm_job::kEndOfPageSetup, background, page);
  if (!procedure.empty()) SendPostScriptText(wm_job::kEndOfDocumentSetup, procedure, page);
  if (!foreground.empty()) SendPostScriptText(wm_job::kBeforeShowPage, foreground, page);
  return !(background.empty() && procedure.empty() && foreground.empty());
}

int CDocEventPS::SendPostScriptText(WORD kind, const std::string& text, WORD page) {
  if (escape_buffer_.empty()) escape_buffer_.assign(kTextBlockSize, 0);
  const size_t full = text.size() / kTextPerBlock;
  const size_t rest = text.size() % kTextPerBlock;
  int answer = 0;
  auto send = [&](DWORD continuation, const char* bytes, size_t count) {
    std::fill(escape_buffer_.begin(), escape_buffer_.end(), 0);
    const DWORD marker = 0x10000;
    std::memcpy(escape_buffer_.data(), &continuation, 4);
    std::memcpy(escape_buffer_.data() + 4, &marker, 4);
    std::memcpy(escape_buffer_.data() + 8, &kind, 2);
    std::memcpy(escape_buffer_.data() + 10, &page, 2);
    if (count) std::memcpy(escape_buffer_.data() + 12, bytes, count);
    answer = RenderEscape(kEscapePostScriptText, static_cast<int>(kTextBlockSize), escape_buffer_.data(), 0, nullptr);
  };
  for (size_t i = 0; i < full; ++i) send(i > 0 ? 1 : 0, text.data() + i * kTextPerBlock, kTextPerBlock);
  if (!text.empty() && rest == 0) return answer;
  send(full > 0 ? 1 : 0, text.data() + full * kTextPerBlock, rest);
  return answer;
}

// ---------------------------------------------------------------- Unidrv core

DWORD CDocEventPCLQDV::GetCorePrivateSize() const { return CorePrivateSizeAt(8, 11); }

void CDocEventPCLQDV::LocatePrivatePart() { TakePrivatePartAt(GetCorePrivateSize()); }

int CDocEventPCLQDV::OnResetDCPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  const int base = CDocEvent::OnResetDCPost(in_size, in, out_size, out);
  if (job_set_up_ && header_footer_made_ &&
      RenderEscape(kEscapeHeaderFooter, kHeaderFooterSize, header_footer_, 0, nullptr) < 1)
    return -1;
  return base;
}

int CDocEventPCLQDV::OnStartDoc(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  // A new document gathers the renderer's data afresh.
  tool_data_.clear();
  extra_data_.clear();
  const int base = CDocEvent::OnStartDoc(in_size, in, out_size, out);
  header_footer_made_ = true;
  document_name_.clear();
  const DOCINFOW* info = nullptr;
  if (in && in_size >= sizeof info) std::memcpy(&info, in, sizeof info);
  if (info && info->lpszDocName) {
    for (size_t i = 0; i < MAX_PATH && info->lpszDocName[i]; ++i) document_name_.push_back(info->lpszDocName[i]);
  }
  std::memset(job_start_, 0, sizeof job_start_);
  RenderEscape(kEscapeJobStart, 0, nullptr, sizeof job_start_, job_start_);
  return base;
}

void CDocEventPCLQDV::FetchVector(int code, std::vector<BYTE>& into) {
  const WORD ask_size = 0, ask_data = 1;
  DWORD size = 0;
  if (RenderEscape(code, sizeof ask_size, &ask_size, sizeof size, &size) <= 0 || size == 0) return;
  // The size comes from the other side: one beyond what the block can hold
  // leaves the job without the block instead of allocating it.
  const DWORD limit = code == kEscapeExtraData ? kExtraDataSize : kToolDataLimit;
  if (size > limit) return;
  std::vector<BYTE> bytes(size);
  if (RenderEscape(code, sizeof ask_data, &ask_data, static_cast<int>(size), bytes.data()) > 0)
    into.insert(into.begin(), bytes.begin(), bytes.end());
}

int CDocEventPCLQDV::OnStartDocPost(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  FetchVector(kEscapeToolData, tool_data_);
  FetchVector(kEscapeExtraData, extra_data_);
  const int base = CDocEvent::OnStartDocPost(in_size, in, out_size, out);
  if (base == -1) return -1;
  if (IsAddedContentBlocked()) {
    ShowAddedContentMessage();
    return -1;
  }
  return base;
}

bool CDocEventPCLQDV::IsAddedContentBlocked() {
  if (!InPrintHost() || job_mode_ == 3) return false;
  if (IsHeaderFooterOn(&manager_) || IsWatermarkSet(&manager_)) return true;
  if (Value("PDLKind") == "QDV" && Value("Sealwise") == "On") {
    // The stamp cannot be made in this host when the tool takes part; without
    // the tool it is left out of the job.
    if (CSwbHandler(printer_, &manager_).IsInteractionEnabled()) return true;
    manager_.SetValue("Sealwise", "Off");
  }
  return false;
}

void CDocEventPCLQDV::ShowAddedContentMessage() {
  LocalDataMgr data(&manager_);
  ShowJobMessage(data, OwnerWindow(), messages::k111);
}

int CDocEventPCLQDV::OnEndPage(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  CDocEvent::OnEndPage(in_size, in, out_size, out);
  FetchRendererSettings();
  return DrawAddedContent(0);
}

int CDocEventPCLQDV::OnEndDoc(ULONG, PVOID, ULONG, PVOID) { return devmode_current_ ? DrawAddedContent(1) : 1; }

int CDocEventPCLQDV::DrawAddedContent(DWORD end_of_document) {
  if (!dc_) return -1;
  BYTE record[kPageRecordSize] = {};
  if (RenderEscape(kEscapePageRecord, sizeof end_of_document, &end_of_document, sizeof record, record) < 1) return 1;
  DWORD words[3];
  std::memcpy(words, record, sizeof words);
  int result = 1;
  bool extra_page = false;
  if (IsWatermarkSet(&manager_)) {
    if (words[1]) result = DrawWatermarkPages(record);
    if (words[0]) {
      if (end_of_document) {
        extra_page = true;
        if (!BeginExtraPage()) {
          EndExtraPage();
          return result;
        }
      }
      result = DrawWatermarkPages(record);
    }
  }
  if (words[2]) {
    header_footer_made_ = true;
    if (end_of_document && !extra_page) {
      extra_page = true;
      if (!BeginExtraPage()) {
        EndExtraPage();
        return result;
      }
    }
    header_footer_printer_.Refresh(
        &manager_, devmode_.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(devmode_.data()) : nullptr,
        printer_);
    // A drawing that failed part-way fails the page like a refused pass.
    result = header_footer_printer_.PrintHeaderFooter(dc_, record, end_of_document) == 1 ? 1 : -1;
  }
  if (extra_page) EndExtraPage();
  return result;
}

int CDocEventPCLQDV::DrawWatermarkPages(const BYTE* record) {
  DWORD begin = 1, end = 0, answer = 0;
  bool drawn = false;
  if (RenderEscape(kEscapeWatermarkPages, sizeof begin, &begin, sizeof answer, &answer) > 0 &&
      devmode_.size() >= sizeof(DEVMODEW)) {
    const DcPageContext page{&manager_, reinterpret_cast<const DEVMODEW*>(devmode_.data()), dc_};
    drawn = DrawWatermarkOnDC(page, record);
  }
  const bool closed = RenderEscape(kEscapeWatermarkPages, sizeof end, &end, sizeof answer, &answer) > 0;
  return drawn && closed ? 1 : -1;
}

bool CDocEventPCLQDV::BeginExtraPage() {
  StartPage(dc_);
  const DWORD on = 1;
  return RenderEscape(kEscapeExtraPage, sizeof on, &on, 0, nullptr) > 0;
}

void CDocEventPCLQDV::EndExtraPage() {
  EndPage(dc_);
  const DWORD off = 0;
  RenderEscape(kEscapeExtraPage, sizeof off, &off, 0, nullptr);
}

int CDocEventPCLQDV::AddSealwiseData(CRenderSendData& data) {
  CSwbHandler tool(printer_, &manager_);
  std::vector<BYTE> blob;
  if (!tool_data_.empty() || Value("Sealwise") == "On") {
    if (CSwbInfo* info = manager_.GetSwbInfo()) blob = info->GetData();
    if (blob.empty()) blob = tool_data_;
  }
  if (!tool.IsInteractionEnabled()) return 1;
  int outputs = 0;
  if (!tool.GetNumOfOutputs(blob, tool_data_, &outputs)) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return -1;
  }
  if (!blob.empty()) {
    data.Add(kRenderItemSwbBlob, static_cast<DWORD>(blob.size()), blob.data());
    if (!tool_data_.empty()) data.Add(kRenderItemToolData, static_cast<DWORD>(tool_data_.size()), tool_data_.data());
    const DWORD count[2] = {1, static_cast<DWORD>(outputs)};
    data.Add(kRenderItemSwbOutputs, sizeof count, count);
  }
  return 1;
}

int CDocEventPCLQDV::SendJobData() {
  CRenderSendData data;
  AddJobInfoRecord(data);
  AddDeviceOptions(data);
  AddFaxCoverSheet(data);
  header_footer_made_ = true;
  header_footer_printer_.Refresh(&manager_, devmode_.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode_.data()),
                                 printer_);
  header_footer_printer_.SetDocumentName(document_name_);
  header_footer_printer_.BuildHeaderFooterFromSettings(dc_);
  std::memcpy(header_footer_, &header_footer_printer_.record(), kHeaderFooterSize);
  data.Add(kRenderItemHeaderFooter, kHeaderFooterSize, header_footer_);
  const int stamping = AddSealwiseData(data);
  data.Add(kRenderItemJobStart, sizeof job_start_, job_start_);
  if (!extra_data_.empty()) data.Add(kRenderItemExtraData, static_cast<DWORD>(extra_data_.size()), extra_data_.data());
  DeliverJobData(data);
  return stamping == -1 ? -1 : 1;
}

}  // namespace Kvpf
