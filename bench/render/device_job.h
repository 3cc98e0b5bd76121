// What the rendering benchmarks share: an engine job writing into a print
// file, on a device surface of the plug-in's PDEV, with the sample's device
// data, so that the engine's drawing entries can be called as the plug-in's
// hooks call them. The caller points the platform layer at a root of the
// run's own first.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvDataFile.h"
#include "QdvDeviceFont.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvWriter.h"
#include "pal/memory.h"
#include "pal/paths.h"

namespace render_bench {

struct DeviceJobSettings {
  IQdvItemSource* items = nullptr;
  std::string file;             // the print file (a Linux path), removed at the end
  DWORD download_memory = 0;    // the printer's memory for downloaded glyphs
  bool device_fonts = false;    // the sample's device fonts built
  SIZEL page{4960, 7016};
  ULONG format = 0;             // the surface's bitmap format, 0 for none
};

struct DeviceJob {
  std::unique_ptr<QdvContext> context = std::make_unique<QdvContext>();
  DeviceJobSettings settings;
  QdvDataFile main, companion;
  QdvOutput* output = nullptr;
  Kvpf::COemPDEVUni pdev;
  DEVOBJ devobj{};
  SURFOBJ surface{};
  bool ok = false;

  explicit DeviceJob(DeviceJobSettings s) : settings(std::move(s)) {
    std::memset(context.get(), 0, sizeof(QdvContext));
    context->start_tag = context->end_tag = kQdvTag;
    context->items = settings.items;
    context->heap = HeapCreate(0, 8192, 0);
    if (QdvLoadDeviceData(pal::ToWindowsPath(LUMENO4200_DEVICE_DATA).c_str(), &main, &companion) != kQdvOk) return;
    context->main_file = &main;
    context->companion_file = &companion;
    if (settings.device_fonts && !QdvBuildDeviceFonts(context.get())) return;
    output = QdvCreateOutput(nullptr);
    QdvOutputReset(output);
    QdvOpenOutputFile(output, pal::ToWindowsPath(settings.file).c_str());
    QdvSetOutputKind(output, kQdvOutputFile);
    context->job.output = output;
    context->job.writer_state =
        QdvCreateWriterState(output, settings.download_memory, 0x01020000, 0x01020000, false);
    // A page open in an open job: drawing passes the gate.
    QdvJobStateWord(context.get()) |= kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted | kQdvJobPageOpen;
    pdev.SetContext(context.get());
    devobj.pdevOEM = &pdev;
    surface.dhpdev = reinterpret_cast<DHPDEV>(&devobj);
    surface.iType = STYPE_DEVICE;
    surface.iBitmapFormat = settings.format;
    surface.sizlBitmap = settings.page;
    ok = context->job.writer_state != nullptr;
  }
  ~DeviceJob() {
    pdev.SetContext(nullptr);
    QdvJobCleanup(context.get());
    if (output) {
      QdvCloseOutputFile(output);
      QdvFreeOutput(output);
      std::remove(settings.file.c_str());
    }
    if (settings.device_fonts) QdvFreeDeviceFonts(context.get());
    HeapDestroy(context->heap);
    QdvFreeDataFile(&main);
    QdvFreeDataFile(&companion);
  }
  DeviceJob(const DeviceJob&) = delete;
  DeviceJob& operator=(const DeviceJob&) = delete;
};

}  // namespace render_bench
