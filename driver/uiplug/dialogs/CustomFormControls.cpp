/*
 * Runs the custom paper form dialog: it lists stored forms, edits one form's name, size, kind and
 * paper type, and adds, overwrites or deletes forms through the form store. The controls share no
 * pointers to each other; they meet in named settings such as CustomFormListView, AddCustomForm
 * and SaveCustomForm, and a control that changes one posts an update so the others read it again.
 * Selecting a row copies the stored form into the settings, and Save goes the other way, building
 * a record from them. Sizes are tenths of a millimetre in the settings and micrometres in the
 * store, a factor of 100. Form limits come either from the driver description or from the custom
 * page size records, and the size boxes and the limits text make that choice by the same test.
 */
#include "CustomFormControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "HotKeyEvent.h"
#include "JobIdentity.h"
#include "Margins.h"
#include "ToolTip.h"
#include "constraints/CstMessageUI.h"
#include "job/CheckStringCode.h"
#include "pal/controls.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Control ids by which one control reaches another in the same dialog with GetDlgItem. They have
// to match the ids in the dialog layout, or the lookup gives null and the step that needs the
// window is skipped.
constexpr int kFormListId = 20484;
constexpr int kNameBoxId = 20491;
constexpr int kWidthBoxId = 20464;
constexpr int kLengthBoxId = 20466;

std::u16string LayoutLibraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("Layout", libraries)) libraries.clear();
  return libraries;
}

// A string that cannot be loaded comes back empty, so callers need no error path;
// FormatScaledNumber, for one, puts its own pattern in place of an empty one.
std::u16string LoadText(IDataMgr& dataMgr, UINT id) {
  std::u16string text;
  if (!dataMgr.LoadResourceString(StringLibraries(dataMgr), id, text)) text.clear();
  return text;
}

std::string Read(IDataMgr& dataMgr, const std::string& feature) {
  return ReadSetting(dataMgr, feature);
}

void Write(IDataMgr& dataMgr, const std::string& feature, const std::string& value) {
  dataMgr.SetValue(feature, value);
}

// True means that the setting was read as a number. Callers that ignore the result set their
// variable to 0 beforehand.
bool ReadInt(IDataMgr& dataMgr, const std::string& feature, LONG& out) {
  return dataMgr.GetIntValue(feature, &out) == S_OK;
}

bool IsDeviceSheet(CCtrlBase& control) {
  return control.GetUIInfo().uiKind == kUiDevice;
}

// The Add and Share check boxes and the Delete button bind their feature
// through a handler of their own.
template <class Handler>
bool InitializeOwnHandler(CCtrlBase& control, std::unique_ptr<Handler>& handler, CForm* forms, CToolTip* toolTip) {
  // Once the control has its display info, a further call leaves the existing handler in place.
  // The control owns the handler through its unique_ptr, while the initialization below gets a
  // plain pointer, so the handler must live as long as the control uses it.
  if (control.HasDspInfo()) return true;
  handler = std::make_unique<Handler>(control.GetDataMgr().GetCstHandler(), control.GetDataMgr(), forms);
  return InitializeWithHandler(control, handler.get(), toolTip);
}

// The answer is delivered in out, which is emptied first and stays empty when the attribute is
// missing or has no values.
std::u16string FirstDefault(IDataMgr& dataMgr, const std::string& feature, std::string& out) {
  std::vector<std::string> values;
  out.clear();
  if (dataMgr.GetFeatureAttributeValues(feature, "DefaultOption", values) == S_OK && !values.empty()) out = values[0];
  return {};
}

}  // namespace

// ---------------------------------------------------------------- dialog settings

void LoadFormSettings(IDataMgr& dataMgr, const PaperFormInfo& form) {
  WriteText(dataMgr, "CustomFormName", form.Name);
  // The store keeps micrometres and the settings tenths of a millimetre: a width of 210000 becomes
  // 2100, that is 210.0 mm. Anything below a tenth of a millimetre is dropped.
  dataMgr.SetIntValue("CustomFormWidth", static_cast<LONG>(static_cast<ULONG>(form.Width) / 100));
  dataMgr.SetIntValue("CustomFormLength", static_cast<LONG>(static_cast<ULONG>(form.Length) / 100));
  const bool common = form.FormType == kFormCommon;
  Write(dataMgr, "ShareCustomForm", common ? "On" : "Off");
  Write(dataMgr, "IsSelectCommonForm", common ? "True" : "False");
  Write(dataMgr, "CustomFormListView", form.Keyword);
  WriteText(dataMgr, "CustomFormSizeInfo", form.SizedName);
  // A form just loaded equals its stored copy, so there is nothing to save until a field is
  // edited, and choosing a stored form ends the adding of a new one.
  Write(dataMgr, "SaveCustomForm", "Disable");
  Write(dataMgr, "AddCustomForm", "Off");
  static const char* const kTypes[] = {"None", "EndopeningEnvelope", "SideopeningEnvelope"};
  // The number is the index into the table, so its order must agree with the numbers
  // BuildFormRecord gives back. A number outside 0 to 2 writes an empty option instead of reading
  // past the table.
  Write(dataMgr, "PaperType_CustomForm", form.PaperType >= 0 && form.PaperType < 3 ? kTypes[form.PaperType] : "");
}

// Puts the fields to a new, unnamed form of 210.0 by 297.0 mm with no row chosen. AddCustomForm is
// left as it is, because this also runs when the Add check box clears the selection, and that must
// not switch adding off again.
void ResetToNewForm(IDataMgr& dataMgr) {
  WriteText(dataMgr, "CustomFormName", LoadText(dataMgr, 20504));
  dataMgr.SetIntValue("CustomFormWidth", 2100);
  dataMgr.SetIntValue("CustomFormLength", 2970);
  Write(dataMgr, "ShareCustomForm", GetRememberedShareDefault());
  Write(dataMgr, "CustomFormListView", "None");
  WriteText(dataMgr, "CustomFormSizeInfo", u"");
  Write(dataMgr, "SaveCustomForm", "Disable");
  Write(dataMgr, "PaperType_CustomForm", "None");
  Write(dataMgr, "IsSelectCommonForm", "False");
}

