// The fixture of the perfect-binding, trimming and navigation tests: the
// sample model with the sheet's UI information, and the reads and writes
// the tests make by keyword.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls_fixture.h"
#include "sample_ui_fixture.h"
#include "sandbox.h"

namespace finishing_test {

class SampleTest : public tabs_test::SampleUiTest {
 protected:
  Kvpf::IDataMgr& Data() { return model_->Data(); }
  void Set(const char* feature, const char* option) { model_->Set(feature, option); }
  void SetInt(const char* feature, LONG value) { ASSERT_EQ(Data().SetIntValue(feature, value), S_OK) << feature; }
  std::string Value(const char* feature) { return model_->Value(feature); }
  LONG Int(const char* feature) {
    LONG v = -1;
    EXPECT_EQ(Data().GetIntValue(feature, &v), S_OK) << feature;
    return v;
  }

  controls_test::UIInfo ui_;
};

}  // namespace finishing_test
