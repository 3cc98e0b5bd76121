// The page layout of a job: the paper of the pages and of the sheets, two
// sides and binding, zoom and scale, pages per sheet and their order,
// posters and booklets; and from it the matrix that puts each logical page
// into its cell of the sheet, and the paper codes of the page set-up.
#pragma once

#include "Qdv.h"
#include "QdvJob.h"

// A paper in tenths of a millimetre.
struct QdvPaperGeometry {
  WORD id;
  WORD width, height;
  WORD printable_width, printable_height;
  WORD offset_x, offset_y;  // centring offsets of the printable area
  WORD reserved[2];
  WORD margin_left, margin_right, margin_top, margin_bottom;  // of the placement
  DWORD in_range;
};
static_assert(sizeof(QdvPaperGeometry) == 32);

struct QdvPageLayout {
  QdvPaperGeometry current;
  DWORD orientation;  // 0 portrait, 1 landscape
  QdvPaperGeometry output;
  BYTE binding_mode;
  DWORD duplex_code;   // 0 one-sided, 1 short edge, 2 long edge
  DWORD binding_edge;  // 0 none, 1 left, 2 right, 3 top, 4 bottom
  WORD binding_margin[2];
  DWORD zoom_switch;
  WORD zoom;
  DWORD scale_switch;
  WORD scale_x, scale_y;
  DWORD item1283_switch;
  WORD paper_source;
  DWORD page_order;
  WORD pages_per_sheet;
  DWORD rotated_grid;
  WORD columns, rows;
  DWORD landscape;
  DWORD turned;
  WORD resolution_x, resolution_y;
  DWORD creep_switch;
  DWORD booklet_nup;
  DWORD item1291_switch, item1292_switch;
  WORD item324;
  DWORD booklet_binding_kind;
  WORD creep_size, creep_margin;
  WORD poster_columns, poster_rows;
  DWORD cell_alignment;
  DWORD item387_switch;
  DWORD imageable_area_switch;
  DWORD item459_mode;
  SHORT item460, item461;
  WORD binding_adjustment;
};
static_assert(sizeof(QdvPageLayout) <= sizeof(QdvContext::page_layout));

QdvPageLayout* QdvLayout(QdvContext* context);

// ---- 2 x 3 matrices, row-vector form ----
int QdvMatrixMultiply(float* a, const float* b);
int QdvMatrixProduct(float* out, const float* a, const float* b);
int QdvMatrixIdentity(float* m);
int QdvMatrixScale(float* m, float sx, float sy);
int QdvMatrixTranslate(float* m, float tx, float ty);
int QdvMatrixFlipY(float* m);
int QdvMatrixQuarterTurn(float* m, const float* point);
int QdvMatrixQuarterTurnBack(float* m, const float* point);
// Tenths of a millimetre to device pixels of the axis (0 x, 1 y).
float QdvToDevice(const QdvPageLayout* layout, float value, int axis);
LONG QdvToDeviceInt(const QdvPageLayout* layout, LONG value, int axis);

// ---- filling the record ----
int QdvReadPageGeometry(QdvContext* context, const DEVMODEW* devmode, QdvPaperGeometry* geometry,
                        DWORD* orientation, DWORD* output_follows);
int QdvReadOutputGeometry(QdvContext* context, const DEVMODEW* devmode, QdvPaperGeometry* geometry);
int QdvSelectPaperSource(QdvContext* context, const DEVMODEW* devmode, WORD* source);
int QdvReadLayoutSettings(QdvPageLayout* layout, QdvContext* context, QdvJobRecord* record, const DEVMODEW* devmode,
                          const void* private_devmode);
int QdvTurnCode(const QdvJobRecord* record, const QdvPageLayout* layout, DWORD* turn_code, bool refresh);
// Turn codes 1 and 2, 3 and 4 exchanged when the two-sided code follows the
// binding mode's rule for the orientation.
DWORD QdvBackSideTurnCode(const QdvPageLayout* layout, DWORD turn_code);
// The layout of the job when its output begins: geometry, paper source,
// settings, cleared page counters and the turn codes.
int QdvSetupPageLayout(QdvContext* context);
// The current paper read again into the layout (and the output paper when
// it follows the current one), for a page whose layout changed.
int QdvRefreshPageGeometry(QdvContext* context);
int QdvDetectLayoutChange(QdvContext* context, DWORD* changed, DWORD* source_changed, DWORD* duplex_changed);

// ---- page set-up codes ----
int QdvPaperSizeCode(const QdvPaperGeometry* geometry, const QdvRecord* paper, BYTE* code, WORD* size);
int QdvPaperSizeMm(QdvContext* context, const QdvPaperGeometry* geometry, BYTE* code, float* size);
int QdvPaperSourceByte(QdvContext* context, WORD source, BYTE* byte);

// ---- placement ----
// The layout values a placement needs besides the layout itself.
struct QdvPlacementState {
  DWORD imposition;  // the matrix stays in device pixels of the sheet
};
int QdvLogicalPagePlacement(const QdvPlacementState* state, float* matrix, const QdvPageLayout* layout, DWORD cell,
                            DWORD side);
int QdvCurrentPlacement(QdvContext* context, float* matrix);
int QdvTilePlacement(QdvContext* context, float* matrix, DWORD tile, DWORD side);
// The current placement moved on the sheet by (x, y) tenths of a millimetre
// (right and down), for the stamps the user-interface side draws.
int QdvOffsetPlacement(QdvContext* context, float* matrix, float x, float y, DWORD side);
// The traversal of the cells for a page order (`turned` and pages per
// sheet of the layout); the column and row of a cell, rows counted from the
// bottom of the sheet.
int QdvTraversalCode(const QdvPageLayout* layout);
void QdvCellOf(int traversal, DWORD cell, WORD columns, WORD rows, WORD* column, WORD* row);
// The cell alignment of a side: the back side of a two-sided sheet mirrors it.
DWORD QdvSideAlignment(const QdvPageLayout* layout, DWORD side);

// The physical page's set-up: the tray's source byte, the sheet's paper
// code and size and the side's turn code.
int QdvWritePhysicalPageSetup(QdvContext* context, BYTE colour_kind);
// The matrix of the page being begun: its placement on the side, unless the
// placement is left to the replay of recorded pages (-1).
int QdvPageMatrixOf(QdvContext* context, float* matrix);

// Job-state words of the layout and the stored pages (the stored count is
// the one the job head reads).
inline DWORD& QdvStoredPageCount(QdvContext* c) { return c->job_state[4]; }
inline DWORD& QdvFirstStoredPage(QdvContext* c) { return c->job_state[5]; }
inline DWORD& QdvTurnCodeWord(QdvContext* c) { return c->job_state[36]; }
inline DWORD& QdvBackTurnCodeWord(QdvContext* c) { return c->job_state[37]; }
inline DWORD& QdvBindingKindWord(QdvContext* c) { return c->job_state[38]; }
inline DWORD& QdvSheetCount(QdvContext* c) { return c->job_state[39]; }
inline DWORD& QdvImpositionFlag(QdvContext* c) { return c->job_state[40]; }
inline DWORD& QdvPaperSourceValue(QdvContext* c) { return c->job_state[41]; }
