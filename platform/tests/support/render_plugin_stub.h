// Test support for rendering plug-ins written by tests: the plug-in object
// with every IPrintOemUni3 method a test does not need answered as a plug-in
// that implements nothing answers it, its class factory and the
// DllGetClassObject answer for the rendering class. A test plug-in derives
// from RenderPluginStub and overrides what it exercises.
#pragma once

#include <atomic>

#include "pal/errors.h"
#include "pal/printdriver.h"

namespace pal::test {

// GetRenderPluginClass compares the requested class with this id; a request for another class gets
// CLASS_E_CLASSNOTAVAILABLE.
inline constexpr CLSID kRenderPluginClass = {0x6D6ABF26, 0x9F38, 0x11D1,
                                             {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};

// QueryInterface of an object that answers IUnknown and one interface.
template <typename I>
HRESULT AnswerInterface(I* self, REFIID own, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // A refused request takes no reference and leaves *ppv null, because it was cleared first.
  if (!(riid == IID_IUnknown || riid == own)) return E_NOINTERFACE;
  *ppv = self;
  // The caller gets a reference of its own and must Release it. The pointer stored is self without
  // adjustment, which suits objects whose interface is their first base, as in both classes here.
  self->AddRef();
  return S_OK;
}

// Holds its own reference count, starting at one for whoever wrote new. DisableDriver,
// DisablePDEV, ResetPDEV and PublishDriverInterface succeed without doing anything, so a derived
// plug-in can leave them alone.
class RenderPluginStub : public IPrintOemUni3 {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return AnswerInterface(this, IID_IPrintOemUni3, riid, ppv);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    ULONG r = --refs_;
    if (r == 0) {
      // Runs before delete, while the derived object is still whole, so an override can use its
      // own members.
      LastRelease();
      delete this;
    }
    return r;
  }
  HRESULT GetInfo(DWORD, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DevMode(DWORD, POEMDMPARAM) override { return E_NOTIMPL; }
  HRESULT EnableDriver(DWORD, DWORD, PDRVENABLEDATA) override { return E_NOTIMPL; }
  HRESULT DisableDriver() override { return S_OK; }
  HRESULT EnablePDEV(PDEVOBJ, PWSTR, ULONG, HSURF*, ULONG, GDIINFO*, ULONG, DEVINFO*, DRVENABLEDATA*,
                     PDEVOEM*) override {
    return E_NOTIMPL;
  }
  HRESULT DisablePDEV(PDEVOBJ) override { return S_OK; }
  HRESULT ResetPDEV(PDEVOBJ, PDEVOBJ) override { return S_OK; }
  HRESULT PublishDriverInterface(IUnknown*) override { return S_OK; }
  // S_FALSE says that the named method is not implemented, whatever the name. A derived plug-in
  // that implements one overrides this to answer S_OK for it.
  HRESULT GetImplementedMethod(PSTR) override { return S_FALSE; }
  HRESULT DriverDMS(PVOID, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* r) override {
    *r = 0;
    return S_OK;
  }
  HRESULT ImageProcessing(PDEVOBJ, PBYTE, PBITMAPINFOHEADER, PBYTE, DWORD, PIPPARAMS, PBYTE*) override {
    return E_NOTIMPL;
  }
  HRESULT FilterGraphics(PDEVOBJ, PBYTE, DWORD) override { return E_NOTIMPL; }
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
  HRESULT GetPDEVAdjustment(PDEVOBJ, DWORD, PVOID, DWORD, BOOL*) override { return S_FALSE; }
  HRESULT WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DownloadPattern(PDEVOBJ, SURFOBJ*, BRUSHOBJ*, PVOID) override { return E_NOTIMPL; }

 protected:
  // Protected, so outside code has to let go through Release; virtual, so delete this destroys the
  // derived plug-in as well.
  virtual ~RenderPluginStub() = default;
  // Runs when the last reference goes, before the object is deleted.
  virtual void LastRelease() {}

 private:
  std::atomic<ULONG> refs_{1};
};

// Makes a new Plugin for each CreateInstance that gets past its checks. Plugin needs a default
// constructor.
template <typename Plugin>
class RenderPluginFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return AnswerInterface(this, IID_IClassFactory, riid, ppv);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The new object holds one reference. A successful QueryInterface makes it two and the Release
    // below leaves the caller's one; a failed QueryInterface leaves one, so that Release deletes
    // the object and *ppv stays null.
    auto* p = new Plugin;
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
  }
  // No lock count is kept: the factory lives by its references alone.
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~RenderPluginFactory() = default;
  std::atomic<ULONG> refs_{1};
};

// What a test plug-in's DllGetClassObject answers.
template <typename Plugin>
HRESULT GetRenderPluginClass(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(clsid == kRenderPluginClass)) return CLASS_E_CLASSNOTAVAILABLE;
  // The same hand-over as in CreateInstance: the factory survives the Release below only if
  // QueryInterface gave the caller a reference.
  auto* f = new RenderPluginFactory<Plugin>;
  HRESULT hr = f->QueryInterface(riid, ppv);
  f->Release();
  return hr;
}

}  // namespace pal::test
