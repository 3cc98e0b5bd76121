// The page layout record and the placement of logical pages on sheets.
//
// Placement frame: a logical page is drawn in device pixels with y down and
// its origin at the page's printable corner (the GDI surface). The placement
// first puts it into its cell in device pixels of the sheet (y down, origin
// at the sheet's corner), then expresses that in points with y up from the
// sheet's bottom edge, the printer's page space. Rows of the grid are counted
// from the bottom of the sheet; a turned page is given a quarter turn so that
// its top faces the sheet's left edge.
#include "QdvLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Bridge.h"
#include "OemPDEV.h"
#include "QdvDeviceData.h"
#include "QdvImageSteps.h"
#include "QdvPage.h"
#include "QdvSheet.h"

namespace {

constexpr ULONGLONG kMissing = kQdvNoValue;

// An item, or `fallback` when the model has none.
DWORD ItemOr(QdvContext* c, WORD item, WORD type, DWORD fallback) {
  // The length asked for follows the type: one byte for type 8, two for types 2 and 3, four for
  // the others.
  const WORD length = type == 8 ? 1 : type == 2 || type == 3 ? 2 : 4;
  ULONGLONG v = QdvGetItemValue(c, item, type, length);
  return v == kMissing ? fallback : static_cast<DWORD>(v);
}

// Clamped rather than cut to sixteen bits, so a negative size becomes 0 and not a huge one.
WORD Tenths(LONG units) { return static_cast<WORD>(std::clamp<LONG>(QdvPaperUnitsToTenths(units), 0, 0xFFFF)); }

bool FeatureIs(QdvContext* c, const char* feature, const char* option) {
  char value[256] = {};
  // No device or no such feature counts as a mismatch, not as an error.
  if (!c->pdev || !OemGetFeatureValue(c->pdev, feature, sizeof value, value)) return false;
  return std::strcmp(value, option) == 0;
}

// Fills a geometry from a paper of the context: sizes, printable area and
// the placement margins around it.
void GeometryOf(const QdvPaperInfo& paper, QdvPaperGeometry* g) {
  std::memset(g, 0, sizeof *g);
  // 256 marks a paper without a record; QdvReadPageGeometry tests for it before it makes a whole
  // paper printable.
  g->id = paper.record ? paper.record->id : 256;
  g->width = Tenths(paper.width);
  g->height = Tenths(paper.height);
  g->printable_width = Tenths(paper.right - paper.left);
  g->printable_height = Tenths(paper.bottom - paper.top);
  g->printable_width = std::min(g->printable_width, g->width);
  g->printable_height = std::min(g->printable_height, g->height);
  // The printable area is centred, wherever its left and top edges were. Width 2100 with 2015
  // printable leaves 85, and (85 + 1) / 2 = 43 goes to the left; SetMargins gives the right side
  // the remaining 42. The limits just above keep the difference from going negative.
  g->offset_x = static_cast<WORD>((g->width - g->printable_width + 1) / 2);
  g->offset_y = static_cast<WORD>((g->height - g->printable_height + 1) / 2);
}

// The far margins take what the offset and the printable size leave, so the three add up to the
// paper exactly despite the rounding. It has to run again after a change to the offsets or sizes.
void SetMargins(QdvPaperGeometry* g) {
  g->margin_left = g->offset_x;
  g->margin_right = static_cast<WORD>(g->width - g->offset_x - g->printable_width);
  g->margin_top = g->offset_y;
  g->margin_bottom = static_cast<WORD>(g->height - g->offset_y - g->printable_height);
}

// A turned paper's geometry as the paper stands upright.
QdvPaperGeometry Upright(QdvPaperGeometry g) {
  // The margins are derived anew from the exchanged offsets, so margins the user set are not
  // carried over.
  std::swap(g.width, g.height);
  std::swap(g.printable_width, g.printable_height);
  std::swap(g.offset_x, g.offset_y);
  SetMargins(&g);
  return g;
}

struct Grid {
  WORD columns, rows;
};

// Grids that are not square are made for an upright sheet, with columns named first: 8 pages are 2
// columns by 4 rows. A number not listed gives a single cell.
Grid GridOf(WORD pages_per_sheet) {
  switch (pages_per_sheet) {
    case 2: return {1, 2};
    case 4: return {2, 2};
    case 8: return {2, 4};
    case 9: return {3, 3};
    case 16: return {4, 4};
    case 32: return {4, 8};
    default: return {1, 1};
  }
}

bool IsPagesPerSheet(DWORD v) { return v == 1 || v == 2 || v == 4 || v == 8 || v == 9 || v == 16 || v == 32; }

// A creep size clamped to its feature's range; the range is left alone when
// the description has none.
WORD ClampToFeature(QdvContext* c, const char* feature, DWORD value) {
  LONG low = 0, high = 0;
  // std::clamp requires low not to exceed high, so a reversed range is ignored.
  if (QdvGetFeatureRange(c->pdev, feature, &low, &high) && low <= high)
    value = static_cast<DWORD>(std::clamp<LONG>(static_cast<LONG>(value), low, high));
  return static_cast<WORD>(value);
}

}  // namespace

// The context's page_layout storage is viewed as the record, so a write through the result changes
// the layout for later readers.
QdvPageLayout* QdvLayout(QdvContext* context) { return reinterpret_cast<QdvPageLayout*>(context->page_layout); }

// ---- matrices ----

int QdvMatrixProduct(float* out, const float* a, const float* b) {
  if (!out || !a || !b) return -1;
  // A matrix is six floats acting on row vectors: x' = x*m[0] + y*m[2] + m[4] and y' = x*m[1] +
  // y*m[3] + m[5]. The product applies `a` first, then `b`. It is complete in `r` before the copy,
  // so `out` may be `a` or `b`, as QdvMatrixMultiply needs.
  const float r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                      a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                      a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  std::memcpy(out, r, sizeof r);
  return 0;
}

int QdvMatrixMultiply(float* a, const float* b) { return QdvMatrixProduct(a, a, b); }

