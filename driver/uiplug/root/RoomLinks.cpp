#include "RoomLinks.h"

#include "DocEvent.h"
#include "JobDialogs.h"

namespace Kvpf {

void LinkUiRooms() { SetUserDetailsDialogOpener(&ShowUserDetailsDialog); }

}  // namespace Kvpf
