// The play areas of all monitors together, as they are at one moment: where the ball may be. A
// rectangle is held when the areas together cover all of it. A held rectangle may be stretched
// along one side as far as the areas hold it, which is how far it may move straight that way; a
// move along a slanted path is followed from held position to held position.
#pragma once

#include <windows.h>

#include "window/Desktop.h"

enum class Side { kLeft, kTop, kRight, kBottom };

class PlayAreas {
 public:
  // Takes each monitor's play area once (the primary's work area asked once).
  explicit PlayAreas(const Desktop& desktop);

  // Whether the areas together cover the rectangle (screen pixels, right and bottom exclusive).
  bool Hold(const RECT& rect) const;

  // Whether any area covers some of the rectangle.
  bool Touch(const RECT& rect) const;

  // The furthest the given side of a held rectangle may move outwards with the rest of it staying
  // where it is, the whole rectangle still held: the edge of the desktop on that side.
  long Stretch(const RECT& rect, Side side) const;

  // How much of the move by (dx, dy) of the width x height rectangle with its top-left corner at
  // (x, y), held there, stays held all the way: 1 for all of it, else the part of the move to the
  // last held position before it leaves the areas. Positions count at whole pixels, truncated, as
  // the window stands.
  double Reach(double x, double y, double dx, double dy, SIZE size) const;

  // The play area of monitor i of the desktop it was taken from.
  const RECT& Area(int monitor) const;

  // The monitor whose play area a width x height rectangle off the desktop, its centre at the
  // point, belongs to: of the monitors whose play area has room for the rectangle, the one that
  // contains the point, else the nearest (as Desktop::MonitorAt has it). A strip thinner than the
  // rectangle cannot hold it, and is passed over while any area has room.
  int MonitorFor(POINT centre, SIZE size) const;

 private:
  // How many more of the path's steps of (stepX, stepY) surely keep the rectangle inside one
  // area; 0 when it lies inside none.
  double StepsInsideOneArea(const RECT& rect, double stepX, double stepY) const;

  bool HoldStep(const RECT& from, const RECT& to) const;

  const Desktop* desktop;  // the one the areas were taken from
  RECT areas[Desktop::kMaxMonitors];
  int count;
};
