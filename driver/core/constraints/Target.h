// Condition targets of constraint rules: the part of a rule that says which
// options of a feature it applies to. One class per kind of target text
// (option lists, previous options, text lengths, numbers, paper dimensions,
// macros and logical expressions); CreateTarget reads a target text and
// makes the object that parses and evaluates it against the engine view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "constraints/CstDMM.h"
#include "description/DeviceDescription.h"
#include "util/ExprEval.h"

namespace Kvpf {

using OptionList = std::vector<std::string>;

enum TargetKind : INT {
  kTargetNone = 0,
  kTargetOption = 1,
  kTargetPreOption = 2,
  kTargetString = 3,
  kTargetValue = 4,
  kTargetPairValue = 5,
  kTargetEvent = 6,
};

enum ListOperator : INT { kListUnion = 0, kListDifference = 1, kListIntersection = 2 };

// The position of the first delimiter at nesting level 0 from `start`; the
// last character is never examined, and "not found" answers the position of
// the last character.
size_t FindAtLevelZero(const std::string& text, size_t start, const char* delimiters);
// The position of the ")" that closes the "(" at `open`, npos when none.
size_t FindClosingParen(const std::string& text, size_t open);
// The items of a "LIST(a,b,...)" text: the pieces between the "(" after
// "LIST" and each following "," or ")", empty pieces skipped.
void SplitListItems(const std::string& text, size_t list_pos, OptionList& out);

class CTarget {
 public:
  CTarget(std::string feature, std::string text, INT kind, CDXDAccess* access, CCstDMM* view)
      : text_(std::move(text)), kind_(kind), feature_(std::move(feature)), view_(view), access_(access) {}
  virtual ~CTarget() = default;
  CTarget(const CTarget&) = delete;
  CTarget& operator=(const CTarget&) = delete;

  virtual bool ApplyToList(OptionList& list);
  virtual bool MatchesText(const std::u16string&) { return false; }
  virtual bool Matches(const std::string& option) = 0;
  virtual bool GetSwitchSubject(std::string&, std::string&) { return false; }
  virtual void AddSameAsPaperSize(OptionList& list);
  virtual void Parse();
  virtual void ParseOperator();
  virtual void StripKindMark();
  virtual void ParseNegation();
  virtual bool GetOptions(OptionList& list);
  virtual bool GetPositiveOptions(OptionList& list) = 0;

  INT GetKind() const { return kind_; }
  const std::string& GetText() const { return text_; }
  const std::string& GetFeature() const { return feature_; }
  INT GetListOperator() const { return operator_; }
  bool IsNegated() const { return negated_ != 0; }
  virtual bool IsMacro() const { return false; }

 protected:
  void RemoveEnclosingParens();

  std::string text_;
  INT kind_;
  std::string feature_;
  CCstDMM* view_;
  CDXDAccess* access_;
  INT operator_ = kListUnion;
  BYTE negated_ = 0;
};

class CTarget_Option : public CTarget {
 public:
  using CTarget::CTarget;
  bool Matches(const std::string& option) override;
  bool GetPositiveOptions(OptionList& list) override;
  virtual void AddOptionWord(const std::string& word, OptionList& list);
  virtual void AddSizesByOpening(LONG opening, OptionList& list);
};

// The option the feature had before the change under test.
class CTarget_PreOption : public CTarget_Option {
 public:
  using CTarget_Option::CTarget_Option;
  bool Matches(const std::string& option) override;
};

class CTarget_String : public CTarget {
 public:
  using CTarget::CTarget;
  bool MatchesText(const std::u16string& text) override;
  bool Matches(const std::string&) override { return false; }
  bool GetPositiveOptions(OptionList&) override { return true; }
  virtual void ParseComparison();
  virtual void ParseLength();

 private:
  INT comparison_ = 5;
  INT length_ = 0;
};

class CTarget_Value : public CTarget {
 public:
  using CTarget::CTarget;
  bool Matches(const std::string& option) override;
  bool GetPositiveOptions(OptionList&) override { return true; }
  virtual void ParseComparison();
  virtual void ParseBounds();
  virtual void ParseRange();

 private:
  double lower_ = 0;
  double upper_ = 0;
  INT comparison_ = 5;
};

class CTarget_PairValue : public CTarget {
 public:
  using CTarget::CTarget;
  bool Matches(const std::string& option) override;
  bool GetPositiveOptions(OptionList& list) override;
  virtual void ParseBounds();
  virtual void ParseComparison();
  virtual double ParseNumber();
  virtual void ParsePair();
  virtual void ParseRange();

  INT GetComparison() { return comparison_; }

 private:
  bool MatchesUnnegated(const std::string& option);
  double EvaluateNumber(const std::string& text);
  void SubstituteEdges(std::string& text);
  bool ReadDimension(const std::string& feature, const std::string& option, double* e, double* f);

  double short_ = 0, long_ = 0, short_upper_ = 0, long_upper_ = 0, ratio_ = 0;
  INT comparison_ = 17;
  BYTE expression_ = 0;
  ExprState expr_;
};

class CTarget_Macro : public CTarget {
 public:
  using CTarget::CTarget;
  bool Matches(const std::string& option) override;
  bool GetSwitchSubject(std::string& subject, std::string& value) override;
  bool GetPositiveOptions(OptionList& list) override;
  bool IsMacro() const override { return true; }
  virtual bool GetMacroOptions(OptionList& list) { return GetPositiveOptions(list); }
  virtual bool FindMacro(DxdNodeHandle& entry);
  virtual bool EvaluateSwitches(const DxdNodeHandle& entry, DxdNodeHandle& result);
  virtual bool FindMatchingCase(const DxdNodeHandle& switch_entry, DxdNodeHandle& case_entry);
  virtual bool ReadSwitchSubject(const DxdNodeHandle& switch_entry, std::string& subject, std::string& value);

 private:
  // The macro's result as a target of this target's feature; null when the
  // macro is missing or ends without a result.
  std::unique_ptr<CTarget> Evaluate();
  bool ReportTooDeep();
};

class CTarget_Logic : public CTarget {
 public:
  using CTarget::CTarget;
  bool Matches(const std::string& option) override;
  bool GetSwitchSubject(std::string& subject, std::string& value) override;
  void ParseNegation() override;
  bool GetPositiveOptions(OptionList& list) override;
  virtual bool SplitTerms(std::vector<std::string>& terms);
};

// Makes the target object of a target text (mark character included) for
// a feature, already parsed; never null.
std::unique_ptr<CTarget> CreateTarget(const std::string& feature, const std::string& text, CDXDAccess* access,
                                      CCstDMM* view);

}  // namespace Kvpf
