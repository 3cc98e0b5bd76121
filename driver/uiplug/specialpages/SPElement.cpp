// Special page entries: fields, comparison, copies and the texts of their
// list-view rows.
#include "SPElement.h"

#include <charconv>
#include <utility>

#include "constraints/CstResults.h"
#include "model/DataMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Like the two name helpers below, gives an empty text without a data manager, so row texts can be
// built without one and merely lose those parts.
std::u16string String(IDataMgr* dm, UINT id) {
  std::u16string text;
  if (dm) dm->LoadUIString(id, text);
  return text;
}

std::u16string OptionName(IDataMgr* dm, const char* feature, const std::string& option) {
  std::u16string text;
  if (dm) dm->GetOptionDisplayName(feature, option, text);
  return text;
}

std::u16string FeatureName(IDataMgr* dm, const char* feature) {
  std::u16string text;
  if (dm) dm->GetFeatureDisplayName(feature, text);
  return text;
}

std::u16string Number(LONG value) {
  return IntToWString(value);
}

// A number in fixed notation with `decimals` places, independent of any
// locale: always "." before the decimals.
std::u16string Fixed(double value, int decimals) {
  // to_chars writes no terminating zero, so the text is built from the range up to `end`. A value
  // too long for the buffer gives an empty text instead of a cut one.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  return std::u16string(buffer, end);
}

// A text without a point stays as it is, which is the case for sizes in points, printed with no
// decimals.
void ReplaceFirst(std::u16string& text, const std::u16string& by) {
  if (size_t at = text.find(u'.'); at != std::u16string::npos) text.replace(at, 1, by);
}

void ReplaceLast(std::u16string& text, const std::u16string& by) {
  if (size_t at = text.rfind(u'.'); at != std::u16string::npos) text.replace(at, 1, by);
}

// Rounds half away from zero in integers: 254 tenths of a millimetre are one inch, so m * 1000 /
// 254 is thousandths of an inch, and adding 5 before dividing by 10 rounds to hundredths. For 2100
// (210 mm) that is 8267, then 8272 / 10 = 827, or 8.27 inches. The sign is taken off first so that
// negative values round like positive ones, and the 64-bit type keeps the negation and the product
// from overflowing.
LONG ToHundredthsOfInch(LONG tenth_mm) {
  const long long m = tenth_mm < 0 ? -static_cast<long long>(tenth_mm) : tenth_mm;
  const long long v = (m * 1000 / 254 + 5) / 10;
  return static_cast<LONG>(tenth_mm < 0 ? -v : v);
}

// Matches the word anywhere in the keyword, not just at its start.
bool ContainsCustom(const std::string& option) {
  return option.find("Custom") != std::string::npos;
}

// The inserter feeds the sheets: the paper is the inserter's, unless a rule
// hides the inserter.
bool FedFromInserter(IDataMgr* dm, const std::string& tray8_inserter) {
  // Without a data manager no rule can hide the inserter, so "On" alone decides.
  return tray8_inserter == "On" && (!dm || dm->GetFeatureConstraintLevel("SPTray8Inserter") != kCstHide);
}

}  // namespace

// ---------------------------------------------------------------- base

CSPElement::CSPElement(std::string paper_size, std::string paper_color, std::string paper_type, std::string units,
                       INT custom_length, INT custom_width, INT kind, INT state)
    : paper_size_(std::move(paper_size)),
      paper_color_(std::move(paper_color)),
      paper_type_(std::move(paper_type)),
      units_(std::move(units)),
      custom_length_(custom_length),
      custom_width_(custom_width),
      kind_(kind),
      state_(state) {}

std::u16string CSPElement::GetPagesText(IDataMgr*) const {
  return {};
}
std::u16string CSPElement::GetKindText(IDataMgr*) const {
  return {};
}
std::u16string CSPElement::GetPaperText(IDataMgr*) const {
  return {};
}
// An entry class that doesn't override this differs from everything, itself included.
bool CSPElement::IsDifferent(const CSPElement*) const {
  return true;
}

// The label of a custom colour or type is put straight before the option's name; no space is added
// here, so any gap has to come from the texts themselves. The two commas are written even when a
// part comes out empty.
std::u16string CSPElement::PaperPartsText(IDataMgr* dm) const {
  std::u16string text;
  if (paper_size_ == "SpecifySize")
    text += FormatCustomSizeText(custom_width_, custom_length_, units_, dm);
  else
    text += OptionName(dm, "SPPaperSize", paper_size_);
  text += u", ";
  if (ContainsCustom(paper_color_)) text += String(dm, kIdsSPCustomColor);
  text += OptionName(dm, "SPPaperColor", paper_color_);
  text += u", ";
  if (ContainsCustom(paper_type_)) text += String(dm, kIdsSPCustomType);
  text += OptionName(dm, "SPPaperType", paper_type_);
  text += FormatTabNumberSuffix(paper_type_, dm);
  return text;
}

