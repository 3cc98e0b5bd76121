// The current and output papers of a context and the drawing surface that
// follows from them (GDIINFO, and the surface size of GetPDEVAdjustment).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Bridge.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvDeviceData.h"
#include "pal/spooler.h"
#include "pal/strings.h"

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

LONG QdvMicronsToPaperUnits(LONG microns) {
  return static_cast<LONG>(static_cast<float>(microns) * 18432.0f / 25400.0f);
}

namespace {

struct Form {
  std::u16string name;
  LONG width = 0, height = 0;  // tenths of a millimetre
};

bool FormFrom(const FORM_INFO_1W& info, Form* form) {
  form->name = info.pName ? info.pName : u"";
  form->width = info.Size.cx / 100;
  form->height = info.Size.cy / 100;
  return form->width > 0 && form->height > 0;
}

// A spooler form by name (GetFormW) or by 1-based position (EnumFormsW).
bool QdvGetFormSize(HANDLE printer, const WCHAR* name, DWORD position, Form* form) {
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

QdvRecord* QdvFindPaperRecord(QdvContext* context, WORD code) {
  if (!context->device_data) return nullptr;
  WORD kind = 0;
  QdvRecord* record = nullptr;
  DWORD value = code;
  if (QdvLookupItem(false, context->main_file, context->companion_file, 32769, &value, &kind, &record) != kQdvOk)
    return nullptr;
  return record;
}

void Link(QdvPaperInfo* paper, QdvRecord* record) {
  if (paper->record && paper->record != record) QdvFreeRecord(&paper->record, -1);
  paper->record = record;
}

void SetNames(QdvPaperInfo* paper, const std::u16string& form, const char* keyword) {
  std::u16string name = form.substr(0, 31);
  std::memcpy(paper->form_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  std::memset(paper->keyword, 0, sizeof paper->keyword);
  std::strncpy(paper->keyword, keyword ? keyword : "", sizeof paper->keyword - 1);
}

void QdvPaperMarginsByMode(const QdvRecord* record, DWORD mode, QdvSizePair* margins) {
  QdvGetPaperMargins(record, margins);
  if (mode == 1) *margins = QdvSizePair{};
}

void SetArea(QdvPaperInfo* paper, LONG left, LONG top, LONG right, LONG bottom) {
  paper->left = QdvTenthsToPaperUnits(left);
  paper->top = QdvTenthsToPaperUnits(top);
  paper->right = QdvTenthsToPaperUnits(right);
  paper->bottom = QdvTenthsToPaperUnits(bottom);
}

// Shares what the device cannot print between both sides of a size that is
// larger than its largest printable size; the left and top sides get the
// larger half.
void Centre(LONG size, LONG printable, LONG* first, LONG* second) {
  if (*first + *second + printable < size) {
    *first = (size - printable + 1) / 2;
    *second = size - printable - *first;
  }
}

BOOL ApplyPaperMargins(QdvPaperInfo* paper, const QdvRecord* record, LONG fw, LONG fh, DWORD mode) {
  if (!record || record->kind != 10) return FALSE;
  QdvSizePair m{};
  QdvPaperMarginsByMode(record, mode, &m);
  LONG left = m.a[0], top = m.a[1], right = m.b[0], bottom = m.b[1];
  if (mode != 1) {
    Centre(fw, record->links[2].b[0], &left, &right);
    Centre(fh, record->links[2].b[1], &top, &bottom);
  }
  SetArea(paper, left, top, fw - right, fh - bottom);
  return TRUE;
}

BOOL SetupCustomPaper(QdvContext* context, LONG width, LONG height, QdvPaperInfo* paper) {
  QdvRecord* record = QdvFindPaperRecord(context, 262);
  char unit_text[32] = {};
  if (!record || !OemGetDeviceKeyword(context->pdev, "*RMUserPaperUnit:", sizeof unit_text, unit_text)) {
    QdvFreeRecord(&record, -1);
    return FALSE;
  }
  const LONG unit = std::atol(unit_text);
  QdvSizePair m{};
  QdvPaperMarginsByMode(record, ItemOr(context, 383, 3, 2, 0), &m);
  LONG left = m.a[0], top = m.a[1], right = m.b[0], bottom = m.b[1];
  Centre(width, record->links[2].b[0], &left, &right);
  Centre(height, record->links[2].b[1], &top, &bottom);
  if (unit > 1) {
    right += width % unit;
    bottom += height % unit;
  }
  paper->width = QdvTenthsToPaperUnits(width);
  paper->height = QdvTenthsToPaperUnits(height);
  SetArea(paper, left, top, width - right, height - bottom);
  QdvFreeRecord(&record, -1);
  return TRUE;
}

BOOL QdvSetupPaperByFormName(QdvContext* context, const std::u16string& name, QdvPaperInfo* paper) {
  DWORD needed = 0, count = 0;
  if (!context->printer) return FALSE;
  EnumFormsW(context->printer, 1, nullptr, 0, &needed, &count);
  if (!needed) return FALSE;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(context->printer, 1, buffer.data(), needed, &needed, &count)) return FALSE;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!forms[i].pName || lstrcmpiW(forms[i].pName, name.c_str()) != 0) continue;
    return SetupCustomPaper(context, (forms[i].Size.cx + 50) / 100, (forms[i].Size.cy + 50) / 100, paper);
  }
  return FALSE;
}

