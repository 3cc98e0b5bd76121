/*
 * Implements the controls of the graphics settings: summaries, picture previews, toner-save
 * controls with a shared label, and lists drawn with icons. They read the settings through the
 * data manager whenever they update or draw, so what is shown follows the settings and little is
 * kept in the controls. The previews work in three ways: one looks up a picture by a code joined
 * from several settings, one draws density cells into an off-screen bitmap that OnPaint copies,
 * and one recolours a bitmap's colour table before building the picture. The density indicator
 * draws nothing until OnInitDialog has prepared that bitmap and the cell positions.
 */
#include "GraphicsControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "CtrlSupport.h"
#include "DFaxHandlerProxy.h"
#include "FormControls.h"
#include "TabCommons.h"
#include "ToolTip.h"
#include "UICommand.h"
#include "constraints/CstMessage.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

std::string ReadText(IDataMgr& data, const char* feature, bool& readable) {
  std::string value;
  readable = data.GetValue(feature, value) == S_OK;
  return readable ? value : std::string();
}

std::u16string FeatureName(IDataMgr& data, const std::string& feature) {
  std::u16string name;
  if (!data.GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

}  // namespace

// ---------------------------------------------------------------- handlers

ConstraintLevel CCstHandler_SettingRule::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel inner = GetInnerHandler() ? GetInnerHandler()->GetFeatureConstraintLevel(feature) : kCstNormal;
  std::string value;
  // When the deciding setting cannot be read, the rule does not apply and the inner handler's
  // level stands.
  if (dataMgr_.GetValue(feature_, value) != S_OK) return inner;
  // The rule holds on a match when equals_ is true and on a difference when it is false: with
  // value_ "Off" and equals_ false, a setting of "On" gives level_. It then replaces the inner
  // level, whichever of the two is stricter, and for any feature asked about.
  return (value == value_) == equals_ ? level_ : inner;
}

// A control without a layout feature, or whose lookup throws, is still bound, with an empty
// feature name. The handler goes in as a plain pointer, so its owner has to keep it alive while
// the control uses it.
bool BindWithHandler(CCtrlBase& control, ICstHandler* handler) {
  std::string feature;
  try {
    if (!control.GetDataMgr().GetLayoutFeature(control.GetName(), feature)) feature.clear();
  } catch (const std::exception&) {
    feature.clear();
  }
  CDspInfo* info = CreateDspInfo(control.GetDataMgr(), feature, handler);
  if (!info) return false;
  control.SetDspInfo(info);
  return true;
}

// ---------------------------------------------------------------- buttons

std::u16string CButton_DOT::GetDisplayText() { return GetOpenDialogButtonText(*this); }

void CButton_PrintPosition_Default::RestoreDefaults() {
  CUICmd_Default_PrintPosition(GetDataMgr(), GetUIInfo().uiKind, GetGroupName()).Execute();
}

CButton_FaxExeTool::CButton_FaxExeTool(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                       const std::string& groupName)
    : CButton_DOT(uiInfo, dataMgr, dialog, name, groupName) {
  std::u16string help;
  if (!uiInfo.GetHelpFileName(help)) help.clear();
  IDeviceModelMgr* model = dataMgr.GetDeviceModelMgr();
  proxy_ = std::make_unique<CDFaxHandlerProxy>(uiInfo.printer, &dataMgr, model ? model->GetDescription() : nullptr,
                                               help, PluginModuleFolder());
}

// Defined here because unique_ptr needs the complete proxy type to delete it.
CButton_FaxExeTool::~CButton_FaxExeTool() = default;

LRESULT CButton_FaxExeTool::OnCommand(CMsgInfo& msg) {
  HWND owner = GetDialog();
  // A proxy that is not bound, a SetHelp result of 0 or an empty folder skips the phonebook
  // without a message; the base handling of the click follows in every case.
  if (proxy_ && proxy_->bound() && proxy_->SetHelp() != 0) {
    const std::u16string folder = proxy_->GetPhonebookFolder();
    if (!folder.empty()) proxy_->OpenPhonebook(owner, folder, proxy_->GetPhonebookFlags());
  }
  return CButton::OnCommand(msg);
}

// ---------------------------------------------------------------- print position and zoom

void CEditBox_ImageShiftSummary::FormatShift(int v, bool inches, std::u16string& out) {
  // One decimal place in millimetres, two in inches.
  const int scale = inches ? 100 : 10;
  // Widened before the sign is turned, because the lowest int has no positive counterpart.
  const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
  char text[32];
  // The sign is written apart from the digits, or small negative values would lose it: -5 in
  // millimetres has a whole part of 0 and still gives "-0.5". In inches, 1234 gives "12.34".
  std::snprintf(text, sizeof text, inches ? "%s%lld.%02lld" : "%s%lld.%1lld", v < 0 ? "-" : "", magnitude / scale,
                magnitude % scale);
  out = Utf8ToWide(text);
}

