// The special-pages list: inserts and exception pages added and edited from
// the add dialogs' settings. Exception ranges never overlap: a new range is
// merged with those on the same paper and cut out of the others.
#include <algorithm>
#include <cstdint>

#include "SPListViewDisplayInfo.h"
#include "SPPageList.h"
#include "SPSettingValues.h"

namespace Kvpf {

namespace {

using sp_detail::IntValue;
using sp_detail::Value;

// Turns the dialogs' settings into list entries and puts them where their pages belong. AddInserts
// and AddExceptions read the paper and page settings, leave the list as it was when they refuse,
// and otherwise keep an undo snapshot, change entries_ and set changed_. The edit methods handle a
// multiple selection themselves, but send a single exception, or a single insert whose page
// changed, through ReAddSelected, which removes the entry and runs the matching add. Exceptions
// are lifted out of entries_, merged and cut as separate lists, then threaded back between the
// inserts by page.
bool IsSelected(const CSPElement* e) { return (e->GetState() & kSPStateSelected) != 0; }

// Each operation starts both covers' printing afresh from the model's
// default, for each feature only when the default can be read.
void ResetCoverPrintingOptions(IDataMgr* dm) {
  if (!dm) return;
  for (const char* feature : {"CoverPrintingOptions", "BackCoverPrintingOptions"}) {
    std::vector<std::string> values;
    if (dm->GetFeatureAttributeValues(feature, "DefaultOption", values) == S_OK && !values.empty())
      dm->SetValue(feature, values.front());
  }
}

// A page setting as the parser reads it: characters beyond ASCII become one
// it passes over.
std::vector<SPPageRange> ReadPageSetting(IDataMgr* dm, const char* feature) {
  std::u16string text;
  if (dm) dm->GetValueW(feature, text);
  std::string narrow;
  // A plain cast would keep only the low byte and could invent a digit: U+0131 would turn into
  // '1'.
  for (char16_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  std::vector<SPPageRange> ranges;
  ParsePageList(narrow, ranges);
  return ranges;
}

// The ranges of a page setting with open ends made pages; none when the
// feature has no usable maximum page. A reversed range stays reversed: the
// callers add nothing for it.
std::optional<std::vector<SPPageRange>> PageRanges(IDataMgr* dm, const char* feature) {
  std::vector<SPPageRange> ranges = ReadPageSetting(dm, feature);
  const std::optional<LONG> maximum = ReadPageLimits(dm, feature).maximum;
  // No value makes the callers refuse with kSPResultTooManyPages; an empty vector is an ordinary
  // answer that adds nothing.
  if (!maximum || *maximum < 0) return std::nullopt;
  // With a maximum of 200, a range from 5 with an open end becomes 5-200 and an open start up to 5
  // becomes 1-5. An open range from 201 becomes 201-200, which is reversed and so adds nothing.
  for (SPPageRange& r : ranges) {
    if (r.first == kSPOpenStart) r.first = 1;
    if (r.last == kSPOpenEnd) r.last = *maximum;
  }
  return ranges;
}

bool IsReversed(const SPPageRange& r) { return r.last < r.first; }

size_t CountKind(const CSP_ListViewDisplayInfo::Entries& entries, INT kind) {
  return static_cast<size_t>(
      std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e->GetKind() == kind; }));
}

// The paper settings of the dialogs, read once.
struct PaperSettings {
  std::string size, color, type, tray8_inserter, units, duplex;
  INT length = 0, width = 0, quantity = 0;

