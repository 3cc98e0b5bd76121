// The messages through which the constraint actions tell the user about a
// conflict or ask for consent, and the creator that picks the message for a
// level or a message id. This is the engine's side of them: a message knows
// its level and id and answers the actions' questions. Without a window to
// ask in, a question is answered "no": nothing that needs the user's consent
// is applied without it.
#pragma once

#include <string>

#include "constraints/CstResults.h"
#include "pal/types.h"

namespace Kvpf {

class IDataMgr;

class CCstMessage {
 public:
  CCstMessage(ConstraintLevel level, std::string id) : level_(level), id_(std::move(id)) {}
  virtual ~CCstMessage() = default;

  // Asks about the change of feature to option with the records that go with
  // it (solutions or causes); true when the user agreed.
  virtual bool Ask(const std::string& feature, const std::string& option, const CstRecordList& records);
  // Informs; the answer tells whether it was shown.
  virtual bool Show();

  ConstraintLevel GetLevel() const { return level_; }
  const std::string& GetId() const { return id_; }

 private:
  ConstraintLevel level_;
  std::string id_;
};

// The confirmation of a SELECTIONCHANGE: shows the causes and the solutions
// together, with a box to stop showing it again.
class CCstMessage_08 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithParams(const std::string& feature, const std::string& option, const CstRecordList& causes,
                              const CstRecordList& solutions);
};

class CCstMessageCreator {
 public:
  CCstMessageCreator(IDataMgr* data, std::u16string libraries, HWND owner)
      : data_(data), libraries_(std::move(libraries)), owner_(owner) {}
  virtual ~CCstMessageCreator() = default;

  // A new message the caller deletes; null when memory runs out.
  virtual CCstMessage* CreateMessageById(const std::string& id);
  virtual CCstMessage* CreateMessage(ConstraintLevel level, const std::string& id);

  IDataMgr* GetDataMgr() const { return data_; }
  const std::u16string& GetLibraries() const { return libraries_; }
  HWND GetOwner() const { return owner_; }

 private:
  IDataMgr* data_;
  std::u16string libraries_;
  HWND owner_;
};

}  // namespace Kvpf
