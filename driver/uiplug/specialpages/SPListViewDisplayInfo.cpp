// The special-pages list: selection, moving inserts, deleting, one level of
// undo and the covers taken from the settings; and its registry.
#include "SPListViewDisplayInfo.h"

#include "SPConstraintMgr.h"
#include "SPSettingValues.h"
#include "constraints/CstResults.h"
#include "model/DataMgr.h"

namespace Kvpf {

namespace {

// Tests one bit, so an entry with further state bits set still counts as selected.
bool IsSelected(const CSPElement* e) {
  return (e->GetState() & kSPStateSelected) != 0;
}

using sp_detail::IntValue;
using sp_detail::Value;

}  // namespace

bool CSP_ListViewDisplayInfo::IsFrontCover(const CSPElement* e) const {
  return e->GetKind() == kSPFrontCover;
}
bool CSP_ListViewDisplayInfo::IsBackCover(const CSPElement* e) const {
  return e->GetKind() == kSPBackCover;
}

// Copies element by element, because the entries are held by unique_ptr: a change to an entry in
// the list afterwards cannot reach its counterpart in the copy.
CSP_ListViewDisplayInfo::Entries CSP_ListViewDisplayInfo::CloneEntries(const Entries& from) const {
  Entries copy;
  copy.reserve(from.size());
  for (const auto& e : from) copy.push_back(e->Clone());
  return copy;
}

// Replaces the previous copy, which is why there is one level of undo. Call it before the first
// change to the list, and only once a change is certain, or a call that does nothing would cost
// the user the last undo.
void CSP_ListViewDisplayInfo::TakeUndoSnapshot() { undo_ = CloneEntries(entries_); }

// ---------------------------------------------------------------- selection

bool CSP_ListViewDisplayInfo::HasSelection() const {
  for (const auto& e : entries_)
    if (IsSelected(e.get())) return true;
  return false;
}

// Walks the selected entries and narrows the kind as it goes. A front and a back cover give
// kSPFrontCover with count 2; an insert and an exception range give kSPSelectionMixed. Once mixed,
// the kind stays mixed, but the walk goes on so that count still covers the whole selection.
INT CSP_ListViewDisplayInfo::GetSelectionKind(INT& count) const {
  count = 0;
  INT kind = kSPSelectionMixed;
  for (const auto& e : entries_) {
    if (!IsSelected(e.get())) continue;
    const INT k = e->GetKind();
    if (count++ == 0) {
      kind = k;
      continue;
    }
    const bool cover = kind == kSPFrontCover || kind == kSPBackCover;
    // Covers of either side are compatible with each other, so a cover is tested against both
    // cover kinds; the branch below wants the very same kind.
    if (cover) {
      if (k != kSPFrontCover && k != kSPBackCover) kind = kSPSelectionMixed;
    } else if (kind != kSPSelectionMixed && k != kind) {
      kind = kSPSelectionMixed;
    }
  }
  return kind;
}

bool CSP_ListViewDisplayInfo::CanEditSelection() const {
  INT count = 0;
  // The call has to stand on the left: && evaluates it first, and it fills count for the test on
  // the right.
  return GetSelectionKind(count) != kSPSelectionMixed && count != 0;
}

bool CSP_ListViewDisplayInfo::IsEditingSeveralEntries() const {
  INT count = 0;
  const INT kind = GetSelectionKind(count);
  // A selected pair of covers also has a count of 2, but its kind keeps it out.
  return operation_in_progress_ == 4 && (kind == kSPInsert || kind == kSPException) && count > 1;
}

// True means there is room for at least one more insert, not for as many as a typed page list may
// ask for.
bool CSP_ListViewDisplayInfo::CanAddInserts() const {
  size_t inserts = 0;
  for (const auto& e : entries_) inserts += e->GetKind() == kSPInsert;
  return inserts < kSPMaxInserts;
}

bool CSP_ListViewDisplayInfo::CanAddExceptions() const {
  size_t exceptions = 0;
  for (const auto& e : entries_) exceptions += e->GetKind() == kSPException;
  return exceptions < kSPMaxExceptions;
}

// ---------------------------------------------------------------- moving inserts

bool CSP_ListViewDisplayInfo::IsInsertRunOf(IDataMgr* dm, size_t from, size_t to, const std::u16string& pages) const {
  // Both ends are inclusive and index entries_ unchecked, so callers must pass to below
  // entries_.size().
  for (size_t i = from; i <= to; ++i) {
    const CSPElement* e = entries_[i].get();
    if (e->GetKind() != kSPInsert || e->GetPagesText(dm) != pages) return false;
  }
  return true;
}

// Tests everything from the row above the selection to its last row, unselected rows in between
// included. With rows 3 and 5 selected, rows 2 to 5 must all be inserts with the same pages text,
// so a move only reorders inserts of the same place and the page order of the list holds.
bool CSP_ListViewDisplayInfo::CanMoveSelectionUp(IDataMgr* dm) const {
  size_t first = entries_.size(), last = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (IsSelected(entries_[i].get())) {
      if (first == entries_.size()) first = i;
      last = i;
    }
  // first still equal to the size means nothing is selected. The test for 0 also keeps first - 1
  // below from wrapping around.
  if (first == entries_.size() || first == 0) return false;
  return IsInsertRunOf(dm, first - 1, last, entries_[first]->GetPagesText(dm));
}

// The mirror of CanMoveSelectionUp: the range reaches one row past the selection, so a selection
// that includes the last row is refused before last + 1 is used as an index.
bool CSP_ListViewDisplayInfo::CanMoveSelectionDown(IDataMgr* dm) const {
  size_t first = entries_.size(), last = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (IsSelected(entries_[i].get())) {
      if (first == entries_.size()) first = i;
      last = i;
    }
  if (first == entries_.size() || last + 1 == entries_.size()) return false;
  return IsInsertRunOf(dm, first, last + 1, entries_[first]->GetPagesText(dm));
}

bool CSP_ListViewDisplayInfo::MoveSelectionUp() {
  // Nothing here checks whether the move is allowed, and the undo copy is replaced even when no
  // entry moves, so callers ask CanMoveSelectionUp first.
  TakeUndoSnapshot();
  // Each selected entry changes places with the one before it, so a block
  // of selected entries moves up by one as a block.
  for (size_t i = 1; i < entries_.size(); ++i)
    if (IsSelected(entries_[i].get())) std::swap(entries_[i - 1], entries_[i]);
  changed_ = true;
  return true;
}

bool CSP_ListViewDisplayInfo::MoveSelectionDown() {
  TakeUndoSnapshot();
  // Runs from the end so that each selected entry moves only once: with A and B selected, A B C
  // becomes A C B and then C A B. Walking forward, a selected entry would be met again after its
  // swap and carried on to the end. On an empty list the condition fails at once.
  for (size_t i = entries_.size(); i-- > 1;)
    if (IsSelected(entries_[i - 1].get())) std::swap(entries_[i - 1], entries_[i]);
  changed_ = true;
  return true;
}

// ---------------------------------------------------------------- deleting

bool CSP_ListViewDisplayInfo::RemoveSelectedEntries() {
  if (entries_.empty() || !HasSelection()) return false;
  TakeUndoSnapshot();
  // What goes is decided before the walk: the entry that takes the focused
  // row's selection stays.
  std::vector<bool> doomed(entries_.size());
  // Needed because the walk below selects an entry that stays; testing the state during the walk
  // would then delete that entry too.
  for (size_t i = 0; i < entries_.size(); ++i) doomed[i] = IsSelected(entries_[i].get());
  bool selected = false;
  Entries kept;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!doomed[i]) kept.push_back(std::move(entries_[i]));
    // Looks for the entry to select after the deletion: the first one that stays behind the
    // focused row. With rows 1 and 2 of A B C D deleted and the focus on 1, the focus steps to 2,
    // and then D is selected. Reading entries_[i + 1] is valid because only entries up to i have
    // been moved out.
    if (selected || static_cast<INT>(i) != focused_row_ || i + 1 >= entries_.size()) continue;
    if (doomed[i + 1]) {
      ++focused_row_;
    } else {
      entries_[i + 1]->SetState(kSPStateSelected);
      selected = true;
    }
  }
  entries_ = std::move(kept);
  // Reached without a choice when nothing that stays follows the focused row, or when no row has
  // the focus (-1); the last remaining entry is selected then.
  if (!selected && !entries_.empty()) entries_.back()->SetState(kSPStateSelected);
  changed_ = true;
  return true;
}

