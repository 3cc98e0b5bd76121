// Kvpf::CListBox: the options of a feature as the lines of a list box of the
// template. Options the rules hide are left out; in an owner-drawn list an
// option the rules forbid or mark carries a small icon before its text, and
// a disabled one is greyed. A click on a line chooses its option through
// the rules.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

// The icon of the layout's library that marks an option (option state 4).
inline constexpr int kMarkedOptionIcon = 28709;

class CListBox : public CCtrlBase {
 public:
  CListBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}
  ~CListBox() override;

  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* drawItem) override;
  void OnStateChanged() override;
  void ApplyState(int bits, bool valueChanged) override;

  virtual LRESULT OnSelChange(CMsgInfo& msg);
  virtual void SetItemTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous);
  virtual void FillItemBackground(const DRAWITEMSTRUCT& drawItem, COLORREF& previous);
  virtual void DrawItemIcon(const DRAWITEMSTRUCT& drawItem);
  virtual void DrawItemText(const DRAWITEMSTRUCT& drawItem);
  virtual void SetItemHeight(HDC dc);

 protected:
  // The option a line shows: the lines hold the options that are not
  // hidden, so a line counts past the hidden ones, as the combo boxes do.
  int OptionOfLine(int line);

 private:
  HICON warningIcon_ = nullptr;
  HICON spareIcon_ = nullptr;
  HICON markedIcon_ = nullptr;
};

}  // namespace Kvpf
