// Reading and evaluating condition targets. A target text reads
// [operator][mark][!][(...)]: ".!A4" is every option but A4, "-.A4" takes A4
// out of a list, "#>=2" tests a number, "^RANGE(...)" paper dimensions,
// "@Name" a macro of the description and ".A4+A3-B5" a logical expression.
#include "constraints/Target.h"
#include "util/CoreUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kvpf {

namespace {

constexpr char kKindMarks[] = ".#^$:&";

bool Contains(const OptionList& list, const std::string& option) {
  return std::find(list.begin(), list.end(), option) != list.end();
}

bool Has(const std::string& text, const char* what) {
  return text.find(what) != std::string::npos;
}

// Decimal text to number; a text that is no number reads as 0.
double ToNumber(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

std::string FirstValue(CCstDMM* view, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (!view || view->GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return {};
  return values.front();
}

bool IsPaperFeatureOfItsOwn(const std::string& feature) {
  static const char* const kOwn[] = {"OutputPaperSize", "FinishingSize", "BodyPaperSize",
                                     "CoverPaperSize",  "SPPaperSize",   "SPPaperSize2nd"};
  for (const char* f : kOwn)
    if (feature == f) return true;
  return false;
}

}  // namespace

size_t FindAtLevelZero(const std::string& text, size_t start, const char* delimiters) {
  if (text.empty()) return 0;
  const size_t last = text.size() - 1;
  size_t opens = 0, closes = 0;
  for (size_t i = start; i < last; ++i) {
    const char c = text[i];
    if (c == '(') {
      ++opens;
    } else if (c == ')') {
      ++closes;
    } else if (std::strchr(delimiters, c) && closes >= opens) {
      return i;
    }
  }
  return last;
}

size_t FindClosingParen(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

void SplitListItems(const std::string& text, size_t list_pos, OptionList& out) {
  size_t pos = text.find('(', list_pos);
  if (pos == std::string::npos) return;
  ++pos;
  while (pos < text.size()) {
    const size_t end = text.find_first_of(",)", pos);
    const std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!item.empty()) out.push_back(item);
    if (end == std::string::npos || text[end] == ')') break;
    pos = end + 1;
  }
}

// ---------------------------------------------------------------- base

void CTarget::Parse() {
  ParseOperator();
  StripKindMark();
  ParseNegation();
  RemoveEnclosingParens();
}

void CTarget::ParseOperator() {
  if (text_.empty()) return;
  switch (text_[0]) {
    case '*':
      operator_ = kListIntersection;
      break;
    case '+':
      operator_ = kListUnion;
      break;
    case '-':
      operator_ = kListDifference;
      break;
    default:
      return;
  }
  text_.erase(0, 1);
}

void CTarget::StripKindMark() {
  if (!text_.empty() && std::strchr(kKindMarks, text_[0])) text_.erase(0, 1);
}

void CTarget::ParseNegation() {
  if (!text_.empty() && text_[0] == '!') {
    negated_ = 1;
    text_.erase(0, 1);
  }
}

void CTarget::RemoveEnclosingParens() {
  if (text_.size() >= 2 && text_[0] == '(' && FindClosingParen(text_, 0) == text_.size() - 1)
    text_ = text_.substr(1, text_.size() - 2);
}

bool CTarget::GetOptions(OptionList& list) {
  if (!negated_) return GetPositiveOptions(list);
  OptionList all, positive;
  if (view_) view_->GetOptionKeywords(feature_, all, 0);
  const bool ok = GetPositiveOptions(positive);
  for (const std::string& o : all)
    if (!Contains(positive, o)) list.push_back(o);
  return ok;
}

bool CTarget::ApplyToList(OptionList& list) {
  OptionList mine;
  const bool ok = GetOptions(mine);
  switch (operator_) {
    case kListDifference:
      list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& o) { return Contains(mine, o); }),
                 list.end());
      break;
    case kListIntersection:
      list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& o) { return !Contains(mine, o); }),
                 list.end());
      break;
    default:
      for (const std::string& o : mine)
        if (!Contains(list, o)) list.push_back(o);
      break;
  }
  return ok;
}

void CTarget::AddSameAsPaperSize(OptionList& list) {
  if (feature_ != "OutputPaperSize" || Contains(list, "SameAsPaperSize") || !view_) return;
  std::string paper;
  if (view_->GetCurrentOption("PaperSize", paper) == S_OK && Contains(list, paper)) list.push_back("SameAsPaperSize");
}

// ---------------------------------------------------------------- option lists

