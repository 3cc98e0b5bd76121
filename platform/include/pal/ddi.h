// The display and printer driver interface: the records the graphics engine
// and a driver exchange, the engine's objects (surfaces, clip regions, paths,
// brushes, colour translations, transforms, fonts, strings of glyphs) with
// their service calls, and the engine's own drawing services that a driver
// calls or leaves a drawing call to.
//
// Records keep the Windows x64 layout. The objects a driver sees are the
// public heads of the engine's objects; the engine keeps its own state behind
// them. Surfaces are memory surfaces of 1, 4, 8, 24 or 32 bits per pixel; a
// device surface (STYPE_DEVICE) has a memory surface of the engine behind it
// so that a call the driver leaves to the engine still draws. Pixels of 24
// and 32 bpp surfaces are 0x00RRGGBB values (bytes B, G, R[, X]).
//
// Bad arguments (a null or unknown object where one is needed, an empty or
// inverted rectangle where one is not allowed) answer FALSE or null with
// ERROR_INVALID_PARAMETER; no call crashes on them. Objects a caller made
// itself are taken by their public fields: a CLIPOBJ by its bounds, a STROBJ
// by its pgp array, a solid BRUSHOBJ by its colour.
//
// Drawing follows the pixel-centre rule: a pixel belongs to a filled shape
// when its centre lies inside; stretched blits sample the nearest source
// pixel whatever the stretch mode.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pal/printdriver.h"
#include "pal/types.h"

// ---- basic types ----
using FIX = LONG;  // 28.4 fixed point
using FLOATL = FLOAT;
using FWORD = SHORT;
using PTRDIFF = LONG;
using ROP4 = ULONG;
using COLOR16 = USHORT;
using PFN = LONG_PTR (*)();
PAL_DECLARE_HANDLE(HPALETTE);
PAL_DECLARE_HANDLE(HDEV);
PAL_DECLARE_HANDLE(DHPDEV);
PAL_DECLARE_HANDLE(DHSURF);
PAL_DECLARE_HANDLE(HPATH);
using HSURF = HSURF__*;

struct POINTFIX {
  FIX x;
  FIX y;
};
struct POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
};
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};

// ---- driver enabling ----
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
static_assert(sizeof(DRVFN) == 16 && sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8);

constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
constexpr ULONG DDI_DRIVER_VERSION_NT5_01 = 0x00030100;

// Indexes of the driver functions in a DRVFN table.
constexpr ULONG INDEX_DrvEnablePDEV = 0;
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvRealizeBrush = 12;
constexpr ULONG INDEX_DrvDitherColor = 13;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvPaint = 17;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvDrawEscape = 25;
constexpr ULONG INDEX_DrvQueryFont = 26;
constexpr ULONG INDEX_DrvQueryFontTree = 27;
constexpr ULONG INDEX_DrvQueryFontData = 28;
constexpr ULONG INDEX_DrvLineTo = 31;
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGetGlyphMode = 37;
constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
constexpr ULONG INDEX_DrvGradientFill = 68;
constexpr ULONG INDEX_DrvStretchBltROP = 69;
constexpr ULONG INDEX_DrvPlgBlt = 70;
constexpr ULONG INDEX_DrvAlphaBlend = 71;
constexpr ULONG INDEX_DrvTransparentBlt = 74;
constexpr ULONG INDEX_LAST = 89;

// Drawing calls a driver hooks on its surface (EngAssociateSurface).
constexpr FLONG HOOK_BITBLT = 0x00000001;
constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
constexpr FLONG HOOK_PLGBLT = 0x00000004;
constexpr FLONG HOOK_TEXTOUT = 0x00000008;
constexpr FLONG HOOK_PAINT = 0x00000010;
constexpr FLONG HOOK_STROKEPATH = 0x00000020;
constexpr FLONG HOOK_FILLPATH = 0x00000040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
constexpr FLONG HOOK_LINETO = 0x00000100;
constexpr FLONG HOOK_COPYBITS = 0x00000400;
constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;
constexpr FLONG HOOK_TRANSPARENTBLT = 0x00008000;
constexpr FLONG HOOK_ALPHABLEND = 0x00010000;
constexpr FLONG HOOK_GRADIENTFILL = 0x00020000;

