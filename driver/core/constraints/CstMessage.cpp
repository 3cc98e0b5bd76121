// The engine's default messages: they carry the level and id the engine
// decided; with no dialog to show they inform nobody and consent to nothing.
#include "constraints/CstMessage.h"

#include <new>

namespace Kvpf {

bool CCstMessage::Ask(const std::string&, const std::string&, const CstRecordList&) {
  return false;
}

bool CCstMessage::Show() {
  return false;
}

bool CCstMessage_08::ShowWithParams(const std::string&, const std::string&, const CstRecordList&,
                                    const CstRecordList&) {
  return false;
}

CCstMessage* CCstMessageCreator::CreateMessageById(const std::string& id) {
  return new (std::nothrow) CCstMessage(kCstNotAllow, id);
}

CCstMessage* CCstMessageCreator::CreateMessage(ConstraintLevel level, const std::string& id) {
  if (level == kCstSelectionChange) return new (std::nothrow) CCstMessage_08(level, id);
  return new (std::nothrow) CCstMessage(level, id);
}

}  // namespace Kvpf
