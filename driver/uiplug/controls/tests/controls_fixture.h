// Test fixture of the controls: the sample model installed with the spooler
// (its description optionally extended by a test), a device model manager
// over the layer's Unidrv core with the model's constraint handler, and a
// data manager with the layout and the resource libraries of the
// description, as a property sheet binds it. Also a constraint handler that
// answers the levels a test gives it, and the sheet's UI information.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PropSheet.h"
#include "SampleDriver.h"
#include "constraints/CstHandler.h"
#include "description/DxdSingleton.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

namespace controls_test {

// A user of a metric region on letter paper (Canada), for tests written in
// millimetres: a fixture member declared before its model, so that the
// model reads that user's measurement system.
struct MetricUser {
  explicit MetricUser(pal::test::Sandbox& sandbox) { sandbox.Set("language", "0x1009"); }
};

// A constraint handler that answers the feature and option levels it is
// given and counts the changes it is asked to decide; given a model's own
// handler, that handler carries the changes out.
class LevelHandler : public Kvpf::ICstHandler {
 public:
  std::map<std::string, Kvpf::ConstraintLevel> features;
  std::vector<Kvpf::CstRecord> options;  // feature, option, level
  int actions = 0;
  Kvpf::ICstHandler* changes = nullptr;

  bool GetConstrainedFeatures(void*, DWORD, Kvpf::CCstFeaturesInfo&) override { return false; }
  bool GetHiddenFeatures(Kvpf::CCstFeaturesInfo**) override { return false; }
  bool GetConstrainedOptions(void*, DWORD, const std::string& feature, Kvpf::CCstOptionsInfo& info) override {
    for (const auto& o : options)
      if (o.feature == feature) info.Add(o.option, o.level, "");
    return true;
  }
  bool CheckConstraints(void*, DWORD, const std::string&, const std::string&, Kvpf::CWhyCstInfo&, bool) override {
    return true;
  }
  bool CheckConstraintsWithMacroCache(void*, DWORD, const std::string&, const std::string&,
                                      Kvpf::CWhyCstInfo&) override {
    return true;
  }
  bool GetSolutions(void*, DWORD, const std::string&, const std::string&, Kvpf::CFinalSolutionsInfo&) override {
    return true;
  }
  void RefreshConstrainedFeatures() override {}
  Kvpf::ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override {
    auto it = features.find(feature);
    return it == features.end() ? Kvpf::kCstNormal : it->second;
  }
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) override {
    return changes && changes->EvaluateMacro(macro, feature, out);
  }
  Kvpf::CConstraintAction* CreateAction(const std::string& feature, const std::string& option,
                                        Kvpf::CWhyCstInfo& why) override {
    ++actions;
    return changes ? changes->CreateAction(feature, option, why) : nullptr;
  }
  Kvpf::CCstDMM* GetCstDMM() override { return nullptr; }
  bool IsSelectableLevel(Kvpf::ConstraintLevel level) override { return !Kvpf::IsNonSelectableLevel(level); }
};

// The sheet's UI information with a help file of the test's choice.
class UIInfo : public Kvpf::CSystemUIInfo {
 public:
  explicit UIInfo(int ui_kind = Kvpf::kUiDocument, bool permission = true)
      : CSystemUIInfo(nullptr, nullptr, nullptr, ui_kind) {
    this->permission = permission;
  }
  bool GetHelpFileName(std::u16string& name) override {
    name = help_file;
    return !name.empty();
  }
  std::u16string help_file;
};

