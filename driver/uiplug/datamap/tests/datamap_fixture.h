// Test support of the data-map tests: the sample model "Orbel Lumeno 4200"
// installed in the sandbox and a device model manager with data map over it,
// loaded as the escape's conversation loads one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceModelMgrDdm.h"
#include "model_fixture.h"
#include "sandbox.h"

namespace datamap_test {

using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// A feature's option in the manager's current settings; "(none)" when it
// cannot be read.
inline std::string OptionOf(Kvpf::IDeviceModelMgr& mgr, const char* feature) {
  PCSTR option = nullptr;
  if (mgr.GetOptionOfDevmode(nullptr, 0, feature, &option) != S_OK || !option) return "(none)";
  return option;
}
inline void SelectOption(Kvpf::IDeviceModelMgr& mgr, const char* feature, const char* option) {
  ASSERT_EQ(mgr.SetOptionOfDevmode(nullptr, 0, feature, option), S_OK) << feature << "=" << option;
}

// The layer's core of a kind over a small model of its own.
using model_test::SmallCore;

// A manager with data map over the printer, loaded as the user interface
// loads one; the document settings at their defaults.
inline std::unique_ptr<Kvpf::CDeviceModelMgrDdm> MakeDdmManager(const model_test::Core& core, HANDLE printer,
                                                                  Kvpf::CDXDSingleton& loader, DEVMODEW* devmode,
                                                                  model_test::PrivatePart* part) {
  return model_test::MakeManager<Kvpf::CDeviceModelMgrDdm>(core, printer, loader, devmode, part);
}

// The sample printer with a manager with data map over a DEVMODE of its own:
// public part and private part, the document settings at their defaults.
class SampleDataMap : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    driver_ = std::make_unique<core_test::SampleDriver>();
    core_ = std::make_unique<model_test::Core>(CoreKind::Unidrv, SmallCore());
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmSpecVersion = 0x0401;
    devmode_.dmDriverVersion = 0x0612;
    mgr_ = MakeDdmManager(*core_, printer(), loader_, &devmode_, &part_);
  }

  HANDLE printer() const { return driver_->printer(); }
  Kvpf::CDeviceModelMgrDdm& mgr() { return *mgr_; }
  // The manager again, for a model of the family that speaks `pdl` (the
  // sample's own speaks QDV): the data map offers that language's items.
  void SpeakPdl(const char* pdl) {
    mgr_.reset();
    mgr_ = std::make_unique<Kvpf::CDeviceModelMgrDdm>();
    core_->HandTo(*mgr_);
    mgr_->SetPublicDevmode(&devmode_);
    mgr_->SetPrivateDevmode(part_.Make(core_->unknown, {core_->uni, core_->ps}, printer(), loader_));
    mgr_->SetPrinterHandle(printer());
    mgr_->SetDescription(loader_.GetDescription(printer()));
    ASSERT_EQ(mgr_->Init(1), S_OK);
    ASSERT_EQ(mgr_->SetValue("PDLKind", pdl), S_OK);
    mgr_->LoadSettings(printer(), 0, 1, 0);
    ASSERT_EQ(Option("PDLKind"), pdl);
  }
  std::string Option(const char* feature) { return OptionOf(*mgr_, feature); }
  void Select(const char* feature, const char* option) { SelectOption(*mgr_, feature, option); }

  std::unique_ptr<core_test::SampleDriver> driver_;
  std::unique_ptr<model_test::Core> core_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
  std::unique_ptr<Kvpf::CDeviceModelMgrDdm> mgr_;
};

// A manager with data map over a description of the test's own.
class OwnDescription : public pal::test::SandboxTest {
 protected:
  std::unique_ptr<Kvpf::CDeviceModelMgrDdm> Make(const std::string& text) {
    HANDLE printer = drivers_.Install(text);
    // Each description has a store layout of its own, so each manager gets
    // a private part made for its description.
    parts_.push_back(std::make_unique<model_test::PrivatePart>());
    return datamap_test::MakeDdmManager(core_, printer, drivers_.Loader(printer), &devmode_, parts_.back().get());
  }
  model_test::Core core_{pal::printcore::CoreKind::Unidrv, datamap_test::SmallCore()};
  model_test::OwnDrivers drivers_;
  DEVMODEW devmode_{};
  std::vector<std::unique_ptr<model_test::PrivatePart>> parts_;
};

inline std::string Pdl(const char* kind) {
  return std::string(R"(*Feature: PDLKind
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: )") + kind + R"(
    *Option: )" + kind + R"(
}
)";
}

// A PickOne feature whose first option is the default.
inline std::string PickOne(const char* feature, std::vector<const char*> options, const char* kept = "OEMDM_MUST") {
  std::string text = std::string("*Feature: ") + feature + "\n{\n    *OEMDataType: " + kept +
                     "\n    *InputType: PickOne\n    *DefaultOption: " + options[0] + "\n";
  for (const char* option : options) text += std::string("    *Option: ") + option + "\n";
  return text + "}\n";
}

}  // namespace datamap_test
