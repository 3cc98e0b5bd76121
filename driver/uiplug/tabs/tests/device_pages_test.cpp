// The pages of the device links and the edge-erase page as the user sees
// them, each pinned by a golden picture: the installable options with the
// driver's name, the bidirectional communication page, and the edge-erase
// page that says while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DspCreator.h"
#include "DspTab.h"
#include "MainTabsRes.h"
#include "controls_fixture.h"
#include "sample_ui_fixture.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class DevicePages : public tabs_test::SampleUiTest {
 protected:
  // Opens the dialog, saves its picture and compares it; `also` looks at
  // the open window.
  void ExpectLooksAsGolden(const char* name, const char* golden, const std::function<void(HWND)>& also = {}) {
    controls_test::UIInfo info(kUiDevice);
    info.printer = model_->Data().GetPrinterHandle();
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(info, model_->Data(), true, name));
    ASSERT_NE(dialog, nullptr) << name;
    const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
    ui::Queue({ui::Call([&](HWND window) {
                 ASSERT_TRUE(ui::SavePicture(window, out));
                 EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                      std::filesystem::path(TABS_GOLDEN_DIR) / golden));
                 if (also) also(window);
               }),
               ui::Click(IDCANCEL)});
    EXPECT_EQ(dialog->Open(), IDCANCEL) << name;
  }
};

TEST_F(DevicePages, TheInstallableOptionsPageNamesTheDriver) {
  std::u16string product;
  ExpectLooksAsGolden("DLG_D032_InstallableOptions", "dlg_installable_options.png", [&](HWND window) {
    WCHAR text[128] = {};
    GetDlgItemTextW(window, IDC_D032_PRODUCT_NAME, text, 127);
    product = text;
  });
  EXPECT_EQ(product, u"Orbel Lumeno 4200");
}

TEST_F(DevicePages, TheBidirectionalCommunicationPageStartsWithAnEmptyResult) {
  ASSERT_EQ(model_->Data().SetValueW("ADCResult", u"Left from the last request"), S_OK);
  std::u16string shown = u"-";
  ExpectLooksAsGolden("DLG_D038_BidiCommunication", "dlg_bidi_communication.png", [&](HWND window) {
    WCHAR text[128] = {};
    GetDlgItemTextW(window, IDC_D038_RESULT, text, 127);
    shown = text;
  });
  EXPECT_EQ(shown, u"");
}

TEST_F(DevicePages, TheEdgeErasePageSaysWhileItIsOpen) {
  std::string during;
  ExpectLooksAsGolden("DLG_D037_EdgeErase", "dlg_edge_erase.png",
                      [&](HWND) { during = model_->Value("IsOpenEdgeErasePropPage"); });
  EXPECT_EQ(during, "True");
}

}  // namespace
