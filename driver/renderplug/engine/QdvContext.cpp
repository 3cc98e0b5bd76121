// The engine's per-PDEV record: made on a private heap of its own at
// EnablePDEV, carried over at a PDEV reset, destroyed with its heap.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Qdv.h"
#include "QdvJob.h"
#include "OemPDEV.h"
#include "Bridge.h"
#include "QdvDeviceData.h"
#include "QdvEscape.h"
#include "QdvDeviceFont.h"
#include "QdvStoredPages.h"
#include "pal/memory.h"

// Compares a tag in two places, so a record damaged at either one is refused, as is null.
// QdvInitContext writes the tags, so the test means something only once that has run.
bool QdvIsValidContext(const QdvContext* context) {
  return context && context->start_tag == kQdvTag && context->end_tag == kQdvTag;
}

// The context's own settings: tags, colour kind, item cache, work buffer,
// papers, copies, resolution and the fax mode. 0 when one cannot be made.
BOOL QdvInitContext(QdvContext* context) {
  context->state = 0;
  context->start_tag = context->end_tag = kQdvTag;
  QdvReadColorDevice(context, &context->color_device);
  QdvResetItemDefaults(context, true);
  // A FALSE on the next line leaves this block where it is: QdvNewSurfaceContext hands the
  // half-made context to QdvFreeContext, which gives back whatever was made.
  context->work_buffer = static_cast<BYTE*>(HeapAlloc(context->heap, HEAP_ZERO_MEMORY, 6148));
  if (!context->work_buffer || !context->device_data || !QdvSetupPapers(context)) return FALSE;
  // kQdvNoValue has to be tested before the mask is applied, because masking would turn it into an
  // ordinary number. Without a value the count is 1; a stored 3 gives 3 and a stored 0 stays 0.
  ULONGLONG copies = QdvGetItemValue(context, 12, 2, 2);
  context->copy_count = copies == kQdvNoValue ? 1 : static_cast<DWORD>(copies & 0xFFFF);
  context->constant_256 = 256;
  DWORD scale = 100;
  // The scale is read only when bit 0x10 of this item is set; otherwise it stays 100 and leaves
  // the resolution unchanged.
  ULONGLONG flags = QdvGetItemValue(context, 6, 5, 4);
  if (flags != kQdvNoValue && (flags & 0x10)) {
    ULONGLONG s = QdvGetItemValue(context, 11, 2, 2);
    if (s != kQdvNoValue) scale = static_cast<DWORD>(s & 0xFFFF);
  }
  ULONGLONG resolution = QdvGetItemValue(context, 20, 2, 2);
  if (resolution == kQdvNoValue) resolution = 600;
  // Multiplying before dividing keeps the precision of the whole-number arithmetic: 600 at a scale
  // of 75 gives 45000 / 100 = 450.
  context->effective_resolution = static_cast<DWORD>((resolution & 0xFFFF) * scale / 100);
  context->job_value = 0;
  QdvReadFaxMode(context);
  // A device without usable fonts still prints, with downloaded glyphs.
  QdvBuildDeviceFonts(context);
  return TRUE;
}

namespace {

// A context is made in two halves: the record on its heap, then the parts
// that need the PDEV's settings. A failure of either frees what was made.
QdvContext* NewContext(HANDLE engine, HANDLE printer, Kvpf::COemPDEVUni* pdev) {
  // A maximum size of 0 lets the heap grow beyond its first 8192 bytes.
  HANDLE heap = HeapCreate(0, 8192, 0);
  if (!heap) return nullptr;
  auto* context = static_cast<QdvContext*>(HeapAlloc(heap, 0, sizeof(QdvContext)));
  if (!context) {
    HeapDestroy(heap);
    return nullptr;
  }
  // HeapAlloc was called without its zeroing flag. The cleanup depends on this clearing, since
  // QdvFreeContext looks at pointers that a failed start never set.
  std::memset(context, 0, sizeof *context);
  context->engine = engine;
  context->heap = heap;
  context->printer = printer;
  context->pdev = pdev;
  context->items = pdev ? pdev->ItemSource() : nullptr;
  // Lock 0 also covers the file reads and the stored format level in the device data code. It is
  // left before the result is tested, so the failure path does not hold it.
  QdvEnterLock(0);
  context->device_data = QdvOpenDeviceData(printer);
  QdvLeaveLock(0);
  if (!context->device_data) {
    QdvFreeContext(context);
    return nullptr;
  }
  // Both pointers lead into device_data and own nothing; QdvFreeContext clears them together with
  // it.
  context->main_file = &context->device_data->main;
  context->companion_file = &context->device_data->companion;
  return context;
}

}  // namespace

