// Control destruction: the window procedures a control replaced are back
// before its fields go, so that a window outliving its control answers by
// its own procedure; what a control made for itself goes with it, also
// when it was never made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditBox.h"
#include "EditComboBox.h"
#include "IconCtrl.h"
#include "control_host.h"
#include "controls_fixture.h"
#include "dialogs/BookletFoldingControls.h"
#include "dialogs/JobIdentityControls.h"
#include "tabs/BasicTabControls.h"
#include "tabs/DeviceLinkControls.h"
#include "tabs/FinishingTrimControls.h"
#include "tabs/MarginsFooterListControls.h"
#include "tabs/PaperOutputTabControls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The three ids have to equal the resource numbers in the layout below, as each control finds its
// window by that number.
constexpr int kComboId = 300;
constexpr int kEditId = 301;
constexpr int kIconId = 302;

// Added to the model's description. The combo box and the edit box share one feature, so two
// controls of different kinds are subclassed over the same setting.
const char* const kLayout = R"(
*Dialog: DLG_D096_Subclassed
{
    *Resource: RESDLL.StringRes.2600
    *EditComboBox: CMB_D096_Name
    {
        *Feature: PrintPositionName
        *Resource: RESDLL.StringRes.300
    }
    *EditBox: EDT_D096_Name
    {
        *Feature: PrintPositionName
        *Resource: RESDLL.StringRes.301
    }
    *Icon: ICO_D096_Colour
    {
        *Feature: OutputColor
        *Resource: RESDLL.StringRes.302
    }
}
)";

// Reads the procedure now in place, so the same call before, during and after a control's life
// shows whether it is subclassed.
WNDPROC ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// Sends the message instead of reading the text directly, so the answer comes through whatever
// procedure the window has at that moment. At most 63 characters are returned.
std::u16string TextOf(HWND window) {
  char16_t text[64] = {};
  SendMessageW(window, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
  return text;
}

class Destruction : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kLayout); }
  void TearDown() override { model_.reset(); }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(Destruction, SubclassedWindowsGetTheirOwnProceduresBackBeforeTheControlGoes) {
  // The host comes before the controls and owns the windows, so these are still alive when the
  // controls are destroyed.
  pal::test::ControlHost host(300, 200);
  HWND combo = host.Add(u"ComboBox", WS_VISIBLE | CBS_DROPDOWN | WS_TABSTOP, 0, 0, 150, 100, kComboId);
  HWND edit = host.Add(u"Edit", WS_VISIBLE | WS_TABSTOP, 0, 110, 150, 20, kEditId);
  HWND icon = host.Add(u"Static", WS_VISIBLE | SS_NOTIFY, 160, 110, 40, 40, kIconId);
  // A combo box of this style holds its edit field as a child window. It is this field that the
  // control subclasses, so its procedure is the one to watch.
  HWND comboEdit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(comboEdit, nullptr);
  struct Window {
    const char* what;
    HWND window;
    // Taken before any control exists; read later, it would be the replacement and the comparison
    // after the destruction would mean nothing.
    WNDPROC own;
  } windows[] = {{"edit box", edit, ProcOf(edit)},
                 {"edit combo box's field", comboEdit, ProcOf(comboEdit)},
                 {"icon", icon, ProcOf(icon)}};

  std::vector<std::unique_ptr<CCtrlBase>> controls;
  controls.push_back(std::make_unique<CEditComboBox>(ui_, model_->Data(), host.window(), "CMB_D096_Name"));
  controls.push_back(std::make_unique<CEditBox>(ui_, model_->Data(), host.window(), "EDT_D096_Name"));
  controls.push_back(std::make_unique<CIconCtrl>(ui_, model_->Data(), host.window(), "ICO_D096_Colour"));
  for (auto& control : controls) {
    ASSERT_TRUE(control->Initialize(nullptr)) << control->GetName();
    control->OnInitDialog(0);
  }
  // Proves that each procedure was really replaced. Without this, the checks below would also pass
  // for controls that never subclassed anything.
  for (const Window& w : windows) EXPECT_NE(ProcOf(w.window), w.own) << w.what << " subclassed";

  // Destroys the controls while their windows live on, the opposite of the usual order in which a
  // dialog takes its windows down.
  controls.clear();
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    EXPECT_EQ(ProcOf(w.window), w.own);
    // No user data may stay behind, as a pointer left there would lead to a control that no longer
    // exists.
    EXPECT_EQ(GetWindowLongPtrW(w.window, GWLP_USERDATA), 0);
    // A message that still arrives is answered by the window's own
    // procedure, which keeps its text.
    SendMessageW(w.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"after"));
    EXPECT_EQ(TextOf(w.window), u"after");
  }
}

// What the feature-specific controls own beside their display information
// goes with them, made or not; the stamping tool's link, a second
// feature's display information, the saved-settings command and the
// custom-form binding are made with their controls.
TEST_F(Destruction, ControlsWithPartsOfTheirOwnGoWithoutErrorMadeOrNot) {
  // Without an owner there are no windows, and neither Initialize nor OnInitDialog is called, so
  // the destructors meet parts that were never made as well as those made by the constructors.
  HWND owner = nullptr;
  std::vector<std::unique_ptr<CCtrlBase>> controls;
  auto& d = model_->Data();
  controls.push_back(std::make_unique<CEditBox_PaperSummary>(ui_, d, owner, "EDT_T003_PaperSummary"));
  controls.push_back(std::make_unique<CStaticText_OutputBin>(ui_, d, owner, "TXT_T016_OutputBin", "TAB_T016", 0));
  controls.push_back(std::make_unique<CComboBox_SelectFavoriteName>(ui_, d, owner, "CMB_T013_SelectFavoriteName"));
  controls.push_back(std::make_unique<CComboBox_Booklet>(ui_, d, owner, "CMB_T013_Booklet"));
  controls.push_back(std::make_unique<CClickIconCtrl_Booklet>(ui_, d, owner, "CLI_T013_BOOKLET", 8, 8));
  controls.push_back(std::make_unique<CButton_OpenSealwiseSettings>(ui_, d, owner, "BTN_T014_OpenSealwiseSettings",
                                                                    "TAB_T014_WatermarkForm"));
  controls.push_back(std::make_unique<CActionBitmap_BidiLink>(ui_, d, owner, "BMP_T003_BidiLink"));
  controls.push_back(std::make_unique<CButton_SP_Move>(ui_, d, owner, "BTN_T010_IncreasePageOrder", "TAB_T010", 0));
  controls.push_back(std::make_unique<CCheckBox_HFFontBoldItalic>(ui_, d, owner, "CHK_D056_HFFontBold", 0));
  controls.push_back(std::make_unique<CComboBox_CutMethod>(ui_, d, owner, "CMB_C008_CutMethod"));
  controls.push_back(std::make_unique<CEditBox_SecurePrintUserID_Init>(ui_, d, owner, "EDT_D002_SecurePrintUserID"));
  controls.push_back(std::make_unique<CBitmapCtrl_MixBitmap>(ui_, d, owner, "BMP_D010_MixBitmap"));
  // The vector holds pointers to the base, and each construction counts once, so the count must
  // equal the number of controls pushed.
  EXPECT_EQ(CCtrlBase::GetLiveControlCount(), static_cast<LONG>(controls.size()));
  while (!controls.empty()) controls.pop_back();
  // Reaching zero shows that each destructor, run from the last control to the first, went through
  // to the base class, where the count is kept.
  EXPECT_EQ(CCtrlBase::GetLiveControlCount(), 0);
}

}  // namespace