// Graphics capabilities (DEVINFO.flGraphicsCaps).
constexpr FLONG GCAPS_BEZIERS = 0x00000001;
constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
constexpr FLONG GCAPS_HALFTONE = 0x00000010;
constexpr FLONG GCAPS_COLOR_DITHER = 0x00000020;
constexpr FLONG GCAPS_HORIZSTRIKE = 0x00000040;
constexpr FLONG GCAPS_VERTSTRIKE = 0x00000080;
constexpr FLONG GCAPS_OPAQUERECT = 0x00000100;
constexpr FLONG GCAPS_VECTORFONT = 0x00000200;
constexpr FLONG GCAPS_MONO_DITHER = 0x00000400;
constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;
constexpr FLONG GCAPS_ARBRUSHOPAQUE = 0x00008000;
constexpr FLONG GCAPS_HIGHRESTEXT = 0x00040000;
constexpr FLONG GCAPS_PALMANAGED = 0x00080000;
constexpr FLONG GCAPS_DITHERONREALIZE = 0x00200000;
constexpr FLONG GCAPS_NO64BITMEMACCESS = 0x00400000;
constexpr FLONG GCAPS_FORCEDITHER = 0x00800000;
constexpr FLONG GCAPS_GRAY16 = 0x01000000;
constexpr FLONG GCAPS_ICM = 0x02000000;
constexpr FLONG GCAPS_CMYKCOLOR = 0x04000000;
constexpr FLONG GCAPS_LAYERED = 0x08000000;
constexpr FLONG GCAPS_ARBRUSHTEXT = 0x10000000;
constexpr FLONG GCAPS_SCREENPRECISION = 0x20000000;
constexpr FLONG GCAPS_FONT_RASTERIZER = 0x40000000;
constexpr FLONG GCAPS_NUP = 0x80000000;

// Font-tree and font-data query modes.
constexpr ULONG QFT_LIGATURES = 1;
constexpr ULONG QFT_KERNPAIRS = 2;
constexpr ULONG QFT_GLYPHSET = 3;
constexpr ULONG QFD_GLYPHANDBITMAP = 1;
constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
constexpr ULONG QFD_MAXEXTENTS = 3;
constexpr ULONG QFD_TT_GLYPHANDBITMAP = 4;
constexpr ULONG QFD_TT_GRAY1_BITMAP = 5;

constexpr ULONG QAW_GETWIDTHS = 0;
constexpr ULONG QAW_GETEASYWIDTHS = 1;

constexpr ULONG DCR_SOLID = 0;
constexpr ULONG DCR_DRIVER = 1;
constexpr ULONG DCR_HALFTONE = 2;
constexpr ULONG ED_ABORTDOC = 1;
constexpr LONG DDI_ERROR = -1;
constexpr ULONG DT_RASPRINTER = 2;

// ---- colour information, GDIINFO and DEVINFO ----
using LDECI4 = LONG;
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};
struct COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LDECI4 RedGamma, GreenGamma, BlueGamma;
  LDECI4 MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye, YellowInMagentaDye, CyanInYellowDye,
      MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228 && offsetof(GDIINFO, pHTPatA) == 280);
static_assert(offsetof(GDIINFO, flShadeBlend) == 304 && sizeof(GDIINFO) == 320);

constexpr ULONG PRIMARY_ORDER_ABC = 0;
constexpr ULONG HT_FLAG_HAS_BLACK_DYE = 0x00000002;

constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfFaceName) == 28);

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
static_assert(offsetof(DEVINFO, cFonts) == 280 && offsetof(DEVINFO, hpalDefault) == 296);
static_assert(sizeof(DEVINFO) == 312);

