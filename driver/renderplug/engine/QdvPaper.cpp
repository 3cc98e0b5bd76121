// The current and output papers of a context and the drawing surface that
// follows from them (GDIINFO, and the surface size of GetPDEVAdjustment).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Qdv.h"
#include "Bridge.h"
#include "OemPDEV.h"
#include "pal/spooler.h"

LONG QdvTenthsToPaperUnits(LONG tenths) {
  return static_cast<LONG>(static_cast<float>(tenths) * 100.0f * 18432.0f / 25400.0f);
}

LONG QdvPaperUnitsToTenths(LONG units) {
  return (static_cast<LONG>(static_cast<float>(units) * 25400.0f / 18432.0f) + 50) / 100;
}

LONG QdvTenthsToPixels(LONG tenths, LONG resolution) {
  LONGLONG product = static_cast<LONGLONG>(tenths) * resolution;
  LONGLONG pixels = product / 254;
  if ((product % 254) * 10 / 254 >= 5) ++pixels;
  return static_cast<LONG>(pixels);
}

namespace {

struct Form {
  std::u16string name;
  LONG width = 0, height = 0;             // tenths of a millimetre
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

bool FormFrom(const FORM_INFO_1W& info, Form* form) {
  form->name = info.pName ? info.pName : u"";
  form->width = info.Size.cx / 100;
  form->height = info.Size.cy / 100;
  form->left = info.ImageableArea.left / 100;
  form->top = info.ImageableArea.top / 100;
  form->right = info.ImageableArea.right / 100;
  form->bottom = info.ImageableArea.bottom / 100;
  return form->width > 0 && form->height > 0;
}

// A spooler form by name (GetFormW) or by 1-based position (EnumFormsW).
bool GetFormSize(HANDLE printer, const WCHAR* name, DWORD position, Form* form) {
  if (!printer) return false;
  DWORD needed = 0, count = 0;
  if (name && *name) {
    std::u16string n = name;
    GetFormW(printer, n.data(), 1, nullptr, 0, &needed);
    if (!needed) return false;
    std::vector<BYTE> buffer(needed);
    if (!GetFormW(printer, n.data(), 1, buffer.data(), needed, &needed)) return false;
    return FormFrom(*reinterpret_cast<FORM_INFO_1W*>(buffer.data()), form);
  }
  if (position == 0) return false;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count) || position > count) return false;
  return FormFrom(reinterpret_cast<FORM_INFO_1W*>(buffer.data())[position - 1], form);
}

DWORD ItemOr(QdvContext* context, WORD item, WORD type, WORD length, DWORD fallback) {
  ULONGLONG v = QdvGetItemValue(context, item, type, length);
  return v == kQdvNoValue ? fallback : static_cast<DWORD>(v);
}

LONG MicronsToPaperUnits(LONG microns) {
  return static_cast<LONG>(static_cast<float>(microns) * 18432.0f / 25400.0f);
}