bool CTarget_Option::Matches(const std::string& option) {
  OptionList positive;
  GetPositiveOptions(positive);
  return Contains(positive, option) != (negated_ != 0);
}

bool CTarget_Option::GetPositiveOptions(OptionList& list) {
  const size_t list_pos = text_.find("LIST");
  if (list_pos != std::string::npos) {
    OptionList items;
    SplitListItems(text_, list_pos, items);
    for (const std::string& item : items) AddOptionWord(item, list);
  } else {
    AddOptionWord(text_, list);
  }
  AddSameAsPaperSize(list);
  return true;
}

void CTarget_Option::AddOptionWord(const std::string& word, OptionList& list) {
  std::string value;
  if (word == "DEFAULT") {
    value = FirstValue(view_, feature_, "*FactoryDefault:");
  } else if (word == "DEFAULT_PAPERSIZE") {
    value = FirstValue(view_, "PaperSize", "*FactoryDefault:");
  } else if (word == "CURRENT_PAPERSIZE" || word == "CURRENT_OUTPUTPAPERSIZE") {
    if (view_) view_->GetCommittedOption(word == "CURRENT_PAPERSIZE" ? "PaperSize" : "OutputPaperSize", value);
  } else if (word == "USER_PAPERSIZE") {
    if (view_) view_->GetOptionKeywords("PaperSize", list, 28);
    return;
  } else if (word == "ENDOPENING_PAPERSIZE" || word == "SIDEOPENING_PAPERSIZE") {
    AddSizesByOpening(word == "ENDOPENING_PAPERSIZE" ? 1 : 2, list);
    return;
  } else if (word == "CURRENT") {
    if (view_) view_->GetCommittedOption(feature_, value);
  } else {
    value = word;
  }
  if (!value.empty()) list.push_back(value);
}

void CTarget_Option::AddSizesByOpening(LONG opening, OptionList& list) {
  if (!view_) return;
  OptionList sizes;
  view_->GetOptionKeywords("PaperSize", sizes, 10);
  for (const std::string& size : sizes) {
    std::vector<std::string> type;
    if (view_->GetOptionAttributeValues("PaperSize", size, "FormPaperType", type) == S_OK && !type.empty() &&
        StrToLong(type.front().c_str()) == opening)
      list.push_back(size);
  }
  std::string current;
  if (view_->GetCurrentOption("PaperSize", current) == S_OK && current != "SpecifySize")
    list.erase(std::remove(list.begin(), list.end(), std::string("SpecifySize")), list.end());
}

bool CTarget_PreOption::Matches(const std::string&) {
  std::string committed;
  if (!view_ || view_->GetCommittedOption(feature_, committed) != S_OK) return false;
  return CTarget_Option::Matches(committed);
}

// ---------------------------------------------------------------- text length

void CTarget_String::ParseComparison() {
  if (text_.rfind(">=", 0) == 0)
    comparison_ = 2;
  else if (text_.rfind("<=", 0) == 0)
    comparison_ = 4;
  else if (text_.rfind(">", 0) == 0)
    comparison_ = 1;
  else if (text_.rfind("<", 0) == 0)
    comparison_ = 3;
  else
    comparison_ = 5;
}

void CTarget_String::ParseLength() {
  const size_t start = text_.find_first_not_of("<>=");
  length_ = start == std::string::npos ? 0 : static_cast<INT>(StrToLong(text_.c_str() + start));
}

bool CTarget_String::MatchesText(const std::u16string& text) {
  ParseComparison();
  if (comparison_ != 5) ParseLength();
  const auto n = static_cast<INT>(text.size());
  bool result = true;
  switch (comparison_) {
    case 1:
      result = n > length_;
      break;
    case 2:
      result = n >= length_;
      break;
    case 3:
      result = n < length_;
      break;
    case 4:
      result = n <= length_;
      break;
    default:
      result = true;
      break;
  }
  // A rule author writing "$!<4" means "not shorter than 4".
  return negated_ ? !result : result;
}

// ---------------------------------------------------------------- numbers

void CTarget_Value::ParseComparison() {
  if (text_.rfind(">=", 0) == 0)
    comparison_ = 1;
  else if (text_.rfind("<=", 0) == 0)
    comparison_ = 3;
  else if (text_.rfind(">", 0) == 0)
    comparison_ = 0;
  else if (text_.rfind("<", 0) == 0)
    comparison_ = 2;
  else
    comparison_ = Has(text_, "RANGE") ? 4 : 5;
}

