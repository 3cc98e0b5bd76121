// Controls of the special pages' add dialogs over the test's own windows:
// the cover options box, whose "Both" brings the front paper to the back
// cover at once; the exception pages' 2-sided picture with No Change; and
// the summary box, which opens its menu only while its button may.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CtrCreator.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SPPaperControls.h"
#include "SPPaperMenus.h"
#include "control_host.h"
#include "resource.h"
#include "sp_controls_fixture.h"

namespace {

using namespace Kvpf;
using sp_controls_test::EditTogether;
using sp_controls_test::ExceptionRange;
using sp_controls_test::List;
namespace ui = pal::ui;

// The controls over the test's own windows, with the ids of the sample's
// templates.
constexpr int kCoversId = IDC_SPCOVERS_OPTIONS;
constexpr int kPictureId = IDC_SPEXCEPTIONS_DUPLEX_PICTURE;
constexpr int kSummaryId = IDC_SPINSERTS_SUMMARY;
constexpr int kSelectPaperId = IDC_SPINSERTS_SELECT;

class AddDialogControls : public sp_controls_test::SPControlsTest {
 protected:
  // The windows are made before any control, since Make binds controls to host_; the select button
  // starts enabled.
  void SetUp() override {
    SPControlsTest::SetUp();
    host_ = std::make_unique<pal::test::ControlHost>(300, 160);
    covers_ = host_->Add(u"ComboBox", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 200, 100, kCoversId);
    host_->Add(u"Static", WS_VISIBLE | SS_BITMAP, 0, 30, 100, 50, kPictureId);
    host_->Add(u"Edit", WS_VISIBLE | ES_READONLY | ES_MULTILINE, 0, 90, 150, 40, kSummaryId);
    select_ = host_->Add(u"Button", WS_VISIBLE | WS_TABSTOP, 160, 90, 60, 20, kSelectPaperId, u"Select");
  }
  void ReleaseControls() override { host_.reset(); }
  // Takes a control through creation, initialising and its first update, and hands it to the
  // caller. A control that cannot be made is reported here and returned as null, so each test
  // asserts on it before use.
  std::unique_ptr<CCtrlBase> Make(const char* name) {
    CCtrCreator creator(ui_, model_->Data());
    std::unique_ptr<CCtrlBase> c(creator.CreateControl(name, host_->window(), "DLG_D035_AddCovers", nullptr));
    EXPECT_NE(c, nullptr) << name;
    if (!c) return c;
    EXPECT_TRUE(c->Initialize(nullptr)) << name;
    c->OnInitDialog(0);
    c->UpdateState(0);
    return c;
  }
  void EditTwoExceptions() {
    std::vector<std::unique_ptr<CSPElement>> entries;
    // Makes the ranges 2-3 and 6-7; the list takes over the entries.
    for (INT first : {2, 6}) entries.push_back(ExceptionRange(first, first + 1));
    EditTogether(std::move(entries));
  }

  std::unique_ptr<pal::test::ControlHost> host_;
  HWND covers_ = nullptr, select_ = nullptr;
};

// Choosing "Both" in the box applies the front paper to the back cover
// without a question.
TEST_F(AddDialogControls, BothCoversChosenInTheBoxTakeTheFrontPaperWithoutAQuestion) {
  Set("CoverOptions", "FrontOnly");
  Set("SPPaperType", "Thick");
  // The two types differ at the start, so a copied "Thick" cannot be mistaken for an old value.
  Set("SPPaperType2nd", "Plain");
  auto box = Make("CMB_D035_CoverOptions");
  ASSERT_NE(box, nullptr);
  // A start index of -1 searches the whole list; a miss returns CB_ERR, which is -1 and fails the
  // assertion below.
  const LRESULT both =
      SendMessageW(covers_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Front and Back Covers"));
  ASSERT_GE(both, 0);
  SendMessageW(covers_, CB_SETCURSEL, static_cast<WPARAM>(both), 0);
  // CB_SETCURSEL sends no notification to the parent, so the choice is announced with a hand-made
  // WM_COMMAND.
  CMsgInfo msg(WM_COMMAND, MAKEWPARAM(kCoversId, CBN_SELENDOK), reinterpret_cast<LPARAM>(covers_), host_->window());
  box->OnCommand(msg);
  EXPECT_EQ(Value("CoverOptions"), "Both");
  EXPECT_EQ(Value("SPPaperType2nd"), "Thick");
  EXPECT_TRUE(ui::Shown().empty());
}

TEST_F(AddDialogControls, ThePictureOfNoChangeIsItsOwnWhileTheOptionsHavePictures) {
  // The last row leaves the flag "On" with a single entry and still expects the document picture:
  // No Change counts only while several entries are edited.
  struct Case {
    const char* what;
    bool multi;
    const char* flag;
    const char* option;
    int picture;
  } cases[] = {
      {"several entries, kept", true, "On", "Simplex", IDB_SP_DUPLEX_NOCHANGE},
      {"several entries, chosen", true, "Off", "Simplex", IDB_SP_DUPLEX_SIMPLEX},
      {"one entry", false, "On", "None", IDB_SP_DUPLEX_DOCUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the previous row's joint edit, which the one-entry row depends on.
    List()->ResetList();
    if (c.multi) EditTwoExceptions();
    Set("ExceptionDuplexNoChange", c.flag);
    Set("ExceptionDuplex", c.option);
    // The control is made after the settings, anew for each row, so its picture comes from that
    // row's values.
    auto picture = Make("BMP_D037_ExceptionDuplex");
    ASSERT_NE(picture, nullptr);
    auto* bitmap = dynamic_cast<CSelectOptionBitmap_NoChange*>(picture.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBitmapId(), c.picture);
  }
}

TEST_F(AddDialogControls, ASummaryOpensItsMenuOnlyWhileItsSelectPaperButtonIsEnabled) {
  auto box = Make("EDT_D036_InsertPaperSummary");
  ASSERT_NE(box, nullptr);
  auto* summary = dynamic_cast<CEditBox_SPPaperSummary*>(box.get());
  ASSERT_NE(summary, nullptr);
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    // The button changes after the box was made, so the answer must come from the window's state
    // at the time of the call.
    EnableWindow(select_, enabled);
    // The filler shows that the name is really emptied and not merely left untouched.
    std::string menu = "-";
    summary->GetMenuName(menu);
    EXPECT_EQ(menu, enabled ? "MN_InsertSelectPaper" : "");
  }
}

}  // namespace
