// The IOemUI object through the layer's host: the core's loading order,
// GetInfo, the helpers, CommonUIProp, DevMode and the call trace.
#include <cstring>
#include <filesystem>
#include <map>

#include "entry_fixture.h"
#include "pal/environment.h"
#include "pal/paths.h"

namespace {

using entry_test::CoreKind;
using entry_test::EntryTest;
using entry_test::InstallOptions;

// Runs each of its tests once per core kind, since the host offers the plug-in a different helper
// interface for each.
class HostLoad : public EntryTest, public ::testing::WithParamInterface<CoreKind> {};

TEST_P(HostLoad, RunsTheCoresQuestionsInItsOrder) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host(GetParam());
  EXPECT_EQ(host.signature(), 0x4B565046u) << "\"KVPF\"";
  EXPECT_EQ(host.version(), 0x6C010001u);
  const std::string helper = GetParam() == CoreKind::Unidrv ? "IPrintCoreHelperUni" : "IPrintCoreHelperPS";
  // The whole list is compared, so an extra, missing or reordered call fails the test. Only the
  // helper's name depends on the core. There is no OEMDM_CONVERT, because this host was given no
  // caller's DEVMODE.
  EXPECT_EQ(host.calls(), (std::vector<std::string>{
                              "DllGetClassObject = S_OK",
                              "CreateInstance(IPrintOemUI2) = S_OK",
                              "GetInfo(OEMGI_GETSIGNATURE) = S_OK",
                              "GetInfo(OEMGI_GETVERSION) = S_OK",
                              "GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES) = S_OK",
                              "PublishDriverInterface(" + helper + ") = S_OK",
                              "PublishDriverInterface(IPrintCoreUI2) = S_OK",
                              "DevMode(OEMDM_SIZE) = S_OK",
                              "DevMode(OEMDM_DEFAULT) = S_OK",
                              "DevMode(OEMDM_MERGE) = S_OK",
                              "CommonUIProp(OEMCUIP_DOCPROP) = S_OK, 0 items",
                              "CommonUIProp(OEMCUIP_PRNPROP) = S_OK, 0 items",
                          }));
  // The plug-in's part follows the core's in the document's DEVMODE and
  // carries its own header.
  ASSERT_GT(host.private_size(), 24u);
  const auto& dm = host.devmode();
  const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
  // dmDriverExtra covers everything after the public structure, the core's private data and the
  // plug-in's together. The plug-in's part is therefore found by counting private_size bytes back
  // from the end.
  ASSERT_EQ(dm.size(), sizeof(DEVMODEW) + pub->dmDriverExtra);
  const BYTE* part = dm.data() + dm.size() - host.private_size();
  DWORD words[3];
  // Copied out because the part starts at a byte offset that need not be aligned for a DWORD.
  std::memcpy(words, part, sizeof words);
  EXPECT_EQ(words[0], host.private_size());
  EXPECT_EQ(words[1], 0x4B565046u);
  // The layout of the stored part has a version of its own, apart from the 0x6C010001 that GetInfo
  // reports for the plug-in.
  EXPECT_EQ(words[2], 0x6C020000u) << "6.12.2.0, the layout of the part";
}

INSTANTIATE_TEST_SUITE_P(BothCores, HostLoad, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) { return model_test::KindName(info.param); });

// A caller's DEVMODE with the plug-in's part is converted, then merged.
TEST_F(EntryTest, ACallersDevmodeIsConvertedThenMerged) {
  ASSERT_NE(Install(), nullptr);
  // A copy, so the comparison at the end is against the DEVMODE as the first host left it.
  std::vector<BYTE> first = Host().devmode();
  auto second = pal::printcore::CreateUiHost({u"Lumeno", entry_test::kPlugin, core_->unknown, first});
  ASSERT_TRUE(second->Load()) << second->message();
  std::vector<std::string> devmode_calls;
  // Keeps only the entries that begin with DevMode; rfind with position 0 is a prefix test.
  for (const auto& c : second->calls())
    if (c.rfind("DevMode", 0) == 0) devmode_calls.push_back(c);
  EXPECT_EQ(devmode_calls, (std::vector<std::string>{"DevMode(OEMDM_SIZE) = S_OK", "DevMode(OEMDM_DEFAULT) = S_OK",
                                                     "DevMode(OEMDM_CONVERT) = S_OK", "DevMode(OEMDM_MERGE) = S_OK"}));
  // Converting and merging a DEVMODE that is already current must give it back byte for byte.
  EXPECT_EQ(second->devmode(), first);
}

