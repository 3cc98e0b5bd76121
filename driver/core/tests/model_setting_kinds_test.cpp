// The device model manager's loads and saves by setting kind: the resets of
// printer events and upgrades, the special-page papers, the customized
// defaults, favorites by setting name and the kind it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "util/PrinterData.h"

namespace {

using model_test::Core;
using model_test::CoreKind;

// A two-choice setting: the default first.
std::string Choice(const std::string& feature, const std::string& store, const std::string& extra = "") {
  return "*Feature: " + feature + "\n{\n    *OEMDataType: " + store +
         "\n    *InputType: PickOne\n    *DefaultOption: Initial\n" + extra +
         "    *Option: Initial\n    *Option: Changed\n}\n";
}

std::string Description(bool customized) {
  std::string text =
      customized ? "*RegSubKey: \"Orbel\\KindsCustom\"\n*CustomizedDriver: True\n" : "*RegSubKey: \"Orbel\\Kinds\"\n";
  for (const char* f : {"AccountingSystem", "Corvane_IF_Version", "JobMon_IF_Version", "FormFolder", "Other"})
    text += Choice(f, "PRINTERDATA");
  for (const char* f : {"SPPaperSize", "SPPaperSize2nd", "Units"}) text += Choice(f, "PRINTERDATA");
  text += Choice("RegionalPaperSetting", "EXTERNAL_PRINTERDATA", "    *FeatureProperty: DEVICE_OPTIONS\n");
  // A temporary setting with a customized default, one without, and the
  // warning setting that a load never resets.
  text += Choice("TempCustom", "TEMPORARY", "    *CustomizeFlag: DefaultOption\n    *CustomizedDefault: Changed\n");
  text += Choice("TempPlain", "TEMPORARY");
  text +=
      Choice("WarningDisplaying", "TEMPORARY", "    *CustomizeFlag: DefaultOption\n    *CustomizedDefault: Changed\n");
  text += Choice("KeptCustom", "PRINTERDATA", "    *CustomizeFlag: DefaultOption\n    *CustomizedDefault: Changed\n");
  text +=
      "*Feature: SettingName\n{\n    *OEMDataType: TEMPORARY\n    *InputType: Text\n    *DataType: STR(32)\n"
      "    *DefaultOption: \"\"\n}\n";
  return text;
}

// Records the settings put back to their defaults.
class RecordingManager : public Kvpf::CDeviceModelMgr {
 public:
  void ResetToDefault(const std::string& feature) override {
    reset.push_back(feature);
    Kvpf::CDeviceModelMgr::ResetToDefault(feature);
  }
  std::vector<std::string> reset;
};

class SettingKindsTest : public pal::test::SandboxTest {
 protected:
  void Make(bool customized) {
    core_ = std::make_unique<Core>(CoreKind::Unidrv, model_test::CoreModel{});
    printer_ = drivers_.Install(Description(customized));
    mgr_ = Fresh();
  }
  std::unique_ptr<RecordingManager> Fresh() {
    return model_test::MakeManager<RecordingManager>(*core_, printer_, drivers_.Loader(printer_), &devmode_);
  }
  // The settings a load of the kind puts back to their defaults, in order.
  std::vector<std::string> ResetBy(Kvpf::SettingKind kind, BYTE special_paper) {
    mgr_->reset.clear();
    mgr_->LoadSettings(printer_, kind, 0, special_paper);
    return mgr_->reset;
  }