// The Unidrv core's device object that it hands to a rendering plug-in
// (and keeps in the dhpdev of its surface).
struct DRVPROCS;
struct DEVOBJ {
  DWORD dwSize;
  PDEVOEM pdevOEM;
  HANDLE hEngine;
  HANDLE hPrinter;
  HANDLE hOEM;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DRVPROCS* pDrvProcs;
};
static_assert(offsetof(DEVOBJ, pdevOEM) == 8 && offsetof(DEVOBJ, pPublicDM) == 40 && sizeof(DEVOBJ) == 64);

// ---- surfaces ----
struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};
static_assert(offsetof(SURFOBJ, sizlBitmap) == 32 && offsetof(SURFOBJ, pvBits) == 48);
static_assert(offsetof(SURFOBJ, lDelta) == 64 && offsetof(SURFOBJ, iType) == 76 && sizeof(SURFOBJ) == 80);

constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;
constexpr ULONG BMF_1BPP = 1;
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
constexpr FLONG BMF_TOPDOWN = 0x0001;
constexpr FLONG BMF_NOZEROINIT = 0x0002;

// ---- clip regions ----
struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
static_assert(offsetof(CLIPOBJ, iDComplexity) == 20 && sizeof(CLIPOBJ) == 24);

constexpr BYTE DC_TRIVIAL = 0;
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 0;
constexpr BYTE TC_PATHOBJ = 2;
constexpr BYTE OC_BANK_CLIP = 1;
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
constexpr ULONG CD_ANY = 4;

struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};
static_assert(offsetof(ENUMRECTS, arcl) == 4 && sizeof(ENUMRECTS) == 20);

// ---- paths ----
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};
static_assert(sizeof(PATHOBJ) == 8 && sizeof(PATHDATA) == 16 && offsetof(PATHDATA, pptfx) == 8);

constexpr FLONG PO_BEZIERS = 0x0001;
constexpr FLONG PO_ELLIPSE = 0x0002;
constexpr FLONG PO_ALL_INTEGERS = 0x0004;
constexpr FLONG PO_ENUM_AS_INTEGERS = 0x0008;
constexpr FLONG PD_BEGINSUBPATH = 0x0001;
constexpr FLONG PD_ENDSUBPATH = 0x0002;
constexpr FLONG PD_RESETSTYLE = 0x0004;
constexpr FLONG PD_CLOSEFIGURE = 0x0008;
constexpr FLONG PD_BEZIERS = 0x0010;
constexpr FLONG FP_ALTERNATEMODE = 1;
constexpr FLONG FP_WINDINGMODE = 2;

// ---- line attributes ----
struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG* pstyle;
  FLOAT_LONG elStyleState;
};
static_assert(offsetof(LINEATTRS, pstyle) == 24 && sizeof(LINEATTRS) == 40);

constexpr FLONG LA_GEOMETRIC = 0x01;
constexpr FLONG LA_ALTERNATE = 0x02;
constexpr FLONG LA_STARTGAP = 0x04;
constexpr FLONG LA_STYLED = 0x08;
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

// ---- brushes ----
struct BRUSHOBJ {
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
};
static_assert(offsetof(BRUSHOBJ, pvRbrush) == 8 && sizeof(BRUSHOBJ) == 24);

constexpr ULONG BRUSHOBJ_PATTERN = 0xFFFFFFFF;  // iSolidColor of a pattern brush
constexpr FLONG BR_DEVICE_ICM = 0x01;
constexpr FLONG BR_HOST_ICM = 0x02;
constexpr FLONG BR_CMYKCOLOR = 0x04;
constexpr FLONG BR_ORIGCOLOR = 0x08;

// ---- colour translation and palettes ----
struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};
static_assert(offsetof(XLATEOBJ, cEntries) == 12 && offsetof(XLATEOBJ, pulXlate) == 16 && sizeof(XLATEOBJ) == 24);

