#include "SPSummaryControls.h"

#include <exception>
#include <memory>
#include <vector>

#include "DspCreator.h"
#include "DspTab.h"
#include "SPListViewDisplayInfo.h"
#include "ToolTip.h"
#include "UICommand.h"
#include "constraints/CstMessageUI.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr int kHeaderTexts[] = {54432, 54433, 54434};
constexpr int kUpButtonId = 54406, kDownButtonId = 54407;
constexpr int kUpLabelId = 54450, kDownLabelId = 54451;
constexpr int kUpDimmedPicture = 54448, kDownDimmedPicture = 54449;

// Shared by both move buttons of every page.
bool g_moveFocusPending = false;

std::u16string StringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

std::u16string LoadText(IDataMgr& data, UINT id) {
  std::u16string text;
  if (data.LoadResourceString(StringLibraries(data), id, text)) return text;
  if (!data.LoadDefaultString(id, text)) text.clear();
  return text;
}

// Yes to the confirmation of that title and text.
bool Confirm(IDataMgr& data, HWND dialog, UINT title, UINT text) {
  CCstMessage_94 message(&data, StringLibraries(data), dialog);
  return message.ShowWithParams(title, text) == IDYES;
}

bool IsTabPaper(const std::string& type) {
  for (const char* tab : {"Tab1", "Tab2", "Tab3", "Tab4", "Tab1Exception", "Tab2Exception"})
    if (type == tab) return true;
  return false;
}

// The operation code is put back when the dialog was not closed with OK.
void RunAddOrEditDialog(CCtrlBase& control, const std::string& name, DWORD kind, DWORD okCode, bool onlyOnRebuild) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list) return;
  const DWORD remembered = list->GetLastOperation();
  list->SetOperationInProgress(kind);
  const INT64 result = RunSpecialPagesDialog(control.GetUIInfo(), control.GetDataMgr(), control.GetDialog(), name);
  if (result == 1) {
    if (!onlyOnRebuild || list->IsChanged()) list->SetLastOperation(okCode);
  } else {
    list->SetLastOperation(remembered);
  }
  list->SetOperationInProgress(0);
}

}  // namespace

CSP_ListViewDisplayInfo* SpecialPagesList() {
  return CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
}

INT64 RunSpecialPagesDialog(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name) {
  if (name.empty()) return 0;
  std::unique_ptr<CDspDlg> window(CDspCreator().CreateDlg(uiInfo, dataMgr, uiInfo.permission, name));
  if (!window) return 0;
  window->SetParentWindow(dialog);
  return CUICmd_OpenDlg(window.get(), dataMgr).Execute();
}

void StoreSpecialPagesList(IDataMgr& dataMgr) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list) return;
  DWORD size = 0;
  const BYTE* value = list->SerializeSummary(size);
  if (value) dataMgr.SetFeatureValue("SpecialPagesSummary", value, size);
}

std::string SpecialPagesDialogOfKind(INT kind) {
  switch (kind) {
    case kSPFrontCover:
    case kSPBackCover:
      return "DLG_D035_AddCovers";
    case kSPInsert:
      return "DLG_D036_AddInserts";
    case kSPException:
      return "DLG_D037_AddExceptions";
    default:
      return {};
  }
}

// ---------------------------------------------------------------- list view

