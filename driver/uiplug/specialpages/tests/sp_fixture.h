// Test support of the special-pages tests: the sample model installed, a
// device model manager over it and a data manager bound to its layout,
// constraint rules and resource library; list 0 and 1 emptied before each
// test (they live for the process); and the entries a test builds.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HexFixture.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SampleDriver.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "sandbox.h"

namespace sp_test {

using pal::printcore::CoreKind;

// A data manager whose constraint levels a test may plant over the rules',
// and values of pseudo-features the sample does not define.
class LevelDataMgr : public Kvpf::CDataMgr {
 public:
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    if (auto it = values.find(feature); it != values.end()) {
      out = it->second;
      return S_OK;
    }
    return CDataMgr::GetValue(feature, out);
  }
  std::map<std::string, std::string> values;
  Kvpf::ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override {
    if (auto it = levels.find(feature); it != levels.end()) return it->second;
    return CDataMgr::GetFeatureConstraintLevel(feature);
  }
  std::map<std::string, Kvpf::ConstraintLevel> levels;
  // Macros whose evaluation fails part-way: the options of the terms that
  // could be read, and the answer false.
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) override {
    if (auto it = partial_macros.find(macro); it != partial_macros.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
      return false;
    }
    return CDataMgr::EvaluateMacro(macro, feature, out);
  }
  std::map<std::string, std::vector<std::string>> partial_macros;
};

inline std::vector<BYTE> Fixture(const char* name) {
  return core_test::ReadHexFixture(std::string(SPECIALPAGES_FIXTURES) + "/" + name);
}

// The sample model with a data manager over it, as a sheet of the plug-in
// has it.
class SampleModel {
 public:
  SampleModel() : core_(CoreKind::Unidrv, model_test::SmallCore()) { Open(); }
  ~SampleModel() { Close(); }
  SampleModel(const SampleModel&) = delete;
  SampleModel& operator=(const SampleModel&) = delete;

  // A fresh manager over the printer's stored settings, as a new process
  // makes it.
  void Reopen() {
    Close();
    Open();
  }
  Kvpf::CDeviceModelMgr* manager() { return mgr_.get(); }
  LevelDataMgr* dm() { return &data_; }
  HANDLE printer() const { return driver_.printer(); }

 private:
  void Open() {
    loader_ = std::make_unique<Kvpf::CDXDSingleton>();
    devmode_ = DEVMODEW{};
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmSpecVersion = 0x0401;
    devmode_.dmDriverVersion = 0x0612;
    part_ = std::make_unique<model_test::PrivatePart>();
    mgr_ = model_test::MakeManager(core_, driver_.printer(), *loader_, &devmode_, part_.get());
    binding_ = std::make_unique<Kvpf::CDataMgrBinding>();
    binding_->Bind(data_, mgr_.get(), true);
  }
  void Close() {
    Kvpf::CDataMgrBinding::Unbind(data_);
    data_.SetDeviceModelMgr(nullptr);
    binding_.reset();
    mgr_.reset();
    part_.reset();
    loader_.reset();
  }

  core_test::SampleDriver driver_;
  model_test::Core core_;
  std::unique_ptr<Kvpf::CDXDSingleton> loader_;
  // The document's DEVMODE with the plug-in's part.
  DEVMODEW devmode_{};
  std::unique_ptr<model_test::PrivatePart> part_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  std::unique_ptr<Kvpf::CDataMgrBinding> binding_;
  LevelDataMgr data_;
};

class SampleTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    model_ = std::make_unique<SampleModel>();
    list_ = List(0);
    List(0)->ResetList();
    List(1)->ResetList();
  }
  void TearDown() override {
    List(0)->ResetList();
    List(1)->ResetList();
    model_.reset();
  }
  static Kvpf::CSP_ListViewDisplayInfo* List(INT id) {
    return Kvpf::CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(id);
  }
  LevelDataMgr* dm() { return model_->dm(); }
  void Set(const char* feature, const char* value) { ASSERT_EQ(dm()->SetValue(feature, value), S_OK) << feature; }

  std::unique_ptr<SampleModel> model_;
  Kvpf::CSP_ListViewDisplayInfo* list_ = nullptr;
};

