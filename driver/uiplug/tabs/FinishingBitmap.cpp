/*
 * Turns the settings into a layered finishing picture by way of a flat snapshot. CaptureState
 * fills the snapshot, and UpdateState requests a repaint when a fresh one differs from that in
 * state_. BuildLayers derives the overlays from the stored snapshot plus a few live facts.
 * CopyBackground lays down a key colour, which PresentPicture later exchanges for the tiled
 * background while stretching the picture to the target size. The hover regions are registered at
 * dialog start and brought up to date at the end of every update.
 */
#include "FinishingBitmap.h"

#include <cstring>

#include "TabCommons.h"
#include "ToolTip.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/resources.h"

namespace Kvpf {

// Compares raw bytes, padding included. This works only while the structure holds plain values and
// both sides were zeroed first and copied as bytes.
bool operator==(const FinishingPictureState& a, const FinishingPictureState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

// One feature's value, read once.
class Setting {
 public:
  // A failed read makes Is false for every option, so a chain of tests ends at its last value.
  // Where an unreadable feature needs another default, the code tests Known as well.
  Setting(IDataMgr& data, const char* feature) { known_ = data.GetValue(feature, value_) == S_OK; }
  bool Known() const { return known_; }
  bool Is(const char* option) const { return known_ && value_ == option; }

 private:
  std::string value_;
  bool known_ = false;
};

bool Is(IDataMgr& data, const char* feature, const char* option) { return IsFeatureValue(data, feature, option); }

}  // namespace

void CaptureState(IDataMgr& data, FinishingPictureState& s) {
  // Clears the padding and the fields that are set only conditionally; otherwise equal settings
  // could compare as different.
  std::memset(&s, 0, sizeof s);
  // May be null: the position, fold and crease codes are then 0 and the sheet orientation is 2.
  IDeviceModelMgr* mgr = data.GetDeviceModelMgr();

  const Setting nup(data, "NupOrientation");
  s.nupOrientation = nup.Is("Auto") ? 0 : nup.Is("Portrait") ? 1 : 2;
  // A model without the feature prints portrait.
  const Setting orientation(data, "Orientation");
  s.orientation = orientation.Is("Portrait") || !orientation.Known() ? 1 : 2;
  s.sheetOrientation = mgr && GetNupOrientation(mgr) == "Portrait" ? 1 : 2;
  s.collate = Is(data, "Collate", "On") ? 1 : 0;
  const Setting duplex(data, "Duplex");
  s.duplex = duplex.Is("None") || !duplex.Known() ? 1 : duplex.Is("DuplexLongEdge") ? 2 : 3;
  s.monochrome = IsMonochromeOutput(data) ? 1 : 0;
  s.ohpInsert = Is(data, "OHPInsertEnabled", "On") ? 1 : 0;

  const Setting up(data, "MultipleUp");
  // An unreadable feature means one page per sheet, but a readable value outside the list ends at
  // 32.
  s.pagesPerSheet = up.Is("None") || !up.Known() ? 1
                    : up.Is("2Up")               ? 2
                    : up.Is("4Up")               ? 4
                    : up.Is("8Up")               ? 8
                    : up.Is("9Up")               ? 9
                    : up.Is("16Up")              ? 16
                                                 : 32;
  const Setting order(data, "ImageOrder");
  // The two layouts use separate number ranges, 0 to 2 for 2Up and 3 to 6 for the rest.
  // Regular_Horz is therefore 1 with 2Up and 3 with 4Up.
  if (up.Is("2Up"))
    s.imageOrder = order.Is("Regular_Horz") ? 1 : order.Is("Converse_Horz") ? 2 : 0;
  else
    s.imageOrder = order.Is("Regular_Horz")    ? 3
                   : order.Is("Regular_Vert")  ? 4
                   : order.Is("Converse_Horz") ? 5
                                               : 6;
  s.drawOutlines = Is(data, "DrawOutlines", "On") ? 1 : 0;

  const Setting layout(data, "PageLayout");
  s.pageLayout = layout.Is("None") || !layout.Known() ? 0 : layout.Is("Poster") ? 1 : 2;
  const Setting poster(data, "PosterMode");
  // The first digit goes into the high byte and the second into the low byte, so 1x3 becomes
  // 0x0103. Unlisted or unreadable modes become 0x0404 even when no poster is set, so the field
  // has meaning only with pageLayout 1.
  s.posterMode = poster.Is("1x2")   ? 0x0102
                 : poster.Is("1x3") ? 0x0103
                 : poster.Is("1x4") ? 0x0104
                 : poster.Is("2x2") ? 0x0202
                 : poster.Is("3x3") ? 0x0303
                                    : 0x0404;
  const Setting crop(data, "PosterCropMarks");
  s.posterCropMarks = crop.Is("Off") || !crop.Known() ? 0 : 1;

  std::u16string watermark;
  // A watermark counts only if its name can be read and is not empty.
  s.watermark = data.GetValueW("wmName", watermark) == S_OK && !watermark.empty() ? 1 : 0;
  s.stapleCode = static_cast<uint16_t>(mgr ? GetStaplePositionCode(mgr) : 0);
  s.stapleless = Is(data, "StapleInMenu", "Stapless1") || Is(data, "StapleInMenu", "Stapless2") ? 1 : 0;
  s.punchCode = static_cast<uint16_t>(mgr ? GetPunchPositionCode(mgr) : 0);
  s.bindEdge = Is(data, "BindEdge", "LeftTop") ? 0 : 1;
  const Setting divide(data, "Divide");
  s.divide = divide.Is("NoSubsets") ? 0 : divide.Is("AutoSubsets") ? 1 : 2;
  const Setting rotation(data, "ImageRotation");
  s.imageRotation = rotation.Is("Off") || !rotation.Known() ? 0
                    : rotation.Is("Landscape")              ? 1
                    : rotation.Is("Portrait")               ? 2
                                                            : 3;
  s.ohpInsertPrinted = Is(data, "OHPInsertPrint", "Printed") ? 1 : 0;
  const Setting holes(data, "PunchHoleInMenu");
  // These are codes, not hole counts: 3Hole is 2, 4Hole is 1, and everything else, including no
  // punching, is 0.
  s.punchHoles = holes.Is("3Hole") ? 2 : holes.Is("4Hole") ? 1 : 0;
  s.bookletFoldAndStaple = Is(data, "BookletFinishing", "FoldAndStaple") ? 1 : 0;
  s.reserved = 0;
  const Setting banner(data, "BannerSheet");
  s.bannerSheet = banner.Is("None") ? 2 : banner.Is("StartPage") ? 1 : 0;
  s.frontCover = Is(data, "AddFrontCover", "On") ? 1 : 0;
  s.printOnFrontCover = Is(data, "PrintOnFrontCover", "On") ? 1 : 0;
  s.backCover = Is(data, "AddBackCover", "On") ? 1 : 0;
  const Setting separators(data, "InsertSeparators");
  s.separators = separators.Is("Off") || !separators.Known() ? 0 : 1;
  s.formOverlay = Is(data, "FormOverlay", "On") ? 1 : 0;
  const Setting mixed(data, "EnableMixSizePrint");
  s.mixedSizes = mixed.Is("False") || !mixed.Known() ? 0 : 1;
  s.foldingCode = static_cast<uint8_t>(mgr ? GetFoldingCode(mgr) : 0);
  s.creaseCode = static_cast<uint8_t>(mgr ? GetCreaseCode(mgr) : 0);
  s.zFoldHalfSheetOrientation = Is(data, "ZFoldHalfSheetOrientation", "LeftBind") ? 0 : 1;
  s.creaseBindEdge = Is(data, "BindEdge_Crease_ZFoldHalfSheet", "LeftTop") ? 0 : 1;
  // The outside can be named by the fold option itself or by the separate ImagePosition setting;
  // either is enough.
  s.printOutside = Is(data, "FoldingType", "CTriFoldSingleOutside") || Is(data, "FoldingType", "ZTriFoldSingleOutside") ||
                           Is(data, "FoldingType", "BiFoldSingleOutside") || Is(data, "ImagePosition", "PrintOutside")
                       ? 1
                       : 0;
  s.headerFooter = 0;
  // Six switches fold into one flag, so exchanging one printed item for another leaves the
  // snapshot equal and causes no redraw.
  for (const char* item : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint", "HFPageNumberToPrint",
                           "HFDateToPrint", "HFTimeToPrint"})
    if (Is(data, item, "On")) s.headerFooter = 1;
  s.perfectBinding = Is(data, "EnablePerfectBinding", "True") ? 1 : 0;
  // Without perfect binding both fields keep the zero from the initial clearing, so changing a
  // binding detail then does not count as a change of the picture.
  if (s.perfectBinding == 1) {
    const Setting position(data, "BindingPosition");
    s.bindingPosition = position.Is("TopBind") ? 1 : position.Is("RightBind") ? 2 : 0;
    const Setting cover(data, "CoverPaperPrintingOptions");
    s.coverPrinting = cover.Is("None") ? 0 : cover.Is("FrontOnly") ? 1 : cover.Is("BackOnly") ? 2 : 3;
  }
}

