// The link to the document-security stamping tool, with the tool stood in
// for by a test module that logs its calls, installed in the sandbox as the
// tool installs itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwbHandler.h"
#include "datamap_fixture.h"
#include "pal/user.h"
#include "settings/SwbInfo.h"
#include "swb_tool_fixture.h"

namespace {

using datamap_test::SampleDataMap;

// Runs Kvpf::CSwbHandler against the logging module and compares its return values with the calls
// found in the module's log. A test registers the tool, builds a handler over the fixture's
// printer and data map, sets the blob or the map values, makes one exchange and reads the log. The
// log belongs to the loaded module and not to a handler, so loops clear it before each row whose
// calls they check. The two tests at the end leave the tool out and drive the paper size adapters
// directly, because the numbers handed to the tool depend on them.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }
std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class StampingTool : public SampleDataMap {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the driver name is asked of its printer.
    SampleDataMap::SetUp();
    driver_name_ = swb_test::DriverNameOf(printer());
    // DriverNameOf returns an empty name when the spooler call fails; stopping here keeps an empty
    // pair of quotes out of the printer list.
    ASSERT_FALSE(driver_name_.empty());
  }
  // Puts the driver second in the quoted list, after another driver, so a handler has to look past
  // the first name. Install also clears the log, so what is read later comes from the test's own
  // calls.
  void InstallForThisDriver() { ASSERT_NO_FATAL_FAILURE(tool_.Install({{u"TYPE_1", swb_test::Listed(driver_name_)}})); }
  // Writes into the same map the handlers are built on, so it has to run before the exchange that
  // should see the blob.
  void SetBlob(const std::string& text) { mgr().GetSwbInfo()->SetData(Bytes(text)); }

  std::u16string driver_name_;
  swb_test::Tool tool_;
};

