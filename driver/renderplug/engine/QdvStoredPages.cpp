/*
 * Keeps printed pages in a page store instead of sending them at once, and later sends them in the
 * order, number and placement that a booklet, poster, copy, fax or colour decision needs. While a
 * page is recorded, its set-up, transform and end commands can become markers between runs of
 * output bytes; replay copies the bytes and turns the selected markers back into commands. Control
 * runs from QdvStoreBegin through pairs of QdvStorePageStart and QdvStorePageEnd to a replay and
 * then QdvStoreFinish. The context's recording word holds the current step, and most functions
 * test it before acting.
 */
#include "QdvStoredPages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Bridge.h"
#include "OemPDEV.h"
#include "QdvCommands.h"
#include "QdvDeviceData.h"
#include "QdvEscape.h"
#include "QdvFaxCover.h"
#include "QdvJob.h"
#include "QdvJobInfo.h"
#include "QdvLayout.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvPageStore.h"
#include "QdvSheet.h"
#include "QdvWriter.h"

namespace {

// Stays set in the recording word from QdvStoreBegin to QdvStoreFinish, while the low six bits
// belong to the page being recorded and are cleared at its end.
constexpr DWORD kStoring = 0x8000;
constexpr DWORD kNewerSheetCommand = 0x01010903;  // `FC` between sheets from this version
// Decides two things that go together: how QdvBlankPage ends a blank page, and which blank kind
// QdvMarkPageSetup stores.
constexpr DWORD kBlankPageEndFrom = 0x01020000;
// Offsets in the 116-byte page record.
constexpr size_t kRecordColourSet = 36;
// Holds 2 for a colour page and 1 for anything else, so a replay can choose the colour byte before
// it reads the page's data.
constexpr size_t kRecordColourKind = 112;
constexpr size_t kRecordAdjust = 0;  // switch (4), value (2), counter (2), level (4)
constexpr size_t kRecordDrawn = 12;  // 1 when something was drawn on the page
// The page kinds of a set-up marker: the page's own set-up, or a blank
// page's (by the device's version).
constexpr DWORD kPageKindPage = 2;
// Replay tests only for kPageKindPage, so both of these values are treated alike there.
constexpr DWORD kPageKindBlankOlder = 1, kPageKindBlank = 0;
// The fax capture's place in the context's fax area.
constexpr size_t kFaxCaptureOffset = 48;

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }
DWORD& Recording(QdvContext* c) { return QdvRecordingWord(c); }
bool Begun(QdvContext* c) { return (QdvJobStateWord(c) & kQdvJobOutputBegun) != 0; }

