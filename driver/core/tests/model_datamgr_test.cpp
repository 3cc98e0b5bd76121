// The data manager over the sample model: reads and writes by keyword through
// the device model manager, the layout and resource forwards, the bitmap
// references and the PostScript memory amount sent to the core.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "constraints/CstHandler.h"
#include "constraints/CstResults.h"
#include "description/DxdSingleton.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/printdriver.h"
#include "sandbox.h"

namespace {

using pal::printcore::Attribute;
using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

CoreModel PostScriptCore() {
  CoreModel m;
  m.features.push_back({"InputSlot", {{"Upper", {}}, {"Lower", {}}}, "Upper", {}});
  m.features.push_back({"%PSMemory", {}, "", {}, true});
  return m;
}

class SampleDataMgr : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    core_ = pal::printcore::CreatePrintCore(PostScriptCore(), CoreKind::PostScript);
    void* p = nullptr;
    ASSERT_EQ(core_->QueryInterface(IID_IPrintCoreHelperPS, &p), S_OK);
    ps_ = static_cast<IPrintCoreHelperPS*>(p);
    ASSERT_EQ(core_->QueryInterface(IID_IPrintCoreUI2, &p), S_OK);
    ui_ = static_cast<IPrintCoreUI2*>(p);

    // As the user-interface plug-in binds them.
    data_.SetDeviceModelMgr(&mgr_);
    data_.SetCoreHelperPS(ps_);
    data_.SetPublicDevmode(&devmode_);
    data_.SetPrivateDevmode(part_.Make(core_, {nullptr, ps_}, driver_.printer(), loader_));
    data_.SetPrinterHandle(driver_.printer());
    data_.SetDescription(loader_.GetDescription(driver_.printer()));
    ASSERT_EQ(mgr_.Init(1), S_OK);
    data_.LoadSettings(driver_.printer(), 0, 1, 0);
    layout_.Initialize(mgr_.GetDescription(), &mgr_);
    resources_ = std::make_unique<Kvpf::CResourceHandler>(mgr_.GetDescription()->GetDescriptionFolder());
    data_.SetLayoutHandler(&layout_);
    data_.SetResourceHandler(resources_.get());
  }
  void TearDown() override {
    if (ui_) ui_->Release();
    if (ps_) ps_->Release();
    if (core_) core_->Release();
  }
  std::string CoreMemory() {
    char out[64] = {};
    DWORD needed = 0;
    EXPECT_EQ(ui_->GetOptions(nullptr, 0, "%PSMemory\0", 11, out, sizeof out, &needed), S_OK);
    return std::string(out + 10);
  }

  core_test::SampleDriver driver_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
  IUnknown* core_ = nullptr;
  IPrintCoreHelperPS* ps_ = nullptr;
  IPrintCoreUI2* ui_ = nullptr;
  Kvpf::CDeviceModelMgr mgr_;
  Kvpf::CLayoutHandler layout_;
  std::unique_ptr<Kvpf::CResourceHandler> resources_;
  Kvpf::CDataMgr data_;
};

TEST_F(SampleDataMgr, EveryListedFeatureHasOptionsAndACurrentOneAmongThem) {
  // The settings of a document, as an application's sheet loads them (the
  // document's own values kept beside the DEVMODE among them).
  mgr_.LoadSettings(driver_.printer(), 3, 1, 0);
  std::vector<std::string> features;
  ASSERT_EQ(data_.GetFeatureKeywords(features), S_OK);
  ASSERT_FALSE(features.empty());
  for (const std::string& feature : features) {
    SCOPED_TRACE(feature);
    std::vector<std::string> options;
    ASSERT_EQ(data_.GetOptionKeywords(feature, options, 0), S_OK);
    std::string current;
    // The resource libraries' pseudo-feature, free values (texts, numbers,
    // font records) and the buttons' actions, which hold no setting, have no
    // option from a list.
    std::vector<std::string> input;
    const bool font = data_.GetFeatureAttributeValues(feature, "*InputType:", input) == S_OK && !input.empty() &&
                      input[0] == "Logfont";
    std::vector<std::string> kept;
    const bool action = data_.GetFeatureAttributeValues(feature, "*OEMDataType:", kept) == S_OK && !kept.empty() &&
                        kept[0] == "NODATA";
    if (feature == "RESDLL" || data_.GetInputType(feature) == 7 || data_.GetInputType(feature) == 2 || font || action)
      continue;
    ASSERT_EQ(data_.GetValue(feature, current), S_OK);
    EXPECT_LT(data_.GetOptionIndex(feature, current), options.size()) << current;
  }
}

