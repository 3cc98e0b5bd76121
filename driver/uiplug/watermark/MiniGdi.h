// Mini-GDI: the small drawing layer that lets one piece of drawing code (the
// watermark painter, the fax cover sheet) produce the same picture on the
// screen, as PostScript text or as PCL XL operators. Shapes and text become
// paths on a real device context, their points go through the surface's
// world transform, and an output driver replays or writes them.
//
// The module state is one process-wide object without a lock: at most one
// drawing surface exists at a time in a process.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/IDeviceModelMgr.h"
#include "pal/gdi.h"
#include "pal/types.h"

namespace Kvpf {

// The screen resolution that Mini-GDI's logical units are pixels of.
class GDIInfo {
 public:
  GDIInfo();
  virtual ~GDIInfo() = default;
  int x = 96;
  int y = 96;
};

class CDC;

class CGSToken {
 public:
  static CGSToken& Instance();
  virtual ~CGSToken() = default;
  int state = 1;  // 1 not started, 0 started
  CDC* current = nullptr;
  // Held by the surface that draws: a second one (a preview while a job
  // prints) waits for it instead of sharing `current`. The same thread may
  // nest surfaces.
  std::recursive_mutex guard;
};

struct PathPoint {
  INT x;
  INT y;
  BYTE type;  // PT_MOVETO, PT_LINETO, PT_BEZIERTO, bit 0 closes the figure
};
using PointList = std::list<PathPoint>;

struct BrushRecord {
  INT style;  // 0 solid, 1 hatched
  COLORREF color;
  INT hatch;  // -1 for a solid brush
};

struct PenRecord {
  INT style;
  INT width;  // device units
};

struct ImageRecord {
  const BITMAPINFO* info;
  const BYTE* bits;
};

struct DrawContext {
  IDeviceModelMgr* manager;
  const DEVMODEW* devmode;
  HDC dc;
  BrushRecord strokeBrush;
  void* reserved;
};

// The growable memory the print drivers write into: used length and
// capacity ahead of the bytes, the used bytes always followed by a zero.
class SpoolBuffer {
 public:
  static constexpr uint32_t kInitialCapacity = 1024;
  SpoolBuffer();
  ~SpoolBuffer();
  SpoolBuffer(const SpoolBuffer&) = delete;
  SpoolBuffer& operator=(const SpoolBuffer&) = delete;

  bool Append(const void* bytes, uint32_t length);
  void Clear();
  uint32_t size() const { return header()->used; }
  uint32_t capacity() const { return header()->capacity; }
  const BYTE* data() const { return block_ + sizeof(Header); }
  std::string str() const { return std::string(reinterpret_cast<const char*>(data()), size()); }
  // The whole block as it travels to the rendering plug-in: used length,
  // capacity, then capacity + 4 bytes.
  const BYTE* block() const { return block_; }
  uint32_t block_size() const { return capacity() + sizeof(Header) + 4; }

 private:
  struct Header {
    uint32_t used;
    uint32_t capacity;
  };
  Header* header() const { return reinterpret_cast<Header*>(block_); }
  BYTE* block_ = nullptr;
};

class CXSpooler {
 public:
  CXSpooler() = default;
  virtual ~CXSpooler() { buffer.Clear(); }
  SpoolBuffer buffer;
};

// An output driver: replays transformed paths and images on its target.
class IXDriver {
 public:
  virtual ~IXDriver() = default;
  virtual bool Init(DrawContext* context, INT resolution[2]) = 0;
  virtual bool End() = 0;
  virtual bool StrokePath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                          const PenRecord* pen) = 0;
  virtual bool StrokeAndFillPath(DrawContext* context, void* reserved, const PointList& points,
                                 const BrushRecord* pen_brush, const PenRecord* pen,
                                 const BrushRecord* fill_brush) = 0;
  virtual bool FillPath(DrawContext* context, void* reserved, const PointList& points,
                        const BrushRecord* fill_brush) = 0;
  virtual bool DrawImage(DrawContext* context, void* reserved, const INT rect[4], const ImageRecord* image,
                         void* reserved2, DWORD rop) = 0;
  virtual void SetOutput(CXSpooler* spooler) = 0;
  virtual bool Write(const void* bytes, uint32_t length) = 0;
  virtual bool Write(const std::string& text) = 0;
};

class CDC {
 public:
  CDC(HDC dc, int kind, IDeviceModelMgr* manager, const DEVMODEW* devmode)
      : dc_(dc), kind_(kind), manager_(manager), devmode_(devmode) {}
  virtual ~CDC() = default;
  // A new output driver for this context (the caller owns it), or null.
  virtual IXDriver* CreateDriver() { return nullptr; }

  HDC dc() const { return dc_; }
  int kind() const { return kind_; }
  IDeviceModelMgr* manager() const { return manager_; }
  const DEVMODEW* devmode() const { return devmode_; }
  void SetSpooler(CXSpooler* spooler) { spooler_ = spooler; }
  CXSpooler* spooler() const { return spooler_; }

