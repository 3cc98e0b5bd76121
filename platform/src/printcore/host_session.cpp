// The print-core host's steps: loading the plug-in and calling it in the
// core's order, and drawing through its DDI hooks or the engine.
#include "host_session.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "../ddi/ddi_internal.h"
#include "../gdi/screen_gdi_internal.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace pal::printcore {

namespace {

using PFN_StartDoc = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using PFN_EndDoc = BOOL (*)(SURFOBJ*, FLONG);
using PFN_Page = BOOL (*)(SURFOBJ*);
using PFN_Escape = ULONG (*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using PFN_BitBlt = decltype(&EngBitBlt);
using PFN_CopyBits = decltype(&EngCopyBits);
using PFN_StretchBlt = decltype(&EngStretchBlt);
using PFN_PlgBlt = decltype(&EngPlgBlt);
using PFN_TransparentBlt = decltype(&EngTransparentBlt);
using PFN_AlphaBlend = decltype(&EngAlphaBlend);
using PFN_GradientFill = decltype(&EngGradientFill);
using PFN_LineTo = decltype(&EngLineTo);
using PFN_StrokePath = decltype(&EngStrokePath);
using PFN_FillPath = decltype(&EngFillPath);
using PFN_StrokeAndFillPath = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                       POINTL*, MIX, FLONG);
using PFN_TextOut = decltype(&EngTextOut);
using PFN_GetGlyphMode = ULONG (*)(DHPDEV, FONTOBJ*);
using PFN_QueryFont = IFIMETRICS* (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*);
using PFN_QueryFontTree = PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*);
using PFN_QueryAdvanceWidths = BOOL (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG);

constexpr ULONG kColorOnColor = 3;  // stretch mode

// Observes the engine's services for the session that is drawing.
thread_local HostSession* g_drawing = nullptr;
// The callback carries no session of its own, so it looks in g_drawing, which is per thread: a
// service called on a thread with no Drawing in scope is dropped, as is one for a session that
// does not record. Engine calls thus land in the same list as the hook names that Log writes, in
// the order they happen.
void ObserveService(const char* service, void*) {
  if (g_drawing && g_drawing->records_calls()) g_drawing->calls().push_back(service);
}

// The core's rendering services to the plug-in (IPrintOemDriverUni).
class CoreServices final : public IPrintOemDriverUni {
 public:
  // The object starts with one reference, which belongs to the session that made it; the plug-in
  // adds its own through AddRef or QueryInterface. The session pointer is borrowed, and Detach has
  // to clear it before the session goes away.
  explicit CoreServices(HostSession* session) : session_(session) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IPrintOemDriverUni) {
      *ppv = static_cast<IPrintOemDriverUni*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  // A plug-in may hold its reference longer than the session lives. After this call the object
  // still answers, but DrvWriteSpoolBuf returns E_FAIL instead of reaching into a destroyed
  // session.
  void Detach() { session_ = nullptr; }

  // Spool writing is the one service carried out here. The others answer E_NOTIMPL, so a plug-in
  // that depends on them has to cope with the refusal.
  HRESULT DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID buffer, DWORD size, DWORD* written) override {
    // A null buffer passes when the size is zero, so an empty write is not an argument error; the
    // count pointer is required because WriteSpool stores through it at once.
    if (!pdevobj || (!buffer && size) || !written) return E_INVALIDARG;
    if (!session_) return E_FAIL;
    return session_->WriteSpool(buffer, size, written);
  }
  HRESULT DrvXMoveTo(PDEVOBJ, INT, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT DrvYMoveTo(PDEVOBJ, INT, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT DrvGetStandardVariable(PDEVOBJ, DWORD, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DrvGetGPDData(PDEVOBJ, DWORD, PVOID, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT DrvUniTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                        MIX) override {
    return E_NOTIMPL;
  }
  HRESULT DrvWriteAbortBuf(PDEVOBJ, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }

 private:
  // A private destructor keeps the object off the stack and out of a plain delete elsewhere: it
  // ends through Release when the last reference goes.
  ~CoreServices() = default;
  HostSession* session_;
  ULONG refs_ = 1;
};

// Marks the session as the one whose engine calls are recorded.
struct Drawing {
  explicit Drawing(HostSession* s) : previous(g_drawing) { g_drawing = s; }
  ~Drawing() { g_drawing = previous; }
  HostSession* previous;
};

}  // namespace

// One enabled device of the plug-in. The address of devobj is given to the plug-in and doubles as
// the surface's dhpdev, so a Pdev must not move once enabled; it is held by unique_ptr, and moving
// that pointer leaves the object in place.
struct HostSession::Pdev {
  DEVOBJ devobj{};
  // Filled by the plug-in's EnablePDEV. Close reads null here as nothing to disable.
  PDEVOEM oem = nullptr;
  GDIINFO gdi{};
  DEVINFO dev{};
  DRVENABLEDATA core_enable{};
  // The session's own handle to the default palette. The plug-in gets DEVINFO to change and may
  // put another palette in hpalDefault, so deletion goes by this field and not by that one.
  HPALETTE palette = nullptr;
};

HostSession::HostSession(HostSettings settings) : settings_(std::move(settings)) {
  // Each new session installs the same function with no context, so repeating it changes nothing;
  // the calls are told apart by g_drawing.
  pal::ddi::SetServiceObserver(&ObserveService, nullptr);
}

HostSession::~HostSession() { Close(); }

// The outputs are filled one by one as the steps succeed, and a failure does not undo the earlier
// ones: when the library cannot be loaded the printer handle is already in *printer_out. The
// caller owns whatever was set. HostSession passes its own members here, so Close cleans up after
// a partial success.
BOOL OpenPlugin(const std::u16string& printer, const std::u16string& plugin, HANDLE* printer_out,
                HMODULE* module_out, PFN_DllGetClassObject* get, std::string* message, bool* changeable) {
  auto fail = [&](DWORD error, const std::string& what) {
    *message = what;
    SetLastError(error);
    return FALSE;
  };
  // OpenPrinterW takes a writable string, so it gets a copy of the caller's constant name.
  std::u16string name = printer;
  bool opened = false;
  // A caller that wants to know whether it may change the printer passes `changeable`: full access
  // is tried first and the answer stored. Access denied is not a failure, the plain open below is
  // then tried; any other error ends the call, since asking for less would not cure it.
  if (changeable) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    opened = OpenPrinterW(name.data(), printer_out, &all);
    *changeable = opened;
    if (!opened && GetLastError() != ERROR_ACCESS_DENIED)
      return fail(GetLastError(), "the printer \"" + ToUtf8(printer) + "\" cannot be opened");
  }
  if (!opened && !OpenPrinterW(name.data(), printer_out, nullptr))
    return fail(GetLastError(), "the printer \"" + ToUtf8(printer) + "\" cannot be opened");
  *module_out = LoadLibraryW(plugin.c_str());
  if (!*module_out) return fail(GetLastError(), "the plug-in \"" + ToUtf8(plugin) + "\" cannot be loaded");
  *get = reinterpret_cast<PFN_DllGetClassObject>(GetProcAddress(*module_out, "DllGetClassObject"));
  if (!*get) return fail(ERROR_PROC_NOT_FOUND, "the plug-in has no DllGetClassObject");
  return TRUE;
}

// Returning FALSE lets a caller report and leave in one statement. The error code is set after the
// message is stored, so that work on the string cannot disturb it.
BOOL HostSession::Fail(DWORD error, const std::string& what) {
  message_ = what;
  SetLastError(error);
  return FALSE;
}

// nullptr means the plug-in does not supply this function; the drawing methods then turn to the
// engine or skip the step.
PFN HostSession::Entry(ULONG index) const {
  auto it = hooks_.find(index);
  return it == hooks_.end() ? nullptr : it->second;
}

bool HostSession::HasEscape() const { return Entry(INDEX_DrvEscape) != nullptr; }

// The count is cleared first, so a refused write reports zero bytes. Bytes are accepted once
// StartDoc has obtained a job; a plug-in that writes while its device is being enabled for the
// first time gets E_FAIL.
HRESULT HostSession::WriteSpool(PVOID buffer, DWORD size, DWORD* written) {
  if (settings_.record_calls) Log("DrvWriteSpoolBuf " + std::to_string(size));
  *written = 0;
  if (!printer_ || !job_) return E_FAIL;
  return WritePrinter(printer_, buffer, size, written) ? S_OK : E_FAIL;
}