// Two conditions are tested apart. The value name must be TYPE_ and a digit, so LOCAL_TYPE_9 and
// TYPE_A fail although their data lists the driver. The data must hold the whole driver name
// between quotes, so a bare name fails, and a longer quoted name that merely begins with it must
// not end the search before the exact one.
TEST_F(StampingTool, InteractionNeedsTheToolInstalledAndThisDriverListedUnderADigitType) {
  const std::u16string listed = swb_test::Listed(driver_name_);
  const struct {
    const char* name;
    bool install;
    std::u16string value_name;
    std::u16string data;
    bool enabled;
  } cases[] = {
      {"not installed", false, u"", u"", false},
      {"listed", true, u"TYPE_1", listed, true},
      {"listed among others", true, u"LOCAL_TYPE_9", u"QDV \"A\" " + listed.substr(4), false},
      {"a letter after TYPE_", true, u"TYPE_A", listed, false},
      {"another driver only", true, u"TYPE_2", u"PCL \"Another Driver\"", false},
      {"name not in quotes", true, u"TYPE_3", u"PCL " + driver_name_, false},
      {"the name alone", true, u"TYPE_4", driver_name_, false},
      {"the name quoted alone", true, u"TYPE_5", u"\"" + driver_name_ + u"\"", true},
      {"after a longer name it begins", true, u"TYPE_6",
       u"PCL \"" + driver_name_ + u" Plus\" \"" + driver_name_ + u"\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Install only adds values, so without this the value of the row before would still list the
    // driver and could enable a row that expects false.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSwbToolKey);
    if (c.install) {
      ASSERT_NO_FATAL_FAILURE(tool_.Install({{c.value_name, c.data}}));
    }
    // A new handler for each row keeps an earlier row's answer from being reused.
    EXPECT_EQ(Kvpf::CSwbHandler(printer(), &mgr()).IsInteractionEnabled(), c.enabled);
  }
}

TEST_F(StampingTool, TheModuleMustLieWhereTheToolInstallsItself) {
  InstallForThisDriver();
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Elsewhere", nullptr));
  // The copy has the same content as the installed module, so its folder is the one thing that can
  // make the handler refuse it.
  ASSERT_TRUE(CopyFileW(swb_test::kToolModule, u"C:\\Elsewhere\\swbdrvif.dll", FALSE));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSwbToolKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const std::u16string elsewhere = u"C:\\Elsewhere\\swbdrvif.dll";
  // REG_SZ data is counted in bytes with its terminator: 25 characters here, so (25 + 1) * 2 = 52.
  RegSetValueExW(key, kSwbModuleValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(elsewhere.c_str()),
                 static_cast<DWORD>((elsewhere.size() + 1) * 2));
  RegCloseKey(key);
  Kvpf::CSwbHandler handler(printer(), &mgr());
  EXPECT_FALSE(handler.IsInteractionEnabled());
  int outputs = 0;
  // Asked although the interaction is already known to be off: the exchange has to refuse by
  // itself and not rely on its caller having checked.
  EXPECT_FALSE(handler.GetNumOfOutputs(Bytes("outputs=2"), {}, &outputs));
  EXPECT_EQ(tool_.Log(), "") << "nothing outside the program folders is loaded";
}

// One handler serves several exchanges. Each must log its own create and release, which shows that
// no tool handle is carried over from one call to the next.
TEST_F(StampingTool, OutputsAreAskedWithBothBlobsAndTheToolIsReleasedAfterEachExchange) {
  InstallForThisDriver();
  Kvpf::CSwbHandler handler(printer(), &mgr());
  ASSERT_TRUE(handler.IsInteractionEnabled());
  int outputs = 0;
  ASSERT_TRUE(handler.GetNumOfOutputs(Bytes("outputs=3"), Bytes("doc"), &outputs));
  EXPECT_EQ(outputs, 3);
  // The printer, the driver recorded by the interaction check, the QDV
  // model's language and the driver kind of the model's string library.
  EXPECT_EQ(tool_.Log(), "create Lumeno|" + pal::ToUtf8(driver_name_) + "|OLOREN|1\nsettings outputs=3|doc\nrelease\n");
  EXPECT_EQ(GetModuleHandleW(swb_test::kToolModule) != nullptr, true) << "only the test's reference is left";

  tool_.ResetLog();
  // The tool's -1 becomes a false return, and the log still ends in a release, so a refusal does
  // not leak the handle.
  EXPECT_FALSE(handler.GetNumOfOutputs(Bytes("outputs=-1"), {}, &outputs)) << "a refusal";
  EXPECT_EQ(tool_.Log(), "create Lumeno|" + pal::ToUtf8(driver_name_) + "|OLOREN|1\nsettings outputs=-1|\nrelease\n");

  const struct {
    const char* pdl;
    const char* tool_name;  // null: no handle
  } kinds[] = {{"PCL", "PCLXL"}, {"PS", nullptr}};
  // The language is changed under a living handler, so it has to be read at each exchange and not
  // once at construction. PCL reaches the tool as PCLXL, while PS has no name for it and stops
  // before the create call.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.pdl);
    tool_.ResetLog();
    ASSERT_EQ(mgr().SetValue("PDLKind", k.pdl), S_OK);
    EXPECT_EQ(handler.GetNumOfOutputs(Bytes("outputs=2"), {}, &outputs), k.tool_name != nullptr);
    if (k.tool_name) {
      EXPECT_NE(tool_.Log().find(std::string("|") + k.tool_name + "|1\n"), std::string::npos) << tool_.Log();
    } else {
      EXPECT_EQ(tool_.Log(), "") << "no handle is ever made";
      // Without a handle each call has its own answer: -1 for the conflict check, and for the
      // dialog 2, the same result a cancelled dialog gives.
      EXPECT_EQ(handler.CheckConflict(nullptr), -1);
      EXPECT_EQ(handler.ShowSettingsUI(nullptr), 2);
    }
  }
}