// The reverse of LoadFormSettings: 2100 in the settings becomes 210000 in the record. The keyword
// is not set here, so Save looks the form up again after storing it to learn its key.
PaperFormInfo BuildFormRecord(IDataMgr& dataMgr) {
  PaperFormInfo form;
  LONG width = 0, length = 0;
  ReadInt(dataMgr, "CustomFormWidth", width);
  ReadInt(dataMgr, "CustomFormLength", length);
  form.Width = width * 100;
  form.Length = length * 100;
  // The whole sheet, as the store keeps areas: measured from the bottom-left
  // corner, so its top edge lies at the length.
  form.ImageableArea[1] = form.Length;
  form.ImageableArea[2] = form.Width;
  form.FormType = Read(dataMgr, "ShareCustomForm") == "On" ? kFormCommon : kFormLocal;
  ReadText(dataMgr, "CustomFormName", form.Name);
  const std::string type = Read(dataMgr, "PaperType_CustomForm");
  // Any paper type other than the two envelopes, including an empty setting, is recorded as 0,
  // which LoadFormSettings turns back into None.
  form.PaperType = type == "EndopeningEnvelope" ? 1 : type == "SideopeningEnvelope" ? 2 : 0;
  return form;
}

// False stops the caller from saving. For 2970 by 2100 the message is shown and the two values are
// exchanged, so the settings hold 2100 by 2970, and the user has to press Save again to accept
// them. A square form passes, and a size that cannot be read fails without a message.
bool CheckWidthNotAboveLength(IDataMgr& dataMgr, HWND dialog) {
  LONG width = 0, length = 0;
  if (!ReadInt(dataMgr, "CustomFormWidth", width) || !ReadInt(dataMgr, "CustomFormLength", length)) return false;
  if (width <= length) return true;
  CCstMessage_87(&dataMgr, StringLibraries(dataMgr), dialog).Show();
  dataMgr.SetIntValue("CustomFormWidth", length);
  dataMgr.SetIntValue("CustomFormLength", width);
  return false;
}

// Takes what stands in the last pair of brackets: in "A4 (210 x 297 mm)" the bracket is at 3, so
// 12 characters are taken from 4 on, giving "210 x 297 mm". The final character is dropped without
// a look at it, so the text is expected to end with the closing bracket. Text without an opening
// bracket is returned whole.
std::u16string FormListSizeText(const std::u16string& sizeText) {
  const size_t open = sizeText.rfind(u'(');
  if (open == std::u16string::npos) return sizeText;
  const size_t first = open + 1;
  if (sizeText.size() <= first) return {};
  return sizeText.substr(first, sizeText.size() - 1 - first);
}

// Scales a form of w by l into a square of m pixels, with a and b as the largest width and length.
// With no maxima, 2100 by 2970 and m of 100 give a and b of 2310 and 3267 after one pass of the
// loop, and an outline of 64 by 90 pixels.
SIZE FormPreviewOutline(double w, double l, double a, double b, int m) {
  if (!(a > 0)) a = w;
  if (!(b > 0)) b = l;
  SIZE outline{0, 0};
  // Both bounds have to be positive before the loop, since multiplying zero by 1.1 would never
  // bring it above the size. The outline stays 0 by 0 in that case.
  if (!(a > 0) || !(b > 0)) return outline;
  // The bounds grow together until both are strictly larger than the form, so the outline stays
  // inside the square even for a form at or above the maximum.
  while (w >= a || l >= b) {
    a *= 1.1;
    b *= 1.1;
  }
  // One divisor serves both sides, which keeps the form's proportions.
  const double s = std::max(a, b);
  outline.cx = static_cast<LONG>(w / s * m);
  outline.cy = static_cast<LONG>(l / s * m);
  return outline;
}

// The margin divides ordinary from long paper. With a margin of 4320 and limits of 1480 and 12000,
// a length of 4320 is accepted for ordinary types and refused for Long, while 4321 is the other
// way round. Envelopes ignore the margin and need only lie within the limits.
bool IsNaviLengthAccepted(const std::string& mediaType, LONG margin, LONG minimum, LONG maximum, LONG length) {
  if (mediaType == "Envelope") return minimum <= length && length <= maximum;
  if (mediaType == "Long") return std::max(minimum, margin) < length && length <= maximum;
  return minimum <= length && length <= std::min(maximum, margin);
}

// Writes n divided by d as whole and decimal part: 2100 with 10 gives 210.0, and 827 with 100
// gives 8.27. A divisor of 0 means no decimals, and n is written as it is.
std::u16string FormatScaledNumber(IDataMgr& dataMgr, LONG n, LONG d) {
  char buffer[16];
  if (d == 0) {
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(n));
    return pal::ToUtf16(buffer);
  }
  std::u16string format = LoadText(dataMgr, 50128);
  if (format.empty()) format = u"%1.%2";
  std::u16string comma;
  if (dataMgr.GetValueW("DecimalComma", comma) != S_OK || comma.empty()) comma = u".";
  // Only the first point of the pattern is replaced, by the separator from the settings, or by a
  // point when none is set.
  if (const size_t dot = format.find(u'.'); dot != std::u16string::npos) format.replace(dot, 1, comma);
  const unsigned long u = static_cast<unsigned long>(n);
  char whole[10], part[10];
  std::snprintf(whole, sizeof whole, "%lu", u / static_cast<unsigned long>(d));
  // Hundredths are padded to two digits: 805 with 100 must read 8.05, not 8.5.
  std::snprintf(part, sizeof part, d == 100 ? "%02lu" : "%lu", u % static_cast<unsigned long>(d));
  const std::u16string inserts[] = {pal::ToUtf16(whole), pal::ToUtf16(part)};
  std::u16string out;
  // The inserts are placed in one pass over the pattern, so a percent sign inside inserted text is
  // never taken for a placeholder.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u'1' || format[i + 1] == u'2')) {
      out += inserts[format[i + 1] - u'1'];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------- form list

CListView_FormList::~CListView_FormList() {
  if (images_) ImageList_Destroy(images_);
}

// The base is given no tool tip, whatever the caller passes.
bool CListView_FormList::Initialize(CToolTip* /*toolTip*/) {
  return CListView::Initialize(nullptr);
}