  static PaperSettings Read(IDataMgr* dm) {
    PaperSettings p;
    p.size = Value(dm, "SPPaperSize");
    p.color = Value(dm, "SPPaperColor");
    p.type = Value(dm, "SPPaperType");
    p.tray8_inserter = Value(dm, "SPTray8Inserter");
    p.units = Value(dm, "Units");
    p.duplex = Value(dm, "ExceptionDuplex");
    p.length = IntValue(dm, "SPCustomPageLength");
    p.width = IntValue(dm, "SPCustomPageWidth");
    p.quantity = IntValue(dm, "InsertQuantity");
    return p;
  }
  // The caller decides the placement: "Before" goes with page 0, "After" with the page the insert
  // follows.
  std::unique_ptr<CSPElement> Insert(const char* option, INT page) const {
    return std::make_unique<CSP_InsertElement>(option, size, color, type, tray8_inserter, units, quantity, page,
                                               length, width, 0);
  }
  // The page range is not set here. AddExceptions keeps the result as a model, clones it for each
  // range and sets the pages on the clone.
  std::unique_ptr<CSPElement> Exception() const {
    auto e = std::make_unique<CSP_ExceptionElement>(size, color, type, units, length, width, kSPException, 0);
    e->SetExceptionDuplex(duplex);
    return e;
  }
  // The paper of an edit: size, colour and type only where the No Change
  // flag is "Off".
  void ApplyPaper(IDataMgr* dm, CSPElement& e) const {
    // Any other flag value, an empty one included, keeps the entry's own setting, so a mixed
    // selection can take a new colour and still differ in size.
    if (Value(dm, "SPPaperSizeNoChange") == "Off") e.SetPaperSize(size);
    if (Value(dm, "SPPaperColorNoChange") == "Off") e.SetPaperColor(color);
    if (Value(dm, "SPPaperTypeNoChange") == "Off") e.SetPaperType(type);
    e.SetCustomLength(length);
    e.SetCustomWidth(width);
  }
};

}  // namespace

// ---------------------------------------------------------------- inserts

INT CSP_ListViewDisplayInfo::ReAddSelected(IDataMgr* dm, INT (CSP_ListViewDisplayInfo::*add)(IDataMgr*)) {
  // Undo returns to the list before the edit; a refusal leaves it as it was.
  Entries saved = CloneEntries(entries_);
  // An entry must be selected, since erase may not be given end(). It goes before the add runs so
  // that it neither counts toward the limits nor merges with its own new version.
  entries_.erase(std::find_if(entries_.begin(), entries_.end(), [](const auto& e) { return IsSelected(e.get()); }));
  // The add takes its own undo snapshot, already without the edited entry, which is why undo_ is
  // replaced by the saved list afterwards.
  const INT code = (this->*add)(dm);
  if (code != kSPResultDone) {
    entries_ = std::move(saved);
    return code;
  }
  undo_ = std::move(saved);
  changed_ = true;
  return kSPResultDone;
}

// Finds the first entry that belongs behind the page and inserts in front of it. Equal pages are
// passed over: with inserts after 2, 5 and 8, a new one for 5 lands between 5 and 8, and an
// exception starting on 5 stays ahead of it. Without a match the insert goes to the end.
void CSP_ListViewDisplayInfo::AddInsertAfterPage(std::unique_ptr<CSPElement> insert) {
  const INT page = insert->GetInsertPage();
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    switch (e->GetKind()) {
      case kSPInsert:
        return e->GetInsertOption() == "After" && e->GetInsertPage() > page;
      case kSPException:
        return e->GetStartPage() > page;
      case kSPBackCover:
        return true;
      default:
        return false;
    }
  });
  entries_.insert(at, std::move(insert));
}

// Keeps the "Before" inserts together at the head of the list, the newest last among them.
void CSP_ListViewDisplayInfo::AddInsertBeforeFirstPage(std::unique_ptr<CSPElement> insert) {
  if (entries_.empty()) {
    entries_.push_back(std::move(insert));
    return;
  }
  switch (entries_.front()->GetKind()) {
    case kSPFrontCover:
      // A front cover stands before the first page.
      return;
    case kSPInsert: {
      // If the list starts with an "After" insert, this matches at once and the new entry goes to
      // the very front.
      auto at = std::find_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return e->GetKind() != kSPInsert || e->GetInsertOption() != "Before";
      });
      entries_.insert(at, std::move(insert));
      return;
    }
    default:
      entries_.insert(entries_.begin(), std::move(insert));
  }
}