constexpr FLONG XO_TRIVIAL = 0x01;
constexpr FLONG XO_TABLE = 0x02;
constexpr FLONG XO_TO_MONO = 0x04;
constexpr ULONG PAL_INDEXED = 0x01;
constexpr ULONG PAL_BITFIELDS = 0x02;
constexpr ULONG PAL_RGB = 0x04;
constexpr ULONG PAL_BGR = 0x08;
constexpr ULONG XO_SRCPALETTE = 1;
constexpr ULONG XO_DESTPALETTE = 2;

// ---- transforms ----
struct XFORMOBJ {
  ULONG ulReserved;
};
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
static_assert(sizeof(XFORMOBJ) == 4 && sizeof(XFORML) == 24);

constexpr ULONG XF_LTOL = 0;
constexpr ULONG XF_INV_LTOL = 1;
constexpr ULONG XF_LTOFX = 2;
constexpr ULONG XF_INV_FXTOL = 3;
constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;
constexpr ULONG GX_SCALE = 2;
constexpr ULONG GX_GENERAL = 3;

// ---- fonts and glyphs ----
struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
};
static_assert(offsetof(FONTOBJ, iTTUniq) == 16 && offsetof(FONTOBJ, sizLogResPpi) == 32);
static_assert(offsetof(FONTOBJ, pvConsumer) == 48 && sizeof(FONTOBJ) == 64);

constexpr FLONG FO_TYPE_RASTER = 0x1;
constexpr FLONG FO_TYPE_DEVICE = 0x2;
constexpr FLONG FO_TYPE_TRUETYPE = 0x4;
constexpr FLONG FO_TYPE_OPENTYPE = 0x8;
constexpr FLONG FO_SIM_BOLD = 0x00002000;
constexpr FLONG FO_SIM_ITALIC = 0x00004000;
constexpr FLONG FO_EM_HEIGHT = 0x00008000;
constexpr ULONG FO_HGLYPHS = 0;
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;

struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[4];
};
static_assert(offsetof(GLYPHBITS, aj) == 16);

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};
struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
};
static_assert(offsetof(GLYPHPOS, pgdf) == 8 && offsetof(GLYPHPOS, ptl) == 16 && sizeof(GLYPHPOS) == 24);

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};
static_assert(offsetof(GLYPHDATA, hg) == 8 && offsetof(GLYPHDATA, rclInk) == 32);
static_assert(offsetof(GLYPHDATA, ptqD) == 48 && sizeof(GLYPHDATA) == 64);

struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};
static_assert(sizeof(WCRUN) == 16 && offsetof(FD_GLYPHSET, awcrun) == 16 && sizeof(FD_GLYPHSET) == 32);
// A driver's answer to QFD_MAXEXTENTS.
struct POINTE {
  FLOATL x;
  FLOATL y;
};
struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};
struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
static_assert(offsetof(FD_DEVICEMETRICS, cxMax) == 64 && offsetof(FD_DEVICEMETRICS, lNonLinearExtLeading) == 92);
static_assert(sizeof(FD_DEVICEMETRICS) == 124);

constexpr FLONG GS_UNICODE_HANDLES = 0x00000001;
constexpr FLONG GS_8BIT_HANDLES = 0x00000002;
constexpr FLONG GS_16BIT_HANDLES = 0x00000004;

struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
};
static_assert(sizeof(FD_KERNINGPAIR) == 6);

struct PANOSE {
  BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform,
      bMidline, bXHeight;
};
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  PVOID Align;
};
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44 && offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 76 && offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, ptlBaseline) == 120 && offsetof(IFIMETRICS, rclFontBox) == 144);
static_assert(offsetof(IFIMETRICS, panose) == 172 && sizeof(IFIMETRICS) == 192);

// A font's simulations: offsets from the FONTSIM to its FONTDIFF records.
struct FONTDIFF {
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;
  USHORT usWinWeight;
  USHORT fsSelection;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  POINTL ptlCaret;
};
struct FONTSIM {
  PTRDIFF dpBold;
  PTRDIFF dpItalic;
  PTRDIFF dpBoldItalic;
};
static_assert(sizeof(FONTDIFF) == 20 && sizeof(FONTSIM) == 12);

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
};
static_assert(offsetof(STROBJ, rclBkGround) == 12 && offsetof(STROBJ, pgp) == 32 && sizeof(STROBJ) == 48);

constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
constexpr FLONG SO_HORIZONTAL = 0x00000002;

// ---- blending, colour adjustment, gradients ----
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
struct BLENDOBJ {
  BLENDFUNCTION BlendFunction;
};
static_assert(sizeof(BLENDOBJ) == 4);
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);

struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};
static_assert(sizeof(TRIVERTEX) == 16);
constexpr ULONG GRADIENT_FILL_RECT_H = 0;
constexpr ULONG GRADIENT_FILL_RECT_V = 1;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 2;

// Mixes (foreground ROP2 in the low byte) and common ROP3 codes.
constexpr MIX R2_BLACK = 1;
constexpr MIX R2_NOT = 6;
constexpr MIX R2_XORPEN = 7;
constexpr MIX R2_NOP = 11;
constexpr MIX R2_COPYPEN = 13;
constexpr MIX R2_WHITE = 16;
constexpr ROP4 ROP4_SRCCOPY = 0xCCCC;
constexpr ROP4 ROP4_PATCOPY = 0xF0F0;

// ---- driver entry points the engine calls back ----
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                                     XLATEOBJ* xlate, ULONG hatch);

// ---- object services ----
PAL_EXPORT ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL all, ULONG type, ULONG direction, ULONG limit);
PAL_EXPORT BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG size, ULONG* rects);
PAL_EXPORT PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

PAL_EXPORT PATHOBJ* EngCreatePath();
PAL_EXPORT void EngDeletePath(PATHOBJ* ppo);
PAL_EXPORT BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX point);
PAL_EXPORT BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* points, ULONG count);
PAL_EXPORT BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* points, ULONG count);
PAL_EXPORT BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
PAL_EXPORT void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* bounds);
PAL_EXPORT void PATHOBJ_vEnumStart(PATHOBJ* ppo);
PAL_EXPORT BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* data);

PAL_EXPORT PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG size);
PAL_EXPORT PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
PAL_EXPORT ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

PAL_EXPORT ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG color);
PAL_EXPORT ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo);
PAL_EXPORT ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG which, ULONG count, ULONG* colors);

PAL_EXPORT ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* xform);
PAL_EXPORT BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG mode, ULONG count, PVOID in, PVOID out);

PAL_EXPORT IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
PAL_EXPORT XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
PAL_EXPORT ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG mode, ULONG count, HGLYPH* glyphs, PVOID* glyph_data);
PAL_EXPORT ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* glyphs);

PAL_EXPORT void STROBJ_vEnumStart(STROBJ* pstro);
PAL_EXPORT BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* count, GLYPHPOS** glyphs);

// ---- engine services ----
PAL_EXPORT PVOID EngAllocMem(ULONG flags, ULONG size, ULONG tag);
PAL_EXPORT void EngFreeMem(PVOID mem);
constexpr ULONG FL_ZERO_MEMORY = 0x00000001;

PAL_EXPORT HBITMAP EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits);
PAL_EXPORT HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL size, ULONG format);
PAL_EXPORT BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG hooks);
PAL_EXPORT SURFOBJ* EngLockSurface(HSURF hsurf);
PAL_EXPORT void EngUnlockSurface(SURFOBJ* pso);
PAL_EXPORT BOOL EngDeleteSurface(HSURF hsurf);
PAL_EXPORT BOOL EngEraseSurface(SURFOBJ* pso, RECTL* rect, ULONG color);

PAL_EXPORT HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green, FLONG blue);
PAL_EXPORT BOOL EngDeletePalette(HPALETTE palette);

