// The main job's special-pages step: a list of special pages made on the
// sample model and checked as the Special Pages tab checks it when it is
// left.
#pragma once

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// Builds a front cover, inserts after pages 3 to 5 and an exception range,
// stores the list, prints the stored value as decoded again, runs the
// checker and prints the flags it raised and the message a rule of the
// description gives for one of them; false when the checker raised none of
// the flags the list must raise.
bool RunSpecialPagesStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
