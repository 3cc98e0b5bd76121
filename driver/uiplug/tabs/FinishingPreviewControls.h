// The finishing preview: the one picture of how the current settings leave
// the printer. Made by the control creator by layout name; until the
// preview brings its layers it draws as a plain picture.
#pragma once

#include "BitmapCtrl.h"

namespace Kvpf {

class CFinishingBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

}  // namespace Kvpf
