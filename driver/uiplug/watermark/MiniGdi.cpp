/*
 * Records shapes and text as point lists, loads BMP files as 24-bit pixels, and hands both to an
 * output driver. A CGraphics has to exist first: its constructor takes the process-wide guard,
 * marks the module started and publishes its CDC, from which each new CPath takes its HDC. Drawing
 * calls map the points through the surface's transform into points_ and pass that list to the
 * driver the CDC created. The destructor ends the driver and puts the outer surface's state back,
 * so surfaces on one thread must be destroyed in reverse order.
 */
#include "MiniGdi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "pal/files.h"
#include "pal/handles.h"
#include "pal/resources.h"

namespace Kvpf {

namespace {

constexpr DWORD kSourceCopy = 0x00CC0020;
// 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded up.
constexpr LONG kDefaultPelsPerMeter = 3780;  // 96 dots per inch

}  // namespace

GDIInfo::GDIInfo() {
  // The drawing code divides by these: without a screen they stay 96.
  if (HDC screen = GetDC(nullptr)) {
    const int px = GetDeviceCaps(screen, LOGPIXELSX);
    const int py = GetDeviceCaps(screen, LOGPIXELSY);
    if (px > 0) x = px;
    if (py > 0) y = py;
    ReleaseDC(nullptr, screen);
  }
}

CGSToken& CGSToken::Instance() {
  static CGSToken token;
  return token;
}

// ---------------------------------------------------------------- spool buffer

SpoolBuffer::SpoolBuffer() {
  // The zeroed block already means "nothing used" and holds the closing zero, so only the capacity
  // is left to set. The 4 extra bytes lie outside the capacity.
  block_ = static_cast<BYTE*>(std::calloc(1, sizeof(Header) + kInitialCapacity + 4));
  if (!block_) throw std::bad_alloc();
  header()->capacity = kInitialCapacity;
}

SpoolBuffer::~SpoolBuffer() { std::free(block_); }

// Keeps the block and its capacity, so the next output reuses memory that has already grown.
void SpoolBuffer::Clear() {
  header()->used = 0;
  block_[sizeof(Header)] = 0;
}

bool SpoolBuffer::Append(const void* bytes, uint32_t length) {
  if (!bytes || !length) return true;
  Header* h = header();
  // Growing already when the bytes would fit exactly keeps used below capacity. With 1024 free,
  // 1023 bytes go in as they are, while 1024 bytes grow the block to 1024 + 1024 + 1024 = 3072.
  // The sum is made in 64 bits so that the limit check sees the true size; on failure the old
  // contents stay as they were.
  if (length >= h->capacity - h->used) {
    const uint64_t grown = uint64_t{h->capacity} + length / 1024 * 1024 + 1024;
    if (grown > UINT32_MAX - sizeof(Header) - 4) return false;
    auto* block = static_cast<BYTE*>(std::calloc(1, sizeof(Header) + grown + 4));
    if (!block) return false;
    // The copied header brings the used length along but also the old capacity, which is
    // overwritten below. Pointers from data() or block() taken before this are no longer valid.
    std::memcpy(block, block_, sizeof(Header) + h->used);
    std::free(block_);
    block_ = block;
    h = header();
    h->capacity = static_cast<uint32_t>(grown);
  }
  std::memcpy(block_ + sizeof(Header) + h->used, bytes, length);
  h->used += length;
  block_[sizeof(Header) + h->used] = 0;
  return true;
}

// ---------------------------------------------------------------- objects

CGDIObject::CGDIObject() {
  // This runs before the constructor of every font, brush, pen, path and bitmap, so these can only
  // be made while a CGraphics is alive.
  if (CGSToken::Instance().state == 1) throw std::runtime_error("Mini-GDI module is not started!");
}

// A face name that fills all LF_FACESIZE characters would have no end; the forced zero limits it
// to 31.
CFont::CFont(const LOGFONTW& from) : font(from) { font.lfFaceName[LF_FACESIZE - 1] = 0; }

// The HDC is taken once, here. A path keeps it even when a nested surface becomes current later.
CPath::CPath() : dc(CGSToken::Instance().current ? CGSToken::Instance().current->dc() : nullptr) {}

// The first GetPath call only asks for the number of points: 0 for an empty path, -1 on error, and
// both return false. Points are added behind those already there, so one CPath can collect several
// shapes. They come back in logical units, which TransformPoints later converts.
bool CPath::AppendDcPath() {
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count < 1) return false;
  std::vector<POINT> xy(count);
  std::vector<BYTE> types(count);
  if (GetPath(dc, xy.data(), types.data(), count) != count) return false;
  for (int i = 0; i < count; ++i) points.push_back({xy[i].x, xy[i].y, types[i]});
  return true;
}

