// The page steps. Nothing reaches the printer at a page start: the page
// set-up is written when the first drawing call of the page passes the gate
// (or at the page send of a page nobody drew on), so that a page reset in
// between changes nothing already sent.
#include "QdvPage.h"

#include "OemPDEV.h"
#include <algorithm>
#include <cstring>

#include "QdvCommands.h"
#include "QdvEscape.h"
#include "QdvImageSteps.h"
#include "QdvLayout.h"
#include "QdvStoredPages.h"
#include "QdvDeferredImages.h"
#include "QdvPageColour.h"
#include "QdvPageStore.h"
#include "QdvJobInfo.h"
#include "QdvWriter.h"
#include "pal/codepage.h"

namespace {

constexpr DWORD kTurnCommandFrom = 0x01020006;
constexpr DWORD kConvertedPageVersion = 0x01010901;
constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

bool Has(DWORD word, DWORD bits) { return (word & bits) == bits; }

}  // namespace

QdvContext* QdvContextOf(SURFOBJ* pso) {
  if (!pso || !pso->dhpdev) return nullptr;
  auto* devobj = reinterpret_cast<DEVOBJ*>(pso->dhpdev);
  auto* pdev = static_cast<Kvpf::COemPDEVUni*>(devobj->pdevOEM);
  QdvContext* context = pdev ? pdev->Context() : nullptr;
  return QdvIsValidContext(context) ? context : nullptr;
}

// ---- drawing gate ----

int QdvIsStampActive(QdvContext* context) {
  // In stamp mode the UI plug-in draws the job's watermark into the page;
  // in header mode its header and footer.
  const QdvJobRecord* r = QdvJob(context);
  if (QdvStampMode(context)) return r->item1288_on || r->item1288_off ? 1 : 0;
  return QdvHeaderMode(context) ? 1 : 0;
}

bool QdvKeepsClip(QdvContext* context) {
  const QdvJobRecord* r = QdvJob(context);
  // A header or footer is drawn where the page allows it, except on a
  // booklet's own header; a watermark after the page keeps the page's clip.
  if (QdvHeaderMode(context)) return !r->header_footer_switch;
  return QdvStampMode(context) && r->item1288_on;
}

int QdvSetStampMode(QdvContext* context, DWORD stamp, DWORD header) {
  if (!Has(QdvJobStateWord(context), kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted)) return -1;
  if (stamp) {
    if (!QdvStampMode(context)) {
      QdvStampMode(context) = 1;
      // Nothing of the job's may be stamped: stamp mode stays on, the
      // caller is told.
      const QdvJobRecord* r = QdvJob(context);
      if (!r->item1288_on && !r->item1288_off && !r->header_footer_present) return -1;
    }
  } else {
    QdvStampMode(context) = 0;
  }
  QdvHeaderMode(context) = header ? 1 : 0;
  return 0;
}

int QdvBeginDrawing(QdvContext* context) {
  auto fail = [&] {
    if (context) context->state |= kQdvContextError;
    return -1;
  };
  if (!context) return -1;
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen)) return fail();
  state |= kQdvSomethingDrawn;
  if (QdvIsStampActive(context)) return 0;
  if (!(state & kQdvJobPageOpen)) {
    int r = QdvOpenPage(context);
    if (r != 0) {
      context->state |= kQdvContextError;
      return r;
    }
  }
  if (!Has(state, kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted | kQdvJobPageOpen)) return fail();
  // A page recorded for its colour goes out as soon as its colour is known;
  // the rest of it is written directly.
  if (QdvPageColourDecided(context)) QdvFlushRecordedPage(context);
  return 0;
}

// ---- page begin ----

int QdvResetGraphicsState(QdvContext* context, bool) { return QdvResetSentState(Writer(context)); }

int QdvSendSetupChanged(QdvContext* context) {
  std::memset(&QdvSetupComparison(context), 0, sizeof(QdvPageSetupCopy));
  return QdvCmd(QdvJobOutput(context), QdvCode('F', 'C'));
}

