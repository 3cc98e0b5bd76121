/*
 * Draws every predefined watermark of the model into one contact sheet, saved as a PNG, and then
 * writes the first one that could be drawn as a PostScript and a PCL XL fragment. Each watermark
 * is applied to the settings and read back as a record, which a painter draws either on a memory
 * page for the preview or through a print DC whose output a spooler collects. The steps share one
 * device model, so each watermark is applied, read and painted before the next replaces it.
 */
#include "WatermarkStep.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "JobHeaderStep.h"
#include "MiniGdiDrivers.h"
#include "WatermarkInfo.h"
#include "WatermarkLists.h"
#include "WatermarkPainter.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/ddi.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace mainjob {
namespace {

using namespace Kvpf;

// A preview page: A4 at a quarter of the screen's 96 dots per inch, as the
// watermark sheet's preview shows it; the watermark is drawn on the whole
// page, then reduced.
constexpr int kPageWidth = 198, kPageHeight = 280;
// 792 x 1120 pixels, about A4 at 96 dots per inch; the reduction to 198 x 280 is then exactly four
// to one.
constexpr int kFullWidth = 4 * kPageWidth, kFullHeight = 4 * kPageHeight;
constexpr int kMargin = 16, kLabel = 22;
constexpr int kColumns = 3;

// One white page of the preview with its frame.
struct Page {
  // Owns a memory DC with a 32-bit bitmap selected into it, filled white because a new bitmap's
  // contents are not a blank page.
  explicit Page(int width = kPageWidth, int height = kPageHeight) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
  }
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  ~Page() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// Copies the DC pixel by pixel into a 24-bit surface and saves that; false when the bitmap cannot
// be created or the file cannot be saved.
bool SavePng(HDC dc, int width, int height, const std::filesystem::path& file) {
  HBITMAP bitmap = EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  if (!bitmap) return false;
  SURFOBJ* s = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // Rows are lDelta bytes apart, which can exceed 3 * width because of padding. Pixel x = 2, y
      // = 1 starts at lDelta + 6, and its bytes are in the order blue, green, red.
      BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  const BOOL saved = pal::ddi::SaveSurfacePng(s, pal::ToWindowsPath(file.string()));
  EngUnlockSurface(s);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  return saved;
}

// The fragment the drawing layer writes for the watermark on an A4 page of a
// job in `pdl` at 600 dots per inch.
std::string Fragment(IDeviceModelMgr* manager, const WatermarkData& data, const char* pdl, const DEVMODEW& job) {
  // Stays set in the shared model after the call, so each call names its own language.
  manager->SetValue("PDLKind", pdl);
  // A copy, so the 600 dots per inch do not reach the caller's job.
  DEVMODEW devmode = job;
  devmode.dmPrintQuality = devmode.dmYResolution = 600;
  Page page;
  CXSpooler spooler;
  CPrintDC dc(page.dc, manager, &devmode);
  dc.SetSpooler(&spooler);
  {
    const GDIInfo screen;
    // The paper in tenths of a millimetre, 254 to the inch, converted to screen dots: at 96 dots
    // per inch 2100 x 2970 becomes 794 x 1123.
    const SIZE a4{MulDiv(2100, screen.x, 254), MulDiv(2970, screen.y, 254)};
    CGraphics surface(&dc);
    CWatermarkPainter painter(&surface, page.dc, a4, RECT{0, 0, a4.cx, a4.cy}, RECT{0, 0, 0, 0});
    painter.data = data;
    // An empty fragment tells the caller that the drawing failed.
    if (!painter.DrawText()) return {};
  }
  return spooler.buffer.str();
}

}  // namespace

