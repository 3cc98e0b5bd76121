// A minimal rendering plug-in for the print-core host's tests. It hooks every
// drawing call, writes one line per call into the job through the core's
// DrvWriteSpoolBuf (so the spool file shows what the plug-in saw of the DDI
// objects) and leaves the drawing to the engine, except DrvFillPath, which
// answers "not done" so that the core draws the path itself.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/printdriver.h"
#include "render_plugin_stub.h"

namespace {

// One counted reference, taken in PublishDriverInterface and given back by DisableDriver or
// LastRelease, whichever comes first. While it is null, Write drops its lines.
IPrintOemDriverUni* g_driver = nullptr;
// Set when a helper interface is found and not cleared again, so it speaks for the time since the
// module was loaded, not for the last print.
bool g_core_helper = false;
// Read in EnableDriver and DriverDMS, so it must be set before a print starts and stay set until
// that print is over.
bool g_document_hooks_only = false;
DWORD g_private_mark = 0;  // the DWORD after the header of the last PDEV's private DEVMODE  // hooks no drawing and leaves the surface to the core

// Allocated in EnablePDEV and deleted in DisablePDEV, one for each device context the core opens.
struct Pdev {
  DEVOBJ* devobj;
};

// Finds the core's DEVOBJ through the surface's dhpdev. A surface without one, such as a plain
// memory bitmap, leaves no line in the job, and neither does a call made before the driver
// interface is published.
void Write(SURFOBJ* pso, const std::string& line) {
  if (!g_driver || !pso || !pso->dhpdev) return;
  auto* devobj = reinterpret_cast<DEVOBJ*>(pso->dhpdev);
  DWORD written = 0;
  std::string text = line + "\n";
  g_driver->DrvWriteSpoolBuf(devobj, text.data(), static_cast<DWORD>(text.size()), &written);
}

// Right and bottom are exclusive, as in the DDI: the script's "rect 10 10 60 40" (x, y, width,
// height) is logged as 10,10,70,50.
std::string Rect(const RECTL* r) {
  if (!r) return "-";
  char b[64];
  std::snprintf(b, sizeof b, "%d,%d,%d,%d", r->left, r->top, r->right, r->bottom);
  return b;
}

// Gives the rectangle count and then the rectangles in enumeration order. A null or trivial clip
// reads "clip none".
std::string ClipText(CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return "clip none";
  ULONG n = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  std::string s = "clip " + std::to_string(n);
  // Laid out as CLIPOBJ_bEnum fills it: a count, then the rectangles. Four fit at a time, so a
  // region of seven takes two rounds.
  struct {
    ULONG c;
    RECTL r[4];
  } batch{};
  bool more;
  do {
    // The last batch can carry rectangles although the call answers false, so they are added
    // before the loop condition is tested.
    more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.c; ++i) s += " " + Rect(&batch.r[i]);
  } while (more);
  return s;
}

// Pads to six upper-case digits: 0xF0F0 becomes 00F0F0. HookEscape relies on this width when it
// cuts a byte out of the text.
std::string Hex(ULONG v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

// Writes each record as its flag letters and point count. A figure of a move, a bezier, a line and
// a close gives "curves 2 [BZ4] [CE1]": the start with three bezier points, then the one point of
// the closing line's record.
std::string PathText(PATHOBJ* ppo) {
  std::string s = "curves " + std::to_string(ppo->cCurves);
  // Restarts the enumeration, so the text covers the path from its first record.
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  bool more;
  do {
    // As with clip batches, the record that comes with a false answer is still a valid one.
    more = PATHOBJ_bEnum(ppo, &pd);
    s += " [";
    if (pd.flags & PD_BEGINSUBPATH) s += "B";
    if (pd.flags & PD_BEZIERS) s += "Z";
    if (pd.flags & PD_CLOSEFIGURE) s += "C";
    if (pd.flags & PD_ENDSUBPATH) s += "E";
    s += std::to_string(pd.count) + "]";
  } while (more);
  return s;
}

// ---- DDI hooks ----

BOOL HookRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG) {
  // Eight bytes hold two ULONGs, the pattern's width and height. HookBitBlt reads the width back
  // from the same block, so the two hooks must agree on this layout.
  auto* block = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 8));
  if (!block) return FALSE;
  block[0] = static_cast<ULONG>(pattern->sizlBitmap.cx);
  block[1] = static_cast<ULONG>(pattern->sizlBitmap.cy);
  Write(target, "RealizeBrush " + std::to_string(block[0]) + "x" + std::to_string(block[1]));
  return TRUE;
}