LRESULT CListView_FormList::OnInitDialog(LPARAM arg) {
  HWND list = GetCtrlWindow();
  if (list) {
    // The columns inserted below show in report view only, so the style is set before them.
    SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | LVS_REPORT);
    // The mask equals the value, so the list's other extended styles keep their state.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0x21, 0x21);
    const std::u16string titles[] = {u"", LoadText(GetDataMgr(), 20487), LoadText(GetDataMgr(), 20488)};
    // The first column has no title and holds the icon; name and size follow. The text is copied
    // into a local string because the column structure wants a pointer to writable characters.
    for (int i = 0; i < 3; ++i) {
      std::u16string text = titles[i];
      LVCOLUMNW column{};
      column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.pszText = text.data();
      column.iSubItem = i;
      SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    SetColumnWidths();
  }
  UpdateState(arg);
  // Cleared only after the first filling. Until then OnItemChanged keeps the fields as the opening
  // set them when no row is selected; clearing it earlier would let the filling reset them to a
  // new form.
  flag_ = 0;
  return 1;
}

// Shares the client width 1 to 5 to 4. Each part is rounded down, so the sum never exceeds the
// client area: 305 pixels give 30, 152 and 122, together 304.
void CListView_FormList::SetColumnWidths() {
  HWND list = GetCtrlWindow();
  if (!list) return;
  RECT client{};
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, width / 10);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, width * 5 / 10);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, width * 4 / 10);
}

// Reads the forms anew but rebuilds the rows only when they differ from those shown, so an
// ordinary update leaves selection and scrolling alone. When the store cannot be read, the old
// rows stay.
LRESULT CListView_FormList::UpdateState(LPARAM /*arg*/) {
  CForm* forms = GetForms().Forms();
  std::vector<PaperFormInfo> now;
  if (!forms || !forms->GetForms(now, 3, false)) return 0;
  if (now != forms_) {
    // The new forms are stored before the rows are built, because RebuildRows reads forms_, and
    // OnItemChanged uses the row number as an index into it. Rows and forms_ must keep the same
    // order.
    forms_ = std::move(now);
    RebuildRows();
  }
  ApplyTabStop();
  return 1;
}

void CListView_FormList::RebuildRows() {
  HWND list = GetCtrlWindow();
  if (!list) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  if (forms_.empty()) return;
  // The image list is made once, at the first filling that has rows, and used again by later ones.
  if (!images_) {
    images_ = ImageList_Create(13, 13, ILC_MASK | ILC_COLOR32, 1, 0);
    const std::u16string libraries = LayoutLibraries(GetDataMgr());
    if (HMODULE module = GetDataMgr().FindResourceModule(libraries, 20503, 14, 0)) {
      HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(20503), IMAGE_ICON, 13, 13, LR_DEFAULTCOLOR));
      if (icon) {
        ImageList_AddIcon(images_, icon);
        // The image list keeps its own copy of the picture, so the loaded icon is released here.
        DestroyIcon(icon);
      }
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
  }
  int row = 0;
  for (const PaperFormInfo& form : forms_) {
    std::u16string empty;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = empty.data();
    // Only one icon is added to the image list, at index 0, so common forms show it and local
    // ones, with index 1, have no picture.
    item.iImage = form.FormType == kFormCommon ? 0 : 1;
    const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    std::u16string columns[] = {form.Name, FormListSizeText(form.SizedName)};
    for (int c = 0; c < 2; ++c) {
      LVITEMW sub{};
      sub.iSubItem = c + 1;
      sub.pszText = columns[c].data();
      SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
    ++row;
  }
  SetColumnWidths();
  // The key is kept in a local copy because selecting the row below makes OnItemChanged rewrite
  // this setting while the loop still compares with it.
  const std::string key = Read(GetDataMgr(), "CustomFormListView");
  if (!key.empty() && key != "None") {
    SetFocus(list);
    for (size_t i = 0; i < forms_.size(); ++i) {
      if (forms_[i].Keyword != key) continue;
      // The selection loads the stored form (its key and size text, and
      // whether it is common) into the fields.
      LVITEMW state{};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
  }
}

// An empty list is taken out of the Tab order. Otherwise, when no row is selected, the first one
// gets the focus mark without being selected, so the arrow keys have a place to start and no form
// is loaded into the fields.
void CListView_FormList::ApplyTabStop() {
  HWND list = GetCtrlWindow();
  if (!list) return;
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  if (forms_.empty()) {
    SetWindowLongW(list, GWL_STYLE, style & ~static_cast<LONG>(WS_TABSTOP));
    return;
  }
  SetWindowLongW(list, GWL_STYLE, style | WS_TABSTOP);
  if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
    LVITEMW state{};
    state.stateMask = state.state = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
}

LRESULT CListView_FormList::OnItemChanged(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  HWND list = GetCtrlWindow();
  // No row counts as chosen until one is found below; LoadFormSettings then writes the key of the
  // selected form over this.
  Write(data, "CustomFormListView", "None");
  const int selected =
      list ? static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
  if (list) SetFocus(list);
  // The row is checked against forms_ as well as for -1, the list's answer when nothing is
  // selected.
  if (selected >= 0 && static_cast<size_t>(selected) < forms_.size()) {
    LoadFormSettings(data, forms_[selected]);
  } else {
    // While the list is being filled at opening, no selection keeps the
    // fields the opening set.
    if (flag_) return 1;
    ResetToNewForm(data);
  }
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- name box

LRESULT CEditBox_CustomFormName::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) == EN_CHANGE) {
    // The focus test separates typing from text set by the program, which must not enable Save. As
    // the setting leaves Disable at the first key, further typing posts no more updates from here.
    if (GetFocus() == GetCtrlWindow() && Read(GetDataMgr(), "SaveCustomForm") == "Disable") {
      Write(GetDataMgr(), "SaveCustomForm", "Enable");
      PostUpdateControls(msg);
    }
  }
  return CEditBoxMBCS::OnCommand(msg);
}

// What is typed is the form's name at once: the Save button and the
// updates that follow see it.
LRESULT CEditBox_CustomFormName::OnUpdate(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  const std::u16string typed = text;
  // A maximum length of 0 or less means no limit. The box is written back only when something was
  // cut off.
  if (info->GetMaxLength() > 0) TruncateToCharLength(text, static_cast<size_t>(info->GetMaxLength()));
  if (text != typed) SetEditText(text);
  // Comparing first avoids storing the same name again at each update.
  if (text != info->GetText()) {
    info->SetText(text);
    WriteText(GetDataMgr(), "CustomFormName", text);
  }
  return 1;
}

