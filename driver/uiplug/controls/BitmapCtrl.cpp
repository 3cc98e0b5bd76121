#include "BitmapCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "OwnWindow.h"
#include "constraints/CstMessage.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

int ParseId(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// The layout fallback and the "*Bitmap:" module share one lookup.
HMODULE FindModule(IDataMgr& data, const std::u16string& libraries, int id) {
  if (libraries.empty()) return nullptr;
  try {
    return data.FindResourceModule(libraries, static_cast<UINT>(id), 2 /* RT_BITMAP */, 0);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void DeleteDcAndBitmap(HDC& dc, HBITMAP& bitmap, HGDIOBJ& old) {
  if (dc && old) SelectObject(dc, old);
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  dc = nullptr;
  bitmap = nullptr;
  old = nullptr;
}

}  // namespace

CBitmapCtrl::CBitmapCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
    : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {
  if (HDC screen = GetDC(nullptr)) {
    scaleX_ = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    scaleY_ = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ReleaseDC(nullptr, screen);
  }
}

CBitmapCtrl::~CBitmapCtrl() {
  RestoreOwnWindow(GetCtrlWindow(), previousProc_);
  DeleteDcAndBitmap(backgroundDC_, backgroundBitmap_, backgroundOld_);
  ClearLayers();
}

LRESULT CBitmapCtrl::OnInitDialog(LPARAM arg) {
  PrepareBitmap();
  return UpdateState(arg);
}

LRESULT CBitmapCtrl::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  const bool valueChanged = GetDspInfo() && GetDspInfo()->LoadValue();
  SubclassWindow();
  RefreshWindows();
  if (NeedsRedraw(bits, valueChanged)) return Redraw();
  return 0;
}

void CBitmapCtrl::MoveToRect(const RECT& rect) {
  if (HWND window = GetCtrlWindow())
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

LRESULT CBitmapCtrl::WindowProc(CMsgInfo& msg) {
  if (msg.message == WM_PAINT) return OnPaint(msg);
  return CallPreviousProc(msg);
}

LRESULT CBitmapCtrl::OnPaint(CMsgInfo& /*msg*/) {
  ClearLayers();
  if (IsLayered()) {
    BuildLayers();
    PaintWith(overlays_);
  } else {
    AddOverlayAndPaint(GetBitmapId(), 0, 0);
    // The window grows to the scaled size of its bitmap, never below it; the
    // part it gains is painted again.
    RECT rect{};
    GetRectInDialog(rect);
    MoveToRect(rect);
  }
  RefreshWindows();
  return 1;
}

void CBitmapCtrl::GetRectInDialog(RECT& out) {
  out = WindowRectInDialog(GetCtrlWindow(), GetDialog());
  if (!GetCtrlWindow() || IsLayered()) return;
  out.right = std::max(out.right, out.left + minWidth_);
  out.bottom = std::max(out.bottom, out.top + minHeight_);
}

LRESULT CBitmapCtrl::Redraw() {
  RECT rect{};
  GetRectInDialog(rect);
  return RedrawInDialog(GetDialog(), rect);
}

bool CBitmapCtrl::CreateMaskedBitmap(HMODULE module, int id, MaskedBitmap& out) {
  out = MaskedBitmap{};
  out.image = LoadBitmapHandle(module, id);
  if (!out.image) return false;
  BITMAP info{};
  if (!GetObjectW(out.image, sizeof info, &info)) return false;
  out.width = info.bmWidth;
  out.height = info.bmHeight;

  out.imageDC = CreateCompatibleDC(nullptr);
  if (!out.imageDC) return false;
  SelectObject(out.imageDC, out.image);

  // Magenta becomes 1 in a monochrome copy (the source's background
  // colour), every other colour 0.
  HDC monoDC = CreateCompatibleDC(out.imageDC);
  HBITMAP mono = CreateBitmap(out.width, out.height, 1, 1, nullptr);
  bool made = monoDC && mono;
  if (made) {
    HGDIOBJ oldMono = SelectObject(monoDC, mono);
    const COLORREF oldBack = SetBkColor(out.imageDC, kPictureTransparent);
    BitBlt(monoDC, 0, 0, out.width, out.height, out.imageDC, 0, 0, SRCCOPY);
    SetBkColor(out.imageDC, oldBack);

    out.maskDC = CreateCompatibleDC(out.imageDC);
    out.mask = CreateCompatibleBitmap(out.imageDC, out.width, out.height);
    made = out.maskDC && out.mask;
    if (made) {
      SelectObject(out.maskDC, out.mask);
      // Inverted: magenta areas black, the picture white.
      BitBlt(out.maskDC, 0, 0, out.width, out.height, monoDC, 0, 0, NOTSRCCOPY);
    }
    SelectObject(monoDC, oldMono);
  }
  if (mono) DeleteObject(mono);
  if (monoDC) DeleteDC(monoDC);
  if (!made) return false;
  // The magenta areas of the picture become white.
  BitBlt(out.imageDC, 0, 0, out.width, out.height, out.maskDC, 0, 0, MERGEPAINT);
  return true;
}

void CBitmapCtrl::FreeMaskedBitmap(MaskedBitmap& record) {
  // Deleting the contexts first lets the bitmaps go.
  if (record.imageDC) DeleteDC(record.imageDC);
  if (record.maskDC) DeleteDC(record.maskDC);
  if (record.image) DeleteObject(record.image);
  if (record.mask) DeleteObject(record.mask);
  record = MaskedBitmap{};
}

void CBitmapCtrl::SubclassWindow() {
  HWND window = GetCtrlWindow();
  if (previousProc_ || !window) return;
  previousProc_ = SubclassOwnWindow(window, this, &OwnWindowProc<CBitmapCtrl>);
}

LRESULT CBitmapCtrl::CallPreviousProc(CMsgInfo& msg) {
  if (!previousProc_) return E_FAIL;
  return CallWindowProcW(previousProc_, GetCtrlWindow(), msg.message, msg.wParam, msg.lParam);
}

void CBitmapCtrl::PaintWith(const BitmapOverlays& overlays) {
  HWND window = GetCtrlWindow();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  PaintOverlays(dc, overlays);
  EndPaint(window, &paint);
}

void CBitmapCtrl::AddOverlayAndPaint(int id, int x, int y) {
  overlays_.push_back(std::make_unique<BitmapOverlay>(BitmapOverlay{id, x, y, 1}));
  PaintWith(overlays_);
}

void CBitmapCtrl::PaintOverlays(HDC dc, const BitmapOverlays& overlays) {
  int width = 0, height = 0;
  GetPaintSize(width, height);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool mixed = IsLayered();
  const bool background = mixed ? CopyBackground(memory, width, height)
                                 : CopyBackground(memory, ScaleX(width), ScaleY(height));
  if (background) {
    for (const auto& overlay : overlays) {
      MaskedBitmap masked;
      if (CreateMaskedBitmap(FindBitmapModule(overlay->id), overlay->id, masked)) {
        // The background shows through the magenta areas.
        BitBlt(memory, overlay->x, overlay->y, masked.width, masked.height, masked.maskDC, 0, 0, SRCPAINT);
        BitBlt(memory, overlay->x, overlay->y, masked.width, masked.height, masked.imageDC, 0, 0, SRCAND);
        if (!mixed) {
          minWidth_ = ScaleX(masked.width);
          minHeight_ = ScaleY(masked.height);
        }
      }
      FreeMaskedBitmap(masked);
    }
    if (mixed)
      PresentPicture(dc, width, height, memory, width, height);
    else
      PresentPicture(dc, ScaleX(width), ScaleY(height), memory, width, height);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

HBITMAP CBitmapCtrl::LoadBitmapHandle(HMODULE module, int id) {
  if (!module || id <= 0) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(reinterpret_cast<HINSTANCE>(module),
                                         MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_BITMAP, 0, 0, 0));
}

bool CBitmapCtrl::ReadBitmapValues(std::vector<std::string>& out) {
  out.clear();
  CDspInfo* info = GetDspInfo();
  if (!info) return false;
  HRESULT hr = E_FAIL;
  if (info->GetOptionCount() > 0)
    hr = GetDataMgr().GetOptionAttributeValues(GetFeature(), info->GetOptionKeyword(info->GetSelectedIndex()),
                                               "*Bitmap:", out);
  else
    hr = GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Bitmap:", out);
  return hr == S_OK;
}

int CBitmapCtrl::GetBitmapId() {
  std::vector<std::string> values;
  if (!ReadBitmapValues(values) || values.size() != 2) return 0;
  return ParseId(values[1]);
}

bool CBitmapCtrl::BuildLayers() {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) != kDspHidden) continue;
    const std::string& option = info->GetOptionKeyword(i);
    std::vector<std::string> values;
    int id = 0, x = 0, y = 0;
    if (GetDataMgr().GetOptionAttributeValues(GetFeature(), option, "*Bitmap:", values) == S_OK && values.size() == 2)
      id = ParseId(values[1]);
    values.clear();
    if (GetDataMgr().GetOptionAttributeValues(GetFeature(), option, "*XOffset:", values) == S_OK && !values.empty())
      x = ParseId(values[0]);
    values.clear();
    if (GetDataMgr().GetOptionAttributeValues(GetFeature(), option, "*YOffset:", values) == S_OK && !values.empty())
      y = ParseId(values[0]);
    overlays_.push_back(std::make_unique<BitmapOverlay>(BitmapOverlay{id, x, y, 1}));
  }
  return true;
}