// Each step needs the one before: printer and module, class factory, object, interfaces, DEVMODE,
// hook table, PDEV and at last the surface. A failure returns at once and leaves what was made in
// the members, where Close finds it and releases it in the opposite direction.
BOOL HostSession::Open(const DEVMODEW* devmode) {
  PFN_DllGetClassObject get = nullptr;
  if (!OpenPlugin(settings_.printer, settings_.plugin, &printer_, &module_, &get, &message_)) return FALSE;
  IClassFactory* factory = nullptr;
  HRESULT hr = get(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  Log("DllGetClassObject");
  if (FAILED(hr) || !factory) return Fail(ERROR_INVALID_FUNCTION, "the plug-in serves no rendering class");
  IUnknown* unknown = nullptr;
  hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  factory->Release();
  if (FAILED(hr) || !unknown) return Fail(ERROR_INVALID_FUNCTION, "the plug-in object cannot be created");
  // The object is created as IUnknown and then asked for IPrintOemUni3, so a plug-in that lacks
  // the interface gets its own message. Releasing `unknown` afterwards leaves plugin_ as the
  // reference that keeps the object alive.
  hr = unknown->QueryInterface(IID_IPrintOemUni3, reinterpret_cast<void**>(&plugin_));
  unknown->Release();
  if (FAILED(hr) || !plugin_) return Fail(ERROR_INVALID_FUNCTION, "the plug-in does not answer IPrintOemUni3");

  // The core's questions, in its order.
  DWORD value = 0, needed = 0;
  Log("GetInfo(OEMGI_GETSIGNATURE)");
  plugin_->GetInfo(OEMGI_GETSIGNATURE, &value, sizeof value, &needed);
  // Published before EnableDriver and EnablePDEV, so the plug-in has the host's services in hand
  // when its driver starts. The session keeps the first reference until Close.
  services_ = new CoreServices(this);
  Log("PublishDriverInterface(IPrintOemDriverUni)");
  plugin_->PublishDriverInterface(services_);
  Log("GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES)");
  // The helper interface goes out when three things hold: the plug-in answers the question, its
  // answer has the print-core helper bit, and the settings carry a core object. If that object
  // lacks the interface, the session goes on without publishing it.
  if (SUCCEEDED(plugin_->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &value, sizeof value, &needed)) &&
      (value & OEMPUBLISH_IPRINTCOREHELPER) && settings_.core) {
    IUnknown* helper = nullptr;
    if (SUCCEEDED(settings_.core->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&helper)))) {
      Log("PublishDriverInterface(IPrintCoreHelperUni)");
      plugin_->PublishDriverInterface(helper);
      helper->Release();
    }
  }
  Log("GetInfo(OEMGI_GETVERSION)");
  plugin_->GetInfo(OEMGI_GETVERSION, &value, sizeof value, &needed);

  // The plug-in's part of the DEVMODE and its defaults.
  core_part_ = settings_.core ? CoreDevmode(settings_.core, settings_.printer) : std::vector<BYTE>();
  // CoreDevmode returns a whole block with the public DEVMODEW in front. MakeDevmode writes its
  // own public part, so just the bytes behind it are kept. Without a core the vector stays empty
  // and the plug-in's part follows the public part directly.
  if (!core_part_.empty()) core_part_.erase(core_part_.begin(), core_part_.begin() + sizeof(DEVMODEW));
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = printer_;
  param.hModule = module_;
  Log("DevMode(OEMDM_SIZE)");
  std::vector<BYTE> defaults;
  // The plug-in's size must at least hold its header, and together with the core's part stay below
  // 0x8000, so that the sum fits the WORD dmDriverExtra. With a core part of 200 bytes the plug-in
  // may ask for up to 32567. Outside that range no defaults are made and the block carries no
  // plug-in part.
  if (SUCCEEDED(plugin_->DevMode(OEMDM_SIZE, &param)) && param.cbBufSize >= sizeof(OEM_DMEXTRAHEADER) &&
      param.cbBufSize < 0x8000 - core_part_.size()) {
    oem_size_ = param.cbBufSize;
    defaults = MakeDevmode(nullptr, nullptr);
    param.pPublicDMIn = param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(defaults.data());
    // The output pointer goes straight into the plug-in's place in the block, behind the public
    // part and the core's. `defaults` must not be resized while param points into it.
    param.pOEMDMOut = defaults.data() + sizeof(DEVMODEW) + core_part_.size();
    // While the plug-in makes its default the DEVMODE carries the core's part
    // only: the plug-in's part is what is being made.
    auto* dm = reinterpret_cast<DEVMODEW*>(defaults.data());
    dm->dmDriverExtra = static_cast<WORD>(core_part_.size());
    Log("DevMode(OEMDM_DEFAULT)");
    plugin_->DevMode(OEMDM_DEFAULT, &param);
    dm->dmDriverExtra = static_cast<WORD>(core_part_.size() + oem_size_);
  }
  // The real DEVMODE is built here from the caller's, if there is one, over the plug-in's
  // defaults. Of the `defaults` block only the plug-in's part is used; the vector itself ends with
  // this method.
  devmode_ = MakeDevmode(devmode, defaults.empty() ? nullptr : defaults.data() + sizeof(DEVMODEW) + core_part_.size());

  Log("EnableDriver");
  if (FAILED(plugin_->EnableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof enable_, &enable_)))
    return Fail(ERROR_INVALID_FUNCTION, "the plug-in's EnableDriver failed");
  driver_enabled_ = true;
  // The count may not exceed the number of known indexes, and a count above zero needs a table.
  // Both are tested before the loop reads the first entry.
  if (enable_.c > INDEX_LAST + 1 || (enable_.c && !enable_.pdrvfn))
    return Fail(ERROR_INVALID_PARAMETER, "the plug-in's hook table is malformed");
  // Entries with an unknown index or a null function are passed over, so a hook found in hooks_
  // can be called without another test. If an index occurs twice the later entry wins.
  for (ULONG i = 0; i < enable_.c; ++i)
    if (enable_.pdrvfn[i].iFunc <= INDEX_LAST && enable_.pdrvfn[i].pfn) hooks_[enable_.pdrvfn[i].iFunc] = enable_.pdrvfn[i].pfn;
  device_ = pal::ddi::CreateDevice(enable_.pdrvfn, enable_.c);

  // The Pdev is stored in the member before it is enabled, so that a failure in EnablePdev or
  // MakeSurface leaves it where Close can see it and free its palette.
  pdev_ = std::make_unique<Pdev>();
  if (!EnablePdev(pdev_.get())) return FALSE;
  return MakeSurface();
}

// Later sources override earlier ones: zeros, the core's defaults, then oem_base for the plug-in's
// part, then whatever a matching caller's block brings. The result depends on core_part_ and
// oem_size_, so both must be settled before this is called for the block that is kept.
std::vector<BYTE> HostSession::MakeDevmode(const DEVMODEW* from, const BYTE* oem_base) {
  // Public part, the core's part, the plug-in's part: one block, as the core
  // keeps it.
  std::vector<BYTE> block(sizeof(DEVMODEW) + core_part_.size() + oem_size_, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(block.data());
  // The smaller of the two sizes is copied. A caller built with a shorter DEVMODE leaves the
  // remaining fields zero, and a longer one cannot write past the public part into the core's
  // bytes.
  if (from) std::memcpy(dm, from, std::min<size_t>(sizeof(DEVMODEW), from->dmSize));
  // One character fewer than the array holds, so that the zeroed block still ends the name. The
  // name is written just for a block without a caller; otherwise the caller's own device name was
  // copied above.
  size_t n = std::min<size_t>(settings_.printer.size(), CCHDEVICENAME - 1);
  if (!from) std::memcpy(dm->dmDeviceName, settings_.printer.data(), n * sizeof(WCHAR));
  dm->dmSpecVersion = from ? dm->dmSpecVersion : DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEW);
  // The fields a core owns take its defaults where the caller leaves them
  // out, as a core's merge does: the job's DEVMODE names them all.
  if (!(dm->dmFields & DM_ORIENTATION)) dm->dmOrientation = DMORIENT_PORTRAIT;
  if (!(dm->dmFields & DM_COPIES)) dm->dmCopies = 1;
  if (!(dm->dmFields & DM_COLLATE)) dm->dmCollate = DMCOLLATE_FALSE;
  dm->dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  // dmSize and dmDriverExtra are set after the copy from the caller, whose own sizes describe its
  // block and not this one.
  dm->dmDriverExtra = static_cast<WORD>(core_part_.size() + oem_size_);
  BYTE* core = block.data() + sizeof(DEVMODEW);
  BYTE* oem = core + core_part_.size();
  std::copy(core_part_.begin(), core_part_.end(), core);
  if (oem_base) std::memcpy(oem, oem_base, oem_size_);
  if (!from || !oem_size_) return block;
  // A caller's DEVMODE that carries a core part and a plug-in part of the
  // plug-in's size: its core options are kept and its plug-in part merged.
  const BYTE* extra = reinterpret_cast<const BYTE*>(from) + from->dmSize;
  WORD their_core = 0;
  // The WORD at offset 8 of the private bytes is taken as the size of the core's part, hence the
  // test for at least 10 bytes. It is copied out because those bytes need not be aligned for a
  // WORD. If there are too few, their_core stays 0.
  if (from->dmDriverExtra >= 10) std::memcpy(&their_core, extra + 8, sizeof their_core);
  // Both sizes must match exactly. With a core part of 200 and a plug-in part of 64, the caller's
  // block is taken when the WORD reads 200 and dmDriverExtra is 264; otherwise its private bytes
  // are ignored and the defaults stand, while its public fields still count.
  if (their_core == core_part_.size() && from->dmDriverExtra == their_core + oem_size_) {
    std::memcpy(core, extra, core_part_.size());
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer_;
    param.hModule = module_;
    param.pPublicDMIn = const_cast<DEVMODEW*>(from);
    param.pPublicDMOut = dm;
    param.pOEMDMIn = const_cast<BYTE*>(extra + their_core);
    param.pOEMDMOut = oem;
    param.cbBufSize = oem_size_;
    Log("DevMode(OEMDM_MERGE)");
    // The plug-in reads the caller's part and merges it into `oem`, which already holds oem_base.
    // The result is not tested: a merge that is refused still yields a block, with whatever that
    // part holds then.
    plugin_->DevMode(OEMDM_MERGE, &param);
  }
  return block;
}

// devmode_ must hold its final block before this runs, because devobj gets raw pointers into it.
// The GDIINFO and DEVINFO filled in here are proposals: the plug-in receives both and may change
// them, and MakeSurface reads back what it left.
BOOL HostSession::EnablePdev(Pdev* p) {
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  p->devobj.dwSize = sizeof(DEVOBJ);
  p->devobj.hPrinter = printer_;
  p->devobj.hEngine = reinterpret_cast<HANDLE>(p);
  p->devobj.hOEM = module_;
  p->devobj.pPublicDM = dm;
  p->devobj.pOEMDM = oem_size_ ? devmode_.data() + sizeof(DEVMODEW) + core_part_.size() : nullptr;
  GDIINFO& g = p->gdi;
  g.ulVersion = 0x5000;
  g.ulTechnology = DT_RASPRINTER;
  g.ulHorzRes = static_cast<ULONG>(settings_.width);
  g.ulVertRes = static_cast<ULONG>(settings_.height);
  // Size in millimetres in whole numbers, as pixels times 25.4 over dpi. A width of 2480 at 300
  // dpi gives 629920 / 3000 = 209, the fraction being cut off.
  g.ulHorzSize = static_cast<ULONG>(settings_.width * 254 / (settings_.dpi * 10));
  g.ulVertSize = static_cast<ULONG>(settings_.height * 254 / (settings_.dpi * 10));
  // Any format besides 1, 8 and 32 bits is offered as 24 bits per pixel.
  g.cBitsPixel = settings_.format == BMF_1BPP ? 1 : settings_.format == BMF_8BPP ? 8 : settings_.format == BMF_32BPP ? 32 : 24;
  g.cPlanes = 1;
  // From 24 bits up the colour count is given as 0xFFFFFFFF; below that it is a power of two, such
  // as 256 for 8 bits.
  g.ulNumColors = g.cBitsPixel >= 24 ? 0xFFFFFFFF : (1u << g.cBitsPixel);
  g.ulLogPixelsX = g.ulLogPixelsY = settings_.dpi;
  g.ulAspectX = g.ulAspectY = settings_.dpi;
  // The diagonal of the square pixel grid: 300 dpi gives 424.
  g.ulAspectXY = static_cast<ULONG>(settings_.dpi * 1.41421356);
  g.szlPhysSize = SIZEL{settings_.width, settings_.height};
  g.ulPrimaryOrder = PRIMARY_ORDER_ABC;
  p->dev.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                          GCAPS_HALFTONE | GCAPS_OPAQUERECT;
  p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  p->dev.hpalDefault = p->palette;
  std::u16string name = settings_.printer;
  Log("EnablePDEV");
  HRESULT hr = plugin_->EnablePDEV(&p->devobj, name.data(), 0, nullptr, sizeof(GDIINFO), &p->gdi, sizeof(DEVINFO),
                                   &p->dev, &p->core_enable, &p->oem);
  if (FAILED(hr)) return Fail(ERROR_INVALID_FUNCTION, "the plug-in's EnablePDEV failed");
  // Set after EnablePDEV has succeeded, so that later calls taking this DEVOBJ let the plug-in
  // find its own data again.
  p->devobj.pdevOEM = p->oem;
  return TRUE;
}

