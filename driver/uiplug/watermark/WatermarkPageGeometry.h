// The page geometry of the PostScript watermark job: the page context the
// start-page event fills, the tests of the N-up, repeat and paper settings,
// the paper and imageable measures in micrometres and device pixels, and the
// PostScript lines that set up the frame the painter draws in (top-left
// origin, y down, device pixels of the job's resolution).
#pragma once

#include <string>

#include "MiniGdi.h"
#include "model/IDeviceModelMgr.h"
#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {

struct MeasuredRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MeasuredSize {
  DWORD width;
  DWORD height;
};

class CDeviceModelMgr;
template <typename Manager>
class CWMJobGenerator;

struct WatermarkPageContext {
  CWMJobGenerator<CDeviceModelMgr>* generator;
  WORD nupCount;
  INT resolution;  // dots per inch
  IDeviceModelMgr* manager;
  DEVMODEW* devmode;
  BYTE landscape;
  SHORT paperLength;  // tenths of a millimetre, the paper upright
  SHORT paperWidth;
  MeasuredRect imageable;  // micrometres from the upright paper's top-left corner
  HANDLE printer;
  WORD pageIndex;
};

namespace wm_page {

bool IsFeatureOption(const WatermarkPageContext& c, const char* feature, const char* option);
WORD GetMultipleUpCount(const WatermarkPageContext& c);

MeasuredSize GetPaperSizeMicrons(const WatermarkPageContext& c);
MeasuredSize GetPaperSizePixels(const WatermarkPageContext& c);
MeasuredRect GetImageableRectMicrons(const WatermarkPageContext& c);
MeasuredRect GetImageableRectPixels(const WatermarkPageContext& c);
LONG MicronsToPixels(LONG microns, INT resolution);

bool GetBookletOutputPaper(const WatermarkPageContext& c, std::string& option);
bool IsPaperScaled(const WatermarkPageContext& c);
int GetScaledPaperFitPercent(const WatermarkPageContext& c);
MeasuredRect GetTargetImageableRectMicrons(const WatermarkPageContext& c);
MeasuredSize GetTargetPaperSizeMicrons(const WatermarkPageContext& c);
MeasuredRect GetTargetImageableRectPixels(const WatermarkPageContext& c);

std::string MakeOriginShift(const WatermarkPageContext& c);
std::string MakeInitClip(const WatermarkPageContext& c);
std::string MakeInitMatrix(const WatermarkPageContext& c);
std::string MakeSheetTranslate(const WatermarkPageContext& c);
std::string MakeSheetRotate(const WatermarkPageContext& c);
std::string MakeDeviceScale(const WatermarkPageContext& c);
std::string MakePageClip(const WatermarkPageContext& c);
std::string MakeImageRotation(const WatermarkPageContext& c);
std::string MakeMirroring(const WatermarkPageContext& c);
std::string MakeImageTransform(const WatermarkPageContext& c);
// The logical page's frame.
std::string MakePageTransform(const WatermarkPageContext& c);
// The whole sheet's frame (foreground, one page per sheet).
std::string MakeWholeSheetTransform(const WatermarkPageContext& c);
// A page printed on another paper size: its clip, and the frame of a
// repeated or of a placed watermark.
std::string MakeScaledPageClip(const WatermarkPageContext& c);
std::string MakeScaledPageRepeatFrame(const WatermarkPageContext& c);
std::string MakeScaledPageTranslate(const WatermarkPageContext& c);

}  // namespace wm_page

// The generator of one page's watermark fragments; it holds the screen
// resolution the painter draws at.
template <typename Manager>
class CWMJobGenerator {
 public:
  explicit CWMJobGenerator(GDIInfo* screen) : screen_(screen) {}
  virtual ~CWMJobGenerator() { delete screen_; }
  CWMJobGenerator(const CWMJobGenerator&) = delete;
  CWMJobGenerator& operator=(const CWMJobGenerator&) = delete;
  GDIInfo* screen() const { return screen_; }

  // One drawing of the watermark as PostScript in the page frame; page size
  // and rectangle in micrometres. Empty when no printer context can be made
  // or the manager is none of the core's.
  std::string RenderWatermark(IDeviceModelMgr* manager, MeasuredSize page, MeasuredRect rect, HANDLE printer,
                              DEVMODEW* devmode) const;

 private:
  GDIInfo* screen_;
};

template <>
std::string CWMJobGenerator<CDeviceModelMgr>::RenderWatermark(IDeviceModelMgr* manager, MeasuredSize page,
                                                              MeasuredRect rect, HANDLE printer,
                                                              DEVMODEW* devmode) const;

}  // namespace Kvpf
