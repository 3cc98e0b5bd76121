// Merging rules of the result objects: a constrained feature or option keeps
// its strongest level, and a merge never lets a selectable level hide a
// non-selectable one.
#include "constraints/CstResults.h"

#include <algorithm>

namespace Kvpf {

namespace {

struct LevelName {
  const char* word;
  ConstraintLevel level;
};
constexpr LevelName kLevels[] = {
    {"NORMAL", kCstNormal},       {"SILENTCHANGE", kCstSilentChange},
    {"CHANGE", kCstChange},       {"SELECTIONCHANGE", kCstSelectionChange},
    {"SELECTION", kCstSelection}, {"MARKED", kCstMarked},
    {"NOTALLOW", kCstNotAllow},   {"SHOW", kCstShow},
    {"CHECKED", kCstChecked},     {"DIMOUT", kCstDimout},
    {"HIDE", kCstHide},
};

// An incoming level replaces the present one unless it would turn a
// non-selectable mark (6 and above) into a selectable one.
bool MergeReplaces(ConstraintLevel present, ConstraintLevel incoming) {
  return !(incoming < kCstNotAllow && present >= kCstNotAllow);
}

// Merges records keyed by `key`: a listed key takes the incoming record
// unless that would lower a non-selectable level; new keys follow in the
// other list's order.
template <typename Record, typename Key>
void MergeRecords(std::vector<Record>& records, const std::vector<Record>& other, Key key) {
  std::vector<Record> appended;
  for (const Record& in : other) {
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return key(r) == key(in); });
    if (it == records.end())
      appended.push_back(in);
    else if (MergeReplaces(it->level, in.level))
      *it = in;
  }
  records.insert(records.end(), appended.begin(), appended.end());
}

}  // namespace

bool ParseLevelKeyword(const std::string& word, ConstraintLevel* level) {
  for (const LevelName& l : kLevels) {
    if (word == l.word) {
      *level = l.level;
      return true;
    }
  }
  return false;
}

const char* LevelKeyword(ConstraintLevel level) {
  for (const LevelName& l : kLevels)
    if (l.level == level) return l.word;
  return "?";
}

CCstFeaturesInfo::Record* CCstFeaturesInfo::Listed(const std::string& feature) {
  auto it = positions_.find(feature);
  return it == positions_.end() ? nullptr : &records_[it->second];
}

void CCstFeaturesInfo::Add(const std::string& feature, ConstraintLevel level) {
  if (Record* listed = Listed(feature)) {
    listed->level = std::max(listed->level, level);
    return;
  }
  positions_.emplace(feature, records_.size());
  records_.push_back({feature, level});
}

void CCstFeaturesInfo::Merge(const CCstFeaturesInfo& other) {
  // As MergeRecords: listed features first, then the new ones in the other
  // list's order.
  std::vector<const Record*> appended;
  for (const Record& in : other.records_) {
    if (Record* listed = Listed(in.feature)) {
      if (MergeReplaces(listed->level, in.level)) *listed = in;
    } else {
      appended.push_back(&in);
    }
  }
  for (const Record* in : appended) {
    positions_.emplace(in->feature, records_.size());
    records_.push_back(*in);
  }
}

ConstraintLevel CCstFeaturesInfo::LevelOf(const std::string& feature) const {
  auto it = positions_.find(feature);
  return it == positions_.end() ? 0 : records_[it->second].level;
}

void CCstOptionsInfo::Add(const std::string& option, ConstraintLevel level, const std::string& message_id) {
  for (Record& r : records_) {
    if (r.option == option) {
      if (level > r.level) {
        r.level = level;
        r.message_id = message_id;
      }
      return;
    }
  }
  records_.push_back({option, level, message_id});
}

void CCstOptionsInfo::Merge(const CCstOptionsInfo& other) {
  MergeRecords(records_, other.records_, [](const Record& r) -> const std::string& { return r.option; });
}

const CCstOptionsInfo::Record* CCstOptionsInfo::Find(const std::string& option) const {
  for (const Record& r : records_)
    if (r.option == option) return &r;
  return nullptr;
}

void CWhyCstInfo::Clear() {
  causes_.clear();
  changes_.clear();
  switch_causes_.clear();
  level_ = 0;
  message_id_.clear();
}

void CWhyCstInfo::AddCause(const std::string& feature, const std::string& option, ConstraintLevel level) {
  for (const CstRecord& c : causes_)
    if (c.feature == feature) return;
  causes_.push_back({feature, option, level});
}

bool CFinalSolutionsInfo::Contains(const std::string& feature, const std::string& option) const {
  for (const CstRecord& s : solutions_)
    if (s.feature == feature && s.option == option) return true;
  return false;
}

void CFinalSolutionsInfo::AddSolution(const std::string& feature, const std::string& option) {
  for (CstRecord& s : solutions_) {
    if (s.feature == feature) {
      s.option = option;
      return;
    }
  }
  solutions_.push_back({feature, option, 0});
}

}  // namespace Kvpf