BOOL HostSession::MakeSurface() {
  // The plug-in says through DriverDMS whether it manages the surface; the
  // GDIINFO it left decides the format and size.
  DWORD hooks = 0, needed = 0;
  Log("DriverDMS");
  HRESULT hr = plugin_->DriverDMS(&pdev_->devobj, &hooks, sizeof hooks, &needed);
  // A failed DriverDMS counts like an answer of zero: the page is then an engine bitmap with no
  // hooked calls.
  device_surface_ = SUCCEEDED(hr) && hooks != 0;
  surface_hooks_ = device_surface_ ? hooks : 0;
  ULONG bpp = pdev_->gdi.cBitsPixel;
  // The depth comes from the GDIINFO after EnablePDEV, not from the settings. A depth without a
  // case here, such as 16, becomes a 24-bit surface.
  ULONG format = bpp == 1 ? BMF_1BPP : bpp == 4 ? BMF_4BPP : bpp == 8 ? BMF_8BPP : bpp == 32 ? BMF_32BPP : BMF_24BPP;
  SIZEL size{static_cast<LONG>(pdev_->gdi.ulHorzRes), static_cast<LONG>(pdev_->gdi.ulVertRes)};
  // The plug-in's ULONG sizes were cast to LONG, so a value of 2^31 or more shows up as negative
  // and is refused here with zero. The upper bound keeps an absurd page from being allocated.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 65536 || size.cy > 65536)
    return Fail(ERROR_INVALID_PARAMETER, "the plug-in's page size is out of range");
  if (device_surface_)
    hsurf_ = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev_->devobj), size, format);
  else
    hsurf_ = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr));
  if (!hsurf_) return Fail(ERROR_NOT_ENOUGH_MEMORY, "the page surface cannot be made");
  EngAssociateSurface(hsurf_, device_ ? device_->hdev() : nullptr, surface_hooks_);
  surface_ = EngLockSurface(hsurf_);
  // The hooks get their PDEV out of the surface, so this must be set before any of them is called.
  // It points into the current Pdev, which is why the surface is rebuilt whenever the Pdev is
  // replaced.
  surface_->dhpdev = reinterpret_cast<DHPDEV>(&pdev_->devobj);
  return TRUE;
}

// surface_ is the locked view of hsurf_ and has no life of its own, so both are cleared together;
// a second call then does nothing.
void HostSession::DeleteSurface() {
  if (hsurf_) EngDeleteSurface(hsurf_);
  hsurf_ = nullptr;
  surface_ = nullptr;
}

BOOL HostSession::StartDoc(const std::u16string& name, DWORD* job, const std::u16string& output) {
  if (!plugin_ || in_document_) return Fail(ERROR_INVALID_PARAMETER, "no device context, or a document is open");
  // The spooler structure and the hook take writable strings, hence the copies. An output name
  // given with the call goes before the one in the settings; with neither, the spooler receives
  // null.
  std::u16string doc = name, file = output.empty() ? settings_.output : output;
  DOC_INFO_1W info{doc.data(), file.empty() ? nullptr : file.data(), nullptr};
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
  if (!job_) return Fail(GetLastError(), "the spooler refused the job");
  // Set before the hook is called. If DrvStartDoc fails the spooler job already exists, and this
  // flag is what makes Close abort it.
  in_document_ = true;
  if (job) *job = job_;
  if (auto start = Hook<PFN_StartDoc>(INDEX_DrvStartDoc)) {
    Log("DrvStartDoc");
    Drawing d(this);
    if (!start(surface_, doc.data(), job_)) return Fail(GetLastError() ? GetLastError() : ERROR_INVALID_FUNCTION, "DrvStartDoc failed");
  }
  return TRUE;
}

BOOL HostSession::StartPage() {
  if (!in_document_ || in_page_) return Fail(ERROR_INVALID_PARAMETER, "no document, or a page is open");
  // The page counts as open even if the hook fails afterwards, so EndPage can still be called and
  // Reset is refused until the page is closed.
  in_page_ = true;
  StartPagePrinter(printer_);
  Drawing d(this);
  RECTL all{0, 0, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy};
  // The page is cleared to white before DrvStartPage, so that anything the plug-in draws in that
  // hook stays.
  EngEraseSurface(surface_, &all, Solid(0xFFFFFF));
  if (auto start = Hook<PFN_Page>(INDEX_DrvStartPage)) {
    Log("DrvStartPage");
    if (!start(surface_)) return Fail(ERROR_INVALID_FUNCTION, "DrvStartPage failed");
  }
  return TRUE;
}

BOOL HostSession::EndPage() {
  if (!in_page_) return Fail(ERROR_INVALID_PARAMETER, "no page is open");
  // Cleared first, so the page is closed whatever the plug-in answers. EndPagePrinter also runs
  // after a failed DrvSendPage, which keeps the spooler's page count in step with
  // StartPagePrinter.
  in_page_ = false;
  BOOL ok = TRUE;
  if (auto send = Hook<PFN_Page>(INDEX_DrvSendPage)) {
    Log("DrvSendPage");
    Drawing d(this);
    ok = send(surface_);
  }
  EndPagePrinter(printer_);
  return ok ? TRUE : Fail(ERROR_INVALID_FUNCTION, "DrvSendPage failed");
}

BOOL HostSession::EndDoc(bool abort) {
  if (!in_document_) return Fail(ERROR_INVALID_PARAMETER, "no document is open");
  // A page still open is given up without DrvSendPage. Both flags go down before the hook runs, so
  // a failure here does not lead Close to end the same document again.
  in_page_ = false;
  in_document_ = false;
  BOOL ok = TRUE;
  if (auto end = Hook<PFN_EndDoc>(INDEX_DrvEndDoc)) {
    Log(abort ? "DrvEndDoc(ED_ABORTDOC)" : "DrvEndDoc");
    Drawing d(this);
    ok = end(surface_, abort ? ED_ABORTDOC : 0);
  }
  // The spooler's job is ended or aborted even if the hook failed. When both go wrong, the
  // plug-in's failure is the one reported.
  BOOL spooled = abort ? AbortPrinter(printer_) : EndDocPrinter(printer_);
  if (!ok) return Fail(ERROR_INVALID_FUNCTION, "DrvEndDoc failed");
  return spooled ? TRUE : Fail(GetLastError(), "the spooler could not end the job");
}

// Allowed between the pages of an open document, which stays open. Two PDEVs exist for a while,
// because the plug-in's ResetPDEV carries state from the old one to the new one.
BOOL HostSession::Reset(const DEVMODEW* devmode) {
  if (!plugin_ || in_page_) return Fail(ERROR_INVALID_PARAMETER, "no device context, or a page is open");
  // The new PDEV gets the new DEVMODE; the old one keeps its own block (moved,
  // so its pointers stay good) until it is disabled.
  std::vector<BYTE> previous = std::move(devmode_);
  // The plug-in part of the old block is the base for the merge, so settings that the new DEVMODE
  // does not bring stay as they were. With no DEVMODE the block is copied, not shared, because the
  // two PDEVs need separate memory.
  devmode_ = devmode ? MakeDevmode(devmode, oem_size_ ? previous.data() + sizeof(DEVMODEW) + core_part_.size() : nullptr)
                     : previous;
  auto next = std::make_unique<Pdev>();
  if (!EnablePdev(next.get())) {
    // Swapping vectors exchanges their buffers without moving the bytes, so the old PDEV's
    // pointers are again those of devmode_ and the session goes on with it.
    devmode_.swap(previous);
    return FALSE;
  }
  Log("ResetPDEV");
  // The result is held back until the end: the old PDEV is disabled and the new surface made in
  // either case, so a failed hand-over is reported by a session that already runs on the new PDEV.
  HRESULT hr = plugin_->ResetPDEV(&pdev_->devobj, &next->devobj);
  Log("DisablePDEV");
  plugin_->DisablePDEV(&pdev_->devobj);
  if (pdev_->palette) EngDeletePalette(pdev_->palette);
  // The surface goes before the old Pdev is freed by the move below, since its dhpdev points into
  // that object.
  DeleteSurface();
  pdev_ = std::move(next);
  if (!MakeSurface()) return FALSE;
  return SUCCEEDED(hr) ? TRUE : Fail(ERROR_INVALID_FUNCTION, "the plug-in's ResetPDEV failed");
}

ULONG HostSession::Escape(ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  auto esc = Hook<PFN_Escape>(INDEX_DrvEscape);
  // Without a hook or a page surface the answer is 0, the same value a driver gives for an escape
  // it does not support.
  if (!esc || !surface_) return 0;
  if (settings_.record_calls) Log("DrvEscape " + std::to_string(escape));
  Drawing d(this);
  return esc(surface_, escape, in_size, in, out_size, out);
}

