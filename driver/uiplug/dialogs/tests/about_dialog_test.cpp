// The about box on the sample model: the debug-log status line for each
// state of the log enabler file and of the driver's .cfg, the folder check
// that leaves the disk as it found it, the version, comment and legal
// texts by maker variant, the fonts of the texts, and the web site button.
#include <algorithm>

#include "AboutDialog.h"
#include "OutputDialogsRes.h"
#include "browser_recorder.h"
#include "dialogs_fixture.h"
#include "features/FeatureHelpers.h"
#include "pal/environment.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "util/PrinterData.h"

namespace {

using namespace dialogs_test;

// The about box of a product package: its id brings the product comment.
class About : public DialogTest {
 protected:
  std::string Extra() override { return "\n*PDCTID: \"LUM4200-EU\"\n"; }
  HANDLE Printer() { return Data().GetPrinterHandle(); }
  std::u16string LocalAppData() {
    WCHAR expanded[MAX_PATH] = {};
    ExpandEnvironmentStringsW(u"%LOCALAPPDATA%", expanded, MAX_PATH);
    return expanded;
  }
  // The printer's enabler file with the three settings.
  std::u16string WriteEnabler(const std::u16string& folder, DWORD flag, DWORD expiry) {
    std::u16string dest, path;
    DWORD f = 0, e = 0;
    EXPECT_TRUE(Kvpf::ReadLogEnablerSettings(Printer(), dest, f, e, path));
    const auto write = [&](const char16_t* key, const std::u16string& value) {
      WritePrivateProfileStringW(u"LOG_ENABLER", key, value.c_str(), path.c_str());
    };
    write(u"DEST_DIR", folder);
    write(u"FLAG", pal::ToUtf16(std::to_string(flag)));
    write(u"EXPIRE_DATE", pal::ToUtf16(std::to_string(expiry)));
    return path;
  }
  static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

// Expiry 2 000 000 000 s is 2033-05-18 03:33:20 UTC.
constexpr DWORD kExpiry = 2000000000;

TEST_F(About, TheLogStatusLineTellsEachStateOfTheEnabler) {
  Kvpf::LogEnablerFindings on;
  on.present = on.enabled = true;
  on.flag = 0x1F;
  on.expiry = kExpiry;
  Kvpf::LogEnablerFindings broken = on;
  broken.enabled = false;
  const struct {
    const char* zone;
    Kvpf::LogEnablerFindings findings;
    std::time_t now;
    std::u16string text;
  } cases[] = {
      {"UTC", on, kExpiry - 86400, u"Log Enabler\nFLAG=0x0000001fL\nEXPIRE_DATE=2000000000(2033/05/18 03:33:20 UTC+0:00)"},
      // West of UTC the offset keeps its own sign after the plus.
      {"-05:00", on, kExpiry - 86400,
       u"Log Enabler\nFLAG=0x0000001fL\nEXPIRE_DATE=2000000000(2033/05/17 22:33:20 UTC+-5:00)"},
      {"+09:00", on, kExpiry - 1, u"Log Enabler\nFLAG=0x0000001fL\nEXPIRE_DATE=2000000000(2033/05/18 12:33:20 UTC+9:00)"},
      {"UTC", on, kExpiry, u""},
      {"UTC", broken, kExpiry - 86400, u"Log Enabler : File Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    sandbox_.Set("timezone", c.zone);
    EXPECT_EQ(Kvpf::FormatLogEnablerText(c.findings, Printer(), c.now), c.text);
  }
}

// Without an enabler file the driver's .cfg may have switched the log on.
TEST_F(About, WithoutAnEnablerFileTheCfgFlagShowsAsPreConfig) {
  const std::u16string config = Kvpf::GetDependentFileByExt(Printer(), u".cfg");
  ASSERT_FALSE(config.empty());
  const struct {
    const char16_t* value;
    std::u16string text;
  } cases[] = {{u"0x10", u"PreConfig\nFLAG=0x00000010L"}, {u"16", u"PreConfig\nFLAG=0x00000010L"}, {u"0", u""},
               {u"none", u""}};
  Kvpf::LogEnablerFindings missing;
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.value));
    WritePrivateProfileStringW(u"Log", u"Log", c.value, config.c_str());
    EXPECT_EQ(Kvpf::FormatLogEnablerText(missing, Printer(), 0), c.text);
  }
  WritePrivateProfileStringW(u"Log", u"Log", u"0", config.c_str());
}

// The enabler file read as the about box reads it: a log folder that can
// be made switches the log on, and the check leaves no folder behind; a
// folder on a drive that does not exist is an error of the file.
TEST_F(About, TheEnablerFileSwitchesTheLogOnOnlyWithAUsableFolder) {
  const std::u16string outer = LocalAppData() + u"\\OrbelLogs";
  const std::u16string folder = outer + u"\\Lumeno\\Today";
  const std::u16string path = WriteEnabler(folder, 0x1F, kExpiry);
  Kvpf::LogEnablerFindings found = Kvpf::ReadLogEnablerFindings(Printer());
  EXPECT_TRUE(found.present);
  EXPECT_TRUE(found.enabled);
  EXPECT_EQ(found.flag, 0x1Fu);
  EXPECT_FALSE(Exists(outer)) << "every folder the check made is gone";
  sandbox_.Set("timezone", "UTC");
  const std::u16string text = Kvpf::FormatLogEnablerText(found, Printer(), kExpiry - 86400);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 2);

  WriteEnabler(u"Q:\\Logs", 0x1F, kExpiry);
  found = Kvpf::ReadLogEnablerFindings(Printer());
  EXPECT_TRUE(found.present);
  EXPECT_FALSE(found.enabled);
  EXPECT_EQ(Kvpf::FormatLogEnablerText(found, Printer(), 0), u"Log Enabler : File Error");
  DeleteFileW(path.c_str());
  EXPECT_FALSE(Kvpf::ReadLogEnablerFindings(Printer()).present);
}