bool CSP_ListViewDisplayInfo::RemoveAllEntries() {
  if (entries_.empty()) return false;
  // The whole list goes, so it can be moved into the undo copy instead of cloned.
  undo_ = std::move(entries_);
  entries_.clear();
  changed_ = true;
  return true;
}

bool CSP_ListViewDisplayInfo::DeleteSelectedEntries(IDataMgr* dm) {
  const bool removed = RemoveSelectedEntries();
  // Order matters: the removal may take a cover away and may also select one, so the setting and
  // the pairing are brought up to date afterwards. Both steps run even when nothing was removed.
  SyncCoverOptions(dm);
  PairBothCoverSelection();
  return removed;
}

bool CSP_ListViewDisplayInfo::DeleteAllEntries(IDataMgr* dm) {
  // Without a held value the list has not been filled from the settings yet; loading first lets
  // the stored entries be deleted, and be kept for undo.
  if (!held_) LoadSummaryFromSettings(dm);
  const bool removed = RemoveAllEntries();
  SyncCoverOptions(dm);
  return removed;
}

void CSP_ListViewDisplayInfo::ResetList() {
  // Dropping the held value makes the next DeleteAllEntries load from the settings again. The
  // focused row, the code maps and the number in sequence keep their values.
  held_.reset();
  entries_.clear();
  undo_.clear();
  decoded_.Clear();
  decoded_count_ = 0;
  last_operation_ = kSPOpNone;
  operation_in_progress_ = 0;
  changed_ = false;
}

