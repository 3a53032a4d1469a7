// The edges of the court: where the desktop ends around the ball. Monitors that meet are one
// court, so an edge of a monitor is a wall only where nothing lies beyond it. Beside a monitor A,
// a shorter monitor B:
//
//     +-------------+--------+
//     |             |   B    |   high up, the ball crosses A's right edge into B;
//     |      A      +--------+   lower down, where nothing lies beyond that edge, it is a wall;
//     |             |            a ball rolling off B's floor rolls on over A and drops beside
//     +-------------+            B's bottom edge; and a taskbar at the bottom of B is a step the
//                                ball cannot roll through, since no play area holds a taskbar.
//
// The floor is where the desktop ends below the ball, so a ball over another monitor, or over a
// stretch of a larger monitor that a smaller one overlaps, falls on. A sub-step's move is
// followed along its whole path, so however fast the ball flies it meets the first edge on its
// way and never passes a gap or a taskbar between monitors. A contact reverses only the speed that
// carries the ball into the edge.
#include "ball/Ball.h"

#include "res/resource.h"
#include "sound/SoundEffects.h"

namespace {

constexpr double kBounceFactor = -0.75;  // across the edge that was hit

}  // namespace

int Ball::FloorY() const {
  return EdgesAt(PlayAreas(TheDesktop()), position).bottom - height;
}

RECT Ball::WindowAt(Vector2 at) const {
  const int x = static_cast<int>(at.x);
  const int y = static_cast<int>(at.y);
  return {x, y, x + width, y + height};
}

// The ball's centre is that of its window, which stands at the truncated position.
RECT Ball::EdgesAt(const PlayAreas& areas, Vector2 at) const {
  const RECT window = WindowAt(at);
  if (!areas.Hold(window)) {
    const POINT centre = {window.left + width / 2, window.top + height / 2};
    return areas.Area(TheDesktop().MonitorAt(centre));
  }
  return {areas.Stretch(window, Side::kLeft), areas.Stretch(window, Side::kTop),
          areas.Stretch(window, Side::kRight), areas.Stretch(window, Side::kBottom)};
}

// The edges met are those around the last position on the path where the ball was still on the
// desktop; a ball off the desktop meets those of its monitor as soon as it moves to a place that
// is not on the desktop either. Should the path only clip a corner of the desktop between two
// pixels, the ball stops where it was last on the desktop, as on a floor or a ceiling.
int Ball::MeetEdges(Vector2 newPosition) {
  const PlayAreas areas(TheDesktop());
  const bool endHeld = areas.Hold(WindowAt(newPosition));
  Vector2 last = position;
  if (areas.Hold(WindowAt(position))) {
    const Vector2 move = newPosition - position;
    const double reach = areas.Reach(position.x, position.y, move.x, move.y, {width, height});
    if (reach == 1 && endHeld)
      return kNoContact;
    last = Vector2(position.x + move.x * reach, position.y + move.y * reach);
  } else if (endHeld) {
    return kNoContact;
  }
  const RECT edges = EdgesAt(areas, last);
  if (HitFloor(newPosition, edges.bottom - height))
    return kFloorContact;
  if (HitCeiling(newPosition, edges.top))
    return kCeilingContact;
  if (HitLeftWall(newPosition, edges.left) || HitRightWall(newPosition, edges.right - width))
    return kWallContact;
  const Vector2 corner(last.x, newPosition.y);
  const int lastY = static_cast<int>(last.y);
  if (HitFloor(corner, lastY))
    return kFloorContact;
  if (HitCeiling(corner, lastY))
    return kCeilingContact;
  return kNoContact;
}

bool Ball::HitFloor(Vector2 newPosition, int floorY) {
  if (static_cast<int>(newPosition.y) <= floorY)
    return false;
  if (velocity.y > 0)
    velocity.y = velocity.y * kBounceFactor;
  newPosition.y = floorY;
  UpdatePosition(newPosition);
  PlayEffect(IDW_FLOOR, instance);
  return true;
}

// The ceiling is the monitor's top edge, not its work area's.
bool Ball::HitCeiling(Vector2 newPosition, int ceilingY) {
  if (static_cast<int>(newPosition.y) >= ceilingY)
    return false;
  if (velocity.y < 0)
    velocity.y = velocity.y * kBounceFactor;
  newPosition.y = ceilingY;
  UpdatePosition(newPosition);
  PlayEffect(IDW_FLOOR, instance);
  return true;
}

// The left wall is the monitor's left edge, not its work area's.
bool Ball::HitLeftWall(Vector2 newPosition, int leftX) {
  if (static_cast<int>(newPosition.x) >= leftX)
    return false;
  if (velocity.x < 0)
    velocity.x = velocity.x * kBounceFactor;
  newPosition.x = leftX;
  UpdatePosition(newPosition);
  PlayEffect(IDW_WALL, instance);
  return true;
}

bool Ball::HitRightWall(Vector2 newPosition, int rightX) {
  if (static_cast<int>(newPosition.x) <= rightX)
    return false;
  if (velocity.x > 0)
    velocity.x = velocity.x * kBounceFactor;
  newPosition.x = rightX;
  UpdatePosition(newPosition);
  PlayEffect(IDW_WALL, instance);
  return true;
}
