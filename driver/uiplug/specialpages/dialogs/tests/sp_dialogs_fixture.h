// Test support of the special pages' dialogs: the sample model, the
// special-pages list of the settings being edited emptied around each test,
// entries of each kind to put in it, and a dialog made by the factory from
// its layout name and opened on the sample's template with the driver's
// steps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DspCreator.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"

namespace sp_dialogs_test {

namespace ui = pal::ui;

inline Kvpf::CSP_ListViewDisplayInfo* List() {
  return Kvpf::CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
}

struct Paper {
  const char* size = "A4";
  const char* color = "White";
  const char* type = "Plain";
  const char* units = "Millimeter";
  INT width = 0;
  INT length = 0;
};

inline std::unique_ptr<Kvpf::CSPElement> Cover(INT kind, const char* option, Paper p = {},
                                               const char* printing = "Blank", const char* inserter = "Off") {
  return std::make_unique<Kvpf::CSP_CoverElement>(option, p.size, p.color, p.type, printing, inserter, p.units,
                                                  p.length, p.width, kind, 0);
}
inline std::unique_ptr<Kvpf::CSPElement> Insert(INT page, Paper p = {}, INT quantity = 1,
                                                const char* inserter = "Off") {
  return std::make_unique<Kvpf::CSP_InsertElement>("After", p.size, p.color, p.type, inserter, p.units, quantity, page,
                                                   p.length, p.width, 0);
}
inline std::unique_ptr<Kvpf::CSPElement> Exception(INT first, INT last, Paper p = {}, const char* duplex = "None") {
  auto e = std::make_unique<Kvpf::CSP_ExceptionElement>(p.size, p.color, p.type, p.units, p.length, p.width,
                                                        Kvpf::kSPException, 0);
  e->SetStartPage(first);
  e->SetEndPage(last);
  e->SetExceptionDuplex(duplex);
  return e;
}

// The list holds `entries`; those at `selected` are selected.
inline void Hold(std::vector<std::unique_ptr<Kvpf::CSPElement>> entries, std::vector<size_t> selected = {}) {
  for (size_t i : selected) entries[i]->SetState(Kvpf::kSPStateSelected);
  List()->GetEntries() = std::move(entries);
}

class SPDialogsTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    List()->ResetList();
    model_ = std::make_unique<controls_test::Model>();
  }
  void TearDown() override {
    List()->ResetList();
    model_.reset();
    ui::Reset();
  }
  std::unique_ptr<Kvpf::CDspDlg> Make(const std::string& name) {
    return std::unique_ptr<Kvpf::CDspDlg>(Kvpf::CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
  }
  // Opens the dialog of `name` and runs `steps`; what Open answered.
  INT_PTR Run(const std::string& name, std::vector<ui::Step> steps) {
    auto dialog = Make(name);
    EXPECT_NE(dialog, nullptr) << name;
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  void Set(const std::string& feature, const std::string& option) { model_->Set(feature, option); }
  void SetInt(const std::string& feature, LONG value) {
    ASSERT_EQ(model_->Data().SetIntValue(feature, value), S_OK) << feature;
  }
  std::string Value(const std::string& feature) { return model_->Value(feature); }
  std::u16string Wide(const std::string& feature) {
    std::u16string v;
    return model_->Data().GetValueW(feature, v) == S_OK ? v : u"-";
  }
  // The stored value "SpecialPagesSummary", as bytes.
  std::vector<BYTE> Stored() {
    DWORD size = 0;
    model_->Data().GetFeatureValue("SpecialPagesSummary", nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (size) model_->Data().GetFeatureValue("SpecialPagesSummary", bytes.data(), &size);
    return bytes;
  }
  // A step that pins the dialog by its golden picture; regenerate with
  // PAL_UPDATE_GOLDEN=1 after a deliberate change of a template or a layout.
  static ui::Step Picture(const char* golden) {
    return ui::Call([golden](HWND window) {
      const std::string name(golden);
      const std::u16string out = u"C:\\" + std::u16string(name.begin(), name.end());
      ASSERT_TRUE(ui::SavePicture(window, out));
      EXPECT_TRUE(
          pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(SP_DIALOGS_GOLDEN_DIR) / name));
    });
  }
  static std::u16string Caption(HWND window) {
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
  }

  controls_test::UIInfo ui_;
  std::unique_ptr<controls_test::Model> model_;
};

}  // namespace sp_dialogs_test
