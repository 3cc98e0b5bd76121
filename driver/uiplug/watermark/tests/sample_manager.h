// Test support of the watermark tests: a device model manager over the
// sample model with settings a test plants over it or makes fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "SampleDriver.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace watermark_test {

using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// The sample's manager, with settings a test plants over it or makes fail.
class PlantedManager : public Kvpf::CDeviceModelMgr {
 public:
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    if (failing.count(feature)) return E_FAIL;
    if (auto it = planted.find(feature); it != planted.end()) {
      out = it->second;
      return S_OK;
    }
    return CDeviceModelMgr::GetValue(feature, out);
  }
  HRESULT GetValueW(const std::string& feature, std::u16string& out) override {
    if (failing.count(feature)) return E_FAIL;
    if (auto it = planted.find(feature); it != planted.end()) {
      out = pal::ToUtf16(it->second);
      return out.empty() ? E_FAIL : S_OK;
    }
    return CDeviceModelMgr::GetValueW(feature, out);
  }
  HRESULT GetIntValue(const std::string& feature, LONG* out) override {
    if (failing.count(feature)) return E_FAIL;
    if (auto it = planted.find(feature); it != planted.end()) {
      *out = std::atoi(it->second.c_str());
      return S_OK;
    }
    return CDeviceModelMgr::GetIntValue(feature, out);
  }
  // Options the job's DEVMODE answers before the sample's own.
  HRESULT GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override {
    if (auto it = devmode_options.find(feature); it != devmode_options.end()) {
      *option = it->second.c_str();
      return S_OK;
    }
    return CDeviceModelMgr::GetOptionOfDevmode(devmode, size, feature, option);
  }
  std::map<std::string, std::string> planted;
  std::map<std::string, std::string> devmode_options;
  std::set<std::string> failing;
};

using model_test::SmallCore;

#ifdef WATERMARK_RENDER_PLUGIN
// A printer of the sample whose DCs the layer can make: the rendering
// plug-in of the layer's tests, no user-interface plug-in.
inline HANDLE InstallTestRenderPrinter(const std::u16string& driver, const std::u16string& printer) {
  core_test::PutCopy(core_test::kStaging + u"testrender.dll", WATERMARK_RENDER_PLUGIN);
  return core_test::InstallDriver(driver, core_test::SampleFiles(), printer, u"testrender.dll", u"testrender.dll");
}
#endif

// The sample installed, and a manager over a DEVMODE of its own on a printer
// of the test's choice (the sample's by default).
class SampleManagerTest : public pal::test::SandboxTest {
 protected:
  void MakeManager(HANDLE printer, CoreKind kind, SHORT dpi = 0) {
    core_ = std::make_unique<model_test::Core>(kind, SmallCore());
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmSpecVersion = 0x0401;
    devmode_.dmDriverVersion = 0x0612;
    devmode_.dmPrintQuality = dpi;
    mgr_ = model_test::MakeManager<PlantedManager>(*core_, printer, loader_, &devmode_, &part_);
  }
  void SetUp() override {
    SandboxTest::SetUp();
    driver_ = std::make_unique<core_test::SampleDriver>();
  }
  std::unique_ptr<core_test::SampleDriver> driver_;
  std::unique_ptr<model_test::Core> core_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
  std::unique_ptr<PlantedManager> mgr_;
};

}  // namespace watermark_test