// Works after a complete Open, after one that stopped halfway, and a second time, since each
// handle is tested and then cleared. The order matters: users go before what they use, and the
// plug-in's library is unloaded after the last call into it.
void HostSession::Close() {
  // First of all, because the abort calls DrvEndDoc and needs the surface, the PDEV and the
  // printer handle.
  if (in_document_) EndDoc(true);
  // The brush is dropped before the bitmap it was made from.
  pattern_.reset();
  if (pattern_surface_) EngDeleteSurface(pattern_surface_), pattern_surface_ = nullptr;
  font_.reset();
  fonts_.clear();
  clip_.reset();
  if (plugin_) {
    if (pdev_ && pdev_->oem) {
      Log("DisablePDEV");
      plugin_->DisablePDEV(&pdev_->devobj);
    }
    if (driver_enabled_) {
      Log("DisableDriver");
      plugin_->DisableDriver();
    }
    plugin_->Release();
    plugin_ = nullptr;
  }
  if (pdev_ && pdev_->palette) EngDeletePalette(pdev_->palette);
  pdev_.reset();
  driver_enabled_ = false;
  DeleteSurface();
  device_.reset();
  if (services_) {
    // The plug-in may have kept a reference, so the object is cut off from the session before the
    // session's own reference is released.
    static_cast<CoreServices*>(static_cast<IPrintOemDriverUni*>(services_))->Detach();
    services_->Release();
    services_ = nullptr;
  }
  if (module_) FreeLibrary(module_), module_ = nullptr;
  if (printer_) ClosePrinter(printer_), printer_ = nullptr;
  hooks_.clear();
}

// Turns a 0xRRGGBB colour into a pixel value of the page's format, so the result depends on the
// current surface. Without a surface the colour comes back unchanged.
ULONG HostSession::Solid(ULONG rgb) const {
  auto* s = pal::ddi::internal::SurfaceFrom(surface_);
  return s ? pal::ddi::internal::RgbToPixel(*s, rgb) : rgb;
}

// *out is written on success alone, and the caller then owns the bitmap and must delete it. Names
// are taken relative to the settings' file directory when there is one.
bool HostSession::LoadPng(const std::string& name, bool with_alpha, HSURF* out) {
  std::u16string path = settings_.files.empty() ? ToUtf16(name) : settings_.files + u"\\" + ToUtf16(name);
  auto file = pal::ToLinuxPath(path);
  if (!file) return Fail(ERROR_FILE_NOT_FOUND, "image \"" + name + "\" not found");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file->c_str()))
    return Fail(ERROR_FILE_NOT_FOUND, "image \"" + name + "\" cannot be read");
  // Pixels as B, G, R[, A] bytes; a blended image is premultiplied.
  image.format = with_alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  // Checked after the header is read and before the bitmap is allocated, so the size claimed by a
  // small file cannot cause a huge allocation. At the limit, 16384 by 16384 with alpha, the bitmap
  // alone is 1 GB.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return Fail(ERROR_INVALID_PARAMETER, "image \"" + name + "\" is too large");
  }
  SIZEL size{static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, with_alpha ? BMF_32BPP : BMF_24BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = EngLockSurface(h);
  if (!so) {
    png_image_free(&image);
    return Fail(ERROR_NOT_ENOUGH_MEMORY, "no memory for image \"" + name + "\"");
  }
  // png_image_finish_read frees libpng's own state even when it fails, so only the bitmap is left
  // to delete here.
  auto damaged = [&] {
    EngDeleteSurface(h);
    return Fail(ERROR_INVALID_DATA, "image \"" + name + "\" is damaged");
  };
  if (!with_alpha) {
    // Opaque rows are the bitmap's own rows: read straight into it.
    if (!png_image_finish_read(&image, nullptr, so->pvScan0, so->lDelta, nullptr)) return damaged();
    *out = h;
    return true;
  }
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return damaged();
  size_t row = PNG_IMAGE_ROW_STRIDE(image);
  for (LONG y = 0; y < size.cy; ++y) {
    png_byte* src = pixels.data() + row * static_cast<size_t>(y);
    // Source and target rows are stepped separately: libpng's rows are packed, while the bitmap's
    // step is its own lDelta. The cast to ptrdiff_t keeps the offset of a late row from
    // overflowing.
    auto* dst = static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
    for (LONG x = 0; x < size.cx; ++x) {
      png_byte* p = src + x * 4;
      unsigned a = p[3];
      // Each colour byte is scaled by its alpha, rounding down: 200 at alpha 128 becomes 25600 /
      // 255 = 100. The blend in DrawImage declares per-pixel alpha, which requires premultiplied
      // colours.
      dst[x * 4 + 0] = static_cast<BYTE>(p[0] * a / 255);
      dst[x * 4 + 1] = static_cast<BYTE>(p[1] * a / 255);
      dst[x * 4 + 2] = static_cast<BYTE>(p[2] * a / 255);
      dst[x * 4 + 3] = static_cast<BYTE>(a);
    }
  }
  *out = h;
  return true;
}

BOOL HostSession::Draw(const ScriptCommand& c) {
  if (!surface_) return Fail(ERROR_INVALID_PARAMETER, "no device context");
  Drawing d(this);
  CLIPOBJ* clip = clip_ ? clip_->obj() : nullptr;
  auto brush_for = [&]() -> std::unique_ptr<pal::ddi::Brush> { return pal::ddi::CreateSolidBrush(Solid(color_)); };
  switch (c.op) {
    case Op::Color:
      color_ = static_cast<ULONG>(c.numbers[0]);
      // A plain colour replaces a pattern chosen earlier. The pattern's bitmap stays until the
      // next pattern or Close.
      pattern_.reset();
      return TRUE;
    case Op::Pattern: {
      HSURF h = nullptr;
      // Loaded before the old pattern is touched, so a missing or damaged image leaves the current
      // brush as it was.
      if (!LoadPng(c.text, false, &h)) return FALSE;
      pattern_.reset();
      if (pattern_surface_) EngDeleteSurface(pattern_surface_);
      pattern_surface_ = h;
      // A pattern brush is realised with the index past the six hatch
      // styles (HS_DDI_MAX).
      constexpr ULONG kPatternBrush = 6;
      pattern_ = pal::ddi::CreatePatternBrush(EngLockSurface(h), surface_,
                                              Hook<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush), kPatternBrush);
      return TRUE;
    }
    case Op::Font: {
      // The numbers are the em size, then the face, then an optional escapement that defaults to
      // 0; note that SelectDeviceFont takes the face first.
      if (c.mode == "device")
        return SelectDeviceFont(static_cast<ULONG>(c.numbers[1]), c.numbers[0], c.numbers.size() > 2 ? c.numbers[2] : 0);
      FLONG sims = (c.flag_a ? FO_SIM_BOLD : 0) | (c.flag_b ? FO_SIM_ITALIC : 0);
      font_ = TrueTypeFont(c.numbers[0], sims);
      // Forgetting the last font makes the next TextOut ask DrvGetGlyphMode again, even when the
      // same font is chosen once more.
      glyph_mode_font_ = 0;
      return font_ ? TRUE : Fail(ERROR_FILE_NOT_FOUND, "no font file for text");
    }
    case Op::Width:
      pen_width_ = c.numbers[0];
      return TRUE;
    case Op::Clip: {
      clip_.reset();
      if (c.mode == "none") return TRUE;
      std::vector<RECTL> rects;
      // Four numbers make one rectangle, given as left, top, width and height: 10 20 100 50
      // becomes 10, 20, 110, 70. An incomplete group at the end is ignored.
      for (size_t i = 0; i + 3 < c.numbers.size(); i += 4)
        rects.push_back(RECTL{c.numbers[i], c.numbers[i + 1], c.numbers[i] + c.numbers[i + 2], c.numbers[i + 1] + c.numbers[i + 3]});
      clip_ = pal::ddi::CreateClip(rects);
      return TRUE;
    }
    case Op::Rect: {
      RECTL r{c.numbers[0], c.numbers[1], c.numbers[0] + c.numbers[2], c.numbers[1] + c.numbers[3]};
      // The solid brush is made even if the pattern is used, so that it lives as long as the
      // pointer chosen below.
      auto solid = brush_for();
      BRUSHOBJ* brush = pattern_ ? pattern_->obj() : solid->obj();
      POINTL org{0, 0};
      auto blt = Hook<PFN_BitBlt>(INDEX_DrvBitBlt);
      if (blt) {
        Log("DrvBitBlt");
        // A hooked DrvBitBlt that answers FALSE fails the command. There is no second try in the
        // engine, unlike for lines and paths.
        if (blt(surface_, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush, &org, ROP4_PATCOPY)) return TRUE;
        return Fail(ERROR_INVALID_FUNCTION, "DrvBitBlt failed");
      }
      return EngBitBlt(surface_, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush, &org, ROP4_PATCOPY);
    }
    case Op::Line: {
      auto brush = brush_for();
      // DrvLineTo goes first, and when it answers FALSE the engine draws the line; DrvStrokePath
      // is considered just when lines are not hooked. The mix holds R2_COPYPEN in both bytes,
      // 0x0D0D, for foreground and background alike.
      if (auto line = Hook<PFN_LineTo>(INDEX_DrvLineTo)) {
        Log("DrvLineTo");
        if (line(surface_, clip, brush->obj(), c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], nullptr, R2_COPYPEN | (R2_COPYPEN << 8)))
          return TRUE;
      } else if (auto stroke = Hook<PFN_StrokePath>(INDEX_DrvStrokePath)) {
        // A driver that strokes paths but not lines gets the line as a path
        // of two points under a one-pixel cosmetic pen, as the engine would
        // hand it over.
        PATHOBJ* path = EngCreatePath();
        // Path points are in 28.4 fixed point, sixteen units to the pixel: x = 10 becomes 160.
        POINTFIX end{c.numbers[2] * 16, c.numbers[3] * 16};
        PATHOBJ_bMoveTo(path, POINTFIX{c.numbers[0] * 16, c.numbers[1] * 16});
        PATHOBJ_bPolyLineTo(path, &end, 1);
        LINEATTRS attrs{};
        attrs.elWidth.l = 1;
        POINTL org{0, 0};
        auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
        Log("DrvStrokePath");
        BOOL r = stroke(surface_, path, clip, identity->obj(), brush->obj(), &org, &attrs, R2_COPYPEN | (R2_COPYPEN << 8));
        EngDeletePath(path);
        // DDI_ERROR is not zero, so it must be tested before the plain truth test, which would
        // take it for success.
        if (r == DDI_ERROR) return Fail(ERROR_INVALID_FUNCTION, "DrvStrokePath failed");
        if (r) return TRUE;
      }
      return EngLineTo(surface_, clip, brush->obj(), c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], nullptr,
                       R2_COPYPEN | (R2_COPYPEN << 8));
    }
    case Op::Path:
      return DrawPath(c);
    case Op::Text:
      return DrawText(c);
    case Op::Image:
      return DrawImage(c);
    case Op::Gradient: {
      // A vertex channel has 16 bits with the colour in the high byte: 0x336699 gives red 0x3300,
      // green 0x6600 and blue 0x9900.
      auto channel = [](LONG rgb, int shift) { return static_cast<COLOR16>(((rgb >> shift) & 0xFF) << 8); };
      LONG x = c.numbers[0], y = c.numbers[1], w = c.numbers[2], h = c.numbers[3];
      TRIVERTEX v[2] = {{x, y, channel(c.numbers[4], 16), channel(c.numbers[4], 8), channel(c.numbers[4], 0), 0},
                        {x + w, y + h, channel(c.numbers[5], 16), channel(c.numbers[5], 8), channel(c.numbers[5], 0), 0}};
      GRADIENT_RECT mesh{0, 1};
      RECTL extent{x, y, x + w, y + h};
      ULONG mode = c.mode == "h" ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V;
      if (auto fill = Hook<PFN_GradientFill>(INDEX_DrvGradientFill)) {
        Log("DrvGradientFill");
        return fill(surface_, clip, nullptr, v, 2, &mesh, 1, &extent, nullptr, mode);
      }
      return EngGradientFill(surface_, clip, nullptr, v, 2, &mesh, 1, &extent, nullptr, mode);
    }
    case Op::Escape: {
      std::vector<BYTE> in = c.bytes;
      // The bytes are copied because the hook takes a writable pointer. The plug-in's answer is
      // not looked at: an escape that is unsupported or fails does not stop the script.
      Escape(static_cast<ULONG>(c.numbers[0]), static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), 0, nullptr);
      return TRUE;
    }
    default:
      return Fail(ERROR_INVALID_PARAMETER, "not a drawing command");
  }
}