bool CBitmapCtrl::CopyBackground(HDC dc, int width, int height) {
  if (width == 0 || height == 0) return true;
  HWND window = GetCtrlWindow();
  HDC windowDC = window ? GetDC(window) : nullptr;
  if (!windowDC) return false;
  int copyWidth = width, copyHeight = height;
  if (IsLayered()) {
    if (!backgroundDC_) {
      RECT client{};
      GetClientRect(window, &client);
      backgroundDC_ = CreateCompatibleDC(windowDC);
      backgroundBitmap_ = CreateCompatibleBitmap(windowDC, client.right, client.bottom);
      if (backgroundDC_ && backgroundBitmap_) backgroundOld_ = SelectObject(backgroundDC_, backgroundBitmap_);
    }
  } else {
    RECT rect{};
    GetRectInDialog(rect);
    copyWidth = rect.right - rect.left;
    copyHeight = rect.bottom - rect.top;
    if (!backgroundDC_ || copyWidth < width || copyHeight < height) {
      DeleteDcAndBitmap(backgroundDC_, backgroundBitmap_, backgroundOld_);
      copyWidth = std::max(copyWidth, width);
      copyHeight = std::max(copyHeight, height);
      backgroundDC_ = CreateCompatibleDC(windowDC);
      backgroundBitmap_ = CreateCompatibleBitmap(windowDC, copyWidth, copyHeight);
      if (backgroundDC_ && backgroundBitmap_) backgroundOld_ = SelectObject(backgroundDC_, backgroundBitmap_);
    }
  }
  if (backgroundDC_ && backgroundOld_) {
    BitBlt(backgroundDC_, 0, 0, copyWidth, copyHeight, windowDC, 0, 0, SRCCOPY);
    BitBlt(dc, 0, 0, width, height, backgroundDC_, 0, 0, SRCCOPY);
  }
  ReleaseDC(window, windowDC);
  return true;
}

