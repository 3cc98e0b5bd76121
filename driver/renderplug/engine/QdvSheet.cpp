#include "QdvSheet.h"

#include <cstring>

#include "Bridge.h"
#include "OemPDEV.h"
#include "QdvDeviceData.h"
#include "QdvLayout.h"

namespace {

// The device data's record of a tray or paper-type value; null when none.
QdvRecord* OptionRecord(QdvContext* context, DWORD value, WORD record_kind) {
  if (!context || !context->device_data) return nullptr;
  WORD kind = 0;
  QdvRecord* record = nullptr;
  if (QdvLookupItem(false, context->main_file, context->companion_file, record_kind, &value, &kind, &record) !=
      kQdvOk)
    return nullptr;
  return record;
}

int DirectionOfCode(WORD code, WORD size) {
  switch (code) {
    case 0x0101: case 0x0202: case 0x1101: case 0x1202: return 1;
    case 0x0303: case 0x0404: case 0x1303: case 0x1404: return 2;
    case 0x0606: case 0x1606:
      switch (size) {
        case 1: case 9: case 13: case 258: case 283: return 2;
        case 3: case 8: case 12: case 257: case 282: return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

int QdvCheckDeviceOption(QdvContext* context, DWORD value, WORD record_kind) {
  QdvRecord* record = OptionRecord(context, value, record_kind);
  if (!record) return 1;
  int result = 1;
  if ((record->kind == 5 || record->kind == 6) && context->main_file && context->main_file->level >= 512)
    result = record->usable ? 1 : 0;
  QdvFreeRecord(&record, -1);
  return result;
}

int QdvIsDuplexAllowedForPaper(QdvContext* context, const QdvRecord* tray, DWORD tray_kind) {
  if (!context) return 0;
  if (tray_kind == 7) {
    if (tray && !tray->usable) return 0;
  } else if (tray_kind != 0) {
    if (!QdvCheckDeviceOption(context, tray_kind, 32770)) return 0;
    if (tray_kind == 4) {
      if (tray && !tray->usable) return 0;
      char type[256] = {};
      if (context->pdev && OemGetFeatureValue(context->pdev, "BypassPaperType", sizeof type, type) &&
          !OemIsDuplexBypassPaperType(context->pdev, type))
        return 0;
    }
  }
  const ULONGLONG paper_type = QdvGetItemValue(context, 266, 2, 2);
  if (paper_type == kQdvNoValue || paper_type == 0) return 1;
  return QdvCheckDeviceOption(context, static_cast<DWORD>(paper_type), 32771) ? 1 : 0;
}

int QdvFeedDirection(QdvContext* context, const QdvFeedQuery& q) {
  int e = DirectionOfCode(q.codes[0], q.paper_size);
  // Codes of the first pair that name no direction leave it to the second.
  if (e == 0) {
    switch (q.codes[1]) {
      case 0x0101: case 0x0202: e = 1; break;
      case 0x0303: case 0x0404: e = 2; break;
      case 0x0606: e = DirectionOfCode(0x0606, q.paper_size); break;
      default: break;
    }
  }
  if (e != 0) return e;
  // The tray's own list: the feed value of each paper size it takes.
  QdvRecord* tray = OptionRecord(context, q.tray, 32770);
  if (!tray) return 0;
  for (size_t i = 0; i < tray->keys.size() && i < tray->values.size(); ++i) {
    if (tray->keys[i] != q.paper_size) continue;
    switch (tray->values[i]) {
      case 1: e = 1; break;
      case 2: e = 2; break;
      case 3: e = q.tray == 4 ? (q.item438 == 1 ? 2 : 1) : 2; break;
      default: e = 0;
    }
    break;
  }
  QdvFreeRecord(&tray, -1);
  return e;
}

int QdvPageTurnNeeded(QdvContext* context, const QdvFeedQuery& q) {
  const int e = QdvFeedDirection(context, q);
  if (e == 0) return 0;
  const int landscape = q.orientation == 1 ? 1 : 0;
  if (q.layout_mode == 0 && (q.sheet_setting == 2 || q.sheet_setting == 8)) return e + landscape != 2;
  if (q.layout_mode == 1) return static_cast<DWORD>(e) != q.layout_direction;
  return e != landscape + 1;
}

int QdvPlacementMatrix(const float* matrix, float* out, float x_resolution, float y_resolution, float height,
                       float tx, float ty) {
  if (!matrix || !out || x_resolution == 0 || y_resolution == 0) return -1;
  const float to_points[6] = {72.0f / x_resolution, 0, 0, 72.0f / y_resolution, 0, 0};
  const float flip[6] = {1, 0, 0, -1, 0, height};
  const float move[6] = {1, 0, 0, 1, tx, ty};
  float m[6];
  if (QdvMatrixProduct(m, matrix, to_points) != 0 || QdvMatrixMultiply(m, flip) != 0 || QdvMatrixMultiply(m, move) != 0)
    return -1;
  std::memcpy(out, m, sizeof m);
  return 0;
}

int QdvSheetOrder(DWORD x_first_choice, const QdvSheetSetup* s, QdvSheetOrderRecord* out) {
  if (!s || !out || s->columns == 0 || s->rows == 0 || s->resolution <= 0) return -1;
  std::memset(out, 0, sizeof *out);
  const float to_points = 72.0f / s->resolution;
  out->columns = s->columns;
  out->rows = s->rows;
  out->cell_width = s->cell_width * to_points;
  out->cell_height = s->cell_height * to_points;
  float width, height;
  if (s->multiplier_x == 2 && s->multiplier_y == 1) {
    width = s->cell_width * s->columns;
    height = s->cell_height;
    out->x_first = x_first_choice == 2 ? 2 : 1;
  } else {
    width = s->cell_width * s->multiplier_x;
    height = s->cell_height * s->multiplier_y;
  }
  out->sheet_width = (width + 2 * s->gutter) * to_points;
  out->sheet_height = (height + 2 * s->gutter) * to_points;
  const float* m = s->matrix;
  // Only quarter turns and flips order the cells of a sheet.
  if ((m[0] != 0) == (m[1] != 0) || (m[2] != 0) == (m[3] != 0)) return -1;
  out->column_start = 0;
  out->column_end = s->columns - 1;
  out->column_step = 1;
  if ((m[1] > 0 && m[2] > 0) || (m[1] < 0 && m[2] < 0)) {
    out->row_start = 0;
    out->row_end = s->rows - 1;
    out->row_step = 1;
    out->x_first = 0;
  } else {
    out->row_start = s->rows - 1;
    out->row_end = 0;
    out->row_step = -1;
    if (!out->x_first) out->x_first = 1;
  }
  return 0;
}