// A test of the list of id 0 with the entries it fills in.
class ListTest : public SampleTest {
 protected:
  // The list as a screen has it: loaded from the settings, then holding
  // these entries.
  void Fill(std::vector<std::unique_ptr<Kvpf::CSPElement>> entries) {
    list_->LoadSummaryFromSettings(dm());
    list_->GetEntries() = std::move(entries);
    // The list view focuses the first row.
    list_->SetFocusedRow(0);
  }
  void Select(std::initializer_list<size_t> rows) {
    for (auto& e : list_->GetEntries()) e->SetState(0);
    for (size_t r : rows) list_->GetEntries()[r]->SetState(Kvpf::kSPStateSelected);
  }
  std::vector<size_t> Selected() const {
    std::vector<size_t> rows;
    for (size_t i = 0; i < list_->GetEntries().size(); ++i)
      if (list_->GetEntries()[i]->GetState() == Kvpf::kSPStateSelected) rows.push_back(i);
    return rows;
  }
  // The entries by kind and page: "F", "B", "I3x2" (insert after page 3,
  // two sheets), "E3-7"; with `colour`, inserts and exceptions end in
  // their paper colour ("E3-7 Yellow").
  std::vector<std::string> Shape(bool colour = false) const {
    std::vector<std::string> out;
    for (const auto& e : list_->GetEntries()) {
      switch (e->GetKind()) {
        case Kvpf::kSPFrontCover:
          out.push_back("F");
          break;
        case Kvpf::kSPBackCover:
          out.push_back("B");
          break;
        case Kvpf::kSPInsert:
          out.push_back("I" + std::to_string(e->GetInsertPage()) + "x" + std::to_string(e->GetInsertQuantity()));
          break;
        default:
          out.push_back("E" + std::to_string(e->GetStartPage()) + "-" + std::to_string(e->GetEndPage()));
      }
      if (colour && (e->GetKind() == Kvpf::kSPInsert || e->GetKind() == Kvpf::kSPException))
        out.back() += " " + e->GetPaperColor();
    }
    return out;
  }
  template <typename... T>
  static std::vector<std::unique_ptr<Kvpf::CSPElement>> Of(T&&... e) {
    std::vector<std::unique_ptr<Kvpf::CSPElement>> v;
    (v.push_back(std::move(e)), ...);
    return v;
  }
  using Shapes = std::vector<std::string>;
};

// Entries on A4 white plain paper unless a test says otherwise.
inline std::unique_ptr<Kvpf::CSPElement> Cover(INT kind, const char* option = "FrontOnly",
                                               const char* printing = "Printed", const char* size = "A4") {
  return std::make_unique<Kvpf::CSP_CoverElement>(option, size, "White", "Plain", printing, "Off", "Millimeter", 0, 0,
                                                  kind, 0);
}

inline std::unique_ptr<Kvpf::CSPElement> Insert(INT page, INT quantity = 1, const char* type = "Plain") {
  return std::make_unique<Kvpf::CSP_InsertElement>(page ? "After" : "Before", "A4", "White", type, "Off", "Millimeter",
                                                   quantity, page, 0, 0, 0);
}

inline std::unique_ptr<Kvpf::CSPElement> Exception(INT first, INT last, const char* duplex = "None",
                                                   const char* colour = "White") {
  auto e =
      std::make_unique<Kvpf::CSP_ExceptionElement>("A4", colour, "Plain", "Millimeter", 0, 0, Kvpf::kSPException, 0);
  e->SetExceptionDuplex(duplex);
  e->SetStartPage(first);
  e->SetEndPage(last);
  return e;
}

}  // namespace sp_test