// ---------------------------------------------------------------- the control

CFinishingBitmap::CFinishingBitmap(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
  if (dataMgr.GetValue("PDLKind", pdlKind_) != S_OK) pdlKind_.clear();
}

CFinishingBitmap::~CFinishingBitmap() = default;

bool CFinishingBitmap::Initialize(CToolTip* toolTip) {
  // A repeated call stops here and does not replace the hover texts.
  if (HasDspInfo()) return true;
  // The picture's own regions are its tips: the control window gets none.
  const bool inModel = CBitmapCtrl::Initialize(nullptr);
  // Without a tool tip hoverTexts_ stays null, which is why its later uses test it.
  if (toolTip) hoverTexts_ = std::make_unique<CFinishingBitmapTT>(toolTip, GetDataMgr(), *this);
  return inModel;
}

LRESULT CFinishingBitmap::OnInitDialog(LPARAM arg) {
  // Registration comes before UpdateState, whose last step updates these regions.
  if (hoverTexts_) hoverTexts_->RegisterRegions();
  InitWindow();
  return UpdateState(arg);
}

void CFinishingBitmap::InitWindow() {
  HWND window = GetCtrlWindow();
  if (!window) return;
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // Windows caches the frame, so the new edge style takes effect only through SWP_FRAMECHANGED;
  // the other flags leave size, position and stacking alone.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  UpdateWindow(window);
}