// Between BeginPath and EndPath the text is recorded as outlines instead of being painted. The
// transparent background mode keeps the character boxes out of the path.
bool CPath::AddString(const std::u16string& text, const CFont& font, POINT origin) {
  HFONT created = CreateFontIndirectW(&font.font);
  if (!created) return false;
  HGDIOBJ previous = SelectObject(dc, created);
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  TextOutW(dc, origin.x, origin.y, text.c_str(), static_cast<int>(text.size()));
  EndPath(dc);
  const bool appended = AppendDcPath();
  // GDI does not delete a font that is still selected, so the previous one goes back first.
  SelectObject(dc, previous);
  DeleteObject(created);
  return appended;
}

// The box is a copy, so changes DrawTextW makes to it do not reach the caller. The height is set
// even when the text leaves no outline, such as blanks only, and the result is false.
bool CPath::AddText(const std::u16string& text, const CFont& font, RECT box, UINT format, int* height) {
  *height = 0;
  HFONT created = CreateFontIndirectW(&font.font);
  if (!created) return false;
  HGDIOBJ previous = SelectObject(dc, created);
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  *height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  EndPath(dc);
  const bool appended = AppendDcPath();
  SelectObject(dc, previous);
  DeleteObject(created);
  return appended;
}

bool CPath::AddFigure(BOOL (*figure)(HDC, int, int, int, int), const RECT& r) {
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  figure(dc, r.left, r.top, r.right, r.bottom);
  EndPath(dc);
  return AppendDcPath();
}

bool CPath::AddEllipse(const RECT& r) { return AddFigure(&Ellipse, r); }

bool CPath::AddRectangle(const RECT& r) { return AddFigure(&Rectangle, r); }

// Expects a single figure, since only the two ends of the list are repaired. A rectangle stored as
// move, line, line, line+close turns into line+close, line, line, move; the ends are then retyped
// to give move, line, line, line. Filling closes it implicitly.
void CPath::Reverse() {
  if (points.size() < 2) return;
  points.reverse();
  points.begin()->type = PT_MOVETO;
  auto last = std::prev(points.end());
  last->type = std::prev(last)->type;
}

// ---------------------------------------------------------------- bitmap

CBitmap::CBitmap(std::u16string file) : path(std::move(file)) {}

CBitmap::~CBitmap() {
  if (bitmap) DeleteObject(bitmap);
}