// Builds its whole line before writing it. Asking for a pattern brush's realization can run
// HookRealizeBrush, whose line therefore comes first: "RealizeBrush 4x4", then "BitBlt ... brush
// pattern 4".
BOOL HookBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* sp,
                POINTL* mp, BRUSHOBJ* brush, POINTL* org, ROP4 rop4) {
  std::string b = "-";
  if (brush) {
    // BRUSHOBJ_PATTERN in iSolidColor means the brush has no single colour and must be realized.
    // If the realization fails, the brush stays "-".
    if (brush->iSolidColor != BRUSHOBJ_PATTERN) {
      b = Hex(brush->iSolidColor);
    } else if (auto* rb = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush))) {
      b = "pattern " + std::to_string(rb[0]);
    }
  }
  std::string outline;
  if (clip && clip->iDComplexity == DC_COMPLEX) {
    // The region's outline as a path: one closed figure per rectangle.
    PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
    outline = " outline " + PathText(path);
    // The path from CLIPOBJ_ppoGetPath belongs to the caller and has to be deleted here.
    EngDeletePath(path);
  }
  // Written before the engine is called, as in the other hooks, so lines from blits the engine
  // sends back follow the line of the call that caused them.
  Write(dst, "BitBlt " + Rect(rect) + " rop " + Hex(rop4) + " brush " + b + " " + ClipText(clip) + outline);
  return EngBitBlt(dst, src, mask, clip, xlate, rect, sp, mp, brush, org, rop4);
}

// Sends one sample colour through the translation. 123456 coming back unchanged shows that this
// colour's channels are neither swapped nor converted.
BOOL HookCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* sp) {
  Write(dst, "CopyBits " + Rect(rect) + " from " + std::to_string(src->sizlBitmap.cx) + "x" +
                 std::to_string(src->sizlBitmap.cy) + " xlate " + Hex(XLATEOBJ_iXlate(xlate, 0x123456)));
  return EngCopyBits(dst, src, clip, xlate, rect, sp);
}

BOOL HookStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                    POINTL* org, RECTL* d, RECTL* s, POINTL* mp, ULONG mode) {
  Write(dst, "StretchBlt " + Rect(d) + " from " + Rect(s) + " mode " + std::to_string(mode));
  return EngStretchBlt(dst, src, mask, clip, xlate, ca, org, d, s, mp, mode);
}

BOOL HookStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                       POINTL* org, RECTL* d, RECTL* s, POINTL* mp, ULONG mode, BRUSHOBJ*, ROP4) {
  return EngStretchBlt(dst, src, mask, clip, xlate, ca, org, d, s, mp, mode);
}

BOOL HookPlgBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                POINTL* org, POINTFIX* corners, RECTL* s, POINTL* mp, ULONG mode) {
  // The corners are in 28.4 fixed point, so dividing by 16 gives whole pixels. For the rotated
  // image at 40,0, four pixels wide, the first corner lands at 44,0.
  Write(dst, "PlgBlt " + std::to_string(corners[0].x / 16) + "," + std::to_string(corners[0].y / 16));
  return EngPlgBlt(dst, src, mask, clip, xlate, ca, org, corners, s, mp, mode);
}

BOOL HookTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* d, RECTL* s, ULONG key,
                        ULONG reserved) {
  Write(dst, "TransparentBlt " + Rect(d) + " key " + Hex(key));
  return EngTransparentBlt(dst, src, clip, xlate, d, s, key, reserved);
}

