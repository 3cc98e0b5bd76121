// Test support: an engine context over a test's PDEV of the sample printer,
// and its release with whatever job it still holds.
#pragma once

#include "OemPDEV.h"
#include "engine/Qdv.h"
#include "pal/ddi.h"

namespace engine_test {

inline QdvContext* EnableEngine(const DEVOBJ& devobj, Kvpf::COemPDEVUni* pdev) {
  GDIINFO gdi{};
  DEVINFO dev{};
  return QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj.hEngine, u"Lumeno",
                          devobj.hPrinter, pdev);
}

// As DisablePDEV: the context's use of the engine's string library goes too.
inline void FreeEngine(QdvContext*& context) {
  if (!context) return;
  Kvpf::COemPDEVUni* pdev = context->pdev;
  QdvReleaseJob(context);
  EngDeletePalette(context->palette);
  QdvFreeContext(context);
  context = nullptr;
  if (pdev && pdev->holds_resource_dll) QdvFreeResourceDll();
  if (pdev) pdev->holds_resource_dll = false;
}

}  // namespace engine_test
