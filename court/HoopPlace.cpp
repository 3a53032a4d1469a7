/*
 * Works out a place and scale for the whole hoop from what the Desktop reports, without moving a
 * window. Restore tries a former place and falls back on Start when the hoop would not fit. That
 * test rests on Covers, which joins the rectangles of the three parts.
 */
#include "court/HoopPlace.h"

#include "court/Backboard.h"
#include "court/Net.h"
#include "court/Scoreboard.h"

namespace {

// The rectangle of a window of the hoop, width x height at 100 %, at its offset from the corner.
RECT PartRect(POINT corner, DisplayScale scale, int offsetX, int offsetY, int width, int height) {
  const int left = corner.x + scale.Length(offsetX);
  const int top = corner.y + scale.Length(offsetY);
  return {left, top, left + scale.Length(width), top + scale.Length(height)};
}

bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

HoopPlace HoopPlace::Start(const Desktop& desktop) {
  const DisplayScale scale = desktop.Scale(0);
  return {{scale.Length(Backboard::kStartLeft), scale.Length(Backboard::kStartTop)}, scale};
}

HoopPlace HoopPlace::Restore(const Desktop& desktop, POINT topLeft, DisplayScale drawnAt) {
  // The centre uses the scale the hoop was drawn at, the fit below the monitor's present scale.
  // From (100, 150) at 100 % the centre is (193, 217).
  const POINT centre = {topLeft.x + drawnAt.Length(Backboard::kWidth) / 2,
                        topLeft.y + drawnAt.Length(Backboard::kHeight) / 2};
  const int monitor = desktop.MonitorAt(centre);
  const HoopPlace place = {topLeft, desktop.Scale(monitor)};
  if (!desktop.Contains(monitor, centre) || !Holds(desktop.Bounds(monitor), place.Covers()))
    return Start(desktop);
  return place;
}

RECT HoopPlace::Covers() const {
  // The scoreboard's negative offset lifts the top above topLeft: (100, 150) at 100 % gives {100,
  // 110, 287, 328}.
  const RECT board = PartRect(topLeft, scale, 0, 0, Backboard::kWidth, Backboard::kHeight);
  const RECT net = PartRect(topLeft, scale, Backboard::kNetOffsetX, Backboard::kNetOffsetY,
                            Net::kWidth, Net::kHeight);
  const RECT scoreboard =
      PartRect(topLeft, scale, Backboard::kScoreboardOffsetX, Backboard::kScoreboardOffsetY,
               Scoreboard::kWidth, Scoreboard::kHeight);
  RECT hoop;
  UnionRect(&hoop, &board, &net);
  UnionRect(&hoop, &hoop, &scoreboard);
  return hoop;
}
