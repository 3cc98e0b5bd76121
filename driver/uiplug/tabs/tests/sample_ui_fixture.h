// A test on one printer of the sample model, the scripted user reset
// before and after it.
#pragma once

#include <memory>

#include "controls_fixture.h"
#include "pal/controls.h"
#include "pal/screen_gdi.h"

namespace tabs_test {

class SampleUiTest : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<controls_test::Model>();
  }
  void TearDown() override {
    model_.reset();
    pal::ui::Reset();
  }
  std::unique_ptr<controls_test::Model> model_;
};

}  // namespace tabs_test
