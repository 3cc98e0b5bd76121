// One rule of the device description: CConstraint is one "*Constraint:"
// text (condition, level, change targets, message id); CConstraintsArray is
// one "*ConstraintsArray:" or "*ForcedConstraintsArray:" entry, the
// conjunction of its constraints' conditions. An array decides whether one of
// its constraints fires for a proposed change and records what firing means
// into the result objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "constraints/CstResults.h"
#include "constraints/Target.h"

namespace Kvpf {

// The four parts of a constraint text "KEYWORD(condition,ACTION,change,message)".
struct ConstraintParts {
  std::string condition;
  std::string action;
  std::string change;
  std::string message;
};
// False when the text has no "(" or does not close with ")".
bool SplitParts(const std::string& text, ConstraintParts& parts);

class CConstraint {
 public:
  CConstraint(CCstDMM* view, CDXDAccess* access) : view_(view), access_(access) {}
  virtual ~CConstraint() = default;
  CConstraint(const CConstraint&) = delete;
  CConstraint& operator=(const CConstraint&) = delete;

  virtual ConstraintLevel GetLevel() const { return level_; }
  virtual INT GetTargetKind() const { return kind_; }
  virtual const std::string& GetFeature() const { return feature_; }
  virtual bool MatchesText(const std::string& feature, const std::u16string& text);
  virtual bool Matches(const std::string& feature, const std::string& option);
  virtual bool AddConstrainedOptions(CCstOptionsInfo& info);
  virtual bool AddCause(CWhyCstInfo& why);
  virtual bool AddToResult(CWhyCstInfo& why);
  virtual bool AddSwitchCauses(CWhyCstInfo& why);
  virtual const CstRecordList& GetChangeTargets() const { return changes_; }
  // Reads the entry's text and parses it; false when the text is no rule.
  virtual bool Load(const DxdNodeHandle& entry);

  // Parses one constraint text; false (and nothing kept) when it is no rule.
  bool Parse(const std::string& text);
  const std::string& GetMessageId() const { return message_id_; }
  bool IsNotSameAsPaperSize() const { return not_same_as_paper_ != 0; }
  CTarget* GetTarget() const { return target_.get(); }

 private:
  void ParseChangeTarget(const std::string& item);

  CCstDMM* view_;
  CDXDAccess* access_;
  ConstraintLevel level_ = 0;
  INT kind_ = kTargetNone;
  std::string feature_;
  std::unique_ptr<CTarget> target_;
  CstRecordList changes_;
  std::string message_id_;
  BYTE not_same_as_paper_ = 0;
};

class CConstraintsArray {
 public:
  CConstraintsArray(CDXDAccess* access, CCstDMM* view) : access_(access), view_(view) {}
  virtual ~CConstraintsArray() = default;
  CConstraintsArray(const CConstraintsArray&) = delete;
  CConstraintsArray& operator=(const CConstraintsArray&) = delete;

  virtual bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info);
  virtual bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                                     CCstOptionsInfo& info);
  virtual bool Evaluate(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                        CWhyCstInfo& why);
  virtual bool IsHideOnly() const;
  // Loads the entry's constraints. A rule text that cannot be read leaves the
  // whole array without constraints: dropping only that condition would make
  // the array fire where its author never meant it to. `report` puts the text
  // on the debug output.
  virtual bool Load(const DxdNodeHandle& entry, bool report = true);
  virtual bool OtherConditionsHold(const CConstraint& constraint);
  virtual bool AddSwitchCauses(CWhyCstInfo& why);
  virtual bool IsSilentInNavi(ConstraintLevel level, const CstRecordList& change_targets);

  // Loads from rule texts directly; the same checks as Load.
  bool LoadTexts(const std::vector<std::string>& texts, bool report = true);
  const std::vector<std::unique_ptr<CConstraint>>& Constraints() const { return constraints_; }

 private:
  CDXDAccess* access_;
  CCstDMM* view_;
  std::vector<std::unique_ptr<CConstraint>> constraints_;
};

// The test of the navigation dialog's silent changes, shared by the arrays
// and the handler: a CHANGE or SELECTIONCHANGE whose changes touch no paper
// setting happens silently while the dialog reads "True".
bool IsSilentWhileNaviOpen(CCstDMM* view, ConstraintLevel level, const CstRecordList& changes);

}  // namespace Kvpf