CListView_SP_Summary::CListView_SP_Summary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                           const std::string& name)
    : CListView(uiInfo, dataMgr, dialog, name, 3) {
  HWND view = GetCtrlWindow();
  if (!view) return;
  SetWindowLongW(view, GWL_STYLE, GetWindowLongW(view, GWL_STYLE) | static_cast<LONG>(LVS_REPORT));
  SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 3; ++i) {
    std::u16string header = LoadText(dataMgr, static_cast<UINT>(kHeaderTexts[i]));
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = 90;
    column.pszText = header.data();
    column.iSubItem = i;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  SendMessageW(view, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
}

CListView_SP_Summary::~CListView_SP_Summary() {
  if (previousProc_ && GetCtrlWindow() && IsWindow(GetCtrlWindow())) {
    SetWindowLongPtrW(GetCtrlWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(GetCtrlWindow(), GWLP_USERDATA, 0);
  }
  if (CSP_ListViewDisplayInfo* list = SpecialPagesList()) list->ResetList();
}

int CListView_SP_Summary::RowCount() {
  return GetCtrlWindow() ? static_cast<int>(SendMessageW(GetCtrlWindow(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

void CListView_SP_Summary::SetRow(int row, bool insert, bool tabRowsOnly) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  HWND view = GetCtrlWindow();
  const CSPElement* entry = list->GetEntries()[static_cast<size_t>(row)].get();
  IDataMgr* dm = &GetDataMgr();
  std::u16string texts[3] = {entry->GetPagesText(dm), entry->GetKindText(dm), entry->GetPaperText(dm)};
  for (int sub = tabRowsOnly ? 2 : 0; sub < 3; ++sub) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = sub;
    item.pszText = texts[sub].data();
    SendMessageW(view, insert && sub == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = (entry->GetState() & kSPStateSelected) ? LVIS_SELECTED : 0;
  SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

void CListView_SP_Summary::Rebuild() {
  SendMessageW(GetCtrlWindow(), LVM_DELETEALLITEMS, 0, 0);
  const int count = static_cast<int>(SpecialPagesList()->GetEntries().size());
  for (int row = 0; row < count; ++row) SetRow(row, true, false);
}

void CListView_SP_Summary::RefreshTexts(bool tabRowsOnly) {
  const auto& entries = SpecialPagesList()->GetEntries();
  if (RowCount() != static_cast<int>(entries.size())) return;
  for (int row = 0; row < static_cast<int>(entries.size()); ++row)
    if (!tabRowsOnly || IsTabPaper(entries[static_cast<size_t>(row)]->GetPaperType())) SetRow(row, false, tabRowsOnly);
}

void CListView_SP_Summary::ReadRowSelection() {
  auto& entries = SpecialPagesList()->GetEntries();
  const int rows = RowCount();
  for (int row = 0; row < rows && row < static_cast<int>(entries.size()); ++row) {
    const auto selected = SendMessageW(GetCtrlWindow(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED);
    CSPElement& entry = *entries[static_cast<size_t>(row)];
    const INT others = entry.GetState() & ~kSPStateSelected;
    entry.SetState(others | ((selected & LVIS_SELECTED) ? kSPStateSelected : 0));
  }
  SpecialPagesList()->PairBothCoverSelection();
}

LRESULT CListView_SP_Summary::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  if (bits & kChangeFeature) OnFeatureRebound();
  const int state = GetDspState();
  Subclass();
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  HWND view = GetCtrlWindow();
  if (!list || !view) return bits;
  if (state == kDspDimmed) {
    SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
    SetDisplayState(kDspDimmed, nullptr);
  } else {
    if (list->IsChanged() || (lastDisplayState_ == kDspDimmed && state == kDspNormal)) {
      if (list->IsChanged() && list->GetLastOperation() == kSPOpMove)
        RefreshTexts(false);
      else
        Rebuild();
      list->SetChanged(false);
    } else {
      if (selectionPending_) ReadRowSelection();
      for (int row = 0; row < RowCount() && row < static_cast<int>(list->GetEntries().size()); ++row) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = (list->GetEntries()[static_cast<size_t>(row)]->GetState() & kSPStateSelected) ? LVIS_SELECTED : 0;
        SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      }
      selectionPending_ = false;
      if (list->RefreshNumberInSequence(&GetDataMgr())) RefreshTexts(true);
    }
    if (list->HasEntries()) SendMessageW(view, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE);
    RefreshWindows();
    list->SetFocusedRow(static_cast<INT>(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
  }
  // The tab stop only with rows; rows without a selection focus the first
  // without selecting it.
  const LONG style = GetWindowLongW(view, GWL_STYLE);
  if (RowCount() == 0) {
    SetWindowLongW(view, GWL_STYLE, style & ~static_cast<LONG>(WS_TABSTOP));
  } else {
    if (SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
      LVITEMW item{};
      item.stateMask = 0xF;
      item.state = LVIS_FOCUSED;
      SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetWindowLongW(view, GWL_STYLE, style | static_cast<LONG>(WS_TABSTOP));
  }
  lastDisplayState_ = state;
  return bits;
}

// The rows have tool tips of their own.
LRESULT CListView_SP_Summary::OnGetToolTipText(CMsgInfo& /*msg*/) { return 1; }

LRESULT CListView_SP_Summary::OnClick(CMsgInfo& msg) {
  if (SpecialPagesList()) ReadRowSelection();
  PostUpdateControls(msg);
  return 1;
}

LRESULT CListView_SP_Summary::OnListKeyDown(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(msg.lParam);
  if (!list || !list->HasEntries() || !key) return 1;
  switch (key->wVKey) {
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      // Read on the update, once the list view has moved the selection.
      selectionPending_ = true;
      PostUpdateControls(msg);
      break;
    default:
      break;
  }
  return 1;
}

LRESULT CListView_SP_Summary::OnDblClick(CMsgInfo& /*msg*/) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list) return 1;
  INT count = 0;
  const std::string name = SpecialPagesDialogOfKind(list->GetSelectionKind(count));
  if (!name.empty()) RunAddOrEditDialog(*this, name, 4, kSPOpEdit, false);
  return 1;
}

std::u16string CListView_SP_Summary::RowToolTip(int row) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list || row < 0 || row >= static_cast<int>(list->GetEntries().size())) return {};
  const CSPElement& entry = *list->GetEntries()[static_cast<size_t>(row)];
  IDataMgr* dm = &GetDataMgr();
  return LoadText(GetDataMgr(), static_cast<UINT>(kHeaderTexts[0])) + u" " + entry.GetPagesText(dm) + u";  " +
         entry.GetKindText(dm) + u";  " + entry.GetPaperText(dm);
}

LRESULT CListView_SP_Summary::WindowProc(CMsgInfo& msg) {
  const auto* header = reinterpret_cast<const NMHDR*>(msg.lParam);
  if (msg.message != WM_NOTIFY || !header || header->code != TTN_GETDISPINFOW) return CallOldWindowProc(msg);
  HWND view = GetCtrlWindow();
  POINT cursor{};
  RECT frame{};
  GetCursorPos(&cursor);
  GetWindowRect(view, &frame);
  LVHITTESTINFO hit{};
  hit.pt = {cursor.x - frame.left, cursor.y - frame.top};
  const auto row = static_cast<int>(SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row < 0) return 1;
  toolTipText_ = RowToolTip(row);
  reinterpret_cast<NMTTDISPINFOW*>(msg.lParam)->lpszText = toolTipText_.data();
  return 0;
}

void CListView_SP_Summary::Subclass() {
  HWND view = GetCtrlWindow();
  if (previousProc_ || !view) return;
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListView_SP_Summary::Procedure)));
  SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CListView_SP_Summary::CallOldWindowProc(CMsgInfo& msg) {
  if (!previousProc_) return static_cast<LRESULT>(E_FAIL);
  return CallWindowProcW(previousProc_, GetCtrlWindow(), msg.message, msg.wParam, msg.lParam);
}

LRESULT CListView_SP_Summary::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CListView_SP_Summary*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!view) return DefWindowProcW(window, message, wParam, lParam);
  try {
    CMsgInfo msg(message, wParam, lParam, view->GetDialog());
    return view->WindowProc(msg);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---------------------------------------------------------------- list buttons

namespace {

// The button's computed state while the condition holds, else dimmed.
void RefreshAs(CCtrlBase& control, bool condition, HWND window) {
  control.SetDisplayState(condition ? control.GetEffectiveState() : kDspDimmed, window);
}

}  // namespace

void CButton_SP_Edit::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  RefreshAs(*this, list && list->CanEditSelection(), window);
}

LRESULT CButton_SP_Edit::OnCommand(CMsgInfo& msg) {
  if (CSP_ListViewDisplayInfo* list = SpecialPagesList()) {
    INT count = 0;
    OpenActionDialog(SpecialPagesDialogOfKind(list->GetSelectionKind(count)));
  }
  SetFocus(GetCtrlWindow());
  PostUpdateControls(msg);
  return 1;
}

void CButton_SP_Edit::OpenActionDialog(const std::string& dialogName) {
  RunAddOrEditDialog(*this, dialogName, 4, kSPOpEdit, true);
}

void CButton_SP_Delete::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  RefreshAs(*this, list && list->HasSelection(), window);
}

LRESULT CButton_SP_Delete::OnCommand(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (list && Confirm(GetDataMgr(), GetDialog(), 4057, 4058) && list->DeleteSelectedEntries(&GetDataMgr())) {
    list->SetLastOperation(kSPOpDelete);
    StoreSpecialPagesList(GetDataMgr());
  }
  PostUpdateControls(msg);
  SetFocus(GetCtrlWindow());
  return 1;
}

void CButton_SP_DeleteAll::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  RefreshAs(*this, list && list->HasEntries(), window);
}

