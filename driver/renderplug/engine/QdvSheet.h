// Sheet decisions the page and imposition steps share: whether a paper may
// be printed on both sides from a tray, which way a paper is fed, the
// matrix that takes placed content to the printer's page space, and the
// order in which imposed pages fill a sheet.
#pragma once

#include "Qdv.h"

// 1 when the tray or paper-type value is usable on the device: no record
// for it, or a record of a device data older than level 512, counts as
// usable. `record_kind` is 32770 (trays) or 32771 (paper types).
int QdvCheckDeviceOption(QdvContext* context, DWORD value, WORD record_kind);
// `tray` is the tray's record (its usable flag is the tray's enable flag);
// `tray_kind` the tray value (4 the bypass tray, 7 the inserter).
int QdvIsDuplexAllowedForPaper(QdvContext* context, const QdvRecord* tray, DWORD tray_kind);

// The inputs of the feed-direction decision.
struct QdvFeedQuery {
  WORD codes[2];         // the pair of paper codes
  WORD paper_size;       // the paper size number
  DWORD orientation;     // the page orientation value (1 landscape)
  DWORD tray;            // the tray value
  DWORD item438;         // engine item 438
  DWORD layout_mode;     // 0, 1 or other
  DWORD sheet_setting;   // with layout mode 0
  DWORD layout_direction;// with layout mode 1
};
// The feed direction of a paper (1 or 2), 0 when none is found.
int QdvFeedDirection(QdvContext* context, const QdvFeedQuery& query);
// 1 when the page must be turned to follow the feed direction.
int QdvPageTurnNeeded(QdvContext* context, const QdvFeedQuery& query);

// `matrix` followed by the scale to points, the vertical flip within
// `height` (points) and the translation (tx, ty); `out` may be `matrix`.
int QdvPlacementMatrix(const float* matrix, float* out, float x_resolution, float y_resolution, float height,
                       float tx, float ty);

// The page set-up of an imposed sheet.
struct QdvSheetSetup {
  WORD columns, rows;
  float cell_width, cell_height;  // device pixels
  float resolution;
  WORD multiplier_x, multiplier_y;
  float gutter;                   // device pixels
  float matrix[6];                // the sheet's matrix
};
struct QdvSheetOrderRecord {
  WORD columns, rows;
  float cell_width, cell_height;  // points
  float sheet_width, sheet_height;  // points
  int column_start, column_end, column_step;
  int row_start, row_end, row_step;
  DWORD x_first;
};
// `x_first_choice` is the job value that picks the x-first flag (1 or 2)
// for a sheet of two cells side by side.
int QdvSheetOrder(DWORD x_first_choice, const QdvSheetSetup* setup, QdvSheetOrderRecord* out);
