// The special pages list of the Special Pages tab and dialog and the
// buttons and pictures around it. None of them keeps a list of its own:
// each works on the process-wide list of the settings being edited (id 0),
// keeps the report view in step with it, stores the changed list in
// "SpecialPagesSummary" with the code of the operation, and asks every
// control of the page to refresh.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "tabs/GraphicsControls.h"

namespace Kvpf {

class CSP_ListViewDisplayInfo;

// The list of the settings being edited.
CSP_ListViewDisplayInfo* SpecialPagesList();
// The add or edit dialog of that layout name, run with its settings backed
// up and put back on Cancel; 1 for OK, 0 for an empty name or a dialog that
// cannot be made.
INT64 RunSpecialPagesDialog(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
// The list written to "SpecialPagesSummary".
void StoreSpecialPagesList(IDataMgr& dataMgr);
// The dialog that edits a selection of that kind; empty for none.
std::string SpecialPagesDialogOfKind(INT kind);

// The three-column report of the entries, with a tool tip per row.
class CListView_SP_Summary : public CListView {
 public:
  CListView_SP_Summary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  // The list view's procedure comes back and the list is emptied: it is
  // read from the settings again when next needed.
  ~CListView_SP_Summary() override;

  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnGetToolTipText(CMsgInfo& msg) override;
  LRESULT OnClick(CMsgInfo& msg) override;
  LRESULT OnDblClick(CMsgInfo& msg) override;
  LRESULT OnListKeyDown(CMsgInfo& msg) override;

  virtual LRESULT WindowProc(CMsgInfo& msg);
  virtual void Subclass();
  virtual LRESULT CallOldWindowProc(CMsgInfo& msg);

  // The row tool tip: string 54432 and the row's three texts; empty for a
  // row beyond the entries.
  std::u16string RowToolTip(int row);
  const std::u16string& GetToolTipText() const { return toolTipText_; }
  bool IsSelectionReadPending() const { return selectionPending_; }

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Rebuild();
  void RefreshTexts(bool tabRowsOnly);
  void SetRow(int row, bool insert, bool tabRowsOnly);
  int RowCount();
  void ReadRowSelection();

  int lastDisplayState_ = 0;
  WNDPROC previousProc_ = nullptr;
  std::u16string toolTipText_;
  bool selectionPending_ = false;
};

// The list buttons: each is dimmed while its list operation cannot run.
class CButton_SP_Edit : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
  void RefreshWindow(HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void OpenActionDialog(const std::string& dialogName) override;
};

class CButton_SP_Delete : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

class CButton_SP_DeleteAll : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// Undo takes the focus after a delete that emptied the list or a delete
// of all.
class CButton_SP_Undo : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// Help takes the focus once after an undo.
class CButton_SP_Help : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;

  bool HasTakenFocus() const { return focusTaken_; }

 private:
  bool focusTaken_ = false;
};

// The add buttons run their dialog; inserts and exceptions are dimmed at
// 250 entries of their kind.
class CButton_SP_AddCovers : public CButton {
 public:
  using CButton::CButton;
  void OpenActionDialog(const std::string& dialogName) override;
};

class CButton_SP_AddInserts : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
  void OpenActionDialog(const std::string& dialogName) override;
};

class CButton_SP_AddExceptions : public CButton {
 public:
  using CButton::CButton;
  void RefreshWindow(HWND window) override;
  void OpenActionDialog(const std::string& dialogName) override;
};

// The buttons that move the selected inserts up (direction 0) or down (1)
// among the inserts of their place; each draws its arrow, dimmed while it
// cannot move.
class CButton_SP_Move : public CButton {
 public:
  static constexpr int32_t kIncrease = 0;
  static constexpr int32_t kDecrease = 1;

  CButton_SP_Move(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                  const std::string& groupName, int32_t direction)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), direction_(direction) {}

  bool Initialize(CToolTip* toolTip) override;
  void RefreshWindow(HWND window) override;
  void UpdateTitle() override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool IsUseToolTip() override { return true; }
  std::u16string GetDisplayText() override;
  LRESULT ButtonWindowProc(CMsgInfo& msg) override;

  virtual bool CanMove();
  virtual bool Move();
  virtual void PaintPicture();

  int32_t GetDirection() const { return direction_; }
  // The picture last drawn (0 for none).
  int GetPictureId() const { return pictureId_; }
  // The process-wide request that the other move button take the focus.
  static bool IsFocusPending();

 private:
  int32_t direction_;
  std::u16string text_;
  int pictureId_ = 0;
  int lastState_ = -1;
};

// The add pictures: the hand and the click only while another entry of
// their kind may be added.
class CActionBitmap_Covers : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CActionBitmap_Inserts : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  LRESULT OnSetCursor(CMsgInfo& msg) override;
  LRESULT OnClick(CMsgInfo& msg) override;
};

class CActionBitmap_Exceptions : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  LRESULT OnSetCursor(CMsgInfo& msg) override;
  LRESULT OnClick(CMsgInfo& msg) override;
};

}  // namespace Kvpf
