// The layout and the resource libraries of the sample's description bound
// to a data manager for as long as the gallery's windows are made, with the
// UI information of a document sheet the user may change.
#pragma once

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

}  // namespace mainjob