void CTarget_Value::ParseBounds() {
  if (comparison_ != 5) return;
  ParseComparison();
  if (comparison_ <= 3) {
    const size_t start = text_.find_first_not_of("<>=");
    lower_ = start == std::string::npos ? 0 : ToNumber(text_.substr(start));
  } else if (comparison_ == 4) {
    ParseRange();
  }
}

void CTarget_Value::ParseRange() {
  const size_t open = text_.find('(');
  if (open == std::string::npos) return;
  const size_t comma = text_.find(',', open);
  if (comma == std::string::npos) return;
  const size_t close = text_.find(')', comma);
  lower_ = ToNumber(text_.substr(open + 1, comma - open - 1));
  upper_ = ToNumber(text_.substr(comma + 1, close == std::string::npos ? std::string::npos : close - comma - 1));
}

bool CTarget_Value::Matches(const std::string& option) {
  ParseBounds();
  const double x = ToNumber(option);
  bool result = false;
  switch (comparison_) {
    case 0:
      result = x > lower_;
      break;
    case 1:
      result = x >= lower_;
      break;
    case 2:
      result = x < lower_;
      break;
    case 3:
      result = x <= lower_;
      break;
    case 4:
      result = lower_ <= x && x <= upper_;
      break;
    default:
      result = false;
      break;
  }
  return negated_ ? !result : result;
}

// ---------------------------------------------------------------- paper dimensions

void CTarget_PairValue::ParseComparison() {
  if (Has(text_, "RANGE?") || Has(text_, "WIDTH?") || Has(text_, "LENGTH?") || Has(text_, "RATIO?")) expression_ = 1;
  INT base = -1;
  if (!text_.empty() && text_[0] == '>') base = text_.rfind(">=", 0) == 0 ? 1 : 0;
  if (!text_.empty() && text_[0] == '<') base = text_.rfind("<=", 0) == 0 ? 3 : 2;
  if (base < 0) {
    comparison_ = Has(text_, "RANGE") ? 12 : 17;
  } else if (Has(text_, "WIDTH")) {
    comparison_ = 4 + base;
  } else if (Has(text_, "LENGTH")) {
    comparison_ = 8 + base;
  } else if (Has(text_, "RATIO")) {
    comparison_ = 13 + base;
  } else {
    comparison_ = base;
  }
}

void CTarget_PairValue::ParseBounds() {
  if (comparison_ != 17) return;
  ParseComparison();
  if (comparison_ <= 3) {
    ParsePair();
  } else if (comparison_ <= 7) {
    short_ = ParseNumber();
  } else if (comparison_ <= 11) {
    long_ = ParseNumber();
  } else if (comparison_ == 12) {
    ParseRange();
  } else if (comparison_ <= 16) {
    ratio_ = ParseNumber();
  }
}

double CTarget_PairValue::ParseNumber() {
  const size_t open = text_.find('(');
  const size_t close = text_.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return 0;
  return EvaluateNumber(text_.substr(open + 1, close - open - 1));
}

void CTarget_PairValue::ParsePair() {
  const size_t open = text_.find('(');
  const size_t close = text_.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return;
  const size_t comma = text_.find(',', open);
  if (comma == std::string::npos || comma > close) return;
  short_ = EvaluateNumber(text_.substr(open + 1, comma - open - 1));
  long_ = EvaluateNumber(text_.substr(comma + 1, close - comma - 1));
}

void CTarget_PairValue::ParseRange() {
  const size_t open = text_.find('(');
  const size_t close = text_.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return;
  size_t cuts[4] = {open, 0, 0, 0};
  for (int i = 1; i < 4; ++i) {
    cuts[i] = text_.find(',', cuts[i - 1] + 1);
    if (cuts[i] == std::string::npos || cuts[i] > close) return;
  }
  double* bounds[4] = {&short_, &long_, &short_upper_, &long_upper_};
  for (int i = 0; i < 4; ++i) {
    const size_t from = cuts[i] + 1;
    const size_t to = i < 3 ? cuts[i + 1] : close;
    *bounds[i] = EvaluateNumber(text_.substr(from, to - from));
  }
}

double CTarget_PairValue::EvaluateNumber(const std::string& text) {
  if (!expression_) return ToNumber(text);
  expr_.text = text;
  SubstituteEdges(expr_.text);
  expr_.position = 0;
  expr_.current = 0;
  return EvalExprSum(expr_);
}