int QdvMatrixIdentity(float* m) {
  if (!m) return -1;
  const float id[6] = {1, 0, 0, 1, 0, 0};
  std::memcpy(m, id, sizeof id);
  return 0;
}

int QdvMatrixScale(float* m, float sx, float sy) {
  if (!m) return -1;
  // Only the linear part is scaled; the translation in m[4] and m[5] stays as it is.
  m[0] *= sx;
  m[2] *= sx;
  m[1] *= sy;
  m[3] *= sy;
  return 0;
}

int QdvMatrixTranslate(float* m, float tx, float ty) {
  if (!m) return -1;
  // The shift acts before the matrix, so it is measured in input coordinates and passes through
  // the scale and turn: under a scale of 2, tx = 10 moves the result by 20.
  m[4] += tx * m[0] + ty * m[2];
  m[5] += tx * m[1] + ty * m[3];
  return 0;
}

int QdvMatrixFlipY(float* m) {
  if (!m) return -1;
  // Reverses the y input ahead of the matrix, which is why the translation keeps its sign.
  m[2] = -m[2];
  m[3] = -m[3];
  return 0;
}

int QdvMatrixQuarterTurn(float* m, const float* point) {
  if (!m || !point) return -1;
  const float turn[6] = {0, 1, -1, 0, point[0], -point[1]};
  return QdvMatrixMultiply(m, turn);
}

int QdvMatrixQuarterTurnBack(float* m, const float* point) {
  if (!m || !point) return -1;
  const float turn[6] = {0, -1, 1, 0, -point[1], point[0]};
  return QdvMatrixMultiply(m, turn);
}

float QdvToDevice(const QdvPageLayout* layout, float value, int axis) {
  const WORD r = axis == 0 ? layout->resolution_x : layout->resolution_y;
  // Sizes are in tenths of a millimetre, 254 to the inch: 2100 at 600 dpi is about 4960.6 pixels.
  // A resolution of 0 leaves the value unscaled.
  return r == 0 ? value : value * static_cast<float>(r) / 254.0f;
}

LONG QdvToDeviceInt(const QdvPageLayout* layout, LONG value, int axis) {
  const WORD r = axis == 0 ? layout->resolution_x : layout->resolution_y;
  // Multiplying before dividing loses only the final fraction: 2100 at 600 dpi gives 4960.
  return r == 0 ? value : value * r / 254;
}

// ---- filling the record ----

int QdvReadPageGeometry(QdvContext* context, const DEVMODEW*, QdvPaperGeometry* g, DWORD* orientation,
                        DWORD* output_follows) {
  if (!context || !g || !orientation) return -1;
  const QdvPaperInfo& paper = context->current_paper;
  // The context keeps a landscape paper already turned: its sizes are those
  // of the page as drawn.
  GeometryOf(paper, g);
  *orientation = paper.landscape ? 1 : 0;
  // The item overrides the orientation of the paper. A value other than 1 or 2 fails the call with
  // the sizes already written but the margins not yet set.
  switch (ItemOr(context, 7, 3, paper.landscape ? 2 : 1)) {
    case 1: *orientation = 0; break;
    case 2: *orientation = 1; break;
    default: return -1;
  }
  // Done before SetMargins, so that the margins of a fully printable paper become 0 as well.
  if (g->id != 256 && QdvJob(context)->item383_switch) {
    g->offset_x = g->offset_y = 0;
    g->printable_width = g->width;
    g->printable_height = g->height;
  }
  SetMargins(g);
  if (QdvJob(context)->item387_switch && (context->margins[0] | context->margins[1] | context->margins[2] | context->margins[3])) {
    const WORD* m = context->margins;  // left, right, top, bottom
    // The user's margins replace only the margin fields, while offsets and printable size go on
    // describing the device. A pair that would leave no width or no height makes all four be
    // ignored.
    if (m[0] + m[1] < g->width && m[2] + m[3] < g->height) {
      g->margin_left = m[0];
      g->margin_right = m[1];
      g->margin_top = m[2];
      g->margin_bottom = m[3];
    }
  }
  // With this set, QdvRefreshPageGeometry may read the output paper again and
  // QdvDetectLayoutChange does not overwrite the sheet with the page's paper.
  if (output_follows) *output_follows = paper.record && paper.record->default_paper == 0xFFFF;
  return 0;
}

int QdvReadOutputGeometry(QdvContext* context, const DEVMODEW*, QdvPaperGeometry* g) {
  if (!context || !g) return -1;
  const QdvPaperInfo& paper = context->output_paper;
  GeometryOf(paper, g);
  SetMargins(g);
  g->in_range = 1;
  const QdvRecord* record = paper.record;
  // The size is checked only when the record's width limits differ and the main file's level is at
  // least 512; otherwise in_range stays 1. A size equal to a limit is in range.
  if (record && record->links[0].a[0] != record->links[0].b[0] && context->main_file &&
      context->main_file->level >= 512) {
    g->in_range = g->width >= record->links[0].a[0] && g->width <= record->links[0].b[0] &&
                  g->height >= record->links[0].a[1] && g->height <= record->links[0].b[1];
  }
  return 0;
}

