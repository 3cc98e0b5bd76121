// Test support: libtiff over an in-memory file.
#include "TiffPeer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace bitpack::test {
namespace {

// The file that libtiff's callbacks work on, passed to them as the client handle. `pos` may lie
// beyond the end of `data`: Read then reports end of file and Write grows the buffer.
struct MemoryFile {
  std::vector<std::uint8_t> data;
  toff_t pos = 0;
};

tsize_t Read(thandle_t h, tdata_t buf, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (f->pos >= f->data.size()) return 0;
  tsize_t n = std::min<tsize_t>(size, static_cast<tsize_t>(f->data.size() - f->pos));
  std::memcpy(buf, f->data.data() + f->pos, static_cast<std::size_t>(n));
  f->pos += static_cast<toff_t>(n);
  return n;
}

tsize_t Write(thandle_t h, tdata_t buf, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  // Growing fills any gap left by a seek with zeros: with 8 bytes held and `pos` at 12, writing 4
  // bytes gives 16, of which bytes 8 to 11 are zero.
  if (f->pos + size > f->data.size()) f->data.resize(f->pos + size);
  std::memcpy(f->data.data() + f->pos, buf, static_cast<std::size_t>(size));
  f->pos += static_cast<toff_t>(size);
  return size;
}

toff_t Seek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  // SEEK_SET needs no case, as the offset is already absolute.
  if (whence == SEEK_CUR) off += f->pos;
  if (whence == SEEK_END) off += f->data.size();
  f->pos = off;
  return off;
}

// The MemoryFile belongs to the caller and must outlast TIFFClose, so that what was written can be
// opened again for reading.
int Close(thandle_t) {
  return 0;
}
toff_t Size(thandle_t h) {
  return static_cast<MemoryFile*>(h)->data.size();
}
// Zero tells libtiff that the file cannot be mapped, so it goes through Read and Seek instead.
int Map(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void Unmap(thandle_t, tdata_t, toff_t) {}

std::string g_last_message;

// Keeps just the latest message, cut to 511 characters.
void Capture(const char* module, const char* fmt, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  g_last_message = std::string(module ? module : "") + ": " + text;
}

TIFF* Open(MemoryFile& f, const char* mode) {
  // Both handlers are process-wide settings. With warnings switched off, only errors reach
  // g_last_message.
  TIFFSetErrorHandler(Capture);
  TIFFSetWarningHandler(nullptr);
  f.pos = 0;
  return TIFFClientOpen("memory", mode, &f, Read, Write, Seek, Close, Size, Map, Unmap);
}

void SetGroup4Tags(TIFF* tif, DWORD width, LONG rows) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);  // 1 is black
  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // As many rows per strip as the image has makes a single strip, which is why the callers below
  // use strip 0 alone.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_GROUP4OPTIONS, 0);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeWithLibtiff(const std::vector<std::uint8_t>& stream, DWORD width,
                                                           LONG rows, std::string* error) {
  MemoryFile file;
  TIFF* out = Open(file, "w");
  if (!out) return std::nullopt;
  SetGroup4Tags(out, width, rows);
  std::vector<std::uint8_t> raw = stream;
  if (raw.empty()) raw.push_back(0);
  // The raw write bypasses libtiff's encoder, so the given codes land in the file unchanged.
  TIFFWriteRawStrip(out, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  // Closing writes out the directory, without which the file could not be opened for reading.
  TIFFClose(out);

  TIFF* in = Open(file, "r");
  if (!in) return std::nullopt;
  const std::size_t bpr = (width + 7) / 8;
  std::vector<std::uint8_t> rows_out(bpr * static_cast<std::size_t>(rows));
  // Cleared after the open, so that a message found later comes from the decoding itself.
  g_last_message.clear();
  tmsize_t got = TIFFReadEncodedStrip(in, 0, rows_out.data(), static_cast<tmsize_t>(rows_out.size()));
  TIFFClose(in);
  // A full byte count is not enough: a stream that made the decoder report an error is refused
  // too.
  if (got != static_cast<tmsize_t>(rows_out.size()) || !g_last_message.empty()) {
    if (error) *error = g_last_message.empty() ? "short strip" : g_last_message;
    return std::nullopt;
  }
  // The same mask as in Bitmap::Packed, so the two results can be compared byte for byte.
  if (width % 8)
    for (LONG r = 0; r < rows; ++r) rows_out[r * bpr + bpr - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
  return rows_out;
}

std::vector<std::uint8_t> EncodeWithLibtiff(const Bitmap& bitmap) {
  MemoryFile file;
  TIFF* out = Open(file, "w");
  if (!out) return {};
  SetGroup4Tags(out, bitmap.width, bitmap.rows);
  // libtiff expects rows without stride padding, which Packed supplies.
  std::vector<std::uint8_t> packed = bitmap.Packed();
  TIFFWriteEncodedStrip(out, 0, packed.data(), static_cast<tmsize_t>(packed.size()));
  TIFFClose(out);

  TIFF* in = Open(file, "r");
  if (!in) return {};
  // The coded length is known only from the finished file, hence the second open.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
  TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(in);
  return raw;
}

}  // namespace bitpack::test