BOOL HookAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* d, RECTL* s, BLENDOBJ* blend) {
  Write(dst, "AlphaBlend " + Rect(d) + " alpha " + std::to_string(blend->BlendFunction.SourceConstantAlpha));
  return EngAlphaBlend(dst, src, clip, xlate, d, s, blend);
}

BOOL HookGradientFill(SURFOBJ* dst, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nm,
                      RECTL* extents, POINTL* org, ULONG mode) {
  Write(dst, "GradientFill " + Rect(extents) + " mode " + std::to_string(mode));
  return EngGradientFill(dst, clip, xlate, v, nv, mesh, nm, extents, org, mode);
}

BOOL HookLineTo(SURFOBJ* pso, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
                MIX mix) {
  Write(pso, "LineTo " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                 std::to_string(y2) + " " + Hex(brush->iSolidColor));
  return EngLineTo(pso, clip, brush, x1, y1, x2, y2, bounds, mix);
}

BOOL HookStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* brush, POINTL* org,
                    LINEATTRS* la, MIX mix) {
  // Only a geometric line has its width in elWidth.e; a cosmetic one is named as such instead of
  // reading the union's other member.
  std::string width = (la->fl & LA_GEOMETRIC) ? std::to_string(static_cast<int>(la->elWidth.e)) : "cosmetic";
  POINTL v{10, 0}, out{};
  // Probes the transform with the vector (10,0). In 28.4 output an identity transform gives 10 x
  // 16 = 160; without a transform the log shows 0.
  if (xo) XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &v, &out);
  Write(pso, "StrokePath " + PathText(ppo) + " width " + width + " xform " + std::to_string(out.x));
  return EngStrokePath(pso, ppo, clip, xo, brush, org, la, mix);
}

BOOL HookFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG options) {
  Write(pso, "FillPath " + PathText(ppo) + " options " + std::to_string(options));
  return FALSE;  // not done: the core fills it
}

BOOL HookStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* stroke, LINEATTRS* la,
                           BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options) {
  Write(pso, "StrokeAndFillPath " + PathText(ppo));
  // Fills first so that the outline lies on top of the filling, and a failed fill skips the
  // stroke.
  return EngFillPath(pso, ppo, clip, fill, org, mix, options) &&
         EngStrokePath(pso, ppo, clip, xo, stroke, org, la, mix);
}

// Logs the glyph count, the first glyph's position and the font's em, then details that depend on
// the kind of font, and lets the engine draw the text.
BOOL HookTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                 BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  ULONG count = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_vEnumStart(pstro);
  STROBJ_bEnum(pstro, &count, &gp);
  std::string line = "TextOut " + std::to_string(count) + " glyphs at " + std::to_string(gp ? gp[0].ptl.x : 0) +
                     "," + std::to_string(gp ? gp[0].ptl.y : 0) + " em " + std::to_string(ifi ? ifi->fwdUnitsPerEm : 0);
  if (count) {
    PVOID data = nullptr;
    HGLYPH h = gp[0].hg;
    // Asks for the first glyph's bitmap alone. When none is delivered, the "first ... rows" part
    // is left out, as the device font's expected line shows.
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &h, &data) == 1)
      line += " first " + std::to_string(static_cast<GLYPHDATA*>(data)->gdf.pgb->sizlBitmap.cy) + " rows";
  }
  if (pfo->flFontType & FO_TYPE_DEVICE) {
    line += " device";
    for (ULONG i = 0; i < count; ++i) line += " " + std::to_string(gp[i].hg) + "@" + std::to_string(gp[i].ptl.x);
  }
  // 4096 font units through the font's transform show its scale: at 20 pixels on an em of 2048
  // they are 40 pixels, or 640 in 28.4.
  POINTL em{4096, 0}, scaled{};
  if (XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(pfo), XF_LTOFX, 1, &em, &scaled)) line += " scale " + std::to_string(scaled.x);
  Write(pso, line);
  return EngTextOut(pso, pstro, pfo, clip, extra, opaque, fore, back, org, mix);
}