BOOL HostSession::DrawPath(const ScriptCommand& c) {
  PATHOBJ* path = EngCreatePath();
  for (const PathStep& s : c.steps) {
    // Reads the pair of coordinates at i as one point in sixteenths of a pixel. A Bezier step
    // therefore uses 0, 2 and 4 for its two control points and its end.
    auto fx = [&](size_t i) { return POINTFIX{s.coords[i] * 16, s.coords[i + 1] * 16}; };
    switch (s.kind) {
      case PathStep::Move: PATHOBJ_bMoveTo(path, fx(0)); break;
      case PathStep::To: {
        POINTFIX p = fx(0);
        PATHOBJ_bPolyLineTo(path, &p, 1);
        break;
      }
      case PathStep::Bezier: {
        POINTFIX p[3] = {fx(0), fx(2), fx(4)};
        PATHOBJ_bPolyBezierTo(path, p, 3);
        break;
      }
      case PathStep::Close: PATHOBJ_bCloseFigure(path); break;
    }
  }
  CLIPOBJ* clip = clip_ ? clip_->obj() : nullptr;
  auto solid = pal::ddi::CreateSolidBrush(Solid(color_));
  BRUSHOBJ* fill_brush = pattern_ ? pattern_->obj() : solid->obj();
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  LINEATTRS attrs{};
  // LINEATTRS keeps the width in a union: a geometric pen reads the float `e`, a cosmetic one the
  // integer `l`. The flag and the member must be chosen together. A width of zero or less gives
  // the one-pixel cosmetic line.
  if (pen_width_ > 0) {
    attrs.fl = LA_GEOMETRIC;
    attrs.iJoin = JOIN_ROUND;
    attrs.iEndCap = ENDCAP_ROUND;
    attrs.elWidth.e = static_cast<FLOATL>(pen_width_);
  } else {
    attrs.elWidth.l = 1;
  }
  FLONG options = c.flag_a ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  POINTL org{0, 0};
  MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
  BOOL result = TRUE;
  // A hook that answers FALSE leaves the path to the engine; DDI_ERROR fails.
  auto settle = [&](BOOL r, const char* name, auto engine) {
    if (r == DDI_ERROR) return Fail(ERROR_INVALID_FUNCTION, std::string(name) + " failed");
    if (r) return TRUE;
    return engine();
  };
  if (c.mode == "fill") {
    result = FillPath(path, clip, fill_brush, mix, options);
  } else if (c.mode == "stroke") {
    result = StrokePath(path, clip, solid->obj(), &attrs, mix);
  } else {
    // Filling comes first so that the outline lies on top, and a failed fill skips the outline.
    // The same lambda serves for a plug-in without the combined hook and for one whose hook
    // answers FALSE.
    auto engine = [&]() -> BOOL {
      return EngFillPath(surface_, path, clip, fill_brush, &org, mix, options) &&
             EngStrokePath(surface_, path, clip, identity->obj(), solid->obj(), &org, &attrs, mix);
    };
    if (auto both = Hook<PFN_StrokeAndFillPath>(INDEX_DrvStrokeAndFillPath)) {
      Log("DrvStrokeAndFillPath");
      result = settle(both(surface_, path, clip, identity->obj(), solid->obj(), &attrs, fill_brush, &org, mix, options),
                      "DrvStrokeAndFillPath", engine);
    } else {
      result = engine();
    }
  }
  EngDeletePath(path);
  return result;
}

BOOL HostSession::SelectDeviceFont(ULONG face, LONG em, LONG escapement) {
  const std::string which = "device font " + std::to_string(face);
  auto query = Hook<PFN_QueryFont>(INDEX_DrvQueryFont);
  if (!query || face > pdev_->dev.cFonts) return Fail(ERROR_INVALID_PARAMETER, "the plug-in has no " + which);
  ULONG_PTR id = 0;
  Log("DrvQueryFont");
  // The plug-in owns the metrics it returns. The face index is the one the script named, checked
  // above against the font count that EnablePDEV left in DEVINFO.
  IFIMETRICS* ifi = query(surface_->dhpdev, 0, face, &id);
  if (!ifi) return Fail(ERROR_INVALID_PARAMETER, "DrvQueryFont gave no metrics for " + which);
  font_ = pal::ddi::CreateDeviceFont(ifi, face, em, settings_.dpi, escapement);
  if (!font_) return Fail(ERROR_INVALID_DATA, "the metrics of " + which + " are malformed");
  // The glyph set of the previous face must not outlive the change. If the plug-in has no
  // DrvQueryFontTree this stays null, and DrawDeviceText then finds no handle for any character.
  glyph_set_ = nullptr;
  glyph_mode_font_ = 0;
  device_em_ = em;
  if (auto tree = Hook<PFN_QueryFontTree>(INDEX_DrvQueryFontTree)) {
    Log("DrvQueryFontTree(QFT_GLYPHSET)");
    glyph_set_ = static_cast<const FD_GLYPHSET*>(tree(surface_->dhpdev, 0, face, QFT_GLYPHSET, &id));
  }
  return TRUE;
}

BOOL HostSession::DrawDeviceText(const ScriptCommand& c) {
  auto out = Hook<PFN_TextOut>(INDEX_DrvTextOut);
  if (!out) return Fail(ERROR_INVALID_PARAMETER, "text in a device font needs the plug-in's DrvTextOut");
  // Characters become the driver's glyph handles through its glyph set;
  // those it lacks are left out.
  std::u16string text = ToUtf16(c.text);
  std::vector<HGLYPH> handles;
  for (char16_t ch : text) {
    // A run covers cGlyphs consecutive characters from wcLow. With wcLow 0x41 and 26 glyphs, 0x43
    // takes phg[2]; a run without a handle table uses the character code itself as the handle. The
    // first run that fits ends the search.
    for (ULONG r = 0; glyph_set_ && r < glyph_set_->cRuns; ++r) {
      const WCRUN& run = glyph_set_->awcrun[r];
      if (ch < run.wcLow || ch >= run.wcLow + run.cGlyphs) continue;
      handles.push_back(run.phg ? run.phg[ch - run.wcLow] : ch);
      break;
    }
  }
  // Advances in 28.4 from the driver, else the font's average width.
  std::vector<USHORT> widths(handles.size(), 0);
  FONTOBJ* pfo = font_->obj();
  bool have_widths = false;
  if (auto advance = Hook<PFN_QueryAdvanceWidths>(INDEX_DrvQueryAdvanceWidths); advance && !handles.empty()) {
    Log("DrvQueryAdvanceWidths");
    have_widths = advance(surface_->dhpdev, pfo, QAW_GETWIDTHS, handles.data(), widths.data(),
                          static_cast<ULONG>(handles.size()));
  }
  if (!have_widths) {
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    // Font units become 28.4 pixels: an average of 500 in an em of 1000 units at 50 pixels gives
    // 500 * 50 * 16 / 1000 = 400, or 25 pixels. The 64-bit product avoids overflow, and the lower
    // bound of 1 avoids division by zero.
    auto average = static_cast<USHORT>(static_cast<int64_t>(ifi->fwdAveCharWidth) * device_em_ * 16 /
                                       std::max<FWORD>(1, ifi->fwdUnitsPerEm));
    std::fill(widths.begin(), widths.end(), average);
  }
  // Each advance is rounded to whole pixels along the baseline, which the
  // font's transform turns: a glyph stands at the turned distance from the
  // origin, to the nearest pixel.
  XFORML m{1, 0, 0, 1, 0, 0};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(pfo), &m);
  // Dividing by the length leaves only the direction of the baseline, so the transform's scale
  // does not stretch the spacing. A transform of length zero is treated as unturned.
  const double length = std::hypot(m.eM11, m.eM12);
  const double ux = length > 0 ? m.eM11 / length : 1, uy = length > 0 ? m.eM12 / length : 0;
  const LONG x0 = c.numbers[0], y0 = c.numbers[1];
  // Maps a distance along the baseline and one below it to a page point. With the baseline
  // pointing up the page, ux = 0 and uy = -1, ten along moves y by -10 and five down moves x by
  // +5.
  auto at = [&](LONG along, LONG down) {
    return POINTL{x0 + static_cast<LONG>(std::lround(along * ux - down * uy)),
                  y0 + static_cast<LONG>(std::lround(along * uy + down * ux))};
  };
  LONG along = 0;
  std::vector<GLYPHPOS> glyphs;
  for (size_t i = 0; i < handles.size(); ++i) {
    glyphs.push_back(GLYPHPOS{handles[i], nullptr, at(along, 0)});
    // Adding 8 before dividing by 16 rounds to the nearest pixel: 100 gives 6, 104 gives 7. The
    // rounded steps are summed, so the glyph positions agree with the end of the background box.
    along += (widths[i] + 8) / 16;
  }
  // The background box holds the turned cell: an em above the baseline, a
  // quarter below.
  const POINTL first = at(0, -device_em_);
  RECTL box{first.x, first.y, first.x, first.y};
  // All four corners are taken in, because once the text is turned any of them can be the
  // outermost on some side.
  for (const POINTL& p : {at(along, -device_em_), at(0, device_em_ / 4), at(along, device_em_ / 4)})
    box = RECTL{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  const bool upright = uy == 0 && ux > 0;
  auto strobj = pal::ddi::CreateGlyphText(glyphs, text, box, upright ? SO_HORIZONTAL : 0);
  auto fore = pal::ddi::CreateSolidBrush(Solid(color_));
  POINTL org{0, 0};
  CLIPOBJ* clip = clip_ ? clip_->obj() : nullptr;
  Log("DrvTextOut");
  // The background half of the mix is R2_NOP, so the paper between the strokes is left alone.
  // There is no engine fallback, since the glyph handles mean something to the driver alone.
  if (out(surface_, strobj->obj(), pfo, clip, nullptr, nullptr, fore->obj(), nullptr, &org, R2_COPYPEN | (R2_NOP << 8)))
    return TRUE;
  return Fail(ERROR_INVALID_FUNCTION, "DrvTextOut failed");
}