// ---------------------------------------------------------------- undo

bool CSP_ListViewDisplayInfo::UndoLastOperation(IDataMgr* dm) {
  // An undo cannot itself be undone. This method leaves last_operation_ alone, so the caller
  // records kSPOpUndo afterwards; until then a second call would pass this test and put the
  // emptied copy in place of the list.
  if (last_operation_ == kSPOpNone || last_operation_ == kSPOpUndo) return false;
  if (last_operation_ == kSPOpCovers || last_operation_ == kSPOpInserts || last_operation_ == kSPOpExceptions) {
    // Something was added: the entry that stood just before the first added
    // one is selected once the list is back.
    for (const auto& u : undo_) u->SetState(0);
    // Starts at the first old entry, so that one is selected when the addition stands at the very
    // front. An empty copy leaves nothing to select.
    CSPElement* remembered = undo_.empty() ? nullptr : undo_.front().get();
    bool chosen = false;
    for (const auto& e : entries_) {
      CSPElement* equal = nullptr;
      for (const auto& u : undo_)
        if (!e->IsDifferent(u.get())) {
          equal = u.get();
          break;
        }
      if (equal) {
        remembered = equal;
        continue;
      }
      // The first entry without an equal in the copy is the first added one. If A C became A B C,
      // A matches, B does not, and so A is selected in the restored list.
      if (remembered) remembered->SetState(kSPStateSelected);
      chosen = true;
      break;
    }
    if (!chosen && !undo_.empty()) undo_.front()->SetState(kSPStateSelected);
  }
  entries_ = std::move(undo_);
  undo_.clear();
  // Has to follow the restore, since it works on entries_: the selection chosen above may have
  // fallen on one cover of a pair.
  PairBothCoverSelection();
  changed_ = true;
  SyncCoverOptions(dm);
  return true;
}

// Undo brings the entries of the copy back, so each is checked as if it were being added now: the
// button that adds its kind must not be dimmed, and the constraint manager must accept it. An
// empty copy is never blocked, as nothing comes back.
bool CSP_ListViewDisplayInfo::IsUndoBlocked(IDataMgr* dm) const {
  const CSPConstraintMgr& manager = CSPConstraintMgr::GetInstance();
  for (const auto& u : undo_) {
    const char* button = nullptr;
    switch (u->GetKind()) {
      case kSPFrontCover:
      case kSPBackCover:
        button = "OpenAddCovers";
        break;
      case kSPInsert:
        button = "OpenAddInserts";
        break;
      case kSPException:
        button = "OpenAddExceptions";
        break;
      default:
        break;
    }
    if (button && dm && dm->GetFeatureConstraintLevel(button) == kCstDimout) return true;
    if (manager.IsEntryConstrained(dm, u.get())) return true;
  }
  return false;
}

// UndoLastOperation repeats the test of the operation but not that of the constraints, so this has
// to be asked beforehand.
bool CSP_ListViewDisplayInfo::CanUndoLastOperation(IDataMgr* dm) const {
  return last_operation_ != kSPOpNone && last_operation_ != kSPOpUndo && !IsUndoBlocked(dm);
}