ULONG HookGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

// One device font: capitals A to Z as glyph handles 1 to 26, 600 units wide
// on an em of 1000.
IFIMETRICS* DeviceMetrics() {
  // Static because the caller goes on using the returned pointer after the hook has returned.
  static IFIMETRICS ifi = [] {
    IFIMETRICS m{};
    m.cjThis = sizeof m;
    m.fwdUnitsPerEm = 1000;
    m.fwdAveCharWidth = 500;
    m.fwdMaxCharInc = 600;
    return m;
  }();
  return &ifi;
}

// The glyph set's header with its single run, followed by the handles that run points to.
struct GlyphSet {
  FD_GLYPHSET head;
  HGLYPH handles[26];
};

IFIMETRICS* HookQueryFont(DHPDEV, ULONG_PTR, ULONG face, ULONG_PTR* id) {
  *id = 0;
  // Device fonts are numbered from 1, and EnablePDEV announces just one, so other faces are
  // refused.
  if (face != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return DeviceMetrics();
}

PVOID HookQueryFontTree(DHPDEV, ULONG_PTR, ULONG face, ULONG mode, ULONG_PTR* id) {
  *id = 0;
  static GlyphSet set = [] {
    GlyphSet g{};
    g.head.cjThis = sizeof g;
    g.head.flAccel = GS_16BIT_HANDLES;
    g.head.cGlyphsSupported = 26;
    g.head.cRuns = 1;
    g.head.awcrun[0].wcLow = u'A';
    g.head.awcrun[0].cGlyphs = 26;
    for (HGLYPH i = 0; i < 26; ++i) g.handles[i] = i + 1;
    return g;
  }();
  // Done outside the initializer because the handles have their final address only once the static
  // object exists; a pointer taken to the lambda's local could dangle.
  set.head.awcrun[0].phg = set.handles;
  if (face != 1 || mode != QFT_GLYPHSET) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &set.head;
}

// All glyphs are equally wide, so the handles are not looked at. At 50 pixels, 600 of 1000 units
// are 30 pixels, stored as 480 in 28.4, which moves the second glyph from x 5 to x 35.
BOOL HookQueryAdvanceWidths(DHPDEV, FONTOBJ* pfo, ULONG, HGLYPH*, PVOID widths, ULONG count) {
  POINTL v{600, 0}, out{};
  if (!XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(pfo), XF_LTOFX, 1, &v, &out)) return FALSE;
  for (ULONG i = 0; i < count; ++i) static_cast<USHORT*>(widths)[i] = static_cast<USHORT>(out.x);
  return TRUE;
}

BOOL HookStartDoc(SURFOBJ* pso, LPWSTR doc, DWORD job) {
  std::string name;
  for (LPWSTR p = doc; p && *p; ++p) name.push_back(static_cast<char>(*p));
  Write(pso, "StartDoc " + name + " job " + std::to_string(job));
  return TRUE;
}
BOOL HookEndDoc(SURFOBJ* pso, FLONG flags) {
  Write(pso, "EndDoc " + std::to_string(flags));
  return TRUE;
}
BOOL HookStartPage(SURFOBJ* pso) {
  // Tells which kind of surface the page got: "device" when DriverDMS succeeded, "bitmap" when it
  // declined and the core kept the surface.
  Write(pso, "StartPage " + std::to_string(pso->sizlBitmap.cx) + "x" + std::to_string(pso->sizlBitmap.cy) +
                 (pso->iType == STYPE_DEVICE ? " device" : " bitmap"));
  return TRUE;
}
BOOL HookSendPage(SURFOBJ* pso) {
  Write(pso, "SendPage");
  return TRUE;
}
ULONG HookEscape(SURFOBJ* pso, ULONG escape, ULONG in_size, PVOID in, ULONG, PVOID) {
  std::string bytes;
  // Hex gives six digits for a byte, 01 as 000001, and substr(4) keeps the last two.
  for (ULONG i = 0; i < in_size; ++i) bytes += Hex(static_cast<BYTE*>(in)[i]).substr(4);
  Write(pso, "Escape " + std::to_string(escape) + " " + bytes);
  // The distinct answer 7 lets the caller prove that its escape came this far; the configuration
  // module logs it as "escape 7".
  return escape == 0x1000 ? 7 : 0;
}