// The data manager of a sheet, with values a test makes the model answer
// for settings it cannot hold (a unit it does not know, a value that cannot
// be read, what a printer reports in its trays), display names and option
// lists of the test's own, and a record of the changes made through it.
class DataMgr : public Kvpf::CDataMgr {
 public:
  std::map<std::string, std::string> answers;
  std::vector<std::string> unreadable;
  std::map<std::pair<std::string, std::string>, std::u16string> option_names;  // feature, option
  std::vector<std::string> nameless;  // features whose display name cannot be read
  std::map<std::string, std::vector<std::string>> option_lists;
  std::vector<std::string> changes;  // "feature=value" in the order made
  using CDataMgr::GetOptionDisplayName;
  using CDataMgr::GetFeatureDisplayName;
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& out) override {
    for (const auto& f : nameless)
      if (f == feature) return false;
    return CDataMgr::GetFeatureDisplayName(feature, out);
  }
  using CDataMgr::GetOptionKeywords;
  bool GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out) override {
    auto it = option_names.find({feature, option});
    if (it == option_names.end()) return CDataMgr::GetOptionDisplayName(feature, option, out);
    out = it->second;
    return true;
  }
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) override {
    auto it = option_lists.find(feature);
    if (it == option_lists.end()) return CDataMgr::GetOptionKeywords(feature, out, filter);
    out = it->second;
    return S_OK;
  }
  HRESULT SetIntValue(const std::string& feature, LONG value) override {
    changes.push_back(feature + "=" + std::to_string(value));
    return CDataMgr::SetIntValue(feature, value);
  }
  // The choices made with the rules' messages ("feature=option"), in order;
  // a choice the model refuses is noted all the same.
  std::vector<std::string> choices;
  using CDataMgr::ChangeOption;
  bool ChangeOption(const std::string& feature, const std::string& option, Kvpf::ICstHandler* handler,
                    HWND owner) override {
    choices.push_back(feature + "=" + option);
    return CDataMgr::ChangeOption(feature, option, handler, owner);
  }
  bool ChangeOptionSilently(const std::string& feature, const std::string& option,
                            Kvpf::ICstHandler* handler) override {
    changes.push_back(feature + "=" + option);
    return CDataMgr::ChangeOptionSilently(feature, option, handler);
  }
  int final_solutions = 0;  // questions for the final solutions of a change
  bool GetFinalSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                         Kvpf::CFinalSolutionsInfo& solutions) override {
    ++final_solutions;
    return CDataMgr::GetFinalSolutions(reserved1, reserved2, feature, option, solutions);
  }
  // The values written by keyword ("feature=value"), in order, while
  // `record_writes` is set.
  bool record_writes = false;
  std::vector<std::string> writes;
  HRESULT SetValue(const std::string& feature, const std::string& value) override {
    if (record_writes) writes.push_back(feature + "=" + value);
    return CDataMgr::SetValue(feature, value);
  }
  HRESULT SetValueW(const std::string& feature, const std::u16string& value) override {
    if (record_writes) writes.push_back(feature + "=" + pal::ToUtf8(value));
    return CDataMgr::SetValueW(feature, value);
  }
  // Run after the model was switched to a sheet's setting kind: what a test
  // sets there is what the sheet opens with.
  std::function<void()> after_apply;
  void ApplySettingKind(HANDLE printer, Kvpf::SettingKind kind, bool opened, bool keep_loaded) override {
    CDataMgr::ApplySettingKind(printer, kind, opened, keep_loaded);
    if (after_apply) after_apply();
  }
  // Whole numbers a test makes the model answer (beyond a feature's range).
  std::map<std::string, LONG> int_answers;
  HRESULT GetIntValue(const std::string& feature, LONG* out) override {
    auto it = int_answers.find(feature);
    if (it == int_answers.end() || !out) return CDataMgr::GetIntValue(feature, out);
    *out = it->second;
    return S_OK;
  }
  // A PostScript flavour of the model: the description's global attributes
  // ("*DXDSpecVersion:"; an empty text reads as missing) and the core's
  // custom page size parameters (order, minimum, maximum per record, in
  // micrometres), as a test gives them.
  std::map<std::string, std::string> global_answers;
  std::vector<LONG> custom_page_params;
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    auto it = global_answers.find(attribute);
    if (it == global_answers.end()) return CDataMgr::GetGlobalAttributeString(attribute, out);
    if (it->second.empty()) return E_FAIL;
    out = it->second;
    return S_OK;
  }
  // Base names ("DisplayNameBase") of paper sizes, by option, as a test
  // gives them.
  std::map<std::string, std::u16string> size_base_names;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override {
    if (auto it = size_base_names.find(option ? option : "");
        it != size_base_names.end() && std::string(feature) == "PaperSize" &&
        std::string(attribute) == "DisplayNameBase") {
      if (type) *type = 0;
      if (data) *data = reinterpret_cast<PBYTE>(it->second.data());
      if (size) *size = static_cast<DWORD>((it->second.size() + 1) * sizeof(char16_t));
      return S_OK;
    }
    if (custom_page_params.empty() || std::string(attribute) != "ParamCustomPageSize")
      return CDataMgr::GetOptionAttribute(feature, option, attribute, type, data, size);
    if (type) *type = 0;
    if (data) *data = reinterpret_cast<PBYTE>(custom_page_params.data());
    if (size) *size = static_cast<DWORD>(custom_page_params.size() * sizeof(LONG));
    return S_OK;
  }
  HRESULT GetValue(const std::string& feature, std::string& out) override {
    for (const auto& f : unreadable)
      if (f == feature) return E_FAIL;
    auto it = answers.find(feature);
    if (it == answers.end()) return CDataMgr::GetValue(feature, out);
    out = it->second;
    return S_OK;
  }
};

