// The plug-in's printer and job services: the printer events of
// installation and deletion, the upgrade, the job attributes and the
// document events, as the spooler, the core and GDI call them.
#include <cstdio>
#include <cstring>

#include "pal/gdi.h"
#include "DevCaps.h"
#include "model_fixture.h"
#include "services_fixture.h"
#include "settings/ModifyDevmode.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

namespace {

using entry_test::CoreKind;
using entry_test::ServicesTest;

// What a shell's tr and md5sum make of a text: the enabler file's name.
std::string Rot47Md5(const std::string& text) {
  const std::string command = "printf '%s' '" + text + "' | tr '!-~' 'P-~!-O' | md5sum";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out.substr(0, out.find(' '));
}

class Initialise : public ServicesTest, public ::testing::WithParamInterface<CoreKind> {};

TEST_P(Initialise, AddingThePrinterWritesItsValuesAndKeepsItsAnswers) {
  ASSERT_NE(InstallThroughCore(GetParam()), nullptr);
  const bool uni = GetParam() == CoreKind::Unidrv;

  std::u16string user_path;
  ASSERT_TRUE(Kvpf::GetPrinterUserKeyPath(printer_, user_path));
  EXPECT_EQ(PrinterText(u"UserEntrySubPath"), user_path);
  EXPECT_EQ(pal::ToUtf8(PrinterText(u"LogEnablerFileName")), Rot47Md5("Orbel Lumeno 4200"));
  EXPECT_EQ(PrinterText(u"ResourseStringdll"), u"Lumeno4200Res.dll");

  // The device's answers, kept for every user under one stamp.
  struct Case {
    const char16_t* key;
    DWORD result;
    bool unidrv_only;
  };
  // PostScript closes the paper list with the custom size.
  const DWORD papers = uni ? 8 : 9;
  const Case cases[] = {
      {u"Capabilities\\DC_PAPERS_LONGTIME", papers, false},
      {u"Capabilities\\DC_PAPERSIZE_LONGTIME", papers, false},
      // The names are kept per language, English and Japanese apart.
      {u"Capabilities_1033\\DC_PAPERNAMES_LONGTIME", papers, false},
      {u"Capabilities_1041\\DC_PAPERNAMES_LONGTIME", papers, false},
      {u"Capabilities\\DC_DUPLEX_LONGTIME", 1, false},
      {u"Capabilities\\DC_STAPLE_LONGTIME", 0, false},
      {u"Capabilities\\DC_BINS_LONGTIME", 6, true},
      {u"Capabilities_1033\\DC_BINNAMES_LONGTIME", 6, true},
      {u"Capabilities_1041\\DC_BINNAMES_LONGTIME", 6, true},
      {u"Capabilities\\DC_MAXEXTENT_LONGTIME", 2970 | 4318 << 16, true},
      {u"Capabilities\\DC_MINEXTENT_LONGTIME", 1100 | 2100 << 16, true},
      {u"Capabilities\\DC_ENUMRESOLUTIONS_LONGTIME", 2, true},
      {u"Capabilities\\DC_COLORDEVICE_LONGTIME", 1, true},
  };
  std::vector<BYTE> stamp;
  ASSERT_TRUE(PrinterValue(u"DriverSettings\\Capabilities\\DC_PAPERS_LONGTIME", u"UpdateTime", stamp));
  EXPECT_EQ(stamp.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.key));
    std::vector<BYTE> result;
    const std::u16string key = std::u16string(u"DriverSettings\\") + c.key;
    ASSERT_EQ(PrinterValue(key, u"Result", result), uni || !c.unidrv_only);
    if (!uni && c.unidrv_only) continue;
    ASSERT_EQ(result.size(), 4u);
    DWORD value = 0;
    std::memcpy(&value, result.data(), 4);
    EXPECT_EQ(value, c.result);
  }
  std::vector<BYTE> forms;
  EXPECT_TRUE(PrinterValue(u"DriverSettings\\Capabilities", u"FormDBTime", forms));
  EXPECT_EQ(forms.size(), 8u);
  // The hard disk collates: the machine's collate answer says so, for the
  // devmode synchronisation to read.
  std::vector<BYTE> collate;
  EXPECT_EQ(PrinterValue(u"DriverSettings\\Capabilities\\DC_COLLATE_LOCALMACHINE", u"Result", collate), !uni);
}