TEST_F(EntryTest, GetInfoAnswersSignatureVersionAndHelperAndRefusesTheRest) {
  ASSERT_NE(Install(), nullptr);
  // Borrowed from the host and not released here, unlike the objects NewObject returns.
  IPrintOemUI2* ui = Host().plugin();
  // 0xEEEEEEEE in the last two columns means that the call must leave the variable untouched. The
  // refusals differ in this: a short buffer still reports the 4 bytes needed, publisher
  // information reports 0, and an unknown mode writes neither.
  struct Case {
    const char* name;
    DWORD mode;
    DWORD size;
    bool with_needed;
    HRESULT hr;
    DWORD error;
    DWORD needed;
    DWORD value;
  } cases[] = {
      {"signature", OEMGI_GETSIGNATURE, 4, true, S_OK, 0, 4, 0x4B565046},
      {"signature into 3 bytes", OEMGI_GETSIGNATURE, 3, true, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0xEEEEEEEE},
      {"version", OEMGI_GETVERSION, 4, true, S_OK, 0, 4, 0x6C010001},
      {"requested helpers", OEMGI_GETREQUESTEDHELPERINTERFACES, 4, true, S_OK, 0, 4, 1},
      {"publisher information", OEMGI_GETPUBLISHERINFO, 4, true, E_FAIL, ERROR_NOT_SUPPORTED, 0, 0xEEEEEEEE},
      {"interface version", OEMGI_GETINTERFACEVERSION, 4, true, E_FAIL, ERROR_INVALID_PARAMETER, 0xEEEEEEEE,
       0xEEEEEEEE},
      {"no needed-size pointer", OEMGI_GETSIGNATURE, 4, false, E_FAIL, ERROR_INVALID_PARAMETER, 0xEEEEEEEE,
       0xEEEEEEEE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD value = 0xEEEEEEEE, needed = 0xEEEEEEEE;
    // Cleared for each row, so an error code left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(ui->GetInfo(c.mode, &value, c.size, c.with_needed ? &needed : nullptr), c.hr);
    if (c.hr != S_OK) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(value, c.value);
  }
}

// An object offering the interfaces it is given.
class Offer final : public IUnknown {
 public:
  // The object does not own the interfaces: it neither adds a reference when it is made nor
  // releases one at its end, so the cores behind them must outlive it.
  explicit Offer(std::map<std::string, IUnknown*> offered) : offered_(std::move(offered)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    const std::pair<IID, const char*> known[] = {{IID_IPrintCoreHelperPS, "ps"},
                                                 {IID_IPrintCoreHelperUni, "uni"},
                                                 {IID_IPrintCoreUI2, "ui"}};
    for (const auto& [iid, name] : known)
      if (riid == iid && offered_.count(name) && offered_[name]) {
        // Only granted requests are recorded. A request for something not on offer leaves no
        // entry, so the list shows what the plug-in took and not what it tried.
        asked_.push_back(name);
        *ppv = offered_[name];
        // The caller gets a reference of its own, as COM requires of QueryInterface.
        offered_[name]->AddRef();
        return S_OK;
      }
    return E_NOINTERFACE;
  }
  // The tests keep this object on the stack, so its references are not counted and Release never
  // deletes it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  std::vector<std::string> asked_;

 private:
  std::map<std::string, IUnknown*> offered_;
};

TEST_F(EntryTest, PublishedInterfacesFillTheHelperSlotFirstThenTheCoreUI) {
  ASSERT_NE(Install(), nullptr);
  // Both cores are declared before the plug-in object and so are still alive when its Release at
  // the end lets go of the interfaces it holds.
  model_test::Core ps(CoreKind::PostScript, entry_test::CoreFeatures());
  model_test::Core uni(CoreKind::Unidrv, entry_test::CoreFeatures());
  IPrintOemUI2* ui = NewObject();
  ASSERT_NE(ui, nullptr);
  // Neither an object without a known interface nor a null pointer may use up a slot; the next
  // call must still find the helper slot empty.
  Offer nothing({});
  EXPECT_EQ(ui->PublishDriverInterface(&nothing), E_FAIL);
  EXPECT_EQ(ui->PublishDriverInterface(nullptr), E_FAIL);
  Offer both({{"ps", ps.ps}, {"uni", uni.uni}});
  EXPECT_EQ(ui->PublishDriverInterface(&both), S_OK);
  EXPECT_EQ(both.asked_, std::vector<std::string>{"ps"}) << "the PostScript helper is taken first";
  // The Unidrv helper is on offer on purpose: it would be granted and recorded if the plug-in
  // asked for it, so its absence shows that a held helper ends the search for another.
  Offer core_ui({{"uni", uni.uni}, {"ui", uni.ui}});
  EXPECT_EQ(ui->PublishDriverInterface(&core_ui), S_OK);
  EXPECT_EQ(core_ui.asked_, std::vector<std::string>{"ui"}) << "a helper is held: only the core UI slot is filled";
  EXPECT_EQ(ui->PublishDriverInterface(&core_ui), E_FAIL) << "both slots are taken";
  ui->Release();
}

TEST_F(EntryTest, CommonUIPropAddsNoItemsAndRefusesOtherModes) {
  ASSERT_NE(Install(), nullptr);
  IPrintOemUI2* ui = Host().plugin();
  OPTITEM items[2]{};
  struct Case {
    const char* name;
    DWORD mode;
    POPTITEM items;
    HRESULT hr;
    DWORD count_after;
  } cases[] = {
      {"document, no item array", OEMCUIP_DOCPROP, nullptr, S_OK, 0},
      {"printer, no item array", OEMCUIP_PRNPROP, nullptr, S_OK, 0},
      {"document with the core's items", OEMCUIP_DOCPROP, items, S_OK, 2},
      {"mode 3", 3, nullptr, E_FAIL, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OEMCUIPPARAM param{};
    param.cbSize = sizeof param;
    param.pOEMOptItems = c.items;
    // Without an array the count starts at 7, so the 0 expected afterwards must have been written
    // by the plug-in. With an array the core's 2 must stay, and the refused mode must leave the 7
    // alone.
    param.cOEMOptItems = c.items ? 2 : 7;
    SetLastError(0);
    EXPECT_EQ(ui->CommonUIProp(c.mode, &param), c.hr);
    EXPECT_EQ(param.cOEMOptItems, c.count_after);
    if (c.hr != S_OK) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
  }
}

TEST_F(EntryTest, DevModeOfAnUnknownModeChangesNothingAndEveryObjectAgreesOnTheSize) {
  ASSERT_NE(Install(), nullptr);
  auto& host = Host();
  std::vector<BYTE> dm = host.devmode();
  const std::vector<BYTE> before = dm;
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = host.printer();
  // Input and output are the same buffers, so a stray write to either part shows up in the
  // comparison with the copy taken before.
  param.pPublicDMIn = param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(dm.data());
  param.pOEMDMIn = param.pOEMDMOut = dm.data() + dm.size() - host.private_size();
  // An arbitrary value that a size query would overwrite; it must survive the unknown mode, which
  // still answers S_OK.
  param.cbBufSize = 99;
  EXPECT_EQ(host.plugin()->DevMode(7, &param), S_OK);
  EXPECT_EQ(dm, before);
  EXPECT_EQ(param.cbBufSize, 99u);

  // A fresh object that has been given no driver interface must report the same size as the one
  // the host loaded, because the host's DEVMODE was laid out with that size.
  IPrintOemUI2* other = NewObject();
  param.cbBufSize = 0;
  EXPECT_EQ(other->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, host.private_size());
  other->Release();
}

// ---------------------------------------------------------------- the trace

std::u16string LocalAppData() {
  WCHAR local[MAX_PATH] = {};
  ExpandEnvironmentStringsForUserW(nullptr, u"%LOCALAPPDATA%", local, MAX_PATH);
  return std::u16string(pal::WideView(local));
}

// Every log file the driver wrote, one after the other.
std::string LogText() {
  std::string text;
  const auto folder = core_test::LinuxPath(LocalAppData() + u"\\DEBUG_LOG");
  // No folder means that nothing was logged. The directory iterator would throw on a missing path,
  // so this case returns an empty text.
  if (!std::filesystem::exists(folder)) return text;
  // The files come in no particular order, so callers may look for lines but must not rely on the
  // order of text from different files.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) text += EntryTest::ReadFile(entry.path());
  return text;
}

// The log member is the flag word as text, handed to Install. The two lists hold pieces of text
// that must or must not occur anywhere in the log.
struct TraceCase {
  const char* name;
  const char* log;
  std::vector<std::string> written;
  std::vector<std::string> not_written;
};

// Makes GoogleTest show a case by its name instead of dumping the bytes of the structure.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class Trace : public EntryTest, public ::testing::WithParamInterface<TraceCase> {};

// Each bit of the flag word brings its own lines: the call trace from the
// first devmode handler on, the conversion's input, the merge's output and
// the document sheet's DEVMODE before and after each call.
TEST_P(Trace, EachFlagBitWritesItsOwnLines) {
  const TraceCase& c = GetParam();
  ASSERT_NE(Install({c.log, {}}), nullptr);
  std::vector<BYTE> first = Host().devmode();
  // A caller's DEVMODE brings a conversion.
  auto second = pal::printcore::CreateUiHost({u"Lumeno", entry_test::kPlugin, core_->unknown, first});
  ASSERT_TRUE(second->Load());
  // The first two loads already bring the DevMode lines; this adds those of the document sheet,
  // which the call trace and the sheet flag need.
  second->ReplayPropertySheets(true, 0, 1);
  const std::string text = LogText();
  for (const auto& line : c.written) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (const auto& line : c.not_written) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
}

// The calling time varies from run to run, so its line is split into the text before the number
// and the text after it.
const std::string kTraceLines[] = {"IN <<IOemUI::DevMode\n", "IN <<Mode = OEMDM_SIZE\n", "IN <<Mode = OEMDM_DEFAULT\n",
                                   "IN <<Mode = OEMDM_CONVERT\n", "IN <<Mode = OEMDM_MERGE\n",
                                   "OUT>>IOemUI::DevMode RetValue = S_OK\n",
                                   "OUT>>IOemUI::DevMode -> Calling Time is ", " microseconds.\n\n",
                                   "IN <<IOemUI::DocumentPropertySheets\n",
                                   "OUT>>IOemUI::DocumentPropertySheets = S_OK\n"};

// The line break in the excluded IOemUI::DevMode text matters: it matches the call trace's entry
// line but not headings such as IOemUI::DevMode OEMDM_CONVERT, where a space follows the name. The
// sheet case works alike, as its headings close with a bracket. With the flag word 0, even the
// class name must be absent.
INSTANTIATE_TEST_SUITE_P(
    FlagBits, Trace,
    ::testing::Values(
        TraceCase{"CallTrace", "0x10000000", std::vector<std::string>(std::begin(kTraceLines), std::end(kTraceLines)),
                  {"<IOemUI::DevMode OEMDM_CONVERT> in", "<IOemUI::DevMode OEMDM_MERGE> out",
                   "<IOemUI::DocumentPropertySheets> in"}},
        TraceCase{"ConvertInput", "0x02000003",
                  {"<IOemUI::DevMode OEMDM_CONVERT> in\n", "<PublicDevmode>", "<dmFields>"},
                  {"IOemUI::DevMode\n", "<IOemUI::DevMode OEMDM_MERGE> out", "<PrivateDevmode>"}},
        TraceCase{"MergeOutput", "0x01000005",
                  {"<IOemUI::DevMode OEMDM_MERGE> out\n", "<PublicDevmode>", "<PrivateDevmode>"},
                  {"IOemUI::DevMode\n", "<IOemUI::DevMode OEMDM_CONVERT> in"}},
        TraceCase{"SheetDevmodes", "0x04000001",
                  {"<IOemUI::DocumentPropertySheets> in\n", "<IOemUI::DocumentPropertySheets> out\n",
                   "<PublicDevmode>"},
                  {"IOemUI::DocumentPropertySheets\n", "<IOemUI::DevMode OEMDM_MERGE> out"}},
        TraceCase{"NothingWhenOff", "0", {}, {"IOemUI"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The switch is read at the first devmode handler of the process: a sheet
// opened before any DevMode writes no trace.
TEST_F(EntryTest, ASheetBeforeAnyDevModeWritesNoTrace) {
  ASSERT_NE(Install({"0x10000000", {}}), nullptr);
  // A bare object and not Host(), whose loading calls DevMode for the size, the defaults and the
  // merge and would so have the switch read before the sheet opens.
  IPrintOemUI2* ui = NewObject();
  ASSERT_NE(ui, nullptr);
  std::u16string name = u"Lumeno";
  OEMUIPSPARAM params{};
  params.cbSize = sizeof params;
  params.hPrinter = printer_;
  params.pPrinterName = name.data();
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  // Asks only for the sheet's header, which the plug-in fills through the second argument; the
  // printer and its name travel in lParamInit.
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  info.lParamInit = reinterpret_cast<LPARAM>(&params);
  PROPSHEETUI_INFO_HEADER header{sizeof header, 0, nullptr, nullptr, nullptr, {}};
  EXPECT_EQ(ui->DocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header)), S_OK);
  // The same flag word makes the CallTrace case above write an entry line for this very method, so
  // the empty result comes from the missing DevMode call and not from the flag.
  EXPECT_EQ(LogText().find("IOemUI"), std::string::npos);
  ui->Release();
}

}  // namespace

namespace {

// DeviceCapabilities in the call trace: the index by name, UNKNOWN outside
// 1 to 35, the result in lower-case hexadecimal.
TEST_F(EntryTest, DeviceCapabilitiesTracesItsIndexAndResult) {
  ASSERT_NE(Install({"0x10000000", {}}), nullptr);
  // Loading the host runs the DevMode calls that have the switch read, so the trace is already on
  // when the first capability is asked for.
  auto& host = Host(CoreKind::Unidrv);
  std::u16string device = u"Lumeno";
  OEMUIOBJ object{sizeof(OEMUIOBJ), nullptr};
  auto* dm = reinterpret_cast<DEVMODEW*>(host.devmode().data());
  struct Case {
    WORD index;
    HRESULT hr;
  };
  // 0 and 36 lie just outside the named range on either side. The DC_PAPERS row expects a plain
  // success value, not an error, to come back as the result and to be traced without leading
  // zeros, 0X4dc01.
  const Case cases[] = {{0, E_NOTIMPL}, {DC_PAPERS, 0x0004DC01}, {DC_SIZE, E_NOTIMPL}, {DC_MEDIATYPES, E_NOTIMPL},
                        {36, E_NOTIMPL}};
  for (const Case& c : cases) {
    DWORD result = 0;
    EXPECT_EQ(host.plugin()->DeviceCapabilities(&object, host.printer(), device.data(), c.index, nullptr, dm, nullptr,
                                                0, &result),
              c.hr)
        << c.index;
  }
  const std::string text = LogText();
  // The first two texts span several lines, so they also check that the result follows directly on
  // the capability it belongs to.
  for (const char* line :
       {"IN <<IOemUI::DeviceCapabilities\nIN <<Capability = UNKNOWN\nOUT>>IOemUI::DeviceCapabilities RetValue = "
        "0X80004001\n",
        "IN <<Capability = DC_PAPERS\nOUT>>IOemUI::DeviceCapabilities RetValue = 0X4dc01\n",
        "IN <<Capability = DC_SIZE\n", "IN <<Capability = DC_MEDIATYPES\n",
        "OUT>>IOemUI::DeviceCapabilities -> Calling Time is "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Index 0 and 36 both trace UNKNOWN.
  size_t unknown = 0;
  // A single find would be content with one of the two calls, so the occurrences are counted; each
  // search starts one character past the last match.
  for (size_t at = text.find("Capability = UNKNOWN"); at != std::string::npos;
       at = text.find("Capability = UNKNOWN", at + 1))
    ++unknown;
  EXPECT_EQ(unknown, 2u);
}

}  // namespace