// Leaves out the units and the custom width and length, so each IsDifferent has to compare those
// itself.
bool CSPElement::SamePaper(const CSPElement& o) const {
  return paper_size_ == o.paper_size_ && paper_color_ == o.paper_color_ && paper_type_ == o.paper_type_;
}

// ---------------------------------------------------------------- cover

CSP_CoverElement::CSP_CoverElement(std::string cover_option, std::string paper_size, std::string paper_color,
                                   std::string paper_type, std::string printing_option, std::string tray8_inserter,
                                   std::string units, INT custom_length, INT custom_width, INT kind, INT state)
    : CSPElement(std::move(paper_size), std::move(paper_color), std::move(paper_type), std::move(units), custom_length,
                 custom_width, kind, state),
      cover_option_(std::move(cover_option)),
      printing_option_(std::move(printing_option)),
      tray8_inserter_(std::move(tray8_inserter)) {}

std::u16string CSP_CoverElement::GetPagesText(IDataMgr* dm) const {
  if (GetKind() == kSPFrontCover) return String(dm, kIdsSPFrontCoverPages);
  if (GetKind() == kSPBackCover) return String(dm, kIdsSPBackCoverPages);
  return {};
}

std::u16string CSP_CoverElement::GetKindText(IDataMgr* dm) const {
  return String(dm, kIdsSPCoverKind);
}

// The printing option leads in both cases. With the inserter feeding, its feature name stands in
// for size, colour and type, although the entry still holds them.
std::u16string CSP_CoverElement::GetPaperText(IDataMgr* dm) const {
  std::u16string text = OptionName(dm, "CoverPrintingOptions", printing_option_) + u"; ";
  if (FedFromInserter(dm, tray8_inserter_)) return text + FeatureName(dm, "SPTray8Inserter");
  return text + PaperPartsText(dm);
}

bool CSP_CoverElement::IsDifferent(const CSPElement* other) const {
  // The kind is compared first because the getters below are virtual ones of the base class, which
  // answer with an empty text or -1 for fields a kind lacks. A front and a back cover differ here
  // even when all their fields agree.
  if (!other || other->GetKind() != GetKind()) return true;
  return cover_option_ != other->GetCoverOption() || !SamePaper(*other) ||
         printing_option_ != other->GetCoverPrintingOption() || tray8_inserter_ != other->GetTray8Inserter() ||
         GetUnits() != other->GetUnits() || GetCustomLength() != other->GetCustomLength() ||
         GetCustomWidth() != other->GetCustomWidth();
}

// The copy takes every field, the list state included, and belongs to the caller.
std::unique_ptr<CSPElement> CSP_CoverElement::Clone() const {
  return std::make_unique<CSP_CoverElement>(*this);
}

// ---------------------------------------------------------------- insert

CSP_InsertElement::CSP_InsertElement(std::string insert_option, std::string paper_size, std::string paper_color,
                                     std::string paper_type, std::string tray8_inserter, std::string units,
                                     INT quantity, INT insert_page, INT custom_length, INT custom_width, INT state)
    : CSPElement(std::move(paper_size), std::move(paper_color), std::move(paper_type), std::move(units), custom_length,
                 custom_width, kSPInsert, state),
      insert_option_(std::move(insert_option)),
      tray8_inserter_(std::move(tray8_inserter)),
      quantity_(quantity),
      insert_page_(insert_page) {}

std::u16string CSP_InsertElement::GetPagesText(IDataMgr* dm) const {
  // Pages count from 1; zero or a negative page shows the name of the "Before" option instead. The
  // entry's own insert option isn't consulted.
  if (insert_page_ >= 1) return Number(insert_page_);
  return OptionName(dm, "InsertOptions", "Before");
}

std::u16string CSP_InsertElement::GetKindText(IDataMgr* dm) const {
  return String(dm, kIdsSPInsertKind);
}

std::u16string CSP_InsertElement::GetPaperText(IDataMgr* dm) const {
  // The quantity is shown whichever source feeds the sheets; only the paper part gives way to the
  // inserter's name.
  std::u16string text = String(dm, kIdsSPInsertQuantity) + Number(quantity_) + u"; ";
  if (FedFromInserter(dm, tray8_inserter_)) return text + FeatureName(dm, "SPTray8Inserter");
  return text + PaperPartsText(dm);
}

bool CSP_InsertElement::IsDifferent(const CSPElement* other) const {
  if (!other || other->GetKind() != GetKind()) return true;
  return insert_option_ != other->GetInsertOption() || !SamePaper(*other) ||
         tray8_inserter_ != other->GetTray8Inserter() || GetUnits() != other->GetUnits() ||
         quantity_ != other->GetInsertQuantity() || insert_page_ != other->GetInsertPage() ||
         GetCustomLength() != other->GetCustomLength() || GetCustomWidth() != other->GetCustomWidth();
}