// ---------------------------------------------------------------- covers

std::unique_ptr<CSPElement> CSP_ListViewDisplayInfo::MakeFrontCover(IDataMgr* dm,
                                                                    const std::string& cover_option) const {
  return std::make_unique<CSP_CoverElement>(
      cover_option, Value(dm, "SPPaperSize"), Value(dm, "SPPaperColor"), Value(dm, "SPPaperType"),
      Value(dm, "CoverPrintingOptions"), Value(dm, "SPTray8Inserter"), Value(dm, "Units"),
      IntValue(dm, "SPCustomPageLength"), IntValue(dm, "SPCustomPageWidth"), kSPFrontCover, 0);
}

std::unique_ptr<CSPElement> CSP_ListViewDisplayInfo::MakeBackCover(IDataMgr* dm,
                                                                   const std::string& cover_option) const {
  // Reads the second set of paper settings; only "Units" is shared with the front cover.
  return std::make_unique<CSP_CoverElement>(
      cover_option, Value(dm, "SPPaperSize2nd"), Value(dm, "SPPaperColor2nd"), Value(dm, "SPPaperType2nd"),
      Value(dm, "BackCoverPrintingOptions"), Value(dm, "SPTray8Inserter2nd"), Value(dm, "Units"),
      IntValue(dm, "SPCustomPageLength2nd"), IntValue(dm, "SPCustomPageWidth2nd"), kSPBackCover, 0);
}

INT CSP_ListViewDisplayInfo::ApplyCoverSettings(IDataMgr* dm) {
  // An option other than the three named ones goes to ApplyBothCovers, which checks it again and
  // changes nothing unless it is "Both" or "BothDifferent".
  const std::string option = Value(dm, "CoverOptions");
  if (option == "None")
    RemoveCovers();
  else if (option == "FrontOnly")
    ApplyFrontOnlyCover(dm);
  else if (option == "BackOnly")
    ApplyBackOnlyCover(dm);
  else
    ApplyBothCovers(dm);
  // The caller saves the list whatever happened.
  return kSPResultDone;
}

bool CSP_ListViewDisplayInfo::RemoveCovers() {
  const bool front = FirstIsFrontCover(), back = LastIsBackCover();
  if (entries_.empty() || (!front && !back)) return false;
  // Taken only after the early return, so a list without covers keeps its earlier undo copy.
  TakeUndoSnapshot();
  if (front) entries_.erase(entries_.begin());
  if (!entries_.empty() && LastIsBackCover()) entries_.pop_back();
  changed_ = true;
  return true;
}

void CSP_ListViewDisplayInfo::RemoveLeadingBeforeInserts() {
  // Insert page 0 stands for before the first page. Such inserts are at the head of the list, so
  // the count stops at the first entry of another sort.
  size_t n = 0;
  while (n < entries_.size() && entries_[n]->GetKind() == kSPInsert && entries_[n]->GetInsertPage() == 0) ++n;
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
}

INT CSP_ListViewDisplayInfo::ApplyFrontOnlyCover(IDataMgr* dm) {
  const std::string option = Value(dm, "CoverOptions");
  if (option != "FrontOnly") return kSPResultNothingToChange;
  auto cover = MakeFrontCover(dm, option);
  const bool front = FirstIsFrontCover(), back = LastIsBackCover();
  // A front cover equal to the wanted one is enough only if no back cover has to go as well.
  if (front && !back && !cover->IsDifferent(entries_.front().get())) return kSPResultNothingToChange;
  TakeUndoSnapshot();
  if (front) entries_.erase(entries_.begin());
  if (back) entries_.pop_back();
  if (!front && !back) RemoveLeadingBeforeInserts();
  entries_.insert(entries_.begin(), std::move(cover));
  changed_ = true;
  return kSPResultDone;
}

INT CSP_ListViewDisplayInfo::ApplyBackOnlyCover(IDataMgr* dm) {
  const std::string option = Value(dm, "CoverOptions");
  if (option != "BackOnly") return kSPResultNothingToChange;
  auto cover = MakeBackCover(dm, option);
  const bool front = FirstIsFrontCover(), back = LastIsBackCover();
  if (back && !front && !cover->IsDifferent(entries_.back().get())) return kSPResultNothingToChange;
  TakeUndoSnapshot();
  // Front and back are different kinds, so when both flags are set they belong to two separate
  // entries, and neither removal can take the other's.
  if (front) entries_.erase(entries_.begin());
  if (back) entries_.pop_back();
  entries_.push_back(std::move(cover));
  changed_ = true;
  return kSPResultDone;
}

