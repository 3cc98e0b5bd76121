// The wizard's page loop: one modal page at a time, each leaving the code
// of the next; codes 2 and 51 and every code outside 1 to 57 end it, and
// code 1 shows the splash for two seconds and then ends it.
#pragma once

#include "pages/PageTable.h"

class CPellacoreApp;

void RunPageLoop(CPellacoreApp& app, PageCode first);
