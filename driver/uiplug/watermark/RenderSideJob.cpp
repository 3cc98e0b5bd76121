#include "RenderSideJob.h"

#include <cstring>
#include <string>
#include <vector>

#include "job/JobInfoFile.h"
#include "pal/gdi.h"
#include "pal/spooler.h"
#include "settings/DMLiteAccess.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr int kEscapeJobData = 0x4650446A;
constexpr int kEscapeJobFileName = 0x4650446E;
constexpr DWORD kSideJobPriority = 99;

// Marks the copy's plug-in part as the driver's own job.
bool MarkAsOwnJob(HANDLE printer, CDeviceDescription_PlugIn* description, std::vector<BYTE>& copy, int core_kind) {
  auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
  const DWORD extra = dm->dmDriverExtra;
  BYTE* core = copy.data() + dm->dmSize;
  const bool postscript = core_kind == 1;
  const DWORD word_at = postscript ? 114 : 8;
  if (extra < word_at + 3) return false;
  WORD core_size = 0;
  std::memcpy(&core_size, core + word_at, sizeof core_size);
  if (core_size >= extra) return false;
  // Only the plug-in part: the flag is no setting of the public part or a core.
  CDMLiteAccess lite(printer, description, nullptr, core + core_size, extra - core_size, nullptr);
  if (!lite.Initialize(false)) return false;
  return lite.SetIntValue("DocEventCreateJobType", 1) == S_OK;
}

std::u16string PrinterName(HANDLE printer) {
  PrinterInfoBuffer info(printer);
  info.level = 4;
  if (!info.Get() || !info.buffer) return {};
  const auto* p = reinterpret_cast<const PRINTER_INFO_4W*>(info.buffer);
  return p->pPrinterName ? std::u16string(p->pPrinterName) : std::u16string();
}

}  // namespace

HRESULT SendRenderDataBySideJob(HANDLE printer, CDeviceDescription_PlugIn* description, const DEVMODEW* devmode,
                                int core_kind, DWORD job_id, DWORD size, const void* block) {
  if (!block || !size || !devmode || devmode->dmSize < offsetof(DEVMODEW, dmFields)) return E_FAIL;
  std::vector<BYTE> copy(static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra);
  std::memcpy(copy.data(), devmode, copy.size());
  if (!MarkAsOwnJob(printer, description, copy, core_kind)) return E_FAIL;

  const std::u16string name = PrinterName(printer);
  if (name.empty()) return E_FAIL;
  HDC dc = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(copy.data()));
  if (!dc) return E_FAIL;
  DOCINFOW info{sizeof(DOCINFOW), name.c_str(), nullptr, u"emf", 0};
  const int side_job = StartDocW(dc, &info);
  if (side_job <= 0 || StartPage(dc) <= 0) {
    if (side_job > 0) AbortDoc(dc);
    DeleteDC(dc);
    return E_FAIL;
  }
  // Despooled at once, ahead of the application's job.
  JobInfoBuffer own(printer, static_cast<DWORD>(side_job), 1);
  if (own.Get() && own.buffer) {
    auto* record = reinterpret_cast<JOB_INFO_1W*>(own.buffer);
    record->Priority = kSideJobPriority;
    record->Position = 0;
    SetJobW(printer, static_cast<DWORD>(side_job), 1, own.buffer, 0);
  }

  HRESULT result = E_FAIL;
  JobInfoBuffer app(printer, job_id, 1);
  CJobInfoFileName file_name;
  std::u16string file;
  if (app.Get() && app.buffer && file_name.SetKey(*reinterpret_cast<const JOB_INFO_1W*>(app.buffer)) == 0 &&
      file_name.GetFileName(file) == S_OK) {
    const int name_bytes = static_cast<int>((file.size() + 1) * sizeof(WCHAR));
    if (ExtEscape(dc, kEscapeJobFileName, name_bytes, reinterpret_cast<LPCSTR>(file.c_str()), 0, nullptr) >= 1 &&
        ExtEscape(dc, kEscapeJobData, static_cast<int>(size), static_cast<LPCSTR>(block), 0, nullptr) >= 1)
      result = S_OK;
  }
  if (EndPage(dc) <= 0) result = E_FAIL;
  if (EndDoc(dc) <= 0) result = E_FAIL;
  if (!DeleteDC(dc)) result = E_FAIL;
  return result;
}

}  // namespace Kvpf