LRESULT CButton_SP_DeleteAll::OnCommand(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (list && Confirm(GetDataMgr(), GetDialog(), 4059, 4060) && list->DeleteAllEntries(&GetDataMgr())) {
    list->SetLastOperation(kSPOpDeleteAll);
    StoreSpecialPagesList(GetDataMgr());
  }
  PostUpdateControls(msg);
  SetFocus(GetCtrlWindow());
  return 1;
}

void CButton_SP_Undo::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  const bool canUndo = list && list->CanUndoLastOperation(&GetDataMgr());
  RefreshAs(*this, canUndo, window);
  if (window || !canUndo || GetEffectiveState() != kDspNormal) return;
  const DWORD last = list->GetLastOperation();
  if ((last == kSPOpDelete && !list->HasEntries()) || last == kSPOpDeleteAll) SetFocus(GetCtrlWindow());
}

LRESULT CButton_SP_Undo::OnCommand(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (list && list->UndoLastOperation(&GetDataMgr())) {
    list->SetLastOperation(kSPOpUndo);
    StoreSpecialPagesList(GetDataMgr());
  }
  PostUpdateControls(msg);
  return 1;
}

void CButton_SP_Help::RefreshWindow(HWND window) {
  CButton::RefreshWindow(window);
  if (window) return;
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list || list->GetLastOperation() != kSPOpUndo) {
    focusTaken_ = false;
  } else if (!focusTaken_) {
    SetFocus(GetCtrlWindow());
    focusTaken_ = true;
  }
}