// Besides choosing the source, this changes the job record: it remembers the source of page 0 and
// switches the inserter off once its cover is done. The result therefore depends on QdvPageNumber
// and on the calls before.
int QdvSelectPaperSource(QdvContext* context, const DEVMODEW*, WORD* source) {
  if (!context || !source) return -1;
  QdvJobRecord* r = QdvJob(context);
  DWORD b;
  // In both branches inserter mode 1 survives only when the source comes from item 265; taking it
  // from item 13 turns the mode off.
  if (ItemOr(context, 457, 2, 0) != 2) {
    b = ItemOr(context, 13, 2, 0);
    if (b == 15) b = ItemOr(context, 265, 2, 0);
    else if (r->inserter_mode == 1) r->inserter_mode = 0;
  } else {
    b = ItemOr(context, 265, 2, 0);
    if (b == 258) {
      b = ItemOr(context, 13, 2, 0);
      if (r->inserter_mode == 1) r->inserter_mode = 0;
    }
  }
  const DWORD page = QdvPageNumber(context);
  if (page == 0) {
    r->first_page_source = static_cast<WORD>(b);
    // A cover from the inserter that cannot be printed on both sides is a
    // sheet of its own.
    if (r->inserter_mode == 1) r->cover = QdvIsDuplexAllowedForPaper(context, nullptr, r->inserter_tray) ? 0 : 1;
  }
  // One sheet holds several pages here, so the later pages keep the source found for page 0.
  if (r->booklet || QdvLayout(context)->pages_per_sheet > 1) b = r->first_page_source;
  if (r->inserter_mode == 1 && !r->booklet) {
    // In a two-sided job page 1 is the back of the cover and comes from the inserter too, unless
    // the cover is a sheet of its own. The next page clears inserter_mode, which ends the cover
    // for the rest of the job.
    const bool cover_sheet = page == 0 || (r->duplex == 2 && page == 1 && !r->cover);
    if (cover_sheet) b = r->inserter_tray;
    else r->inserter_mode = 0;
  }
  *source = static_cast<WORD>(b);
  return 0;
}

// A bad value makes the result -1 but does not stop the reading, so the later fields are still
// filled. The order inside counts: the pages per sheet must be known before the grid, `turned` and
// booklet_nup are derived.
int QdvReadLayoutSettings(QdvPageLayout* L, QdvContext* c, QdvJobRecord* r, const DEVMODEW*, const void*) {
  if (!L || !c || !r) return -1;
  const bool poster = r->poster != 0, booklet = r->booklet != 0;
  int result = 0;
  auto fail = [&] { result = -1; };

  const DWORD binding_mode = ItemOr(c, 437, 8, 0);
  if (binding_mode > 3) fail();
  L->binding_mode = static_cast<BYTE>(binding_mode);

  switch (ItemOr(c, 16, 2, 1)) {
    case 1: L->duplex_code = 0; break;
    case 2: L->duplex_code = 2; break;
    case 3: L->duplex_code = 1; break;
    default: fail();
  }
  // Posters, booklets and jobs of type 3 are laid out as one-sided whatever item 16 says.
  if (poster || booklet || r->job_type == 3) L->duplex_code = 0;

  switch (ItemOr(c, 267, 2, 0)) {
    case 0: L->binding_edge = 0; break;
    case 1: case 3: L->binding_edge = 1; break;
    case 2: case 7: L->binding_edge = 2; break;
    case 5: case 6: L->binding_edge = 3; break;
    case 4: case 8: L->binding_edge = 4; break;
    default: fail();
  }
  if (poster || booklet) L->binding_edge = 0;
  if (r->job_type == 3) {
    char value[32] = {};
    if (c->pdev && OemGetDeviceKeyword(c->pdev, "*CapSupport_CONST_BOXPRINT:", sizeof value, value) &&
        std::strcmp(value, "True") == 0)
      L->binding_edge = 0;
  }
  // Index 0 is the margin of the front side, index 1 that of the back, as QdvLogicalPagePlacement
  // reads them.
  L->binding_margin[0] = L->binding_edge ? static_cast<WORD>(ItemOr(c, 268, 2, 0)) : 0;
  L->binding_margin[1] = L->binding_edge ? static_cast<WORD>(ItemOr(c, 269, 2, 0)) : 0;

  // Zoom is in percent and scale in hundredths of a percent, so both ranges run from a quarter to
  // four times. A switch that is off forces the neutral 100 or 10000, whatever its item holds.
  L->zoom_switch = ItemOr(c, 1281, 1, 0) != 0;
  L->zoom = L->zoom_switch ? static_cast<WORD>(ItemOr(c, 263, 2, 100)) : 100;
  if (L->zoom < 25 || L->zoom > 400) fail();
  L->scale_switch = ItemOr(c, 29243, 1, 0) != 0;
  L->scale_x = L->scale_switch ? static_cast<WORD>(ItemOr(c, 29244, 2, 10000)) : 10000;
  L->scale_y = L->scale_switch ? static_cast<WORD>(ItemOr(c, 29245, 2, 10000)) : 10000;
  if (L->scale_x < 2500 || L->scale_x > 40000 || L->scale_y < 2500 || L->scale_y > 40000) fail();
  L->item1283_switch = !L->zoom_switch && !L->scale_switch && ItemOr(c, 1283, 1, 0) != 0;

  const DWORD order = ItemOr(c, 264, 2, 0);
  if (order > 6) fail();
  L->page_order = poster ? 0 : order;
  // A model without the item answers 0: one page a sheet.
  DWORD nup = ItemOr(c, 295, 2, 1);
  if (nup == 0) nup = 1;
  if (!IsPagesPerSheet(nup)) fail();
  // An unsupported number fails the call and still falls back to 1, so the grid made from it stays
  // usable.
  L->pages_per_sheet = poster || !IsPagesPerSheet(nup) ? 1 : static_cast<WORD>(nup);
  // Pages that share a sheet are fitted to their cells. A zoom left on would replace that fit and
  // a scale would multiply it, so both are dropped.
  if (L->pages_per_sheet > 1) {
    L->zoom_switch = 0;
    L->zoom = 100;
    L->scale_switch = 0;
    L->scale_x = L->scale_y = 10000;
  }
  L->rotated_grid = L->pages_per_sheet == 2 || L->pages_per_sheet == 8 || L->pages_per_sheet == 32;
  const Grid grid = GridOf(L->pages_per_sheet);
  L->columns = grid.columns;
  L->rows = grid.rows;
  DWORD orientation_item = ItemOr(c, 294, 2, 0);
  if (orientation_item == 0) orientation_item = ItemOr(c, 7, 3, 1);
  if (orientation_item != 1 && orientation_item != 2) fail();
  L->landscape = orientation_item == 2;
  // A page is turned when exactly one of the two is set: two portrait pages on a sheet are turned,
  // two landscape pages are not, and a single landscape page is.
  L->turned = L->landscape ^ L->rotated_grid;
  const LONG resolution = static_cast<LONG>(ItemOr(c, 20, 2, 600));
  L->resolution_x = L->resolution_y = static_cast<WORD>(resolution > 0 ? resolution : 600);

  // Cleared for each job, so one without a booklet keeps nothing of earlier settings.
  L->creep_switch = L->booklet_nup = L->item1291_switch = L->item1292_switch = 0;
  L->item324 = 0;
  L->booklet_binding_kind = 0;
  L->creep_size = L->creep_margin = 0;
  if (booklet) {
    L->booklet_nup = L->pages_per_sheet > 1;
    L->item1291_switch = ItemOr(c, 1291, 1, 0) != 0;
    if (L->item1291_switch) L->item324 = static_cast<WORD>(ItemOr(c, 324, 2, 0));
    const DWORD kind = ItemOr(c, 322, 8, 0);
    if (kind > 1) fail();
    L->booklet_binding_kind = kind == 1 ? 2 : 1;
    L->creep_switch = ItemOr(c, 1363, 1, 0) != 0;
    L->item1292_switch = (L->item1291_switch || L->creep_switch) && ItemOr(c, 1292, 1, 0) != 0;
    // The creep size is brought into the range of its feature, whereas a creep margin outside its
    // range is stored as it is and fails the call.
    if (L->creep_switch) {
      switch (ItemOr(c, 480, 8, 0)) {
        case 0: L->creep_size = ClampToFeature(c, "NormalPaperCreepSize", ItemOr(c, 4370, 2, 0)); break;
        case 1: L->creep_size = ClampToFeature(c, "ThickPaperCreepSize", ItemOr(c, 4371, 2, 0)); break;
        default: L->creep_size = ClampToFeature(c, "CreepSize", ItemOr(c, 481, 2, 0)); break;
      }
    }
    if (L->item1292_switch) {
      const DWORD margin = ItemOr(c, 482, 2, 0);
      LONG low = 0, high = 0;
      if (QdvGetFeatureRange(c->pdev, "CreepMarginSize", &low, &high) &&
          (static_cast<LONG>(margin) < low || static_cast<LONG>(margin) > high))
        fail();
      L->creep_margin = static_cast<WORD>(margin);
    }
  }
  L->poster_columns = L->poster_rows = 1;
  if (poster) {
    if (r->poster_columns < 1 || r->poster_columns > 4 || r->poster_rows < 1 || r->poster_rows > 4) fail();
    L->poster_columns = r->poster_columns;
    L->poster_rows = r->poster_rows;
  }
  const DWORD alignment = ItemOr(c, 382, 2, 0);
  // An alignment above 4 becomes 0 without failing. QdvSideAlignment and the placement index
  // tables with this value, so it must stay within 0 to 4.
  L->cell_alignment = poster || alignment > 4 ? 0 : alignment;
  L->item387_switch = r->item387_switch;
  L->imageable_area_switch = FeatureIs(c, "ImageableAreaSetting", "On");
  const DWORD mode459 = ItemOr(c, 459, 8, 0);
  L->item459_mode = mode459 == 1 || mode459 == 2 ? mode459 : 0;
  // The cast to SHORT gives the offset its sign, so 0xFFF6 is -10. Outside mode 1 both offsets are
  // 0.
  L->item460 = L->item459_mode == 1 ? static_cast<SHORT>(ItemOr(c, 460, 2, 0)) : 0;
  L->item461 = L->item459_mode == 1 ? static_cast<SHORT>(ItemOr(c, 461, 2, 0)) : 0;
  return result;
}

