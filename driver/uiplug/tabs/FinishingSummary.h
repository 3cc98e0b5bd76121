// Kvpf::CEditBox_FinishingSummary: the finishing settings of the
// Paper/Output tab as lines (staple, punch, fold, crease, Z-fold of half
// sheets, collation), each with the position or orientation that belongs to
// it. A click opens the finishing menu; the text is rebuilt at every update.
#pragma once

#include <string>

#include "SummaryTexts.h"

namespace Kvpf {

class CEditBox_FinishingSummary : public CEditBox_SummaryText {
 public:
  using CEditBox_SummaryText::CEditBox_SummaryText;

  void BuildText(std::u16string& out) override;
  void GetMenuName(std::string& out) override;

  bool GetStapleLine(std::u16string& out);
  bool GetPunchLine(std::u16string& out);
  bool GetFoldLine(std::u16string& out);
  bool GetCreaseLine(std::u16string& out);
  bool GetZFoldHalfSheetLine(std::u16string& out);
  bool GetCollateLine(std::u16string& out);
  // CR LF, the feature's name, ": " and its option's name; nothing when the
  // feature cannot be read.
  void AppendFinishingSubLine(const std::string& feature, std::u16string& text);

  // The feature whose display name titles a fold option's line.
  static std::string FoldTitleFeature(const std::string& fold);

 private:
  // A staple or punch line: the option's name and, with mixed sizes off,
  // ":" and the position's name on the next line.
  bool GetOptionWithPosition(const char* feature, const char* off, bool staple, std::u16string& out);
};

}  // namespace Kvpf