void CButton_SP_AddCovers::OpenActionDialog(const std::string& dialogName) {
  if (dialogName == "DLG_D035_AddCovers") RunAddOrEditDialog(*this, dialogName, 1, kSPOpCovers, true);
}

void CButton_SP_AddInserts::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  RefreshAs(*this, list && list->CanAddInserts(), window);
}

void CButton_SP_AddInserts::OpenActionDialog(const std::string& dialogName) {
  if (dialogName == "DLG_D036_AddInserts") RunAddOrEditDialog(*this, dialogName, 2, kSPOpInserts, false);
}

void CButton_SP_AddExceptions::RefreshWindow(HWND window) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  RefreshAs(*this, list && list->CanAddExceptions(), window);
}

void CButton_SP_AddExceptions::OpenActionDialog(const std::string& dialogName) {
  if (dialogName == "DLG_D037_AddExceptions") RunAddOrEditDialog(*this, dialogName, 3, kSPOpExceptions, false);
}

// ---------------------------------------------------------------- move buttons

bool CButton_SP_Move::IsFocusPending() { return g_moveFocusPending; }

bool CButton_SP_Move::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool available = CCtrlBase::Initialize(nullptr);
  const int id = GetCtrlId();
  if (toolTip && GetCtrlWindow() && (id == kUpButtonId || id == kDownButtonId))
    toolTip->AddTool(GetCtrlWindow(), LoadText(GetDataMgr(), id == kUpButtonId ? 54446 : 54447));
  return available;
}

