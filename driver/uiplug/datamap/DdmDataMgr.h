// A data manager over a device model manager of the data map, with the
// model's layout and resources, for the operations that read and write
// settings through a data manager outside the user interface.
#pragma once

#include <memory>

#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CDdmDataMgr {
 public:
  explicit CDdmDataMgr(IDeviceModelMgr* manager) {
    data_.SetDeviceModelMgr(manager);
    if (CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr) {
      layout_ = std::make_unique<CLayoutHandler>();
      layout_->Initialize(description, manager);
      resources_ = std::make_unique<CResourceHandler>(description->GetDescriptionFolder());
      data_.SetLayoutHandler(layout_.get());
      data_.SetResourceHandler(resources_.get());
    }
  }
  ~CDdmDataMgr() {
    data_.SetLayoutHandler(nullptr);
    data_.SetResourceHandler(nullptr);
  }
  CDdmDataMgr(const CDdmDataMgr&) = delete;
  CDdmDataMgr& operator=(const CDdmDataMgr&) = delete;
  CDataMgr* get() { return &data_; }

 private:
  std::unique_ptr<CLayoutHandler> layout_;
  std::unique_ptr<CResourceHandler> resources_;
  CDataMgr data_;
};

}  // namespace Kvpf
