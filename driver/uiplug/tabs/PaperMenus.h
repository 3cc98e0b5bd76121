// The entries of the paper menu that opens from the paper summary and the
// paper buttons: the paper sizes (fixed sizes, a separator, then forms;
// the custom size labelled with its width and length), the trays (each
// naming the paper the printer reports in it), and three action entries
// checked while transparency separators, mixed sizes, or covers and
// separators are on.
#pragma once

#include <string>

#include "Menu.h"

namespace Kvpf {

class CMenuItems_PaperSize : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  bool OnMenuCommand(WORD id) override;
  void GetItemText(std::u16string& out, int index) override;
  // One separator between the fixed sizes and the forms that follow them.
  bool IsSeparatorAfter(int index) override;
  int CommandIdToIndex(WORD id) override;

  // The command id the separator took; 0 while none was placed.
  WORD GetSeparatorId() const { return separatorId_; }

 private:
  // The kind of the option's form (0 a fixed size, 1 a common form, 2 a
  // local form, 3 the custom size); false when it cannot be read.
  bool ReadFormType(const std::string& option, int& kind);
  WORD separatorId_ = 0;
};

class CMenuItems_InputBin : public CMenuItems {
 public:
  CMenuItems_InputBin(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, WORD firstId);
  void GetItemText(std::u16string& out, int index) override;

 private:
  std::u16string ambiguous_;
};

// Each checked while its settings are on.
class CMenuAction_TransparencySeparators : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT UpdateEntryState() override;
};

class CMenuAction_MixedSizeSettings : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT UpdateEntryState() override;
};

class CMenuAction_SeparatorsCovers : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT UpdateEntryState() override;
};

// Fills the first two "%s" of the format with the texts, in order, by plain
// substitution (no other character of the format has a meaning), and cuts
// the result to 255 characters.
std::u16string FillTwoPlaceholders(const std::u16string& format, const std::u16string& first,
                                   const std::u16string& second);
// The custom size's text: the format filled with "CustomPageWidth" and
// "CustomPageLength" in millimetres (an unreadable one counts as 0).
std::u16string FillCustomSize(IDataMgr& data, const std::u16string& format);

}  // namespace Kvpf
