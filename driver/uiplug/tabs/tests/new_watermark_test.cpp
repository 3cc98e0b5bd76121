// New on the Watermark/Form tab with the user's list full: the list-full
// message names the list and its room, and no edit dialog opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DspNamed.h"
#include "TabWatermarkForm.h"
#include "MainTabsRes.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/strings.h"
#include "sheet_run.h"
#include "watermark_fixture.h"

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// Scripts a user's steps on the watermark tab, runs its property sheet over them, and judges the
// outcome from the windows that were shown and the model's settings.
class NewWatermark : public watermark_test::SampleWatermarks {
 protected:
  void Show(std::vector<ui::Step> steps) {
    display_test::SheetRun<CTabWatermarkForm> run;
    run.data = &Data();
    run.names = {"TAB_T014_WatermarkForm"};
    // Selecting the tab goes ahead of the caller's steps and Cancel after them, so the two steps
    // of the test below run as four: select, New, OK, Cancel.
    steps.insert(steps.begin(), ui::Select(IDD_PROPSHEET_TABS, 0));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabWatermarkForm>::Ui, reinterpret_cast<LPARAM>(&run),
                           &result);
  }
};

TEST_F(NewWatermark, AFullListRefusesNewWithTheListFullMessage) {
  for (const char16_t* name : {u"One", u"Two", u"Three"}) Store(name);
  // Guards the premise: with room left in the list, the checks below would not be testing the
  // refusal.
  ASSERT_EQ(list_->GetCount(), list_->GetCapacity());
  // A known starting value lets the last check show that the refused New left it alone.
  model_->Set("IsNewWatermark", "False");
  ui::Step answer = ui::Click(IDOK);
  answer.window = u"List Full";
  Show({ui::Click(IDC_T014_NEW), answer});
  std::vector<std::u16string> messages;
  bool editDialog = false;
  for (const ui::WindowShown& w : ui::Shown()) {
    // Windows without text are skipped here, but their captions still count for the edit dialog
    // check.
    if (!w.text.empty()) messages.push_back(w.caption + u": " + w.text);
    editDialog = editDialog || w.caption == u"Edit Watermark";
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(pal::ToUtf8(messages[0]), "List Full: Watermark already holds 3 entries. Delete one before adding another.");
  EXPECT_FALSE(editDialog);
  EXPECT_EQ(model_->Value("IsNewWatermark"), "False");
}

}  // namespace
