// Test support of the special pages' controls: the sample model (its
// description extended by a test's own text), the special-pages list of the
// settings being edited emptied around each test, and the entries a test
// selects to edit together.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "controls_fixture.h"

namespace sp_controls_test {

inline Kvpf::CSP_ListViewDisplayInfo* List() {
  return Kvpf::CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
}

// On A4 plain paper.
inline std::unique_ptr<Kvpf::CSPElement> InsertAfter(INT page, const char* colour = "White") {
  return std::make_unique<Kvpf::CSP_InsertElement>("After", "A4", colour, "Plain", "Off", "Millimeter", 1, page, 0, 0,
                                                   0);
}
inline std::unique_ptr<Kvpf::CSPElement> ExceptionRange(INT first, INT last) {
  auto e = std::make_unique<Kvpf::CSP_ExceptionElement>("A4", "White", "Plain", "Millimeter", 0, 0, Kvpf::kSPException,
                                                        0);
  e->SetStartPage(first);
  e->SetEndPage(last);
  return e;
}

// The entries, all selected, edited together.
inline void EditTogether(std::vector<std::unique_ptr<Kvpf::CSPElement>> entries) {
  for (auto& e : entries) e->SetState(Kvpf::kSPStateSelected);
  List()->GetEntries() = std::move(entries);
  List()->SetOperationInProgress(Kvpf::kSPOpEdit);
}

class SPControlsTest : public pal::test::SandboxTest {
 protected:
  explicit SPControlsTest(std::string extra = "") : extra_(std::move(extra)) {}
  void SetUp() override {
    pal::ui::Reset();
    List()->ResetList();
    model_ = std::make_unique<controls_test::Model>(extra_);
  }
  void TearDown() override {
    ReleaseControls();
    List()->ResetList();
    model_.reset();
    pal::ui::Reset();
  }
  // The test's windows and controls go before the model.
  virtual void ReleaseControls() {}
  void Set(const std::string& feature, const std::string& option) { model_->Set(feature, option); }
  std::string Value(const std::string& feature) { return model_->Value(feature); }

  controls_test::UIInfo ui_;
  std::unique_ptr<controls_test::Model> model_;

 private:
  std::string extra_;
};

}  // namespace sp_controls_test
