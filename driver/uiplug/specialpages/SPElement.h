// Special page entries: one front or back cover, one insert of sheets or one
// range of exception pages, each on paper of its own. The special-pages list
// owns them; the rules, the checker and the add dialogs borrow them. An
// entry holds option keywords of the special-pages features and a few
// integers, never reads settings itself, and gives the three texts of its
// row in the special-pages list view.
#pragma once

#include <memory>
#include <string>

#include "pal/types.h"

namespace Kvpf {

class IDataMgr;

// Entry kinds, also the kind bytes of the stored summary's records.
enum SPElementKind : INT {
  kSPFrontCover = 1,
  kSPBackCover = 2,
  kSPInsert = 3,
  kSPException = 4,
};

// The list view's selected-state bit of an entry.
inline constexpr INT kSPStateSelected = 2;

// String resources of the rows.
inline constexpr UINT kIdsSPFrontCoverPages = 54435;
inline constexpr UINT kIdsSPBackCoverPages = 54436;
inline constexpr UINT kIdsSPCoverKind = 54437;
inline constexpr UINT kIdsSPInsertQuantity = 54438;
inline constexpr UINT kIdsSPInsertKind = 54439;
inline constexpr UINT kIdsSPExceptionKind = 54440;
inline constexpr UINT kIdsSPCustomColor = 54444;
inline constexpr UINT kIdsSPCustomType = 54445;

class CSPElement {
 public:
  CSPElement(std::string paper_size, std::string paper_color, std::string paper_type, std::string units,
             INT custom_length, INT custom_width, INT kind, INT state);
  virtual ~CSPElement() = default;

  virtual INT GetKind() const { return kind_; }
  virtual std::string GetCoverOption() const { return {}; }
  virtual std::string GetPaperSize() const { return paper_size_; }
  virtual std::string GetPaperColor() const { return paper_color_; }
  virtual std::string GetPaperType() const { return paper_type_; }
  virtual std::string GetCoverPrintingOption() const { return {}; }
  virtual std::string GetInsertOption() const { return {}; }
  virtual std::string GetExceptionDuplex() const { return {}; }
  virtual std::string GetTray8Inserter() const { return {}; }
  virtual INT GetCustomLength() const { return custom_length_; }
  virtual INT GetCustomWidth() const { return custom_width_; }
  virtual std::string GetUnits() const { return units_; }
  virtual INT GetInsertQuantity() const { return -1; }
  virtual INT GetInsertPage() const { return -1; }
  virtual INT GetStartPage() const { return -1; }
  virtual INT GetEndPage() const { return -1; }
  // The three columns of the list view: pages, kind, paper.
  virtual std::u16string GetPagesText(IDataMgr* dm) const;
  virtual std::u16string GetKindText(IDataMgr* dm) const;
  virtual std::u16string GetPaperText(IDataMgr* dm) const;
  virtual INT GetState() const { return state_; }
  virtual void SetState(INT state) { state_ = state; }
  virtual void SetStartPage(INT) {}
  virtual void SetEndPage(INT) {}
  virtual void SetInsertPage(INT) {}
  virtual void SetInsertQuantity(INT) {}
  virtual void SetPaperSize(const std::string& value) { paper_size_ = value; }
  virtual void SetPaperColor(const std::string& value) { paper_color_ = value; }
  virtual void SetPaperType(const std::string& value) { paper_type_ = value; }
  virtual void SetExceptionDuplex(const std::string&) {}
  virtual void SetCoverPrintingOption(const std::string&) {}
  virtual void SetInsertOption(const std::string&) {}
  virtual void SetTray8Inserter(const std::string&) {}
  virtual void SetCustomLength(INT value) { custom_length_ = value; }
  virtual void SetCustomWidth(INT value) { custom_width_ = value; }
  // True when `other` is absent, of another kind or differs in a field; the
  // list state never counts.
  virtual bool IsDifferent(const CSPElement* other) const;
  virtual std::unique_ptr<CSPElement> Clone() const = 0;