void CEditBox_CustomFormName::ShowInputError() {
  CCstMessage_96(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog()).ShowWithParams("CustomFormName");
}

// Adds to the base test that a name may not be empty nor begin with a space or a backslash. " A4"
// is refused, while a space further on, as in "A4 wide", is no obstacle here.
bool CEditBox_CustomFormName::IsValidLength(const std::u16string& text) {
  if (!CEditBoxMBCS::IsValidLength(text) || text.empty()) return false;
  return text[0] != u' ' && text[0] != u'\\';
}

// ---------------------------------------------------------------- check boxes

bool CCheckBox_AddCustomForm::Initialize(CToolTip* toolTip) {
  return InitializeOwnHandler(*this, part_, GetForms().Forms(), toolTip);
}

LRESULT CCheckBox_AddCustomForm::OnCommand(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  IDataMgr& data = GetDataMgr();
  GetForms().Forms();
  CCstMessageCreator_AddCustomForm creator(&data, StringLibraries(data), GetDialog());
  const bool checked = IsDlgButtonChecked(GetDialog(), GetCtrlId()) == BST_CHECKED;
  // The check state is turned into an option index and then into a list index, since SelectOption
  // counts by list position. The message creator is passed along for any message the change brings
  // up.
  const bool accepted = info->SelectOption(&creator, info->GetListIndex(FindOptionIndex(checked)));
  if (accepted && Read(data, "ShareCustomForm") == "Off") SetRememberedShareDefault("Off");
  // The stored setting is asked instead of the check box, because the change may have been
  // refused.
  if (Read(data, "AddCustomForm") == "On") {
    WriteText(data, "CustomFormName", LoadText(data, 20504));
    Write(data, "CustomFormListView", "None");
    Write(data, "PaperType_CustomForm", "None");
    if (HWND list = GetDlgItem(GetDialog(), kFormListId)) {
      const int selected =
          static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      if (selected >= 0) {
        // The list answers a row without selection with a new form; the
        // new form here starts from the size and kind of the one selected.
        LONG width = 0, length = 0;
        // Read before the row is deselected: that step resets the size to 2100 by 2970. A selected
        // form of 1000 by 1480 is therefore remembered here and written back afterwards.
        const bool sized = ReadInt(data, "CustomFormWidth", width) && ReadInt(data, "CustomFormLength", length);
        const std::string share = Read(data, "ShareCustomForm");
        LVITEMW state{};
        // The mask names the selected state while the state itself stays 0, which clears the
        // selection and leaves the focus mark alone.
        state.stateMask = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&state));
        if (sized) {
          data.SetIntValue("CustomFormWidth", width);
          data.SetIntValue("CustomFormLength", length);
        }
        if (!share.empty()) Write(data, "ShareCustomForm", share);
      }
    }
  }
  PostUpdateControls(msg);
  return 1;
}

bool CCheckBox_ShareCustomForm::Initialize(CToolTip* toolTip) {
  return InitializeOwnHandler(*this, part_, GetForms().Forms(), toolTip);
}

LRESULT CCheckBox_ShareCustomForm::UpdateState(LPARAM arg) {
  // Each update of this box turns the remembered default back to On, so an Off set by the Add
  // check box lasts until the next update.
  SetRememberedShareDefault("On");
  GetForms().Forms();
  return CCheckBox::UpdateState(arg);
}

LRESULT CCheckBox_ShareCustomForm::OnCommand(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  IDataMgr& data = GetDataMgr();
  GetForms().Forms();
  CCstMessageCreator_ShareCustomForm creator(&data, StringLibraries(data), GetDialog());
  const bool checked = IsDlgButtonChecked(GetDialog(), GetCtrlId()) == BST_CHECKED;
  info->SelectOption(&creator, info->GetListIndex(FindOptionIndex(checked)));
  // Posted whether the option was accepted or refused, so that the controls are brought in line
  // with what is stored.
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- paper type

LRESULT CComboBox_PaperType_CustomForm::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  HWND box = GetCtrlWindow();
  if (!info || !box) return 1;
  const int listIndex = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
  // Choosing the option already in force is no edit and must not enable Save. The list position is
  // translated first, since it need not equal the option index.
  if (listIndex < 0 || info->GetOptionIndex(listIndex) == info->GetSelectedIndex()) return 1;
  IDataMgr& data = GetDataMgr();
  CCstMessageCreator creator(&data, StringLibraries(data), GetDialog());
  // Save is enabled only for a change that was accepted and made by the user in this box, which
  // the focus test shows.
  if (info->SelectOption(&creator, listIndex) && Read(data, "SaveCustomForm") == "Disable" && GetFocus() == box)
    Write(data, "SaveCustomForm", "Enable");
  PostUpdateControls(msg);
  OnStateChanged();
  return 1;
}

// ---------------------------------------------------------------- Save and Delete

void CButton_SaveCustomForm::RefreshWindows() {
  IDataMgr& data = GetDataMgr();
  // With neither a new form being added nor a stored one chosen there is nothing to save, so the
  // button and its title stay visible but greyed. In the other cases the base decides.
  if (Read(data, "AddCustomForm") == "Off" && Read(data, "CustomFormListView") == "None") {
    for (HWND window : {GetCtrlWindow(), GetTitleWindow()}) {
      if (!window) continue;
      ShowWindow(window, SW_SHOW);
      EnableWindow(window, FALSE);
    }
    return;
  }
  CButton::RefreshWindows();
}

