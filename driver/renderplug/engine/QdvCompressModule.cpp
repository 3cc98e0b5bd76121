#include "QdvCompressModule.h"

#include <string>

#include "QdvDeviceData.h"
#include "QdvJob.h"
#include "pal/memory.h"
#include "pal/modules.h"

namespace {

// Glyphs are compressed from this version on, raster images from the next.
constexpr DWORD kGlyphsAbove = 0x01010800;
constexpr DWORD kRasterAbove = 0x01010900;

template <typename F>
bool Resolve(HMODULE module, const char* name, F* entry) {
  *entry = reinterpret_cast<F>(GetProcAddress(module, name));
  return *entry != nullptr;
}

}  // namespace

void QdvFreeCompressionModule(QdvCompressModule* m) {
  if (!m) return;
  m->free_compress(m->compressor);
  FreeLibrary(m->module);
  GlobalFree(m);
}

QdvCompressModule* LoadCompressionModule(const WCHAR* path) {
  if (!path) return nullptr;
  auto* m = static_cast<QdvCompressModule*>(GlobalAlloc(GPTR, sizeof(QdvCompressModule)));
  if (!m) return nullptr;
  m->module = LoadLibraryW(path);
  if (!m->module) {
    GlobalFree(m);
    return nullptr;
  }
  bool all = Resolve(m->module, "kvcmp_LoadCompress", &m->load_compress) &&
             Resolve(m->module, "kvcmp_InitBitmap", &m->init_bitmap) &&
             Resolve(m->module, "kvcmp_CompressBitmap", &m->compress_bitmap) &&
             Resolve(m->module, "kvcmp_GetBitmap", &m->get_bitmap) &&
             Resolve(m->module, "kvcmp_FinishBitmap", &m->finish_bitmap) &&
             Resolve(m->module, "kvcmp_FreeCompress", &m->free_compress);
  if (all) m->compressor = m->load_compress();
  if (!m->compressor) {
    FreeLibrary(m->module);
    GlobalFree(m);
    return nullptr;
  }
  return m;
}

void QdvBindCompression(QdvContext* context) {
  context->job.glyph_compression = nullptr;
  context->job.raster_compression = nullptr;
  const QdvJobRecord* r = QdvJob(context);
  if (r->item1343 != 0 || r->pdl_version <= kGlyphsAbove) return;
  WCHAR* path = QdvGetModulePathFile(context, context->printer, 5);
  if (!path) return;
  QdvCompressModule* m = LoadCompressionModule(path);
  GlobalFree(path);
  context->job.glyph_compression = m;
  if (r->pdl_version > kRasterAbove) context->job.raster_compression = m;
}

void QdvReleaseCompression(QdvContext* context) {
  auto* glyph = static_cast<QdvCompressModule*>(context->job.glyph_compression);
  auto* raster = static_cast<QdvCompressModule*>(context->job.raster_compression);
  QdvFreeCompressionModule(glyph ? glyph : raster);
  context->job.glyph_compression = nullptr;
  context->job.raster_compression = nullptr;
}