INT CSP_ListViewDisplayInfo::ApplyBothCovers(IDataMgr* dm) {
  const std::string option = Value(dm, "CoverOptions");
  if (option != "Both" && option != "BothDifferent") return kSPResultNothingToChange;
  auto front_cover = MakeFrontCover(dm, option);
  auto back_cover = MakeBackCover(dm, option);
  const bool front = FirstIsFrontCover(), back = LastIsBackCover();
  if (front && back && !front_cover->IsDifferent(entries_.front().get()) &&
      !back_cover->IsDifferent(entries_.back().get()))
    return kSPResultNothingToChange;
  TakeUndoSnapshot();
  // Must come before the new front cover goes in: with a cover at the head the walk would stop at
  // once and the inserts before the first page would remain.
  if (!front) RemoveLeadingBeforeInserts();
  if (front) entries_.erase(entries_.begin());
  if (back) entries_.pop_back();
  entries_.insert(entries_.begin(), std::move(front_cover));
  entries_.push_back(std::move(back_cover));
  changed_ = true;
  return kSPResultDone;
}

bool CSP_ListViewDisplayInfo::RemoveFrontOnlyCover() {
  // Unlike RemoveCovers, this takes no undo copy and leaves the changed flag as it is.
  if (!FirstIsFrontCover() || entries_.front()->GetCoverOption() != "FrontOnly") return false;
  entries_.erase(entries_.begin());
  return true;
}

void CSP_ListViewDisplayInfo::SyncCoverOptions(IDataMgr* dm) {
  if (!dm) return;
  const CSPElement* first = entries_.empty() ? nullptr : entries_.front().get();
  const bool cover = first && (first->GetKind() == kSPFrontCover || first->GetKind() == kSPBackCover);
  dm->SetValue("CoverOptions", cover ? first->GetCoverOption() : "None");
}

// Covers made with "Both" are selected together, so that deleting one deletes the other. It only
// ever adds a selection.
void CSP_ListViewDisplayInfo::PairBothCoverSelection() {
  if (entries_.size() < 2 || !FirstIsFrontCover() || !LastIsBackCover()) return;
  CSPElement* front = entries_.front().get();
  CSPElement* back = entries_.back().get();
  // ApplyBothCovers gives the two covers the same option, so looking at the back one is enough.
  // "BothDifferent" covers stay selectable one by one.
  if (back->GetCoverOption() != "Both") return;
  if (IsSelected(back))
    front->SetState(kSPStateSelected);
  else if (IsSelected(front))
    back->SetState(kSPStateSelected);
}

// ---------------------------------------------------------------- the rest

bool CSP_ListViewDisplayInfo::RefreshNumberInSequence(IDataMgr* dm) {
  // The first call compares with the initial value 1, so it reports no change when the setting is
  // 1 too.
  const LONG before = number_in_sequence_;
  number_in_sequence_ = IntValue(dm, "NumberInSequence");
  return number_in_sequence_ != before;
}

// A range of 3 to 3 gives "3", one of 3 to 5 gives "3-5"; null or an entry of another kind gives
// an empty text.
std::string CSP_ListViewDisplayInfo::GetExceptionPagesText(const CSPElement* entry) const {
  if (!entry || entry->GetKind() != kSPException) return {};
  std::string text = std::to_string(entry->GetStartPage());
  if (entry->GetStartPage() != entry->GetEndPage()) text += "-" + std::to_string(entry->GetEndPage());
  return text;
}

// ---------------------------------------------------------------- registry

CSPListRegistry_Singleton& CSPListRegistry_Singleton::GetInstance() {
  // A local static is initialized once, even when several threads make the first call together.
  static CSPListRegistry_Singleton registry;
  return registry;
}

CSP_ListViewDisplayInfo* CSPListRegistry_Singleton::GetListViewDisplayInfo(const INT& id) {
  // The lock covers the map, not the lists: work on a returned list is not synchronized here. The
  // pointer stays valid while other ids are added, because the map owns each list through a
  // unique_ptr and no entry is erased.
  std::lock_guard<std::mutex> hold(lock_);
  auto& list = lists_[id];
  if (!list) list = std::make_unique<CSP_ListViewDisplayInfo>();
  return list.get();
}

}  // namespace Kvpf