// The code follows the page's orientation, or `turned` when the sheet holds several pages: 1 for a
// portrait page, 3 for a landscape one. With `refresh` false a booklet or N-up job keeps the code
// the caller passed in.
int QdvTurnCode(const QdvJobRecord* r, const QdvPageLayout* L, DWORD* turn_code, bool refresh) {
  if (!r || !L || !turn_code) return 0;
  DWORD code = 0;
  if (r->booklet) {
    if (!refresh) return 0;
    const DWORD a = L->booklet_nup ? L->turned : L->orientation;
    if (L->booklet_binding_kind == 1 && a <= 1) code = a == 0 ? 3 : 2;
    else if (L->booklet_binding_kind == 2 && a <= 1) code = a == 0 ? 4 : 1;
    *turn_code = code;
    return 0;
  }
  DWORD a;
  if (L->pages_per_sheet < 2) {
    // A poster two sheets wide and one high exchanges the usual codes: 3 for portrait, 1 for
    // landscape.
    if (r->poster && L->poster_columns == 2 && L->poster_rows == 1) {
      *turn_code = L->orientation == 0 ? 3 : L->orientation == 1 ? 1 : 0;
      return 0;
    }
    a = L->orientation;
  } else {
    if (!refresh) return 0;
    a = L->turned;
  }
  *turn_code = a == 0 ? 1 : a == 1 ? 3 : 0;
  return 0;
}

DWORD QdvBackSideTurnCode(const QdvPageLayout* L, DWORD code) {
  const DWORD a = L->pages_per_sheet == 1 ? L->orientation : L->landscape;
  // These are the binding modes in which QdvLogicalPagePlacement gives a page a half turn. The
  // codes then change places within the pairs 1 and 2, 3 and 4; code 0 stays.
  const bool exchange = L->binding_mode == 3 || (a == 0 && L->binding_mode == 2) || (a == 1 && L->binding_mode == 1);
  if (!exchange) return code;
  switch (code) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return code;
  }
}

