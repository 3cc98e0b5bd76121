/*
 * Writes the watermark into the PostScript job as text fragments at three points: a procedure
 * defined on page 0, a drawing at page setup for a background watermark, and one at show-page for
 * the others. The three entry points decide whether a page gets a drawing and in which frame;
 * Record then reads the settings afresh, and RenderWatermark paints through GDI into a spooler
 * whose text becomes the fragment. The procedure must reach the job before the first page fragment
 * that calls it.
 */
#include "WatermarkJobGenerator.h"

#include <memory>

#include "MiniGdiDrivers.h"
#include "WatermarkInfo.h"
#include "WatermarkPainter.h"
#include "features/FeatureHelpers.h"
#include "model/DeviceModelMgr.h"
#include "pal/spooler.h"
#include "util/PrinterData.h"

namespace Kvpf::wm_job {

namespace {

using namespace wm_page;

bool Record(const WatermarkPageContext& c, WatermarkData& data) {
  return c.manager && CWatermarkInfo(c.manager).GetData(data);
}

bool IsText(const WatermarkData& d) { return d.type == kWatermarkText || d.type == kWatermarkTimeStamp; }
bool Mixed(const WatermarkPageContext& c) { return IsFeatureOption(c, "EnableMixSizePrint", "True"); }
// Decides both whether the procedure is written and whether a page calls it by name; if the two
// tests differed, a page could call an undefined name.
bool ProcedureDefined(const WatermarkPageContext& c) {
  return !Mixed(c) && IsFeatureOption(c, "wmRepeatOnWholePage", "Off");
}

std::string Render(const WatermarkPageContext& c, MeasuredSize size, MeasuredRect rect) {
  if (c.generator) return c.generator->RenderWatermark(c.manager, size, rect, c.printer, c.devmode);
  // Without the page's generator the drawing takes the screen as it is now.
  const CWMJobGenerator<CDeviceModelMgr> own(new GDIInfo());
  return own.RenderWatermark(c.manager, size, rect, c.printer, c.devmode);
}

void MakeTextDrawing(const WatermarkPageContext& c, std::string& out) {
  if (ProcedureDefined(c)) {
    out += "DrawWatermark\r\n";
    return;
  }
  // A PostScript comment line: it marks the spot and draws nothing, and the drawing follows in
  // place.
  out += "%%DrawWatermark\r\n";
  out += Render(c, GetPaperSizeMicrons(c), GetImageableRectMicrons(c));
  out += "\r\n";
}

void MakeBitmapDrawing(const WatermarkPageContext& c, std::string& out) {
  out += Render(c, GetPaperSizeMicrons(c), GetImageableRectMicrons(c));
  out += "\r\n";
}

void Drawing(const WatermarkPageContext& c, const WatermarkData& d, std::string& out) {
  if (IsText(d)) MakeTextDrawing(c, out);
  else if (d.type == kWatermarkBitmap) MakeBitmapDrawing(c, out);
}

void DrawOnLogicalPage(const WatermarkPageContext& c, std::string& out) {
  WatermarkData d{};
  // Tested before gsave is written, so a failed read leaves no unmatched gsave in the job.
  if (!IsWatermarkSet(c.manager) || !Record(c, d)) return;
  out += "gsave\r\n" + MakePageTransform(c);
  Drawing(c, d, out);
  out += "grestore\r\n";
}

void DrawOnWholeSheet(const WatermarkPageContext& c, std::string& out) {
  WatermarkData d{};
  if (!IsWatermarkSet(c.manager) || !Record(c, d)) return;
  if (!IsFeatureOption(c, "MultipleUp", "None") || IsFeatureOption(c, "WatermarkOptions", "Background")) return;
  out += "gsave\r\n" + MakeWholeSheetTransform(c);
  Drawing(c, d, out);
  out += "grestore\r\n";
}

void DrawOnScaledPage(const WatermarkPageContext& c, std::string& out) {
  WatermarkData d{};
  if (!Record(c, d)) return;
  out += "gsave\r\n" + MakeScaledPageClip(c);
  if (IsFeatureOption(c, "wmRepeatOnWholePage", "On")) {
    out += MakeScaledPageRepeatFrame(c);
    out += Render(c, GetTargetPaperSizeMicrons(c), GetTargetImageableRectMicrons(c));
  } else {
    out += MakeScaledPageTranslate(c);
    // The procedure exists only where page 0 defined it; elsewhere the text
    // is drawn in place.
    if (IsText(d)) MakeTextDrawing(c, out);
    else out += Render(c, GetPaperSizeMicrons(c), GetImageableRectMicrons(c));
  }
  out += "\r\ngrestore\r\n";
}

}  // namespace

void MakePageSetupWatermark(const WatermarkPageContext& c, std::string& out) {
  // A resolution that is not positive (dmPrintQuality holding a DMRES_
  // quality word) has no pixel geometry: none of the fragments is written.
  if (c.resolution <= 0) return;
  if (!IsWatermarkSet(c.manager) || !IsFeatureOption(c, "WatermarkOptions", "Background")) return;
  if (IsFeatureOption(c, "WatermarkFirstPageOnly", "On") && c.pageIndex != 0) return;
  const WORD n = c.nupCount ? c.nupCount : 1;
  // Repeating on the whole page means one drawing per sheet: with 4 pages up, pages 0, 4 and 8
  // draw and those between return.
  if (IsFeatureOption(c, "wmRepeatOnWholePage", "On") && c.pageIndex % n != 0) return;
  if (IsPaperScaled(c)) DrawOnScaledPage(c, out);
  else DrawOnLogicalPage(c, out);
}

void MakeShowPageWatermark(const WatermarkPageContext& c, std::string& out) {
  if (c.resolution <= 0) return;
  if (!IsWatermarkSet(c.manager) || IsFeatureOption(c, "WatermarkOptions", "Background")) return;
  if (IsFeatureOption(c, "WatermarkFirstPageOnly", "On") && c.pageIndex != 0) {
    if (c.nupCount <= 1 || IsFeatureOption(c, "wmRepeatOnWholePage", "Off")) return;
    // With repeat on, the first page means the first sheet: with 4 pages up, pages 1 to 3 still
    // draw and page 4 onward does not.
    if (IsFeatureOption(c, "wmRepeatOnWholePage", "On") && c.pageIndex >= c.nupCount) return;
  }
  if (IsPaperScaled(c)) DrawOnScaledPage(c, out);
  else if (c.nupCount > 1 || Mixed(c)) DrawOnLogicalPage(c, out);
  else DrawOnWholeSheet(c, out);
}

void MakeWatermarkProcedure(const WatermarkPageContext& c, std::string& out) {
  if (c.resolution <= 0 || c.pageIndex != 0 || !IsWatermarkSet(c.manager)) return;
  WatermarkData d{};
  if (!Record(c, d)) return;
  if (!ProcedureDefined(c) || !IsText(d)) return;
  // Global memory is not rolled back by restore, so the procedure outlives a save and restore
  // around the page that defined it. currentglobal leaves the old mode on the stack for the
  // closing setglobal to put back.
  out += "\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n";
  out += Render(c, GetPaperSizeMicrons(c), GetImageableRectMicrons(c));
  out += "grestore} put setglobal\r\n";
}

}  // namespace Kvpf::wm_job

