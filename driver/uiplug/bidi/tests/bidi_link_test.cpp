// The status-program link over the sample printer: the program is found in
// the driver's folder by the model's plain name and started with the printer
// name as one argument; its six settings are written in order under the
// printer's per-user key and stop at the first that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BidiExe.h"
#include "SampleDriver.h"
#include "model/DataMgr.h"
#include "model_fixture.h"
#include "pal/crypto.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/sync.h"
#include "settings/PrinterUserKey.h"

namespace {

using namespace core_test;
using pal::printcore::CoreKind;

class BidiLink : public pal::test::SandboxTest {
 protected:
  // The sample under `driver_name` with the model edited by `edit`, a help
  // file among its files and a printer of that name.
  void Install(const std::u16string& printer_name, const std::u16string& driver_name,
               void (*edit)(std::string&) = nullptr) {
    const auto samples = pal::test::SamplePath("Lumeno4200");
    std::vector<std::u16string> files = SampleFiles();
    for (const auto& f : files) {
      if (f == u"Lumeno4200Res.dll") {
        PutCopy(kStaging + f, LUMENO4200_RESOURCE_LIBRARY);
      } else if (f == u"Lumeno4200.dxd") {
        std::ifstream in(samples / "Lumeno4200.dxd", std::ios::binary);
        std::string dxd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (edit) edit(dxd);
        PutText(kStaging + f, dxd);
      } else {
        PutCopy(kStaging + f, samples / pal::ToUtf8(f));
      }
    }
    printer_ = InstallDriver(driver_name, files, printer_name);
    ASSERT_NE(printer_, nullptr);
    PutCopy(kDriverFolder + u"LumenoStatus.exe", STATUS_PROGRAM);
    std::filesystem::permissions(*pal::ToLinuxPath(kDriverFolder + u"LumenoStatus.exe"),
                                 std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    core_ = std::make_unique<model_test::Core>(CoreKind::Unidrv, SmallModel());
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmSpecVersion = 0x0401;
    devmode_.dmDriverVersion = 0x0612;
    mgr_ = model_test::MakeManager(*core_, printer_, loader_, &devmode_, &part_);
    data_.SetDeviceModelMgr(mgr_.get());
  }
  void TearDown() override {
    data_.SetDeviceModelMgr(nullptr);
    mgr_.reset();
    core_.reset();
    if (printer_) ClosePrinter(printer_);
  }

  static pal::printcore::CoreModel SmallModel() {
    pal::printcore::CoreModel model;
    model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
    model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    return model;
  }

  // The arguments the program wrote, once it has.
  static std::string StartedWith() {
    const auto path = *pal::ToLinuxPath(u"C:\\status-program.txt");
    for (int i = 0; i < 400 && !std::filesystem::exists(path); ++i) Sleep(25);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The values under the program's key, in the order the key holds them.
  std::vector<std::pair<std::u16string, std::u16string>> Written() {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    std::u16string path;
    if (!Kvpf::GetPrinterUserKeyPath(printer_, path)) return out;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (path + u"\\" + Kvpf::kBidiSubKey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256] = {};
      DWORD name_size = 256, type = 0;
      BYTE data[1024] = {};
      DWORD size = sizeof data;
      if (RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      std::u16string value;
      if (type == REG_SZ) {
        value = reinterpret_cast<const WCHAR*>(data);
      } else if (type == REG_BINARY) {
        // A protected text, as the program opens it.
        DATA_BLOB in{size, data}, plain{};
        if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &plain)) {
          value = u"protected:" + std::u16string(reinterpret_cast<const char16_t*>(plain.pbData), plain.cbData / 2);
          LocalFree(plain.pbData);
        }
      }
      else if (type == REG_DWORD)
        value = u"dword:" + pal::ToUtf16(std::to_string(*reinterpret_cast<const DWORD*>(data)));
      out.emplace_back(name, value);
    }
    RegCloseKey(key);
    return out;
  }

