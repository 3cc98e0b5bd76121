// Reading pixels of a surface and writing a surface as a PNG file.
#include <cstdio>
#include <memory>
#include <mutex>

#include <png.h>

#include "ddi_internal.h"
#include "pal/errors.h"
#include "pal/paths.h"

using namespace pal::ddi::internal;

namespace {
// Keeps one process-wide observer that is told service names, reads single pixels of a surface raw
// or as RGB, and writes a surface as a PNG. Each entry point that takes a SURFOBJ first maps it to
// its Surface and fails when there is none. For a PNG, SaveSurfacePng owns the file, the libpng
// structures and the row buffer, while WritePngRows makes the calls that may jump out on an error.
std::mutex g_observer_mutex;
pal::ddi::ServiceObserver g_observer = nullptr;
void* g_observer_context = nullptr;
}  // namespace

void pal::ddi::SetServiceObserver(ServiceObserver observer, void* context) {
  std::lock_guard lock(g_observer_mutex);
  g_observer = observer;
  g_observer_context = context;
}

// The pair is copied under the lock and called after its release, so an observer may itself call
// SetServiceObserver without a deadlock. A call already past the copy still uses the old context.
void pal::ddi::internal::Observe(const char* service) {
  ServiceObserver observer;
  void* context;
  {
    std::lock_guard lock(g_observer_mutex);
    observer = g_observer;
    context = g_observer_context;
  }
  if (observer) observer(service, context);
}

BOOL pal::ddi::SetSurfacePalette(SURFOBJ* pso, HPALETTE palette) {
  Surface* s = SurfaceFrom(pso);
  // A null palette is accepted and clears the surface's own; any other handle must be a known
  // palette.
  if (!s || (palette && !PaletteFrom(palette))) return Fail();
  s->palette = palette;
  return TRUE;
}

ULONG pal::ddi::GetPixel(SURFOBJ* pso, LONG x, LONG y) {
  Surface* s = SurfaceFrom(pso);
  if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height()) return Invalid<ULONG>(0xFFFFFFFF);
  return ReadPixel(*s, x, y);
}

ULONG pal::ddi::GetPixelRgb(SURFOBJ* pso, LONG x, LONG y) {
  Surface* s = SurfaceFrom(pso);
  if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height()) return Invalid<ULONG>(0xFFFFFFFF);
  return PixelToRgb(*s, ReadPixel(*s, x, y));
}

namespace {

// libpng reports its errors by a long jump back into this function, which
// therefore keeps no locals that change after the jump point; the caller
// owns the row buffer and destroys the writer.
bool WritePngRows(png_structp png, png_infop info, FILE* file, const Surface& s, bool with_alpha, png_byte* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width()), static_cast<png_uint_32>(s.height()), 8,
               with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t channels = with_alpha ? 4 : 3;
  for (LONG y = 0; y < s.height(); ++y) {
    for (LONG x = 0; x < s.width(); ++x) {
      ULONG v = ReadPixel(s, x, y);
      ULONG rgb = PixelToRgb(s, v);
      png_byte* p = row + static_cast<size_t>(x) * channels;
      // PixelToRgb gives red in bits 16 to 23: 0x336699 is written as 0x33, 0x66, 0x99.
      p[0] = static_cast<png_byte>(rgb >> 16);
      p[1] = static_cast<png_byte>(rgb >> 8);
      p[2] = static_cast<png_byte>(rgb);
      // Alpha is the top byte of the raw pixel, not of the converted colour.
      if (with_alpha) p[3] = static_cast<png_byte>(v >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

BOOL pal::ddi::SaveSurfacePng(SURFOBJ* pso, const std::u16string& path, bool alpha) {
  Surface* s = SurfaceFrom(pso);
  if (!s) return Fail();
  DWORD error = 0;
  auto file_path = pal::ToLinuxPath(path, &error);
  if (!file_path) {
    SetLastError(error ? error : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(file_path->c_str(), "wb"), &std::fclose);
  if (!file) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Also reached with png itself null, which libpng's destroy call accepts.
    png_destroy_write_struct(&png, nullptr);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Other formats are written as plain RGB even when alpha is asked for.
  const bool with_alpha = alpha && s->format == BMF_32BPP;
  std::vector<png_byte> row(static_cast<size_t>(s->width()) * (with_alpha ? 4 : 3));
  const bool written = WritePngRows(png, info, file.get(), *s, with_alpha, row.data());
  png_destroy_write_struct(&png, &info);
  if (!written) SetLastError(ERROR_WRITE_FAULT);
  return written ? TRUE : FALSE;
}
