/*
 * Registers the plug-in's user details dialog opener and activation-context source with their
 * users.
 */
#include "RoomLinks.h"

#include "DFaxHandlerProxy.h"
#include "DocEvent.h"
#include "DspTab.h"
#include "JobDialogs.h"

namespace Kvpf {

void LinkUiRooms() {
  SetUserDetailsDialogOpener(&ShowUserDetailsDialog);
  SetPluginActCtxSource(&GetPluginActCtx);
}

}  // namespace Kvpf