std::u16string CEditBox_ImageShiftSummary::BuildSummary() {
  IDataMgr& data = GetDataMgr();
  std::u16string text;
  std::string specify;
  // An unreadable setting leaves out the whole line, while an option without a display name keeps
  // the line with the title alone.
  if (data.GetValue("SpecifyPrintPosition", specify) == S_OK) {
    std::u16string option;
    if (!data.GetOptionDisplayName("SpecifyPrintPosition", specify, option)) option.clear();
    text += FeatureName(data, "PrintPositionTitle") + u": " + option + u"\r\n";
  }
  bool readable = false;
  if (ReadText(data, "PrintPosition", readable) == "Adjust") {
    const bool inches = IsInchDefault();
    const std::u16string unit = inches ? u"\"" : u"mm";
    auto shift = [&](const char* feature) {
      LONG v = 0;
      if (data.GetIntValue(feature, &v) != S_OK) v = 0;
      long long value = v;
      if (inches) {
        // Turns tenths of a millimetre into hundredths of an inch, by way of thousandths so that
        // it can round: 100 gives 393, then 398 / 10 = 39, shown as 0.39. Working on the magnitude
        // rounds negative shifts the same way.
        const long long hundredths = ((value < 0 ? -value : value) * 1000 / 254 + 5) / 10;
        value = value < 0 ? -hundredths : hundredths;
      }
      std::u16string out;
      FormatShift(static_cast<int>(value), inches, out);
      return out;
    };
    text += FeatureName(data, "AdjustPrintPosition") + u": " + u"X:" + shift("LeftRightShift") + unit + u", Y:" +
            shift("UpDownShift") + unit;
  }
  return text;
}

bool CEditBox_ImageShiftSummary::IsInchDefault() {
  std::vector<std::string> defaults;
  // Goes by the default option of Units, not by the unit chosen at present. A missing default
  // counts as millimetres.
  return GetDataMgr().GetFeatureAttributeValues("Units", "DefaultOption", defaults) == S_OK && !defaults.empty() &&
         defaults.front() == "Inches";
}

LRESULT CEditBox_ImageShiftSummary::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  if (bits & kChangeFeature) OnFeatureRebound();
  // The text is built from several settings, so it is written anew on every update, whatever the
  // state bits say.
  if (HWND box = GetCtrlWindow()) SetWindowTextW(box, BuildSummary().c_str());
  RefreshWindows();
  return 0;
}

bool CEditBox_AppZoomValue::Validate() {
  std::string display;
  // The value is checked only while CurrentDisplay names the graphics tab; otherwise, or when it
  // cannot be read, the control passes.
  if (GetDataMgr().GetValue("CurrentDisplay", display) != S_OK ||
      display.find("TAB_T005_Graphics") == std::string::npos)
    return true;
  return CEditBox_Value::Validate();
}

void CSliderCtrl_AppZoomValue::RefreshWindows() {
  const int state = GetEffectiveState();
  // The scale's items are windows of their own and would keep their old look if the slider alone
  // changed state. Items the dialog lacks are skipped.
  for (int id : kScaleItems)
    if (HWND item = GetDlgItem(GetDialog(), id)) SetDisplayState(state, item);
  CSliderCtrl::RefreshWindows();
}

void ShareTonerSaveLabelState(CCtrlBase& control, const char* labelFeature) {
  std::string feature;
  try {
    if (!control.GetDataMgr().GetLayoutFeature("TXT_T005_TonerSave", feature)) return;
  } catch (const std::exception&) {
    return;
  }
  // The check box and the combo box both call this for the same label. Only the one whose title
  // feature the layout gives the label may set its state, so the two do not overwrite each other.
  if (feature != labelFeature) return;
  const int id = GetLayoutItemId(control.GetDataMgr(), "TXT_T005_TonerSave", "Resource");
  if (HWND label = id ? GetDlgItem(control.GetDialog(), id) : nullptr)
    control.SetDisplayState(control.GetEffectiveState(), label);
}

void CCheckBox_TonerSave::RefreshWindows() {
  ShareTonerSaveLabelState(*this, "TonerSaveTitle");
  CCheckBox::RefreshWindows();
}

// The label's own update shows it as its feature (always usable) on every
// pass: the control sets the shared state again after each of its updates,
// not only when its own state changed.
LRESULT CCheckBox_TonerSave::UpdateState(LPARAM arg) {
  const LRESULT result = CCheckBox::UpdateState(arg);
  ShareTonerSaveLabelState(*this, "TonerSaveTitle");
  return result;
}