bool CBitmap::ReadFileHeader() {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return false;
  auto read = [&](void* into, DWORD n) {
    // A short read counts as a failure, so a file cut off inside its headers or palette is
    // refused.
    DWORD got = 0;
    return ReadFile(file, into, n, &got, nullptr) && got == n;
  };
  bool ok = false;
  BYTE file_header[14];
  BITMAPINFOHEADER header;
  if (read(file_header, sizeof file_header) && file_header[0] == 'B' && file_header[1] == 'M' &&
      read(&header, sizeof header)) {
    width = header.biWidth;
    height = header.biHeight;
    xPelsPerMeter = header.biXPelsPerMeter ? header.biXPelsPerMeter : kDefaultPelsPerMeter;
    yPelsPerMeter = header.biYPelsPerMeter ? header.biYPelsPerMeter : kDefaultPelsPerMeter;
    ok = true;
    // The longer V4 and V5 headers begin with the same 40 bytes. The remaining 68 or 84 are read
    // only to bring the file position to the palette.
    if (header.biSize == 108 || header.biSize == 124) {
      std::vector<BYTE> rest(header.biSize - 40);
      ok = read(rest.data(), static_cast<DWORD>(rest.size()));
    }
    if (ok) {
      const WORD bits = header.biBitCount;
      if (bits == 0) {
        ok = false;
      } else if (bits == 1 || bits == 4 || bits == 8) {
        // Zero colours used means a full palette: 256 entries for 8 bits.
        DWORD count = header.biClrUsed ? header.biClrUsed : (1u << bits);
        if (count > (1u << bits)) count = 1u << bits;  // a palette never has more colours than the bits give
        palette.assign(count, RGBQUAD{});
        paletteCount = static_cast<WORD>(count);
        ok = read(palette.data(), count * sizeof(RGBQUAD));
      } else {
        palette.clear();
        paletteCount = 0;
      }
    }
  }
  CloseHandle(file);
  return ok;
}

// The header is read first for the size and palette; LoadImageW then opens the file again by
// itself. A true result means the image was opened, while `loaded` tells whether its 24-bit rows
// were obtained, and the pixel methods and DrawImage check that.
bool CBitmap::Load() {
  if (!ReadFileHeader()) return false;
  HANDLE image = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!image) return false;
  if (bitmap) DeleteObject(bitmap);
  bitmap = static_cast<HBITMAP>(image);

  CDC* current = CGSToken::Instance().current;
  HDC dc = current ? current->dc() : nullptr;
  HPALETTE created = nullptr, previous = nullptr;
  if (paletteCount) {
    std::vector<BYTE> raw(sizeof(LOGPALETTE) + paletteCount * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(raw.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = paletteCount;
    for (WORD i = 0; i < paletteCount; ++i)
      logical->palPalEntry[i] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, 0};
    created = CreatePalette(logical);
    if (created) {
      previous = SelectPalette(dc, created, FALSE);
      RealizePalette(dc);
    }
  }
  BITMAPINFO head{};
  head.bmiHeader = {40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Without a buffer this call only fills in the header, including the image size. Since it may
  // rewrite other fields too, the header is set up again before the real read.
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(height)), nullptr, &head, DIB_RGB_COLORS);
  DWORD image_size = head.bmiHeader.biSizeImage;
  // Rows are padded to 4 bytes: a width of 5 gives (120 + 31) >> 5 = 4 words, or 16 bytes for 15
  // bytes of pixels, the same as Stride(5).
  if (!image_size) image_size = static_cast<DWORD>(((24 * width + 31) >> 5) * 4 * std::abs(height));
  head.bmiHeader = {40, width, height, 1, 24, BI_RGB, image_size, 0, 0, 0, 0};
  std::vector<BYTE> block(sizeof(BITMAPINFO) + image_size);
  std::memcpy(block.data(), &head, sizeof(BITMAPINFO));
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(height)), block.data() + sizeof(BITMAPINFO),
                             reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
  if (created) {
    SelectPalette(dc, previous, FALSE);
    DeleteObject(created);
  }
  if (rows >= std::abs(height)) {
    block_ = std::move(block);
    // `info` and `bits` point into block_ and must be set again whenever it is replaced, as Scale
    // does too.
    info = reinterpret_cast<BITMAPINFO*>(block_.data());
    bits = block_.data() + sizeof(BITMAPINFO);
    loaded = true;
  }
  return true;
}

