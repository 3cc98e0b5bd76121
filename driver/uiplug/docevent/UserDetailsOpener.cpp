// The opener of the print-time user details dialog, handed over by the
// plug-in's root: the dialog is made by the plug-in's dialogs, which stand
// above the document events.
#include <atomic>

#include "DocEvent.h"

namespace Kvpf {

namespace {
// Set when the plug-in starts and read by every job's checks, on whatever
// thread the application prints from.
std::atomic<UserDetailsDialogOpener> g_user_details_opener{nullptr};
}  // namespace

void SetUserDetailsDialogOpener(UserDetailsDialogOpener opener) { g_user_details_opener.store(opener); }

INT_PTR OpenUserDetailsDialog(IDeviceModelMgr* manager, HWND owner) {
  const UserDetailsDialogOpener opener = g_user_details_opener.load();
  return opener ? opener(manager, owner) : -1;
}

}  // namespace Kvpf
