// The handlers a data manager forwards to, made for one device model manager
// and kept: the layout, the constraint engine and the resource libraries of
// the manager's description. The property sheets and the document events
// bind their data managers through it.
#pragma once

#include <memory>

#include "constraints/CstHandler.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CDataMgrBinding {
 public:
  CDataMgrBinding() = default;
  ~CDataMgrBinding() = default;
  CDataMgrBinding(const CDataMgrBinding&) = delete;
  CDataMgrBinding& operator=(const CDataMgrBinding&) = delete;

  // Makes each missing handler over the manager's description, in order
  // (layout, constraints when asked for, resources), then hands the manager
  // and the handlers to `data`. Without a description only the manager is
  // handed over.
  void Bind(IDataMgr& data, IDeviceModelMgr* manager, bool with_constraints);
  // Takes the handlers back from `data` before they go.
  static void Unbind(IDataMgr& data);

  CLayoutHandler* layout() const { return layout_.get(); }
  ICstHandler* constraints() const { return constraints_.get(); }
  CResourceHandler* resources() const { return resources_.get(); }

 private:
  std::unique_ptr<CLayoutHandler> layout_;
  std::unique_ptr<CCstHandler> constraints_;
  std::unique_ptr<CResourceHandler> resources_;
};

}  // namespace Kvpf
