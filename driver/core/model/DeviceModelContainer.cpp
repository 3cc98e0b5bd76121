// The device model container: creation of the models on first need and the
// hand-over of DEVMODEs and core helpers to the models that exist.
#include "model/DeviceModelContainer.h"

#include "model/DeviceModel_GpdPpd.h"
#include "model/DeviceModel_PlugIn.h"
#include "model/DeviceModel_public.h"

namespace Kvpf {

// Holds the models of one printer in a map by index and creates a model only while its index is
// free. The Create methods leave an existing model alone, while the Set methods hand new data to
// it, and all but SetPrivateDevmode create it when it is missing. Clear destroys the models, so
// pointers obtained from GetModel must not be used after it.
CDeviceModelContainer::~CDeviceModelContainer() {
  Clear();
}

void CDeviceModelContainer::Clear() {
  models_.clear();
}

void CDeviceModelContainer::CreateGpdModel(IPrintCoreHelperUni* helper) {
  // A model already at index 1 stays, and gpd_ keeps its value along with it.
  if (models_.count(1)) return;
  models_[1] = std::make_unique<CDeviceModel_Gpd>(helper);
  gpd_ = 1;
}

void CDeviceModelContainer::CreatePpdModel(IPrintCoreHelperPS* helper) {
  if (models_.count(1)) return;
  models_[1] = std::make_unique<CDeviceModel_Ppd>(helper);
  gpd_ = 0;
}

HRESULT CDeviceModelContainer::CreatePlugInModel(CDeviceDescription_PlugIn* description,
                                                 CPrivateDevmodeContext* context, HANDLE printer) {
  if (!models_.count(0)) {
    // The model refuses to exist without a description.
    try {
      // The right side of the assignment is evaluated first, so a throwing constructor leaves no
      // null entry at index 0.
      models_[0] = std::make_unique<CDeviceModel_PlugIn>(description, context, printer);
    } catch (...) {
      return E_FAIL;
    }
  }
  // An existing model gets only the new context; description and printer are not used again.
  models_[0]->SetPrivateDevmode(context);
  return S_OK;
}

void CDeviceModelContainer::CreatePublicModel(DEVMODEW* devmode) {
  if (models_.count(2)) return;
  models_[2] = std::make_unique<CDeviceModel_public>(devmode);
}

CDeviceModel* CDeviceModelContainer::GetModel(INT index) const {
  auto it = models_.find(index);
  return it == models_.end() ? nullptr : it->second.get();
}

void CDeviceModelContainer::AddModel(INT index, CDeviceModel* model) {
  // Taking ownership before the test is what destroys a rejected model on return.
  std::unique_ptr<CDeviceModel> owned(model);
  if (!owned || models_.count(index)) return;
  models_[index] = std::move(owned);
}

void CDeviceModelContainer::SetPublicDevmode(DEVMODEW* devmode) {
  if (CDeviceModel* model = GetModel(2))
    model->SetPublicDevmode(devmode);
  else
    CreatePublicModel(devmode);
}

void CDeviceModelContainer::SetPrivateDevmode(CPrivateDevmodeContext* context) {
  // Without a model the context is dropped, because creating one needs a description.
  if (CDeviceModel* model = GetModel(0)) model->SetPrivateDevmode(context);
}

void CDeviceModelContainer::SetCoreHelperPS(IPrintCoreHelperPS* helper) {
  if (CDeviceModel* model = GetModel(1))
    model->SetCoreHelperPS(helper);
  else
    CreatePpdModel(helper);
}

void CDeviceModelContainer::SetCoreHelperUni(IPrintCoreHelperUni* helper) {
  if (CDeviceModel* model = GetModel(1))
    model->SetCoreHelperUni(helper);
  else
    CreateGpdModel(helper);
}

}  // namespace Kvpf
