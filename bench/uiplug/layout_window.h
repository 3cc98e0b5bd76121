// The sample for the benchmarks: the sample printer and its data manager in
// a sandbox of the run's own, and a window of the sample's layout (the
// element's dialog template found through the data manager's layout and made
// over a plain procedure or the caller's, as a sheet or dialog makes it).
#pragma once

#include <string>

#include "controls_fixture.h"
#include "pal/controls.h"
#include "sandbox.h"

namespace bench_ui {

// The sample printer with nothing set, made once for the run.
struct PlainSample {
  pal::test::Sandbox sandbox;
  controls_test::Model model;
};

inline PlainSample& ThePlainSample() {
  static PlainSample* sample = new PlainSample;
  return *sample;
}

inline INT_PTR PlainFrameProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

template <class DataMgr>
HWND MakeLayoutWindow(DataMgr& data, const std::string& name, HWND parent, DLGPROC proc = &PlainFrameProc,
                      LPARAM param = 0) {
  DWORD id = 0;
  std::u16string library;
  data.GetLayoutResource(name, "Resource", library, id);
  HMODULE module = data.FindResourceModule(library, id, 5, 0);
  return CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), parent, proc, param);
}

}  // namespace bench_ui
