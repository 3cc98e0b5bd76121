// Kvpf::CBitmapCtrl_WatermarkPreview: a sheet of the preview paper with the
// watermark the watermark settings describe, inside the paper's printable
// area and the user's print margins. In the edit dialog the watermark can
// be dragged: the drop point becomes the offsets from its anchor, stored in
// whole millimetres. The Watermark/Form tab's preview only shows.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "MiniGdi.h"

namespace Kvpf {

class CWatermarkPainter;
class IDeviceModelMgr;
struct WatermarkData;

// A memory canvas: a DC with a bitmap of its own.
struct PreviewCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width = 0;
  int height = 0;
  // False when the bitmap cannot be made (nothing is kept then).
  bool Make(HDC like, int w, int h);
  void Free();
  void Fill(COLORREF colour);
  bool Valid() const { return dc != nullptr; }
};

// Micrometres to pixels at a resolution: v / 1000 x 0.03937008 x dpi, the
// half rounding up.
LONG MicronsToPixels(LONG microns, double dpi);

// The offsets a drop stores for an anchor: page pixels from the anchor to
// tenths of a millimetre, rounded to whole millimetres (half away from
// zero). `dpi` is the resolution the page pixels are at.
LONG PixelsToStoredOffset(double pixels, double dpi);

// Where a drop puts the watermark relative to its anchor, in page pixels:
// `f` and `v` the drop point from the printable centre (v up), `half` half
// the watermark's size, `printable` the printable size, `margins` the user
// margins (left, top, right, bottom).
POINT AnchorOffset(const std::string& position, LONG f, LONG v, SIZE half, SIZE printable, const RECT& margins);

class CBitmapCtrl_WatermarkPreview : public CBitmapCtrl {
 public:
  CBitmapCtrl_WatermarkPreview(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CBitmapCtrl_WatermarkPreview() override;

  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT WindowProc(CMsgInfo& msg) override;
  LRESULT OnPaint(CMsgInfo& msg) override;

  // The printable rectangle of a paper in micrometres; false when the
  // description lacks what it needs.
  bool GetPrintableArea(const std::string& paper, RECT& out);
  // The printable origin of a standard paper in micrometres; false, and the
  // outputs untouched, when the paper gives none.
  bool GetPrintableOrigin(const std::string& paper, LONG& x, LONG& y);
  // An attribute of the custom size option in micrometres; false when the
  // option lacks it.
  bool GetCustomSizeValue(const char* attribute, LONG& value);
  // The two integers of a "(x,y)" text; false when its marks are missing.
  static bool ParsePointText(const std::string& text, LONG& first, LONG& second);
  // The user's margins beyond the printable area of the preview paper, in
  // page pixels (left, top, right, bottom); all 0 without margins.
  RECT GetMargins();

  bool PrepareGeometry();
  // Moves the watermark to the cursor (screen coordinates); `press` for the
  // button-down that starts a drag.
  void DragTo(POINT cursor, bool press);

  // Whether the mouse moves the watermark: the dialog's preview only.
  bool IsDraggable() const;
  bool IsDragging() const { return dragging_; }
  float GetScale() const { return scale_; }
  const RECT& GetPaperImage() const { return paper_; }
  const RECT& GetPrintableRect() const { return printable_; }
  const PreviewCanvas& GetImage() const { return image_; }
  void SetScreen(int x, int y) { screen_.x = x; screen_.y = y; }
  // A page canvas above this many pixels is not made: the page is drawn
  // at one tenth (0 for no limit).
  void SetPageLimit(LONG pixels) { pageLimit_ = pixels; }

  // Set by the picture button: the mouse message left over from closing
  // the file dialog over the preview is not a drag.
  static bool& IgnoreNextPreviewClick();

 private:
  bool HitTestCursor(POINT client, bool press, POINT& inside);
  void RenderDragImage(IDeviceModelMgr* manager, const WatermarkData& record);
  void RenderWatermark();
  void DrawMarginsAndGuides(CWatermarkPainter* painter);
  void ComposeImage();
  // The tab's dark frame around the paper image.
  void FramePaperImage();
  void FreeCanvases();
  std::string Value(const char* feature);

  PreviewCanvas image_, background_, page_, shadow_, paperCanvas_, drag_;
  bool dragging_ = false;
  bool backgroundTaken_ = false;
  RECT paper_{};      // the paper image in the control
  RECT pageRect_{};   // (0, 0, page width, page height), page pixels
  RECT printable_{};  // page pixels
  HBRUSH white_ = nullptr;
  HBRUSH shadowBrush_ = nullptr;
  std::string lastPaper_, lastOrientation_;
  bool dirty_ = true;
  GDIInfo screen_;
  POINT printableInset_{};
  RECT marginInsets_{};
  RECT margins_{};
  RECT watermarkSize_{};
  bool outsideStart_ = false;
  float scale_ = 1.0f;
  LONG pageLimit_ = 0;
  bool hasWatermark_ = false;
};

}  // namespace Kvpf