  HANDLE printer_ = nullptr;
  Kvpf::CDXDSingleton loader_;
  std::unique_ptr<model_test::Core> core_;
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  Kvpf::CDataMgr data_;
};

TEST_F(BidiLink, ThePrinterNameReachesTheProgramAsOneArgument) {
  const std::u16string name = u"Floor 2 \"East\" Lumeno -u \"x\"";
  ASSERT_NO_FATAL_FAILURE(Install(name, kDriverName));
  struct Case {
    bool uninstall;
    std::string arguments;
  } cases[] = {{false, pal::ToUtf8(name) + "\n"}, {true, pal::ToUtf8(name) + "\n-u\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uninstall);
    DeleteFileW(u"C:\\status-program.txt");
    Kvpf::CBidiExe program;
    ASSERT_TRUE(program.Init(&data_));
    EXPECT_EQ(program.printer_name(), name);
    EXPECT_EQ(program.program_path(), kDriverFolder + u"LumenoStatus.exe");
    ASSERT_TRUE(program.Execute(c.uninstall));
    EXPECT_EQ(StartedWith(), c.arguments);
  }
}

TEST_F(BidiLink, AModelWithoutAPlainProgramNameStartsNothing) {
  struct Case {
    const char16_t* driver;
    const char* replacement;  // of the sample's *BidiEXE: line
  } cases[] = {{u"Lumeno without status", ""},
               {u"Lumeno status elsewhere", "*BidiEXE: \"..\\\\LumenoStatus.exe\""},
               {u"Lumeno status in a subfolder", "*BidiEXE: \"tools\\\\LumenoStatus.exe\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.driver));
    static const char* replacement;
    replacement = c.replacement;
    ASSERT_NO_FATAL_FAILURE(Install(c.driver, c.driver, [](std::string& dxd) {
      const std::string line = "*BidiEXE: \"LumenoStatus.exe\"";
      const size_t at = dxd.find(line);
      ASSERT_NE(at, std::string::npos);
      dxd.replace(at, line.size(), replacement);
    }));
    Kvpf::CBidiExe program;
    EXPECT_FALSE(program.Init(&data_));
    EXPECT_FALSE(program.Execute(false));
    TearDown();
    printer_ = nullptr;
  }
}

TEST_F(BidiLink, TheSixSettingsAreWrittenInOrder) {
  ASSERT_NO_FATAL_FAILURE(Install(u"Lumeno", kDriverName));
  ASSERT_EQ(mgr_->SetValue("NetworkAddress", "192.0.2.7"), S_OK);
  ASSERT_EQ(mgr_->SetValue("CommunityName", "s3cret"), S_OK);
  ASSERT_TRUE(Kvpf::WriteBidiSettings(printer_, Kvpf::kBidiSubKey, &data_));
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"DeviceAddress", u"192.0.2.7"},          {u"SNMPCNString", u"protected:s3cret"},
      {u"DataFileName", u"LumenoStatus.dat"},    {u"TamsinFileName", u"devquery.dll"},
      {u"HelpFileID", u"Lumeno4200.chm,11250"}, {u"PollingInterval", u"dword:10"}};
  EXPECT_EQ(Written(), expected);
}

TEST_F(BidiLink, AnUnreadableCommunityStopsAfterTheAddress) {
  ASSERT_NO_FATAL_FAILURE(Install(u"Lumeno", u"Lumeno without community", [](std::string& dxd) {
    const size_t at = dxd.find("*Feature: CommunityName");
    ASSERT_NE(at, std::string::npos);
    dxd.replace(at, 23, "*Feature: CommunityNameGone");
  }));
  ASSERT_EQ(mgr_->SetValue("NetworkAddress", "192.0.2.7"), S_OK);
  EXPECT_FALSE(Kvpf::WriteBidiSettings(printer_, Kvpf::kBidiSubKey, &data_));
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"DeviceAddress", u"192.0.2.7"}};
  EXPECT_EQ(Written(), expected);
}

}  // namespace