BOOL QdvSetupPaperBySize(QdvContext* context, LONG width, LONG height, const std::u16string& form, QdvPaperInfo* paper) {
  if (!form.empty() && QdvSetupPaperByFormName(context, form, paper)) return TRUE;
  if (!width || !height) return FALSE;
  return SetupCustomPaper(context, width, height, paper);
}

// A paper record's own size, area and names.
BOOL QdvFillPaperGeometry(QdvContext* context, QdvRecord* record, QdvPaperInfo* paper) {
  if (!record) return FALSE;
  QdvSizePair m{};
  QdvPaperMarginsByMode(record, ItemOr(context, 383, 3, 2, 0), &m);
  const LONG w = record->links[0].a[0], h = record->links[0].a[1];
  paper->width = QdvTenthsToPaperUnits(w);
  paper->height = QdvTenthsToPaperUnits(h);
  SetArea(paper, m.a[0], m.a[1], w - m.b[0], h - m.b[1]);
  Link(paper, record);
  return TRUE;
}

BOOL QdvSetupDefaultPaper(QdvContext* context, QdvPaperInfo* paper) {
  char keyword[64] = {};
  const int code = OemGetDefaultPaperSize(context->pdev, keyword, sizeof keyword);
  QdvRecord* record = QdvFindPaperRecord(context, static_cast<WORD>(code));
  if (!record) return FALSE;
  WCHAR form[32] = {};
  OemGetFormName(context->pdev, keyword, form);
  SetNames(paper, form, keyword);
  paper->fallback = 1;
  return QdvFillPaperGeometry(context, record, paper);
}

BOOL LinkCustomRecord(QdvContext* context, QdvPaperInfo* paper) {
  QdvRecord* record = QdvFindPaperRecord(context, 262);
  if (!record) return QdvSetupDefaultPaper(context, paper);
  Link(paper, record);
  paper->fallback = 0;
  return TRUE;
}

