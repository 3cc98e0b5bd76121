// The actions that carry out a change after the rules have been checked: one
// class per outcome level. An action finds the solutions, shows or asks
// through the message creator what the level calls for, and sets the
// solutions through the device model manager, or refuses the change.
#pragma once

#include <string>

#include "constraints/CstResults.h"

namespace Kvpf {

class CCstMessageCreator;
class ICstHandler;
class IDeviceModelMgr;

class CConstraintAction {
 public:
  explicit CConstraintAction(ConstraintLevel level) : level_(level) {}
  virtual ~CConstraintAction() = default;

  // True when the change was carried out.
  virtual bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                       CWhyCstInfo& why, ICstHandler* handler, CCstMessageCreator* creator) = 0;
  virtual bool ExecuteSilently(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                               ICstHandler* handler);
  virtual bool ApplySolutions(IDeviceModelMgr* manager, const CstRecordList& solutions);

  ConstraintLevel GetLevel() const { return level_; }

 protected:
  // Without solutions: the fall-back ones are applied when the search asked
  // for it, and the no-solution warning is shown.
  bool NoSolutions(IDeviceModelMgr* manager, CFinalSolutionsInfo& solutions, CCstMessageCreator* creator);
  static bool WarningsShown(IDeviceModelMgr* manager);

 private:
  ConstraintLevel level_;
};

class CConstraintAction_Normal : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
  bool ExecuteSilently(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                       ICstHandler* handler) override;
};

class CConstraintAction_SilentChange : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_Change : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_SelectionChange : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_Selection : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_NotAllow : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager, CWhyCstInfo& why,
               ICstHandler* handler, CCstMessageCreator* creator) override;
  bool ExecuteSilently(const std::string&, const std::string&, IDeviceModelMgr*, ICstHandler*) override {
    return false;
  }
};

class CConstraintAction_NoSolution : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Execute(const std::string&, const std::string&, IDeviceModelMgr*, CWhyCstInfo&, ICstHandler*,
               CCstMessageCreator*) override {
    return false;
  }
  bool ExecuteSilently(const std::string&, const std::string&, IDeviceModelMgr*, ICstHandler*) override {
    return false;
  }
};

// The action of a level; the caller deletes it. Null when memory runs out.
CConstraintAction* CreateConstraintAction(ConstraintLevel level);

}  // namespace Kvpf
