// The module entry, the class factory and the plug-in object that the
// printer-driver core loads as its rendering plug-in.
#include <atomic>
#include <memory>
#include <cstring>
#include <new>

#include "ComServer.h"
#include "DevmodeLog.h"
#include "DocHooks.h"
#include "OemPDEV.h"
#include "engine/Qdv.h"
#include "engine/QdvDeviceFont.h"
#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/printdriver.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrivateDevmode.h"

namespace {

// The one class id this module serves: DllGetClassObject passes it on as the only entry of its
// class list, with CreateRenderObject as the builder.
constexpr CLSID kRenderClass = {0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
// A second interface id for the core's helper. PublishDriverInterface asks for it only after
// IID_IPrintCoreHelperUni has been refused, and treats either answer as the same interface.
constexpr IID kCoreHelperUni = {0xA89EC53E, 0x3905, 0x49C6, {0x9C, 0x1A, 0xC0, 0xA8, 0x81, 0x17, 0xFD, 0xB6}};

using Kvpf::com::Answer;
using Kvpf::com::Drop;
using Kvpf::com::Guarded;

// One object lives from its creation by the factory to its last Release. The core first hands over
// its interfaces through PublishDriverInterface; later calls borrow them, core_ for DEVMODE and
// PDEV work and driver_ for spooling. The per-context work is passed on to the PDEV functions,
// while this object keeps only the two interfaces, the DEVMODE handler and the adjustment cache.
class COemUni3 final : public IPrintOemUni3 {
 public:
  // Paired with ObjectDestroyed in the destructor; a path that skipped one of the two would leave
  // the module's object count wrong.
  COemUni3() { Kvpf::com::ObjectCreated(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(this, {IID_IPrintOemUni3}, riid, ppv); }
  ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG Release() override { return Drop(this, refs_); }

  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override {
    return Kvpf::com::GetPluginInfo(mode, buffer, size, needed);
  }

  // The private part is the driver core's: its handler answers the four
  // requests in the renderer's order (a default built with a temporary
  // manager when none is stored). A handler that cannot be made leaves every
  // request a no-op.
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override {
    return Guarded([&]() -> HRESULT {
      // Modes outside OEMDM_SIZE to OEMDM_MERGE succeed without touching the parameter block or
      // building a handler.
      if (!param || mode < OEMDM_SIZE || mode > OEMDM_MERGE) return S_OK;
      // The handler is built on the first valid request and kept for the object's life, so later
      // requests reuse it.
      if (!devmode_) devmode_ = std::make_unique<Kvpf::CDevmodeHandler>(param->hPrinter, Kvpf::kMergeModeRenderer);
      Kvpf::CoreHelpers helpers;
      helpers.uni = core_;
      // Convert is logged before the handler runs and merge after it, so the first log sees the
      // block as it was handed in and the second sees it once the handler is done.
      if (mode == OEMDM_CONVERT) Kvpf::LogDevModeConvert(param);
      HRESULT hr = devmode_->DevMode(mode, param, helpers);
      if (mode == OEMDM_MERGE) Kvpf::LogDevModeMerge(param);
      return hr;
    });
  }

  HRESULT EnableDriver(DWORD, DWORD, PDRVENABLEDATA data) override {
    if (!data) return S_OK;
    data->iDriverVersion = 0x00010000;
    // The document and page hooks; the core draws every page itself.
    data->pdrvfn = Kvpf::DocumentHooks(&data->c);
    return S_OK;
  }
  HRESULT DisableDriver() override {
    return Guarded([&]() -> HRESULT {
      QdvTraceIn("DrvDisableDriver");
      // The cached PDEV is dropped while the driver interface is still held.
      Kvpf::DropCachedPdev();
      if (driver_) driver_->Release();
      // Clearing the pointer keeps the destructor from releasing it a second time, and lets a
      // later PublishDriverInterface fetch a new one. The core helper stays until the object ends.
      driver_ = nullptr;
      QdvTraceOut("DrvDisableDriver");
      QdvTraceElapsed("DrvDisableDriver");
      return S_OK;
    });
  }
  HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                     GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, DRVENABLEDATA*, PDEVOEM* devoem) override {
    return Guarded([&]() -> HRESULT {
      Kvpf::COemPDEVUni* pdev = Kvpf::EnablePdev(pdevobj, printer_name, pattern_count, patterns, gdi_size, gdi,
                                                 dev_size, dev, core_, &cache_);
      // The slot is written on failure too, so the caller then finds null there together with
      // E_FAIL.
      if (devoem) *devoem = pdev;
      return pdev ? S_OK : E_FAIL;
    });
  }
  HRESULT DisablePDEV(PDEVOBJ pdevobj) override {
    return Guarded([&] { return Kvpf::DisablePdev(pdevobj); });
  }
  HRESULT ResetPDEV(PDEVOBJ old_pdev, PDEVOBJ new_pdev) override {
    return Guarded([&] { return Kvpf::ResetPdev(old_pdev, new_pdev); });
  }
  HRESULT PublishDriverInterface(IUnknown* source) override {
    if (!source) return E_FAIL;
    // The first helper obtained is kept for the object's life. A source without one is no error:
    // core_ stays null and is passed on as null, and the host kind is not set.
    if (!core_) {
      void* p = nullptr;
      if (SUCCEEDED(source->QueryInterface(IID_IPrintCoreHelperUni, &p)) ||
          SUCCEEDED(source->QueryInterface(kCoreHelperUni, &p))) {
        core_ = static_cast<IPrintCoreHelperUni*>(p);
        Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
      }
    }
    // Only the missing driver interface decides the result. Once it is held, further calls succeed
    // without asking the source again, so no second reference is taken that nobody would release.
    if (driver_) return S_OK;
    return source->QueryInterface(IID_IPrintOemDriverUni, reinterpret_cast<void**>(&driver_));
  }
  HRESULT GetImplementedMethod(PSTR) override { return S_FALSE; }
  HRESULT DriverDMS(PVOID pdevobj, PVOID buffer, DWORD size, PDWORD needed) override {
    return Guarded([&]() -> HRESULT {
      // The answer is one 32-bit mask. A missing or shorter buffer gets the needed size of 4 and
      // E_NOTIMPL.
      if (!buffer || size < 4) {
        if (needed) *needed = 4;
        return E_NOTIMPL;
      }
      DWORD hooks = 0x000024EB;
      // A full-hook host gets a fixed mask, whatever the PDEV says. Otherwise the base mask stands
      // unless a bound PDEV's manager yields a known method: "Type2" turns 0x24EB into 0x1A4EB,
      // while an unknown name or a failed read leaves 0x24EB.
      if (IsFullHookHost()) {
        hooks = 0x0003A5EF;
      } else if (auto* devobj = static_cast<DEVOBJ*>(pdevobj); devobj && devobj->pdevOEM) {
        auto* pdev = static_cast<Kvpf::COemPDEVUni*>(devobj->pdevOEM);
        std::string method;
        if (pdev->Manager() && pdev->Manager()->GetValue("TransparentProcessMethod", method) == S_OK) {
          if (method == "Type1") hooks |= 0x10000;
          if (method == "Type2") hooks |= 0x18000;
          if (method == "Type3") hooks |= 0x8000;
        }
      }
      // A byte copy, because nothing promises that the caller's buffer is aligned for a DWORD.
      std::memcpy(buffer, &hooks, 4);
      return S_OK;
    });
  }
  HRESULT CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* result) override {
    if (result) *result = 0;
    return S_OK;
  }
  HRESULT ImageProcessing(PDEVOBJ, PBYTE, PBITMAPINFOHEADER, PBYTE, DWORD, PIPPARAMS, PBYTE*) override {
    return E_NOTIMPL;
  }
  HRESULT FilterGraphics(PDEVOBJ pdevobj, PBYTE buffer, DWORD length) override {
    if (!driver_) return S_FALSE;
    // Success is judged by the bytes written, not by the call's own result. Starting at 0 makes a
    // write that reports nothing count as short, unless length is 0 as well.
    DWORD written = 0;
    driver_->DrvWriteSpoolBuf(pdevobj, buffer, length, &written);
    return written == length ? S_OK : S_FALSE;
  }
  HRESULT Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) override { return E_NOTIMPL; }
  HRESULT MemoryUsage(PDEVOBJ, POEMMEMORYUSAGE) override { return E_NOTIMPL; }
  HRESULT DownloadFontHeader(PDEVOBJ, PUNIFONTOBJ, DWORD*) override { return E_NOTIMPL; }
  HRESULT DownloadCharGlyph(PDEVOBJ, PUNIFONTOBJ, HGLYPH, PDWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT TTDownloadMethod(PDEVOBJ, PUNIFONTOBJ, DWORD*) override { return E_NOTIMPL; }
  HRESULT OutputCharStr(PDEVOBJ, PUNIFONTOBJ, DWORD, DWORD, PVOID) override { return E_NOTIMPL; }
  HRESULT SendFontCmd(PDEVOBJ, PUNIFONTOBJ, PFINVOCATION) override { return E_NOTIMPL; }
  HRESULT TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                          MIX) override {
    return E_NOTIMPL;
  }
  HRESULT TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) override { return E_NOTIMPL; }

  // The buffer is written only as far as the caller says it reaches: type 8
  // needs four 32-bit values, type 16 two.
  HRESULT GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD type, PVOID buffer, DWORD size, BOOL* done) override {
    return Guarded([&]() -> HRESULT {
      if (!pdevobj || !buffer || !done || (type != 8 && type != 16)) return S_FALSE;
      if (size < (type == 8 ? 16u : 8u)) return S_FALSE;
      // The sizes are computed once and then served from the cache. If that fails, the call still
      // returns S_OK, but the buffer and the done flag stay as they were.
      if (!cache_.valid) {
        LONG width = 0, height = 0, paper[2] = {};
        if (!Kvpf::ComputeSurfaceSize(pdevobj, core_, &width, &height, paper, &cache_)) return S_OK;
      }
      auto* words = static_cast<LONG*>(buffer);
      // The flag is raised only when a value really changes and is never cleared here, so the
      // caller must set it to FALSE beforehand. With a cached width of 4900, an incoming 4960 is
      // replaced and reported; an incoming 4900 with a matching height is left alone.
      if (type == 8 && (words[2] != cache_.printable_width || words[3] != cache_.printable_height)) {
        words[2] = cache_.printable_width;
        words[3] = cache_.printable_height;
        *done = TRUE;
      }
      if (type == 16 && (words[0] != cache_.paper_width || words[1] != cache_.paper_height)) {
        words[0] = cache_.paper_width;
        words[1] = cache_.paper_height;
        *done = TRUE;
      }
      return S_OK;
    });
  }
  HRESULT WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DownloadPattern(PDEVOBJ, SURFOBJ*, BRUSHOBJ*, PVOID) override { return E_NOTIMPL; }

 private:
  template <typename T>
  friend ULONG Kvpf::com::Drop(T* self, std::atomic<LONG>& refs);
  // Private, so that the object can end only through Drop, which Release calls at the end of the
  // count.
  ~COemUni3() {
    if (driver_) driver_->Release();
    if (core_) core_->Release();
    Kvpf::com::ObjectDestroyed();
  }

  // The count starts at 1 for the creator; CreateRenderObject gives that reference back.
  std::atomic<LONG> refs_{1};
  IPrintOemDriverUni* driver_ = nullptr;
  IPrintCoreHelperUni* core_ = nullptr;
  std::unique_ptr<Kvpf::CDevmodeHandler> devmode_;
  // Zeroed at the start, so valid is 0 until a PDEV function fills the cache.
  Kvpf::PdevAdjustmentCache cache_{};
};