bool CTarget_PairValue::ReadDimension(const std::string& feature, const std::string& option, double* e, double* f) {
  if (!view_) return false;
  std::vector<std::string> values;
  double a = 0, b = 0;
  if (view_->GetOptionAttributeValues(feature, option, "PaperDimension", values) == S_OK && values.size() >= 2) {
    a = ToNumber(values[0]);
    b = ToNumber(values[1]);
  } else {
    // A size the description lists itself carries its edges as the entry
    // "*PaperDimension: PAIR(width, length)".
    values.clear();
    if (view_->GetOptionAttributeValues(feature, option, "*PaperDimension:", values) != S_OK || values.empty())
      return false;
    const std::string& pair = values.front();
    const size_t open = pair.find('(');
    const size_t comma = pair.find(',', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || comma == std::string::npos) return false;
    a = ToNumber(pair.substr(open + 1, comma - open - 1));
    b = ToNumber(pair.substr(comma + 1));
  }
  // An edge that is no finite number names no paper.
  if (!std::isfinite(a) || !std::isfinite(b) || a <= 0 || b <= 0) return false;
  *e = std::min(a, b);
  *f = std::max(a, b);
  return true;
}

void CTarget_PairValue::SubstituteEdges(std::string& text) {
  const bool hundreds = comparison_ >= 4 && comparison_ <= 12;
  for (const char* keyword : {"LONGEDGE", "SHORTEDGE"}) {
    for (;;) {
      const size_t at = text.find(keyword);
      if (at == std::string::npos) break;
      const size_t arg = text.find_first_not_of(" (", at + std::strlen(keyword));
      if (arg == std::string::npos) return;
      const size_t close = text.find(')', arg);
      if (close == std::string::npos) return;
      const std::string paper_feature = text.substr(arg, close - arg);
      std::string option;
      double e = 0, f = 0;
      if (!view_ || view_->GetCurrentOption(paper_feature, option) != S_OK ||
          !ReadDimension(paper_feature, option, &e, &f))
        return;
      // Paper edges are far below this; a bigger number is no paper and is
      // kept within what the conversion can hold.
      constexpr double kLimit = 1e15;
      auto edge = static_cast<long long>(std::clamp(std::strcmp(keyword, "LONGEDGE") == 0 ? f : e, -kLimit, kLimit));
      if (hundreds) edge -= edge % 100;
      text.replace(at, close + 1 - at, std::to_string(edge));
    }
  }
}

bool CTarget_PairValue::MatchesUnnegated(const std::string& option) {
  ParseBounds();
  const std::string paper = IsPaperFeatureOfItsOwn(feature_) ? feature_ : "PaperSize";
  double e = 0, f = 0;
  if (!ReadDimension(paper, option, &e, &f)) return false;
  if (expression_) {
    e = std::trunc(e);
    f = std::trunc(f);
    if (comparison_ >= 4 && comparison_ <= 12) {
      e -= std::fmod(e, 100);
      f -= std::fmod(f, 100);
    }
  }
  const double s = short_, l = long_, r = ratio_;
  switch (comparison_) {
    case 0:
      return e > s && f > l;
    case 1:
      return e >= s && f >= l;
    case 2:
      return e < s && f < l;
    case 3:
      return e <= s && f <= l;
    case 4:
      return e > s;
    case 5:
      return e >= s;
    case 6:
      return e < s;
    case 7:
      return e <= s;
    case 8:
      return f > l;
    case 9:
      return f >= l;
    case 10:
      return f < l;
    case 11:
      return f <= l;
    case 12:
      return s <= e && e <= short_upper_ && l <= f && f <= long_upper_;
    case 13:
      return e != 0 && f / e > r;
    case 14:
      return e != 0 && f / e >= r;
    case 15:
      return e != 0 && f / e < r;
    case 16:
      return e != 0 && f / e <= r;
    default:
      return false;
  }
}

bool CTarget_PairValue::Matches(const std::string& option) {
  const std::string paper = IsPaperFeatureOfItsOwn(feature_) ? feature_ : "PaperSize";
  double e = 0, f = 0;
  // A size whose dimensions cannot be read matches nothing, negated or not.
  if (!ReadDimension(paper, option, &e, &f)) return false;
  return MatchesUnnegated(option) != (negated_ != 0);
}

bool CTarget_PairValue::GetPositiveOptions(OptionList& list) {
  OptionList sizes;
  if (view_) view_->GetOptionKeywords("PaperSize", sizes, 0);
  for (const std::string& size : sizes)
    if (MatchesUnnegated(size)) list.push_back(size);
  AddSameAsPaperSize(list);
  return true;
}

