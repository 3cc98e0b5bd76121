// The special-pages constraint manager.
#include "SPConstraintMgr.h"

#include <algorithm>

#include "SPElement.h"
#include "constraints/CstResults.h"
#include "model/DataMgr.h"

namespace Kvpf {

namespace {

// The match is exact and case-sensitive, and an empty list holds nothing, so no entry counts as
// constrained before the lists have been gathered.
bool Holds(const CSPConstraintMgr::OptionList& list, const std::string& option) {
  return std::find(list.begin(), list.end(), option) != list.end();
}

constexpr const char* kOpenDialogs[] = {"IsOpenAddCoversDialog", "IsOpenAddInsertsDialog", "IsOpenAddExceptionsDialog"};

}  // namespace

CSPConstraintMgr& CSPConstraintMgr::GetInstance() {
  static CSPConstraintMgr instance;
  return instance;
}

// Judges the entry by the lists the last gathering left behind. The manager passed in isn't used,
// so the answer is only as fresh as the last ApplyWithAddDialogsOpen.
bool CSPConstraintMgr::IsEntryConstrained(IDataMgr*, const CSPElement* entry) const {
  if (!entry) return false;
  const bool paper = Holds(paper_sizes_, entry->GetPaperSize()) || Holds(paper_types_, entry->GetPaperType());
  switch (entry->GetKind()) {
    case kSPFrontCover:
    case kSPBackCover:
      return Holds(cover_options_, entry->GetCoverOption()) ||
             Holds(printing_options_, entry->GetCoverPrintingOption()) || paper;
    case kSPInsert:
      return paper;
    case kSPException:
      return Holds(duplex_, entry->GetExceptionDuplex()) || paper;
    default:
      return false;
  }
}

void CSPConstraintMgr::CollectCoverConstraints(IDataMgr* dm) {
  CollectHiddenOptions(dm, "CoverOptions", cover_options_);
  CollectHiddenOptions(dm, "CoverPrintingOptions", printing_options_);
}

// Inserts are judged by their paper alone.
void CSPConstraintMgr::CollectInsertConstraints(IDataMgr*) {}

void CSPConstraintMgr::CollectExceptionConstraints(IDataMgr* dm) {
  CollectHiddenOptions(dm, "ExceptionDuplex", duplex_);
}

void CSPConstraintMgr::CollectPaperConstraints(IDataMgr* dm) {
  CollectHiddenOptions(dm, "SPPaperSize", paper_sizes_);
  CollectHiddenOptions(dm, "SPPaperType", paper_types_);
}

// Appends without clearing or looking for duplicates. Calling a collector on its own therefore
// adds to what is already held; only ApplyWithAddDialogsOpen starts from empty lists.
void CSPConstraintMgr::CollectHiddenOptions(IDataMgr* dm, const std::string& feature, OptionList& list) {
  if (!dm) return;
  CCstOptionsInfo info;
  dm->GetConstrainedOptions(nullptr, 0, feature, info);
  for (const auto& record : info.GetList())
    if (record.level == kCstHide || record.level == kCstDimout) list.push_back(record.option);
}

void CSPConstraintMgr::ApplyWithAddDialogsOpen(IDataMgr* dm) {
  // Emptied before the null check, so a call without a data manager leaves no constraints rather
  // than old ones.
  for (OptionList* list : {&cover_options_, &printing_options_, &duplex_, &paper_sizes_, &paper_types_}) list->clear();
  if (!dm) return;
  std::string saved[3];
  // All three settings must read "True" before the first collector runs, because the constrained
  // options are asked for under the current settings. Each old value is kept at its dialog's index
  // for the restoring loop at the end.
  for (int i = 0; i < 3; ++i) {
    dm->GetValue(kOpenDialogs[i], saved[i]);
    dm->SetValue(kOpenDialogs[i], "True");
  }
  CollectCoverConstraints(dm);
  CollectInsertConstraints(dm);
  CollectExceptionConstraints(dm);
  CollectPaperConstraints(dm);
  for (int i = 0; i < 3; ++i) dm->SetValue(kOpenDialogs[i], saved[i]);
}

}  // namespace Kvpf
