// The layout and the resource libraries of the sample's description bound
// to a data manager for as long as the gallery's windows are made, with the
// UI information of a document sheet the user may change.
#pragma once

#include "PropSheet.h"
#include "description/DeviceDescription.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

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

}  // namespace mainjob
