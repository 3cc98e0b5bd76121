/*
 * Connects the controls of the layout and watermark pages to their settings, mostly by overriding
 * single steps of the general control classes. Display infos alter which options are listed, named
 * or saved, while the buttons open a common dialog, store its result and then post an update so
 * that the other controls follow. Watermark settings are read and written by name through the data
 * manager, which is the state these controls share. Several overrides depend on their place before
 * or after the base class call, since that call can change the selection or the settings they look
 * at.
 */
#include "LayoutWatermarkControls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "CtrlSupport.h"
#include "FileDlg.h"
#include "FormControls.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessageUI.h"
#include "fontsub/FontSubstitute.h"
#include "pal/commdlg.h"
#include "pal/files.h"
#include "pal/user.h"

namespace Kvpf {

// ---------------------------------------------------------------- page layout

bool CDspInfo_PageLayout::LoadOptions(std::vector<Option>& out) {
  if (!CDspInfo_Select::LoadOptions(out)) return false;
  // With "Booklet" gone from the options, LoadValue finds no match for a stored "Booklet" and
  // selects entry 0.
  std::erase_if(out, [](const Option& o) { return o.keyword == "Booklet"; });
  return true;
}

bool CDspInfo_PageLayout::LoadValue() {
  // An unreadable value matches no option: the first one shows.
  const int found = FindOptionByKeyword(SettingValue(dataMgr_, feature_.c_str()));
  const int index = found < 0 ? 0 : found;
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

// True means the setting holds what it should after a save. While "BookletLayout" is "On" the
// result is true even if "Booklet" was already stored; otherwise an unchanged or invalid selection
// gives false and writes nothing.
bool CDspInfo_PageLayout::SaveValue() {
  const std::string current = SettingValue(dataMgr_, feature_.c_str());
  if (SettingValue(dataMgr_, "BookletLayout") == "On") {
    if (current != "Booklet") dataMgr_.SetValue(feature_, "Booklet");
    return true;
  }
  if (!IsValidIndex(selected_)) return false;
  const std::string& shown = options_[static_cast<size_t>(selected_)].keyword;
  if (shown == current) return false;
  dataMgr_.SetValue(feature_, shown);
  return true;
}

bool CRadioButtons_PageLayout::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  // The display info is set before the base class initializes, so the group starts out with the
  // list that lacks the booklet.
  SetDspInfo(new (std::nothrow) CDspInfo_PageLayout(GetDataMgr(), nullptr));
  return CRadioButtons::Initialize(toolTip);
}

// ---------------------------------------------------------------- image order

const std::u16string& CDspInfo_ImageOrder::GetOptionDisplayName(int index) const {
  if (SettingValue(dataMgr_, "MultipleUp") == "2Up") {
    const std::string& keyword = GetOptionKeyword(index);
    if (keyword == "Regular_Horz") return regular_;
    if (keyword == "Converse_Horz") return converse_;
  }
  return CDspInfo_Select::GetOptionDisplayName(index);
}

bool InitializeImageOrder(CCtrlBase& control) {
  if (control.HasDspInfo()) return true;
  IDataMgr& data = control.GetDataMgr();
  control.SetDspInfo(new (std::nothrow) CDspInfo_ImageOrder(data, LoadWatermarkString(data, kImageOrderRegular2Up),
                                                             LoadWatermarkString(data, kImageOrderConverse2Up)));
  // A control whose feature the model lacks is hidden, and its caller then skips the base class
  // initialization.
  if (!control.IsFeatureInModel()) {
    control.SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

bool CComboBox_ImageOrder::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool ready = InitializeImageOrder(*this);
  return ready && CComboBox::Initialize(toolTip);
}

bool CIconicComboBox_ImageOrder::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool ready = InitializeImageOrder(*this);
  return ready && CIconicComboBox::Initialize(toolTip);
}

// ---------------------------------------------------------------- buttons

LRESULT CButton_OpenBookletFinishing::OnCommand(CMsgInfo& msg) {
  // The base class call comes first, so the constraint level read below is the one in force after
  // the command.
  const LRESULT result = CButton::OnCommand(msg);
  ICstHandler* handler = GetDataMgr().GetCstHandler();
  if (handler && handler->GetFeatureConstraintLevel(GetFeature()) == kCstDimout) {
    // A disabled window that keeps the focus would leave the keyboard without a target; TRUE asks
    // for the previous tab stop.
    if (HWND previous = GetNextDlgTabItem(GetDialog(), GetCtrlWindow(), TRUE)) SetFocus(previous);
  }
  return result;
}

// Kinds other than "PS" and "PCL" take the general path of the base class. For those two the
// watermark number is handled separately afterwards.
void CButton_DefaultLayoutWatermark::RestoreDefaults() {
  const std::string pdl = SettingValue(GetDataMgr(), "PDLKind");
  if (pdl != "PS" && pdl != "PCL") {
    CButton::RestoreDefaults();
    return;
  }
  RestoreDefaultsFuncID1646();
  std::vector<std::string> defaults;
  if (GetDataMgr().GetFeatureAttributeValues("wmID", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  // The numbers are compared as values, not as text, and the default is written only when it
  // differs from the current one.
  if (std::atol(defaults.front().c_str()) != CurrentWatermarkId(&GetDataMgr()))
    GetDataMgr().SetValue("wmID", defaults.front());
}

// ---------------------------------------------------------------- summary

std::u16string CEditBox_WatermarkSummary::ShownName() {
  IDataMgr& data = GetDataMgr();
  std::u16string name = CurrentWatermarkName(&data);
  const LONG id = CurrentWatermarkId(&data);
  if (CWaterMarkList* list = CWaterMarkList::GetInstance(&data); list && list->IsPredefinedId(id)) {
    std::u16string predefined = list->GetPredefinedName(&data, id);
    if (!predefined.empty()) name = std::move(predefined);
  }
  return name;
}

std::u16string CEditBox_WatermarkSummary::SummaryText() {
  const std::u16string name = ShownName();
  return name.empty() ? NoWatermarkText(GetDataMgr()) : name;
}

LRESULT CEditBox_WatermarkSummary::UpdateState(LPARAM arg) {
  const LRESULT result = CEditBox_Summary::UpdateState(arg);
  const std::u16string name = ShownName();
  const std::u16string text = name.empty() ? NoWatermarkText(GetDataMgr()) : name;
  // A watermark is printed, a predefined one by its id alone included.
  if (!name.empty()) {
    std::string emphasis;
    // The emphasis is written only when it can be read and is not "None" yet, so a model without
    // the setting is left alone and repeated updates do not write again.
    if (GetDataMgr().GetValue("UniversalEmphasisPrint", emphasis) == S_OK && emphasis != "None")
      GetDataMgr().SetValue("UniversalEmphasisPrint", "None");
  }
  if (HWND box = GetCtrlWindow()) {
    WCHAR shown[256] = {};
    GetWindowTextW(box, shown, 255);
    // Setting the text only when it differs spares the box a needless repaint at each state
    // update.
    if (text != shown) SetWindowTextW(box, text.c_str());
  }
  return result;
}

// An empty name means no menu. When the layout has no such button, or the dialog has no window for
// it, the menu stays available.
void CEditBox_WatermarkSummary::GetMenuName(std::string& out) {
  out = "MN_SelectWatermark";
  const int id = GetLayoutItemId(GetDataMgr(), "BTN_T006_Watermark", "Resource");
  if (id == 0) return;
  HWND button = GetDlgItem(GetDialog(), id);
  if (button && !IsWindowEnabled(button)) out.clear();
}

// ---------------------------------------------------------------- edit dialog

namespace {

// String resource numbers, loaded through LoadWatermarkString.
constexpr UINT kNewWatermarkTextString = 21091;
constexpr UINT kDefaultFontString = 20540;
constexpr UINT kBitmapFilterName = 41137;
constexpr UINT kBitmapFilter = 41138;
constexpr UINT kBitmapFolder = 41140;

}  // namespace

bool CEditBox_WmName::IsValidLength(const std::u16string& text) {
  if (!CEditBoxMBCS::IsValidLength(text)) return false;
  // Blanks are the space, the tab and the ideographic space U+3000. An empty text passes here as
  // long as the base class accepts its length.
  return text.empty() || text.find_first_not_of(u" \t\u3000") != std::u16string::npos;
}

// An unchanged text ends early, so notifications that bring nothing new neither save nor post. The
// update is posted only if the save reports a change, while the undo buffer is emptied for each
// new text.
LRESULT CEditBox_WmName::OnUpdate(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::u16string text = GetEditText();
  if (text == info->GetText()) return 1;
  info->SetText(text);
  if (info->SaveValue()) PostUpdateControls(msg);
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

void CEditBox_WmName::ShowInputError() {
  CCstMessage_96(&GetDataMgr(), MessageLibraries(), GetDialog()).ShowWithParams(GetFeature());
}

LRESULT CRadioButtons_WmPosition::OnCommand(CMsgInfo& msg) {
  const std::vector<Button>& buttons = GetButtons();
  int checked = -1;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (IsDlgButtonChecked(GetDialog(), buttons[i].id) == BST_CHECKED) {
      checked = static_cast<int>(i);
      break;
    }
  CDspInfo* info = GetDspInfo();
  // This has to run before the base class handles the click, while the display info still holds
  // the old selection; afterwards the two would agree and the offsets would stay. Clicking the
  // button already selected keeps them.
  if (checked >= 0 && info && checked != info->GetListIndex(info->GetSelectedIndex())) {
    GetDataMgr().SetIntValue("wmHorizontal", 0);
    GetDataMgr().SetIntValue("wmVertical", 0);
  }
  return CRadioButtons::OnCommand(msg);
}

bool CButton_OpenStampColor::ShowColorDialog() {
  LONG colour = 0;
  if (GetDataMgr().GetIntValue("wmColor", &colour) != S_OK) colour = 0;
  COLORREF custom[16];
  // The dialog needs room for 16 custom colours. The current colour goes in the first and white in
  // the rest; the array is local, so custom colours made in the dialog are dropped.
  std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
  custom[0] = static_cast<COLORREF>(colour);
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetDialog();
  choose.rgbResult = static_cast<COLORREF>(colour);
  choose.lpCustColors = custom;
  // CC_RGBINIT makes the dialog start from rgbResult.
  choose.Flags = CC_RGBINIT;
  if (ChooseColorW(&choose) != 1) return false;
  GetDataMgr().SetIntValue("wmColor", static_cast<LONG>(choose.rgbResult));
  return true;
}

std::u16string CButton_OpenStampColor::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_OpenStampColor::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return CButton::OnCommand(msg);
  // The result is not looked at: the update is posted after a cancel too.
  ShowColorDialog();
  PostUpdateControls(msg);
  return 1;
}

LOGFONTW CButton_OpenStampFont::LoadLogFont() {
  IDataMgr& data = GetDataMgr();
  LOGFONTW font;
  std::memset(&font, 0, sizeof font);
  DWORD size = sizeof font;
  // A failed read may have left part of the structure filled, so it is zeroed again.
  if (data.GetFeatureValue("wmLogfont", &font, &size) != S_OK) std::memset(&font, 0, sizeof font);
  // Stored data need not end its face name with a zero, and the string built from it below relies
  // on one.
  font.lfFaceName[LF_FACESIZE - 1] = 0;
  std::unique_ptr<CFontSubstitute> fonts(CFontSubstitute::Create(&data, data.GetPrinterHandle()));
  std::vector<std::u16string> truetype;
  if (!fonts || fonts->GetTrueTypeFonts(truetype) != S_OK) truetype.clear();
  const std::u16string face(font.lfFaceName);
  // If the TrueType list cannot be had it is empty, and then any stored face is replaced by the
  // default.
  if (std::find(truetype.begin(), truetype.end(), face) == truetype.end()) {
    const std::u16string fallback = LoadWatermarkString(data, kDefaultFontString);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    const size_t n = std::min<size_t>(fallback.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, fallback.data(), n * sizeof(char16_t));
    // Stored before the conversion below, because the setting keeps points and the structure holds
    // pixels from there on.
    data.SetFeatureValue("wmLogfont", &font, sizeof font);
  }
  // The sign turns as well, since a negative height means character height to GDI. With 96 dots
  // per inch, 36 points become -(36 * 96 / 72) = -48; a width of 0 stays 0.
  font.lfHeight = -MulDiv(font.lfHeight, GetScreen().y, 72);
  font.lfWidth = -MulDiv(font.lfWidth, GetScreen().x, 72);
  return font;
}

// The inverse of the conversion in LoadLogFont: -48 pixels at 96 dots per inch become 36 points
// again. The font comes by value, so the caller's copy keeps its pixels.
void CButton_OpenStampFont::StoreLogFont(LOGFONTW font) {
  font.lfHeight = -MulDiv(font.lfHeight, 72, GetScreen().y);
  font.lfWidth = -MulDiv(font.lfWidth, 72, GetScreen().x);
  GetDataMgr().SetFeatureValue("wmLogfont", &font, sizeof font);
}

bool CButton_OpenStampFont::GetFontSizeLimits(int& minimum, int& maximum) {
  std::vector<std::string> low, high;
  if (GetDataMgr().GetFeatureAttributeValues("wmLogfont", "*MaxValue:", high) != S_OK || high.empty() ||
      GetDataMgr().GetFeatureAttributeValues("wmLogfont", "*MinValue:", low) != S_OK || low.empty())
    return false;
  minimum = std::atoi(low.front().c_str());
  maximum = std::atoi(high.front().c_str());
  // Equal limits do not count as a range. Text that is not a number reads as 0.
  return minimum < maximum;
}

bool CButton_OpenStampFont::ShowFontDialog() {
  int minimum = 0, maximum = 0;
  // Without usable limits the dialog does not open, as CF_LIMITSIZE below depends on both of them.
  if (!GetFontSizeLimits(minimum, maximum)) return false;
  LOGFONTW font = LoadLogFont();
  LONG colour = 0;
  if (GetDataMgr().GetIntValue("wmColor", &colour) != S_OK) colour = 0;
  CHOOSEFONTW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetDialog();
  // The dialog reads its starting font from this structure and writes the chosen one into it, so
  // the same variable is stored after OK. The colour is only passed in; the choice is not written
  // to "wmColor".
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_TTONLY;
  choose.rgbColors = static_cast<COLORREF>(colour);
  choose.nSizeMin = minimum;
  choose.nSizeMax = maximum;
  if (!ChooseFontW(&choose)) return false;
  StoreLogFont(font);
  return true;
}

std::u16string CButton_OpenStampFont::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_OpenStampFont::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return CButton::OnCommand(msg);
  ShowFontDialog();
  PostUpdateControls(msg);
  return 1;
}

bool CButton_OpenSelectBitmap::ShowFileDialog() {
  IDataMgr& data = GetDataMgr();
  CCommOpenFileDlg dialog(GetDialog(), &data);
  dialog.AddFilter(LoadWatermarkString(data, kBitmapFilterName), LoadWatermarkString(data, kBitmapFilter));
  WCHAR current[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  // GetCurrentDirectoryW gives 0 on failure and the needed size when the buffer is too small, so
  // only a length between 1 and MAX_PATH - 1 means that the path was filled in.
  dialog.SetInitialFolder(length > 0 && length < MAX_PATH ? std::u16string(current)
                                                          : LoadWatermarkString(data, kBitmapFolder));
  dialog.SetFlags(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN |
                  OFN_NONETWORKBUTTON | OFN_LONGNAMES);
  std::u16string folder, file;
  if (!dialog.Show(folder, file)) return false;
  // The two parts are joined as they are, so the folder has to end with its separator.
  data.SetValueW("wmBitmap", folder + file);
  return true;
}

std::u16string CButton_OpenSelectBitmap::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_OpenSelectBitmap::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return CButton::OnCommand(msg);
  ShowFileDialog();
  // Set after a cancel as well as after a choice, and before the update is posted.
  CBitmapCtrl_WatermarkPreview::IgnoreNextPreviewClick() = true;
  PostUpdateControls(msg);
  return 1;
}

void CButton_DefaultWatermark::RestoreDefaults() {
  IDataMgr& data = GetDataMgr();
  CWaterMarkList* list = GetWatermarks();
  if (!list) return;
  // The typed name is read before the list loads its values into the settings and written back
  // afterwards, so that loading cannot replace it.
  const std::u16string name = CurrentWatermarkName(&data);
  std::u16string old;
  if (data.GetValueW("wmOldName", old) != S_OK) old.clear();
  // Both conditions are needed: a new watermark started from a predefined one still carries
  // "IsNewWatermark" other than "False" and gets the defaults.
  const bool editingPredefined =
      list->IsPredefinedId(CurrentWatermarkId(&data)) && SettingValue(data, "IsNewWatermark") == "False";
  if (!editingPredefined) {
    // The empty name asks the list for its defaults; the text for new watermarks then goes over
    // "wmText", unless that string is empty.
    list->LoadToSettings(&data, std::u16string());
    const std::u16string text = LoadWatermarkString(data, kNewWatermarkTextString);
    if (!text.empty()) data.SetValueW("wmText", text);
  } else {
    list->LoadToSettings(&data, old);
  }
  if (name.empty())
    data.SetValue("wmName", "");
  else
    data.SetValueW("wmName", name);
  std::string value;
  // The preview takes the document's paper size and orientation again; one that cannot be read
  // leaves its preview setting as it was.
  if (data.GetValue("PaperSize", value) == S_OK) data.SetValue("wmPreviewPaperSize", value);
  if (data.GetValue("Orientation", value) == S_OK) data.SetValue("wmPreviewOrientation", value);
}

}  // namespace Kvpf