HMODULE CBitmapCtrl::FindBitmapModule(int id) {
  std::vector<std::string> values;
  HMODULE module = nullptr;
  if (ReadBitmapValues(values) && !values.empty()) module = FindModule(GetDataMgr(), Utf8ToWide(values[0]), id);
  if (module) return module;
  std::u16string libraries;
  if (!GetDataMgr().GetDefaultResourceDll("Layout", libraries)) return nullptr;
  return FindModule(GetDataMgr(), libraries, id);
}

bool CBitmapCtrl::IsLayered() {
  std::vector<std::string> values;
  return GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*ImageMixed:", values) == S_OK && !values.empty() &&
         values.front() == "True";
}

void CBitmapCtrl::GetPaintSize(int& width, int& height) {
  if (IsLayered()) {
    RECT client{};
    if (GetClientRect(GetCtrlWindow(), &client)) {
      width = client.right;
      height = client.bottom;
    }
    return;
  }
  RECT size{};
  if (GetBitmapSize(size)) {
    width = size.right;
    height = size.bottom;
  }
}

bool CBitmapCtrl::GetBitmapSize(RECT& out) {
  const int id = GetBitmapId();
  HBITMAP bitmap = LoadBitmapHandle(FindBitmapModule(id), id);
  if (!bitmap) return false;
  BITMAP info{};
  const bool read = GetObjectW(bitmap, sizeof info, &info) != 0;
  DeleteObject(bitmap);
  if (!read) return false;
  out = RECT{0, 0, info.bmWidth, info.bmHeight};
  return true;
}

void CBitmapCtrl::PresentPicture(HDC dc, int destWidth, int destHeight, HDC srcDC, int srcWidth, int srcHeight) {
  if (IsLayered()) {
    BitBlt(dc, 0, 0, destWidth, destHeight, srcDC, 0, 0, SRCCOPY);
    return;
  }
  StretchBlt(dc, 0, 0, destWidth, destHeight, srcDC, 0, 0, srcWidth, srcHeight, SRCCOPY);
}

// ---------------------------------------------------------------- clickable pictures

LRESULT CClickBitmap::OnInitDialog(LPARAM arg) {
  // The static control's class answers no double clicks: two quick clicks
  // are two clicks.
  DisableClassDoubleClicks(GetCtrlWindow());
  return UpdateState(arg);
}

LRESULT CClickBitmap::WindowProc(CMsgInfo& msg) {
  switch (msg.message) {
    case WM_SETCURSOR:
      OnSetCursor(msg);
      return 1;
    case WM_LBUTTONDOWN:
      if (OnClick(msg)) return 1;
      return CallPreviousProc(msg);
    case WM_PAINT:
      return OnPaint(msg);
    default:
      return CallPreviousProc(msg);
  }
}

LRESULT CClickBitmap::OnSetCursor(CMsgInfo& /*msg*/) {
  SetHandOver(GetCtrlWindow());
  return 1;
}

LRESULT CActionBitmap::OnClick(CMsgInfo& msg) {
  std::vector<std::string> values;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Action:", values) == S_OK) {
    if (values.size() >= 2 && values[0] == "OpenDialog") OpenDialog(values[1]);
    PostUpdateControls(msg);
  }
  return 1;
}

LRESULT CSelectOptionBitmap::Redraw() {
  clicked_ = false;
  return CClickBitmap::Redraw();
}

LRESULT CSelectOptionBitmap::OnClick(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  auto creator = MakeMessageCreator();
  const int option = info->GetNextSelectableOption();
  if (info->SelectOption(creator.get(), info->GetListIndex(option))) {
    clicked_ = true;
    PostUpdateControls(msg);
  }
  return 1;
}

}  // namespace Kvpf