int QdvSetupPageLayout(QdvContext* context) {
  if (!context) return -1;
  QdvJobRecord* r = QdvJob(context);
  QdvPageLayout* L = QdvLayout(context);
  const LONG resolution = static_cast<LONG>(ItemOr(context, 20, 2, 600));
  L->resolution_x = L->resolution_y = static_cast<WORD>(resolution > 0 ? resolution : 600);
  // The readers below all run even after one has failed, so the record is filled as far as
  // possible before -1 is returned.
  int result = 0;
  DWORD follows = 0;
  if (QdvReadPageGeometry(context, nullptr, &L->current, &L->orientation, &follows) != 0) result = -1;
  if (QdvReadOutputGeometry(context, nullptr, &L->output) != 0) result = -1;
  if (QdvSelectPaperSource(context, nullptr, &L->paper_source) != 0) result = -1;
  if (QdvReadLayoutSettings(L, context, r, nullptr, nullptr) != 0) result = -1;
  QdvSheetCount(context) = 0;
  QdvPageNumber(context) = 0;
  QdvLogicalPagesWritten(context) = 0;
  QdvLogicalPagesOnSide(context) = 0;
  QdvSideIndex(context) = 0;
  QdvFirstStoredPage(context) = 0;
  QdvStoredPageCount(context) = 0;
  QdvImpositionFlag(context) = 0;
  QdvBindingKindWord(context) = 0;
  QdvPageTurnValue(context) = 0;
  // The serial names the page to come, so it starts at 1; QdvJobInfoFillJobEnd takes one off to
  // get the pages done.
  QdvPhysicalSerial(context) = 1;
  DWORD turn = 0;
  // Needs the orientation from the page geometry and the booklet and N-up fields from the
  // settings, so it follows both. The back's code is then derived from the front's.
  QdvTurnCode(r, L, &turn, true);
  QdvTurnCodeWord(context) = turn;
  QdvBackTurnCodeWord(context) = QdvBackSideTurnCode(L, turn);
  return result;
}

int QdvRefreshPageGeometry(QdvContext* context) {
  if (!context) return -1;
  QdvPageLayout* L = QdvLayout(context);
  DWORD follows = 0;
  if (QdvReadPageGeometry(context, nullptr, &L->current, &L->orientation, &follows) != 0) return -1;
  // The sheet is read again only when it follows the page's paper and item262_switch is set;
  // otherwise it stays as it was.
  if (follows && QdvJob(context)->item262_switch && QdvReadOutputGeometry(context, nullptr, &L->output) != 0)
    return -1;
  return 0;
}

// Brings the source, sheet and duplex kind in line with the present page and reports what changed.
// `changed` is set together with either of the other two flags.
int QdvDetectLayoutChange(QdvContext* context, DWORD* changed, DWORD* source_changed, DWORD* duplex_changed) {
  if (!context || !changed || !source_changed || !duplex_changed) return -1;
  *changed = *source_changed = *duplex_changed = 0;
  QdvJobRecord* r = QdvJob(context);
  QdvPageLayout* L = QdvLayout(context);
  if (r->single_layout_switch || r->inserter_mode == 1) {
    WORD source = 7;
    // A selection that fails counts as source 7, which can itself be reported as a change.
    if (QdvSelectPaperSource(context, nullptr, &source) != 0) source = 7;
    if (source != L->paper_source) {
      L->paper_source = source;
      *changed = *source_changed = 1;
    }
  }
  // The sheet is the page's paper as it is fed: a page the context keeps
  // turned to landscape goes out on its paper upright, not on a sheet as
  // wide as the page, onto which the turned page would be shrunk.
  const QdvPaperGeometry fed = context->current_paper.landscape ? Upright(L->current) : L->current;
  if (r->item262_switch && (L->output.id != fed.id || L->output.width != fed.width || L->output.height != fed.height)) {
    DWORD follows = 0;
    QdvPaperGeometry current{};
    DWORD orientation = 0;
    QdvReadPageGeometry(context, nullptr, &current, &orientation, &follows);
    if (!follows) L->output = fed;
    if (r->inserter_mode == 1 && r->duplex == 2 && QdvPageNumber(context) == 1 &&
        ItemOr(context, 265, 2, 0) == 7)
      L->paper_source = 7;
    // A new sheet size is reported, as a change of source, only while the source is 7.
    if (L->paper_source == 7) *changed = *source_changed = 1;
  }
  if (r->item1350_switch) {
    DWORD kind;
    switch (ItemOr(context, 16, 2, 1)) {
      case 2: kind = 2; break;
      case 3: kind = 3; break;
      default: kind = 1;
    }
    // QdvSetupPageLayout sets the stored kind to 0, which none of the cases above yields, so the
    // first call after it reports a duplex change. Kinds 2 and 3 both make the record's duplex 2.
    if (kind != QdvBindingKindWord(context)) {
      QdvBindingKindWord(context) = kind;
      r->duplex = kind == 1 ? 1 : 2;
      *changed = *duplex_changed = 1;
    }
  }
  return 0;
}

// ---- page set-up codes ----

int QdvPaperSizeCode(const QdvPaperGeometry* g, const QdvRecord* paper, BYTE* code, WORD* size) {
  if (!g || !code || !size) return -1;
  *code = 0x51;
  // Code 0x51 goes with the explicit size in tenths of a millimetre; each other code set below
  // goes with a size of 0.
  size[0] = g->width;
  size[1] = g->height;
  if (!paper || paper->kind != 10 || paper->attribute == 0) return 0;
  *code = paper->attribute;
  const bool variable = paper->links[0].a[0] != paper->links[0].b[0] || paper->links[0].a[1] != paper->links[0].b[1];
  // A record whose limits differ in width or height must carry 0x51. A sheet of 210 by 297 mm is
  // then still sent as code 5 without a size.
  if (variable) {
    if (*code != 0x51) return -1;
    if (g->width == 2100 && g->height == 2970) {
      *code = 5;
      size[0] = size[1] = 0;
    }
  } else if (*code != 0x51) {
    size[0] = size[1] = 0;
  }
  return 0;
}