 protected:
  HDC dc_;
  int kind_;
  IDeviceModelMgr* manager_;
  const DEVMODEW* devmode_;
  CXSpooler* spooler_ = nullptr;
};

// Print output by the model's page-description language ("PS" or "PCL").
class CPrintDC : public CDC {
 public:
  CPrintDC(HDC dc, IDeviceModelMgr* manager, const DEVMODEW* devmode) : CDC(dc, 1, manager, devmode) {}
  IXDriver* CreateDriver() override;
};

// The screen (previews).
class CPaintDC : public CDC {
 public:
  CPaintDC(HDC dc, IDeviceModelMgr* manager) : CDC(dc, 0, manager, nullptr) {}
  IXDriver* CreateDriver() override;
};

class CGDIObject {
 public:
  // Throws std::runtime_error "Mini-GDI module is not started!" when no
  // surface exists.
  CGDIObject();
  virtual ~CGDIObject() = default;
};

class CFont : public CGDIObject {
 public:
  explicit CFont(const LOGFONTW& font);
  LOGFONTW font;
};

class CBrush : public CGDIObject {
 public:
  virtual INT GetType() const { return -1; }
  virtual void GetLogBrush(BrushRecord& out) const = 0;
};

class CSolidBrush : public CBrush {
 public:
  explicit CSolidBrush(COLORREF color) : color(color) {}
  INT GetType() const override { return 0; }
  void GetLogBrush(BrushRecord& out) const override { out = {0, color, -1}; }
  COLORREF color;
};

class CHatchBrush : public CBrush {
 public:
  CHatchBrush(INT hatch, COLORREF color) : color(color), hatch(hatch) {}
  INT GetType() const override { return 1; }
  void GetLogBrush(BrushRecord& out) const override { out = {1, color, hatch}; }
  COLORREF color;
  INT hatch;
};

class CPen : public CGDIObject {
 public:
  CPen(INT kind, INT width, COLORREF color, INT hatch = -1) : kind(kind), width(width), color(color), hatch(hatch) {}
  INT kind;  // 0 solid, 1 hatched
  INT width;
  COLORREF color;
  INT hatch;
};

class CPath : public CGDIObject {
 public:
  CPath();
  bool AddString(const std::u16string& text, const CFont& font, POINT origin);
  // Text laid out by DrawTextW in `box` with `format`; `height` gets the
  // height DrawTextW returned (0 when nothing was laid out).
  bool AddText(const std::u16string& text, const CFont& font, RECT box, UINT format, int* height);
  bool AddEllipse(const RECT& rect);
  bool AddRectangle(const RECT& rect);
  // Turns the figure around (the first point becomes a move-to), so that an
  // inner shape filled together with an outer one leaves a ring.
  void Reverse();
  void CopyPointsTo(PointList& out) const { out = points; }

  PointList points;
  HDC dc;

 private:
  bool AppendDcPath();
  bool AddFigure(BOOL (*figure)(HDC, int, int, int, int), const RECT& rect);
};

// A BMP file as a 24-bit device-independent bitmap.
class CBitmap : public CGDIObject {
 public:
  explicit CBitmap(std::u16string path);
  ~CBitmap() override;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  bool Load();
  bool ApplyDensity(int density);
  bool ToGray();
  bool Scale(double factor);

  bool loaded = false;
  HBITMAP bitmap = nullptr;
  std::u16string path;
  LONG width = 0;
  LONG height = 0;
  WORD paletteCount = 0;
  std::vector<RGBQUAD> palette;
  BITMAPINFO* info = nullptr;  // the owned block: header, one colour, rows
  BYTE* bits = nullptr;
  LONG xPelsPerMeter = 3780;
  LONG yPelsPerMeter = 3780;

  static LONG Stride(LONG width) { return (3 * width + 3) / 4 * 4; }

 private:
  bool ReadFileHeader();
  std::vector<BYTE> block_;
};

class CGraphics {
 public:
  explicit CGraphics(CDC* dc);
  virtual ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  bool StrokePath(const CPen& pen, const CPath& path);
  bool FillPath(const CBrush& brush, const CPath& path);
  bool DrawImage(const CBitmap& bitmap, const RECT& rect);
  bool Scale(FLOAT sx, FLOAT sy);
  bool Translate(FLOAT dx, FLOAT dy);

  IXDriver* driver() const { return driver_.get(); }
  const PointList& points() const { return points_; }

  XFORM transform{1, 0, 0, 1, 0, 0};
  INT resolution[2] = {0, 0};

 private:
  void TransformPoints(const PointList& from);
  // First: released after the driver has ended.
  std::unique_lock<std::recursive_mutex> hold_;
  int outer_state_ = 1;
  CDC* outer_current_ = nullptr;
  std::unique_ptr<IXDriver> driver_;
  DrawContext context_{};
  PenRecord pen_{};
  PointList points_;
  BrushRecord fill_{};
};

}  // namespace Kvpf
