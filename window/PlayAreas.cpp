#include "window/PlayAreas.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond any path: the steps left along an axis the path does not move on.
constexpr double kEndless = 1e18;
// Pixels kept in hand when counting the steps a path stays inside an area, against the
// truncation of the positions and the rounding of their sums.
constexpr long kSafetyPixels = 2;

// Where the edges of the areas cut [low, high), low included: the first coordinate of every
// piece between two cuts. Returns how many.
int Cuts(long low, long high, const long* edges, int edgeCount, long* cuts) {
  int count = 0;
  cuts[count++] = low;
  for (int i = 0; i < edgeCount; ++i)
    if (low < edges[i] && edges[i] < high)
      cuts[count++] = edges[i];
  return count;
}

RECT RectAt(double x, double y, SIZE size) {
  const long left = static_cast<int>(x);
  const long top = static_cast<int>(y);
  return {left, top, left + size.cx, top + size.cy};
}

bool Inside(const RECT& inner, const RECT& outer) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

// How many steps of step pixels along one axis keep [low, high) inside [areaLow, areaHigh).
double StepsWithin(long low, long high, long areaLow, long areaHigh, double step) {
  if (step == 0)
    return kEndless;
  const long room = step > 0 ? areaHigh - high : low - areaLow;
  return std::max(0.0, std::floor((room - kSafetyPixels) / std::fabs(step)));
}

// The rectangle's side, and the same side of an area, as one coordinate; Outwards tells whether
// a coordinate lies at least as far out as another on that side.
long SideOf(const RECT& rect, Side side) {
  switch (side) {
    case Side::kLeft:
      return rect.left;
    case Side::kTop:
      return rect.top;
    case Side::kRight:
      return rect.right;
    case Side::kBottom:
      return rect.bottom;
  }
  return rect.bottom;
}

bool Outwards(long coordinate, long from, Side side) {
  return side == Side::kLeft || side == Side::kTop ? coordinate <= from : coordinate >= from;
}

RECT WithSide(RECT rect, Side side, long coordinate) {
  switch (side) {
    case Side::kLeft:
      rect.left = coordinate;
      break;
    case Side::kTop:
      rect.top = coordinate;
      break;
    case Side::kRight:
      rect.right = coordinate;
      break;
    case Side::kBottom:
      rect.bottom = coordinate;
      break;
  }
  return rect;
}

}  // namespace

PlayAreas::PlayAreas(const Desktop& desktop) : desktop(&desktop), count(desktop.count) {
  for (int i = 0; i < count; ++i)
    areas[i] = desktop.PlayArea(i);
}

const RECT& PlayAreas::Area(int monitor) const {
  return areas[monitor];
}

int PlayAreas::MonitorFor(POINT centre, SIZE size) const {
  bool roomy[Desktop::kMaxMonitors];
  bool anyRoomy = false;
  for (int i = 0; i < count; ++i) {
    roomy[i] =
        areas[i].right - areas[i].left >= size.cx && areas[i].bottom - areas[i].top >= size.cy;
    anyRoomy = anyRoomy || roomy[i];
  }
  return anyRoomy ? desktop->MonitorAt(centre, roomy) : desktop->MonitorAt(centre);
}

// The areas' edges cut the rectangle into pieces that no edge crosses, so each piece lies wholly
// inside an area or wholly outside all of them, and its top-left pixel tells which.
bool PlayAreas::Hold(const RECT& rect) const {
  long xEdges[2 * Desktop::kMaxMonitors];
  long yEdges[2 * Desktop::kMaxMonitors];
  for (int i = 0; i < count; ++i) {
    xEdges[2 * i] = areas[i].left;
    xEdges[2 * i + 1] = areas[i].right;
    yEdges[2 * i] = areas[i].top;
    yEdges[2 * i + 1] = areas[i].bottom;
  }
  long xs[2 * Desktop::kMaxMonitors + 1];
  long ys[2 * Desktop::kMaxMonitors + 1];
  const int xCount = Cuts(rect.left, rect.right, xEdges, 2 * count, xs);
  const int yCount = Cuts(rect.top, rect.bottom, yEdges, 2 * count, ys);
  for (int xi = 0; xi < xCount; ++xi) {
    for (int yi = 0; yi < yCount; ++yi) {
      bool inside = false;
      for (int i = 0; i < count && !inside; ++i)
        inside = PtInRect(&areas[i], {xs[xi], ys[yi]}) != 0;
      if (!inside)
        return false;
    }
  }
  return true;
}

bool PlayAreas::Touch(const RECT& rect) const {
  RECT common;
  for (int i = 0; i < count; ++i)
    if (IntersectRect(&common, &areas[i], &rect))
      return true;
  return false;
}

// The desktop's edge on a side is some area's edge on that side; and what is held stretched to
// one coordinate is held stretched less, so the furthest of the areas' edges that holds is it.
long PlayAreas::Stretch(const RECT& rect, Side side) const {
  long furthest = SideOf(rect, side);
  for (int i = 0; i < count; ++i) {
    const long edge = SideOf(areas[i], side);
    if (Outwards(edge, furthest, side) && Hold(WithSide(rect, side, edge)))
      furthest = edge;
  }
  return furthest;
}

// A path whose start and end lie inside one box that the areas hold stays held. Else it is
// followed in steps of at most a pixel along each axis, skipping at once the steps that surely
// stay inside one area, so that only the positions near the areas' edges are looked at.
double PlayAreas::Reach(double x, double y, double dx, double dy, SIZE size) const {
  const RECT start = RectAt(x, y, size);
  const RECT end = RectAt(x + dx, y + dy, size);
  RECT box;
  UnionRect(&box, &start, &end);
  if (Hold(box))
    return 1;
  const double steps = std::max(1.0, std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  double held = 0;
  while (held < steps) {
    const double t = held / steps;
    const double inside =
        StepsInsideOneArea(RectAt(x + dx * t, y + dy * t, size), dx / steps, dy / steps);
    if (inside > 0) {
      held = std::min(steps, held + inside);
      continue;
    }
    const double next = (held + 1) / steps;
    if (!HoldStep(RectAt(x + dx * t, y + dy * t, size), RectAt(x + dx * next, y + dy * next, size)))
      break;
    held += 1;
  }
  return held / steps;
}

// A step that moves the rectangle along both axes passes one of the two corners between: both
// must be held, so that no corner of the outside is cut.
bool PlayAreas::HoldStep(const RECT& from, const RECT& to) const {
  if (!Hold(to))
    return false;
  if (from.left == to.left || from.top == to.top)
    return true;
  RECT corner = to;
  OffsetRect(&corner, from.left - to.left, 0);
  if (!Hold(corner))
    return false;
  corner = to;
  OffsetRect(&corner, 0, from.top - to.top);
  return Hold(corner);
}

double PlayAreas::StepsInsideOneArea(const RECT& rect, double stepX, double stepY) const {
  double most = 0;
  for (int i = 0; i < count; ++i) {
    const RECT& area = areas[i];
    if (!Inside(rect, area))
      continue;
    const double steps = std::min(StepsWithin(rect.left, rect.right, area.left, area.right, stepX),
                                  StepsWithin(rect.top, rect.bottom, area.top, area.bottom, stepY));
    most = std::max(most, steps);
  }
  return most;
}