void CComboBox_TonerSave::RefreshWindows() {
  ShareTonerSaveLabelState(*this, "TonerSaveTitleComboBox");
  CComboBox::RefreshWindows();
}

LRESULT CComboBox_TonerSave::UpdateState(LPARAM arg) {
  const LRESULT result = CComboBox::UpdateState(arg);
  ShareTonerSaveLabelState(*this, "TonerSaveTitleComboBox");
  return result;
}

// ---------------------------------------------------------------- colour corrections

bool CListBox_GraphicsMode::Initialize(CToolTip* toolTip) {
  // A second call stops here, so the handler is not replaced while the control is bound to it.
  if (handler_) return true;
  // Kept in a member because the binding receives only the plain pointer.
  handler_ = std::make_unique<CCstHandler_GraphicsMode>(GetDataMgr().GetCstHandler(), GetDataMgr());
  BindWithHandler(*this, handler_.get());
  // Bound already, so the base registers no tool: the list hands itself to
  // the page's tool tip here.
  if (toolTip && GetCtrlWindow()) toolTip->AddCallbackTool(GetCtrlWindow());
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return CListBox::Initialize(toolTip);
}

void CComboBox_RGBColorCorrection::RefreshWindows() {
  // In this mode the box is dimmed whatever its own state is, and the base refresh is skipped
  // because it could show that state again.
  if (IsFeatureValue(GetDataMgr(), "GraphicsMode", "General")) {
    SetDisplayState(kDspDimmed, nullptr);
    return;
  }
  CComboBox::RefreshWindows();
}

// ---------------------------------------------------------------- image-type preview

CBitmapCtrl_ImageTypePreview::CBitmapCtrl_ImageTypePreview(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                                           const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
  FillImageTypeMap();
  std::string pdl;
  // The picture table is chosen once, at construction; an unreadable PDLKind takes the one for
  // other languages.
  FillPreviewMap(dataMgr.GetValue("PDLKind", pdl) == S_OK && pdl == "PS");
}

void CBitmapCtrl_ImageTypePreview::FillImageTypeMap() {
  // One table serves the values of several features, which is why many names share a number. The
  // numbers are made to be joined with OR: qualities use 0 to 4, kinds are multiples of 8 up to
  // 40, and 64, 128 and the multiples of 256 lie above them. A new value must keep to bits that no
  // feature joined with it uses.
  imageTypes_ = {{"Gray", 0},
                 {"Auto", 128},
                 {"Standard", 0},
                 {"Photo", 8},
                 {"Presentation", 16},
                 {"Web", 24},
                 {"CAD", 32},
                 {"POP", 40},
                 {"HighSpeed", 1},
                 {"HighResolution", 2},
                 {"HighQuality", 3},
                 {"HalfSpeed", 4},
                 {"General", 0},
                 {"Expert", 64},
                 {"Perceptual", 0},
                 {"Saturation", 8},
                 {"RelativeColorimetric", 16},
                 {"AbsoluteColorimetric", 24},
                 {"Recommended", 0},
                 {"ICMAdjustment", 256},
                 {"CMSAdjustment", 512},
                 {"ComplementaryColorConversion", 768}};
}

void CBitmapCtrl_ImageTypePreview::FillPreviewMap(bool postScript) {
  // A row holds the code at quality 0 and its three pictures, once for PostScript and once for the
  // other languages.
  struct Row {
    int code;
    int ps[3];
    int other[3];
  };
  static const Row kRows[] = {
      {0, {59029, 59030, 59031}, {59029, 59030, 59031}},   {128, {59026, 59027, 59028}, {59063, 59065, 59064}},
      {136, {59032, 59033, 59034}, {59066, 59068, 59067}}, {144, {59035, 59036, 59037}, {59072, 59074, 59073}},
      {152, {59038, 59039, 59040}, {59078, 59080, 59079}}, {160, {59041, 59042, 59043}, {59075, 59077, 59076}},
      {168, {59044, 59045, 59046}, {59069, 59071, 59070}}, {192, {59038, 59039, 59040}, {59078, 59080, 59079}},
      {200, {59047, 59048, 59049}, {59047, 59048, 59049}}, {208, {59032, 59033, 59034}, {59066, 59068, 59067}},
      {216, {59050, 59051, 59052}, {59050, 59051, 59052}},
  };
  // Quality bits 0 and 1 take the first picture, 2 the second, 3 and 4 the third.
  static const int kColumnOfQuality[] = {0, 0, 1, 2, 2};
  previews_.clear();
  // Each row fills five codes, one for each quality. Row 136 with quality 3 becomes code 139 and
  // takes the third picture: 59034 for PostScript, 59067 otherwise.
  for (const Row& row : kRows)
    for (int q = 0; q < 5; ++q) previews_[row.code + q] = (postScript ? row.ps : row.other)[kColumnOfQuality[q]];
  // These codes are 128 joined with 256, 512 and 768. They have one picture each because
  // GetPictureCode leaves the quality out for an adjustment.
  previews_[384] = 59054;
  previews_[640] = 59053;
  previews_[896] = 59055;
}