bool CBitmap::ApplyDensity(int density) {
  if (!loaded || !bits || width <= 0 || height == 0) return false;
  const size_t n = static_cast<size_t>(Stride(width)) * std::abs(height);
  // One division per value, not per byte of a large picture.
  BYTE lighter[256];
  // Moves each value towards white, for a density from 0 to 100: 100 changes nothing and 0 gives
  // 255. A value of 55 at density 30 becomes 55 + 200 * 70 / 100 = 195.
  for (int v = 0; v < 256; ++v) lighter[v] = static_cast<BYTE>(v + (255 - v) * (100 - density) / 100);
  for (size_t i = 0; i < n; ++i) bits[i] = lighter[bits[i]];
  return true;
}

bool CBitmap::ToGray() {
  if (!loaded || !bits || width <= 0 || height == 0) return false;
  const LONG stride = Stride(width);
  for (LONG row = 0; row < std::abs(height); ++row) {
    // Each row starts from its own offset because of the padding; at width 5 the pixel pointer
    // ends one byte before the next row.
    BYTE* p = bits + static_cast<size_t>(row) * stride;
    for (LONG col = 0; col < width; ++col, p += 3) {
      const auto g = static_cast<BYTE>(0.3 * p[0] + 0.6 * p[1] + 0.1 * p[2]);
      p[0] = p[1] = p[2] = g;
    }
  }
  return true;
}

bool CBitmap::Scale(double factor) {
  if (!loaded || !bits || width <= 0 || height == 0) return false;
  // Written as a negation so that NaN also falls back to 1.0. The picture is never enlarged.
  if (!(factor > 0.0 && factor <= 1.0)) factor = 1.0;
  const LONG rows = std::abs(height);
  // At least one row remains: 3 rows at 0.1 round to 0 and are raised to 1.
  const LONG new_height = std::max<LONG>(1, static_cast<LONG>(rows * factor + 0.5));
  const LONG new_width = std::max<LONG>(1, static_cast<LONG>(width * factor + 0.5));
  const LONG stride = Stride(width), new_stride = Stride(new_width);
  std::vector<BYTE> block(sizeof(BITMAPINFO) + static_cast<size_t>(new_height) * new_stride);
  std::memcpy(block.data(), info, sizeof(BITMAPINFO));
  BYTE* out = block.data() + sizeof(BITMAPINFO);
  for (LONG i = 0; i < new_height; ++i) {
    // Takes the nearest source row without blending. For 10 rows at 0.3 the three new rows come
    // from rows 0, 3 and 7.
    const auto src_row = static_cast<LONG>(i / factor + 0.5);
    if (src_row >= rows) break;
    for (LONG j = 0; j < new_width; ++j) {
      const auto src_col = static_cast<LONG>(j / factor + 0.5);
      if (src_col >= width) break;
      std::memcpy(out + static_cast<size_t>(i) * new_stride + 3 * j,
                  bits + static_cast<size_t>(src_row) * stride + 3 * src_col, 3);
    }
  }
  block_ = std::move(block);
  info = reinterpret_cast<BITMAPINFO*>(block_.data());
  bits = block_.data() + sizeof(BITMAPINFO);
  width = new_width;
  // The sign tells the row order, which scaling does not change. Drivers read the size from the
  // header, so it is updated along with the members.
  height = height < 0 ? -new_height : new_height;
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(new_height * new_stride);
  return true;
}

// ---------------------------------------------------------------- surface

CGraphics::CGraphics(CDC* dc) : hold_(CGSToken::Instance().guard) {
  CGSToken& token = CGSToken::Instance();
  // The values are saved for nesting: an inner surface on the same thread hands them back when it
  // ends.
  outer_state_ = token.state;
  outer_current_ = token.current;
  token.state = 0;
  token.current = dc;
  driver_.reset(dc ? dc->CreateDriver() : nullptr);
  if (dc) context_ = {dc->manager(), dc->devmode(), dc->dc(), {}, nullptr};
  // A driver that cannot start (no job settings, no usable resolution)
  // draws nothing rather than drawing at a scale of zero.
  if (driver_ && !driver_->Init(&context_, resolution)) {
    driver_.reset();
    resolution[0] = resolution[1] = 0;
  }
}