bool CButton_SP_Move::CanMove() {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list) return false;
  return direction_ == kIncrease ? list->CanMoveSelectionUp(&GetDataMgr()) : list->CanMoveSelectionDown(&GetDataMgr());
}

bool CButton_SP_Move::Move() {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list) return false;
  return direction_ == kIncrease ? list->MoveSelectionUp() : list->MoveSelectionDown();
}

std::u16string CButton_SP_Move::GetDisplayText() {
  const int label = GetTitleId();
  text_.clear();
  if (label == kUpLabelId) text_ = LoadText(GetDataMgr(), 54452);
  if (label == kDownLabelId) text_ = LoadText(GetDataMgr(), 54453);
  return text_;
}

// The picture is the button's face: its caption stays empty, and the label
// keeps the text for the screen readers, hidden.
void CButton_SP_Move::UpdateTitle() {
  SetWindowTextW(GetCtrlWindow(), u"");
  const std::u16string text = GetDisplayText();
  if (HWND label = GetTitleWindow()) {
    SetWindowTextW(label, text.c_str());
    ShowWindow(label, SW_HIDE);
    EnableWindow(label, FALSE);
  }
}

void CButton_SP_Move::RefreshWindow(HWND window) {
  std::vector<std::string> bitmap;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Bitmap:", bitmap) != S_OK || bitmap.size() < 2) return;
  const int computed = GetEffectiveState();
  const bool movable = CanMove();
  if (HWND button = GetCtrlWindow(); !window || window == button) {
    ShowWindow(button, computed == kDspHidden ? SW_HIDE : SW_SHOW);
    EnableWindow(button, movable && computed != kDspDimmed && computed != kDspHidden);
  }
  if (window) return;
  if (!movable || computed == kDspDimmed || computed == kDspHidden) {
    pictureId_ = direction_ == kIncrease ? kUpDimmedPicture : kDownDimmedPicture;
  } else {
    pictureId_ = static_cast<int>(std::strtol(bitmap[1].c_str(), nullptr, 10));
    if (g_moveFocusPending) {
      SetFocus(GetCtrlWindow());
      g_moveFocusPending = false;
    }
  }
}