// The first call only stores a baseline and returns false. Later calls return true when any byte
// differs, and replace the stored snapshot then.
bool CFinishingBitmap::RefreshState() {
  FinishingPictureState fresh;
  CaptureState(GetDataMgr(), fresh);
  if (!state_) {
    state_ = std::make_unique<FinishingPictureState>();
    // Copied as bytes so that the padding matches too, which the comparison by memcmp relies on.
    std::memcpy(state_.get(), &fresh, sizeof fresh);
    return false;
  }
  if (*state_ == fresh) return false;
  std::memcpy(state_.get(), &fresh, sizeof fresh);
  return true;
}

LRESULT CFinishingBitmap::UpdateState(LPARAM /*arg*/) {
  // Takes the baseline before the windows are refreshed, so the later call in this function has
  // something to compare with. A first update with unchanged settings therefore asks for no
  // redraw.
  if (!state_) RefreshState();
  GetDisplayState();
  SubclassWindow();
  RefreshWindows();
  if (RefreshState()) {
    // Counts changes of the snapshot, even when there is no window to redraw.
    ++redraws_;
    if (HWND window = GetCtrlWindow())
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  }
  if (hoverTexts_) hoverTexts_->UpdateRegions(GetDialog(), GetCtrlId());
  return 1;
}

void CFinishingBitmap::AddLayer(const LayerEntry& layer) {
  MutableOverlays().push_back(std::make_unique<BitmapOverlay>(BitmapOverlay{layer.id, layer.x, layer.y, layer.plane}));
}

// Uses the stored snapshot, so it fails until RefreshState has run once. The stapleless and crease
// facts are read live from the settings instead. Layers are appended in the order they were built,
// and whatever the builder put in the list is added even when it reports failure.
bool CFinishingBitmap::BuildLayers() {
  if (!state_) return false;
  FinishingPaintFacts facts;
  facts.qdv = IsQdv();
  facts.staplelessMenu = IsFeatureValue(GetDataMgr(), "StapleInMenu", "Stapless1") ||
                         IsFeatureValue(GetDataMgr(), "StapleInMenu", "Stapless2");
  std::string crease;
  // Only the success of the read matters; the crease value itself is not used.
  facts.creaseAvailable = GetDataMgr().GetValue("FoldingBookletFinishingCrease", crease) == S_OK;
  LayerList layers;
  const bool built = BuildFinishingLayers(*state_, facts, layers);
  for (const LayerEntry& layer : layers) AddLayer(layer);
  return built;
}

// Fills the ground with the key colour, by which PresentPicture later recognises the pixels no
// layer covered. A layer pixel of exactly this colour would likewise show the background.
bool CFinishingBitmap::CopyBackground(HDC dc, int width, int height) {
  HBRUSH key = CreateSolidBrush(kPictureTransparent);
  if (!key) return false;
  RECT all{0, 0, width, height};
  FillRect(dc, &all, key);
  DeleteObject(key);
  return true;
}