int CBitmapCtrl_ImageTypePreview::Bits(const char* feature) {
  std::string value;
  if (GetDataMgr().GetValue(feature, value) != S_OK) return 0;
  auto it = imageTypes_.find(value);
  // An unknown value counts as 0, like an unreadable one, so it leaves the other parts of the code
  // untouched.
  return it == imageTypes_.end() ? 0 : it->second;
}

int CBitmapCtrl_ImageTypePreview::GetPictureCode() {
  std::string pdl;
  if (GetDataMgr().GetValue("PDLKind", pdl) != S_OK) pdl.clear();
  const bool postScript = pdl == "PS";
  if (!postScript && pdl != "QDV" && pdl != "PCL") return 0;
  const int quality = Bits("ImageQuality");
  // Without colour the code is the quality alone, 0 to 4, which the first row of the table covers.
  if (Bits("OutputColor") == 0) return quality;
  if (postScript) {
    // 192 is the colour bit 128 with the 64 of "Expert". "Saturation" with "HighQuality" gives 8 |
    // 192 | 3 = 203, the third picture of row 200.
    if (Bits("GraphicsMode") != 0) return Bits("RGBColorCorrection") | 192 | quality;
    return Bits("ImageType") | 128 | quality;
  }
  // An adjustment other than 0 takes the place of both image type and quality.
  if (const int adjustment = Bits("ImageAdjustmentMode")) return adjustment | 128;
  return Bits("ImageType") | 128 | quality;
}

int CBitmapCtrl_ImageTypePreview::GetBitmapId() {
  std::string pdl;
  // Returns before the lookup, so that a kind without pictures adds no entry to the table.
  if (GetDataMgr().GetValue("PDLKind", pdl) != S_OK || (pdl != "PS" && pdl != "QDV" && pdl != "PCL")) return 0;
  const int code = GetPictureCode();
  // An unknown code keeps its place in the table, without a picture.
  return previews_.try_emplace(code, 0).first->second;
}

// ---------------------------------------------------------------- density

CBitmapCtrl_Indicator::~CBitmapCtrl_Indicator() {
  if (memoryDC_) {
    // The first bitmap goes back in before the context is deleted, because a bitmap cannot be
    // deleted while it is selected into one.
    if (previousBitmap_) SelectObject(memoryDC_, previousBitmap_);
    DeleteDC(memoryDC_);
  }
  if (memoryBitmap_) DeleteObject(memoryBitmap_);
}

COLORREF CBitmapCtrl_Indicator::RowColour(const std::string& target, int row) {
  static const COLORREF kCyan[] = {RGB(164, 249, 249), RGB(0, 255, 255), RGB(48, 205, 205)};
  static const COLORREF kMagenta[] = {RGB(249, 164, 249), RGB(255, 0, 255), RGB(205, 30, 205)};
  static const COLORREF kYellow[] = {RGB(249, 249, 164), RGB(255, 255, 0), RGB(205, 205, 48)};
  static const COLORREF kBlack[] = {RGB(120, 120, 120), RGB(70, 70, 70), RGB(0, 0, 0)};
  // Yellow is the fallback, as in ReadLevels, so colours and levels agree for an unknown target.
  const COLORREF* colours = target == "Cyan" ? kCyan : target == "Magenta" ? kMagenta : target == "Black" ? kBlack
                                                                                                        : kYellow;
  return colours[std::clamp(row, 0, kRows - 1)];
}

std::string CBitmapCtrl_Indicator::CellName(int row, int column) {
  static const char* const kRowNames[] = {"Low", "Mid", "High"};
  static const char* const kColumnNames[] = {"M3", "M2", "M1", "Standard", "P1", "P2", "P3"};
  // Builds the name under which the layout knows the cell: row 0, column 3 gives
  // "BMP_D023_Low_Standard".
  return std::string("BMP_D023_") + kRowNames[row] + "_" + kColumnNames[column];
}

