// Finding, loading and querying a printer's device description: the sample
// model installed with the sandbox's spooler, its compiled cache and stamp,
// the trust rule of the temporary folder, and the keyword queries.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "SampleDriver.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "pal/registry.h"
#include "sandbox.h"

namespace {

using namespace core_test;
using namespace Kvpf;

const std::u16string kCacheName = u"Orbel Lumeno 4200.dxdc";

std::u16string TempFolder() {
  WCHAR buf[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, buf);
  return std::u16string(buf, n);
}

std::string Value(CDeviceDescription_PlugIn* d, const DxdNodeHandle* parent, const char* keyword) {
  CDXDAccess access(d);
  std::string v;
  return access.GetNthValueText(parent, keyword, 0, v) ? v : "<none>";
}

DxdNodeHandle Feature(CDeviceDescription_PlugIn* d, const char* name) {
  DxdNodeHandle h;
  EXPECT_EQ(d->FindByValue(nullptr, &h, "*Feature:", name), S_OK) << name;
  return h;
}

class DescriptionLoader : public pal::test::SandboxTest {
 protected:
  SampleDriver driver_;
};

TEST_F(DescriptionLoader, ParsesTheSampleSourcesWithItsPreConfigurationAndWritesTheCache) {
  CDXDSingleton loader;
  CDeviceDescription_PlugIn* d = loader.GetDescription(driver_.printer());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(loader.LoadedFrom(), "sources");
  EXPECT_TRUE(std::filesystem::exists(LinuxPath(kDriverFolder + kCacheName)));
  EXPECT_EQ(d->GetDescriptionFolder(), kDriverFolder);

  struct Case {
    const char* feature;
    const char* keyword;
    std::string value;
  } cases[] = {
      {"PaperSize", "*DefaultOption:", "A4"},                 // a macro of the main source, in its include
      {"ModelName", "*rcNameID:", "RESDLL.StringRes.1000"},  // a macro of the main source
      {"Duplex", "*DefaultOption:", "DuplexLongEdge"},        // the configuration file's default
      {"OutputColor", "*DefaultOption:", "Color"},
      {"DuplexOption", "*DefaultOption:", "True"},  // enforced
      {"Duplex", "*DMOrder:", "0030"},              // the rest of the feature stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.keyword);
    const DxdNodeHandle f = Feature(d, c.feature);
    EXPECT_EQ(Value(d, &f, c.keyword), c.value);
  }
  DxdNodeHandle forced;
  ASSERT_EQ(d->FindByValue(nullptr, &forced, "*ForcedConstraintsArray:", "PreConfig_DuplexOption_enforced_True"), S_OK);
  CDXDAccess access(d);
  std::vector<std::string> rules;
  ASSERT_TRUE(access.ReadValues(&forced, "*Constraint:", rules));
  EXPECT_EQ(rules, (std::vector<std::string>{"LIST(DuplexOption.!True,SILENTCHANGE,DuplexOption.True)",
                                             "LIST(AllProp:OPEN,SILENTCHANGE,DuplexOption.True)",
                                             "LIST(Printing:START,SILENTCHANGE,DuplexOption.True)"}));
  // The fragment's temporary file is gone.
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(LinuxPath(TempFolder())))
    if (e.path().filename().string().rfind("DXD", 0) == 0) ++left;
  EXPECT_EQ(left, 0);
  EXPECT_EQ(GetUserRegistryRoot(driver_.printer(), &loader), u"Software\\Orbel\\Lumeno 4200");
}

