#include "SeparatorsFolding.h"

#include <algorithm>
#include <cstdio>

#include "UICommand.h"
#include "constraints/CstMessage.h"

namespace Kvpf {

// ---------------------------------------------------------------- separator locations

int ParseSeparatorLocations(const std::u16string& text, std::vector<int>& numbers) {
  numbers.clear();
  if (text.empty()) return kSeparatorsAccepted;
  bool digits = false;
  for (char16_t c : text) {
    if (c == u',') continue;
    if (c < u'0' || c > u'9') return kSeparatorsBadChar;
    digits = true;
  }
  if (!digits) return kSeparatorsNoNumber;
  size_t at = 0;
  auto skip = [&] {
    while (at < text.size() && (text[at] == u',' || text[at] == u' ')) ++at;
  };
  for (skip(); at < text.size(); skip()) {
    // Read as far as the digits go; a number past the last page is out of
    // range however long it is, never wrapped back into it.
    long long value = 0;
    for (; at < text.size() && text[at] != u','; ++at) {
      value = value * 10 + (text[at] - u'0');
      if (value > kSeparatorMaxPage) value = kSeparatorMaxPage + 1;
    }
    if (value < kSeparatorMinPage || value > kSeparatorMaxPage) return kSeparatorsOutOfRange;
    numbers.push_back(static_cast<int>(value));
  }
  return numbers.size() > kSeparatorSlots ? kSeparatorsTooMany : kSeparatorsAccepted;
}

std::u16string FormatSeparatorLocations(const std::vector<std::string>& keywords, IDataMgr& data) {
  std::u16string out;
  for (const std::string& keyword : keywords) {
    LONG value = 0;
    if (data.GetIntValue(keyword, &value) != S_OK || value == 0) continue;
    if (!out.empty()) out += u',';
    for (char c : std::to_string(value)) out += static_cast<char16_t>(c);
  }
  return out;
}

const std::vector<std::string>& SeparatorLocationKeywords() {
  static const std::vector<std::string> keywords = [] {
    std::vector<std::string> names;
    char name[32];
    for (int slot = 1; slot <= kSeparatorSlots; ++slot) {
      std::snprintf(name, sizeof name, "SeparatorLocation%02d", slot);
      names.emplace_back(name);
    }
    return names;
  }();
  return keywords;
}

bool CDspInfo_SeparatorLocations::LoadValue() {
  const std::u16string stored = FormatSeparatorLocations(keywords_, dataMgr_);
  if (stored.empty()) text_.clear();
  // A text the user is editing is kept.
  if (!text_.empty()) return false;
  text_ = stored;
  return true;
}

bool CDspInfo_SeparatorLocations::SaveValue() {
  std::vector<int> numbers;
  if (ParseSeparatorLocations(text_, numbers) != kSeparatorsAccepted) return false;
  std::sort(numbers.begin(), numbers.end());
  for (size_t slot = 0; slot < keywords_.size(); ++slot)
    dataMgr_.SetIntValue(keywords_[slot], slot < numbers.size() ? numbers[slot] : 0);
  return true;
}

bool CEditBox_SeparatorLocations::Initialize(CToolTip* toolTip) {
  if (dynamic_cast<CDspInfo_SeparatorLocations*>(GetDspInfo())) return true;
  if (!CEditBoxSBCS::Initialize(toolTip)) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  CDspInfo* info = new (std::nothrow) CDspInfo_SeparatorLocations(GetDataMgr(), nullptr, this);
  if (!info) return false;
  SetDspInfo(info);
  return true;
}

void CEditBox_SeparatorLocations::ReactToError(int code) {
  validating_ = true;
  const std::u16string stored = FormatSeparatorLocations(SeparatorLocationKeywords(), GetDataMgr());
  if (CDspInfo* info = GetDspInfo()) info->SetText(stored);
  SetEditText(stored);
  if (code == kSeparatorsTooMany) {
    CCstMessage_70 message(&GetDataMgr(), MessageLibraries(), GetDialog());
    message.Show();
  } else {
    CCstMessage_68 message(&GetDataMgr(), MessageLibraries(), GetDialog());
    message.Show();
  }
  SetFocus(GetCtrlWindow());
  validating_ = false;
}

bool CEditBox_SeparatorLocations::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info || GetDspState() != kDspNormal) return true;
  const std::u16string text = GetEditText();
  std::vector<int> numbers;
  const int code = ParseSeparatorLocations(text, numbers);
  if (code != kSeparatorsAccepted) {
    ReactToError(code);
    return false;
  }
  info->SetText(text);
  info->SaveValue();
  return true;
}

LRESULT CEditBox_SeparatorLocations::OnKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info || !ShouldValidate(&msg)) return 1;
  std::vector<int> numbers;
  const int code = ParseSeparatorLocations(info->GetText(), numbers);
  if (code != kSeparatorsAccepted) {
    ReactToError(code);
    return 1;
  }
  if (info->SaveValue()) PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- transparency separators

void CButton_TransparencySeparators_Default::RestoreDefaults() {
  CUICmd_Default_TransparencySeparators(GetDataMgr(), GetUIInfo().uiKind, GetGroupName()).Execute();
}

// ---------------------------------------------------------------- folding

const char* const* CCstHandler_FoldingType::TitleMembers(const std::string& title) {
  static const char* const kTitles[][3] = {
      {"BiFoldSingleTitle", "BiFoldSingleInside", "BiFoldSingleOutside"},
      {"BiFoldMultipleTitle", "BiFoldMutiple", "BiFoldAndStapleMultiple"},
      {"CTriFoldSingleTitle", "CTriFoldSingleInside", "CTriFoldSingleOutside"},
      {"ZTriFoldSingleTitle", "ZTriFoldSingleInside", "ZTriFoldSingleOutside"},
  };
  for (const auto& row : kTitles)
    if (title == row[0]) return row + 1;
  return nullptr;
}

ConstraintLevel CCstHandler_FoldingType::GetFeatureConstraintLevel(const std::string& feature) {
  ICstHandler* inner = GetInnerHandler();
  const char* const* members = TitleMembers(feature);
  if (!members) return inner ? inner->GetFeatureConstraintLevel(feature) : kCstNormal;
  CCstOptionsInfo options;
  if (!inner || !inner->GetConstrainedOptions(nullptr, 0, "FoldingType", options)) return kCstNormal;
  for (int i = 0; i < 2; ++i) {
    const CCstOptionsInfo::Record* record = options.Find(members[i]);
    if (!record || record->level != kCstDimout) return kCstNormal;
  }
  return kCstDimout;
}

bool CStaticTextTitle_FoldingType::Initialize(CToolTip* toolTip) {
  if (handler_) return true;
  if (!CStaticTextTitle::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_FoldingType>(GetDataMgr().GetCstHandler(), GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

}  // namespace Kvpf
