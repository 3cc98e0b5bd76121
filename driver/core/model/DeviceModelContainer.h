// The three device models of one printer, by index: 0 the description-backed
// model, 1 the printer-driver core's model (GPD over the Unidrv core, PPD over
// the PostScript core), 2 the public DEVMODE's model. The container never
// routes a question; the feature objects ask the models in index order.
#pragma once

#include <map>
#include <memory>

#include "model/DeviceModel.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;

class CDeviceModelContainer {
 public:
  CDeviceModelContainer() = default;
  virtual ~CDeviceModelContainer();
  CDeviceModelContainer(const CDeviceModelContainer&) = delete;
  CDeviceModelContainer& operator=(const CDeviceModelContainer&) = delete;

  virtual void Clear();
  virtual void CreateGpdModel(IPrintCoreHelperUni* helper);
  virtual void CreatePpdModel(IPrintCoreHelperPS* helper);
  virtual HRESULT CreatePlugInModel(CDeviceDescription_PlugIn* description, CPrivateDevmodeContext* context,
                                    HANDLE printer);
  virtual void CreatePublicModel(DEVMODEW* devmode);
  virtual CDeviceModel* GetModel(INT index) const;
  // Takes the model; a model already at the index stays and the new one is
  // destroyed.
  virtual void AddModel(INT index, CDeviceModel* model);
  virtual BYTE IsGpd() const { return gpd_; }
  virtual void SetPublicDevmode(DEVMODEW* devmode);
  virtual void SetPrivateDevmode(CPrivateDevmodeContext* context);
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper);
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper);

 private:
  std::map<INT, std::unique_ptr<CDeviceModel>> models_;
  BYTE gpd_ = 0;
};

}  // namespace Kvpf
