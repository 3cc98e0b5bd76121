// Parsing constraint texts and deciding when a rule fires.
#include "constraints/Constraint.h"

namespace Kvpf {

namespace {

constexpr char kConditionMarks[] = ".#^$:&";

std::string FirstValue(CCstDMM* view, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (view->GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return {};
  return values.front();
}

bool ParensBalance(const std::string& text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

bool SplitParts(const std::string& text, ConstraintParts& parts) {
  parts = {};
  const size_t p = text.find('(');
  if (p == std::string::npos || text.back() != ')' || !ParensBalance(text)) return false;
  const size_t last = text.size() - 1;
  std::string* fields[] = {&parts.condition, &parts.action, &parts.change, &parts.message};
  size_t pos = p + 1;
  for (std::string* field : fields) {
    if (pos >= last) break;
    const size_t end = FindAtLevelZero(text, pos, ",");
    *field = text.substr(pos, end - pos);
    pos = end + 1;
  }
  return true;
}

bool IsSilentWhileNaviOpen(CCstDMM* view, ConstraintLevel level, const CstRecordList& changes) {
  if (level != kCstChange && level != kCstSelectionChange) return false;
  std::string open;
  if (!view || view->GetCurrentOption("IsOpenNaviDialog", open) != S_OK || open != "True") return false;
  for (const CstRecord& c : changes)
    if (c.feature == "PaperSize" || c.feature == "PaperType" || c.feature == "BypassPaperType" ||
        c.feature == "InputBin")
      return false;
  return true;
}

// ---------------------------------------------------------------- one constraint

bool CConstraint::Parse(const std::string& text) {
  ConstraintParts parts;
  if (!SplitParts(text, parts)) return false;
  std::string feature = parts.condition;
  std::string target_text;
  const size_t mark = parts.condition.find_first_of(kConditionMarks);
  if (mark != std::string::npos) {
    feature = parts.condition.substr(0, mark);
    target_text = parts.condition.substr(mark);
  }
  if (feature.empty()) return false;
  ConstraintLevel level = 0;
  if (parts.action == "DIMOUTNOTALLOW") {
    std::string policy;
    level = view_->GetGlobalAttributeString("*DimoutNotAllowPolicy:", policy) == S_OK && policy == "NOTALLOW"
                ? kCstNotAllow
                : kCstDimout;
  } else if (!ParseLevelKeyword(parts.action, &level)) {
    return false;
  }
  level_ = level;
  if (feature == "OutputPaperSize_NotSameAsPaperSize") {
    feature = "OutputPaperSize";
    not_same_as_paper_ = 1;
  }
  feature_ = feature;
  if (!target_text.empty()) {
    target_ = CreateTarget(feature_, target_text, access_, view_);
    kind_ = target_->GetKind();
  }
  const size_t list = parts.change.find("LIST");
  if (list != std::string::npos) {
    OptionList items;
    SplitListItems(parts.change, list, items);
    for (const std::string& item : items) ParseChangeTarget(item);
  } else if (!parts.change.empty()) {
    ParseChangeTarget(parts.change);
  }
  message_id_ = parts.message;
  return true;
}

void CConstraint::ParseChangeTarget(const std::string& item) {
  if (item == "NONE") return;
  const size_t dot = item.find('.');
  std::string feature = dot == std::string::npos ? item : item.substr(0, dot);
  std::string option = dot == std::string::npos ? item : item.substr(dot + 1);
  if (option == "DEFAULT") {
    option = FirstValue(view_, feature, "*FactoryDefault:");
  } else if (option == "CURRENT") {
    if (view_->GetCommittedOption(feature, option) != S_OK) option.clear();
  } else if (option == "DEFAULT_PAPERSIZE") {
    option = FirstValue(view_, "PaperSize", "*FactoryDefault:");
  }
  if (option.empty()) return;
  changes_.push_back({feature, option, 0});
}

bool CConstraint::Load(const DxdNodeHandle& entry) {
  std::string text;
  return access_->GetNodeValue(entry, text) && Parse(text);
}

bool CConstraint::MatchesText(const std::string& feature, const std::u16string& text) {
  return feature == feature_ && kind_ == kTargetString && target_ && target_->MatchesText(text);
}

bool CConstraint::Matches(const std::string& feature, const std::string& option) {
  if (feature != feature_ || kind_ == kTargetNone || !target_) return false;
  if (not_same_as_paper_ && option == "SameAsPaperSize") return false;
  return target_->Matches(option);
}

bool CConstraint::AddConstrainedOptions(CCstOptionsInfo& info) {
  if (!target_) return true;
  OptionList options;
  target_->ApplyToList(options);
  for (const std::string& o : options) {
    if (not_same_as_paper_ && o == "SameAsPaperSize") continue;
    info.Add(o, level_, message_id_);
  }
  return true;
}

bool CConstraint::AddCause(CWhyCstInfo& why) {
  std::string option;
  if (view_->GetCurrentOption(feature_, option) != S_OK) option.clear();
  why.AddCause(feature_, option, level_);
  return true;
}

bool CConstraint::AddToResult(CWhyCstInfo& why) {
  if (level_ != kCstMarked && why.GetLevel() < level_) why.SetLevel(level_);
  why.SetMessageId(message_id_);
  for (const CstRecord& change : changes_) {
    std::string option = change.option;
    if (option == "CURRENT_PAPERSIZE" || option == "CURRENT_OUTPUTPAPERSIZE") {
      if (view_->GetCurrentOption(option == "CURRENT_PAPERSIZE" ? "PaperSize" : "OutputPaperSize", option) != S_OK)
        continue;
    } else if (!option.empty() && option[0] == '@') {
      auto target = CreateTarget(change.feature, option, access_, view_);
      OptionList options;
      if (!target->IsMacro() || !static_cast<CTarget_Macro*>(target.get())->GetMacroOptions(options) || options.empty())
        continue;
      option = options.front();
    }
    why.AddChange(change.feature, option, level_);
  }
  return true;
}

bool CConstraint::AddSwitchCauses(CWhyCstInfo& why) {
  CMacroSwitchMap* map = view_->GetMacroSwitchMap();
  if (!map || map->GetMap().empty()) return false;
  for (const auto& [subject, value] : map->GetMap()) why.AddSwitchCause(subject, value, level_);
  return true;
}

// ---------------------------------------------------------------- arrays

bool CConstraintsArray::Load(const DxdNodeHandle& entry, bool report) {
  std::vector<std::string> texts;
  access_->ReadValues(&entry, "*Constraint:", texts);
  return LoadTexts(texts, report);
}

bool CConstraintsArray::LoadTexts(const std::vector<std::string>& texts, bool report) {
  constraints_.clear();
  std::vector<std::unique_ptr<CConstraint>> loaded;
  for (const std::string& text : texts) {
    auto constraint = std::make_unique<CConstraint>(view_, access_);
    if (!constraint->Parse(text)) {
      if (report) view_->ReportOnce("rule text ignored with its array", text);
      return false;
    }
    loaded.push_back(std::move(constraint));
  }
  constraints_ = std::move(loaded);
  return true;
}

bool CConstraintsArray::IsHideOnly() const {
  return constraints_.size() == 1 && constraints_[0]->GetLevel() == kCstHide &&
         constraints_[0]->GetTargetKind() == kTargetNone;
}

bool CConstraintsArray::OtherConditionsHold(const CConstraint& constraint) {
  for (const auto& d : constraints_) {
    if (d.get() == &constraint || d->GetTargetKind() == kTargetNone || d->GetTargetKind() == kTargetEvent) continue;
    if (d->GetTargetKind() == kTargetString) {
      std::u16string value;
      if (view_->GetCurrentOptionW(d->GetFeature(), value) != S_OK) {
        if (view_->IsKnownFeature(d->GetFeature())) return false;
        continue;
      }
      if (!d->MatchesText(d->GetFeature(), value)) return false;
    } else {
      std::string option;
      if (view_->GetCurrentOption(d->GetFeature(), option) != S_OK) {
        if (view_->IsKnownFeature(d->GetFeature())) return false;
        continue;
      }
      if (!d->Matches(d->GetFeature(), option)) return false;
    }
  }
  return true;
}

bool CConstraintsArray::Evaluate(void*, DWORD, const std::string& feature, const std::string& option,
                                 CWhyCstInfo& why) {
  for (const auto& c : constraints_) {
    if (CMacroSwitchMap* map = view_->GetMacroSwitchMap()) map->Clear();
    if (c->GetLevel() == kCstNormal || !c->Matches(feature, option) || !OtherConditionsHold(*c)) continue;
    for (const auto& d : constraints_) {
      if (d.get() == c.get() || d->GetTargetKind() == kTargetNone || d->GetTargetKind() == kTargetEvent) continue;
      d->AddCause(why);
    }
    c->AddToResult(why);
    if (view_->GetMacroSwitchMap()) AddSwitchCauses(why);
  }
  return true;
}

bool CConstraintsArray::AddSwitchCauses(CWhyCstInfo& why) {
  for (const auto& c : constraints_)
    if (c->GetTargetKind() != kTargetEvent) c->AddSwitchCauses(why);
  return true;
}

bool CConstraintsArray::IsSilentInNavi(ConstraintLevel level, const CstRecordList& change_targets) {
  return IsSilentWhileNaviOpen(view_, level, change_targets);
}

bool CConstraintsArray::GetConstrainedFeatures(void*, DWORD, CCstFeaturesInfo& info) {
  for (const auto& c : constraints_) {
    if (c->GetTargetKind() != kTargetNone || !OtherConditionsHold(*c)) continue;
    info.Add(c->GetFeature(), c->GetLevel());
  }
  return true;
}

bool CConstraintsArray::GetConstrainedOptions(void*, DWORD, const std::string& feature, CCstOptionsInfo& info) {
  for (const auto& c : constraints_) {
    if (c->GetLevel() == kCstNormal || c->GetTargetKind() == kTargetNone || c->GetTargetKind() == kTargetEvent ||
        c->GetFeature() != feature || IsSilentInNavi(c->GetLevel(), c->GetChangeTargets()) || !OtherConditionsHold(*c))
      continue;
    c->AddConstrainedOptions(info);
  }
  return true;
}

}  // namespace Kvpf