BOOL QdvSetupPaper(QdvContext* context, QdvPaperInfo* paper) {
  Kvpf::COemPDEVUni* pdev = context->pdev;
  const DWORD switches = ItemOr(context, 6, 5, 4, 0);
  const DWORD mode = ItemOr(context, 383, 3, 2, 0);
  Kvpf::CCWPaperUtility utility(pdev ? pdev->Manager() : nullptr);
  const WORD code = utility.GetPaperSizeID();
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
  *paper = QdvPaperInfo{};
  SetNames(paper, form, keyword);

  // The device's own paper, sized by the spooler's form of its name.
  Form f;
  if (code != 0 && code != 256) {
    QdvRecord* record = QdvFindPaperRecord(context, code);
    if (record && QdvGetFormSize(context->printer, form.c_str(), 0, &f)) {
      LONG w = 0, h = 0;
      if (OemGetPaperDimension(pdev, keyword, &w, &h)) {
        paper->width = QdvMicronsToPaperUnits(w);
        paper->height = QdvMicronsToPaperUnits(h);
      } else {
        paper->width = QdvTenthsToPaperUnits(f.width);
        paper->height = QdvTenthsToPaperUnits(f.height);
      }
      if (record->links[0].a[0] == record->links[0].b[0] && ApplyPaperMargins(paper, record, f.width, f.height, mode)) {
        Link(paper, record);
        return TRUE;
      }
    }
    QdvFreeRecord(&record, -1);
  }

  // The settings' own geometry of the paper.
  LONG width = 0, height = 0, a = 0, b = 0, c = 0, d = 0;
  if (OemGetPaperDimension(pdev, keyword, &width, &height) && width && height) {
    paper->width = QdvMicronsToPaperUnits(width);
    paper->height = QdvMicronsToPaperUnits(height);
    if (OemGetImageableArea(pdev, keyword, &a, &b, &c, &d) && a && b && c && d) {
      paper->left = QdvMicronsToPaperUnits(a);
      paper->bottom = QdvMicronsToPaperUnits(b);
      paper->right = QdvMicronsToPaperUnits(c);
      paper->top = QdvMicronsToPaperUnits(d);
      if (std::strncmp(keyword, "KVC", 3) != 0) {
        QdvRecord* record = QdvFindPaperRecord(context, utility.FindPaperSizeIDByDimension(width, height));
        if (record) {
          Link(paper, record);
          return TRUE;
        }
      }
      return LinkCustomRecord(context, paper);
    }
  }

  // A custom size, or the spooler form the settings name.
  if (switches & (0x4 | 0x8)) {
    const LONG w = static_cast<LONG>(ItemOr(context, 10, 1, 4, 0)), h = static_cast<LONG>(ItemOr(context, 9, 1, 4, 0));
    if (w && h && QdvSetupPaperBySize(context, w, h, {}, paper)) return LinkCustomRecord(context, paper);
  }
  if ((switches & 0x10000) && QdvGetFormSize(context->printer, form.c_str(), 0, &f) &&
      QdvSetupPaperBySize(context, f.width, f.height, form, paper))
    return LinkCustomRecord(context, paper);

  // The spooler's form at the position the DEVMODE gives.
  if (!(switches & 0x2)) return QdvSetupDefaultPaper(context, paper);
  const DWORD position = ItemOr(context, 8, 3, 2, 0);
  if (!QdvGetFormSize(context->printer, nullptr, position, &f) || !QdvSetupPaperBySize(context, f.width, f.height, f.name, paper))
    return QdvSetupDefaultPaper(context, paper);
  return LinkCustomRecord(context, paper);
}

bool QdvCustomSizeFits(const QdvRecord* record, const QdvPaperInfo& current) {
  const LONG w = QdvPaperUnitsToTenths(current.width), h = QdvPaperUnitsToTenths(current.height);
  return w >= record->links[0].a[0] && w <= record->links[0].b[0] && h >= record->links[0].a[1] &&
         h <= record->links[0].b[1];
}