std::array<int, CBitmapCtrl_Indicator::kRows> CBitmapCtrl_Indicator::ReadLevels(std::string& target) {
  std::string value;
  if (GetDataMgr().GetValue("TargetColor", value) != S_OK) value.clear();
  // The target is narrowed to four names because it also completes the feature names below, such
  // as "LowDensity_Cyan".
  target = value == "Cyan" || value == "Magenta" || value == "Black" ? value : "Yellow";
  static const char* const kRowFeatures[] = {"LowDensity_", "MiddleDensity_", "HighDensity_"};
  std::array<int, kRows> levels{};
  for (int row = 0; row < kRows; ++row) {
    LONG v = 0;
    if (GetDataMgr().GetIntValue(kRowFeatures[row] + target, &v) != S_OK) v = 0;
    // Turns a density into the last filled column: -3 gives 0, 3 gives 6. An unreadable value
    // counts as 0 and fills up to column 3, "Standard".
    levels[row] = static_cast<int>(v) + 3;
  }
  return levels;
}

void CBitmapCtrl_Indicator::DrawCell(const RECT& rect, COLORREF fill) {
  if (!memoryDC_) return;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(memoryDC_, pen);
  HGDIOBJ oldBrush = SelectObject(memoryDC_, brush);
  Rectangle(memoryDC_, rect.left, rect.top, rect.right, rect.bottom);
  // Pen and brush must be out of the context before they are deleted.
  SelectObject(memoryDC_, oldPen);
  SelectObject(memoryDC_, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

LRESULT CBitmapCtrl_Indicator::OnInitDialog(LPARAM arg) {
  HWND window = GetCtrlWindow();
  // Runs once; a repeated call keeps the bitmap and the cells. When there is no window or the
  // bitmap cannot be made, prepared_ stays false and UpdateState draws no cells.
  if (!prepared_ && window) {
    RECT client{};
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    memoryDC_ = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    memoryBitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(window, screen);
    if (memoryDC_ && memoryBitmap_) {
      previousBitmap_ = SelectObject(memoryDC_, memoryBitmap_);
      DrawCell(client, RGB(255, 255, 255));
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
          RECT& cell = cells_[row * kColumns + column];
          // A cell whose item the layout or the dialog lacks keeps this empty rectangle.
          cell = RECT{};
          const int id = GetLayoutItemId(GetDataMgr(), CellName(row, column), "Resource");
          HWND item = id ? GetDlgItem(GetDialog(), id) : nullptr;
          if (!item) continue;
          // The dialog's items mark where the cells go. Their screen positions are turned into the
          // control's client coordinates, which are also those of the bitmap.
          GetWindowRect(item, &cell);
          POINT corners[2] = {{cell.left, cell.top}, {cell.right, cell.bottom}};
          ScreenToClient(window, &corners[0]);
          ScreenToClient(window, &corners[1]);
          cell = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        }
      }
      prepared_ = true;
    }
  }
  return CBitmapCtrl::OnInitDialog(arg);
}

LRESULT CBitmapCtrl_Indicator::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  if (prepared_) {
    std::string target;
    const std::array<int, kRows> levels = ReadLevels(target);
    // Every cell is drawn on each update, so those above a lowered level turn white again. With a
    // level of 2, columns 0 to 2 are coloured and 3 to 6 are white.
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        DrawCell(cells_[row * kColumns + column],
                 column <= levels[row] ? RowColour(target, row) : RGB(255, 255, 255));
  }
  SubclassWindow();
  RefreshWindows();
  // Only marks the window as due; OnPaint does the copying.
  if (HWND window = GetCtrlWindow()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
  return 0;
}

LRESULT CBitmapCtrl_Indicator::OnPaint(CMsgInfo& /*msg*/) {
  HWND window = GetCtrlWindow();
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even when there is no bitmap: without them the window would stay
  // invalid and WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &paint);
  if (dc && memoryDC_) {
    const RECT& r = paint.rcPaint;
    // Bitmap and client area share their origin, so the part to be painted is copied from the same
    // coordinates.
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memoryDC_, r.left, r.top, SRCCOPY);
  }
  EndPaint(window, &paint);
  return 1;
}

// Reduces a label to a name that fits into a message: the first line, without leading blanks, up
// to the placeholder. "  Cyan %s" followed by a second line gives "Cyan " with its closing blank.
std::u16string CSpinEditBox_Density::MessageName(const std::u16string& displayName) {
  std::u16string name = RemoveAccelerators(displayName);
  if (const size_t feed = name.find(u'\n'); feed != std::u16string::npos) name.resize(feed);
  const size_t first = name.find_first_not_of(u' ');
  // A name of blanks only is handled apart, because substr would throw at npos.
  name = first == std::u16string::npos ? std::u16string() : name.substr(first);
  if (const size_t placeholder = name.find(u"%s"); placeholder != std::u16string::npos) name.resize(placeholder);
  return name;
}

