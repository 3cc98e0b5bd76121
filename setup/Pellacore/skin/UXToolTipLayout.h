// Where a tooltip's balloon goes: its body around the text, the anchor that
// points at the cursor, and the direction code turned at the edges of the
// virtual screen so that the balloon stays on it.
#pragma once

#include "pal/gdi.h"

namespace UXStyle {

// Direction codes: the side in the high part (0 below the point, 16 above,
// 32 right of it, 48 left of it), the anchor's place in the low part (0 near
// the left or top end, 1 near the right or bottom end, 2 centred).
enum : int { kBalloonBelow = 0, kBalloonAbove = 16, kBalloonRight = 32, kBalloonLeft = 48 };

struct BalloonMetrics {
  int marginX = 12;
  int marginY = 12;
  int anchorWidth = 16;   // the base, on the body's edge
  int anchorHeight = 16;  // from the edge to the tip; 0: no anchor
  int anchorOffset = 26;  // of the anchor from the body's end
};

struct BalloonLayout {
  int direction = 16;          // as adjusted to the screen
  RECT window{0, 0, 0, 0};     // screen coordinates
  RECT body{0, 0, 0, 0};       // window coordinates
  RECT content{0, 0, 0, 0};    // window coordinates: the text
  POINT anchor[3]{};           // window coordinates: base, tip, base
  bool hasAnchor = false;
};

// Lays out a balloon for a text of `text` size whose anchor tip is `point`.
BalloonLayout LayOutBalloon(SIZE text, const BalloonMetrics& metrics, int direction, POINT point,
                            const RECT& screen);

}  // namespace UXStyle