TEST_F(DescriptionLoader, NextProcessReadsTheCacheUntilASourceChanges) {
  std::string first;
  {
    CDXDSingleton loader;
    first = DumpCompiled(static_cast<CDeviceDescription_PlugIn_bin*>(loader.GetDescription(driver_.printer()))->Compiled());
  }
  {
    CDXDSingleton loader;
    auto* d = static_cast<CDeviceDescription_PlugIn_bin*>(loader.GetDescription(driver_.printer()));
    EXPECT_EQ(loader.LoadedFrom(), "cache");
    EXPECT_EQ(DumpCompiled(d->Compiled()), first);
  }
  const auto later = [](const std::u16string& file) {
    const auto path = LinuxPath(kDriverFolder + file);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::minutes(5));
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"configuration file touched", [&] { later(u"Lumeno4200.cfg"); }},
      {"layout source touched", [&] { later(u"Lumeno4200UI.dxdt"); }},
      {"main source made read-only",
       [] { SetFileAttributesW((kDriverFolder + u"Lumeno4200.dxd").c_str(), FILE_ATTRIBUTE_READONLY); }},
      {"configuration file grown", [] { PutText(kDriverFolder + u"Lumeno4200.cfg", ReadText(kDriverFolder + u"Lumeno4200.cfg") + ";\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD before = CDXDSingleton().GetDescription(driver_.printer())->GetStamp();
    c.change();
    CDXDSingleton changed;
    EXPECT_NE(changed.GetDescription(driver_.printer())->GetStamp(), before);
    EXPECT_EQ(changed.LoadedFrom(), "sources");
    CDXDSingleton again;
    again.GetDescription(driver_.printer());
    EXPECT_EQ(again.LoadedFrom(), "cache");
  }
}

TEST_F(DescriptionLoader, DamagedCacheIsRebuiltFromTheSources) {
  { CDXDSingleton().GetDescription(driver_.printer()); }
  const auto cache = LinuxPath(kDriverFolder + kCacheName);
  for (std::uintmax_t size : {std::uintmax_t{44}, std::uintmax_t{300}}) {
    SCOPED_TRACE(size);
    std::filesystem::resize_file(cache, size);
    CDXDSingleton loader;
    loader.GetDescription(driver_.printer());
    EXPECT_EQ(loader.LoadedFrom(), "sources");
  }
}

TEST_F(DescriptionLoader, TemporaryFolderCacheIsTakenOnlyWhenThisUserWroteIt) {
  // A stale, read-only cache in the driver folder: the new one goes to the
  // temporary folder and is read from there.
  PutText(kDriverFolder + kCacheName, "stale");
  ASSERT_TRUE(SetFileAttributesW((kDriverFolder + kCacheName).c_str(), FILE_ATTRIBUTE_READONLY));
  { CDXDSingleton().GetDescription(driver_.printer()); }
  const std::u16string temp_cache = TempFolder() + kCacheName;
  ASSERT_TRUE(std::filesystem::exists(LinuxPath(temp_cache)));
  {
    CDXDSingleton loader;
    loader.GetDescription(driver_.printer());
    EXPECT_EQ(loader.LoadedFrom(), "temporary cache");
  }
  // Someone else's file in its place: same stamp and well-formed, but not
  // the bytes this user wrote.
  std::string bytes = ReadText(temp_cache);
  const auto at = bytes.find("Paper Size");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'T';
  PutText(temp_cache, bytes);
  CDXDSingleton loader;
  auto* d = loader.GetDescription(driver_.printer());
  EXPECT_EQ(loader.LoadedFrom(), "sources");
  const DxdNodeHandle f = Feature(d, "PaperSize");
  EXPECT_EQ(Value(d, &f, "*Name:"), "Paper Size");
}

TEST_F(DescriptionLoader, EachDriverKeepsItsOwnDescriptionAndPrintersOfOneDriverShareIt) {
  CDXDSingleton loader;
  CDeviceDescription_PlugIn* d = loader.GetDescription(driver_.printer());
  ASSERT_NE(d, nullptr);
  PutText(kStaging + u"other.dxd", "*RegSubKey: Other\n");
  HANDLE other = InstallDriver(u"Other Model", {u"other.dxd"}, u"Other");
  CDeviceDescription_PlugIn* o = loader.GetDescription(other);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o, d);
  EXPECT_EQ(loader.LoadedFrom(), "sources");
  // Asked again in any order, each printer keeps its own.
  EXPECT_EQ(loader.GetDescription(driver_.printer()), d);
  EXPECT_EQ(loader.GetDescription(other), o);
  EXPECT_EQ(GetUserRegistryRoot(other, &loader), u"Software\\Other");
  EXPECT_EQ(GetUserRegistryRoot(driver_.printer(), &loader), u"Software\\Orbel\\Lumeno 4200");

  // A second printer of the sample's driver is served the loaded
  // description, not a new load.
  std::u16string name = u"Lumeno Upstairs", port = u"FILE:", driver = kDriverName;
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE second = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(second, nullptr) << GetLastError();
  EXPECT_EQ(loader.GetDescription(second), d);
  ClosePrinter(second);
  ClosePrinter(other);
}

