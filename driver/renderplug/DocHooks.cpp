// Document and page hooks over the engine's job.
#include "DocHooks.h"

#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvCommands.h"
#include "QdvJob.h"

namespace Kvpf {
namespace {

// State bit: the document has had a page start.
constexpr DWORD kQdvPageStarted = 0x4000;
constexpr DWORD kQdvContextError = 0x8;
constexpr DWORD kQdvSkipJobSetUp = 0x100000;

QdvContext* ContextOf(SURFOBJ* pso) {
  if (!pso || !pso->dhpdev) return nullptr;
  auto* devobj = reinterpret_cast<DEVOBJ*>(pso->dhpdev);
  auto* pdev = static_cast<COemPDEVUni*>(devobj->pdevOEM);
  QdvContext* context = pdev ? pdev->Context() : nullptr;
  return QdvIsValidContext(context) ? context : nullptr;
}

template <typename F>
BOOL Guarded(F body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// The table holds untyped entries; the core casts each back by its index.
template <typename F>
PFN Entry(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

DRVFN g_hooks[] = {
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
};

}  // namespace

DRVFN* DocumentHooks(ULONG* count) {
  *count = sizeof g_hooks / sizeof g_hooks[0];
  return g_hooks;
}

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    context->state |= kQdvDocumentStarted;
    if (job_id) context->job_id = job_id;
    if (context->state & kQdvSkipJobSetUp) return TRUE;
    int prepared = QdvPrepareJob(context, context->printer);
    int opened = QdvOpenJob(context, doc_name);
    context->job_id_copy = job_id;
    context->state &= 0xFFB03FFF;
    if (prepared || opened) {
      context->state |= kQdvContextError;
      return FALSE;
    }
    return TRUE;
  });
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    BOOL result = TRUE;
    if (flags == ED_ABORTDOC) {
      QdvCloseJob(context);
    } else if (context->state & kQdvPageStarted) {
      // A document whose end could not be written has failed: the spooler
      // must not report it as printed.
      if (QdvDrvEndDoc(context) != 0) {
        SetLastError(ERROR_WRITE_FAULT);
        result = FALSE;
      }
    }
    QdvReleaseJob(context);
    context->state &= 0xFFEEAFFB;
    return result;
  });
}

// The page begin and page end of the engine's page writer are stood in
// for by the job's framing: the first page begins the job output, and each
// page ends with its page-end commands.
BOOL DrvStartPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context || (context->state & kQdvContextError)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    context->state |= kQdvPageStarted;
    if (QdvJobStateWord(context) & kQdvJobOutputBegun) return TRUE;
    return QdvBeginJobOutput(context) == 0;
  });
}

BOOL DrvSendPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context || !(QdvJobStateWord(context) & kQdvJobOutputBegun)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    QdvOutput* out = QdvJobOutput(context);
    int sent = QdvJob(context)->pdl_version >= 0x01020000 ? QdvCmdU8(out, QdvCode('F', 'E'), 0x11)
                                                          : QdvCmd(out, QdvCode('F', 'B'));
    if (sent == 0) sent = QdvCmd(out, QdvCode('E', 'D'));
    if (sent != 0) {
      QdvCloseJob(context);
      return FALSE;
    }
    ++QdvLogicalPagesWritten(context);
    return TRUE;
  });
}

}  // namespace Kvpf
