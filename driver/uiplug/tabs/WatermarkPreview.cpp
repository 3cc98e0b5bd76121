/*
 * Draws a reduced sheet of paper with its watermark into a dialog control and, in the draggable
 * variant, turns mouse movement into stored watermark offsets. A full paint runs PrepareGeometry,
 * RenderWatermark and ComposeImage in that order, which builds the result in image_, and OnPaint
 * then copies image_ to the window. A drag skips the rendering: DragTo rebuilds image_ from
 * canvases left by the last full paint, so a full paint has to come before it. The dragging_ flag
 * selects between the two paths, and PrepareGeometry also reads it to know which canvases it may
 * clear. Three scales are in use: micrometres for paper data, page pixels at the screen_
 * resolution (or a tenth of it), and pixels of the paper image in the control.
 */
#include "WatermarkPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "WatermarkInfo.h"
#include "WatermarkLists.h"
#include "WatermarkPainter.h"
#include "model/DeviceModelMgr.h"
#include "paper/PaperInfo.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

// 1 / 25.4, rounded. Code that goes from pixels back to millimetres divides by the same constant,
// so both directions agree.
constexpr double kInchesPerMillimetre = 0.03937008;
// The control with this name is the one that does not react to dragging; IsDraggable treats any
// other name as draggable.
constexpr const char* kTabPreview = "BMP_T014_wmPreviewBitmap";
// Dialog items that show the offsets while the watermark is dragged.
constexpr int kHorizontalItem = 41038;
constexpr int kVerticalItem = 41040;

// Text that does not start with a number gives 0, so callers cannot tell a bad value from a real
// zero.
LONG ToLong(const std::string& text) { return std::atol(text.c_str()); }

// 1/1200 inch to micrometres.
LONG InchUnitsToMicrons(LONG value) { return static_cast<LONG>(static_cast<int64_t>(value) * 254 / 12); }

// Mirrors a rectangle across the diagonal, so left trades places with top and right with bottom.
// Applying it twice gives the original back.
RECT Transposed(const RECT& r) { return RECT{r.top, r.left, r.bottom, r.right}; }

}  // namespace

// ---------------------------------------------------------------- canvases

bool PreviewCanvas::Make(HDC like, int w, int h) {
  // Whatever the canvas held is released first, so Make can be called again on a live canvas
  // without leaking, and a failed Make leaves it empty rather than at its old size.
  Free();
  if (w <= 0 || h <= 0) return false;
  dc = CreateCompatibleDC(like);
  if (!dc) return false;
  // The bitmap takes its colour format from the caller's DC. A new memory DC holds a one-pixel
  // monochrome bitmap, and a bitmap made compatible with that would be monochrome too.
  bitmap = CreateCompatibleBitmap(like ? like : dc, w, h);
  if (!bitmap) {
    DeleteDC(dc);
    dc = nullptr;
    return false;
  }
  // The previous bitmap is kept because Free has to select it back before the DC is deleted.
  old = SelectObject(dc, bitmap);
  width = w;
  height = h;
  return true;
}

// The struct has no destructor and copies share the same handles, so the owner must call this. The
// final reset clears the handles, which makes a second call do nothing.
void PreviewCanvas::Free() {
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
  *this = PreviewCanvas{};
}

