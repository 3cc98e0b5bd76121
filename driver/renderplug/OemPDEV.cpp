#include "OemPDEV.h"

#include <cstring>

#include "Bridge.h"
#include "description/DxdSingleton.h"
#include "pal/sync.h"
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

COemPDEVUni::~COemPDEVUni() {
  manager_.reset();
  application_color_.clear();
}

// The part's own size word says how much to copy; a part that claims less
// than its header is refused.
bool COemPDEVUni::StorePrivateDevmode(const void* part) {
  if (!part) return false;
  DevmodeLock lock;
  DWORD size = 0;
  std::memcpy(&size, part, sizeof size);
  if (size < kPrivateDevmodeHeaderSize) return false;
  private_copy_.assign(static_cast<const BYTE*>(part), static_cast<const BYTE*>(part) + size);
  private_context_ = std::make_unique<CPrivateDevmodeContext>(private_copy_.data(), size);
  return true;
}

bool COemPDEVUni::Bind(DEVOBJ* devobj, IPrintCoreHelperUni* helper) {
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
  if (!manager_) manager_ = std::make_unique<CDeviceModelMgr>();
  manager_->SetPublicDevmode(devobj->pPublicDM);
  manager_->SetPrivateDevmode(private_context_.get());
  manager_->SetDescription(description_);
  manager_->SetCoreHelperUni(helper);
  manager_->SetPrinterHandle(printer_);
  if (!description_) return true;
  try {
    manager_->Init(0);
    // Setting kind 4: the settings of a device context.
    manager_->LoadSettings(printer_, 4, 0, 0);
  } catch (...) {
    return false;
  }
  return true;
}

bool COemPDEVUni::GetUserMargins(WORD* margins) {
  SHORT record[6] = {};
  if (!OemGetMargins(this, record)) return false;
  for (int i = 0; i < 4; ++i) margins[i] = static_cast<WORD>(record[2 + i]);
  return true;
}

// The document information that carries a job's private settings across a
// reset is made at StartDoc, which is not built yet: with none there is
// nothing to move.
bool COemPDEVUni::TakeOver(COemPDEVUni* old_pdev) {
  (void)old_pdev;
  return true;
}

COemPDEVUni* EnablePdev(DEVOBJ* devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                        GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, IPrintCoreHelperUni* helper,
                        PdevAdjustmentCache* cache) {
  if (!devobj) return nullptr;
  COemPDEVUni* pdev = TakeCached();
  if (!pdev) pdev = new (std::nothrow) COemPDEVUni;
  if (!pdev) return nullptr;
  if (!pdev->Bind(devobj, helper)) {
    delete pdev;
    return nullptr;
  }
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
  if (!new_pdev->ApplicationColor().empty() && new_pdev->Manager())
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
  if (pdev->Bind(devobj, helper)) {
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