// One printer on the sample model. `extra` is appended to the main source
// of the description; a text of the test's own replaces the sample.
class Model {
 public:
  struct Own {
    std::string text;
  };
  // A further queue of the sample takes a printer name of its own, and may
  // name its driver apart.
  explicit Model(const std::string& extra = "", const std::u16string& printer = u"Lumeno",
                 const std::u16string& driver = core_test::kDriverName)
      : core_(pal::printcore::CoreKind::Unidrv, {}) {
    using namespace core_test;
    StageSampleFiles({u"Lumeno4200.dxd"});
    std::string dxd = ReadFile(pal::test::SamplePath("Lumeno4200") / "Lumeno4200.dxd");
    PutText(kStaging + u"Lumeno4200.dxd", dxd + extra);
    printer_ = InstallDriver(driver, SampleFiles(), printer);
    // The printer's identity and per-user key, as its installation leaves
    // them: the choice of showing warnings is kept there.
    std::u16string id, user_key;
    EXPECT_TRUE(Kvpf::GetPrinterID(printer_, id));
    EXPECT_TRUE(Kvpf::GetPrinterUserKeyPath(printer_, user_key));
    EXPECT_TRUE(Kvpf::EnsurePrinterUserKey(printer_, user_key));
    Bind(printer_, loader_);
  }
  // A printer installed before on this root (by another process: the
  // second process of kill rounds works on the first one's printer).
  struct Installed {
    std::u16string printer = u"Lumeno";
  };
  explicit Model(const Installed& installed) : core_(pal::printcore::CoreKind::Unidrv, {}) {
    std::u16string name = installed.printer;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer_, &defaults)) << GetLastError();
    Bind(printer_, loader_);
  }
  explicit Model(const Own& own) : core_(pal::printcore::CoreKind::Unidrv, {}) {
    HANDLE printer = own_.Install(own.text);
    Bind(printer, own_.Loader(printer));
  }
  ~Model() {
    data_.SetLayoutHandler(nullptr);
    data_.SetResourceHandler(nullptr);
    data_.SetCstHandler(nullptr);
    mgr_.reset();
    if (printer_) ClosePrinter(printer_);
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  DataMgr& Data() { return data_; }
  Kvpf::CDeviceModelMgr& Mgr() { return *mgr_; }
  Kvpf::ICstHandler& Handler() { return *handler_; }
  std::string Value(const std::string& feature) {
    std::string v;
    return mgr_->GetValue(feature, v) == S_OK ? v : "-";
  }
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(mgr_->SetValue(feature, option), S_OK) << feature << "." << option;
  }

  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  void Bind(HANDLE printer, Kvpf::CDXDSingleton& loader) {
    // The document's public part, as a document sheet has one (the copies
    // live there), holding what the public fields answer without one: an
    // A4 portrait page at 600 dots per inch, one copy, collated, in colour.
    public_.dmSize = sizeof public_;
    public_.dmSpecVersion = DM_SPECVERSION;
    public_.dmOrientation = DMORIENT_PORTRAIT;
    public_.dmPaperSize = DMPAPER_A4;
    public_.dmPaperLength = 2970;
    public_.dmPaperWidth = 2100;
    public_.dmScale = 100;
    public_.dmCopies = 1;
    public_.dmColor = DMCOLOR_COLOR;
    public_.dmDuplex = DMDUP_SIMPLEX;
    public_.dmCollate = DMCOLLATE_TRUE;
    public_.dmPrintQuality = public_.dmYResolution = 600;
    const std::u16string form = u"A4";
    std::copy(form.begin(), form.end(), public_.dmFormName);
    mgr_ = model_test::MakeManager(core_, printer, loader, &public_, &part_);
    handler_.reset(Kvpf::CCstHandler::Create(mgr_->GetDescription(), mgr_.get()));
    layout_.Initialize(mgr_->GetDescription(), mgr_.get());
    resources_ = std::make_unique<Kvpf::CResourceHandler>(mgr_->GetDescription()->GetDescriptionFolder());
    data_.SetDeviceModelMgr(mgr_.get());
    data_.SetCstHandler(handler_.get());
    data_.SetLayoutHandler(&layout_);
    data_.SetResourceHandler(resources_.get());
  }

  model_test::Core core_;
  model_test::OwnDrivers own_;
  Kvpf::CDXDSingleton loader_;
  model_test::PrivatePart part_;
  DEVMODEW public_{};
  HANDLE printer_ = nullptr;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  std::unique_ptr<Kvpf::CCstHandler> handler_;
  Kvpf::CLayoutHandler layout_;
  std::unique_ptr<Kvpf::CResourceHandler> resources_;
  DataMgr data_;
};

// A description of the test's own: TEMPORARY features, each with its
// attribute lines and options.
struct OwnFeature {
  std::string name;
  std::vector<std::string> options;
  std::string lines;  // further attribute lines
};
inline std::string OwnDescription(const std::vector<OwnFeature>& features) {
  std::string text = "*DXDSpecVersion: \"2.1\"\n";
  for (const auto& f : features) {
    text += "*Feature: " + f.name + "\n{\n" + f.lines;
    if (f.lines.find("*OEMDataType:") == std::string::npos) text += "    *OEMDataType: TEMPORARY\n";
    if (!f.options.empty()) {
      text += "    *InputType: PickOne\n    *DefaultOption: " + f.options.front() + "\n";
      for (const auto& o : f.options) text += "    *Option: " + o + "\n";
    }
    text += "}\n";
  }
  return text;
}

}  // namespace controls_test