CGraphics::~CGraphics() {
  if (driver_) driver_->End();
  driver_.reset();
  CGSToken& token = CGSToken::Instance();
  token.state = outer_state_;
  token.current = outer_current_;
}

// Leaves the result in points_, which every drawing call overwrites.
void CGraphics::TransformPoints(const PointList& from) {
  points_.assign(from.begin(), from.end());
  if (points_.empty()) return;
  std::vector<POINT> xy;
  xy.reserve(points_.size());
  for (const PathPoint& p : points_) xy.push_back({p.x, p.y});
  HDC dc = context_.dc;
  // World transforms take effect only in advanced mode. The saved transform must be back before
  // the mode is, because GDI refuses compatible mode while a transform other than identity is set.
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM saved{1, 0, 0, 1, 0, 0};
  GetWorldTransform(dc, &saved);
  SetWorldTransform(dc, &transform);
  LPtoDP(dc, xy.data(), static_cast<int>(xy.size()));
  SetWorldTransform(dc, &saved);
  SetGraphicsMode(dc, GM_COMPATIBLE);
  size_t i = 0;
  for (PathPoint& p : points_) {
    p.x = xy[i].x;
    p.y = xy[i].y;
    ++i;
  }
}

bool CGraphics::StrokePath(const CPen& pen, const CPath& path) {
  TransformPoints(path.points);
  std::unique_ptr<CBrush> brush;
  if (pen.kind == 0) {
    brush = std::make_unique<CSolidBrush>(pen.color);
  } else if (pen.kind == 1) {
    brush = std::make_unique<CHatchBrush>(pen.hatch, pen.color);
  } else {
    return false;
  }
  brush->GetLogBrush(context_.strokeBrush);
  // The width is passed on in device units. Only points go through the transform, so after
  // Scale(2, 2) a pen of width 3 is still 3 wide.
  pen_ = {0, pen.width};
  if (!driver_) return false;
  return driver_->StrokePath(&context_, context_.reserved, points_, &context_.strokeBrush, &pen_);
}

bool CGraphics::FillPath(const CBrush& brush, const CPath& path) {
  brush.GetLogBrush(fill_);
  TransformPoints(path.points);
  if (!driver_) return false;
  return driver_->FillPath(&context_, context_.reserved, points_, &fill_);
}

bool CGraphics::DrawImage(const CBitmap& bitmap, const RECT& rect) {
  if (!bitmap.loaded) return false;
  // Two opposite corners are enough for scaling and moving; the point types are not used here.
  PointList corners = {{rect.left, rect.top, PT_MOVETO}, {rect.right, rect.bottom, PT_LINETO}};
  TransformPoints(corners);
  if (!driver_) return false;
  const INT device[4] = {points_.front().x, points_.front().y, points_.back().x, points_.back().y};
  const ImageRecord image{bitmap.info, bitmap.bits};
  return driver_->DrawImage(&context_, context_.reserved, device, &image, nullptr, kSourceCopy);
}

bool CGraphics::Scale(FLOAT sx, FLOAT sy) {
  if (sx == 0 || sy == 0) return false;
  const XFORM scale{sx, 0, 0, sy, 0, 0};
  XFORM out;
  // The new step applies after those already there. Translate(10, 0) and then Scale(2, 2) takes x
  // = 5 to 30; the other order gives 20. On failure the transform stays unchanged.
  if (CombineTransform(&out, &transform, &scale) != 1) return false;
  transform = out;
  return true;
}

bool CGraphics::Translate(FLOAT dx, FLOAT dy) {
  const XFORM move{1, 0, 0, 1, dx, dy};
  XFORM out;
  if (CombineTransform(&out, &transform, &move) != 1) return false;
  transform = out;
  return true;
}

}  // namespace Kvpf