TEST_F(DescriptionLoader, ErrorsAreNotRememberedAndKeepOtherDriversApart) {
  PutText(kStaging + u"broken.dxd", "}\n");
  HANDLE broken = InstallDriver(u"Broken Model", {u"broken.dxd"}, u"Broken");
  CDXDSingleton loader;
  EXPECT_THROW(loader.GetDescription(broken), std::invalid_argument);
  EXPECT_THROW(loader.GetDescription(broken), std::invalid_argument);  // tried again, not remembered
  EXPECT_NE(loader.GetDescription(driver_.printer()), nullptr);
  EXPECT_THROW(loader.GetDescription(broken), std::invalid_argument);  // not given the sample's
  // Once loaded, a printer whose driver cannot be read is a failed answer
  // with the spooler's error, not an exception; before, it is a failed load.
  SetLastError(0);
  EXPECT_EQ(loader.GetDescription(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetUserRegistryRoot(nullptr, &loader), u"");
  EXPECT_THROW(CDXDSingleton().GetDescription(nullptr), std::invalid_argument);
  ClosePrinter(broken);
}

TEST_F(DescriptionLoader, APrinterKeepsItsDescriptionUntilItsDriverOrItsHandleChanges) {
  CDXDSingleton loader;
  HANDLE printer = driver_.printer();
  CDeviceDescription_PlugIn* sample = loader.GetDescription(printer);
  ASSERT_NE(sample, nullptr);
  PutText(kStaging + u"other.dxd", "*RegSubKey: Other\n");
  HANDLE other = InstallDriver(u"Other Model", {u"other.dxd"}, u"Other");
  CDeviceDescription_PlugIn* o = loader.GetDescription(other);
  ASSERT_NE(o, nullptr);

  // The sample's printer moved to the other driver: the next answer follows.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  std::u16string driver = u"Other Model";
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDriverName = driver.data();
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0)) << GetLastError();
  EXPECT_EQ(loader.GetDescription(printer), o);

  // A kept answer reads nothing: with the driver's registration gone behind
  // the spooler's back, the printers already asked about are still answered,
  // while a fresh handle, whose driver must be read, is not.
  const std::u16string kDrivers =
      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
  pal::RegKey drivers;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, kDrivers, KEY_ALL_ACCESS, drivers), ERROR_SUCCESS);
  ASSERT_EQ(drivers.DeleteTree(u"Other Model"), ERROR_SUCCESS);
  EXPECT_EQ(loader.GetDescription(printer), o);
  EXPECT_EQ(loader.GetDescription(other), o);
  HANDLE fresh = nullptr;
  std::u16string name = u"Other";
  ASSERT_TRUE(OpenPrinterW(name.data(), &fresh, nullptr));
  EXPECT_EQ(loader.GetDescription(fresh), nullptr);
  ClosePrinter(fresh);

  // A closed handle takes its kept answer with it: its value may come back
  // for another printer.
  ClosePrinter(other);
  EXPECT_EQ(loader.GetDescription(other), nullptr);
}