// True means the form is too small for its margins, the message has been shown and the caller must
// not save. PostScript and the device sheet have no such test.
bool CButton_SaveCustomForm::CheckFormAgainstMargins(const PaperFormInfo& record) {
  IDataMgr& data = GetDataMgr();
  if (Read(data, "PDLKind") == "PS" || IsDeviceSheet(*this)) return false;
  CMargins margins(data);
  RECT found{};
  bool matched = false;
  for (int n = 1; n <= 6 && !matched; ++n) {
    const std::string paper = margins.GetEntryPaperSize(n);
    if (paper.empty() || paper == "NotDefined") continue;
    std::u16string name;
    if (!data.GetOptionDisplayName("PaperSize", paper, name)) continue;
    // Display names carry the size in brackets, while the form's name does not: "A4 (210 x 297
    // mm)" has its bracket at 3 and is cut from 2 on, the space included, leaving "A4".
    if (const size_t open = name.rfind(u'('); open != std::u16string::npos) name.erase(open == 0 ? 0 : open - 1);
    if (name == record.Name) matched = margins.GetEntry(n, found);
  }
  // Entry 7 serves forms whose name matches none of the first six. Without it too there is nothing
  // to compare with, and the form passes.
  if (!matched && !margins.GetEntry(7, found)) return false;
  const LONG w = record.Width / 100;
  const LONG l = record.Length / 100;
  int box = 0;
  // Something must be left between the margins: with 42 on either side a width of 84 is refused
  // and 85 passes. The width is tested first, so when both sides are too small the focus goes to
  // the width box.
  if (w <= found.left + found.right) {
    box = kWidthBoxId;
  } else if (l <= found.top + found.bottom) {
    box = kLengthBoxId;
  } else {
    return false;
  }
  CCstMessage_51(&data, StringLibraries(data), GetDialog()).Show();
  if (HWND window = GetDlgItem(GetDialog(), box)) SetFocus(window);
  return true;
}

// Handles a name that is already taken. For a form that may be changed the user is asked, and only
// after Yes are the margins checked and the stored form replaced. For any other form a message is
// shown and the focus goes to the name box, so that another name can be typed. The result tells
// whether the form was stored.
bool CButton_SaveCustomForm::ConfirmOverwrite(const PaperFormInfo& record) {
  IDataMgr& data = GetDataMgr();
  CForm* forms = GetForms().Forms();
  if (!forms) return false;
  if (forms->IsModifiable(record, forms->TryDBAccess())) {
    const int answer =
        CCstMessage_97(&data, StringLibraries(data), GetDialog()).ShowWithParams(4075, 4076, record.Name);
    if (answer != IDYES || CheckFormAgainstMargins(record)) return false;
    return forms->SetForm(record);
  }
  CCstMessage_98(&data, StringLibraries(data), GetDialog()).ShowWithParams(record.Name);
  if (HWND name = GetDlgItem(GetDialog(), kNameBoxId)) SetFocus(name);
  return false;
}

LRESULT CButton_SaveCustomForm::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 1;
  IDataMgr& data = GetDataMgr();
  CForm* forms = GetForms().Forms();
  // A size that was just turned round ends this click; the posted update shows the exchanged
  // values, and the next click saves them.
  if (!forms || !CheckWidthNotAboveLength(data, GetDialog())) {
    PostUpdateControls(msg);
    return 1;
  }
  PaperFormInfo record = BuildFormRecord(data);
  const std::string add = Read(data, "AddCustomForm");
  DWORD flags = 0;
  bool saved = false;
  if (forms->IsKnownFormName(record.Name, record.FormType, &flags)) {
    // The flags of the form already stored are carried into the record, so that overwriting does
    // not lose them.
    record.SpoolerFlags = flags;
    saved = ConfirmOverwrite(record);
  } else {
    saved = forms->AddForm(record);
  }
  if (saved) {
    PaperFormInfo stored;
    // The record built from the settings has no key. Reading the form back gives the stored one,
    // which the list needs to select its row.
    if (forms->FindByName(record.Name, record.FormType, stored)) record = stored;
    std::vector<std::string> options;
    data.GetOptionKeywords("PaperSize", options, 0);
    if (add == "On") Write(data, "AddCustomForm", "Off");
    // Written before the update is posted: the list then finds its forms changed, rebuilds its
    // rows and selects the one with this key.
    Write(data, "CustomFormListView", record.Keyword.empty() ? "None" : record.Keyword);
    Write(data, "SaveCustomForm", "Disable");
  }
  PostUpdateControls(msg);
  return 1;
}

bool CButton_DeleteCustomForm::Initialize(CToolTip* toolTip) {
  return InitializeOwnHandler(*this, part_, GetForms().Forms(), toolTip);
}

LRESULT CButton_DeleteCustomForm::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 1;
  IDataMgr& data = GetDataMgr();
  CForm* forms = GetForms().Forms();
  const std::string key = Read(data, "CustomFormListView");
  PaperFormInfo record;
  // A key the store does not know names nothing to delete.
  if (!forms || key.empty() || key == "None" || !forms->FindByKeyword(key, record)) return 1;
  // The question comes before any change, so every answer except Yes leaves form and settings as
  // they were.
  if (CCstMessage_97(&data, StringLibraries(data), GetDialog()).ShowWithParams(4083, 4084, record.Name) != IDYES)
    return 1;
  std::string feature;
  if (data.GetLayoutFeature(GetName(), feature) && !feature.empty()) {
    CCstMessageCreator creator(&data, StringLibraries(data), GetDialog());
    data.ChangeOption(feature, std::string(), part_.get(), &creator);
  }
  forms->DeleteForm(record);
  // Takes the deleted form's key out of the settings, so that neither the list nor a further
  // Delete looks for it.
  ResetToNewForm(data);
  std::vector<PaperFormInfo> left;
  // With the last form gone the focus moves on to the next control, so it does not stay on a
  // button that has nothing more to delete.
  if (forms->GetForms(left, 3, false) && left.empty()) SetFocus(GetNextDlgTabItem(GetDialog(), GetCtrlWindow(), FALSE));
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- OK and Cancel

