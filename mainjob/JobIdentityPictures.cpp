// Each dialog opens on the sample's settings; passwords and passcodes are
// typed into boxes that show them as marks, and every dialog is left with
// Cancel, so that nothing typed here stays in the settings.
#include "JobIdentityPictures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspTab.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// The templates' dialog items (the sample's resource library).
constexpr int kBillingID = 6014;
constexpr int kBillingPassword = 6016;
constexpr int kSecurePasscode = 6106;
constexpr int kSecureDocument = 6108;
constexpr int kSampleUser = 6152;
constexpr int kOwnerPopup = 6304;
constexpr int kSaveName = 6202;

struct Picture {
  const char* layout;
  const char16_t* title;
  const char16_t* what;
  std::vector<ui::Step> steps;
};

std::vector<ui::Step> Enter(int id, const char16_t* text) { return {ui::Click(id), ui::SetText(id, text)}; }
std::vector<ui::Step> Join(std::initializer_list<std::vector<ui::Step>> parts) {
  std::vector<ui::Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

}  // namespace

bool PictureJobIdentity(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::filesystem::path folder = OutputFolder() / "ui";
  const Picture pictures[] = {
      {"DLG_D001_Accounting", u"Job Accounting",
       u"the accounting system, the job owner name as the login name, the billing ID with its password",
       Join({Enter(kBillingID, u"B-2041"), Enter(kBillingPassword, u"4711")})},
      {"DLG_D002_SecurePrint", u"Secure Print", u"how the user ID is given, the user ID, its passcode and the document",
       Join({Enter(kSecurePasscode, u"2468"), Enter(kSecureDocument, u"Quarterly Report")})},
      {"DLG_D003_SamplePrint", u"Sample Print", u"the user ID and the document name", Enter(kSampleUser, u"kim")},
      {"DLG_D030_EnterUserDetails", u"Enter User Details",
       u"the print-time popup: the identification asked for, the owner, domain, account and billing details",
       Enter(kOwnerPopup, u"kowalski")},
      {"DLG_D018_SaveSetting", u"Save Settings", u"the name to save the settings under, beside the saved names",
       // Typed without a click, which would leave the combo's list open
       // over the dialog and the picture without its frame.
       {ui::SetText(kSaveName, u"Monthly Report")}},
      {"DLG_D019_LoadSetting", u"Load Settings", u"the saved names of the printer for this user", {}},
  };
  size_t pictured = 0;
  for (const Picture& p : pictures) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, p.layout));
    bool added = false;
    std::vector<ui::Step> steps = p.steps;
    steps.push_back(ui::Call([&](HWND window) {
      pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
      added = gallery.AddWindow(window, pal::ToUtf16(p.layout),
                                std::u16string(p.title) + u" (" + pal::ToUtf16(p.layout) + u"): " + p.what) != FALSE;
    }));
    steps.push_back(ui::Click(IDCANCEL));
    RunLayoutDialog(data, dialog.get(), p.layout, std::move(steps));
    ui::Reset();
    if (added) ++pictured;
    std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(p.layout) + ".png").c_str()
                                            : (std::string(p.layout) + " not pictured").c_str());
  }
  return pictured == std::size(pictures);
}

}  // namespace mainjob