int QdvPaperSizeMm(QdvContext* context, const QdvPaperGeometry* g, BYTE* code, float* size) {
  // The record is picked by the address of `g` and not by its contents, so a copy of the current
  // geometry would be paired with the output paper's record. Pass the layout's own member.
  if (!context || !g || !code || !size) return -1;
  // The set-up carries the sheet's paper: its record is the output paper's.
  const QdvRecord* paper = g == &QdvLayout(context)->current ? context->current_paper.record
                                                              : context->output_paper.record;
  WORD tenths[2] = {};
  if (QdvPaperSizeCode(g, paper, code, tenths) != 0) return -1;
  size[0] = tenths[0] / 10.0f;
  size[1] = tenths[1] / 10.0f;
  return 0;
}

int QdvPaperSourceByte(QdvContext* context, WORD source, BYTE* byte) {
  if (!context || !byte) return -1;
  *byte = 0;
  // Stored before the lookup can fail, and for source 0 too. QdvJobInfoAddPage takes the page's
  // tray from it, so this call has to come before the page's entry is added.
  QdvPaperSourceValue(context) = source;
  // Source 0 leaves the tray to the printer.
  if (source == 0) return 0;
  if (!context->device_data) return -1;
  WORD kind = 0;
  QdvRecord* record = nullptr;
  DWORD value = source;
  if (QdvLookupItem(false, context->main_file, context->companion_file, 32770, &value, &kind, &record) != kQdvOk ||
      !record)
    return -1;
  *byte = static_cast<BYTE>(record->attribute16);
  // The record handed out by the lookup is released here, after its attribute has been copied.
  QdvFreeRecord(&record, -1);
  return 0;
}

// ---- placement ----

int QdvTraversalCode(const QdvPageLayout* L) {
  // Orders are named as a reader sees the page, walks as cells lie on the sheet. On a turned page
  // going right means going up the sheet, so order 3, right then down, is walk 1 there and walk 4
  // on an upright page.
  const DWORD p = L->page_order;
  if (L->pages_per_sheet <= 1) return 4;
  if (L->pages_per_sheet == 2) {
    // Two cells leave two walks, top cell first (5) or bottom cell first (1). On a turned page the
    // bottom cell is the reader's left one, so the same order needs the other walk.
    const bool listed = p == 1 || p == 3 || p == 4;
    return L->turned ? (listed ? 1 : 5) : (listed ? 5 : 1);
  }
  if (L->turned) {
    switch (p) {
      case 3: return 1;
      case 4: return 0;
      case 5: return 5;
      case 6: return 4;
      default: return 0;
    }
  }
  switch (p) {
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    default: return 0;
  }
}

void QdvCellOf(int t, DWORD cell, WORD c, WORD r, WORD* column, WORD* row) {
  // Walks 0 to 3 start at the bottom row, 4 to 7 at the top; even walks fill a row before the
  // next, odd ones a column. Walk 5 in a 2 by 2 grid puts cell 1 at column 0, row 0, the bottom
  // left, and cell 2 at column 1, row 1. The remainder starts the grid again for cells past its
  // end.
  const DWORD k = cell % (static_cast<DWORD>(c) * r);
  DWORD m = 0, o = 0;
  switch (t) {
    case 0: o = k / c; m = k % c; break;
    case 1: o = k % r; m = k / r; break;
    case 2: o = k / c; m = c - 1 - k % c; break;
    case 3: o = k % r; m = c - 1 - k / r; break;
    case 4: o = r - 1 - k / c; m = k % c; break;
    case 5: o = r - 1 - k % r; m = k / r; break;
    case 6: o = r - 1 - k / c; m = c - 1 - k % c; break;
    default: o = r - 1 - k % r; m = c - 1 - k / r; break;
  }
  *column = static_cast<WORD>(m);
  *row = static_cast<WORD>(o);
}

DWORD QdvSideAlignment(const QdvPageLayout* L, DWORD side) {
  DWORD a = L->cell_alignment;
  if (side != 1 || L->duplex_code == 0 || a == 4) return a;
  static const DWORD kLeftRight[4] = {1, 0, 3, 2}, kHalfTurn[4] = {3, 2, 1, 0};
  // On the back the corner is mirrored to match the front. An upright page bound on the long edge
  // exchanges left and right, so 0 becomes 1; the short edge exchanges top and bottom through
  // kHalfTurn, so 0 becomes 3. On a turned page the two cases change places.
  const bool left_right = (L->duplex_code == 2) != (L->turned != 0);
  return left_right ? kLeftRight[a] : kHalfTurn[a];
}