void CSpinEditBox_Density::ShowInputError() {
  std::u16string libraries;
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  CCstMessage_01 message(&GetDataMgr(), libraries, GetDialog());
  CDspInfo* info = GetDspInfo();
  const int minimum = info ? info->GetMinValue() : 0;
  const int maximum = info ? info->GetMaxValue() : 0;
  message.ShowWithParams(MessageName(GetFeatureDisplayName()), Utf8ToWide(std::to_string(minimum)),
                         Utf8ToWide(std::to_string(maximum)));
}

// ---------------------------------------------------------------- image settings

namespace {

// Names the three settings of one element and the palette entries, first to last inclusive, that
// show it in the preview picture.
struct ElementRow {
  const char* lightness;
  const char* contrast;
  const char* saturation;
  int first;
  int last;
};

// Indexed by Element, so the rows must keep the order of that enumeration. The three single ranges
// join without gap or overlap into the 2 to 127 of the first row; entries outside them are never
// adjusted.
constexpr ElementRow kElements[] = {
    {"LightnessAll", "ContrastAll", "SaturationAll", 2, 127},
    {"LightnessImage", "ContrastImage", "SaturationImage", 2, 97},
    {"LightnessText", "ContrastText", "SaturationText", 98, 113},
    {"LightnessGraph", "ContrastGraph", "SaturationGraph", 114, 127},
};

constexpr int kColourTableBytes = 256 * static_cast<int>(sizeof(RGBQUAD));

}  // namespace

int CBitmapCtrl_ImageSettingsPreview::ReadSetting(const char* feature) {
  LONG v = 0;
  // A setting that cannot be read counts as 0, which changes nothing in the picture.
  if (GetDataMgr().GetIntValue(feature, &v) != S_OK) return 0;
  return static_cast<int>(v);
}

bool CBitmapCtrl_ImageSettingsPreview::IsMonochrome() { return IsMonochromeOutput(GetDataMgr()); }

void CBitmapCtrl_ImageSettingsPreview::ReadElementSettings(Element element, ElementValues& out) {
  const ElementRow& row = kElements[element];
  out.first = row.first;
  out.last = row.last;
  out.lightness = ReadSetting(row.lightness);
  out.contrast = ReadSetting(row.contrast);
  // Saturation is left out for monochrome output, where AdjustPaletteRange turns the colours to
  // grey afterwards.
  out.saturation = IsMonochrome() ? 0 : ReadSetting(row.saturation);
}

void CBitmapCtrl_ImageSettingsPreview::AdjustPalette(BITMAPINFOHEADER* header) {
  ElementValues values;
  if (IsFeatureValue(GetDataMgr(), "ElementSettingsMode", "All")) {
    ReadElementSettings(kAll, values);
    AdjustPaletteRange(header, values);
    return;
  }
  // The ranges do not overlap, so no entry is adjusted twice.
  for (Element element : {kImage, kText, kGraphics}) {
    ReadElementSettings(element, values);
    AdjustPaletteRange(header, values);
  }
}

bool CBitmapCtrl_ImageSettingsPreview::AdjustPaletteRange(BITMAPINFOHEADER* header, const ElementValues& values) {
  if (!header || values.last < values.first) return false;
  const int first = std::clamp(values.first, 0, 255);
  const int last = std::clamp(values.last, 0, 255);
  // Expects the colours right behind a header of the plain size, which is how LoadBitmapHandle
  // lays out its copy.
  auto* colours = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(header) + sizeof(BITMAPINFOHEADER));
  if (values.lightness != 0 || values.contrast != 0 || values.saturation != 0)
    ApplyColourMatrix(BuildColourMatrix(values.lightness, values.saturation, values.contrast), colours + first,
                      last - first + 1);
  // Comes after the matrix, so that lightness and contrast act on the colours before they become
  // grey.
  if (IsMonochrome()) {
    for (int i = first; i <= last; ++i) {
      RGBQUAD& c = colours[i];
      if (c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue) continue;
      // The weights add up to 256, so white stays 255 and the result fits a byte. Red 200, green
      // 100, blue 50 gives (250 * 85 + 100 * 86) / 256 = 116.
      const BYTE grey = static_cast<BYTE>(((c.rgbBlue + c.rgbRed) * 85 + c.rgbGreen * 86) / 256);
      c.rgbRed = c.rgbGreen = c.rgbBlue = grey;
    }
  }
  return true;
}

