/*
 * Keeps prepared images in a doubly linked list that hangs off the job and sends them later in the
 * order they were drawn. QdvDeferImage appends at the tail and QdvFlushDeferredImages takes from
 * the head, with the list owning the nodes in between. QdvFlushStoredImages is the step before
 * other drawing: it runs the enhancement over the held images, sends them, and empties the list if
 * either step fails. QdvFreeDeferredImages ends the list's life, and a later use makes a new one.
 */
#include "QdvDeferredImages.h"

#include <memory>
#include <new>

#include "QdvBlit.h"
#include "QdvCommands.h"
#include "QdvEnhance.h"
#include "pal/ddi.h"

namespace {

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

// A node without a neighbour on one side is the list's end there, so the list's own pointer takes
// the new link. The node is deleted here and must not be used afterwards.
void Unlink(QdvDeferredList* list, QdvDeferredImage* node) {
  (node->previous ? node->previous->next : list->first) = node->next;
  (node->next ? node->next->previous : list->last) = node->previous;
  --list->count;
  delete node;
}

// The clip a held image was drawn with, as the printer is to get it.
int SendClip(QdvContext* context, const QdvDeferredImage& node) {
  if (node.clip_complexity == DC_TRIVIAL) return QdvSetClip(context, nullptr, nullptr);
  std::unique_ptr<pal::ddi::Clip> clip;
  try {
    clip = pal::ddi::CreateClip(node.clip_complexity == DC_RECT ? std::vector<RECTL>{node.clip_bounds}
                                                                 : node.clip_rects);
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as a failed clip, so the flush stops instead of sending the
    // image unclipped.
    return -1;
  }
  return clip ? QdvSetClip(context, clip->obj(), nullptr) : -1;
}

}  // namespace

bool QdvDeferralActive(QdvContext* context) {
  const auto* flags = static_cast<const DWORD*>(context->job.image_processing);
  return flags && (*flags & kQdvAnalyseImages);
}

QdvDeferredList* QdvDeferredImages(QdvContext* context) {
  if (!context->job.deferred_images) context->job.deferred_images = new (std::nothrow) QdvDeferredList{};
  return static_cast<QdvDeferredList*>(context->job.deferred_images);
}

bool QdvDeferImage(QdvContext* context, CLIPOBJ* clip, QdvPreparedImage& image) {
  QdvDeferredList* list = QdvDeferredImages(context);
  if (!list) return false;
  auto* node = new (std::nothrow) QdvDeferredImage{};
  if (!node) return false;
  try {
    if (clip && clip->iDComplexity != DC_TRIVIAL) {
      node->clip_complexity = clip->iDComplexity == DC_RECT ? DC_RECT : DC_COMPLEX;
      node->clip_bounds = clip->rclBounds;
      if (node->clip_complexity == DC_COMPLEX) node->clip_rects = QdvClipRects(clip);
    }
  } catch (const std::bad_alloc&) {
    delete node;
    return false;
  }
  // The image is moved after the last step that can fail, so on false the caller still holds it
  // whole.
  node->image = std::move(image);
  node->previous = list->last;
  (list->last ? list->last->next : list->first) = node;
  list->last = node;
  ++list->count;
  return true;
}

int QdvFlushDeferredImages(QdvContext* context) {
  auto* list = static_cast<QdvDeferredList*>(context->job.deferred_images);
  if (!list) return 1;
  QdvWriterState* w = Writer(context);
  while (QdvDeferredImage* node = list->first) {
    if (!w || QdvSetRop(w, 2, 204) != 0) return 0;
    const int clipped = SendClip(context, *node);
    if (clipped != 0 && clipped != -2) return 0;
    // An image whose clip lets nothing through is dropped unsent.
    if (clipped == 0 && QdvSendPreparedImage(context, node->image) != 1) return 0;
    // Unlinking last keeps an image that failed, and those behind it, in the list; the caller
    // decides what becomes of them.
    Unlink(list, node);
  }
  return 1;
}

void QdvDropDeferredImages(QdvContext* context) {
  auto* list = static_cast<QdvDeferredList*>(context->job.deferred_images);
  while (list && list->first) Unlink(list, list->first);
}

void QdvFreeDeferredImages(QdvContext* context) {
  QdvDropDeferredImages(context);
  delete static_cast<QdvDeferredList*>(context->job.deferred_images);
  context->job.deferred_images = nullptr;
}

int QdvFlushStoredImages(QdvContext* context, DWORD) {
  // Held pictures are corrected together by the enhancement (when one is
  // bound), then sent.
  if (QdvEnhanceHeldImages(context) == 0 && QdvFlushDeferredImages(context) == 1) return 0;
  QdvDropDeferredImages(context);
  return -1;
}