// Gives the caller either a fully set-up context to own or null. NewContext cleans up after its
// own failures, so only a failed QdvInitContext is handled here.
QdvContext* QdvNewSurfaceContext(HANDLE engine, HANDLE printer, Kvpf::COemPDEVUni* pdev) {
  QdvContext* context = NewContext(engine, printer, pdev);
  if (context && !QdvInitContext(context)) {
    QdvFreeContext(context);
    return nullptr;
  }
  return context;
}

// The resource DLL is taken first and released last: each failure below undoes the steps already
// done before it returns null.
QdvContext* QdvDrvEnablePDEV(DEVMODEW* devmode, void*, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                             GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, HANDLE engine, const WCHAR*,
                             HANDLE printer, Kvpf::COemPDEVUni* pdev) {
  if (!gdi || !dev || !engine || !printer) return nullptr;
  const bool resources = QdvLoadResourceDll(pdev);
  QdvContext* context = QdvNewSurfaceContext(engine, printer, pdev);
  if (!context) {
    if (resources) QdvFreeResourceDll();
    return nullptr;
  }
  context->has_output_color = OemHasOutputColorSetting(printer);
  QdvInitDeviceInfo(context);
  const WORD* margins = nullptr;
  // The margins stay null unless the PDEV supplies them, and then they point at the context's own
  // copy.
  if (pdev && pdev->GetUserMargins(context->margins)) margins = context->margins;
  if (!QdvFillGdiInfo(context, margins, gdi_size, gdi) || !QdvFillDevInfo(context, dev_size, dev)) {
    // QdvFreeContext leaves the palette alone, so one made by QdvFillDevInfo has to be deleted
    // here, while the context can still be read.
    if (context->palette) EngDeletePalette(context->palette);
    QdvFreeContext(context);
    if (resources) QdvFreeResourceDll();
    return nullptr;
  }
  // Written only on success; the failure paths above have already given the DLL back.
  if (pdev) pdev->holds_resource_dll = resources;
  if (patterns)
    for (ULONG i = 0; i < pattern_count; ++i) patterns[i] = nullptr;
  QdvTraceItems(0x10000, "<OUTPUT DEVMODE>", context, devmode);
  return context;
}