// Each row sums to the contrast factor while saturation is 0, so that a
// grey stays grey: the green-from-green weight is 0.41 (0.59 + 0.41 = 1).
ColourMatrix CBitmapCtrl_ImageSettingsPreview::BuildColourMatrix(int lightness, int saturation, int contrast) {
  const double l = std::clamp(lightness, -100, 100);
  const double c = std::clamp(contrast, -100, 100);
  const double sv = std::clamp(saturation, -100, 100);
  // Contrast runs from 0.7 at -100 to 1.3 at 100.
  const double k = 1 + 0.003 * c;
  // Saturation runs from 0.5 at -100 to 2 at 100; the slopes differ below and above 0, and both
  // give 1 at 0.
  const double s = sv >= 0 ? 1 + 0.01 * sv : 1 + 0.005 * sv;
  // The second term holds white in place while contrast changes: at contrast 100 it is -76.5, and
  // 1.3 * 255 - 76.5 is 255 again. Lightness adds up to 50 either way.
  const double o = 0.5 * l + (1 - k) * 255;
  const double rows[3][3] = {
      {0.3 * k + 0.7 * s, 0.59 * k - 0.59 * s, 0.11 * k - 0.11 * s},
      {0.3 * k - 0.3 * s, 0.59 * k + 0.41 * s, 0.11 * k - 0.11 * s},
      {0.3 * k - 0.3 * s, 0.59 * k - 0.59 * s, 0.11 * k + 0.89 * s},
  };
  ColourMatrix matrix;
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) matrix.m[r][col] = static_cast<int32_t>(rows[r][col] * 65536);
  // Weights and offset are fixed-point numbers with 16 fraction bits, so 1.0 is 65536.
  matrix.offset = static_cast<int32_t>(o * 65536);
  return matrix;
}

void CBitmapCtrl_ImageSettingsPreview::ApplyColourMatrix(const ColourMatrix& matrix, RGBQUAD* colours, int count) {
  if (!colours) return;
  const int64_t offset = matrix.offset >> 16;
  for (int i = 0; i < count; ++i) {
    RGBQUAD& entry = colours[i];
    // All three sources are read before any is overwritten, or the new red would enter green and
    // blue. The factor 257 stretches a byte to 16 bits, 255 to 65535.
    const int64_t source[3] = {entry.rgbRed * 257, entry.rgbGreen * 257, entry.rgbBlue * 257};
    BYTE result[3];
    for (int r = 0; r < 3; ++r) {
      int64_t sum = 0;
      for (int col = 0; col < 3; ++col) sum += static_cast<int64_t>(matrix.m[r][col] >> 2) * source[col];
      // The weight has 14 fraction bits left after its shift and the source 8, hence 22. At weight
      // 1, 16384 * 65535 shifted by 22 is 255. Clamping comes before the cast, which would wrap a
      // sum above 255 round to a dark value.
      result[r] = static_cast<BYTE>(std::clamp<int64_t>(offset + (sum >> 22), 0, 255));
    }
    entry.rgbRed = result[0];
    entry.rgbGreen = result[1];
    entry.rgbBlue = result[2];
  }
}

