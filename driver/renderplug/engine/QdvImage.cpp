// Compression of image data before it is sent. Every method keeps its
// result only when it is smaller than the data (the bitmap module: not
// larger); anything that goes wrong leaves the data as it was, so the image
// is still printed, uncompressed.
#include "QdvImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// The platform layer already names INT32; libjpeg's headers skip their own
// when XMD_H says so.
#define XMD_H
#include <jpeglib.h>
#include <jerror.h>

#include "QdvCompressModule.h"
#include "QdvRowCompressor.h"

namespace {

constexpr int kJpegQuality = 83;
constexpr DWORD kJpegBlock = 4096;

bool IsGray(BYTE kind) { return kind == 3; }
bool Palette(BYTE kind) { return kind == 10 || kind == 11; }

bool Compatible(int method, const QdvCompressRequest& r) {
  switch (method) {
    case kQdvMethodRows:
      return (r.colour_kind == 4 && r.bits == 24) || ((IsGray(r.colour_kind) || Palette(r.colour_kind)) && r.bits == 8);
    case kQdvMethodJpeg:
      return ((r.colour_kind == 4 && r.bits == 24) || ((IsGray(r.colour_kind) || r.colour_kind == 10) && r.bits == 8)) &&
             r.rop_kind == 2 && r.rop_code == 204;
    case kQdvMethodBitmapType1:
    case kQdvMethodBitmapType2:
      return Palette(r.colour_kind) && r.bits == 1;
    default:
      return false;
  }
}

// ---- encoding 8 ----

int CompressRows(QdvCompressRequest* r, std::vector<BYTE>* bytes) {
  const DWORD row_bytes = r->width * (r->bits / 8);
  if (bytes->size() < static_cast<size_t>(row_bytes) * r->height) return kQdvSentUnchanged;
  QdvRowCompressor* rows = QdvRowCompressorCreate(r->width, r->height, r->bits);
  if (!rows) return kQdvSentUnchanged;
  // Each row is coded into a buffer of its own, its room never more than
  // what is left below the data's size, and appended: the result touches
  // only the memory it fills, not a cleared buffer of the data's size. A
  // row's codes take less than 8 bytes a pixel, plus a run carried over
  // from the rows before it (at most 4 bytes per longest run).
  const DWORD limit = static_cast<DWORD>(bytes->size());
  std::vector<BYTE> out, row;
  try {
    out.reserve(bytes->size());
    row.resize(static_cast<size_t>(r->width) * 8 + 64 +
               (static_cast<size_t>(r->width) * r->height / kQdvLongestRun + 1) * 4);
  } catch (const std::bad_alloc&) {
    QdvRowCompressorFinish(rows, nullptr, 0);
    return kQdvSentUnchanged;
  }
  const DWORD room = static_cast<DWORD>(row.size());
  auto append = [&](int n) {
    try {
      out.insert(out.end(), row.begin(), row.begin() + n);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  for (DWORD y = 0; y < r->height; ++y) {
    const DWORD left = limit - static_cast<DWORD>(out.size());
    int n = QdvRowCompressorRow(rows, bytes->data() + static_cast<size_t>(y) * row_bytes, row.data(),
                                left < room ? left : room);
    if (n < 0 || !append(n)) {
      QdvRowCompressorFinish(rows, nullptr, 0);
      return kQdvSentUnchanged;
    }
  }
  const DWORD left = limit - static_cast<DWORD>(out.size());
  int n = QdvRowCompressorFinish(rows, row.data(), left < room ? left : room);
  if (n < 0 || out.size() + static_cast<DWORD>(n) >= bytes->size() || !append(n)) return kQdvSentUnchanged;
  bytes->swap(out);
  r->encoding = kQdvEncodingRows;
  return kQdvCompressed;
}

// ---- encoding 4 ----

// The library reports errors by calling error_exit, which must not return;
// the engine's one jumps back into the compression call instead of ending
// the spooler's process.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1); }
void JpegQuiet(j_common_ptr) {}

// Blocks of 4096 bytes go to the temporary stream as they fill.
struct JpegDestination {
  jpeg_destination_mgr manager;
  JOCTET* buffer;
  QdvTempStream* stream;
  DWORD position;  // of the next block in the stream
  DWORD total;
};

void WriteBlock(j_compress_ptr info, JpegDestination* d, DWORD count) {
  if (QdvStreamSeek(d->stream, d->position) < 0 ||
      QdvStreamWrite(d->stream, d->buffer, count) != static_cast<int>(count)) {
    info->err->msg_code = JERR_FILE_WRITE;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  }
  d->position += count;
  d->total += count;
}

void DestinationStart(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegDestination*>(info->dest);
  d->buffer = static_cast<JOCTET*>(
      info->mem->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kJpegBlock * sizeof(JOCTET)));
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kJpegBlock;
  d->total = 0;
}

boolean DestinationFull(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegDestination*>(info->dest);
  WriteBlock(info, d, kJpegBlock);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kJpegBlock;
  return TRUE;
}

void DestinationEnd(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegDestination*>(info->dest);
  DWORD n = kJpegBlock - static_cast<DWORD>(d->manager.free_in_buffer);
  if (n) WriteBlock(info, d, n);
}

// Plain data only between setjmp and longjmp: nothing here has a destructor
// that a jump could skip. The compressed size, or -1 on any error.
long JpegToStream(QdvTempStream* stream, const BYTE* data, DWORD width, DWORD height, int components) {
  jpeg_compress_struct info;
  JpegError error;
  JpegDestination destination{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.output_message = JpegQuiet;
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&info);
    return -1;
  }
  jpeg_create_compress(&info);
  destination.manager.init_destination = DestinationStart;
  destination.manager.empty_output_buffer = DestinationFull;
  destination.manager.term_destination = DestinationEnd;
  destination.stream = stream;
  info.dest = &destination.manager;
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(data + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  long total = static_cast<long>(destination.total);
  jpeg_destroy_compress(&info);
  return total;
}

void Invert(std::vector<BYTE>* bytes) {
  for (BYTE& b : *bytes) b = static_cast<BYTE>(~b);
}

int CompressJpeg(QdvCompressRequest* r, std::vector<BYTE>* bytes) {
  const int components = r->colour_kind == 4 ? 3 : 1;
  if (bytes->size() < static_cast<size_t>(r->width) * r->height * components || !r->stream) return kQdvSentUnchanged;
  if (r->colour_kind == 10) {
    // A gray palette is looked up once and the image stays plain gray.
    if (!r->palette) return kQdvSentUnchanged;
    for (BYTE& b : *bytes) b = b < r->palette_entries ? r->palette[b] : 0;
    r->colour_kind = 3;
  }
  const bool gray = components == 1;
  if (gray) Invert(bytes);
  long total = -1;
  if (r->stream->open || QdvStreamOpen(r->stream) == 0)
    total = JpegToStream(r->stream, bytes->data(), r->width, r->height, components);
  if (total < 0 || static_cast<size_t>(total) >= bytes->size()) {
    if (gray) Invert(bytes);
    return kQdvSentUnchanged;
  }
  std::vector<BYTE> jpeg;
  try {
    jpeg.resize(static_cast<size_t>(total));
  } catch (const std::bad_alloc&) {
    if (gray) Invert(bytes);
    return kQdvSentUnchanged;
  }
  // The stream held the whole result a moment ago: a read that does not give
  // it back means the data in hand can no longer be trusted either.
  if (QdvStreamSeek(r->stream, 0) < 0 || QdvStreamRead(r->stream, jpeg.data(), static_cast<DWORD>(total)) != total)
    return kQdvCompressFatal;
  bytes->swap(jpeg);
  r->colour_kind = 5;
  r->encoding = kQdvEncodingJpeg;
  return kQdvCompressed;
}

// ---- encodings 7 and 6 ----

int CompressBitmap(QdvCompressRequest* r, std::vector<BYTE>* bytes, LONG type, BYTE encoding) {
  QdvCompressModule* m = r->raster;
  const DWORD stride = (r->width + 7) / 8;
  if (!m || bytes->size() < static_cast<size_t>(stride) * r->height) return kQdvSentUnchanged;
  if (m->init_bitmap(m->compressor, type, r->width, static_cast<LONG>(r->height), static_cast<LONG>(stride)) != 0)
    return kQdvSentUnchanged;
  DWORD size = 0;
  if (m->compress_bitmap(m->compressor, bytes->data(), r->height, &size) != 0 || size > bytes->size()) {
    m->finish_bitmap(m->compressor);
    return kQdvSentUnchanged;
  }
  std::vector<BYTE> packed;
  try {
    packed.resize(size);
  } catch (const std::bad_alloc&) {
    m->finish_bitmap(m->compressor);
    return kQdvSentUnchanged;
  }
  bool fetched = size == 0 || m->get_bitmap(m->compressor, packed.data()) == 0;
  m->finish_bitmap(m->compressor);
  if (!fetched) return kQdvSentUnchanged;
  bytes->swap(packed);
  r->encoding = encoding;
  return kQdvCompressed;
}

}  // namespace

int QdvChooseMethod(const QdvCompressRequest& r, DWORD length) {
  if (!r.data || length < kQdvCompressFrom) return kQdvMethodNone;
  static constexpr int kAfterJpeg[] = {kQdvMethodJpeg, kQdvMethodRows, kQdvMethodBitmapType1};
  static constexpr int kAfterRows[] = {kQdvMethodRows, kQdvMethodBitmapType1};
  const int* chain = nullptr;
  int count = 1;
  int single = r.method;
  switch (r.method) {
    case kQdvMethodJpeg: chain = kAfterJpeg, count = 3; break;
    case kQdvMethodRows: chain = kAfterRows, count = 2; break;
    case kQdvMethodBitmapType1:
    case kQdvMethodBitmapType2: chain = &single; break;
    default: return kQdvMethodNone;
  }
  for (int i = 0; i < count; ++i)
    if (Compatible(chain[i], r)) return chain[i];
  return kQdvMethodNone;
}

int QdvCompressImage(QdvCompressRequest* r, std::vector<BYTE>* bytes) {
  if (!r || !bytes) return kQdvSentUnchanged;
  r->encoding = kQdvEncodingPlain;
  try {
    switch (QdvChooseMethod(*r, static_cast<DWORD>(bytes->size()))) {
      case kQdvMethodRows: return CompressRows(r, bytes);
      case kQdvMethodJpeg: return CompressJpeg(r, bytes);
      case kQdvMethodBitmapType1: return CompressBitmap(r, bytes, KVCMP_TYPE_DELTA_ROW, kQdvEncodingBitmapType1);
      case kQdvMethodBitmapType2: return CompressBitmap(r, bytes, KVCMP_TYPE_GROUP4, kQdvEncodingBitmapType2);
      default: return kQdvSentUnchanged;
    }
  } catch (const std::bad_alloc&) {
    r->encoding = kQdvEncodingPlain;
    return kQdvSentUnchanged;
  }
}