// The factory builds the rendering object for whatever interface it is asked.
HRESULT CreateRenderObject(REFIID riid, void** ppv) {
  auto* object = new (std::nothrow) COemUni3;
  if (!object) return E_OUTOFMEMORY;
  // A successful query takes the caller's reference, so the Release below brings the count from 2
  // to 1. After a refused query it goes from 1 to 0 and deletes the object, which is why both
  // cases share one path.
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

}  // namespace

PAL_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  // Both branches run under the loader lock: code added here must not load libraries or wait for
  // other threads.
  if (reason == DLL_PROCESS_ATTACH) {
    QdvCreateLocks();
    QdvSetModuleHandle(reinterpret_cast<HMODULE>(module));
    Kvpf::CreatePdevGlobals();
  } else if (reason == DLL_PROCESS_DETACH) {
    // The glyph set is freed before the engine's locks are deleted; keep that order.
    QdvFreeDefaultGlyphSet();
    QdvDeleteLocks();
    Kvpf::DeletePdevGlobals();
  }
  return TRUE;
}

PAL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return Kvpf::com::GetClassObject({kRenderClass}, clsid, riid, ppv, &CreateRenderObject);
}

PAL_EXPORT HRESULT DllCanUnloadNow() { return Kvpf::com::CanUnload() ? S_OK : S_FALSE; }
