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
// way and never passes a gap or a taskbar between monitors, nor slips past a corner onto a monitor
// that only touches that corner. A contact reverses only the speed that carries the ball into the
// edge.
#include "ball/Ball.h"

#include <algorithm>

#include "res/resource.h"
#include "sound/SoundEffects.h"

namespace {

constexpr double kBounceFactor = -0.75;  // across the edge that was hit

bool Contains(const RECT& outer, const RECT& inner) {
  RECT common;
  return IntersectRect(&common, &outer, &inner) && EqualRect(&common, &inner);
}

// What the window sweeps past the end of the desktop along an edge, going on from the window at
// the end to the window at the place beyond: the gap between the two included.
RECT PastTheEnd(const RECT& atEnd, const RECT& beyond) {
  RECT path;
  UnionRect(&path, &atEnd, &beyond);
  RECT past;
  SubtractRect(&past, &path, &atEnd);
  return past;
}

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
    return areas.Area(areas.MonitorFor(centre, {width, height}));
  }
  return {areas.Stretch(window, Side::kLeft), areas.Stretch(window, Side::kTop),
          areas.Stretch(window, Side::kRight), areas.Stretch(window, Side::kBottom)};
}

// The edges met are those around the last position on the path where the ball was still on the
// desktop. A ball off the desktop meets those of its monitor as soon as it moves to a place that
// is not wholly inside that monitor's play area.
int Ball::MeetEdges(Vector2 newPosition) {
  const PlayAreas areas(TheDesktop());
  if (!areas.Hold(WindowAt(position))) {
    if (Contains(EdgesAt(areas, position), WindowAt(newPosition)))
      return kNoContact;
    return MeetEdgesFrom(areas, position, newPosition);
  }
  const Vector2 move = newPosition - position;
  const double reach = areas.Reach(position.x, position.y, move.x, move.y, {width, height});
  if (reach == 1 && areas.Hold(WindowAt(newPosition)))
    return kNoContact;
  return MeetEdgesFrom(areas, Vector2(position.x + move.x * reach, position.y + move.y * reach),
                       newPosition);
}

// The contacts in their order, with the edges around last. Should the path only clip a corner of
// the desktop between two pixels, the ball stops where it was last on the desktop, as on a floor
// or a ceiling.
int Ball::MeetEdgesFrom(const PlayAreas& areas, Vector2 last, Vector2 newPosition) {
  const RECT edges = EdgesAt(areas, last);
  const bool offTheDesktop = !areas.Hold(WindowAt(last));
  // A ball off the desktop comes onto it at a contact only where the contact sets it on its own
  // play area.
  const auto alongEdge = [&](Vector2 from, Vector2 to) {
    const RECT start = WindowAt(from);
    RECT common;
    if (areas.Hold(start) && (!offTheDesktop || IntersectRect(&common, &edges, &start)))
      return AlongEdge(areas, from, to);
    return AlongEdgeOffTheDesktop(areas, edges, to);
  };
  const int floorY = edges.bottom - height;
  const int rightX = edges.right - width;
  const int x = static_cast<int>(newPosition.x);
  const int y = static_cast<int>(newPosition.y);
  if (y > floorY) {
    HitFloor(alongEdge(Vector2(last.x, floorY), Vector2(newPosition.x, floorY)));
    return kFloorContact;
  }
  if (y < edges.top) {
    HitCeiling(alongEdge(Vector2(last.x, edges.top), Vector2(newPosition.x, edges.top)));
    return kCeilingContact;
  }
  if (x < edges.left) {
    HitLeftWall(alongEdge(Vector2(edges.left, last.y), Vector2(edges.left, newPosition.y)));
    return kWallContact;
  }
  if (x > rightX) {
    HitRightWall(alongEdge(Vector2(rightX, last.y), Vector2(rightX, newPosition.y)));
    return kWallContact;
  }
  const int lastY = static_cast<int>(last.y);
  if (y > lastY) {
    HitFloor(Vector2(last.x, lastY));
    return kFloorContact;
  }
  if (y < lastY) {
    HitCeiling(Vector2(last.x, lastY));
    return kCeilingContact;
  }
  return kNoContact;
}