bool CButton_CustomFormOK::Initialize(CToolTip* toolTip) {
  // The device sheet shows no OK button. The base is still initialized first, then the button is
  // hidden, and false is returned to the caller.
  if (IsDeviceSheet(*this)) {
    CButton::Initialize(toolTip);
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return CButton::Initialize(toolTip);
}

std::u16string CButton_CustomFormCancel::GetDisplayText() {
  if (!IsDeviceSheet(*this)) return CButton::GetDisplayText();
  // On the device sheet the button has another caption, loaded once and kept in text_.
  if (text_.empty()) text_ = LoadText(GetDataMgr(), 4008);
  return text_;
}

// ---------------------------------------------------------------- size boxes

bool UsesCustomPageParams(IDataMgr& dataMgr) {
  // True for PostScript with a description version below 1.2. Version 1.1 leaves a difference of
  // 0.1 and counts as older, while 1.2 leaves 0; the small tolerance keeps rounding of the parsed
  // number from mattering. A missing version counts as older too.
  if (Read(dataMgr, "PDLKind") != "PS") return false;
  std::string version;
  if (dataMgr.GetGlobalAttributeString("*DXDSpecVersion:", version) != S_OK) return true;
  return 1.2 - std::strtod(version.c_str(), nullptr) >= 0.0005;
}

// Reads the limits of one side, row 0 for the width and row 1 for the length, out of packed
// records of three numbers. Row 1 therefore needs at least 24 bytes. On failure the two results
// are not touched.
bool LoadCustomPageLimits(IDataMgr& dataMgr, int row, LONG& minimum, LONG& maximum) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (row < 0 || row > 1 ||
      dataMgr.GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type, &data, &size) != S_OK ||
      !data || size < static_cast<DWORD>((row + 1) * 3 * sizeof(LONG)))
    return false;
  // Each record: order, minimum, maximum, in micrometres.
  LONG record[3];
  // Copied instead of cast, because the bytes need not be aligned for whole numbers.
  std::memcpy(record, data + row * 3 * sizeof(LONG), sizeof record);
  if (record[1] < 0 || record[2] < record[1]) return false;
  // The minimum is rounded up and the maximum down, so the limits in tenths of a millimetre never
  // reach beyond those in micrometres: 76250 becomes 763, and 431850 becomes 4318.
  minimum = record[1] / 100 + (record[1] % 100 ? 1 : 0);
  maximum = record[2] / 100;
  return true;
}

bool CSpinEditBox_Decimal_CustomForm::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  part_ =
      std::make_unique<CCstHandler_Decimal_CustomForm>(GetDataMgr().GetCstHandler(), GetForms().Forms(), GetDataMgr());
  navi_ = Read(GetDataMgr(), "IsOpenNaviDialog") == "True";
  if (!InitializeWithHandler(*this, part_.get(), toolTip)) return false;
  if (!UsesCustomPageParams(GetDataMgr())) return true;
  // The width box takes the width record, the length box the height's.
  const int row = GetFeature() == "CustomFormLength" ? 1 : 0;
  ownLimits_ = LoadCustomPageLimits(GetDataMgr(), row, ownMinimum_, ownMaximum_);
  if (ownLimits_) return true;
  // No limits to hold a size to: the box and its arrows are not offered.
  SetDisplayState(kDspHidden, nullptr);
  if (HWND arrows = GetArrows()) {
    ShowWindow(arrows, SW_HIDE);
    EnableWindow(arrows, FALSE);
  }
  return false;
}

// Once read from the page size records, these limits replace those of the description for both the
// check and the arrows' range, here and in GetMaximum.
int CSpinEditBox_Decimal_CustomForm::GetMinimum() {
  return ownLimits_ ? static_cast<int>(ownMinimum_) : CSpinEditBox_Decimal::GetMinimum();
}

int CSpinEditBox_Decimal_CustomForm::GetMaximum() {
  return ownLimits_ ? static_cast<int>(ownMaximum_) : CSpinEditBox_Decimal::GetMaximum();
}

// The limits are widened to include the value, so rounding does not pull it into the range: 5000
// with limits of 763 and 4318 is rounded between 763 and 5000. A size out of range can thus still
// be noticed and reported when the box is left.
int CSpinEditBox_Decimal_CustomForm::RoundValue(int value, int maximum, int minimum, int scale, int places) {
  return CSpinEditBox_Decimal::RoundValue(value, std::max({value, maximum, minimum}), std::min({value, maximum, minimum}),
                                          scale, places);
}

bool CSpinEditBox_Decimal_CustomForm::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  std::u16string text = GetEditText();
  if (!IsInvalidText(text) || Read(GetDataMgr(), "DisplayOversizedPaper") != "On")
    return CSpinEditBox_Decimal::Validate();
  // Oversized paper shown: the value last taken from the box stands, and
  // the box shows it (leaving the box later finds nothing to refuse).
  info->SetCurrentValue(std::clamp(ToStored(displayValue_), GetMinimum(), std::max(GetMinimum(), GetMaximum())));
  info->SaveValue();
  ShowValue(info->GetCurrentValue());
  return true;
}

// A hot key goes straight to the base check, without the exception for oversized paper.
bool CSpinEditBox_Decimal_CustomForm::ValidateForHotKey() { return CSpinEditBox_Decimal::Validate(); }

LRESULT CSpinEditBox_Decimal_CustomForm::EditWindowProc(CMsgInfo& msg) {
  if (CHotKeyEvent_DeleteAction(msg, GetDataMgr(), *this, GetCtrlWindow(), GetDialog()).OnKey()) return 0;
  return CSpinEditBox_Decimal::EditWindowProc(msg);
}

std::u16string CSpinEditBox_Decimal_CustomForm::GetBoxText() {
  std::u16string text = GetEditText();
  if (text.size() > 255) text.resize(255);
  return text;
}

// A minus is accepted in the first place only, so "-12" gets through to parsing and "1-2" does
// not. Each character of the separator setting is allowed; when that cannot be read, only digits
// are.
bool CSpinEditBox_Decimal_CustomForm::ParseBoxText(const std::u16string& text, int& value) {
  if (text.empty() || text == u"-") return false;
  std::u16string separator;
  if (GetDataMgr().GetValueW("DecimalComma", separator) != S_OK) separator.clear();
  for (size_t i = text[0] == u'-' ? 1 : 0; i < text.size(); ++i)
    if ((text[i] < u'0' || text[i] > u'9') && separator.find(text[i]) == std::u16string::npos) return false;
  return ParseDecimalText(text, value, GetScale(), GetDecimalPlaces(), separator, false);
}

bool CSpinEditBox_Decimal_CustomForm::IsNaviLengthAccepted() {
  IDataMgr& data = GetDataMgr();
  CDspInfo* info = GetDspInfo();
  int shown = 0;
  if (!info || !ParseBoxText(GetBoxText(), shown)) return false;
  LONG margin = 0;
  if (!ReadInt(data, "NaviMediaTypeCustomLengthMargin", margin)) margin = 0;
  // The namespace is needed, because inside this member the bare name would find the member
  // itself. The shown number is converted to the stored unit, in which the limits are given.
  return Kvpf::IsNaviLengthAccepted(Read(data, "NaviMediaType"), margin, info->GetMinValue(), info->GetMaxValue(),
                                    ToStored(shown));
}