// Fixes the byte order of records and markers whatever the processor: 0x1234 in two bytes is
// stored as 34 12. GetLe must be called with the same width and offset.
void PutLe(BYTE* p, DWORD v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
// Starts at the highest byte and shifts down to the first, the reverse of PutLe; bytes beyond n do
// not count and the upper part of the result is 0.
DWORD GetLe(const BYTE* p, int n) {
  DWORD v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
// Copies the bits instead of casting the pointer, which would break the aliasing rules; BitsFloat
// gives back exactly the same float.
DWORD FloatBits(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  return v;
}
float BitsFloat(DWORD v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The recording values of the page being recorded (the context keeps them
// in the job state).
struct RecordingValues {
  DWORD adjust_switch;
  WORD adjust_value, counter;
  DWORD adjust_level;
};
RecordingValues& Values(QdvContext* c) {
  // The structure lies over three words of job_state starting at index 42. If it grew, it would
  // overwrite the job state behind it, so the size is checked at compile time.
  static_assert(sizeof(RecordingValues) <= 3 * sizeof(DWORD));
  return *reinterpret_cast<RecordingValues*>(&c->job_state[42]);
}

// The replayed markings of the job information (the marking state + 1).
constexpr DWORD kEmptySide = 1;
constexpr DWORD kMarkedSide = 3;

}  // namespace

// ---- colour sets ----

void QdvColourSetInit(QdvColourSet* set, DWORD mode) {
  std::memset(set, 0, sizeof *set);
  set->enabled = 1;
  set->capacity = 16;
  // Mode 0 counts every colour but white, mode 1 leaves out black as well, and mode 2 folds all
  // greys into black. QdvColourSetAdd refuses higher modes.
  set->mode = mode;
  // White is the filler because QdvColourSetAdd does not store white, so an empty slot cannot be
  // mistaken for a counted colour.
  std::fill(std::begin(set->colours), std::end(set->colours), 0xFFFFFFu);
}

int QdvColourSetAdd(QdvColourSet* set, DWORD colour) {
  // Returns 0 for a colour that is new, known or ignored alike; -1 means only a null set or a bad
  // mode. Callers learn that there were too many colours from the enabled flag.
  if (!set || set->mode > 2) return -1;
  if (!set->enabled) return 0;
  colour &= 0xFFFFFF;
  if (colour == 0xFFFFFF) return 0;
  if (set->mode == 1 && colour == 0) return 0;
  // A grey has three equal components: 0x808080 becomes 0, so any number of greys takes a single
  // entry.
  if (set->mode == 2 && (colour >> 16) == ((colour >> 8) & 0xFF) && (colour & 0xFF) == ((colour >> 8) & 0xFF))
    colour = 0;
  // The limit of 16 protects the array even if the count read from a record is larger.
  const WORD kept = std::min<WORD>(set->count, 16);
  for (WORD i = 0; i < kept; ++i)
    if (set->colours[i] == colour) return 0;
  // The count rises before the capacity test, so the seventeenth distinct colour leaves count at
  // 17 and the set disabled. Code that uses count as an index or a size has to cap it, as the
  // callers here do.
  ++set->count;
  if (set->count > std::min<WORD>(set->capacity, 16)) {
    set->enabled = 0;
    return 0;
  }
  set->colours[set->count - 1] = colour;
  return 0;
}

int QdvCountBitmapColours(QdvColourSet* set, const BYTE* bits, LONG width, LONG height, int bpp, const BYTE* palette) {
  // Handles top-to-bottom rows of 1, 4, 8 or 24 bits per pixel; all but 24 need a palette of three
  // bytes per entry. Bad arguments give -1 before any pixel is read.
  if (!set || !bits || width <= 0 || height <= 0) return -1;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return -1;
  if (bpp != 24 && !palette) return -1;
  // The first byte of a triple lands in bits 16 to 23, for palette entries and 24-bit pixels
  // alike, so both kinds of bitmap compare equal in one set.
  auto triple = [](const BYTE* p) { return (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2]; };
  // Rows are packed to whole bytes without padding to four: a width of 10 takes 2, 5, 10 or 30
  // bytes at 1, 4, 8 or 24 bits.
  const size_t row_bytes = bpp == 1 ? (width + 7) / 8 : bpp == 4 ? (width + 1) / 2 : bpp == 8 ? width : 3 * width;
  // Stops as soon as the set is disabled, since further pixels can no longer change the result.
  for (LONG y = 0; y < height && set->enabled; ++y) {
    const BYTE* row = bits + row_bytes * y;
    // Starts anew for each row. Adding the same palette colour again is harmless, and once both
    // indexes were met the rest of the row is skipped.
    bool seen[2] = {false, false};
    for (LONG x = 0; x < width && set->enabled; ++x) {
      DWORD colour;
      if (bpp == 1) {
        // The leftmost pixel is the highest bit of its byte; the 4-bit case below likewise takes
        // the high half for even x.
        const int index = (row[x / 8] >> (7 - x % 8)) & 1;
        if (seen[index]) continue;
        seen[index] = true;
        colour = triple(palette + 3 * index);
        QdvColourSetAdd(set, colour);
        if (seen[0] && seen[1]) break;
        continue;
      }
      if (bpp == 4) colour = triple(palette + 3 * ((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF));
      else if (bpp == 8) colour = triple(palette + 3 * row[x]);
      else colour = triple(row + 3 * x);
      QdvColourSetAdd(set, colour);
    }
  }
  return 0;
}

QdvColourSet* QdvPageColours(QdvContext* c) {
  // The context keeps the set as raw storage, and the cast is valid only while both sizes are the
  // same.
  static_assert(sizeof(QdvColourSet) == sizeof c->page_colours);
  return reinterpret_cast<QdvColourSet*>(c->page_colours);
}

bool QdvRecordingPage(QdvContext* c) {
  // Both bits are needed: between two stored pages kStoring alone is set, and output then is not
  // part of a page.
  return c && (Recording(c) & (kStoring | kQdvRecordPage)) == (kStoring | kQdvRecordPage);
}

bool QdvSetupRecorded(QdvContext* c) {
  // Beyond an open page this asks for set-up markers, the same condition under which
  // QdvMarkPageSetup stores one.
  const DWORD bits = kStoring | kQdvRecordPage | kQdvRecordSetup;
  return c && (Recording(c) & bits) == bits;
}

// ---- recording ----

int QdvStoreBegin(QdvContext* c, WORD first_page, BYTE mode) {
  // Needs a job whose output has begun and no recording in progress. Failing here leaves the
  // recording word as it was.
  if (!c || !Begun(c) || Recording(c) != 0) return -1;
  // First page plus count is the number of the next page to store; the page start functions
  // compare it with the job's page number.
  QdvStoredPageCount(c) = 0;
  QdvFirstStoredPage(c) = first_page;
  // Callers pass 80 when several pages stay stored for a later replay, and 1 when a page is
  // replayed at its own end.
  if (QdvPageStoreBegin(QdvJobOutput(c), first_page, mode == 80 ? 16 : 4) != 0) return -1;
  // Set only after the store has begun; if that failed, the word is still 0 and QdvStoreFinish has
  // nothing to release.
  Recording(c) = kStoring;
  // Stored pages are sent again in orders of their own (booklet sides,
  // poster tiles, copies, recipients): from here on each page downloads
  // the glyphs it shows.
  if (QdvWriterState* w = Writer(c)) {
    w->reset_pool_on_reset = true;
    if (QdvPoolReset(w) != 0) return -1;
  }
  return 0;
}

int QdvStorePageStart(QdvContext* c, WORD page, DWORD side_value, DWORD bits, DWORD adjust_switch, WORD value,
                      DWORD level) {
  // Requires exactly kStoring, so a page cannot be opened inside another one. The low bits given
  // here choose which commands become markers and which stay plain data.
  if (!c || Recording(c) != kStoring) return -1;
  // At least one of the five marker bits 0x3E must be asked for, and no others.
  if (bits == 0 || (bits & ~0x3Eu)) return -1;
  // Widens the caller's choice: 6 or 0x26 becomes 0x36, while a booklet's 0x3E stays as it is.
  if (QdvJob(c)->item1343) bits |= 0x36;
  if (bits & ~0x3Eu) return -1;
  QdvPageColourKind(c) = side_value;
  // Each page starts with an empty set in mode 0, so its record counts its own colours only.
  QdvColourSetInit(QdvPageColours(c), 0);
  Recording(c) = kStoring | kQdvRecordPage | bits;
  int result = 0;
  // A value above 15 gives -1 but the page is still opened, and the values of the page before stay
  // in place. After a -1 the recording word tells whether a page is open.
  if (value <= 15) Values(c) = {adjust_switch ? 1u : 0u, value, 0, level};
  else result = -1;
  if (QdvPageStoreStartPage(QdvJobOutput(c), page) != 0) {
    // Takes back the page bits, so that the store can still be finished or another page tried.
    Recording(c) = kStoring;
    return -1;
  }
  return result;
}

int QdvStorePageEnd(QdvContext* c) {
  // Writes the fixed-size record that QdvReplaySheetSide reads before the page itself, because the
  // set-up command at the start of a page depends on what was met up to its end.
  if (!c || (Recording(c) & (kStoring | kQdvRecordPage)) != (kStoring | kQdvRecordPage)) return -1;
  QdvOutput* out = QdvJobOutput(c);
  BYTE record[kQdvPageRecordSize] = {};
  const RecordingValues& v = Values(c);
  PutLe(record + kRecordAdjust, v.adjust_switch, 4);
  PutLe(record + kRecordAdjust + 4, v.adjust_value, 2);
  PutLe(record + kRecordAdjust + 6, v.counter, 2);
  PutLe(record + kRecordAdjust + 8, v.adjust_level, 4);
  PutLe(record + kRecordDrawn, (QdvJobStateWord(c) & kQdvSomethingDrawn) ? 1 : 0, 4);
  std::memcpy(record + kRecordColourSet, QdvPageColours(c), sizeof(QdvColourSet));
  // Kinds other than 2 are stored as 1; replay only asks whether the page has colour.
  PutLe(record + kRecordColourKind, QdvPageColourKind(c) == 2 ? 2 : 1, 4);
  // Must be worked out before the count goes up below: with first page 4 and two pages stored,
  // this is page 6.
  const WORD page = static_cast<WORD>(QdvFirstStoredPage(c) + QdvStoredPageCount(c));
  int result = QdvPageRecordPut(out, page, record);
  if (QdvPageStoreEndPage(out) != 0) result = -1;
  // Clears the page bit and the marker bits but keeps kStoring. The bits 0x40, 0x80 and 0x100 that
  // QdvMarkTransform reads are not touched, and they must be clear before the next
  // QdvStorePageStart.
  Recording(c) &= ~0x3Fu;
  // Counts the page even when writing it failed, which keeps the store's numbering in step with
  // the job's page numbers.
  ++QdvStoredPageCount(c);
  return result;
}

int QdvStoreFinish(QdvContext* c) {
  if (!c) return -1;
  // Calling this with nothing recorded is fine and gives 0. With a page still open it gives -1 and
  // releases nothing, so QdvStorePageEnd has to come first.
  if (Recording(c) != kStoring) return Recording(c) == 0 ? 0 : -1;
  QdvOutput* out = QdvJobOutput(c);
  QdvPageStoreFree(out);
  if (out && out->stream.name[0]) QdvStreamDelete(&out->stream);
  Recording(c) = 0;
  return 0;
}

// ---- markers ----

int QdvMarkPageSetup(QdvContext* c, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                     DWORD turn_code) {
  // Gives 1 when a marker was stored, 0 when set-ups are not being recorded and nothing was done,
  // and -1 when storing failed. The offsets used here are read again in QdvReplayPage; both sides
  // must change together.
  const DWORD bits = kStoring | kQdvRecordPage | kQdvRecordSetup;
  if (!c || (Recording(c) & bits) != bits) return 0;
  BYTE m[60] = {};
  m[0] = colour_kind;
  m[1] = source;
  m[2] = size_code;
  PutLe(m + 4, FloatBits(width), 4);
  PutLe(m + 8, FloatBits(height), 4);
  // The 32 bytes of the output layout travel with the page, because the layout may have changed by
  // the time of the replay.
  std::memcpy(m + 12, &QdvLayout(c)->output, 32);
  PutLe(m + 44, QdvPaperSourceValue(c), 2);
  // QdvBlankPage raises the blank flag around its set-up call, and that is how a blank page
  // recorded inside another page is told apart later.
  PutLe(m + 48,
        !QdvBlankPageSetup(c)                      ? kPageKindPage
        : QdvJob(c)->pdl_version < kBlankPageEndFrom ? kPageKindBlankOlder
                                                     : kPageKindBlank,
        4);
  PutLe(m + 52, turn_code, 4);
  PutLe(m + 56, QdvBindingKindWord(c), 4);
  return QdvPageStoreMark(QdvJobOutput(c), kQdvMarkerPageSetup, sizeof m, m) == 0 ? 1 : -1;
}

int QdvMarkTransform(QdvContext* c, const float* matrix) {
  const DWORD bits = kStoring | kQdvRecordPage | kQdvRecordTransform;
  if (!c || (Recording(c) & bits) != bits) return 0;
  BYTE m[72] = {};
  for (int i = 0; i < 6; ++i) PutLe(m + 4 * i, FloatBits(matrix[i]), 4);
  // Three flags taken from the recording word; on replay those at 28 and 32 choose which of three
  // placement matrices is applied.
  PutLe(m + 24, (Recording(c) & 0x40) ? 1 : 0, 4);
  PutLe(m + 28, (Recording(c) & 0x80) ? 1 : 0, 4);
  PutLe(m + 32, (Recording(c) & 0x100) ? 1 : 0, 4);
  std::memcpy(m + 36, &QdvLayout(c)->current, 32);
  PutLe(m + 68, QdvLayout(c)->orientation, 4);
  if (QdvPageStoreMark(QdvJobOutput(c), kQdvMarkerTransform, sizeof m, m) != 0) return -1;
  // The writer's record of the last matrix follows the marker although no command went out, so
  // that it matches what the page will hold when replayed.
  if (QdvWriterState* w = Writer(c)) std::memcpy(w->sent.matrix, matrix, sizeof w->sent.matrix);
  return 1;
}

int QdvMarkPageEnd(QdvContext* c, bool logical) {
  // The logical end and the page end have their own recording bits and markers, so a replay can
  // send one without the other. The results mean the same as in QdvMarkPageSetup.
  const DWORD bits = kStoring | kQdvRecordPage | (logical ? kQdvRecordLogicalEnd : kQdvRecordPageEnd);
  if (!c || (Recording(c) & bits) != bits) return 0;
  return QdvPageStoreMark(QdvJobOutput(c), logical ? kQdvMarkerLogicalEnd : kQdvMarkerPageEnd, 0, nullptr) == 0 ? 1
                                                                                                              : -1;
}

// ---- per-page starts and ends ----

int QdvStoredJobPageStart(QdvContext* c) {
  // A page that is not the next one to store is passed over with 0. With first page 0 and three
  // pages stored, only page number 3 is recorded.
  if (QdvStoredPageCount(c) + QdvFirstStoredPage(c) != QdvPageNumber(c)) return 0;
  if (Recording(c) == 0 && QdvStoreBegin(c, static_cast<WORD>(QdvPageNumber(c)), 80) != 0) return -1;
  const QdvJobRecord* r = QdvJob(c);
  return QdvStorePageStart(c, static_cast<WORD>(QdvPageNumber(c)), QdvPageColourKind(c), 6, r->colour_adjust_switch,
                           r->colour_adjust_value, r->colour_adjust_level);
}

int QdvColourDecisionStart(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  const WORD page = static_cast<WORD>(QdvPageNumber(c));
  if (r->any_special) {
    // The page waits for the end of the job anyway: its colour is decided
    // when it is replayed.
    if (QdvStoredPageCount(c) + QdvFirstStoredPage(c) != QdvPageNumber(c)) return 0;
    if (Recording(c) == 0 && QdvStoreBegin(c, page, 80) != 0) return -1;
    return QdvStorePageStart(c, page, QdvPageColourKind(c), 6, r->colour_adjust_switch, r->colour_adjust_value,
                             r->colour_adjust_level);
  }
  // The page gets a store to itself and records the set-up as a marker only: the set-up carries
  // the colour byte, which is not known until the page has been seen. Everything else is kept as
  // ready output.
  if (QdvStoreBegin(c, page, 1) != 0) return -1;
  return QdvStorePageStart(c, page, QdvPageColourKind(c), kQdvRecordSetup, r->colour_adjust_switch,
                           r->colour_adjust_value, r->colour_adjust_level);
}

bool QdvDecidingPageColour(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  // The other reasons for recording are ruled out, so what remains is a page held back only for
  // its colour byte.
  return QdvRecordingPage(c) && !r->any_special && !r->booklet && !r->poster;
}

bool QdvPageColourDecided(QdvContext* c) {
  // Lets a page stop waiting as soon as further content cannot change its colour byte; the
  // kQdvRecordToEnd bit forbids this for the page.
  if (!QdvDecidingPageColour(c) || (Recording(c) & kQdvRecordToEnd)) return false;
  // With colour adjustment the sheet's colour byte counts the page's
  // colours: only a page with more colours than are counted is decided
  // before its end.
  if (QdvJob(c)->colour_adjust_switch) return QdvPageColourKind(c) == 2 && !QdvPageColours(c)->enabled;
  return QdvPageColourKind(c) == 2;
}

int QdvFlushRecordedPage(QdvContext* c) {
  // Works only on the first page of its store, because the store is removed afterwards.
  if (!c || !QdvDecidingPageColour(c) || QdvStoredPageCount(c) != 0) return -1;
  const WORD page = static_cast<WORD>(QdvFirstStoredPage(c));
  int result = QdvStorePageEnd(c);
  if (result == 0) {
    // 0x8000 stands for no second page and -1 for the recorded paper source. Selecting the set-up
    // is enough, since it is the one marker this kind of page asked for.
    result = QdvReplaySheetSide(c, page, kQdvReplaySetup, nullptr, 0x8000, QdvJob(c)->colour_mode, -1);
  }
  // Runs even after a failed replay; otherwise the next page could not begin a store.
  if (QdvStoreFinish(c) != 0) result = -1;
  return result;
}

int QdvPosterPageStart(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  // A poster spreads one page over several sheets, so it is refused together with a booklet or
  // with more than one page per sheet.
  if (r->booklet || QdvLayout(c)->pages_per_sheet != 1) return -1;
  if (r->any_special) return QdvStoredJobPageStart(c);
  // A poster page has its own store, which QdvRecordingAtPageEnd replays tile by tile and then
  // removes.
  if (Recording(c) != 0 || QdvStoreBegin(c, static_cast<WORD>(QdvPageNumber(c)), 1) != 0) return -1;
  return QdvStorePageStart(c, static_cast<WORD>(QdvPageNumber(c)), QdvPageColourKind(c), 0x26,
                           r->colour_adjust_switch, r->colour_adjust_value, r->colour_adjust_level);
}

int QdvBookletPageStart(QdvContext* c) {
  if (QdvStoredPageCount(c) + QdvFirstStoredPage(c) != QdvPageNumber(c)) return 0;
  const QdvJobRecord* r = QdvJob(c);
  // Asks for all five marker bits: two pages share a side, and replay has to drop the set-up of
  // one and the ends of the other.
  return QdvStorePageStart(c, static_cast<WORD>(QdvPageNumber(c)), QdvPageColourKind(c), 0x3E,
                           r->colour_adjust_switch, r->colour_adjust_value, r->colour_adjust_level);
}

int QdvBookletPageEnd(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  // Booklets in a job with any_special end their pages through QdvStorePageEnd instead and are cut
  // into parts at the end of the document.
  if ((Recording(c) & 0x8001) != 0x8001 || !r->booklet || r->poster || r->any_special) return -1;
  int result = QdvStorePageEnd(c);
  const DWORD v = r->booklet_value;
  if (r->booklet_kind == 2 && v != 0) {
    // A part of v sheets holds 4v pages, or two fewer for the first part with a cover, whose first
    // sheet is printed on one side. With v 5 that is 20 or 18.
    const DWORD full = r->cover && QdvFirstStoredPage(c) == 0 ? 4 * v - 2 : 4 * v;
    if (QdvStoredPageCount(c) >= full) {
      // The replay must come before the finish, which deletes the stored pages. The next page then
      // finds the recording word at 0 and begins a new store.
      result |= QdvReplayBookletIfStoring(c);
      result |= QdvStoreFinish(c);
    }
  }
  return result;
}

int QdvRecordingAtPageStart(QdvContext* c) {
  QdvJobRecord* r = QdvJob(c);
  // Becomes false once a page has been started here, since a second QdvStorePageStart for the same
  // page would fail.
  bool allowed = true;
  int result = 0;
  if (r->inserter_back_switch) {
    // With this switch the slip sheets are placed at the page's end by QdvRecordingAtPageEnd, so
    // here the page is only stored.
    if (r->item1312_switch) {
      result |= QdvStoredJobPageStart(c);
      allowed = false;
    } else {
      result |= QdvInsertSlipSheets(c, &allowed);
    }
  }
  if (r->poster) {
    result |= QdvPosterPageStart(c);
  } else if (r->booklet) {
    if (Recording(c) == 0) {
      if (QdvStoreBegin(c, static_cast<WORD>(QdvPageNumber(c)), 80) != 0) return -1;
      char value[32] = {};
      // Only the exact value True keeps the booklet order as set in the job; a device without the
      // keyword, or no device data, gets order 1.
      const bool face_up = c->pdev && OemGetDeviceKeyword(c->pdev, "*CapSupport_BOOKLET_ORDER_FACEUP:", sizeof value,
                                                          value) &&
                           std::strcmp(value, "True") == 0;
      if (!face_up) r->booklet_order = 1;
    }
    result |= QdvBookletPageStart(c);
  } else if ((r->colour_mode == 0 || r->colour_adjust_switch) && allowed) {
    result |= QdvColourDecisionStart(c);
  } else if (r->any_special && allowed) {
    result |= QdvStoredJobPageStart(c);
  }
  return result;
}

int QdvStartSheetSide(QdvContext* c) {
  QdvJobRecord* r = QdvJob(c);
  DWORD turn = QdvTurnCodeWord(c);
  QdvTurnCode(r, QdvLayout(c), &turn, false);
  QdvTurnCodeWord(c) = turn;
  DWORD changed = 0, source_changed = 0, duplex_changed = 0;
  // Taken before the layout check, because further down it is the earlier binding that decides
  // whether a set-up change is announced.
  const DWORD binding_before = QdvBindingKindWord(c);
  int result = QdvDetectLayoutChange(c, &changed, &source_changed, &duplex_changed);
  const DWORD sides = r->duplex == 2 ? 2 : 1;
  // A layout change starts a new sheet, so a half-used two-sided sheet is completed first.
  // QdvSkipBackFace does nothing unless the back side is next.
  if (changed && r->duplex == 2) {
    result |= QdvSkipBackFace(c, QdvNeedsBackFace(c, 0));
    // The page about to start counts as started; a blank page written just above would have
    // cleared the flag.
    QdvJobStateWord(c) |= kQdvPhysicalPageStarted;
  }
  // Before the first page there is no sheet to count. Later a layout change ends a sheet at once,
  // otherwise it ends when all its sides are used: one side when printing single-sided, two with
  // duplex.
  if (QdvPageNumber(c) != 0) {
    if (changed) {
      ++QdvSheetCount(c);
      if (QdvSideIndex(c) >= sides) QdvSideIndex(c) = 0;
    } else if (QdvSideIndex(c) >= sides) {
      ++QdvSheetCount(c);
      QdvSideIndex(c) = 0;
    }
  }
  // Has to follow the sheet count, because QdvInsertSlipSheets finds its place from that count.
  result |= QdvRecordingAtPageStart(c);
  // Jobs with any_special are left out because QdvReplayPage compares the set-ups itself when the
  // pages are sent.
  if (r->item1350_switch && !r->any_special && (source_changed || duplex_changed)) {
    if (binding_before) result |= QdvSendSetupChanged(c);
    const DWORD kind = QdvBindingKindWord(c);
    if (duplex_changed && kind >= 1 && kind <= 3 && QdvCmdBinding(QdvJobOutput(c), static_cast<int>(kind)) != 0)
      result = -1;
  }
  return result == 0 ? 0 : -1;
}

int QdvRecordingAtPageEnd(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  int result = 0;
  if (r->item1312_switch) {
    bool allowed = false;
    // Runs while the page is still open, so the slip sheet is recorded after the page's content.
    // Passing false keeps it from starting a page recording.
    result |= QdvInsertSlipSheets(c, &allowed);
  }
  if (!(Recording(c) & kQdvRecordPage)) return result;
  if (r->any_special) return result | QdvStorePageEnd(c);
  if (r->booklet) return result | QdvBookletPageEnd(c);
  if (r->poster) {
    if ((Recording(c) & 0x8001) != 0x8001) return -1;
    // The number has to be taken before QdvStorePageEnd raises the count, or the tiles would be
    // made from the page after it.
    const WORD page = static_cast<WORD>(QdvFirstStoredPage(c) + QdvStoredPageCount(c));
    result |= QdvStorePageEnd(c);
    result |= QdvReplayPosterTiles(c, page);
    result |= QdvStoreFinish(c);
    return result;
  }
  // Only a page held for its colour can get this far; with neither automatic colour nor colour
  // adjustment an open page is an error.
  if (r->colour_mode != 0 && !r->colour_adjust_switch) return -1;
  if ((Recording(c) & 0x8001) != 0x8001) return -1;
  return result | QdvFlushRecordedPage(c);
}

// ---- sheets ----

int QdvNeedsBackFace(QdvContext* c, int kind) {
  const QdvJobRecord* r = QdvJob(c);
  if (r->duplex != 2) return 0;
  // Kind 2 asks about a sheet from the inserter tray and does not look at the side index; kinds 0
  // and 1 ask about a sheet whose front is written.
  if (kind == 2) return QdvIsDuplexAllowedForPaper(c, nullptr, r->inserter_tray);
  if (QdvSideIndex(c) != 1 || !QdvIsDuplexAllowedForPaper(c, nullptr, QdvLayout(c)->paper_source) || r->booklet)
    return 0;
  if (r->item1312_switch) return 1;
  // Kind 1 is the last sheet of the document. Older versions need a blank back so the next
  // collated copy starts on a new sheet; newer ones get a set-up change between copies instead.
  if (kind == 1 && r->driver_collated_copies) return r->pdl_version < kNewerSheetCommand ? 1 : 0;
  return 0;
}

int QdvSkipBackFace(QdvContext* c, int send) {
  const QdvJobRecord* r = QdvJob(c);
  if (r->item1312_switch) send = 1;
  // Applies only when the front is written and the back is next; otherwise nothing is sent and no
  // counter moves.
  if (QdvSideIndex(c) != 1) return 0;
  int result = 0;
  // The skipped back takes a page number of its own, so a stored job has to store a page for it.
  // Without that, the next page would no longer match the store's count and would be passed over.
  if (r->any_special) {
    if (!(Recording(c) & kStoring)) return -1;
    result |= QdvStorePageStart(c, static_cast<WORD>(QdvPageNumber(c)), QdvPageColourKind(c), 6,
                                r->colour_adjust_switch, r->colour_adjust_value, r->colour_adjust_level);
  }
  if (send) result |= QdvBlankPage(c, QdvLayout(c)->paper_source);
  QdvComment(c, u"skip backface of duplex", 2);
  if (r->any_special) result |= QdvStorePageEnd(c);
  QdvLogicalPagesOnSide(c) = 0;
  // The page number stops at 65535 instead of wrapping to 0, which other code takes to mean that
  // no page has been started.
  if (QdvPageNumber(c) < 0xFFFF) ++QdvPageNumber(c);
  ++QdvSideIndex(c);
  if (QdvSideIndex(c) >= 2) QdvSideIndex(c) = 0;
  return result;
}

int QdvBlankPage(QdvContext* c, WORD source) {
  DWORD& state = QdvJobStateWord(c);
  state |= kQdvPhysicalPageStarted;
  int result = 0;
  const QdvJobRecord* r = QdvJob(c);
  const bool older = r->pdl_version < kBlankPageEndFrom;
  // Failures in finding the tray or size are reported, but the set-up still goes out with the
  // starting values, so that the page's end has a beginning.
  if (Begun(c)) {
    BYTE byte = 0, code = 0x51;
    float size[2] = {};
    if (QdvPaperSourceByte(c, source, &byte) != 0) result = -1;
    if (QdvPaperSizeMm(c, &QdvLayout(c)->output, &code, size) != 0) result = -1;
    // Raised only around this call, so that a recorded set-up is marked as a blank page's.
    QdvBlankPageSetup(c) = 1;
    if (QdvWritePageSetup(c, r->colour_mode ? 3 : 1, byte, code, size[0], size[1], QdvTurnCodeWord(c)) != 0)
      result = -1;
    QdvBlankPageSetup(c) = 0;
  }
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  // Puts aside the matrix of the page before, so that nothing of its placement carries over to the
  // blank side.
  QdvSetPageMatrix(c, identity);
  if (older) {
    if (QdvWritePageEndStart(c) != 0) result = -1;
  } else if (QdvCmdU8(QdvJobOutput(c), QdvCode('F', 'E'), 0x11) != 0) {
    result = -1;
  }
  if (QdvWritePageEnd(c) != 0) result = -1;
  // Cleared here, so a caller in the middle of a page start has to set the flag again, as
  // QdvStartSheetSide and QdvInsertSlipSheets do.
  state &= ~kQdvPhysicalPageStarted;
  return result;
}

int QdvNewSheetSide(QdvContext* c, WORD source, int kind) {
  // The same limit as kNewerSheetCommand. Newer versions are told of a set-up change, older ones
  // need a blank back to move on to a fresh sheet.
  if (QdvJob(c)->pdl_version > 0x01010902) return QdvSendSetupChanged(c);
  if (kind == 2 && QdvNeedsBackFace(c, 2)) return QdvBlankPage(c, source);
  return 0;
}

int QdvInsertSlipSheets(QdvContext* c, bool* allowed) {
  QdvJobRecord* r = QdvJob(c);
  // Entries count sheets from 1: with four sheets finished, an entry of 5 matches. An entry of 0
  // is empty.
  const DWORD next = QdvSheetCount(c) + 1;
  const bool newer = r->pdl_version >= kNewerSheetCommand;
  int result = 0;
  for (WORD& entry : r->inserter_pages) {
    if (entry == 0 || entry != next) continue;
    // The page's recording starts before the slip sheet is written, so the slip is stored ahead of
    // the page's content. Clearing allowed tells the caller that the page is already open.
    if (allowed && *allowed) {
      if (r->colour_mode == 0 || r->colour_adjust_switch) result |= QdvColourDecisionStart(c);
      else if (r->any_special) result |= QdvStoredJobPageStart(c);
      *allowed = false;
    }
    if (newer) result |= QdvSendSetupChanged(c);
    result |= QdvResetGraphicsState(c, false);
    result |= QdvBlankPage(c, r->inserter_back_tray);
    if (newer) result |= QdvSendSetupChanged(c);
    else if (QdvNeedsBackFace(c, 2)) result |= QdvBlankPage(c, r->inserter_back_tray);
    // Uses up the entry, so the same slip sheet is not inserted again on the second side of the
    // sheet.
    entry = 0;
    QdvJobStateWord(c) |= kQdvPhysicalPageStarted;
  }
  return result;
}

// ---- replay ----

int QdvReplayPage(QdvContext* c, WORD page, DWORD selection, BYTE colour_kind, const float (*placements)[6],
                  int source_override) {
  QdvOutput* out = QdvJobOutput(c);
  QdvWriterState* w = Writer(c);
  // Sends one stored page: plain bytes are copied as they are, and each marker restores its values
  // and is written as a command only if the selection asks for it.
  if (!out || !w || QdvPageStoreBeginReplay(out, page) != 0) return -1;
  // Every state command met in the page goes again: the printer's state is
  // that of whatever was replayed before.
  const bool valid = w->sent.valid;
  w->sent.valid = false;
  int result = 0;
  BYTE buffer[1024];
  QdvPageLayout* L = QdvLayout(c);
  for (;;) {
    QdvPageStore& store = out->store;
    // Copies up to the next marker in pieces of at most 1024 bytes; 2500 bytes go as 1024, 1024
    // and 452.
    while (store.replay_position < store.replay_stop) {
      const DWORD n = std::min<DWORD>(sizeof buffer, static_cast<DWORD>(store.replay_stop - store.replay_position));
      if (QdvPageStoreReadData(out, n, buffer) != 0 || QdvWriteBytes(out, n, buffer) != static_cast<int>(n)) {
        // This early way out has to restore the same two states as the normal end of the function.
        w->sent.valid = valid;
        store.recording = kQdvStoreIdle;
        return -1;
      }
    }
    QdvMarkerHeader marker{};
    const int next = QdvPageStoreNextMarker(out, &marker);
    if (next == kQdvMarkerPageFinished) break;
    if (next != 0) {
      result = -1;
      break;
    }
    // 72 bytes is the size of the largest marker, the transform; a longer one is refused before it
    // can overrun the buffer.
    BYTE data[72] = {};
    if (marker.length > sizeof data || QdvPageStoreReadData(out, marker.length, data) != 0) {
      result = -1;
      break;
    }
    bool ok = true;
    switch (marker.kind) {
      case kQdvMarkerPageSetup: {
        if (marker.length != 60) {
          ok = false;
          break;
        }
        // These values are put back even when the set-up is not selected, because blank pages sent
        // between replayed pages take their size and turn from them.
        std::memcpy(&L->output, data + 12, 32);
        QdvPaperSourceValue(c) = GetLe(data + 44, 2);
        QdvTurnCodeWord(c) = GetLe(data + 52, 4);
        QdvBindingKindWord(c) = GetLe(data + 56, 4);
        // A job that tells the printer of set-up changes (the item-1350
        // switch) does so at each page's start while it sends its pages
        // directly, and between replayed pages when they are stored.
        if (QdvJob(c)->item1350_switch && QdvJob(c)->any_special &&
            QdvPageSetupChanged(c, &QdvSetupComparison(c), data) != 0) {
          ok = false;
          break;
        }
        if (selection & kQdvReplaySetup) {
          const BYTE source = source_override >= 0 ? static_cast<BYTE>(source_override) : data[1];
          // A blank page recorded with the page goes out as a side of the
          // sheet with the page's colour, printed whatever the page holds.
          const DWORD marking = QdvReplayedMarking(c);
          if (GetLe(data + 48, 4) != kPageKindPage) QdvReplayedMarking(c) = kMarkedSide;
          ok = QdvWritePageSetup(c, colour_kind, source, data[2], BitsFloat(GetLe(data + 4, 4)),
                                 BitsFloat(GetLe(data + 8, 4)), GetLe(data + 52, 4)) == 0;
          QdvReplayedMarking(c) = marking;
        }
        break;
      }
      // An end marker that is not selected is dropped silently, which is how the first of two
      // booklet pages leaves the side open for the second.
      case kQdvMarkerPageEnd:
        ok = marker.length == 0 && (!(selection & kQdvReplayPageEnd) || QdvCmd(out, QdvCode('F', 'B')) == 0);
        break;
      case kQdvMarkerLogicalEnd:
        ok = marker.length == 0 && (!(selection & kQdvReplayLogicalEnd) || QdvCmd(out, QdvCode('E', 'D')) == 0);
        break;
      case kQdvMarkerTransform: {
        if (marker.length != 72) {
          ok = false;
          break;
        }
        if (!(selection & kQdvReplayTransform)) break;
        float m[6];
        for (int i = 0; i < 6; ++i) m[i] = BitsFloat(GetLe(data + 4 * i, 4));
        float result_matrix[6];
        std::memcpy(result_matrix, m, sizeof m);
        if (placements) {
          // The flag at 32 outranks the one at 28. Outside a booklet with several pages per half,
          // the first matrix is used whatever the flags say.
          const int which = GetLe(data + 32, 4) ? 2 : GetLe(data + 28, 4) ? 1 : 0;
          // m stays a separate copy, so the product does not overwrite one of its own factors.
          QdvMatrixProduct(result_matrix, m, placements[L->booklet_nup ? which : 0]);
        }
        ok = QdvSetTransform(w, result_matrix) == 0;
        break;
      }
      case kQdvMarkerReset:
        ok = marker.length == 0 && (!(selection & kQdvReplayClipReset) || QdvCmd(out, QdvCode('A', 'R')) == 0);
        break;
      default:
        ok = false;
    }
    if (!ok) {
      result = -1;
      break;
    }
  }
  out->store.recording = kQdvStoreIdle;
  w->sent.valid = valid;
  return result;
}

int QdvReplaySheetSide(QdvContext* c, WORD page, DWORD selection, const float (*placements)[6], WORD second,
                       DWORD forced, int source_override) {
  // Sends one page as a sheet side or as part of one. A second page contributes only its colours
  // and drawn state here; its content needs a call of its own.
  if (!Begun(c)) return -1;
  if (!(Recording(c) & kStoring)) return 0;
  if (second == page) return -1;
  QdvOutput* out = QdvJobOutput(c);
  BYTE record[kQdvPageRecordSize];
  if (QdvPageRecordGet(out, page, record) != 0) return -1;
  QdvColourSet set;
  std::memcpy(&set, record + kRecordColourSet, sizeof set);
  bool colour = GetLe(record + kRecordColourKind, 4) == 2;
  bool drawn = GetLe(record + kRecordDrawn, 4) != 0;
  if (second != 0x8000) {
    BYTE other[kQdvPageRecordSize];
    if (QdvPageRecordGet(out, second, other) != 0) return -1;
    QdvColourSet more;
    std::memcpy(&more, other + kRecordColourSet, sizeof more);
    // Joins the colours of both pages, since one set-up describes the whole side. Ten and nine
    // colours with three in common make 16 and still fit; one more disables the set, as does a
    // second page that had too many itself.
    for (WORD i = 0; i < std::min<WORD>(more.count, 16) && more.enabled; ++i) QdvColourSetAdd(&set, more.colours[i]);
    if (!more.enabled) set.enabled = 0;
    colour = colour || GetLe(other + kRecordColourKind, 4) == 2;
    drawn = drawn || GetLe(other + kRecordDrawn, 4) != 0;
  }
  // A forced value of 0 leaves the choice to the pages, 1 and 2 are taken as they are, and
  // anything else becomes 3.
  const BYTE decided = forced == 2 ? 2 : forced == 1 ? 1 : forced ? 3 : colour ? 2 : 1;
  BYTE kind = decided;
  // The colour count goes into the high half of the byte: three colours give 2 + 16 * 3 = 50. The
  // cap of 15 keeps it within a byte at 242; a disabled or empty set leaves plain 2.
  if (kind == 2 && set.enabled && set.count) kind = static_cast<BYTE>(2 + 16 * std::min<WORD>(set.count, 15));
  QdvSheetColourCount(c) = decided == 2 && set.enabled ? std::min<WORD>(set.count, 15) : 0;
  QdvPageColourKind(c) = decided;
  if (QdvJob(c)->item1343) {
    selection |= kQdvReplayTransform;
    // A booklet is left out because it chooses for each half which page brings the set-up and
    // which the end.
    if (!QdvJob(c)->booklet) selection |= kQdvReplaySetup | kQdvReplayLogicalEnd;
  }
  // The side's set-up is listed as drawn when either of its pages was.
  const DWORD marking = QdvReplayedMarking(c);
  QdvReplayedMarking(c) = drawn ? kMarkedSide : kEmptySide;
  const int result = QdvReplayPage(c, page, selection, kind, placements, source_override);
  // The marking belongs to this side only and is put back for whatever is written next.
  QdvReplayedMarking(c) = marking;
  return result;
}

int QdvReplayPosterTiles(QdvContext* c, WORD page) {
  const QdvPageLayout* L = QdvLayout(c);
  // A grid size of 0 counts as 1, so at least one tile is sent.
  const WORD columns = std::max<WORD>(L->poster_columns, 1), rows = std::max<WORD>(L->poster_rows, 1);
  const DWORD tiles = static_cast<DWORD>(columns) * rows;
  const bool reverse = QdvJob(c)->item1312_switch != 0;
  int result = 0;
  for (DWORD i = 0; i < tiles; ++i) {
    // Three columns by two rows make tiles 0 to 5; in reverse they run from 5 to 0, matching the
    // reversed pages of QdvReplayInOrder.
    const DWORD tile = reverse ? tiles - 1 - i : i;
    float placement[3][6];
    if (QdvTilePlacement(c, placement[0], tile, 0) != 0) return -1;
    // All three matrices are alike, so the tile is placed the same way whichever one the flags of
    // a transform marker pick.
    std::memcpy(placement[1], placement[0], sizeof placement[0]);
    std::memcpy(placement[2], placement[0], sizeof placement[0]);
    result |= QdvReplaySheetSide(c, page, kQdvReplaySetup | kQdvReplayTransform, placement, 0x8000,
                                 QdvJob(c)->colour_mode, -1);
  }
  return result;
}

int QdvReplayInOrder(QdvContext* c) {
  const WORD first = static_cast<WORD>(QdvFirstStoredPage(c)), count = static_cast<WORD>(QdvStoredPageCount(c));
  const bool reverse = QdvJob(c)->item1312_switch != 0;
  int result = 0;
  for (WORD i = 0; i < count; ++i) {
    // With first page 4 and three pages, forward gives 4, 5, 6 and reverse gives 6, 5, 4.
    const WORD page = static_cast<WORD>(reverse ? first + count - 1 - i : first + i);
    if (QdvJob(c)->poster) result |= QdvReplayPosterTiles(c, page);
    else result |= QdvReplaySheetSide(c, page, kQdvReplaySetup, nullptr, 0x8000, QdvJob(c)->colour_mode, -1);
  }
  return result;
}

int QdvReplayStoredPages(QdvContext* c) {
  QdvJobRecord* r = QdvJob(c);
  // The whole document is replayed once per collated copy; a copy count of 0 still prints one.
  const WORD copies = r->driver_collated_copies ? std::max<WORD>(r->copies, 1) : 1;
  QdvWriterState* w = Writer(c);
  const bool valid = w ? w->sent.valid : false;
  if (w) w->sent.valid = false;
  const bool newer = r->pdl_version >= kNewerSheetCommand;
  int result = 0;
  for (WORD copy = 0; copy < copies; ++copy) {
    if (copy > 0 && newer) result |= QdvSendSetupChanged(c);
    // Reversed output swaps the two ends of the document: the sheet from inserter_front_tray goes
    // first and the one from inserter_tray last. In forward order it is the other way round, so
    // the blocks before and after the pages mirror each other.
    if (r->item1312_switch && r->inserter_front_switch) {
      result |= QdvResetGraphicsState(c, false);
      result |= QdvBlankPage(c, r->inserter_front_tray);
      result |= QdvNewSheetSide(c, r->inserter_front_tray, 2);
    } else if (!r->item1312_switch && r->inserter_mode == 2) {
      result |= QdvBlankPage(c, r->inserter_tray);
      result |= QdvNewSheetSide(c, r->inserter_tray, 2);
    }
    result |= r->booklet ? QdvReplayBookletIfStoring(c) : QdvReplayInOrder(c);
    if (r->item1312_switch && r->inserter_mode == 2) {
      result |= QdvBlankPage(c, r->inserter_tray);
      if (!newer && QdvNeedsBackFace(c, 2)) result |= QdvBlankPage(c, r->inserter_tray);
    } else if (!r->item1312_switch && r->inserter_front_switch) {
      result |= QdvResetGraphicsState(c, false);
      if (r->inserter_front_tray == QdvLayout(c)->paper_source) result |= QdvSkipBackFace(c, QdvNeedsBackFace(c, 0));
      result |= QdvBlankPage(c, r->inserter_front_tray);
    }
  }
  if (w) w->sent.valid = valid;
  return result;
}

// ---- booklets ----

DWORD QdvBookletSideCount(WORD first, WORD last, DWORD cover) {
  // Counts printed sides. Pages 0 to 9 without a cover need three sheets and 6 sides; with a cover
  // the first sheet is printed on one side, which gives 5.
  if (!cover || first != 0) return ((last - first + 4) / 4) * 2;
  return ((last + 6) / 4) * 2 - 1;
}

int QdvBookletPageIndex(WORD first, WORD last, WORD side, DWORD binding, DWORD half, DWORD reversed, DWORD cover) {
  // Forward order works from the middle of the booklet outward, reversed order from the outer
  // sheet inward. Pages 0 to 7 with binding 1 give the pair 3 and 4 on side 0 going forward, but 7
  // and 0 in reverse; the first number is half 0.
  const int g = static_cast<int>(QdvBookletSideCount(first, last, cover));
  int x, page;
  if (!reversed) {
    // The cover sheet has a single side, so its parity moves on by one. For pages 0 to 9 with a
    // cover and binding 1, side 4 counts as 5, which puts page 9 in half 0 and page 0 in half 1.
    x = first == 0 && g == side + 1 && cover ? side + 1 : side;
    const bool test = ((x & 1) ^ (binding == 1 ? 1 : 0)) != (half == 1 ? 1 : 0);
    page = test ? first + g - side - 1 : first + g + side;
  } else {
    x = first == 0 && cover && side != 0 ? side + 1 : side;
    const bool test = ((x & 1) ^ (binding == 1 ? 1 : 0)) != (half == 1 ? 1 : 0);
    page = test ? first + 2 * g - side - 1 : first + side;
  }
  // Booklets are filled up to whole sheets: for pages 0 to 5 the places of pages 6 and 7 are
  // reported as blank.
  return page > last ? kQdvBlankBookletPage : page;
}

int QdvBookletSubsets(WORD count, DWORD reversed, WORD per_subset, std::pair<WORD, WORD>* ranges) {
  // Called with null ranges it only counts the subsets, so the caller can make room for them; no
  // pages give 0 subsets.
  if (count == 0) return 0;
  const int sheets = (count + 3) / 4;
  const int v = std::max<int>(per_subset, 1);
  const int subsets = (sheets + v - 1) / v;
  if (!ranges) return subsets;
  int page = 0;
  for (int i = 0; i < subsets; ++i) {
    // Shares the sheets out evenly instead of leaving a short last subset. 30 pages are 8 sheets;
    // at most 3 per subset gives 3, 3 and 2 sheets, or pages 0-11, 12-23 and 24-29.
    const int n = sheets / subsets + (i < sheets % subsets ? 1 : 0);
    const int first = page, last = std::min<int>(page + 4 * n - 1, count - 1);
    // Reversing changes the order of the subsets only; each range still runs from its lower to its
    // higher page.
    const int at = reversed ? subsets - 1 - i : i;
    ranges[at] = {static_cast<WORD>(first), static_cast<WORD>(last)};
    page += 4 * n;
  }
  return subsets;
}

int QdvBookletHalfPlacement(QdvContext* c, float* matrix, DWORD half, DWORD creep_step, DWORD side) {
  // A booklet sheet carries two pages as a turned 2-up sheet does: half 0
  // is the left page of the open spread, half 1 the right.
  QdvPageLayout copy = *QdvLayout(c);
  // All changes go to a copy, so the job's own layout keeps its values for the pages that follow.
  copy.pages_per_sheet = 2;
  copy.columns = 1;
  copy.rows = 2;
  copy.rotated_grid = 1;
  copy.turned = copy.landscape ^ 1u;
  copy.page_order = 1;
  copy.booklet_nup = 0;
  copy.duplex_code = 0;
  copy.cell_alignment = 0;
  QdvPlacementState state{1};
  if (QdvLogicalPagePlacement(&state, matrix, &copy, half, side) != 0) return -1;
  // Creep: the pages of a sheet move toward the fold by the creep size for
  // each sheet step.
  if (copy.creep_switch && creep_step) {
    // The shift grows with the sheet step and has opposite signs for the two halves; step 0 is not
    // moved.
    const float shift = QdvToDevice(&copy, static_cast<float>(copy.creep_size) * creep_step, 1);
    const float toward_fold[6] = {1, 0, 0, 1, 0, half == 0 ? -shift : shift};
    QdvMatrixMultiply(matrix, toward_fold);
  }
  // The last step turns device pixels into the printer's page space, in place; the height is
  // converted to points for the vertical flip.
  return QdvPlacementMatrix(matrix, matrix, copy.resolution_x, copy.resolution_y,
                            QdvToDevice(&copy, copy.output.height, 1) * 72.0f / copy.resolution_y, 0, 0);
}

int QdvReplayBookletSide(QdvContext* c, WORD first, WORD last, DWORD side, DWORD creep_step) {
  QdvJobRecord* r = QdvJob(c);
  const QdvPageLayout* L = QdvLayout(c);
  const DWORD binding = L->booklet_binding_kind ? L->booklet_binding_kind : 1;
  int result = 0;
  // Either setting alone reverses the order, and both together cancel out.
  const DWORD reversed = (r->booklet_order ? 1u : 0u) ^ (r->item1312_switch ? 1u : 0u);
  const int pages[2] = {QdvBookletPageIndex(first, last, static_cast<WORD>(side), binding, 0, reversed, r->cover),
                        QdvBookletPageIndex(first, last, static_cast<WORD>(side), binding, 1, reversed, r->cover)};
  // -1 keeps the paper source recorded with the page, also when the inserter tray's byte cannot be
  // found.
  int source = -1;
  if (r->inserter_mode == 1) {
    const int cover_page = r->cover ? 0 : 1;
    if (pages[0] == cover_page || pages[1] == cover_page) {
      BYTE byte = 0;
      if (QdvPaperSourceByte(c, r->inserter_tray, &byte) == 0) source = byte;
    }
  }
  float placement[2][3][6];
  for (DWORD h = 0; h < 2; ++h) {
    // Only the parity of the side matters for the placement, telling the front of a sheet from its
    // back.
    if (QdvBookletHalfPlacement(c, placement[h][0], h, creep_step, side & 1) != 0) return -1;
    std::memcpy(placement[h][1], placement[h][0], sizeof placement[h][0]);
    std::memcpy(placement[h][2], placement[h][0], sizeof placement[h][0]);
  }
  const bool blank0 = pages[0] == kQdvBlankBookletPage, blank1 = pages[1] == kQdvBlankBookletPage;
  if (blank0 && blank1) {
    if (!reversed) result |= QdvBlankPage(c, QdvLayout(c)->paper_source);
  } else if (blank0 || blank1) {
    // The only page on the side has to bring its own set-up as well as the ends.
    const int h = blank0 ? 1 : 0;
    result |= QdvReplaySheetSide(c, static_cast<WORD>(pages[h]), 0x1F, placement[h], 0x8000, r->colour_mode,
                                 source);
  } else {
    // Two pages make one side: with pages 7 and 0, page 7 goes first with the set-up and page 0
    // follows with the ends. Each call names the other page too, so both use the same colour byte.
    const int high = pages[0] > pages[1] ? 0 : 1, low = 1 - high;
    result |= QdvReplaySheetSide(c, static_cast<WORD>(pages[high]), kQdvReplaySetup | kQdvReplayTransform,
                                 placement[high], static_cast<WORD>(pages[low]), r->colour_mode, source);
    result |= QdvReplaySheetSide(c, static_cast<WORD>(pages[low]),
                                 kQdvReplayPageEnd | kQdvReplayLogicalEnd | kQdvReplayTransform, placement[low],
                                 static_cast<WORD>(pages[high]), r->colour_mode, source);
  }
  return result;
}

int QdvReplayBookletRange(QdvContext* c, WORD first, WORD last, DWORD creep) {
  if (!Begun(c) || first > last) return -1;
  QdvJobRecord* r = QdvJob(c);
  const QdvPageLayout* L = QdvLayout(c);
  const DWORD g = QdvBookletSideCount(first, last, r->cover);
  DWORD e = (g - 1) / 2, offset = 0;
  // A later part shorter than a full one starts at a higher creep step, so that its last sheet
  // reaches the step a full part ends on. With creep 4 and two sheets, the offset is 3 and the
  // steps are 3 and 4.
  if (e < creep && first != 0 && L->creep_switch) {
    offset = creep - e;
    e = creep;
  }
  int result = 0;
  const bool newer = r->pdl_version >= kNewerSheetCommand;
  // Two sides make a sheet, so i / 2 gives both the same creep step.
  for (DWORD i = 0; i < g; ++i) result |= QdvReplayBookletSide(c, first, last, i, offset + i / 2);
  if (first == last && !newer && r->driver_collated_copies) result |= QdvBlankPage(c, QdvLayout(c)->paper_source);
  return result;
}

int QdvReplayBookletIfStoring(QdvContext* c) { return (Recording(c) & kStoring) ? QdvReplayBooklet(c) : 0; }

int QdvReplayBooklet(QdvContext* c) {
  if (!Begun(c) || QdvStoredPageCount(c) == 0) return -1;
  QdvJobRecord* r = QdvJob(c);
  const DWORD v = r->booklet_value;
  // The step of the last of v sheets, counted from 0.
  const DWORD creep = v ? v - 1 : 0;
  const WORD first = static_cast<WORD>(QdvFirstStoredPage(c)), count = static_cast<WORD>(QdvStoredPageCount(c));
  int result = 0;
  // With any_special the whole document is still stored at this point, so it is cut into parts
  // here; otherwise QdvBookletPageEnd already sent each part as it filled.
  if (r->any_special && r->booklet_kind == 2 && v) {
    const DWORD a = 4 * v;
    // Rounds up to whole parts. Without a cover, 45 pages at v 5 make 3 parts of up to 20 pages,
    // covering 0-19, 20-39 and 40-44.
    const DWORD s = (count + a + 2 * (r->cover ? 0 : 1) - 3) / a;
    for (DWORD i = 0; i < s; ++i) {
      // Reversed output sends the last part first, while the pages within a part are ordered by
      // QdvReplayBookletSide.
      const DWORD index = r->item1312_switch ? s - i - 1 : i;
      DWORD j = first + index * a;
      if (j != 0 && r->cover) j -= 2;
      DWORD d;
      if (index == s - 1) d = count + j - (s - 1) * a - 1;
      else d = (!r->cover || j != 0) ? a + j - 1 : a - 3;
      if (d < j) return -1;
      result |= QdvReplayBookletRange(c, static_cast<WORD>(j), static_cast<WORD>(d), creep);
    }
    return result;
  }
  if (r->booklet_kind != 1) return QdvReplayBookletRange(c, first, static_cast<WORD>(first + count - 1), creep);
  // The first call only counts; the second fills the vector made to that size.
  const int n = QdvBookletSubsets(count, r->item1312_switch, static_cast<WORD>(v), nullptr);
  if (n <= 0) return -1;
  std::vector<std::pair<WORD, WORD>> ranges(static_cast<size_t>(n));
  QdvBookletSubsets(count, r->item1312_switch, static_cast<WORD>(v), ranges.data());
  const DWORD subset_creep = (ranges[0].second - ranges[0].first) / 4;
  for (int i = 0; i < n; ++i)
    result |= QdvReplayBookletRange(c, static_cast<WORD>(first + ranges[i].first),
                                    static_cast<WORD>(first + ranges[i].second), subset_creep);
  return result;
}

// ---- end of the document ----

QdvFaxFields* QdvFax(QdvContext* c) {
  // The fields share the fax area with the capture that starts at byte 48; growing past that would
  // overwrite it.
  static_assert(sizeof(QdvFaxFields) <= kFaxCaptureOffset);
  return reinterpret_cast<QdvFaxFields*>(c->fax_area);
}

bool QdvFaxMode(QdvContext* c) { return QdvFax(c)->direct_fax != 0; }

void QdvReadFaxMode(QdvContext* c) {
  QdvFax(c)->direct_fax = QdvGetDeviceMode(c) == 2 ? 1 : 0;
}

// Fax mode alone is not enough: without a recipient the document ends in the ordinary way.
bool QdvFaxCaptureRequested(QdvContext* c) { return QdvFaxMode(c) && QdvGetFaxCapture(c)->recipient_count > 0; }

void QdvSetFaxCapture(QdvContext* c, const QdvFaxCapture* capture) {
  // A null capture clears the stored one, which sets the recipient count to 0 and so ends the
  // request.
  QdvFaxCapture none{};
  std::memcpy(c->fax_area + kFaxCaptureOffset, capture ? capture : &none, sizeof none);
}

const QdvFaxCapture* QdvGetFaxCapture(QdvContext* c) {
  static_assert(kFaxCaptureOffset + sizeof(QdvFaxCapture) <= sizeof(QdvContext::fax_area));
  return reinterpret_cast<const QdvFaxCapture*>(c->fax_area + kFaxCaptureOffset);
}

int QdvFaxCoverPage(QdvContext* c, WORD recipient) {
  const QdvFaxCapture capture = *QdvGetFaxCapture(c);
  QdvPageLayout* L = QdvLayout(c);
  // The layout is put back before returning, because the document's own pages are replayed after
  // the cover.
  const QdvPageLayout saved = *L;
  DWORD& state = QdvJobStateWord(c);
  int result = 0;
  BYTE code = 0x51;
  float size[2] = {};
  if (QdvPaperSizeMm(c, &L->output, &code, size) != 0) result = -1;
  // The cover is drawn on in black, whatever the document's pages were.
  const DWORD marking = QdvReplayedMarking(c);
  QdvReplayedMarking(c) = kMarkedSide;
  QdvPageColourKind(c) = 1;
  if (QdvWritePageSetup(c, 1, 0, code, size[0], size[1], 1) != 0) result = -1;
  QdvReplayedMarking(c) = marking;
  state |= kQdvJobPageOpen;
  if (QdvComment(c, u"StartPage", 2) != 0) result = -1;
  QdvFaxRecipient entry{};
  if (QdvGetFaxRecipient(c, recipient, &entry) != 0) result = -1;
  if (capture.cover_requested == 1 && QdvWriteFormFile(c) != 0) result = -1;
  if (capture.cover_requested == 2 && QdvWriteDocumentNameLine(c) != 0) result = -1;
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  QdvSetPageMatrix(c, identity);
  // The text is left out if any earlier step failed, but the page is still ended below so that its
  // sheet is closed.
  if (result == 0 && QdvWriteTextBlock(&entry, c, capture.char_width, capture.fonts) != 0) result = -1;
  QdvComment(c, u"EndPage of Logical", 2);
  state &= ~kQdvJobPageOpen;
  if (QdvWritePageEndStart(c) != 0) result = -1;
  if (QdvWritePageEnd(c) != 0) result = -1;
  QdvComment(c, u"EndPage of Physical", 2);
  *L = saved;
  return result;
}

int QdvEndFaxJob(QdvContext* c) {
  const QdvFaxCapture capture = *QdvGetFaxCapture(c);
  QdvJobRecord* r = QdvJob(c);
  QdvOutput* out = QdvJobOutput(c);
  QdvWriterState* w = Writer(c);
  const bool valid = w ? w->sent.valid : false;
  // What was sent before must not suppress commands here, as each recipient's job starts on its
  // own.
  if (w) w->sent.valid = false;
  int result = 0;
  // The first recipient's job is the document's own; each further one gets
  // a RAW job of its own on the printer.
  HANDLE own = out->printer;
  for (WORD i = 0; i < capture.recipient_count; ++i) {
    if (i > 0) {
      // If no further job can be opened the remaining recipients are given up, yet the output
      // handle is still restored after the loop.
      HANDLE raw = QdvOpenRawPrinter(r->printer, r->document_name);
      if (!raw) {
        result = -1;
        break;
      }
      out->printer = raw;
      out->kind = kQdvOutputPrinter;
      // A new job starts with none of the earlier commands, so the writer has to forget what it
      // sent to the one before.
      if (w && QdvResetSentState(w) != 0) result = -1;
    }
    // Clears the page list for each recipient, so that a job's information covers only its own
    // pages.
    QdvJobInfoClearPages(c);
    if (QdvWriteJobStart(c) != 0) result = -1;
    // A cover routine supplied with the capture takes the place of the built-in cover page.
    if (capture.cover_requested &&
        (capture.cover_page ? capture.cover_page(c, i) : QdvFaxCoverPage(c, i)) != 0)
      result = -1;
    if (QdvReplayStoredPages(c) != 0) result = -1;
    if (QdvWriteJobEnd(c) != 0) result = -1;
    // The document's own job is only flushed here; the extra ones are closed, with the own handle
    // passed along.
    if (i > 0 ? QdvCloseRawPrinter(out, own) != 0 : QdvFlush(out) != 0) result = -1;
  }
  out->printer = own;
  out->kind = own ? kQdvOutputPrinter : kQdvOutputNone;
  if (w) w->sent.valid = valid;
  return result;
}

// QdvStartSheetSide counts a sheet when the next one begins, so the last sheet of the document has
// to be counted here.
void QdvFinishLastSheet(QdvContext* c) {
  // A two-sided sheet with only its front written gets its back face.
  if (QdvSideIndex(c) == 1) QdvSkipBackFace(c, QdvNeedsBackFace(c, 1));
  ++QdvSheetCount(c);
}

int QdvEndPlainPages(QdvContext* c) {
  const QdvJobRecord* r = QdvJob(c);
  int result = 0;
  // When the closing sheet comes from the document's own tray, an open two-sided sheet is finished
  // first.
  if (r->inserter_front_switch) {
    result |= QdvResetGraphicsState(c, false);
    if (r->inserter_front_tray == QdvLayout(c)->paper_source) result |= QdvSkipBackFace(c, QdvNeedsBackFace(c, 0));
    result |= QdvBlankPage(c, r->inserter_front_tray);
  }
  if (QdvWriteJobEnd(c) != 0) result = -1;
  return result;
}

int QdvEndStoredJob(QdvContext* c) {
  QdvJobRecord* r = QdvJob(c);
  QdvOutput* out = QdvJobOutput(c);
  int result = 0;
  if (Recording(c) & kQdvRecordPage) result |= QdvStorePageEnd(c);
  // The document may ask (by escape) to keep the job on the printer only.
  const bool to_file = QdvEscapes(c) == nullptr || QdvEscapes(c)->form_file_switch == 0;
  // A file that cannot be made fails the job; its pages still go to the
  // printer, never to another place.
  if (to_file && QdvOpenStoredJobFile(c) != 0) result = -1;
  QdvWriteJobStart(c);
  if (!Begun(c)) return -1;
  if (Recording(c) & kStoring) {
    // With item1343 a fixed selection replaces the plain set-up one, and booklets get a narrower
    // choice than other jobs. QdvReplaySheetSide may add more to it.
    const DWORD conversion = r->item1343 ? (r->booklet ? 0x9u : 0xDu) : 0;
    const DWORD selection = conversion ? conversion : kQdvReplaySetup;
    const WORD first = static_cast<WORD>(QdvFirstStoredPage(c)), count = static_cast<WORD>(QdvStoredPageCount(c));
    // Pages go out once, in stored order and without placements; the arrangement into booklets or
    // tiles is not made here.
    for (WORD i = 0; i < count; ++i)
      result |= QdvReplaySheetSide(c, static_cast<WORD>(first + i), selection, nullptr, 0x8000, r->colour_mode, -1);
  }
  if (QdvCmd(out, QdvCode('E', 'F')) != 0) result = -1;
  if (QdvWriteJobEnd(c) != 0) result = -1;
  // The file gets the job's last bytes before the output prints only again.
  if (to_file && out->kind == kQdvOutputPrinterAndFile && QdvCloseOutputFile(out) != 0) result = -1;
  return result;
}

int QdvEndStoredPages(QdvContext* c) {
  QdvJobRecord* r = QdvJob(c);
  // Nothing stored means nothing to end, and the job's end is not written here in that case.
  if (!(Recording(c) & kStoring)) return 0;
  int result = 0;
  // An open page has to be closed first: its record is written only now, and QdvStoreFinish
  // refuses to work while a page is open.
  if (Recording(c) & kQdvRecordPage) result |= QdvStorePageEnd(c);
  if (r->item336_flag) {
    result |= QdvEndStoredJob(c);
  } else if (QdvFaxCaptureRequested(c)) {
    result |= QdvEndFaxJob(c);
  } else {
    if (r->combined && QdvWriteJobStart(c) != 0) result = -1;
    // any_special comes before booklet because QdvReplayStoredPages handles booklets too and adds
    // copies and inserter sheets. Posters and colour pages without it were sent at their own page
    // end, so finding them here is an error.
    if (r->any_special) result |= QdvReplayStoredPages(c);
    else if (r->booklet) result |= QdvReplayBooklet(c);
    else result = -1;
    if (QdvWriteJobEnd(c) != 0) result = -1;
  }
  // Comes last because a replay may read the same pages many times, once for each copy or fax
  // recipient.
  result |= QdvStoreFinish(c);
  return result;
}