// Composes off screen and writes the target once at the end, so intermediate steps are never
// visible. The composed picture is changed on the way: its key-coloured pixels become black.
void CFinishingBitmap::PresentPicture(HDC target, int targetWidth, int targetHeight, HDC composed, int composedWidth,
                                      int composedHeight) {
  // Each object is created only if the one before it succeeded, so the null tests below release
  // exactly what exists. On failure the target is left untouched.
  HDC canvas = CreateCompatibleDC(target);
  HBITMAP canvasBitmap = canvas ? CreateCompatibleBitmap(target, targetWidth, targetHeight) : nullptr;
  HDC maskDC = canvasBitmap ? CreateCompatibleDC(target) : nullptr;
  HBITMAP mask = maskDC ? CreateBitmap(composedWidth, composedHeight, 1, 1, nullptr) : nullptr;
  if (!canvas || !canvasBitmap || !maskDC || !mask) {
    if (mask) DeleteObject(mask);
    if (maskDC) DeleteDC(maskDC);
    if (canvasBitmap) DeleteObject(canvasBitmap);
    if (canvas) DeleteDC(canvas);
    return;
  }
  // The previous objects are kept because a bitmap must be deselected before it can be deleted.
  HGDIOBJ oldCanvas = SelectObject(canvas, canvasBitmap);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);

  // The background tiles from the canvas's top-left corner.
  std::u16string libraries;
  if (GetDataMgr().GetDefaultResourceDll("Layout", libraries) && !libraries.empty()) {
    HMODULE module = GetDataMgr().FindResourceModule(libraries, kFinishingBackgroundId, 2 /* RT_BITMAP */, 0);
    if (HBITMAP tile = LoadBitmapHandle(module, kFinishingBackgroundId)) {
      if (HBRUSH pattern = CreatePatternBrush(tile)) {
        RECT all{0, 0, targetWidth, targetHeight};
        FillRect(canvas, &all, pattern);
        DeleteObject(pattern);
      }
      DeleteObject(tile);
    }
  }

  // Key-colour pixels set in the mask.
  const COLORREF oldBack = SetBkColor(composed, kPictureTransparent);
  // Copying colour to monochrome sets a bit to 1 where the source pixel equals the source's
  // background colour and to 0 elsewhere, hence the key colour as background during this copy.
  BitBlt(maskDC, 0, 0, composedWidth, composedHeight, composed, 0, 0, SRCCOPY);
  SetBkColor(composed, oldBack);
  // The key colour turns black in the picture.
  const COLORREF oldBackC = SetBkColor(composed, RGB(0, 0, 0));
  const COLORREF oldTextC = SetTextColor(composed, RGB(255, 255, 255));
  // Going back to colour, 1 bits take the background colour and 0 bits the text colour. Key pixels
  // are ANDed with black and vanish; picture pixels are ANDed with white and stay.
  BitBlt(composed, 0, 0, composedWidth, composedHeight, maskDC, 0, 0, SRCAND);
  SetBkColor(composed, oldBackC);
  SetTextColor(composed, oldTextC);
  // The opaque area is cut out of the background, then the picture ORed in.
  const COLORREF oldBackT = SetBkColor(canvas, RGB(255, 255, 255));
  const COLORREF oldTextT = SetTextColor(canvas, RGB(0, 0, 0));
  // The colours are now reversed: uncovered pixels are ANDed with white and keep the tile, covered
  // ones with black and become 0.
  StretchBlt(canvas, 0, 0, targetWidth, targetHeight, maskDC, 0, 0, composedWidth, composedHeight, SRCAND);
  SetBkColor(canvas, oldBackT);
  SetTextColor(canvas, oldTextT);
  // The OR gives the right result only because one side is black at each unscaled pixel: tile OR 0
  // is the tile, and 0 OR picture is the picture.
  StretchBlt(canvas, 0, 0, targetWidth, targetHeight, composed, 0, 0, composedWidth, composedHeight, SRCPAINT);
  BitBlt(target, 0, 0, targetWidth, targetHeight, canvas, 0, 0, SRCCOPY);

  // The original objects go back first, since GDI does not delete a bitmap still selected into a
  // device context.
  SelectObject(maskDC, oldMask);
  SelectObject(canvas, oldCanvas);
  DeleteObject(mask);
  DeleteDC(maskDC);
  DeleteObject(canvasBitmap);
  DeleteDC(canvas);
}

}  // namespace Kvpf