void CSpinEditBox_Decimal_CustomForm::UpdateNaviLengthFlag() {
  // The flag states the opposite of the test, so an empty or unreadable box is marked invalid.
  GetDataMgr().SetValue("IsNaviCustomLengthInvalid", IsNaviLengthAccepted() ? "False" : "True");
}

LRESULT CSpinEditBox_Decimal_CustomForm::UpdateState(LPARAM arg) {
  GetForms().Forms();
  // While the user is typing, the base update must not run, since it could replace a half-typed
  // number with the stored one. The text is only noted.
  if (GetFocus() == GetCtrlWindow() && IsBoxTextEdited()) {
    text_ = GetBoxText();
    return 1;
  }
  text_ = GetBoxText();
  const LRESULT result = CSpinEditBox_Decimal::UpdateState(arg);
  text_ = GetBoxText();
  return result;
}

bool CSpinEditBox_Decimal_CustomForm::OnSizeTextChange(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  const bool focused = GetFocus() == GetCtrlWindow();
  // For the length box of the navigation dialog every edit refreshes the validity flag and posts
  // an update, even without focus. Other boxes react only to typing, and post only when Save turns
  // from disabled to enabled.
  if (navi_ && GetCtrlId() == kLengthBoxId) {
    if (!IsBoxTextEdited()) return false;
    UpdateNaviLengthFlag();
    if (focused && Read(data, "SaveCustomForm") == "Disable") Write(data, "SaveCustomForm", "Enable");
    PostUpdateControls(msg);
    return true;
  }
  if (!IsBoxTextEdited() || !focused) return false;
  if (Read(data, "SaveCustomForm") == "Disable") {
    Write(data, "SaveCustomForm", "Enable");
    PostUpdateControls(msg);
  }
  return true;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) == EN_CHANGE) return OnSizeTextChange(msg) ? 1 : 0;
  return CSpinEditBox_Decimal::OnCommand(msg);
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnDeltaPos(CMsgInfo& msg) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(msg.lParam);
  CDspInfo* info = GetDspInfo();
  // The arrows work only while the focus is in one of this control's windows.
  if (!updown || !info || !IsCtrlWindow(GetFocus())) return 0;
  // Also kept as the value last taken from the box, which Validate falls back on when oversized
  // paper is shown.
  displayValue_ = GetSpinValue(*updown);
  info->SetCurrentValue(ToStored(displayValue_));
  ShowValue(info->GetCurrentValue());
  return 1;
}

// Unlike ParseBoxText it admits a minus only when the minimum lies below zero. The kept value
// changes only when the whole text has been read as a number, so a failed attempt leaves the
// earlier one.
bool CSpinEditBox_Decimal_CustomForm::ParseAndKeepValue(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  std::u16string separator;
  if (GetDataMgr().GetValueW("DecimalComma", separator) != S_OK) separator.clear();
  const bool signAllowed = info && info->GetMinValue() < 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') continue;
    if (separator.find(text[i]) != std::u16string::npos) continue;
    if (text[i] == u'-' && signAllowed) continue;
    return false;
  }
  int value = 0;
  if (!ParseDecimalText(text, value, GetScale(), GetDecimalPlaces(), separator, false)) return false;
  displayValue_ = value;
  return true;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnKillFocus(CMsgInfo& msg) {
  // Set while a box shows its message: the focus the message box takes
  // starts no second check.
  static bool showing = false;
  if (showing) return 1;
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  // The text as typed is kept apart, because the box is overwritten with the stored value further
  // down while the message still has to quote the entry.
  const std::u16string typed = GetEditText();
  std::u16string checked = typed;
  if (!IsInvalidText(checked)) return CSpinEditBox_Decimal::OnKillFocus(msg);
  if (!ShouldValidate(&msg)) return 1;
  // The stored value comes back first.
  std::u16string stored;
  FormatValue(ToDisplay(info->GetCurrentValue()), stored);
  SetWindowTextW(GetCtrlWindow(), stored.c_str());
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  if (!typed.empty() && ParseAndKeepValue(typed)) {
    const int value = displayValue_;
    // With limits of 900 and 4318, an entry of 5000 is replaced by 4318 and one of 100 by 900.
    if (value < minimum || value > maximum) {
      // A number outside the range: the nearest limit is taken, with the
      // message.
      std::u16string limitText;
      FormatValue(value < minimum ? minimum : maximum, limitText);
      showing = true;
      CCstMessage_86(&GetDataMgr(), MessageLibraries(), GetDialog())
          .ShowWithParams(info->GetFeature(), typed, limitText);
      showing = false;
      SetWindowTextW(GetCtrlWindow(), limitText.c_str());
      SetFocus(GetCtrlWindow());
      Write(GetDataMgr(), "SaveCustomForm", "Enable");
      // The box now holds the limit, so the base handler takes that as if it had been typed.
      return CSpinEditBox_Decimal::OnKillFocus(msg);
    }
    // A number in the range that the box still refuses: the range, and the
    // stored value taken again.
    showing = true;
    ShowInputError();
    showing = false;
    SetFocus(GetCtrlWindow());
    return CSpinEditBox_Decimal::OnKillFocus(msg);
  }
  // No number: the stored value stays, with the range.
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  showing = true;
  ShowInputError();
  showing = false;
  SetFocus(GetCtrlWindow());
  // The base handler is not called here, unlike above, since no new value has to be taken from the
  // box.
  return 1;
}

// ---------------------------------------------------------------- texts

LRESULT CStaticText_FormSizeInfo::UpdateState(LPARAM /*arg*/) {
  std::u16string text;
  if (!ReadText(GetDataMgr(), "CustomFormSizeInfo", text)) text.clear();
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, text.c_str());
  RefreshWindows();
  return 1;
}