// Going through void (*)() avoids compiler warnings about casts between unlike function types. The
// signature is lost on the way, so each index in the tables must be paired with a hook of exactly
// that DDI signature.
template <typename F>
PFN Entry(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

DRVFN g_hooks[] = {
    {INDEX_DrvRealizeBrush, Entry(&HookRealizeBrush)},   {INDEX_DrvBitBlt, Entry(&HookBitBlt)},
    {INDEX_DrvCopyBits, Entry(&HookCopyBits)},           {INDEX_DrvStretchBlt, Entry(&HookStretchBlt)},
    {INDEX_DrvStretchBltROP, Entry(&HookStretchBltROP)}, {INDEX_DrvPlgBlt, Entry(&HookPlgBlt)},
    {INDEX_DrvTransparentBlt, Entry(&HookTransparentBlt)}, {INDEX_DrvAlphaBlend, Entry(&HookAlphaBlend)},
    {INDEX_DrvGradientFill, Entry(&HookGradientFill)},   {INDEX_DrvLineTo, Entry(&HookLineTo)},
    {INDEX_DrvStrokePath, Entry(&HookStrokePath)},       {INDEX_DrvFillPath, Entry(&HookFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(&HookStrokeAndFillPath)}, {INDEX_DrvTextOut, Entry(&HookTextOut)},
    {INDEX_DrvGetGlyphMode, Entry(&HookGetGlyphMode)},   {INDEX_DrvQueryFont, Entry(&HookQueryFont)},
    {INDEX_DrvQueryFontTree, Entry(&HookQueryFontTree)}, {INDEX_DrvQueryAdvanceWidths, Entry(&HookQueryAdvanceWidths)},   {INDEX_DrvStartDoc, Entry(&HookStartDoc)},
    {INDEX_DrvEndDoc, Entry(&HookEndDoc)},               {INDEX_DrvStartPage, Entry(&HookStartPage)},
    {INDEX_DrvSendPage, Entry(&HookSendPage)},           {INDEX_DrvEscape, Entry(&HookEscape)},
};

// ---- the plug-in object ----

class Plugin final : public pal::test::RenderPluginStub {
 public:
  // The needed size is stored before the buffer is checked, so a caller can ask with a null
  // buffer, get E_FAIL and still learn that 4 bytes are wanted.
  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override {
    if (!needed) return E_FAIL;
    *needed = 4;
    if (!buffer || size < 4) return E_FAIL;
    // The signature and version here must match those DevMode puts into the private header; the
    // devmode test builds its header with the same values.
    DWORD v = mode == OEMGI_GETSIGNATURE ? 0x54455354 : mode == OEMGI_GETREQUESTEDHELPERINTERFACES ? 1 : 0x00010000;
    *static_cast<DWORD*>(buffer) = v;
    return S_OK;
  }
  // The private part is the standard header plus one DWORD, the mark. Merging copies input to
  // output unchanged, which is how a job's mark gets to EnablePDEV; the default fills in the
  // header alone.
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override {
    if (mode == OEMDM_SIZE) param->cbBufSize = sizeof(OEM_DMEXTRAHEADER) + 4;
    if (mode == OEMDM_MERGE && param->pOEMDMIn && param->pOEMDMOut)
      std::memcpy(param->pOEMDMOut, param->pOEMDMIn, sizeof(OEM_DMEXTRAHEADER) + 4);
    if (mode == OEMDM_DEFAULT && param->pOEMDMOut) {
      auto* h = static_cast<OEM_DMEXTRAHEADER*>(param->pOEMDMOut);
      *h = OEM_DMEXTRAHEADER{sizeof(OEM_DMEXTRAHEADER) + 4, 0x54455354, 0x00010000};
    }
    return S_OK;
  }
  HRESULT EnableDriver(DWORD, DWORD, PDRVENABLEDATA data) override {
    // Static because the core reads the table after this call has returned. It has no DrvEscape,
    // so in this mode escapes leave no line in the job.
    static DRVFN document_hooks[] = {
        {INDEX_DrvStartDoc, Entry(&HookStartDoc)},   {INDEX_DrvEndDoc, Entry(&HookEndDoc)},
        {INDEX_DrvStartPage, Entry(&HookStartPage)}, {INDEX_DrvSendPage, Entry(&HookSendPage)},
    };
    data->iDriverVersion = 0x00010000;
    data->c = g_document_hooks_only ? 4 : sizeof g_hooks / sizeof g_hooks[0];
    data->pdrvfn = g_document_hooks_only ? document_hooks : g_hooks;
    return S_OK;
  }
  HRESULT DisableDriver() override {
    // Clearing the pointer keeps LastRelease from releasing it a second time and makes later Write
    // calls do nothing.
    if (g_driver) g_driver->Release(), g_driver = nullptr;
    return S_OK;
  }
  HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR, ULONG, HSURF*, ULONG, GDIINFO* gdi, ULONG, DEVINFO* dev, DRVENABLEDATA*,
                     PDEVOEM* devoem) override {
    // Announces the one device font that HookQueryFont and its companions describe.
    dev->cFonts = 1;
    if (pdevobj->pOEMDM)
      std::memcpy(&g_private_mark, static_cast<BYTE*>(pdevobj->pOEMDM) + sizeof(OEM_DMEXTRAHEADER), 4);
    // A small page keeps the tests quick.
    gdi->ulHorzRes = 120;
    // Together with the width of 120 this is the "120x80" in the StartPage lines; the test scripts
    // place their drawing within it.
    gdi->ulVertRes = 80;
    *devoem = new Pdev{pdevobj};
    return S_OK;
  }
  HRESULT DisablePDEV(PDEVOBJ pdevobj) override {
    // On a reset the new PDEV is enabled before the old one is disabled, so two can exist at once
    // and each deletes its own.
    delete static_cast<Pdev*>(pdevobj->pdevOEM);
    return S_OK;
  }
  // May be called once for each interface the core offers. The helper is only noted and its
  // reference dropped at once, while the driver interface is kept for Write.
  HRESULT PublishDriverInterface(IUnknown* unknown) override {
    void* p = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p))) {
      g_core_helper = true;
      static_cast<IUnknown*>(p)->Release();
    }
    // Without this test a repeated call would overwrite g_driver and leak the reference already
    // held.
    if (g_driver) return S_OK;
    return unknown->QueryInterface(IID_IPrintOemDriverUni, reinterpret_cast<void**>(&g_driver));
  }
  HRESULT DriverDMS(PVOID, PVOID buffer, DWORD size, PDWORD needed) override {
    // Declining makes the core draw on a bitmap of its own, so the engine can do all the drawing.
    if (g_document_hooks_only) return E_NOTIMPL;
    if (!buffer || size < 4) {
      if (needed) *needed = 4;
      return E_NOTIMPL;
    }
    *static_cast<DWORD*>(buffer) = 0x0003A5EF;
    return S_OK;
  }

 private:
  // Covers an object that goes away without DisableDriver having run.
  void LastRelease() override {
    if (g_driver) g_driver->Release(), g_driver = nullptr;
  }
};

}  // namespace

PAL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return pal::test::GetRenderPluginClass<Plugin>(clsid, riid, ppv);
}

// Whether the plug-in hooks only the document calls (and no drawing).
PAL_EXPORT void TestRenderHookDocumentOnly(BOOL only) { g_document_hooks_only = only != FALSE; }

// The mark the last PDEV found in its private DEVMODE.
PAL_EXPORT DWORD TestRenderPrivateMark() { return g_private_mark; }

// Whether the core published its helper interface.
PAL_EXPORT BOOL TestRenderSawCoreHelper() { return g_core_helper ? TRUE : FALSE; }