TEST_F(About, TheFolderCheckLeavesTheDiskAsItWas) {
  const std::u16string base = LocalAppData();
  const struct {
    std::u16string folder;
    bool usable;
    std::u16string gone;  // made by the check and removed again
  } cases[] = {
      {base, true, u""},
      {base + u"\\Check\\One\\Two", true, base + u"\\Check"},
      {u"Q:\\Logs\\Today", false, u""},
      {base + u"\\" + std::u16string(300, u'x'), false, u""},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder).substr(0, 60));
    EXPECT_EQ(Kvpf::IsLogFolderUsable(c.folder), c.usable);
    if (!c.gone.empty()) {
      EXPECT_FALSE(Exists(c.gone));
    }
  }
  EXPECT_TRUE(Exists(base));
}

TEST_F(About, TheLegalNoticeFollowsTheMakerVariantAndTheLanguage) {
  const std::u16string copyright = u"Copyright (C) 2026 Orbel. All rights reserved.";
  const struct {
    const char* oem;
    const char* pdl;
    std::u16string notice;
  } cases[] = {
      {"Orbel", "QDV", u"\n\n" + copyright},
      {"Dravo", "QDV", u"\n\n"},
      {"Own", "QDV", copyright},
      {"Dravo", "PCL", u"\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.oem) + " " + c.pdl);
    model_->Set("pfsst_OEM", c.oem);
    model_->Set("PDLKind", c.pdl);
    EXPECT_EQ(Kvpf::BuildLegalNotice(Data()), c.notice);
  }
  // Under PS the core's version follows on a line of its own.
  model_->Set("pfsst_OEM", "Orbel");
  model_->Set("PDLKind", "PS");
  EXPECT_EQ(Kvpf::BuildLegalNotice(Data()).substr(0, copyright.size() + 1), copyright + u"\n");
}

TEST_F(About, TheVersionAndCommentComeFromThePlugInAndTheModel) {
  EXPECT_EQ(Kvpf::BuildVersionText(Data(), 3),
            u"Orbel Printer Driver\nVersion 3.2.15.7 (kind 1, host 3) for the Lumeno series (EU edition)");
  // The ampersand of the model's comment shows as itself.
  EXPECT_EQ(Kvpf::BuildProductComment(Data()), u"Product comment: Print && Scan Edition");
  EXPECT_EQ(Kvpf::GetLogoFontColor(Data()), RGB(0, 0, 0));
}

// The sample itself is no product package: neither comment nor product suffix.
class AboutOfTheModel : public DialogTest {};

TEST_F(AboutOfTheModel, WithoutAProductIdThereIsNoCommentNorSuffix) {
  EXPECT_EQ(Kvpf::BuildVersionText(Data(), 3),
            u"Orbel Printer Driver\nVersion 3.2.15.7 (kind 1, host 3) for the Lumeno series");
  EXPECT_EQ(Kvpf::BuildProductComment(Data()), u"");
}

TEST_F(About, TheTextsTakeTheFontsOfTheirNames) {
  const struct {
    const char* oem;
    const char* name;
    LONG height;
    LONG weight;
    const char16_t* face;
  } cases[] = {
      {"Orbel", "TXT_D029_AboutModelName", 18, 700, u"Arial"},
      {"Orbel", "TXT_D029_LogEnabler", 8, 800, u"Arial"},
      {"Orbel", "TXT_D029_VersionInfo", 10, 700, u"Arial"},
      {"Own", "TXT_D029_VersionInfo", 13, 400, u"Arial"},
      {"Dravo", "TXT_D029_VersionInfo", 10, 400, u"Arial"},
      {"Orbel", "TXT_D029_CommentInfo", 10, 700, u"MS Shell Dlg"},
      {"Dravo", "TXT_D029_CommentInfo", 10, 400, u"MS Shell Dlg"},
      {"Orbel", "TXT_D029_CopyRightInfo", 10, 400, u"Arial"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.oem) + " " + c.name);
    model_->Set("pfsst_OEM", c.oem);
    Kvpf::CStaticText_VersionInfo text(ui_, Data(), nullptr, c.name, "DLG_D029_About", 0);
    EXPECT_EQ(text.GetLogFont().lfHeight, c.height);
    EXPECT_EQ(text.GetLogFont().lfWeight, c.weight);
    EXPECT_EQ(std::u16string(pal::WideView(text.GetLogFont().lfFaceName)), c.face);
  }
  model_->Set("pfsst_OEM", "Orbel");
  Kvpf::CStaticText_VersionInfo name(ui_, Data(), nullptr, "TXT_D029_AboutModelName", "DLG_D029_About", 0);
  EXPECT_EQ(name.GetInfoText(), u"Orbel Lumeno 4200");
}

// The browser stands in as a script that writes the address it is given.
TEST_F(About, TheWebSiteButtonOpensTheMakersAddress) {
  controls_test::BrowserRecorder browser;
  Open("DLG_D029_About", {ui::Click(IDC_ABOUT_WEBSITE), ui::Click(IDOK)}, false);
  EXPECT_EQ(browser.Opened(), "http://www.orbel.example/\n");
}

TEST_F(About, TheAboutBoxMatchesItsPicture) {
  model_->Set("PDLKind", "QDV");
  std::vector<std::u16string> log;
  Open("DLG_D029_About", {Note(log, IDC_ABOUT_LOG), Picture("about.png"), ui::Click(IDOK)});
  EXPECT_EQ(log, std::vector<std::u16string>{u""});
}

}  // namespace