LRESULT CButton_SP_Move::UpdateState(LPARAM arg) {
  const int bits = GetDisplayState();
  ApplyState(bits, false);
  const int state = IsWindowEnabled(GetCtrlWindow()) ? pictureId_ : -pictureId_;
  if (state != lastState_ && GetCtrlWindow()) {
    RedrawWindow(GetCtrlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    lastState_ = state;
  }
  (void)arg;
  return 0;
}

LRESULT CButton_SP_Move::ButtonWindowProc(CMsgInfo& msg) {
  const LRESULT result = CButton::ButtonWindowProc(msg);
  if (msg.message == WM_PAINT) PaintPicture();
  return result;
}

void CButton_SP_Move::PaintPicture() {
  HWND button = GetCtrlWindow();
  if (!button || pictureId_ == 0) return;
  std::vector<std::string> bitmap;
  std::u16string libraries;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Bitmap:", bitmap) == S_OK && !bitmap.empty())
    libraries = Utf8ToWide(bitmap[0]);
  HMODULE module = nullptr;
  try {
    module = GetDataMgr().FindResourceModule(libraries, static_cast<UINT>(pictureId_), 2 /* RT_BITMAP */, 0);
    if (!module && GetDataMgr().GetDefaultResourceDll("Layout", libraries))
      module = GetDataMgr().FindResourceModule(libraries, static_cast<UINT>(pictureId_), 2 /* RT_BITMAP */, 0);
  } catch (const std::exception&) {
    module = nullptr;
  }
  if (!module) return;
  auto image = static_cast<HBITMAP>(LoadImageW(reinterpret_cast<HINSTANCE>(module),
                                               MAKEINTRESOURCEW(static_cast<WORD>(pictureId_)), IMAGE_BITMAP, 0, 0, 0));
  if (!image) return;
  BITMAP info{};
  HDC dc = GetDC(button);
  HDC imageDC = dc ? CreateCompatibleDC(dc) : nullptr;
  HDC monoDC = dc ? CreateCompatibleDC(dc) : nullptr;
  HDC maskDC = dc ? CreateCompatibleDC(dc) : nullptr;
  if (GetObjectW(image, sizeof info, &info) && imageDC && monoDC && maskDC) {
    HGDIOBJ oldImage = SelectObject(imageDC, image);
    HBITMAP mono = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    HBITMAP mask = CreateCompatibleBitmap(dc, info.bmWidth, info.bmHeight);
    if (mono && mask) {
      HGDIOBJ oldMono = SelectObject(monoDC, mono);
      HGDIOBJ oldMask = SelectObject(maskDC, mask);
      // Magenta is the transparent colour: white in the mask, and white in
      // the picture so that SRCAND leaves the button's face there.
      const COLORREF back = SetBkColor(imageDC, RGB(0xFF, 0x00, 0xFF));
      BitBlt(monoDC, 0, 0, info.bmWidth, info.bmHeight, imageDC, 0, 0, SRCCOPY);
      SetBkColor(imageDC, back);
      BitBlt(maskDC, 0, 0, info.bmWidth, info.bmHeight, monoDC, 0, 0, NOTSRCCOPY);
      BitBlt(imageDC, 0, 0, info.bmWidth, info.bmHeight, maskDC, 0, 0, MERGEPAINT);
      RECT client{};
      GetClientRect(button, &client);
      const int x = (client.right - info.bmWidth) / 2, y = (client.bottom - info.bmHeight) / 2;
      BitBlt(dc, x, y, info.bmWidth, info.bmHeight, maskDC, 0, 0, SRCPAINT);
      BitBlt(dc, x, y, info.bmWidth, info.bmHeight, imageDC, 0, 0, SRCAND);
      SelectObject(maskDC, oldMask);
      SelectObject(monoDC, oldMono);
    }
    if (mono) DeleteObject(mono);
    if (mask) DeleteObject(mask);
    SelectObject(imageDC, oldImage);
  }
  if (maskDC) DeleteDC(maskDC);
  if (monoDC) DeleteDC(monoDC);
  if (imageDC) DeleteDC(imageDC);
  if (dc) ReleaseDC(button, dc);
  DeleteObject(image);
}

LRESULT CButton_SP_Move::OnCommand(CMsgInfo& msg) {
  if (!CanMove()) return 0;
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (Move()) {
    list->SetLastOperation(kSPOpMove);
    StoreSpecialPagesList(GetDataMgr());
    if (!CanMove() && GetFocus() == GetCtrlWindow()) g_moveFocusPending = true;
  }
  PostUpdateControls(msg);
  return 0;
}

// ---------------------------------------------------------------- add pictures

namespace {

bool IsUsable(HWND window) { return window && IsWindowEnabled(window) && IsWindowVisible(window); }

}  // namespace

LRESULT CActionBitmap_Inserts::OnSetCursor(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (IsUsable(GetCtrlWindow()) && list && list->CanAddInserts()) return CActionBitmap::OnSetCursor(msg);
  return 1;
}

LRESULT CActionBitmap_Inserts::OnClick(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list || !list->CanAddInserts()) return 0;
  return CActionBitmap::OnClick(msg);
}

LRESULT CActionBitmap_Exceptions::OnSetCursor(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (IsUsable(GetCtrlWindow()) && list && list->CanAddExceptions()) return CActionBitmap::OnSetCursor(msg);
  return 1;
}

LRESULT CActionBitmap_Exceptions::OnClick(CMsgInfo& msg) {
  CSP_ListViewDisplayInfo* list = SpecialPagesList();
  if (!list || !list->CanAddExceptions()) return 0;
  return CActionBitmap::OnClick(msg);
}

}  // namespace Kvpf
