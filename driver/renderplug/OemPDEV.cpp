#include "OemPDEV.h"

#include <cstring>

#include "Bridge.h"
#include "DdmAdapters.h"
#include "DevmodeLog.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/sync.h"
#include "settings/DevmodeHandler.h"
#include "settings/ModifyDevmode.h"
#include "settings/PrivateDevmode.h"

namespace Kvpf {

namespace {

CRITICAL_SECTION g_devmode_lock;
bool g_devmode_lock_made = false;
DWORD g_tls = TLS_OUT_OF_INDEXES;

class DevmodeLock {
 public:
  DevmodeLock() {
    if (g_devmode_lock_made) EnterCriticalSection(&g_devmode_lock);
  }
  ~DevmodeLock() {
    if (g_devmode_lock_made) LeaveCriticalSection(&g_devmode_lock);
  }
};

COemPDEVUni* TakeCached() {
  if (g_tls == TLS_OUT_OF_INDEXES) return nullptr;
  auto* pdev = static_cast<COemPDEVUni*>(TlsGetValue(g_tls));
  if (pdev) TlsSetValue(g_tls, nullptr);
  return pdev;
}

COemPDEVUni* PeekCached() {
  return g_tls == TLS_OUT_OF_INDEXES ? nullptr : static_cast<COemPDEVUni*>(TlsGetValue(g_tls));
}

}  // namespace

void CreatePdevGlobals() {
  if (!g_devmode_lock_made) g_devmode_lock_made = InitializeCriticalSectionAndSpinCount(&g_devmode_lock, 4000);
  if (g_tls == TLS_OUT_OF_INDEXES) g_tls = TlsAlloc();
}

void DeletePdevGlobals() {
  if (g_devmode_lock_made) DeleteCriticalSection(&g_devmode_lock);
  g_devmode_lock_made = false;
  if (g_tls != TLS_OUT_OF_INDEXES) TlsFree(g_tls);
  g_tls = TLS_OUT_OF_INDEXES;
}

void DropCachedPdev() { delete TakeCached(); }

HRESULT CDdmItemSource::GetDdmValue(WORD ddm, DWORD* value) {
  if (!manager_ || !value) return E_FAIL;
  INT v = 0;
  const HRESULT hr = manager_->DdmGetInteger(nullptr, 0, ddm, &v);
  if (SUCCEEDED(hr)) *value = static_cast<DWORD>(v);
  return hr;
}

HRESULT CDdmItemSource::GetDdmString(WORD ddm, const WCHAR** text) {
  if (!manager_ || !text) return E_FAIL;
  return manager_->DdmGetStringPtr(nullptr, 0, ddm, text);
}

HRESULT CDdmItemSource::SetDdmValue(WORD ddm, DWORD value) {
  if (!manager_) return E_FAIL;
  return manager_->DdmSetInteger(nullptr, 0, ddm, static_cast<INT>(value));
}

bool CDdmItemSource::IsSecretDdm(WORD ddm) {
  const auto* map = dynamic_cast<const Kvpf::CDeviceModelMgrDdm*>(manager_);
  return map && dynamic_cast<const Kvpf::CDdmAdpt_Password*>(map->DdmAdapterOf(ddm)) != nullptr;
}

COemPDEVBase::~COemPDEVBase() = default;

COemPDEVUni::~COemPDEVUni() {
  manager_.reset();
  application_color_.clear();
}

bool COemPDEVBase::StorePrivateDevmode(const void* part) {
  if (!part) return false;
  DevmodeLock lock;
  DWORD size = 0;
  std::memcpy(&size, part, sizeof size);
  if (size < kPrivateDevmodeHeaderSize) return false;
  private_copy_.assign(static_cast<const BYTE*>(part), static_cast<const BYTE*>(part) + size);
  private_context_ = std::make_unique<CPrivateDevmodeContext>(private_copy_.data(), size);
  return true;
}

HRESULT COemPDEVUni::Bind(DEVOBJ* devobj, IPrintCoreHelperUni* helper) {
  if (!reads_ || printer_ != devobj->hPrinter) {
    reads_.reset();
    reads_ = std::make_unique<PrinterDocumentReads>(devobj->hPrinter);
  }
  printer_ = devobj->hPrinter;
  public_devmode_ = devobj->pPublicDM;
  // The description loader reports a printer it cannot read by throwing;
  // such a printer simply has no description here.
  try {
    description_ = CDXDSingleton::GetInstance().GetDescription(printer_);
  } catch (...) {
    description_ = nullptr;
  }
  StorePrivateDevmode(devobj->pOEMDM);
  if (!manager_) manager_ = std::make_unique<CDeviceModelMgrDdm>();
  data_map_.SetManager(manager_.get());
  manager_->SetPublicDevmode(devobj->pPublicDM);
  manager_->SetPrivateDevmode(private_context_.get());
  manager_->SetDescription(description_);
  manager_->SetCoreHelperUni(helper);
  manager_->SetPrinterHandle(printer_);
  if (!description_) return S_FALSE;
  try {
    const HRESULT built = manager_->Init(0);
    // Setting kind 4: the settings of a device context. Loaded even into a
    // manager without features: the engine's defaults read through it.
    manager_->LoadSettings(printer_, 4, 0, 0);
    if (FAILED(built)) return S_FALSE;
  } catch (...) {
    return E_FAIL;
  }
  return S_OK;
}

bool COemPDEVUni::GetUserMargins(WORD* margins) {
  SHORT record[6] = {};
  if (!OemGetMargins(this, record)) return false;
  for (int i = 0; i < 4; ++i) margins[i] = static_cast<WORD>(record[2 + i]);
  return true;
}

bool COemPDEVBase::RefreshPrivateDevmode(const std::vector<BYTE>& part) {
  if (part.size() < kPrivateDevmodeHeaderSize || private_copy_.size() != part.size()) return false;
  auto current = [](const std::vector<BYTE>& bytes, DWORD size) {
    PrivateDevmode header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header.signature == kPrivateDevmodeSignature && header.version == kDevmodeVersionCurrent &&
           header.size == size;
  };
  const DWORD size = CDevmodeHandler(printer_, 2).GetPrivateSize();
  if (!current(part, size) || !current(private_copy_, size)) return false;
  // Same size: the manager's view of the copy stays where it is.
  std::copy(part.begin(), part.end(), private_copy_.begin());
  return true;
}

// The constraint handler, with what it has worked out of the rules, goes
// on with the job in the new manager and reads that manager from now on.
bool COemPDEVUni::CarryConstraintState(COemPDEVBase* old_pdev) {
  CDeviceModelMgr* from = old_pdev ? old_pdev->Manager() : nullptr;
  if (!from || !manager_) return false;
  std::unique_ptr<ICstHandler> handler = from->ReleaseConstraintHandler();
  auto* constraints = dynamic_cast<CCstHandler*>(handler.get());
  if (!constraints) {
    from->AdoptConstraintHandler(std::move(handler));
    return false;
  }
  constraints->SetDeviceModelMgr(manager_.get());
  manager_->AdoptConstraintHandler(std::move(handler));
  return true;
}

// A reset hands the document under way to the new PDEV: its information,
// the side job and the job's state, and once a page has begun the private
// settings the job started with. The job's state goes with the document
// even when the old PDEV kept no private part.
bool COemPDEVBase::TakeOver(COemPDEVBase* old_pdev) {
  if (!old_pdev || !old_pdev->document_info) return true;
  document_info = std::move(old_pdev->document_info);
  if (old_pdev->side_job_file) side_job_file = std::move(old_pdev->side_job_file);
  job_state = old_pdev->job_state;
  create_job = old_pdev->create_job;
  if (old_pdev->private_copy_.empty()) return true;
  if (document_info->page_started) RefreshPrivateDevmode(old_pdev->private_copy_);
  CarryConstraintState(old_pdev);
  CDeviceModelMgr* manager = Manager();
  if (!manager) return true;
  DevmodeLock lock;
  // A manager without features (Reinit refuses it) reads the built-in
  // defaults: it has no models to rebind, only the settings to load.
  manager->Reinit(0);
  manager->LoadSettings(printer_, 4, 0, 0);
  const std::vector<BYTE>& block = document_info->settings_block;
  if (!block.empty()) SetFeatureValuesFromPairs(manager, static_cast<DWORD>(block.size()), block.data());
  return true;
}

namespace {

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 4, info.data(), needed, &needed)) return {};
  const auto* record = reinterpret_cast<PRINTER_INFO_4W*>(info.data());
  return record->pPrinterName ? std::u16string(record->pPrinterName) : std::u16string();
}