void SetName(QdvPaperInfo* paper, const std::u16string& form, const char* keyword) {
  std::u16string name = form.substr(0, 31);
  std::memcpy(paper->form_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  std::strncpy(paper->keyword, keyword ? keyword : "", sizeof paper->keyword - 1);
}

// A paper of a spooler form: its size, and its imageable area unless the
// margin mode takes the device margins away.
bool PaperFromForm(QdvContext* context, const Form& form, const char* keyword, QdvPaperInfo* paper) {
  *paper = QdvPaperInfo{};
  SetName(paper, form.name, keyword);
  paper->width = QdvTenthsToPaperUnits(form.width);
  paper->height = QdvTenthsToPaperUnits(form.height);
  const bool whole = ItemOr(context, 383, 3, 2, 0) == 1;
  paper->left = whole ? 0 : QdvTenthsToPaperUnits(form.left);
  paper->top = whole ? 0 : QdvTenthsToPaperUnits(form.top);
  paper->right = whole ? paper->width : QdvTenthsToPaperUnits(form.right);
  paper->bottom = whole ? paper->height : QdvTenthsToPaperUnits(form.bottom);
  return true;
}

// The paper the application draws on. The device data's paper records are
// not read yet, so the paper comes from the settings' own geometry (the
// PaperSize option's dimension and imageable area), else from the user's
// custom size or the spooler form the job names, else from the form at the
// DEVMODE's paper position.
bool SetupCurrentPaper(QdvContext* context, QdvPaperInfo* paper) {
  Kvpf::COemPDEVUni* pdev = context->pdev;
  const DWORD switches = ItemOr(context, 6, 5, 4, 0);
  char keyword[32] = {};
  WCHAR form_name[32] = {};
  OemGetPaperSize(pdev, keyword);
  OemGetFormName(pdev, keyword, form_name);
  std::u16string form = form_name;
  if (form.empty() && (switches & 0x10000)) {
    WORD type = 6, length = 8;
    const WCHAR* text = nullptr;
    if (QdvGetItem(19, context, &type, &length, &text) == 0 && text) form = std::u16string(text).substr(0, 31);
  }
  LONG width = 0, height = 0, a = 0, b = 0, c = 0, d = 0;
  if (OemGetPaperDimension(pdev, keyword, &width, &height) && width && height &&
      OemGetImageableArea(pdev, keyword, &a, &b, &c, &d) && a && b && c && d) {
    *paper = QdvPaperInfo{};
    SetName(paper, form, keyword);
    paper->width = MicronsToPaperUnits(width);
    paper->height = MicronsToPaperUnits(height);
    paper->left = MicronsToPaperUnits(a);
    paper->bottom = MicronsToPaperUnits(b);
    paper->right = MicronsToPaperUnits(c);
    paper->top = MicronsToPaperUnits(d);
    return true;
  }
  Form f;
  if ((switches & (0x4 | 0x8))) {
    const LONG w = static_cast<LONG>(ItemOr(context, 10, 1, 4, 0)), h = static_cast<LONG>(ItemOr(context, 9, 1, 4, 0));
    if (w && h) {
      f.name = form;
      f.width = f.right = w;
      f.height = f.bottom = h;
      return PaperFromForm(context, f, keyword, paper);
    }
  }
  if ((switches & 0x10000) && GetFormSize(context->printer, form.c_str(), 0, &f))
    return PaperFromForm(context, f, keyword, paper);
  const DEVMODEW* devmode = pdev ? pdev->PublicDevmode() : nullptr;
  if (devmode && (devmode->dmFields & DM_FORMNAME) && devmode->dmFormName[0] &&
      GetFormSize(context->printer, devmode->dmFormName, 0, &f))
    return PaperFromForm(context, f, keyword, paper);
  DWORD position = (switches & 0x2) ? ItemOr(context, 8, 3, 2, 0) : 0;
  if (!position && devmode && devmode->dmPaperSize > 0) position = static_cast<DWORD>(devmode->dmPaperSize);
  if (GetFormSize(context->printer, nullptr, position, &f)) return PaperFromForm(context, f, keyword, paper);
  return false;
}

}  // namespace

namespace {

struct Surface {
  LONG aw, ah, ox, oy, pw, ph;  // tenths of a millimetre
};

Surface ComputeSurface(QdvContext* context, const WORD* user_margins) {
  const QdvPaperInfo& paper = context->current_paper;
  Surface s{};
  s.pw = QdvPaperUnitsToTenths(paper.width);
  s.ph = QdvPaperUnitsToTenths(paper.height);
  s.aw = QdvPaperUnitsToTenths(paper.right - paper.left);
  s.ah = QdvPaperUnitsToTenths(paper.bottom - paper.top);
  s.ox = (s.pw - s.aw) / 2;
  s.oy = (s.ph - s.ah) / 2;
  if (ItemOr(context, 383, 3, 2, 0) == 1 || ItemOr(context, 473, 8, 1, 0) != 0) {
    s.aw = s.pw;
    s.ah = s.ph;
    s.ox = s.oy = 0;
  }
  if (ItemOr(context, 387, 3, 2, 0) == 1 && user_margins) {
    const LONG left = user_margins[0], right = user_margins[1], top = user_margins[2], bottom = user_margins[3];
    if (ItemOr(context, 7, 3, 2, 1) == 1) {
      s.ox = left;
      s.oy = top;
      s.aw = s.pw - right - left;
      s.ah = s.ph - bottom - top;
    } else {
      s.ox = bottom;
      s.oy = left;
      s.aw = s.pw - top - bottom;
      s.ah = s.ph - right - left;
    }
  }
  return s;
}

LONG RoundedDiv(LONG n, LONG d) { return d ? (n * 2 + d) / (2 * d) : 0; }

}  // namespace

BOOL QdvSetupPapers(QdvContext* context) {
  if (!SetupCurrentPaper(context, &context->current_paper)) return FALSE;
  // The output paper is the current paper until the device data's paper
  // records can say otherwise.
  context->output_paper = context->current_paper;
  if (ItemOr(context, 7, 3, 2, 1) == 2) {
    QdvPaperInfo& p = context->current_paper;
    QdvPaperInfo old = p;
    p.left = old.top;
    p.top = old.width - old.right;
    p.right = old.bottom;
    p.bottom = old.width - old.left;
    p.width = old.height;
    p.height = old.width;
    p.landscape = 1;
  }
  return TRUE;
}