PAL_EXPORT BOOL EngBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                          POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4);
PAL_EXPORT BOOL EngCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                            POINTL* src_point);
PAL_EXPORT BOOL EngStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                              COLORADJUSTMENT* adjust, POINTL* halftone_origin, RECTL* dst_rect, RECTL* src_rect,
                              POINTL* mask_point, ULONG mode);
PAL_EXPORT BOOL EngPlgBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                          COLORADJUSTMENT* adjust, POINTL* brush_origin, POINTFIX* corners, RECTL* src_rect,
                          POINTL* mask_point, ULONG mode);
PAL_EXPORT BOOL EngTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                                  RECTL* src_rect, ULONG transparent, ULONG reserved);
PAL_EXPORT BOOL EngAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                              RECTL* src_rect, BLENDOBJ* blend);
PAL_EXPORT BOOL EngGradientFill(SURFOBJ* dst, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices, ULONG vertex_count,
                                PVOID mesh, ULONG mesh_count, RECTL* extents, POINTL* dither_origin, ULONG mode);
PAL_EXPORT BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
                          RECTL* bounds, MIX mix);
PAL_EXPORT BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                              POINTL* brush_origin, LINEATTRS* attrs, MIX mix);
PAL_EXPORT BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix,
                            FLONG options);
PAL_EXPORT BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                           BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix);
PAL_EXPORT FD_GLYPHSET* EngComputeGlyphSet(INT code_page, INT first_char, INT count);