BOOL QdvFillDevInfo(QdvContext* context, ULONG size, DEVINFO* dev) {
  if (!QdvIsValidContext(context) || !dev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The answer is built in a zeroed local and copied out at the end, so a failure leaves the
  // caller's DEVINFO untouched.
  DEVINFO info{};
  ULONGLONG journal = QdvGetItemValue(context, 1333, 1, 4);
  // The two values differ only in bit 0x2000, which is left out when item 1333 holds a nonzero
  // value.
  info.flGraphicsCaps = (journal != kQdvNoValue && journal != 0) ? 0x11F : 0x211F;
  if (context->device_fonts && context->device_fonts->enumerated) {
    if (!QdvGetDefaultDeviceFont(context, &info)) return FALSE;
    // The default font is copied to the other two first, so they keep its size and weight; the
    // helper below replaces only face, pitch, family and character set.
    info.lfAnsiVarFont = info.lfAnsiFixFont = info.lfDefaultFont;
    auto name = [](LOGFONTW& font, std::u16string_view face, BYTE pitch_family) {
      // Clearing the whole array ends the new name with a null and removes what a longer default
      // face name would leave behind it.
      std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0);
      std::copy(face.begin(), face.end(), font.lfFaceName);
      font.lfPitchAndFamily = pitch_family;
      font.lfCharSet = 0;
    };
    name(info.lfAnsiVarFont, u"Helvetica", 0x22);
    name(info.lfAnsiFixFont, u"Courier", 0x31);
    info.cFonts = context->device_fonts->enumerated;
    // Either item being 1 sets only the font count to 0; the three default fonts filled in above
    // stay. Item 292 is compared by its low 16 bits, item 1343 by its whole value.
    const ULONGLONG fonts_off = QdvGetItemValue(context, 292, 2, 2);
    const ULONGLONG converting = QdvGetItemValue(context, 1343, 1, 4);
    if ((fonts_off != kQdvNoValue && (fonts_off & 0xFFFF) == 1) || (converting != kQdvNoValue && converting == 1))
      info.cFonts = 0;
  }
  // A second call on the same context would otherwise lose the earlier palette's handle. Clearing
  // the field matters when EngCreatePalette fails, because QdvDrvEnablePDEV would then delete the
  // same palette again.
  if (context->palette) EngDeletePalette(context->palette);
  context->palette = nullptr;
  info.iDitherFormat = BMF_24BPP;
  info.cxDither = info.cyDither = 0;
  info.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  if (!info.hpalDefault) return FALSE;
  context->palette = info.hpalDefault;
  // The caller may pass a smaller structure than this one, so no more than its stated size is
  // written.
  std::memcpy(dev, &info, size < sizeof info ? size : sizeof info);
  return TRUE;
}

namespace {

template <typename T>
void Move(T*& to, T*& from) {
  // The target's previous pointer is overwritten, not released, so the slot must be empty
  // beforehand, as the zeroing in NewContext leaves it.
  to = from;
  from = nullptr;
}

}  // namespace

