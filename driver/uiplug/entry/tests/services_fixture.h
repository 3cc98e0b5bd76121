// Test fixture of the plug-in's printer and job services: the sample model
// on printer "Lumeno" with the layer's coreui.dll as the driver's
// configuration file and uiplug.dll registered for it over a core of either
// kind, so that the spooler's and GDI's calls reach the plug-in as the core
// passes them on. Installing the printer runs its initialise event.
#pragma once

#include "entry_fixture.h"
#include "pal/registry.h"

namespace entry_test {

class ServicesTest : public EntryTest {
 protected:
  // `edits` replace texts of the sample's description before it is installed.
  HANDLE InstallThroughCore(CoreKind kind, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    using namespace core_test;
    // The screen's TrueType fonts, among them those the device fonts replace.
    sandbox_.Set("screen.fonts", "Arial,Courier New,MS Mincho,Verdana");
    kind_ = kind;
    core_ = std::make_unique<model_test::Core>(kind, core_model_);
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", kPlugin, core_->unknown);
    const auto samples = pal::test::SamplePath("Lumeno4200");
    std::vector<std::u16string> files = SampleFiles();
    StageSampleFiles({u"Lumeno4200.dxd", u"Lumeno4200Paper.dxi", u"Lumeno4200.cfg"});
    PutText(kStaging + u"Lumeno4200Paper.dxi", Edited(ReadFile(samples / "Lumeno4200Paper.dxi"), paper_edits_));
    PutText(kStaging + u"Lumeno4200.dxd", Edited(ReadFile(samples / "Lumeno4200.dxd"), edits));
    PutText(kStaging + u"Lumeno4200.cfg", Edited(ReadFile(samples / "Lumeno4200.cfg"), cfg_edits_));
    PutCopy(kStaging + u"uiplug.dll", UIPLUG_MODULE);
    PutCopy(kStaging + u"coreui.dll", COREUI_MODULE);
    files.push_back(u"uiplug.dll");
    printer_ = InstallDriver(kDriverName, files, u"Lumeno", u"kvdrv.dll", u"coreui.dll");
    return printer_;
  }

  // Each edit replaces the first place of its text.
  static std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
  }

  void TearDown() override {
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    EntryTest::TearDown();
  }

  // DeviceCapabilitiesW of the printer: the count, then the array into
  // `out` (sized by the count and `element`).
  int Capability(WORD index, std::vector<BYTE>* out = nullptr, size_t element = 0,
                 const DEVMODEW* devmode = nullptr) {
    const int count = DeviceCapabilitiesW(u"Lumeno", nullptr, index, nullptr, devmode);
    if (!out || count <= 0 || element == 0) return count;
    out->assign(static_cast<size_t>(count) * element, 0);
    return DeviceCapabilitiesW(u"Lumeno", nullptr, index, reinterpret_cast<LPWSTR>(out->data()), devmode);
  }

  static std::vector<std::u16string> Names(const std::vector<BYTE>& out, size_t chars) {
    std::vector<std::u16string> names;
    for (size_t at = 0; at + chars * 2 <= out.size(); at += chars * 2)
      names.emplace_back(reinterpret_cast<const char16_t*>(out.data() + at));
    return names;
  }
  template <typename T>
  static std::vector<T> Values(const std::vector<BYTE>& out) {
    std::vector<T> values(out.size() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), out.data(), values.size() * sizeof(T));
    return values;
  }

  // Printer data of the printer.
  bool PrinterValue(const std::u16string& key, const std::u16string& name, std::vector<BYTE>& bytes) {
    DWORD type = 0, needed = 0;
    const std::u16string full = u"PrinterDriverData" + (key.empty() ? std::u16string() : u"\\" + key);
    GetPrinterDataExW(printer_, full.c_str(), name.c_str(), &type, nullptr, 0, &needed);
    if (needed == 0) return false;
    bytes.assign(needed, 0);
    return GetPrinterDataExW(printer_, full.c_str(), name.c_str(), &type, bytes.data(), needed, &needed) ==
           ERROR_SUCCESS;
  }
  std::u16string PrinterText(const std::u16string& name) {
    std::vector<BYTE> bytes;
    if (!PrinterValue(u"", name, bytes)) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()));
  }

  // Edits of the paper description (".dxi", CR LF lines) and of the driver
  // configuration (".cfg") installed with the printer.
  std::vector<std::pair<std::string, std::string>> paper_edits_, cfg_edits_;
  CoreKind kind_ = CoreKind::Unidrv;
  // The core's own settings and font substitutions.
  pal::printcore::CoreModel core_model_ = CoreFeatures();
};

}  // namespace entry_test
