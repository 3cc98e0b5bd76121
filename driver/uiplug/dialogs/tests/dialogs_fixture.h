// The dialogs of this area opened as their commands open them, on the
// sample model (its description optionally extended by the test), and
// driven by the scripted user.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspCreator.h"
#include "JobIdentity.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "resource.h"

namespace dialogs_test {

using controls_test::ItemText;
using controls_test::Model;
using controls_test::ShownMessages;
using controls_test::UIInfo;
namespace ui = pal::ui;

inline std::vector<ui::Step> Join(std::initializer_list<std::vector<ui::Step>> parts) {
  std::vector<ui::Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// A user clicks into the field, then types over what it holds.
inline std::vector<ui::Step> Enter(int id, const char16_t* text) { return {ui::Click(id), ui::SetText(id, text)}; }

// The dialogs of a metric user: they open in millimetres.
class DialogTest : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(Extra());
  }
  void TearDown() override {
    dialog_.reset();
    model_.reset();
    ui::Reset();
  }
  // Description text appended to the sample's for every test of a suite.
  virtual std::string Extra() { return ""; }
  void Remake(const std::string& extra) {
    dialog_.reset();
    model_.reset();
    model_ = std::make_unique<Model>(extra);
  }
  Kvpf::IDataMgr& Data() { return model_->Data(); }
  std::string Value(const std::string& feature) { return model_->Value(feature); }
  std::u16string ValueW(const std::string& feature) {
    std::u16string v;
    return Kvpf::ReadText(model_->Data(), feature, v) ? v : u"-";
  }
  void SetW(const std::string& feature, const std::u16string& value) {
    ASSERT_EQ(Kvpf::WriteText(model_->Data(), feature, value), S_OK) << feature;
  }
  INT_PTR Open(const std::string& name, std::vector<ui::Step> steps, bool permission = true) {
    ui_.permission = permission;
    dialog_.reset(Kvpf::CDspCreator().CreateDlg(ui_, model_->Data(), permission, name));
    EXPECT_NE(dialog_, nullptr) << name;
    if (!dialog_) return -1;
    ui::Queue(std::move(steps));
    const INT_PTR result = dialog_->Open();
    dialog_.reset();
    return result;
  }
  // What a window of the dialog is at this step.
  static ui::Step Note(std::vector<std::u16string>& out, int id) {
    return ui::Call([&out, id](HWND dialog) { out.push_back(ItemText(dialog, id)); });
  }
  static ui::Step NoteEnabled(std::vector<bool>& out, int id) {
    return ui::Call([&out, id](HWND dialog) { out.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE); });
  }
  // The dialog pictured and compared with its golden picture; regenerate
  // with PAL_UPDATE_GOLDEN=1 after a deliberate change of the template or
  // of the controls.
  static ui::Step Picture(const char* file) {
    return ui::Call([file](HWND dialog) {
      const std::u16string out = u"C:\\" + pal::ToUtf16(file);
      ASSERT_TRUE(ui::SavePicture(dialog, out));
      EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(DIALOGS_GOLDEN_DIR) / file));
    });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Kvpf::CDspDlg> dialog_;
};

}  // namespace dialogs_test