std::unique_ptr<CSPElement> CSP_InsertElement::Clone() const {
  return std::make_unique<CSP_InsertElement>(*this);
}

// ---------------------------------------------------------------- exception

std::u16string CSP_ExceptionElement::GetPagesText(IDataMgr*) const {
  std::u16string text = Number(first_page_);
  // The end page is shown only when it lies after the start: 3 and 7 give "3-7", while 5 and 5, or
  // 5 with the end still at its initial 0, give "5".
  if (first_page_ < last_page_) text += u"-" + Number(last_page_);
  return text;
}

std::u16string CSP_ExceptionElement::GetKindText(IDataMgr* dm) const {
  return String(dm, kIdsSPExceptionKind);
}

std::u16string CSP_ExceptionElement::GetPaperText(IDataMgr* dm) const {
  // Pages without a duplex setting of their own show the paper alone, with no leading option name
  // and semicolon.
  if (duplex_ == "None") return PaperPartsText(dm);
  return OptionName(dm, "ExceptionDuplex", duplex_) + u"; " + PaperPartsText(dm);
}

bool CSP_ExceptionElement::IsDifferent(const CSPElement* other) const {
  if (!other || other->GetKind() != GetKind()) return true;
  // Both ends of the page range count, so the same paper on other pages is a different entry.
  return !SamePaper(*other) || duplex_ != other->GetExceptionDuplex() || GetUnits() != other->GetUnits() ||
         first_page_ != other->GetStartPage() || last_page_ != other->GetEndPage() ||
         GetCustomLength() != other->GetCustomLength() || GetCustomWidth() != other->GetCustomWidth();
}

std::unique_ptr<CSPElement> CSP_ExceptionElement::Clone() const {
  return std::make_unique<CSP_ExceptionElement>(*this);
}

// ---------------------------------------------------------------- helpers

bool IsStartPageBefore(const CSPElement* a, const CSPElement* b) {
  // Strictly less, so entries on the same page are equivalent and the function can serve as a sort
  // order. Covers keep the base class's start page of -1 and so come before entries on page 0 or
  // later. Neither pointer may be null.
  return a->GetStartPage() < b->GetStartPage();
}

std::u16string FormatCustomSizeText(INT width, INT length, const std::string& units, IDataMgr* dm) {
  std::u16string separator;
  // The sheet publishes the user's separator; before it has, the point.
  if (!dm || dm->GetValueW("DecimalComma", separator) != S_OK || separator.empty()) separator = u".";
  double w = width, l = length;
  int decimals;
  const char16_t* unit;
  if (units == "Millimeter") {
    // Tenths of a millimetre become millimetres with one decimal: 2100 gives "210.0" before the
    // separator is put in.
    w /= 10;
    l /= 10;
    decimals = 1;
    unit = u"mm";
  } else if (units == "Inches") {
    // Rounded to whole hundredths in integers first, so the two printed decimals show that result:
    // 2970 gives 1169, printed as "11.69".
    w = ToHundredthsOfInch(width) / 100.0;
    l = ToHundredthsOfInch(length) / 100.0;
    decimals = 2;
    unit = u"Inches";
  } else if (units == "Point") {
    w = TenthMmToPoints(width);
    l = TenthMmToPoints(length);
    decimals = 0;
    unit = u"Points";
  } else {
    return {};
  }
  std::u16string text = Fixed(w, decimals);
  // Width and length are handled in turn: the width's point is replaced while it is the only one
  // in the text, and the length's is then found from the end. Replacing after both are appended
  // would need another way to tell them apart.
  ReplaceFirst(text, separator);
  text += u" x " + Fixed(l, decimals) + u" " + unit;
  ReplaceLast(text, separator);
  return text;
}

std::u16string FormatTabNumberSuffix(const std::string& paper_type, IDataMgr* dm) {
  static const char* const kTabTypes[] = {"Tab1", "Tab2", "Tab3", "Tab4", "Tab1Exception", "Tab2Exception"};
  bool tab = false;
  // Whole keywords are compared, so a type that merely begins with "Tab" gets no suffix.
  for (const char* t : kTabTypes) tab = tab || paper_type == t;
  if (!tab) return {};
  // The number comes from the current setting rather than from the entry, so tab entries formatted
  // under the same settings show the same number. Without a data manager it stays 0 and the
  // parentheses are empty, leaving just "0".
  LONG number = 0;
  if (dm) dm->GetIntValue("NumberInSequence", &number);
  return FeatureName(dm, "Parentheses_Left") + Number(number) + FeatureName(dm, "Parentheses_Right");
}

}  // namespace Kvpf