void PreviewCanvas::Fill(COLORREF colour) {
  if (!dc) return;
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// ---------------------------------------------------------------- units

LONG MicronsToPixels(LONG microns, double dpi) {
  // At 600 dpi a width of 210000 micrometres gives 210 x 0.03937008 x 600 = 4960.63, which becomes
  // 4961 pixels.
  return static_cast<LONG>(microns / 1000.0 * kInchesPerMillimetre * dpi + 0.5);
}

LONG PixelsToStoredOffset(double pixels, double dpi) {
  if (dpi <= 0) return 0;
  // The rounding happens in millimetres and the factor 10 comes after it, so the result is a
  // multiple of 10. 100 pixels at 600 dpi are 4.23 mm, rounded to 4 and returned as 40.
  return 10 * static_cast<LONG>(std::lround(pixels / kInchesPerMillimetre / dpi));
}

// Measures from the watermark's own edge to the matching margin edge, or from centre to centre for
// the middle positions. With LeftTop, f = -1000, W = 4000, w = 500 and a left margin of 100, x is
// -1000 + 2000 - 500 - 100 = 400. Since v points up, y is 0 at the top margin and negative below
// it; likewise x is negative to the left of a right anchor. An unknown position returns f and v
// unchanged.
POINT AnchorOffset(const std::string& position, LONG f, LONG v, SIZE half, SIZE printable, const RECT& m) {
  const LONG w = half.cx, o = half.cy, W = printable.cx, H = printable.cy;
  LONG x = f, y = v;
  const bool left = position == "LeftTop" || position == "Left" || position == "LeftBottom";
  const bool right = position == "RightTop" || position == "Right" || position == "RightBottom";
  const bool middle = position == "Top" || position == "Center" || position == "Bottom";
  const bool top = position == "LeftTop" || position == "Top" || position == "RightTop";
  const bool bottom = position == "LeftBottom" || position == "Bottom" || position == "RightBottom";
  const bool centre = position == "Left" || position == "Center" || position == "Right";
  if (left) x = f + W / 2 - w - m.left;
  if (middle) x = f + m.right - m.left;
  if (right) x = f + m.right + w - W / 2;
  if (top) y = v + m.top + o - H / 2;
  if (centre) y = v + m.top - m.bottom;
  if (bottom) y = v + H / 2 - m.bottom - o;
  return POINT{x, y};
}

// ---------------------------------------------------------------- control

CBitmapCtrl_WatermarkPreview::CBitmapCtrl_WatermarkPreview(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                                           const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
  lastPaper_ = Value("wmPreviewPaperSize");
  lastOrientation_ = Value("wmPreviewOrientation");
}

// The canvases do not free themselves, so each is released here along with the two brushes.
CBitmapCtrl_WatermarkPreview::~CBitmapCtrl_WatermarkPreview() {
  FreeCanvases();
  image_.Free();
  background_.Free();
  if (white_) DeleteObject(white_);
  if (shadowBrush_) DeleteObject(shadowBrush_);
}

// The flag is one static shared by all instances and handed out by reference, so another control
// can set it and WindowProc can clear it.
bool& CBitmapCtrl_WatermarkPreview::IgnoreNextPreviewClick() {
  static bool ignore = false;
  return ignore;
}

// A feature that cannot be read comes back as an empty string, so tests such as == "On" treat it
// as off.
std::string CBitmapCtrl_WatermarkPreview::Value(const char* feature) {
  std::string value;
  return GetDataMgr().GetValue(feature, value) == S_OK ? value : std::string();
}

bool CBitmapCtrl_WatermarkPreview::IsDraggable() const {
  return const_cast<CBitmapCtrl_WatermarkPreview*>(this)->GetName() != kTabPreview;
}

LRESULT CBitmapCtrl_WatermarkPreview::OnInitDialog(LPARAM arg) {
  white_ = CreateSolidBrush(RGB(255, 255, 255));
  shadowBrush_ = CreateSolidBrush(GetSysColor(IsDraggable() ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
  if (HWND window = GetCtrlWindow()) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // Sized to the client area as it is now; PrepareGeometry makes the canvas again if the
    // control's size differs later.
    image_.Make(dc, client.right, client.bottom);
    ReleaseDC(window, dc);
  }
  return CBitmapCtrl::OnInitDialog(arg);
}

LRESULT CBitmapCtrl_WatermarkPreview::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  if (bits & kChangeFeature) UpdateTitle();
  SubclassWindow();
  RefreshWindows();
  // During a drag WindowProc asks for its own repaint after DragTo has composed the image, so no
  // further one is requested here.
  if (!dragging_ && GetCtrlWindow())
    RedrawWindow(GetCtrlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  return 0;
}

// ---------------------------------------------------------------- printable area and margins

bool CBitmapCtrl_WatermarkPreview::GetPrintableArea(const std::string& paper, RECT& out) {
  IDataMgr& data = GetDataMgr();
  std::vector<std::string> values;
  // This branch needs four values and uses them as they are. The other branch derives the
  // rectangle from the paper size and an origin.
  if (Value("PDLKind") == "PS") {
    if (data.GetOptionAttributeValues("PaperSize", paper, "ImageableArea", values) != S_OK || values.size() < 4)
      return false;
    out = RECT{ToLong(values[3]), ToLong(values[1]), ToLong(values[2]), ToLong(values[0])};
    return true;
  }
  if (data.GetOptionAttributeValues("PaperSize", paper, "PaperDimension", values) != S_OK || values.size() < 2)
    return false;
  const LONG width = ToLong(values[0]), height = ToLong(values[1]);
  LONG x0 = 0, y0 = 0;
  const bool custom = paper.rfind("KVC_", 0) == 0 || paper.rfind("KVL_", 0) == 0 || paper == "SpecifySize";
  if (custom) {
    if (!GetCustomSizeValue("*CustPrintableOriginX:", x0)) x0 = 0;
    if (!GetCustomSizeValue("*CustPrintableOriginY:", y0)) y0 = 0;
    // The maximum widens the border when the printable width would exceed it. For a width of
    // 330000 with x0 = 4000 and a maximum of 305000, 322000 is too wide, so x0 becomes (330000 -
    // 305000) / 2 = 12500. A maximum of 0 is ignored.
    LONG most = 0;
    if (GetCustomSizeValue("*MaxPrintableWidth:", most) && most < width - 2 * x0) x0 = (width - most) / 2;
    if (GetCustomSizeValue("*MaxPrintableHeight:", most) && most < height - 2 * y0) y0 = (height - most) / 2;
  } else {
    // The result is not checked on purpose of the defaults: without an origin x0 and y0 stay 0 and
    // the whole sheet counts as printable.
    GetPrintableOrigin(paper, x0, y0);
  }
  // The printable area is taken as symmetric.
  out = RECT{x0, y0, width - x0, height - y0};
  return true;
}

bool CBitmapCtrl_WatermarkPreview::GetPrintableOrigin(const std::string& paper, LONG& x, LONG& y) {
  std::vector<std::string> values;
  LONG first = 0, second = 0;
  // Both numbers are parsed into locals first, so x and y are written after everything has
  // succeeded.
  if (GetDataMgr().GetOptionAttributeValues("PaperSize", paper, "*PrintableOrigin:", values) != S_OK ||
      values.empty() || !ParsePointText(values[0], first, second))
    return false;
  x = InchUnitsToMicrons(first);
  y = InchUnitsToMicrons(second);
  return true;
}

bool CBitmapCtrl_WatermarkPreview::GetCustomSizeValue(const char* attribute, LONG& value) {
  std::vector<std::string> values;
  // The attributes are read from the SpecifySize option whichever custom paper is selected, and
  // the first value of the list is used.
  if (GetDataMgr().GetOptionAttributeValues("PaperSize", "SpecifySize", attribute, values) != S_OK || values.empty())
    return false;
  value = InchUnitsToMicrons(ToLong(values[0]));
  return true;
}

bool CBitmapCtrl_WatermarkPreview::ParsePointText(const std::string& text, LONG& first, LONG& second) {
  const size_t open = text.find('(');
  // Each search starts after the mark found before it, and a miss is passed along as npos, so one
  // test at the end covers all three marks. "(100,200)" gives 100 and 200; text between the marks
  // that is not a number gives 0.
  const size_t comma = open == std::string::npos ? open : text.find(',', open + 1);
  const size_t close = comma == std::string::npos ? comma : text.find(')', comma + 1);
  if (close == std::string::npos) return false;
  first = ToLong(text.substr(open + 1, comma - open - 1));
  second = ToLong(text.substr(comma + 1, close - comma - 1));
  return true;
}

// Returns margins at full page resolution even when the page is drawn at one tenth;
// PrepareGeometry does the reduction.
RECT CBitmapCtrl_WatermarkPreview::GetMargins() {
  RECT pixels{};
  if (Value("SpecifyMargins") != "On") return pixels;
  IDataMgr& data = GetDataMgr();
  auto integer = [&](const std::string& feature) {
    LONG v = 0;
    return data.GetIntValue(feature, &v) == S_OK ? v : 0;
  };
  auto read = [&](const std::string& stem) {
    return RECT{integer(stem + "Left"), integer(stem + "Top"), integer(stem + "Right"), integer(stem + "Bottom")};
  };
  const std::string preview = Value("wmPreviewPaperSize");
  RECT margins = read("Margins_");
  // Anything other than "Off" enables the per-paper entries, including a value that cannot be
  // read. The general margins read above remain in force when no entry matches.
  if (Value("SpecifyMarginsPaperSize") != "Off") {
    std::vector<std::string> entries;
    if (data.GetOptionKeywords("MarginsEntryList", entries, 0) != S_OK) entries.clear();
    // Entry 0 is the list's own: the entries are 1 to n - 1; a later entry
    // of the same paper wins.
    for (size_t i = 1; i < entries.size(); ++i) {
      const std::string stem = "MarginsEntry" + std::to_string(i) + "_";
      std::string paper;
      // An entry without a readable paper, or one marked NotDefined, is an unused slot and is
      // passed over.
      if (data.GetValue(stem + "PaperSize", paper) != S_OK || paper == "NotDefined") continue;
      if (paper == preview) margins = read(stem);
    }
  }
  RECT area{};
  if (!GetPrintableArea(preview, area)) area = RECT{};
  const double dpiX = screen_.x, dpiY = screen_.y;
  // Margins are in tenths of a millimetre, so x 100 brings them to micrometres. They count from
  // the sheet's edge, and the unprintable border is taken off: 100 with a border of 4200 leaves
  // 5800 micrometres, 137 pixels at 600 dpi. The right and bottom margins use the left and top
  // borders because the area is taken as symmetric.
  pixels.left = MicronsToPixels(margins.left * 100 - area.left, dpiX);
  pixels.right = MicronsToPixels(margins.right * 100 - area.left, dpiX);
  pixels.top = MicronsToPixels(margins.top * 100 - area.top, dpiY);
  pixels.bottom = MicronsToPixels(margins.bottom * 100 - area.top, dpiY);
  return pixels;
}

// ---------------------------------------------------------------- geometry

void CBitmapCtrl_WatermarkPreview::FreeCanvases() {
  // These four depend on the paper and are rebuilt together. image_ and background_ follow the
  // control instead and stay.
  page_.Free();
  shadow_.Free();
  paperCanvas_.Free();
  drag_.Free();
}

// Brings canvases, rectangles and margins up to date for the current settings and returns false
// when there is nothing to draw on. Both the full paint and DragTo call it first, since they rely
// on paper_, the insets and scale_ that it sets.
bool CBitmapCtrl_WatermarkPreview::PrepareGeometry() {
  HWND window = GetCtrlWindow();
  if (!window) return false;
  const std::string paper = Value("wmPreviewPaperSize");
  const std::string orientation = Value("wmPreviewOrientation");
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  if (!dc) return false;
  if (!image_.Valid() || image_.width != client.right || image_.height != client.bottom)
    image_.Make(dc, client.right, client.bottom);
  // The control's surface is captured once, before the first preview is painted over it. A later
  // capture would contain the old paper image.
  if (!backgroundTaken_ && background_.Make(dc, client.right, client.bottom)) {
    BitBlt(background_.dc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    backgroundTaken_ = true;
  }
  // Restoring the background erases the previous paper and shadow, which may have had another size
  // or place.
  if (image_.Valid() && background_.Valid())
    BitBlt(image_.dc, 0, 0, image_.width, image_.height, background_.dc, 0, 0, SRCCOPY);
  const bool repeat = Value("wmRepeatOnWholePage") == "On";
  // Read again on each call because margins can change while paper and orientation stay the same,
  // which would not trigger the rebuild below. A repeated watermark is shown without margins.
  margins_ = repeat ? RECT{} : GetMargins();
  bool ok = true;
  // dirty_ is cleared after a complete rebuild, so a failed attempt is repeated on the next call.
  if (dirty_ || repeat || paper != lastPaper_ || orientation != lastOrientation_ || !page_.Valid()) {
    FreeCanvases();
    lastPaper_ = paper;
    lastOrientation_ = orientation;
    ok = false;
    std::vector<std::string> dimension;
    LONG shortSide = 0, longSide = 0;
    if (GetDataMgr().GetOptionAttributeValues("PaperSize", paper, "PaperDimension", dimension) == S_OK &&
        dimension.size() >= 2) {
      shortSide = ToLong(dimension[0]);
      longSide = ToLong(dimension[1]);
    }
    RECT area = printable_;
    if (!GetPrintableArea(paper, area)) area = RECT{0, 0, shortSide, longSide};
    // From here on the sheet is upright with the short side as its width; the printable area must
    // turn with it. Landscape is applied later from this common starting point.
    if (shortSide > longSide) {
      std::swap(shortSide, longSide);
      area = Transposed(area);
    }
    const bool landscape = orientation == "Landscape";
    const int cw = client.right, ch = client.bottom;
    // A paper with no size, or a control too small for a paper image,
    // draws nothing.
    if (shortSide > 0 && longSide > 0 && cw > 10 && ch > 10) {
      // The long side fills the control; a control too narrow for that
      // lets the short side fill it instead, so the paper stays inside.
      int w = 0, h = 0;
      // For a 210000 x 297000 sheet in a 200 x 300 control, h starts at 290 and w at 205. That
      // exceeds 190, so w becomes 190 and h 268. The 10 pixels held back leave a border of 5 on
      // each side, enough for the shadow.
      if (!landscape) {
        h = ch - 10;
        w = static_cast<int>(static_cast<long long>(shortSide) * h / longSide);
        if (w > cw - 10) {
          w = cw - 10;
          h = static_cast<int>(static_cast<long long>(longSide) * w / shortSide);
        }
      } else {
        w = cw - 10;
        h = static_cast<int>(static_cast<long long>(shortSide) * w / longSide);
        if (h > ch - 10) {
          h = ch - 10;
          w = static_cast<int>(static_cast<long long>(longSide) * h / shortSide);
        }
      }
      paper_ = RECT{(cw - w) / 2, (ch - h) / 2, (cw - w) / 2 + w, (ch - h) / 2 + h};
      if (!landscape && h == ch - 10) paper_.top = 5, paper_.bottom = 5 + h;
      if (landscape && w == cw - 10) paper_.left = 5, paper_.right = 5 + w;
      const int pw = paper_.right - paper_.left, ph = paper_.bottom - paper_.top;
      LONG pageW = MicronsToPixels(shortSide, screen_.x), pageH = MicronsToPixels(longSide, screen_.y);
      RECT p{MicronsToPixels(area.left, screen_.x), MicronsToPixels(area.top, screen_.y),
             MicronsToPixels(area.right, screen_.x), MicronsToPixels(area.bottom, screen_.y)};
      // Page size and printable area were computed for the upright sheet and have to be turned
      // together.
      if (landscape) {
        std::swap(pageW, pageH);
        p = Transposed(p);
      }
      pageRect_ = RECT{0, 0, pageW, pageH};
      printable_ = p;
      if (pw > 0 && ph > 0 && pageW > 0 && pageH > 0) {
        // The unprintable border at paper-image scale: with pw = 190, pageW = 4961 and a left
        // border of 99 it is 3 pixels. It is worked out before the one-tenth fallback replaces
        // printable_, while both values are still at full size.
        printableInset_.x = static_cast<LONG>(static_cast<double>(pw) / pageW * printable_.left);
        printableInset_.y = static_cast<LONG>(static_cast<double>(ph) / pageH * printable_.top);
        scale_ = 1.0f;
        // The product is formed in 64 bits because page sizes at high resolution can exceed a
        // LONG. The one-tenth fallback serves both a page over the limit and a bitmap the system
        // refuses to make.
        const bool tooLarge = pageLimit_ > 0 && static_cast<long long>(pageW) * pageH > pageLimit_;
        if (tooLarge || !page_.Make(dc, pageW, pageH)) {
          scale_ = 0.1f;
          auto tenth = [](LONG v) { return static_cast<LONG>(std::lround(v * 0.1)); };
          pageRect_ = RECT{0, 0, tenth(pageW), tenth(pageH)};
          printable_ = RECT{tenth(p.left), tenth(p.top), tenth(p.right), tenth(p.bottom)};
          page_.Make(dc, pageRect_.right, pageRect_.bottom);
        }
        // The drag canvas is three paper images wide and high, with the watermark expected in its
        // middle. Moving the source window by up to half a sheet in any direction therefore stays
        // inside the bitmap.
        ok = page_.Valid() && shadow_.Make(dc, pw, ph) && paperCanvas_.Make(dc, pw, ph) &&
             drag_.Make(dc, 3 * pw, 3 * ph);
        if (ok) {
          drag_.Fill(RGB(255, 255, 255));
          shadow_.Fill(GetSysColor(IsDraggable() ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
          paperCanvas_.Fill(RGB(255, 255, 255));
          dirty_ = false;
        }
      }
    }
    // Partly made canvases are dropped together, so page_ being valid implies that the others
    // exist too.
    if (!ok) FreeCanvases();
  }
  ReleaseDC(window, dc);
  if (!ok || !page_.Valid()) return false;
  // GetMargins delivers full-size values on each call, so the reduction has to be repeated here
  // even when the canvases were kept.
  if (scale_ != 1.0f) {
    auto tenth = [](LONG v) { return static_cast<LONG>(std::lround(v * 0.1)); };
    margins_ = RECT{tenth(margins_.left), tenth(margins_.top), tenth(margins_.right), tenth(margins_.bottom)};
  }
  const int pw = paper_.right - paper_.left, ph = paper_.bottom - paper_.top;
  const LONG pageW = pageRect_.right, pageH = pageRect_.bottom;
  // Page pixels to paper-image pixels. Margins and page share the same scale at this point, so the
  // ratio holds in either mode: 137 x 190 / 4961 gives 5.
  marginInsets_ = RECT{static_cast<LONG>(static_cast<long long>(margins_.left) * pw / pageW),
                       static_cast<LONG>(static_cast<long long>(margins_.top) * ph / pageH),
                       static_cast<LONG>(static_cast<long long>(margins_.right) * pw / pageW),
                       static_cast<LONG>(static_cast<long long>(margins_.bottom) * ph / pageH)};
  // A drag only copies from the canvases: the page, which it does not
  // use, is cleared for the next full paint only; the shadow and the paper
  // keep the fill they were made with.
  if (!dragging_) {
    // Clearing this canvas during a drag would wipe out the pre-drawn watermark that DragTo
    // copies.
    drag_.Fill(RGB(255, 255, 255));
    page_.Fill(RGB(255, 255, 255));
  }
  return true;
}

// ---------------------------------------------------------------- drawing

void CBitmapCtrl_WatermarkPreview::RenderDragImage(IDeviceModelMgr* manager, const WatermarkData& record) {
  // The watermark at a third of its size, stretched onto the drag canvas
  // at paper-image scale: a drag only copies from it.
  const SIZE page{pageRect_.right, pageRect_.bottom};
  CPaintDC dc(page_.dc, manager);
  CGraphics surface(&dc);
  CWatermarkPainter reduced(&surface, page_.dc, page, printable_, margins_);
  reduced.data = record;
  reduced.inColor = Value("wmPreviewInColor") == "On" ? 1 : 0;
  // The drag canvas is three times the paper image, so a third of the size here comes out right
  // after stretching. A 600 pixel watermark is drawn 200 wide, and 200 x 570 / 4961 equals 600 x
  // 190 / 4961, about 23 pixels.
  reduced.drawingScale = scale_ / 3.0f;
  reduced.fontScale = scale_ / 3.0f;
  if (reduced.DrawSample()) {
    SetStretchBltMode(drag_.dc, HALFTONE);
    StretchBlt(drag_.dc, 0, 0, drag_.width, drag_.height, page_.dc, 0, 0, page.cx, page.cy, SRCCOPY);
    // The page served as scratch space; RenderWatermark draws the full-size watermark on it next
    // and needs it blank.
    page_.Fill(RGB(255, 255, 255));
  }
}

void CBitmapCtrl_WatermarkPreview::RenderWatermark() {
  IDeviceModelMgr* manager = GetDataMgr().GetDeviceModelMgr();
  // Returning early leaves the page white, as PrepareGeometry filled it, so an empty sheet is
  // shown.
  if (!manager) return;
  WatermarkData record{};
  CWatermarkInfo info(manager);
  if (!info.GetData(record)) return;
  const SIZE page{pageRect_.right, pageRect_.bottom};
  const BYTE colour = Value("wmPreviewInColor") == "On" ? 1 : 0;
  try {
    // Has to come before the real drawing because it uses and then clears the same page canvas.
    RenderDragImage(manager, record);
    CPaintDC dc(page_.dc, manager);
    CGraphics surface(&dc);
    CWatermarkPainter painter(&surface, page_.dc, page, printable_, margins_);
    painter.data = record;
    painter.inColor = colour;
    painter.drawingScale = scale_;
    painter.fontScale = scale_;
    if (record.type == kWatermarkBitmap)
      painter.DrawBitmap();
    else
      painter.DrawText();
    // DragTo needs this size to find the watermark's edges. With a zero rectangle the watermark is
    // treated as a point.
    if (!painter.GetSize(watermarkSize_)) watermarkSize_ = RECT{};
    // Drawn last so that the white margin strips cover any part of the watermark that reaches into
    // them.
    DrawMarginsAndGuides(&painter);
  } catch (const std::exception&) {
    // A drawing layer that cannot start leaves the paper empty.
  }
}

void CBitmapCtrl_WatermarkPreview::DrawMarginsAndGuides(CWatermarkPainter* painter) {
  HDC dc = page_.dc;
  const LONG W = pageRect_.right, H = pageRect_.bottom;
  const RECT& p = printable_;
  const RECT& m = margins_;
  // Strips start at the printable edge and are drawn for positive margins; a margin that lies
  // within the unprintable border hides nothing more.
  if (m.left > 0) { RECT r{p.left, 0, p.left + m.left, H}; FillRect(dc, &r, white_); }
  if (m.top > 0) { RECT r{0, p.top, W, p.top + m.top}; FillRect(dc, &r, white_); }
  if (m.right > 0) { RECT r{p.right - m.right, 0, p.right, H}; FillRect(dc, &r, white_); }
  if (m.bottom > 0) { RECT r{0, H - p.top - m.bottom, W, H}; FillRect(dc, &r, white_); }
  RECT placed{};
  if (!IsDraggable() || !painter || !painter->GetPageRect(&placed)) return;
  const COLORREF magenta = RGB(255, 0, 255);
  // GDI draws the dotted style for pens of width 1. The null brush selected below keeps the
  // rectangle from filling over the watermark.
  HPEN dashed = CreatePen(PS_DOT, 1, magenta);
  HGDIOBJ oldPen = SelectObject(dc, dashed);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, placed.left, placed.top, placed.right, placed.bottom);
  // The old objects go back into the DC before the pen is deleted, since a pen must not be deleted
  // while selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(dashed);
  const std::string position = Value("wmPosition");
  if (position == "Center") return;
  const LONG x0 = placed.left, y0 = placed.top, x1 = placed.right, y1 = placed.bottom;
  // Corner names contain both parts, so LeftTop sets left and top. A name with one part leaves the
  // other axis at its middle: Left joins the middle of the box's left side to the anchor.
  const bool left = position.rfind("Left", 0) == 0, right = position.rfind("Right", 0) == 0;
  const bool top = position.find("Top") != std::string::npos, bottom = position.find("Bottom") != std::string::npos;
  POINT on{left ? x0 + 1 : right ? x1 - 1 : x0 + (x1 - x0) / 2, top ? y0 + 1 : bottom ? y1 - 1 : y0 + (y1 - y0) / 2};
  // Matches AnchorOffset: for the middle positions its x is 0 when f equals m.left - m.right,
  // which is the point marked here. The line thus shows the distance that a drop stores.
  POINT anchor{left    ? p.left + m.left + 1
               : right ? W - p.left - m.right - 1
                       : W / 2 + m.left - m.right,
               top      ? p.top + m.top + 1
               : bottom ? H - p.top - m.bottom - 1
                        : H / 2 + m.top - m.bottom};
  // 15 pixels on a full-size page and 2 on a page at one tenth, so the dots keep roughly the same
  // size once the page is stretched.
  const int radius = static_cast<int>(std::lround(15 * scale_));
  HPEN solid = CreatePen(PS_SOLID, 1, magenta);
  HBRUSH fill = CreateSolidBrush(magenta);
  oldPen = SelectObject(dc, solid);
  oldBrush = SelectObject(dc, fill);
  for (const POINT& c : {on, anchor}) Ellipse(dc, c.x - radius, c.y - radius, c.x + radius, c.y + radius);
  MoveToEx(dc, on.x, on.y, nullptr);
  LineTo(dc, anchor.x, anchor.y);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(solid);
}

void CBitmapCtrl_WatermarkPreview::ComposeImage() {
  if (!image_.Valid()) return;
  const int pw = paper_.right - paper_.left, ph = paper_.bottom - paper_.top;
  const int shift = IsDraggable() ? 5 : 3;
  // The shadow goes first and the paper covers most of it, leaving a strip at the right and
  // bottom.
  BitBlt(image_.dc, paper_.left + shift, paper_.top + shift, pw, ph, shadow_.dc, 0, 0, SRCCOPY);
  BitBlt(image_.dc, paper_.left, paper_.top, pw, ph, paperCanvas_.dc, 0, 0, SRCCOPY);
  SetStretchBltMode(image_.dc, HALFTONE);
  // Copies the printable part of the page. Taking the inset off twice relies on the borders being
  // equal on opposite sides.
  StretchBlt(image_.dc, paper_.left + printableInset_.x, paper_.top + printableInset_.y, pw - 2 * printableInset_.x,
             ph - 2 * printableInset_.y, page_.dc, printable_.left, printable_.top, printable_.right - printable_.left,
             printable_.bottom - printable_.top, SRCCOPY);
  // The frame comes after the other copies, which would otherwise paint over it.
  if (!IsDraggable()) FramePaperImage();
}

void CBitmapCtrl_WatermarkPreview::FramePaperImage() {
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
  FrameRect(image_.dc, &paper_, frame);
  DeleteObject(frame);
}

LRESULT CBitmapCtrl_WatermarkPreview::OnPaint(CMsgInfo& /*msg*/) {
  HWND window = GetCtrlWindow();
  // While dragging, DragTo has already composed image_, so the costly rendering is skipped and the
  // image is copied as it stands.
  if (!dragging_) {
    if (!PrepareGeometry()) {
      // Nothing to show this time: the window is validated all the same.
      PAINTSTRUCT paint{};
      // Without this pair the update region would remain and Windows would keep sending WM_PAINT.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    // With no watermark chosen the page keeps its white fill and an empty sheet is composed.
    hasWatermark_ = !CurrentWatermarkName(&GetDataMgr()).empty();
    if (hasWatermark_) RenderWatermark();
    ComposeImage();
  }
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc && image_.Valid()) BitBlt(dc, 0, 0, image_.width, image_.height, image_.dc, 0, 0, SRCCOPY);
  EndPaint(window, &paint);
  RefreshWindows();
  return 0;
}

// ---------------------------------------------------------------- dragging

bool CBitmapCtrl_WatermarkPreview::HitTestCursor(POINT client, bool press, POINT& inside) {
  const int pw = paper_.right - paper_.left, ph = paper_.bottom - paper_.top;
  // Coordinates count from the corner of the area inside the margins. With pw = 190, an inset of 3
  // and margin insets of 5 on both sides, x may run from 0 to 174.
  LONG x = client.x - paper_.left - printableInset_.x - marginInsets_.left;
  LONG y = client.y - paper_.top - printableInset_.y - marginInsets_.top;
  const LONG maxX = pw - 2 * printableInset_.x - marginInsets_.right - marginInsets_.left;
  const LONG maxY = ph - 2 * printableInset_.y - marginInsets_.bottom - marginInsets_.top;
  const bool within = x >= 0 && x <= maxX && y >= 0 && y <= maxY;
  if (press) {
    // The press decides for the whole drag: later moves are refused if it began outside the area.
    outsideStart_ = !within;
    inside = POINT{x, y};
    return within;
  }
  // A cursor that leaves the area keeps the watermark at its edge. The inner max is needed because
  // std::clamp requires an upper bound not below the lower one, and large margins can make maxX
  // negative.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(maxX, 0));
  y = std::clamp<LONG>(y, 0, std::max<LONG>(maxY, 0));
  inside = POINT{x, y};
  return !outsideStart_;
}

// The caller sets dragging_ before calling, so that PrepareGeometry spares the drag canvas. On
// failure the flag is cleared here, and the next paint does the full rendering.
void CBitmapCtrl_WatermarkPreview::DragTo(POINT cursor, bool press) {
  HWND window = GetCtrlWindow();
  if (!window || !PrepareGeometry()) {
    dragging_ = false;
    return;
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  POINT inside{};
  if (!HitTestCursor(POINT{cursor.x - frame.left, cursor.y - frame.top}, press, inside)) {
    dragging_ = false;
    return;
  }
  const int pw = paper_.right - paper_.left, ph = paper_.bottom - paper_.top;
  if (pw <= 0 || ph <= 0) return;
  // Distance of the cursor from the paper's centre in image pixels, e to the right and h upwards.
  // For inside.x = 20, inset 3, margin inset 5 and pw = 190, e is -67; with W = 4762, f becomes
  // -319054 / 190 = -1679.
  const LONG e = inside.x + printableInset_.x + marginInsets_.left - pw / 2;
  const LONG h = ph / 2 - inside.y - marginInsets_.top - printableInset_.y;
  const LONG W = printable_.right - printable_.left, H = printable_.bottom - printable_.top;
  // Whole page pixels, the quotient truncated toward zero on both sides of
  // the centre.
  const LONG f = e * W / pw;
  const LONG v = h * H / ph;
  // Taken from the last full paint, since a drag does not measure the watermark again.
  const SIZE half{(watermarkSize_.right - watermarkSize_.left) / 2, (watermarkSize_.bottom - watermarkSize_.top) / 2};
  const POINT offset = AnchorOffset(Value("wmPosition"), f, v, half, SIZE{W, H}, margins_);
  // A page at one tenth has one tenth of the resolution.
  const double dpiX = screen_.x * scale_, dpiY = screen_.y * scale_;
  GetDataMgr().SetIntValue("wmHorizontal", PixelsToStoredOffset(offset.x, dpiX));
  GetDataMgr().SetIntValue("wmVertical", PixelsToStoredOffset(offset.y, dpiY));
  // The unrounded offsets in the unit chosen.
  const std::string units = Value("Units");
  double mmX = offset.x / kInchesPerMillimetre / dpiX, mmY = offset.y / kInchesPerMillimetre / dpiY;
  if (units == "Inches") {
    mmX *= kInchesPerMillimetre;
    mmY *= kInchesPerMillimetre;
  }
  // Millimetres are shown whole and inches with one decimal; any other unit setting shows
  // millimetres with one decimal. An offset of 4.23 mm reads 4, 0.2 or 4.2.
  const char* format = units == "Millimeter" ? "%.0f" : "%.1f";
  auto show = [&](int item, double value) {
    // snprintf cuts the text to nine characters and a terminator, so a large value cannot overrun
    // the buffer.
    char text[10];
    std::snprintf(text, sizeof text, format, value);
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    SetDlgItemTextW(GetDialog(), item, wide.c_str());
  };
  show(kHorizontalItem, mmX);
  show(kVerticalItem, mmY);
  // Only copies: the shadow, the paper, and the pre-drawn watermark moved
  // under the cursor, clipped to the area inside the margins.
  if (!image_.Valid()) return;
  // The same shift of 5 that ComposeImage uses for a draggable preview, so the shadow stays in
  // place when a drag starts.
  BitBlt(image_.dc, paper_.left + 5, paper_.top + 5, pw, ph, shadow_.dc, 0, 0, SRCCOPY);
  BitBlt(image_.dc, paper_.left, paper_.top, pw, ph, paperCanvas_.dc, 0, 0, SRCCOPY);
  const LONG dx = paper_.left + printableInset_.x + marginInsets_.left;
  const LONG dy = paper_.top + printableInset_.y + marginInsets_.top;
  const LONG dw = pw - 2 * printableInset_.x - marginInsets_.left - marginInsets_.right;
  const LONG dh = ph - 2 * printableInset_.y - marginInsets_.top - marginInsets_.bottom;
  // The middle sheet of the drag canvas begins at (pw, ph). Showing the watermark further right
  // means reading further left, hence minus e; h points up, so it is added. For e = -67 the source
  // starts at 190 + 5 + 3 + 67 = 265.
  if (dw > 0 && dh > 0)
    BitBlt(image_.dc, dx, dy, dw, dh, drag_.dc, pw + marginInsets_.left + printableInset_.x - e,
           marginInsets_.top + printableInset_.y + ph + h, SRCCOPY);
}

LRESULT CBitmapCtrl_WatermarkPreview::WindowProc(CMsgInfo& msg) {
  const bool mouse = msg.message == WM_LBUTTONDOWN || msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP;
  // Anything that cannot be a drag goes to the base class; the three mouse messages on a draggable
  // preview with a watermark are handled here and not passed on.
  if (!mouse || !IsDraggable() || CurrentWatermarkName(&GetDataMgr()).empty()) return CBitmapCtrl::WindowProc(msg);
  HWND window = GetCtrlWindow();
  const bool repeat = Value("wmRepeatOnWholePage") == "On";
  POINT cursor{};
  // Screen coordinates, as DragTo expects, and the position at the time of handling rather than
  // the one stored in the message.
  GetCursorPos(&cursor);
  switch (msg.message) {
    case WM_LBUTTONDOWN:
      // A watermark repeated over the page has no single position to move.
      if (repeat) break;
      if (IgnoreNextPreviewClick()) {
        IgnoreNextPreviewClick() = false;
        break;
      }
      // Capture keeps moves and the button release coming when the cursor leaves the control;
      // without it a drag could miss its end.
      SetCapture(window);
      dragging_ = true;
      DragTo(cursor, true);
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
      break;
    case WM_MOUSEMOVE:
      if (repeat) break;
      // Whichever comes first, a press or a move, uses up the flag, and a move does so even with
      // no button held.
      if (IgnoreNextPreviewClick()) {
        IgnoreNextPreviewClick() = false;
        break;
      }
      // A negative result means the button is down. Moves with the button up leave the watermark
      // alone.
      if (GetKeyState(VK_LBUTTON) < 0) {
        dragging_ = true;
        DragTo(cursor, false);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
      }
      break;
    case WM_LBUTTONUP:
      ReleaseCapture();
      // Cleared before the update is posted, so that the following UpdateState requests a repaint
      // and the watermark is rendered from the stored, rounded offsets.
      dragging_ = false;
      PostUpdateControls(msg);
      break;
  }
  return 0;
}

}  // namespace Kvpf
