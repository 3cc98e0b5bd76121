/*
 * Supplies the labels, check marks and selection of the paper menu's entries on top of what the
 * menu base classes give. The size list spends one command id on its separator, so ids behind it
 * are shifted back by one before they index the list, and the separator has to be placed before
 * commands are translated. A tray's label is put together from the paper features of that tray.
 * The action entries keep their base's state and add a check mark from feature values read at the
 * time of the call.
 */
#include "PaperMenus.h"

#include <cstring>
#include <memory>
#include <vector>

#include "PaperTexts.h"
#include "TabCommons.h"

namespace Kvpf {

namespace {

std::u16string Decimal(LONG value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string FillTwoPlaceholders(const std::u16string& format, const std::u16string& first,
                                   const std::u16string& second) {
  std::u16string out;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only the format is scanned, so a "%s" inside an inserted text is left as it is, and so is a
    // third one in the format. "%s x %s" with 210 and 297 gives "210 x 297".
    if (filled < 2 && format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      out += filled++ == 0 ? first : second;
      ++i;
    } else {
      out += format[i];
    }
  }
  if (out.size() > 255) out.resize(255);
  return out;
}

std::u16string FillCustomSize(IDataMgr& data, const std::u16string& format) {
  LONG width = 0, length = 0;
  if (data.GetIntValue("CustomPageWidth", &width) != S_OK) width = 0;
  if (data.GetIntValue("CustomPageLength", &length) != S_OK) length = 0;
  // The sizes are stored in tenths of a millimetre and the division drops the fraction: 2159 shows
  // as 215.
  return FillTwoPlaceholders(format, Decimal(width / 10), Decimal(length / 10));
}

// ---------------------------------------------------------------- sizes

bool CMenuItems_PaperSize::ReadFormType(const std::string& option, int& kind) {
  // The paper-size feature answers the kind of each of its forms, the
  // user's own forms among them.
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (GetDataMgr().GetOptionAttribute("PaperSize", option.c_str(), "FormType", &type, &data, &size) != S_OK ||
      !data || type != kADT_INT || size < sizeof(LONG))
    return false;
  LONG value = 0;
  // Copied bytewise, since a byte pointer need not be aligned for a LONG.
  std::memcpy(&value, data, sizeof(value));
  kind = static_cast<int>(value);
  return true;
}

// Answers true once at most, as the id it takes blocks later calls. With kinds 0, 0, a hidden 2
// and then 1, the separator follows index 1: the hidden entry is skipped and the next shown one is
// a form.
bool CMenuItems_PaperSize::IsSeparatorAfter(int index) {
  CDspInfo* info = GetDspInfo();
  if (separatorId_ != 0 || !info) return false;
  int kind = -1;
  if (!ReadFormType(info->GetOptionKeyword(index), kind) || kind != 0) return false;
  int next = index + 1;
  while (next < info->GetOptionCount() && info->GetOptionState(next) == kDspHidden) ++next;
  if (next >= info->GetOptionCount()) return false;
  if (!ReadFormType(info->GetOptionKeyword(next), kind) || kind < 1 || kind > 3) return false;
  // The id comes from the entries' own sequence, which is why CommandIdToIndex has to leave it out
  // again.
  separatorId_ = GetNextId();
  return true;
}

// With first id 100 and the separator at 103, ids 100 to 102 give 0 to 2, and 104 gives 3.
int CMenuItems_PaperSize::CommandIdToIndex(WORD id) {
  int index = id - GetFirstId();
  if (separatorId_ != 0 && id >= separatorId_) --index;
  return index;
}

void CMenuItems_PaperSize::GetItemText(std::u16string& out, int index) {
  CMenuItems::GetItemText(out, index);
  CDspInfo* info = GetDspInfo();
  if (!info || info->GetOptionKeyword(index) != "SpecifySize") return;
  out = FillCustomSize(GetDataMgr(), out);
}

bool CMenuItems_PaperSize::OnMenuCommand(WORD id) {
  // False means that the base did not accept the command. From here on the answer is true, even if
  // nothing can be selected.
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  // Two numberings are in play: the keyword and the dialog take the option's index, while
  // SelectOption takes the position in the list.
  const int listIndex = CommandIdToIndex(id);
  const int option = info->GetOptionIndex(listIndex);
  // The custom size's dialog decides the size; the choice alone selects
  // nothing.
  if (info->GetOptionKeyword(option) == "SpecifySize") {
    OpenOptionDialog(option);
    return true;
  }
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  info->SelectOption(creator.get(), listIndex);
  return true;
}

// ---------------------------------------------------------------- trays

CMenuItems_InputBin::CMenuItems_InputBin(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                         const std::string& name, WORD firstId)
    : CMenuItems(uiInfo, dataMgr, dialog, name, firstId) {
  // Built once here and passed along for the paper size of any tray label.
  MakePaperSizeDisplayList(ambiguous_, dataMgr);
}

void CMenuItems_InputBin::GetItemText(std::u16string& out, int index) {
  CMenuItems::GetItemText(out, index);
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const std::string& tray = info->GetOptionKeyword(index);
  if (tray == "Auto" || tray == "Auto_Type_Color" || tray == "Bypass") return;
  IDataMgr& data = GetDataMgr();
  // The tray number is derived from the position in the list, less one if "Auto_Type_Color" is
  // among the bins: position 3 then counts as 2. A result below zero is raised to 0.
  int visible = info->GetListIndex(index);
  std::vector<std::string> bins;
  if (data.GetOptionKeywords("InputBin", bins, 0) == S_OK)
    for (const std::string& bin : bins)
      if (bin == "Auto_Type_Color") --visible;
  const DWORD number = GetTrayNumberForComposition(&data, static_cast<DWORD>(visible < 0 ? 0 : visible));
  // Above 99 the label stays as the base made it, with no paper named.
  if (number > 99) return;
  const std::string n = std::to_string(number);
  std::u16string paper, part;
  auto add = [&](bool given) {
    // A part that cannot be had is left out together with its comma. If only size and type are
    // known, the label ends in " - size, type"; with none known, no dash is added.
    if (!given) return;
    if (!paper.empty()) paper += u", ";
    paper += part;
  };
  add(GetTrayPaperSizeText("PaperSize_Tray" + n, part, data, ambiguous_));
  add(GetFeedDirectionName("PaperDirection_Tray" + n, part, data));
  add(GetPaperTypeDisplayName("PaperType_Tray" + n, part, data));
  add(GetPaperColorDisplayName("PaperColor_Tray" + n, part, data));
  if (!paper.empty()) out += u" - " + paper;
}

// ---------------------------------------------------------------- actions

UINT CMenuAction_TransparencySeparators::UpdateEntryState() {
  UINT state = CMenuAction::UpdateEntryState();
  // Either kind of separator checks the entry. The flag is added to the base's state, so other
  // flags set there survive.
  if (IsFeatureValue(GetDataMgr(), "SeparatorOptions", "Blank") ||
      IsFeatureValue(GetDataMgr(), "SeparatorOptions", "Printed"))
    state |= MFS_CHECKED;
  return state;
}

UINT CMenuAction_MixedSizeSettings::UpdateEntryState() {
  UINT state = CMenuAction::UpdateEntryState();
  if (IsFeatureValue(GetDataMgr(), "EnableMixSizePrint", "True")) state |= MFS_CHECKED;
  return state;
}

UINT CMenuAction_SeparatorsCovers::UpdateEntryState() {
  UINT state = CMenuAction::UpdateEntryState();
  // One of the three being "On" is enough.
  for (const char* feature : {"AddFrontCover", "AddBackCover", "InsertSeparators"})
    if (IsFeatureValue(GetDataMgr(), feature, "On")) state |= MFS_CHECKED;
  return state;
}

}  // namespace Kvpf