// Fonts are cached by em size and simulation flags, so choosing one again returns the same object.
// A creation that fails leaves a null entry, and the next request tries again.
std::shared_ptr<pal::ddi::Font> HostSession::TrueTypeFont(LONG em, FLONG sims) {
  std::shared_ptr<pal::ddi::Font>& font = fonts_[{em, sims}];
  if (!font) font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), em, settings_.dpi, sims);
  return font;
}

BOOL HostSession::DrawText(const ScriptCommand& c) {
  // Text in a device font is carried by the driver's own handles and takes a separate path;
  // everything below is for fonts the engine can draw.
  if (font_ && (font_->obj()->flFontType & FO_TYPE_DEVICE)) return DrawDeviceText(c);
  if (!font_) {
    // Text before any font command gets 12 points: at 600 dpi that is 12 * 600 / 72 = 100 pixels.
    // The font stays selected for the commands that follow.
    font_ = TrueTypeFont(12 * static_cast<LONG>(settings_.dpi) / 72, 0);
    if (!font_) return Fail(ERROR_FILE_NOT_FOUND, "no font file for text");
  }
  auto text = pal::ddi::CreateText(*font_, ToUtf16(c.text), POINTL{c.numbers[0], c.numbers[1]});
  auto fore = pal::ddi::CreateSolidBrush(Solid(color_));
  return TextOut(text->obj(), font_->obj(), clip_ ? clip_->obj() : nullptr, nullptr, fore->obj(), nullptr,
                 R2_COPYPEN | (R2_NOP << 8));
}

BOOL HostSession::TextOut(STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                          MIX mix) {
  Drawing d(this);
  // DrvGetGlyphMode is asked when the font differs from the last one, not for each string. The
  // font is noted even if there is no such hook.
  if (font->iUniq != glyph_mode_font_) {
    glyph_mode_font_ = font->iUniq;
    if (auto mode = Hook<PFN_GetGlyphMode>(INDEX_DrvGetGlyphMode)) {
      Log("DrvGetGlyphMode");
      mode(surface_->dhpdev, font);
    }
  }
  POINTL org{0, 0};
  if (auto out = Hook<PFN_TextOut>(INDEX_DrvTextOut)) {
    Log("DrvTextOut");
    if (out(surface_, text, font, clip, nullptr, opaque, fore, back, &org, mix)) return TRUE;
    return Fail(ERROR_INVALID_FUNCTION, "DrvTextOut failed");
  }
  return EngTextOut(surface_, text, font, clip, nullptr, opaque, fore, back, &org, mix);
}

BOOL HostSession::StrokePath(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, LINEATTRS* attrs, MIX mix) {
  Drawing d(this);
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  POINTL org{0, 0};
  if (auto stroke = Hook<PFN_StrokePath>(INDEX_DrvStrokePath)) {
    Log("DrvStrokePath");
    // Three answers are possible: DDI_ERROR fails, another nonzero value means done, and zero
    // passes the same path to the engine below.
    BOOL r = stroke(surface_, path, clip, identity->obj(), brush, &org, attrs, mix);
    if (r == DDI_ERROR) return Fail(ERROR_INVALID_FUNCTION, "DrvStrokePath failed");
    if (r) return TRUE;
  }
  return EngStrokePath(surface_, path, clip, identity->obj(), brush, &org, attrs, mix);
}

BOOL HostSession::FillPath(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, MIX mix, FLONG options) {
  Drawing d(this);
  POINTL org{0, 0};
  if (auto fill = Hook<PFN_FillPath>(INDEX_DrvFillPath)) {
    Log("DrvFillPath");
    BOOL r = fill(surface_, path, clip, brush, &org, mix, options);
    if (r == DDI_ERROR) return Fail(ERROR_INVALID_FUNCTION, "DrvFillPath failed");
    if (r) return TRUE;
  }
  return EngFillPath(surface_, path, clip, brush, &org, mix, options);
}

// Source rows and columns outside a plain copy have two routes: SRCCOPY (0xCC) can stretch in a
// single call, while other operations must combine with pixels already at their final size,
// because the bit-block call does not scale.
BOOL HostSession::Blit(SURFOBJ* source, CLIPOBJ* clip, RECTL* dst, RECTL* src, BYTE rop3) {
  Drawing d(this);
  auto xlate = pal::ddi::CreateXlate(nullptr, nullptr);
  const LONG w = dst->right - dst->left, h = dst->bottom - dst->top;
  const bool stretched = w != src->right - src->left || h != src->bottom - src->top;
  if (stretched && rop3 == 0xCC) {
    if (auto f = Hook<PFN_StretchBlt>(INDEX_DrvStretchBlt)) {
      Log("DrvStretchBlt");
      return f(surface_, source, nullptr, clip, xlate->obj(), nullptr, nullptr, dst, src, nullptr, kColorOnColor);
    }
    return EngStretchBlt(surface_, source, nullptr, clip, xlate->obj(), nullptr, nullptr, dst, src, nullptr,
                         kColorOnColor);
  }
  // A stretch under any other operation: the source is first stretched to
  // the destination's size, then combined.
  HSURF scaled = nullptr;
  POINTL from{src->left, src->top};
  if (stretched) {
    auto* s = pal::ddi::internal::SurfaceFrom(source);
    // An empty or mirrored destination cannot become the size of the intermediate bitmap, so it is
    // refused here.
    if (!s || w <= 0 || h <= 0) return FALSE;
    scaled = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, s->format, BMF_TOPDOWN, nullptr));
    if (!scaled) return Fail(ERROR_NOT_ENOUGH_MEMORY, "no memory for the stretched image");
    SURFOBJ* so = EngLockSurface(scaled);
    // The intermediate takes over the source's palette as well as its format, so that its pixel
    // values mean the same colours.
    pal::ddi::internal::SurfaceFrom(so)->palette = s->palette;
    RECTL whole{0, 0, w, h};
    auto same = pal::ddi::CreateXlate(nullptr, nullptr);
    EngStretchBlt(so, source, nullptr, nullptr, same->obj(), nullptr, nullptr, &whole, src, nullptr, kColorOnColor);
    // From here on the scaled copy stands in for the source, read from its own top left corner and
    // not from the caller's source rectangle.
    source = so;
    from = POINTL{0, 0};
  }
  // The same operation goes into both bytes, for foreground and background: 0x66 becomes 0x6666.
  // No mask is passed, so the two must not differ.
  const ROP4 rop4 = static_cast<ROP4>(rop3) | (static_cast<ROP4>(rop3) << 8);
  BOOL ok;
  if (auto f = Hook<PFN_BitBlt>(INDEX_DrvBitBlt)) {
    Log("DrvBitBlt");
    ok = f(surface_, source, nullptr, clip, xlate->obj(), dst, &from, nullptr, nullptr, nullptr, rop4);
  } else {
    ok = EngBitBlt(surface_, source, nullptr, clip, xlate->obj(), dst, &from, nullptr, nullptr, nullptr, rop4);
  }
  if (scaled) EngDeleteSurface(scaled);
  return ok;
}

// A COLORREF has red in its lowest byte, whereas Solid expects it in the highest: 0x332211 is
// turned into 0x112233 before the conversion.
ULONG HostSession::PixelOf(DWORD colorref) const {
  return Solid(((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF));
}

// The plug-in may have changed the resolution in EnablePDEV, so its value goes first; the settings
// serve before a PDEV exists or when it left zero.
ULONG HostSession::dpi() const { return pdev_ && pdev_->gdi.ulLogPixelsX ? pdev_->gdi.ulLogPixelsX : settings_.dpi; }

namespace {
// libpng answers a damaged file by jumping back to where it was told; these
// frames hold nothing that must be destroyed on the way.
bool ReadPngInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}
bool ReadPngRows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_rows(png, rows, nullptr, count);
  return true;
}
}  // namespace

