// Open states: the dialogs and tabs that the model's rules must know about
// hold their "IsOpen..." pseudo-feature at "True" exactly while they are
// open, whether they close with OK or Cancel, and a tab whose page refuses
// to be left stays open. The watermark dialog remembers the name it opened
// with, and its watermark lists belong to the printer's model; the saved
// setting dialogs share a companion with their controls.
#include <gtest/gtest.h>

#include "resource.h"

#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspFavoriteInfo.h"
#include "DisplayClasses.h"
#include "SPListViewDisplayInfo.h"
#include "UICommand.h"
#include "WatermarkLists.h"
#include "controls_fixture.h"
#include "pal/controls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// Two dialogs of the family on the sample's output summary template.
const char kLayouts[] =
    "\n*Dialog: DLG_D016_BookletCreation\n{\n    *Resource: RESDLL.StringRes.2900\n}\n"
    "*Dialog: DLG_D026_EditWatermark\n{\n    *Resource: RESDLL.StringRes.2900\n}\n";

class OpenStates : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(kLayouts);
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::string Value(const char* feature) { return model_->Value(feature); }
  std::unique_ptr<CDspDlg> Make(const std::string& name) {
    return std::unique_ptr<CDspDlg>(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
  }
  // Opens the dialog as a command does, notes the open state while it is up
  // and closes it with `button`; the command deletes the dialog after.
  struct Run {
    std::string whileOpen, afterCommand, afterDelete;
  };
  Run OpenAndClose(const std::string& name, const char* feature, int button) {
    Run run;
    auto dialog = Make(name);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return run;
    ui::Queue({ui::Call([&](HWND) { run.whileOpen = Value(feature); }), ui::Click(button)});
    CUICmd_OpenDlg command(dialog.get(), model_->Data());
    EXPECT_EQ(command.Execute(), button);
    run.afterCommand = Value(feature);
    dialog.reset();
    run.afterDelete = Value(feature);
    return run;
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(OpenStates, TheBookletDialogIsOpenUntilItGoesAwayWithOKOrCancel) {
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    const Run run = OpenAndClose("DLG_D016_BookletCreation", "IsOpenBookletCreationDialog", button);
    EXPECT_EQ(run.whileOpen, "True");
    EXPECT_EQ(run.afterDelete, "False");
  }
}

TEST_F(OpenStates, TheWatermarkDialogRemembersTheNameItOpenedWith) {
  ASSERT_EQ(model_->Data().SetValueW("wmName", u"Draft"), S_OK);
  auto dialog = Make("DLG_D026_EditWatermark");
  ASSERT_NE(dialog, nullptr);
  auto* watermark = dynamic_cast<CDlgEditWatermark*>(dialog.get());
  ASSERT_NE(watermark, nullptr);
  EXPECT_EQ(watermark->GetWaterMarkList(), CWaterMarkList::GetInstance(&model_->Data()));
  EXPECT_EQ(Value("IsOpenWatermarkDialog"), "True") << "open from its construction";
  ASSERT_EQ(model_->Data().SetValueW("wmName", u"Final"), S_OK);
  std::u16string old;
  ASSERT_EQ(model_->Data().GetValueW("wmOldName", old), S_OK);
  EXPECT_EQ(old, u"Draft");
  dialog.reset();
  EXPECT_EQ(Value("IsOpenWatermarkDialog"), "False");
}

TEST_F(OpenStates, ACancelledWatermarkDialogIsNotLeftOpenByTheRestoredSnapshot) {
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    // OK stores the watermark, which takes a name.
    ASSERT_EQ(model_->Data().SetValueW("wmName", u"Draft"), S_OK);
    const Run run = OpenAndClose("DLG_D026_EditWatermark", "IsOpenWatermarkDialog", button);
    EXPECT_EQ(run.whileOpen, "True");
    if (button == IDOK) {
      EXPECT_EQ(run.afterCommand, "False") << "OK ends it";
    }
    EXPECT_EQ(run.afterDelete, "False");
  }
}

// A fax tab whose page validation the test decides.
class FaxTab : public CTabFax {
 public:
  using CTabFax::CTabFax;
  bool ValidateOnApply(CMsgInfo& /*msg*/) override { return valid; }
  bool valid = true;
};

TEST_F(OpenStates, TheFaxTabStaysOpenWhileItsPageRefusesToBeLeft) {
  FaxTab tab(ui_, model_->Data(), "TAB_T012_Fax", true);
  CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
  EXPECT_EQ(Value("IsOpenFaxTab"), "False");
  tab.OnSetActive(msg);
  EXPECT_EQ(Value("IsOpenFaxTab"), "True");
  EXPECT_EQ(Value("CurrentDisplay"), "TAB_T012_Fax");

  tab.valid = false;
  EXPECT_NE(tab.OnKillActive(msg), 0) << "the page stays";
  EXPECT_EQ(Value("IsOpenFaxTab"), "True");
  tab.valid = true;
  EXPECT_EQ(tab.OnKillActive(msg), 0);
  EXPECT_EQ(Value("IsOpenFaxTab"), "False");
}

TEST_F(OpenStates, AModelWithoutThePseudoFeatureIsLeftAsItWas) {
  Model other(Model::Own{controls_test::OwnDescription({{"Watermark", {"None", "On"}, ""}})});
  CTabFax tab(ui_, other.Data(), "TAB_T012_Fax", true);
  CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
  tab.OnSetActive(msg);
  EXPECT_EQ(other.Value("IsOpenFaxTab"), "-");
  EXPECT_EQ(tab.OnKillActive(msg), 0);
  EXPECT_EQ(other.Value("IsOpenFaxTab"), "-");
}

