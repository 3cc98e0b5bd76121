// Pages that cannot go to the printer in the order they are drawn: booklets
// (folding order, two pages a side), posters (each page as tiles), jobs
// replayed at their end (copies made by the driver, slip sheets) and fax
// jobs sent once per recipient. Their pages are recorded into the page
// store with markers where the page-boundary commands would go, and
// replayed with the commands chosen at replay time.
#pragma once

#include <utility>

#include "Qdv.h"

// Recording-word bits: a page is recorded, it stays recorded to its end,
// and the commands written as markers.
inline constexpr DWORD kQdvRecordPage = 0x1;
inline constexpr DWORD kQdvRecordToEnd = 0x2;
inline constexpr DWORD kQdvRecordSetup = 0x4;
inline constexpr DWORD kQdvRecordPageEnd = 0x8;
inline constexpr DWORD kQdvRecordLogicalEnd = 0x10;
inline constexpr DWORD kQdvRecordTransform = 0x20;

// Replay selection: the markers that become commands.
inline constexpr DWORD kQdvReplaySetup = 0x1;
inline constexpr DWORD kQdvReplayPageEnd = 0x2;
inline constexpr DWORD kQdvReplayLogicalEnd = 0x4;
inline constexpr DWORD kQdvReplayTransform = 0x8;
inline constexpr DWORD kQdvReplayClipReset = 0x10;

inline constexpr int kQdvBlankBookletPage = -100;

// The colours seen on a page, kept while they fit.
struct QdvColourSet {
  DWORD enabled;
  WORD count;
  WORD capacity;
  DWORD mode;  // 0 white ignored, 1 white and black ignored, 2 grays count as black
  DWORD colours[16];
};
static_assert(sizeof(QdvColourSet) == 76);
int QdvColourSetAdd(QdvColourSet* set, DWORD colour);
int QdvCountBitmapColours(QdvColourSet* set, const BYTE* bits, LONG width, LONG height, int bits_per_pixel,
                          const BYTE* palette);
void QdvColourSetInit(QdvColourSet* set, DWORD mode);
// The colours of the page being recorded, kept in its page record at its end.
QdvColourSet* QdvPageColours(QdvContext* context);
// 1 while a page is being recorded into the page store.
bool QdvRecordingPage(QdvContext* context);
// While a page is recorded with its set-up as a marker.
bool QdvSetupRecorded(QdvContext* context);

// ---- recording ----
int QdvStoreBegin(QdvContext* context, WORD first_page, BYTE mode);
int QdvStorePageStart(QdvContext* context, WORD page, DWORD side_value, DWORD bits, DWORD adjust_switch, WORD value,
                      DWORD level);
int QdvStorePageEnd(QdvContext* context);
int QdvStoreFinish(QdvContext* context);

// The writers of the page-boundary commands ask these first: 1 when a
// marker took the command's place, 0 when the command is to be written,
// -1 when the marker could not be written.
int QdvMarkPageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                     DWORD turn_code);
int QdvMarkTransform(QdvContext* context, const float* matrix);
int QdvMarkPageEnd(QdvContext* context, bool logical);

// The number of colours the last sheet's colour byte counted (0 when it
// counted none).
inline DWORD& QdvSheetColourCount(QdvContext* c) { return c->job_state[47]; }

// ---- per-page starts and ends ----
// Automatic colour: the page's set-up is recorded until its colour is known
// (or, in a job replayed at its end, until the end).
int QdvColourDecisionStart(QdvContext* context);
// A page recorded only for its colour decision.
bool QdvDecidingPageColour(QdvContext* context);
// Such a page known to be coloured before its end: the drawing gate flushes
// it then.
bool QdvPageColourDecided(QdvContext* context);
// Ends the recording of the page, writes its set-up with the decided colour
// and the page so far, and stops storing: the rest of the page goes out
// directly.
int QdvFlushRecordedPage(QdvContext* context);
int QdvStoredJobPageStart(QdvContext* context);
int QdvPosterPageStart(QdvContext* context);
int QdvBookletPageStart(QdvContext* context);
int QdvBookletPageEnd(QdvContext* context);
// Starts what the physical page start records (slip sheets, posters,
// booklets, stored jobs).
int QdvRecordingAtPageStart(QdvContext* context);
// The physical page start's sheet steps: layout changes (a two-sided sheet
// is finished when they come), the sheet count and side index, and the
// recording of the page.
int QdvStartSheetSide(QdvContext* context);
// Ends it at the physical page end.
int QdvRecordingAtPageEnd(QdvContext* context);