int QdvWriteStampString(QdvContext* context) {
  WORD type = 6, length = 520;
  const WCHAR* text = nullptr;
  if (QdvGetItem(340, context, &type, &length, &text) != 0 || type != 6 || !text) return -1;
  // The printer takes at most nine characters of the stamp.
  const int count = static_cast<int>(std::min<size_t>(length / sizeof(WCHAR), 9));
  char narrow[9 * 4] = {};
  const int bytes =
      count ? WideCharToMultiByte(CP_ACP, 0, text, count, narrow, sizeof narrow, nullptr, nullptr) : 0;
  if (bytes < 0) return -1;
  return QdvCmdPlacedString(QdvJobOutput(context), static_cast<WORD>(bytes), narrow, kIdentity, 0, 0, 0, 0);
}

int QdvWriteJobSwitches(QdvContext* context, DWORD first, DWORD second) {
  if (first == 0xFFFFFFFF || second == 0xFFFFFFFF) return 0;
  QdvWriterState* w = Writer(context);
  QdvSentState& s = w->sent;
  const int a = first == 1 ? 1 : 0, b = second == 1 ? 1 : 0;
  if (s.job_switch_first < 0 || s.job_switch_first != a || s.job_switch_second != b) {
    if (QdvCmdU8(w->output, QdvCode('F', 'F'), (a ? 1 : 0) | (b ? 4 : 0)) != 0) return -1;
    s.job_switch_first = a;
    s.job_switch_second = b;
  }
  if (s.job_switch < 0 || s.job_switch != a) {
    if (QdvCmdU8(w->output, QdvCode('A', 'I'), a) != 0) return -1;
    s.job_switch = a;
  }
  return 0;
}

void QdvPaperGeometryBytes(const QdvPaperInfo& paper, BYTE out[kQdvPaperGeometrySize]) {
  // A paper is known once it has a size; the first word tells the replay
  // whether a page came before.
  const DWORD words[8] = {paper.width ? 1u : 0u,
                          static_cast<DWORD>(paper.left),
                          static_cast<DWORD>(paper.top),
                          static_cast<DWORD>(paper.right),
                          static_cast<DWORD>(paper.bottom),
                          static_cast<DWORD>(paper.width),
                          static_cast<DWORD>(paper.height),
                          paper.landscape};
  std::memcpy(out, words, kQdvPaperGeometrySize);
}

int QdvWritePageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                      DWORD turn_code) {
  if (!QdvJobOutput(context)) return -1;
  if (int marked = QdvMarkPageSetup(context, colour_kind, source, size_code, width, height, turn_code))
    return marked > 0 ? 0 : -1;
  return QdvSendPageSetup(context, colour_kind, source, size_code, width, height, turn_code);
}

int QdvSendPageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                     DWORD turn_code) {
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  QdvJobRecord* r = QdvJob(context);
  // A converted job names its sheet by its size in device pixels.
  if (r->item1343) {
    const QdvPaperGeometry& paper = QdvLayout(context)->output;
    const ULONGLONG item = QdvGetItemValue(context, 20, 2, 2);
    const float resolution = item == kQdvNoValue ? 0.0f : static_cast<float>(item & 0xFFFF);
    size_code = kQdvCustomSizeCode;
    width = paper.width * resolution / 254.0f;
    height = paper.height * resolution / 254.0f;
  }
  if (QdvPageSize(Writer(context), colour_kind, source, size_code, width, height) != 0) return -1;
  if (r->pdl_version >= kTurnCommandFrom && turn_code >= 1 && turn_code <= 4 &&
      QdvCmdOrientation(out, static_cast<int>(turn_code)) != 0)
    return -1;
  // Two-colour printing: the pair of colours is the mode.
  if (r->dual_colour_pair >= 1 && r->dual_colour_pair <= 6 &&
      QdvCmdTwoColour(out, static_cast<int>(r->dual_colour_pair), r->dual_colour_saturation == 1 ? 1 : 0) != 0)
    return -1;
  // The job information lists the pages the printer is sent, so the entry
  // follows the set-up (not its marker), with the colour it went with.
  return QdvJobInfoAddPage(context, size_code == kQdvCustomSizeCode);
}

int QdvSetPageMatrix(QdvContext* context, const float* matrix) {
  if (!Has(QdvJobStateWord(context), kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted)) return 0;
  if (QdvMarkTransform(context, matrix) != 0) return 0;
  QdvSetTransform(Writer(context), matrix);
  return 0;
}

int QdvWritePageEndStart(QdvContext* context) {
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  if (int marked = QdvMarkPageEnd(context, false)) return marked > 0 ? 0 : -1;
  return QdvCmd(QdvJobOutput(context), QdvCode('F', 'B'));
}

