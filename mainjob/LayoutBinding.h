// The layout and the resource libraries of the sample's description bound
// to a data manager for as long as the gallery's windows are made, with the
// UI information of a document sheet the user may change.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DspTab.h"
#include "PropSheet.h"
#include "description/DeviceDescription.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "Report.h"
#include "pal/compstui.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace mainjob {

class LayoutBinding {
 public:
  LayoutBinding(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description)
      : data_(data), resources_(description->GetDescriptionFolder()) {
    layout_.Initialize(description, &mgr);
    data_.SetLayoutHandler(&layout_);
    data_.SetResourceHandler(&resources_);
    ui.permission = true;
  }
  ~LayoutBinding() {
    data_.SetLayoutHandler(nullptr);
    data_.SetResourceHandler(nullptr);
  }
  LayoutBinding(const LayoutBinding&) = delete;
  LayoutBinding& operator=(const LayoutBinding&) = delete;

  Kvpf::CSystemUIInfo ui{nullptr, nullptr, nullptr, Kvpf::kUiDocument};

 private:
  Kvpf::CDataMgr& data_;
  Kvpf::CLayoutHandler layout_;
  Kvpf::CResourceHandler resources_;
};

// Runs the display object of the layout's dialog modally over its template,
// the steps acting as the user; -1 when there is no object or template.
inline INT_PTR RunLayoutDialog(Kvpf::CDataMgr& data, Kvpf::CDspDlg* dialog, const std::string& name,
                               std::vector<pal::ui::Step> steps) {
  std::u16string library;
  DWORD id = 0;
  HMODULE module =
      dialog && data.GetLayoutResource(name, "Resource", library, id) ? data.FindResourceModule(library, id, 5, 0)
                                                                        : nullptr;
  if (!module) return -1;
  pal::ui::Queue(std::move(steps));
  return DialogBoxParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), nullptr, &Kvpf::DspDialogProc,
                         reinterpret_cast<LPARAM>(dialog));
}

// Pictures the window in the job's gallery under the layout's name and
// reports it; true when it was added.
inline bool AddToGallery(HWND window, const char* layout, const std::u16string& caption) {
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  const bool added = gallery.AddWindow(window, pal::ToUtf16(layout), caption) != FALSE;
  std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(layout) + ".png").c_str()
                                          : (std::string(layout) + " not pictured").c_str());
  return added;
}

// One tab of the document sheet on the core's common property sheet, made
// by `make` once the sheet hands over its UI information; the steps act as
// the user.
struct OneTabSheet {
  Kvpf::CDataMgr* data = nullptr;
  std::function<Kvpf::CDspBase*(Kvpf::CSystemUIInfo&)> make;
  HANDLE printer = nullptr;  // the sheet's printer, none by default
  OEMUIPSPARAM params{};
  std::unique_ptr<Kvpf::CSystemUIInfo> info;
  std::unique_ptr<Kvpf::CDspBase> tab;

  LONG Run(std::vector<pal::ui::Step> steps) {
    pal::ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &OneTabSheet::Ui, reinterpret_cast<LPARAM>(this), &result);
  }
  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<OneTabSheet*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->params.cbSize = sizeof(run->params);
      run->params.hPrinter = run->printer;
      run->info = std::make_unique<Kvpf::CSystemUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet,
                                                        Kvpf::kUiDocument);
      run->info->permission = true;
      run->tab.reset(run->make(*run->info));
      if (run->tab) run->tab->Create();
    } else if (sheet->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(u"Orbel Lumeno 4200 Printing Preferences");
    }
    sheet->Result = 1;
    return 1;
  }
};

}  // namespace mainjob