bool IsRawOnly(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return false;
  return (reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) != 0;
}

std::u16string RegistryText(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size == 0)
    return {};
  std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return {};
  return text.c_str();
}

}  // namespace

// The stamping tool's interaction: the model allows it, the tool is
// installed (its driver interface can be read) and the printer is one of
// the tool's printers.
bool SealwiseInteractionEnabled(HANDLE printer, IDeviceModelMgr* manager) {
  std::string allowed;
  if (!manager || manager->GetGlobalAttributeString("*CapSupport_ENABLE_SWB_INTERACTION:", allowed) != S_OK ||
      allowed != "True")
    return false;
  HKEY tool = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin Valmor\\Sealwise Basic", 0, KEY_READ, &tool) !=
      ERROR_SUCCESS)
    return false;
  bool enabled = false;
  const std::u16string module = RegistryText(tool, u"DRVIFInstallPath");
  HANDLE file = module.empty() ? INVALID_HANDLE_VALUE
                               : CreateFileW(module.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                             nullptr);
  HKEY printers = nullptr;
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    if (RegOpenKeyExW(tool, u"PRINTERS", 0, KEY_READ, &printers) == ERROR_SUCCESS) {
      const std::u16string name = PrinterName(printer);
      WCHAR value_name[64];
      for (DWORD i = 0; !enabled; ++i) {
        DWORD chars = 64;
        if (RegEnumValueW(printers, i, value_name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::u16string value = value_name;
        if (value.size() == 6 && value.compare(0, 5, u"TYPE_") == 0 && value[5] >= u'0' && value[5] <= u'9')
          enabled = !name.empty() && RegistryText(printers, value_name) == name;
      }
      RegCloseKey(printers);
    }
  }
  RegCloseKey(tool);
  return enabled;
}