int QdvWritePageEnd(QdvContext* context) {
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  if (int marked = QdvMarkPageEnd(context, true)) return marked > 0 ? 0 : -1;
  return QdvCmd(QdvJobOutput(context), QdvCode('E', 'D'));
}

int QdvPageSetupChanged(QdvContext* context, QdvPageSetupCopy* previous, const BYTE* marker) {
  QdvOutput* out = QdvJobOutput(context);
  if (!out || !previous || !marker) return -1;
  const BYTE* geometry = marker + 12;
  if (std::memcmp(previous->geometry, geometry, kQdvPaperGeometrySize) != 0) {
    DWORD previous_paper;
    std::memcpy(&previous_paper, previous->geometry, 4);
    if (previous_paper != 0 && QdvCmd(out, QdvCode('F', 'C')) != 0) return -1;
    std::memcpy(previous->geometry, geometry, kQdvPaperGeometrySize);
  }
  DWORD binding;
  std::memcpy(&binding, marker + 56, 4);
  if (binding != previous->binding) {
    if (QdvCmdBinding(out, static_cast<int>(binding)) != 0) return -1;
    previous->binding = binding;
  }
  return 0;
}

int QdvPhysicalPageStart(QdvContext* context) {
  QdvJobRecord* r = QdvJob(context);
  QdvJobStateWord(context) |= kQdvPhysicalPageStarted;
  // The document may fix each page's colour by escape.
  const PrivateEscapeState* escapes = QdvEscapeState(context);
  if (escapes && escapes->per_page_colour) {
    const SHORT code = escapes->page_colour_code;
    if (code == 0 || (code >= 4 && code <= 9)) QdvPageColourKind(context) = 0;
    else if (code >= 1 && code <= 3) QdvPageColourKind(context) = static_cast<DWORD>(code);
    else return -1;
  } else {
    QdvPageColourKind(context) = r->colour_mode;
  }
  QdvPageColourState(context) = QdvPageColourKind(context) ? 2 : 0;
  if (QdvResetGraphicsState(context, false) != 0) return -1;
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  if (QdvStartSheetSide(context) != 0) return -1;
  // A converted job's pages are written in the oldest form the converter
  // reads; the printer's own version comes back at the page's end.
  if (r->item1343 && r->pdl_version > kConvertedPageVersion) r->pdl_version = kConvertedPageVersion;
  BYTE colour_kind;
  if (r->colour_mode != 0) {
    colour_kind = r->colour_mode == 2 ? 2 : r->colour_mode == 1 ? 1 : 3;
  } else {
    DWORD page = QdvPageColourKind(context);
    if (page > 2) return -1;
    colour_kind = page == 2 ? 2 : 1;
  }
  return QdvWritePhysicalPageSetup(context, colour_kind);
}

int QdvOpenPage(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !Writer(context) || !(state & kQdvJobOpen) || (state & kQdvJobPageOpen)) return -1;
  if (!(context->state & kQdvItemsCached)) QdvResetItemDefaults(context, true);
  if (!(state & kQdvJobOutputBegun)) {
    QdvBeginJobOutput(context);
    if ((state & kQdvJobClosed) || !(state & kQdvJobOutputBegun)) return -1;
  }
  int result = 0;
  // A reset of the device context may have brought another paper.
  if ((state & kQdvLayoutChanged) && QdvRefreshPageGeometry(context) != 0) result = -1;
  if (result == 0 && !(state & kQdvPhysicalPageStarted) && QdvPhysicalPageStart(context) != 0) result = -1;
  if (result == 0 && !(state & kQdvJobPageOpen)) {
    state |= kQdvJobPageOpen;
    QdvJobRecord* r = QdvJob(context);
    float matrix[6];
    if (QdvComment(context, u"StartPage", 2) != 0) result = -1;
    if (r->item340_flag && QdvWriteStampString(context) != 0) result = -1;
    QdvSetPageMatrix(context, QdvPageMatrixOf(context, matrix) == 0 ? matrix : kIdentity);
    if (QdvWriteJobSwitches(context, r->item1293_switch, r->item1294_switch) != 0) result = -1;
    if (r->item1343_off == 1) QdvPageTurnValue(context) = QdvComputePageTurnValue(context);
  }
  if (result != 0) QdvCloseJob(context);
  return result;
}

// ---- page ends ----