INT CSP_ListViewDisplayInfo::AddInserts(IDataMgr* dm) {
  const PaperSettings paper = PaperSettings::Read(dm);
  const std::string option = Value(dm, "InsertOptions");
  ResetCoverPrintingOptions(dm);
  if (option == "Before") {
    TakeUndoSnapshot();
    AddInsertBeforeFirstPage(paper.Insert("Before", 0));
    changed_ = true;
    return kSPResultDone;
  }
  const auto ranges = PageRanges(dm, "InsertPages");
  if (!ranges) return kSPResultTooManyPages;
  // A reversed range adds nothing, so it never lowers the total either.
  int64_t total = static_cast<int64_t>(CountKind(entries_, kSPInsert));
  // Counted in 64 bits because last - first + 1 can overflow INT. A range 0-3 counts 4: one insert
  // before the first page and three after pages 1, 2 and 3.
  for (const SPPageRange& r : *ranges)
    if (!IsReversed(r)) total += int64_t{r.last} - r.first + 1;
  if (total > static_cast<int64_t>(kSPMaxInserts)) return kSPResultTooManyPages;
  // Taken once nothing can refuse any more, so a refused add keeps the earlier undo state.
  TakeUndoSnapshot();
  size_t before_first_page = 0;
  for (const SPPageRange& r : *ranges) {
    if (IsReversed(r)) continue;
    INT first = r.first;
    // Page 0 means before page 1. It is only counted here and the range goes on from page 1; for
    // 0-0 the loop below then has nothing to do.
    if (first == 0) {
      ++before_first_page;
      first = 1;
    }
    // The 64-bit counter lets the loop end even when the last page is the largest INT.
    for (int64_t page = first; page <= r.last; ++page) AddInsertAfterPage(paper.Insert("After", static_cast<INT>(page)));
  }
  for (size_t i = 0; i < before_first_page; ++i) AddInsertBeforeFirstPage(paper.Insert("Before", 0));
  changed_ = true;
  return kSPResultDone;
}

// Compares the setting as parsed, without filling open ends. The page is unchanged only when there
// is exactly one range, of one page, equal to the entry's: 5-5 for an insert at 5. 5-6 or an empty
// setting counts as a change.
bool CSP_ListViewDisplayInfo::IsInsertPageChanged(IDataMgr* dm, const CSPElement* entry) const {
  const std::vector<SPPageRange> ranges = ReadPageSetting(dm, "InsertPages");
  if (ranges.size() != 1 || ranges.front().first != ranges.front().last) return true;
  return !entry || entry->GetInsertPage() != ranges.front().first;
}

INT CSP_ListViewDisplayInfo::EditSelectedInserts(IDataMgr* dm) {
  const PaperSettings paper = PaperSettings::Read(dm);
  ResetCoverPrintingOptions(dm);
  INT count = 0;
  if (GetSelectionKind(count) != kSPInsert) return kSPResultWrongSelection;
  if (count == 0 || entries_.empty()) return kSPResultNoSelection;
  if (count == 1) {
    auto selected = std::find_if(entries_.begin(), entries_.end(), [](const auto& e) { return IsSelected(e.get()); });
    // Moved to other pages: added afresh.
    if (IsInsertPageChanged(dm, selected->get())) return ReAddSelected(dm, &CSP_ListViewDisplayInfo::AddInserts);
  }
  // From here on the pages stay as they are, so the entries can be changed in place without
  // disturbing the list's order.
  TakeUndoSnapshot();
  for (const auto& e : entries_) {
    if (!IsSelected(e.get())) continue;
    paper.ApplyPaper(dm, *e);
    e->SetInsertQuantity(paper.quantity);
    e->SetTray8Inserter(paper.tray8_inserter);
  }
  changed_ = true;
  return kSPResultDone;
}

// ---------------------------------------------------------------- exception pages