HPALETTE CBitmapCtrl_ImageSettingsPreview::MakePalette(const BITMAPINFOHEADER* header) {
  // A picture with 24 bits per pixel holds its colours in the pixels and has no table to copy.
  if (!header || header->biBitCount == 24) return nullptr;
  int count = static_cast<int>(header->biClrUsed);
  // A count of 0 stands for the full table: 8 bits per pixel mean 256 colours.
  if (count == 0) count = header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
  if (count <= 0 || count > 256) return nullptr;
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  const auto* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
  for (int i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
  // The caller owns the palette and has to delete it.
  return CreatePalette(palette);
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::CreatePictureBitmap(HWND window, const BITMAPINFOHEADER* header,
                                                              const void* bits, HPALETTE palette) {
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HPALETTE oldPalette = nullptr;
  if (memory && palette) {
    oldPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  // A negative height marks a picture stored from the top down; the bitmap needs the plain number
  // of rows.
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, header->biWidth, height) : nullptr;
  if (bitmap && SetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bits,
                          reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS) == 0) {
    // When no row could be converted the bitmap is dropped, so the caller gets null and not an
    // undefined picture. A bitmap that is returned belongs to the caller.
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (memory) {
    // The old palette goes back in so that the caller can delete the new one.
    if (oldPalette) SelectPalette(memory, oldPalette, FALSE);
    DeleteDC(memory);
  }
  if (screen) ReleaseDC(window, screen);
  return bitmap;
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::LoadBitmapHandle(HMODULE module, int id) {
  if (!module || id <= 0) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), RT_BITMAP);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* resource = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!resource || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header{};
  std::memcpy(&header, resource, sizeof header);
  const bool paletted = header.biClrUsed == 256 || (header.biClrUsed == 0 && header.biBitCount == 8);
  // Offset of the pixels, behind the header and a full table: 40 + 1024 = 1064 for a plain header.
  // A resource that is shorter than this goes to the base loader, as does one without 256 colours.
  const size_t table = header.biSize + static_cast<size_t>(kColourTableBytes);
  if (!paletted || header.biSize < sizeof(BITMAPINFOHEADER) || size < table)
    return CBitmapCtrl::LoadBitmapHandle(module, id);
  // The copy takes the header and its colours; the pixels stay the resource's.
  std::vector<BYTE> copy(sizeof(BITMAPINFOHEADER) + kColourTableBytes);
  std::memcpy(copy.data(), resource, sizeof(BITMAPINFOHEADER));
  std::memcpy(copy.data() + sizeof(BITMAPINFOHEADER), resource + header.biSize, kColourTableBytes);
  auto* working = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
  // A longer header is cut to the plain size, so the copied colours stand where both
  // AdjustPaletteRange and MakePalette look for them.
  working->biSize = sizeof(BITMAPINFOHEADER);
  working->biClrUsed = 256;
  // Has to run before MakePalette, which copies the colours as they are at that moment.
  AdjustPalette(working);
  HPALETTE palette = MakePalette(working);
  HBITMAP picture = CreatePictureBitmap(GetCtrlWindow(), working, resource + table, palette);
  if (palette) DeleteObject(palette);
  return picture;
}

int CBitmapCtrl_Lightness::ScaleX(int /*v*/) {
  RECT client{};
  if (HWND window = GetCtrlWindow()) GetClientRect(window, &client);
  // The full client width whatever value is asked for, and 0 while there is no window.
  return client.right - client.left;
}

// ---------------------------------------------------------------- iconic lists

int CIconicListBox::IconIdOfLine(int line) {
  int id = metrics_.defaultIcon;
  CDspInfo* info = GetDspInfo();
  if (!info || info->GetOptionCount() == 0) return id;
  const int option = OptionOfLine(line);
  std::vector<std::string> values;
  if (GetDataMgr().GetOptionAttributeValues(GetFeature(), info->GetOptionKeyword(option), "*Icon:", values) == S_OK &&
      values.size() >= 2) {
    char* end = nullptr;
    const long parsed = std::strtol(values[1].c_str(), &end, 10);
    // Takes the second value only when all of it is a number from 1 to 65535, the range of a
    // resource id; "12a" or "0" keeps the default icon.
    if (!values[1].empty() && *end == '\0' && parsed > 0 && parsed <= 0xFFFF) id = static_cast<int>(parsed);
  }
  return id;
}

void CIconicListBox::DrawItemIcon(const DRAWITEMSTRUCT& drawItem) {
  const int id = IconIdOfLine(static_cast<int>(drawItem.itemID));
  std::u16string libraries;
  if (id <= 0 || !GetDataMgr().GetDefaultResourceDll("Layout", libraries)) return;
  HMODULE module = GetDataMgr().FindResourceModule(libraries, static_cast<UINT>(id), 14 /* RT_GROUP_ICON */, 0);
  if (!module) return;
  auto icon = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(module),
                                            MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, 0, 0, 0));
  if (!icon) return;
  const int dpiX = GetDeviceCaps(drawItem.hDC, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(drawItem.hDC, LOGPIXELSY);
  // The metrics are in pixels at 96 dpi and scaled to the device: 32 becomes 48 at 144 dpi.
  DrawIconEx(drawItem.hDC, MulDiv(metrics_.iconLeft, dpiX, 96), drawItem.rcItem.top,
             icon, MulDiv(metrics_.iconSize, dpiX, 96), MulDiv(metrics_.iconSize, dpiY, 96), 0, nullptr, DI_NORMAL);
  // Loaded without LR_SHARED, so each drawing has to destroy its own icon.
  DestroyIcon(icon);
}

void CIconicListBox::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  // Keeps the text from painting over the background already drawn for the line.
  SetBkMode(drawItem.hDC, TRANSPARENT);
  RECT rect = drawItem.rcItem;
  rect.left = MulDiv(metrics_.textLeft, GetDeviceCaps(drawItem.hDC, LOGPIXELSX), 96);
  std::u16string text;
  FormatText(text, info->GetOptionDisplayName(OptionOfLine(static_cast<int>(drawItem.itemID))));
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER);
}

void CIconicListBox::SetItemHeight(HDC dc) {
  const int height = MulDiv(metrics_.itemHeight, GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetCtrlWindow(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
  // In a list whose lines share one height, index 0 sets it for all of them.
  SendMessageW(GetCtrlWindow(), LB_SETITEMHEIGHT, 0, height);
}

}  // namespace Kvpf