// An empty result means the picture is not one for this route and nothing has been drawn, so
// DrawImage goes on with the whole read. TRUE or FALSE means the matter is settled here, with the
// message already set on failure.
std::optional<BOOL> HostSession::DrawPngInBands(const ScriptCommand& c) {
  // Bands of about 4 MB: a page-sized photo is 100 MB as a bitmap, more
  // than all else a page needs.
  constexpr size_t kBandBytes = 4 << 20;
  std::u16string path = settings_.files.empty() ? ToUtf16(c.text) : settings_.files + u"\\" + ToUtf16(c.text);
  auto file = pal::ToLinuxPath(path);
  if (!file) return std::nullopt;
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file->c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  auto damaged = [&] {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return Fail(ERROR_INVALID_DATA, "image \"" + c.text + "\" is damaged");
  };
  if (!info) return damaged();
  png_init_io(png, in.get());
  if (!ReadPngInfo(png, info)) return damaged();
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const LONG x = c.numbers[0], y = c.numbers[1];
  // Only plain 8-bit RGB rows read as they are stored: any other kind of
  // picture takes the conversions of the whole read.
  const bool plain = png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                     png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                     !png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM |
                                                   PNG_INFO_tRNS | PNG_INFO_sBIT);
  const size_t row_bytes = 3 * static_cast<size_t>(width);
  // The picture must also be drawn at its own size, since a band is copied and not stretched, and
  // be larger than one band, or nothing would be gained.
  if (!plain || width > 16384 || height > 16384 || c.numbers[2] != static_cast<LONG>(width) ||
      c.numbers[3] != static_cast<LONG>(height) || row_bytes * height <= kBandBytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  // Must come before the first row is read: the 24-bit bitmap stores blue first, PNG stores red
  // first.
  png_set_bgr(png);
  // A width of 4000 makes rows of 12000 bytes and bands of 349 rows; 3000 rows then take nine
  // bands, the last one 208 rows high.
  const LONG rows = static_cast<LONG>(std::max<size_t>(1, kBandBytes / row_bytes));
  HSURF band = reinterpret_cast<HSURF>(
      EngCreateBitmap(SIZEL{static_cast<LONG>(width), rows}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = band ? EngLockSurface(band) : nullptr;
  if (!so) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Fail(ERROR_NOT_ENOUGH_MEMORY, "no memory for image \"" + c.text + "\"");
  }
  std::vector<png_bytep> row_pointers(static_cast<size_t>(rows));
  // The pointers address the rows of the one band bitmap and are used for each band again, so
  // every read overwrites the previous band. That is why a band must be drawn before the next is
  // read.
  for (LONG i = 0; i < rows; ++i) row_pointers[i] = static_cast<png_bytep>(so->pvScan0) + static_cast<ptrdiff_t>(i) * so->lDelta;
  CLIPOBJ* clip = clip_ ? clip_->obj() : nullptr;
  auto xlate = pal::ddi::CreateXlate(nullptr, nullptr);
  auto copy = Hook<PFN_CopyBits>(INDEX_DrvCopyBits);
  POINTL zero{0, 0};
  BOOL ok = TRUE;
  for (LONG top = 0; ok && top < static_cast<LONG>(height); top += rows) {
    const LONG n = std::min<LONG>(rows, static_cast<LONG>(height) - top);
    // Rows come in sequence from where the last call stopped. If the file turns out damaged
    // partway, the bands above are already on the page and the command fails.
    if (!ReadPngRows(png, row_pointers.data(), static_cast<png_uint_32>(n))) {
      EngDeleteSurface(band);
      return damaged();
    }
    RECTL dst{x, y + top, x + static_cast<LONG>(width), y + top + n};
    if (copy) {
      Log("DrvCopyBits");
      ok = copy(surface_, so, clip, xlate->obj(), &dst, &zero);
    } else {
      ok = EngCopyBits(surface_, so, clip, xlate->obj(), &dst, &zero);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  EngDeleteSurface(band);
  return ok ? TRUE : Fail(GetLastError() ? GetLastError() : ERROR_INVALID_FUNCTION, "the image could not be drawn");
}

BOOL HostSession::DrawImage(const ScriptCommand& c) {
  bool alpha = c.mode == "alpha";
  // Plain images alone may go in bands; the other modes need the whole bitmap at once.
  if (c.mode.empty())
    if (std::optional<BOOL> banded = DrawPngInBands(c)) return *banded;
  HSURF h = nullptr;
  if (!LoadPng(c.text, alpha, &h)) return FALSE;
  SURFOBJ* src = EngLockSurface(h);
  CLIPOBJ* clip = clip_ ? clip_->obj() : nullptr;
  LONG x = c.numbers[0], y = c.numbers[1], w = c.numbers[2], hgt = c.numbers[3];
  RECTL dst{x, y, x + w, y + hgt};
  RECTL whole{0, 0, src->sizlBitmap.cx, src->sizlBitmap.cy};
  POINTL zero{0, 0};
  auto xlate = pal::ddi::CreateXlate(nullptr, nullptr);
  XLATEOBJ* xo = xlate->obj();
  BOOL ok = TRUE;
  if (alpha) {
    // The script's constant alpha applies on top of the per-pixel alpha that LoadPng kept and
    // premultiplied.
    BLENDOBJ blend{{AC_SRC_OVER, 0, static_cast<BYTE>(c.numbers[4]), AC_SRC_ALPHA}};
    if (auto f = Hook<PFN_AlphaBlend>(INDEX_DrvAlphaBlend)) {
      Log("DrvAlphaBlend");
      ok = f(surface_, src, clip, xo, &dst, &whole, &blend);
    } else {
      ok = EngAlphaBlend(surface_, src, clip, xo, &dst, &whole, &blend);
    }
  } else if (c.mode == "transparent") {
    ULONG key = static_cast<ULONG>(c.numbers[4]);
    if (auto f = Hook<PFN_TransparentBlt>(INDEX_DrvTransparentBlt)) {
      Log("DrvTransparentBlt");
      ok = f(surface_, src, clip, xo, &dst, &whole, key, 0);
    } else {
      ok = EngTransparentBlt(surface_, src, clip, xo, &dst, &whole, key, 0);
    }
  } else if (c.mode == "rotate") {
    // A quarter turn clockwise into the box: the image's top runs down its
    // right side.
    POINTFIX corners[3] = {{(x + w) * 16, y * 16}, {(x + w) * 16, (y + hgt) * 16}, {x * 16, y * 16}};
    // The corners say where the source's upper left, upper right and lower left go, in sixteenths
    // of a pixel: the box's upper right, lower right and upper left. The fourth corner follows
    // from these three.
    if (auto f = Hook<PFN_PlgBlt>(INDEX_DrvPlgBlt)) {
      Log("DrvPlgBlt");
      ok = f(surface_, src, nullptr, clip, xo, nullptr, nullptr, corners, &whole, nullptr, kColorOnColor);
    } else {
      ok = EngPlgBlt(surface_, src, nullptr, clip, xo, nullptr, nullptr, corners, &whole, nullptr, kColorOnColor);
    }
  } else if (w == src->sizlBitmap.cx && hgt == src->sizlBitmap.cy) {
    if (auto f = Hook<PFN_CopyBits>(INDEX_DrvCopyBits)) {
      Log("DrvCopyBits");
      ok = f(surface_, src, clip, xo, &dst, &zero);
    } else {
      ok = EngCopyBits(surface_, src, clip, xo, &dst, &zero);
    }
  } else {
    if (auto f = Hook<PFN_StretchBlt>(INDEX_DrvStretchBlt)) {
      Log("DrvStretchBlt");
      ok = f(surface_, src, nullptr, clip, xo, nullptr, nullptr, &dst, &whole, nullptr, kColorOnColor);
    } else {
      ok = EngStretchBlt(surface_, src, nullptr, clip, xo, nullptr, nullptr, &dst, &whole, nullptr, kColorOnColor);
    }
  }
  EngDeleteSurface(h);
  // A hook may answer FALSE without setting an error, so a general code takes the place of zero.
  return ok ? TRUE : Fail(GetLastError() ? GetLastError() : ERROR_INVALID_FUNCTION, "the image could not be drawn");
}

// ---- the page-script host ----

namespace {

// Each print runs its own session and closes it, while the message, the call list, the job number
// and the last page stay here for the caller to read afterwards.
class ScriptHost final : public PrintHost {
 public:
  explicit ScriptHost(HostSettings settings) : settings_(std::move(settings)) {}

  BOOL Print(std::string_view text) override {
    return Guarded([&] {
      // Two independent readers over the same text, since each reading consumes its lines.
      TextLines check(text), print(text);
      return Run(check, print);
    });
  }
  BOOL PrintFile(std::u16string_view script_file) override {
    return Guarded([&] {
      const auto file = pal::ToLinuxPath(script_file);
      // Both readings open the file before either starts: the second reads
      // the file the first checked even when it is replaced meanwhile.
      std::optional<FileLines> check, print;
      if (file) check.emplace(*file), print.emplace(*file);
      if (const DWORD error = !file ? ERROR_PATH_NOT_FOUND : check->open_error() ? check->open_error() : print->open_error()) {
        message_ = "the script file cannot be opened";
        SetLastError(error);
        return FALSE;
      }
      return Run(*check, *print);
    });
  }
  const std::string& message() const override { return message_; }
  const std::vector<std::string>& calls() const override { return calls_; }
  DWORD job_id() const override { return job_; }
  // May be asked repeatedly: once painted, blank_ is empty and the same bitmap is returned. Null
  // means no page has been kept. The host goes on owning the surface, and a later Print may
  // overwrite or delete it.
  SURFOBJ* surface() override {
    if (!page_ && blank_) {
      // A page the engine never drew on is one colour; its copy is made and
      // painted only when someone looks.
      page_ = reinterpret_cast<HSURF>(EngCreateBitmap(kept_size_, 0, kept_format_, BMF_TOPDOWN, nullptr));
      if (auto* d = pal::ddi::internal::SurfaceFrom(page_)) d->palette = kept_palette_;
    }
    if (!page_) return nullptr;
    SURFOBJ* so = EngLockSurface(page_);
    if (blank_) {
      RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
      EngEraseSurface(so, &all, *blank_);
      blank_.reset();
    }
    return so;
  }
  ~ScriptHost() override {
    if (page_) EngDeleteSurface(page_);
  }

 private:
  // Keeps exceptions from leaving the host: whatever is thrown becomes FALSE with a
  // not-enough-memory error. In Run the session is a local object, so unwinding closes it first.
  template <typename F>
  BOOL Guarded(F print) {
    try {
      return print();
    } catch (...) {
      message_ = "out of memory";
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }

  BOOL Run(ScriptLines& check, ScriptLines& print) {
    // The script is read twice: once whole (`check`), so that a bad script
    // prints nothing, then command by command as it is printed (`print`),
    // so that no more of it is held than the command being drawn. Only the
    // script's last page is kept: a copy of each page of a document would
    // cost a page-sized copy per page that nobody can see.
    size_t commands = 0, last_page_end = 0;
    // Notes the index of the last EndPage. For Document, Page, Rect, EndPage, Page, EndPage,
    // EndDocument the indexes run from 0 and the result is 5. The printing pass must count in the
    // same way to recognise that page.
    if (!ReadPageScript(check, [&](ScriptCommand& c) {
          if (c.op == Op::EndPage) last_page_end = commands;
          ++commands;
          return true;
        }, &message_))
      return FALSE;
    calls_.clear();
    job_ = 0;
    HostSession session(settings_);
    // A block too short for the public DEVMODEW is treated as none, so the defaults apply. The
    // next test then makes sure that the sizes it declares stay within the bytes given, as
    // MakeDevmode reads the private part by them.
    const auto* devmode = settings_.devmode.size() >= sizeof(DEVMODEW)
                              ? reinterpret_cast<const DEVMODEW*>(settings_.devmode.data())
                              : nullptr;
    if (devmode && (devmode->dmSize > sizeof(DEVMODEW) ||
                    static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra > settings_.devmode.size())) {
      message_ = "the DEVMODE is shorter than its sizes say";
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // A printer whose configuration module takes document events prints on
    // a printer's context, which sends them around each step as GDI does.
    if (!settings_.printer.empty() && pal::gdi::HasDocumentEvents(settings_.printer))
      return RunWithEvents(print, devmode, last_page_end);
    BOOL ok = session.Open(devmode);
    int failed_line = 0;
    size_t index = 0;
    std::string unread;
    if (ok) {
      const bool read = ReadPageScript(print, [&](ScriptCommand& c) {
        switch (c.op) {
          case Op::Document: ok = session.StartDoc(ToUtf16(c.text), &job_); break;
          case Op::Page: ok = session.StartPage(); break;
          case Op::EndPage:
            ok = session.EndPage();
            // The copy is taken before the next command, while the surface still holds the page.
            // This happens even if EndPage failed.
            if (index == last_page_end) KeepPage(session.surface());
            break;
          case Op::EndDocument: ok = session.EndDoc(false); break;
          case Op::Abort: ok = session.EndDoc(true); break;
          case Op::Reset: ok = session.Reset(); break;
          default: ok = session.Draw(c); break;
        }
        ++index;
        if (!ok) failed_line = c.line;
        return ok != FALSE;
      }, &unread);
      // A script file changed after it was checked fails where it went bad.
      if (ok && !read) ok = FALSE;
    }
    // Saved now because Close makes further calls that can change the thread's error; it is put
    // back just before returning.
    DWORD error = GetLastError();
    if (failed_line) {
      // The line number is known when a command failed. Without one, the message is that of a
      // failed Open or of the second reading.
      message_ = "line " + std::to_string(failed_line) + ": " + session.message();
    } else if (!ok) {
      message_ = unread.empty() ? session.message() : unread;
    }
    // Closed before the calls are taken, so that DisablePDEV and DisableDriver, and an abort if a
    // document is still open, are in the list.
    session.Close();
    calls_ = std::move(session.calls());
    if (!ok) SetLastError(error);
    return ok;
  }

  // Does the same work as the loop in Run, but document and page steps go through the printer
  // context's functions, which report success as a number above zero. Reset and drawing go to the
  // context's session directly.
  BOOL RunWithEvents(ScriptLines& print, const DEVMODEW* devmode, size_t last_page_end) {
    std::string opened;
    HDC dc = pal::gdi::CreateHostDc(settings_, devmode, &opened);
    HostSession* session = dc ? pal::gdi::PrinterDcSession(dc) : nullptr;
    if (!session) {
      const DWORD error = GetLastError();
      message_ = opened.empty() ? "a document event refused the printer's context" : opened;
      SetLastError(error ? error : ERROR_INVALID_FUNCTION);
      return FALSE;
    }
    BOOL ok = TRUE;
    int failed_line = 0;
    size_t index = 0;
    std::string unread;
    const bool read = ReadPageScript(
        print,
        [&](ScriptCommand& c) {
          switch (c.op) {
            case Op::Document: {
              const std::u16string name = ToUtf16(c.text);
              DOCINFOW info{sizeof info, name.c_str(), nullptr, nullptr, 0};
              const int job = StartDocW(dc, &info);
              ok = job > 0;
              if (ok) job_ = static_cast<DWORD>(job);
              break;
            }
            case Op::Page:
              ok = StartPage(dc) > 0;
              break;
            case Op::EndPage:
              ok = EndPage(dc) > 0;
              if (index == last_page_end) KeepPage(session->surface());
              break;
            case Op::EndDocument:
              ok = EndDoc(dc) > 0;
              break;
            case Op::Abort:
              ok = AbortDoc(dc) > 0;
              break;
            case Op::Reset:
              ok = session->Reset();
              break;
            default:
              ok = session->Draw(c);
              break;
          }
          ++index;
          if (!ok) failed_line = c.line;
          return ok != FALSE;
        },
        &unread);
    if (ok && !read) ok = FALSE;  // a script file changed after it was checked
    const DWORD error = GetLastError();
    // Copied before the context is deleted, because the session belongs to it. An empty session
    // message means the step was stopped before the session could fail, so it is laid to a
    // document event.
    const std::string said = session->message().empty() ? "a document event refused the step" : session->message();
    if (failed_line) {
      message_ = "line " + std::to_string(failed_line) + ": " + said;
    } else if (!ok) {
      message_ = unread.empty() ? said : unread;
    }
    // The session goes with its context, so the recorded calls have to be handed over during the
    // deletion.
    pal::gdi::DeleteHostDc(dc, &calls_);
    if (!ok) SetLastError(error);
    return ok;
  }

  // A copy of the page, kept for the caller after the session ends; the
  // copy of an earlier Print is written over when it has the same size and
  // format. A page that is one colour keeps only its colour.
  void KeepPage(SURFOBJ* so) {
    auto* s = pal::ddi::internal::SurfaceFrom(so);
    auto* d = page_ ? pal::ddi::internal::SurfaceFrom(page_) : nullptr;
    blank_.reset();
    // An old bitmap of another size or format is dropped at once; one that fits is kept for reuse,
    // even when this page is blank and surface() paints it later.
    if (d && (!s || d->format != s->format || d->width() != s->width() || d->height() != s->height())) {
      EngDeleteSurface(page_);
      page_ = nullptr;
      d = nullptr;
    }
    if (!s) return;
    kept_size_ = so->sizlBitmap;
    kept_format_ = s->format;
    kept_palette_ = s->palette;
    // Nothing has been drawn on such a surface yet, so there are no pixels worth copying: its
    // pending colour is remembered and the page-sized copy avoided.
    if (s->unmade) {
      blank_ = s->pending;
      return;
    }
    if (!d) {
      page_ = reinterpret_cast<HSURF>(EngCreateBitmap(so->sizlBitmap, 0, s->format, BMF_TOPDOWN, nullptr));
      d = pal::ddi::internal::SurfaceFrom(page_);
      if (!d) return;
    }
    d->palette = s->palette;
    // Rows are copied one by one, as the two surfaces may step differently through memory. The
    // step can be negative, hence the absolute value for the byte count; format and width are
    // equal by now.
    for (LONG y = 0; y < s->height(); ++y)
      std::memcpy(d->scan0 + static_cast<ptrdiff_t>(y) * d->delta, s->scan0 + static_cast<ptrdiff_t>(y) * s->delta,
                  static_cast<size_t>(std::abs(d->delta)));
  }

  HostSettings settings_;
  std::string message_;
  std::vector<std::string> calls_;
  DWORD job_ = 0;
  HSURF page_ = nullptr;
  std::optional<ULONG> blank_;  // the colour of every pixel of the kept page, not painted yet
  SIZEL kept_size_{};           // the kept page's size, format and palette
  ULONG kept_format_ = 0;
  HPALETTE kept_palette_ = nullptr;
};

}  // namespace

std::unique_ptr<PrintHost> CreatePrintHost(HostSettings settings) {
  return std::make_unique<ScriptHost>(std::move(settings));
}

namespace {
// Guards the map and the references it holds; SetPrinterCore and PrinterCore both take it for
// their whole run.
std::mutex g_cores_mutex;
std::map<std::u16string, IUnknown*>& Cores() {
  static std::map<std::u16string, IUnknown*> cores;
  return cores;
}
// Makes lookups ignore case, so \"Office-A\" and \"OFFICE-a\" share one entry. Only the letters A
// to Z are folded; other letters must match exactly.
std::u16string PrinterKey(std::u16string_view printer) {
  std::u16string key(printer);
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return key;
}
}  // namespace

// The map holds one reference per printer. A new core replaces and releases the previous one, and
// null just removes the entry. The caller keeps its own reference.
void SetPrinterCore(std::u16string_view printer, IUnknown* core) {
  std::lock_guard lock(g_cores_mutex);
  auto& cores = Cores();
  std::u16string key = PrinterKey(printer);
  if (auto it = cores.find(key); it != cores.end()) {
    it->second->Release();
    cores.erase(it);
  }
  if (core) {
    core->AddRef();
    cores[key] = core;
  }
}

// The caller receives a reference of its own and must release it. It is added under the lock, so a
// SetPrinterCore on another thread cannot release the object between the lookup and the AddRef.
IUnknown* PrinterCore(std::u16string_view printer) {
  std::lock_guard lock(g_cores_mutex);
  auto it = Cores().find(PrinterKey(printer));
  if (it == Cores().end()) return nullptr;
  it->second->AddRef();
  return it->second;
}

}  // namespace pal::printcore