bool RunWatermarkStep(HANDLE printer, CDeviceDescription_PlugIn* description, std::vector<BYTE> devmode,
                      const std::filesystem::path& output) {
  std::printf("Predefined watermarks of the sample model\n");
  return WithStoredSettings(printer, description, devmode, [&](CDeviceModelMgr& mgr, DEVMODEW& job) {
    // Each predefined watermark chosen as the watermark sheet chooses it:
    // its definition written into the settings, then the record read.
    CDataMgr settings;
    settings.SetDeviceModelMgr(&mgr);
    CWaterMarkPreDef list(&settings);
    const std::vector<std::u16string> keywords = list.GetNames();
    const int count = static_cast<int>(keywords.size());
    // Rounds up, so a partly filled last row still gets its space: 7 watermarks in 3 columns need
    // 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    const int width = kColumns * (kPageWidth + kMargin) + kMargin;
    const int height = rows * (kPageHeight + kLabel + kMargin) + kMargin;
    HDC sheet = CreateCompatibleDC(nullptr);
    HBITMAP sheet_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ sheet_old = SelectObject(sheet, sheet_bitmap);
    RECT all{0, 0, width, height};
    HBRUSH grey = CreateSolidBrush(RGB(224, 224, 224));
    FillRect(sheet, &all, grey);
    DeleteObject(grey);
    SetBkMode(sheet, TRANSPARENT);
    int drawn = 0;
    WatermarkData first{};
    std::string first_name;
    for (int i = 0; i < count; ++i) {
      const std::string label = pal::ToUtf8(keywords[i]);
      WatermarkData data{};
      // The order matters: GetData reads from the model what ApplyToSettings has just written
      // through the data manager. On failure the cell stays grey, and drawn falls short of count,
      // which fails the step.
      if (list.ApplyToSettings(&settings, keywords[i]) != S_OK || !CWatermarkInfo(&mgr).GetData(data)) {
        std::printf("  %s: not readable\n", label.c_str());
        continue;
      }
      // The watermark as the watermark sheet's preview shows it in colour:
      // in its own colour, font and place.
      Page page(kFullWidth, kFullHeight);
      bool painted = false;
      {
        CPaintDC dc(page.dc, &mgr);
        CGraphics surface(&dc);
        CWatermarkPainter painter(&surface, page.dc, SIZE{kFullWidth, kFullHeight},
                                  RECT{0, 0, kFullWidth, kFullHeight}, RECT{0, 0, 0, 0});
        painter.data = data;
        painter.inColor = 1;
        painted = painter.DrawText();
      }
      // Cells are 214 wide and 318 high with their margins, so i = 4 falls in column 1, row 1, at
      // (230, 334).
      const int x = kMargin + (i % kColumns) * (kPageWidth + kMargin);
      const int y = kMargin + (i / kColumns) * (kPageHeight + kLabel + kMargin);
      // HALFTONE averages the source pixels; a plain reduction would drop three of four rows and
      // columns and break up thin strokes.
      SetStretchBltMode(sheet, HALFTONE);
      StretchBlt(sheet, x, y, kPageWidth, kPageHeight, page.dc, 0, 0, kFullWidth, kFullHeight, SRCCOPY);
      TextOutW(sheet, x, y + kPageHeight + 4, keywords[i].c_str(), static_cast<int>(keywords[i].size()));
      std::printf("  %s: \"%s\", %d degrees, colour %06lX%s\n", label.c_str(),
                  pal::ToUtf8(std::u16string(data.text)).c_str(), static_cast<int>(data.angle),
                  static_cast<unsigned long>(data.color), painted ? "" : " (not drawn)");
      // drawn grows only for painted watermarks, so first is the earliest one that was drawn, not
      // necessarily entry 0.
      if (painted && drawn++ == 0) first_name = label, first = data;
    }
    const auto png = output / "watermarks-preview.png";
    // With nothing drawn, no file is written.
    const bool saved = drawn > 0 && SavePng(sheet, width, height, png);
    SelectObject(sheet, sheet_old);
    DeleteObject(sheet_bitmap);
    DeleteDC(sheet);
    std::printf("  preview: %d of %d drawn into %s\n", drawn, count, saved ? png.string().c_str() : "(not saved)");
    bool ok = saved && drawn == count;
    if (drawn > 0) {
      std::string name = first_name;
      // Keeps spaces out of the file names: "Top Secret" would give watermark-Top-Secret.ps.
      std::replace(name.begin(), name.end(), ' ', '-');
      for (const auto& [pdl, suffix] : {std::pair{"PS", ".ps"}, std::pair{"PCL", ".pclxl"}}) {
        const std::string fragment = Fragment(&mgr, first, pdl, job);
        const auto file = output / ("watermark-" + name + suffix);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its size is printed.
        std::ofstream(file, std::ios::binary) << fragment;
        std::printf("  %s fragment of %s: %zu bytes in %s\n", pdl, name.c_str(), fragment.size(),
                    file.string().c_str());
        ok = ok && !fragment.empty();
      }
    }
    return ok;
  });
}

}  // namespace mainjob