// Set on an edge, the ball goes on along it to where the sub-step takes it (to), as on one
// monitor, even beyond the end of the desktop along the edge, where the next sub-step meets the
// walls of the play area the ball is then given. But it goes past the end only where it leaves
// that play area at its own edge, as a ball slides off a corner of its monitor: never over a part
// outside the desktop onto another play area, nor to where it would be given the play area of a
// monitor it has not reached, or of one too small to hold it. There it stops where the desktop
// along the edge ends. Only the coordinate along the edge counts; the caller sets the other one.
Vector2 Ball::AlongEdge(const PlayAreas& areas, Vector2 from, Vector2 to) const {
  const Vector2 end = EndAlongEdge(areas, WindowAt(from), to);
  if (end.x == to.x && end.y == to.y)
    return to;
  const RECT atEnd = WindowAt(end);
  if (!areas.Touch(PastTheEnd(atEnd, WindowAt(to))) && Contains(EdgesAt(areas, to), atEnd))
    return to;
  return end;
}

// How far the held window start may go along the edge towards to: to itself, or the place where
// the desktop along the edge ends on the way.
Vector2 Ball::EndAlongEdge(const PlayAreas& areas, const RECT& start, Vector2 to) const {
  const int toX = static_cast<int>(to.x);
  const int toY = static_cast<int>(to.y);
  if (toX > start.left) {
    const long end = areas.Stretch(start, Side::kRight);
    if (toX + width > end)
      to.x = end - width;
  } else if (toX < start.left) {
    const long end = areas.Stretch(start, Side::kLeft);
    if (toX < end)
      to.x = end;
  } else if (toY > start.top) {
    const long end = areas.Stretch(start, Side::kBottom);
    if (toY + height > end)
      to.y = end - height;
  } else if (toY < start.top) {
    const long end = areas.Stretch(start, Side::kTop);
    if (toY < end)
      to.y = end;
  }
  return to;
}

// A ball off the desktop meets the edges of its own play area (edges) and goes on along them to
// where the sub-step takes it, as on one monitor: into that area, or on outside the desktop,
// that area still its own. Anywhere else it would come onto a play area it has not reached, or
// be given one; it stops at the end of its own area's edge instead.
Vector2 Ball::AlongEdgeOffTheDesktop(const PlayAreas& areas, const RECT& edges, Vector2 to) const {
  const RECT window = WindowAt(to);
  if (Contains(edges, window))
    return to;
  const RECT given = EdgesAt(areas, to);
  if (!areas.Hold(window) && EqualRect(&given, &edges))
    return to;
  to.x = std::max<double>(edges.left, std::min<double>(to.x, edges.right - width));
  to.y = std::max<double>(edges.top, std::min<double>(to.y, edges.bottom - height));
  return to;
}

// Each contact sets the ball at the place given, on the edge, and bounces it off the edge.
void Ball::HitFloor(Vector2 onEdge) {
  if (velocity.y > 0)
    velocity.y = velocity.y * kBounceFactor;
  UpdatePosition(onEdge);
  Sound(IDW_FLOOR);
}

// The ceiling is the monitor's top edge, not its work area's.
void Ball::HitCeiling(Vector2 onEdge) {
  if (velocity.y < 0)
    velocity.y = velocity.y * kBounceFactor;
  UpdatePosition(onEdge);
  Sound(IDW_FLOOR);
}

// The left wall is the monitor's left edge, not its work area's.
void Ball::HitLeftWall(Vector2 onEdge) {
  if (velocity.x < 0)
    velocity.x = velocity.x * kBounceFactor;
  UpdatePosition(onEdge);
  Sound(IDW_WALL);
}

void Ball::HitRightWall(Vector2 onEdge) {
  if (velocity.x > 0)
    velocity.x = velocity.x * kBounceFactor;
  UpdatePosition(onEdge);
  Sound(IDW_WALL);
}