BOOL QdvSetupOutputPaper(QdvContext* context, const QdvPaperInfo& current, QdvPaperInfo* output) {
  Kvpf::COemPDEVUni* pdev = context->pdev;
  const DWORD mode = ItemOr(context, 383, 3, 2, 0);
  *output = QdvPaperInfo{};
  if (ItemOr(context, 262, 3, 2, 267) != 267) {
    Kvpf::CCWPaperUtility utility(pdev ? pdev->Manager() : nullptr);
    WORD code = utility.GetOutputPaperSizeID();
    if (code == 256) code = 262;
    QdvRecord* record = QdvFindPaperRecord(context, code);
    char keyword[32] = {};
    LONG w = 0, h = 0;
    if (record && OemGetOutputPaperSize(pdev, keyword) && OemGetOutputPaperDimension(pdev, keyword, &w, &h)) {
      output->width = QdvMicronsToPaperUnits(w);
      output->height = QdvMicronsToPaperUnits(h);
      ApplyPaperMargins(output, record, (w + 50) / 100, (h + 50) / 100, mode);
      WCHAR form[32] = {};
      OemGetFormName(pdev, keyword, form);
      SetNames(output, form, keyword);
      Link(output, record);
      return TRUE;
    }
    QdvFreeRecord(&record, -1);
  }
  for (WORD code : {static_cast<WORD>(current.record ? current.record->id : 262), static_cast<WORD>(262)}) {
    QdvRecord* record = QdvFindPaperRecord(context, code);
    if (!record) continue;
    if (static_cast<SHORT>(record->default_paper) == -1 && code != 262) {
      QdvFreeRecord(&record, -1);
      return QdvSetupDefaultPaper(context, output);
    }
    const bool single = record->links[0].a[0] == record->links[0].b[0] && record->links[0].a[1] == record->links[0].b[1];
    if (single || QdvCustomSizeFits(record, current)) {
      QdvRecord* keep = record;
      *output = current;
      output->record = keep;
      output->fallback = 0;
      return TRUE;
    }
    QdvFreeRecord(&record, -1);
  }
  return QdvSetupDefaultPaper(context, output);
}

struct Surface {
  LONG aw, ah, ox, oy, pw, ph;  // tenths of a millimetre
};

// The form branch: the spooler's form of the paper with the device's
// margins and printable range.
bool FormSurface(QdvContext* context, Surface* s) {
  const QdvPaperInfo& paper = context->current_paper;
  Form f;
  if (!paper.form_name[0] || !paper.record || !QdvGetFormSize(context->printer, paper.form_name, 0, &f)) return false;
  QdvSizePair m{};
  if (QdvGetPaperMargins(paper.record, &m) != kQdvOk) return false;
  LONG left = m.a[0], top = m.a[1];
  const LONG right = m.b[0], bottom = m.b[1];
  const QdvSizePair& range = paper.record->links[2];
  LONG aw = f.width - left - right, ah = f.height - top - bottom;
  if (range.b[0] < aw) {
    aw = range.b[0];
    left = (f.width - range.b[0]) / 2;
  }
  if (range.b[1] < ah) {
    ah = range.b[1];
    top = (f.height - range.b[1]) / 2;
  }
  aw = std::max<LONG>(aw, range.a[0]);
  ah = std::max<LONG>(ah, range.a[1]);
  if (!paper.landscape) {
    // The printable area's distance from the top of the page is the top
    // margin, which is what GDI takes the vertical offset for.
    *s = {aw, ah, left, top, f.width, f.height};
  } else {
    *s = {ah, aw, top, left, f.height, f.width};
  }
  return true;
}

Surface ComputeSurface(QdvContext* context, const WORD* user_margins) {
  const QdvPaperInfo& paper = context->current_paper;
  Surface s{};
  if (!FormSurface(context, &s)) {
    s.pw = QdvPaperUnitsToTenths(paper.width);
    s.ph = QdvPaperUnitsToTenths(paper.height);
    s.aw = QdvPaperUnitsToTenths(paper.right - paper.left);
    s.ah = QdvPaperUnitsToTenths(paper.bottom - paper.top);
    s.ox = (s.pw - s.aw) / 2;
    s.oy = (s.ph - s.ah) / 2;
  }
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

BOOL QdvApplyPaperMargins(QdvPaperInfo* paper, const QdvRecord* record, LONG fw, LONG fh, DWORD mode) {
  return paper ? ApplyPaperMargins(paper, record, fw, fh, mode) : FALSE;
}

BOOL QdvSetupCustomPaper(QdvContext* context, LONG width, LONG height, QdvPaperInfo* paper) {
  return QdvIsValidContext(context) && paper ? SetupCustomPaper(context, width, height, paper) : FALSE;
}

BOOL QdvSetupPapers(QdvContext* context) {
  if (!QdvSetupPaper(context, &context->current_paper)) return FALSE;
  if (!QdvSetupOutputPaper(context, context->current_paper, &context->output_paper)) return FALSE;
  if (ItemOr(context, 7, 3, 2, 1) == 2) {
    QdvPaperInfo& p = context->current_paper;
    const QdvPaperInfo old = p;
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
