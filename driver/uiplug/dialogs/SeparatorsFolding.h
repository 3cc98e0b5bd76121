// The separators, transparency separators and folding dialogs' own
// controls. The separator pages are kept in twenty settings
// "SeparatorLocation01" to "SeparatorLocation20", filled from the first in
// ascending page order (0 an empty slot), and edited as one text of page
// numbers joined by commas. The folding types show in four groups under
// titles that are dimmed when both of their types are.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BookletCreation.h"
#include "Button.h"
#include "EditBox.h"
#include "StaticText.h"

namespace Kvpf {

// ---------------------------------------------------------------- separator locations

inline constexpr int kSeparatorSlots = 20;
inline constexpr int kSeparatorMinPage = 2;
inline constexpr int kSeparatorMaxPage = 9999;

// What a separator-locations text is.
enum SeparatorParse {
  kSeparatorsAccepted = 0,
  kSeparatorsNoNumber = 1,    // commas only
  kSeparatorsBadChar = 2,     // anything but digits and commas
  kSeparatorsOutOfRange = 3,  // a number outside 2 to 9999
  kSeparatorsTooMany = 4,     // more than twenty numbers
};

// Reads the page numbers of the text in the order typed (empty fields
// skipped, leading zeros allowed, duplicates kept).
int ParseSeparatorLocations(const std::u16string& text, std::vector<int>& numbers);
// The non-zero values of the keywords in list order, joined by ",".
std::u16string FormatSeparatorLocations(const std::vector<std::string>& keywords, IDataMgr& data);
// "SeparatorLocation01" to "SeparatorLocation20".
const std::vector<std::string>& SeparatorLocationKeywords();

class CEditBox_SeparatorLocations;

// The pending text of the box over the twenty slots: loading keeps a text
// the user is typing, saving writes the sorted numbers of a valid text.
class CDspInfo_SeparatorLocations : public CDspInfo_Text {
 public:
  CDspInfo_SeparatorLocations(IDataMgr& dataMgr, ICstHandler* cstHandler, CEditBox_SeparatorLocations* owner)
      : CDspInfo_Text(dataMgr, cstHandler), keywords_(SeparatorLocationKeywords()), owner_(owner) {}
  bool LoadValue() override;
  bool SaveValue() override;
  const std::vector<std::string>& GetKeywords() const { return keywords_; }
  CEditBox_SeparatorLocations* GetOwner() const { return owner_; }

 private:
  std::vector<std::string> keywords_;
  CEditBox_SeparatorLocations* owner_;
};

// A text that breaks the rules never reaches the slots: the box shows the
// stored list again, says why and keeps the focus.
class CEditBox_SeparatorLocations : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  bool Initialize(CToolTip* toolTip) override;
  // OK checks the text in every dialog, not only on the current tab.
  bool IsValidatedOnlyWhenCurrent() override { return false; }
  bool Validate() override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

  // The stored list back in the box, the message of the parse code, and
  // the focus to the box.
  virtual void ReactToError(int code);
};

// ---------------------------------------------------------------- transparency separators

// Every setting of the button's group back to its default but the
// advanced paper selection.
class CButton_TransparencySeparators_Default : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

// ---------------------------------------------------------------- folding

// The booklet limit for choosing bi-fold and staple, and the titles' level
// from their two members.
class CCstHandler_FoldingType : public CCstHandler_BookletLimit {
 public:
  CCstHandler_FoldingType(ICstHandler* inner, IDataMgr& data)
      : CCstHandler_BookletLimit(inner, data, "FoldingType", "BiFoldAndStapleMultiple") {}
  // A title's level: dimmed when both its members are dimmed among the
  // constrained options of "FoldingType"; the inner level for any other name.
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
  // The two folding types of a title, or null for a name that is none.
  static const char* const* TitleMembers(const std::string& title);
};

class CRadioButtons_FoldingType : public CRadioButtons_WithHandler<CCstHandler_FoldingType> {
 public:
  using CRadioButtons_WithHandler::CRadioButtons_WithHandler;
};

class CStaticTextTitle_FoldingType : public CStaticTextTitle {
 public:
  using CStaticTextTitle::CStaticTextTitle;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_FoldingType> handler_;
};

}  // namespace Kvpf
