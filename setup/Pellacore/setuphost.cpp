// setuphost.exe: the installer. Its application object is made before the
// entry runs (the DLL search path is hardened then); the entry runs its
// start-up and page loop and ends when the loop does.
#include "app/PellacoreApp.h"

CPellacoreApp theApp;

int main() { return AfxWinMain(); }
