// Test support of the watermark tests: the sample printer with its
// watermark list emptied of the user's own before and after each test, and
// the settings read and written as the watermark code keeps them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WatermarkLists.h"
#include "WatermarkSelection.h"
#include "controls_fixture.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace watermark_test {

class SampleWatermarks : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<controls_test::Model>();
    Kvpf::InstallWatermarkSettingsReset();
    list_ = Kvpf::CWaterMarkList::GetInstance(&Data());
    ASSERT_NE(list_, nullptr);
    list_->UserDef()->Clear();
  }
  void TearDown() override {
    if (list_) list_->UserDef()->Clear();
    model_.reset();
    pal::ui::Reset();
  }
  Kvpf::IDataMgr& Data() { return model_->Data(); }
  // A wide setting; the empty text reads as a failure and stands for itself.
  std::string Wide(const char* feature) {
    std::u16string value;
    return Data().GetValueW(feature, value) == S_OK ? pal::ToUtf8(value) : "";
  }
  // The wide setter takes no empty text.
  void SetName(const std::u16string& name) {
    if (name.empty())
      Data().SetValue("wmName", "");
    else
      Data().SetValueW("wmName", name);
  }
  // A user watermark stored under `name` with its own text.
  void Store(const std::u16string& name, const std::u16string& text = u"OWN") {
    Data().SetValueW("wmText", text);
    Data().SetValue("wmType", "Text");
    ASSERT_EQ(list_->SaveFromSettings(&Data(), name, 0), S_OK);
  }
  // The caption of a message of the model's string library.
  std::u16string Caption(UINT id) { return Kvpf::LoadWatermarkString(Data(), id); }

  std::unique_ptr<controls_test::Model> model_;
  Kvpf::CWaterMarkList* list_ = nullptr;
};

}  // namespace watermark_test
