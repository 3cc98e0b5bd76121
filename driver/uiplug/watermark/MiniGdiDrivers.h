// The Mini-GDI output drivers: the screen (GDI replay), PostScript text and
// PCL XL operators written into the attached spool buffer.
#pragma once

#include <string>

#include "MiniGdi.h"

namespace Kvpf {

class CXDriver : public IXDriver {
 public:
  void SetOutput(CXSpooler* spooler) override;
  bool Write(const void* bytes, uint32_t length) override;
  bool Write(const std::string& text) override;
  bool End() override { return true; }

 protected:
  CXSpooler* spooler_ = nullptr;
};

class CXDriverDisp : public CXDriver {
 public:
  bool Init(DrawContext* context, INT resolution[2]) override;
  bool StrokePath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                  const PenRecord* pen) override;
  bool StrokeAndFillPath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                         const PenRecord* pen, const BrushRecord* fill_brush) override;
  bool FillPath(DrawContext* context, void* reserved, const PointList& points,
                const BrushRecord* fill_brush) override;
  bool DrawImage(DrawContext* context, void* reserved, const INT rect[4], const ImageRecord* image, void* reserved2,
                 DWORD rop) override;

 private:
  bool Replay(DrawContext* context, const PointList& points, const BrushRecord* pen_brush, const PenRecord* pen,
              const BrushRecord* fill_brush);
};

class CXDriverPS : public CXDriver {
 public:
  bool Init(DrawContext* context, INT resolution[2]) override;
  bool StrokePath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                  const PenRecord* pen) override;
  bool StrokeAndFillPath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                         const PenRecord* pen, const BrushRecord* fill_brush) override;
  bool FillPath(DrawContext* context, void* reserved, const PointList& points,
                const BrushRecord* fill_brush) override;
  bool DrawImage(DrawContext* context, void* reserved, const INT rect[4], const ImageRecord* image, void* reserved2,
                 DWORD rop) override;

  static std::string ColorCommands(const BrushRecord& brush);
  static std::string PathCommands(const PointList& points);
  // One row in ASCII85 with its end marker.
  static std::string Ascii85(const BYTE* bytes, size_t length);
  static void AppendAscii85(std::string& out, const BYTE* bytes, size_t length);
};

class CXDriverPCL : public CXDriver {
 public:
  bool Init(DrawContext* context, INT resolution[2]) override;
  bool StrokePath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                  const PenRecord* pen) override;
  bool StrokeAndFillPath(DrawContext* context, void* reserved, const PointList& points, const BrushRecord* pen_brush,
                         const PenRecord* pen, const BrushRecord* fill_brush) override;
  bool FillPath(DrawContext* context, void* reserved, const PointList& points,
                const BrushRecord* fill_brush) override;
  bool DrawImage(DrawContext*, void*, const INT[4], const ImageRecord*, void*, DWORD) override { return false; }
};

}  // namespace Kvpf