TEST_F(StampingTool, TheToolIsHandedTheDriverSettingsItAsksFor) {
  InstallForThisDriver();
  // The paper size, a number outside the item table, the output paper size
  // and a number inside a gap of the table.
  tool_.AskFor({8, 40000, 262, 4130});
  Select("PaperSize", "A4");
  Select("FitToNewPage", "Off");
  Kvpf::CSwbHandler handler(printer(), &mgr());
  ASSERT_TRUE(handler.IsInteractionEnabled());
  ASSERT_EQ(handler.ShowSettingsUI(nullptr), 1);
  // A4 gives 9 for number 8, and with fitting off the output size gives 267, same as paper. The
  // two numbers without a setting are answered with 0 and do not stop the ones after them.
  EXPECT_NE(tool_.Log().find("driver 8=9 40000=0 262=267 4130=0\n"), std::string::npos) << tool_.Log();
  const auto& records = handler.records();
  ASSERT_EQ(records.size(), 4u);
  for (const SwbIdEntry& r : records) EXPECT_EQ(r.size, 12u);

  // A setting that cannot be read as a number (the watermark text) ends the
  // filling: it and every later record are handed over as 0.
  tool_.ResetLog();
  // Number 262 gave 267 in the first exchange; placed after the unreadable 297 it must come out as
  // 0, while 8, which stands before it, keeps its 9.
  tool_.AskFor({8, 297, 262});
  ASSERT_EQ(handler.ShowSettingsUI(nullptr), 1);
  EXPECT_NE(tool_.Log().find("driver 8=9 297=0 262=0\n"), std::string::npos) << tool_.Log();
}

// Result 1 stores the blob the tool returns and sets Sealwise from it; result 2 leaves both as
// they were. An empty blob is a valid start and still gets saved.
TEST_F(StampingTool, TheDialogStoresTheToolsSettingsAndSwitchesHiddenPrinting) {
  InstallForThisDriver();
  pal::ui::Reset();
  const struct {
    const char* blob;
    int result;
    const char* stored;  // the blob afterwards
    const char* sealwise;
  } cases[] = {
      {"outputs=2", 1, "outputs=2 saved", "On"},
      {"hidden=off", 1, "hidden=off saved", "Off"},
      {"uicancel", 2, "uicancel", "Off"},
      {"", 1, " saved", "On"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blob);
    // Starting from Off means that an On found afterwards was set by the dialog, and that a
    // cancelled one can be seen to leave it alone.
    ASSERT_EQ(mgr().SetValue("Sealwise", "Off"), S_OK);
    SetBlob(c.blob);
    tool_.ResetLog();
    EXPECT_EQ(Kvpf::CSwbHandler(printer(), &mgr()).ShowSettingsUI(nullptr), c.result);
    EXPECT_EQ(Text(mgr().GetSwbInfo()->GetData()), c.stored);
    std::string value;
    ASSERT_EQ(mgr().GetValue("Sealwise", value), S_OK);
    EXPECT_EQ(value, c.sealwise);
    // The number logged is the blob's length plus the six characters of " saved", so 9 + 6 = 15
    // for "outputs=2". It is the same sum when the dialog is cancelled.
    EXPECT_NE(tool_.Log().find("dialog no window " + std::to_string(std::string(c.blob).size() + 6)),
              std::string::npos)
        << tool_.Log();
    // "release\n" is eight characters long; comparing the tail shows that nothing is asked of the
    // tool after its release.
    EXPECT_EQ(tool_.Log().substr(tool_.Log().size() - 8), "release\n");
  }
  EXPECT_TRUE(pal::ui::Shown().empty()) << "no window: no warning";
}

TEST_F(StampingTool, AFailingDialogWarnsItsOwnerAndKeepsTheSettings) {
  InstallForThisDriver();
  pal::ui::Reset();
  pal::ui::SetIdleTime(50);
  // A real window is needed here, because a null owner gets no warning.
  HWND owner = CreateWindowExW(0, u"STATIC", u"sheet", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  SetBlob("uifail");
  // Queued before the call, since the warning is shown and answered inside ShowSettingsUI.
  pal::ui::Queue(pal::ui::Answer(IDOK));
  EXPECT_EQ(Kvpf::CSwbHandler(printer(), &mgr()).ShowSettingsUI(owner), -1);
  EXPECT_EQ(Text(mgr().GetSwbInfo()->GetData()), "uifail");
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"警告");
  EXPECT_EQ(shown[0].text, u"予期しないエラーが発生しました。\n[隠し印刷の設定]の変更は破棄されます。");
  EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  DestroyWindow(owner);
}

// An empty blob counts as no conflict, result 1, without a check call. The tool is created and
// released even then, which is why the release is expected in every row.
TEST_F(StampingTool, AConflictIsAskedOnlyWhenTheToolHasSettings) {
  InstallForThisDriver();
  const struct {
    const char* blob;
    int result;
    bool asked;
  } cases[] = {{"", 1, false}, {"outputs=1", 1, true}, {"conflict", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blob);
    SetBlob(c.blob);
    tool_.ResetLog();
    EXPECT_EQ(Kvpf::CSwbHandler(printer(), &mgr()).CheckConflict(nullptr), c.result);
    EXPECT_EQ(tool_.Log().find("check no window") != std::string::npos, c.asked) << tool_.Log();
    EXPECT_NE(tool_.Log().find("release\n"), std::string::npos);
  }
}