namespace Kvpf {

template <>
std::string CWMJobGenerator<CDeviceModelMgr>::RenderWatermark(IDeviceModelMgr* manager, MeasuredSize page,
                                                              MeasuredRect rect, HANDLE printer,
                                                              DEVMODEW* devmode) const {
  // The early returns give an empty text, and the callers still write their surrounding operators.
  auto* core_manager = dynamic_cast<CDeviceModelMgr*>(manager);
  if (!core_manager || !printer) return {};
  const GDIInfo own;
  const GDIInfo& screen = screen_ ? *screen_ : own;
  auto px = [](LONG microns, int dpi) {
    // The product is taken in 64 bits because microns times dpi can pass the 32-bit range. 210000
    // microns at 96 dpi give 20160000 / 1000 / 25.4 = 793.7, which rounds to 794.
    const float v = static_cast<float>(static_cast<int64_t>(microns) * dpi) / 1000.0f / 25.4f;
    return static_cast<LONG>(static_cast<double>(v) + 0.5);
  };
  const SIZE page_px{px(static_cast<LONG>(page.width), screen.x), px(static_cast<LONG>(page.height), screen.y)};
  const RECT box{px(rect.left, screen.x), px(rect.top, screen.y), px(rect.right, screen.x), px(rect.bottom, screen.y)};

  PrinterInfoBuffer info(printer);
  info.level = 2;
  if (!info.Get() || !info.buffer) return {};
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer);
  if (!p2->pPrinterName) return {};
  // The name and device mode belong to the data in info.buffer, so info has to live until the DC
  // exists.
  HDC printer_dc = CreateDCW(u"WINSPOOL", p2->pPrinterName, nullptr, p2->pDevMode);
  if (!printer_dc) return {};
  std::string result;
  if (HDC memory = CreateCompatibleDC(printer_dc)) {
    {
      // The spooler is declared first so that it outlives the print DC set to use it. The inner
      // scope ends the painter and surface before the text is taken, and the outer one ends the
      // print DC before its memory DC is deleted.
      CXSpooler spooler;
      CPrintDC dc(memory, manager, devmode);
      dc.SetSpooler(&spooler);
      {
        CGraphics surface(&dc);
        CWatermarkPainter painter(&surface, memory, page_px, box, RECT{0, 0, 0, 0});
        std::string options;
        if (manager->GetValue("WatermarkOptions", options) == S_OK && options == "Transparency") painter.hatched = 1;
        if (CWatermarkInfo(manager).GetData(painter.data)) {
          if (painter.data.type == kWatermarkText || painter.data.type == kWatermarkTimeStamp) painter.DrawText();
          else painter.DrawBitmap();
        }
      }
      result = spooler.buffer.str();
    }
    DeleteDC(memory);
  }
  DeleteDC(printer_dc);
  return result;
}

}  // namespace Kvpf
