// Test fixture of the constraint-engine tests: the sample model (or a
// description of a test's own) behind a device model manager over the
// layer's Unidrv core, with the settings kept in a DEVMODE part, and a
// message creator that records what the engine decided and answers as the
// test says.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "sandbox.h"

namespace cst_test {

// Every message the engine asked for, with the answer the test chose.
struct Recorded {
  Kvpf::ConstraintLevel level;
  std::string id;
  std::string how;  // "ask", "show" or "params"
};

class RecordingMessage : public Kvpf::CCstMessage_08 {
 public:
  RecordingMessage(Kvpf::ConstraintLevel level, std::string id, std::vector<Recorded>* log, bool answer)
      : CCstMessage_08(level, std::move(id)), log_(log), answer_(answer) {}
  bool Ask(const std::string&, const std::string&, const Kvpf::CstRecordList&) override {
    log_->push_back({GetLevel(), GetId(), "ask"});
    return answer_;
  }
  int Show() override {
    log_->push_back({GetLevel(), GetId(), "show"});
    return 1;
  }
  bool ShowWithParams(const std::string&, const std::string&, const Kvpf::CstRecordList&,
                      const Kvpf::CstRecordList&) override {
    log_->push_back({GetLevel(), GetId(), "params"});
    return answer_;
  }

 private:
  std::vector<Recorded>* log_;
  bool answer_;
};

class RecordingCreator : public Kvpf::CCstMessageCreator {
 public:
  explicit RecordingCreator(bool answer) : CCstMessageCreator(nullptr, u"", nullptr), answer_(answer) {}
  Kvpf::CCstMessage* CreateMessageById(const std::string& id) override {
    return new RecordingMessage(Kvpf::kCstNotAllow, id, &log, answer_);
  }
  Kvpf::CCstMessage* CreateMessage(Kvpf::ConstraintLevel level, const std::string& id) override {
    return new RecordingMessage(level, id, &log, answer_);
  }
  std::vector<Recorded> log;

 private:
  bool answer_;
};

inline pal::printcore::CoreModel EmptyCore() {
  return {};
}

// One printer's settings with the engine over them.
class Printer {
 public:
  // The sample model.
  Printer() : core_(pal::printcore::CoreKind::Unidrv, EmptyCore()) {
    driver_ = std::make_unique<core_test::SampleDriver>();
    Bind(driver_->printer(), loader_);
  }
  // A description of the test's own; printers of one test share `drivers`.
  explicit Printer(const std::string& text, model_test::OwnDrivers* drivers = nullptr)
      : core_(pal::printcore::CoreKind::Unidrv, EmptyCore()) {
    model_test::OwnDrivers& own = drivers ? *drivers : own_;
    HANDLE printer = own.Install(text);
    Bind(printer, own.Loader(printer));
  }

  Kvpf::CDeviceModelMgr& Mgr() { return *mgr_; }
  Kvpf::CDataMgr& Data() { return data_; }
  Kvpf::CCstHandler& Handler() { return *handler_; }
  Kvpf::CCstDMM& View() { return *handler_->GetCstDMM(); }
  std::string Value(const std::string& feature) {
    std::string v;
    return mgr_->GetValue(feature, v) == S_OK ? v : "-";
  }
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(mgr_->SetValue(feature, option), S_OK) << feature << "." << option;
  }
  // Every setting back to what it was when the printer was bound.
  void Reset() { mgr_->RestoreOptions(initial_); }

 private:
  void Bind(HANDLE printer, Kvpf::CDXDSingleton& loader) {
    mgr_ = model_test::MakeManager(core_, printer, loader, nullptr, &part_);
    handler_.reset(Kvpf::CCstHandler::Create(mgr_->GetDescription(), mgr_.get()));
    data_.SetDeviceModelMgr(mgr_.get());
    data_.SetCstHandler(handler_.get());
    std::unique_ptr<std::map<std::string, std::string>> all(mgr_->GetAllCurrentOptions());
    if (all) initial_ = *all;
  }

  model_test::Core core_;
  std::unique_ptr<core_test::SampleDriver> driver_;
  Kvpf::CDXDSingleton loader_;
  model_test::OwnDrivers own_;
  model_test::PrivatePart part_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
  std::unique_ptr<Kvpf::CCstHandler> handler_;
  Kvpf::CDataMgr data_;
  std::map<std::string, std::string> initial_;
};

}  // namespace cst_test