BOOL QdvFillGdiInfo(QdvContext* context, const WORD* user_margins, ULONG size, GDIINFO* gdi) {
  if (!QdvIsValidContext(context) || !gdi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONG r = static_cast<LONG>(ItemOr(context, 20, 2, 2, 600));
  Surface s = ComputeSurface(context, user_margins);
  LONG scale = 100;
  if (ItemOr(context, 6, 5, 4, 0) & 0x10) scale = static_cast<LONG>(ItemOr(context, 11, 2, 2, 100));
  const bool colour = ItemOr(context, 15, 3, 2, 0) == 2;
  GDIINFO info{};
  info.ulVersion = 0x400;
  info.ulTechnology = 2;
  info.ulHorzSize = static_cast<ULONG>(RoundedDiv(s.aw * 10, scale));
  info.ulVertSize = static_cast<ULONG>(RoundedDiv(s.ah * 10, scale));
  info.ulHorzRes = static_cast<ULONG>(QdvTenthsToPixels(s.aw, r));
  info.ulVertRes = static_cast<ULONG>(QdvTenthsToPixels(s.ah, r));
  info.cBitsPixel = colour ? 24 : 1;
  info.cPlanes = 1;
  info.ulNumColors = colour ? (ItemOr(context, 464, 8, 1, 0) == 1 ? 0xFFFFFF : 16) : 2;
  info.flRaster = 0;
  info.ulLogPixelsX = info.ulLogPixelsY = context->effective_resolution;
  info.flTextCaps = 0x19F7;
  info.ulAspectX = info.ulAspectY = static_cast<ULONG>(r);
  info.ulAspectXY = static_cast<ULONG>(r * 1414 / 1000);
  info.xStyleStep = info.yStyleStep = 1;
  info.denStyleStep = r / 25;
  info.ptlPhysOffset = {QdvTenthsToPixels(s.ox, r), QdvTenthsToPixels(s.oy, r)};
  info.szlPhysSize = {QdvTenthsToPixels(s.pw, r), QdvTenthsToPixels(s.ph, r)};
  info.ciDevice.Red = {6380, 3350, 0};
  info.ciDevice.Green = {2345, 6075, 0};
  info.ciDevice.Blue = {1410, 932, 0};
  info.ciDevice.Cyan = {2000, 2450, 0};
  info.ciDevice.Magenta = {5210, 2100, 0};
  info.ciDevice.Yellow = {4750, 5100, 0};
  info.ciDevice.AlignmentWhite = {3127, 3290, 0};
  info.ciDevice.RedGamma = info.ciDevice.GreenGamma = info.ciDevice.BlueGamma = 12500;
  info.ciDevice.MagentaInCyanDye = 585;
  info.ciDevice.YellowInCyanDye = 120;
  info.ciDevice.MagentaInYellowDye = 10000;
  info.ulPrimaryOrder = 0;
  info.ulHTPatternSize = r >= 2400 ? 15 : r >= 1800 ? 13 : r >= 1200 ? 11 : r >= 900 ? 9 : r >= 400 ? 7 : r >= 180 ? 5 : 3;
  info.ulHTOutputFormat = colour && ItemOr(context, 270, 8, 1, 0) != 1 ? 2 : 0;
  info.flHTFlags = 2;
  std::memcpy(gdi, &info, std::min<ULONG>(size, sizeof info));
  return TRUE;
}

QdvContext* QdvNewSurfaceContext(HANDLE engine, HANDLE printer, Kvpf::COemPDEVUni* pdev);

BOOL QdvGetSurfaceSize(HANDLE engine, HANDLE printer, Kvpf::COemPDEVUni* pdev, LONG* width, LONG* height,
                       LONG* paper) {
  QdvContext* context = QdvNewSurfaceContext(engine, printer, pdev);
  if (!context) return FALSE;
  WORD margins[4] = {};
  bool have_margins = pdev && pdev->GetUserMargins(margins);
  const LONG r = static_cast<LONG>(ItemOr(context, 20, 2, 2, 600));
  Surface s = ComputeSurface(context, have_margins ? margins : nullptr);
  if (width) *width = QdvTenthsToPixels(s.aw, r);
  if (height) *height = QdvTenthsToPixels(s.ah, r);
  if (paper) {
    paper[0] = QdvTenthsToPixels(s.pw, r);
    paper[1] = QdvTenthsToPixels(s.ph, r);
  }
  QdvFreeContext(context);
  return TRUE;
}