TEST_F(DescriptionLoader, SourcesComeInExtensionPassesAndRegistryRootHasAFallback) {
  PutText(kStaging + u"model.dxd", "*A: 1\n*RegSubKey: FromText\n");
  PutText(kStaging + u"common.dxdt", "*A: 3\n");
  CDxdTree seed(PutSource(u"seed.dxd", "*A: 2\n*RegSubKey: FromCompiled\n"));
  CDxdBinary compiled;
  compiled.Build(seed);
  std::string bytes(reinterpret_cast<const char*>(&compiled.Header()), 44);
  bytes.append(reinterpret_cast<const char*>(compiled.Records()), 12 * compiled.GetRecordCount());
  bytes.append(reinterpret_cast<const char*>(compiled.Offsets()), 4 * compiled.Header().offset_count);
  bytes.append(compiled.Area(), compiled.Header().area_size);
  PutText(kStaging + u"model.dxdb", bytes);
  HANDLE h = InstallDriver(u"Mixed Model", {u"model.dxd", u"common.dxdt", u"model.dxdb"}, u"Mixed");
  CDxdFileInfo info(h);
  ASSERT_EQ(info.GetSourceCount(), 3u);
  EXPECT_EQ(info.GetSource(0), kDriverFolder + u"model.dxd");
  EXPECT_EQ(info.GetSource(1), kDriverFolder + u"model.dxdb");
  EXPECT_EQ(info.GetSource(2), kDriverFolder + u"common.dxdt");
  EXPECT_EQ(info.GetSource(3), u"");
  EXPECT_EQ(info.GetCacheFilePath(0), kDriverFolder + u"Mixed Model.dxdc");
  CDXDSingleton loader;
  auto* d = loader.GetDescription(h);
  EXPECT_EQ(Value(d, nullptr, "*A:"), "3");  // the last source wins
  EXPECT_EQ(GetUserRegistryRoot(h, &loader), u"Software\\FromCompiled");

  PutText(kStaging + u"bare.dxd", "*A: 1\n");
  HANDLE bare = InstallDriver(u"Bare Model", {u"bare.dxd"}, u"Bare");
  CDXDSingleton bare_loader;
  EXPECT_EQ(GetUserRegistryRoot(bare, &bare_loader), u"Software\\Undefined\\Print Driver Data");
  ClosePrinter(h);
  ClosePrinter(bare);
}

// The loops over every entry of a keyword ask for them in order, and the
// search goes on from the last one found: whatever the order they are asked
// in, between other keywords and other lists, each nth is the list's nth.
TEST_F(DescriptionLoader, TheNthEntryIsTheListsNthInWhateverOrderAsked) {
  CDXDSingleton loader;
  auto* d = static_cast<CDeviceDescription_PlugIn_bin*>(loader.GetDescription(driver_.printer()));
  const DxdNodeHandle duplex = Feature(d, "Duplex");
  std::vector<DxdNodeHandle> features, options;
  ASSERT_EQ(d->FindAll(nullptr, "*Feature:", features), S_OK);
  ASSERT_EQ(d->FindAll(&duplex, "*Option:", options), S_OK);
  ASSERT_GT(features.size(), 3u);
  ASSERT_EQ(options.size(), 3u);
  auto nth = [&](const DxdNodeHandle* parent, const char* keyword, DWORD n) {
    DxdNodeHandle h{0};
    return d->FindNth(parent, &h, keyword, n) == S_OK ? h.index : 0;
  };
  std::vector<DWORD> ascending, descending, interleaved;
  for (DWORD n = 0; n < features.size(); ++n) ascending.push_back(nth(nullptr, "*Feature:", n));
  for (DWORD n = static_cast<DWORD>(features.size()); n-- > 0;) descending.push_back(nth(nullptr, "*Feature:", n));
  std::reverse(descending.begin(), descending.end());
  for (DWORD n = 0; n < features.size(); ++n) {
    interleaved.push_back(nth(nullptr, "*Feature:", n));
    EXPECT_EQ(nth(&duplex, "*Option:", n % 3), options[n % 3].index);
    EXPECT_EQ(nth(nullptr, "*Option:", n), 0u);  // the top level has no options
  }
  std::vector<DWORD> want;
  for (const DxdNodeHandle& h : features) want.push_back(h.index);
  EXPECT_EQ(ascending, want);
  EXPECT_EQ(descending, want);
  EXPECT_EQ(interleaved, want);
  EXPECT_EQ(nth(nullptr, "*Feature:", static_cast<DWORD>(features.size())), 0u);
  EXPECT_EQ(nth(nullptr, "*Feature:", 1), want[1]);  // back after the end
}

