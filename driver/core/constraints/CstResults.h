// The constraint engine's vocabulary: the constraint levels, the records it
// hands around (a feature with an option and a level) and the four result
// objects that callers create and the engine fills: the constrained features,
// the constrained options of one feature, the outcome of checking one change
// and the solutions of a conflict.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

using ConstraintLevel = INT;
inline constexpr ConstraintLevel kCstNormal = 0;
inline constexpr ConstraintLevel kCstSilentChange = 1;
inline constexpr ConstraintLevel kCstChange = 2;
inline constexpr ConstraintLevel kCstSelectionChange = 3;
inline constexpr ConstraintLevel kCstSelection = 4;
inline constexpr ConstraintLevel kCstMarked = 5;
inline constexpr ConstraintLevel kCstNotAllow = 6;
inline constexpr ConstraintLevel kCstShow = 7;
inline constexpr ConstraintLevel kCstChecked = 8;
inline constexpr ConstraintLevel kCstDimout = 9;
inline constexpr ConstraintLevel kCstHide = 10;

// Levels 6, 9 and 10 keep an option from being chosen; 1 to 4 change others.
inline bool IsNonSelectableLevel(ConstraintLevel level) {
  return level == kCstNotAllow || level == kCstDimout || level == kCstHide;
}
inline bool IsChangeLevelValue(ConstraintLevel level) {
  return level >= kCstSilentChange && level <= kCstSelection;
}

// The level of an action keyword; false for a word that names none.
// "DIMOUTNOTALLOW" is resolved by the caller, which knows the model's policy.
bool ParseLevelKeyword(const std::string& word, ConstraintLevel* level);
const char* LevelKeyword(ConstraintLevel level);

// A feature keyword, an option keyword and, where the list carries one, a level.
struct CstRecord {
  std::string feature;
  std::string option;
  ConstraintLevel level = 0;
  bool operator==(const CstRecord&) const = default;
};
using CstRecordList = std::vector<CstRecord>;

class CCstFeaturesInfo {
 public:
  struct Record {
    std::string feature;
    ConstraintLevel level;
  };
  virtual ~CCstFeaturesInfo() = default;
  virtual const std::vector<Record>& GetList() const { return records_; }
  // Listed: the higher level stays. Otherwise appended.
  virtual void Add(const std::string& feature, ConstraintLevel level);
  // A level of 6 or more is not replaced by one below 6.
  virtual void Merge(const CCstFeaturesInfo& other);
  virtual void Clear() {
    records_.clear();
    positions_.clear();
  }

  // The level of a listed feature, 0 when it is not listed.
  ConstraintLevel LevelOf(const std::string& feature) const;

 private:
  Record* Listed(const std::string& feature);

  std::vector<Record> records_;
  // Each listed feature's place in `records_`: the sheets ask for one
  // feature's level at a time among hundreds.
  std::unordered_map<std::string, size_t> positions_;
};

class CCstOptionsInfo {
 public:
  struct Record {
    std::string option;
    ConstraintLevel level;
    std::string message_id;
  };
  virtual ~CCstOptionsInfo() = default;
  virtual const std::vector<Record>& GetList() const { return records_; }
  virtual void Add(const std::string& option, ConstraintLevel level, const std::string& message_id);
  virtual void Merge(const CCstOptionsInfo& other);
  virtual void Clear() { records_.clear(); }

  const Record* Find(const std::string& option) const;

 private:
  std::vector<Record> records_;
};

class CWhyCstInfo {
 public:
  virtual ~CWhyCstInfo() = default;
  virtual void Clear();
  virtual const CstRecordList& GetCauses() const { return causes_; }
  virtual const CstRecordList& GetSwitchCauses() const { return switch_causes_; }
  virtual const CstRecordList& GetChanges() const { return changes_; }
  virtual ConstraintLevel GetLevel() const { return level_; }
  virtual const std::string& GetMessageId() const { return message_id_; }
  virtual void SetLevel(ConstraintLevel level) { level_ = level; }
  virtual void SetMessageId(const std::string& id) { message_id_ = id; }
  // A feature is a cause once: the first record for it stays.
  virtual void AddCause(const std::string& feature, const std::string& option, ConstraintLevel level);
  virtual void AddSwitchCause(const std::string& feature, const std::string& option, ConstraintLevel level) {
    switch_causes_.push_back({feature, option, level});
  }
  virtual void AddChange(const std::string& feature, const std::string& option, ConstraintLevel level) {
    changes_.push_back({feature, option, level});
  }

 private:
  ConstraintLevel level_ = 0;
  CstRecordList causes_;
  CstRecordList changes_;
  std::string message_id_;
  CstRecordList switch_causes_;
};

class CFinalSolutionsInfo {
 public:
  virtual ~CFinalSolutionsInfo() = default;
  virtual const CstRecordList& GetList() const { return solutions_; }
  virtual bool Contains(const std::string& feature, const std::string& option) const;
  // A feature already listed takes the new option.
  virtual void AddSolution(const std::string& feature, const std::string& option);
  virtual void Clear() { solutions_.clear(); }
  virtual void SetNoSolution(bool flag) { no_solution_ = flag; }
  virtual bool IsNoSolution() const { return no_solution_; }
  virtual bool IsInstallableConflict() const { return installable_conflict_; }
  virtual void SetInstallableConflict(bool flag) { installable_conflict_ = flag; }

  // Read and written by the solution search and the actions only.
  bool apply_anyway = false;

 private:
  CstRecordList solutions_;
  bool no_solution_ = false;
  bool installable_conflict_ = false;
};

}  // namespace Kvpf