INSTANTIATE_TEST_SUITE_P(BothCores, Initialise, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) { return model_test::KindName(info.param); });

TEST_F(ServicesTest, UnderUnidrvTheDefaultFontTableIsWrittenForTheRenderingSide) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  // The screen's faces that a device font replaces by default, in order.
  std::vector<BYTE> expected;
  for (const char16_t* text :
       {u"Arial", u"ORBSANS.XFM", u"Courier New", u"ORBMONO.XFM", u"MS Mincho", u"ORBMIN.XFM", u""}) {
    for (const char16_t* c = text; *c; ++c) {
      expected.push_back(static_cast<BYTE>(*c));
      expected.push_back(0);
    }
    expected.push_back(0);
    expected.push_back(0);
  }
  std::vector<BYTE> table, size;
  ASSERT_TRUE(PrinterValue(u"", u"FontSubTable", table));
  EXPECT_EQ(table, expected);
  ASSERT_TRUE(PrinterValue(u"", u"FontSubTableSize", size));
  DWORD bytes = 0;
  std::memcpy(&bytes, size.data(), 4);
  EXPECT_EQ(bytes, expected.size());
}

TEST_F(ServicesTest, PrinterEventsAnswerByTheirNumber) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  IPrintOemUI2* ui = NewObject();
  ASSERT_NE(ui, nullptr);
  std::u16string name = u"Lumeno", missing = u"Nowhere";
  struct Case {
    std::u16string* printer;
    INT event;
    HRESULT hr;
  };
  const Case cases[] = {
      {&name, PRINTER_EVENT_CONFIGURATION_CHANGE, E_NOTIMPL},
      {&name, PRINTER_EVENT_ADD_CONNECTION, E_NOTIMPL},
      {&name, PRINTER_EVENT_DELETE_CONNECTION, S_OK},
      {&name, PRINTER_EVENT_INITIALIZE, S_OK},
      {&name, PRINTER_EVENT_DELETE, S_OK},
      {&name, PRINTER_EVENT_CACHE_REFRESH, E_NOTIMPL},
      {&name, PRINTER_EVENT_ATTRIBUTES_CHANGED, E_NOTIMPL},
      // A printer that does not open still answers its events.
      {&missing, PRINTER_EVENT_INITIALIZE, S_OK},
      {&missing, PRINTER_EVENT_DELETE, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(ui->PrinterEvent(c.printer->data(), c.event, 0, 0), c.hr);
  }
  ui->Release();
}

TEST_F(ServicesTest, DeletingThePrinterResetsTheUsersSettingsOfIt) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  std::u16string path;
  ASSERT_TRUE(Kvpf::GetPrinterUserKeyPath(printer_, path));
  ASSERT_TRUE(Kvpf::EnsurePrinterUserKey(printer_, path));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(DeletePrinter(printer_));
  // The local printer's own key goes with it.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(ServicesTest, AnUpgradeOfAFreshObjectDoesNothing) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  ASSERT_TRUE(Kvpf::SetPrinterDataDword(printer_, u"", u"DeviceFontTable", 1));
  std::u16string name = u"Lumeno";
  PRINTER_INFO_1W info{0, nullptr, name.data(), nullptr};
  IPrintOemUI2* ui = NewObject();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->UpgradePrinter(1, reinterpret_cast<PBYTE>(&info.pName)), E_NOTIMPL);
  DWORD kept = 0;
  EXPECT_TRUE(Kvpf::GetPrinterDataDword(printer_, u"", u"DeviceFontTable", &kept));
  ui->Release();

  // Once the model has settings, the upgrade drops the old font table and
  // still leaves the upgrade itself to the core.
  auto& host = Host(CoreKind::Unidrv);
  DWORD result = 0;
  OEMUIOBJ object{sizeof(OEMUIOBJ), nullptr};
  host.plugin()->DeviceCapabilities(&object, host.printer(), name.data(), DC_COLLATE, nullptr,
                                    reinterpret_cast<DEVMODEW*>(host.devmode().data()), nullptr, 0, &result);
  // The first answer of a fresh object loads the model.
  std::vector<BYTE> out(64 * 128);
  host.plugin()->DeviceCapabilities(&object, host.printer(), name.data(), DC_PAPERNAMES, out.data(),
                                    reinterpret_cast<DEVMODEW*>(host.devmode().data()), nullptr, 0, &result);
  EXPECT_EQ(host.plugin()->UpgradePrinter(1, reinterpret_cast<PBYTE>(&info.pName)), E_NOTIMPL);
  EXPECT_FALSE(Kvpf::GetPrinterDataDword(printer_, u"", u"DeviceFontTable", &kept));
}