INT CSP_ListViewDisplayInfo::MergeSameSettingsRanges(IDataMgr* dm, Entries& ranges) {
  // Works on ranges of one paper only: a mixed list is answered with 2 and left untouched. Both
  // callers gather their ranges by equal paper text first.
  if (ranges.empty()) return 0;
  const std::u16string paper = ranges.front()->GetPaperText(dm);
  for (const auto& e : ranges)
    if (e->GetKind() != kSPException || e->GetPaperText(dm) != paper) return 2;
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const auto& a, const auto& b) { return IsStartPageBefore(a.get(), b.get()); });
  // The index moves on only at a gap, because a range that has grown must be compared with the
  // next one too. 1-3, 4-6, 5-9 become 1-6 and then 1-9, while 1-3 and 5-6 stay apart.
  for (size_t i = 1; i < ranges.size();) {
    CSPElement& p = *ranges[i - 1];
    const CSPElement& c = *ranges[i];
    // Starts are in order here, so an end that is no later means the range lies inside the one
    // before it.
    if (c.GetEndPage() <= p.GetEndPage()) {
      ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (int64_t{c.GetStartPage()} <= int64_t{p.GetEndPage()} + 1) {
      p.SetEndPage(c.GetEndPage());
      ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return 0;
}

void CSP_ListViewDisplayInfo::CutRangesAround(Entries& other, Entries& merged) {
  // Every entry from `r` on is a merged range; the pieces of the others go
  // in before `r`.
  size_t r = 0;
  auto put_before = [&](std::unique_ptr<CSPElement> x) {
    merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(r), std::move(x));
    ++r;
  };
  // Both lists must be in page order and free of overlaps within themselves, because `r` never
  // moves back.
  for (size_t k = 0; k < other.size(); ++k) {
    std::unique_ptr<CSPElement> x = std::move(other[k]);
    while (x) {
      // No merged range is left to cut against, so the rest of this range goes to the end
      // unchanged.
      if (r >= merged.size()) {
        merged.push_back(std::move(x));
        r = merged.size();
        break;
      }
      const CSPElement& y = *merged[r];
      const INT xf = x->GetStartPage(), xl = x->GetEndPage(), yf = y.GetStartPage(), yl = y.GetEndPage();
      // `r` stays on this merged range, since the next one of the others may meet it too.
      if (xf >= yf && xl <= yl) {
        x.reset();  // covered by the merged range
      } else if (xf < yf && xl > yl) {
        // 1-10 around a merged 4-6: 1-3 goes in front and 7-10 is carried on against the later
        // merged ranges. The clone comes before SetEndPage, or the rest would lose its end at 10.
        auto rest = x->Clone();
        rest->SetStartPage(yl + 1);
        x->SetEndPage(yf - 1);
        put_before(std::move(x));
        ++r;  // past y
        x = std::move(rest);
      } else if (xf >= yf && xf <= yl) {
        // 5-9 against a merged 4-6 becomes 7-9, which the next merged range may cut further.
        x->SetStartPage(yl + 1);
        ++r;
      } else if (xf < yf && xl >= yf) {
        // 2-5 against a merged 4-6 becomes 2-3. Nothing is left behind it, as a range reaching
        // past the merged one was split above. Moving x out leaves it null, which ends the inner
        // loop.
        x->SetEndPage(yf - 1);
        put_before(std::move(x));
      } else if (yl < xf) {
        ++r;
      } else {
        put_before(std::move(x));
      }
    }
  }
  other.clear();
}

void CSP_ListViewDisplayInfo::MergeExceptionsIntoEntries(Entries&& ranges) {
  if (entries_.empty()) {
    entries_ = std::move(ranges);
    return;
  }
  // The position only runs forward, so the ranges must come in page order. Inserts after 2 and 8
  // with ranges 3-5 and 9-10 give 2, 3-5, 8, 9-10. An insert on the range's first page stays
  // behind it, the same order AddInsertAfterPage keeps.
  size_t at = 0;
  for (auto& x : ranges) {
    const INT first = x->GetStartPage();
    while (at < entries_.size()) {
      const CSPElement& e = *entries_[at];
      if (e.GetKind() == kSPBackCover) break;
      if (e.GetKind() == kSPInsert && e.GetInsertPage() >= first) break;
      ++at;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(x));
    ++at;
  }
}

void CSP_ListViewDisplayInfo::TakeExceptions(IDataMgr* dm, const std::u16string& paper, Entries& same,
                                             Entries& other) {
  // One pass keeps the relative order within each of the three lists, which the cutting relies on.
  // Afterwards entries_ holds no exceptions.
  Entries kept;
  for (auto& e : entries_) {
    if (e->GetKind() != kSPException)
      kept.push_back(std::move(e));
    else if (e->GetPaperText(dm) == paper)
      same.push_back(std::move(e));
    else
      other.push_back(std::move(e));
  }
  entries_ = std::move(kept);
}

INT CSP_ListViewDisplayInfo::AddExceptions(IDataMgr* dm) {
  const PaperSettings paper = PaperSettings::Read(dm);
  ResetCoverPrintingOptions(dm);
  const auto ranges = PageRanges(dm, "ExceptionPages");
  if (!ranges) return kSPResultTooManyPages;
  // Put aside because the final count is known only after the list has been taken apart; a refusal
  // then restores both the list and the earlier undo state.
  Entries saved_undo = std::move(undo_);
  TakeUndoSnapshot();
  const auto model = paper.Exception();
  Entries same, other;
  TakeExceptions(dm, model->GetPaperText(dm), same, other);
  for (const SPPageRange& r : *ranges) {
    if (IsReversed(r)) continue;  // adds nothing
    auto e = model->Clone();
    e->SetStartPage(r.first);
    e->SetEndPage(r.last);
    same.push_back(std::move(e));
  }
  // Merging comes first so that the cut sees ordered, separate ranges. The limit is tested after
  // both, since merging lowers the count and cutting can raise it: one range split around a new
  // one leaves three.
  MergeSameSettingsRanges(dm, same);
  CutRangesAround(other, same);
  if (same.size() > kSPMaxExceptions) {
    entries_ = std::move(undo_);
    undo_ = std::move(saved_undo);
    return kSPResultTooManyExceptions;
  }
  MergeExceptionsIntoEntries(std::move(same));
  changed_ = true;
  return kSPResultDone;
}

INT CSP_ListViewDisplayInfo::EditSelectedExceptions(IDataMgr* dm) {
  const PaperSettings paper = PaperSettings::Read(dm);
  ResetCoverPrintingOptions(dm);
  INT count = 0;
  if (GetSelectionKind(count) != kSPException) return kSPResultWrongSelection;
  if (count == 0 || entries_.empty()) return kSPResultNoSelection;
  // The edited range is merged and cut like a new one.
  if (count == 1) return ReAddSelected(dm, &CSP_ListViewDisplayInfo::AddExceptions);
  TakeUndoSnapshot();
  const bool duplex = Value(dm, "ExceptionDuplexNoChange") == "Off";
  Entries edited, kept;
  for (auto& e : entries_) {
    if (!IsSelected(e.get())) {
      kept.push_back(std::move(e));
      continue;
    }
    paper.ApplyPaper(dm, *e);
    if (duplex) e->SetExceptionDuplex(paper.duplex);
    edited.push_back(std::move(e));
  }
  entries_ = std::move(kept);
  Entries same, other;
  // At least two entries are selected here, so edited.front() exists. Its paper makes the first
  // split; the loop repeats the split for each later one.
  TakeExceptions(dm, edited.front()->GetPaperText(dm), same, other);
  // Lays each edited range over the result so far: those of the same paper merge with it, the
  // others are cut around it. The outcome becomes `other` for the next round, so after the last
  // round it holds all the exceptions in page order.
  for (auto& t : edited) {
    const std::u16string text = t->GetPaperText(dm);
    Entries rest;
    for (auto& e : other) (e->GetPaperText(dm) == text ? same : rest).push_back(std::move(e));
    same.push_back(std::move(t));
    MergeSameSettingsRanges(dm, same);
    CutRangesAround(rest, same);
    other = std::move(same);
    same.clear();
  }
  MergeExceptionsIntoEntries(std::move(other));
  changed_ = true;
  return kSPResultDone;
}

}  // namespace Kvpf