// ---------------------------------------------------------------- the tool's paper numbers

TEST_F(SampleDataMap, TheToolsOutputPaperSizeIsSameAsPaperUnlessFittedOrQdv) {
  // One adapter is used for all rows, so it has to read the map anew at each GetInteger.
  CDdmAdpt_OutputPaperSizeForSWB adapter(&mgr(), Kvpf::kDdmPickOne, 0);
  const struct {
    const char* pdl;
    const char* fit;
    const char* output;
    // For PCL the fit setting decides: Off gives 267 even with A4 chosen as output, On gives A4's
    // 9. For QDV the output choice alone decides, so with fit Off A4 still gives 9.
    INT value;
  } cases[] = {
      {"PCL", "Off", "A4", 267}, {"PCL", "On", "A4", 9},  {"QDV", "Off", "A4", 9},
      {"QDV", "Off", "SameAsPaperSize", 267},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.fit + " " + c.output);
    ASSERT_EQ(mgr().SetValue("PDLKind", c.pdl), S_OK);
    Select("FitToNewPage", c.fit);
    Select("OutputPaperSize", c.output);
    INT value = 0;
    ASSERT_EQ(adapter.GetInteger(nullptr, 0, 262, &value), S_OK);
    EXPECT_EQ(value, c.value);
  }
}

class ToolPaper : public datamap_test::OwnDescription {};

// The number is read as decimal, negative or 0x hexadecimal, so 0x0102 gives 258. It must be used
// up to its last character: "12mm" fails and is not taken as 12. A size without a map number gives
// 256, and so does SpecifySize, whose own map number 5 is passed over.
TEST_F(ToolPaper, ThePaperSizeIsItsMapNumberAndTheUsersOwnSizeHasNone) {
  auto mgr = Make(datamap_test::Pdl("PCL") + R"(*Feature: PaperSize
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: A4
    *Option: A4
    {
        *dmPaperSize: 9
        *DdmMap: 9
    }
    *Option: Hex
    {
        *dmPaperSize: 70
        *DdmMap: 0x0102
    }
    *Option: Negative
    {
        *dmPaperSize: 71
        *DdmMap: -7
    }
    *Option: Unmapped
    {
        *dmPaperSize: 72
    }
    *Option: Broken
    {
        *dmPaperSize: 73
        *DdmMap: "0xZZ"
    }
    *Option: Trailing
    {
        *dmPaperSize: 74
        *DdmMap: "12mm"
    }
    *Option: HexTrailing
    {
        *dmPaperSize: 75
        *DdmMap: "0x1G"
    }
    *Option: SpecifySize
    {
        *dmPaperSize: 256
        *DdmMap: 5
    }
}
*Feature: CustomPageWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 500
    *MaxValue: 2970
    *DefaultOption: "2100"
}
*Feature: CustomPageLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 800
    *MaxValue: 4318
    *DefaultOption: "2970"
}
)");
  // The adapter gets a bare pointer, so the map must outlive it; being declared first, it is
  // destroyed last.
  CDdmAdpt_PaperSizeForSWB adapter(mgr.get(), Kvpf::kDdmPickOne, 0);
  const struct {
    const char* option;
    HRESULT hr;
    INT value;
  } cases[] = {{"A4", S_OK, 9},          {"Hex", S_OK, 0x102},     {"Negative", S_OK, -7},
               {"Unmapped", S_OK, 256},  {"Broken", E_FAIL, 0},  {"Trailing", E_FAIL, 0},
               {"HexTrailing", E_FAIL, 0}, {"SpecifySize", S_OK, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    datamap_test::SelectOption(*mgr, "PaperSize", c.option);
    INT value = 0;
    EXPECT_EQ(adapter.GetInteger(nullptr, 0, 8, &value), c.hr);
    // After a failure the output is not compared, so the 0 in those rows promises nothing about
    // it.
    if (c.hr == S_OK) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