TEST_F(OpenStates, LeavingTheSpecialPagesTabChecksTheListAndArrivingLeavesTheAddDialogsClosed) {
  CTabSepcialPage tab(ui_, model_->Data(), "TAB_T010_SpecialPages", true);
  CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
  tab.OnSetActive(msg);
  for (const char* dialog : {"IsOpenAddCoversDialog", "IsOpenAddInsertsDialog", "IsOpenAddExceptionsDialog"})
    EXPECT_EQ(Value(dialog), "False") << dialog;
  // A flag left raised by an earlier check goes with the empty list.
  model_->Set("SP_CNST_6624", "True");
  EXPECT_EQ(tab.OnKillActive(msg), 0);
  EXPECT_EQ(Value("SP_CNST_6624"), "False");
}

// The perfect binding tab checks the stored special pages on its first
// activation only, and not at all for QDV.
TEST_F(OpenStates, ThePerfectBindingTabChecksTheStoredSpecialPagesOnItsFirstActivation) {
  CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
  ASSERT_NE(list, nullptr);
  struct Case {
    const char* what;
    const char* pdl;
    bool checked;
  };
  const Case cases[] = {
      {"an exception page stored", "PCL", true},
      {"QDV", "QDV", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->ResetList();
    auto range = std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain", "Millimeter", 0, 0, kSPException, 0);
    range->SetStartPage(2);
    range->SetEndPage(2);
    list->GetEntries().push_back(std::move(range));
    DWORD size = 0;
    const BYTE* value = list->SerializeSummary(size);
    ASSERT_EQ(model_->Data().SetFeatureValue("SpecialPagesSummary", value, size), S_OK);
    list->ResetList();
    model_->Set("PDLKind", c.pdl);
    // A flag no entry raises, left raised by an earlier check: a check
    // resets it.
    model_->Set("SP_CNST_6624", "True");
    model_->Set("SP_CNST_7031", "False");
    CTabPerfectBinding tab(ui_, model_->Data(), "TAB_T018_PerfectBinding", true);
    CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
    tab.OnSetActive(msg);
    EXPECT_EQ(Value("SP_CNST_6624"), c.checked ? "False" : "True");
    EXPECT_EQ(Value("SP_CNST_7031"), c.checked ? "True" : "False");
    model_->Set("SP_CNST_6624", "True");
    tab.OnSetActive(msg);
    EXPECT_EQ(Value("SP_CNST_6624"), "True") << "once per tab";
  }
  list->ResetList();
}

// The sample's saved-settings dialogs: "SettingName" takes 1 to 31
// characters and "SettingNameSelect" has a placeholder and 20 places.
class SavedSettingDialogs : public OpenStates {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
};

TEST_F(SavedSettingDialogs, EachDialogSharesACompanionWithItsControlsUntilItGoesAway) {
  const std::u16string favorites = GetFavoriteKeyPath(model_->Data().GetPrinterHandle());
  ASSERT_TRUE(CUserRegAccess(favorites + u"\\" + MakeFavoriteStoredName(u"abc", FavoriteKind::kSavedSetting))
                  .SetString(u"Duplex", u"DuplexShortEdge"));
  // The favourites selector's entries beside it are not listed.
  ASSERT_TRUE(CUserRegAccess(favorites + u"\\" + MakeFavoriteStoredName(u"abc", FavoriteKind::kUserDef))
                  .SetString(u"Order", u"0"));
  struct Case {
    const char* dialog;
    int nameBox;
  } cases[] = {{"DLG_D018_SaveSetting", IDC_SAVE_NAME}, {"DLG_D019_LoadSetting", IDC_LOAD_NAME}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    auto dialog = Make(c.dialog);
    ASSERT_NE(dialog, nullptr);
    auto* info = static_cast<CDspFavoriteInfo*>(dialog->GetCompanion());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetUIInfo().GetNameBoxId(), c.nameBox);
    EXPECT_EQ(info->GetUIInfo().GetMaxNameLength(), 31);
    EXPECT_EQ(info->GetUIInfo().GetMinNameLength(), 1);
    EXPECT_EQ(info->GetUIInfo().GetMaxCount(), 20) << "the choices less the placeholder";
    EXPECT_TRUE(info->GetUIInfo().IsListChanged());
    ASSERT_EQ(info->GetRegInfo().GetCount(), 1u);
    EXPECT_EQ(info->GetRegInfo().GetName(0), u"abc");
    if (std::string(c.dialog) == "DLG_D018_SaveSetting") {
      static_cast<CDlgSaveSetting*>(dialog.get())->ReleaseDspInfo();
      EXPECT_EQ(dialog->GetCompanion(), nullptr);
    }
  }
}

TEST_F(OpenStates, EachPrinterModelHasItsOwnWatermarkLists) {
  Model other(Model::Own{
      controls_test::OwnDescription({{"WaterMarkDefaultList", {"Secret"}, "    *Name: \"Predefined Watermarks\"\n"},
                                     {"Watermark", {"None", "On"}, ""}})});
  CWaterMarkList* first = CWaterMarkList::GetInstance(&model_->Data());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CWaterMarkList::GetInstance(&model_->Data()), first);
  CWaterMarkList* second = CWaterMarkList::GetInstance(&other.Data());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->IsPredefinedName(u"Confidential"));
  EXPECT_FALSE(second->IsPredefinedName(u"Confidential"));
  EXPECT_NE(second->UserDef()->list_key(), first->UserDef()->list_key());
  // The data map asks for the predefined list of its printer's model.
  EXPECT_EQ(CWaterMarkPreDef::GetInstance(&model_->Data()), first->PreDef());
  EXPECT_EQ(CWaterMarkPreDef::GetInstance(&other.Data()), second->PreDef());
  EXPECT_EQ(first->GetCount(), first->PreDef()->GetCount() + first->UserDef()->GetCount());
}

}  // namespace
