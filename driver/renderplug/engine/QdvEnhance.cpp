/*
 * Binds an outside image-correction library at run time, tracks which blits form one picture, and
 * passes the held images through that library before they are sent. LoadNieModule fills a
 * QdvEnhancement; QdvGroupBlitImage then decides at a blit whether held images must be flushed
 * first, and sets or clears kQdvImagesEnhanced in the job's image-processing record.
 * QdvEnhanceHeldImages reads the same flag, collects the 24-bit colour pictures and hands them to
 * QdvEnhanceStoredImages, which analyses all of them before it converts the first. A null handle
 * turns this path off without an error.
 */
#include "QdvEnhance.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Qdv.h"
#include "QdvColor.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvDeviceData.h"
#include "pal/memory.h"
#include "pal/modules.h"

namespace {

template <typename F>
F Resolve(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

// 0xCC is the plain source copy as a three-operand code; 0xCCCC is the same copy in the
// four-operand form, with and without mask.
bool Qualifies(int bits_per_pixel, DWORD rop) {
  return (bits_per_pixel == 16 || bits_per_pixel == 24 || bits_per_pixel == 32) && (rop == 0xCC || rop == 0xCCCC);
}

// The first pair and the current pair start equal; QdvSameImageSource later moves only the current
// one, so the first stays available for comparison.
void Start(QdvImageGroup* g, int bits_per_pixel, LONG a, LONG b) {
  g->open = true;
  g->bits_per_pixel = bits_per_pixel;
  g->first_a = g->a = a;
  g->first_b = g->b = b;
  g->a_set = g->b_set = true;
}

}  // namespace

void QdvBindEnhancement(QdvEnhancement* e, const WCHAR* module_path, const WCHAR* interface_path) {
  if (!e || !module_path) return;
  e->module = LoadLibraryW(module_path);
  if (!e->module) return;
  e->load = Resolve<QdvNieLoad>(e->module, "NIE_LoadNIE32");
  e->free = Resolve<QdvNieFree>(e->module, "NIE_FreeNIE32");
  e->begin = Resolve<QdvNieBegin>(e->module, "NIE_CreateParam_Begin32");
  e->param = Resolve<QdvNieParam>(e->module, "NIE_CreateParam32");
  e->end = Resolve<QdvNieEnd>(e->module, "NIE_CreateParam_End32");
  e->remove = Resolve<QdvNieDelete>(e->module, "NIE_DeleteParam32");
  e->convert = Resolve<QdvNieConvert>(e->module, "NIE_ColorConvert32");
  const bool all = e->load && e->free && e->begin && e->param && e->end && e->remove && e->convert;
  // One missing entry point leaves the handle null, and the handle is what the other functions
  // test before they call through these pointers.
  if (all && interface_path) e->handle = e->load(interface_path);
}

void LoadNieModule(QdvEnhancement* e, QdvContext* context, BYTE level) {
  // A loaded module without a handle also stops here, so a binding that failed half-way is not
  // tried again until QdvFreeEnhancement has reset the record.
  if (!e || e->handle || e->module) return;
  e->level = level;
  // The module keyword reader numbers "*RMNieDLL:" 1 and "*RMNieIFDLL:" 4.
  WCHAR* module = QdvGetModulePathFile(context, context->printer, 1);
  if (!module) return;
  WCHAR* interface_file = QdvGetModulePathFile(context, context->printer, 4);
  QdvBindEnhancement(e, module, interface_file);
  GlobalFree(module);
  if (interface_file) GlobalFree(interface_file);
}

void QdvFreeEnhancement(QdvEnhancement* e) {
  if (!e) return;
  // The handle goes before the library: remove and free point into the module's code and cannot be
  // called once it is unloaded.
  if (e->handle) {
    e->remove(e->handle);
    e->free(e->handle);
  }
  if (e->module) FreeLibrary(e->module);
  *e = QdvEnhancement{};
}

int QdvEnhanceStoredImages(QdvEnhancement* e, QdvContext* context, int selector, QdvStoredImage* images, int count,
                           DWORD* image_flags) {
  if (!e || !e->handle || !image_flags || !(*image_flags & kQdvImagesEnhanced)) return 0;
  if (e->begin(e->handle, e->level, context, selector) != 0) return kQdvEnhanceFailed;
  for (int i = 0; i < count; ++i)
    if (e->param(e->handle, images[i].pixels, images[i].width, images[i].height) != 0) return kQdvEnhanceFailed;
  const int end = e->end(e->handle);
  // An end result of 1 clears the flag, which makes the test below return before any pixel is
  // touched; 0 goes on to the conversion.
  if (end == 1) *image_flags &= ~kQdvImagesEnhanced;
  else if (end != 0) return kQdvEnhanceFailed;
  if (!(*image_flags & kQdvImagesEnhanced)) return 0;
  std::vector<BYTE> work;
  for (int i = 0; i < count; ++i) {
    // Three bytes a pixel without row padding: 100 by 50 pixels need 15000 bytes. The widening to
    // size_t comes before the multiplication, so large images do not overflow an int.
    const size_t size = static_cast<size_t>(images[i].width) * static_cast<size_t>(images[i].height) * 3;
    try {
      work.assign(size, 0);
    } catch (...) {
      return kQdvEnhanceFailed;
    }
    if (e->convert(e->handle, images[i].pixels, work.data(), images[i].width, images[i].height) != 0)
      return kQdvEnhanceFailed;
    std::memcpy(images[i].pixels, work.data(), size);
  }
  return 0;
}

int QdvSameImageSource(QdvImageGroup* g, int bits_per_pixel, DWORD rop, LONG a, LONG b, bool same_source) {
  if (!Qualifies(bits_per_pixel, rop)) {
    g->open = false;
    return kQdvGroupClosed;
  }
  if (!g->open || g->bits_per_pixel != bits_per_pixel) {
    Start(g, bits_per_pixel, a, b);
    return kQdvGroupNew;
  }
  if (same_source) return kQdvGroupContinued;
  // While both edges are set, one of them may change and is then dropped from the comparison.
  // After (0, 100), the pair (0, 80) continues the group on a alone, and (0, 50) still does.
  if (g->a_set && g->b_set) {
    if (a == g->a) {
      if (b != g->b) g->b_set = false;
      return kQdvGroupContinued;
    }
    if (b == g->b) {
      g->a_set = false;
      return kQdvGroupContinued;
    }
  } else {
    if ((g->a_set && a == g->a) || (g->b_set && b == g->b)) return kQdvGroupContinued;
    // A pair that misses the remaining edge may still share one with the group's first blit; it
    // then becomes the current pair with both edges set again.
    if (a == g->first_a || b == g->first_b) {
      g->a = a;
      g->b = b;
      g->a_set = g->b_set = true;
      return kQdvGroupContinued;
    }
  }
  Start(g, bits_per_pixel, a, b);
  return kQdvGroupNew;
}

int QdvSetImageColorSteps(QdvContext* context, QdvImageGroup* group, int bits_per_pixel, DWORD rop, LONG a, LONG b,
                          int (*flush)(QdvContext*, void*), void* flush_data, DWORD* image_flags) {
  if (!group || !image_flags) return -1;
  const BYTE same = static_cast<BYTE>(QdvGetItemValue(context, 1862, 8, 1));
  const int decision = QdvSameImageSource(group, bits_per_pixel, rop, a, b, same == 1);
  // The flush has to run while the flag still describes the images held so far. Changing the flag
  // first would apply the new blit's decision to the old images.
  if (decision != kQdvGroupContinued && flush && flush(context, flush_data) != 0) return -1;
  if (decision == kQdvGroupClosed) *image_flags &= ~kQdvImagesEnhanced;
  else *image_flags |= kQdvImagesEnhanced;
  return 0;
}

// ---- the job's held images ----

namespace {

// A level of 0 counts as no enhancement even when the handle exists.
QdvEnhancement* BoundEnhancement(QdvContext* context) {
  auto* pipeline = static_cast<QdvColorPipeline*>(context->job.colour_pipeline);
  if (!pipeline || !pipeline->enhancement.handle || !pipeline->enhancement.level) return nullptr;
  return &pipeline->enhancement;
}

int FlushHeld(QdvContext* context, void*) { return QdvFlushStoredImages(context, 0); }

}  // namespace

int QdvGroupBlitImage(QdvContext* context, int bits_per_pixel, DWORD rop, const RECTL& d) {
  auto* record = static_cast<QdvImageProcessing*>(context->job.image_processing);
  if (!record || !BoundEnhancement(context)) return 0;
  return QdvSetImageColorSteps(context, &record->group, bits_per_pixel, rop, d.left, d.right, FlushHeld, nullptr,
                               &record->flags);
}

int QdvEnhanceHeldImages(QdvContext* context) {
  QdvEnhancement* e = BoundEnhancement(context);
  auto* record = static_cast<QdvImageProcessing*>(context->job.image_processing);
  auto* list = static_cast<QdvDeferredList*>(context->job.deferred_images);
  if (!e || !record || !(record->flags & kQdvImagesEnhanced) || !list || !list->first) return 0;
  std::vector<QdvStoredImage> images;
  try {
    for (QdvDeferredImage* node = list->first; node; node = node->next) {
      QdvPreparedImage& image = node->image;
      // The module must see pixels that have passed the colour steps, so a picture still waiting
      // for them is brought up to date here.
      if (!image.colour_done && QdvImageColourStep(context, image) != 1) return kQdvEnhanceFailed;
      // Gray pictures have left the colour steps as one byte a pixel: the
      // module takes colour pixels only.
      if (image.header.colour_kind == kQdvRgb && image.bits == 24)
        images.push_back({image.data.data(), image.header.width, image.header.height});
    }
  } catch (const std::bad_alloc&) {
    return kQdvEnhanceFailed;
  }
  if (images.empty()) return 0;
  return QdvEnhanceStoredImages(e, context, 0, images.data(), static_cast<int>(images.size()), &record->flags);
}