// ---- the layer's own engine objects ----
//
// Drawing calls get their objects from the caller (GDI, the print-core host,
// a test); these make them. Every object is owned by the returned holder and
// freed with it.
namespace pal::ddi {

// The driver behind device surfaces, known by the functions of its enable
// table (DrvEnableDriver): the HDEV a device surface is associated with
// (EngAssociateSurface). What the engine simulates on a device surface that
// hooks DrvBitBlt or DrvCopyBits (gradients, transparent, alpha and
// parallelogram blits) is drawn into a bitmap of the engine's own and handed
// to the driver through those hooks, so that it reaches the device.
class PAL_API Device {
 public:
  virtual ~Device() = default;
  virtual HDEV hdev() = 0;
};
PAL_API std::unique_ptr<Device> CreateDevice(const DRVFN* functions, ULONG count);

// A clip region: none (DC_TRIVIAL), one rectangle (DC_RECT), or a union of
// rectangles or a filled path (DC_COMPLEX), kept as bands of disjoint
// rectangles.
class PAL_API Clip {
 public:
  virtual ~Clip() = default;
  virtual CLIPOBJ* obj() = 0;
};
PAL_API std::unique_ptr<Clip> CreateClip(const std::vector<RECTL>& rects);
PAL_API std::unique_ptr<Clip> CreateClipFromPath(PATHOBJ* path, FLONG fill_mode);

// A brush: solid, or a pattern surface (copied) with a colour translation
// into the target's format. The engine realizes it through the driver's
// DrvRealizeBrush when the driver asks for it (BRUSHOBJ_pvGetRbrush).
class PAL_API Brush {
 public:
  virtual ~Brush() = default;
  virtual BRUSHOBJ* obj() = 0;
  // How many times the driver's realize call was made.
  virtual int realize_calls() const = 0;
};
PAL_API std::unique_ptr<Brush> CreateSolidBrush(ULONG color);
PAL_API std::unique_ptr<Brush> CreatePatternBrush(SURFOBJ* pattern, SURFOBJ* target, PFN_DrvRealizeBrush realize,
                                                  ULONG hatch = 0);

class PAL_API Xlate {
 public:
  virtual ~Xlate() = default;
  virtual XLATEOBJ* obj() = 0;
};
// From one palette to another (null: the RGB palette of a 24/32 bpp surface).
PAL_API std::unique_ptr<Xlate> CreateXlate(HPALETTE from, HPALETTE to);
// A table translation (XO_TABLE) of source indexes.
PAL_API std::unique_ptr<Xlate> CreateTableXlate(std::vector<ULONG> table);

class PAL_API Xform {
 public:
  virtual ~Xform() = default;
  virtual XFORMOBJ* obj() = 0;
};
PAL_API std::unique_ptr<Xform> CreateXform(const XFORML& matrix);

// A font from a font file (FreeType) at a size in device pixels (em height),
// with a resolution and simulations (FO_SIM_BOLD / FO_SIM_ITALIC), its
// baseline turned counter-clockwise by `escapement` tenths of a degree (its
// glyphs, their advances and the font's transform turn with it; a string of
// it is then not SO_HORIZONTAL).
class PAL_API Font {
 public:
  virtual ~Font() = default;
  virtual FONTOBJ* obj() = 0;
  virtual HGLYPH GlyphOf(char32_t ch) const = 0;
  virtual LONG AdvanceOf(HGLYPH glyph) const = 0;  // device pixels
};
// How one-bit glyphs are fitted to the pixel grid: by the face's own
// instructions, or by FreeType's automatic hinter, which keeps the stems,
// gaps and counters of bold glyphs whole at screen sizes (the screen's bold
// text; there a bold without a bold face is thickened by a pixel that never
// closes a counter). The advances are the face's in both.
enum class GlyphFitting { kFace, kAuto };
PAL_API std::unique_ptr<Font> CreateFont(const std::string& file, LONG em_pixels, ULONG dpi = 300, FLONG sims = 0,
                                         ULONG face_index = 0, LONG escapement = 0,
                                         GlyphFitting fitting = GlyphFitting::kFace);
// A device font of a driver: the FONTOBJ of face `face` (FO_TYPE_DEVICE)
// with the metrics the driver gave for it (DrvQueryFont); its transform maps
// the metrics' em square (fwdUnitsPerEm) to `em_pixels`, turned like a
// font's by `escapement`. The engine has no glyphs of a device font:
// FONTOBJ_cGetGlyphs answers 0 for it.
PAL_API std::unique_ptr<Font> CreateDeviceFont(const IFIMETRICS* ifi, ULONG face, LONG em_pixels, ULONG dpi = 300,
                                               LONG escapement = 0);
// The font file of the system's default sans-serif face.
PAL_API std::string DefaultFontFile();

// A string of glyphs of `font` laid out from a baseline origin by the
// glyphs' advances.
class PAL_API Text {
 public:
  virtual ~Text() = default;
  virtual STROBJ* obj() = 0;
};
PAL_API std::unique_ptr<Text> CreateText(Font& font, std::u16string_view text, POINTL origin);
// A string of glyphs the caller placed (a device font's handles), with its
// background box and the STROBJ's accelerators (SO_HORIZONTAL: on one
// baseline, left to right).
PAL_API std::unique_ptr<Text> CreateGlyphText(const std::vector<GLYPHPOS>& glyphs, std::u16string_view text,
                                              RECTL background, FLONG accel = SO_HORIZONTAL);

// The palette of a surface (null for 24/32 bpp RGB surfaces and for 1 bpp
// surfaces without one, which read as black and white).
PAL_API BOOL SetSurfacePalette(SURFOBJ* pso, HPALETTE palette);
// A pixel value and its colour as 0x00RRGGBB.
PAL_API ULONG GetPixel(SURFOBJ* pso, LONG x, LONG y);
PAL_API ULONG GetPixelRgb(SURFOBJ* pso, LONG x, LONG y);
// Writes the surface as a PNG file (RGB, or RGBA for a 32 bpp surface when
// `alpha`); FALSE with the error of the file system or ERROR_INVALID_PARAMETER.
PAL_API BOOL SaveSurfacePng(SURFOBJ* pso, const std::u16string& path, bool alpha = false);

// Called with the name of every drawing service of the engine ("EngBitBlt",
// ...) as it is entered, so that a host can tell the calls a driver left to
// the engine. One observer per process; null removes it.
using ServiceObserver = void (*)(const char* service, void* context);
PAL_API void SetServiceObserver(ServiceObserver observer, void* context);

}  // namespace pal::ddi
