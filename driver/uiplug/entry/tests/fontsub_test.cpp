// The TrueType font substitution table: the plug-in's own table in printer
// data under Unidrv, and the core's table under PostScript, set up when the
// printer is installed.
#include <cstring>

#include "FontSubstitute.h"
#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "services_fixture.h"

namespace {

using entry_test::CoreKind;
using entry_test::ServicesTest;
using Kvpf::CFontSubstitute;

const std::u16string kAsTrueType = u"Download as Soft Font";

class FontTable : public ServicesTest {
 protected:
  // The printer's model with a data manager, as the plug-in binds them.
  std::unique_ptr<CFontSubstitute> Open() {
    core_->HandTo(manager_);
    manager_.SetPrinterHandle(printer_);
    manager_.SetDescription(Kvpf::CDXDSingleton::GetInstance().GetDescription(printer_));
    EXPECT_EQ(manager_.Init(1), S_OK);
    manager_.LoadSettings(printer_, 0, 1, 0);
    binding_.Bind(data_, &manager_, false);
    return std::unique_ptr<CFontSubstitute>(CFontSubstitute::Create(&data_, printer_));
  }
  void TearDown() override {
    Kvpf::CDataMgrBinding::Unbind(data_);
    ServicesTest::TearDown();
  }
  std::vector<BYTE> Stored() {
    std::vector<BYTE> bytes;
    PrinterValue(u"", u"FontSubTable", bytes);
    return bytes;
  }

  Kvpf::CDeviceModelMgr manager_;
  Kvpf::CDataMgr data_;
  Kvpf::CDataMgrBinding binding_;
};

TEST_F(FontTable, UnidrvChoicesAreTheTrueTypeTextAndTheDescriptionsDeviceFonts) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  auto fonts = Open();
  std::vector<std::u16string> choices;
  ASSERT_EQ(fonts->GetSubstituteChoices(choices), S_OK);
  EXPECT_EQ(choices, (std::vector<std::u16string>{kAsTrueType, u"Orbel Sans", u"Orbel Mono", u"Orbel Mincho"}));
  std::vector<std::u16string> truetype;
  ASSERT_EQ(fonts->GetTrueTypeFonts(truetype), S_OK);
  EXPECT_TRUE(std::is_sorted(truetype.begin(), truetype.end()));
  EXPECT_NE(std::find(truetype.begin(), truetype.end(), u"Arial Bold"), truetype.end());
}

TEST_F(FontTable, UnidrvSubstitutesAreSetReadAndRemoved) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  auto fonts = Open();
  std::u16string device;
  struct Case {
    const char16_t* truetype;
    const char16_t* set;  // null: only read
    std::u16string read;
  };
  const Case cases[] = {
      {u"Arial", nullptr, kAsTrueType},  // a fresh object's table is empty
      {u"Arial", u"Orbel Mono", u"Orbel Mono"},
      {u"Arial", u"Orbel Sans", u"Orbel Sans"},
      {u"Arial", kAsTrueType.c_str(), kAsTrueType},
      // The Unidrv table keeps an empty name as an entry of its own.
      {u"Verdana", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(std::u16string(c.truetype) + u" " + (c.set ? c.set : u"-")));
    if (c.set) {
      EXPECT_EQ(fonts->SetSubstitute(c.truetype, c.set), S_OK);
    }
    EXPECT_EQ(fonts->GetSubstitute(c.truetype, device), S_OK);
    EXPECT_EQ(device, c.read);
  }
}

// A font the table does not hold reads as the description's "print as
// TrueType" text; a description without that text gives no answer.
TEST_F(FontTable, UnidrvUnlistedFontFailsWithoutTheTrueTypeText) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv, {{"*Feature: DontSubstiture", "*Feature: DontSubstitureGone"}}),
            nullptr);
  auto fonts = Open();
  std::u16string device = u"left over";
  EXPECT_EQ(fonts->GetSubstitute(u"Arial", device), E_FAIL);
  EXPECT_EQ(device, u"");
  ASSERT_EQ(fonts->SetSubstitute(u"Arial", u"Orbel Mono"), S_OK);
  EXPECT_EQ(fonts->GetSubstitute(u"Arial", device), S_OK);
  EXPECT_EQ(device, u"Orbel Mono");
}

