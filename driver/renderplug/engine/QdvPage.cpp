// The page steps. Nothing reaches the printer at a page start: the page
// set-up is written when the first drawing call of the page passes the gate
// (or at the page send of a page nobody drew on), so that a page reset in
// between changes nothing already sent.
#include "QdvPage.h"

#include "OemPDEV.h"
#include "QdvCommands.h"
#include "QdvJobInfo.h"
#include "QdvWriter.h"

namespace {

constexpr DWORD kTurnCommandFrom = 0x01020006;
constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
// Internal paper units per millimetre: 18432 per inch.
constexpr float kUnitsPerMm = 18432.0f / 25.4f;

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
  if (QdvStampMode(context)) {
    // Watermarks and headers are the UI plug-in's drawing, not the page's.
    return 0;
  }
  return QdvHeaderMode(context) ? 1 : 0;
}

int QdvSetStampMode(QdvContext* context, DWORD stamp, DWORD header) {
  if (!Has(QdvJobStateWord(context), kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted)) return -1;
  if (stamp) {
    if (!QdvStampMode(context)) {
      QdvStampMode(context) = 1;
      // No watermark and no header or footer of the job: nothing may be
      // stamped. The escapes that set these are not part of this engine yet.
      return -1;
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
  return 0;
}

// ---- page begin ----

int QdvResetGraphicsState(QdvContext* context, bool) { return QdvResetSentState(Writer(context)); }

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

int QdvWritePageSetup(QdvContext* context, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height,
                      DWORD turn_code) {
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  if (QdvCmdPageSetup(out, colour_kind, source, size_code, width, height) != 0) return -1;
  if (QdvJob(context)->pdl_version >= kTurnCommandFrom && turn_code >= 1 && turn_code <= 4)
    return QdvCmdOrientation(out, static_cast<int>(turn_code));
  return 0;
}

int QdvSetPageMatrix(QdvContext* context, const float* matrix) {
  if (!Has(QdvJobStateWord(context), kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted)) return 0;
  QdvSetTransform(Writer(context), matrix);
  return 0;
}

int QdvWritePageEndStart(QdvContext* context) {
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  return QdvCmd(QdvJobOutput(context), QdvCode('F', 'B'));
}

int QdvWritePageEnd(QdvContext* context) {
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  return QdvCmd(QdvJobOutput(context), QdvCode('E', 'D'));
}

int QdvPhysicalPageStart(QdvContext* context) {
  QdvJobRecord* r = QdvJob(context);
  QdvJobStateWord(context) |= kQdvPhysicalPageStarted;
  QdvPageColourKind(context) = r->colour_mode;
  if (QdvResetGraphicsState(context, false) != 0) return -1;
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  BYTE colour_kind;
  if (r->colour_mode != 0) {
    colour_kind = r->colour_mode == 2 ? 2 : r->colour_mode == 1 ? 1 : 3;
  } else {
    DWORD page = QdvPageColourKind(context);
    if (page > 2) return -1;
    colour_kind = page == 2 ? 2 : 1;
  }
  // The page goes as a custom size of the current paper, in millimetres;
  // the tray is left to the printer (source 0).
  const QdvPaperInfo& paper = context->current_paper;
  float width = static_cast<float>(paper.width) / kUnitsPerMm;
  float height = static_cast<float>(paper.height) / kUnitsPerMm;
  if (QdvWritePageSetup(context, colour_kind, 0, 0x51, width, height, 0) != 0) return -1;
  return QdvJobInfoAddPage(context, true);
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
  if (!(state & kQdvPhysicalPageStarted) && QdvPhysicalPageStart(context) != 0) result = -1;
  if (result == 0 && !(state & kQdvJobPageOpen)) {
    state |= kQdvJobPageOpen;
    QdvJobRecord* r = QdvJob(context);
    if (QdvComment(context, u"StartPage", 2) != 0) result = -1;
    QdvSetPageMatrix(context, kIdentity);
    if (QdvWriteJobSwitches(context, r->item1293_switch, r->item1294_switch) != 0) result = -1;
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
  if (QdvPageNumber(context) < 0xFFFF) ++QdvPageNumber(context);
  QdvLogicalPagesOnSide(context) = 0;
  ++QdvSideIndex(context);
  if (QdvSideIndex(context) >= (QdvJob(context)->duplex == 2 ? 2u : 1u)) QdvSideIndex(context) = 0;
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
      QdvJobInfoPageLeftEmpty(context);
    }
  }
  QdvComment(context, u"EndPage of Logical", 2);
  state &= ~(kQdvJobPageOpen | kQdvLayoutChanged);
  ++QdvLogicalPagesWritten(context);
  ++QdvLogicalPagesOnSide(context);
  const DWORD per_sheet = r->pages_per_sheet ? r->pages_per_sheet : 1;
  // The physical page end's own failure shows in the job's state.
  if (QdvLogicalPagesOnSide(context) >= per_sheet) QdvPhysicalPageEnd(context);
  return 0;
}

// ---- page start and send ----

BOOL QdvDrvStartPage(SURFOBJ* pso) {
  QdvTraceIn("DrvStartPage");
  QdvContext* context = QdvContextOf(pso);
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
    if (QdvLogicalPageEnd(context) != 0 || (QdvJobStateWord(context) & kQdvJobClosed)) {
      QdvCloseJob(context);
    } else {
      result = TRUE;
    }
    context->state &= ~kQdvPageInProgress;
  }
  QdvTraceOut("DrvSendPage RetValue = %d", result);
  QdvTraceElapsed("DrvSendPage");
  return result;
}
