// The support tools page: its button column and document column by the
// model and the media, the driver creation tools and documents it starts
// (the browser stand-in records what was started), the administrator check
// with the elevated copy's direct start, and its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "pages/install/SupportToolsDlg.h"
#include "pal/paths.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

class SupportToolsTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    ::setenv("BROWSER_STANDIN_RECORD", "C:\\started.txt", 1);
    pal::SetSetting("administrator", "yes");
    app_.m_strProgramDir = u"C:\\Media\\Setup\\";
    Model();
  }
  void TearDown() override {
    ::unsetenv("BROWSER_STANDIN_RECORD");
    ScriptedPageTest::TearDown();
  }
  ModelSettings& Model() {
    ModelSettings& model = gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
    model.m_bConnectionUsb = model.m_bConnectionNet = 1;
    model.m_bFeatureIp = model.m_bFeatureWireless = 1;
    return model;
  }
  void Program(const std::u16string& windowsPath) const {
    const fs::path file = *pal::ToLinuxPath(windowsPath);
    fs::create_directories(file.parent_path());
    fs::copy_file(BROWSER_STANDIN, file, fs::copy_options::overwrite_existing);
  }
  // The arguments of the program started, one per line; empty when none was.
  static std::string Started() {
    const fs::path record = *pal::ToLinuxPath(u"C:\\started.txt");
    for (int i = 0; i < 60 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    fs::remove(record);
    return text;
  }
  // The page run with `steps`; the visible, enabled controls it ended with.
  std::vector<int> Run(CSupportToolsDlg& page, std::vector<pal::ui::Step> steps) {
    engine_->Play(&script_);
    std::vector<int> shown;
    steps.push_back(pal::ui::Call([&](HWND window) {
      for (int id : {CSupportToolsDlg::kOstrelToolId, CSupportToolsDlg::kToolId, CSupportToolsDlg::kIpId,
                     CSupportToolsDlg::kWirelessId, CSupportToolsDlg::kProductLinkId, CSupportToolsDlg::kManualLinkId,
                     CSupportToolsDlg::kDividerId})
        if (IsWindowVisible(GetDlgItem(window, id))) shown.push_back(id);
      page.EndDialog(IDCANCEL);
    }));
    pal::ui::Queue(std::move(steps));
    page.DoModal();
    engine_->Play(nullptr);
    return shown;
  }
  static int Top(HWND window, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(window, id), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(window, &corner);
    return corner.y;
  }

  ReplyScript script_;
};