// ---- sheets ----
int QdvNeedsBackFace(QdvContext* context, int kind);
int QdvSkipBackFace(QdvContext* context, int send);
int QdvBlankPage(QdvContext* context, WORD paper_source);
int QdvNewSheetSide(QdvContext* context, WORD paper_source, int kind);
int QdvInsertSlipSheets(QdvContext* context, bool* recording_allowed);

// ---- replay ----
int QdvReplayPage(QdvContext* context, WORD page, DWORD selection, BYTE colour_kind, const float (*placements)[6],
                  int source_override);
int QdvReplaySheetSide(QdvContext* context, WORD page, DWORD selection, const float (*placements)[6], WORD second,
                       DWORD forced_type, int source_override);
int QdvReplayInOrder(QdvContext* context);
int QdvReplayStoredPages(QdvContext* context);
int QdvReplayBooklet(QdvContext* context);
// The booklet's stored pages while the store is open; 0 when nothing is stored.
int QdvReplayBookletIfStoring(QdvContext* context);
int QdvReplayBookletRange(QdvContext* context, WORD first, WORD last, DWORD creep);
// One side of a booklet range: its two halves' pages, a single page or a blank
// side, with the creep step of the side's sheet.
int QdvReplayBookletSide(QdvContext* context, WORD first, WORD last, DWORD side, DWORD creep_step);
int QdvReplayPosterTiles(QdvContext* context, WORD page);
DWORD QdvBookletSideCount(WORD first, WORD last, DWORD cover);
int QdvBookletPageIndex(WORD first, WORD last, WORD side, DWORD binding, DWORD half, DWORD reversed, DWORD cover);
// The subsets of a booklet of `count` pages, `per_subset` sheets each at
// most; `ranges` (first and last page) may be null to count them.
int QdvBookletSubsets(WORD count, DWORD reversed, WORD per_subset, std::pair<WORD, WORD>* ranges);
// The placement of one half of a booklet sheet, `creep_step` sheets from
// the centre of the fold.
int QdvBookletHalfPlacement(QdvContext* context, float* matrix, DWORD half, DWORD creep_step, DWORD side);

// ---- end of the document ----
// The last sheet: its blank back face when only the front was written, and
// its count.
void QdvFinishLastSheet(QdvContext* context);
// A job whose pages went out as they came: the front tray's closing page,
// then the trailer.
int QdvEndPlainPages(QdvContext* context);
// The pages stored by the job are replayed into the job's output (or, for
// fax jobs, into one RAW job per recipient): 0 or -1.
int QdvEndStoredPages(QdvContext* context);
// The end of a job whose pages are saved (item 336): into the stored-job
// file beside the printer's output, unless the document kept it off.
int QdvEndStoredJob(QdvContext* context);

// The fax fields at the head of the context's fax area. The direct-fax flag
// is the model's: set when the context is made from a device whose device
// mode is DIRECTFAX, and carried over a PDEV reset with the area.
struct QdvFaxFields {
  void* destinations;  // the fax destination block
  DWORD direct_fax;    // fax mode
  DWORD fax_kind;
  DWORD cover_sheet;
  DWORD information_page_kind;
  DWORD delayed_send;
};
QdvFaxFields* QdvFax(QdvContext* context);
bool QdvFaxMode(QdvContext* context);
// The direct-fax flag from the device's mode.
void QdvReadFaxMode(QdvContext* context);
// A fax capture the job acts on: fax mode with recipients captured.
bool QdvFaxCaptureRequested(QdvContext* context);

// Fax jobs: the recipients the capture holds and the cover page of each.
// The cover sheet is drawn by the fax cover step, which registers itself
// here; without it no cover page is sent.
struct QdvFaxCapture {
  WORD recipient_count;
  DWORD cover_requested;  // the cover kind: 1 with the form file, 2 with the document's name
  // Writes a recipient's cover page; none: the cover of `QdvFaxCoverPage`.
  int (*cover_page)(QdvContext* context, WORD recipient);
  // The widths of the cover fonts' characters (see `QdvCoverCharWidth`).
  bool (*char_width)(void* fonts, WORD font_id, WORD code, int* width);
  void* fonts;
};
// A recipient's cover page: a page of its own on the output paper with the
// form file or the document's name as the cover kind asks, and the
// recipient's cover lines.
int QdvFaxCoverPage(QdvContext* context, WORD recipient);
void QdvSetFaxCapture(QdvContext* context, const QdvFaxCapture* capture);
const QdvFaxCapture* QdvGetFaxCapture(QdvContext* context);
int QdvEndFaxJob(QdvContext* context);