// ---------------------------------------------------------------- macros

bool CTarget_Macro::FindMacro(DxdNodeHandle& entry) {
  if (!access_) return false;
  const size_t at = text_.find('@');
  const std::string name = at == std::string::npos ? text_ : text_.substr(at + 1);
  return access_->FindEntryByValue(nullptr, "*ConstraintMacro:", name.c_str(), entry) ||
         access_->FindEntryByValue(nullptr, "*Macro:", name.c_str(), entry);
}

bool CTarget_Macro::ReadSwitchSubject(const DxdNodeHandle& switch_entry, std::string& subject, std::string& value) {
  if (!access_->GetNodeValue(switch_entry, subject)) return false;
  if (view_->GetCurrentOption(subject, value) == S_OK) return true;
  if (!subject.empty() && subject[0] == '$')
    return view_->GetGlobalAttributeString("*" + subject.substr(1) + ":", value) == S_OK;
  value = "E_FAIL";
  return true;
}

bool CTarget_Macro::FindMatchingCase(const DxdNodeHandle& switch_entry, DxdNodeHandle& case_entry) {
  std::string subject, value;
  if (!ReadSwitchSubject(switch_entry, subject, value)) return false;
  for (DWORD n = 0; access_->FindNode(&switch_entry, "*Case:", n, case_entry); ++n) {
    std::string case_text;
    if (!access_->GetNodeValue(case_entry, case_text)) continue;
    CCstNesting nest;
    if (!nest) return false;
    OptionList options;
    CreateTarget(subject, case_text, access_, view_)->ApplyToList(options);
    if (Contains(options, value)) return true;
  }
  return false;
}

bool CTarget_Macro::EvaluateSwitches(const DxdNodeHandle& entry, DxdNodeHandle& result) {
  // Switches nested in cases take a level each, so a description nested
  // without end cannot run the stack out.
  CCstNesting nest;
  if (!nest) return ReportTooDeep();
  DxdNodeHandle switch_entry;
  for (DWORD n = 0; access_->FindNode(&entry, "*Switch:", n, switch_entry); ++n) {
    if (CMacroSwitchMap* map = view_->GetMacroSwitchMap()) {
      std::string subject, value;
      if (ReadSwitchSubject(switch_entry, subject, value)) map->Set(subject, value);
    }
    DxdNodeHandle case_entry;
    if (FindMatchingCase(switch_entry, case_entry) && EvaluateSwitches(case_entry, result)) return true;
  }
  return access_->FindNode(&entry, "*Return:", 0, result);
}

std::unique_ptr<CTarget> CTarget_Macro::Evaluate() {
  if (!access_ || !view_) return nullptr;
  DxdNodeHandle entry, result;
  std::string result_text;
  if (!FindMacro(entry) || !EvaluateSwitches(entry, result) || !access_->GetNodeValue(result, result_text))
    return nullptr;
  return CreateTarget(feature_, result_text, access_, view_);
}

// The nesting level is held while the result is built and used: a result
// that names the macro again nests inside it.
bool CTarget_Macro::Matches(const std::string& option) {
  CCstNesting nest;
  if (!nest) return ReportTooDeep();
  auto result = Evaluate();
  if (!result) return false;
  return result->Matches(option) != (negated_ != 0);
}

bool CTarget_Macro::GetPositiveOptions(OptionList& list) {
  CCstNesting nest;
  if (!nest) return ReportTooDeep();
  auto result = Evaluate();
  if (!result) return false;
  const bool ok = result->ApplyToList(list);
  AddSameAsPaperSize(list);
  return ok;
}

bool CTarget_Macro::ReportTooDeep() {
  if (view_) view_->ReportOnce("macro nests too deeply or names itself", text_);
  return false;
}

bool CTarget_Macro::GetSwitchSubject(std::string& subject, std::string& value) {
  DxdNodeHandle entry, switch_entry;
  if (!access_ || !view_ || !FindMacro(entry) || !access_->FindNode(&entry, "*Switch:", 0, switch_entry)) return false;
  return ReadSwitchSubject(switch_entry, subject, value);
}

// ---------------------------------------------------------------- logical expressions

void CTarget_Logic::ParseNegation() {
  if (text_.empty() || text_[0] != '!') return;
  const size_t next = text_.find_first_not_of(' ', 1);
  if (next == std::string::npos || text_[next] != '(' || FindClosingParen(text_, next) != text_.size() - 1) return;
  negated_ = 1;
  text_.erase(0, 1);
}