 protected:
  // Size, colour and type: "size, colour, type" with the custom labels and
  // the tab number.
  std::u16string PaperPartsText(IDataMgr* dm) const;
  bool SamePaper(const CSPElement& other) const;

 private:
  std::string paper_size_, paper_color_, paper_type_, units_;
  INT custom_length_, custom_width_;
  INT kind_;
  INT state_;
};

class CSP_CoverElement : public CSPElement {
 public:
  CSP_CoverElement(std::string cover_option, std::string paper_size, std::string paper_color, std::string paper_type,
                   std::string printing_option, std::string tray8_inserter, std::string units, INT custom_length,
                   INT custom_width, INT kind, INT state);

  std::string GetCoverOption() const override { return cover_option_; }
  std::string GetCoverPrintingOption() const override { return printing_option_; }
  std::string GetTray8Inserter() const override { return tray8_inserter_; }
  std::u16string GetPagesText(IDataMgr* dm) const override;
  std::u16string GetKindText(IDataMgr* dm) const override;
  std::u16string GetPaperText(IDataMgr* dm) const override;
  void SetCoverPrintingOption(const std::string& value) override { printing_option_ = value; }
  void SetTray8Inserter(const std::string& value) override { tray8_inserter_ = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;
  virtual void SetCoverOption(const std::string& value) { cover_option_ = value; }

 private:
  std::string cover_option_, printing_option_, tray8_inserter_;
};

class CSP_InsertElement : public CSPElement {
 public:
  CSP_InsertElement(std::string insert_option, std::string paper_size, std::string paper_color, std::string paper_type,
                    std::string tray8_inserter, std::string units, INT quantity, INT insert_page, INT custom_length,
                    INT custom_width, INT state);

  std::string GetInsertOption() const override { return insert_option_; }
  std::string GetTray8Inserter() const override { return tray8_inserter_; }
  INT GetInsertQuantity() const override { return quantity_; }
  INT GetInsertPage() const override { return insert_page_; }
  INT GetStartPage() const override { return insert_page_; }
  std::u16string GetPagesText(IDataMgr* dm) const override;
  std::u16string GetKindText(IDataMgr* dm) const override;
  std::u16string GetPaperText(IDataMgr* dm) const override;
  void SetInsertPage(INT value) override { insert_page_ = value; }
  void SetInsertQuantity(INT value) override { quantity_ = value; }
  void SetInsertOption(const std::string& value) override { insert_option_ = value; }
  void SetTray8Inserter(const std::string& value) override { tray8_inserter_ = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string insert_option_, tray8_inserter_;
  INT quantity_, insert_page_;
};

// Built as a base entry of kind 4; duplex and pages are set afterwards.
class CSP_ExceptionElement : public CSPElement {
 public:
  using CSPElement::CSPElement;

  std::string GetExceptionDuplex() const override { return duplex_; }
  INT GetStartPage() const override { return first_page_; }
  INT GetEndPage() const override { return last_page_; }
  std::u16string GetPagesText(IDataMgr* dm) const override;
  std::u16string GetKindText(IDataMgr* dm) const override;
  std::u16string GetPaperText(IDataMgr* dm) const override;
  void SetStartPage(INT value) override { first_page_ = value; }
  void SetEndPage(INT value) override { last_page_ = value; }
  void SetExceptionDuplex(const std::string& value) override { duplex_ = value; }
  bool IsDifferent(const CSPElement* other) const override;
  std::unique_ptr<CSPElement> Clone() const override;

 private:
  std::string duplex_;
  INT first_page_ = 0, last_page_ = 0;
};

// The ordering of entries by page: a's start page below b's.
bool IsStartPageBefore(const CSPElement* a, const CSPElement* b);

// "210,0 x 297,0 mm": the custom size in the entry's units (tenths of a
// millimetre given), with the user's decimal separator; empty for units
// other than "Millimeter", "Inches" and "Point".
std::u16string FormatCustomSizeText(INT width, INT length, const std::string& units, IDataMgr* dm);

// The tab number after a tab paper type, in the model's parentheses; empty
// for other types.
std::u16string FormatTabNumberSuffix(const std::string& paper_type, IDataMgr* dm);

}  // namespace Kvpf
