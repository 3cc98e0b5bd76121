// The job-information collector and its comment lines: the facts of a job
// (PDL, job type, copies, finishing, one entry per page) gathered while the
// job runs and written at its end as "@PJL COMMENT KVJOBINFO" lines between
// the exit sequence and "@PJL EOJ".
#pragma once

#include <cstddef>
#include <vector>

#include "Qdv.h"

// Page modes and duplex names of the page lines.
inline constexpr int kQdvPageModeUnknown = 0;
inline constexpr int kQdvPageModeColour = 1;
inline constexpr int kQdvPageModeMonochrome = 2;
inline constexpr int kQdvPageModeEmpty = 3;

struct QdvJobInfoPageEntry {
  int mode;
  int colours;
  unsigned tray;
  int duplex;  // 0 SIMPLEX, 1 DUPLEX, 2 TUMBLE
  char size[16];
};

// Page entries addressed from 1, kept in blocks: the first holds 100
// entries, the last grows by 100 up to 1600, then new blocks follow.
class QdvJobInfoPageList {
 public:
  static constexpr size_t kStep = 100;
  static constexpr size_t kBlockLimit = 1600;
  // False (nothing added) when memory runs out.
  bool Append();
  size_t Count() const { return count_; }
  size_t Capacity() const;
  size_t Blocks() const { return blocks_.size(); }
  // 0 when none is selected.
  size_t Selected() const { return selected_; }
  bool Select(size_t number);
  QdvJobInfoPageEntry* Current();
  QdvJobInfoPageEntry* At(size_t number);

 private:
  std::vector<std::vector<QdvJobInfoPageEntry>> blocks_;  // each sized to its capacity
  size_t count_ = 0;
  size_t selected_ = 0;
};

inline constexpr int kQdvJobInfoWords = 51;

struct QdvJobInfoCollector {
  QdvJobInfoPageList pages;
  unsigned pdl = 0;
  char pdl_version[65] = {};
  int job_type = 0, stored_job_type = 0, job_copies = 0, page_copies = 0, duplex = 0, colour_mode = 0, nup = 0,
      nup_order = 0, poster = 0, booklet_type = 0, booklet_threshold = 0, page_order = 0, staple = 0,
      staple_position = 0, saddle_staple = 0, punch = 0, punch_holes = 0, punch_location = 0, slip_sheet = 0,
      toner_save = 0, orientation = 0, mixed_size = 0, bind_margin = 0, colour_universal = 0;
  unsigned logical_pages = 0, physical_pages = 0, estimated_sheets = 0;
  char line_end[2] = {'\n', 0};
  int line_end_length = 1;
  // 1..38 item present, 40..44 page-line parts, 48 next item, 49 next page
  // entry, 50 page-entry count.
  unsigned present[kQdvJobInfoWords] = {};
  int watermark = 0;
};

// The facts of a page the page set-up hands over.
struct QdvJobInfoPageFacts {
  LONG paper_width, paper_length;  // tenths of a millimetre
  bool custom_size;
  DWORD marking;  // 0 nothing drawn
  DWORD detected_colour;  // 1 monochrome, 2 colour
  DWORD colour_count;
  DWORD paper_source;
  DWORD page_duplex;  // the page set-up's own duplex value (item-1350 jobs)
};

// The page layout's facts the job end reads.
struct QdvJobInfoLayoutFacts {
  DWORD duplex_code;  // 1 short edge, 2 long edge
  DWORD nup, nup_order;
  DWORD binding_edge;  // 0 none, 1 left, 2 right, 3 top, 4 bottom
};

// The job state's counters the job end reads.
struct QdvJobInfoCounters {
  DWORD physical_pages, booklet_pages, logical_pages;
  bool logical_counted;
};

// The fax fields of the context.
struct QdvJobInfoFax {
  bool fax_mode;
  DWORD fax_kind;
  bool cover_sheet, delayed_send;
};

struct QdvJobRecord;

// The marking state of the page a set-up is sent for, when it is not the
// page being drawn: a blank page the engine inserts (slip sheets, blank back
// faces and sides), or a stored page replayed at its sheet's turn.
inline DWORD& QdvBlankPageSetup(QdvContext* c) { return c->job_state[6]; }
// 0 follows the page being drawn; otherwise the replayed page's marking + 1.
inline DWORD& QdvReplayedMarking(QdvContext* c) { return c->job_state[7]; }

int QdvJobInfoOpen(QdvContext* context);
void QdvJobInfoFree(QdvContext* context);
QdvJobInfoCollector* QdvJobInfoOf(QdvContext* context);

// One entry per page set-up sent; -1 without a collector or memory.
int QdvJobInfoAddPage(QdvJobInfoCollector* collector, const QdvJobRecord& record, const QdvJobInfoPageFacts& page,
                      const QdvJobInfoLayoutFacts& layout);
int QdvJobInfoAddPage(QdvContext* context, bool custom_size);
void QdvJobInfoFillJobEnd(QdvJobInfoCollector* collector, const QdvJobRecord& record,
                          const QdvJobInfoLayoutFacts& layout, const QdvJobInfoCounters& counters,
                          const QdvJobInfoFax& fax);
void QdvJobInfoFillJobEnd(QdvContext* context);
// The page just ended had nothing drawn on it after all.
void QdvJobInfoPageLeftEmpty(QdvContext* context);
// A further output of the job (the job of a further fax recipient) lists
// the set-ups sent to it only.
void QdvJobInfoClearPages(QdvContext* context);
unsigned QdvJobInfoTray(DWORD paper_source);

// As many whole lines as fit into `capacity` bytes, from where the previous
// call stopped; `more` is 1 while lines remain.
int QdvJobInfoNextLines(QdvJobInfoCollector* collector, char* buffer, size_t capacity, int* more);
// The item's text with its line end (without the line prefix); 0 when the
// item yields no line.
int QdvJobInfoFormatItem(QdvJobInfoCollector* collector, char* text, size_t size, int item, size_t page);
int QdvJobInfoFormatPageEntry(QdvJobInfoCollector* collector, char* text, size_t size, size_t page);
int QdvJobInfoFormatPdlType(char* text, size_t size, unsigned pdl, const char* version);
// ESC "%-12345X" and a terminator; 9, or -310 without a buffer, or the
// error of QdvWideToNarrow.
int QdvWriteUel(char* buffer);
// A narrow text with its terminator copied into `buffer`: its length, -310
// when it cannot be copied, -320 when its length cannot be taken.
int QdvCopyNarrow(const char* text, char* buffer);
// A wide text in the ANSI code page into `buffer` as QdvCopyNarrow puts it;
// -340 when the text cannot be converted.
int QdvWideToNarrow(const WCHAR* text, char* buffer);

// The page layout's facts as the job record has them (the duplex, pages per
// sheet); the binding edge and N-up order come with the layout record.
QdvJobInfoLayoutFacts QdvJobInfoLayoutOf(QdvContext* context);