int QdvPhysicalPageEnd(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if (state & kQdvJobPageOpen) return -1;
  int result = 0;
  if (!QdvJob(context)->item336_flag && QdvWritePageEndStart(context) != 0) result = -1;
  if (QdvWritePageEnd(context) != 0) result = -1;
  QdvComment(context, u"EndPage of Physical", 2);
  if (QdvJob(context)->item1343) QdvJob(context)->pdl_version = QdvGetPdlVersion(context);
  if (QdvRecordingAtPageEnd(context) != 0) result = -1;
  if (QdvPageNumber(context) < 0xFFFF) ++QdvPageNumber(context);
  QdvLogicalPagesOnSide(context) = 0;
  // The side index goes back to the front at the next sheet's start.
  ++QdvSideIndex(context);
  ++QdvPhysicalSerial(context);
  state &= ~(kQdvSomethingDrawn | kQdvPhysicalPageStarted);
  return result;
}

int QdvLogicalPageEnd(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  QdvJobRecord* r = QdvJob(context);
  if (!(state & kQdvJobPageOpen)) {
    if (r->item1334_switch) return 0;  // an empty page is dropped
    bool drawn = state & kQdvSomethingDrawn;
    QdvBeginDrawing(context);
    if (!drawn) {
      state &= ~kQdvSomethingDrawn;
      // A page whose set-up went out has its entry made empty; a recorded
      // set-up takes the page's emptiness along to its replay.
      if (!QdvSetupRecorded(context)) QdvJobInfoPageLeftEmpty(context);
    }
  }
  QdvComment(context, u"EndPage of Logical", 2);
  state &= ~(kQdvJobPageOpen | kQdvLayoutChanged);
  // A page the user-interface plug-in opened of its own is not one of the
  // document's and does not fill the side.
  const auto* extras = static_cast<const QdvEscapeExtras*>(context->escape_extras);
  if (!extras || !extras->called_start_page) {
    if (QdvLogicalPagesWritten(context) < 0xFFFF) ++QdvLogicalPagesWritten(context);
    ++QdvLogicalPagesOnSide(context);
  }
  const DWORD per_sheet = r->pages_per_sheet ? r->pages_per_sheet : 1;
  // The physical page end's own failure shows in the job's state.
  if (QdvLogicalPagesOnSide(context) >= per_sheet) QdvPhysicalPageEnd(context);
  return 0;
}

// ---- page start and send ----

BOOL QdvDrvStartPage(SURFOBJ* pso) {
  QdvTraceIn("DrvStartPage");
  QdvContext* context = QdvContextOf(pso);
  QdvTraceItems(0x100000, "<INPUT  DEVMODE>", context, nullptr);
  BOOL result = FALSE;
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else if (!(context->state & kQdvContextError)) {
    result = TRUE;
    if (!(context->state & (0x8000 | 0x10000 | 0x80000 | 0x400000))) {
      if (!Has(QdvJobStateWord(context), kQdvJobOpen | kQdvJobOutputBegun)) context->state |= kQdvPageRestart;
      // What the printer clips to on the new page is not known until a clip
      // is sent.
      if (QdvWriterState* w = Writer(context)) w->clip_state = 3;
      context->state &= ~kQdvDrawNothing;
      context->state |= kQdvPageInProgress;
      if (context->state & kQdvMadeByReset) context->state &= ~(kQdvMadeByReset | 0x800000u);
    }
  }
  QdvTraceOut("DrvStartPage RetValue = %d", result);
  QdvTraceElapsed("DrvStartPage");
  return result;
}

BOOL QdvDrvSendPage(SURFOBJ* pso) {
  QdvTraceIn("DrvSendPage");
  QdvContext* context = QdvContextOf(pso);
  BOOL result = FALSE;
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else if (!(QdvJobStateWord(context) & kQdvJobClosed) && Writer(context)) {
    // Held images belong to this page.
    const bool flushed =
        !(QdvJobStateWord(context) & kQdvJobOutputBegun) || QdvFlushStoredImages(context, 0) == 0;
    if (QdvLogicalPageEnd(context) != 0 || (QdvJobStateWord(context) & kQdvJobClosed)) {
      QdvCloseJob(context);
    } else {
      result = flushed ? TRUE : FALSE;
    }
    context->state &= ~kQdvPageInProgress;
  }
  QdvTraceOut("DrvSendPage RetValue = %d", result);
  QdvTraceElapsed("DrvSendPage");
  return result;
}
