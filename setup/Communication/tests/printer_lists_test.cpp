// The printer lists the engine plans before anything is installed: driver
// names matched to the model, logical printers and their names, and the
// physical list per source, against the layer's print spooler and the
// sample driver INI with a driver of every kind.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "printers/PrinterNames.h"
#include "support.h"

namespace setupengine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char16_t* kKindsIni = u"C:\\Media\\printer-kinds.ini";

void AddPrinter(const std::u16string& name, const std::u16string& port, const std::u16string& driver,
                const std::u16string& share = u"", DWORD attributes = 0) {
  std::u16string n = name, p = port, d = driver, s = share;
  PRINTER_INFO_2W info{};
  info.pPrinterName = n.data();
  info.pPortName = p.data();
  info.pDriverName = d.data();
  info.pShareName = s.empty() ? nullptr : s.data();
  info.Attributes = attributes;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(h, nullptr) << GetLastError();
  ClosePrinter(h);
}

std::u16string Name(const WCHAR* field) { return field; }

class PrinterListsTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "ini" / "printer-kinds.ini",
                               Media() / "printer-kinds.ini");
    LoadSpoolerFixture();
    for (const char16_t* driver : {u"Orbel Lumeno 4100 PCL6", u"Orbel Lumeno 4100 V4", u"Orbel Lumeno 4200 PS Mono"})
      AddPrinterDriver(driver);
    ASSERT_EQ(printer_.LoadModelData(kKindsIni, u"Orbel "), 1);
    BuildModuleLogInfo(EngineIni());
  }
  void TearDown() override {
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }

  CPrinter printer_;
};

// ---------------------------------------------------------------------------
// Driver-name matching