// Moves the content to the cell, with a half turn for some binding modes, a fit, a quarter turn if
// needed and a shift for the alignment, and last changes to points. Each step multiplies on the
// right and so acts on the result of those before, which fixes their order. The largest grid has
// 32 cells, hence the limit of 31.
int QdvLogicalPagePlacement(const QdvPlacementState* state, float* M, const QdvPageLayout* L, DWORD cell,
                            DWORD side) {
  if (!M || !L || cell > 31 || side > 1) return -1;
  const bool landscape_page = L->orientation == 1;
  const QdvPaperGeometry& page = L->current;
  // The pages of a booklet N-up are placed on a booklet page (the printable
  // area of the current paper), which the booklet's replay then puts into
  // its half of the sheet.
  QdvPaperGeometry booklet_page = page;
  if (L->booklet_nup) {
    booklet_page.width = booklet_page.printable_width;
    booklet_page.height = booklet_page.printable_height;
    booklet_page.offset_x = booklet_page.offset_y = 0;
  }
  const QdvPaperGeometry& sheet = L->booklet_nup ? booklet_page : L->output;
  auto dx = [&](float v) { return QdvToDevice(L, v, 0); };
  auto dy = [&](float v) { return QdvToDevice(L, v, 1); };

  // The content of the page: its printable area, or the paper less the
  // placement margins when those are the user's.
  const bool own_margins = L->item387_switch && L->imageable_area_switch;
  const float cw = own_margins ? dx(page.width - page.margin_left - page.margin_right) : dx(page.printable_width);
  const float ch = own_margins ? dy(page.height - page.margin_top - page.margin_bottom) : dy(page.printable_height);
  // The content's sides are divisors in the fit below, so an empty page is refused here.
  if (cw <= 0 || ch <= 0) return -1;

  // The sheet's printable rectangle, narrowed by the binding and moved by
  // the item-459 offsets.
  float sl = dx(sheet.offset_x), st = dy(sheet.offset_y);
  float sw = dx(sheet.printable_width), sh = dy(sheet.printable_height);
  if (sw <= 0 || sh <= 0) return -1;
  if (L->binding_edge) {
    DWORD edge = L->binding_edge;
    // The back of a two-sided sheet uses the opposite edge and the second margin. Edges 1 and 3
    // also move the area's corner; 2 and 4 only make it smaller.
    if (side == 1 && L->duplex_code != 0) edge = edge == 1 ? 2 : edge == 2 ? 1 : edge == 3 ? 4 : 3;
    const WORD margin = L->binding_margin[side == 1 ? 1 : 0];
    switch (edge) {
      case 1: sl += dx(margin); sw -= dx(margin); break;
      case 2: sw -= dx(margin); break;
      case 3: st += dy(margin); sh -= dy(margin); break;
      default: sh -= dy(margin); break;
    }
    if (sw <= 0 || sh <= 0) return -1;
  }
  if (L->item459_mode == 1) {
    const bool exchanged = (L->landscape ^ L->rotated_grid) != 0;
    sl += dx(exchanged ? L->item461 : L->item460);
    st += dy(exchanged ? L->item460 : L->item461);
  }

  QdvMatrixIdentity(M);
  // Without user margins the margin equals the offset on both axes, and this shift is zero.
  QdvMatrixTranslate(M, dx(static_cast<float>(page.margin_left) - page.offset_x),
                     dy(static_cast<float>(page.margin_top) - page.offset_y));
  if ((L->binding_mode == 1 && landscape_page) || (L->binding_mode == 2 && !landscape_page) || L->binding_mode == 3) {
    // Sends (x, y) to (cw - x, ch - y), a turn about the middle that keeps the content within its
    // own rectangle.
    const float half_turn[6] = {-1, 0, 0, -1, cw, ch};
    QdvMatrixMultiply(M, half_turn);
  }

  float sx = L->zoom_switch ? L->zoom / 100.0f : 1.0f, sy = sx;
  if (L->scale_switch) {
    sx = (landscape_page ? L->scale_x : L->scale_y) / 10000.0f;
    sy = (landscape_page ? L->scale_y : L->scale_x) / 10000.0f;
  }

  // At least 1 each, so a record whose grid is still 0 does not lead to a division by zero.
  const WORD columns = std::max<WORD>(L->columns, 1), rows = std::max<WORD>(L->rows, 1);
  WORD m = 0, o = 0;
  QdvCellOf(QdvTraversalCode(L), cell, columns, rows, &m, &o);
  const float cell_w = sw / columns, cell_h = sh / rows;
  // Row `o` counts from the bottom while device y runs down, hence rows - 1 - o: with two rows,
  // row 1 is the upper one and starts at `st`.
  const float cell_left = sl + m * cell_w, cell_top = st + (rows - 1 - o) * cell_h;

  const bool turned = L->turned != 0;
  float h = 1.0f;
  // Without zoom the page is fitted to its cell, enlarged as well as reduced. A turned page of
  // 4800 by 6800 in a cell of 4800 by 3400 takes the smaller of 4800 / 6800 and 3400 / 4800, about
  // 0.706. With zoom the page keeps its real size times the zoom.
  if (!L->zoom_switch)
    h = turned ? std::min(cell_w / ch, cell_h / cw) : std::min(cell_w / cw, cell_h / ch);
  float placed[6];
  float extent_w, extent_h;
  // After the turn the page's x runs up the sheet and its y to the right. The added cw * h * sx
  // puts the page's left edge at the lower end of the area it fills, and the extents change
  // places.
  if (turned) {
    // A quarter turn: the page's top faces the sheet's left edge.
    const float p[6] = {0, -h * sx, h * sy, 0, cell_left, cell_top + cw * h * sx};
    std::memcpy(placed, p, sizeof p);
    extent_w = ch * h * sy;
    extent_h = cw * h * sx;
  } else {
    const float p[6] = {h * sx, 0, 0, h * sy, cell_left, cell_top};
    std::memcpy(placed, p, sizeof p);
    extent_w = cw * h * sx;
    extent_h = ch * h * sy;
  }
  QdvMatrixMultiply(M, placed);

  // Where a page smaller than its cell sits, named in the page's own frame:
  // 0 top left, 1 top right, 2 bottom right, 3 bottom left, 4 centred.
  const DWORD a = QdvSideAlignment(L, side);
  // Each row says how much of the free space lies before the page. In kTurned the page's left is
  // the sheet's bottom, so top left leaves all free height above the page. Row 4 takes the full
  // space, which `k` halves for centring.
  static const float kStraight[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {1, -1}};
  static const float kTurned[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}};
  const float k = a == 4 ? 0.5f : 1.0f;
  // Negative when zoom or scale makes the page larger than its cell; the chosen corner then stays
  // in place and the page runs over on the other sides.
  const float free_w = cell_w - extent_w, free_h = cell_h - extent_h;
  float ox, oy;
  if (turned) {
    ox = kTurned[a][0] * free_w * k;
    oy = free_h - kTurned[a][1] * free_h * k;  // measured up from the cell's bottom
  } else {
    ox = kStraight[a][0] * free_w * k;
    oy = -kStraight[a][1] * free_h * k;
  }
  const float shift[6] = {1, 0, 0, 1, ox, oy};
  QdvMatrixMultiply(M, shift);

  // Booklet N-up and imposed pages stay in device pixels. For the others a sheet of 2970 tenths at
  // 600 dpi is 7015.7 pixels, or 841.9 points, the height from which y is measured upwards.
  if (L->booklet_nup || (state && state->imposition)) return 0;
  return QdvPlacementMatrix(M, M, L->resolution_x, L->resolution_y, dy(sheet.height) * 72.0f / L->resolution_y, 0,
                            0);
}