  model_test::OwnDrivers drivers_;
  std::unique_ptr<Core> core_;
  HANDLE printer_ = nullptr;
  DEVMODEW devmode_{};
  std::unique_ptr<RecordingManager> mgr_;
};

const std::vector<std::string> kResetTable = {"AccountingSystem", "Corvane_IF_Version", "JobMon_IF_Version",
                                              "wmLogfont",        "FormFolder",         "RegionalPaperSetting",
                                              "SwitchPaperSize"};
const std::vector<std::string> kSpecialPages = {"SPPaperSize", "SPPaperSize2nd", "wmPreviewPaperSize", "Units"};

// Which settings a load of each kind puts back to their defaults.
TEST_F(SettingKindsTest, ResetsPerKind) {
  Make(false);
  struct Case {
    Kvpf::SettingKind kind;
    BYTE special_paper;
    std::vector<std::string> reset;
  } cases[] = {
      {7, 0, kResetTable},
      // No store holds a value of its own for any of them.
      {8, 0, kResetTable},
      {1, 0, kSpecialPages},
      {2, 0, kSpecialPages},
      {3, 0, kSpecialPages},
      {0, 0, {}},
      {0, 1, kSpecialPages},
      {4, 0, {}},
      {6, 1, kSpecialPages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " special " + std::to_string(c.special_paper));
    EXPECT_EQ(ResetBy(c.kind, c.special_paper), c.reset);
    EXPECT_EQ(mgr_->GetSettingKind(), c.kind);
  }
}

// An upgrade resets a setting its store holds nothing for, to its default.
TEST_F(SettingKindsTest, UpgradeResetsWhatTheStoreLacks) {
  Make(false);
  ASSERT_EQ(mgr_->SetValue("AccountingSystem", "Changed"), S_OK);
  const std::vector<std::string> reset = ResetBy(8, 0);
  EXPECT_EQ(reset.front(), "AccountingSystem");
  std::string value;
  EXPECT_EQ(mgr_->GetValue("AccountingSystem", value), S_OK);
  EXPECT_EQ(value, "Initial");
}

// A document reads the printer's values once, but an upgrade or a printer
// event reads them again: what changed meanwhile is seen.
TEST_F(SettingKindsTest, UpgradesAndPrinterEventsReadThePrinterAgain) {
  Make(false);
  auto write = [&](std::u16string text) {
    SetPrinterDataExW(printer_, u"PrinterDriverData", u"Probe", REG_SZ, reinterpret_cast<BYTE*>(text.data()),
                      static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  };
  auto read = [&] {
    std::u16string text;
    return Kvpf::GetPrinterDataString(printer_, u"", u"Probe", text) ? text : u"(none)";
  };
  for (Kvpf::SettingKind kind : {4, 7, 8}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Kvpf::PrinterDocumentReads document(printer_);
    write(u"before");
    ASSERT_EQ(read(), u"before");
    write(u"after");
    mgr_->LoadSettings(printer_, kind, 0, 0);
    EXPECT_EQ(read(), kind == 4 ? u"before" : u"after");
  }
}

// An upgrade keeps a setting whose store holds a value of its own.
TEST_F(SettingKindsTest, UpgradeKeepsWhatTheStoreHolds) {
  Make(false);
  ASSERT_EQ(mgr_->SetValue("RegionalPaperSetting", "Changed"), S_OK);
  for (Kvpf::SettingKind kind : {0, 7, 8}) mgr_->SaveSettings(printer_, kind);
  mgr_ = Fresh();
  const std::vector<std::string> reset = ResetBy(8, 0);
  EXPECT_EQ(std::count(reset.begin(), reset.end(), "RegionalPaperSetting"), 0);
  std::string value;
  EXPECT_EQ(mgr_->GetValue("RegionalPaperSetting", value), S_OK);
  EXPECT_EQ(value, "Changed");
}

// A customized driver: loads of document kinds reset the temporary settings
// with a customized default (never WarningDisplaying); printer events reset
// every setting with one.
TEST_F(SettingKindsTest, CustomizedDefaultsAfterALoad) {
  Make(true);
  ASSERT_TRUE(mgr_->IsCustomizedDriver());
  EXPECT_EQ(ResetBy(0, 0), std::vector<std::string>{"TempCustom"});
  std::string value;
  EXPECT_EQ(mgr_->GetValue("TempCustom", value), S_OK);
  EXPECT_EQ(value, "Changed");
  std::vector<std::string> upgrade = ResetBy(8, 0);
  // The reset table first (none of it here but the interface versions,
  // absent too), then every setting with a customized default.
  std::erase_if(upgrade, [](const std::string& f) {
    return std::find(kResetTable.begin(), kResetTable.end(), f) != kResetTable.end();
  });
  EXPECT_EQ(upgrade, (std::vector<std::string>{"TempCustom", "WarningDisplaying", "KeptCustom"}));
  EXPECT_TRUE(mgr_->ResetCustomizedDefault("KeptCustom"));
  EXPECT_FALSE(mgr_->ResetCustomizedDefault("TempPlain"));
}

// A favorite keeps the public DEVMODE's settings under its name; a save
// leaves the setting kind as it was.
TEST_F(SettingKindsTest, FavoritesBySettingName) {
  Make(false);
  mgr_->LoadSettings(printer_, 4, 0, 0);
  ASSERT_EQ(mgr_->SetValueW("SettingName", u"Draft copies"), S_OK);
  devmode_.dmCopies = 7;
  devmode_.dmFields |= DM_COPIES;
  ASSERT_EQ(mgr_->SaveSettings(printer_, 5), S_OK);
  EXPECT_EQ(mgr_->GetSettingKind(), 4);
  devmode_.dmCopies = 1;
  mgr_->LoadSettings(printer_, 5, 0, 0);
  EXPECT_EQ(devmode_.dmCopies, 7);
  EXPECT_EQ(mgr_->GetSettingKind(), 5);
  // Another name has no saved copies.
  ASSERT_EQ(mgr_->SetValueW("SettingName", u"Other"), S_OK);
  devmode_.dmCopies = 3;
  mgr_->LoadSettings(printer_, 5, 0, 0);
  EXPECT_NE(devmode_.dmCopies, 7);
}

TEST_F(SettingKindsTest, MergedPaperSizeIsKept) {
  Make(false);
  mgr_->SetMergedPaperSize(DMPAPER_A4, DM_PAPERSIZE);
  SHORT paper = 0;
  DWORD given = 0;
  mgr_->GetMergedPaperSize(&paper, &given);
  EXPECT_EQ(paper, DMPAPER_A4);
  EXPECT_EQ(given, static_cast<DWORD>(DM_PAPERSIZE));
}

}  // namespace
