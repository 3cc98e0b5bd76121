/*
 * Creates handlers on first need, keeps them as members and lends raw pointers to a data manager,
 * so the binding must outlive that use or Unbind must run first.
 */
#include "model/DataMgrBinding.h"

#include "description/DeviceDescription.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

void CDataMgrBinding::Bind(IDataMgr& data, IDeviceModelMgr* manager, bool with_constraints) {
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (description) {
    // A handler made by an earlier call is reused, even if this call brings another manager.
    if (!layout_) {
      layout_ = std::make_unique<CLayoutHandler>();
      layout_->Initialize(description, manager);
    }
    if (with_constraints && !constraints_) constraints_.reset(CCstHandler::Create(description, manager));
    if (!resources_) resources_ = std::make_unique<CResourceHandler>(description->GetDescriptionFolder());
  }
  data.SetDeviceModelMgr(manager);
  data.SetLayoutHandler(layout_.get());
  data.SetCstHandler(constraints_.get());
  data.SetResourceHandler(resources_.get());
}

void CDataMgrBinding::Unbind(IDataMgr& data) {
  // The device model manager stays set; only the handler pointers are cleared.
  data.SetLayoutHandler(nullptr);
  data.SetCstHandler(nullptr);
  data.SetResourceHandler(nullptr);
}

}  // namespace Kvpf