// The 64-bit host of 32-bit programs spools pages as metafiles when the
// driver adds content of its own to every page (a watermark, header and
// footer, stamping), so that the content is drawn once per page.
void AdjustForSplwow64(COemPDEVUni* pdev) {
  IDeviceModelMgr* m = pdev->Manager();
  if (!m || IsRawOnly(pdev->Printer())) return;
  auto on = [m](const char* feature) {
    std::string value;
    return m->GetValue(feature, value) == S_OK && value == "On";
  };
  std::u16string watermark;
  bool page_content = m->GetValueW("wmName", watermark) == S_OK && !watermark.empty();
  for (const char* feature : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint", "HFPageNumberToPrint",
                              "HFDateToPrint", "HFTimeToPrint"})
    page_content = page_content || on(feature);
  if (page_content) {
    m->SetValue("MetafileSpool", "True");
    return;
  }
  std::string pdl;
  if (m->GetValue("PDLKind", pdl) != S_OK || pdl != "QDV" || !on("Sealwise")) return;
  if (SealwiseInteractionEnabled(pdev->Printer(), m))
    m->SetValue("MetafileSpool", "True");
  else
    m->SetValue("Sealwise", "Off");
}

COemPDEVUni* EnablePdev(DEVOBJ* devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                        GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, IPrintCoreHelperUni* helper,
                        PdevAdjustmentCache* cache) {
  if (!devobj) return nullptr;
  COemPDEVUni* pdev = TakeCached();
  if (!pdev) pdev = new (std::nothrow) COemPDEVUni;
  if (!pdev) return nullptr;
  // A PDEV whose manager reads no features still prints, with the built-in
  // defaults: only a PDEV that could not be bound fails.
  if (FAILED(pdev->Bind(devobj, helper))) {
    delete pdev;
    return nullptr;
  }
  LogPdevCall("<COemUni3::EnablePDEV> in", devobj->pPublicDM, pdev->Manager());
  if (QdvIsSplwow64Process()) AdjustForSplwow64(pdev);
  // What the application put in its DEVMODE (TrueType option, source, its
  // colour) is taken into the features the job is printed with.
  CModifyDevmode(pdev->Manager()).SyncFeaturesForRendering();
  std::string allowed, colour;
  if (pdev->Manager()->GetValue("ApplicationSpecifyDmColor", allowed) == S_OK && allowed == "On" &&
      pdev->Manager()->GetValue("OutputColor", colour) == S_OK)
    pdev->SetApplicationColor(colour);
  QdvLoadTraceSettings(devobj->hPrinter);
  QdvTraceIn("DrvEnablePDEV");
  QdvContext* context = QdvDrvEnablePDEV(devobj->pPublicDM, nullptr, pattern_count, patterns, gdi_size, gdi, dev_size,
                                         dev, devobj->hEngine, printer_name, devobj->hPrinter, pdev);
  QdvTraceOut("DrvEnablePDEV RetValue = 0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
  QdvTraceElapsed("DrvEnablePDEV");
  pdev->SetContext(context);
  LogPdevCall("<COemUni3::EnablePDEV> out", devobj->pPublicDM, pdev->Manager());
  if (cache && cache->valid) *cache = PdevAdjustmentCache{};
  return pdev;
}

HRESULT DisablePdev(DEVOBJ* devobj) {
  if (!devobj) return S_OK;
  auto* pdev = static_cast<COemPDEVUni*>(devobj->pdevOEM);
  if (!pdev) return S_OK;
  QdvTraceIn("DrvDisablePDEV");
  QdvContext* context = pdev->Context();
  if (QdvIsValidContext(context)) {
    if (!(context->state & kQdvReplacedByReset)) QdvReleaseJob(context);
    if (context->palette) EngDeletePalette(context->palette);
    QdvFreeContext(context);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  // Only a use this PDEV holds is given back: a PDEV whose load failed must
  // not take another PDEV's use of the shared library.
  if (pdev->holds_resource_dll) QdvFreeResourceDll();
  pdev->holds_resource_dll = false;
  QdvTraceOut("DrvDisablePDEV");
  QdvTraceElapsed("DrvDisablePDEV");
  pdev->SetContext(nullptr);
  delete pdev;
  devobj->pdevOEM = nullptr;
  return S_OK;
}

HRESULT ResetPdev(DEVOBJ* old_devobj, DEVOBJ* new_devobj) {
  if (!old_devobj || !new_devobj || !old_devobj->pdevOEM || !new_devobj->pdevOEM) return S_OK;
  auto* old_pdev = static_cast<COemPDEVUni*>(old_devobj->pdevOEM);
  auto* new_pdev = static_cast<COemPDEVUni*>(new_devobj->pdevOEM);
  DEVMODEW* from = old_devobj->pPublicDM;
  DEVMODEW* to = new_devobj->pPublicDM;
  if (from && to && from->dmSize >= 220 && to->dmSize >= 220) {
    to->dmTTOption = from->dmTTOption;
    to->dmICMMethod = from->dmICMMethod;
  }
  QdvTraceIn("DrvResetPDEV");
  BOOL r = QdvDrvResetPDEV(old_pdev->Context(), new_pdev->Context());
  QdvTraceOut("DrvResetPDEV RetValue = %d", r);
  QdvTraceElapsed("DrvResetPDEV");
  if (!r) return E_FAIL;
  if (!new_pdev->TakeOver(old_pdev)) return E_FAIL;
  if (new_pdev->Context()) QdvResetItemDefaults(new_pdev->Context(), false);
  const DocumentInfoBase* info = new_pdev->document_info.get();
  if (info && !info->page_started && !new_pdev->ApplicationColor().empty() && new_pdev->Manager())
    new_pdev->Manager()->SetValue("OutputColor", new_pdev->ApplicationColor());
  return S_OK;
}

int ComputeSurfaceSize(DEVOBJ* devobj, IPrintCoreHelperUni* helper, LONG* width, LONG* height, LONG* offsets,
                       PdevAdjustmentCache* cache) {
  auto* pdev = static_cast<COemPDEVUni*>(devobj->pdevOEM);
  bool made_here = false;
  if (!pdev) pdev = PeekCached();
  if (!pdev) {
    pdev = new (std::nothrow) COemPDEVUni;
    if (!pdev) return 0;
    made_here = true;
  }
  int r = 0;
  if (SUCCEEDED(pdev->Bind(devobj, helper))) {
    LogPdevCall("<COemUni3::GetPDEVAdjustment> in", devobj->pPublicDM, pdev->Manager());
    QdvTraceIn("GetSurfaceSize");
    r = QdvGetSurfaceSize(devobj->hEngine, devobj->hPrinter, pdev, width, height, offsets);
    QdvTraceOut("GetSurfaceSize RetValue = %d", r);
    QdvTraceElapsed("GetSurfaceSize");
  }
  if (made_here && (g_tls == TLS_OUT_OF_INDEXES || !TlsSetValue(g_tls, pdev))) delete pdev;
  if (r && width && height && offsets && cache) *cache = PdevAdjustmentCache{1, *width, *height, offsets[0], offsets[1]};
  return r;
}

}  // namespace Kvpf