TEST_F(PrinterListsTest, CompareDriverNameOneModel) {
  struct Case {
    const char* what;
    const char16_t* model;
    const char16_t* driver;
    const char16_t* port;
    DWORD kind;
    std::vector<std::u16string> targetPorts;
    INT result;
    DWORD copied;  // 0x55: left as it was
  } cases[] = {
      {"PCL name in other case", u"Orbel Lumeno 4100", u"orbel LUMENO 4100 pcl6", u"LPT1:", kPdlPcl, {u"USB001"}, 1, 0x55},
      {"PS_MONO with PS_COLOR set", u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PS Mono", u"LPT1:", kPdlPs, {}, 1, 0x55},
      {"PS_MONO with PS_COLOR empty", u"Orbel Lumeno 4300", u"Orbel Lumeno 4300 PS Mono", u"LPT1:", kPdlPs, {}, 1, 0x55},
      {"both PS fields empty, no port", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"USB001", kPdlPs, {}, 0, 0x55},
      {"V4 by its own field", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 V4", u"LPT1:", kPdlV4, {}, 1, 0x55},
      {"two bits: no first stage", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"LPT1:", 0x3, {}, 0, 0x55},
      {"two bits on a target port", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"usb001", 0x3, {u"USB001"}, 1, 0x1},
      {"TIFF has no first stage", u"Orbel Lumeno 4300", u"Orbel Lumeno 4300 Plot", u"LPT1:", kPdlTiff, {}, 0, 0x55},
      {"another maker on a target port", u"Orbel Lumeno 4200", u"Generic / Text Only", u"USB001", kPdlPcl, {u"USB001"}, 1, 0},
      {"PS_MONO on a target port", u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PS Mono", u"USB001", kPdlFax,
       {u"LPT1:", u"USB001"}, 1, 0x2},
      {"FAX on a target port", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 Fax", u"USB001", kPdlPcl, {u"USB001"}, 1, 0x4},
      {"V4 on a target port", u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 V4", u"USB001", kPdlPcl, {u"USB001"}, 1, 0x10},
      {"not on a target port", u"Orbel Lumeno 4200", u"Generic / Text Only", u"LPT1:", kPdlPcl, {u"USB001"}, 0, 0x55},
      {"model not in the data", u"LUMENO9999", u"Orbel Lumeno 4100 PCL6", u"USB001", kPdlPcl, {u"USB001"}, 0, 0x55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer_.m_vecPortName = c.targetPorts;
    printer_.m_dwDriverCopied = 0x55;
    EXPECT_EQ(printer_.CompareDriverName(c.model, c.driver, c.port, c.kind), c.result);
    EXPECT_EQ(printer_.m_dwDriverCopied, c.copied);
  }
}

TEST_F(PrinterListsTest, CompareDriverNameLogsBothStages) {
  printer_.m_vecPortName = {u"USB001"};
  EXPECT_EQ(printer_.CompareDriverName(u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PS Mono", u"USB001", kPdlPs), 1);
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("CPrinter::CompareDriverName start\r\n"));
  EXPECT_THAT(log, HasSubstr("Start compare with case dwDriverType==PS_COLOR\r\n"));
  EXPECT_THAT(log, HasSubstr("INI PSColor Driver name is: Orbel Lumeno 4200 PS\r\n"));
  EXPECT_THAT(log, HasSubstr("INI PSMono Driver name is: Orbel Lumeno 4200 PS Mono\r\n"));
  EXPECT_THAT(log, HasSubstr("PC Driver name is: Orbel Lumeno 4200 PS Mono\r\n"));
  EXPECT_THAT(log, HasSubstr("Compare return value: TRUE\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("CPrinter::CompareDriverName end")));

  std::filesystem::remove(LogFile());
  EXPECT_EQ(printer_.CompareDriverName(u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PS Mono", u"USB001", kPdlFax), 1);
  log = ReadLog();
  for (const char* line : {"Compare return value: FALSE\r\n", "m_vecPortName 1\r\n", "sPortName: USB001\r\n",
                           "sPrinterName Orbel Lumeno 4200 PS Mono\r\n", "PS_COLOR\r\n"})
    EXPECT_THAT(log, HasSubstr(line));
  EXPECT_THAT(log, Not(HasSubstr("CPrinter::CompareDriverName end")));

  std::filesystem::remove(LogFile());
  EXPECT_EQ(printer_.CompareDriverName(u"Orbel Lumeno 4200", u"Generic / Text Only", u"LPT1:", 0x3), 0);
  log = ReadLog();
  EXPECT_THAT(log, Not(HasSubstr("Compare return value")));
  EXPECT_THAT(log, HasSubstr("CPrinter::CompareDriverName end\r\n"));
}

TEST_F(PrinterListsTest, CompareDriverNameAllModels) {
  printer_.m_vecPortName = {u"USB001"};
  printer_.m_dwDriverCopied = 0x55;
  // Each model's first stage, in map order.
  EXPECT_EQ(printer_.CompareDriverName(u"Orbel Lumeno 4300 PS Mono", u"LPT1:", kPdlPs), 1);
  EXPECT_EQ(printer_.m_dwDriverCopied, 0x55u);
  // The first model (Orbel Lumeno 4100) answers for a printer on a target port even
  // when a later model has its driver.
  EXPECT_EQ(printer_.CompareDriverName(u"Orbel Lumeno 4200 PS Mono", u"USB001", kPdlPcl), 1);
  EXPECT_EQ(printer_.m_dwDriverCopied, 0u);
  EXPECT_EQ(printer_.CompareDriverName(u"Generic / Text Only", u"LPT1:", kPdlPcl), 0);
  EXPECT_THAT(ReadLog(), HasSubstr("CPrinter::CompareDriverName end\r\n"));

  CPrinter empty;
  EXPECT_EQ(empty.CompareDriverName(u"Orbel Lumeno 4100 PCL6", u"USB001", kPdlPcl), 0);
}

TEST_F(PrinterListsTest, HasDriverOfKind) {
  const std::pair<DWORD, INT> cases[] = {
      {kPdlPcl, 1},   {kPdlPs, 1},    {kPdlFax, 1},  {kPdlV4, 1},    {kPdlTiff, 1}, {kPdlHb, 0},
      {kPdlOloren, 0}, {kPdlPsJ2, 0}, {kPdlScan, 0}, {kPdlPcl | kPdlPs, 0},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(printer_.HasDriverOfKind(kind), expected) << kind;
  CPrinter empty;
  EXPECT_EQ(empty.HasDriverOfKind(kPdlPcl), 0);
}

// ---------------------------------------------------------------------------
// Names

TEST(PrinterNamesTest, NameMarks) {
  struct Case {
    const char16_t* text;
    const char16_t* argument;
    const char16_t* expected;
  } cases[] = {
      {u"Lumeno 4100 (%d)", u"7", u"Lumeno 4100 (7)"},
      {u"Lumeno 4200 100% Copy %d", u"0", u"Lumeno 4200 100% Copy 0"},
      {u"Orbel Lumeno 4200 (%s)", u"294200", u"Orbel Lumeno 4200 (294200)"},
      {u"%s then %d", u"1", u"1 then %d"},      // one mark only
      {u"Rate %n %x %", u"1", u"Rate %n %x %"},  // no mark: every % is text
      {u"Lumeno 4300 Copy", u"1", u"Lumeno 4300 Copy"},
      {u"", u"1", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(FillNameMark(c.text, c.argument), c.expected) << pal::ToUtf8(c.text);
}

TEST(PrinterNamesTest, ShareNames) {
  EXPECT_EQ(MakeShareName(u"A\\B,C/D"), u"ABCD");
  EXPECT_EQ(MakeShareName(std::u16string(80, u'x')), std::u16string(70, u'x'));
  EXPECT_EQ(MakeShareName(u"/" + std::u16string(70, u'y') + u"z"), std::u16string(70, u'y'));
}

TEST(PrinterNamesTest, DefaultPrinterRule) {
  struct Case {
    DWORD kind;
    DWORD requested;
    INT defaultValue;
    INT expected;
  } cases[] = {
      {kPdlPcl, kPdlPcl | kPdlPs, 1, 1},  {kPdlPs, kPdlPcl | kPdlPs, 1, 0},   {kPdlPs, kPdlPs, 1, 1},
      {kPdlPcl, kPdlHb | kPdlPcl, 1, 0},  {kPdlHb, kPdlHb | kPdlPcl, 1, 1},   {kPdlFax, kPdlFax, 1, 1},
      {kPdlFax, kPdlFax | kPdlTiff, 1, 0}, {kPdlV4, kPdlV4 | kPdlFax, 1, 1},  {kPdlV4, kPdlV4 | kPdlPsH3, 1, 0},
      {kPdlOloren, kPdlPcl, 1, 1},        {kPdlOloren, kPdlTiff, 1, 0},       {kPdlPsJ2, kPdlPsH2, 1, 1},
      {kPdlPsH2, kPdlPsJ2, 1, 0},         {kPdlPsH3, kPdlPsH2, 1, 0},         {kPdlTiff, kPdlPcl, 1, 1},
      {kPdlTiff, kPdlOstrel, 1, 0},       {kPdlOstrel, kPdlPcl, 0, 0},        {kPdlScan, 0xFFFF, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDefaultPdl(c.defaultValue, c.kind, c.requested), c.expected) << c.kind << " " << c.requested;
}

TEST_F(PrinterListsTest, UniquePrinterNames) {
  AddPrinter(u"Office PS", u"LPT1:", u"Generic / Text Only");
  AddPrinter(u"Office PS (1)", u"LPT1:", u"Generic / Text Only");
  AddPrinter(u"Front Desk", u"LPT1:", u"Generic / Text Only", u"Shared Fax", PRINTER_ATTRIBUTE_SHARED);
  AddPrinter(u"Office PS (USB 1)", u"LPT1:", u"Generic / Text Only");
  struct Case {
    const char16_t* base;
    const char16_t* extra;
    const char16_t* own;
    INT numbering;
    DWORD kind;
    INT result;
    const char16_t* out;
  } cases[] = {
      {u"", u"", u"", 1, kPdlPs, 0, u"(untouched)"},
      {u"Warehouse", u"", u"", 1, kPdlPcl, 0, u"Warehouse"},
      {u"office ps", u"", u"", 0, kPdlPs, 1, u"(untouched)"},
      {u"Office PS", u"", u"", 1, kPdlPs, 1, u"Office PS (2)"},
      {u"office ps", u"", u"", 1, kPdlPs, 1, u"office ps PS (1)"},  // the suffix is removed as written
      {u"Office PS", u"USB", u"", 1, kPdlPs, 1, u"Office PS (USB 2)"},
      {u"Shared FAX", u"", u"", 1, kPdlFax, 1, u"Shared FAX (1)"},  // a share name counts
      {u"Front Desk", u"", u"front desk", 1, kPdlPcl, 0, u"Front Desk"},
      {u"Office PS", u"", u"Office PS (1)", 1, kPdlPs, 1, u"Office PS (1)"},  // own name: given, never empty
      {u"Office PS", u"", u"Office PS", 0, kPdlPs, 0, u"Office PS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.base) + " / " + pal::ToUtf8(c.own));
    std::u16string out = u"(untouched)";
    EXPECT_EQ(MakeUniquePrinterName(c.base, out, c.extra, c.own, c.numbering, c.kind), c.result);
    EXPECT_EQ(out, c.out);
  }
}

// The numbering over thousands of names (the spooler is left out: filling it
// with 5,000 printers takes minutes).
TEST(PrinterNamesTest, NumberingUpTo4999) {
  PrinterNameSet inUse;
  inUse.Add(u"Office PS");
  for (int n = 1; n <= 4998; ++n) inUse.Add((u"office ps (" + pal::ToUtf16(std::to_string(n)) + u")").c_str());
  std::u16string out;
  EXPECT_EQ(FindFreePrinterName(inUse, u"Office PS", out, u"", u"", 1, kPdlPs), 1);
  EXPECT_EQ(out, u"Office PS (4999)");
  // The last number is given without being tried.
  inUse.Add(u"Office PS (4999)");
  EXPECT_EQ(FindFreePrinterName(inUse, u"Office PS", out, u"", u"", 1, kPdlPs), 1);
  EXPECT_EQ(out, u"Office PS (4999)");
  // One free number below stops there.
  PrinterNameSet gap;
  for (const char16_t* name : {u"Lab FAX", u"Lab FAX (1)", u"Lab FAX (3)"}) gap.Add(name);
  EXPECT_EQ(FindFreePrinterName(gap, u"Lab FAX", out, u"", u"", 1, kPdlFax), 1);
  EXPECT_EQ(out, u"Lab FAX (2)");
}

TEST_F(PrinterListsTest, LogicalNamesPerKind) {
  const std::u16string base = u"0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ";
  ASSERT_EQ(base.size(), 80u);
  struct Case {
    DWORD kind;
    const char16_t* model;
    std::u16string printer;
    std::u16string share;
  } cases[] = {
      {kPdlPcl, u"Orbel Lumeno 4200", base, base.substr(0, 70)},
      {kPdlPs, u"Orbel Lumeno 4200", base.substr(0, 60) + u" PS", base.substr(0, 70) + u" PS"},
      {kPdlFax, u"Orbel Lumeno 4200", base.substr(0, 60) + u" FAX", base.substr(0, 70) + u" FAX"},
      {kPdlV4, u"Orbel Lumeno 4100", base.substr(0, 60) + u" V4", base.substr(0, 70) + u" V4"},
      {kPdlTiff, u"Orbel Lumeno 4300", base.substr(0, 60), base.substr(0, 12) + u"Plot"},
      {kPdlPsH3, u"Orbel Lumeno 4300", base.substr(0, 60) + u" PS H3", base.substr(0, 70) + u" PS H3"},
      {kPdlPs, u"LUMENO9999", base, base},  // model not in the data
      {kPdlTiff, u"", base, base},
  };
  PrinterInstallRecord physical{};
  std::copy(base.begin(), base.end(), physical.deviceName);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + pal::ToUtf8(c.model));
    std::u16string model = c.model;
    std::fill(std::begin(physical.modelName), std::end(physical.modelName), 0);
    std::copy(model.begin(), model.end(), physical.modelName);
    CreatedPrinterRecord logical;
    printer_.MakeLogicalData(c.kind, logical, 3, kPdlPcl | kPdlTiff, physical, 0);
    EXPECT_EQ(Name(logical.printerName), c.printer);
    EXPECT_EQ(Name(logical.shareName), c.share);
    EXPECT_EQ(logical.installIndex, 3u);
    EXPECT_EQ(logical.include, (c.kind & (kPdlPcl | kPdlTiff)) ? 1u : 0u);
    EXPECT_EQ(logical.shared, 0u);
    EXPECT_EQ(logical.faxSettingMode, 1u);  // the create flag
    EXPECT_EQ(logical.resultWord, 0u);
    // Keep-name gives the base name whole.
    printer_.MakeLogicalData(c.kind, logical, 3, kPdlPcl, physical, 1);
    EXPECT_EQ(Name(logical.printerName), base);
    EXPECT_EQ(logical.existing, 1u);
  }
}

// ---------------------------------------------------------------------------
// The logical list

PrinterInstallRecord Physical(const std::u16string& name, const std::u16string& model, DWORD selected,
                              DWORD existing = 0) {
  PrinterInstallRecord r{};
  std::copy(name.begin(), name.end(), r.deviceName);
  std::copy(model.begin(), model.end(), r.modelName);
  r.selected = selected;
  r.existingPrinter = existing;
  return r;
}

struct LogicalRow {
  DWORD kind;
  std::u16string name;
  std::u16string share;
  DWORD index;
  DWORD selected;
  DWORD isDefault;
  DWORD keepName;
};

std::vector<LogicalRow> Rows(const std::vector<CreatedPrinterRecord>& list) {
  std::vector<LogicalRow> rows;
  for (const auto& r : list)
    rows.push_back({r.kind, r.printerName, r.shareName, r.installIndex, r.include, r.setDefault, r.existing});
  return rows;
}

MATCHER_P(Row, expected, "") {
  return arg.kind == expected.kind && arg.name == expected.name && arg.share == expected.share &&
         arg.index == expected.index && arg.selected == expected.selected && arg.isDefault == expected.isDefault &&
         arg.keepName == expected.keepName;
}

TEST_F(PrinterListsTest, LogicalListOfNewAndExistingDevices) {
  printer_.m_vecPhysicalList = {Physical(u"Lab", u"Orbel Lumeno 4200", 1), Physical(u"Skipped", u"Orbel Lumeno 4200", 0),
                                Physical(u"Old Lab", u"Orbel Lumeno 4200", 0, 1)};
  CreatedPrinterRecord existing{};
  std::u16string oldName = u"Old Lab";
  std::copy(oldName.begin(), oldName.end(), existing.printerName);
  existing.installIndex = 2;
  printer_.m_vecExistingList = {existing};
  printer_.m_dwDriverCopied = kPdlPs;

  ASSERT_EQ(printer_.CreateLogicalListEx(kPdlPcl | kPdlPs), 10);
  // The kinds the model data has: PCL, PS, FAX, PCL_V4, TIFF.
  const LogicalRow expected[] = {
      {kPdlPcl, u"Lab", u"Lab", 0, 1, 1, 0},          {kPdlPs, u"Lab PS", u"Lab PS", 0, 1, 0, 0},
      {kPdlFax, u"Lab FAX", u"Lab FAX", 0, 0, 0, 0},  {kPdlV4, u"Lab V4", u"Lab V4", 0, 0, 0, 0},
      {kPdlTiff, u"Lab", u"LabPlot", 0, 0, 1, 0},     {kPdlPcl, u"Old Lab", u"Old Lab", 2, 1, 1, 0},
      {kPdlPs, u"Old Lab", u"Old Lab", 2, 1, 0, 1},   {kPdlFax, u"Old Lab", u"Old Lab", 2, 0, 0, 0},
      {kPdlV4, u"Old Lab", u"Old Lab", 2, 0, 0, 0},   {kPdlTiff, u"Old Lab", u"Old Lab", 2, 0, 1, 0},
  };
  const auto rows = Rows(printer_.m_vecLogicalList);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_THAT(rows[i], Row(expected[i])) << i;
  EXPECT_THAT(ReadLog(), HasSubstr("m_vecPhysicalList size: 3\r\n"));

  // Requested PS alone makes the PostScript printer the default.
  printer_.CreateLogicalListEx(kPdlPs);
  EXPECT_EQ(printer_.m_vecLogicalList[1].setDefault, 1u);
  EXPECT_EQ(printer_.m_vecLogicalList[0].include, 0u);

  CreatedPrinterRecord replacement = printer_.m_vecLogicalList[0];
  replacement.setDefault = 0;
  EXPECT_EQ(printer_.ReplaceLogicalData(0, replacement), 1);
  EXPECT_EQ(printer_.m_vecLogicalList[0].setDefault, 0u);
  EXPECT_EQ(printer_.ReplaceLogicalData(10, replacement), 0);
  EXPECT_EQ(printer_.ReplaceLogicalData(-1, replacement), 0);
}

// ---------------------------------------------------------------------------
// The physical list

struct PhysicalRow {
  std::u16string name;
  std::u16string model;
  DWORD found;
  std::u16string port;
  DWORD portKind;
  std::u16string address;
  std::u16string host;
  std::u16string shortText;
  DWORD portExists;
  DWORD newPrinter;
  DWORD selected;
  DWORD existing;
};

void ExpectRecord(const PrinterInstallRecord& r, const PhysicalRow& e) {
  EXPECT_EQ(Name(r.deviceName), e.name);
  EXPECT_EQ(Name(r.modelName), e.model);
  EXPECT_EQ(r.foundFlags, e.found);
  EXPECT_EQ(Name(r.portName), e.port);
  EXPECT_EQ(r.portType, e.portKind);
  EXPECT_EQ(Name(r.ipAddress), e.address);
  EXPECT_EQ(Name(r.hostName), e.host);
  EXPECT_EQ(Name(r.macAddress), e.shortText);
  EXPECT_EQ(r.portExists, e.portExists);
  EXPECT_EQ(r.ignoreOptionTransfer, e.newPrinter);  // the new-printer flag
  EXPECT_EQ(r.selected, e.selected);
  EXPECT_EQ(r.existingPrinter, e.existing);
  EXPECT_EQ(r.portNameMode, 0u);
}

TEST_F(PrinterListsTest, HandAddedPrintersAreNamedFromTheIni) {
  AddPrinter(u"Lumeno 4100 (0)", u"LPT1:", u"Generic / Text Only");
  struct Case {
    const char16_t* model;
    const char16_t* port;
    const char16_t* address;
    INT portKind;
    INT newPrinter;
    PhysicalRow expected;
  } cases[] = {
      {u"Orbel Lumeno 4100", u"USB001", u"10.1", kPortUsb, 1,
       {u"Lumeno 4100 (1)", u"Orbel Lumeno 4100", 1, u"USB001", 4, u"10.0.0.1", u"", u"-00001", 0, 1, 1, 0}},
      {u"Orbel Lumeno 4200", u"LPT2:", u"printer.example", kPortLpt, 0,
       {u"Lumeno 4200 100% Copy 2", u"Orbel Lumeno 4200", 1, u"LPT2:", 3, u"", u"printer.example", u"-00002", 1, 0, 1, 1}},
      {u"LUMENO9999", u"USB002", u"0.0.0.0", kPortUsb, 1,
       {u"", u"LUMENO9999", 1, u"USB002", 4, u"", u"0.0.0.0", u"-00003", 0, 1, 1, 0}},
      {u"Orbel Lumeno 4300", u"USB003", u"", kPortUsb, 1,
       {u"Lumeno 4300 Copy", u"Orbel Lumeno 4300", 1, u"USB003", 4, u"", u"", u"-00004", 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.model));
    EXPECT_EQ(printer_.CreatePhysicalList(c.model, c.port, c.address, c.portKind, c.newPrinter), 1);
    ASSERT_FALSE(printer_.m_vecPhysicalList.empty());
    ExpectRecord(printer_.m_vecPhysicalList.back(), c.expected);
    ExpectRecord(printer_.m_vecAddedList.back(), c.expected);
  }
  // The device added as an existing printer is planned under its model key.
  ASSERT_EQ(printer_.m_vecExistingList.size(), 1u);
  const CreatedPrinterRecord& existing = printer_.m_vecExistingList[0];
  EXPECT_EQ(Name(existing.printerName), u"Orbel Lumeno 4200");
  EXPECT_EQ(existing.kind, kPdlPcl);
  EXPECT_EQ(existing.include, 1u);
  EXPECT_EQ(existing.faxSettingMode, 1u);  // the create flag
  EXPECT_EQ(existing.existing, 0u);        // keep-name
  EXPECT_EQ(existing.installIndex, 0u);

  // A fixed name that is taken leaves no candidate: no record.
  AddPrinter(u"Lumeno 4300 Copy", u"LPT1:", u"Generic / Text Only");
  EXPECT_EQ(printer_.CreatePhysicalList(u"Orbel Lumeno 4300", u"USB004", u"", kPortUsb, 1), 0);
  EXPECT_EQ(printer_.m_vecPhysicalList.size(), 4u);
  EXPECT_THAT(ReadLog(), HasSubstr("Error: No free printer name for Lumeno 4300 Copy\r\n"));

  // A new list keeps the hand-added devices for source 0x04.
  EXPECT_EQ(printer_.CreatePhysicalList(0x80, kKindsIni, kPdlPcl), 0);
  EXPECT_EQ(printer_.CreatePhysicalList(0x84, kKindsIni, kPdlPcl), 4);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[3].macAddress), u"-00004");
}

INT AnswerLinkLocal(const char* address, const char* community) {
  return std::string(address).starts_with("169.254.") && std::string(community) == "public" ? 32 : 1;
}

TEST_F(PrinterListsTest, NetworkPrintersFromTheSearch) {
  printer_.osCode = 20;
  printer_.ipQueryGetIpInfo = AnswerLinkLocal;
  printer_.networkSearch = false;
  printer_.networkFound = {
      {u"192.168.0.42", u"0050C2294200", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5", 0x3, 1, u"public", 0},
      {u"fe80::250:c2ff:fe29:4200", u"0050C2294200", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5", 0x3, 2, u"public", 0},
      {u"169.254.10.20", u"0050C2294100", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2", 0x1, 1, u"lab", 2},
      {u"192.168.0.7", u"0050C2294300", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", 0x1, 1, u"public", 0},
      {u"192.168.0.50", u"", u"1.3.6.1.4.1.9999.1", 0x1, 1, u"public", 0},
  };
  ASSERT_EQ(printer_.CreatePhysicalList(0x91, kKindsIni, kPdlPcl), 5);
  const PhysicalRow expected[] = {
      {u"Orbel Lumeno 4200 (294200)-IPv4", u"Orbel Lumeno 4200", 3, u"192.168.0.42", 1, u"192.168.0.42", u"",
       u"0050C2294200", 0, 0, 1, 0},
      {u"Orbel Lumeno 4200 (294200)-IPv6", u"Orbel Lumeno 4200", 3, u"fe80::250:c2ff:fe29:4200", 1,
       u"fe80::250:c2ff:fe29:4200", u"", u"0050C2294200", 0, 0, 1, 0},
      {u"Lumeno 4100 294100-IPv4", u"Orbel Lumeno 4100", 1, u"NtwkPort01", 1, u"0.0.0.0", u"", u"0050C2294100", 0, 0, 1, 0},
      {u"Lumeno 4300 294300%%-IPv4", u"Orbel Lumeno 4300", 1, u"192.168.0.7", 1, u"192.168.0.7", u"", u"0050C2294300", 1, 0, 1,
       0},
      {u"-IPv4", u"", 1, u"192.168.0.50", 1, u"192.168.0.50", u"", u"", 0, 0, 1, 0},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ExpectRecord(printer_.m_vecPhysicalList[i], expected[i]);
  }
  const PrinterInstallRecord& linkLocal = printer_.m_vecPhysicalList[2];
  const auto* bytes = reinterpret_cast<const uint8_t*>(&linkLocal.linkLocalAddress);
  EXPECT_THAT(std::vector<uint8_t>(bytes, bytes + 4), ElementsAre(169, 254, 10, 20));
  EXPECT_EQ(Name(linkLocal.community), u"lab");
  EXPECT_EQ(linkLocal.snmpMode, 2u);
  EXPECT_EQ(printer_.m_vecPhysicalList[0].linkLocalAddress, 0u);

  // Without the network port flag the port is the address; without ipquery a
  // link-local device keeps its address.
  printer_.ipQueryGetIpInfo = nullptr;
  ASSERT_EQ(printer_.CreatePhysicalList(0x81, kKindsIni, kPdlPcl), 5);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[2].portName), u"169.254.10.20");
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[2].ipAddress), u"169.254.10.20");
  EXPECT_EQ(printer_.m_vecPhysicalList[2].linkLocalAddress, 0u);
  EXPECT_EQ(printer_.m_vecPhysicalList[3].portExists, 0u);

  std::u16string address = u"stale";
  EXPECT_EQ(printer_.GetSingleNetworkAddress(address), 0);
  EXPECT_EQ(address, u"");
  for (size_t i = 1; i < 5; ++i) printer_.m_vecPhysicalList[i].selected = 0;
  EXPECT_EQ(printer_.GetSingleNetworkAddress(address), 1);
  EXPECT_EQ(address, u"192.168.0.42");

  PrinterInstallRecord record;
  EXPECT_EQ(printer_.GetPhysicalData(4, record), 1);
  EXPECT_EQ(Name(record.deviceName), u"-IPv4");
  EXPECT_EQ(printer_.GetPhysicalData(5, record), 0);
  EXPECT_EQ(printer_.ReplacePhysicalData(0, record), 1);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[0].deviceName), u"-IPv4");
  EXPECT_EQ(printer_.ReplacePhysicalData(-1, record), 0);
}

// The printer object binds the media's address library when it is made: a
// link-local device that the library answers gets the address 0.0.0.0 and
// its own port; without the library its address stays.
TEST_F(PrinterListsTest, AddressLibraryOfTheMediaIsBoundAtConstruction) {
  const FoundNetworkPrinter linkLocal{u"169.254.10.20", u"0050C2294100", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2",
                                      0x1, 1, u"public", 0};
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "library installed" : "no library");
    if (installed) InstallProgram(SETUPENGINE_TEST_IPQUERY, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\ipquery.dll");
    CPrinter printer;
    EXPECT_EQ(printer.ipQueryGetIpInfo != nullptr, installed);
    ASSERT_EQ(printer.LoadModelData(kKindsIni, u"Orbel "), 1);
    printer.osCode = 20;
    printer.networkSearch = false;
    printer.networkFound = {linkLocal};
    ASSERT_EQ(printer.CreatePhysicalList(0x91, kKindsIni, kPdlPcl), 1);
    EXPECT_EQ(Name(printer.m_vecPhysicalList[0].ipAddress), installed ? u"0.0.0.0" : u"169.254.10.20");
    EXPECT_EQ(printer.m_vecPhysicalList[0].linkLocalAddress != 0, installed);
  }
}

TEST_F(PrinterListsTest, ExistingPrinterObjectsOnTheTargetPorts) {
  AddPrinter(u"Lab Lumeno", u"USB002", u"Orbel Lumeno 4200 PS Mono", u"LabShare", PRINTER_ATTRIBUTE_SHARED);
  AddPrinter(u"Lab Lumeno Copy", u"USB002", u"Orbel Lumeno 4200 PCL6");
  AddPrinter(u"A Network Lumeno", u"IP_192.168.0.5", u"Orbel Lumeno 4200 PS Mono");
  printer_.m_vecPortName = {u"IP_192.168.0.5", u"USB002"};
  printer_.m_mapPortAddress[u"USB002"] = u"192.168.0.77";
  printer_.osCode = 20;
  printer_.m_vecPhysicalList = {Physical(u"Earlier", u"Orbel Lumeno 4200", 1, 1), Physical(u"New", u"Orbel Lumeno 4200", 1)};

  // The first printer on a target port whose port kind may be taken.
  const INT count = printer_.EnumLocalPrinter();
  std::u16string first;
  for (INT i = 0; i < count && first.empty(); ++i)
    if (std::u16string(printer_.LocalPrinters()[i].pPortName) == u"USB002") first = printer_.LocalPrinters()[i].pPrinterName;

  ASSERT_EQ(printer_.CreatePhysicalList(0x02, kKindsIni, kPdlPs), 1);
  ASSERT_EQ(printer_.m_vecPhysicalList.size(), 2u);  // the earlier existing record is gone
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[0].deviceName), u"New");
  ExpectRecord(printer_.m_vecPhysicalList[1],
               {first, u"", 0, u"USB002", 4, u"192.168.0.77", u"", u"", 1, 0, 1, 1});
  const CreatedPrinterRecord& existing = printer_.m_vecExistingList[0];
  EXPECT_EQ(Name(existing.printerName), first);
  EXPECT_EQ(existing.shared, first == u"Lab Lumeno" ? 1u : 0u);
  EXPECT_EQ(Name(existing.shareName), first == u"Lab Lumeno" ? first : u"");
  EXPECT_EQ(existing.kind, kPdlPcl);
  EXPECT_EQ(existing.existing, 1u);  // keep-name
  EXPECT_EQ(existing.include, 1u);
  EXPECT_EQ(existing.installIndex, 1u);
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("Start Do Wait\r\n"));
  // Matched on a target port, then refused by its port kind.
  EXPECT_THAT(log, HasSubstr("PnP Printer name is: A Network Lumeno\r\n"));
  EXPECT_NE(first, u"A Network Lumeno");
  EXPECT_THAT(log, HasSubstr("End\r\n"));

  // Before Windows 2000 nothing is shared.
  printer_.osCode = 2;
  ASSERT_EQ(printer_.CreatePhysicalList(0x02, kKindsIni, kPdlPs), 1);
  EXPECT_EQ(printer_.m_vecExistingList[0].shared, 0u);
  // No printer on a target port.
  printer_.m_vecPortName = {u"USB009"};
  EXPECT_EQ(printer_.CreatePhysicalList(0x02, kKindsIni, kPdlPs), 0);
  EXPECT_EQ(printer_.m_vecPhysicalList.size(), 1u);
}

// A V4 printer object is waited for until its name stays; the wait ends when
// a later pass finds another first printer.
struct RenamingSpooler {
  int passes = 0;
  int renameAt = 0;
  static void OnEnum(void* context) {
    auto* self = static_cast<RenamingSpooler*>(context);
    if (++self->passes != self->renameAt) return;
    std::u16string name = u"V4 Lab";
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    ASSERT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
    AddPrinter(u"V4 Lab (renamed)", u"USB003", u"Orbel Lumeno 4100 V4");
  }
};

TEST_F(PrinterListsTest, ExistingV4PrinterIsWaitedFor) {
  AddPrinter(u"V4 Lab", u"USB003", u"Orbel Lumeno 4100 V4");
  printer_.m_vecPortName = {u"USB003"};
  printer_.existingPassWaitMs = 1;
  struct Case {
    DWORD flags;
    int renameAt;
    int passes;
    const char16_t* name;
  } cases[] = {
      {0x02, 0, 1, u"V4 Lab"},               // no USB ports: no wait
      {0x42, 0, 4, u"V4 Lab"},               // four passes with the same name
      {0x42, 3, 2, u"V4 Lab (renamed)"},     // another name in the second pass ends the wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    printer_.m_dwDriverCopied = 0;
    RenamingSpooler spooler{0, c.renameAt};
    pal::testing::SetEnumPrintersHook(&RenamingSpooler::OnEnum, &spooler);
    const INT result = printer_.EnumPrinterObject(kPdlPcl, c.flags);
    pal::testing::SetEnumPrintersHook(nullptr, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(printer_.m_dwDriverCopied, kPdlV4);
    // EnumLocalPrinter asks the spooler twice per pass.
    EXPECT_EQ(spooler.passes, 2 * c.passes);
    EXPECT_EQ(Name(printer_.m_vecExistingList[0].printerName), c.name);
  }
}

}  // namespace
}  // namespace setupengine::test