int QdvCurrentPlacement(QdvContext* context, float* matrix) {
  if (!context || !matrix) return -1;
  // The number of logical pages already on the side serves as the cell number, so that count has
  // to advance between pages for the next one to get its own cell.
  QdvPlacementState state{QdvImpositionFlag(context)};
  return QdvLogicalPagePlacement(&state, matrix, QdvLayout(context), QdvLogicalPagesOnSide(context),
                                 QdvSideIndex(context) ? 1 : 0);
}

int QdvOffsetPlacement(QdvContext* context, float* matrix, float x, float y, DWORD side) {
  if (!context || !matrix) return -1;
  QdvPlacementState state{QdvImpositionFlag(context)};
  if (QdvLogicalPagePlacement(&state, matrix, QdvLayout(context), QdvLogicalPagesOnSide(context), side) != 0)
    return -1;
  // The offset is the sheet's, in points once the placement is in points;
  // an imposed placement stays in device pixels.
  const QdvPageLayout* L = QdvLayout(context);
  const bool points = !(L->booklet_nup || state.imposition);
  // The offset is in tenths of a millimetre: x = 100 is 28.3 points. In points y changes sign,
  // because it runs up.
  const float dx = points ? x * 72.0f / 254.0f : QdvToDevice(L, x, 0);
  const float dy = points ? -y * 72.0f / 254.0f : QdvToDevice(L, y, 1);
  matrix[4] += dx;
  matrix[5] += dy;
  return 0;
}

int QdvTilePlacement(QdvContext* context, float* matrix, DWORD tile, DWORD side) {
  if (!context || !matrix) return -1;
  // Works on a copy set to one plain page per sheet, so the job's own layout is untouched.
  // `turned` has to be set again to match the cleared grid.
  QdvPageLayout copy = *QdvLayout(context);
  const WORD columns = std::max<WORD>(copy.poster_columns, 1), rows = std::max<WORD>(copy.poster_rows, 1);
  if (tile >= static_cast<DWORD>(columns) * rows) return -1;
  copy.zoom_switch = 0;
  copy.scale_switch = 0;
  copy.pages_per_sheet = 1;
  copy.columns = copy.rows = 1;
  copy.rotated_grid = 0;
  copy.turned = copy.landscape;
  copy.cell_alignment = 0;
  // Imposition 1 stops the placement in device pixels, where the enlargement below works; the
  // change to points comes at the end.
  QdvPlacementState state{1};
  if (QdvLogicalPagePlacement(&state, matrix, &copy, 0, side) != 0) return -1;
  const float sw = QdvToDevice(&copy, copy.output.printable_width, 0);
  const float sh = QdvToDevice(&copy, copy.output.printable_height, 1);
  const float sl = QdvToDevice(&copy, copy.output.offset_x, 0), st = QdvToDevice(&copy, copy.output.offset_y, 1);
  // The page as placed on one sheet is enlarged as far as the poster's
  // sheets hold it, none of it cut off.
  const float cw = QdvToDevice(&copy, copy.current.printable_width, 0);
  const float ch = QdvToDevice(&copy, copy.current.printable_height, 1);
  // One term of each sum is zero, the second for an upright page and the first for a turned one,
  // so this gives the placed size in both cases.
  const float ew = std::abs(matrix[0]) * cw + std::abs(matrix[2]) * ch;
  const float eh = std::abs(matrix[1]) * cw + std::abs(matrix[3]) * ch;
  if (ew <= 0 || eh <= 0) return -1;
  // The smaller ratio serves both axes and keeps the proportions: a page that fills the printable
  // area, on a poster of 3 columns and 2 rows, has ratios 3 and 2 and is enlarged twice.
  const float scale = std::min(columns * sw / ew, rows * sh / eh);
  // Tiles run row by row from the top left: with two columns, tile 3 is column 1, row 1, so the
  // enlarged page moves left by one printable width and up by one printable height.
  const DWORD column = tile % columns, row = tile / columns;
  // Scale about the sheet's printable corner, then move the tile's window
  // to that corner.
  const float enlarge[6] = {scale, 0, 0, scale, sl - sl * scale - column * sw, st - st * scale - row * sh};
  QdvMatrixMultiply(matrix, enlarge);
  return QdvPlacementMatrix(matrix, matrix, copy.resolution_x, copy.resolution_y,
                            QdvToDevice(&copy, copy.output.height, 1) * 72.0f / copy.resolution_y, 0, 0);
}

// ---- the page's set-up and matrix ----

int QdvWritePhysicalPageSetup(QdvContext* context, BYTE colour_kind) {
  // A set-up is refused until the job's output has begun.
  if (!context || !(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  QdvPageLayout* L = QdvLayout(context);
  BYTE source = 0, code = 0x51;
  float size[2] = {};
  if (QdvPaperSourceByte(context, L->paper_source, &source) != 0) return -1;
  if (QdvPaperSizeMm(context, &L->output, &code, size) != 0) return -1;
  // The back side has its own turn code, prepared by QdvSetupPageLayout.
  const DWORD turn = QdvSideIndex(context) == 1 ? QdvBackTurnCodeWord(context) : QdvTurnCodeWord(context);
  return QdvWritePageSetup(context, colour_kind, source, code, size[0], size[1], turn);
}

int QdvPageMatrixOf(QdvContext* context, float* matrix) {
  if (!context || !matrix) return -1;
  const QdvJobRecord* r = QdvJob(context);
  const bool recorded = (QdvRecordingWord(context) & 0x20) != 0;
  const bool conversion = r->item1343 != 0 && !r->booklet && !r->poster;
  // While bit 0x20 of the recording word is set the call fails, except for booklet N-up and for
  // item1343 jobs that are neither booklet nor poster.
  if (recorded && !QdvLayout(context)->booklet_nup && !conversion) return -1;
  return QdvCurrentPlacement(context, matrix);
}