TEST_F(FontTable, UnidrvSavesTheFileNamesAndLoadsWithoutReplacingEntries) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  auto fonts = Open();
  CFontSubstitute::Table empty;
  fonts->SetTable(empty);
  fonts->SaveTable();
  EXPECT_EQ(Stored(), (std::vector<BYTE>{0, 0}));
  DWORD size = 0;
  ASSERT_TRUE(Kvpf::GetPrinterDataDword(printer_, u"", u"FontSubTableSize", &size));
  EXPECT_EQ(size, 2u);

  CFontSubstitute::Table table{{u"Arial", u"Orbel Sans"}, {u"Courier New", u"Orbel Mono"}};
  fonts->SetTable(table);
  EXPECT_TRUE(table.empty());
  fonts->SaveTable();

  auto again = Open();
  ASSERT_EQ(again->SetSubstitute(u"Arial", u"Orbel Mincho"), S_OK);
  again->LoadTable();
  CFontSubstitute::Table loaded;
  again->GetTable(loaded);
  EXPECT_EQ(loaded, (CFontSubstitute::Table{{u"Arial", u"Orbel Mincho"}, {u"Courier New", u"Orbel Mono"}}));
}

TEST_F(FontTable, TheDefaultTableIsWrittenOnlyWhenADefaultApplies) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  const std::vector<BYTE> installed = Stored();
  ASSERT_GT(installed.size(), 2u);
  ASSERT_TRUE(Kvpf::WriteFontSubTable(printer_, {{u"Old", u"OLD.XFM"}}));
  const std::vector<BYTE> planted = Stored();
  // No screen face that a device font replaces: the stored table stays.
  sandbox_.Set("screen.fonts", "Verdana");
  Open()->SetDefaultTable();
  EXPECT_EQ(Stored(), planted);
  sandbox_.Set("screen.fonts", "Arial,Courier New,MS Mincho,Verdana");
  Open()->SetDefaultTable();
  EXPECT_EQ(Stored(), installed);
}

// Under PostScript the table is the core's: a new printer keeps the JIS2004
// fonts as TrueType when the model asks for it, and otherwise leaves the
// core's substitutions alone.
class Jis2004 : public FontTable, public ::testing::WithParamInterface<bool> {};

TEST_P(Jis2004, FontsKeepTheirOutlinesUnderPostScript) {
  const bool on = GetParam();
  core_model_.font_substitutions = {{u"MS Mincho", u"Ryumin-Light"}, {u"@MS Gothic", u"GothicBBB-Medium"},
                                    {u"Arial", u"Helvetica"}};
  std::vector<std::pair<std::string, std::string>> edits;
  if (!on)
    edits.push_back({"*DefaultOption: On\n    *Option: Off\n    *Option: On\n}\n\n*% The text of the substitution",
                     "*DefaultOption: Off\n    *Option: Off\n    *Option: On\n}\n\n*% The text of the substitution"});
  ASSERT_NE(InstallThroughCore(CoreKind::PostScript, edits), nullptr);
  struct Case {
    const char16_t* truetype;
    const char16_t* device;  // null: printed as TrueType
  };
  const Case kept[] = {{u"MS Mincho", nullptr}, {u"@MS Gothic", nullptr}, {u"Arial", u"Helvetica"}};
  const Case untouched[] = {{u"MS Mincho", u"Ryumin-Light"}, {u"@MS Gothic", u"GothicBBB-Medium"},
                            {u"Arial", u"Helvetica"}};
  for (const Case& c : on ? kept : untouched) {
    SCOPED_TRACE(pal::ToUtf8(c.truetype));
    PCWSTR device = nullptr;
    core_->ps->GetFontSubstitution(c.truetype, &device);
    EXPECT_EQ(device ? std::u16string(device) : std::u16string(), c.device ? std::u16string(c.device) : u"");
  }
  auto fonts = Open();
  std::u16string device;
  ASSERT_EQ(fonts->GetSubstitute(u"Arial", device), S_OK);
  EXPECT_EQ(device, u"Helvetica");
  ASSERT_EQ(fonts->SetSubstitute(u"Arial", kAsTrueType), S_OK);
  ASSERT_EQ(fonts->GetSubstitute(u"Arial", device), S_OK);
  EXPECT_EQ(device, u"");
}

// Without the description's "print as TrueType" text the JIS2004 fonts are
// still kept as TrueType: the core reads an empty name so.
TEST_F(FontTable, WithoutTheTrueTypeTextTheJis2004FontsStillKeepTheirOutlines) {
  core_model_.font_substitutions = {{u"MS Mincho", u"Ryumin-Light"}, {u"Arial", u"Helvetica"}};
  ASSERT_NE(InstallThroughCore(CoreKind::PostScript, {{"*Feature: DontSubstiture", "*Feature: DontSubstitureGone"}}),
            nullptr);
  PCWSTR device = nullptr;
  core_->ps->GetFontSubstitution(u"MS Mincho", &device);
  EXPECT_EQ(device ? std::u16string(device) : std::u16string(), u"");
  core_->ps->GetFontSubstitution(u"Arial", &device);
  EXPECT_EQ(device ? std::u16string(device) : std::u16string(), u"Helvetica");
}

INSTANTIATE_TEST_SUITE_P(Setting, Jis2004, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("On") : std::string("Off"); });

}  // namespace
