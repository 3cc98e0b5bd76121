// setuphost.exe: the installer. Its application object is made before the
// entry runs (the DLL search path is hardened then); the entry runs its
// start-up and page loop and ends when the loop does.
#include "app/PellacoreApp.h"
#include "pal/system.h"

// A 32-bit program: on a 64-bit Windows it runs under WOW64.
PAL_WOW64_MODULE();

CPellacoreApp theApp;

int main() { return AfxWinMain(); }
