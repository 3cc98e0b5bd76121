// What the plug-in's root hands the rooms below it when the plug-in starts:
// the openers of the dialogs that stand above the rooms that open them, and
// the plug-in's activation context for the libraries they load.
#pragma once

namespace Kvpf {

// The document events' user details dialog and the direct-fax module's
// context. The plug-in's entry calls it on
// loading; a program that runs the plug-in's parts itself calls it before
// it prints.
void LinkUiRooms();

}  // namespace Kvpf