TEST_F(SampleDataMgr, ValuesSetByKeywordAreReadBack) {
  struct Case {
    const char* feature;
    const char* option;
  } cases[] = {{"Duplex", "DuplexShortEdge"}, {"JobType", "SecurePrint"}, {"InputSlot", "Lower"}, {"Copies", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    ASSERT_EQ(data_.SetValue(c.feature, c.option), S_OK);
    std::string value;
    ASSERT_EQ(data_.GetValue(c.feature, value), S_OK);
    EXPECT_EQ(value, c.option);
  }
  EXPECT_EQ(devmode_.dmCopies, 4);
  ASSERT_EQ(data_.SetIntValue("Copies", -5), S_OK);
  LONG copies = 0;
  ASSERT_EQ(data_.GetIntValue("Copies", &copies), S_OK);
  EXPECT_EQ(copies, -5);
}

// A data manager whose collaborators come from its own getters, not from
// what was attached.
class RedirectedDataMgr : public Kvpf::CDataMgr {
 public:
  Kvpf::IDeviceModelMgr* GetDeviceModelMgr() override { return manager; }
  Kvpf::ICstHandler* GetCstHandler() override { return handler; }
  Kvpf::IDeviceModelMgr* manager = nullptr;
  Kvpf::ICstHandler* handler = nullptr;
};

TEST_F(SampleDataMgr, ASubclassesGettersRedirectEveryForward) {
  std::unique_ptr<Kvpf::ICstHandler> handler(Kvpf::CCstHandler::Create(mgr_.GetDescription(), &mgr_));
  ASSERT_NE(handler, nullptr);
  RedirectedDataMgr data;
  data.manager = &mgr_;
  data.handler = handler.get();
  Kvpf::CCstFeaturesInfo features;
  EXPECT_TRUE(data.GetConstrainedFeatures(nullptr, 0, features));
  Kvpf::CWhyCstInfo why;
  EXPECT_TRUE(data.CheckAllConstraints(nullptr, 0, "Duplex", "DuplexShortEdge", why));
  // A change under the rules is made in the getter's manager.
  ASSERT_TRUE(data.ChangeOptionSilently("Duplex", "DuplexShortEdge", handler.get()));
  std::string value;
  ASSERT_EQ(mgr_.GetValue("Duplex", value), S_OK);
  EXPECT_EQ(value, "DuplexShortEdge");
}

TEST_F(SampleDataMgr, PostScriptMemoryGoesToTheCoreByItsExactName) {
  ASSERT_EQ(data_.SetValue("UsedPSMemory", "512"), E_FAIL);  // no core UI handed over yet
  data_.SetCoreUI(ui_, nullptr);
  ASSERT_EQ(data_.SetValue("UsedPSMemory", "512"), S_OK);
  EXPECT_EQ(CoreMemory(), "512");
  ASSERT_EQ(data_.SetValue("Duplex", "None"), S_OK);
  Kvpf::FeatureOptionPair pairs[] = {{"UsedPSMemory", "1024"}, {"Duplex", "DuplexLongEdge"}};
  DWORD written = 0, result = 9;
  ASSERT_EQ(data_.SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(CoreMemory(), "1024");
  std::string duplex;
  ASSERT_EQ(data_.GetValue("Duplex", duplex), S_OK);
  EXPECT_EQ(duplex, "None");  // the other pairs are not set

  // Other spellings and the wide and integer setters reach the manager: it
  // has no feature of another spelling, and keeps the model's own value of
  // the exact one, which the core never sees.
  EXPECT_NE(data_.SetValue("usedpsmemory", "2048"), S_OK);
  EXPECT_EQ(data_.SetValueW("UsedPSMemory", u"2048"), S_OK);
  EXPECT_EQ(data_.SetIntValue("UsedPSMemory", 4096), S_OK);
  std::string kept;
  ASSERT_EQ(mgr_.GetValue("UsedPSMemory", kept), S_OK);
  EXPECT_EQ(kept, "4096");
  EXPECT_EQ(CoreMemory(), "1024");

  // The longest value that leaves both closing zeros in the list, and one more.
  const std::string longest(52, '7'), too_long(53, '7');
  EXPECT_EQ(data_.SetValue("UsedPSMemory", longest), S_OK);
  EXPECT_EQ(data_.SetValue("UsedPSMemory", too_long), E_INVALIDARG);
}

TEST_F(SampleDataMgr, BitmapReferencesSplitIntoLibraryAndName) {
  std::vector<std::string> out;
  ASSERT_EQ(data_.GetOptionAttributeValues("ModelName", "Lumeno4200", "*Bitmap:", out), S_OK);
  EXPECT_EQ(out, (std::vector<std::string>{"Lumeno4200Res.dll", "5000"}));
  out.clear();
  EXPECT_TRUE(FAILED(data_.GetOptionAttributeValues("Duplex", "None", "*Bitmap:", out)));
  EXPECT_TRUE(out.empty());
}

TEST_F(SampleDataMgr, LayoutAndStringsReachTheirHandlers) {
  std::list<std::string> tabs;
  ASSERT_TRUE(data_.EnumTabs("DOCPROP", tabs));
  EXPECT_EQ(tabs, (std::list<std::string>{"TAB_T013_Basic", "TAB_T003_PaperOutput", "TAB_T006_LayoutWatermark", "TAB_T014_WatermarkForm", "TAB_T010_SpecialPages", "TAB_T018_PerfectBinding", "TAB_T005_Graphics", "TAB_T009_Color", "TAB_T017_ImageSettings", "TAB_T019_General", "TAB_T007_Advanced"}));
  std::string feature;
  ASSERT_TRUE(data_.GetLayoutFeature("CMB_T003_Staple", feature));
  EXPECT_EQ(feature, "Staple");
  std::u16string name;
  ASSERT_TRUE(data_.GetFeatureDisplayName("Staple", name));
  EXPECT_EQ(name, u"Staple");
  std::u16string text;
  EXPECT_TRUE(data_.LoadDefaultString(1000, text));
  EXPECT_FALSE(text.empty());
}

}  // namespace

namespace {

class DetachedDataMgr : public pal::test::SandboxTest {};

TEST_F(DetachedDataMgr, AnswersFailuresBeforeItsCollaboratorsAreAttached) {
  Kvpf::CDataMgr data;
  std::string value;
  EXPECT_EQ(data.GetValue("Duplex", value), E_FAIL);
  EXPECT_EQ(data.SetValue("Duplex", "None"), E_FAIL);
  EXPECT_EQ(data.SetValue("UsedPSMemory", "512"), E_FAIL);
  std::vector<std::string> list;
  EXPECT_EQ(data.GetFeatureKeywords(list), S_OK);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(data.GetOptionIndex("Duplex", "None"), 0u);
  std::list<std::string> tabs;
  EXPECT_FALSE(data.EnumTabs("DOCPROP", tabs));
  EXPECT_THROW(data.GetLayoutTypeID("TAB_T013_Basic"), std::invalid_argument);
  std::u16string text;
  EXPECT_FALSE(data.LoadDefaultString(1000, text));
  EXPECT_EQ(data.GetDeviceModelMgr(), nullptr);
}

}  // namespace