// Takes tenths of a millimetre and returns the number as text, with the unit's name in unitName.
// Unit 1 is inches with two decimals, 2 is whole points, and any other is millimetres with one
// decimal.
std::u16string FormatLengthInUnit(IDataMgr& dataMgr, int unit, LONG v, std::u16string& unitName) {
  unitName = LoadText(dataMgr, unit == 1 ? 20506 : unit == 2 ? 35235 : 13093);
  if (unit == 1) {
    // Works in thousandths of an inch and rounds to hundredths: 2100 gives 8267, plus 5 and
    // divided by 10 makes 827, shown as 8.27. The sign is put back afterwards, so negative values
    // round the same way.
    const LONG inch = (std::labs(v) * 1000 / 254 + 5) / 10;
    return FormatScaledNumber(dataMgr, v < 0 ? -inch : inch, 100);
  }
  if (unit == 2) return FormatScaledNumber(dataMgr, TenthMmToPoints(v), 0);
  return FormatScaledNumber(dataMgr, v, 10);
}

std::u16string CStaticText_FormInfo::BuildFormInfoText(int unit) {
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  std::u16string inserts[6];
  // The four limits fill places 1, 2, 4 and 5 of the text, skipping place 3, which like place 6
  // takes the unit's name. The order is smallest and largest width, then smallest and largest
  // length.
  for (int i = 0; i < 4; ++i) inserts[i < 2 ? i : i + 1] = FormatLengthInUnit(data, unit, limits_[i], name);
  inserts[2] = inserts[5] = name;
  const std::u16string format = LoadText(data, 20505);
  std::u16string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] >= u'1' && format[i + 1] <= u'6') {
      out += inserts[format[i + 1] - u'1'];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

bool CStaticText_FormInfo::LoadLimitsFromCustomPageParams() {
  return LoadCustomPageLimits(GetDataMgr(), 0, limits_[0], limits_[1]) &&
         LoadCustomPageLimits(GetDataMgr(), 1, limits_[2], limits_[3]);
}

bool CStaticText_FormInfo::LoadLimitsFromDescription() {
  const char* const keys[][2] = {{"CustomFormWidth", "*MinValue:"},
                                 {"CustomFormWidth", "*MaxValue:"},
                                 {"CustomFormLength", "*MinValue:"},
                                 {"CustomFormLength", "*MaxValue:"}};
  // All four limits are needed; one missing value fails the whole load, and the control then shows
  // no limits text.
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> values;
    if (GetDataMgr().GetFeatureAttributeValues(keys[i][0], keys[i][1], values) != S_OK || values.empty())
      return false;
    limits_[i] = std::strtol(values[0].c_str(), nullptr, 10);
  }
  return true;
}

bool CStaticText_FormInfo::LoadFormSizeLimits() {
  return UsesCustomPageParams(GetDataMgr()) ? LoadLimitsFromCustomPageParams() : LoadLimitsFromDescription();
}

LRESULT CStaticText_FormInfo::OnInitDialog(LPARAM /*arg*/) {
  loaded_ = LoadFormSizeLimits();
  if (!loaded_) return 0;
  // The unit of the description's default; the first update turns to the
  // current one.
  std::string unit;
  FirstDefault(GetDataMgr(), "Units", unit);
  if (unit.empty()) return 0;
  // Only inches are told apart at this point. A default of points starts as millimetres and is put
  // right by the first update.
  unit_ = unit == "Inches" ? 1 : 0;
  text_ = BuildFormInfoText(unit_);
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, text_.c_str());
  return 1;
}

LRESULT CStaticText_FormInfo::UpdateState(LPARAM /*arg*/) {
  if (!loaded_) return 1;
  const std::string units = Read(GetDataMgr(), "Units");
  const int unit = units == "Inches" ? 1 : units == "Point" ? 2 : 0;
  // The limits do not change after opening, so the text is rebuilt only when the unit does.
  if (unit != unit_) {
    unit_ = unit;
    text_ = BuildFormInfoText(unit);
  }
  if (HWND window = GetCtrlWindow()) SetWindowTextW(window, text_.c_str());
  RefreshWindows();
  return 1;
}

// ---------------------------------------------------------------- preview

CBitmapCtrl_CustomFormPreview::~CBitmapCtrl_CustomFormPreview() = default;

LRESULT CBitmapCtrl_CustomFormPreview::OnInitDialog(LPARAM arg) {
  IDataMgr& data = GetDataMgr();
  // A maximum that is missing counts as 0, and FormPreviewOutline then measures against the form's
  // own size.
  auto maximum = [&](const char* feature) {
    std::vector<std::string> values;
    if (data.GetFeatureAttributeValues(feature, "*MaxValue:", values) != S_OK || values.empty()) return 0.0;
    return std::strtod(values[0].c_str(), nullptr);
  };
  maxWidth_ = maximum("CustomFormWidth");
  maxLength_ = maximum("CustomFormLength");
  // The window has to be subclassed for its paint messages to reach OnPaint.
  SubclassWindow();
  return UpdateState(arg);
}

LRESULT CBitmapCtrl_CustomFormPreview::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  SubclassWindow();
  RefreshWindows();
  if (HWND window = GetCtrlWindow()) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

LRESULT CBitmapCtrl_CustomFormPreview::OnPaint(CMsgInfo& /*msg*/) {
  HWND window = GetCtrlWindow();
  if (!window) return 0;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc) DrawFormPreview(dc);
  // Called even when no device context was obtained, as each BeginPaint needs its EndPaint.
  EndPaint(window, &paint);
  return 0;
}

void CBitmapCtrl_CustomFormPreview::DrawFormPreview(HDC dc) {
  HWND window = GetCtrlWindow();
  RECT client{};
  GetClientRect(window, &client);
  // The dialog is asked for the brush it uses behind static controls, so the preview blends in.
  // That brush is not created here and so is not deleted; white stands in when there is none.
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetDialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  FillRect(dc, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LONG w = 0, l = 0;
  ReadInt(GetDataMgr(), "CustomFormWidth", w);
  ReadInt(GetDataMgr(), "CustomFormLength", l);
  // The longer client side sets the scale. Settings that cannot be read leave w and l at 0, and
  // the outline is then empty.
  const int m = std::max(client.right - client.left, client.bottom - client.top);
  const SIZE outline = FormPreviewOutline(w, l, maxWidth_, maxLength_, m);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The empty brush leaves the background just painted visible inside the outline.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, outline.cx, outline.cy);
  // The former brush and pen go back before the pen is deleted, because a pen still selected into
  // a device context must not be deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace Kvpf
