// The job-information collector and the comment lines made of it.
#include "QdvJobInfo.h"
#include "QdvLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvStoredPages.h"
#include "pal/memory.h"
#include "pal/strings.h"

// ---- page list ----

size_t QdvJobInfoPageList::Capacity() const {
  size_t capacity = 0;
  for (const auto& block : blocks_) capacity += block.size();
  return capacity;
}

// Makes the new entry the selected one, so QdvJobInfoAddPage can fill it through Current()
// straight after. Growing the last block moves its entries, so a pointer from At() or Current()
// must not be kept across a call.
bool QdvJobInfoPageList::Append() {
  try {
    // Each block is sized to its full capacity when it is made, so Capacity() is the room
    // available and not the number of pages.
    if (count_ == Capacity()) {
      // Block sizes go 100, 200 and so on to 1600; with 1600 entries in use, page 1601 finds the
      // block at its limit and opens a new one of 100.
      if (blocks_.empty() || blocks_.back().size() >= kBlockLimit) {
        blocks_.emplace_back(kStep, QdvJobInfoPageEntry{});
      } else {
        // The last block grows by the step up to the limit; what the limit
        // leaves of the step goes into a new block.
        auto& last = blocks_.back();
        const size_t grown = std::min(last.size() + kStep, kBlockLimit);
        const size_t rest = last.size() + kStep - grown;
        std::vector<QdvJobInfoPageEntry> bigger(grown, QdvJobInfoPageEntry{});
        std::copy(last.begin(), last.end(), bigger.begin());
        if (rest) blocks_.reserve(blocks_.size() + 1);
        last.swap(bigger);
        if (rest) blocks_.emplace_back(rest, QdvJobInfoPageEntry{});
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Reached only when there is room for the entry, so a failed Append changes neither the count
  // nor the selection.
  selected_ = ++count_;
  return true;
}

QdvJobInfoPageEntry* QdvJobInfoPageList::At(size_t number) {
  if (number == 0 || number > count_) return nullptr;
  // Each block passed takes its size off the index: with blocks of 1600 and 100, number 1650
  // becomes index 1649, then 49 in the second block.
  size_t index = number - 1;
  for (auto& block : blocks_) {
    if (index < block.size()) return &block[index];
    index -= block.size();
  }
  return nullptr;
}

// Number 0 is accepted and clears the selection, since Current() then returns null; a number past
// the count changes nothing.
bool QdvJobInfoPageList::Select(size_t number) {
  if (number > count_) return false;
  selected_ = number;
  return true;
}

QdvJobInfoPageEntry* QdvJobInfoPageList::Current() { return At(selected_); }

// ---- collector ----

QdvJobInfoCollector* QdvJobInfoOf(QdvContext* context) {
  return context ? static_cast<QdvJobInfoCollector*>(context->job.collector) : nullptr;
}

// Returns 0 also when a collector exists already; that one keeps its facts and pages and only has
// its line end set back to a single newline. The context holds the collector until QdvJobInfoFree
// deletes it.
int QdvJobInfoOpen(QdvContext* context) {
  if (!context) return -1;
  if (auto* existing = QdvJobInfoOf(context)) {
    existing->line_end[0] = '\n';
    existing->line_end[1] = 0;
    existing->line_end_length = 1;
    return 0;
  }
  auto* collector = new (std::nothrow) QdvJobInfoCollector;
  if (!collector) return -1;
  // Items 1, 2 and 38 are the VERSION, BEGIN and END lines, which need no facts of the job, so
  // they are present from the start.
  collector->present[1] = collector->present[2] = collector->present[38] = 1;
  context->job.collector = collector;
  return 0;
}

void QdvJobInfoFree(QdvContext* context) {
  // Deleting null does nothing, so this also works without a context or a collector, and clearing
  // the pointer lets a second call pass.
  delete QdvJobInfoOf(context);
  if (context) context->job.collector = nullptr;
}

unsigned QdvJobInfoTray(DWORD source) {
  struct Row {
    DWORD codes[4];
    unsigned tray;
  };
  static constexpr Row kTrays[] = {
      {{7}, 0},          {{1, 272}, 1},           {{3, 271, 285}, 2}, {{2, 261, 286}, 3}, {{257, 262}, 4},
      {{4, 260}, 5},     {{277}, 32768},          {{273, 274, 275, 283}, 6},
      {{268, 276}, 7},   {{264}, 8},              {{265}, 201},       {{266}, 202},       {{267}, 203},
  };
  // Rows with fewer than four codes are filled up with zeros. Without the test of `code`, source 0
  // would match the first row and report tray 0; as it is, it ends at 32768 like each source not
  // listed.
  for (const Row& row : kTrays)
    for (DWORD code : row.codes)
      if (code && code == source) return row.tray;
  return 32768;
}

int QdvJobInfoAddPage(QdvJobInfoCollector* c, const QdvJobRecord& r, const QdvJobInfoPageFacts& page,
                      const QdvJobInfoLayoutFacts& layout) {
  if (!c) return -1;
  // A form-registration job reports its first page only.
  if (r.item336_flag && c->pages.Selected()) return 0;
  if (!c->pages.Append()) return -1;
  QdvJobInfoPageEntry* e = c->pages.Current();
  // The shorter side comes first, so portrait and landscape pages read alike: 2970 by 2100 tenths
  // gives 210.0X297.0, with a leading asterisk for a custom size.
  const LONG small = std::min(page.paper_width, page.paper_length);
  const LONG large = std::max(page.paper_width, page.paper_length);
  char size[40];
  std::snprintf(size, sizeof size, page.custom_size ? "*%d.%dX%d.%d" : "%d.%dX%d.%d", static_cast<int>(small / 10),
                static_cast<int>(small % 10), static_cast<int>(large / 10), static_cast<int>(large % 10));
  // At most 15 characters are kept.
  const size_t kept = std::min(std::strlen(size), sizeof e->size - 1);
  std::memcpy(e->size, size, kept);
  e->size[kept] = 0;
  c->present[35] = c->present[40] = 1;

  // Marking 0 makes the page EMPTY whatever the colour mode. With colour mode 0 the page itself
  // decides: marking 1, used for a blank page set-up, counts as monochrome, and a drawn page is
  // colour only when its detected colour is 2. Any other mode settles it for each non-empty page,
  // 2 being colour.
  if (page.marking == 0) {
    e->mode = kQdvPageModeEmpty;
  } else if (r.colour_mode == 0) {
    e->mode = page.marking != 1 && page.detected_colour == 2 ? kQdvPageModeColour : kQdvPageModeMonochrome;
  } else {
    e->mode = r.colour_mode == 2 ? kQdvPageModeColour : kQdvPageModeMonochrome;
  }
  e->colours = r.colour_adjust_switch && e->mode == kQdvPageModeColour ? static_cast<int>(page.colour_count) : 0;
  c->present[41] = c->present[42] = 1;

  e->tray = QdvJobInfoTray(page.paper_source);
  c->present[43] = 1;

  // A booklet is TUMBLE whatever the layout says, since QdvReadLayoutSettings sets its duplex code
  // to 0. For other layouts the numbers run opposite ways: layout code 1 is stored as 2 and code 2
  // as 1.
  if (r.booklet) e->duplex = 2;
  else if (r.item1350_switch) e->duplex = page.page_duplex == 2 ? 1 : page.page_duplex == 3 ? 2 : 0;
  else e->duplex = layout.duplex_code == 1 ? 2 : layout.duplex_code == 2 ? 1 : 0;
  c->present[44] = 1;
  return 0;
}

namespace {

// The value and its present word are set together, because QdvJobInfoNextLines skips an item whose
// word is 0 whatever its field holds.
void Set(QdvJobInfoCollector* c, int item, int& field, int value) {
  field = value;
  c->present[item] = 1;
}

}  // namespace

// Turns the job's facts into the collector's fields. Most of the numbers stored are indexes into
// the name tables of QdvJobInfoFormatItem, so a change here has to be matched there.
void QdvJobInfoFillJobEnd(QdvJobInfoCollector* c, const QdvJobRecord& r, const QdvJobInfoLayoutFacts& layout,
                          const QdvJobInfoCounters& counters, const QdvJobInfoFax& fax) {
  if (!c) return;
  c->pdl = 1;
  // One byte per part: 0x00010203 gives 1.2.3.
  std::snprintf(c->pdl_version, sizeof c->pdl_version, "%d.%d.%d", static_cast<int>((r.pdl_version >> 16) & 0xFF),
                static_cast<int>((r.pdl_version >> 8) & 0xFF), static_cast<int>(r.pdl_version & 0xFF));
  c->present[3] = 1;

  int job_type = 0;
  // A form registration wins over a fax. Fax mode counts only when the kind is not 1, while job
  // type 4 gives 1 (DIRECTFAX) without fax mode too.
  if (r.item336_flag) job_type = 3;
  else if ((fax.fax_mode && fax.fax_kind != 1) || r.job_type == 4) job_type = 1;
  Set(c, 4, c->job_type, job_type);

  int stored = 0;
  // The delayed fax is tested first, so it reports 3 (DELAY) even where job_type would give
  // another value.
  if (fax.fax_mode && fax.delayed_send) stored = 3;
  else if (r.job_type == 1) stored = 1;
  else if (r.job_type == 2) stored = 2;
  else if (r.job_type == 3) stored = 5;
  else if (r.job_type == 5) stored = 3;
  Set(c, 5, c->stored_job_type, stored);

  // At most one of the two counts carries the copies: 3 collated copies give JOBCOPIES=3 and
  // PAGECOPIES=1, 3 uncollated ones the reverse. With driver_collated_copies set both stay 1.
  c->job_copies = c->page_copies = 1;
  if (!r.driver_collated_copies) {
    if (r.collate || r.job_type == 2) c->job_copies = r.copies;
    else c->page_copies = r.copies;
  }
  c->present[6] = c->present[7] = 1;

  Set(c, 8, c->duplex, r.booklet ? 2 : layout.duplex_code == 1 ? 2 : layout.duplex_code == 2 ? 1 : 0);
  int colour = 1;
  if (r.colour_mode == 1) colour = 0;
  else if (r.colour_mode == 0 && r.dual_colour_pair != 0) colour = 3;
  Set(c, 9, c->colour_mode, colour);
  Set(c, 10, c->nup, static_cast<int>(layout.nup));
  Set(c, 12, c->poster, r.poster ? r.poster_rows * r.poster_columns : 1);

  // The threshold of 1 is not printed for types 0 and 1. Kinds 1 and 2 replace it with
  // booklet_value, and a value of 0 there makes the item yield no line.
  c->booklet_type = 0;
  c->booklet_threshold = 1;
  if (r.booklet) {
    if (r.booklet_kind == 0) c->booklet_type = 1;
    else if (r.booklet_kind == 1 || r.booklet_kind == 2) {
      c->booklet_type = static_cast<int>(r.booklet_kind) + 1;
      c->booklet_threshold = r.booklet_value;
    }
  }
  c->present[13] = 1;
  Set(c, 15, c->page_order, r.item1312_switch ? 1 : 0);
  // Staple and punch are stored with 0 for on, because Switch() lists ON first; toner save, saddle
  // staple and colour universal go through OffOn(), where 1 is on.
  Set(c, 16, c->staple, r.staple_present ? 0 : 1);
  Set(c, 20, c->punch, r.punch_present ? 0 : 1);
  Set(c, 24, c->slip_sheet, r.item1313_mode == 1 ? 1 : r.item1313_mode == 2 ? 2 : 0);
  Set(c, 25, c->toner_save, r.item1320_switch ? 1 : 0);
  if (counters.logical_counted) {
    c->logical_pages = counters.logical_pages;
    c->present[31] = 1;
  }

  const DWORD copies = r.copies;
  DWORD sheets;
  // A booklet sheet carries four pages, and adding 3 rounds a part sheet up: 10 pages in 2 copies
  // give 13 / 4 = 3, times 2 = 6 sheets. A fax with a cover sheet adds one and leaves the copies
  // out.
  if (r.booklet) sheets = ((counters.booklet_pages + 3) / 4) * copies;
  else if (r.poster) sheets = r.poster_rows * copies * r.poster_columns * counters.physical_pages;
  else if (r.item336_flag) sheets = 0;
  else if (fax.fax_mode && fax.cover_sheet && fax.fax_kind != 1) sheets = counters.physical_pages + 1;
  else sheets = copies * counters.physical_pages;
  c->estimated_sheets = sheets;
  c->present[32] = 1;

  c->watermark = r.document_security ? 1 : 0;
  c->present[37] = 1;

  // Without the extension the items set below keep a present word of 0 and so produce no lines.
  if (r.job_info_extension == 0) return;

  Set(c, 26, c->orientation, r.orientation >= 1 && r.orientation <= 4 ? static_cast<int>(r.orientation) : 0);
  // Orders 1 and 2 belong to two pages a sheet, 3 to 6 to four or more. Another pairing, such as
  // two pages with order 3, leaves out the NUPEX line.
  if ((layout.nup == 2 && (layout.nup_order == 1 || layout.nup_order == 2)) ||
      (layout.nup >= 4 && layout.nup_order >= 3 && layout.nup_order <= 6))
    Set(c, 11, c->nup_order, static_cast<int>(layout.nup_order));
  Set(c, 19, c->saddle_staple, r.bifold_with_staple ? 1 : 0);

  struct Position {
    WORD codes[2];
    int value;
  };
  static constexpr Position kStaples[] = {
      {{259, 4355}, 1}, {{257, 4353}, 2}, {{260, 4356}, 3}, {{1028, 5124}, 4}, {{516, 4612}, 5}, {{514, 4610}, 6},
      {{515, 4611}, 7}, {{771, 4867}, 8}, {{2313}, 9},      {{3084}, 10},      {{2570}, 11},     {{2827}, 12},
  };
  // In rows with two codes the second is the first plus 4096. The test of codes[1] keeps a zero
  // filler from matching staple_code 0, which therefore gives no STAPLEEX line.
  for (const Position& p : kStaples)
    if (p.codes[0] == r.staple_code || (p.codes[1] && p.codes[1] == r.staple_code)) Set(c, 18, c->staple_position, p.value);

  if (r.punch_present) {
    static constexpr int kHoles[] = {1, 3, 2, 4};
    // The kinds do not follow the order of the names: 0 is TWO, 1 FOUR, 2 THREE and 3 COIL. A
    // higher kind drops the whole line, while an unlisted position code drops only its LOCATION
    // part.
    if (r.punch_holes_kind < 4) {
      c->punch_holes = kHoles[r.punch_holes_kind];
      switch (r.punch_position_code) {
        case 257: c->punch_location = 1; break;
        case 514: c->punch_location = 3; break;
        case 771: c->punch_location = 4; break;
        case 1028: c->punch_location = 2; break;
        default: c->punch_location = 0;
      }
      c->present[22] = 1;
    }
  }
  if (r.mixed_size_pattern >= 1 && r.mixed_size_pattern <= 3)
    Set(c, 27, c->mixed_size, static_cast<int>(r.mixed_size_pattern));
  static constexpr int kMargins[] = {1, 5, 3, 2, 4};
  // Edges are renumbered for the BINDMARGIN names: 0 gives OFF, 1 LEFT, 2 RIGHT, 3 TOP and 4
  // BOTTOM.
  if (layout.binding_edge <= 4) Set(c, 28, c->bind_margin, kMargins[layout.binding_edge]);
  Set(c, 29, c->colour_universal, r.red_text_emphasis ? 1 : 0);
}

// ---- facts of the context ----

QdvJobInfoLayoutFacts QdvJobInfoLayoutOf(QdvContext* context) {
  const QdvJobRecord* r = QdvJob(context);
  const QdvPageLayout* L = QdvLayout(context);
  QdvJobInfoLayoutFacts facts{};
  // QdvReadLayoutSettings stores at least 1 page per sheet, so 0 marks a record not yet filled.
  if (L->pages_per_sheet == 0) {
    // The layout is made when the job's output begins; before that the
    // record tells one-sided (1) from two-sided (2, long edge).
    facts.duplex_code = r->duplex == 2 ? 2 : 0;
    facts.nup = r->pages_per_sheet ? r->pages_per_sheet : 1;
    return facts;
  }
  facts.duplex_code = L->duplex_code;
  facts.nup = L->pages_per_sheet;
  facts.nup_order = L->page_order;
  facts.binding_edge = L->binding_edge;
  return facts;
}

int QdvJobInfoAddPage(QdvContext* context, bool custom_size) {
  QdvJobInfoCollector* c = QdvJobInfoOf(context);
  if (!c) return -1;
  QdvJobInfoPageFacts page{};
  // The size of the sheet the set-up chose.
  const QdvPaperGeometry& sheet = QdvLayout(context)->output;
  page.paper_width = sheet.width ? sheet.width : QdvPaperUnitsToTenths(context->current_paper.width);
  page.paper_length = sheet.height ? sheet.height : QdvPaperUnitsToTenths(context->current_paper.height);
  page.custom_size = custom_size;
  // The source the page's set-up took its paper from.
  page.paper_source = QdvPaperSourceValue(context);
  // A blank page wins over a replayed one, and both over the page being drawn, whose own state
  // would otherwise be reported for a set-up that is not its own.
  if (QdvBlankPageSetup(context)) page.marking = 1;
  else if (QdvReplayedMarking(context)) page.marking = QdvReplayedMarking(context) - 1;
  else page.marking = (QdvJobStateWord(context) & kQdvSomethingDrawn) ? 2 : 0;
  page.detected_colour = QdvPageColourKind(context);
  page.colour_count = QdvSheetColourCount(context);
  return QdvJobInfoAddPage(c, *QdvJob(context), page, QdvJobInfoLayoutOf(context));
}

void QdvJobInfoFillJobEnd(QdvContext* context) {
  QdvJobInfoCollector* c = QdvJobInfoOf(context);
  if (!c) return;
  QdvJobInfoCounters counters{};
  // The serial numbers the next physical page; the job's first is 1.
  const DWORD serial = QdvPhysicalSerial(context);
  // Serial 6 means 5 pages are done; the test keeps a serial of 0 from wrapping to the largest
  // DWORD.
  counters.physical_pages = serial ? serial - 1 : 0;
  counters.booklet_pages = QdvLogicalPagesWritten(context);
  counters.logical_pages = QdvLogicalPagesWritten(context);
  counters.logical_counted = true;
  const QdvFaxFields& fields = *QdvFax(context);
  const QdvJobInfoFax fax{fields.direct_fax != 0, fields.fax_kind, fields.cover_sheet != 0, fields.delayed_send != 0};
  QdvJobInfoFillJobEnd(c, *QdvJob(context), QdvJobInfoLayoutOf(context), counters, fax);
}

void QdvJobInfoPageLeftEmpty(QdvContext* context) {
  QdvJobInfoCollector* c = QdvJobInfoOf(context);
  // Corrects the selected entry, normally the one appended last. This has to happen before the
  // first QdvJobInfoNextLines call, which counts the pages that are not EMPTY.
  if (QdvJobInfoPageEntry* e = c ? c->pages.Current() : nullptr) {
    e->mode = kQdvPageModeEmpty;
    e->colours = 0;
  }
}

void QdvJobInfoClearPages(QdvContext* context) {
  QdvJobInfoCollector* c = QdvJobInfoOf(context);
  if (!c) return;
  c->pages = QdvJobInfoPageList();
  // Drops the page items, the page-line parts and the output position. With word 48 at 0 the next
  // QdvJobInfoNextLines call counts the pages afresh; the job's own items stay present.
  for (int word : {30, 34, 35, 36, 40, 41, 42, 43, 44, 48, 49, 50}) c->present[word] = 0;
}

// ---- lines ----

namespace {

constexpr char kPrefix[] = "@PJL COMMENT KVJOBINFO ";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

const char* Name(int index, std::initializer_list<const char*> table) {
  // An index outside the table gives null, which Format() turns into length 0, so an unknown value
  // leaves out its line.
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  return table.begin()[index];
}

const char* Pdl(unsigned i) { return i < 4 ? Name(static_cast<int>(i), {"UNKNOWN", "OLOREN", "POSTSCRIPT", "PCLXL"}) : nullptr; }
const char* Duplex(int i) { return Name(i, {"SIMPLEX", "DUPLEX", "TUMBLE"}); }
const char* Switch(int i) { return Name(i, {"ON", "OFF"}); }
const char* OffOn(int i) { return Name(i, {"OFF", "ON"}); }

int Finish(QdvJobInfoCollector* c, char* text, size_t size, int length) {
  // The comparison keeps a byte for the terminator: in a buffer of 10, 8 characters and a newline
  // fit, 9 do not.
  if (length <= 0 || static_cast<size_t>(length) + c->line_end_length >= size) return 0;
  std::memcpy(text + length, c->line_end, c->line_end_length);
  length += c->line_end_length;
  text[length] = 0;
  return length;
}

int Format(char* text, size_t size, const char* format, const char* value) {
  if (!value) return 0;
  int n = std::snprintf(text, size, format, value);
  // snprintf returns the length it wanted, so a result of `size` or more means cut text, which is
  // dropped whole.
  return n < 0 || static_cast<size_t>(n) >= size ? 0 : n;
}

int FormatCount(char* text, size_t size, const char* format, int value) {
  // A count of 0 or less yields no line, unlike FormatUnsigned, where 0 is printed.
  if (value <= 0) return 0;
  int n = std::snprintf(text, size, format, value);
  return n < 0 || static_cast<size_t>(n) >= size ? 0 : n;
}

int FormatUnsigned(char* text, size_t size, const char* format, unsigned value) {
  int n = std::snprintf(text, size, format, static_cast<unsigned long>(value));
  return n < 0 || static_cast<size_t>(n) >= size ? 0 : n;
}

}  // namespace

int QdvJobInfoFormatPdlType(char* text, size_t size, unsigned pdl, const char* version) {
  const char* name = Pdl(pdl);
  if (!name || !version) return 0;
  int n = std::snprintf(text, size, "PDLTYPE=PDL[%s]:VERSION[%s]", name, version);
  return n < 0 || static_cast<size_t>(n) >= size ? 0 : n;
}

// Joins the parts present with colons, as in
// PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[4]:INTRAY[1]:DUPLEX[SIMPLEX]. The result has no
// line end yet, and is 0 when the page does not exist or the line does not fit.
int QdvJobInfoFormatPageEntry(QdvJobInfoCollector* c, char* text, size_t size, size_t page) {
  const size_t selected = c->pages.Selected();
  if (!c->pages.Select(page)) return 0;
  const QdvJobInfoPageEntry* e = c->pages.Current();
  std::string line = "PAGEINFO=";
  bool any = false;
  auto part = [&](const std::string& s) {
    if (any) line += ':';
    line += s;
    any = true;
  };
  char buffer[64];
  if (e) {
    if (c->present[40] && e->size[0]) part(std::string("SIZE[") + e->size + "]");
    const char* mode = Name(e->mode, {"UNKNOWN", "COLOR", "MONOCHROME", "EMPTY"});
    if (c->present[41] && mode) part(std::string("MODE[") + mode + "]");
    if (e->mode == kQdvPageModeColour && c->present[42]) {
      std::snprintf(buffer, sizeof buffer, "COLORS[%d]", e->colours);
      part(buffer);
    }
    if (c->present[43]) {
      std::snprintf(buffer, sizeof buffer, "INTRAY[%u]", e->tray);
      part(buffer);
    }
    const char* duplex = Duplex(e->duplex);
    if (c->present[44] && duplex) part(std::string("DUPLEX[") + duplex + "]");
  }
  // The earlier selection is put back before either return, so QdvJobInfoPageLeftEmpty still finds
  // its page after lines were formatted.
  c->pages.Select(selected);
  if (!e || line.size() >= size) return 0;
  std::memcpy(text, line.c_str(), line.size() + 1);
  return static_cast<int>(line.size());
}

int QdvJobInfoFormatItem(QdvJobInfoCollector* c, char* text, size_t size, int item, size_t page) {
  if (!c || !text || size == 0) return 0;
  const bool form = c->job_type == 3 && c->present[4];
  // A form registration prints only the items listed here; the others, VERSION and the copies
  // among them, are left out even when present.
  if (form) {
    static constexpr int kFormItems[] = {2, 3, 4, 9, 30, 31, 32, 34, 35, 36, 38};
    if (std::find(std::begin(kFormItems), std::end(kFormItems), item) == std::end(kFormItems)) return 0;
  }
  int n = 0;
  switch (item) {
    case 1: n = Format(text, size, "VERSION=%s", "1.5.0"); break;
    case 2: n = Format(text, size, "%s", "BEGIN"); break;
    case 3: n = QdvJobInfoFormatPdlType(text, size, c->pdl, c->pdl_version); break;
    case 4: n = Format(text, size, "JOBTYPE=%s", Name(c->job_type, {"PRINT", "DIRECTFAX", "INTERNETFAX", "FORMREGISTRATION"})); break;
    case 5:
      n = Format(text, size, "STOREDJOBTYPE=%s",
                 Name(c->stored_job_type, {"IMMEDIATE", "SECURITY", "PROOF", "DELAY", "QUICKCOPY", "PERSONALBOX"}));
      break;
    case 6: n = FormatCount(text, size, "JOBCOPIES=%d", c->job_copies); break;
    case 7: n = FormatCount(text, size, "PAGECOPIES=%d", c->page_copies); break;
    case 8: n = Format(text, size, "DUPLEXTYPE=%s", Duplex(c->duplex)); break;
    case 9: n = Format(text, size, "COLORMODE=%s", Name(c->colour_mode, {"GRAYSCALE", "COLOR", "UNICOLOR", "BICOLOR"})); break;
    case 10: n = FormatCount(text, size, "NUP=%d", c->nup); break;
    case 11:
      n = Format(text, size, "NUPEX=%s",
                 Name(c->nup_order, {"UNKNOWN", "RIGHTTODOWN", "LEFTTOUP", "RIGHTTHENDOWN", "DOWNTHENRIGHT",
                                     "LEFTTHENDOWN", "DOWNTHENLEFT"}));
      break;
    case 12: n = FormatCount(text, size, "POSTER=%d", c->poster); break;
    case 13: {
      const char* type = Name(c->booklet_type, {"NOBOOKLET", "NONEDIVIDE", "AUTODIVIDE", "MANUALDIVIDE"});
      if (!type) break;
      if (c->booklet_type <= 1) {
        n = Format(text, size, "BOOKLETTYPE=TYPE[%s]", type);
      } else if (c->booklet_threshold > 0) {
        n = std::snprintf(text, size, "BOOKLETTYPE=TYPE[%s]:THRESHOLD[%d]", type, c->booklet_threshold);
        if (n < 0 || static_cast<size_t>(n) >= size) n = 0;
      }
      break;
    }
    case 15: n = Format(text, size, "PAGEORDER=%s", Name(c->page_order, {"1TON", "NTO1"})); break;
    case 16: if (c->job_type == 0) n = Format(text, size, "STAPLE=%s", Switch(c->staple)); break;
    case 18:
      n = Format(text, size, "STAPLEEX=%s",
                 Name(c->staple_position, {"UNKNOWN", "TOPLEFT", "TOPDUAL", "TOPRIGHT", "RIGHTDUAL", "BOTTOMRIGHT",
                                           "BOTTOMDUAL", "BOTTOMLEFT", "LEFTDUAL", "TOPQUAD", "RIGHTQUAD",
                                           "BOTTOMQUAD", "LEFTQUAD"}));
      break;
    case 19: n = Format(text, size, "SADDLESTAPLE=%s", OffOn(c->saddle_staple)); break;
    case 20: if (c->job_type == 0) n = Format(text, size, "PUNCH=%s", Switch(c->punch)); break;
    case 22: {
      const char* holes = Name(c->punch_holes, {"UNKNOWN", "TWO", "THREE", "FOUR", "COIL"});
      const char* location = Name(c->punch_location, {"UNKNOWN", "TOP", "RIGHT", "BOTTOM", "LEFT"});
      if (!holes || !location) break;
      n = c->punch_location == 0 ? std::snprintf(text, size, "PUNCHEX=HOLES[%s]", holes)
                                 : std::snprintf(text, size, "PUNCHEX=HOLES[%s]:LOCATION[%s]", holes, location);
      if (n < 0 || static_cast<size_t>(n) >= size) n = 0;
      break;
    }
    case 24: n = Format(text, size, "SLIPSHEET=%s", Name(c->slip_sheet, {"NOSLIPSHEET", "EMPTY", "COPY"})); break;
    case 25: n = Format(text, size, "TONERSAVE=%s", OffOn(c->toner_save)); break;
    case 26:
      n = Format(text, size, "ORIENTATION=%s",
                 Name(c->orientation, {"UNKNOWN", "PORTRAIT", "ROTATEDPORTRAIT", "LANDSCAPE", "ROTATEDLANDSCAPE"}));
      break;
    case 27: n = Format(text, size, "MIXEDSIZETYPE=%s", Name(c->mixed_size, {"UNKNOWN", "NONE", "TYPE1", "TYPE2"})); break;
    case 28:
      n = Format(text, size, "BINDMARGIN=%s", Name(c->bind_margin, {"UNKNOWN", "OFF", "TOP", "RIGHT", "BOTTOM", "LEFT"}));
      break;
    case 29: n = Format(text, size, "CUD=%s", OffOn(c->colour_universal)); break;
    case 30: n = FormatUnsigned(text, size, "PHYSICALPAGES=%lu", c->physical_pages); break;
    case 31: n = FormatUnsigned(text, size, "LOGICALPAGES=%lu", c->logical_pages); break;
    case 32: n = FormatUnsigned(text, size, "ESTIMATEDSHEETS=%lu", c->estimated_sheets); break;
    case 34: n = Format(text, size, "%s", "PAGEINFOBEGIN"); break;
    case 35: n = QdvJobInfoFormatPageEntry(c, text, size, page); break;
    case 36: n = Format(text, size, "%s", "PAGEINFOEND"); break;
    case 37: if (!form) n = Format(text, size, "%s", c->watermark ? "WM=ON" : "WM=OFF"); break;
    case 38: n = Format(text, size, "%s", "END"); break;
    default: break;
  }
  return Finish(c, text, size, n);
}

// Words 48 and 49 hold the next item and page entry between calls. The lines are written without a
// terminator. The buffer needs room for the longest line, since a line too long even for an empty
// buffer gives 0 with `more` at 1 on each call.
int QdvJobInfoNextLines(QdvJobInfoCollector* c, char* buffer, size_t capacity, int* more) {
  if (!c || !buffer || !more) return -1;
  unsigned& item = c->present[48];
  unsigned& page = c->present[49];
  if (item == 0) {
    // Runs at the first call: the entry count is fixed in word 50, and pages that are not EMPTY
    // are counted for PHYSICALPAGES, so three entries with one empty give 2. Without entries the
    // page items stay absent.
    c->present[50] = static_cast<unsigned>(c->pages.Count());
    unsigned physical = 0;
    for (size_t n = 1; n <= c->pages.Count(); ++n)
      if (c->pages.At(n)->mode != kQdvPageModeEmpty) ++physical;
    c->physical_pages = physical;
    if (c->pages.Count()) c->present[30] = c->present[34] = c->present[36] = 1;
    item = page = 1;
  }
  size_t written = 0;
  char text[512];
  while (item <= 39) {
    if (!c->present[item]) {
      ++item;
      continue;
    }
    const int length = QdvJobInfoFormatItem(c, text, sizeof text, static_cast<int>(item), page);
    if (length > 0) {
      const size_t line = kPrefixLength + static_cast<size_t>(length);
      // Tested before anything is copied and with the position unchanged, so the next call formats
      // the same line again.
      if (written + line > capacity) {
        *more = 1;
        return static_cast<int>(written);
      }
      std::memcpy(buffer + written, kPrefix, kPrefixLength);
      std::memcpy(buffer + written + kPrefixLength, text, static_cast<size_t>(length));
      written += line;
    }
    // Item 35 repeats once per page entry before the walk goes on to PAGEINFOEND.
    if (item == 35 && page < c->present[50]) ++page;
    else ++item;
  }
  // The position returns to 1 and not 0, so a further call repeats the lines with the page count
  // taken at the first one.
  item = page = 1;
  *more = 0;
  return static_cast<int>(written);
}

int QdvCopyNarrow(const char* text, char* buffer) {
  // The copy knows no size limit, so `buffer` must hold the whole text and its terminator.
  if (!text || !buffer || !lstrcpyA(buffer, text)) return -310;
  const int length = lstrlenA(buffer);
  return length < 0 ? -320 : length;
}

int QdvWideToNarrow(const WCHAR* text, char* buffer) {
  char* narrow = QdvDupAnsi(text);
  if (!narrow) return -340;
  const int length = QdvCopyNarrow(narrow, buffer);
  // The converted text belongs to this function and is freed whether or not the copy worked.
  GlobalFree(narrow);
  return length;
}

int QdvWriteUel(char* buffer) {
  if (!buffer) return -310;
  // The hex escape ends at the percent sign, which is no hex digit. The nine characters need a
  // buffer of ten bytes.
  return QdvWideToNarrow(u"\x1B%-12345X", buffer);
}
