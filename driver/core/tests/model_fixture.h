// Test fixture of the device-model tests: the layer's printer-driver cores
// over a model of the tests' own, the sample model installed with its
// features kept in printer data (each feature given "*OEMDataType:
// PRINTERDATA", which the sample leaves to the vendor's packages), and
// descriptions of a test's own installed as further drivers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace model_test {

using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

inline const char* KindName(CoreKind kind) {
  return kind == CoreKind::Unidrv ? "Unidrv" : "PostScript";
}

// A core of the layer and the helpers of its kind.
struct Core {
  Core(CoreKind kind, CoreModel model) : kind(kind) {
    unknown = pal::printcore::CreatePrintCore(std::move(model), kind);
    void* p = nullptr;
    if (kind == CoreKind::Unidrv && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p)))
      uni = static_cast<IPrintCoreHelperUni*>(p);
    if (kind == CoreKind::PostScript && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &p)))
      ps = static_cast<IPrintCoreHelperPS*>(p);
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreUI2, &p))) ui = static_cast<IPrintCoreUI2*>(p);
  }
  ~Core() {
    if (uni) uni->Release();
    if (ps) ps->Release();
    if (ui) ui->Release();
    unknown->Release();
  }
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  void HandTo(Kvpf::IDeviceModelMgr& mgr) const {
    if (uni) mgr.SetCoreHelperUni(uni);
    if (ps) mgr.SetCoreHelperPS(ps);
  }
  CoreKind kind;
  IUnknown* unknown = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
  IPrintCoreUI2* ui = nullptr;
};

// The description text with "*OEMDataType: PRINTERDATA" as the first entry
// of every feature but "RESDLL", and "*InputType: PickOne" for a feature with
// options and no input type of its own, so that the stores keep its option.
inline std::string KeptInPrinterData(const std::string& text) {
  std::istringstream in(text);
  std::string out, line, block;
  bool feature = false, in_block = false, options = false, input_type = false;
  while (std::getline(in, line)) {
    if (!in_block) {
      out += line + "\n";
      if (line.rfind("*Feature:", 0) == 0) feature = line.find("RESDLL") == std::string::npos;
      if (feature && line.rfind("{", 0) == 0) {
        in_block = true;
        block.clear();
        options = input_type = false;
      }
      continue;
    }
    block += line + "\n";
    if (line.find("*Option:") != std::string::npos) options = true;
    if (line.find("*InputType:") != std::string::npos) input_type = true;
    if (line.rfind("}", 0) == 0) {
      out += "    *OEMDataType: PRINTERDATA\n";
      if (options && !input_type) out += "    *InputType: PickOne\n";
      out += block;
      in_block = feature = false;
    }
  }
  return out;
}

inline std::string ReadSample(const std::string& name) {
  std::ifstream in(pal::test::SamplePath("Lumeno4200") / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample model as installed for these tests (printer "Lumeno").
class StoredSampleDriver {
 public:
  StoredSampleDriver() {
    for (const auto& f : core_test::SampleFiles()) {
      const std::string name = pal::ToUtf8(f);
      if (f == u"Lumeno4200Res.dll")
        core_test::PutCopy(core_test::kStaging + f, LUMENO4200_RESOURCE_LIBRARY);
      else if (f == u"Lumeno4200.dxd" || f == u"Lumeno4200Paper.dxi")
        core_test::PutText(core_test::kStaging + f, KeptInPrinterData(ReadSample(name)));
      else
        core_test::PutCopy(core_test::kStaging + f, pal::test::SamplePath("Lumeno4200") / name);
    }
    printer_ = core_test::InstallDriver(core_test::kDriverName, core_test::SampleFiles());
  }
  ~StoredSampleDriver() {
    if (printer_) ClosePrinter(printer_);
  }
  StoredSampleDriver(const StoredSampleDriver&) = delete;
  StoredSampleDriver& operator=(const StoredSampleDriver&) = delete;
  HANDLE printer() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
};

// Descriptions of a test's own, each installed as a driver and printer of
// its own ("Own1", "Own2", ...) and loaded by one loader, as one process
// serving them all loads them.
class OwnDrivers {
 public:
  ~OwnDrivers() {
    for (HANDLE printer : printers_) ClosePrinter(printer);
  }
  HANDLE Install(const std::string& text) {
    const std::u16string n = pal::ToUtf16(std::to_string(printers_.size() + 1));
    core_test::PutText(core_test::kStaging + u"Own" + n + u".dxd", text);
    HANDLE h = core_test::InstallDriver(u"Own Driver " + n, {u"Own" + n + u".dxd"}, u"Own" + n);
    printers_.push_back(h);
    return h;
  }
  Kvpf::CDXDSingleton& Loader(HANDLE) { return loader_; }

 private:
  std::vector<HANDLE> printers_;
  Kvpf::CDXDSingleton loader_;
};

// A manager initialised and loaded as the user-interface plug-in does it.
inline std::unique_ptr<Kvpf::CDeviceModelMgr> MakeManager(const Core& core, HANDLE printer, Kvpf::CDXDSingleton& loader,
                                                          DEVMODEW* devmode = nullptr) {
  auto mgr = std::make_unique<Kvpf::CDeviceModelMgr>();
  core.HandTo(*mgr);
  if (devmode) mgr->SetPublicDevmode(devmode);
  mgr->SetPrinterHandle(printer);
  mgr->SetDescription(loader.GetDescription(printer));
  EXPECT_EQ(mgr->Init(1), S_OK);
  mgr->LoadSettings(printer, 0, 1, 0);
  return mgr;
}

}  // namespace model_test