TEST_F(DescriptionLoader, QueriesAnswerAsTheCallersRelyOn) {
  CDXDSingleton loader;
  auto* d = static_cast<CDeviceDescription_PlugIn_bin*>(loader.GetDescription(driver_.printer()));
  const DxdNodeHandle duplex = Feature(d, "Duplex");
  DxdNodeHandle h;
  struct Case {
    const char* what;
    HRESULT result, expected;
  } cases[] = {
      {"third of three options", d->FindNth(&duplex, &h, "*Option:", 2), S_OK},
      {"fourth of three options", d->FindNth(&duplex, &h, "*Option:", 3), E_INVALIDARG},
      {"empty keyword", d->FindNth(&duplex, &h, "", 0), E_INVALIDARG},
      {"null keyword", d->FindNth(&duplex, &h, nullptr, 0), E_FAIL},
      {"null out handle", d->FindNth(&duplex, nullptr, "*Option:", 0), E_FAIL},
      {"feature found whatever the parent", d->FindByValue(&duplex, &h, "*Feature:", "PaperSize"), S_OK},
      {"unknown feature", d->FindByValue(nullptr, &h, "*Feature:", "NoSuch"), E_FAIL},
      {"no such option", d->FindByValue(&duplex, &h, "*Option:", "Sideways"), E_INVALIDARG},
      {"empty keyword by value", d->FindByValue(&duplex, &h, "", "x"), E_INVALIDARG},
      {"text out missing", d->GetNthValue(&duplex, nullptr, nullptr, "*Name:", 0), E_INVALIDARG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
  ASSERT_EQ(d->FindByValue(&duplex, &h, "*Feature:", "PaperSize"), S_OK);
  EXPECT_STREQ(d->GetValueText(&h), "PaperSize");

  const char* const* first = nullptr;
  const char* const* second = nullptr;
  DWORD count = 0;
  ASSERT_EQ(d->GetValueArray(&duplex, &first, &count, "*Option:", false), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(first[2], "DuplexShortEdge");
  EXPECT_EQ(first[3], nullptr);
  ASSERT_EQ(d->GetValueArray(&duplex, &second, &count, "*Option:", false), S_OK);
  EXPECT_EQ(first, second);
  ASSERT_EQ(d->GetValueArray(nullptr, &first, &count, "*Max", true), S_OK);
  EXPECT_EQ(count, 2u);  // *MaxLocalForm: and *MaxCommonForm:
  ASSERT_EQ(d->GetValueArray(nullptr, &first, &count, "*NoSuch:", false), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(d->GetValueArray(nullptr, &first, &count, nullptr, false), E_FAIL);

  std::list<std::string> items;
  EXPECT_TRUE(d->SplitList("LIST( Finisher.None , DIMOUT,Staple.!None)", items));
  EXPECT_EQ(items, (std::list<std::string>{"LIST", "Finisher.None", "DIMOUT", "Staple.!None"}));
  EXPECT_FALSE(d->SplitList(nullptr, items));

  DxdNodeHandle none{0};
  EXPECT_EQ(d->GetChildList(&none), 0u);
  EXPECT_EQ(d->GetChildList(nullptr), 1u);
  DxdNodeHandle past{100000};
  EXPECT_EQ(d->GetValueText(&past), nullptr);
}

}  // namespace
