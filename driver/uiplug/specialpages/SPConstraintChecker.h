// The special-pages checker. The constraint rules of the description cannot
// look into the special-pages list, so the checker walks list 0 and
// publishes what it finds as the 252 "SP_CNST_" pseudo-features: all are
// reset to "False", then each rule raises its flags to "True" for an entry
// that breaks it. It is built on the stack for one evaluation, by the
// Special Pages tab when it is left, by the special pages dialog on OK and by
// the Perfect Binding tab on its first activation.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class IDataMgr;
class CSPElement;

// Entry kinds a rule tests, one bit per kind code.
enum SPRuleKinds : BYTE {
  kSPRuleFront = 1 << 1,
  kSPRuleBack = 1 << 2,
  kSPRuleInsert = 1 << 3,
  kSPRuleException = 1 << 4,
  kSPRuleCovers = kSPRuleFront | kSPRuleBack,
  kSPRuleCoversInserts = kSPRuleCovers | kSPRuleInsert,
  kSPRuleCoversExceptions = kSPRuleCovers | kSPRuleException,
  kSPRuleAny = kSPRuleCovers | kSPRuleInsert | kSPRuleException,
};

// What an entry must meet besides its kind before the rule tests it.
enum SPRuleCondition : BYTE {
  kSPCondNone,
  kSPCondBlankNotTray8,  // printing option "Blank", tray 8 inserter not "On"
  kSPCondBlank,          // printing option "Blank"
  kSPCondNotTray8,       // tray 8 inserter not "On"
  kSPCondTray8,          // tray 8 inserter "On"
  kSPCondNotBlank,       // printing option anything but "Blank"
  kSPCondPrePrinted,     // a cover printed on both sides, or exception pages with a duplex of their own
};

// The test a rule runs; it raises the flag when the test fails.
enum SPRuleTest : BYTE {
  kSPTestSizeNotListed,         // the size is missing from the list
  kSPTestTypeNotListed,         // the type is missing from the list
  kSPTestSizeNotListedEither,   // both lists held, the size in neither
  kSPTestSizeClass,             // both lists held, the size neither small nor big
  kSPTestSizeNotAllowed,        // custom sizes by the custom-size macro, others by the list
  kSPTestSizeNotAllowedEither,  // custom sizes by the custom-size macro, others in neither list
  kSPTestZFoldHalfSheet,        // the type missing from the half-sheet list or the output list
  kSPTestTypeListed,            // the type is in the list
  kSPTestTypeListedSilently,    // the same, raised through the constraint engine
  kSPTestNoInversionSize,       // a listed standard size, or a custom size out of the macro's range
  kSPTestTypeIs,                // the type equals the text
  kSPTestPrintingIs,            // the printing option equals one of the texts
  kSPTestDuplexIs,              // the exception duplex option equals the text
  kSPTestCoverNotBoth,          // the cover option is anything but "Both"
  kSPTestCoverNotNone,          // the cover option is anything but "None"
  kSPTestTray8Shown,            // the tray 8 inserter setting is not hidden
  kSPTestEntry,                 // the entry itself
};

// One rule of the per-entry order. `names` holds the macro names (fixed
// lists first, the custom-size macro last) or the texts compared; `also`
// the flags raised together with `flag`; `mirror` the flag that ends each
// entry with `flag`'s value.
struct SPRule {
  short call;
  const char* flag;
  BYTE kinds;
  BYTE condition;
  BYTE test;
  bool always;  // tested whatever the flag reads
  std::array<const char*, 3> names;
  const char* mirror = nullptr;
  std::span<const char* const> also = {};
};

// The range and bounds a custom-size macro gives, in thousandths of a
// millimetre; operators are ">=", ">", "<=", "<" or empty.
struct CustomSizeLimits {
  LONG MinWidth = 0, MinLength = 0, MaxWidth = 0, MaxLength = 0;
  LONG WidthLimit = 0, LengthLimit = 0;
  std::string WidthOperator, LengthOperator;
};

class CSPConstraintChecker {
 public:
  // Fills the macro cache from the description under the current settings.
  explicit CSPConstraintChecker(IDataMgr* dm);
  ~CSPConstraintChecker() = default;
  CSPConstraintChecker(const CSPConstraintChecker&) = delete;
  CSPConstraintChecker& operator=(const CSPConstraintChecker&) = delete;

  // Resets the flags, runs the rules for every entry of list 0 in list
  // order, then the two whole-list rules.
  void Evaluate();
  void ResetSpecialPageConstraintFlags();

  bool IsInMacroList(const std::string& macro, const std::string& option) const;
  bool IsNotInMacroList(const std::string& macro, const std::string& option) const;
  bool IsMacroCached(const std::string& macro) const { return cache_.count(macro) != 0; }
  // Fills `limits` from the text the custom-size macro returns under the
  // current settings; false (limits untouched) when there is no such text.
  bool ParseCustomSizeMacro(const std::string& macro, CustomSizeLimits& limits) const;

  // The shared tests of the rules: each raises `flag` when the entry fails
  // it, and does nothing for an absent entry. A macro that the checker does
  // not hold never fails a value; a held but empty list fails every value.
  //
  // The entry's paper size, or its type, missing from the macro's list.
  void FlagIfSizeNotListed(const CSPElement* entry, const char* flag, const char* macro);
  void FlagIfTypeNotListed(const CSPElement* entry, const char* flag, const char* macro);
  // Both lists held and the paper size in neither.
  void FlagIfSizeNotListedEitherOrientation(const CSPElement* entry, const char* flag, const char* sef_macro,
                                            const char* lef_macro);
  // A custom size by the custom-size test, other sizes by the fixed list.
  void FlagIfSizeNotAllowed(const CSPElement* entry, const char* flag, const char* fixed_macro,
                            const char* custom_macro);
  // A custom size by the custom-size test, other sizes in neither fixed list.
  void FlagIfSizeNotAllowedEitherOrientation(const CSPElement* entry, const char* flag, const char* lef_macro,
                                             const char* sef_macro, const char* custom_macro);
  // The custom-size test: raises `flag` through the constraint engine when
  // the entry's custom size is out of the macro's range or meets both of its
  // bounds. A macro without a text leaves every limit 0, so that any custom
  // size with a positive width or length fails.
  void FlagIfCustomSizeOutOfRange(const CSPElement* entry, const char* flag, const char* macro);
  // One rule for one entry.
  void RunRule(const SPRule& rule, const CSPElement* entry);

  // The pieces of the custom-size macro text, also read by the fuzz target.
  static void ParseCustomSizeText(std::string_view text, CustomSizeLimits& limits);
  static void ParseSizeLimit(std::string_view term, CustomSizeLimits& limits);
  static bool CompareWithLimit(const std::string& op, LONG limit, long long value);

  // The 252 flags in the order of the reset, the cached macros in the order
  // of filling and the rules in the per-entry order.
  static std::span<const char* const> FlagNames();
  static std::span<const char* const> CachedMacroNames();
  static std::span<const SPRule> Rules();

 private:
  bool IsFalse(const char* flag) const;
  void Raise(const char* flag, bool through_constraints);
  bool MeetsCondition(BYTE condition, const CSPElement* entry) const;
  // True when the test fails, so that the flag is raised; the shared tests
  // raise by themselves and answer false.
  bool Fails(const SPRule& rule, const CSPElement* entry);
  bool SizeInNeither(const char* first, const char* second, const std::string& size, bool& held) const;
  void FlagTray8InserterList();

  IDataMgr* dm_;
  std::map<std::string, std::vector<std::string>, std::less<>> cache_;
};

}  // namespace Kvpf