bool CTarget_Logic::SplitTerms(std::vector<std::string>& terms) {
  if (text_.empty()) return false;
  const size_t last = text_.size() - 1;
  const char* delimiters = FindAtLevelZero(text_, 0, "+-") != last ? "+-" : "*";
  size_t start = 0;
  for (;;) {
    // The search starts past the operator that begins this term.
    const size_t cut = FindAtLevelZero(text_, start + 1, delimiters);
    if (cut == last) {
      terms.push_back(text_.substr(start));
      break;
    }
    terms.push_back(text_.substr(start, cut - start));
    start = cut;
  }
  // A text whose operators all sit inside parentheses that do not enclose
  // it whole would split into itself again: it denotes nothing.
  if (terms.size() == 1) {
    if (view_) view_->ReportOnce("expression without a term at its top level", text_);
    return false;
  }
  return true;
}

bool CTarget_Logic::Matches(const std::string& option) {
  CCstNesting nest;
  std::vector<std::string> terms;
  if (!nest || !SplitTerms(terms)) return false;
  bool result = false;
  for (const std::string& text : terms) {
    auto term = CreateTarget(feature_, text, access_, view_);
    const bool m = term->Matches(option);
    switch (term->GetListOperator()) {
      case kListDifference:
        if (m) result = false;
        break;
      case kListIntersection:
        result = result && m;
        break;
      default:
        if (m) result = true;
        break;
    }
  }
  return negated_ ? !result : result;
}

bool CTarget_Logic::GetPositiveOptions(OptionList& list) {
  CCstNesting nest;
  std::vector<std::string> terms;
  if (!nest || !SplitTerms(terms)) return false;
  bool ok = true;
  for (const std::string& text : terms) ok = CreateTarget(feature_, text, access_, view_)->ApplyToList(list) && ok;
  AddSameAsPaperSize(list);
  return ok;
}

bool CTarget_Logic::GetSwitchSubject(std::string& subject, std::string& value) {
  CCstNesting nest;
  std::vector<std::string> terms;
  if (!nest || !SplitTerms(terms)) return false;
  for (const std::string& text : terms)
    if (CreateTarget(feature_, text, access_, view_)->GetSwitchSubject(subject, value)) return true;
  return false;
}

// ---------------------------------------------------------------- factory

namespace {

bool IsLogicText(const std::string& text) {
  if (text.find('?') == std::string::npos) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    for (size_t i = first + 1; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '-' && c != '+' && c != '*') continue;
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next < '0' || next > '9') return true;
    }
    return false;
  }
  std::string copy = text;
  if (!copy.empty() && std::strchr("+-*!", copy[0])) copy.erase(0, 1);
  if (copy.size() >= 2 && copy[0] == '(' && FindClosingParen(copy, 0) == copy.size() - 1)
    copy = copy.substr(1, copy.size() - 2);
  if (copy.size() < 2) return false;
  const size_t last = copy.size() - 1;
  return FindAtLevelZero(copy, 1, "+-") != last || FindAtLevelZero(copy, 0, "*") != last;
}

}  // namespace

std::unique_ptr<CTarget> CreateTarget(const std::string& feature, const std::string& text, CDXDAccess* access,
                                      CCstDMM* view) {
  std::unique_ptr<CTarget> target;
  if (IsLogicText(text)) {
    target = std::make_unique<CTarget_Logic>(feature, text, kTargetOption, access, view);
  } else if (text.find('@') != std::string::npos) {
    target = std::make_unique<CTarget_Macro>(feature, text, kTargetOption, access, view);
  } else {
    const size_t first = text.find_first_not_of("-+* ");
    const char mark = first == std::string::npos ? '\0' : text[first];
    switch (mark) {
      case '#':
        target = std::make_unique<CTarget_Value>(feature, text, kTargetValue, access, view);
        break;
      case '^':
        target = std::make_unique<CTarget_PairValue>(feature, text, kTargetPairValue, access, view);
        break;
      case '$':
        target = std::make_unique<CTarget_String>(feature, text, kTargetString, access, view);
        break;
      case ':':
        target = std::make_unique<CTarget_Option>(feature, text, kTargetEvent, access, view);
        break;
      case '&':
        target = std::make_unique<CTarget_PreOption>(feature, text, kTargetPreOption, access, view);
        break;
      default:
        target = std::make_unique<CTarget_Option>(feature, text, kTargetOption, access, view);
        break;
    }
  }
  target->Parse();
  return target;
}

}  // namespace Kvpf