BOOL QdvDrvResetPDEV(QdvContext* old_context, QdvContext* new_context) {
  if (!QdvIsValidContext(old_context) || !QdvIsValidContext(new_context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Job state is carried over only once a document has started. Before that the reset passes on
  // just the settings block at the end.
  if (old_context->state & kQdvDocumentStarted) {
    new_context->job_value64 = old_context->job_value64;
    new_context->job_flag = old_context->job_flag;
    new_context->job_id = old_context->job_id;
    std::memcpy(new_context->job_record, old_context->job_record, sizeof old_context->job_record);
    std::memcpy(new_context->page_layout, old_context->page_layout, sizeof old_context->page_layout);
    std::memcpy(new_context->job_state, old_context->job_state, sizeof old_context->job_state);
    std::memcpy(new_context->fax_area, old_context->fax_area, sizeof old_context->fax_area);
    std::memcpy(new_context->page_colours, old_context->page_colours, sizeof old_context->page_colours);
    new_context->job_value = old_context->job_value;
    std::memcpy(new_context->private_escape_state, old_context->private_escape_state,
                sizeof old_context->private_escape_state);
    std::memcpy(new_context->job_area_32, old_context->job_area_32, sizeof old_context->job_area_32);
    std::memcpy(new_context->job_area_224, old_context->job_area_224, sizeof old_context->job_area_224);
    std::memcpy(new_context->job_area_24, old_context->job_area_24, sizeof old_context->job_area_24);
    new_context->job_id_copy = old_context->job_id_copy;
    new_context->stamping_handle = old_context->stamping_handle;
    // Swapped instead of copied, so each context still owns exactly one set and none is shared or
    // lost.
    std::swap(new_context->escape_extras, old_context->escape_extras);
    // Every job object passes to the new context and leaves the old one, so
    // that whichever context the core disables, each is released once.
    QdvJobObjects& to = new_context->job;
    QdvJobObjects& from = old_context->job;
    Move(to.output, from.output);
    Move(to.writer_state, from.writer_state);
    Move(to.glyph_compression, from.glyph_compression);
    Move(to.raster_compression, from.raster_compression);
    Move(to.collector, from.collector);
    Move(to.header_footer, from.header_footer);
    Move(to.deferred_images, from.deferred_images);
    Move(to.image_processing, from.image_processing);
    Move(to.image_stream, from.image_stream);
    Move(to.image_rotation, from.image_rotation);
    Move(to.further_image, from.further_image);
    Move(to.colour_test, from.colour_test);
    Move(to.document_security, from.document_security);
    Move(to.fax_recipients, from.fax_recipients);
    Move(to.colour_pipeline, from.colour_pipeline);
    // The paper is carried over only when both bits are set. The new context's own record is freed
    // before the structure copy overwrites its pointer, and the old pointer is then cleared, so
    // the record has one owner.
    if ((new_context->job_state[0] & (kQdvJobOpen | kQdvJobOutputBegun)) == (kQdvJobOpen | kQdvJobOutputBegun)) {
      QdvFreeRecord(&new_context->output_paper.record, -1);
      new_context->output_paper = old_context->output_paper;
      old_context->output_paper.record = nullptr;
    }
    new_context->state = new_context->state | kQdvMadeByReset | (old_context->state & kQdvResetCarriedBits);
    old_context->state |= kQdvReplacedByReset;
    // These refusals come after the moves above, so even when FALSE is returned the job objects
    // belong to the new context.
    if ((old_context->job_state[0] & kQdvJobClosed) || (new_context->job_state[0] & (kQdvJobClosed | kQdvJobPageOpen)))
      return FALSE;
    new_context->job_state[0] |= kQdvJobResetHappened;
    new_context->color_device = old_context->color_device;
  }
  std::memcpy(new_context->settings_block, old_context->settings_block, sizeof old_context->settings_block);
  QdvTraceItems(0x20000, "<OLD DEVMODE>", old_context, nullptr);
  QdvTraceItems(0x20000, "<NEW DEVMODE>", new_context, nullptr);
  return TRUE;
}

// The job layers that own these objects are not built yet; a context that
// still holds a job object when it is released is a fault of the caller.
void QdvReleaseJob(QdvContext* context) {
  if (!QdvIsValidContext(context)) return;
  QdvJob(context)->printer = nullptr;
  QdvJobStateWord(context) = 0;
  QdvRecordingWord(context) = 0;
  // A released job gives its output back; a second release finds none.
  if (QdvOutput* out = QdvJobOutput(context)) {
    if (out->printer) QdvCloseOutput(out);
    QdvFreeOutput(out);
  }
  QdvJobCleanup(context);
  // This assignment drops the pointers without freeing anything, so it has to follow the output
  // release and the cleanup.
  context->job = QdvJobObjects{};
}

// Accepts null and half-made contexts, including one whose device data never opened. It does not
// call QdvReleaseJob, so the job has to be released beforehand.
void QdvFreeContext(QdvContext* context) {
  if (!context) return;
  QdvFreeEscapes(context);
  // Every block taken from the private heap is given back before the heap
  // goes, so that a heap that does not sweep its blocks leaks nothing.
  QdvCloseDeviceData(context->device_data);
  context->device_data = nullptr;
  context->main_file = context->companion_file = nullptr;
  QdvFreeRecord(&context->output_paper.record, -1);
  QdvFreeRecord(&context->current_paper.record, -1);
  QdvFreeDeviceFonts(context);
  if (context->font_sub_table) GlobalFree(context->font_sub_table);
  context->font_sub_table = nullptr;
  // The heap handle is stored inside a block of that same heap, so it is copied out before the
  // block is freed.
  HANDLE heap = context->heap;
  if (context->work_buffer) HeapFree(heap, 0, context->work_buffer);
  HeapFree(heap, 0, context);
  HeapDestroy(heap);
}
