// The print-margins dialog's controls: the four margin boxes, which edit
// the side of the page the user sees (a turned page turns the features they
// edit, while their labels and messages keep the side shown), refuse
// margins that reach across the paper, and show the paper's own margins
// while margins are not specified; the list of the six margins entries and
// the item for other sizes; and the paper size of the picked entry, each
// paper belonging to one entry only and starting with the default margins.
#pragma once

#include <memory>
#include <string>

#include "ComboBox.h"
#include "ListBox.h"
#include "SpinEditBox.h"
#include "constraints/CstHandler.h"
#include "paper/PaperInfo.h"

namespace Kvpf {

// The margin feature a box edits on a page of that orientation: on a page
// that is not "Portrait" the first of the words Bottom, Left, Right, Top
// found in the name is turned, from there to the end of the name, to its
// partner (Left to Bottom, Right to Top, Top to Left, Bottom to Right).
std::string TurnMarginFeature(const std::string& feature, const std::string& orientation);

// The paper-size feature of a margins entry of the entry list.
std::string EntryPaperFeature(const std::string& entry);

// The display information of a margin box: bound to the turned feature,
// named after the feature the layout gives.
class CDspInfo_Margins : public CDspInfo_Value {
 public:
  explicit CDspInfo_Margins(IDataMgr& dataMgr) : CDspInfo_Value(dataMgr, nullptr) {}
  ~CDspInfo_Margins() override = default;

  // The layout's feature turned by the current "Orientation".
  bool SetFeature(const std::string& feature) override;
  const std::u16string& GetDisplayName() const override;

  const std::string& GetUnturnedFeature() const { return unturned_; }

 private:
  std::string unturned_;
  mutable std::u16string unturnedName_;
};

// The margin boxes. Each box has a home orientation: at home it shows the
// margin of its own side, turned the one its side lies on.
class CSpinEditBox_PrintMargins : public CSpinEditBox_Decimal {
 public:
  // The paper edge whose unprintable margin a box shows.
  enum class Edge { kLeft, kRight, kTop, kBottom };

  CSpinEditBox_PrintMargins(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                            int decimals, int scale, bool unitAware, const std::string& orientation)
      : CSpinEditBox_Decimal(uiInfo, dataMgr, dialog, name, decimals, scale, unitAware), orientation_(orientation) {}
  ~CSpinEditBox_PrintMargins() override = default;

  bool Initialize(CToolTip* toolTip) override;
  void RefreshWindows() override;
  void RefreshWindow(HWND window) override;
  bool Validate() override;
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  void ShowValue(int value) override;

  // The paper of the entry picked in the dialog, or none.
  virtual std::unique_ptr<CPaperInfo> GetEntryPaperInfo();
  // What the box shows while margins are not specified, in the user's unit.
  virtual int GetPaperMargin();
  // The value last typed or spun, in tenths of a millimetre, plus the
  // margin of the opposite side.
  virtual int GetAxisTotal();
  // The current margin of the side the box shows.
  virtual int GetShownMargin();
  // The paper's extent along the box's axis, in tenths of a millimetre.
  virtual int GetPaperExtent(const std::string& paper);
  // True when the margins of the box's axis reach across the picked
  // entry's paper.
  virtual bool IsMarginTooLarge();

  const std::string& GetOrientation() const { return orientation_; }
  bool IsAtHome();

  // The module-wide flag of an open "margins too large" message.
  static bool IsWarningOpen();

 protected:
  // The layout names of the side shown and of the opposite side, at home
  // and turned, and the paper edge.
  virtual const char* ShownName(bool atHome) const = 0;
  virtual const char* OppositeName(bool atHome) const = 0;
  virtual Edge PaperEdge() const = 0;

 private:
  bool AreMarginsOff();
  int LayoutValue(const char* layoutName);
  void ShowTooLarge();
  void PutStoredValueBack();

  std::string orientation_;
};

class CSpinEditBox_MarginLeft : public CSpinEditBox_PrintMargins {
 public:
  using CSpinEditBox_PrintMargins::CSpinEditBox_PrintMargins;

 protected:
  const char* ShownName(bool atHome) const override;
  const char* OppositeName(bool atHome) const override;
  Edge PaperEdge() const override { return Edge::kLeft; }
};

class CSpinEditBox_MarginRight : public CSpinEditBox_PrintMargins {
 public:
  using CSpinEditBox_PrintMargins::CSpinEditBox_PrintMargins;

 protected:
  const char* ShownName(bool atHome) const override;
  const char* OppositeName(bool atHome) const override;
  Edge PaperEdge() const override { return Edge::kRight; }
};

class CSpinEditBox_MarginTop : public CSpinEditBox_PrintMargins {
 public:
  using CSpinEditBox_PrintMargins::CSpinEditBox_PrintMargins;

 protected:
  const char* ShownName(bool atHome) const override;
  const char* OppositeName(bool atHome) const override;
  Edge PaperEdge() const override { return Edge::kTop; }
};

class CSpinEditBox_MarginBottom : public CSpinEditBox_PrintMargins {
 public:
  using CSpinEditBox_PrintMargins::CSpinEditBox_PrintMargins;

 protected:
  const char* ShownName(bool atHome) const override;
  const char* OppositeName(bool atHome) const override;
  Edge PaperEdge() const override { return Edge::kBottom; }
};

// The constraint answers of an entry's paper size: papers of the other
// entries are hidden, and a new paper is a silent change that resets the
// entry's four margins to their defaults.
class CCstHandler_PrintMarginsPaperSize : public CCstHandler_Override {
 public:
  explicit CCstHandler_PrintMarginsPaperSize(IDataMgr& dataMgr)
      : CCstHandler_Override(dataMgr.GetCstHandler()), dataMgr_(dataMgr) {}
  ~CCstHandler_PrintMarginsPaperSize() override = default;

  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override;
  bool CheckConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                        CWhyCstInfo& why, bool clear) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;

  // True when the option differs from the feature's current value.
  virtual bool IsOptionChanged(const std::string& feature, const std::string& option);

 private:
  IDataMgr& dataMgr_;
};

// The six entries and the item for other sizes, each line the paper of its
// entry.
class CListBox_MarginsEntry : public CListBox {
 public:
  using CListBox::CListBox;
  ~CListBox_MarginsEntry() override = default;

  // Every line is drawn again: an entry's paper may have changed.
  LRESULT UpdateState(LPARAM arg) override;
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;

  // The text of the line whose option is given.
  virtual std::u16string GetEntryText(const std::string& option);
};

class CComboBox_MarginsPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_MarginsPaperSize() override = default;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;

  CCstHandler_PrintMarginsPaperSize* GetHandler() { return handler_.get(); }

 private:
  std::unique_ptr<CCstHandler_PrintMarginsPaperSize> handler_;
};

}  // namespace Kvpf
