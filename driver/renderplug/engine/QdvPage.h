// Pages in the engine: the drawing gate every drawing call passes, the lazy
// page begin it runs on the first drawing of a page, the page set-up and
// page-end commands, and the logical and physical page ends with their
// counters.
#pragma once

#include "Qdv.h"
#include "QdvJob.h"

// Job-state word bits of the page.
inline constexpr DWORD kQdvPhysicalPageStarted = 0x4;
inline constexpr DWORD kQdvLayoutChanged = 0x40;
inline constexpr DWORD kQdvSomethingDrawn = 0x80;

// Context state bits of the page and the document.
inline constexpr DWORD kQdvContextError = 0x8;
inline constexpr DWORD kQdvPageRestart = 0x4000;
inline constexpr DWORD kQdvPageInProgress = 0x8000;
inline constexpr DWORD kQdvDrawNothing = 0x200000;

// Job-state words of the page bookkeeping.
inline DWORD& QdvPageNumber(QdvContext* c) { return c->job_state[10]; }
inline DWORD& QdvLogicalPagesOnSide(QdvContext* c) { return c->job_state[11]; }
inline DWORD& QdvSideIndex(QdvContext* c) { return c->job_state[12]; }
inline DWORD& QdvStampMode(QdvContext* c) { return c->job_state[13]; }
inline DWORD& QdvHeaderMode(QdvContext* c) { return c->job_state[14]; }
inline DWORD& QdvPageColourKind(QdvContext* c) { return c->job_state[15]; }
inline DWORD& QdvPhysicalSerial(QdvContext* c) { return c->job_state[16]; }

// ---- drawing gate ----
int QdvBeginDrawing(QdvContext* context);
int QdvIsStampActive(QdvContext* context);
int QdvSetStampMode(QdvContext* context, DWORD stamp, DWORD header);
// Whether text and paths keep the clip the printer holds instead of
// sending their own: in header mode (unless the booklet's header switch is
// on), and in stamp mode for a watermark drawn after the page.
bool QdvKeepsClip(QdvContext* context);

// ---- page begin and ends ----
int QdvOpenPage(QdvContext* context);
int QdvPhysicalPageStart(QdvContext* context);
int QdvLogicalPageEnd(QdvContext* context);
int QdvPhysicalPageEnd(QdvContext* context);
int QdvWriteJobSwitches(QdvContext* context, DWORD first, DWORD second);
// `FC`: what the sheets are set up with changes here.
int QdvSendSetupChanged(QdvContext* context);
// The stamp of item 340 at the top of each page (`Eg`).
int QdvWriteStampString(QdvContext* context);
int QdvResetGraphicsState(QdvContext* context, bool first_page);

// ---- page start, send and set-up ----
BOOL QdvDrvStartPage(SURFOBJ* pso);
BOOL QdvDrvSendPage(SURFOBJ* pso);
int QdvWritePageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                      DWORD turn_code);
// The page set-up itself ("Ec", the turn "AA", the two-colour "EJ") and its
// entry in the job information; 0 or -1.
int QdvSendPageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                     DWORD turn_code);
int QdvSetPageMatrix(QdvContext* context, const float* matrix);
int QdvWritePageEndStart(QdvContext* context);
int QdvWritePageEnd(QdvContext* context);

// Markers written in place of the page's set-up and transformation while
// its pages are recorded.
inline constexpr WORD kQdvPageSetupMarkerSize = 60;
inline constexpr WORD kQdvTransformMarkerSize = 72;
// A paper's geometry in a marker: a word that is 0 for no paper, the
// printable area's left, top, right and bottom, the paper's width and height
// (1/18432 inch) and its landscape flag.
inline constexpr DWORD kQdvPaperGeometrySize = 32;
void QdvPaperGeometryBytes(const QdvPaperInfo& paper, BYTE out[kQdvPaperGeometrySize]);

// The set-up of the page replayed last.
struct QdvPageSetupCopy {
  BYTE geometry[kQdvPaperGeometrySize];
  DWORD binding;
};
// Between replayed pages: `FC` when the paper's geometry changed after an
// earlier page, `FH` when the binding kind changed. 0 or -1.
int QdvPageSetupChanged(QdvContext* context, QdvPageSetupCopy* previous, const BYTE* marker);
// The set-up the replay compares the next page's with, in the job-state
// words (cleared with the job, and by `QdvSendSetupChanged`).
inline QdvPageSetupCopy& QdvSetupComparison(QdvContext* c) {
  static_assert(sizeof(QdvPageSetupCopy) == 9 * sizeof(DWORD));
  return *reinterpret_cast<QdvPageSetupCopy*>(&c->job_state[17]);
}

// The engine context of a surface's PDEV; null when the surface has none or
// its tags are wrong.
QdvContext* QdvContextOf(SURFOBJ* pso);