// The tool buttons present on the media and the model's settings stack from
// y 250, 60 apart; web-pack mode hides the documents and the divider.
TEST_F(SupportToolsTest, ColumnsShowWhatTheMediaAndModelHave) {
  using D = CSupportToolsDlg;
  Program(u"C:\\Media\\Setup\\Utility\\DriverTool\\drvtool.exe");
  struct Case {
    const char* name;
    bool tool, ostrel, ip, wireless, webPack;
    std::vector<int> shown;
    std::vector<int> tops;  // of the shown buttons, in column order
  } const cases[] = {
      {"all", true, true, true, true, false,
       {D::kOstrelToolId, D::kToolId, D::kIpId, D::kWirelessId, D::kProductLinkId, D::kManualLinkId, D::kDividerId},
       {250, 310, 370, 430}},
      {"tool missing on the media", false, false, true, false, false,
       {D::kIpId, D::kProductLinkId, D::kManualLinkId, D::kDividerId}, {250}},
      {"web pack", true, false, false, true, true, {D::kToolId, D::kWirelessId}, {250, 310}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    ModelSettings& model = Model();
    model.m_vecDriverCreateToolPath = {{0, c.tool ? u"Utility\\DriverTool\\drvtool.exe" : u"Utility\\None.exe"}};
    model.m_vecDriverCreateToolPathOstrel = {};
    if (c.ostrel) model.m_vecDriverCreateToolPathOstrel = {{0, u"Utility\\DriverTool\\drvtool.exe"}};
    model.m_bFeatureIp = c.ip;
    model.m_bFeatureWireless = c.wireless;
    app_.m_bWebPack = c.webPack;
    CSupportToolsDlg page;
    std::vector<int> tops;
    const std::vector<int> shown = Run(page, {pal::ui::Call([&](HWND window) {
                                         for (int id : {D::kOstrelToolId, D::kToolId, D::kIpId, D::kWirelessId})
                                           if (IsWindowVisible(GetDlgItem(window, id))) tops.push_back(Top(window, id));
                                       })});
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(tops, c.tops);
  }
  app_.m_bWebPack = 0;
}

// The tools start with the page's language; the manual and the product
// information open as one quoted argument, also below a folder with a blank.
TEST_F(SupportToolsTest, ToolsAndDocumentsStartForThePagesLanguage) {
  Program(u"C:\\Media\\Setup\\Utility\\DriverTool\\drvtool.exe");
  Program(u"C:\\Media\\Setup\\Utility\\DriverTool\\drvtool_jp.exe");
  Program(u"C:\\Windows\\explorer.exe");
  WriteFile(SetupFolder() / "Docs" / "User Guides" / "Lumeno4200_jp.pdf", "%PDF-1.4\n");
  WriteFile(SetupFolder() / "Docs" / "Features.htm", "<html></html>\n");
  ModelSettings& model = Model();
  model.m_vecDriverCreateToolPath = {{0, u"Utility\\DriverTool\\drvtool.exe"},
                                     {1041, u"Utility\\DriverTool\\drvtool_jp.exe"}};
  model.m_vecManualPath = {{0, u"Docs\\User Guides\\Lumeno4200_en.pdf"},
                           {1041, u"Docs\\User Guides\\Lumeno4200_jp.pdf"},
                           {2052, u"Docs\\User Guides\\Missing.pdf"}};
  gINIFile->m_vecFeaturesPath = {{0, u"  Docs\\Features.htm "}};
  struct Case {
    const char* name;
    LANGID lang;
    int control;
    std::string started;
  } const cases[] = {
      {"tool, English", 1033, CSupportToolsDlg::kToolId, "lang\n=\n1033\n"},
      {"tool, Japanese", 1041, CSupportToolsDlg::kToolId, "lang\n=\n1041\n"},
      {"manual, Japanese", 1041, CSupportToolsDlg::kManualLinkId,
       "C:\\Media\\Setup\\Docs\\User Guides\\Lumeno4200_jp.pdf\n"},
      {"manual, English, as the media has it", 1033, CSupportToolsDlg::kManualLinkId,
       "C:\\Media\\Setup\\Docs\\User Guides\\Lumeno4200_en.pdf\n"},
      {"manual, Chinese: not on the media", 2052, CSupportToolsDlg::kManualLinkId, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    CSupportToolsDlg page;
    page.m_wLangID = c.lang;
    Run(page, {pal::ui::Call([&](HWND window) {
          SendMessageW(window, WM_COMMAND, MAKEWPARAM(c.control, BN_CLICKED), 0);
        })});
    EXPECT_EQ(Started(), c.started);
  }
}

// Without administrator rights the setting restarts the program elevated
// (refused here: the page stays); the elevated copy without the rights shows
// the error box; the elevated copy with them goes on at once.
TEST_F(SupportToolsTest, SettingsNeedAdministratorRights) {
  {
    pal::ui::Reset();
    pal::SetSetting("administrator", "no");
    pal::SetSetting("elevation", "refuse");
    CSupportToolsDlg page;
    Run(page, {pal::ui::Click(CSupportToolsDlg::kIpId)});
    EXPECT_EQ(page.m_nNextPage, 0);
    EXPECT_EQ(pal::ui::Shown().size(), 1u);  // no box
    EXPECT_TRUE(script_.Requests().empty());
  }
  {
    pal::ui::Reset();
    app_.m_bStartedForSupportTool = 1;
    CSupportToolsDlg page;
    Run(page, {pal::ui::Click(CSupportToolsDlg::kWirelessId), pal::ui::Click(IDOK)});
    EXPECT_EQ(pal::ui::Shown().size(), 2u);  // the box, then the page
    EXPECT_EQ(page.m_nNextPage, 0);
  }
  {
    // The IP tool opens at once in the elevated copy.
    pal::ui::Reset();
    pal::SetSetting("administrator", "yes");
    app_.m_bStartedForSupportTool = 1;
    app_.m_flow = 10;
    CSupportToolsDlg page;
    engine_->Play(&script_);
    page.DoModal();
    engine_->Play(nullptr);
    EXPECT_EQ(page.m_nNextPage, 15);
    EXPECT_EQ(app_.m_flow, 10);
  }
  {
    // A model without the IP feature shows the normal page.
    pal::ui::Reset();
    Model().m_bFeatureIp = 0;
    app_.m_flow = 10;
    CSupportToolsDlg page;
    Run(page, {});
    EXPECT_EQ(page.m_nNextPage, 0);
    EXPECT_EQ(app_.m_flow, 0);
  }
  app_.m_bStartedForSupportTool = 0;
}

// A standard user's IP button starts the elevated copy on this page, which
// goes on to the IP tool's connection method at once.
TEST_F(SupportToolsTest, StandardUsersIpButtonStartsTheElevatedCopyOnTheIpTool) {
  pal::SetSetting("administrator", "no");
  pal::SetSetting("driver.idletime", "1500");
  fs::copy_file(SETUPHOST_PROGRAM, SetupFolder() / "setuphost.exe", fs::copy_options::overwrite_existing);
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  CSupportToolsDlg page;
  pal::ui::Queue(pal::ui::Click(CSupportToolsDlg::kIpId));
  engine_->Play(&script_);
  page.DoModal();
  engine_->Play(nullptr);
  EXPECT_EQ(page.m_nNextPage, 0);  // this copy ends
  EXPECT_NE(app_.m_dwElevatedChildPid, 0u);
  const fs::path log = SetupFolder() / "log" / "setuphost.log";
  std::string text;
  for (int i = 0; i < 300 && text.find("Page 15: CSelectMethodDlg") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(log, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t tools = text.find("Page 10: CSupportToolsDlg");
  ASSERT_NE(tools, std::string::npos);
  EXPECT_NE(text.find("Page 15: CSelectMethodDlg", tools), std::string::npos);
  EXPECT_TRUE(script_.Requests().empty());  // this copy asked the engine nothing
  pal::testing::SetExecutablePath(u"");
}

TEST_F(SupportToolsTest, PageMatchesItsGoldenPicture) {
  Program(u"C:\\Media\\Setup\\Utility\\DriverTool\\drvtool.exe");
  Model().m_vecDriverCreateToolPath = {{0, u"Utility\\DriverTool\\drvtool.exe"}};
  CSupportToolsDlg page;
  Run(page, {pal::ui::Call([](HWND window) {
        const std::u16string out = u"C:\\page.png";
        ASSERT_TRUE(pal::ui::SavePicture(window, out));
        EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                             fs::path(PELLACORE_TESTS_DIR) / "golden" / "support_tools.png"));
      })});
}

}  // namespace
}  // namespace pellacore::test
