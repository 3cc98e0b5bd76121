// Test support of the data-map tests: the sample model "Orbel Lumeno 4200"
// installed in the sandbox and a device model manager with data map over it,
// loaded as the escape's conversation loads one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceModelMgrDdm.h"
#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "pal/printdriver.h"
#include "sandbox.h"
#include "settings/PrinterDriverSettings.h"

namespace datamap_test {

using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// The layer's core of a kind over a small model of its own.
struct Core {
  explicit Core(CoreKind kind) {
    CoreModel model;
    model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
    model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    unknown = pal::printcore::CreatePrintCore(std::move(model), kind);
    void* p = nullptr;
    if (kind == CoreKind::Unidrv && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p)))
      uni = static_cast<IPrintCoreHelperUni*>(p);
    if (kind == CoreKind::PostScript && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &p)))
      ps = static_cast<IPrintCoreHelperPS*>(p);
  }
  ~Core() {
    if (uni) uni->Release();
    if (ps) ps->Release();
    unknown->Release();
  }
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  IPrintCoreHelper* helper() const {
    return uni ? static_cast<IPrintCoreHelper*>(uni) : static_cast<IPrintCoreHelper*>(ps);
  }
  IUnknown* unknown = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
};

// The sample printer with a manager with data map over a DEVMODE of its own:
// public part and private part, the document settings at their defaults.
class SampleDataMap : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    driver_ = std::make_unique<core_test::SampleDriver>();
    core_ = std::make_unique<Core>(CoreKind::Unidrv);
    mgr_ = std::make_unique<Kvpf::CDeviceModelMgrDdm>();
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmSpecVersion = 0x0401;
    devmode_.dmDriverVersion = 0x0612;
    mgr_->SetCoreHelperUni(core_->uni);
    mgr_->SetPublicDevmode(&devmode_);
    mgr_->SetPrivateDevmode(&context_);
    mgr_->SetPrinterHandle(printer());
    mgr_->SetDescription(loader_.GetDescription(printer()));
    ASSERT_EQ(mgr_->Init(1), S_OK);
    mgr_->LoadSettings(printer(), 0, 1, 0);
    std::vector<std::string> features;
    ASSERT_EQ(mgr_->GetFeatureKeywords(features), S_OK);
    for (const std::string& feature : features) {
      std::vector<std::string> where, option;
      if (mgr_->GetFeatureAttributeValues(feature, "*OEMDataType:", where) != S_OK || where.empty() ||
          where[0] != "OEMDM_MUST")
        continue;
      if (mgr_->GetFeatureAttributeValues(feature, "DefaultOption", option) == S_OK && !option.empty())
        mgr_->SetValue(feature, option[0]);
    }
  }

  HANDLE printer() const { return driver_->printer(); }
  Kvpf::CDeviceModelMgrDdm& mgr() { return *mgr_; }
  std::string Option(const char* feature) {
    PCSTR option = nullptr;
    if (mgr_->GetOptionOfDevmode(nullptr, 0, feature, &option) != S_OK || !option) return "(none)";
    return option;
  }
  void Select(const char* feature, const char* option) {
    ASSERT_EQ(mgr_->SetOptionOfDevmode(nullptr, 0, feature, option), S_OK) << feature << "=" << option;
  }

  std::unique_ptr<core_test::SampleDriver> driver_;
  std::unique_ptr<Core> core_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW devmode_{};
  std::vector<BYTE> part_ = std::vector<BYTE>(1024);
  Kvpf::CPrivateDevmodeContext context_{part_.data(), static_cast<DWORD>(part_.size())};
  std::unique_ptr<Kvpf::CDeviceModelMgrDdm> mgr_;
};

}  // namespace datamap_test
