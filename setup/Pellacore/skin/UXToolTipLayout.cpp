/*
 * Settles a balloon's direction first and then derives the geometry from it. LayOutBalloon places
 * trial balloons through Place and turns the side or the anchor's place where a trial leaves the
 * screen. A centred balloon may then get a shift along its edge, and one last Place with that
 * shift gives the rectangles, which are moved from screen to window coordinates. Place works out
 * only balloons above and below the point; those beside it pass through with the axes exchanged.
 * Nothing is kept between calls.
 */
#include "skin/UXToolTipLayout.h"

#include <algorithm>

namespace UXStyle {

namespace {

bool Vertical(int side) { return side == kBalloonBelow || side == kBalloonAbove; }

struct Placement {
  RECT body;    // screen coordinates
  RECT window;  // screen coordinates
  int tip;      // of the anchor along the edge, screen coordinates
};

RECT Transposed(const RECT& r) { return RECT{r.top, r.left, r.bottom, r.right}; }

Placement Place(int side, int place, int shift, SIZE body, const BalloonMetrics& m, POINT point) {
  // A balloon beside the point is one above or below it with x and y
  // exchanged.
  if (!Vertical(side)) {
    // The recursion is one level deep, as the side passed on is a vertical one. The shift goes
    // through unchanged and so slides the body in y, and tip comes back as a y value that needs no
    // exchange.
    Placement p = Place(side == kBalloonRight ? kBalloonBelow : kBalloonAbove, place, shift, SIZE{body.cy, body.cx}, m,
                        POINT{point.y, point.x});
    p.body = Transposed(p.body);
    p.window = Transposed(p.window);
    return p;
  }
  // The anchor's distance from the body's start, kept where its base fits.
  int offset = place == 0 ? m.anchorOffset : place == 1 ? body.cx - m.anchorOffset : body.cx / 2;
  // Taking half the body into the min and max keeps low at or below high, as std::clamp requires.
  // With a base of 16, a body 100 wide allows 8 to 92; one 20 wide allows 8 to 12, so an offset of
  // 26 becomes 12.
  const int low = std::min(m.anchorWidth / 2, body.cx / 2), high = std::max(body.cx - m.anchorWidth / 2, body.cx / 2);
  offset = std::clamp(offset, low, high);
  Placement p{};
  // The shift moves the body alone; the tip stays on the point.
  p.body.left = point.x - offset + shift;
  p.body.right = p.body.left + body.cx;
  p.body.top = side == kBalloonBelow ? point.y + m.anchorHeight : point.y - m.anchorHeight - body.cy;
  p.body.bottom = p.body.top + body.cy;
  // The window is the body stretched to the point, so that it holds the anchor too.
  p.window = p.body;
  (side == kBalloonBelow ? p.window.top : p.window.bottom) = point.y;
  p.tip = point.x;
  return p;
}

bool FitsAcross(const RECT& r, const RECT& screen) { return r.left >= screen.left && r.right <= screen.right; }
bool FitsDown(const RECT& r, const RECT& screen) { return r.top >= screen.top && r.bottom <= screen.bottom; }

// An anchor near one end that leaves the screen moves to the other end, or
// to the centre when neither end fits.
int TurnPlace(int place, bool fits, bool otherFits) {
  if (fits || place == 2) return place;
  return otherFits ? 1 - place : 2;
}

}  // namespace

BalloonLayout LayOutBalloon(SIZE text, const BalloonMetrics& m, int direction, POINT point, const RECT& screen) {
  const SIZE body{text.cx + 2 * m.marginX, text.cy + 2 * m.marginY};
  // Code 34 gives side 32 and place 2. A low part above 2 counts as centred, and 64 wraps round to
  // 0.
  int side = (direction / 16) % 4 * 16;
  int place = std::clamp(direction % 16, 0, 2);
  auto at = [&](int s, int p) { return Place(s, p, 0, body, m, point).window; };

  // Across first, then down.
  if (Vertical(side)) {
    if (place != 2)
      place = TurnPlace(place, FitsAcross(at(side, place), screen), FitsAcross(at(side, 1 - place), screen));
  } else if (!FitsAcross(at(side, place), screen)) {
    const RECT w = at(side, place);
    // Both tests use the same trial and exclude each other, so a side just turned is not turned
    // back.
    if (side == kBalloonRight && w.right > screen.right) side = kBalloonLeft;
    else if (side == kBalloonLeft && w.left < screen.left) side = kBalloonRight;
  }
  if (Vertical(side)) {
    const RECT w = at(side, place);
    if (side == kBalloonBelow && w.bottom > screen.bottom) side = kBalloonAbove;
    else if (side == kBalloonAbove && w.top < screen.top) side = kBalloonBelow;
  } else if (place != 2) {
    place = TurnPlace(place, FitsDown(at(side, place), screen), FitsDown(at(side, 1 - place), screen));
  }

  // A centred anchor that still leaves the balloon partly off the screen
  // slides the body along the edge, the anchor's base staying on it.
  int shift = 0;
  if (place == 2) {
    const Placement p = Place(side, place, 0, body, m, point);
    const int start = Vertical(side) ? p.body.left : p.body.top;
    const int end = Vertical(side) ? p.body.right : p.body.bottom;
    const int screenStart = Vertical(side) ? screen.left : screen.top;
    const int screenEnd = Vertical(side) ? screen.right : screen.bottom;
    // On a screen from 0 to 400, a body 100 wide centred on 390 runs from 340 to 440 and gets -40.
    // Centred on 398 it would get -48, which the clamp holds at -42 for a base of 16.
    if (end > screenEnd) shift = screenEnd - end;
    // Tested last, so for a body longer than the screen the start is the end that counts.
    if (start + shift < screenStart) shift = screenStart - start;
    const int length = end - start, half = m.anchorWidth / 2;
    const int offset = p.tip - start;
    shift = std::clamp(shift, half - offset, length - half - offset);
    if (length < 2 * half) shift = 0;
  }

  const Placement p = Place(side, place, shift, body, m, point);
  BalloonLayout layout;
  layout.direction = side + place;
  layout.window = p.window;
  const int dx = p.window.left, dy = p.window.top;
  layout.body = RECT{p.body.left - dx, p.body.top - dy, p.body.right - dx, p.body.bottom - dy};
  layout.content = RECT{layout.body.left + m.marginX, layout.body.top + m.marginY, layout.body.right - m.marginX,
                        layout.body.bottom - m.marginY};
  layout.hasAnchor = m.anchorWidth > 0 && m.anchorHeight > 0;
  const POINT tip{point.x - dx, point.y - dy};
  const int half = m.anchorWidth / 2;
  switch (side) {
    case kBalloonBelow:
      layout.anchor[0] = POINT{tip.x - half, layout.body.top};
      layout.anchor[2] = POINT{tip.x + half, layout.body.top};
      break;
    case kBalloonAbove:
      layout.anchor[0] = POINT{tip.x - half, layout.body.bottom};
      layout.anchor[2] = POINT{tip.x + half, layout.body.bottom};
      break;
    case kBalloonRight:
      layout.anchor[0] = POINT{layout.body.left, tip.y - half};
      layout.anchor[2] = POINT{layout.body.left, tip.y + half};
      break;
    default:
      layout.anchor[0] = POINT{layout.body.right, tip.y - half};
      layout.anchor[2] = POINT{layout.body.right, tip.y + half};
      break;
  }
  layout.anchor[1] = tip;
  // Without an anchor the three points coincide.
  if (!layout.hasAnchor) layout.anchor[0] = layout.anchor[2] = tip;
  return layout;
}

}  // namespace UXStyle