// How a job's copies are made: under Unidrv the core is told only of duplex
// and colour; under PostScript the driver makes single copies when the
// application collates and the printer has no disk to collate on.
using Edit = std::pair<std::string, std::string>;
const Edit kNoHardDisk{"*Name: \"Hard Disk\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: True",
                       "*Name: \"Hard Disk\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: False"};
const Edit kRamDisk{"*Name: \"RAM Disk\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: False",
                    "*Name: \"RAM Disk\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: True"};

struct CopiesCase {
  const char* name;
  CoreKind kind;
  std::vector<Edit> edits;
  short collate;  // the application's dmCollate
  DWORD copies;   // dwDrvNumberOfCopies after the call, 5 before
};
// The case's name: GoogleTest would otherwise print the case's bytes,
// padding included, which nothing has written.
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class JobAttributes : public ServicesTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(JobAttributes, TellWhoMakesTheCopies) {
  const CopiesCase& c = GetParam();
  ASSERT_NE(InstallThroughCore(c.kind, c.edits), nullptr);
  auto& host = Host(c.kind);
  auto* dm = reinterpret_cast<DEVMODEW*>(host.devmode().data());
  dm->dmCollate = c.collate;
  dm->dmFields |= DM_COLLATE;
  ATTRIBUTE_INFO_4 info{};
  info.dwDrvNumberOfCopies = 5;
  info.dwColorOptimization = 3;
  EXPECT_EQ(host.plugin()->QueryJobAttributes(host.printer(), dm, 4, reinterpret_cast<LPBYTE>(&info)), S_OK);
  EXPECT_EQ(info.dwDuplexFlags, 0x2u);
  EXPECT_EQ(info.dwColorOptimization, 0u);
  EXPECT_EQ(info.dwDrvNumberOfCopies, c.copies);
  EXPECT_EQ(host.plugin()->QueryJobAttributes(host.printer(), dm, 4, nullptr), E_NOTIMPL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobAttributes,
    ::testing::Values(CopiesCase{"UnidrvWithoutDisks", CoreKind::Unidrv, {kNoHardDisk}, DMCOLLATE_TRUE, 5},
                      CopiesCase{"PostScriptWithTheHardDisk", CoreKind::PostScript, {}, DMCOLLATE_TRUE, 5},
                      CopiesCase{"PostScriptWithoutDisks", CoreKind::PostScript, {kNoHardDisk}, DMCOLLATE_TRUE, 1},
                      CopiesCase{"PostScriptWithTheRamDisk", CoreKind::PostScript, {kNoHardDisk, kRamDisk},
                                 DMCOLLATE_TRUE, 5},
                      CopiesCase{"PostScriptUncollated", CoreKind::PostScript, {kNoHardDisk}, DMCOLLATE_FALSE, 5}),
    [](const auto& info) { return std::string(info.param.name); });


// The machine's collate answer, written when the printer is added, is what
// the PostScript DEVMODE's synchronisation reads back: the application's
// collation stays only while the device has a disk to collate on.
struct CollateCase {
  const char* name;
  std::vector<Edit> edits;
  DWORD answer;
  bool keeps_collate;
};
void PrintTo(const CollateCase& c, std::ostream* os) { *os << c.name; }

class LocalMachineCollate : public ServicesTest, public ::testing::WithParamInterface<CollateCase> {};

TEST_P(LocalMachineCollate, IsReadBackByTheDevmodeSynchronisation) {
  const CollateCase& c = GetParam();
  ASSERT_NE(InstallThroughCore(CoreKind::PostScript, c.edits), nullptr);
  DWORD answer = 7;
  ASSERT_TRUE(Kvpf::GetPrinterDataDword(printer_, u"DriverSettings\\Capabilities\\DC_COLLATE_LOCALMACHINE",
                                        u"Result", &answer));
  EXPECT_EQ(answer, c.answer);

  Kvpf::CDXDSingleton loader;
  model_test::PrivatePart part;
  std::vector<BYTE> pub = pal::printcore::CoreDevmode(core_->unknown);
  auto* dm = reinterpret_cast<DEVMODEW*>(pub.data());
  dm->dmCollate = DMCOLLATE_TRUE;
  dm->dmFields |= DM_COLLATE;
  auto manager = model_test::MakeManager(*core_, printer_, loader, dm, &part);
  EXPECT_TRUE(Kvpf::CModifyDevmode(manager.get()).SyncCollateFlag(core_->ps, printer_));
  EXPECT_EQ((dm->dmFields & DM_COLLATE) != 0, c.keeps_collate);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalMachineCollate,
                         ::testing::Values(CollateCase{"WithTheHardDisk", {}, 1, true},
                                           CollateCase{"WithTheRamDisk", {kNoHardDisk, kRamDisk}, 1, true},
                                           CollateCase{"WithoutDisks", {kNoHardDisk}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });


// A refresh of the kept answers, as the sheets and the device's events run
// it: the PostScript core answers the bins, extents, resolutions and colour
// itself, so those are never kept for it; the change flags are turned off
// only when the caller asks.
struct RefreshCase {
  const char* name;
  CoreKind kind;
  bool reset_flags;
};
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class AnswerRefresh : public ServicesTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(AnswerRefresh, KeepsThePluginsAnswersAndResetsTheFlagsWhenAsked) {
  const RefreshCase& c = GetParam();
  const bool uni = c.kind == CoreKind::Unidrv;
  ASSERT_NE(InstallThroughCore(c.kind), nullptr);
  struct Answer {
    const char16_t* key;
    bool unidrv_only;
  };
  const Answer answers[] = {
      {u"DC_PAPERS_LONGTIME", false},         {u"DC_DUPLEX_LONGTIME", false},
      {u"DC_STAPLE_LONGTIME", false},         {u"DC_BINS_LONGTIME", true},
      {u"DC_MAXEXTENT_LONGTIME", true},       {u"DC_ENUMRESOLUTIONS_LONGTIME", true},
      {u"DC_COLORDEVICE_LONGTIME", true},
  };
  const std::u16string base = u"DriverSettings\\Capabilities\\";
  for (const Answer& a : answers) Kvpf::DeletePrinterDataValue(printer_, base + a.key, u"Result");

  Kvpf::CDXDSingleton loader;
  model_test::PrivatePart part;
  std::vector<BYTE> pub = pal::printcore::CoreDevmode(core_->unknown);
  auto manager = model_test::MakeManager(*core_, printer_, loader, reinterpret_cast<DEVMODEW*>(pub.data()), &part);
  const char* const flags[] = {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged", "CapsPapersChanged"};
  for (const char* flag : flags) ASSERT_EQ(manager->SetValue(flag, "On"), S_OK) << flag;

  Kvpf::CDevCaps_Handler handler(manager.get(), !uni, printer_, false);
  handler.RefreshList(Kvpf::kDeviceRefreshList, static_cast<DWORD>(std::size(Kvpf::kDeviceRefreshList)),
                      Kvpf::kStorePrinter, c.reset_flags);
  for (const Answer& a : answers) {
    SCOPED_TRACE(pal::ToUtf8(a.key));
    DWORD result = 0;
    EXPECT_EQ(Kvpf::GetPrinterDataDword(printer_, base + a.key, u"Result", &result), uni || !a.unidrv_only);
  }
  for (const char* flag : flags) {
    PCSTR value = nullptr;
    ASSERT_EQ(manager->GetCurrentOption(flag, &value), S_OK) << flag;
    EXPECT_STREQ(value, c.reset_flags ? "Off" : "On") << flag;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerRefresh,
                         ::testing::Values(RefreshCase{"UnidrvResetting", CoreKind::Unidrv, true},
                                           RefreshCase{"UnidrvKeepingTheFlags", CoreKind::Unidrv, false},
                                           RefreshCase{"PostScriptResetting", CoreKind::PostScript, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
