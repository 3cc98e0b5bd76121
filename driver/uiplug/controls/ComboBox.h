// Kvpf::CComboBox: a drop-down list bound to a feature with options. It
// lists the options that are not hidden, shows the current one, marks
// constrained options with a small icon and a greyed text (owner-drawn
// lists only), hands the user's choice to the display information, which
// resolves it under the constraint rules, and, when the settings ask for
// it, widens its drop-down list to the longest option and shows a tool tip.
// Kvpf::CIconicComboBox draws each option's "*Icon:" picture as well.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "ToolTip.h"

namespace Kvpf {

class CComboBox : public CCtrlBase {
 public:
  CComboBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CComboBox() override;

  bool Initialize(CToolTip* toolTip) override;
  // The control window and the combo box's own drop-down list.
  bool IsCtrlWindow(HWND window) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* drawItem) override;
  bool IsUseToolTip() override;
  void ApplyState(int bits, bool valueChanged) override;

  virtual LRESULT OnSelChange(CMsgInfo& msg);
  virtual void SetItemTextColor(DRAWITEMSTRUCT& drawItem, COLORREF& previous);
  virtual void FillItemBackground(DRAWITEMSTRUCT& drawItem, COLORREF& previous);
  virtual void DrawItemContent(DRAWITEMSTRUCT& drawItem);
  virtual void DrawStateIcon(DRAWITEMSTRUCT& drawItem);
  virtual void DrawPicture(DRAWITEMSTRUCT& /*drawItem*/) {}
  virtual void DrawItemText(DRAWITEMSTRUCT& drawItem);
  virtual void SetupOwnerDraw();
  virtual void AdjustStateIconRect(DRAWITEMSTRUCT& /*drawItem*/) {}
  virtual void AdjustIconPosition(DRAWITEMSTRUCT& drawItem);
  virtual void AdjustTextRect(DRAWITEMSTRUCT& drawItem);
  virtual int GetItemHeight(HDC dc) { return MeasureItemHeight(dc); }
  virtual int GetIconColumnWidth();
  // The font height of the dc less 2, at the dc's resolution; 0 without a dc.
  virtual int MeasureItemHeight(HDC dc);
  virtual void SetToolTip(CToolTip* toolTip);
  virtual CToolTip* GetToolTip() { return toolTip_; }
  virtual void UpdateToolTip();
  virtual void GetCurrentValueText(std::u16string& out);
  virtual HICON LoadSystemIcon(LPCWSTR name, int cx, int cy);
  virtual void FitIconSize(int& cx, int& cy);
  virtual LRESULT ApplyDroppedWidth();
  virtual void ComputeDroppedWidth(int textWidth);
  // The text's width in the dialog's font.
  virtual int MeasureText(const std::u16string& text);

  int GetDroppedWidth() const { return droppedWidth_; }
  bool IsTextTruncated() const { return textTruncated_; }

 protected:
  // The option a list item stands for.
  int OptionOfItem(const DRAWITEMSTRUCT& drawItem);
  // For lists whose rows are wider than their texts.
  void SetDroppedWidth(int width, bool truncated) {
    droppedWidth_ = width;
    textTruncated_ = truncated;
  }
  // The module of the layout's resource library that holds the icon.
  HMODULE LayoutIconModule(UINT id);
  bool IsOwnerDrawn();

 private:
  int droppedWidth_ = 0;
  bool textTruncated_ = false;
  HICON warningIcon_ = nullptr;
  HICON informationIcon_ = nullptr;
  HICON layoutIcon_ = nullptr;
  CToolTip* toolTip_ = nullptr;
};

class CIconicComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void ApplyState(int bits, bool valueChanged) override;
  void DrawItemContent(DRAWITEMSTRUCT& drawItem) override;
  void DrawPicture(DRAWITEMSTRUCT& drawItem) override;
  void AdjustStateIconRect(DRAWITEMSTRUCT& drawItem) override;
  void AdjustIconPosition(DRAWITEMSTRUCT& drawItem) override;
  void AdjustTextRect(DRAWITEMSTRUCT& drawItem) override;
  int GetItemHeight(HDC dc) override;
};

// Stays invisible whatever its state.
class CComboBox_BypassFeedOrientation_Dummy : public CComboBox {
 public:
  using CComboBox::CComboBox;
  void SetDisplayState(int state, HWND window) override;
};

}  // namespace Kvpf
