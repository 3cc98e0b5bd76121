// The sample's colour profile page: the profile files checked as ICC
// profiles (made here with Little CMS) and as files the renderer will
// read, dropped when they no longer pass, and the browse loop that keeps
// the file dialog open until a usable profile or Cancel.
#include <lcms2.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ProFileControls.h"
#include "dialogs_fixture.h"
#include "pal/com.h"
#include "pal/commdlg.h"
#include "pal/spooler.h"

namespace {

using namespace dialogs_test;

constexpr int kMonitorBrowse = IDC_PROFILE_MONITOR_BROWSE;

// Takes over the handle: the profile is closed here, so a caller must finish every change first
// and not touch it afterwards. Little CMS is called twice, first with a null buffer to learn the
// size, then to fill a buffer of that size.
std::vector<char> Bytes(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<char> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

cmsHPROFILE Monitor() {
  return cmsCreate_sRGBProfile();
}

// Changes the handle in place and hands the same one back, so the call can be nested inside Bytes.
cmsHPROFILE WithClass(cmsHPROFILE profile, cmsProfileClassSignature kind) {
  cmsSetDeviceClass(profile, kind);
  return profile;
}

class ProfileSettings : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // S_OK is demanded, not just success: a thread on which COM is already initialised gets
    // S_FALSE, so a missing CoUninitialize from an earlier test shows up here.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    WCHAR folder[MAX_PATH] = {};
    // GetColorDirectoryW counts this size in bytes, not characters.
    DWORD size = sizeof folder;
    ASSERT_TRUE(GetColorDirectoryW(nullptr, folder, &size));
    colour_ = folder;
    auto linux = pal::ToLinuxPath(colour_);
    ASSERT_TRUE(linux);
    std::filesystem::create_directories(*linux);
  }
  void TearDown() override {
    CoUninitialize();
    DialogTest::TearDown();
  }
  // A profile file in the colour folder (or in `folder`); its Windows path.
  std::u16string Put(const std::u16string& name, const std::vector<char>& bytes, std::u16string folder = u"") {
    if (folder.empty()) folder = colour_;
    auto linux = pal::ToLinuxPath(folder);
    EXPECT_TRUE(linux);
    std::filesystem::create_directories(*linux);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and complete before its path is returned. A file of the same name is overwritten.
    std::ofstream(*linux / pal::ToUtf8(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return folder + u"\\" + name;
  }
  // A named pipe of the file system (opening it for reading waits for a
  // writer); its Windows path.
  std::u16string Fifo(const std::u16string& folder, const std::u16string& name) {
    auto linux = pal::ToLinuxPath(folder);
    EXPECT_TRUE(linux);
    std::filesystem::create_directories(*linux);
    // mkfifo fails on a name that exists, so each pipe needs a fresh name. A check that did a
    // blocking open on this path would hang the test instead of returning a code.
    EXPECT_EQ(::mkfifo((*linux / pal::ToUtf8(name)).c_str(), 0600), 0);
    return folder + u"\\" + name;
  }
  std::u16string colour_;
};

TEST_F(ProfileSettings, ProfilesPassAsTheirHeaderAndTheirFolderAllow) {
  std::vector<char> nicc = Bytes(Monitor());
  // Bytes 36 to 39 of an ICC header hold the profile file signature, normally "acsp". Four bytes
  // are copied, without the terminator.
  std::memcpy(nicc.data() + 36, "nicc", 4);
  std::vector<char> truncated = Bytes(Monitor());
  // An ICC header is 128 bytes long, so 100 bytes end inside the header itself.
  truncated.resize(100);
  cmsHPROFILE lab = Monitor();
  cmsSetPCS(lab, cmsSigLabData);
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  struct Case {
    const char* what;
    std::u16string path;
    int code;
  };
  // The target of the climbing path below. Its first ".." cancels "x" and the other three go up
  // three levels: from C:\Windows\System32\spool\drivers\color they reach System32, then
  // Profiles\elsewhere.icc. The file has to exist there, or the case could be refused merely as
  // missing.
  Put(u"elsewhere.icc", Bytes(Monitor()), u"C:\\Windows\\System32\\Profiles");
  // The files are written while this array is initialised, in order. Some paths have no file on
  // purpose: COM1.icc and the 300-letter name expect -6 and -10 rather than the -2 of a missing
  // file, so the form of the path has to decide before its existence does.
  const Case cases[] = {
      {"monitor RGB, XYZ", Put(u"monitor.icc", Bytes(Monitor())), 0},
      {"Lab connection space", Put(u"lab.icc", Bytes(lab)), 0},
      {"scanner class", Put(u"scanner.icc", Bytes(WithClass(Monitor(), cmsSigInputClass))), 0},
      {"nicc signature", Put(u"nicc.icc", nicc), 0},
      {"printer class", Put(u"printer.icc", Bytes(WithClass(Monitor(), cmsSigOutputClass))), -6},
      {"grey space", Put(u"grey.icc", Bytes(cmsCreateGrayProfile(cmsD50_xyY(), gamma))), -6},
      {"truncated", Put(u"short.icc", truncated), -3},
      {"missing", colour_ + u"\\gone.icc", -2},
      {"outside the colour folder", Put(u"elsewhere.icc", Bytes(Monitor()), u"C:\\Profiles"), -6},
      {"share path", u"\\\\server\\share\\monitor.icc", -6},
      {"pipe", u"\\\\.\\pipe\\profile", -6},
      {"a pipe outside the colour folder", Fifo(u"C:\\Profiles", u"pipe.icc"), -6},
      {"a device in the colour folder", colour_ + u"\\COM1.icc", -6},
      // The file lies outside; the renderer would refuse it at print time.
      {"climbing out with slashes", colour_ + u"\\x/../../../../Profiles/elsewhere.icc", -6},
      {"longer than the setting allows", colour_ + u"\\" + std::u16string(300, u'a') + u".icc", -10},
  };
  // The curve must outlive the creation of the grey profile above, so it is freed only once the
  // array is built.
  cmsFreeToneCurve(gamma);
  for (const Case& c : cases) EXPECT_EQ(Kvpf::CheckProfilePath(Data(), "MonitorICCSetting", c.path), c.code) << c.what;
}

TEST_F(ProfileSettings, ADeletedProfileIsDroppedWhenThePageIsShown) {
  // No file is put at this path; the setting alone names it.
  const std::u16string path = colour_ + u"\\deleted.icc";
  SetW("MonitorICCSetting", path);
  model_->Set("ProFileSettings", "ICCFile");
  model_->Set("ProfileMonitor", "FileName");
  // The message is answered before the picture is taken, because it comes up as the page opens.
  // The page is then left with Cancel, so the emptied setting does not depend on OK.
  Open("DLG_D012_ProFileSettings", {ui::Answer(IDOK), Picture("profile_settings.png"), ui::Click(IDCANCEL)});
  EXPECT_EQ(ValueW("MonitorICCSetting"), u"");
  EXPECT_EQ(Value("ProfileMonitor"), "None");
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ShownMessages()[0].find(u"deleted.icc cannot be opened"), std::u16string::npos)
      << pal::ToUtf8(ShownMessages()[0]);
}

TEST_F(ProfileSettings, TheBrowseLoopReopensUntilAUsableProfileOrCancel) {
  const std::u16string printer = Put(u"printer.icc", Bytes(WithClass(Monitor(), cmsSigOutputClass)));
  const std::u16string monitor = Put(u"monitor.icc", Bytes(Monitor()));
  model_->Set("ProFileSettings", "ICCFile");
  std::vector<std::u16string> shown;
  // Browse is clicked once only. After the refusal is answered, the second path is typed straight
  // into the file name field, which works only if the file dialog is open again.
  Open("DLG_D012_ProFileSettings",
       {ui::Click(kMonitorBrowse), ui::SetText(IDC_FILE_NAME, printer), ui::Click(IDOK), ui::Answer(IDOK),
        ui::SetText(IDC_FILE_NAME, monitor), ui::Click(IDOK), ui::Call([&](HWND sheet) {
          // The controls belong to the page, not to the property sheet that the step receives.
          HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          HWND list = GetDlgItem(page, IDC_PROFILE_MONITOR);
          WCHAR text[64] = {};
          const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
          SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
          shown.push_back(text);
        }),
        Picture("profile_settings_file.png"), ui::Click(IDOK)});
  // The setting keeps the full path, while the list shows the file name alone.
  EXPECT_EQ(ValueW("MonitorICCSetting"), monitor);
  EXPECT_EQ(Value("ProfileMonitor"), "FileName");
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ShownMessages()[0].find(u"The file printer.icc cannot be used here"), std::u16string::npos)
      << pal::ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(shown, std::vector<std::u16string>{u"monitor.icc"});

  // Clears the first run's message, so that the empty check at the end speaks for the second run
  // only.
  ui::Reset();
  // The first Cancel closes the file dialog, the second the property sheet.
  Open("DLG_D012_ProFileSettings", {ui::Click(kMonitorBrowse), ui::Click(IDCANCEL), ui::Click(IDCANCEL)});
  EXPECT_EQ(ValueW("MonitorICCSetting"), monitor) << "cancelling the file dialog changes nothing";
  EXPECT_TRUE(ShownMessages().empty());
}

// A picked profile whose name is wider than the field widens the list as
// it drops down, so that the whole name shows, and is the field's tool tip.
TEST_F(ProfileSettings, ALongProfileNameWidensTheDropDownAndIsTheToolTip) {
  const std::u16string name = u"a monitor profile with a name far longer than the field.icc";
  const std::u16string monitor = Put(name, Bytes(Monitor()));
  model_->Set("ProFileSettings", "ICCFile");
  LRESULT dropped = 0;
  LONG field = 0;
  std::u16string shown, tip;
  Open("DLG_D012_ProFileSettings",
       {ui::Click(kMonitorBrowse), ui::SetText(IDC_FILE_NAME, monitor), ui::Click(IDOK), ui::Call([&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          HWND list = GetDlgItem(page, IDC_PROFILE_MONITOR);
          auto* display = reinterpret_cast<Kvpf::CDspBasic*>(GetWindowLongPtrW(page, DWLP_USER));
          // A failed ASSERT leaves only this lambda; the checks after Open still run and fail on
          // the untouched values.
          ASSERT_NE(display, nullptr);
          WCHAR tipText[128] = {};
          TOOLINFOW info{};
          info.cbSize = sizeof info;
          // With this flag uId is a window handle. The tool is looked up by hwnd and uId together,
          // so both must match the registered ones.
          info.uFlags = TTF_IDISHWND;
          info.hwnd = page;
          info.uId = reinterpret_cast<UINT_PTR>(list);
          info.lpszText = tipText;
          SendMessageW(display->GetToolTip().GetWindow(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
          tip = tipText;
          RECT frame{};
          GetWindowRect(list, &frame);
          field = frame.right - frame.left;
          // Sends the page the notification a list gives when it opens, without really opening it.
          // The width has to be read after this and before the close-up notification below.
          SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PROFILE_MONITOR, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list));
          dropped = SendMessageW(list, CB_GETDROPPEDWIDTH, 0, 0);
          // CB_GETLBTEXT is given no buffer size, so the name must stay shorter than 128
          // characters.
          WCHAR text[128] = {};
          SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageW(list, CB_GETCURSEL, 0, 0)),
                       reinterpret_cast<LPARAM>(text));
          shown = text;
          SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PROFILE_MONITOR, CBN_CLOSEUP), reinterpret_cast<LPARAM>(list));
        }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(shown, name);
  EXPECT_GT(dropped, field);
  EXPECT_EQ(tip, name);
}

TEST_F(ProfileSettings, DefaultsForgetThePickedFiles) {
  const std::u16string monitor = Put(u"monitor.icc", Bytes(Monitor()));
  SetW("MonitorICCSetting", monitor);
  // A second setting besides the monitor's, to show that the defaults button clears more than one
  // picked file.
  SetW("InputImageICCSetting", monitor);
  model_->Set("ProFileSettings", "ICCFile");
  model_->Set("ProfileMonitor", "FileName");
  // Cancel follows the defaults button, so both settings must already be cleared without OK.
  Open("DLG_D012_ProFileSettings", {ui::Click(IDC_PROFILE_DEFAULTS), ui::Click(IDCANCEL)});
  EXPECT_EQ(ValueW("MonitorICCSetting"), u"");
  EXPECT_EQ(ValueW("InputImageICCSetting"), u"");
}

}  // namespace
